/*
 * Tests the reader and writer of the book's data file, a text archive whose tokens are counts, ids
 * and length-prefixed strings. Small helpers build books of folders and items, and `dump` flattens
 * any book to text so that what is read can be compared with what was built. Exact byte cases fix
 * the written form, and further cases check reading older library versions and looser white space.
 * Others check that every refusal raises `DataFileError` naming the path and leaves the target
 * book untouched. The remaining tests cover file system failures, randomly mutated files, byte
 * agreement with the archive library's own writer, and the removal of temporaries left by killed
 * saves.
 */
#include "store/datafile.h"
#include "support/testutil.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace {

// Appends a new folder with the given name and no children to `list`, and returns it so that calls
// can be nested, as in `addItem(addFolder(...), ...)`.
URLFOLDER_T *addFolder(FolderList &list, const std::string &name)
{
    auto *folder = new URLFOLDER_T{name, {}, {}};
    list.push_back(folder);
    return folder;
}

// Appends a new item to the end of `folder`'s items, so items keep the order in which a test adds
// them, which is the order the exact byte cases expect.
URLITEM_T *addItem(URLFOLDER_T *folder, const std::string &title, const std::string &address,
                   const std::string &remark)
{
    auto *item = new URLITEM_T{title, address, remark};
    folder->items.push_back(item);
    return item;
}

// Turns every LF into CR LF, the line end the writer uses. A CR already standing before an LF
// gives CR CR LF, which is how a remark holding "\r\n" appears in the file.
QByteArray crlf(QByteArray text)
{
    return text.replace("\n", "\r\n");
}

// A small book that uses every record kind, nesting and odd strings.
void fillSample(URLBOOK_T &book)
{
    // A 32-character digest, written as a length of 32 followed by the digest text.
    book.password = "9098b617171e5464c43a69093fed6963";
    URLFOLDER_T *work = addFolder(book.folders, "Work stuff");
    URLFOLDER_T *tools = addFolder(work->folders, "Tools");
    addItem(tools, "Qt docs", "https://doc.qt.io/", "two\r\nlines");
    addItem(tools, "", "", "");
    addFolder(tools->folders, "empty");
    addItem(work, "Boost", "https://www.boost.org/", "");
    addFolder(book.folders, "\xe4\xb8\xad\xe6\x96\x87");  // UTF-8 bytes kept as they are
}

// Flattens a book into a comparable text.
std::string dump(const FolderList &folders, int depth = 0)
{
    // Each folder prints as "[name]" indented by its depth, then its subfolders, then its items
    // one level deeper as "title|address|remark". For an empty password and folder F holding item
    // T, U, R the whole dump is "\n[F]\n T|U|R\n".
    std::string out;
    for (const URLFOLDER_T *f : folders) {
        out += std::string(depth, ' ') + "[" + f->name + "]\n";
        out += dump(f->folders, depth + 1);
        for (const URLITEM_T *i : f->items)
            out += std::string(depth + 1, ' ') + i->title + "|" + i->address + "|" + i->remark + "\n";
    }
    return out;
}

// Prefixes the password line, so a difference in the password alone also makes two dumps differ.
std::string dump(const URLBOOK_T &book)
{
    return book.password + "\n" + dump(book.folders);
}

// One exact case: a label for the trace, a builder that fills an empty book, and the bytes that
// book must be written as.
struct ExactCase {
    const char *name;
    std::function<void(URLBOOK_T &)> build;
    QByteArray bytes;
};

}  // namespace

