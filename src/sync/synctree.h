#pragma once
// The tree that sync merges: folders and bookmarks with their sync ids, in
// the shape the server file has (one ordered list of children per folder,
// folders and bookmarks mixed), texts in UTF-8.
//
// The book's side: BookToTree makes the tree of a book whose records all
// carry ids. Bookmarks at the top of a server file have no place in the
// book (its root list holds folders only); they live in one root folder of
// the book with the reserved id kRootItemsId, which the server file does not
// hold as a folder: its bookmarks stand at the top there.

#include "store/urlbook.h"
#include "sync/idindex.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// The tree's root: the book's root list, the server file's <xbel>.
inline constexpr std::uint64_t kSyncRootId = 0;
// The root folder of the book holding the bookmarks that stand at the top of
// the server file.
inline constexpr std::uint64_t kRootItemsId = ~std::uint64_t(0);
// Ids written to a server file stay below 2^53, so a program that reads
// them as double-precision numbers reads them exactly.
inline constexpr std::uint64_t kMaxFileId = (std::uint64_t(1) << 53) - 1;

// The name of the book's folder of top-level bookmarks when sync makes it.
std::string RootItemsFolderName();

enum class SyncKind : std::uint8_t { Folder, Bookmark };

struct SyncNode {
    std::uint64_t id = 0;
    std::uint64_t parent = kSyncRootId;
    SyncKind kind = SyncKind::Folder;
    std::string title;
    std::string address;                // bookmarks only
    std::optional<std::string> remark;  // bookmarks only, line breaks as LF (a lone CR kept); none: the side does not carry remarks
    std::vector<std::uint64_t> children;  // folders only, in order

    bool isFolder() const { return kind == SyncKind::Folder; }
};

class SyncTree {
public:
    SyncTree();

    const SyncNode &root() const { return *find(kSyncRootId); }
    const SyncNode *find(std::uint64_t id) const;
    SyncNode *find(std::uint64_t id);
    bool contains(std::uint64_t id) const { return m_index.contains(id); }

    // Appends `node` to the children of the folder `node.parent`, which must
    // exist; the id must be new. Returns the node in the tree.
    SyncNode &add(SyncNode node);
    // Puts `node` in as it is, its parent's list untouched: for builders that
    // fill every children list themselves.
    SyncNode &put(SyncNode node);

    // Every node, the root first, in no particular order.
    const std::vector<SyncNode> &nodes() const { return m_nodes; }
    std::size_t size() const { return m_nodes.size(); }
    std::size_t bookmarkCount() const { return m_bookmarks; }

    // The highest id ever given out in this tree's id space: at least every
    // id it holds (kRootItemsId aside); a server file may name a higher one.
    std::uint64_t highestId() const { return m_highestId; }
    void raiseHighestId(std::uint64_t id);

    // Pre-order: each folder before its children, children in order.
    template <class F>
    void walk(F &&visit) const;

    // Depth of the deepest folder below the root (a root folder is 1).
    int folderDepth() const;

    // Room for `n` nodes: adding nodes may move the others (pointers and
    // references to nodes stay valid only while none is added).
    void reserve(std::size_t n)
    {
        m_nodes.reserve(n);
        m_index.reserve(n);
    }

private:
    std::vector<SyncNode> m_nodes;
    IdIndex m_index;
    std::size_t m_bookmarks = 0;
    std::uint64_t m_highestId = 0;
};

template <class F>
void SyncTree::walk(F &&visit) const
{
    std::vector<std::pair<const SyncNode *, std::size_t>> stack{{&root(), 0}};
    while (!stack.empty()) {
        auto &[node, next] = stack.back();
        if (next == node->children.size()) {
            stack.pop_back();
            continue;
        }
        const SyncNode *child = find(node->children[next++]);
        visit(*child);
        if (child->isFolder())
            stack.push_back({child, 0});
    }
}

// Texts between the book (code page, remarks with CR LF) and the tree
// (UTF-8 that XML 1.0 can hold, remarks with LF; a lone CR stays one). A
// character XML cannot hold becomes U+FFFD.
std::string TreeText(const std::string &bookText);
std::string TreeRemark(const std::string &bookRemark);
std::string BookText(const std::string &treeText);
std::string BookRemark(const std::string &treeRemark);
// Whether TreeText(bookText) == treeText, TreeRemark(bookRemark) ==
// treeRemark, without making the tree's text when it need not be made.
bool SameTreeText(const std::string &bookText, const std::string &treeText);
bool SameTreeRemark(const std::string &bookRemark, const std::string &treeRemark);

// The tree of the book, whose folders and items must all carry ids. Each
// folder's folders and bookmarks keep their order in the book; how the two
// mix comes from the same folder in `base` when there is one (the book keeps
// them in two lists), else folders come first. A text of the book that
// equals a base text in the book's code page is taken as that base text, so
// characters the code page cannot hold are not lost by a round trip.
SyncTree BookToTree(const URLBOOK_T &book, const SyncTree *base = nullptr);

// The highest id the book's records carry (kRootItemsId aside).
std::uint64_t HighestBookId(const URLBOOK_T &book);

// Gives every folder and item of the book without an id a new one, counting
// up from `highest` + 1; returns the highest id given or kept.
std::uint64_t AssignMissingIds(URLBOOK_T &book, std::uint64_t highest);

// Changes the ids of the book's records by `rekeys` (old id to new id).
void RekeyBook(URLBOOK_T &book, const std::unordered_map<std::uint64_t, std::uint64_t> &rekeys);

// The book in one order: each folder (with its parent, nullptr for a root
// folder, and its depth, 1 for a root folder), then its sub-folders each with
// everything below it, then its items (with their folder).
template <class VisitFolder, class VisitItem>
void WalkBook(const URLBOOK_T &book, VisitFolder &&visitFolder, VisitItem &&visitItem)
{
    struct Level {
        URLFOLDER_T *folder;
        FolderList::const_iterator next;
        FolderList::const_iterator end;
    };
    std::vector<Level> stack{{nullptr, book.folders.begin(), book.folders.end()}};
    while (!stack.empty()) {
        Level &level = stack.back();
        if (level.next == level.end) {
            URLFOLDER_T *done = level.folder;
            stack.pop_back();
            if (done) {
                for (URLITEM_T *item : done->items)
                    visitItem(item, done);
            }
            continue;
        }
        URLFOLDER_T *folder = *level.next++;
        visitFolder(folder, level.folder, static_cast<int>(stack.size()));
        stack.push_back({folder, folder->folders.begin(), folder->folders.end()});
    }
}
