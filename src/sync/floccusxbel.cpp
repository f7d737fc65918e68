#include "sync/floccusxbel.h"

#include "store/datafile.h"

#include <QCoreApplication>
#include <QByteArrayView>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstring>
#include <string_view>
#include <unordered_set>

namespace {

const QLatin1String kOwner("linkery");

// An entry as read, before ids are checked.
struct RawNode {
    std::uint64_t id = 0;  // 0: none usable
    std::size_t parent = 0;  // index into the entries; 0 is the root
    SyncKind kind = SyncKind::Folder;
    std::string title;
    std::string address;
    std::optional<std::string> remark;
    bool titled = false;
};

// What a reader collects from a document.
struct Collected {
    std::vector<RawNode> entries;  // [0] is the root
    std::uint64_t highest = 0;     // of the header comment
    bool remarksCarried = false;
    QString url;
    QByteArrayList uploads;
};

// The upload tokens of a metadata attribute: at most kKeptUploads words of
// letters and digits.
QByteArrayList uploadTokens(const QByteArray &attribute)
{
    QByteArrayList tokens;
    for (const QByteArray &word : attribute.split(' ')) {
        if (word.isEmpty() || word.size() > 64 || tokens.size() == kKeptUploads)
            continue;
        if (std::all_of(word.begin(), word.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
            tokens << word;
    }
    return tokens;
}

std::uint64_t parseId(QStringView text)
{
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok);
    return ok && value > 0 && value <= kMaxFileId ? value : 0;
}

// "- highestId :N: for Floccus ..." as the extension reads it: the number
// between the first and the last colon.
std::uint64_t highestIdOfComment(QStringView comment)
{
    if (!comment.contains(QLatin1String("highestId :")))
        return 0;
    const qsizetype first = comment.indexOf(u':');
    const qsizetype last = comment.lastIndexOf(u':');
    if (first < 0 || last <= first)
        return 0;
    return parseId(comment.mid(first + 1, last - first - 1).trimmed());
}

// The reader for any XML: QXmlStreamReader, with its reason for a document
// that is not well-formed.
class StreamReader {
public:
    StreamReader(const QByteArray &bytes, Collected &collected)
        : m_xml(bytes), m_entries(collected.entries), m_highest(collected.highest), m_collected(collected)
    {
    }

    bool read(QString *error)
    {
        if (readEntries())
            return true;
        if (error)
            *error = m_error;
        return false;
    }

private:
    bool fail(const QString &reason)
    {
        m_error = reason;
        return false;
    }

    bool failAtPosition()
    {
        QString reason = m_xml.errorString();
        if (reason.endsWith(u'.'))
            reason.chop(1);
        return fail(QCoreApplication::translate("FloccusXbel", "%1 (line %2, column %3)").arg(reason).arg(m_xml.lineNumber()).arg(m_xml.columnNumber()));
    }

    std::string text() { return m_xml.readElementText(QXmlStreamReader::SkipChildElements).toStdString(); }

    bool readEntries()
    {
        while (!m_xml.atEnd()) {
            const auto token = m_xml.readNext();
            if (token == QXmlStreamReader::Comment)
                m_highest = std::max(m_highest, highestIdOfComment(m_xml.text()));
            else if (token == QXmlStreamReader::StartElement)
                break;
        }
        if (m_xml.hasError())
            return failAtPosition();
        if (m_xml.tokenType() != QXmlStreamReader::StartElement)
            return fail(QCoreApplication::translate("FloccusXbel", "it holds no XML element"));
        if (m_xml.name() != QLatin1String("xbel"))
            return fail(QCoreApplication::translate("FloccusXbel", "it is no XBEL file (its first element is <%1>)").arg(m_xml.name()));

        m_entries.push_back({});  // the root
        std::vector<std::size_t> open{0};
        while (!m_xml.atEnd()) {
            const auto token = m_xml.readNext();
            if (token == QXmlStreamReader::Comment) {
                m_highest = std::max(m_highest, highestIdOfComment(m_xml.text()));
                continue;
            }
            if (token == QXmlStreamReader::EndElement) {
                open.pop_back();
                if (open.empty())
                    break;
                continue;
            }
            if (token != QXmlStreamReader::StartElement)
                continue;
            const QStringView name = m_xml.name();
            const std::size_t parent = open.back();
            if (name == QLatin1String("folder")) {
                if (static_cast<int>(open.size()) > kMaxFolderDepth)
                    return fail(QCoreApplication::translate("FloccusXbel", "its folders nest deeper than %1 levels").arg(kMaxFolderDepth));
                RawNode node;
                node.id = parseId(m_xml.attributes().value(QLatin1String("id")));
                node.parent = parent;
                m_entries.push_back(std::move(node));
                open.push_back(m_entries.size() - 1);
            } else if (name == QLatin1String("bookmark")) {
                readBookmark(parent);
            } else if (name == QLatin1String("title") && parent != 0 && !m_entries[parent].titled) {
                m_entries[parent].title = text();
                m_entries[parent].titled = true;
            } else if (name == QLatin1String("info") && parent == 0) {
                readInfo();
            } else {
                m_xml.skipCurrentElement();
            }
            if (m_xml.hasError())
                break;
        }
        while (!m_xml.atEnd() && !m_xml.hasError())
            m_xml.readNext();
        if (m_xml.hasError())
            return failAtPosition();
        return true;
    }

    void readBookmark(std::size_t parent)
    {
        RawNode node;
        node.kind = SyncKind::Bookmark;
        node.parent = parent;
        const QXmlStreamAttributes attributes = m_xml.attributes();
        node.id = parseId(attributes.value(QLatin1String("id")));
        node.address = attributes.value(QLatin1String("href")).toString().toStdString();
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("title") && !node.titled) {
                node.title = text();
                node.titled = true;
            } else if (m_xml.name() == QLatin1String("desc") && !node.remark) {
                node.remark = text();
            } else {
                m_xml.skipCurrentElement();
            }
        }
        m_entries.push_back(std::move(node));
    }

