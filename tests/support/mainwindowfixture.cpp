#include "support/mainwindowfixture.h"

#include "store/datafile.h"

#include <QFile>

namespace testutil {

void MainWindowFixture::TearDown()
{
    window.reset();
    WindowTest::TearDown();
}

void MainWindowFixture::startWith(const std::function<void(URLBOOK_T &)> &build)
{
    URLBOOK_T book;
    build(book);
    SaveDataFile(folderPath + QStringLiteral("Record.LKB"), book);
    // Addresses a test opens go to a browser that does nothing, never to one
    // of this machine that a first start would find on PATH.
    const QString settings = folderPath + QStringLiteral("Linkery.ini");
    if (!QFile::exists(settings))
        writeAll(settings, "[BROWSER]\r\nCount=1\r\nBrowser1=Stand-in,\"/bin/true\",Default\r\n");
    window = std::make_unique<TfrmMain>(folderPath);
}

}  // namespace testutil
