#include "support/guitestutil.h"

#include "model/collation.h"
#include "organise/folderviews.h"
#include "platform/codepage.h"
#include "platform/filedialog.h"
#include "platform/fontdialog.h"
#include "platform/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>

#include <string>
#include <vector>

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

void WindowTest::SetUp()
{
    platform::testing::reset();
    platform::testing::resetFileDialogs();
    platform::testing::resetFontDialogs();
    SetCollationLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_TRUE(dir.isValid());
    folderPath = dir.path() + QLatin1Char('/');
}

void WindowTest::TearDown()
{
    UseSystemCollation();
}

void giveFocus(QWidget *window, QWidget *view)
{
    window->show();
    window->activateWindow();
    QDeadlineTimer deadline(5000);
    while (!window->isActiveWindow() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    view->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(view->hasFocus());
}

QTreeWidgetItem *FindNodeByPath(QTreeWidget *tree, const QString &path)
{
    // Split as narrow text, as the path's names are kept in the book.
    const std::string narrow = platform::toNarrow(path);
    std::vector<std::string> parts;
    boost::algorithm::split(parts, narrow, boost::algorithm::is_any_of("\\"));
    QTreeWidgetItem *node = nullptr;
    for (size_t i = 1; i < parts.size(); ++i)
        node = FindChildNode(tree, node, platform::fromNarrow(parts[i]));
    return node;
}

}  // namespace testutil
