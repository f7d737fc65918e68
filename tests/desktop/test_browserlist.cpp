/*
 * Tests the browser list functions without any window: splitting a comma-separated record with
 * quoted fields, parsing it into an entry, writing an entry back, reading and writing the list in
 * an ini file's [BROWSER] section, choosing the default, and seeding the list from programs on a
 * search path. Reading uses the Count key, cut at the highest key present and at
 * kMaxBrowserEntries, and a missing key within the count reads as an unusable entry. Among usable
 * entries, the last one whose third field is exactly "Default" is the default. The table-driven
 * cases pin down quoting, blanks and malformed input.
 */
#include "desktop/browserlist.h"
#include "platform/inifile.h"
#include "support/testutil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class BrowserSettings : public ::testing::Test {
protected:
    // Each test gets its own Linkery.ini in a fresh temporary directory; value returns "<missing>"
    // when a key is absent.
    QString ini() const { return dir.filePath("Linkery.ini"); }
    void writeIni(const QByteArray &text) { testutil::writeAll(ini(), text); }
    QString value(const QString &key) const
    {
        return platform::IniFile(ini()).readString("BROWSER", key, "<missing>");
    }
    QTemporaryDir dir;
};

}  // namespace

TEST(BrowserRecord, SplitsFields)
{
    const struct {
        QString record;
        QStringList fields;
    } cases[] = {
        {R"(Firefox,"/usr/bin/firefox",Default)", {"Firefox", "/usr/bin/firefox", "Default"}},
        {"no comma at all", {"no comma at all"}},
        {"", {}},
        {",", {"", ""}},
        {"a,", {"a", ""}},
        {"a,,b", {"a", "", "b"}},
        {" a , \"b\" ", {" a ", " \"b\" "}},                  // blanks are part of fields
        {R"("A, B","/opt/x y/z")", {"A, B", "/opt/x y/z"}},  // commas inside quotes
        {R"("say ""hi""",p)", {"say \"hi\"", "p"}},          // doubled quotes
        {R"("""")", {"\""}},                                 // only quotes
        {R"("")", {""}},
        {R"(")", {""}},                                      // unbalanced
        {R"(Name,"/usr/bin/x,y)", {"Name", "/usr/bin/x,y"}}, // runs to the end
        {R"("a"b,c)", {"ab", "c"}},                          // text after the closing quote
        {R"(a"b,c)", {"a\"b", "c"}},                         // a quote inside a plain field
    };
    // The record text is printed with each failure so that the failing table row can be told
    // apart.
    for (const auto &c : cases)
        EXPECT_EQ(SplitBrowserRecord(c.record), c.fields) << c.record.toStdString();

    QStringList hundred;
    for (int i = 0; i < 100; ++i)
        hundred << QString::number(i);
    // One hundred fields split back into the same hundred, so the split sets no small limit on
    // fields.
    EXPECT_EQ(SplitBrowserRecord(hundred.join(',')), hundred);
}

// An entry is usable only with at least a name and a path field, so `F,` is usable with an empty
// path, while "F" and a single quoted field are not. Default needs a third field that is exactly
// "Default": a trailing blank defeats it, but extra fields after it do not.
TEST(BrowserRecord, UsableAndDefault)
{
    const struct {
        QString record;
        bool usable;
        bool isDefault;
        QString path;
    } cases[] = {
        {R"(F,"/f",Default)", true, true, "/f"},
        {R"(F,"/f",default)", true, false, "/f"},  // case-sensitive
        {R"(F,"/f",Default ,x)", true, false, "/f"},
        {R"(F,"/f",Default,x,y)", true, true, "/f"},
        {R"(F,"/f")", true, false, "/f"},
        {R"(F,)", true, false, ""},
        {"F", false, false, ""},
        {R"("a,b,Default")", false, false, ""},
        {"", false, false, ""},
    };
    for (const auto &c : cases) {
        const BrowserEntry entry = ParseBrowserRecord(c.record);
        EXPECT_EQ(entry.usable, c.usable) << c.record.toStdString();
        EXPECT_EQ(entry.isDefault, c.isDefault) << c.record.toStdString();
        EXPECT_EQ(entry.path, c.path) << c.record.toStdString();
        // An unusable entry carries no name, whatever the record held.
        if (!c.usable)
            EXPECT_TRUE(entry.name.isEmpty());
    }
}

