#include "store/datafile.h"

#include "platform/atomicfile.h"
#include "platform/regularfile.h"
#include "store/bookarchive.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>



#include <algorithm>
#include <cstring>
#include <limits>

#include <streambuf>
#include <vector>

DataFileError::DataFileError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

namespace {

const char kSignature[] = "serialization::archive";

// Read-only stream buffer over bytes held elsewhere.
class MemoryBuffer : public std::streambuf {
public:
    MemoryBuffer(const char *data, size_t size)
    {
        char *begin = const_cast<char *>(data);
        setg(begin, begin, begin + size);
    }
};

// Refusal of a file by the structure check, at an offset of the parsed text.
struct Refused {
    enum Kind { Damaged, ClassVersion } kind;
    size_t offset;
};

// Walks the archive text of a book token by token before Boost sees it.
// Boost's reader trusts its input: a class id or object id out of order, a
// null pointer or a back reference makes it crash, leak or put one object in
// two lists. Only the structure this program writes passes: the five
// classes announced in their fixed order with tracking as written and
// version 0, object ids in sequence, strings within the file, folders nested
// no deeper than kMaxFolderDepth. Whatever passes, Boost reads exactly so.
class StructureCheck {
public:
    StructureCheck(const char *begin, const char *end, const char *at, unsigned libraryVersion)
        : m_begin(begin), m_end(end), m_p(at), m_itemVersions(libraryVersion > 3)
    {
    }

    // Checks the book and returns where it ends.
    const char *book()
    {
        announce(0);
        string();
        struct Level {
            uint64_t foldersLeft;
        };
        std::vector<Level> open{{list(FolderListClass)}};
        while (!open.empty()) {
            Level &level = open.back();
            if (level.foldersLeft > 0) {
                --level.foldersLeft;
                pointer(FolderClass);
                string();  // name
                if (static_cast<int>(open.size()) > kMaxFolderDepth)
                    refuse();
                open.push_back({list(FolderListClass)});
                continue;
            }
            // A folder's item list follows its sub-folders; the root list
            // (the first level) has none.
            const bool rootList = open.size() == 1;
            open.pop_back();
            if (!rootList)
                items();
        }
        return m_p;
    }

private:
    enum ClassId { BookClass, FolderListClass, FolderClass, ItemListClass, ItemClass };

    [[noreturn]] void refuse(Refused::Kind kind = Refused::Damaged)
    {
        throw Refused{kind, static_cast<size_t>(m_p - m_begin)};
    }

    static bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

    uint64_t number()
    {
        while (m_p < m_end && isSpace(*m_p))
            ++m_p;
        if (m_p == m_end || *m_p < '0' || *m_p > '9')
            refuse();
        uint64_t value = 0;
        while (m_p < m_end && *m_p >= '0' && *m_p <= '9') {
            value = value * 10 + static_cast<uint64_t>(*m_p++ - '0');
            if (value > UINT32_MAX)
                refuse();
        }
        return value;
    }

    void expect(uint64_t wanted)
    {
        if (number() != wanted)
            refuse();
    }

    void string()
    {
        const uint64_t length = number();
        if (m_p == m_end || length > static_cast<uint64_t>(m_end - m_p - 1))
            refuse();
        m_p += 1 + length;
    }

    // A class's tracking flag and version, at its first appearance only.
    void announce(int classId)
    {
        if (classId < m_announced)
            return;
        if (classId != m_announced)
            refuse();
        ++m_announced;
        expect(classId == FolderClass || classId == ItemClass ? 1 : 0);
        if (number() != 0)
            refuse(Refused::ClassVersion);
    }

    uint64_t list(ClassId listClass)
    {
        announce(listClass);
        const uint64_t count = number();
        if (m_itemVersions)
            number();
        return count;
    }

    void pointer(ClassId objectClass)
    {
        expect(objectClass);
        announce(objectClass);
        expect(m_objects++);
    }

    void items()
    {
        for (uint64_t left = list(ItemListClass); left > 0; --left) {
            pointer(ItemClass);
            string();
            string();
            string();
        }
    }

    const char *m_begin;
    const char *m_end;
    const char *m_p;
    bool m_itemVersions;
    int m_announced = 0;
    uint64_t m_objects = 0;
};

}  // namespace


