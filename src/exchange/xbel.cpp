#include "exchange/xbel.h"

#include "exchange/jsonbookmarks.h"
#include "exchange/xbelstream.h"
#include "platform/codepage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <algorithm>
#include <optional>

namespace {

// An XBEL file larger than this is refused.
constexpr qint64 kMaxFileSize = qint64(1) << 30;

class XbelReader {
public:
    XbelReader(QIODevice &device, const ImportControl &control)
        : m_xml(&device), m_device(device), m_control(control), m_progress(control),
          m_utf8(platform::isUtf8CodePage())
    {
    }

    // Fills `root`; false when the document is not XBEL or cancelled
    // (`m_cancelled`), with the reason in `m_error`.
    bool read(URLFOLDER_T *root)
    {
        if (!m_xml.readNextStartElement()) {
            m_error = m_xml.hasError() ? where() : QCoreApplication::translate("Xbel", "it holds no XML element");
            return false;
        }
        if (m_xml.name() != QLatin1String("xbel")) {
            m_error = QCoreApplication::translate("Xbel", "it is no XBEL file (its first element is <%1>)").arg(m_xml.name());
            return false;
        }
        struct Level {
            URLFOLDER_T *folder;  // where the entries go
            int depth;
            bool named;           // a folder of its own, still to be named by its <title>
        };
        std::vector<Level> levels{{root, 0, false}};
        const qint64 total = m_device.isSequential() ? 0 : m_device.size();
        qint64 tokens = 0;
        while (!m_xml.atEnd()) {
            if ((tokens++ & 1023) == 0) {
                if (m_control.cancelled()) {
                    m_cancelled = true;
                    return false;
                }
                m_progress.report(m_xml.characterOffset() < total ? m_xml.characterOffset() : total, total);
            }
            const QXmlStreamReader::TokenType token = m_xml.readNext();
            if (token == QXmlStreamReader::EndElement) {
                // Only <folder> and <xbel> stay open here; <xbel> ends the walk.
                levels.pop_back();
                if (levels.empty())
                    break;
                continue;
            }
            if (token != QXmlStreamReader::StartElement)
                continue;
            Level &level = levels.back();
            const QStringView name = m_xml.name();
            if (name == QLatin1String("folder")) {
                if (level.depth >= MaxImportDepth()) {
                    m_depthCut = true;
                    levels.push_back({level.folder, level.depth, false});
                } else {
                    auto *folder = new URLFOLDER_T;
                    level.folder->folders.push_back(folder);
                    levels.push_back({folder, level.depth + 1, true});
                }
            } else if (name == QLatin1String("title") && level.named) {
                level.folder->name = narrow(elementText());
                level.named = false;
            } else if (name == QLatin1String("bookmark")) {
                bookmark(level.folder);
            } else {
                m_xml.skipCurrentElement();
            }
            if (m_xml.hasError())
                break;
        }
        if (m_xml.hasError()) {
            m_error = where();
            return false;
        }
        // Anything after the document element must still be well-formed.
        while (!m_xml.atEnd())
            m_xml.readNext();
        if (m_xml.hasError()) {
            m_error = where();
            return false;
        }
        m_progress.report(total, total);
        return true;
    }

    bool depthCut() const { return m_depthCut; }
    bool cancelled() const { return m_cancelled; }
    const QString &error() const { return m_error; }

private:
    QString where() const
    {
        QString reason = m_xml.errorString();
        if (reason.endsWith(u'.'))
            reason.chop(1);
        return QCoreApplication::translate("Xbel", "%1 (line %2, column %3)").arg(reason).arg(m_xml.lineNumber()).arg(m_xml.columnNumber());
    }

    std::string narrow(const QString &text) const { return m_utf8 ? text.toStdString() : NarrowText(text); }

    // The text of the element just started, elements inside it left out.
    QString elementText() { return m_xml.readElementText(QXmlStreamReader::SkipChildElements); }