TEST(DataFile, WritesAndReadsTheDocumentedFormsByteForByte)
{
    // The empty book is eight numbers, with the empty password showing as "0" followed by two
    // spaces. The eighth number of the root folder list is its count, so it reads 1 or 2 in the
    // cases that follow.
    const ExactCase cases[] = {
        {"empty book", [](URLBOOK_T &) {}, "22 serialization::archive 5 0 0 0  0 0 0 0"},
        {"one folder, one item",
         [](URLBOOK_T &b) { addItem(addFolder(b.folders, "F"), "T", "U", "R"); },
         crlf("22 serialization::archive 5 0 0 0  0 0 1 0 2 1 0\n0 1 F 0 0 0 0 1 0 4 1 0\n1 1 T 1 U 1 R")},
        {"two roots, ids run over folders and items",
         [](URLBOOK_T &b) {
             // Object ids number folders and items together in the order they are written: A is 0,
             // a is 1, B is 2 and b is 3. B writes only class id 2 before its object id, because
             // the folder class was introduced with A.
             addItem(addFolder(b.folders, "A"), "a", "u", "");
             addItem(addFolder(b.folders, "B"), "b", "v", "");
         },
         crlf("22 serialization::archive 5 0 0 0  0 0 2 0 2 1 0\n0 1 A 0 0 0 0 1 0 4 1 0\n"
              "1 1 a 1 u 0  2\n2 1 B 0 0 1 0 4\n3 1 b 1 v 0 ")},
        {"remark of two lines is stored CR CR LF",
         [](URLBOOK_T &b) { addItem(addFolder(b.folders, "F"), "T", "U", "x\r\ny"); },
         crlf("22 serialization::archive 5 0 0 0  0 0 1 0 2 1 0\n0 1 F 0 0 0 0 1 0 4 1 0\n1 1 T 1 U 4 x\r\ny")},
        {"password digest, folder without items",
         [](URLBOOK_T &b) {
             // The length token 32 precedes the digest, as the expected bytes show.
             b.password = "9098b617171e5464c43a69093fed6963";
             addFolder(b.folders, "a b");
         },
         crlf("22 serialization::archive 5 0 0 32 9098b617171e5464c43a69093fed6963 0 0 1 0 2 1 0\n"
              "0 3 a b 0 0 0 0 0 0")},
    };
    // Each case checks both directions: the built book must produce exactly the bytes, and the
    // bytes must read back to the same dump.
    for (const ExactCase &c : cases) {
        SCOPED_TRACE(c.name);
        URLBOOK_T book;
        c.build(book);
        // `DataFileBytes` builds the text in memory without touching a file.
        EXPECT_EQ(DataFileBytes(book), c.bytes);

        URLBOOK_T read;
        // The file name is used only in error messages, so any name serves here.
        ParseDataFile(c.bytes, "x.LKB", read);
        EXPECT_EQ(dump(read), dump(book));
    }
}

TEST(DataFile, SaveAndLoadRoundTripThroughTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Record.LKB");
    URLBOOK_T book;
    fillSample(book);
    // `SaveDataFile` writes the sample to a real file inside a temporary folder that is removed
    // when `dir` goes out of scope.
    SaveDataFile(path, book);

    const QByteArray bytes = testutil::readAll(path);
    // The writer ends the file right after the last token, with no final line end.
    EXPECT_FALSE(bytes.endsWith('\n'));
    // The remark "two\r\nlines" has 10 characters, so its length token is 10, while its bytes in
    // the file are CR CR LF.
    EXPECT_TRUE(bytes.contains("10 two\r\r\nlines"));

    URLBOOK_T read;
    // `LoadDataFile` returns true when the file existed and was read.
    ASSERT_TRUE(LoadDataFile(path, read));
    EXPECT_EQ(dump(read), dump(book));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Record.LKB"});  // no temporary left
}

