#include "platform/inifile.h"

#include "platform/atomicfile.h"
#include "platform/codepage.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cstring>
#include <string_view>
#include <vector>

namespace platform {
namespace {

// The blanks trimmed from names and values: the ASCII white space, as the
// Windows profile functions trim it (an ideographic space is text).
bool isBlank(QChar c)
{
    switch (c.unicode()) {
    case ' ': case '\t': case '\r': case '\n': case '\v': case '\f':
        return true;
    default:
        return false;
    }
}

QStringView trimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    return text.mid(begin, end - begin);
}

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

enum class Kind { Blank, Other, Section, Key };

// One line of the file. Its text is bytes [begin, textEnd) and its line
// break (LF, CR LF or nothing on a last line) is [textEnd, end). Lines are
// split on the bytes, so a line the program does not rewrite keeps its bytes
// even where they are not valid in the code page.
struct Line {
    qsizetype begin = 0;
    qsizetype textEnd = 0;
    qsizetype end = 0;
    Kind kind = Kind::Other;
    QString name;   // section or key name, trimmed
    QString value;  // key value, trimmed
};

void classify(Line &line, QStringView text)
{
    text = trimBlanks(text);
    if (text.isEmpty()) {
        line.kind = Kind::Blank;
        return;
    }
    if (text.front() == u';')
        return;  // comment
    if (text.front() == u'[') {
        // The name runs to the last ']', so a name holding ']' reads back.
        const qsizetype close = text.lastIndexOf(u']');
        if (close > 0) {
            line.kind = Kind::Section;
            line.name = trimBlanks(text.mid(1, close - 1)).toString();
        }
        return;  // a '[' without ']' is a malformed line
    }
    const qsizetype equals = text.indexOf(u'=');
    if (equals < 0)
        return;
    const QStringView name = trimBlanks(text.left(equals));
    if (name.isEmpty())
        return;
    line.kind = Kind::Key;
    line.name = name.toString();
    line.value = trimBlanks(text.mid(equals + 1)).toString();
}

struct Document {
    QByteArray bytes;
    std::vector<Line> lines;

    explicit Document(QByteArray content) : bytes(std::move(content))
    {
        const char *data = bytes.constData();
        const qsizetype size = bytes.size();
        qsizetype pos = 0;
        while (pos < size) {
            Line line;
            line.begin = pos;
            const void *lf = std::memchr(data + pos, '\n', static_cast<size_t>(size - pos));
            if (lf) {
                line.end = static_cast<const char *>(lf) - data + 1;
                line.textEnd = line.end - 1;
                if (line.textEnd > line.begin && data[line.textEnd - 1] == '\r')
                    --line.textEnd;
            } else {
                line.end = line.textEnd = size;
            }
            QString text = fromNarrow(std::string_view(data + line.begin,
                                                       static_cast<size_t>(line.textEnd - line.begin)));
            if (lines.empty() && text.startsWith(QChar(0xFEFF)))
                text.remove(0, 1);  // byte order mark of a UTF-8 file
            classify(line, text);
            lines.push_back(std::move(line));
            pos = lines.back().end;
        }
    }

    qsizetype count() const { return static_cast<qsizetype>(lines.size()); }

    // Index of the first header of the section, or -1.
    qsizetype findSection(QStringView section) const
    {
        for (qsizetype i = 0; i < count(); ++i) {
            const Line &line = lines[static_cast<size_t>(i)];
            if (line.kind == Kind::Section && sameName(line.name, section))
                return i;
        }
        return -1;
    }

    // Index one past the last line of the section whose header is at `header`.
    qsizetype sectionEnd(qsizetype header) const
    {
        qsizetype i = header + 1;
        while (i < count() && lines[static_cast<size_t>(i)].kind != Kind::Section) ++i;
        return i;
    }

    // Index of the first line of the key in the section, or -1.
    qsizetype findKey(QStringView section, QStringView key) const
    {
        const qsizetype header = findSection(section);
        if (header < 0)
            return -1;
        const qsizetype end = sectionEnd(header);
        for (qsizetype i = header + 1; i < end; ++i) {
            const Line &line = lines[static_cast<size_t>(i)];
            if (line.kind == Kind::Key && sameName(line.name, key))
                return i;
        }
        return -1;
    }

