#pragma once
// The browser list: named browser programs, one of them the default, kept in
// the [BROWSER] section of Linkery.ini as Count and Browser1..BrowserCount.
//
// Each value is a comma-separated record: the name, the program path in
// double quotes and, on the default entry only, the word Default, as in
//     Browser1=Firefox,"/usr/bin/firefox",Default
// A name holding a comma or a double quote, or blanks at either end, is
// written in double quotes too, each double quote in it doubled, so that it
// reads back as written.

#include <QString>
#include <QStringList>

#include <vector>

// The fields of a record. Fields are separated by commas; a field that
// begins with a double quote runs to its closing quote, a doubled quote
// inside standing for one quote, and the enclosing quotes are removed (text
// after the closing quote, up to the next comma, is kept; a quote that is
// never closed runs to the end). Nothing is trimmed; a record that ends with
// a comma has an empty last field; an empty record has no field.
QStringList SplitBrowserRecord(const QString &record);

struct BrowserEntry {
    QString name;
    QString path;
    bool usable = false;     // the record had at least two fields
    bool isDefault = false;  // ... and a third field that is exactly "Default"
};

// A record read from the settings file. An unusable record (fewer than two
// fields) gives an entry with an empty name and path, never the default.
BrowserEntry ParseBrowserRecord(const QString &record);

// The record of an entry: name (quoted when needed), the path in quotes and
// ",Default" for the default entry. An unusable entry gives the empty record,
// so it stays unusable. Line breaks, which a settings value cannot hold,
// become blanks.
QString BrowserRecordText(const BrowserEntry &entry);

// The quoted form of a field: in double quotes, each double quote doubled.
QString QuoteBrowserField(const QString &field);

// At most this many entries are read, whatever Count says.
inline constexpr int kMaxBrowserEntries = 1000;

// Reads the list from the settings file at `settingsPath`: one entry for each
// number from 1 to Count (a missing key reads as the empty record). A
// negative or unreadable Count gives no entry; a Count beyond the highest
// numbered Browser key present, or beyond kMaxBrowserEntries, is cut there.
std::vector<BrowserEntry> ReadBrowserList(const QString &settingsPath);

// Writes Count and one key per entry, numbered from 1. Keys above the new
// Count stay in the file and are ignored. False when the file cannot be
// written.
bool WriteBrowserList(const QString &settingsPath, const std::vector<BrowserEntry> &entries);

// Makes entry `number` (counted from 1) the default: every usable record is
// written back as name, quoted path and, for `number` only, Default; fields
// after the third are dropped. Unusable records are left as they are, and an
// unusable `number` changes nothing. False when the file cannot be written.
bool ChooseDefaultBrowser(const QString &settingsPath, int number);

// The default entry: the last usable entry marked Default when several are;
// -1 when none is. The "默认浏览器" submenu ticks it and opens addresses
// with its path.
int DefaultBrowserIndex(const std::vector<BrowserEntry> &entries);
// That entry's path; empty when there is none.
QString DefaultBrowserPath(const std::vector<BrowserEntry> &entries);

// The browsers found in the directories of `searchPath` (a PATH value): the
// desktop's default-browser launcher first, as the default entry, when one is
// there (xdg-open, x-www-browser, sensible-browser), then the browsers
// themselves that are installed. When no launcher is found, the first browser
// found is the default.
std::vector<BrowserEntry> FindInstalledBrowsers(const QString &searchPath);

// Seeds the list on the first start: when no settings file exists yet and a
// browser is found on `searchPath`, writes the list of FindInstalledBrowsers.
// Writes nothing when the file exists or no browser is found. False when the
// file cannot be written.
bool SeedBrowserList(const QString &settingsPath, const QString &searchPath);
