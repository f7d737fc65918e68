/*
 * Tests the import of Chromium-style JSON bookmark files: reading the known roots into a tree of
 * folders and bookmarks, finding profile files under a home folder and naming the import after
 * browser and profile, refusing bad input with a readable reason, and checking that the piece-wise
 * reader builds exactly what the whole-document reader builds. kBookmarks is the shared sample,
 * and deepFolders builds nesting of any depth. Each file-based test writes into a QTemporaryDir
 * and calls ImportChromiumBookmarks on the path.
 */
#include "exchange/chromium.h"

#include "support/bothways.h"
#include "support/importchecks.h"
#include "support/testutil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testutil::treeText;
using testutil::writeAll;

namespace {

// A file as the browsers write it: ids, dates, guids, meta_info, a checksum;
// the bookmark bar named in the user's language, "other" without a name.
const char kBookmarks[] = R"({
   "checksum": "0f1e2d3c4b5a69788796a5b4c3d2e1f0",
   "roots": {
      "bookmark_bar": {
         "children": [ {
            "date_added": "13290000000000000", "guid": "a1", "id": "5",
            "meta_info": { "power_bookmark_meta": "" },
            "name": "中文 & <标题>", "type": "url", "url": "https://例子.example/?a=1&b=2"
         }, {
            "children": [ {
               "children": [ ], "name": "Empty", "type": "folder"
            }, {
               "name": "Deep", "type": "url", "url": "https://deep.example/"
            } ],
            "date_added": "13290000000000001", "date_modified": "0", "guid": "f1", "id": "6",
            "name": "Work", "type": "folder"
         }, {
            "name": "Second", "type": "url", "url": "https://second.example/"
         }, {
            "name": "No address", "type": "url"
         }, {
            "name": "Numeric address", "type": "url", "url": 12
         }, {
            "name": "Unknown kind", "type": "separator", "url": "https://sep.example/"
         }, "not an object", {
            "name": "No children", "type": "folder"
         } ],
         "name": "书签栏", "type": "folder"
      },
      "other": { "children": [ { "name": "", "type": "url", "url": "https://untitled.example/" } ], "type": "folder" },
      "synced": { "children": [ ], "name": "Mobile bookmarks", "type": "folder" },
      "workspaces": { "children": [ { "name": "x", "type": "url", "url": "https://x/" } ], "name": "W", "type": "folder" }
   },
   "version": 1
})";

// The expected tree shows what is left out: url entries with no url or a numeric one, the
// "separator" entry, the bare string entry and the whole "workspaces" root leave nothing. The
// "other" root has no name in the file and comes out as "Other bookmarks"; the bar keeps the name
// the file gives it.
TEST(Chromium, ReadsTheRootsInTheirOrderAndEntriesInFileOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Bookmarks");
    writeAll(path, kBookmarks);
    ImportOutcome outcome = ImportChromiumBookmarks(path);
    ASSERT_EQ(outcome.status, ImportOutcome::Done) << outcome.message.toStdString();
    // A successful import carries no message at all, not even a note.
    EXPECT_TRUE(outcome.message.isEmpty());
    // A file outside any known browser folder names its root "From " plus the file's name.
    EXPECT_EQ(outcome.root->name, "From Bookmarks");
    EXPECT_EQ(treeText(outcome.root.get()),
              "书签栏/\n"
              "  Work/\n"
              "    Empty/\n"
              "    Deep | https://deep.example/ | \n"
              "  No children/\n"
              "  中文 & <标题> | https://例子.example/?a=1&b=2 | \n"
              "  Second | https://second.example/ | \n"
              "Other bookmarks/\n"
              "   | https://untitled.example/ | \n"
              "Mobile bookmarks/\n");
}

