/*
 * Imports XBEL through ImportSink, which receives the reader's callbacks for folders, titles and
 * bookmarks, builds the tree below a detached root, and turns the read result into an
 * ImportOutcome. Exports write a depth-annotated list of folders in order, keeping a stack of open
 * folders so that each folder's bookmarks are written when it closes. XmlTexts gives each text as
 * UTF-8 that XML can hold.
 */
#include "exchange/xbel.h"

#include "exchange/jsonbookmarks.h"
#include "formats/xbelformat.h"
#include "platform/codepage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace {

// An XBEL file larger than this is refused.
constexpr qint64 kMaxFileSize = qint64(1) << 30;

// What an import makes of an XBEL document: each <folder> a folder named by
// its <title>, each <bookmark> with an href an item with its <title> and
// its <desc> as remark; folders deeper than MaxImportDepth() not made.
class ImportSink : public XbelSink {
public:
    ImportSink(const QString &rootName, const ImportControl &control)
        : m_rootName(rootName), m_control(control), m_progress(control), m_utf8(platform::isUtf8CodePage())
    {
        // restart() also serves the reader: it drops anything built so far and starts a fresh
        // root.
        restart();
    }

    void restart() override
    {
        m_root = DetachedFolder(NarrowText(m_rootName));
        // Level 0 is the root itself, at depth 0; its folders get depth 1.
        m_levels.assign(1, {m_root.get(), 0, false});
        m_depthCut = false;
    }

    bool folder(const XmlAttributes &) override
    {
        const Level level = m_levels.back();
        // Too deep: a level is pushed that points at the same folder with own false, so its title
        // is ignored, its bookmarks land in the deepest folder made, and folderEnd still pops one
        // level per folder.
        if (level.depth >= MaxImportDepth()) {
            m_depthCut = true;
            m_levels.push_back({level.folder, level.depth, false});
        } else {
            auto *folder = new URLFOLDER_T;
            level.folder->folders.push_back(folder);
            m_levels.push_back({folder, level.depth + 1, true});
        }
        return true;
    }

    void folderTitle(std::string &title) override
    {
        if (m_levels.back().own)
            m_levels.back().folder->name = narrow(title);
    }

    void folderEnd() override { m_levels.pop_back(); }

    bool bookmark(const XmlAttributes &attributes) override
    {
        // A bookmark without href gives false and makes no item.
        if (!attributes.value("href", m_href))
            return false;
        m_item = new URLITEM_T;
        m_item->address = narrow(m_href);
        // m_item is the item that bookmarkEnd completes, so bookmarkEnd relies on a bookmark call
        // that returned true.
        m_levels.back().folder->items.push_back(m_item);
        return true;
    }

    void bookmarkEnd(std::string &title, std::optional<std::string> &desc) override
    {
        m_item->title = narrow(title);
        if (desc)
            m_item->remark = narrow(RemarkLines(std::string_view(*desc)));
    }

    bool proceed(qint64 done, qint64 total) override
    {
        // The last total is kept, so the final report on Done can show the whole.
        m_total = total;
        if (m_control.cancelled())
            return false;
        m_progress.report(done, total);
        return true;
    }

    // The outcome of a reading; none when the quick way did not take it.
    std::optional<ImportOutcome> outcome(XmlRead read, const QString &error)
    {
        switch (read) {
        case XmlRead::Done: {
            m_progress.report(m_total, m_total);
            ImportOutcome outcome;
            outcome.root = std::move(m_root);
            if (m_depthCut)
                outcome.message = DepthCutNote(true);
            return outcome;
        }
        case XmlRead::Cancelled: return ImportOutcome::cancelled();
        case XmlRead::NotTaken: return std::nullopt;
        case XmlRead::Failed:
        // Failed and Refused both give the reader's error text.
        case XmlRead::Refused: break;
        }
        return ImportOutcome::failed(error);
    }

private:
    struct Level {
        URLFOLDER_T *folder;  // where the entries go
        int depth;
        bool own;  // a folder of its own, not one cut for depth
    };

    // A copy of its own size: the reader's buffers are used again.
    std::string narrow(const std::string &utf8) const { return m_utf8 ? utf8 : NarrowFromUtf8(utf8, false); }

    const QString m_rootName;
    const ImportControl &m_control;
    ProgressThrottle m_progress;
    const bool m_utf8;
    DetachedFolder m_root;
    std::vector<Level> m_levels;
    URLITEM_T *m_item = nullptr;
    std::string m_href;
    qint64 m_total = 0;
    bool m_depthCut = false;
};

ImportOutcome readXbel(QIODevice &device, const QString &rootName, const ImportControl &control, XbelWays ways)
{
    ImportSink sink(rootName, control);
    QString error;
    const XmlRead read = ReadXbelInto(device, kMaxFileSize, sink, &error, ways);
    // Dereferenced without a check, so with XbelWays::Both or DocumentOnly, ReadXbelInto must not
    // give NotTaken.
    return *sink.outcome(read, error);
}

}  // namespace