namespace {

QString describe(const QString &path, const QString &reason)
{
    return QCoreApplication::translate("Datafile", "The data file \"%1\" cannot be read: %2.").arg(path, reason);
}

QString damaged(const QString &path, size_t byte)
{
    return describe(path, QCoreApplication::translate("Datafile", "it is damaged near byte %1").arg(byte));
}

// Turns every CR LF pair into LF, in place; a lone CR or LF stays. Returns
// the offsets in the folded text at which a CR was taken out, so that an
// offset in the folded text can be mapped back to the file.
std::vector<size_t> foldLineEnds(QByteArray &bytes)
{
    std::vector<size_t> folds;
    char *begin = bytes.data();
    char *end = begin + bytes.size();
    char *out = begin;
    const char *in = begin;
    while (in < end) {
        const char *cr = static_cast<const char *>(std::memchr(in, '\r', static_cast<size_t>(end - in)));
        const char *stop = cr ? cr : end;
        std::memmove(out, in, static_cast<size_t>(stop - in));
        out += stop - in;
        in = stop;
        if (cr) {
            if (cr + 1 < end && cr[1] == '\n')
                folds.push_back(static_cast<size_t>(out - begin));
            else
                *out++ = '\r';
            ++in;
        }
    }
    bytes.truncate(out - begin);
    return folds;
}

size_t fileOffset(const std::vector<size_t> &folds, size_t foldedOffset)
{
    return foldedOffset + static_cast<size_t>(std::upper_bound(folds.begin(), folds.end(), foldedOffset) - folds.begin());
}

// Reads the header "22 serialization::archive <version>" and returns the
// library version; `bookStart` is set just after it.
unsigned readHeader(const char *begin, const char *end, const char *&bookStart, const QString &path)
{
    const QString notOurs = describe(path, QCoreApplication::translate("Datafile", "it is not a Linkery data file"));
    const char *p = begin;
    auto number = [&](unsigned long &value) {
        while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r')))
            ++p;
        const char *digits = p;
        value = 0;
        while (p < end && *p >= '0' && *p <= '9' && p - digits < 9)
            value = value * 10 + static_cast<unsigned long>(*p++ - '0');
        return p > digits && (p == end || *p < '0' || *p > '9');
    };
    unsigned long length = 0;
    if (!number(length) || length != sizeof kSignature - 1 || end - p < static_cast<long>(length) + 1
        || std::memcmp(p + 1, kSignature, length) != 0)
        throw DataFileError(notOurs);
    p += 1 + length;
    unsigned long version = 0;
    if (!number(version))
        throw DataFileError(notOurs);
    if (version > kDataFileVersion)
        throw DataFileError(describe(path, QCoreApplication::translate("Datafile", "its format version %1 is not supported").arg(version)));
    bookStart = p;
    return static_cast<unsigned>(version);
}

// Frees what a failed read made. The lists are dropped unfollowed: they may
// hold references the file repeated.
void discard(URLBOOK_T &book, BookInputArchive &ar)
{
    book.folders.clear();
    for (URLFOLDER_T *folder : ar.folders) {
        folder->folders.clear();
        folder->items.clear();
        delete folder;
    }
    for (URLITEM_T *item : ar.items)
        delete item;
    ar.folders.clear();
    ar.items.clear();
}

}  // namespace

void ParseDataFile(QByteArray text, const QString &path, URLBOOK_T &book)
{
    const std::vector<size_t> folds = foldLineEnds(text);
    const char *begin = text.constData();
    const char *end = begin + text.size();
    const char *bookStart = begin;
    const unsigned version = readHeader(begin, end, bookStart, path);
    const char *bookEnd = end;
    try {
        bookEnd = StructureCheck(begin, end, bookStart, version).book();
    } catch (const Refused &refused) {
        if (refused.kind == Refused::ClassVersion)
            throw DataFileError(describe(path, QCoreApplication::translate("Datafile", "it was written in a newer format that is not supported")));
        throw DataFileError(damaged(path, fileOffset(folds, refused.offset)));
    }
    // Nothing may follow the book but blanks and line ends, which a text
    // editor may have added: a file cut and joined, or a book followed by
    // anything else, is not taken for a whole book.
    const char *tail = std::find_if(bookEnd, end, [](char c) { return c != ' ' && c != '\t' && c != '\n' && c != '\r'; });
    if (tail != end)
        throw DataFileError(describe(
            path, QCoreApplication::translate("Datafile", "there are bytes after the end of the book, from byte %1")
                      .arg(fileOffset(folds, static_cast<size_t>(tail - begin)))));

    MemoryBuffer buffer(bookStart, static_cast<size_t>(end - bookStart));
    std::istream stream(&buffer);
    URLBOOK_T fresh;
    bool failed = false;
    {
        BookInputArchive ar(stream);
        ar.set_library_version(boost::archive::library_version_type(version));
        try {
            ar >> fresh;
        } catch (const std::exception &) {
            // The structure was checked, so only memory can run out here.
            failed = true;
            discard(fresh, ar);
        }
    }
    if (failed)
        throw DataFileError(describe(path, QCoreApplication::translate("Datafile", "there is not enough memory to read it")));
    book = std::move(fresh);
}

