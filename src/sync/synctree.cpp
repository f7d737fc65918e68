/*
 * Converts a book, whose folders and items sit in separate lists with texts in the code page, into
 * the SyncTree that sync merges, and converts texts back and forth between the two forms. SyncTree
 * keeps its nodes in one vector, with an IdIndex from id to position. put and add are the only
 * ways in, and both keep the bookmark count and the highest id current. BookToTree walks the book
 * twice: once to count nodes for a single reservation, then to put nodes with their children lists
 * already filled. It borrows from a base tree both the mix of folders and bookmarks and any texts
 * the code page would lose. The id helpers give ids to records holding 0 and rename ids by a map.
 */
#include "sync/synctree.h"

#include "formats/xmltext.h"
#include "platform/codepage.h"

#include <QByteArrayView>
#include <QString>

#include <algorithm>

std::string RootItemsFolderName()
{
    // The fixed name goes through BookText, so it is stored in the book's code page rather than as
    // UTF-8.
    return BookText("根目录书签");
}

SyncTree::SyncTree()
{
    // The root is put, not added, since it has no parent list to join. Every tree starts with it,
    // so root() and find(kSyncRootId) never return null.
    SyncNode root;
    root.id = kSyncRootId;
    root.kind = SyncKind::Folder;
    put(std::move(root));
}

const SyncNode *SyncTree::find(std::uint64_t id) const
{
    const std::uint32_t at = m_index.find(id);
    return at == IdIndex::kNone ? nullptr : &m_nodes[at];
}

SyncNode *SyncTree::find(std::uint64_t id)
{
    const std::uint32_t at = m_index.find(id);
    return at == IdIndex::kNone ? nullptr : &m_nodes[at];
}

SyncNode &SyncTree::add(SyncNode node)
{
    const std::uint64_t id = node.id;
    // The parent's position is looked up before put, whose push_back may move the vector; a
    // position survives that where a reference would not. The parent must already be in the tree.
    const std::uint32_t parent = m_index.find(node.parent);
    SyncNode &added = put(std::move(node));
    // `added` is still valid here, because push_back on a children list does not move m_nodes.
    m_nodes[parent].children.push_back(id);
    return added;
}

SyncNode &SyncTree::put(SyncNode node)
{
    raiseHighestId(node.id);
    // The new node is counted first; if it replaces one, the old node's count is taken back. So
    // replacing a bookmark with a folder lowers the count by one.
    m_bookmarks += !node.isFolder();
    const std::uint32_t at = m_index.find(node.id);
    if (at != IdIndex::kNone) {
        m_bookmarks -= !m_nodes[at].isFolder();
        m_nodes[at] = std::move(node);
        return m_nodes[at];
    }
    // A new id gets the next position in m_nodes, and the index records it.
    m_index.set(node.id, static_cast<std::uint32_t>(m_nodes.size()));
    m_nodes.push_back(std::move(node));
    return m_nodes.back();
}

void SyncTree::raiseHighestId(std::uint64_t id)
{
    // kRootItemsId, the largest uint64 value, is left out so it never becomes the base for new
    // ids.
    if (id != kRootItemsId && id > m_highestId)
        m_highestId = id;
}

int SyncTree::folderDepth() const
{
    int deepest = 0;
    // Depth-first over folders only, carrying each one's depth: the root is 0, a root folder 1,
    // its sub-folder 2. Bookmarks are skipped, so a tree holding only the root gives 0.
    std::vector<std::pair<std::uint64_t, int>> stack{{kSyncRootId, 0}};
    while (!stack.empty()) {
        const auto [id, depth] = stack.back();
        stack.pop_back();
        deepest = std::max(deepest, depth);
        for (std::uint64_t child : find(id)->children) {
            if (find(child)->isFolder())
                stack.push_back({child, depth + 1});
        }
    }
    return deepest;
}

std::string TreeText(const std::string &bookText)
{
    // Under a UTF-8 code page the bytes already are UTF-8 and only need XML cleaning. Otherwise
    // they are first decoded from the code page, and the cleaned result is encoded as UTF-8.
    if (platform::isUtf8CodePage())
        return XmlSafeUtf8(bookText);
    return XmlSafeText(platform::fromNarrow(bookText)).toStdString();
}

std::string TreeRemark(const std::string &bookRemark)
{
    std::string text = TreeText(bookRemark);
    if (text.find('\r') == std::string::npos)
        return text;
    // CR LF is the book's line break, LF the tree's; a lone CR stays what it
    // is (the server file writes it as a character reference), so it comes
    // back as one character and never grows into a line break.
    std::string lines;
    lines.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "a\r\nb\rc" becomes "a\nb\rc": only a CR directly followed by LF is folded.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            lines += '\n';
            ++i;
        } else {
            lines += text[i];
        }
    }
    return lines;
}