    void readInfo()
    {
        while (m_xml.readNextStartElement()) {
            const QXmlStreamAttributes attributes = m_xml.attributes();
            if (m_xml.name() == QLatin1String("metadata") && attributes.value(QLatin1String("owner")) == kOwner) {
                m_collected.remarksCarried = true;
                m_collected.url = attributes.value(QLatin1String("url")).toString();
                m_collected.uploads = uploadTokens(attributes.value(QLatin1String("uploads")).toLatin1());
            }
            m_xml.skipCurrentElement();
        }
    }

    QXmlStreamReader m_xml;
    std::vector<RawNode> &m_entries;
    std::uint64_t &m_highest;
    Collected &m_collected;
    QString m_error;
};

// A reader for the plain documents that sync and floccus write: UTF-8,
// elements, attributes, the five named references and character
// references, comments, processing instructions, a DOCTYPE without an
// internal subset. It reads them as the stream reader does, many times
// faster. On anything else (CDATA, carriage returns, other encodings, a
// document that is not well-formed) it gives up, and the stream reader
// decides.
class FastReader {
public:
    FastReader(const QByteArray &bytes, Collected &collected)
        : m_p(bytes.constData()), m_end(bytes.constData() + bytes.size()), m_bytes(bytes), m_collected(collected)
    {
    }

    bool read()
    {
        if (!plainCharacters() || !prolog())
            return false;
        return root() && epilog();
    }

private:
    enum class Mode { Container, Bookmark, Text, Info, Skip };
    struct Level {
        std::string_view name;
        Mode mode;
        std::size_t entry;      // Container, Bookmark: the entry
        std::string *text;      // Text: where it goes
    };
    struct Attribute {
        std::string_view name;
        std::string value;
    };

    // No character the quick reader leaves to the stream reader: control
    // characters (a carriage return included: line ends are normalised
    // there), U+FFFE, U+FFFF, malformed UTF-8.
    bool plainCharacters() const
    {
        for (const char *p = m_p; p < m_end; ++p) {
            const auto c = static_cast<unsigned char>(*p);
            if (c < 0x20 && c != '\t' && c != '\n')
                return false;
            if (c == 0xEF && p + 2 < m_end && static_cast<unsigned char>(p[1]) == 0xBF
                && (static_cast<unsigned char>(p[2]) & 0xFE) == 0xBE)
                return false;
        }
        return QByteArrayView(m_bytes).isValidUtf8();
    }