namespace {

// Larger than any book: a file beyond it is refused before it is read.
constexpr qint64 kMaxDataFileBytes = qint64(2) << 30;
// The header is looked for in the first bytes; whatever the file is, no more
// is read before it was found.
constexpr qint64 kHeaderBytes = 64 * 1024;

QString cannotOpen(const QString &path, const QString &reason)
{
    return QCoreApplication::translate("Datafile", "The data file \"%1\" cannot be opened: %2.").arg(path, reason);
}

// Reads the next `size` bytes of the file into `to`, or fails with the
// reason.
void readInto(QFile &file, char *to, qint64 size, const QString &path)
{
    for (qint64 got = 0; got < size;) {
        const qint64 n = file.read(to + got, size - got);
        if (n < 0)
            throw DataFileError(cannotOpen(path, file.errorString()));
        if (n == 0)
            throw DataFileError(describe(path, QCoreApplication::translate("Datafile", "it became shorter while it was read")));
        got += n;
    }
}

}  // namespace

bool LoadDataFile(const QString &path, URLBOOK_T &book)
{
    // What saves cut short by a crash or a kill left beside the file.
    platform::RemoveAbandonedTemporaries(path);
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    if (info.isDir())
        throw DataFileError(describe(path, QCoreApplication::translate("Datafile", "it is a folder, not a file")));
    QFile file(path);
    QString reason;
    if (!platform::OpenRegularFile(file, std::numeric_limits<qint64>::max(), &reason)) {
        if (reason.startsWith(QLatin1String("it ")))
            throw DataFileError(describe(path, reason));
        throw DataFileError(cannotOpen(path, reason));
    }
    const qint64 size = file.size();
    if (size == 0)
        throw DataFileError(describe(path, QCoreApplication::translate("Datafile", "it is empty")));
    // The header first: a file of another kind is refused at once, whatever
    // its size.
    const qint64 headerSize = qMin(size, kHeaderBytes);
    QByteArray start(headerSize, Qt::Uninitialized);
    readInto(file, start.data(), headerSize, path);
    {
        QByteArray folded = start;
        foldLineEnds(folded);
        const char *bookStart = nullptr;
        readHeader(folded.constData(), folded.constData() + folded.size(), bookStart, path);
    }
    if (size > kMaxDataFileBytes)
        throw DataFileError(describe(path, QCoreApplication::translate("Datafile", "it is larger than %1 MB").arg(kMaxDataFileBytes >> 20)));
    QByteArray bytes(size, Qt::Uninitialized);
    std::memcpy(bytes.data(), start.constData(), static_cast<size_t>(headerSize));
    start = QByteArray();
    readInto(file, bytes.data() + headerSize, size - headerSize, path);
    file.close();
    ParseDataFile(std::move(bytes), path, book);
    return true;
}

void SaveDataFile(const QString &path, const URLBOOK_T &book)
{
    SaveDataFileBytes(path, DataFileBytes(book));
}

void SaveDataFileBytes(const QString &path, const QByteArray &bytes)
{
    QString error;
    const auto write = [&bytes](QIODevice &file) { return file.write(bytes) == bytes.size(); };
    if (!platform::WriteFileAtomically(path, write, &error)) {
        const QString reason = error.mid(path.size() + 2);  // after "<path>: "
        throw DataFileError(QCoreApplication::translate("Datafile", "The data file \"%1\" cannot be written: %2.").arg(path, reason));
    }
}

bool IsReadOnlyDataFile(const QString &path)
{
    const QFileInfo file(path);
    if (!file.exists())
        return false;
    const QFile::Permissions writable = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return !file.isWritable() || (file.permissions() & writable) == 0;
}