std::string BookText(const std::string &treeText)
{
    if (platform::isUtf8CodePage())
        return treeText;
    // Outside UTF-8, the tree's UTF-8 is decoded and narrowed to the code page by
    // platform::toNarrow.
    return platform::toNarrow(QString::fromUtf8(treeText.data(), static_cast<qsizetype>(treeText.size())));
}

std::string BookRemark(const std::string &treeRemark)
{
    std::string text = BookText(treeRemark);
    if (text.find('\n') == std::string::npos)
        return text;
    std::string lines;
    // Every LF becomes CR LF, including one after a lone CR, so tree "a\rb\nc" gives book
    // "a\rb\r\nc". The 16 spare bytes leave room for a few added CRs.
    lines.reserve(text.size() + 16);
    for (char c : text) {
        if (c == '\n')
            lines += '\r';
        lines += c;
    }
    return lines;
}

bool SameTreeText(const std::string &bookText, const std::string &treeText)
{
    // A tree text holds only what XML can; a book text equal to it is one
    // TreeText leaves as it is, under UTF-8.
    if (platform::isUtf8CodePage() && bookText == treeText)
        return true;
    // Otherwise the tree text is built and compared whole.
    return TreeText(bookText) == treeText;
}

bool SameTreeRemark(const std::string &bookRemark, const std::string &treeRemark)
{
    if (platform::isUtf8CodePage()) {
        // The book's CR LF against the tree's LF, byte by byte.
        std::size_t b = 0, t = 0;
        const std::size_t bn = bookRemark.size(), tn = treeRemark.size();
        while (b < bn && t < tn) {
            char c = bookRemark[b++];
            if (c == '\r' && b < bn && bookRemark[b] == '\n') {
                ++b;
                c = '\n';
            }
            if (c != treeRemark[t++])
                return TreeRemark(bookRemark) == treeRemark;
        }
        if (b == bn && t == tn)
            return true;
    }
    return TreeRemark(bookRemark) == treeRemark;
}

namespace {

// The tree text of a book text; under a code page other than UTF-8, the base
// text when the book holds that text as the code page can.
std::string treeTextBesideBase(const std::string &bookText, const std::string *baseText, bool utf8)
{
    // Only under a non-UTF-8 code page: a base text whose book form equals the book's text is kept
    // as it is. It then keeps the base's characters rather than what a round trip through the code
    // page gives.
    if (!utf8 && baseText && BookText(*baseText) == bookText)
        return *baseText;
    return TreeText(bookText);
}

std::string treeRemarkBesideBase(const std::string &bookRemark, const std::optional<std::string> *baseRemark,
                                 bool utf8)
{
    // Works as for texts; a base node with no remark (nullopt) is never used.
    if (!utf8 && baseRemark && baseRemark->has_value() && BookRemark(**baseRemark) == bookRemark)
        return **baseRemark;
    return TreeRemark(bookRemark);
}

// The children of a folder of the book in the tree's one list: its folders
// and its items each in their order, mixed as in the base folder.
std::vector<std::uint64_t> mixedChildren(const FolderList &folders, const ItemList &items, const SyncNode *baseFolder)
{
    std::vector<std::uint64_t> children;
    children.reserve(folders.size() + items.size());
    // Without a base folder, or when one of the lists is empty, there is nothing to mix: folders
    // come first, then items.
    if (!baseFolder || folders.empty() || items.empty()) {
        for (const URLFOLDER_T *f : folders)
            children.push_back(f->id);
        for (const URLITEM_T *i : items)
            children.push_back(i->id);
        return children;
    }
    IdIndex position;
    position.reserve(baseFolder->children.size());
    for (std::size_t i = 0; i < baseFolder->children.size(); ++i)
        position.set(baseFolder->children[i], static_cast<std::uint32_t>(i));
    // A record not in the base folder takes the place of the one before it.
    auto keys = [&position](auto begin, auto end) {
        std::vector<std::pair<double, std::uint64_t>> keyed;
        double last = -1;
        for (auto it = begin; it != end; ++it) {
            const std::uint32_t found = position.find((*it)->id);
            // A record's key is its position in the base folder. A record absent there takes the
            // key of the one before it plus 1e-9, or just above -1 when it leads. With base [F1,
            // I1, F2], folders [F1, F2] and items [I1, I2], the keys are F1 0, F2 2, I1 1 and I2
            // 1.000000001.
            last = found == IdIndex::kNone ? last + 1e-9 : static_cast<double>(found);
            keyed.push_back({last, (*it)->id});
        }
        return keyed;
    };
    const auto f = keys(folders.begin(), folders.end());
    const auto i = keys(items.begin(), items.end());
    std::size_t a = 0, b = 0;
    while (a < f.size() || b < i.size()) {
        // Merges the two keyed lists, a folder going first on equal keys; the example gives F1,
        // I1, I2, F2. Each list keeps its own book order, even where its keys do not rise.
        if (b == i.size() || (a < f.size() && f[a].first <= i[b].first))
            children.push_back(f[a++].second);
        else
            children.push_back(i[b++].second);
    }
    return children;
}

}  // namespace

