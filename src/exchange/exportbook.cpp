/*
 * Writes a book's folders either as a tree of Internet shortcut ".url" files or as one bookmark
 * HTML file. Both take ExportFolder lists in preorder, as BookPreorder builds them, and rely on
 * each folder following its parent at one more depth. ExportShortcutFiles keeps, per depth of the
 * current branch, a folder path and a FolderNames, so names stay unique per folder regardless of
 * case. BookmarkHtmlBytes keeps a stack of open folders and writes a folder's items when it
 * closes. WriteExportFile writes bytes atomically, and CountWholeExport sets the counts of a
 * successful result.
 */
#include "exchange/exportbook.h"

#include "platform/atomicfile.h"
#include "platform/codepage.h"
#include "platform/inifile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <string_view>

std::vector<ExportFolder> BookPreorder(const URLBOOK_T &book)
{
    // Preorder by an explicit stack. Children are pushed in reverse, so they pop in their own
    // order. Example: roots A and B, with A holding A1 and A2, give A(0), A1(1), A2(1), B(0).
    std::vector<ExportFolder> order;
    std::vector<ExportFolder> pending;
    for (auto it = book.folders.rbegin(); it != book.folders.rend(); ++it)
        pending.push_back({*it, 0});
    while (!pending.empty()) {
        const ExportFolder current = pending.back();
        pending.pop_back();
        order.push_back(current);
        for (auto it = current.folder->folders.rbegin(); it != current.folder->folders.rend(); ++it)
            pending.push_back({*it, current.depth + 1});
    }
    return order;
}

QString SafeFileName(const QString &name, int maxBytes)
{
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    QString safe;
    safe.reserve(name.size());
    for (const QChar c : name)
        safe.append(c.unicode() < 0x20 || c.unicode() == 0x7F || forbidden.contains(c) ? QChar(u'_') : c);
    if (safe.isEmpty())
        safe = QStringLiteral("_");
    // A leading dot would hide the file on Unix-like systems, so ".git" becomes "_git".
    if (safe.front() == u'.')
        safe[0] = u'_';
    // Cut at the end of a whole character (a surrogate pair stays whole).
    int bytes = 0;
    qsizetype keep = 0;
    while (keep < safe.size()) {
        const bool pair = safe[keep].isHighSurrogate() && keep + 1 < safe.size() && safe[keep + 1].isLowSurrogate();
        const char16_t u = safe[keep].unicode();
        // UTF-8 size from the UTF-16 unit: below 0x80 one byte, below 0x800 two, otherwise three,
        // and a valid surrogate pair four. For example "é" (0xE9) counts two, and an unpaired
        // surrogate counts three.
        const int size = pair ? 4 : (u < 0x80 ? 1 : (u < 0x800 ? 2 : 3));
        if (bytes + size > maxBytes)
            break;
        bytes += size;
        keep += pair ? 2 : 1;
    }
    safe.truncate(keep);
    return safe;
}

QString BookmarkHtmlPath(const QString &destination)
{
    // The HTML export always uses this one name inside the destination folder.
    return QDir(destination).filePath(QStringLiteral("Linkery_Bookmarks.html"));
}

