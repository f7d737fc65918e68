/*
 * Reads and writes XBEL. XbelWalk is the handler that both XML readers drive: it keeps a stack of
 * open elements, each with a role that its parent's role gives it. It collects title and desc text
 * into its own strings and calls the sink where folders, bookmarks and titles start and end.
 * ReadXbelInto runs the piece-wise reader first; when that reader does not take the document,
 * ReadXbelInto calls the sink's restart and reads again from the same start with QXmlStreamReader.
 * XbelWriter's out-of-line members write the folder and bookmark lines.
 */
#include "formats/xbelformat.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QXmlStreamReader>

#include <charconv>
#include <limits>
#include <vector>

namespace {

// The walk through an XBEL document, the same for both ways of reading.
class XbelWalk : public XmlHandler {
public:
    explicit XbelWalk(XbelSink &sink) : m_sink(sink) {}

    bool startElement(std::string_view name, const XmlAttributes &attributes) override
    {
        // An empty stack means the reading is before the document element or after it ended. An
        // element after it is pushed as Skip so that its end still pops a frame; the reader
        // decides whether the text is well-formed.
        if (m_open.empty()) {
            if (m_rootSeen) {
                m_open.push_back({Skip, false});
                return true;
            }
            m_rootSeen = true;
            if (name != "xbel") {
                m_error = QCoreApplication::translate("Xbel", "it is no XBEL file (its first element is <%1>)")
                              .arg(QString::fromUtf8(name.data(), qsizetype(name.size())));
                return false;
            }
            m_open.push_back({Root, false});
            return true;
        }
        // The new element's role follows from its parent's. Anything not matched stays Skip, and a
        // Skip parent makes every child Skip, so whole subtrees are passed over.
        Open &top = m_open.back();
        Role role = Skip;
        switch (top.role) {
        case Root:
        case Folder:
            if (name == "folder") {
                if (!m_sink.folder(attributes)) {
                    m_error = m_sink.refusal;
                    return false;
                }
                role = Folder;
            } else if (name == "bookmark") {
                // A refused bookmark is pushed as Skip; the title and desc are reset only for a
                // bookmark that is taken.
                if (m_sink.bookmark(attributes)) {
                    role = Bookmark;
                    m_title.clear();
                    m_desc.reset();
                }
            } else if (name == "title" && top.role == Folder && !top.taken) {
                top.taken = true;
                role = FolderTitle;
                m_text.clear();
            } else if (name == "info" && top.role == Root) {
                role = Info;
            }
            break;
        case Bookmark:
            // `taken`: its title; a desc is taken once m_desc holds one.
            if (name == "title" && !top.taken) {
                top.taken = true;
                role = ItemTitle;
            } else if (name == "desc" && !m_desc) {
                m_desc.emplace();
                role = ItemDesc;
            }
            break;
        case Info:
            if (name == "metadata")
                m_sink.metadata(attributes);
            break;
        case FolderTitle:
        case ItemTitle:
        case ItemDesc:
        case Skip:
            break;
        }
        // Every start pushes exactly one frame, whatever its role, so endElement's pop always
        // matches the element that ends.
        m_open.push_back({role, false});
        return true;
    }

    void endElement() override
    {
        const Role role = m_open.back().role;
        m_open.pop_back();
        switch (role) {
        case Folder: m_sink.folderEnd(); break;
        // m_text was cleared when the title started and by now holds all of its character data.
        case FolderTitle: m_sink.folderTitle(m_text); break;
        case Bookmark: m_sink.bookmarkEnd(m_title, m_desc); break;
        default: break;
        }
    }

    std::string *textTarget() override
    {
        // Character data goes into the string of the innermost element's role. Inside an element
        // nested in a title or desc the role is Skip, so that text is dropped while the text
        // around it is kept.
        if (m_open.empty())
            return nullptr;
        switch (m_open.back().role) {
        case FolderTitle: return &m_text;
        case ItemTitle: return &m_title;
        case ItemDesc: return &*m_desc;
        default: return nullptr;
        }
    }

    void comment(std::string_view text) override
    {
        // Comments are handed on before the document element and directly inside <xbel> or a
        // folder. Comments after the document element has ended are not.
        if (m_open.empty() ? !m_rootSeen : (m_open.back().role == Root || m_open.back().role == Folder))
            m_sink.comment(text);
    }

    bool proceed(qint64 done, qint64 total) override { return m_sink.proceed(done, total); }

