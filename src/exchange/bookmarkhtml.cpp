#include "exchange/bookmarkhtml.h"

#include "formats/htmlentities.h"
#include "platform/codepage.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <vector>

namespace {

// A bookmark file larger than this is refused rather than read into memory.
constexpr qint64 kMaxFileSize = qint64(1) << 30;

// How much of a file is read at a time.
constexpr qint64 kPieceSize = 1 << 20;

// How often, in bytes read, progress is reported and a cancel looked for.
constexpr qsizetype kReportEvery = 1 << 18;

bool isAsciiAlnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isHtmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

char lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Text of a name or title: as written when on one line; text spread over
// several lines has each run of white space made one blank, and none at its
// ends, as a browser shows it.
std::string inlineText(std::string_view raw)
{
    if (raw.find_first_of("\r\n") == std::string_view::npos)
        return DecodeHtmlText(raw);
    std::string collapsed;
    collapsed.reserve(raw.size());
    bool space = false;
    for (const char c : raw) {
        if (isHtmlSpace(c)) {
            space = true;
            continue;
        }
        if (space && !collapsed.empty())
            collapsed.push_back(' ');
        space = false;
        collapsed.push_back(c);
    }
    return DecodeHtmlText(collapsed);
}

// Text of a remark: without white space at its ends, its line breaks as
// CR LF.
std::string remarkText(std::string_view raw)
{
    size_t begin = 0;
    size_t end = raw.size();
    while (begin < end && isHtmlSpace(raw[begin]))
        ++begin;
    while (end > begin && isHtmlSpace(raw[end - 1]))
        --end;
    std::string lines;
    lines.reserve(end - begin);
    for (size_t i = begin; i < end; ++i) {
        const char c = raw[i];
        if (c == '\r' || c == '\n') {
            lines.append("\r\n");
            if (c == '\r' && i + 1 < end && raw[i + 1] == '\n')
                ++i;
        } else {
            lines.push_back(c);
        }
    }
    return DecodeHtmlText(lines);
}

// Finds a byte at or after a position, remembering the last search so that
// a parse that moves forward scans every byte only once, even when it asks
// again and again for a byte the rest of the input lacks.
class Finder {
public:
    explicit Finder(char c) : m_c(c) {}
    // Searches a new piece of input from here on.
    void reset(const char *end)
    {
        m_end = end;
        m_searched = false;
    }
    const char *find(const char *from)
    {
        if (m_searched && from >= m_from && (!m_found || from <= m_found))
            return m_found;
        m_searched = true;
        m_from = from;
        m_found = from < m_end ? static_cast<const char *>(std::memchr(from, m_c, static_cast<size_t>(m_end - from)))
                               : nullptr;
        return m_found;
    }

private:
    const char *m_end = nullptr;
    char m_c;
    bool m_searched = false;
    const char *m_from = nullptr;
    const char *m_found = nullptr;
};

struct Tag {
    char name[8] = {};  // lower case; longer names are cut (and match nothing)
    bool closing = false;
    bool hasHref = false;
    std::string_view href;
    bool complete = false;       // ended by '>' (a tag cut off by the end of the input counts for nothing)
    const char *next = nullptr;  // just after the tag
};

bool is(const Tag &tag, const char *name)
{
    return std::strcmp(tag.name, name) == 0;
}

class Reader {
public:
    Reader(URLFOLDER_T *root, const ImportControl &control)
        : m_control(control), m_progress(control), m_quote('"'), m_apostrophe('\''), m_greater('>'),
          m_utf8(platform::isUtf8CodePage())
    {
        m_levels.push_back({root, 0, 0});
    }

    // Reads the bytes [begin, end), which stand at `offset` in an input of
    // `total` bytes. Unless `final`, markup cut off by `end` is left for the
    // next call: the result is how many bytes were used, and the caller
    // hands the rest in again with more behind it. False in `cancelled`
    // when the user cancelled.
    size_t feed(const char *begin, const char *end, bool final, qint64 offset, qint64 total, bool &cancelled)
    {
        m_begin = begin;
        m_end = end;
        m_final = final;
        m_quote.reset(end);
        m_apostrophe.reset(end);
        m_greater.reset(end);
        cancelled = false;
        const char *p = m_begin;
        const char *nextReport = p;
        while (p < m_end) {
            if (p >= nextReport) {
                if (m_control.cancelled()) {
                    cancelled = true;
                    return static_cast<size_t>(p - m_begin);
                }
                m_progress.report(offset + (p - m_begin), total);
                nextReport = p + kReportEvery;
            }
            const char *lt = static_cast<const char *>(std::memchr(p, '<', static_cast<size_t>(m_end - p)));
            const char *textEnd = lt ? lt : m_end;
            if (m_capture != Capture::None)
                m_text.append(p, textEnd);
            if (!lt) {
                p = m_end;
                break;
            }
            const char *next = markup(lt);
            if (!next)
                return static_cast<size_t>(lt - m_begin);  // the rest comes with more input
            p = next;
        }
        if (m_final) {
            finishCapture();
            m_progress.report(total, total);
        }
        return static_cast<size_t>(p - m_begin);
    }

