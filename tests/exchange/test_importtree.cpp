// What every import passes through before it reaches the book: the field
// limits of typed text.
#include "exchange/importtree.h"

#include "model/itemrules.h"
#include "platform/codepage.h"
#include "support/testutil.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using testutil::folder;
using testutil::item;

namespace {

// Picks which of the four texts a case fills; both the setup loop and the check loop switch on it,
// so a new kind of field needs a branch in each.
enum class Field { Title, Address, Remark, FolderName };

// The book's fields are narrow strings, so each case's text goes in through platform::toNarrow and
// is read back through platform::fromNarrow before it is compared as a QString.
std::string narrow(const QString &text)
{
    return platform::toNarrow(text);
}

TEST(FieldLimits, ImportedTextsAreCutToTheLimitsOfTypedText)
{
    // One character that is a single UTF-16 unit; 300 of them cut to kTitleLimit show that the
    // limit counts characters and not narrow bytes.
    const QString han = QString(QChar(0x4E2D));
    // Placed after kTitleLimit - 1 't's, this character would need kTitleLimit + 1 units, so the
    // cut keeps only the 't's rather than half of it.
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");  // two UTF-16 units
    const struct {
        const char *what;
        QString text;
        Field field;
        // A null QString, as {} gives, marks a case whose text must come through whole; the check
        // loop then expects the text itself.
        QString kept;  // what stays; the text itself when not cut
    } cases[] = {
        {"a title at the limit", QString(kTitleLimit, u't'), Field::Title, {}},
        {"a long title", QString(20 << 20, u't'), Field::Title, QString(kTitleLimit, u't')},
        {"Chinese counted in characters", QString(300, han.at(0)), Field::Title, QString(kTitleLimit, han.at(0))},
        {"no half of a pair", QString(kTitleLimit - 1, u't') + smile, Field::Title, QString(kTitleLimit - 1, u't')},
        {"an address at the limit", QString(kAddressLimit, u'a'), Field::Address, {}},
        {"a long address", "https://x/" + QString(100000, u'a'), Field::Address,
         ("https://x/" + QString(100000, u'a')).left(kAddressLimit)},
        {"a remark at the limit with line breaks", QString(kRemarkLimit - 2, u'r') + "\r\n", Field::Remark, {}},
        {"line breaks count two", QString(1000, u'r') + QString(20, u'\n'), Field::Remark,
         QString(1000, u'r') + QString(11, u'\n')},
        {"a long remark", QString(5000, u'r'), Field::Remark, QString(kRemarkLimit, u'r')},
        {"a folder name at the limit", QString(kTitleLimit, u'f'), Field::FolderName, {}},
        {"a long folder name", QString(5000, u'f'), Field::FolderName, QString(kTitleLimit, u'f')},
    };
    // Counts the cases whose kept is set. Here that is 7 of the 11: every case except the four at
    // the limit.
    int expectedCuts = 0;
    DetachedFolder root("root");
    for (const auto &c : cases) {
        // Each case gets its own folder "f" directly under the root, in the order of cases, so the
        // check loop can find it by walking root->folders in step. A folder-name case puts its
        // long name on a subfolder of that "f".
        URLFOLDER_T *f = folder(root->folders, "f");
        switch (c.field) {
        case Field::Title: item(f, narrow(c.text), "u", ""); break;
        case Field::Address: item(f, "t", narrow(c.text), ""); break;
        case Field::Remark: item(f, "t", "u", narrow(c.text)); break;
        case Field::FolderName: folder(f->folders, narrow(c.text)); break;
        }
        // Counted while the tree is built, so the expected message always matches the cases listed
        // above.
        expectedCuts += c.kept.isNull() ? 0 : 1;
    }
    ImportOutcome outcome;
    outcome.root = std::move(root);
    // An existing message must survive: the note about cut texts is appended after a newline.
    outcome.message = QStringLiteral("An earlier note.");
    // Cuts every field in the tree to its limit and reports how many were cut. Remarks count each
    // line break character, so "\r\n" weighs two: 1000 'r's plus 11 '\n' come to 1022, which is
    // within 1023, while a twelfth would make 1024.
    ApplyFieldLimits(outcome);

    // Relies on ApplyFieldLimits keeping the order and number of folders that the setup loop made.
    auto it = outcome.root->folders.begin();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const URLFOLDER_T *f = *it++;
        const QString expected = c.kept.isNull() ? c.text : c.kept;
        switch (c.field) {
        case Field::Title: EXPECT_EQ(platform::fromNarrow(f->items.front()->title), expected); break;
        case Field::Address: EXPECT_EQ(platform::fromNarrow(f->items.front()->address), expected); break;
        case Field::Remark: EXPECT_EQ(platform::fromNarrow(f->items.front()->remark), expected); break;
        case Field::FolderName: EXPECT_EQ(platform::fromNarrow(f->folders.front()->name), expected); break;
        }
    }
    // The count is the one to check; the stated limits of 255, 511 and 1023 are fixed text in the
    // message.
    EXPECT_EQ(outcome.message, QStringLiteral("An earlier note.\n%1 texts were longer than Linkery keeps and were cut: "
                                              "titles and folder names to 255 characters, addresses to 511, "
                                              "remarks to 1023.")
                                   .arg(expectedCuts));

    // Nothing cut, nothing said; a failed outcome is left as it is.
    ImportOutcome plain;
    // A tree whose texts are all short: no cut is made, and the message must stay a null QString.
    plain.root = DetachedFolder("root");
    item(folder(plain.root->folders, "f"), "t", "u", "r");
    ApplyFieldLimits(plain);
    EXPECT_EQ(plain.message, QString());
    // The failed outcome's message "why" must come back unchanged, with no note added.
    ImportOutcome failed = ImportOutcome::failed("why");
    ApplyFieldLimits(failed);
    EXPECT_EQ(failed.message, "why");
}

// A source file is opened only when it is a regular file within the bound:
// a FIFO (which would wait for a writer), a device or a folder are refused
// with what they are.
TEST(ImportFile, OnlyRegularFilesWithinTheBoundAreOpened)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo.html");
    // A named pipe: opening it for reading would block until a writer came, so OpenImportFile must
    // refuse it from its file type.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString big = dir.filePath("big.html");
    // 2048 bytes against the bound of 1024 passed below, which must give the "larger than" reason.
    testutil::writeAll(big, QByteArray(2048, 'x'));
    const QString fine = dir.filePath("fine.html");
    testutil::writeAll(fine, "ok");
    const struct {
        QString path;
        const char *reason;  // null: opened
    } cases[] = {
        {fifo, "it is not a regular file"},
        {"/dev/zero", "it is not a regular file"},
        {dir.path(), "it is a folder"},
        {big, "it is larger than"},
        {dir.filePath("missing.html"), "No such file or directory"},
        {fine, nullptr},
    };
    for (const auto &c : cases) {
        QFile file(c.path);
        QString error;
        // 1024 is the size bound for this call; on refusal the reason goes into error.
        const bool opened = OpenImportFile(file, 1024, &error);
        EXPECT_EQ(opened, c.reason == nullptr) << c.path.toStdString();
        if (c.reason) {
            // Every refusal starts with the path and "cannot be read: ", followed by the
            // particular reason.
            EXPECT_TRUE(error.startsWith(QStringLiteral("The file \"%1\" cannot be read: ").arg(c.path)))
                << error.toStdString();
            EXPECT_TRUE(error.contains(c.reason)) << error.toStdString();
        } else {
            // The opened QFile is left ready to read from its start.
            EXPECT_EQ(file.readAll(), "ok");
        }
    }
}

}  // namespace
