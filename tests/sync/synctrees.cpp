/*
 * Turns the indented-line notation into sync trees and books and back. parse() is the one reader:
 * it splits each non-blank line into a depth and a SyncNode. tree() and fillBook() both consume
 * its Line records, each keeping a stack of the folders still open at the current depth. text()
 * writes a SyncTree back into the same lines through writeNode(), and text(book) goes through
 * BookToTree so that a book and a tree can be compared as strings. escape() and unescape() map a
 * line break to the two characters backslash and n, and back.
 */
#include "synctrees.h"

#include <sstream>
#include <stdexcept>
#include <vector>

namespace synctest {

namespace {

// One parsed line: depth is its indent in blanks divided by two, and node carries the kind, id,
// title, address and remark read from it.
struct Line {
    int depth;
    SyncNode node;
};

// Only a backslash directly followed by n becomes a line break; any other backslash is copied as
// it stands, so the four characters a\nb give a, a line break, b.
std::string unescape(std::string text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string escape(const std::string &text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

std::vector<std::string> fields(const std::string &text)
{
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t bar = text.find(" | ", from);
        parts.push_back(text.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
        if (bar == std::string::npos)
            return parts;
        from = bar + 3;
    }
}

// With remarks true, a bookmark without a third field gets a known empty remark; with it false,
// the remark is left as SyncNode leaves it.
std::vector<Line> parse(const std::string &spec, bool remarks)
{
    std::vector<Line> lines;
    std::istringstream in(spec);
    std::string raw;
    while (std::getline(in, raw)) {
        // Lines holding only blanks, or nothing, are skipped.
        if (raw.find_first_not_of(' ') == std::string::npos)
            continue;
        const std::size_t indent = raw.find_first_not_of(' ');
        Line line;
        // Integer division: three blanks give depth 1, just as two do.
        line.depth = static_cast<int>(indent / 2);
        const std::string body = raw.substr(indent);
        const std::size_t space = body.find(' ');
        const std::string head = body.substr(0, space);
        const std::string rest = space == std::string::npos ? std::string() : body.substr(space + 1);
        // Any head not starting with F is a bookmark. An id of "H" stands for kRootItemsId; any
        // other id goes through std::stoull, which throws on text that is not a number.
        line.node.kind = head[0] == 'F' ? SyncKind::Folder : SyncKind::Bookmark;
        line.node.id = head.substr(1) == "H" ? kRootItemsId : std::stoull(head.substr(1));
        if (line.node.isFolder()) {
            line.node.title = unescape(rest);
        } else {
            const auto parts = fields(rest);
            line.node.title = unescape(parts[0]);
            // The address is taken as written, without unescape, unlike the title and the remark.
            line.node.address = parts.size() > 1 ? parts[1] : std::string();
            if (parts.size() > 2)
                line.node.remark = unescape(parts[2]);
            else if (remarks)
                line.node.remark = std::string();
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// A folder is followed by its children in the tree's child order, one level deeper. A remark is
// written only when it is known and not empty, so an unknown remark and an empty one give the same
// line.
void writeNode(const SyncTree &tree, const SyncNode &node, int depth, std::string &out)
{
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    const std::string id = node.id == kRootItemsId ? "H" : std::to_string(node.id);
    if (node.isFolder()) {
        out += "F" + id + " " + escape(node.title) + "\n";
        for (std::uint64_t child : node.children)
            writeNode(tree, *tree.find(child), depth + 1, out);
    } else {
        out += "B" + id + " " + escape(node.title) + " | " + node.address;
        if (node.remark && !node.remark->empty())
            out += " | " + escape(*node.remark);
        out += "\n";
    }
}

}  // namespace

SyncTree tree(const std::string &spec, bool remarks)
{
    SyncTree result;
    // open holds the parent id for each depth, starting with the sync root. Resizing to depth+1
    // closes every folder deeper than this line, so its parent is the last entry. For "F1 A\n  B2
    // x": F1 at depth 0 gets the root as parent and pushes 1; B2 at depth 1 keeps [root, 1] and
    // gets parent 1.
    std::vector<std::uint64_t> open{kSyncRootId};
    for (Line &line : parse(spec, remarks)) {
        open.resize(static_cast<std::size_t>(line.depth) + 1);
        line.node.parent = open.back();
        // The id and the kind are read before the node is moved into the tree.
        const std::uint64_t id = line.node.id;
        const bool folder = line.node.isFolder();
        result.add(std::move(line.node));
        if (folder)
            open.push_back(id);
    }
    return result;
}

std::string text(const SyncTree &tree)
{
    std::string out;
    for (std::uint64_t child : tree.root().children)
        writeNode(tree, *tree.find(child), 0, out);
    return out;
}

void fillBook(URLBOOK_T &book, const std::string &spec)
{
    // Unlike tree(), open has no entry for the top level, so it is resized to depth. At depth 0 it
    // is empty, and a folder goes into book.folders.
    std::vector<URLFOLDER_T *> open;
    URLFOLDER_T *holder = nullptr;
    for (Line &line : parse(spec, true)) {
        open.resize(static_cast<std::size_t>(line.depth));
        if (line.node.isFolder()) {
            auto *folder = new URLFOLDER_T;
            folder->id = line.node.id;
            folder->name = line.node.title;
            (open.empty() ? book.folders : open.back()->folders).push_back(folder);
            open.push_back(folder);
        } else {
            auto *item = new URLITEM_T;
            item->id = line.node.id;
            item->title = line.node.title;
            item->address = line.node.address;
            // An unknown remark becomes an empty one.
            item->remark = BookRemark(line.node.remark.value_or(""));
            if (open.empty()) {
                // All top-level bookmarks share one holder folder. It is created at the first of
                // them and appended to book.folders at that point, so it stands after the
                // top-level folders written before that bookmark.
                if (!holder) {
                    holder = new URLFOLDER_T;
                    holder->id = kRootItemsId;
                    holder->name = RootItemsFolderName();
                    book.folders.push_back(holder);
                }
                holder->items.push_back(item);
            } else {
                open.back()->items.push_back(item);
            }
        }
    }
}

void clearIds(URLBOOK_T &book)
{
    // Sets to 0 the id of each folder and item that WalkBook visits.
    WalkBook(
        book, [](URLFOLDER_T *f, URLFOLDER_T *, int) { f->id = 0; }, [](URLITEM_T *i, URLFOLDER_T *) { i->id = 0; });
}

std::string text(const URLBOOK_T &book)
{
    return text(BookToTree(book));
}

}  // namespace synctest