    bool at(const char *text) const
    {
        const std::size_t n = std::strlen(text);
        return static_cast<std::size_t>(m_end - m_p) >= n && std::memcmp(m_p, text, n) == 0;
    }

    static bool space(char c) { return c == ' ' || c == '\t' || c == '\n'; }

    bool skipSpace()
    {
        const char *start = m_p;
        while (m_p < m_end && space(*m_p))
            ++m_p;
        return m_p != start;
    }

    // Names without a namespace prefix: a prefix is the stream reader's to
    // resolve.
    static bool nameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
    static bool nameChar(char c) { return nameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

    bool name(std::string_view &out)
    {
        const char *start = m_p;
        if (m_p == m_end || !nameStart(*m_p))
            return false;
        while (m_p < m_end && nameChar(*m_p))
            ++m_p;
        // A name with other characters is the stream reader's to judge.
        if (m_p < m_end && static_cast<unsigned char>(*m_p) >= 0x80)
            return false;
        out = std::string_view(start, static_cast<std::size_t>(m_p - start));
        return true;
    }

    static void appendUtf8(std::string &out, char32_t c)
    {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }

    // At '&': one reference, appended to `out` when given.
    bool reference(std::string *out)
    {
        const char *semicolon = static_cast<const char *>(std::memchr(m_p, ';', static_cast<std::size_t>(std::min<std::ptrdiff_t>(m_end - m_p, 16))));
        if (!semicolon)
            return false;
        const std::string_view ref(m_p + 1, static_cast<std::size_t>(semicolon - m_p - 1));
        char32_t c = 0;
        if (ref == "amp") c = '&';
        else if (ref == "lt") c = '<';
        else if (ref == "gt") c = '>';
        else if (ref == "quot") c = '"';
        else if (ref == "apos") c = '\'';
        else if (ref.size() > 1 && ref[0] == '#') {
            const bool hex = ref[1] == 'x';
            const std::string_view digits = ref.substr(hex ? 2 : 1);
            if (digits.empty() || digits.size() > 8)
                return false;
            for (char d : digits) {
                int v;
                if (d >= '0' && d <= '9') v = d - '0';
                else if (hex && d >= 'a' && d <= 'f') v = d - 'a' + 10;
                else if (hex && d >= 'A' && d <= 'F') v = d - 'A' + 10;
                else return false;
                c = c * (hex ? 16 : 10) + static_cast<char32_t>(v);
            }
            const bool xmlChar = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
                                 || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
            if (!xmlChar)
                return false;
        } else {
            return false;
        }
        if (out)
            appendUtf8(*out, c);
        m_p = semicolon + 1;
        return true;
    }

    // Character data up to the next '<', appended to `out` when given.
    bool text(std::string *out)
    {
        while (m_p < m_end && *m_p != '<') {
            const char *stop = m_p;
            while (stop < m_end && *stop != '<' && *stop != '&' && *stop != ']')
                ++stop;
            if (out)
                out->append(m_p, static_cast<std::size_t>(stop - m_p));
            m_p = stop;
            if (m_p == m_end || *m_p == '<')
                break;
            if (*m_p == '&') {
                if (!reference(out))
                    return false;
            } else {  // ']': "]]>" may not stand in content
                if (at("]]>"))
                    return false;
                if (out)
                    *out += ']';
                ++m_p;
            }
        }
        return m_p < m_end;
    }

    // At "<!--": the comment's text in `content`.
    bool comment(std::string_view &content)
    {
        m_p += 4;
        const char *start = m_p;
        for (; m_p + 1 < m_end; ++m_p) {
            if (m_p[0] == '-' && m_p[1] == '-') {
                if (m_p + 2 < m_end && m_p[2] == '>') {
                    content = std::string_view(start, static_cast<std::size_t>(m_p - start));
                    m_p += 3;
                    return true;
                }
                return false;
            }
        }
        return false;
    }

    void noteHighestId(std::string_view comment)
    {
        if (comment.find("highestId :") == std::string_view::npos)
            return;
        const QString text = QString::fromUtf8(comment.data(), static_cast<qsizetype>(comment.size()));
        m_collected.highest = std::max(m_collected.highest, highestIdOfComment(text));
    }

    // At "<?": a processing instruction other than the XML declaration.
    bool instruction()
    {
        m_p += 2;
        std::string_view target;
        if (!name(target) || QByteArray(target.data(), static_cast<qsizetype>(target.size())).toLower() == "xml")
            return false;
        if (!at("?>") && !skipSpace())
            return false;
        while (m_p + 1 < m_end && !(m_p[0] == '?' && m_p[1] == '>'))
            ++m_p;
        if (m_p + 1 >= m_end)
            return false;
        m_p += 2;
        return true;
    }

    // At "<?xml " at the very start: only the declarations sync and floccus
    // write (version 1.0, UTF-8, standalone) are read here.
    bool declaration()
    {
        m_p += 5;
        static const char *const parts[][4] = {
            {" version=\"1.0\"", " version='1.0'", nullptr, nullptr},
            {" encoding=\"UTF-8\"", " encoding=\"utf-8\"", " encoding='UTF-8'", " encoding='utf-8'"},
            {" standalone=\"yes\"", " standalone=\"no\"", " standalone='yes'", " standalone='no'"},
        };
        for (std::size_t part = 0; part < 3; ++part) {
            bool found = false;
            for (const char *text : parts[part]) {
                if (text && at(text)) {
                    m_p += std::strlen(text);
                    found = true;
                    break;
                }
            }
            if (!found && part == 0)
                return false;
        }
        skipSpace();
        if (!at("?>"))
            return false;
        m_p += 2;
        return true;
    }

    // A quoted literal of a DOCTYPE: a public id with only the characters
    // XML allows there, a system id with those of an address.
    bool literal(bool publicId)
    {
        if (m_p == m_end || (*m_p != '"' && *m_p != '\''))
            return false;
        const char quote = *m_p++;
        static const std::string_view pubid = " \n-'()+,./:=?;!*#@$_%";
        static const std::string_view address = "-._~:/?#[]@!$()*+,;=%";
        while (m_p < m_end && *m_p != quote) {
            const char c = *m_p;
            const bool alphanumeric = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
            if (!alphanumeric && (publicId ? pubid : address).find(c) == std::string_view::npos)
                return false;
            ++m_p;
        }
        if (m_p == m_end)
            return false;
        ++m_p;
        return true;
    }

    // At "<!DOCTYPE": a name and an external id, no internal subset.
    bool doctype()
    {
        m_p += 9;
        std::string_view root;
        if (!skipSpace() || !name(root))
            return false;
        const bool spaced = skipSpace();
        if (spaced && at("PUBLIC")) {
            m_p += 6;
            if (!skipSpace() || !literal(true) || !skipSpace() || !literal(false))
                return false;
            skipSpace();
        } else if (spaced && at("SYSTEM")) {
            m_p += 6;
            if (!skipSpace() || !literal(false))
                return false;
            skipSpace();
        }
        if (m_p == m_end || *m_p != '>')
            return false;
        ++m_p;
        return true;
    }

    bool prolog()
    {
        if (at("\xEF\xBB\xBF"))
            m_p += 3;
        if (at("<?xml ") && !declaration())
            return false;
        bool doctypeSeen = false;
        for (;;) {
            skipSpace();
            if (at("<?")) {
                if (!instruction())
                    return false;
            } else if (at("<!--")) {
                std::string_view content;
                if (!comment(content))
                    return false;
                noteHighestId(content);
            } else if (at("<!DOCTYPE")) {
                if (doctypeSeen || !doctype())
                    return false;
                doctypeSeen = true;
            } else {
                return at("<");
            }
        }
    }

    // At the name after '<': the attributes up to '>' or "/>".
    bool attributes(std::vector<Attribute> &list, bool &empty)
    {
        list.clear();
        for (;;) {
            const bool spaced = skipSpace();
            if (m_p == m_end)
                return false;
            if (*m_p == '>') {
                ++m_p;
                empty = false;
                return true;
            }
            if (at("/>")) {
                m_p += 2;
                empty = true;
                return true;
            }
            Attribute attribute;
            if (!spaced || !name(attribute.name))
                return false;
            skipSpace();
            if (m_p == m_end || *m_p != '=')
                return false;
            ++m_p;
            skipSpace();
            if (m_p == m_end || (*m_p != '"' && *m_p != '\''))
                return false;
            const char quote = *m_p++;
            while (m_p < m_end && *m_p != quote) {
                const char c = *m_p;
                if (c == '<')
                    return false;
                if (c == '&') {
                    if (!reference(&attribute.value))
                        return false;
                    continue;
                }
                attribute.value += c == '\t' || c == '\n' ? ' ' : c;
                ++m_p;
            }
            if (m_p == m_end)
                return false;
            ++m_p;
            for (const Attribute &other : list) {
                if (other.name == attribute.name)
                    return false;
            }
            list.push_back(std::move(attribute));
        }
    }

    static const std::string *value(const std::vector<Attribute> &list, std::string_view name)
    {
        for (const Attribute &a : list) {
            if (a.name == name)
                return &a.value;
        }
        return nullptr;
    }

    static std::uint64_t idOf(const std::vector<Attribute> &list)
    {
        const std::string *id = value(list, "id");
        return id ? parseId(QString::fromStdString(*id)) : 0;
    }

    // The level a child element opens inside `parent`.
    Level child(const Level &parent, std::string_view name, const std::vector<Attribute> &list)
    {
        auto &entries = m_collected.entries;
        switch (parent.mode) {
        case Mode::Container:
            if (name == "folder") {
                RawNode node;
                node.id = idOf(list);
                node.parent = parent.entry;
                entries.push_back(std::move(node));
                return {name, Mode::Container, entries.size() - 1, nullptr};
            }
            if (name == "bookmark") {
                RawNode node;
                node.kind = SyncKind::Bookmark;
                node.id = idOf(list);
                node.parent = parent.entry;
                if (const std::string *href = value(list, "href"))
                    node.address = *href;
                entries.push_back(std::move(node));
                return {name, Mode::Bookmark, entries.size() - 1, nullptr};
            }
            if (name == "title" && parent.entry != 0 && !entries[parent.entry].titled) {
                entries[parent.entry].titled = true;
                return {name, Mode::Text, parent.entry, &entries[parent.entry].title};
            }
            if (name == "info" && parent.entry == 0)
                return {name, Mode::Info, 0, nullptr};
            break;
        case Mode::Bookmark: {
            RawNode &node = entries[parent.entry];
            if (name == "title" && !node.titled) {
                node.titled = true;
                return {name, Mode::Text, parent.entry, &node.title};
            }
            if (name == "desc" && !node.remark) {
                node.remark = std::string();
                return {name, Mode::Text, parent.entry, &*node.remark};
            }
            break;
        }
        case Mode::Info:
            if (name == "metadata") {
                const std::string *owner = value(list, "owner");
                if (owner && *owner == "linkery") {
                    m_collected.remarksCarried = true;
                    const std::string *url = value(list, "url");
                    m_collected.url = url ? QString::fromStdString(*url) : QString();
                    const std::string *uploads = value(list, "uploads");
                    m_collected.uploads = uploads ? uploadTokens(QByteArray::fromStdString(*uploads)) : QByteArrayList();
                }
            }
            break;
        case Mode::Text:
        case Mode::Skip:
            break;
        }
        return {name, Mode::Skip, 0, nullptr};
    }

    bool root()
    {
        ++m_p;
        std::string_view rootName;
        std::vector<Attribute> list;
        bool empty = false;
        if (!name(rootName) || rootName != "xbel" || !attributes(list, empty))
            return false;
        m_collected.entries.push_back({});
        if (empty)
            return true;
        std::vector<Level> open{{rootName, Mode::Container, 0, nullptr}};
        int folders = 0;
        while (!open.empty()) {
            Level &top = open.back();
            // Text: collected only directly inside a title or a description.
            std::string *into = top.mode == Mode::Text ? top.text : nullptr;
            if (!text(into))
                return false;
            if (at("</")) {
                m_p += 2;
                std::string_view closing;
                if (!name(closing) || closing != top.name)
                    return false;
                skipSpace();
                if (m_p == m_end || *m_p != '>')
                    return false;
                ++m_p;
                if (top.mode == Mode::Container && open.size() > 1)
                    --folders;
                open.pop_back();
            } else if (at("<!--")) {
                std::string_view content;
                if (!comment(content))
                    return false;
                if (top.mode == Mode::Container)
                    noteHighestId(content);
            } else if (at("<?")) {
                if (!instruction())
                    return false;
            } else if (at("<!")) {
                return false;  // CDATA and the like: the stream reader's
            } else {
                ++m_p;
                std::string_view childName;
                if (!name(childName) || !attributes(list, empty))
                    return false;
                // Only text, bookmarks and folders skip nothing of theirs;
                // text inside skipped elements is checked but not kept.
                Level level = child(top, childName, list);
                if (level.mode == Mode::Container && ++folders >= kMaxFolderDepth)
                    return false;
                if (empty) {
                    if (level.mode == Mode::Container)
                        --folders;
                    continue;
                }
                open.push_back(level);
            }
        }
        return true;
    }

    bool epilog()
    {
        for (;;) {
            skipSpace();
            if (m_p == m_end)
                return true;
            if (at("<!--")) {
                std::string_view content;
                if (!comment(content))
                    return false;
            } else if (at("<?")) {
                if (!instruction())
                    return false;
            } else {
                return false;
            }
        }
    }

    const char *m_p;
    const char *const m_end;
    const QByteArray &m_bytes;
    Collected &m_collected;
};

// Checks the ids, gives new ones where needed, and makes the tree.
void build(Collected &collected, FloccusFile &file)
{
    file.remarksCarried = collected.remarksCarried;
    file.url = collected.url;
    file.uploads = collected.uploads;
    std::unordered_set<std::uint64_t> seen;
    seen.reserve(collected.entries.size());
    std::uint64_t highest = collected.highest;
    for (std::size_t i = 1; i < collected.entries.size(); ++i)
        highest = std::max(highest, collected.entries[i].id);
    for (std::size_t i = 1; i < collected.entries.size(); ++i) {
        RawNode &node = collected.entries[i];
        if (node.id == 0 || !seen.insert(node.id).second) {
            node.id = ++highest;
            seen.insert(node.id);
            file.idsRepaired = true;
        }
    }
    SyncTree &tree = file.tree;
    tree.reserve(collected.entries.size() + 2);
    tree.raiseHighestId(highest);
    // Entries come in document order, each after its parent, so adding
    // them in turn keeps every folder's order.
    bool holder = false;
    for (std::size_t i = 1; i < collected.entries.size(); ++i) {
        RawNode &raw = collected.entries[i];
        SyncNode node;
        node.id = raw.id;
        node.kind = raw.kind;
        node.parent = raw.parent == 0 ? kSyncRootId : collected.entries[raw.parent].id;
        if (node.parent == kSyncRootId && node.kind == SyncKind::Bookmark) {
            if (!holder) {
                SyncNode folder;
                folder.id = kRootItemsId;
                folder.title = RootItemsFolderName();
                tree.add(std::move(folder));
                holder = true;
            }
            node.parent = kRootItemsId;
        }
        // What a reader lets through (an entity it could not resolve) is
        // made text that XML holds, so it is written back as it was read.
        node.title = XmlSafeUtf8(std::move(raw.title));
        if (node.kind == SyncKind::Bookmark) {
            node.address = XmlSafeUtf8(std::move(raw.address));
            if (raw.remark)
                node.remark = XmlSafeUtf8(std::move(*raw.remark));
            else if (file.remarksCarried)
                node.remark = std::string();
        }
        tree.add(std::move(node));
    }
}


void appendEscaped(QByteArray &out, const std::string &text, bool attribute)
{
    const char *run = text.data();
    const char *const end = run + text.size();
    for (const char *p = run; p != end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x20 && c != '&' && c != '<' && c != '>' && c != '"')
            continue;
        const char *replacement;
        switch (c) {
        case '&': replacement = "&amp;"; break;
        case '<': replacement = "&lt;"; break;
        case '>': replacement = "&gt;"; break;
        case '"': replacement = attribute ? "&quot;" : nullptr; break;
        case '\r': replacement = "&#13;"; break;
        case '\n': replacement = attribute ? "&#10;" : nullptr; break;
        case '\t': replacement = attribute ? "&#9;" : nullptr; break;
        default: replacement = "\xEF\xBF\xBD"; break;  // U+FFFD: XML 1.0 cannot hold it
        }
        if (!replacement)
            continue;
        out.append(run, p - run);
        out.append(replacement);
        run = p + 1;
    }
    out.append(run, end - run);
}

