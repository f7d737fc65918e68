#include "support/guitestutil.h"

#include "organise/folderviews.h"
#include "platform/filedialog.h"
#include "platform/messagebox.h"
#include "store/datafile.h"

#include <QAction>
#include <QFile>
#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace testutil {

QStringList captions(const QTreeWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(0);
    return out;
}

QStringList childTexts(const QTreeWidgetItem *node)
{
    QStringList out;
    for (int i = 0; i < node->childCount(); ++i)
        out << node->child(i)->text(0);
    return out;
}

QStringList childTexts(const QTreeWidget *tree, const QTreeWidgetItem *node)
{
    return childTexts(node ? node : tree->invisibleRootItem());
}

QStringList treeTexts(const QTreeWidget *tree, const QString &rootMark)
{
    QStringList out;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(tree)); *it; ++it)
        out << ((*it)->parent() ? QString() : rootMark) + (*it)->text(0);
    return out;
}

QStringList messageTexts()
{
    QStringList out;
    for (const platform::ShownMessage &m : platform::testing::takeShownMessages())
        out << m.text;
    return out;
}

QStringList messageTexts(platform::MsgKind kind)
{
    QStringList out;
    for (const platform::ShownMessage &m : platform::testing::takeShownMessages()) {
        EXPECT_EQ(m.kind, kind) << m.text.toStdString();
        out << m.text;
    }
    return out;
}

QAction *action(const QWidget &window, const char *name)
{
    if (auto *found = window.findChild<QAction *>(QLatin1String(name)))
        return found;
    ADD_FAILURE() << "no action " << name;
    static QAction missing;
    return &missing;
}

QTimer *onNextModal(std::function<void(QWidget *)> action)
{
    auto *timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            action(modal);
        }
    });
    timer->start();
    return timer;
}

void MainWindowFixture::SetUp()
{
    platform::testing::reset();
    platform::testing::resetFileDialogs();
    SetCollationLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    folderPath = dir.path() + QLatin1Char('/');
}

void MainWindowFixture::TearDown()
{
    window.reset();
    UseSystemCollation();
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

void MainWindowFixture::focus(QWidget *view)
{
    window->activateWindow();
    QDeadlineTimer deadline(5000);
    while (!window->isActiveWindow() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    view->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(view->hasFocus());
}

}  // namespace testutil