TEST(BrowserRecord, Writes)
{
    // The path is always quoted with inner quotes doubled, and the name only when it needs it, for
    // example for a comma. An unusable entry writes an empty record, and CR and LF in a name each
    // become a space, giving two spaces in "two  lines".
    EXPECT_EQ(BrowserRecordText({"Firefox", "/usr/bin/firefox", true, true}), R"(Firefox,"/usr/bin/firefox",Default)");
    EXPECT_EQ(BrowserRecordText({"Firefox", "/usr/bin/firefox", true, false}), R"(Firefox,"/usr/bin/firefox")");
    EXPECT_EQ(BrowserRecordText({"A, B", "/p", true, false}), R"("A, B","/p")");
    EXPECT_EQ(BrowserRecordText({"x", R"(/o"d)", true, false}), R"(x,"/o""d")");
    EXPECT_EQ(BrowserRecordText({"", "", false, false}), "");
    EXPECT_EQ(BrowserRecordText({"two\r\nlines", "/p", true, false}), R"(two  lines,"/p")");
}

// Whatever the name, it reads back from the settings file as written.
TEST_F(BrowserSettings, NamesAndPathsReadBackAsWritten)
{
    // These names cover quotes, commas, blanks, an empty name, Chinese text, one shaped like a
    // whole record, and "Default" itself.
    const QStringList names{"Plain", "A, B", "Say \"hi\"", "\"", ",", "\"\"", " padded ", "",
                            "中文 浏览器", "a,\"b\",Default", "Default"};
    std::vector<BrowserEntry> entries;
    for (const QString &name : names)
        entries.push_back({name, "/opt/" + name + "/bin", true, false});
    // Entry 3 is the name made of one quote, so the default path read back is "/opt/" plus that
    // quote plus "/bin".
    entries[3].isDefault = true;
    entries.push_back({"", "", false, false});  // an unusable row stays unusable
    // WriteBrowserList returns true when the file was written.
    ASSERT_TRUE(WriteBrowserList(ini(), entries));

    const std::vector<BrowserEntry> back = ReadBrowserList(ini());
    ASSERT_EQ(back.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(back[i].name, entries[i].name) << i;
        EXPECT_EQ(back[i].path, entries[i].path) << i;
        EXPECT_EQ(back[i].usable, entries[i].usable) << i;
        EXPECT_EQ(back[i].isDefault, entries[i].isDefault) << i;
    }
    EXPECT_EQ(DefaultBrowserPath(back), "/opt/\"/bin");
}

TEST_F(BrowserSettings, CountIsReadWithCare)
{
    // Three keys exist, and Browser2 is the default; each case below only puts a different Count
    // line above them.
    const QByteArray keys = "Browser1=A,\"/a\"\r\nBrowser2=B,\"/b\",Default\r\nBrowser3=C,\"/c\"\r\n";
    const struct {
        QByteArray count;
        int entries;
    } cases[] = {
        {"Count=2\r\n", 2},            // Browser3 is above Count: ignored
        {"Count=0\r\n", 0},
        {"Count=-5\r\n", 0},
        {"Count=abc\r\n", 0},
        {"", 0},
        {"Count=0x3\r\n", 3},
        {"Count=2147483647\r\n", 3},   // cut at the highest key present
        {"Count=99999999999\r\n", 0},  // not a number
    };
    for (const auto &c : cases) {
        writeIni("[BROWSER]\r\n" + c.count + keys);
        EXPECT_EQ(ReadBrowserList(ini()).size(), static_cast<size_t>(c.entries)) << c.count.toStdString();
    }

    // A missing key within the count reads as an empty, unusable entry.
    writeIni("[BROWSER]\r\nCount=3\r\nBrowser1=A,\"/a\"\r\nBrowser3=C,\"/c\",Default\r\n");
    // Browser2 is absent and reads as unusable, but the count still covers three entries and the
    // default comes from Browser3.
    const std::vector<BrowserEntry> entries = ReadBrowserList(ini());
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_FALSE(entries[1].usable);
    EXPECT_EQ(DefaultBrowserPath(entries), "/c");

    // A huge key number is cut too.
    writeIni("[BROWSER]\r\nCount=2000000000\r\nBrowser1999999999=Z,\"/z\"\r\n");
    // The list is held to kMaxBrowserEntries, not to the key number of nearly two billion.
    EXPECT_EQ(ReadBrowserList(ini()).size(), static_cast<size_t>(kMaxBrowserEntries));
}

TEST_F(BrowserSettings, SeveralDefaultsTheLastWins)
{
    // A lowercase section name and lowercase keys are still read here; DefaultBrowserIndex is
    // zero-based, so C at position 2 is the last default.
    writeIni("[browser]\r\ncount=3\r\nbrowser1=A,\"/a\",Default\r\nBrowser2=B,\"/b\"\r\nBrowser3=C,\"/c\",Default\r\n");
    std::vector<BrowserEntry> entries = ReadBrowserList(ini());
    EXPECT_EQ(DefaultBrowserPath(entries), "/c");
    EXPECT_EQ(DefaultBrowserIndex(entries), 2);

    // An unusable entry is never the default, whatever it says.
    entries.push_back({QStringLiteral("broken"), QStringLiteral("/broken"), false, true});
    EXPECT_EQ(DefaultBrowserPath(entries), "/c");
    // With only an unusable entry marked default, the index is -1.
    EXPECT_EQ(DefaultBrowserIndex({{QString(), QString(), false, true}}), -1);
}

TEST_F(BrowserSettings, ChoosingRewritesUsableRecords)
{
    writeIni("[BROWSER]\r\nCount=4\r\n"
             "Browser1=A,\"/a\",Default,extra\r\n"
             "Browser2=B,/b\r\n"
             "Browser3=broken\r\n"
             "Browser4=\"D, d\",\"/d\",x,y\r\n"
             "Browser5=E,\"/e\"\r\n");
    // The index given here is the key number, so 2 makes Browser2 the default. Usable records are
    // rewritten in one form: extra fields dropped, the path quoted, and Default only on the chosen
    // one.
    ASSERT_TRUE(ChooseDefaultBrowser(ini(), 2));
    EXPECT_EQ(value("Browser1"), R"(A,"/a")");
    EXPECT_EQ(value("Browser2"), R"(B,"/b",Default)");
    EXPECT_EQ(value("Browser3"), "broken");  // unusable records are left alone
    EXPECT_EQ(value("Browser4"), R"("D, d","/d")");
    EXPECT_EQ(value("Browser5"), R"(E,"/e")");
    EXPECT_EQ(DefaultBrowserPath(ReadBrowserList(ini())), "/b");

    // An unusable or missing entry is never chosen.
    ASSERT_TRUE(ChooseDefaultBrowser(ini(), 3));
    ASSERT_TRUE(ChooseDefaultBrowser(ini(), 9));
    EXPECT_EQ(DefaultBrowserPath(ReadBrowserList(ini())), "/b");
}

TEST_F(BrowserSettings, WriteFailureIsReported)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("Linkery.ini"));  // a folder where the file should be
    // A directory standing where the ini file should be makes the write report failure.
    EXPECT_FALSE(WriteBrowserList(ini(), {{"A", "/a", true, true}}));
}