void appendNumber(QByteArray &out, std::uint64_t value)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr - digits);
}

void appendIndent(QByteArray &out, std::size_t depth)
{
    out.append(static_cast<qsizetype>(depth * 2), ' ');
}

class Writer {
public:
    Writer(const SyncTree &tree, QByteArray &out) : m_tree(tree), m_out(out) {}

    void children(const SyncNode &folder, std::size_t depth)
    {
        for (std::uint64_t id : folder.children) {
            const SyncNode &child = *m_tree.find(id);
            if (child.id == kRootItemsId)
                children(child, depth);
            else if (child.isFolder())
                writeFolder(child, depth);
            else
                writeBookmark(child, depth);
        }
    }

private:
    void writeTitle(const std::string &title, std::size_t depth)
    {
        appendIndent(m_out, depth);
        m_out += "<title>";
        appendEscaped(m_out, title, false);
        m_out += "</title>\n";
    }

    void writeFolder(const SyncNode &folder, std::size_t depth)
    {
        appendIndent(m_out, depth);
        m_out += "<folder id=\"";
        appendNumber(m_out, folder.id);
        m_out += "\">\n";
        writeTitle(folder.title, depth + 1);
        children(folder, depth + 1);
        appendIndent(m_out, depth);
        m_out += "</folder>\n";
    }

