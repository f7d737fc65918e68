#include "support/guitestutil.h"

#include "organise/folderviews.h"
#include "platform/filedialog.h"
#include "platform/messagebox.h"
#include "store/datafile.h"

#include <QApplication>
#include <QTimer>
#include <QTreeWidget>

namespace testutil {

QStringList captions(const QTreeWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(0);
    return out;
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
    window = std::make_unique<TfrmMain>(folderPath);
}

}  // namespace testutil
