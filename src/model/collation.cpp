#include "model/collation.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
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

// (Sort keys would collate each text once, but making one costs about as
// much as the compares they spare; sorting two halves on two threads lost
// more to the thread than it won on a machine whose two cores were busy.)
std::vector<std::size_t> CollationOrder(const std::vector<QString> &texts)
{
    const QCollator &collator = TextCollator();
    std::vector<std::size_t> order(texts.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return collator.compare(texts[a], texts[b]) < 0; });
    return order;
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