TEST(DataFile, ReadsOlderVersionsAndLineFeedOnlyFiles)
{
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"library version 4",
         crlf("22 serialization::archive 4 0 0 0  0 0 1 0 2 1 0\n0 1 F 0 0 0 0 1 0 4 1 0\n1 1 T 1 U 1 R")},
        {"line feeds only", "22 serialization::archive 5 0 0 0  0 0 1 0 2 1 0\n0 1 F 0 0 0 0 1 0 4 1 0\n1 1 T 1 U 1 R"},
        {"library version 3, collections without item versions",
         crlf("22 serialization::archive 3 0 0 0  0 0 1 2 1 0\n0 1 F 0 0 0 1 4 1 0\n1 1 T 1 U 1 R")},
        {"any white space between numbers, line ends after the book",
         "22 serialization::archive 5\t0 0 0  0\r\n0 1 0 2 1 0\n0 1 F 0 0 0 0 1 0 4 1 0\n1 1 T 1 U 1 R \r\n\r\n"},
    };
    // Each of these variants holds the same one-folder book, so every case must give the same
    // dump.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        URLBOOK_T book;
        ASSERT_NO_THROW(ParseDataFile(c.bytes, "x.LKB", book));
        // The password is empty, so the dump starts with an empty line.
        EXPECT_EQ(dump(book), "\n[F]\n T|U|R\n");
    }
}

TEST(DataFile, MissingFileReturnsFalseAndLeavesTheBook)
{
    QTemporaryDir dir;
    URLBOOK_T book;
    book.password = "keep";
    addFolder(book.folders, "kept");
    // A missing file is not an error: the call returns false and leaves the book's password and
    // folders as they were.
    EXPECT_FALSE(LoadDataFile(dir.filePath("none.LKB"), book));
    EXPECT_EQ(dump(book), "keep\n[kept]\n");
}

TEST(DataFile, UnreadableFilesGiveAClearErrorAndLeaveTheBookAsItWas)
{
    // A valid one-folder, one-item file, which the truncated case cuts 5 bytes short.
    const QByteArray valid = crlf("22 serialization::archive 5 0 0 0  0 0 1 0 2 1 0\n0 1 F 0 0 0 0 1 0 4 1 0\n1 1 T 1 U 1 R");
    // Starts a root folder whose subfolder count is 1, so each appended piece opens one more
    // nested folder with the next object id.
    QByteArray deep = "22 serialization::archive 5 0 0 0  0 0 1 0 2 1 0\n0 1 F 0 0 1 0";
    // Builds twice the depth limit, and the text never closes its folders, so reading must stop
    // with an error.
    for (int i = 1; i <= 2 * kMaxFolderDepth; ++i)
        deep += " 2\n" + QByteArray::number(i) + " 1 F 1 0";
    const struct {
        const char *name;
        QByteArray bytes;
        const char *reason;
    } cases[] = {
        {"random bytes", QByteArray("\x8f\x01\xff garbage \x00\x13", 15), "not a Linkery data file"},
        {"wrong signature", "22 serialization::archivX 5 0 0 0  0 0 0 0", "not a Linkery data file"},
        {"library version 6", "22 serialization::archive 6 0 0 0  0 0 0 0", "format version 6 is not supported"},
        {"class version 1", "22 serialization::archive 5 0 1 0  0 0 0 0", "newer format"},
        {"truncated", valid.left(valid.size() - 5), "damaged near byte"},
        {"string length past the end", crlf("22 serialization::archive 5 0 0 0  0 0 1 0 2 1 0\n0 99999 F"),
         "damaged near byte"},
        {"string length of 2^64-1", "22 serialization::archive 5 0 0 18446744073709551615 x", "damaged near byte"},
        {"huge count", "22 serialization::archive 5 0 0 0  0 0 4000000000 0 2 1 0\n0 1 F 0 0 0 0 0 0",
         "damaged near byte"},
        {"back reference to an earlier folder",
         "22 serialization::archive 5 0 0 0  0 0 2 0 2 1 0\n0 1 F 0 0 0 0 0 0 2\n0", "damaged near byte"},
        {"folder holding itself", "22 serialization::archive 5 0 0 0  0 0 1 0 2 1 0\n0 1 F 1 0 2\n0 0 0 0 0 0",
         "damaged near byte"},
        {"null pointer in a list", "22 serialization::archive 5 0 0 0  0 0 1 0 -1", "damaged near byte"},
        {"item list with a null and an item",
         "22 serialization::archive 5 0 0 0  0 0 1 0 2 1 0\n0 1 F 0 0 0 0 2 0 -1 4 1 0\n1 1 T 1 U 1 R",
         "damaged near byte"},
        {"nesting deeper than any real book", deep, "damaged near byte"},
        {"folder class id out of order", "22 serialization::archive 5 0 0 0  0 0 1 0 3 1 0\n0 1 F 0 0 0 0 0 0",
         "damaged near byte"},
        {"unknown class id", "22 serialization::archive 5 0 0 0  0 0 1 0 7 1 0\n0 1 F 0 0 0 0 0 0",
         "damaged near byte"},
        {"object id out of sequence", "22 serialization::archive 5 0 0 0  0 0 1 0 2 1 0\n5 1 F 0 0 0 0 0 0",
         "damaged near byte"},
        {"folder class announced untracked", "22 serialization::archive 5 0 0 0  0 0 1 0 2 0 0 1 F 0 0 0 0 0 0",
         "damaged near byte"},
        {"list class version 2", "22 serialization::archive 5 0 0 0  0 2 0 0", "newer format"},
    };
    // Every case starts from a book that is not empty, in order to check that a failed parse
    // leaves it unchanged.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        URLBOOK_T book;
        book.password = "keep";
        addFolder(book.folders, "kept");
        try {
            ParseDataFile(c.bytes, "/some/where/Record.LKB", book);
            ADD_FAILURE() << "read without error";
        } catch (const DataFileError &e) {
            // The message names the file in double quotes.
            EXPECT_TRUE(e.message().contains("\"/some/where/Record.LKB\"")) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(c.reason)) << e.message().toStdString();
        }
        // Reading fills no part of the target book before the whole file has been accepted.
        EXPECT_EQ(dump(book), "keep\n[kept]\n");
    }
}

