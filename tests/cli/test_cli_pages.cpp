// linkery-cli pages and search --content against a server on 127.0.0.1:
// a folder's pages kept, listed, written out, a saved page brought in, and
// the items found by the words of their pages, Chinese too.
#include "cli/cli.h"
#include "store/datafile.h"
#include "support/clirunner.h"
#include "support/pageserver.h"
#include "support/testutil.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test gets its own temporary directory, data file and page server; members are built before
// SetUp runs, so m_server can hand out addresses while the book is made.
class CliPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The Chinese page refers to an image, which gives saving a second resource to fetch and
        // gives export one to inline.
        m_server.put("/zh.html", "text/html; charset=utf-8",
                     QStringLiteral("<html><head><title>中文页</title></head><body><p>一个好用的书签管理器</p>"
                                    "<img src=\"p.png\"></body></html>").toUtf8());
        // The image answer is 8 bytes plus 2000 more, 2008 bytes in all, served as image/png.
        m_server.put("/p.png", "image/png", QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(2000, 'p'));
        m_server.put("/en.html", "text/html", "<html><head><title>English</title></head><body>Outlive links</body></html>");
        m_file = m_dir.filePath(QStringLiteral("Book.LKB"));
        URLBOOK_T book;
        // \Work holds Chinese directly and \Work\Sub holds English and Gone; Gone's path was never
        // put on the server, so the recursive save below gets 404 for it.
        URLFOLDER_T *work = testutil::folder(book.folders, "Work");
        testutil::item(work, "Chinese", m_server.url("/zh.html").toStdString());
        URLFOLDER_T *sub = testutil::folder(work->folders, "Sub");
        testutil::item(sub, "English", m_server.url("/en.html").toStdString());
        testutil::item(sub, "Gone", m_server.url("/gone.html").toStdString());
        SaveDataFile(m_file, book);
    }

    testutil::CliOutcome run(QStringList arguments)
    {
        // Every command is pointed at this fixture's data file, and the pages store then appears
        // beside it under the file's name plus ".pages".
        arguments << QStringLiteral("--file") << m_file;
        return testutil::RunCli(arguments, m_dir.path() + QLatin1Char('/'));
    }

    QTemporaryDir m_dir;
    QString m_file;
    testutil::PageServer m_server;
};

TEST_F(CliPages, SaveListSearchExport)
{
    // Reading makes no store.
    EXPECT_EQ(run({"pages", "list"}).code, 1);
    EXPECT_EQ(run({"search", "--content", "书签"}).code, 1);
    EXPECT_FALSE(QFileInfo::exists(m_file + ".pages"));

    // Without -r only the folder's own items.
    testutil::CliOutcome saved = run({"pages", "save", "\\Work"});
    EXPECT_EQ(saved.code, 0) << saved.err.toStdString();
    EXPECT_TRUE(saved.out.contains(QStringLiteral("中文页")));
    // The server's request log shows that \Work\Sub was not visited, because English's page was
    // never asked for.
    EXPECT_FALSE(m_server.requests().contains("/en.html"));

    // With -r the save reaches \Work\Sub; Gone's failure makes the exit code 1, while the JSON
    // still reports it.
    saved = run({"pages", "save", "\\Work", "-r", "--json"});
    EXPECT_EQ(saved.code, 1);  // the gone page
    EXPECT_TRUE(saved.out.contains("\"saved\":false"));
    EXPECT_TRUE(saved.out.contains("\"status\":404"));
    EXPECT_TRUE(QFileInfo(m_file + ".pages/copies.sqlite").isFile());

    const testutil::CliOutcome listed = run({"pages", "list"});
    EXPECT_EQ(listed.code, 0);
    // Two output lines are expected, as many as the pages that were saved; Gone adds none.
    EXPECT_EQ(listed.out.count('\n'), 2) << listed.out.toStdString();

    // These are unspaced runs of Chinese characters: the whole phrase, its start and its end must
    // each find the Chinese item in \Work, and not the English one.
    for (const QString &words : {QStringLiteral("书签"), QStringLiteral("书签管理"), QStringLiteral("管理器")}) {
        const testutil::CliOutcome found = run({"search", "--content", words});
        EXPECT_EQ(found.code, 0) << words.toStdString();
        EXPECT_TRUE(found.out.contains("Chinese")) << words.toStdString();
        EXPECT_TRUE(found.out.contains("\\Work")) << words.toStdString();
        EXPECT_FALSE(found.out.contains("English"));
    }
    // The page says "Outlive", so the lowercase query shows that matching ignores case; the JSON
    // answer parses as one object with the title and the backslashed folder path.
    const testutil::CliOutcome json = run({"search", "--content", "outlive", "--json"});
    EXPECT_EQ(json.code, 0);
    const QJsonObject hit = QJsonDocument::fromJson(json.out.toUtf8()).object();
    EXPECT_EQ(hit.value("title").toString(), "English");
    EXPECT_EQ(hit.value("folder").toString(), "\\Work\\Sub");
    EXPECT_EQ(run({"search", "--content", "nowhere"}).code, 1);

    const QString out = m_dir.filePath("copy.html");
    // Exporting writes the saved Chinese page to a file with its image inlined as a base64 data
    // URL and its text kept as UTF-8.
    EXPECT_EQ(run({"pages", "export", m_server.url("/zh.html"), out}).code, 0);
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray html = file.readAll();
    EXPECT_TRUE(html.contains("data:image/png;base64,"));
    EXPECT_TRUE(QString::fromUtf8(html).contains(QStringLiteral("书签管理器")));
    // A second export to the same path fails with 1 until --force allows overwriting; an address
    // with no saved page also exits 1.
    EXPECT_EQ(run({"pages", "export", m_server.url("/zh.html"), out}).code, 1);  // exists
    EXPECT_EQ(run({"pages", "export", m_server.url("/zh.html"), out, "--force"}).code, 0);
    EXPECT_EQ(run({"pages", "export", "http://none.example/", m_dir.filePath("x.html")}).code, 1);
}

TEST_F(CliPages, AddSavedFileAndUsage)
{
    const QString saved = m_dir.filePath("saved.html");
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<!DOCTYPE html><title>Behind a login</title><p>members only text<script>x()</script>");
    file.close();
    // pages add stores a local HTML file as the page of an address that was never fetched; listing
    // that address shows origin html and the file's title.
    const testutil::CliOutcome added = run({"pages", "add", "https://members.example/", saved});
    EXPECT_EQ(added.code, 0) << added.err.toStdString();
    const testutil::CliOutcome listed = run({"pages", "list", "https://members.example/", "--json"});
    EXPECT_TRUE(listed.out.contains("\"origin\":\"html\""));
    EXPECT_TRUE(listed.out.contains("Behind a login"));
    // Giving a directory in place of a file fails with 1, while an unknown subcommand and export
    // with a single argument are usage errors with exit 2.
    EXPECT_EQ(run({"pages", "add", "https://members.example/", m_dir.path()}).code, 1);
    EXPECT_EQ(run({"pages", "frobnicate"}).code, 2);
    EXPECT_EQ(run({"pages", "export", "only-one"}).code, 2);
}

}  // namespace