    // What the reading came to, with the reason in `error`.
    XmlRead outcome(XmlRead read, QString *error) const
    {
        if (read == XmlRead::Done && !m_rootSeen) {
            read = XmlRead::Refused;
            if (error)
                *error = QCoreApplication::translate("Xbel", "it holds no XML element");
        } else if (read == XmlRead::Refused && error) {
            *error = m_error;
        }
        // Refused never leaves this function: callers see Failed, with the reason set.
        return read == XmlRead::Refused ? XmlRead::Failed : read;
    }

private:
    enum Role : unsigned char { Root, Folder, Bookmark, FolderTitle, ItemTitle, ItemDesc, Info, Skip };
    struct Open {
        Role role;
        bool taken;  // a folder's or bookmark's title read
    };

    XbelSink &m_sink;
    std::vector<Open> m_open;
    bool m_rootSeen = false;
    std::string m_text;  // a folder's title
    std::string m_title;  // the bookmark's
    std::optional<std::string> m_desc;
    QString m_error;
};

XmlRead readDocument(QXmlStreamReader &xml, qint64 total, XbelSink &sink, QString *error)
{
    XbelWalk walk(sink);
    return walk.outcome(ReadXmlDocument(xml, total, walk, error), error);
}

}  // namespace

XmlRead ReadXbelPiecesInto(TextInput &input, qint64 total, qint64 maxBytes, XbelSink &sink, QString *error)
{
    XbelWalk walk(sink);
    const XmlRead read = ReadXmlPieces(input, total, maxBytes, walk);
    // A refusal (another document element, the sink's) is the document
    // way's to give: it may find the text before it not well-formed.
    return read == XmlRead::Refused ? XmlRead::NotTaken : walk.outcome(read, error);
}

XmlRead ReadXbelInto(QIODevice &device, qint64 maxBytes, XbelSink &sink, QString *error, XbelWays ways)
{
    // Most files are read the quick way; the rest from the same start again.
    if (ways != XbelWays::DocumentOnly && !device.isSequential()) {
        // Remembered so that the document way can seek back here after the quick way gives up.
        const qint64 start = device.pos();
        DeviceInput input(device);
        const XmlRead read = ReadXbelPiecesInto(input, device.size(), maxBytes, sink, error);
        if (read != XmlRead::NotTaken || ways == XbelWays::QuickOnly)
            return read;
        // The quick way may already have handed folders and bookmarks to the sink.
        sink.restart();
        device.seek(start);
    }
    QXmlStreamReader xml(&device);
    return readDocument(xml, device.isSequential() ? 0 : device.size(), sink, error);
}

XmlRead ReadXbelInto(const QByteArray &bytes, XbelSink &sink, QString *error, XbelWays ways)
{
    if (ways != XbelWays::DocumentOnly) {
        BytesInput input(bytes);
        // The bytes are already in memory, so the bound is set far above any size they can have.
        const XmlRead read = ReadXbelPiecesInto(input, bytes.size(), std::numeric_limits<qint64>::max() / 2, sink, error);
        if (read != XmlRead::NotTaken || ways == XbelWays::QuickOnly)
            return read;
        sink.restart();
    }
    QXmlStreamReader xml(bytes);
    return readDocument(xml, bytes.size(), sink, error);
}

const char kXbelProlog[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE xbel PUBLIC \"+//IDN python.org//DTD XML Bookmark Exchange Language 1.0//EN//XML\" "
    "\"http://pyxml.sourceforge.net/topics/dtds/xbel.dtd\">\n";

// An unsigned 64-bit value has at most 20 decimal digits, so 24 bytes always hold it.
void XbelWriter::appendNumber(std::uint64_t value)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    m_out.append(digits, result.ptr - digits);
}

void XbelWriter::folderStart(int level, std::uint64_t id)
{
    if (id == 0) {
        line(level, "<folder>");
        return;
    }
    indent(level);
    append("<folder id=\"");
    appendNumber(id);
    append("\">\n");
}

void XbelWriter::bookmark(int level, std::string_view href, std::string_view title, std::string_view desc,
                          std::uint64_t id)
{
    indent(level);
    append("<bookmark href=\"");
    // The address is escaped as an attribute value; the title and desc use the text mode chosen in
    // the constructor.
    AppendXmlEscaped(m_out, href, XmlEscape::Attribute, m_safe);
    if (id != 0) {
        append("\" id=\"");
        appendNumber(id);
    }
    append("\">\n");
    element(level + 1, "<title>", "</title>\n", title);
    // A bookmark without a desc is written with no <desc> element at all.
    if (!desc.empty())
        element(level + 1, "<desc>", "</desc>\n", desc);
    line(level, "</bookmark>");
}
