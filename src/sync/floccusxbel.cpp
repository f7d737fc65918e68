/*
 * Reads and writes the floccus XBEL server file. A FloccusSink receives the parser's callbacks and
 * collects entries in document order, each with the index of its enclosing folder, plus the
 * header's highest id and the Linkery metadata. build then repairs missing or repeated ids and
 * turns the entries into a SyncTree, gathering top-level bookmarks into the kRootItemsId folder.
 * Writing walks the tree with writeChildren, and writtenOrder replays that same walk so
 * SameServerFile can compare two trees without writing either. FloccusBasePieces splices a url
 * attribute into bytes already written instead of writing the tree again.
 */
#include "sync/floccusxbel.h"

#include "formats/xbelformat.h"
#include "formats/xmltext.h"
#include "store/datafile.h"

#include <QCoreApplication>
#include <QByteArrayView>

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
#include <unordered_set>

namespace {

// An entry as read, before ids are checked.
struct RawNode {
    std::uint64_t id = 0;  // 0: none usable
    std::size_t parent = 0;  // index into the entries; 0 is the root
    SyncKind kind = SyncKind::Folder;
    std::string title;
    std::string address;
    std::optional<std::string> remark;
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
        // Empty words from repeated spaces and words over 64 bytes are skipped, and nothing more
        // is taken once kKeptUploads tokens are in. Example: "ab12 x-y  cd" gives ab12 and cd.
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
    // A failed parse, zero and a value above kMaxFileId all give 0, which callers read as no
    // usable id.
    return ok && value > 0 && value <= kMaxFileId ? value : 0;
}

// "- highestId :N: for Floccus ..." as the extension reads it: the number
// between the first and the last colon.
std::uint64_t highestIdOfComment(QStringView comment)
{
    if (!comment.contains(QLatin1String("highestId :")))
        return 0;
    // Example: "- highestId :42: for Floccus ..." gives 42. A later colon, as in "highestId :42:
    // see a:b", widens the span, so the parse fails and the comment gives 0.
    const qsizetype first = comment.indexOf(u':');
    const qsizetype last = comment.lastIndexOf(u':');
    if (first < 0 || last <= first)
        return 0;
    return parseId(comment.mid(first + 1, last - first - 1).trimmed());
}

// What the sync makes of an XBEL document: its entries in document order
// with their ids, the highest id of the header comment, the Linkery
// metadata.
class FloccusSink : public XbelSink {
public:
    // restart resets `collected`, so whatever it held is discarded.
    explicit FloccusSink(Collected &collected) : m_collected(collected) { restart(); }

    void restart() override
    {
        // Starts over from the root entry alone, with only the root open.
        m_collected = Collected();
        m_collected.entries.push_back({});  // the root
        m_open.assign(1, 0);
    }

    bool folder(const XmlAttributes &attributes) override
    {
        // m_open counts the root too, so this refuses a folder once kMaxFolderDepth folders are
        // already open around it.
        if (static_cast<int>(m_open.size()) > kMaxFolderDepth) {
            refusal = QCoreApplication::translate("FloccusXbel", "its folders nest deeper than %1 levels").arg(kMaxFolderDepth);
            return false;
        }
        RawNode node;
        node.id = idOf(attributes);
        node.parent = m_open.back();
        m_collected.entries.push_back(std::move(node));
        // Only folders go onto m_open: the innermost open folder is the parent of whatever comes
        // next and receives the next folder title.
        m_open.push_back(m_collected.entries.size() - 1);
        return true;
    }

    void folderTitle(std::string &title) override { m_collected.entries[m_open.back()].title = std::move(title); }

    void folderEnd() override { m_open.pop_back(); }

    bool bookmark(const XmlAttributes &attributes) override
    {
        RawNode node;
        node.kind = SyncKind::Bookmark;
        node.id = idOf(attributes);
        node.parent = m_open.back();
        attributes.value("href", node.address);
        m_collected.entries.push_back(std::move(node));
        return true;
    }

    void bookmarkEnd(std::string &title, std::optional<std::string> &desc) override
    {
        // The bookmark was the last entry added, so nothing may be added between a bookmark and
        // its end.
        RawNode &node = m_collected.entries.back();
        node.title = std::move(title);
        node.remark = std::move(desc);
    }