    void writeBookmark(const SyncNode &bookmark, std::size_t depth)
    {
        appendIndent(m_out, depth);
        m_out += "<bookmark href=\"";
        appendEscaped(m_out, bookmark.address, true);
        m_out += "\" id=\"";
        appendNumber(m_out, bookmark.id);
        m_out += "\">\n";
        writeTitle(bookmark.title, depth + 1);
        if (bookmark.remark && !bookmark.remark->empty()) {
            appendIndent(m_out, depth + 1);
            m_out += "<desc>";
            appendEscaped(m_out, *bookmark.remark, false);
            m_out += "</desc>\n";
        }
        appendIndent(m_out, depth);
        m_out += "</bookmark>\n";
    }

    const SyncTree &m_tree;
    QByteArray &m_out;
};

}  // namespace

bool ReadFloccusXbel(const QByteArray &bytes, FloccusFile &file, QString *error)
{
    file = FloccusFile();
    Collected collected;
    // The quick reader takes the plain documents sync writes and floccus
    // writes; anything else (or anything wrong) goes to the full reader.
    if (!FastReader(bytes, collected).read()) {
        collected = Collected();
        if (!StreamReader(bytes, collected).read(error))
            return false;
    }
    build(collected, file);
    return true;
}

namespace {

// The nodes of a tree in the order and shape the writer writes them: each
// folder or bookmark, and a null after a folder's contents.
std::vector<const SyncNode *> writtenOrder(const SyncTree &tree)
{
    std::vector<const SyncNode *> order;
    order.reserve(tree.size() * 5 / 4);
    std::vector<std::pair<const SyncNode *, std::size_t>> stack{{&tree.root(), 0}};
    while (!stack.empty()) {
        auto &[folder, next] = stack.back();
        if (next == folder->children.size()) {
            const bool written = folder->id != kSyncRootId && folder->id != kRootItemsId;
            stack.pop_back();
            if (written)
                order.push_back(nullptr);
            continue;
        }
        const SyncNode *child = tree.find(folder->children[next++]);
        if (child->id != kRootItemsId)
            order.push_back(child);
        if (child->isFolder())
            stack.push_back({child, 0});
    }
    return order;
}

bool sameAsWritten(const SyncNode *a, const SyncNode *b)
{
    if (!a || !b)
        return a == b;
    if (a->id != b->id || a->kind != b->kind || a->title != b->title)
        return false;
    if (a->isFolder())
        return true;
    static const std::string none;
    return a->address == b->address && a->remark.value_or(none) == b->remark.value_or(none);
}

}  // namespace