TEST(DataFile, ReadsNestingUpToTheLimit)
{
    // Boost reads nested folders recursively; the deepest accepted book must
    // still read within the stack.
    auto nested = [](int depth) {
        // The root list holds one folder, F, with object id 0.
        QByteArray text = "22 serialization::archive 5 0 0 0  0 0 1 0 2 1 0\n0 1 F";
        // Each level adds a subfolder count of 1, item version 0, class id 2, the next object id
        // and the name F, giving `depth` folders in all.
        for (int i = 1; i < depth; ++i)
            text += " 1 0 2\n" + QByteArray::number(i) + " 1 F";
        // The innermost folder has no subfolders and no items. The extra pair of zeros belongs to
        // the first item list of the file.
        text += " 0 0 0 0 0 0";
        // Closes each enclosing folder with an empty item list, which needs only a count and a
        // version.
        for (int i = 1; i < depth; ++i)
            text += " 0 0";
        return text;
    };
    URLBOOK_T book;
    ASSERT_NO_THROW(ParseDataFile(nested(kMaxFolderDepth), "deep", book));
    int depth = 0;
    // Follows the first subfolder downward until a level is empty, counting the levels.
    for (const FolderList *level = &book.folders; !level->empty(); level = &level->front()->folders)
        ++depth;
    EXPECT_EQ(depth, kMaxFolderDepth);
    // One level more than the limit must be refused.
    EXPECT_THROW(ParseDataFile(nested(kMaxFolderDepth + 1), "deep", book), DataFileError);
}

TEST(DataFile, DamageIsReportedAtTheFileOffset)
{
    // Three CR LF pairs stand before the bad token; the offset counts them.
    const QByteArray bytes = crlf("22 serialization::archive 5 0 0 0  0 0 1 0 2 1 0\n0 1 F 0 0 0 0 1 0 4 1 0\n1 1 T 1 U 1 R 9 ");
    URLBOOK_T book;
    // The trailing " 9 " is a token after a complete book, and it is refused.
    EXPECT_THROW(ParseDataFile(bytes, "x", book), DataFileError);  // text after the book
    const QByteArray cut = crlf("22 serialization::archive 5 0 0 0  0 0 1 0 2 1 0\n0 1 F 0 0 0 0 1 0 4 1 0\n1 1 T 1 U 9 R");
    try {
        ParseDataFile(cut, "x", book);
        FAIL();
    } catch (const DataFileError &e) {
        // The cut text's length 9 runs past the end, and the expected offset is the bad token's
        // index in the CR LF text plus one. CR bytes therefore count toward it.
        const qsizetype at = cut.indexOf("9 R") + 1;
        EXPECT_TRUE(e.message().contains(QStringLiteral("near byte %1").arg(at))) << e.message().toStdString();
    }
}