    bool depthCut() const { return m_depthCut; }
    // Whether a bookmark list, folder or link was met: text without any is
    // no bookmark file.
    bool sawBookmarkMarkup() const { return m_sawMarkup; }

private:
    enum class Capture { None, FolderName, Title, Remark };

    struct Level {
        URLFOLDER_T *folder;
        int depth;         // below the import root
        size_t repeats;    // further lists opened without a folder of their own
    };

    // Handles the markup at `lt` ('<'); returns where the text goes on, or
    // nullptr when the markup runs past the end of input that is not final.
    const char *markup(const char *lt)
    {
        const char *more = m_final ? m_end : nullptr;
        const char *p = lt + 1;
        if (p == m_end)
            return more;
        if (*p == '!') {
            if (m_end - p < 3 && !m_final)
                return nullptr;
            if (m_end - p >= 3 && p[1] == '-' && p[2] == '-')
                return skipComment(p + 3);
            const char *gt = m_greater.find(p);
            return gt ? gt + 1 : more;
        }
        if (*p == '?') {
            const char *gt = m_greater.find(p);
            return gt ? gt + 1 : more;
        }
        Tag tag;
        if (*p == '/') {
            tag.closing = true;
            ++p;
            if (p == m_end && !m_final)
                return nullptr;
        }
        if (p == m_end || !isAsciiAlnum(*p) || (*p >= '0' && *p <= '9')) {
            // Not a tag: a '<' in the text.
            if (m_capture != Capture::None)
                m_text.push_back('<');
            return lt + 1;
        }
        size_t length = 0;
        while (p < m_end && isAsciiAlnum(*p)) {
            if (length + 1 < sizeof tag.name)
                tag.name[length] = lower(*p);
            ++length;
            ++p;
        }
        if (length + 1 >= sizeof tag.name)
            tag.name[0] = '\0';  // a long name is none of ours
        tag.next = attributes(p, tag);
        if (!tag.complete)
            return more;
        handle(tag);
        return tag.next;
    }

    const char *skipComment(const char *p)
    {
        // The end of the comment: "-->".
        while (p < m_end) {
            const char *gt = m_greater.find(p);
            if (!gt)
                break;
            if (gt - p >= 2 && gt[-1] == '-' && gt[-2] == '-')
                return gt + 1;
            p = gt + 1;
        }
        return m_final ? m_end : nullptr;
    }

    // Reads the attributes from `p` to the end of the tag; keeps HREF.
    const char *attributes(const char *p, Tag &tag)
    {
        while (p < m_end) {
            while (p < m_end && (isHtmlSpace(*p) || *p == '/'))
                ++p;
            if (p == m_end)
                return m_end;
            if (*p == '>') {
                tag.complete = true;
                return p + 1;
            }
            const char *name = p;
            while (p < m_end && !isHtmlSpace(*p) && *p != '=' && *p != '>' && *p != '/')
                ++p;
            const std::string_view attribute(name, static_cast<size_t>(p - name));
            if (p == name)
                ++p;  // a stray character
            while (p < m_end && isHtmlSpace(*p))
                ++p;
            std::string_view value;
            if (p < m_end && *p == '=') {
                ++p;
                while (p < m_end && isHtmlSpace(*p))
                    ++p;
                if (p < m_end && (*p == '"' || *p == '\'')) {
                    const char *close = (*p == '"' ? m_quote : m_apostrophe).find(p + 1);
                    if (close) {
                        value = std::string_view(p + 1, static_cast<size_t>(close - p - 1));
                        p = close + 1;
                    } else {
                        // An unended quotation: the value runs to the end
                        // of the tag.
                        const char *gt = m_greater.find(p + 1);
                        const char *stop = gt ? gt : m_end;
                        value = std::string_view(p + 1, static_cast<size_t>(stop - p - 1));
                        p = stop;
                    }
                } else {
                    const char *start = p;
                    while (p < m_end && !isHtmlSpace(*p) && *p != '>')
                        ++p;
                    value = std::string_view(start, static_cast<size_t>(p - start));
                }
            }
            if (!tag.hasHref && attribute.size() == 4 && lower(attribute[0]) == 'h' && lower(attribute[1]) == 'r'
                && lower(attribute[2]) == 'e' && lower(attribute[3]) == 'f') {
                tag.hasHref = true;
                tag.href = value;
            }
        }
        return m_end;
    }