bool SameServerFile(const SyncTree &a, const SyncTree &b)
{
    if (a.highestId() != b.highestId())
        return false;
    const std::vector<const SyncNode *> left = writtenOrder(a);
    const std::vector<const SyncNode *> right = writtenOrder(b);
    return std::equal(left.begin(), left.end(), right.begin(), right.end(), sameAsWritten);
}

namespace floccus_testing {

bool ReadWithStreamReader(const QByteArray &bytes, FloccusFile &file, QString *error)
{
    file = FloccusFile();
    Collected collected;
    if (!StreamReader(bytes, collected).read(error))
        return false;
    build(collected, file);
    return true;
}

bool QuickReaderTakes(const QByteArray &bytes)
{
    Collected collected;
    return FastReader(bytes, collected).read();
}

}  // namespace floccus_testing

std::array<QByteArrayView, 3> FloccusBasePieces(const QByteArray &fileBytes, const QString &url, QByteArray &attribute)
{
    static const QByteArray owner = "<metadata owner=\"linkery\"";
    const qsizetype at = fileBytes.indexOf(owner);
    if (at < 0 || url.isEmpty())
        return {QByteArrayView(fileBytes), QByteArrayView(), QByteArrayView()};
    attribute = " url=\"";
    appendEscaped(attribute, url.toStdString(), true);
    attribute += '"';
    const qsizetype split = at + owner.size();
    return {QByteArrayView(fileBytes.constData(), split), QByteArrayView(attribute),
            QByteArrayView(fileBytes.constData() + split, fileBytes.size() - split)};
}