TEST(DataFile, FileSystemFailuresAreReportedWithTheSystemReason)
{
    QTemporaryDir dir;
    URLBOOK_T book;
    addFolder(book.folders, "F");

    // Loading: empty file, a folder, a file without read permission for
    // anyone (root reads it regardless, so it only must not crash).
    testutil::writeAll(dir.filePath("empty.LKB"), "");
    // An empty file exists but holds no book, so it raises an error instead of returning false.
    EXPECT_THROW(LoadDataFile(dir.filePath("empty.LKB"), book), DataFileError);
    QDir(dir.path()).mkdir("folder.LKB");
    try {
        // Opening a folder as a data file fails, and the message names it.
        LoadDataFile(dir.filePath("folder.LKB"), book);
        FAIL();
    } catch (const DataFileError &e) {
        EXPECT_TRUE(e.message().contains("folder.LKB"));
    }
    // Neither failed load changed the book.
    EXPECT_EQ(dump(book), "\n[F]\n");

    // Saving over a folder, or below a regular file, fails and says so.
    EXPECT_THROW(SaveDataFile(dir.filePath("folder.LKB"), book), DataFileError);
    testutil::writeAll(dir.filePath("plain"), "x");
    // The parent is a regular file, so no file can be created below it.
    EXPECT_THROW(SaveDataFile(dir.filePath("plain/Record.LKB"), book), DataFileError);

    // A failed save leaves the previous file whole.
    const QString path = dir.filePath("Record.LKB");
    SaveDataFile(path, book);
    const QByteArray before = testutil::readAll(path);
    // Removes write permission on the folder, so no new file can be created beside the book.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // When a probe file can still be created, the permissions do not apply and the failure case is
    // skipped.
    if (QFile(dir.filePath("probe")).open(QIODevice::WriteOnly)) {
        QFile::remove(dir.filePath("probe"));  // running as root: permissions do not stop us
    } else {
        addFolder(book.folders, "G");
        // The changed book cannot be saved, and the old file must keep its bytes.
        EXPECT_THROW(SaveDataFile(path, book), DataFileError);
        EXPECT_EQ(testutil::readAll(path), before);
    }
    // Restores write permission so that `QTemporaryDir` can remove the folder.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(DataFile, SurvivesMutatedFiles)
{
    URLBOOK_T sample;
    fillSample(sample);
    const QByteArray valid = DataFileBytes(sample);
    // A fixed seed makes every run apply the same mutations.
    QRandomGenerator rng(20261213);
    int read = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes = valid;
        // One to four edits per round, each a random byte, a digit or separator, an inserted
        // number, a deletion of 1 to 8 bytes, or a truncation.
        const int edits = 1 + rng.bounded(4);
        for (int e = 0; e < edits; ++e) {
            const int at = rng.bounded(static_cast<int>(bytes.size()));
            switch (rng.bounded(5)) {
            case 0: bytes[at] = static_cast<char>(rng.bounded(256)); break;
            // Picks from the 13 characters shown, giving tokens and separators that are likely to
            // parse.
            case 1: bytes[at] = "0123456789 \n-"[rng.bounded(13)]; break;
            case 2: bytes.insert(at, QByteArray::number(rng.bounded(100000))); break;
            case 3: bytes.remove(at, 1 + rng.bounded(8)); break;
            case 4: bytes.truncate(at); break;
            }
            // An empty text has no position left to edit.
            if (bytes.isEmpty())
                break;
        }
        URLBOOK_T book;
        // Refusal with `DataFileError` is an accepted outcome. Any other exception or crash fails
        // the test.
        try {
            ParseDataFile(bytes, "fuzz", book);
        } catch (const DataFileError &) {
            continue;
        }
        ++read;
        // What the reader accepts, a save writes and the reader reads back
        // as the same book, and that text is a fixed point.
        const QByteArray saved = DataFileBytes(book);
        URLBOOK_T again;
        try {
            ParseDataFile(saved, "saved", again);
        } catch (const DataFileError &error) {
            ADD_FAILURE() << "round " << round << ": the saved book does not read back: " << error.what();
            continue;
        }
        EXPECT_EQ(testutil::treeText(again.folders), testutil::treeText(book.folders)) << "round " << round;
        EXPECT_EQ(again.password, book.password) << "round " << round;
        // Writing the reread book gives the same bytes again.
        EXPECT_EQ(DataFileBytes(again), saved) << "round " << round;
    }
    EXPECT_GT(read, 0);  // some mutations only touch string bytes and still read
}

