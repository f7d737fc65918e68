#include "exchange/xbel.h"

#include "exchange/jsonbookmarks.h"
#include "platform/codepage.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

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
            m_error = m_xml.hasError() ? where() : QStringLiteral("it holds no XML element");
            return false;
        }
        if (m_xml.name() != QLatin1String("xbel")) {
            m_error = QStringLiteral("it is no XBEL file (its first element is <%1>)").arg(m_xml.name());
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
        return QStringLiteral("%1 (line %2, column %3)").arg(reason).arg(m_xml.lineNumber()).arg(m_xml.columnNumber());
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
        outcome.message = QStringLiteral("The file \"%1\" is not a readable XBEL file: %2.")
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

// Element text with each carriage return as a character reference: a
// reader turns a written CR LF or CR into a line feed.
void writeText(QXmlStreamWriter &xml, const QString &element, const std::string &narrow, bool utf8)
{
    const QString text = xmlText(narrow, utf8);
    xml.writeStartElement(element);
    qsizetype from = 0;
    for (qsizetype cr = text.indexOf(u'\r'); cr >= 0; cr = text.indexOf(u'\r', from)) {
        if (cr > from)
            xml.writeCharacters(text.mid(from, cr - from));
        xml.writeEntityReference(QStringLiteral("#13"));
        from = cr + 1;
    }
    if (from < text.size() || from == 0)
        xml.writeCharacters(text.mid(from));
    xml.writeEndElement();
}

}  // namespace

QByteArray XbelBytes(const std::vector<ExportFolder> &folders, const ImportControl &control)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter xml(&buffer);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    ProgressThrottle progress(control);
    const qint64 total = static_cast<qint64>(folders.size());
    qint64 done = 0;
    const bool utf8 = platform::isUtf8CodePage();

    xml.writeStartDocument();
    xml.writeDTD(QStringLiteral("<!DOCTYPE xbel PUBLIC \"+//IDN python.org//DTD XML Bookmark Exchange Language 1.0//EN//XML\" "
                                "\"http://pyxml.sourceforge.net/topics/dtds/xbel.dtd\">"));
    xml.writeStartElement(QStringLiteral("xbel"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));

    // A folder's bookmarks follow its sub-folders, so they are written when
    // it closes.
    std::vector<ExportFolder> open;
    auto close = [&xml, utf8](const ExportFolder &f) {
        for (const URLITEM_T *item : f.folder->items) {
            xml.writeStartElement(QStringLiteral("bookmark"));
            xml.writeAttribute(QStringLiteral("href"), xmlText(item->address, utf8));
            writeText(xml, QStringLiteral("title"), item->title, utf8);
            if (!item->remark.empty())
                writeText(xml, QStringLiteral("desc"), item->remark, utf8);
            xml.writeEndElement();
        }
        xml.writeEndElement();
    };
    for (const ExportFolder &node : folders) {
        if (control.cancelled())
            return out;
        while (!open.empty() && open.back().depth >= node.depth) {
            close(open.back());
            open.pop_back();
        }
        xml.writeStartElement(QStringLiteral("folder"));
        writeText(xml, QStringLiteral("title"), node.folder->name, utf8);
        open.push_back(node);
        progress.report(++done, total);
    }
    while (!open.empty()) {
        close(open.back());
        open.pop_back();
    }
    xml.writeEndDocument();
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
