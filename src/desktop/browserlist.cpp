/*
 * Keeps a list of browsers in the browser section of a settings file. The section holds Count and
 * the keys Browser1 to BrowserN, each a comma-separated record of name, path and an optional
 * Default marker. Reading splits each record with the quote rules; writing quotes the path always
 * and the name only when needed. ChooseDefaultBrowser rewrites records to move the marker.
 * FindInstalledBrowsers looks up known programs in a PATH-style list, and SeedBrowserList stores
 * that list only when the settings file does not exist yet.
 */
#include "desktop/browserlist.h"

#include "platform/inifile.h"
#include "store/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <algorithm>

namespace {

const QString &kSection = settings_keys::BROWSER;
const QString &kCount = settings_keys::Count;
const QString kDefault = QStringLiteral("Default");

constexpr QChar kQuote = u'"';
constexpr QChar kComma = u',';

QString browserKey(int number)
{
    // For example, browserKey(3) is "Browser3".
    return QStringLiteral("Browser") + QString::number(number);
}

// The highest N of the keys BrowserN present in the section, 0 when none.
int highestBrowserKey(const platform::IniFile &ini)
{
    // Matches key names without regard to case, so "browser12" counts as 12. "Browser",
    // "Browser0", "Browser012" and "Browserx" are skipped, and the digits must read back
    // identical, which refuses "Browser+5".
    int highest = 0;
    for (const QString &key : ini.keys(kSection)) {
        if (!key.startsWith(QLatin1String("Browser"), Qt::CaseInsensitive))
            continue;
        const QString digits = key.mid(7);
        if (digits.isEmpty() || digits.front() == u'0')
            continue;
        bool ok = false;
        const int number = digits.toInt(&ok, 10);
        if (ok && number > 0 && digits == QString::number(number))
            highest = std::max(highest, number);
    }
    return highest;
}

bool isBlank(QChar c)
{
    // Every code up to 32, which covers the control characters and the space, counts as blank.
    return c.unicode() <= 32;
}

// A name must be quoted when it would not read back plain: a comma or a
// quote would change the fields, and blanks at its ends are trimmed from
// settings values.
bool needsQuotes(const QString &name)
{
    return name.contains(kComma) || name.contains(kQuote)
        || (!name.isEmpty() && (isBlank(name.front()) || isBlank(name.back())));
}

QString withoutLineBreaks(QString text)
{
    // Line breaks become spaces because each record is stored as a single settings value.
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

struct Candidate {
    const char *program;
    const char *name;
};

// Launchers that open the desktop's default browser, in order of preference.
const Candidate kLaunchers[] = {
    {"xdg-open", QT_TRANSLATE_NOOP("BrowserList", "默认浏览器 (xdg-open)")},
    {"x-www-browser", QT_TRANSLATE_NOOP("BrowserList", "默认浏览器 (x-www-browser)")},
    {"sensible-browser", QT_TRANSLATE_NOOP("BrowserList", "默认浏览器 (sensible-browser)")},
};

const Candidate kBrowsers[] = {
    {"firefox", "Firefox"},
    {"firefox-esr", "Firefox ESR"},
    {"chromium", "Chromium"},
    {"chromium-browser", "Chromium"},
    {"google-chrome", "Google Chrome"},
    {"microsoft-edge", "Microsoft Edge"},
    {"brave-browser", "Brave"},
    {"vivaldi", "Vivaldi"},
    {"opera", "Opera"},
    {"epiphany-browser", "GNOME Web"},
    {"epiphany", "GNOME Web"},
    {"konqueror", "Konqueror"},
    {"falkon", "Falkon"},
};

}  // namespace

QStringList SplitBrowserRecord(const QString &record)
{
    QStringList fields;
    const qsizetype size = record.size();
    if (size == 0)
        return fields;
    qsizetype i = 0;
    while (true) {
        QString field;
        // Inside quotes, "" is one quote character. Any text after the closing quote, up to the
        // next comma, is appended, so `"a"b,c` splits into "ab" and "c". A quote that is never
        // closed takes the rest of the record.
        if (record[i] == kQuote) {
            ++i;
            while (i < size) {
                if (record[i] == kQuote) {
                    if (i + 1 < size && record[i + 1] == kQuote) {
                        field += kQuote;
                        i += 2;
                        continue;
                    }
                    ++i;  // the closing quote
                    break;
                }
                field += record[i++];
            }
        }
        // A comma inside quotes was already consumed above, so this search starts after the quoted
        // part.
        const qsizetype comma = record.indexOf(kComma, i);
        const qsizetype end = comma < 0 ? size : comma;
        field += QStringView(record).mid(i, end - i);
        fields << field;
        if (comma < 0)
            break;
        i = comma + 1;
        // A trailing comma adds an empty last field. "x," gives "x" and "", and "," gives two
        // empty fields, while an empty record gives none.
        if (i == size) {
            fields << QString();  // a record ending with a comma
            break;
        }
    }
    return fields;
}

BrowserEntry ParseBrowserRecord(const QString &record)
{
    const QStringList fields = SplitBrowserRecord(record);
    BrowserEntry entry;
    // A record with fewer than two fields stays unusable. The third field must equal "Default"
    // exactly, and any fields after it are ignored.
    if (fields.size() < 2)
        return entry;
    entry.usable = true;
    entry.name = fields[0];
    entry.path = fields[1];
    entry.isDefault = fields.size() >= 3 && fields[2] == kDefault;
    return entry;
}

QString QuoteBrowserField(const QString &field)
{
    QString quoted = field;
    quoted.replace(kQuote, QStringLiteral("\"\""));
    // `a"b` becomes `"a""b"`, which SplitBrowserRecord reads back as `a"b`.
    return kQuote + quoted + kQuote;
}

QString BrowserRecordText(const BrowserEntry &entry)
{
    // An unusable entry is written as an empty value, which ParseBrowserRecord reads back as
    // unusable.
    if (!entry.usable)
        return QString();
    const QString name = withoutLineBreaks(entry.name);
    // For the name "Fire, fox", the path /usr/bin/firefox and the default flag set, the record is
    // `"Fire, fox","/usr/bin/firefox",Default`.
    QString record = needsQuotes(name) ? QuoteBrowserField(name) : name;
    record += kComma + QuoteBrowserField(withoutLineBreaks(entry.path));
    if (entry.isDefault)
        record += kComma + kDefault;
    return record;
}

std::vector<BrowserEntry> ReadBrowserList(const QString &settingsPath)
{
    const platform::IniFile ini(settingsPath);
    std::vector<BrowserEntry> entries;
    const int stored = Settings(settingsPath).readInteger(kSection, kCount, 0);
    // Count is bounded by the highest BrowserN key and by kMaxBrowserEntries: Count=5 with keys
    // only up to Browser3 gives 3 entries. A numbered key missing in between reads as empty and
    // gives an unusable entry, so later entries keep their numbers.
    const int count = std::min({stored, highestBrowserKey(ini), kMaxBrowserEntries});
    for (int number = 1; number <= count; ++number)
        entries.push_back(ParseBrowserRecord(ini.readString(kSection, browserKey(number), QString())));
    return entries;
}

bool WriteBrowserList(const QString &settingsPath, const std::vector<BrowserEntry> &entries)
{
    platform::IniFile ini(settingsPath);
    // Count is written first, then each key in order. The first failed write returns false with
    // the earlier keys already written. Keys numbered above the new Count are left in place, and
    // ReadBrowserList ignores them because of Count.
    if (!ini.writeString(kSection, kCount, QString::number(entries.size())))
        return false;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!ini.writeString(kSection, browserKey(static_cast<int>(i) + 1), BrowserRecordText(entries[i])))
            return false;
    }
    return true;
}