#include "support/boostwriter.h"

// The program's own writer against the archive library, on books of every
// shape a data file can hold: the two must agree byte for byte.
TEST(DataFile, WriterMatchesTheArchiveLibraryByteForByte)
{
    // Named builders whose books are written by both writers.
    std::vector<std::pair<const char *, std::function<void(URLBOOK_T &)>>> books = {
        {"empty", [](URLBOOK_T &) {}},
        {"digest only", [](URLBOOK_T &b) { b.password = "9098b617171e5464c43a69093fed6963"; }},
        {"sample", fillSample},
        {"line feeds in every kind of string",
         [](URLBOOK_T &b) {
             URLFOLDER_T *f = addFolder(b.folders, "a\nb");
             addItem(f, "\n", "u\r\n", "\r\n\r\n");
             addItem(addFolder(f->folders, ""), "", "", "\n");
         }},
        {"folders without items before and after ones with",
         [](URLBOOK_T &b) {
             URLFOLDER_T *a = addFolder(b.folders, "a");
             addFolder(a->folders, "a1");
             addItem(addFolder(a->folders, "a2"), "t", "u", "");
             addFolder(b.folders, "b");
             addItem(addFolder(b.folders, "c"), "t2", "u2", "r");
         }},
    };
    // 300 folders, each put at the root one time in four or else under a random earlier folder,
    // which gives uneven depths and widths.
    books.emplace_back("random", [](URLBOOK_T &b) {
        QRandomGenerator random(7);
        std::vector<URLFOLDER_T *> all;
        for (int i = 0; i < 300; ++i) {
            FolderList &list = all.empty() || random.bounded(4) == 0 ? b.folders
                                                                        : all[random.bounded(int(all.size()))]->folders;
            all.push_back(addFolder(list, "f" + std::to_string(i)));
            // Zero to three items per folder, with titles of up to 19 'x' characters and a line
            // end, and remarks of n spaces.
            for (int n = random.bounded(4); n > 0; --n)
                addItem(all.back(), std::string(random.bounded(20), 'x') + "\n", "http://x/", std::string(n, ' '));
        }
    });
    for (const auto &[name, build] : books) {
        URLBOOK_T book;
        build(book);
        // `BoostDataFileBytes` writes the same book through the archive library.
        EXPECT_EQ(DataFileBytes(book), testutil::BoostDataFileBytes(book)) << name;
    }
}
// The loader takes regular files of bounded size only, reads the header
// before the rest, and takes nothing after the book but line ends and blanks
// (a text editor may add a final line end).
TEST(DataFile, OnlyARegularFileOfBoundedSizeHoldingOneBookIsRead)
{
    QTemporaryDir dir;
    URLBOOK_T sample;
    fillSample(sample);
    const QByteArray valid = DataFileBytes(sample);
    const QString fifo = dir.filePath("fifo.LKB");
    // A FIFO cannot be read like a file, so it must be refused before any read that could block.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zeroLink = dir.filePath("zero.LKB");
    // A symbolic link to a device, so the check must look at what the link points to.
    ASSERT_TRUE(QFile::link("/dev/zero", zeroLink));
    // Larger than any book: one with a good header, one with none. Sparse,
    // so no disk is used.
    auto sparse = [&dir](const char *name, const QByteArray &start, qint64 size) {
        const QString path = dir.filePath(name);
        QFile file(path);
        // Writes the start of the file and then extends it with zero bytes without writing them.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(start) == start.size() && file.resize(size));
        return path;
    };
    // 2 GiB plus one byte, one byte over the 2048 MB limit named in the message.
    const qint64 tooLarge = (qint64(2) << 30) + 1;
    const struct {
        const char *what;
        QString path;
        const char *reason;
    } refused[] = {
        {"a FIFO", fifo, "it is not a regular file"},
        {"a device", QStringLiteral("/dev/zero"), "it is not a regular file"},
        {"a link to a device", zeroLink, "it is not a regular file"},
        {"too large", sparse("large.LKB", valid, tooLarge), "it is larger than 2048 MB"},
        {"too large and no book", sparse("foreign.LKB", "PK\x03\x04", tooLarge), "it is not a Linkery data file"},
        {"zeros after the book", sparse("zeros.LKB", valid, valid.size() + 4096),
         "there are bytes after the end of the book"},
    };
    // Each refused path must leave the target book as it was and name the path in the message.
    for (const auto &c : refused) {
        SCOPED_TRACE(c.what);
        URLBOOK_T book;
        addFolder(book.folders, "kept");
        try {
            LoadDataFile(c.path, book);
            ADD_FAILURE() << "read without error";
        } catch (const DataFileError &e) {
            // The message holds the path as given, even for a link.
            EXPECT_TRUE(e.message().contains(c.path)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(c.reason)) << e.message().toStdString();
        }
        EXPECT_EQ(dump(book), "\n[kept]\n");
    }

    const struct {
        const char *what;
        QByteArray tail;
        bool read;
    } tails[] = {
        {"nothing", "", true},
        {"a line end", "\r\n", true},
        {"blank lines and tabs", " \t\n\r\n\r\n", true},
        {"another token", " 9", false},
        {"a second book", " " + valid, false},
        {"a NUL byte", QByteArray(1, '\0'), false},
    };
    // Tails made only of blanks and line ends are accepted. Any other tail is refused at the
    // offset of its first byte that is not blank.
    for (const auto &c : tails) {
        SCOPED_TRACE(c.what);
        URLBOOK_T book;
        if (!c.read) {
            try {
                ParseDataFile(valid + c.tail, "x.LKB", book);
                ADD_FAILURE() << "read without error";
            } catch (const DataFileError &e) {
                // The offset is the 0-based index of the first stray byte: valid.size() + 1 after
                // a leading space, or valid.size() for the NUL byte.
                EXPECT_TRUE(e.message().contains(QStringLiteral("there are bytes after the end of the book, from "
                                                                "byte %1")
                                                     .arg(valid.size() + (c.tail.startsWith(' ') ? 1 : 0))))
                    << e.message().toStdString();
            }
            continue;
        }
        // An accepted tail must not change the book that is read.
        ASSERT_NO_THROW(ParseDataFile(valid + c.tail, "x.LKB", book));
        EXPECT_EQ(dump(book), dump(sample));
    }
}

// Opening a book removes what saves of it cut short by a kill left beside
// it, also when the book itself was never saved whole.
TEST(DataFile, OpeningRemovesTheTemporariesOfKilledSaves)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Record.LKB");
    // A temporary named after Record.LKB with a random suffix, as a killed save would leave it.
    testutil::writeAll(dir.filePath(".Record.LKB.Ab12Cd"), "half a book");
    // A temporary that belongs to another book must survive.
    testutil::writeAll(dir.filePath(".Other.LKB.Ab12Cd"), "another book's");
    URLBOOK_T book;
    // The book itself is absent, so the load returns false after the cleanup.
    EXPECT_FALSE(LoadDataFile(path, book));
    // Hidden files are listed here, since temporaries start with a dot.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{".Other.LKB.Ab12Cd"});
}