TEST_F(BrowserSettings, SeedFindsTheDesktopLauncherOnPath)
{
    QTemporaryDir bin1, bin2;
    // Each program is a one-line shell script, owner-executable unless asked otherwise.
    auto makeProgram = [](const QTemporaryDir &in, const char *name, bool executable = true) {
        QFile file(in.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.setPermissions(executable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                       : QFile::ReadOwner | QFile::WriteOwner);
    };
    makeProgram(bin1, "firefox");
    makeProgram(bin1, "chromium", false);  // not executable: not listed
    makeProgram(bin2, "xdg-open");
    makeProgram(bin2, "x-www-browser");
    // The two directories are joined with a colon, like PATH; xdg-open and x-www-browser are found
    // in the second.
    const QString path = bin1.path() + ":" + bin2.path();

    // Two entries are written: xdg-open first as the labelled default, then Firefox; chromium is
    // skipped because it is not executable, and x-www-browser does not appear either.
    ASSERT_TRUE(SeedBrowserList(ini(), path));
    EXPECT_EQ(value("Count"), "2");
    EXPECT_EQ(value("Browser1"), "默认浏览器 (xdg-open),\"" + bin2.filePath("xdg-open") + "\",Default");
    EXPECT_EQ(value("Browser2"), "Firefox,\"" + bin1.filePath("firefox") + "\"");

    // Only on the first start: an existing settings file is left alone.
    writeIni("[SETTINGS]\r\n");
    ASSERT_TRUE(SeedBrowserList(ini(), path));
    EXPECT_EQ(value("Count"), "<missing>");

    // Without a launcher the first browser found is the default.
    QFile::remove(ini());
    ASSERT_TRUE(SeedBrowserList(ini(), bin1.path()));
    // With only firefox on the path, it becomes the first entry and the default.
    EXPECT_EQ(value("Browser1"), "Firefox,\"" + bin1.filePath("firefox") + "\",Default");

    // Nothing found: nothing is written, not even the file.
    QFile::remove(ini());
    // A directory that does not exist plus an empty path entry find nothing: the call still
    // returns true, but no file is created.
    ASSERT_TRUE(SeedBrowserList(ini(), dir.path() + "/none:"));
    EXPECT_FALSE(QFile::exists(ini()));
}
