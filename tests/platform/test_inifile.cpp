/*
 * Exercises IniFile against files written byte for byte into a temporary folder. Names are matched
 * without regard to case, the first section and key win, blanks are trimmed, and malformed lines
 * are ignored. A write changes only its own line or appends a CR LF line, and every other byte is
 * kept. Each call goes to the file again, so one object sees changes made by another object or by
 * hand. Writes that would not read back, or that the file system refuses, return false and leave
 * everything as it was.
 */
#include "platform/codepage.h"
#include "platform/inifile.h"
#include "support/testutil.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::IniFile;

namespace {

// A byte string literal with any NULs in it.
template <size_t N>
QByteArray bytes(const char (&text)[N])
{
    // N counts the literal's closing NUL, so N - 1 keeps every byte before it, embedded NULs
    // included, where a plain const char * would stop at the first NUL.
    return QByteArray(text, N - 1);
}

class IniFileTest : public ::testing::Test {
protected:
    // The default name is the file most tests read and write; other names serve for the missing
    // file and blocker cases.
    QString path(const QString &name = QStringLiteral("Linkery.ini")) const { return dir.filePath(name); }

    // Writes `bytes` as Linkery.ini and returns it.
    IniFile withFile(const QByteArray &bytes) const
    {
        // The file is written before the object is made, and the object reads it on each call
        // rather than holding a copy.
        testutil::writeAll(path(), bytes);
        return IniFile(path());
    }