    Level &top() { return m_levels.back(); }

    void handle(const Tag &tag)
    {
        if (tag.closing) {
            if (is(tag, "a") || is(tag, "h3")) {
                finishCapture();
            } else if (is(tag, "dl")) {
                finishCapture();
                closeList();
            }
            return;
        }
        if (is(tag, "br")) {
            if (m_capture == Capture::Remark)
                m_text.push_back('\n');
            return;
        }
        const bool structural = is(tag, "dt") || is(tag, "dl") || is(tag, "dd") || is(tag, "h3") || is(tag, "a")
                                || is(tag, "hr") || is(tag, "h1");
        if (!structural)
            return;
        finishCapture();
        if (!is(tag, "hr") && !is(tag, "h1"))
            m_sawMarkup = true;
        if (is(tag, "dl")) {
            openList();
        } else if (is(tag, "h3")) {
            folder();
        } else if (is(tag, "a")) {
            bookmark(tag);
        } else if (is(tag, "dd")) {
            if (m_lastItem && m_lastItem->remark.empty()) {
                m_remarkItem = m_lastItem;
                startCapture(Capture::Remark);
            }
            m_lastItem = nullptr;
        } else {
            m_lastItem = nullptr;
        }
    }

    void openList()
    {
        if (m_openFolder)
            m_levels.push_back({m_openFolder, top().depth + 1, 0});
        else
            ++top().repeats;
        m_openFolder = nullptr;
        m_lastItem = nullptr;
    }

    void closeList()
    {
        if (top().repeats > 0)
            --top().repeats;
        else if (m_levels.size() > 1)
            m_levels.pop_back();
        m_openFolder = nullptr;
        m_lastItem = nullptr;
    }

    void folder()
    {
        m_openFolder = nullptr;
        m_lastItem = nullptr;
        if (top().depth >= MaxImportDepth()) {
            m_depthCut = true;
            return;
        }
        auto *folder = new URLFOLDER_T;
        top().folder->folders.push_back(folder);
        m_openFolder = folder;
        startCapture(Capture::FolderName);
    }

    void bookmark(const Tag &tag)
    {
        m_openFolder = nullptr;
        m_lastItem = nullptr;
        if (!tag.hasHref)
            return;
        std::string address = DecodeHtmlText(tag.href);
        if (address.compare(0, 6, "place:") == 0)
            return;
        auto *item = new URLITEM_T;
        item->address = NarrowFromUtf8(address, m_utf8);
        top().folder->items.push_back(item);
        m_lastItem = item;
        startCapture(Capture::Title);
    }

    void startCapture(Capture capture)
    {
        m_capture = capture;
        m_text.clear();
    }

    void finishCapture()
    {
        switch (m_capture) {
        case Capture::None:
            return;
        case Capture::FolderName:
            if (m_openFolder)
                m_openFolder->name = NarrowFromUtf8(inlineText(m_text), m_utf8);
            break;
        case Capture::Title:
            if (m_lastItem)
                m_lastItem->title = NarrowFromUtf8(inlineText(m_text), m_utf8);
            break;
        case Capture::Remark:
            if (m_remarkItem)
                m_remarkItem->remark = NarrowFromUtf8(remarkText(m_text), m_utf8);
            break;
        }
        m_capture = Capture::None;
        m_text.clear();
    }

    const char *m_begin = nullptr;
    const char *m_end = nullptr;
    bool m_final = false;
    const ImportControl &m_control;
    ProgressThrottle m_progress;
    Finder m_quote;
    Finder m_apostrophe;
    Finder m_greater;
    const bool m_utf8;

    std::vector<Level> m_levels;
    URLFOLDER_T *m_openFolder = nullptr;  // the folder of the last <H3>, until a list opens it
    URLITEM_T *m_lastItem = nullptr;      // the bookmark a <DD> would describe
    URLITEM_T *m_remarkItem = nullptr;
    Capture m_capture = Capture::None;
    std::string m_text;
    bool m_depthCut = false;
    bool m_sawMarkup = false;
};

}  // namespace

