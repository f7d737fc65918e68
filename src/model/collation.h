#pragma once
// The order names and titles are shown in: the folder tree, the item list,
// and every listing that must match them (linkery-cli). No window.

#include <QString>

#include <cstddef>
#include <vector>

class QCollator;
class QLocale;

// The user locale's case-sensitive collation (the system locale's collation
// setting, no numeric mode): negative, zero or positive. Under the C or POSIX
// locale, the language-neutral collation.
int CompareText(const QString &a, const QString &b);
// The collator CompareText uses, for sorting many texts at once.
const QCollator &TextCollator();
// The positions of `texts` in CompareText order, texts that compare equal
// in the order they stand.
std::vector<std::size_t> CollationOrder(const std::vector<QString> &texts);
// Makes CompareText collate as `locale` does, instead of the system locale.
// For tests, which must not depend on the machine's locale.
void SetCollationLocale(const QLocale &locale);
// Back to the system locale's collation.
void UseSystemCollation();
