#pragma once
// INI files with the semantics of the Windows private-profile functions:
// section and key names match without regard to letter case, every read and
// every write goes to the file itself (no cache), a write creates the file and
// the section when missing and keeps every other line as it was, lines end
// with CR LF, and the file is replaced atomically on write.
//
// The file's bytes are text in the narrow code page (platform/codepage.h).

#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

class IniFile {
public:
    explicit IniFile(QString path);

    const QString &path() const { return m_path; }
    bool exists() const;

    // The value of the key, without the blanks around it; nullopt when the
    // file, the section or the key is missing. The first matching section and
    // key in the file win.
    std::optional<QString> value(const QString &section, const QString &key) const;
    bool keyExists(const QString &section, const QString &key) const;
    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;

    // The key names of a section, in file order; empty when it is missing.
    QStringList keys(const QString &section) const;
    QStringList sections() const;

    // Writes key=value, replacing the first matching key of the first
    // matching section, else appending the key to that section, else
    // appending the section. Returns false when the file cannot be written
    // (the file is then left as it was); `error`, when given, then reads
    // "<path>: <reason>".
    bool writeString(const QString &section, const QString &key, const QString &value, QString *error = nullptr);

private:
    QString m_path;
};

}  // namespace platform