namespace {

qint64 countItems(const std::vector<ExportFolder> &folders)
{
    qint64 items = 0;
    for (const ExportFolder &f : folders)
        items += static_cast<qint64>(f.folder->items.size());
    return items;
}

// A line break inside the address would end the URL line and start another.
std::string singleLine(const std::string &address)
{
    std::string line;
    line.reserve(address.size());
    for (const char c : address) {
        if (c != '\r' && c != '\n')
            line.push_back(c);
    }
    return line;
}

// The reason of an error "<path>: <reason>", without the path.
QString reasonOf(const QString &error, const QString &path)
{
    // Example: "/x/a.url: disk full" with path "/x/a.url" gives "disk full". An error without that
    // prefix is returned whole.
    const QString prefix = path + QStringLiteral(": ");
    return error.startsWith(prefix) ? error.mid(prefix.size()) : error;
}

QString linkRefusal()
{
    return QCoreApplication::translate("Exportbook", "it is a symbolic link, and an export writes nothing through links");
}

// Writes the shortcut file; false with the reason otherwise.
bool writeShortcut(const QString &path, const std::string &address, QString *reason)
{
    const QFileInfo info(path);
    // A link at the path is refused before anything is written.
    if (info.isSymLink()) {
        *reason = linkRefusal();
        return false;
    }
    const std::string url = singleLine(address);
    QString error;
    bool written = false;
    // An existing file keeps its other lines: only the URL key of its [InternetShortcut] section
    // is rewritten.
    if (info.exists() && !info.isDir()) {
        // An existing shortcut keeps its other lines.
        written = platform::IniFile(path).writeString(QStringLiteral("InternetShortcut"), QStringLiteral("URL"),
                                                      platform::fromNarrow(url), &error);
    } else {
        // New files are synced all together at the end of the export.
        written = platform::WriteFileAtomically(
            path,
            [&url](QIODevice &device) {
                // A minimal shortcut with CRLF line ends.
                QByteArray text("[InternetShortcut]\r\nURL=");
                text.append(url.data(), static_cast<qsizetype>(url.size()));
                text.append("\r\n");
                return device.write(text) == text.size();
            },
            &error, false);
    }
    if (!written)
        *reason = reasonOf(error, path);
    return written;
}

// The names given in one folder of the export so far, each in a letter
// case of its own, so that no two names differ only in case (a destination
// on a file system that ignores case would merge them).
class FolderNames {
public:
    // The safe name of `name` with `extension` that is not given yet in this
    // folder: "name.ext", else "name (2).ext", "name (3).ext", ..., cut to
    // stay within 255 bytes.
    QString take(const QString &name, const QString &extension)
    {
        // The limit is in bytes, so the extension's UTF-8 size is subtracted, not its length.
        const int extensionBytes = static_cast<int>(extension.toUtf8().size());
        QString candidate = SafeFileName(name, kNameBytes - extensionBytes) + extension;
        // Example: with "readme.url" taken, "README" folds to the same name, so it becomes "README
        // (2).url". The number is ASCII, so its length equals its bytes.
        for (int n = 2; m_taken.contains(candidate.toCaseFolded()); ++n) {
            const QString number = QStringLiteral(" (%1)").arg(n);
            candidate = SafeFileName(name, kNameBytes - extensionBytes - static_cast<int>(number.size())) + number
                        + extension;
        }
        // The folded form is stored, and the returned name keeps its own case.
        m_taken.insert(candidate.toCaseFolded());
        return candidate;
    }

private:
    static constexpr int kNameBytes = 255;
    QSet<QString> m_taken;
};

}  // namespace

void CountWholeExport(ExportResult &result, const std::vector<ExportFolder> &folders)
{
    // A failed or cancelled result keeps the counts it had, and a successful one gets the whole
    // selection's counts.
    if (!result.ok)
        return;
    result.items = countItems(folders);
    result.folders = static_cast<qint64>(folders.size());
}