ImportOutcome ReadXbel(QIODevice &device, const QString &rootName, const ImportControl &control)
{
    return readXbel(device, rootName, control, XbelWays::Both);
}

ImportOutcome ReadXbelDocument(QIODevice &device, const QString &rootName, const ImportControl &control)
{
    return readXbel(device, rootName, control, XbelWays::DocumentOnly);
}

std::optional<ImportOutcome> ReadXbelPieces(TextInput &input, qint64 total, const QString &rootName,
                                            const ImportControl &control)
{
    ImportSink sink(rootName, control);
    QString error;
    const XmlRead read = ReadXbelPiecesInto(input, total, kMaxFileSize, sink, &error);
    return sink.outcome(read, error);
}

ImportOutcome ImportXbel(const QString &path, const ImportControl &control)
{
    QFile file(path);
    QString error;
    if (!OpenImportFile(file, kMaxFileSize, &error))
        return ImportOutcome::failed(error);
    ImportOutcome outcome = ReadXbel(file, ImportRootNameForFile(path), control);
    if (outcome.status == ImportOutcome::Failed) {
        // An error of the file itself takes precedence over the parser's message.
        const QString reason = file.error() != QFileDevice::NoError ? file.errorString() : outcome.message;
        outcome.message = QCoreApplication::translate("Xbel", "The file \"%1\" is not a readable XBEL file: %2.")
                              .arg(QDir::toNativeSeparators(path), reason);
    }
    return outcome;
}

namespace {

// The book's texts as the writer takes them: UTF-8 that XML 1.0 holds.
class XmlTexts {
public:
    XmlTexts() : m_utf8(platform::isUtf8CodePage()) {}

    // The text itself where it is UTF-8 already (the writer replaces the
    // characters XML cannot hold), else converted into `slot`.
    std::string_view operator()(const std::string &text, int slot)
    {
        // Valid UTF-8 on a UTF-8 code page is returned as a view of the book's own text, with no
        // copy.
        if (m_utf8 && QByteArrayView(text.data(), qsizetype(text.size())).isValidUtf8())
            return text;
        const QString wide = m_utf8 ? QString::fromUtf8(text.data(), qsizetype(text.size())) : platform::fromNarrow(text);
        m_converted[slot] = XmlSafeText(wide).toStdString();
        return m_converted[slot];
    }

private:
    const bool m_utf8;
    // Three slots, because a bookmark takes address, title and remark at once and each converted
    // text must live until that call.
    std::string m_converted[3];
};

// The size of the file, about, so it is written into one allocation.
qsizetype estimatedSize(const std::vector<ExportFolder> &folders)
{
    qsizetype size = 512;
    for (const ExportFolder &node : folders) {
        // Per folder, its name plus room for tags and indentation that grows with depth; e.g. one
        // folder at depth 0 with a 5-byte name and no items: 512 + 69 = 581, plus 581 / 16 = 36,
        // gives 617.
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
    XbelWriter xml(out, true, false);
    XmlTexts texts;
    ProgressThrottle progress(control);
    const qint64 total = static_cast<qint64>(folders.size());
    qint64 done = 0;

    out.append(kXbelProlog);
    if (folders.empty()) {
        // No folders: an empty, self-closing <xbel> element.
        xml.line(0, "<xbel version=\"1.0\"/>");
        return out;
    }
    xml.line(0, "<xbel version=\"1.0\">");

    // A folder's bookmarks follow its sub-folders, so they are written when
    // it closes. The <xbel> element is level 0.
    std::vector<ExportFolder> open;
    auto close = [&xml, &texts](const ExportFolder &f) {
        for (const URLITEM_T *item : f.folder->items)
            xml.bookmark(f.depth + 2, texts(item->address, 0), texts(item->title, 1), texts(item->remark, 2));
        xml.folderEnd(f.depth + 1);
    };
    for (const ExportFolder &node : folders) {
        if (control.cancelled())
            return out;
        // `folders` lists each folder before its sub-folders, with its depth; a node at the same
        // depth or shallower closes the open folders down to its parent, e.g. depths 0, 1, 0 open
        // A and B, then close B and A before opening C.
        while (!open.empty() && open.back().depth >= node.depth) {
            close(open.back());
            open.pop_back();
        }
        xml.folderStart(node.depth + 1);
        xml.title(node.depth + 2, texts(node.folder->name, 0));
        open.push_back(node);
        progress.report(++done, total);
    }
    while (!open.empty()) {
        close(open.back());
        open.pop_back();
    }
    xml.line(0, "</xbel>");
    return out;
}

QString XbelPath(const QString &destination)
{
    // Always the same file name in the destination folder.
    return QDir(destination).filePath(QStringLiteral("Linkery_Bookmarks.xbel"));
}

ExportResult ExportXbel(const std::vector<ExportFolder> &folders, const QString &destinationFile,
                        const ImportControl &control)
{
    return WriteExportFile(destinationFile, XbelBytes(folders, control), control);
}
