#include "find/search.h"

#include "model/collation.h"
#include "model/trimming.h"
#include "platform/codepage.h"

#include <QCollator>
#include <QCollatorSortKey>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

namespace {


ResultRow makeRow(URLITEM_T *item, const FolderStep &step)
{
    return ResultRow{item, step.folder, item->title, item->address, step.path};
}

// ---- Text matching ----

bool isAscii(std::string_view text)
{
    unsigned char bits = 0;
    for (const char c : text)  // no early exit, so the loop vectorises
        bits |= static_cast<unsigned char>(c);
    return bits < 0x80;
}

char asciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The position of the first `byte` in bytes[from, size), or `size`.
size_t findByte(const char *bytes, size_t from, size_t size, char byte)
{
    if (from >= size)
        return size;
    const void *found = std::memchr(bytes + from, byte, size - from);
    return found ? static_cast<size_t>(static_cast<const char *>(found) - bytes) : size;
}

// A needle found in linear time whatever the texts (Knuth-Morris-Pratt), so
// a long, repetitive search text in a long field cannot take quadratic time.
class Needle {
public:
    explicit Needle(const QString &text) : m_text(text.begin(), text.end()), m_border(m_text.size(), 0)
    {
        size_t k = 0;
        for (size_t i = 1; i < m_text.size(); ++i) {
            while (k > 0 && m_text[i] != m_text[k]) k = m_border[k - 1];
            if (m_text[i] == m_text[k]) ++k;
            m_border[i] = k;
        }
    }

    bool isAscii() const
    {
        return std::all_of(m_text.begin(), m_text.end(), [](QChar c) { return c.unicode() < 0x80; });
    }

    QChar first() const { return m_text.empty() ? QChar() : m_text.front(); }

    // Whether the text of `size` characters, character i being at(i),
    // holds the needle. next(i) gives the first position from i on whose
    // character is the needle's first, or `size`: most characters start no
    // match, and next() skips them quickly.
    template <typename At, typename Next>
    bool foundIn(size_t size, At at, Next next) const
    {
        if (m_text.empty() || m_text.size() > size)
            return false;
        size_t k = 0;
        for (size_t i = 0; i < size; ++i) {
            if (k == 0) {
                i = next(i);
                if (i >= size)
                    return false;
            }
            const QChar c = at(i);
            while (k > 0 && c != m_text[k]) k = m_border[k - 1];
            if (c == m_text[k] && ++k == m_text.size())
                return true;
        }
        return false;
    }

private:
    std::vector<QChar> m_text;
    std::vector<size_t> m_border;  // length of the longest proper border of each prefix
};

// Matches fields against one search text. Most bookmarks hold plain ASCII
// titles and addresses; those are matched on their stored bytes, without
// converting them, whenever that gives the same answer as converting: the
// code page reads ASCII bytes as ASCII and the locale makes upper case of
// ASCII letters as ASCII does (not so in Turkish, where i becomes İ).
class TextMatcher {
public:
    TextMatcher(const QString &text, const QLocale &locale)
        : m_locale(locale), m_needle(locale.toUpper(text))
    {
        static const QString lower = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
        QByteArray asciiBytes;
        for (int c = 1; c < 0x80; ++c)
            asciiBytes.append(static_cast<char>(c));
        m_asciiShortcut = locale.toUpper(lower) == lower.toUpper()
            && platform::fromNarrow(std::string_view(asciiBytes.constData(), asciiBytes.size()))
                == QLatin1String(asciiBytes);
        m_needleAscii = m_needle.isAscii();
        if (m_needleAscii) {
            m_firstUpper = static_cast<char>(m_needle.first().unicode());
            m_firstLower = static_cast<char>(QChar(m_firstUpper).toLower().unicode());
        }
    }