    void metadata(const XmlAttributes &attributes) override
    {
        // Metadata of any other owner is ignored. A later Linkery metadata element replaces the
        // url and uploads of an earlier one.
        if (!attributes.value("owner", m_value) || m_value != "linkery")
            return;
        m_collected.remarksCarried = true;
        m_collected.url = attributes.value("url", m_value) ? QString::fromStdString(m_value) : QString();
        m_collected.uploads =
            attributes.value("uploads", m_value) ? uploadTokens(QByteArray::fromStdString(m_value)) : QByteArrayList();
    }

    void comment(std::string_view text) override
    {
        // A cheap check on the raw text before any UTF-8 conversion; the highest of all matching
        // comments is kept.
        if (text.find("highestId :") == std::string_view::npos)
            return;
        const QString comment = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        m_collected.highest = std::max(m_collected.highest, highestIdOfComment(comment));
    }

private:
    std::uint64_t idOf(const XmlAttributes &attributes)
    {
        // An absent id attribute gives 0, the same as an unusable one.
        return attributes.value("id", m_value) ? parseId(QString::fromStdString(m_value)) : 0;
    }

    Collected &m_collected;
    std::vector<std::size_t> m_open;  // the folders open, the root first
    std::string m_value;
};

// Reads the document the ways asked into `collected`.
bool collect(const QByteArray &bytes, Collected &collected, QString *error, XbelWays ways)
{
    FloccusSink sink(collected);
    // Any outcome other than Done counts as refused.
    return ReadXbelInto(bytes, sink, error, ways) == XmlRead::Done;
}

// Checks the ids, gives new ones where needed, and makes the tree.
void build(Collected &collected, FloccusFile &file)
{
    file.remarksCarried = collected.remarksCarried;
    file.url = collected.url;
    file.uploads = collected.uploads;
    std::unordered_set<std::uint64_t> seen;
    seen.reserve(collected.entries.size());
    // highest is first raised past every id in the file, so a new id never repeats one that
    // appears later in the document. Example: header 10 and ids 3, 3, 0 give 3, 11, 12.
    std::uint64_t highest = collected.highest;
    for (std::size_t i = 1; i < collected.entries.size(); ++i)
        highest = std::max(highest, collected.entries[i].id);
    for (std::size_t i = 1; i < collected.entries.size(); ++i) {
        RawNode &node = collected.entries[i];
        // The first entry with an id keeps it, and later repeats get new ones.
        if (node.id == 0 || !seen.insert(node.id).second) {
            node.id = ++highest;
            seen.insert(node.id);
            file.idsRepaired = true;
        }
    }
    SyncTree &tree = file.tree;
    tree.reserve(collected.entries.size() + 2);
    // Raised so the tree's highest id covers the ids just given out.
    tree.raiseHighestId(highest);
    // Entries come in document order, each after its parent, so adding
    // them in turn keeps every folder's order.
    bool holder = false;
    for (std::size_t i = 1; i < collected.entries.size(); ++i) {
        RawNode &raw = collected.entries[i];
        SyncNode node;
        node.id = raw.id;
        node.kind = raw.kind;
        // Ids are final before this loop, and a parent comes before its children, so the parent id
        // read here is the one the tree holds.
        node.parent = raw.parent == 0 ? kSyncRootId : collected.entries[raw.parent].id;
        if (node.parent == kSyncRootId && node.kind == SyncKind::Bookmark) {
            // The holder is added at the first top-level bookmark, so it takes that bookmark's
            // place among the root's children; later top-level bookmarks join it.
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
            // An absent desc is an empty remark only in a Linkery file; otherwise the remark stays
            // unknown.
            if (raw.remark)
                node.remark = XmlSafeUtf8(std::move(*raw.remark));
            else if (file.remarksCarried)
                node.remark = std::string();
        }
        tree.add(std::move(node));
    }
}


// Writes the entries of a folder, the folder kRootItemsId as its contents
// at its place.
void writeChildren(XbelWriter &xml, const SyncTree &tree, const SyncNode &folder, int depth)
{
    for (std::uint64_t id : folder.children) {
        const SyncNode &child = *tree.find(id);
        // The holder's contents are written at its own depth, with no folder element of their own,
        // as they stood when read.
        if (child.id == kRootItemsId) {
            writeChildren(xml, tree, child, depth);
        } else if (child.isFolder()) {
            xml.folderStart(depth, child.id);
            xml.title(depth + 1, child.title);
            writeChildren(xml, tree, child, depth + 1);
            xml.folderEnd(depth);
        } else {
            xml.bookmark(depth, child.address, child.title, child.remark ? std::string_view(*child.remark) : std::string_view(),
                         child.id);
        }
    }
}

}  // namespace

