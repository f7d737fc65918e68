/*
 * Checks Settings, which reads and writes keys in sections of an INI file at a given path. Each
 * test writes CRLF-ended bytes into a fresh temporary folder, builds a Settings over them, and
 * compares what the readers return against a default that stands in for any text that is not a
 * value. Writes reach the file at once, so a second object sees them. Integers follow the Windows
 * profile rules, booleans are integers read as non-zero, and dates use the locale's short format
 * widened to a four-digit year. A write that cannot reach the file throws SettingsWriteError
 * naming the path.
 */
#include "store/settings.h"
#include "support/testutil.h"

#include <QDate>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>

namespace sk = settings_keys;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    // Every test uses Linkery.ini inside its own QTemporaryDir, which is removed along with the
    // fixture.
    QString path() const { return dir.filePath(QStringLiteral("Linkery.ini")); }

    // Settings over a Linkery.ini holding `bytes`.
    Settings withFile(const QByteArray &bytes) const
    {
        // The bytes go to disk first, and Settings is then built over that file.
        testutil::writeAll(path(), bytes);
        return Settings(path());
    }

    QTemporaryDir dir;
};

TEST_F(SettingsTest, ReadsIntegersLikeTheWindowsProfileFunctions)
{
    // A value no case expects, so getting it back can only mean the text was refused.
    constexpr int kDefault = -77;
    // Decimal and 0x or 0X hex are read with blanks or tabs around them. Hex is taken as 32 bits,
    // so 0xFFFFFFFF reads as -1, while 0x100000000, decimal beyond INT_MIN..INT_MAX, text after
    // the number, a lone sign or prefix, and a fullwidth digit all give the default.
    const struct {
        const char *text;
        int expected;
    } cases[] = {
        {"12", 12}, {"-3", -3}, {"0", 0}, {"007", 7}, {" 7 ", 7}, {"\t-8\t", -8},
        {"0x1F", 31}, {"0X1f", 31}, {"0x0", 0}, {"0x7FFFFFFF", INT_MAX}, {"0xFFFFFFFF", -1},
        {"2147483647", INT_MAX}, {"-2147483648", INT_MIN},
        // Not numbers: the default.
        {"", kDefault}, {"abc", kDefault}, {"1.5", kDefault}, {"12abc", kDefault}, {"1 2", kDefault},
        {"-", kDefault}, {"--1", kDefault}, {"0x", kDefault}, {"0xG", kDefault}, {"x1F", kDefault},
        {"2147483648", kDefault}, {"-2147483649", kDefault}, {"0x100000000", kDefault},
        {"99999999999999999999", kDefault}, {"\xEF\xBC\x91", kDefault} /* fullwidth 1 */,
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Each text is the whole value of LEFT under [FORM], ending in CRLF.
        const Settings settings = withFile(QByteArray("[FORM]\r\nLEFT=") + c.text + "\r\n");
        EXPECT_EQ(settings.readInteger(sk::FORM, sk::LEFT, kDefault), c.expected);
    }
}