    // Each test gets its own temporary folder, so files from one test never reach another.
    QTemporaryDir dir;
};

// Restores the locale's code page when a test ends.
struct CodePageGuard {
    // It sets no code page itself; the test sets one after creating it, so the reset still runs
    // when a later ASSERT ends the test early.
    ~CodePageGuard() { platform::setCodePage(QString()); }
};

TEST_F(IniFileTest, ReadsNamesWithoutRegardToCaseWithEitherLineBreak)
{
    // The same content is tried with both line breaks to show that a CR never ends up in a name or
    // value.
    for (const QByteArray &lineBreak : {QByteArray("\n"), QByteArray("\r\n")}) {
        SCOPED_TRACE(lineBreak == "\n" ? "LF" : "CR LF");
        const QByteArray text = "[Settings]" + lineBreak + "DataFile=book.dat" + lineBreak
                                + "Width=120" + lineBreak + "[Form]" + lineBreak + "Left=5";
        const IniFile ini = withFile(text);
        EXPECT_EQ(ini.value(QStringLiteral("SETTINGS"), QStringLiteral("datafile")), QStringLiteral("book.dat"));
        EXPECT_EQ(ini.value(QStringLiteral("settings"), QStringLiteral("WIDTH")), QStringLiteral("120"));
        EXPECT_EQ(ini.value(QStringLiteral("FORM"), QStringLiteral("LEFT")), QStringLiteral("5"));
        EXPECT_TRUE(ini.keyExists(QStringLiteral("form"), QStringLiteral("left")));
        // A key belongs to its own section only.
        EXPECT_FALSE(ini.keyExists(QStringLiteral("FORM"), QStringLiteral("WIDTH")));
        EXPECT_EQ(ini.readString(QStringLiteral("FORM"), QStringLiteral("TOP"), QStringLiteral("dflt")),
                  QStringLiteral("dflt"));
        // sections() and keys() give names in the file's spelling and order, not in the spelling
        // of the request.
        EXPECT_EQ(ini.sections(), QStringList({QStringLiteral("Settings"), QStringLiteral("Form")}));
        EXPECT_EQ(ini.keys(QStringLiteral("SETTINGS")),
                  QStringList({QStringLiteral("DataFile"), QStringLiteral("Width")}));
    }
}

TEST_F(IniFileTest, FirstSectionAndFirstKeyWin)
{
    // k and K are one key and [a] repeats [A], so the first of each wins: a/k reads 1, not 2 or 4.
    const IniFile ini = withFile("[A]\r\nk=1\r\nK=2\r\n[B]\r\nk=3\r\n[a]\r\nk=4\r\nonly=5\r\n");
    EXPECT_EQ(ini.value(QStringLiteral("a"), QStringLiteral("k")), QStringLiteral("1"));
    EXPECT_EQ(ini.value(QStringLiteral("B"), QStringLiteral("K")), QStringLiteral("3"));
    // The later [a] is shadowed as a whole.
    EXPECT_FALSE(ini.keyExists(QStringLiteral("A"), QStringLiteral("only")));
    EXPECT_EQ(ini.sections(), QStringList({QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(ini.keys(QStringLiteral("A")), QStringList({QStringLiteral("k")}));
}

TEST_F(IniFileTest, ValuesAndNamesLoseTheBlanksAroundThem)
{
    // Spaces and tabs around names and values are dropped but inner runs stay, so the Name line
    // gives "two  words". Only the first '=' splits a line, so eq reads a=b.
    const IniFile ini = withFile("  [ Sec ]  \n"
                                 " \t Name \t=  \t two  words \t\r\n"
                                 "empty=\n"
                                 "spaces=   \n"
                                 "eq=a=b\n"
                                 "wide=\xE3\x80\x80x\xE3\x80\x80\n");  // ideographic spaces are text
    EXPECT_EQ(ini.value(QStringLiteral("sec"), QStringLiteral("name")), QStringLiteral("two  words"));
    // Names in a request are trimmed the same way before they are compared.
    EXPECT_EQ(ini.value(QStringLiteral(" SEC "), QStringLiteral(" NAME ")), QStringLiteral("two  words"));
    // An empty value counts as present and reads as an empty string, not as nullopt.
    EXPECT_EQ(ini.value(QStringLiteral("Sec"), QStringLiteral("empty")), QString(""));
    EXPECT_EQ(ini.value(QStringLiteral("Sec"), QStringLiteral("spaces")), QString(""));
    EXPECT_EQ(ini.value(QStringLiteral("Sec"), QStringLiteral("eq")), QStringLiteral("a=b"));
    EXPECT_EQ(ini.value(QStringLiteral("Sec"), QStringLiteral("wide")), QStringLiteral(u"\u3000x\u3000"));
}

TEST_F(IniFileTest, CommentsPreambleAndMalformedLinesAreNoKeys)
{
    const IniFile ini = withFile("before=0\n"
                                 "[S]\n"
                                 ";hidden=1\n"
                                 "no equals sign\n"
                                 "=nameless\n"
                                 "[broken\n"
                                 "after=2\n"
                                 "[]\n"
                                 "lost=3\n");
    // Key lines before the first section belong to no section, not even to an empty name.
    EXPECT_FALSE(ini.keyExists(QString(), QStringLiteral("before")));
    EXPECT_FALSE(ini.keyExists(QStringLiteral("S"), QStringLiteral("before")));
    // A line starting with ';' is a comment, so not even its whole text is a key.
    EXPECT_FALSE(ini.keyExists(QStringLiteral("S"), QStringLiteral(";hidden")));
    EXPECT_FALSE(ini.keyExists(QStringLiteral("S"), QStringLiteral("no equals sign")));
    // A '[' line without ']' does not start a section.
    EXPECT_EQ(ini.value(QStringLiteral("S"), QStringLiteral("after")), QStringLiteral("2"));
    EXPECT_FALSE(ini.keyExists(QStringLiteral("broken"), QStringLiteral("after")));
    // "[]" ends [S].
    EXPECT_FALSE(ini.keyExists(QStringLiteral("S"), QStringLiteral("lost")));
    EXPECT_EQ(ini.keys(QStringLiteral("S")), QStringList({QStringLiteral("after")}));
    // "[]" ends [S] but adds no section of its own.
    EXPECT_EQ(ini.sections(), QStringList({QStringLiteral("S")}));
}

TEST_F(IniFileTest, MissingFileOrDirectoryReadsAsMissing)
{
    const IniFile missing(path(QStringLiteral("none.ini")));
    // A folder at the path reads exactly like a missing file.
    const IniFile folder(dir.path());
    for (const IniFile *ini : {&missing, &folder}) {
        EXPECT_FALSE(ini->exists());
        EXPECT_EQ(ini->value(QStringLiteral("S"), QStringLiteral("k")), std::nullopt);
        EXPECT_EQ(ini->readString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("d")), QStringLiteral("d"));
        EXPECT_TRUE(ini->keys(QStringLiteral("S")).isEmpty());
        EXPECT_TRUE(ini->sections().isEmpty());
    }
    // Reading a missing file does not create it.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("none.ini"))));
    // An empty file exists even though it holds no section.
    EXPECT_TRUE(withFile("").exists());
}

TEST_F(IniFileTest, WriteChangesOnlyItsOwnLine)
{
    // Everything but the written line keeps its bytes: LF breaks, spacing,
    // comments, bytes that are not UTF-8, a NUL, a last line without break.
    const QByteArray top = bytes("top junk \xFF\xFE\n; comment\n[Settings]   \n");
    const QByteArray width = "  Width = 10 \n";
    const QByteArray odd = bytes("odd\0line\n");
    const QByteArray form = "\n[Form]\r\n";
    const QByteArray left = "Left=1";
    struct Case {
        const char *name;
        QString section, key, value;
        QByteArray expected;
    };
    // Every case starts from the same bytes. The expected output keeps the rest of the file
    // verbatim, and only the written line gets a CR LF, whatever breaks the file uses.
    const Case cases[] = {
        {"replace keeps the file's spelling of the key", QStringLiteral("SETTINGS"), QStringLiteral("width"),
         QStringLiteral("20"), top + "Width=20\r\n" + odd + form + left},
        {"new key goes after the section's last line that is not blank", QStringLiteral("settings"),
         QStringLiteral("Height"), QStringLiteral("7"), top + width + odd + "Height=7\r\n" + form + left},
        {"replacing the last line adds its break", QStringLiteral("form"), QStringLiteral("LEFT"),
         QStringLiteral("2"), top + width + odd + form + "Left=2\r\n"},
        {"new key after a last line without break", QStringLiteral("Form"), QStringLiteral("Top"),
         QStringLiteral("3"), top + width + odd + form + left + "\r\nTop=3\r\n"},
        {"new section goes at the end", QStringLiteral("Font"), QStringLiteral("FontSize"), QStringLiteral("9"),
         top + width + odd + form + left + "\r\n[Font]\r\nFontSize=9\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        IniFile ini = withFile(top + width + odd + form + left);
        ASSERT_TRUE(ini.writeString(c.section, c.key, c.value));
        EXPECT_EQ(testutil::readAll(path()), c.expected);
        // Reading back through value() shows that each written line parses as the key that was
        // asked for.
        EXPECT_EQ(ini.value(c.section, c.key), c.value);
    }
}

TEST_F(IniFileTest, WriteCreatesFileAndSectionWithCrLf)
{
    IniFile ini(path());
    ASSERT_TRUE(ini.writeString(QStringLiteral("SETTINGS"), QStringLiteral("DATAFILE"), QStringLiteral(" a b ")));
    // The caller's spelling is written for the section and key, and the value is written with its
    // blanks, though reading it back trims them.
    EXPECT_EQ(testutil::readAll(path()), QByteArray("[SETTINGS]\r\nDATAFILE= a b \r\n"));
    ASSERT_TRUE(ini.writeString(QStringLiteral("FORM"), QStringLiteral("LEFT"), QStringLiteral("4")));
    // 'settings' matches the existing [SETTINGS], so ISTOP goes there before [FORM] rather than
    // into a new section, and an empty QString writes an empty value.
    ASSERT_TRUE(ini.writeString(QStringLiteral("settings"), QStringLiteral("ISTOP"), QString()));
    EXPECT_EQ(testutil::readAll(path()),
              QByteArray("[SETTINGS]\r\nDATAFILE= a b \r\nISTOP=\r\n[FORM]\r\nLEFT=4\r\n"));
    EXPECT_EQ(ini.value(QStringLiteral("SETTINGS"), QStringLiteral("DATAFILE")), QStringLiteral("a b"));
    EXPECT_EQ(ini.value(QStringLiteral("SETTINGS"), QStringLiteral("ISTOP")), QString(""));
}

TEST_F(IniFileTest, EveryCallGoesToTheFile)
{
    IniFile writer(path());
    // The reader keeps no copy: each value() call reads the file as it stands at that moment.
    const IniFile reader(path());
    ASSERT_TRUE(writer.writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("1")));
    EXPECT_EQ(reader.value(QStringLiteral("S"), QStringLiteral("k")), QStringLiteral("1"));
    testutil::writeAll(path(), "[S]\nk=2\n");
    EXPECT_EQ(reader.value(QStringLiteral("S"), QStringLiteral("k")), QStringLiteral("2"));
    ASSERT_TRUE(writer.writeString(QStringLiteral("S"), QStringLiteral("j"), QStringLiteral("3")));
    // The hand-written LF lines are kept as they are; only the appended line uses CR LF.
    EXPECT_EQ(testutil::readAll(path()), QByteArray("[S]\nk=2\nj=3\r\n"));
}

TEST_F(IniFileTest, RefusedWriteReturnsFalseAndLeavesEverythingAsItWas)
{
    // Root writes through permission bits, so the paths here are unwritable
    // for everyone: a folder in place of the file, a file in place of the folder.
    testutil::writeAll(path(QStringLiteral("plain")), "not a folder");
    // Writing is refused when the path is the folder itself.
    IniFile folder(dir.path());
    IniFile underFile(path(QStringLiteral("plain")) + QStringLiteral("/Linkery.ini"));
    for (IniFile *ini : {&folder, &underFile}) {
        SCOPED_TRACE(ini->path().toStdString());
        EXPECT_FALSE(ini->writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v")));
    }
    EXPECT_TRUE(QFileInfo(dir.path()).isDir());
    EXPECT_EQ(testutil::readAll(path(QStringLiteral("plain"))), QByteArray("not a folder"));
    // Besides plain, nothing is left in the folder after the refused writes, hidden files
    // included.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({QStringLiteral("plain")}));
}

TEST_F(IniFileTest, NamesAndValuesThatWouldNotReadBackAreRefused)
{
    const QByteArray before = "[S]\r\nk=1\r\n";
    IniFile ini = withFile(before);
    // None of these would read back as written: empty or blank names, a line break, '=' splitting
    // the key, a leading ';' making a comment, a leading '[' making a section line.
    const std::pair<QString, QString> names[] = {
        {QString(), QStringLiteral("k")},          {QStringLiteral("  "), QStringLiteral("k")},
        {QStringLiteral("S"), QString()},          {QStringLiteral("S\nT"), QStringLiteral("k")},
        {QStringLiteral("S"), QStringLiteral("a=b")}, {QStringLiteral("S"), QStringLiteral("a\rb")},
        {QStringLiteral("S"), QStringLiteral(";k")},  {QStringLiteral("S"), QStringLiteral("[k")},
    };
    for (const auto &[section, key] : names) {
        SCOPED_TRACE((section + u'|' + key).toStdString());
        EXPECT_FALSE(ini.writeString(section, key, QStringLiteral("v")));
    }
    // A value with a line break is refused as well, and after all these refusals the file is
    // unchanged.
    EXPECT_FALSE(ini.writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("two\r\nlines")));
    EXPECT_EQ(testutil::readAll(path()), before);

    // A ']' in a section name reads back.
    ASSERT_TRUE(ini.writeString(QStringLiteral("a]b"), QStringLiteral("k"), QStringLiteral("v")));
    // The ']' stays part of the name and the match ignores case, so A]B finds a]b.
    EXPECT_EQ(ini.value(QStringLiteral("A]B"), QStringLiteral("K")), QStringLiteral("v"));
}

TEST_F(IniFileTest, SurvivesJunkBytes)
{
    // A fixed seed keeps the junk the same on every run.
    QRandomGenerator random(20240229);
    QByteArray junk(256 * 1024, '\0');
    for (char &byte : junk) byte = static_cast<char>(random.bounded(256));
    junk.append(QByteArray(1 << 20, 'x'));  // a long line without a break
    junk.append(bytes("\n[S]\nk=a\0b\n"));

    IniFile ini = withFile(junk);
    // The key is found despite the random bytes and the 1 MiB line before [S], and its value keeps
    // its NUL.
    EXPECT_EQ(ini.value(QStringLiteral("S"), QStringLiteral("k")), QString::fromUtf8("a\0b", 3));
    (void)ini.sections();
    (void)ini.keys(QStringLiteral("S"));
    ASSERT_TRUE(ini.writeString(QStringLiteral("S"), QStringLiteral("new"), QStringLiteral("1")));
    const QByteArray after = testutil::readAll(path());
    // k is the last line of [S], so the new line is appended right after it and the junk before
    // stays byte for byte.
    EXPECT_EQ(after, junk + "new=1\r\n");

    // Junk alone, written over.
    IniFile onlyJunk = withFile(junk.left(4096));
    (void)onlyJunk.sections();
    // With no usable section in the junk, the write appends a new [T] after it, so the junk stays
    // at the start of the file.
    ASSERT_TRUE(onlyJunk.writeString(QStringLiteral("T"), QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_EQ(onlyJunk.value(QStringLiteral("T"), QStringLiteral("k")), QStringLiteral("v"));
    EXPECT_TRUE(testutil::readAll(path()).startsWith(junk.left(4096)));
}

TEST_F(IniFileTest, UsesTheNarrowCodePage)
{
    CodePageGuard restore;
    // ASSERT ends the test if CP936 is refused; the guard made before it still restores the
    // default.
    ASSERT_TRUE(platform::setCodePage(QStringLiteral("CP936")));
    // [设置綸] 名称=中文 in GBK; 綸 ends in the byte of ']'.
    const QByteArray gbk = "[\xC9\xE8\xD6\xC3\xBE\x5D]\r\n\xC3\xFB\xB3\xC6=\xD6\xD0\xCE\xC4\r\n";
    IniFile ini = withFile(gbk);
    // The ']' byte inside the last character does not end the section name, so the whole name
    // reads back.
    EXPECT_EQ(ini.sections(), QStringList({QStringLiteral(u"设置綸")}));
    EXPECT_EQ(ini.value(QStringLiteral(u"设置綸"), QStringLiteral(u"名称")), QStringLiteral(u"中文"));

    ASSERT_TRUE(ini.writeString(QStringLiteral(u"设置綸"), QStringLiteral(u"书签"), QStringLiteral(u"链接")));
    // The new key and value are written in the narrow code page and appended after the section's
    // last line.
    EXPECT_EQ(testutil::readAll(path()), gbk + "\xCA\xE9\xC7\xA9=\xC1\xB4\xBD\xD3\r\n");
    EXPECT_EQ(ini.value(QStringLiteral(u"设置綸"), QStringLiteral(u"书签")), QStringLiteral(u"链接"));
}

}  // namespace