bool ReadFloccusXbel(const QByteArray &bytes, FloccusFile &file, QString *error)
{
    // Reset first, so a refused document leaves an empty FloccusFile rather than earlier contents.
    file = FloccusFile();
    Collected collected;
    if (!collect(bytes, collected, error, XbelWays::Both))
        return false;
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
    // Iterative walk with a child cursor for each open folder, replaying writeChildren. The holder
    // is not listed itself but its contents are, and neither it nor the root adds a closing null.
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
    // Nulls stand for folder ends and match only each other.
    if (!a || !b)
        return a == b;
    if (a->id != b->id || a->kind != b->kind || a->title != b->title)
        return false;
    if (a->isFolder())
        return true;
    static const std::string none;
    // The writer writes an absent remark as an empty one, so the two compare equal here.
    return a->address == b->address && a->remark.value_or(none) == b->remark.value_or(none);
}

}  // namespace

bool SameServerFile(const SyncTree &a, const SyncTree &b)
{
    // The header comment carries the highest id, so differing ids mean different files.
    if (a.highestId() != b.highestId())
        return false;
    const std::vector<const SyncNode *> left = writtenOrder(a);
    const std::vector<const SyncNode *> right = writtenOrder(b);
    // The four-iterator std::equal also requires equal lengths.
    return std::equal(left.begin(), left.end(), right.begin(), right.end(), sameAsWritten);
}

namespace floccus_testing {

bool ReadWithStreamReader(const QByteArray &bytes, FloccusFile &file, QString *error)
{
    // Uses the full document reader only, so its result can be set against the quick reader's.
    file = FloccusFile();
    Collected collected;
    if (!collect(bytes, collected, error, XbelWays::DocumentOnly))
        return false;
    build(collected, file);
    return true;
}

bool QuickReaderTakes(const QByteArray &bytes)
{
    Collected collected;
    FloccusSink sink(collected);
    // Any result other than NotTaken counts as taken, not only Done.
    return ReadXbelInto(bytes, sink, nullptr, XbelWays::QuickOnly) != XmlRead::NotTaken;
}

}  // namespace floccus_testing

std::array<QByteArrayView, 3> FloccusBasePieces(const QByteArray &fileBytes, const QString &url, QByteArray &attribute)
{
    static const QByteArray owner = "<metadata owner=\"linkery\"";
    const qsizetype at = fileBytes.indexOf(owner);
    // Without the Linkery metadata or a url nothing is added, and the whole file is the first
    // piece.
    if (at < 0 || url.isEmpty())
        return {QByteArrayView(fileBytes), QByteArrayView(), QByteArrayView()};
    attribute = " url=\"";
    AppendXmlEscaped(attribute, url.toStdString(), XmlEscape::Attribute);
    attribute += '"';
    // The attribute goes straight after owner, where FloccusXbelBytes puts url, ahead of any
    // uploads attribute, so the result matches writing with the url. `attribute` belongs to the
    // caller, so the middle view stays valid after return.
    const qsizetype split = at + owner.size();
    return {QByteArrayView(fileBytes.constData(), split), QByteArrayView(attribute),
            QByteArrayView(fileBytes.constData() + split, fileBytes.size() - split)};
}

QByteArray FloccusBaseBytes(const QByteArray &fileBytes, const QString &url)
{
    QByteArray attribute;
    const auto pieces = FloccusBasePieces(fileBytes, url, attribute);
    // An empty middle piece means nothing was added, so the bytes are returned as they are.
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
    out += kXbelProlog;
    // The header comment is in the form highestIdOfComment reads back.
    out += "<xbel version=\"1.0\">\n"
           "<!--- highestId :";
    out += QByteArray::number(static_cast<qulonglong>(tree.highestId()));
    out += ": for Floccus bookmark sync browser extension -->\n"
           "<info>\n  <metadata owner=\"linkery\"";
    if (!url.isEmpty()) {
        out += " url=\"";
        AppendXmlEscaped(out, url.toStdString(), XmlEscape::Attribute);
        out += '"';
    }
    if (!uploads.isEmpty()) {
        out += " uploads=\"";
        // At most kKeptUploads tokens are written, the first ones of the list.
        out += uploads.mid(0, kKeptUploads).join(' ');
        out += '"';
    }
    out += "/>\n</info>\n";
    // The tree's texts are XML-safe (TreeText, XmlSafeUtf8).
    XbelWriter xml(out, false, true);
    writeChildren(xml, tree, tree.root(), 0);
    out += "</xbel>\n";
    return out;
}
