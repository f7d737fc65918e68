/*
 * Reads and writes typed values in an INI settings file through platform::IniFile, opening the
 * file anew on each call so nothing is cached. Integers and booleans are parsed with Windows
 * profile rules, and text that does not parse yields the caller's default. Dates use the system
 * short format widened to a four-digit year, one format for reading and writing. A failed write
 * throws SettingsWriteError carrying the path and the IniFile's reason.
 */
#include "store/settings.h"

#include "platform/inifile.h"
#include "platform/language.h"

#include <QCoreApplication>

#include <QLocale>

#include <optional>

namespace {

// "无法写入 %s": cannot write <file>.
QString writeErrorText(const QString &path)
{
    // The translated prefix is joined to the path directly rather than through a %1 argument.
    return QCoreApplication::translate("Settings", "无法写入 ") + path;
}

bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    // Only ASCII whitespace counts; other Unicode spaces make the text fail to parse.
    return u == ' ' || u == '\t' || u == '\r' || u == '\n' || u == '\v' || u == '\f';
}

// An integer as the Windows profile functions and StrToIntDef read one:
// decimal with an optional '-', or hexadecimal after 0x or 0X, with blanks
// around it; nothing else. A hexadecimal number takes all 32 bits, so
// 0xFFFFFFFF is -1.
std::optional<int> parseInteger(QStringView text)
{
    while (!text.isEmpty() && isBlank(text.front())) text = text.mid(1);
    while (!text.isEmpty() && isBlank(text.back())) text.chop(1);
    // Empty or all-blank text gives nullopt, so the caller's default applies.
    if (text.isEmpty())
        return std::nullopt;

    // Needs at least one character after the prefix. A bare "0x" goes on to the decimal path and
    // fails at 'x'.
    if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
        qint64 value = 0;
        for (const QChar c : text.mid(2)) {
            const char16_t u = c.unicode();
            int digit;
            if (u >= '0' && u <= '9') digit = u - '0';
            else if (u >= 'a' && u <= 'f') digit = u - 'a' + 10;
            else if (u >= 'A' && u <= 'F') digit = u - 'A' + 10;
            else return std::nullopt;
            value = value * 16 + digit;
            // Checked after each digit, so nine or more significant hex digits are rejected and
            // the value stays within 2^32 - 1.
            if (value > 0xFFFFFFFFLL)
                return std::nullopt;
        }
        // Wraps to a signed value: 0xFFFFFFFF is 4294967295, minus 4294967296 gives -1; 0x80000000
        // gives -2147483648.
        if (value > 0x7FFFFFFFLL)
            value -= 0x100000000LL;
        return static_cast<int>(value);
    }

    // Only '-' is accepted; "+5" fails at '+'.
    const bool negative = text.front() == u'-';
    const QStringView digits = negative ? text.mid(1) : text;
    if (digits.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : digits) {
        const char16_t u = c.unicode();
        if (u < '0' || u > '9')
            return std::nullopt;
        value = value * 10 + (u - '0');
        // The limit 2147483648 lets "-2147483648" parse. The same magnitude without a sign is
        // rejected at the check below.
        if (value > 0x80000000LL)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > 0x7FFFFFFFLL)
        return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace

SettingsWriteError::SettingsWriteError(const QString &path, const QString &reason)
    : std::runtime_error(writeErrorText(path).toStdString()), m_reason(reason)
{
}

QString SettingsWriteError::message() const
{
    // what() holds the message as UTF-8 from toStdString, so decoding it as UTF-8 gives back the
    // translated text.
    return QString::fromUtf8(what());
}

Settings::Settings(QString path) : m_path(std::move(path)) {}

bool Settings::fileExists() const
{
    return platform::IniFile(m_path).exists();
}

bool Settings::keyExists(const QString &section, const QString &key) const
{
    return platform::IniFile(m_path).keyExists(section, key);
}

QString Settings::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    return platform::IniFile(m_path).readString(section, key, defaultValue);
}

int Settings::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    // A missing key and text that fails to parse both return defaultValue.
    const std::optional<QString> text = platform::IniFile(m_path).value(section, key);
    if (!text)
        return defaultValue;
    return parseInteger(*text).value_or(defaultValue);
}

bool Settings::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    const std::optional<QString> text = platform::IniFile(m_path).value(section, key);
    if (!text)
        return defaultValue;
    const std::optional<int> number = parseInteger(*text);
    // "0" reads false, "1" and "0x10" read true, "yes" gives the default.
    return number ? *number != 0 : defaultValue;
}

QDate Settings::readDate(const QString &section, const QString &key, const QDate &defaultValue) const
{
    const std::optional<QString> text = platform::IniFile(m_path).value(section, key);
    if (!text)
        return defaultValue;
    // Parsed with the same format writeDate uses. If the system short format changes between a
    // write and a read, the date may not parse and the default is returned.
    const QDate date = QLocale::system().toDate(*text, dateFormat());
    return date.isValid() ? date : defaultValue;
}

void Settings::writeString(const QString &section, const QString &key, const QString &value)
{
    platform::IniFile file(m_path);
    QString reason;
    // The IniFile's reason becomes the exception's reason(); the message names only the path.
    if (!file.writeString(section, key, value, &reason))
        throw SettingsWriteError(m_path, reason);
}

void Settings::writeInteger(const QString &section, const QString &key, int value)
{
    // Plain decimal with a '-' when negative, which parseInteger reads back.
    writeString(section, key, QString::number(value));
}

void Settings::writeBool(const QString &section, const QString &key, bool value)
{
    // "1" and "0" read back through readBool's integer parsing.
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void Settings::writeDate(const QString &section, const QString &key, const QDate &value)
{
    writeString(section, key, QLocale::system().toString(value, dateFormat()));
}

QString Settings::dateFormat()
{
    return fourDigitYear(QLocale::system().dateFormat(QLocale::ShortFormat));
}

QString Settings::fourDigitYear(const QString &format)
{
    QString out;
    out.reserve(format.size() + 2);
    bool quoted = false;
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format[i];
        // The quote mark still reaches the output through the append below; a doubled quote
        // toggles twice and leaves the state unchanged.
        if (c == u'\'') {
            quoted = !quoted;
        } else if (!quoted && c == u'y') {
            qsizetype run = 1;
            while (i + run < format.size() && format[i + run] == u'y') ++run;
            // Only a run of exactly two y is widened: "d/M/yy" becomes "d/M/yyyy", while "y" and
            // "yyyy" are copied as they are.
            out += run == 2 ? QStringLiteral("yyyy") : format.mid(i, run);
            i += run;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

QString InstallChosenLanguage(QObject *owner, const QString &settingsPath)
{
    const Settings settings(settingsPath);
    // A missing key passes an empty string, which leaves the choice to ChooseLanguage.
    const QString language = platform::ChooseLanguage(
        settings.readString(settings_keys::SETTINGS, settings_keys::LANGUAGE, QString()));
    platform::InstallTranslations(owner, language,
                                  platform::TranslationsFolder(QCoreApplication::applicationDirPath()));
    return language;
}