    bool matches(const std::string &field) const
    {
        if (m_asciiShortcut && isAscii(field)) {
            // The field's upper case is ASCII, so a needle that is not can
            // never occur in it.
            if (!m_needleAscii)
                return false;
            const char *bytes = field.data();
            const size_t size = field.size();
            const auto at = [bytes](size_t i) { return QChar(asciiUpper(bytes[i])); };
            const auto next = [this, bytes, size](size_t from) {
                return std::min(findByte(bytes, from, size, m_firstUpper), findByte(bytes, from, size, m_firstLower));
            };
            return m_needle.foundIn(size, at, next);
        }
        const QString upper = m_locale.toUpper(platform::fromNarrow(field));
        const QChar first = m_needle.first();
        const auto at = [&upper](size_t i) { return upper[static_cast<qsizetype>(i)]; };
        const auto next = [&upper, first](size_t from) {
            const qsizetype found = upper.indexOf(first, static_cast<qsizetype>(from));
            return found < 0 ? static_cast<size_t>(upper.size()) : static_cast<size_t>(found);
        };
        return m_needle.foundIn(static_cast<size_t>(upper.size()), at, next);
    }

private:
    QLocale m_locale;
    Needle m_needle;  // the search text in upper case
    bool m_needleAscii = false;
    bool m_asciiShortcut = false;
    char m_firstUpper = 0;  // the needle's first character, both cases, when it is ASCII
    char m_firstLower = 0;
};

// ---- Duplicate key ----

struct DupRecord {
    URLITEM_T *item;
    const FolderStep *step;
    QCollatorSortKey key;
};

}  // namespace

QString ResultRow::titleText() const
{
    return platform::fromNarrow(title);
}

QString ResultRow::addressText() const
{
    return platform::fromNarrow(address);
}

QString SearchText(const QString &typed)
{
    return TrimBlanks(typed);
}

std::vector<ResultRow> SearchItems(const FolderWalk &walk, const QString &text,
                                   SearchFields fields, const QLocale &locale)
{
    std::vector<ResultRow> rows;
    if (text.isEmpty() || !(fields.title || fields.address || fields.remark))
        return rows;
    const TextMatcher matcher(text, locale);
    for (const FolderStep &step : walk) {
        for (URLITEM_T *item : step.folder->items) {
            if ((fields.title && matcher.matches(item->title))
                || (fields.address && matcher.matches(item->address))
                || (fields.remark && matcher.matches(item->remark)))
                rows.push_back(makeRow(item, step));
        }
    }
    return rows;
}

QString DuplicateKey(const QString &address)
{
    static const QString prefixes[] = {
        QStringLiteral("http://www."), QStringLiteral("https://www."), QStringLiteral("https://"),
        QStringLiteral("http://"), QStringLiteral("www."),
    };
    QStringView key(address);
    for (const QString &prefix : prefixes) {
        if (key.startsWith(prefix, Qt::CaseSensitive)) {
            key = key.mid(prefix.size());
            break;
        }
    }
    if (key.endsWith(u'/'))
        key.chop(1);
    return key.toString();
}

std::vector<ResultRow> FindDuplicates(const FolderWalk &walk, const QLocale &locale)
{
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(false);
    collator.setIgnorePunctuation(false);

    // The C locale's sort keys are the plain text, whatever the case
    // setting: there the keys are made of the case-folded text.
    const bool foldCase = collator.sortKey(QStringLiteral("A")).compare(collator.sortKey(QStringLiteral("a"))) != 0;

    // Each key is made once and compared as a precomputed sort key, so the
    // sort does not run the collator in every comparison.
    size_t itemCount = 0;
    for (const FolderStep &step : walk)
        itemCount += step.folder->items.size();
    std::vector<DupRecord> records;
    records.reserve(itemCount);
    for (const FolderStep &step : walk) {
        for (URLITEM_T *item : step.folder->items) {
            const QString key = DuplicateKey(platform::fromNarrow(item->address));
            records.push_back(DupRecord{item, &step, collator.sortKey(foldCase ? key.toCaseFolded() : key)});
        }
    }
    std::vector<const DupRecord *> order;
    order.reserve(records.size());
    for (const DupRecord &record : records)
        order.push_back(&record);
    std::stable_sort(order.begin(), order.end(), [](const DupRecord *a, const DupRecord *b) {
        return a->key.compare(b->key) < 0;
    });

    // Which neighbours are equal, then exactly the rows that are listed.
    std::vector<bool> equalToNext(order.size(), false);
    size_t listed = 0;
    for (size_t p = 0; p + 1 < order.size(); ++p) {
        equalToNext[p] = order[p]->key.compare(order[p + 1]->key) == 0;
        if (equalToNext[p])
            listed += p == 0 || !equalToNext[p - 1] ? 2 : 1;
    }
    std::vector<ResultRow> rows;
    rows.reserve(listed);
    for (size_t p = 0; p < order.size(); ++p) {
        const bool inGroup = equalToNext[p] || (p > 0 && equalToNext[p - 1]);
        if (!inGroup)
            continue;
        rows.push_back(makeRow(order[p]->item, *order[p]->step));
    }
    return rows;
}
