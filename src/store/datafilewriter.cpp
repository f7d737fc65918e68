// The data file's text, written token by token without the archive library:
// the same bytes Boost's text archive writes for the book (the tests hold
// the two to that), several times faster, into one buffer that a save hands
// to another thread.
#include "store/datafile.h"

#include <charconv>
#include <cstring>

namespace {

class ArchiveText {
public:
    explicit ArchiveText(QByteArray &out) : m_out(out) {}

    void number(uint64_t value, char separator = ' ')
    {
        if (m_started)
            separate(separator);
        m_started = true;
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        m_out.append(digits, end - digits);
    }

    // Length, one blank, the bytes; every line feed among them as CR LF.
    void string(const std::string &text)
    {
        number(text.size());
        m_out.append(' ');
        const char *p = text.data();
        const char *end = p + text.size();
        while (p < end) {
            const char *lf = static_cast<const char *>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
            if (!lf) {
                m_out.append(p, end - p);
                break;
            }
            m_out.append(p, lf - p);
            m_out.append("\r\n", 2);
            p = lf + 1;
        }
    }

    // A class's tracking flag and version, at its first appearance only.
    void announce(bool &announced, int tracking)
    {
        if (announced)
            return;
        announced = true;
        number(tracking);
        number(0);
    }

private:
    void separate(char separator)
    {
        if (separator == '\n')
            m_out.append("\r\n", 2);
        else
            m_out.append(separator);
    }

    QByteArray &m_out;
    bool m_started = false;
};

// Roughly the size of the text, so the buffer grows once or twice.
qsizetype estimate(const URLBOOK_T &book)
{
    qsizetype bytes = 64;
    std::vector<const URLFOLDER_T *> pending(book.folders.begin(), book.folders.end());
    while (!pending.empty()) {
        const URLFOLDER_T *folder = pending.back();
        pending.pop_back();
        bytes += 32 + qsizetype(folder->name.size());
        for (const URLITEM_T *item : folder->items)
            bytes += 32 + qsizetype(item->title.size() + item->address.size() + item->remark.size());
        pending.insert(pending.end(), folder->folders.begin(), folder->folders.end());
    }
    return bytes;
}

}  // namespace

QByteArray DataFileBytes(const URLBOOK_T &book)
{
    QByteArray out;
    out.reserve(estimate(book));
    ArchiveText text(out);
    bool folderListClass = false, folderClass = false, itemListClass = false, itemClass = false;
    uint64_t objects = 0;

    text.number(22);
    out.append(" serialization::archive");
    text.number(kDataFileVersion);
    bool bookClass = false;
    text.announce(bookClass, 0);
    text.string(book.password);

    auto folderList = [&](const FolderList &folders) {
        text.announce(folderListClass, 0);
        text.number(folders.size());
        text.number(0);  // item version
    };
    auto itemList = [&](const ItemList &items) {
        text.announce(itemListClass, 0);
        text.number(items.size());
        text.number(0);
        for (const URLITEM_T *item : items) {
            text.number(4);
            text.announce(itemClass, 1);
            text.number(objects++, '\n');
            text.string(item->title);
            text.string(item->address);
            text.string(item->remark);
        }
    };

    // Depth first without recursion: a folder's name and sub-folder list,
    // its sub-folders whole, then its item list.
    struct Open {
        const URLFOLDER_T *folder;  // null for the root level
        FolderList::const_iterator next;
        FolderList::const_iterator end;
    };
    folderList(book.folders);
    std::vector<Open> open{{nullptr, book.folders.begin(), book.folders.end()}};
    while (!open.empty()) {
        Open &level = open.back();
        if (level.next != level.end) {
            const URLFOLDER_T *folder = *level.next++;
            text.number(2);
            text.announce(folderClass, 1);
            text.number(objects++, '\n');
            text.string(folder->name);
            folderList(folder->folders);
            open.push_back({folder, folder->folders.begin(), folder->folders.end()});
            continue;
        }
        const URLFOLDER_T *done = level.folder;
        open.pop_back();
        if (done)
            itemList(done->items);
    }
    return out;
}
