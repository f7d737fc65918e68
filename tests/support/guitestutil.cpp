#include "support/guitestutil.h"

#include <QApplication>
#include <QTimer>
#include <QTreeWidget>

namespace testutil {

URLFOLDER_T *folder(FolderList &list, const std::string &name)
{
    auto *f = new URLFOLDER_T{name, {}, {}};
    list.push_back(f);
    return f;
}

QStringList captions(const QTreeWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(0);
    return out;
}

void onNextModal(std::function<void(QWidget *)> action)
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
}

}  // namespace testutil