bool ChooseDefaultBrowser(const QString &settingsPath, int number)
{
    const std::vector<BrowserEntry> entries = ReadBrowserList(settingsPath);
    // `number` is 1-based. A number out of range, or one naming an unusable entry, returns true
    // without writing anything.
    if (number < 1 || number > static_cast<int>(entries.size()) || !entries[number - 1].usable)
        return true;
    platform::IniFile ini(settingsPath);
    for (size_t i = 0; i < entries.size(); ++i) {
        // Only usable records are rewritten; Count and any unusable keys stay as they are.
        if (!entries[i].usable)
            continue;
        BrowserEntry entry = entries[i];
        entry.isDefault = static_cast<int>(i) + 1 == number;
        if (!ini.writeString(kSection, browserKey(static_cast<int>(i) + 1), BrowserRecordText(entry)))
            return false;
    }
    return true;
}

int DefaultBrowserIndex(const std::vector<BrowserEntry> &entries)
{
    // Searches from the end, so when several entries are marked Default the last one wins. The
    // result is a 0-based index, or -1 when none is marked.
    for (int i = static_cast<int>(entries.size()) - 1; i >= 0; --i)
        if (entries[i].usable && entries[i].isDefault)
            return i;
    return -1;
}

QString DefaultBrowserPath(const std::vector<BrowserEntry> &entries)
{
    const int index = DefaultBrowserIndex(entries);
    return index < 0 ? QString() : entries[index].path;
}

std::vector<BrowserEntry> FindInstalledBrowsers(const QString &searchPath)
{
    // Empty pieces are dropped. With no directories left, nothing is searched, rather than
    // findExecutable falling back to the system PATH as it does when given no paths.
    const QStringList dirs = searchPath.split(QDir::listSeparator(), Qt::SkipEmptyParts);
    auto find = [&dirs](const char *program) {
        return dirs.isEmpty() ? QString() : QStandardPaths::findExecutable(QString::fromUtf8(program), dirs);
    };

    std::vector<BrowserEntry> entries;
    // Only the first launcher found is added, and it is marked as default.
    for (const Candidate &launcher : kLaunchers) {
        const QString path = find(launcher.program);
        if (!path.isEmpty()) {
            entries.push_back(BrowserEntry{QCoreApplication::translate("BrowserList", launcher.name), path, true, true});
            break;
        }
    }
    for (const Candidate &browser : kBrowsers) {
        const QString name = QString::fromUtf8(browser.name);
        // A browser whose display name is already listed is skipped. So "chromium-browser" is
        // looked up only when "chromium" was not found, and likewise for the two GNOME Web
        // programs.
        const bool listed = std::any_of(entries.begin(), entries.end(),
                                        [&name](const BrowserEntry &e) { return e.name == name; });
        if (listed)
            continue;
        const QString path = find(browser.program);
        if (!path.isEmpty())
            entries.push_back(BrowserEntry{name, path, true, false});
    }
    // When no launcher was found, the first browser found becomes the default.
    if (!entries.empty() && !entries.front().isDefault)
        entries.front().isDefault = true;
    return entries;
}

bool SeedBrowserList(const QString &settingsPath, const QString &searchPath)
{
    // Any existing settings file, even one with no browser section, is left untouched. Finding no
    // browsers writes nothing and still returns true.
    if (platform::IniFile(settingsPath).exists())
        return true;
    const std::vector<BrowserEntry> entries = FindInstalledBrowsers(searchPath);
    if (entries.empty())
        return true;
    return WriteBrowserList(settingsPath, entries);
}
