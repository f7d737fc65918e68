#include "sync/floccusxbel.h"

#include "store/datafile.h"

#include <QXmlStreamReader>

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

class Reader {
public:
    explicit Reader(const QByteArray &bytes) : m_xml(bytes) {}

    bool read(FloccusFile &file, QString *error)
    {
        if (!readEntries(file)) {
            if (error)
                *error = m_error;
            return false;
        }
        build(file);
        return true;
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
        return fail(QStringLiteral("%1 (line %2, column %3)").arg(reason).arg(m_xml.lineNumber()).arg(m_xml.columnNumber()));
    }

    std::string text() { return m_xml.readElementText(QXmlStreamReader::SkipChildElements).toStdString(); }

    bool readEntries(FloccusFile &file)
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
            return fail(QStringLiteral("it holds no XML element"));
        if (m_xml.name() != QLatin1String("xbel"))
            return fail(QStringLiteral("it is no XBEL file (its first element is <%1>)").arg(m_xml.name()));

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
                    return fail(QStringLiteral("its folders nest deeper than %1 levels").arg(kMaxFolderDepth));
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
                readInfo(file);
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

    void readInfo(FloccusFile &file)
    {
        while (m_xml.readNextStartElement()) {
            const QXmlStreamAttributes attributes = m_xml.attributes();
            if (m_xml.name() == QLatin1String("metadata") && attributes.value(QLatin1String("owner")) == kOwner) {
                file.remarksCarried = true;
                file.url = attributes.value(QLatin1String("url")).toString();
            }
            m_xml.skipCurrentElement();
        }
    }

    // Checks the ids, gives new ones where needed, and makes the tree.
    void build(FloccusFile &file)
    {
        std::unordered_set<std::uint64_t> seen;
        seen.reserve(m_entries.size());
        std::uint64_t highest = m_highest;
        for (std::size_t i = 1; i < m_entries.size(); ++i)
            highest = std::max(highest, m_entries[i].id);
        for (std::size_t i = 1; i < m_entries.size(); ++i) {
            RawNode &node = m_entries[i];
            if (node.id == 0 || !seen.insert(node.id).second) {
                node.id = ++highest;
                seen.insert(node.id);
                file.idsRepaired = true;
            }
        }
        SyncTree &tree = file.tree;
        tree.reserve(m_entries.size() + 2);
        tree.raiseHighestId(highest);
        // Entries come in document order, each after its parent, so adding
        // them in turn keeps every folder's order.
        bool holder = false;
        for (std::size_t i = 1; i < m_entries.size(); ++i) {
            RawNode &raw = m_entries[i];
            SyncNode node;
            node.id = raw.id;
            node.kind = raw.kind;
            node.parent = raw.parent == 0 ? kSyncRootId : m_entries[raw.parent].id;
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
            node.title = std::move(raw.title);
            if (node.kind == SyncKind::Bookmark) {
                node.address = std::move(raw.address);
                if (raw.remark)
                    node.remark = std::move(raw.remark);
                else if (file.remarksCarried)
                    node.remark = std::string();
            }
            tree.add(std::move(node));
        }
    }

    QXmlStreamReader m_xml;
    std::vector<RawNode> m_entries;
    std::uint64_t m_highest = 0;
    QString m_error;
};

void appendEscaped(QByteArray &out, const std::string &text, bool attribute)
{
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"':
            if (attribute)
                out += "&quot;";
            else
                out += c;
            break;
        case '\r': out += "&#13;"; break;
        case '\n':
            if (attribute)
                out += "&#10;";
            else
                out += c;
            break;
        case '\t':
            if (attribute)
                out += "&#9;";
            else
                out += c;
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
                out += "\xEF\xBF\xBD";  // U+FFFD: XML 1.0 cannot hold it
            else
                out += c;
        }
    }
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
        m_out += QByteArray::number(static_cast<qulonglong>(folder.id));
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
        m_out += QByteArray::number(static_cast<qulonglong>(bookmark.id));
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
    return Reader(bytes).read(file, error);
}

QByteArray FloccusXbelBytes(const SyncTree &tree, const QString &url)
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
    out += "/>\n</info>\n";
    Writer(tree, out).children(tree.root(), 0);
    out += "</xbel>\n";
    return out;
}