QByteArray FloccusBaseBytes(const QByteArray &fileBytes, const QString &url)
{
    QByteArray attribute;
    const auto pieces = FloccusBasePieces(fileBytes, url, attribute);
    if (pieces[1].isEmpty())
        return fileBytes;
    QByteArray base;
    base.reserve(fileBytes.size() + attribute.size());
    for (QByteArrayView piece : pieces)
        base.append(piece);
    return base;
}

QByteArray FloccusXbelBytes(const SyncTree &tree, const QString &url, const QByteArrayList &uploads)
{
    QByteArray out;
    out.reserve(static_cast<qsizetype>(tree.size()) * 120 + 512);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE xbel PUBLIC \"+//IDN python.org//DTD XML Bookmark Exchange Language 1.0//EN//XML\" "
           "\"http://pyxml.sourceforge.net/topics/dtds/xbel.dtd\">\n"
           "<xbel version=\"1.0\">\n"
           "<!--- highestId :";
    out += QByteArray::number(static_cast<qulonglong>(tree.highestId()));
    out += ": for Floccus bookmark sync browser extension -->\n"
           "<info>\n  <metadata owner=\"linkery\"";
    if (!url.isEmpty()) {
        out += " url=\"";
        appendEscaped(out, url.toStdString(), true);
        out += '"';
    }
    if (!uploads.isEmpty()) {
        out += " uploads=\"";
        out += uploads.mid(0, kKeptUploads).join(' ');
        out += '"';
    }
    out += "/>\n</info>\n";
    Writer(tree, out).children(tree.root(), 0);
    out += "</xbel>\n";
    return out;
}