SyncTree BookToTree(const URLBOOK_T &book, const SyncTree *base)
{
    const bool utf8 = platform::isUtf8CodePage();
    SyncTree tree;
    // Base nodes are looked up by id, so a record only borrows from a base node with the same id.
    auto baseNode = [base](std::uint64_t id) { return base ? base->find(id) : nullptr; };
    auto addFolder = [&](const URLFOLDER_T *folder, std::uint64_t parent) {
        const SyncNode *old = baseNode(folder->id);
        SyncNode node;
        node.id = folder->id;
        node.parent = parent;
        node.kind = SyncKind::Folder;
        node.title = treeTextBesideBase(folder->name, old ? &old->title : nullptr, utf8);
        // Only a base node that is a folder supplies the mix. An id that was a bookmark in the
        // base gets the folders-first order.
        node.children = mixedChildren(folder->folders, folder->items, old && old->isFolder() ? old : nullptr);
        return node;
    };
    // Nodes are made with their children lists filled, so they are put in
    // place rather than added.
    std::size_t count = 0;
    // The first pass counts folders and items, so that one reserve covers every node plus the
    // root.
    WalkBook(
        book, [&count](URLFOLDER_T *, URLFOLDER_T *, int) { ++count; }, [&count](URLITEM_T *, URLFOLDER_T *) { ++count; });
    tree.reserve(count + 1);
    // The root's list holds the book's root folders only, in their order.
    SyncNode &root = *tree.find(kSyncRootId);
    for (const URLFOLDER_T *f : book.folders)
        root.children.push_back(f->id);
    WalkBook(
        book,
        [&](URLFOLDER_T *folder, URLFOLDER_T *parent, int) {
            // A folder's parent is its book parent, or the tree root for a root folder.
            tree.put(addFolder(folder, parent ? parent->id : kSyncRootId));
        },
        [&](URLITEM_T *item, URLFOLDER_T *folder) {
            const SyncNode *old = baseNode(item->id);
            SyncNode node;
            node.id = item->id;
            node.parent = folder->id;
            node.kind = SyncKind::Bookmark;
            node.title = treeTextBesideBase(item->title, old ? &old->title : nullptr, utf8);
            node.address = treeTextBesideBase(item->address, old ? &old->address : nullptr, utf8);
            node.remark = treeRemarkBesideBase(item->remark, old ? &old->remark : nullptr, utf8);
            // Bookmarks are put directly, because mixedChildren has already named them in their
            // folder's children list.
            tree.put(std::move(node));
        });
    return tree;
}

std::uint64_t HighestBookId(const URLBOOK_T &book)
{
    std::uint64_t highest = 0;
    auto raise = [&highest](std::uint64_t id) {
        if (id != kRootItemsId && id > highest)
            highest = id;
    };
    WalkBook(
        book, [&](URLFOLDER_T *f, URLFOLDER_T *, int) { raise(f->id); }, [&](URLITEM_T *i, URLFOLDER_T *) { raise(i->id); });
    return highest;
}

std::uint64_t AssignMissingIds(URLBOOK_T &book, std::uint64_t highest)
{
    // New ids continue above both `highest` and every id in the book, and id 0 marks a record
    // without one. With highest 10, book ids up to 12 and two records without ids, those get 13
    // and 14, and 14 is returned.
    highest = std::max(highest, HighestBookId(book));
    WalkBook(
        book,
        [&](URLFOLDER_T *f, URLFOLDER_T *, int) {
            if (f->id == 0)
                f->id = ++highest;
        },
        [&](URLITEM_T *i, URLFOLDER_T *) {
            if (i->id == 0)
                i->id = ++highest;
        });
    return highest;
}

void RekeyBook(URLBOOK_T &book, const std::unordered_map<std::uint64_t, std::uint64_t> &rekeys)
{
    if (rekeys.empty())
        return;
    auto rekey = [&rekeys](std::uint64_t &id) {
        // Each id is looked up once, so mappings do not chain: with 5→6 and 6→7, record 5 becomes
        // 6 and record 6 becomes 7. Ids not in the map stay as they are.
        const auto it = rekeys.find(id);
        if (it != rekeys.end())
            id = it->second;
    };
    WalkBook(
        book, [&](URLFOLDER_T *f, URLFOLDER_T *, int) { rekey(f->id); }, [&](URLITEM_T *i, URLFOLDER_T *) { rekey(i->id); });
}
