#include "organise/collation.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <future>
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

// A long list is sorted in two halves at once, the
// second on a thread of its own with a collator of its own, then merged:
// collating is most of the time a folder of many thousand items takes to be
// shown. (Sort keys would collate each text once, but making one costs
// about as much as the compares they spare.)
std::vector<std::size_t> CollationOrder(const std::vector<QString> &texts)
{
    constexpr std::size_t kSortedAlone = 4096;
    const QCollator &collator = TextCollator();
    std::vector<std::size_t> order(texts.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    const auto sortBy = [&texts](const QCollator &by, auto begin, auto end) {
        std::stable_sort(begin, end, [&](std::size_t a, std::size_t b) { return by.compare(texts[a], texts[b]) < 0; });
    };
    if (order.size() < kSortedAlone) {
        sortBy(collator, order.begin(), order.end());
        return order;
    }
    const auto middle = order.begin() + static_cast<std::ptrdiff_t>(order.size() / 2);
    std::future<void> secondHalf = std::async(std::launch::async, [&] {
        QCollator own(collator.locale());
        own.setCaseSensitivity(collator.caseSensitivity());
        own.setNumericMode(collator.numericMode());
        own.setIgnorePunctuation(collator.ignorePunctuation());
        sortBy(own, middle, order.end());
    });
    sortBy(collator, order.begin(), middle);
    secondHalf.get();
    std::inplace_merge(order.begin(), middle, order.end(),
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
