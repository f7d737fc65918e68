#include "model/collation.h"

#include <QCollator>
#include <QLocale>

#include <memory>

namespace {

std::unique_ptr<QCollator> &collatorSlot()
{
    static std::unique_ptr<QCollator> collator;
    return collator;
}

void makeCollator(const QLocale &locale)
{
    // The C and POSIX locales order by code point ("Docs" before "abc",
    // Chinese in code order); names sort by the language-neutral root
    // collation there instead, which English uses untailored.
    const QLocale collation = locale.language() == QLocale::C ? QLocale(QLocale::English) : locale;
    auto collator = std::make_unique<QCollator>(collation);
    collator->setCaseSensitivity(Qt::CaseSensitive);
    collator->setNumericMode(false);
    collatorSlot() = std::move(collator);
}

}  // namespace

const QCollator &TextCollator()
{
    if (!collatorSlot())
        // collation() follows LC_COLLATE, where the user sets how words sort.
        makeCollator(QLocale::system().collation());
    return *collatorSlot();
}

int CompareText(const QString &a, const QString &b)
{
    return TextCollator().compare(a, b);
}

void SetCollationLocale(const QLocale &locale)
{
    makeCollator(locale);
}

void UseSystemCollation()
{
    collatorSlot().reset();
}