    void bookmark(URLFOLDER_T *folder)
    {
        const QXmlStreamAttributes attributes = m_xml.attributes();
        if (!attributes.hasAttribute(QLatin1String("href"))) {
            m_xml.skipCurrentElement();
            return;
        }
        auto *item = new URLITEM_T;
        item->address = narrow(attributes.value(QLatin1String("href")).toString());
        folder->items.push_back(item);
        bool titled = false;
        bool described = false;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("title") && !titled) {
                item->title = narrow(elementText());
                titled = true;
            } else if (m_xml.name() == QLatin1String("desc") && !described) {
                item->remark = narrow(RemarkLines(elementText()));
                described = true;
            } else {
                m_xml.skipCurrentElement();
            }
        }
    }

    QXmlStreamReader m_xml;
    QIODevice &m_device;
    const ImportControl &m_control;
    ProgressThrottle m_progress;
    const bool m_utf8;
    bool m_depthCut = false;
    bool m_cancelled = false;
    QString m_error;
};

}  // namespace

ImportOutcome ReadXbel(QIODevice &device, const QString &rootName, const ImportControl &control)
{
    // Most files are read the quick way; the rest from the same start again.
    if (!device.isSequential()) {
        const qint64 start = device.pos();
        DeviceInput input(device);
        if (std::optional<ImportOutcome> outcome = ReadXbelPieces(input, device.size(), rootName, control))
            return std::move(*outcome);
        device.seek(start);
    }
    return ReadXbelDocument(device, rootName, control);
}

ImportOutcome ReadXbelDocument(QIODevice &device, const QString &rootName, const ImportControl &control)
{
    ImportOutcome outcome;
    outcome.root = DetachedFolder(NarrowText(rootName));
    XbelReader reader(device, control);
    if (!reader.read(outcome.root.get()))
        return reader.cancelled() ? ImportOutcome::cancelled() : ImportOutcome::failed(reader.error());
    if (reader.depthCut())
        outcome.message = DepthCutNote(true);
    return outcome;
}

ImportOutcome ImportXbel(const QString &path, const ImportControl &control)
{
    QFile file(path);
    QString error;
    if (!OpenImportFile(file, kMaxFileSize, &error))
        return ImportOutcome::failed(error);
    ImportOutcome outcome = ReadXbel(file, ImportRootNameForFile(path), control);
    if (outcome.status == ImportOutcome::Failed) {
        const QString reason = file.error() != QFileDevice::NoError ? file.errorString() : outcome.message;
        outcome.message = QCoreApplication::translate("Xbel", "The file \"%1\" is not a readable XBEL file: %2.")
                              .arg(QDir::toNativeSeparators(path), reason);
    }
    return outcome;
}

namespace {

// The book's text, with every character XML 1.0 cannot hold as U+FFFD.
QString xmlText(const std::string &narrow, bool utf8)
{
    QString text = utf8 ? QString::fromUtf8(narrow.data(), static_cast<qsizetype>(narrow.size()))
                        : platform::fromNarrow(narrow);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        const bool allowed = (c >= 0x20 && !QChar::isSurrogate(c) && c != 0xFFFE && c != 0xFFFF) || c == u'\t'
                             || c == u'\n' || c == u'\r';
        if (!allowed)
            text[i] = QChar(QChar::ReplacementCharacter);
    }
    return text;
}

// Writes the XBEL file into a byte array as XML text, indented by two
// spaces a level.
class XbelWriter {
public:
    explicit XbelWriter(QByteArray &out) : m_out(out), m_utf8(platform::isUtf8CodePage()) {}

    void line(int level, std::string_view markup)
    {
        indent(level);
        append(markup);
    }

    // <element>text</element> on a line of its own.
    void element(int level, std::string_view name, const std::string &text)
    {
        indent(level);
        m_out += '<';
        append(name);
        m_out += '>';
        escaped(text, false);
        append("</");
        append(name);
        m_out += '>';
    }

    void bookmark(int level, const URLITEM_T &item)
    {
        line(level, "<bookmark href=\"");
        escaped(item.address, true);
        append("\">");
        element(level + 1, "title", item.title);
        if (!item.remark.empty())
            element(level + 1, "desc", item.remark);
        line(level, "</bookmark>");
    }

    void append(std::string_view bytes) { m_out.append(bytes.data(), qsizetype(bytes.size())); }

private:
    // A new line, indented to the level.
    void indent(int level)
    {
        static const std::string spaces(256, ' ');
        m_out += '\n';
        for (size_t left = size_t(2 * level); left > 0;) {
            const size_t n = std::min(left, spaces.size());
            m_out.append(spaces.data(), qsizetype(n));
            left -= n;
        }
    }