TEST(Chromium, FindsTheProfilesOfEveryBrowserAndNamesTheImportAfterThem)
{
    QTemporaryDir home;
    // The Guest Profile and the Vivaldi "Bookmarks.bak" are set up only to show that neither is
    // found.
    const QStringList present{".config/google-chrome/Profile 10/Bookmarks", ".config/google-chrome/Profile 2/Bookmarks",
                              ".config/google-chrome/Default/Bookmarks",    ".config/chromium/Profile 1/Bookmarks",
                              ".config/BraveSoftware/Brave-Browser/Default/Bookmarks",
                              ".config/google-chrome/Guest Profile/Bookmarks", ".config/vivaldi/Default/Bookmarks.bak",
                              "snap/chromium/common/chromium/Default/Bookmarks",
                              ".var/app/com.brave.Browser/config/BraveSoftware/Brave-Browser/Profile 3/Bookmarks"};
    for (const QString &file : present) {
        // The parent folders must exist before writeAll can create the file; a bare "{}" is enough
        // for the file to be found.
        QDir(home.path()).mkpath(QFileInfo(home.filePath(file)).path());
        writeAll(home.filePath(file), "{}");
    }
    // Within one browser, "Default" comes first and numbered profiles follow by number, so
    // "Profile 2" comes before "Profile 10". The snap copy of Chromium follows the native one, and
    // the Flatpak Brave follows the native Brave.
    const QStringList expected{".config/chromium/Profile 1/Bookmarks", "snap/chromium/common/chromium/Default/Bookmarks",
                               ".config/google-chrome/Default/Bookmarks", ".config/google-chrome/Profile 2/Bookmarks",
                               ".config/google-chrome/Profile 10/Bookmarks",
                               ".config/BraveSoftware/Brave-Browser/Default/Bookmarks",
                               ".var/app/com.brave.Browser/config/BraveSoftware/Brave-Browser/Profile 3/Bookmarks"};
    QStringList found = ChromiumBookmarkFiles(home.path());
    // Found paths are absolute; making them relative to the home folder lets them be compared with
    // the list above.
    for (QString &file : found)
        file = QDir(home.path()).relativeFilePath(file);
    EXPECT_EQ(found, expected);

    // A "Default" profile adds nothing to the browser's name, while any other profile adds its
    // folder name in brackets. A guest profile or an unknown location falls back to the file name.
    EXPECT_EQ(ChromiumRootName(home.filePath(expected[0])), "From Chromium (Profile 1)");
    EXPECT_EQ(ChromiumRootName(home.filePath(expected[1])), "From Chromium");
    EXPECT_EQ(ChromiumRootName(home.filePath(expected[2])), "From Google Chrome");
    EXPECT_EQ(ChromiumRootName(home.filePath(expected[5])), "From Brave");
    EXPECT_EQ(ChromiumRootName(home.filePath(expected[6])), "From Brave (Profile 3)");
    EXPECT_EQ(ChromiumRootName(home.filePath(".config/google-chrome/Guest Profile/Bookmarks")), "From Bookmarks");
    EXPECT_EQ(ChromiumRootName("/elsewhere/Default/Bookmarks"), "From Bookmarks");
    // A home folder that does not exist yields an empty list rather than an error.
    EXPECT_TRUE(ChromiumBookmarkFiles(home.filePath("nobody")).isEmpty());
}

TEST(Chromium, BadInputIsRefusedWithItsReasonAndNothingMade)
{
    QTemporaryDir dir;
    QByteArray flipped(kBookmarks);
    // "\"roots\"" is 7 bytes, so +7 is the colon, +8 the space and +9 the "{" that opens the roots
    // object; putting \x01 there breaks the JSON at a known byte.
    flipped[flipped.indexOf("\"roots\"") + 9] = '\x01';
    // Each case pairs input with a piece of text that the refusal message must contain. Parse
    // errors report a byte position, and a missing, non-object or wholly unknown roots member
    // gives "no bookmark roots".
    const struct {
        const char *what;
        QByteArray bytes;
        const char *reason;
    } cases[] = {
        {"empty", "", "illegal value"},
        {"truncated", QByteArray(kBookmarks).left(400), "at byte"},
        {"bit-flipped", flipped, "at byte"},
        {"an array", "[1,2]", "no JSON object"},
        {"no roots", R"({"version":1})", "no bookmark roots"},
        {"roots of no object", R"({"roots":[]})", "no bookmark roots"},
        {"no known root", R"({"roots":{"trash":{"type":"folder"}}})", "no bookmark roots"},
        {"nested too deep", QByteArray(R"({"roots":{"other":{"children":)") + QByteArray("[").repeated(5000), "deeply nested"},
    };
    // Every case is written to the same path in turn and imported through ImportChromiumBookmarks.
    testutil::expectEachRefused(cases, dir.filePath("Bookmarks"), [](const QString &path) { return ImportChromiumBookmarks(path); });

    // Larger than any bookmark file (a sparse file: no disk is used).
    const QString huge = dir.filePath("huge");
    // The size is 512 MB plus one byte: the smallest size that the limit in the message refuses.
    testutil::makeSparseFile(huge, (qint64(512) << 20) + 1);
    EXPECT_TRUE(ImportChromiumBookmarks(huge).message.contains("larger than 512 MB"));
    // A missing file and a folder in the file's place each get a message of their own.
    EXPECT_TRUE(ImportChromiumBookmarks(dir.filePath("missing")).message.contains("cannot be read"));
    EXPECT_TRUE(ImportChromiumBookmarks(dir.path()).message.contains("it is a folder"));
}

// `depth` folders one inside the other, a bookmark in each.
QByteArray deepFolders(int depth)
{
    // Each level is a folder holding a bookmark "a" followed by the next level, and the innermost
    // level holds "deep". For example, depth 1 gives {"roots":{"other":{"children":[{folder f,
    // children [a, deep]}]}}}.
    return QByteArray(R"({"roots":{"other":{"children":[)")
           + QByteArray(R"({"type":"folder","name":"f","children":[{"type":"url","url":"a"},)").repeated(depth)
           + QByteArray(R"({"type":"url","url":"deep"})") + QByteArray("]}").repeated(depth) + "]}}}";
}