namespace {

bool startsWith(QByteArrayView bytes, const char *mark, qsizetype length)
{
    return bytes.size() >= length && std::memcmp(bytes.data(), mark, static_cast<size_t>(length)) == 0;
}

bool isUtf16(QByteArrayView bytes)
{
    return startsWith(bytes, "\xFF\xFE", 2) || startsWith(bytes, "\xFE\xFF", 2);
}

// UTF-16 with its byte-order mark, as UTF-8; an odd last byte is dropped.
QByteArray utf16ToUtf8(QByteArrayView bytes)
{
    const bool little = static_cast<unsigned char>(bytes[0]) == 0xFF;
    const qsizetype units = (bytes.size() - 2) / 2;
    QString text(units, Qt::Uninitialized);
    const auto *raw = reinterpret_cast<const unsigned char *>(bytes.data() + 2);
    for (qsizetype i = 0; i < units; ++i) {
        const unsigned char a = raw[2 * i];
        const unsigned char b = raw[2 * i + 1];
        text[i] = QChar(little ? char16_t(a | (b << 8)) : char16_t((a << 8) | b));
    }
    return text.toUtf8();
}

}  // namespace

bool ReadBookmarkHtml(QByteArrayView bytes, URLFOLDER_T *root, const ImportControl &control, bool *depthCut,
                      bool *sawMarkup)
{
    QByteArray converted;
    if (isUtf16(bytes)) {
        converted = utf16ToUtf8(bytes);
        bytes = converted;
    } else if (startsWith(bytes, "\xEF\xBB\xBF", 3)) {
        bytes = bytes.sliced(3);
    }
    Reader reader(root, control);
    bool cancelled = false;
    reader.feed(bytes.data(), bytes.data() + bytes.size(), true, 0, bytes.size(), cancelled);
    if (depthCut && reader.depthCut())
        *depthCut = true;
    if (sawMarkup)
        *sawMarkup = reader.sawBookmarkMarkup();
    return !cancelled;
}

ImportOutcome ImportBookmarkHtml(const QString &path, const ImportControl &control)
{
    const auto cannotRead = [&path](const QString &reason) {
        return ImportOutcome::failed(CannotReadMessage(path, reason));
    };
    QFile file(path);
    QString error;
    if (!OpenImportFile(file, kMaxFileSize, &error))
        return ImportOutcome::failed(error);
    const qint64 size = file.size();

    ImportOutcome outcome;
    outcome.root = DetachedFolder(NarrowText(ImportRootNameForFile(path)));
    bool depthCut = false;
    bool sawMarkup = false;
    const QByteArray head = file.peek(3);
    if (isUtf16(head)) {
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return cannotRead(file.errorString());
        if (!ReadBookmarkHtml(bytes, outcome.root.get(), control, &depthCut, &sawMarkup))
            return ImportOutcome::cancelled();
    } else {
        // A piece at a time, so the file is never held whole beside the
        // folders made from it.
        if (startsWith(head, "\xEF\xBB\xBF", 3))
            file.skip(3);
        Reader reader(outcome.root.get(), control);
        QByteArray buffer;
        qint64 used = file.pos();  // bytes of the file handed on for good
        qint64 piece = kPieceSize;
        for (;;) {
            const QByteArray more = file.read(piece);
            if (file.error() != QFileDevice::NoError)
                return cannotRead(file.errorString());
            const bool final = more.isEmpty() || file.atEnd();
            buffer.append(more);
            bool cancelled = false;
            const size_t taken = reader.feed(buffer.constData(), buffer.constData() + buffer.size(), final, used,
                                             qMax(size, used + buffer.size()), cancelled);
            if (cancelled)
                return ImportOutcome::cancelled();
            if (final)
                break;
            buffer.remove(0, static_cast<qsizetype>(taken));
            used += static_cast<qint64>(taken);
            // Markup longer than a piece: read more at a time, so a long one
            // is not scanned again and again.
            piece = taken == 0 ? piece * 2 : kPieceSize;
        }
        depthCut = reader.depthCut();
        sawMarkup = reader.sawBookmarkMarkup();
    }
    if (!sawMarkup)
        return ImportOutcome::failed(NotOfFormatMessage(path, QCoreApplication::translate("Import", "bookmark HTML file")));
    if (depthCut)
        outcome.message = DepthCutNote(true);
    return outcome;
}