ExportResult ExportShortcutFiles(const std::vector<ExportFolder> &folders, const QString &destination,
                                 const ImportControl &control)
{
    ExportResult result;
    ProgressThrottle progress(control);
    const qint64 total = countItems(folders);
    // A failure leaves what was already written in place and keeps the counts reached so far.
    auto stop = [&result](const QString &path, const QString &reason) {
        result.ok = false;
        result.message = QCoreApplication::translate("Exportbook", "无法写入 ") + QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason;
        return result;
    };
    // A folder of the export with the names given in it: the destination,
    // and the folder of each depth of the current branch.
    struct Level {
        QString path;
        FolderNames names;
    };
    // The destination's names are used for the folders at depth 0.
    Level top{QDir(destination).path(), {}};
    std::vector<Level> branch;
    for (const ExportFolder &node : folders) {
        if (control.cancelled()) {
            result.ok = false;
            result.cancelled = true;
            return result;
        }
        // Depth 0 goes into the destination, and any other depth into branch[depth - 1], the
        // folder's parent. This requires the preorder with depths.
        Level &parent = node.depth == 0 ? top : branch[static_cast<size_t>(node.depth - 1)];
        const QString dir = parent.path + u'/' + parent.names.take(platform::fromNarrow(node.folder->name), {});
        // Levels deeper than this folder belong to a finished branch and are dropped. Example:
        // after A(0) and A1(1), B(0) resizes branch to 0 and becomes branch[0].
        branch.resize(static_cast<size_t>(node.depth));
        branch.push_back({dir, {}});
        QString error;
        if (!platform::MakeFolder(dir, &error)) {
            const QString reason = reasonOf(error, dir);
            // The folder maker's link reason is replaced by the export's own wording.
            return stop(dir, reason == QLatin1String("it is a symbolic link") ? linkRefusal() : reason);
        }
        ++result.folders;
        // Item files are named in the new folder's own set.
        FolderNames &names = branch.back().names;
        for (const URLITEM_T *item : node.folder->items) {
            const QString file = dir + u'/' + names.take(platform::fromNarrow(item->title), QStringLiteral(".url"));
            QString reason;
            if (!writeShortcut(file, item->address, &reason))
                return stop(file, reason);
            ++result.items;
            progress.report(result.items, total);
        }
    }
    QString error;
    // A single sync covers all new shortcut files.
    if (!platform::SyncFileSystem(top.path, &error))
        return stop(top.path, reasonOf(error, top.path));
    progress.report(total, total);
    return result;
}

QString ExportOntoDataFileRefusal(const QString &destinationFile, const QString &dataFile)
{
    // With no data file open, there is never a refusal.
    if (dataFile.isEmpty() || !platform::IsSameFile(destinationFile, dataFile))
        return {};
    return QStringLiteral("\"%1\" is the book's own data file: an export there would replace the book. Nothing "
                          "was written.")
        .arg(QDir::toNativeSeparators(destinationFile));
}

namespace {

class HtmlWriter {
public:
    // When the narrow code page is UTF-8, the book's text is escaped as it is; otherwise it is
    // converted first.
    explicit HtmlWriter(QByteArray &out) : m_out(out), m_utf8(platform::isUtf8CodePage()) {}

    void line(std::string_view text)
    {
        m_out.append(text.data(), static_cast<qsizetype>(text.size()));
        m_out.append("\r\n");
    }
    void indent(int blanks) { m_out.append(blanks, ' '); }
    void raw(std::string_view text) { m_out.append(text.data(), static_cast<qsizetype>(text.size())); }
    void endLine() { m_out.append("\r\n"); }

    // The book's text, in UTF-8 and escaped for HTML text and attribute
    // values alike.
    void text(const std::string &narrow)
    {
        if (m_utf8) {
            escaped(narrow);
        } else {
            const QByteArray utf8 = platform::fromNarrow(narrow).toUtf8();
            escaped(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
        }
    }

private:
    void escaped(std::string_view text)
    {
        size_t from = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            const char *entity = nullptr;
            switch (text[i]) {
            case '&': entity = "&amp;"; break;
            case '<': entity = "&lt;"; break;
            case '>': entity = "&gt;"; break;
            case '"': entity = "&quot;"; break;
            // Line breaks become character references, so a title or address cannot break the
            // line.
            case '\r': entity = "&#13;"; break;
            case '\n': entity = "&#10;"; break;
            default: continue;
            }
            m_out.append(text.data() + from, static_cast<qsizetype>(i - from));
            m_out.append(entity);
            from = i + 1;
        }
        m_out.append(text.data() + from, static_cast<qsizetype>(text.size() - from));
    }

