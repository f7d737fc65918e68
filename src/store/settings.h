#pragma once
// Typed access to Linkery.ini (the settings file), section and key at a time.
// Every read and every write goes to the file itself, so a value written by
// one part of the program is seen by the next read anywhere else.

#include <QDate>
#include <QString>

#include <stdexcept>

namespace platform { class IniFile; }
class QObject;

// Raised when the settings file cannot be written; what() and message() give
// "无法写入 <path>", reason() the system's reason ("<path>: No space left on
// device") when there is one.
class SettingsWriteError : public std::runtime_error {
public:
    explicit SettingsWriteError(const QString &path, const QString &reason = QString());
    QString message() const;
    QString reason() const { return m_reason; }

private:
    QString m_reason;
};

class Settings {
public:
    explicit Settings(QString path);

    const QString &path() const { return m_path; }
    bool fileExists() const;
    bool keyExists(const QString &section, const QString &key) const;

    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;
    // Decimal, or hexadecimal with the prefix 0x; the default when the key is
    // missing or the text is not a number.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    // True when the text reads as a non-zero integer.
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;
    // A date in the user's short date format; the default when missing or
    // unreadable.
    QDate readDate(const QString &section, const QString &key, const QDate &defaultValue) const;

    // Each write reaches the file at once; throws SettingsWriteError when the
    // file cannot be written.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);
    void writeDate(const QString &section, const QString &key, const QDate &value);

    // The short date format used for dates, with a four-digit year so that a
    // date always reads back as the same date.
    static QString dateFormat();
    // The format with each two-digit year ("yy") made four-digit ("yyyy");
    // quoted text is left alone.
    static QString fourDigitYear(const QString &format);

private:
    QString m_path;
};

// Installs the translations of the language [SETTINGS] LANGUAGE of the
// settings file `settingsPath` names, else the user's locale's, from the
// program's translations folder; returns that language.
QString InstallChosenLanguage(QObject *owner, const QString &settingsPath);

// Section and key names of the settings file, and their defaults.
namespace settings_keys {
inline const QString SETTINGS = QStringLiteral("SETTINGS");
inline const QString DATAFILE = QStringLiteral("DATAFILE");
inline const QString HIDESTATUS = QStringLiteral("HIDESTATUS");
inline const QString ISHIDE = QStringLiteral("ISHIDE");
inline const QString ISTOP = QStringLiteral("ISTOP");
inline const QString CODEPAGE = QStringLiteral("CODEPAGE");
// The program's language ("zh_CN" or "en"); missing or empty: the locale's.
inline const QString LANGUAGE = QStringLiteral("LANGUAGE");
// Where the book went when the last run had to end without asking; told and
// emptied at the next start.
inline const QString RECOVERYFILE = QStringLiteral("RECOVERYFILE");
inline const QString FORM = QStringLiteral("FORM");
inline const QString LEFT = QStringLiteral("LEFT");
inline const QString TOP = QStringLiteral("TOP");
inline const QString WIDTH = QStringLiteral("WIDTH");
inline const QString HEIGHT = QStringLiteral("HEIGHT");
inline const QString NODE = QStringLiteral("NODE");
// The path of the folder NODE counts to (\Root\Sub): found again even when
// the tree's order changed since.
inline const QString NODEPATH = QStringLiteral("NODEPATH");
// What the import and export dialogs were last used with: the source (its
// radio button's name) and its file or folder, the export mode and folder.
inline const QString EXCHANGE = QStringLiteral("EXCHANGE");
inline const QString IMPORTSOURCE = QStringLiteral("IMPORTSOURCE");
inline const QString IMPORTPATH = QStringLiteral("IMPORTPATH");
inline const QString EXPORTMODE = QStringLiteral("EXPORTMODE");
inline const QString EXPORTFOLDER = QStringLiteral("EXPORTFOLDER");
inline const QString FOLDER = QStringLiteral("FOLDER");
inline const QString URLCOLUMN = QStringLiteral("URLCOLUMN");
inline const QString TITLE_WIDTH = QStringLiteral("TITLE_WIDTH");
inline const QString ADDRESS_WIDTH = QStringLiteral("ADDRESS_WIDTH");
inline const QString REMARK_WIDTH = QStringLiteral("REMARK_WIDTH");
inline const QString FONT = QStringLiteral("FONT");
inline const QString FontName = QStringLiteral("FontName");
inline const QString FontSize = QStringLiteral("FontSize");
inline const QString BROWSER = QStringLiteral("BROWSER");
inline const QString Count = QStringLiteral("Count");
inline const QString IMPRINT = QStringLiteral("IMPRINT");
inline const QString LASTDATE = QStringLiteral("LASTDATE");
// Sync with a WebDAV server: the server file's address, the user, whether
// an address without HTTPS is allowed, whether sync is on, and the time
// (ISO 8601, UTC) and outcome of the last sync. No password is kept here.
inline const QString SYNC = QStringLiteral("SYNC");
inline const QString SyncUrl = QStringLiteral("URL");
inline const QString SyncUser = QStringLiteral("USER");
inline const QString SyncInsecure = QStringLiteral("INSECURE");
inline const QString SyncEnabled = QStringLiteral("ENABLED");
inline const QString SyncLastTime = QStringLiteral("LASTTIME");
inline const QString SyncLastOutcome = QStringLiteral("LASTOUTCOME");
inline const QString SyncFile = QStringLiteral("FILE");  // the data file that syncs
inline const QString SyncFingerprint = QStringLiteral("FINGERPRINT");
// 1: the server file is sealed with a sync passphrase (kept in the secret
// store, never here).
inline const QString SyncSealed = QStringLiteral("SEALED");

constexpr int kDefaultGeometry = -1;
constexpr int kDefaultNode = -1;
constexpr int kDefaultFolderWidth = 186;
constexpr int kDefaultColumnWidth = 166;
inline const QString kDefaultFontName = QStringLiteral("Tahoma");
constexpr int kDefaultFontSize = 9;
}  // namespace settings_keys
