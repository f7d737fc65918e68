// The folders of src/ depend on each other one way only:
//   platform <- store <- {model, formats} <- organise <- web <- {find, desktop, exchange, sync} <- cli <- app <- main.cpp
// model/ is the book's model without a widget (changes, edits, rules,
// paths, the folder walk); formats/ the text formats several subsystems
// read and write (XML and XBEL, HTML entities, pieces of input); organise/
// holds the views over the model.
// A file may include headers of its own folder and of lower folders; the
// folders of one level include nothing of each other. cli/ is linkery-cli's
// window-free commands, which the window also runs for the changes handed
// to it. Only app/ and main.cpp know the main window.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QHash<QString, int> &levels()
{
    static const QHash<QString, int> table = {
        {"platform", 0}, {"store", 1},    {"model", 2}, {"formats", 2}, {"organise", 3}, {"web", 4},
        {"find", 5},     {"desktop", 5},  {"exchange", 5}, {"sync", 5},  {"cli", 6},      {"app", 7},
    };
    return table;
}

// Every breach of the rule under `srcDir`, one line each.
QStringList layerViolations(const QString &srcDir)
{
    static const QRegularExpression include(QStringLiteral(R"(^\s*#\s*include\s*"([^"/]+)/[^"]*")"),
                                            QRegularExpression::MultilineOption);
    static const QRegularExpression mainWindow(QStringLiteral(R"(\bTfrmMain\b)"));
    QStringList found;
    const QDir root(srcDir);
    QDirIterator it(srcDir, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = root.relativeFilePath(path);
        const QString folder = relative.contains('/') ? relative.section('/', 0, 0) : QString();
        const bool top = folder.isEmpty();  // main.cpp
        if (!top && !levels().contains(folder)) {
            found << relative + ": a folder without a place in the layers";
            continue;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            found << relative + ": unreadable";
            continue;
        }
        const QString text = QString::fromUtf8(file.readAll());
        if (!top && folder != "app" && mainWindow.match(text).hasMatch())
            found << relative + ": names TfrmMain";
        if (top)
            continue;
        for (auto match = include.globalMatch(text); match.hasNext();) {
            const QRegularExpressionMatch m = match.next();
            const QString used = m.captured(1);
            if (used == folder || !levels().contains(used))
                continue;
            if (levels().value(used) >= levels().value(folder))
                found << relative + ": includes " + m.captured(0).section('"', 1, 1);
        }
    }
    return found;
}

void writeFile(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

}  // namespace

TEST(Layers, SourceTreeKeepsTheOneWayRule)
{
    EXPECT_EQ(layerViolations(QStringLiteral(LINKERY_SOURCE_DIR)), QStringList());
}

TEST(Layers, BreachesAreFound)
{
    const struct {
        const char *file;
        const char *text;
        bool breach;
    } cases[] = {
        {"store/a.cpp", "#include \"platform/x.h\"\n#include \"store/y.h\"\n#include <QString>\n", false},
        {"find/a.cpp", "#include \"organise/x.h\"\n", false},
        {"app/a.cpp", "#include \"exchange/x.h\"\nTfrmMain *w;\n", false},
        {"organise/a.cpp", "#include \"store/x.h\"\n  #  include \"app/frmmain.h\"\n", true},
        {"store/a.h", "#include \"organise/x.h\"\n", true},
        {"platform/a.cpp", "#include \"store/x.h\"\n", true},
        {"find/a.cpp", "#include \"desktop/x.h\"\n", true},
        {"organise/a.cpp", "#include \"find/x.h\"\n", true},
        {"sync/a.cpp", "#include \"organise/x.h\"\n#include \"platform/y.h\"\n", false},
        {"sync/a.cpp", "#include \"model/bookchange.h\"\n", false},
        {"organise/a.cpp", "#include \"model/bookedits.h\"\n", false},
        {"model/a.cpp", "#include \"store/urlbook.h\"\n", false},
        {"model/a.cpp", "#include \"organise/folderviews.h\"\n", true},
        {"store/a.cpp", "#include \"model/bookchange.h\"\n", true},
        {"sync/a.cpp", "#include \"exchange/x.h\"\n", true},
        {"find/a.cpp", "#include \"sync/x.h\"\n", true},
        {"app/a.cpp", "#include \"sync/frmsync.h\"\n", false},
        {"desktop/a.h", "class TfrmMain;\n", true},
        {"tools/a.cpp", "\n", true},
        {"cli/a.cpp", "#include \"find/x.h\"\n#include \"store/y.h\"\n", false},
        {"cli/a.cpp", "#include \"app/frmmain.h\"\n", true},
        {"desktop/a.cpp", "#include \"web/x.h\"\n", false},
        {"web/a.cpp", "#include \"desktop/x.h\"\n", true},
        {"web/a.cpp", "#include \"formats/x.h\"\n", false},
        {"formats/a.cpp", "#include \"web/x.h\"\n", true},
        {"formats/a.cpp", "#include \"model/x.h\"\n", true},
        {"app/a.cpp", "#include \"cli/cli.h\"\n", false},
    };
    for (const auto &c : cases) {
        QTemporaryDir dir;
        writeFile(dir.filePath("main.cpp"), "#include \"app/frmmain.h\"\nTfrmMain w;\n");
        writeFile(dir.filePath(c.file), c.text);
        EXPECT_EQ(layerViolations(dir.path()).size(), c.breach ? 1 : 0) << c.file << ": " << c.text;
    }
}