    const Line &at(qsizetype i) const { return lines[static_cast<size_t>(i)]; }
};

std::optional<QByteArray> readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

std::optional<Document> load(const QString &path)
{
    std::optional<QByteArray> bytes = readFile(path);
    if (!bytes)
        return std::nullopt;
    return Document(std::move(*bytes));
}

bool hasLineBreak(QStringView text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

QByteArray encode(const QString &text)
{
    const std::string narrow = toNarrow(text);
    return QByteArray(narrow.data(), static_cast<qsizetype>(narrow.size()));
}

const QByteArray kLineBreak = QByteArrayLiteral("\r\n");

}  // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

bool IniFile::exists() const
{
    return QFileInfo(m_path).isFile();
}

std::optional<QString> IniFile::value(const QString &section, const QString &key) const
{
    const std::optional<Document> doc = load(m_path);
    if (!doc)
        return std::nullopt;
    const qsizetype at = doc->findKey(trimBlanks(section), trimBlanks(key));
    if (at < 0)
        return std::nullopt;
    return doc->at(at).value;
}

bool IniFile::keyExists(const QString &section, const QString &key) const
{
    return value(section, key).has_value();
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    return value(section, key).value_or(defaultValue);
}

namespace {

// The names of the lines [first, end) of one kind, each once whatever its
// letter case, in file order.
QStringList distinctNames(const Document &doc, qsizetype first, qsizetype end, Kind kind)
{
    QStringList names;
    QSet<QString> seen;
    for (qsizetype i = first; i < end; ++i) {
        const Line &line = doc.at(i);
        if (line.kind != kind || line.name.isEmpty())
            continue;
        const QString folded = line.name.toCaseFolded();
        if (!seen.contains(folded)) {
            seen.insert(folded);
            names.append(line.name);
        }
    }
    return names;
}

}  // namespace

QStringList IniFile::keys(const QString &section) const
{
    const std::optional<Document> doc = load(m_path);
    if (!doc)
        return {};
    const qsizetype header = doc->findSection(trimBlanks(section));
    if (header < 0)
        return {};
    return distinctNames(*doc, header + 1, doc->sectionEnd(header), Kind::Key);
}

QStringList IniFile::sections() const
{
    const std::optional<Document> doc = load(m_path);
    if (!doc)
        return {};
    return distinctNames(*doc, 0, doc->count(), Kind::Section);
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value, QString *error)
{
    // Names and values that would not read back as written are refused: a
    // line break would split the line, '=' would end the key name early, and
    // ';' or '[' at its start would turn the key into a comment or a header.
    const QStringView sectionName = trimBlanks(section);
    const QStringView keyName = trimBlanks(key);
    if (sectionName.isEmpty() || hasLineBreak(sectionName) || keyName.isEmpty()
        || hasLineBreak(keyName) || keyName.contains(u'=') || keyName.front() == u';'
        || keyName.front() == u'[' || hasLineBreak(value)) {
        if (error)
            *error = m_path + QCoreApplication::translate("IniFile", ": the name or value cannot be stored in an INI file");
        return false;
    }

    std::optional<QByteArray> bytes = readFile(m_path);
    if (!bytes) {
        if (QFileInfo::exists(m_path)) {  // there, but not readable as a file
            if (error)
                *error = m_path + QCoreApplication::translate("IniFile", ": it cannot be read");
            return false;
        }
        bytes.emplace();
    }
    const Document doc(std::move(*bytes));
    const QByteArray &old = doc.bytes;

    QByteArray out;
    out.reserve(old.size() + sectionName.size() + keyName.size() + value.size() + 16);
    const qsizetype keyAt = doc.findKey(sectionName, keyName);
    const qsizetype header = keyAt >= 0 ? -1 : doc.findSection(sectionName);
    if (keyAt >= 0) {
        // Replace the line, keeping the key's spelling in the file.
        const Line &line = doc.at(keyAt);
        out.append(old.constData(), line.begin);
        out.append(encode(line.name + u'=' + value));
        out.append(kLineBreak);
        out.append(old.constData() + line.end, old.size() - line.end);
    } else if (header >= 0) {
        // Add the key after the last line of the section that is not blank,
        // so the blank lines before the next section stay where they are.
        qsizetype after = doc.sectionEnd(header) - 1;
        while (after > header && doc.at(after).kind == Kind::Blank) --after;
        const Line &line = doc.at(after);
        out.append(old.constData(), line.end);
        if (line.textEnd == line.end)
            out.append(kLineBreak);
        out.append(encode(keyName.toString() + u'=' + value));
        out.append(kLineBreak);
        out.append(old.constData() + line.end, old.size() - line.end);
    } else {
        out.append(old);
        if (!old.isEmpty() && !old.endsWith('\n'))
            out.append(kLineBreak);
        out.append(encode(u'[' + sectionName.toString() + u']'));
        out.append(kLineBreak);
        out.append(encode(keyName.toString() + u'=' + value));
        out.append(kLineBreak);
    }

    return WriteFileAtomically(
        m_path, [&out](QIODevice &file) { return file.write(out) == out.size(); }, error);
}

}  // namespace platform