TEST_F(SettingsTest, ReadsBooleansAsNonZeroIntegers)
{
    // Any text the integer rules accept is true unless it is zero, 0x0 included. Words such as yes
    // or true are not numbers, so they give the default, checked with both defaults.
    const struct {
        const char *text;
        std::optional<bool> expected;  // nullopt: the default
    } cases[] = {
        {"1", true}, {"0", false}, {"2", true}, {"-1", true}, {"0x0", false}, {" 1 ", true},
        {"yes", std::nullopt}, {"true", std::nullopt}, {"", std::nullopt}, {"1x", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const Settings settings = withFile(QByteArray("[SETTINGS]\r\nISTOP=") + c.text + "\r\n");
        for (const bool defaultValue : {false, true})
            EXPECT_EQ(settings.readBool(sk::SETTINGS, sk::ISTOP, defaultValue), c.expected.value_or(defaultValue));
    }
    // ISHIDE=yes with a false default stays false, because the word is not read as true.
    EXPECT_FALSE(withFile("[SETTINGS]\r\nISHIDE=yes\r\n").readBool(sk::SETTINGS, sk::ISHIDE, false));
}

TEST_F(SettingsTest, MissingFileSectionOrKeyGivesTheDefaults)
{
    const QDate someDay(2001, 2, 3);
    // none names a file that is never made; other exists but holds only LEFT under [FORM].
    const Settings none(dir.filePath(QStringLiteral("none.ini")));
    const Settings other = withFile("[FORM]\r\nLEFT=1\r\n");
    for (const Settings *settings : {&none, &other}) {
        SCOPED_TRACE(settings->path().toStdString());
        EXPECT_EQ(settings->readString(sk::SETTINGS, sk::DATAFILE, QStringLiteral("d")), QStringLiteral("d"));
        EXPECT_EQ(settings->readInteger(sk::FORM, sk::TOP, sk::kDefaultGeometry), sk::kDefaultGeometry);
        EXPECT_TRUE(settings->readBool(sk::SETTINGS, sk::ISTOP, true));
        EXPECT_EQ(settings->readDate(sk::IMPRINT, sk::LASTDATE, someDay), someDay);
        EXPECT_FALSE(settings->keyExists(sk::FORM, sk::TOP));
    }
    EXPECT_FALSE(none.fileExists());
    EXPECT_TRUE(other.fileExists());
    // Section and key names match regardless of case: form and left find FORM and LEFT.
    EXPECT_TRUE(other.keyExists(QStringLiteral("form"), QStringLiteral("left")));
    // Reading never creates the file.
    EXPECT_FALSE(QFileInfo::exists(none.path()));
}

TEST_F(SettingsTest, WritesIntegersAndBooleansAsDecimal)
{
    Settings settings(path());
    settings.writeInteger(sk::FORM, sk::LEFT, -5);
    settings.writeInteger(sk::FORM, sk::WIDTH, INT_MAX);
    settings.writeBool(sk::SETTINGS, sk::ISTOP, true);
    settings.writeBool(sk::SETTINGS, sk::ISHIDE, false);
    settings.writeString(sk::FONT, sk::FontName, QStringLiteral("Tahoma"));
    // Sections appear in the order they were first written, each key on its own CRLF line in write
    // order, booleans as 1 and 0, and INT_MAX in full decimal.
    EXPECT_EQ(testutil::readAll(path()),
              QByteArray("[FORM]\r\nLEFT=-5\r\nWIDTH=2147483647\r\n"
                         "[SETTINGS]\r\nISTOP=1\r\nISHIDE=0\r\n"
                         "[FONT]\r\nFontName=Tahoma\r\n"));
    // A second object sees the writes of the first.
    const Settings reader(path());
    EXPECT_EQ(reader.readInteger(sk::FORM, sk::LEFT, 0), -5);
    EXPECT_TRUE(reader.readBool(sk::SETTINGS, sk::ISTOP, false));
    EXPECT_FALSE(reader.readBool(sk::SETTINGS, sk::ISHIDE, true));
}

TEST_F(SettingsTest, DatesReadBackAsThemselves)
{
    Settings settings(path());
    // Years outside 1900-1999 are where a two-digit year would read back wrong.
    for (const QDate &date : {QDate(2024, 2, 29), QDate(1905, 3, 7), QDate(1999, 12, 31), QDate(2049, 1, 1)}) {
        SCOPED_TRACE(date.toString(Qt::ISODate).toStdString());
        settings.writeDate(sk::IMPRINT, sk::LASTDATE, date);
        // The stored text is the date in the system locale using Settings::dateFormat(), so the
        // file's form follows the machine's locale.
        EXPECT_EQ(settings.readString(sk::IMPRINT, sk::LASTDATE, QString()),
                  QLocale::system().toString(date, Settings::dateFormat()));
        EXPECT_EQ(settings.readDate(sk::IMPRINT, sk::LASTDATE, QDate()), date);
    }
}

TEST_F(SettingsTest, UnreadableDateGivesTheDefault)
{
    const QDate fallback(2010, 10, 10);
    // Text that does not parse as a date, including one that is only a number, gives the default.
    for (const char *text : {"", "not a date", "99/99/9999", "2024-13-45", "0x10"}) {
        SCOPED_TRACE(text);
        const Settings settings = withFile(QByteArray("[IMPRINT]\r\nLASTDATE=") + text + "\r\n");
        EXPECT_EQ(settings.readDate(sk::IMPRINT, sk::LASTDATE, fallback), fallback);
    }
}

TEST_F(SettingsTest, DateFormatHasAFourDigitYear)
{
    const QString format = Settings::dateFormat();
    // dateFormat is the system short date format passed through fourDigitYear; the pattern then
    // checks that no lone yy is left.
    EXPECT_EQ(format, Settings::fourDigitYear(QLocale::system().dateFormat(QLocale::ShortFormat)));
    EXPECT_TRUE(format.contains(QStringLiteral("yyyy"))) << format.toStdString();
    EXPECT_FALSE(format.contains(QRegularExpression(QStringLiteral("(^|[^y])yy([^y]|$)")))) << format.toStdString();

    // A run of exactly yy becomes yyyy and yyyy stays as it is. Text between single quotes is
    // literal, so yy'yy'yy becomes yyyy'yy'yyyy.
    const std::pair<const char *, const char *> cases[] = {
        {"d/M/yy", "d/M/yyyy"},     {"dd.MM.yy", "dd.MM.yyyy"},   {"yy/MM/dd", "yyyy/MM/dd"},
        {"yyyy-MM-dd", "yyyy-MM-dd"}, {"M/d/yyyy", "M/d/yyyy"},   {"yy'yy'yy", "yyyy'yy'yyyy"},
        {"d 'de' MMM yy", "d 'de' MMM yyyy"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(Settings::fourDigitYear(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST_F(SettingsTest, RefusedWriteThrowsWithThePath)
{
    testutil::writeAll(dir.filePath(QStringLiteral("plain")), "not a folder");
    // Unwritable even for root: the file's folder is a file, or the file is a folder.
    const QString paths[] = {dir.filePath(QStringLiteral("plain/Linkery.ini")), dir.path()};
    for (const QString &where : paths) {
        SCOPED_TRACE(where.toStdString());
        Settings settings(where);
        // The message names the path exactly as given, after 无法写入 and a blank; what() returns the
        // same text as UTF-8.
        const QString expected = QString::fromUtf8("无法写入 ") + where;
        try {
            settings.writeInteger(sk::FORM, sk::LEFT, 1);
            // Reached only if the write did not throw.
            ADD_FAILURE() << "no SettingsWriteError";
        } catch (const SettingsWriteError &error) {
            EXPECT_EQ(error.message(), expected);
            EXPECT_STREQ(error.what(), expected.toUtf8().constData());
        }
        EXPECT_THROW(settings.writeBool(sk::SETTINGS, sk::ISTOP, true), SettingsWriteError);
        EXPECT_THROW(settings.writeDate(sk::IMPRINT, sk::LASTDATE, QDate(2020, 1, 1)), SettingsWriteError);
    }
    // The refused writes leave the file that stands in the folder's place unchanged.
    EXPECT_EQ(testutil::readAll(dir.filePath(QStringLiteral("plain"))), QByteArray("not a folder"));
}

}  // namespace