    // The book's text in UTF-8, escaped: in an attribute tab and line feed
    // as character references too, and everywhere a carriage return, which
    // a reader would turn into a line feed. Characters XML 1.0 cannot hold
    // become U+FFFD.
    void escaped(const std::string &text, bool attribute)
    {
        if (m_utf8 && QByteArrayView(text.data(), qsizetype(text.size())).isValidUtf8()) {
            escapedUtf8(text, attribute);
        } else {
            const QByteArray utf8 = xmlText(text, m_utf8).toUtf8();
            escapedUtf8(std::string_view(utf8.constData(), size_t(utf8.size())), attribute);
        }
    }

    void escapedUtf8(std::string_view text, bool attribute)
    {
        size_t plain = 0;  // start of the bytes not yet written
        for (size_t i = 0; i < text.size(); ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            const char *reference = nullptr;
            size_t length = 1;
            switch (c) {
            case '<': reference = "&lt;"; break;
            case '>': reference = "&gt;"; break;
            case '&': reference = "&amp;"; break;
            case '"': reference = "&quot;"; break;
            case '\r': reference = "&#13;"; break;
            case '\t': reference = attribute ? "&#9;" : nullptr; break;
            case '\n': reference = attribute ? "&#10;" : nullptr; break;
            case 0xEF:  // U+FFFE and U+FFFF
                if (i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF
                    && static_cast<unsigned char>(text[i + 2]) >= 0xBE) {
                    reference = "\xEF\xBF\xBD";
                    length = 3;
                }
                break;
            default:
                if (c < 0x20)
                    reference = "\xEF\xBF\xBD";
                break;
            }
            if (!reference)
                continue;
            m_out.append(text.data() + plain, qsizetype(i - plain));
            append(reference);
            i += length - 1;
            plain = i + 1;
        }
        m_out.append(text.data() + plain, qsizetype(text.size() - plain));
    }

    QByteArray &m_out;
    const bool m_utf8;
};

// The size of the file, about, so it is written into one allocation.
qsizetype estimatedSize(const std::vector<ExportFolder> &folders)
{
    qsizetype size = 512;
    for (const ExportFolder &node : folders) {
        size += qsizetype(node.folder->name.size()) + 64 + 4 * node.depth;
        for (const URLITEM_T *item : node.folder->items)
            size += qsizetype(item->title.size() + item->address.size() + item->remark.size()) + 96 + 6 * node.depth;
    }
    return size + size / 16;
}

}  // namespace

QByteArray XbelBytes(const std::vector<ExportFolder> &folders, const ImportControl &control)
{
    QByteArray out;
    out.reserve(estimatedSize(folders));
    XbelWriter xml(out);
    ProgressThrottle progress(control);
    const qint64 total = static_cast<qint64>(folders.size());
    qint64 done = 0;

    xml.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<!DOCTYPE xbel PUBLIC \"+//IDN python.org//DTD XML Bookmark Exchange Language 1.0//EN//XML\" "
               "\"http://pyxml.sourceforge.net/topics/dtds/xbel.dtd\">\n");
    if (folders.empty()) {
        xml.append("<xbel version=\"1.0\"/>\n");
        return out;
    }
    xml.append("<xbel version=\"1.0\">");

    // A folder's bookmarks follow its sub-folders, so they are written when
    // it closes. The <xbel> element is level 0.
    std::vector<ExportFolder> open;
    auto close = [&xml](const ExportFolder &f) {
        for (const URLITEM_T *item : f.folder->items)
            xml.bookmark(f.depth + 2, *item);
        xml.line(f.depth + 1, "</folder>");
    };
    for (const ExportFolder &node : folders) {
        if (control.cancelled())
            return out;
        while (!open.empty() && open.back().depth >= node.depth) {
            close(open.back());
            open.pop_back();
        }
        xml.line(node.depth + 1, "<folder>");
        xml.element(node.depth + 2, "title", node.folder->name);
        open.push_back(node);
        progress.report(++done, total);
    }
    while (!open.empty()) {
        close(open.back());
        open.pop_back();
    }
    xml.append("\n</xbel>\n");
    return out;
}

QString XbelPath(const QString &destination)
{
    return QDir(destination).filePath(QStringLiteral("Linkery_Bookmarks.xbel"));
}

ExportResult ExportXbel(const std::vector<ExportFolder> &folders, const QString &destinationFile,
                        const ImportControl &control)
{
    return WriteExportFile(destinationFile, XbelBytes(folders, control), control);
}