// The piece-wise way makes exactly what the document way makes, a few bytes
// at a time as well as whole; text it does not take goes the document way.
TEST(Chromium, ThePieceWiseWayMakesWhatTheDocumentMakes)
{
    // pieceWise says whether ReadChromiumBookmarkPieces should give a result or decline (return no
    // value). Depths 500 and 520 fall on either side of the document parser's nesting limit.
    const struct {
        const char *what;
        QByteArray json;
        bool pieceWise;
    } cases[] = {
        {"the browsers' file", kBookmarks, true},
        {"fields in any order, the last of a repeated key",
         R"({"roots":{"other":{"name":"O","children":[{"url":"u1","name":"a","name":"b","type":"folder","type":"url"},)"
         R"({"children":[{"type":"url","url":"x"}],"type":"folder","name":"F","children":"none"},)"
         R"({"type":"folder","children":[{"type":"url","url":"y"}],"name":"G"}]},"roots":{"synced":{"children":[]}}}})",
         true},
        {"escapes and other characters",
         "\xEF\xBB\xBF" R"({"roots":{"bookmark_bar":{"children":[{"type":"url","url":"h\u00e9\ud83d\ude00\/\"\\\b\f\n\r\t",)"
         "\"name\":\"\x01\xE4\xB8\xAD\xEF\xBF\xBF\\u0000\"}]}}}",
         true},
        {"values of every kind", R"({"n":[-0,1.5e-3,0.0,12345678901234567890,true,false,null,{}],"roots":{"other":{"children":[)"
                                 R"({"type":"url","url":"u","name":5},{"type":7,"url":"v"},[],"x",{"type":"url","url":null}]}}})",
         true},
        {"no known root", R"({"roots":{"trash":{"type":"folder"}}})", true},
        {"deep nesting", deepFolders(500), true},
        {"nesting deeper than the document parser takes", deepFolders(520), false},
        {"a lone surrogate", R"({"roots":{"other":{"children":[{"type":"url","url":"\ud800"}]}}})", false},
        {"an escape only the document parser takes", R"({"roots":{"other":{"name":"\x"}}})", false},
        {"a number only the document parser takes", R"({"roots":{"other":{"n":1.}}})", false},
        {"a number nobody takes", R"({"roots":{"other":{"n":1e400}}})", false},
        {"bad UTF-8", "{\"roots\":{\"other\":{\"name\":\"\xC0\x80\"}}}", false},
        {"a trailing comma", R"({"roots":{"other":{"children":[1,]}}})", false},
        {"garbage at the end", R"({"roots":{}} x)", false},
        {"an array", "[1,2]", false},
    };
    for (const auto &c : cases) {
        // The whole-document reader's result is the reference for every other way of reading the
        // same bytes.
        const std::string document = testutil::outcomeText(ReadChromiumBookmarkDocument(c.json, "r"));
        // Steps of one and three bytes cut every token somewhere, and 1 MiB is larger than any
        // case, so that input arrives whole.
        for (const qint64 step : {qint64(1), qint64(3), qint64(1) << 20}) {
            testutil::TrickleInput input(c.json, step);
            const std::optional<ImportOutcome> pieces = ReadChromiumBookmarkPieces(input, c.json.size(), "r");
            ASSERT_EQ(pieces.has_value(), c.pieceWise) << c.what << " in steps of " << step;
            if (pieces) {
                // Only the cases the piece-wise reader takes are compared; for the rest it must
                // have declined.
                EXPECT_EQ(testutil::outcomeText(*pieces), document) << c.what << " in steps of " << step;
            }
        }
        // ReadChromiumBookmarks must match the document result in every case, including those the
        // piece-wise reader declines.
        EXPECT_EQ(testutil::outcomeText(ReadChromiumBookmarks(c.json, "r")), document) << c.what;
    }
}

// A file larger than the reader's buffer, its texts across the buffer's ends.
TEST(Chromium, ALargeFileReadsAsTheDocumentDoes)
{
    QByteArray json = R"({"roots":{"bookmark_bar":{"children":[)";
    for (int i = 0; i < 3000; ++i) {
        json += QStringLiteral(R"({"type":"folder","name":"文件夹 %1 \u00e9","children":[{"type":"url","name":"%2",)"
                               R"("url":"https://example.org/%1?q=\"x\""}]},)")
                    .arg(i)
                    .arg(QString(u'标').repeated(i % 97))
                    .toUtf8();
    }
    json += R"({"type":"url","url":"last"}]}}})";
    // This makes sure the file exceeds 3 << 18 bytes, which is 786 432.
    ASSERT_GT(json.size(), 3 << 18);
    QTemporaryDir dir;
    const QString path = dir.filePath("Bookmarks");
    writeAll(path, json);
    const ImportOutcome outcome = ImportChromiumBookmarks(path);
    ASSERT_EQ(outcome.status, ImportOutcome::Done) << outcome.message.toStdString();
    // "From Bookmarks" is the root name that the import gives a file called Bookmarks, so the two
    // outcomes can match in full.
    EXPECT_EQ(testutil::outcomeText(outcome), testutil::outcomeText(ReadChromiumBookmarkDocument(json, "From Bookmarks")));
}

}  // namespace