    QByteArray &m_out;
    const bool m_utf8;
};

}  // namespace

QByteArray BookmarkHtmlBytes(const std::vector<ExportFolder> &folders, const ImportControl &control)
{
    QByteArray out;
    // Only a capacity estimate, per item and per folder; the text may grow past it.
    out.reserve(static_cast<qsizetype>(countItems(folders)) * 120 + static_cast<qsizetype>(folders.size()) * 60 + 256);
    HtmlWriter w(out);
    ProgressThrottle progress(control);
    const qint64 total = static_cast<qint64>(folders.size());
    qint64 done = 0;

    // A UTF-8 byte order mark comes before the doctype.
    w.raw("\xEF\xBB\xBF");
    w.line("<!DOCTYPE NETSCAPE-Bookmark-file-1>");
    w.line("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">");
    w.line("<TITLE>Bookmarks</TITLE>");
    w.line("<H1>Bookmarks</H1>");
    w.line("<DL><p>");

    // A folder's items follow its sub-folders, so they are written when it
    // closes.
    std::vector<ExportFolder> open;
    auto close = [&w](const ExportFolder &f) {
        // A folder's list is indented by its depth, and its items one step further.
        const int indent = 4 * (f.depth + 1);
        for (const URLITEM_T *item : f.folder->items) {
            w.indent(indent + 4);
            w.raw("<DT><A HREF=\"");
            w.text(item->address);
            w.raw("\">");
            w.text(item->title);
            w.raw("</A>");
            w.endLine();
            if (!item->remark.empty()) {
                w.indent(indent + 4);
                w.raw("<DD>");
                w.text(item->remark);
                w.endLine();
            }
        }
        w.indent(indent);
        w.line("</DL><p>");
    };
    for (const ExportFolder &node : folders) {
        // Folders at the same or greater depth are finished before the next one opens. Example:
        // A(0), A1(1), B(0) closes A1 and then A when B comes.
        while (!open.empty() && open.back().depth >= node.depth) {
            close(open.back());
            open.pop_back();
        }
        const int indent = 4 * (node.depth + 1);
        w.indent(indent);
        w.raw("<DT><H3>");
        w.text(node.folder->name);
        w.raw("</H3>");
        w.endLine();
        w.indent(indent);
        w.line("<DL><p>");
        open.push_back(node);
        // Progress counts folders, not items.
        progress.report(++done, total);
    }
    while (!open.empty()) {
        close(open.back());
        open.pop_back();
    }
    // Closes the top-level list opened in the header.
    w.line("</DL><p>");
    return out;
}

ExportResult ExportBookmarkHtml(const std::vector<ExportFolder> &folders, const QString &destination,
                                const ImportControl &control)
{
    return ExportBookmarkHtmlFile(folders, BookmarkHtmlPath(destination), control);
}

ExportResult WriteExportFile(const QString &path, const QByteArray &bytes, const ImportControl &control)
{
    ExportResult result;
    // Cancellation is checked only before writing, after the bytes were built.
    if (control.cancelled()) {
        result.ok = false;
        result.cancelled = true;
        return result;
    }
    QString error;
    if (!platform::WriteFileAtomically(path, [&bytes](QIODevice &device) { return device.write(bytes) == bytes.size(); },
                                       &error)) {
        result.ok = false;
        result.message =
            QCoreApplication::translate("Exportbook", "无法创建文件\"%1\".%2").arg(QDir::toNativeSeparators(path), reasonOf(error, path));
    }
    return result;
}

ExportResult ExportBookmarkHtmlFile(const std::vector<ExportFolder> &folders, const QString &path,
                                    const ImportControl &control)
{
    // The bytes are built before WriteExportFile checks for cancellation, and the counts come from
    // the folders given.
    ExportResult result = WriteExportFile(path, BookmarkHtmlBytes(folders, control), control);
    CountWholeExport(result, folders);
    return result;
}
