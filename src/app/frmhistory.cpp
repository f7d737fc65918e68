/*
 * Lists the data file's kept versions in a dialog and lets one be chosen for restoring. Each row
 * shows its time and its folder and bookmark counts against the current book. fill loads every
 * version to count it and disables the rows it cannot read. m_paths runs parallel to the rows, so
 * a row's index finds its file. m_btnRestoreClick reads the chosen file again, asks for its
 * password when it has one, and keeps it for takeChosen. RestoreAVersion saves and snapshots the
 * current book, then applies the chosen version as one ReplaceBook change.
 */
#include "app/frmhistory.h"

#include "app/bookfile.h"
#include "model/bookedits.h"
#include "organise/bookviews.h"
#include "model/foldercontents.h"
#include "platform/messagebox.h"
#include "store/datafile.h"
#include "store/frmentry.h"
#include "store/history.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

struct Totals {
    int folders = 0;
    int items = 0;
};

Totals totalsOf(const URLBOOK_T &book)
{
    Totals totals;
    // Each root counts as one folder plus the folders under it. For example, two roots holding 3
    // and 0 subfolders give 5 folders.
    for (const URLFOLDER_T *root : book.folders) {
        const FolderCounts counts = CountContents(root);
        totals.folders += 1 + counts.folders;
        totals.items += counts.items;
    }
    return totals;
}

// "120 (+3)": the version's count, and how many more or fewer it holds than
// the book now.
QString againstNow(int then, int now)
{
    const int difference = then - now;
    if (difference == 0)
        return QString::number(then);
    // For example, then 120 and now 117 gives "120 (+3)". Then 115 gives "115 (-2)": arg of a
    // negative number brings its own minus, so only a positive difference gets a sign added.
    return QStringLiteral("%1 (%2%3)").arg(then).arg(difference > 0 ? QStringLiteral("+") : QString()).arg(difference);
}

}  // namespace

TfrmHistory::TfrmHistory(const QString &dataFile, const URLBOOK_T &current, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmHistory"));
    setWindowTitle(tr("历史版本"));

    auto *note = new QLabel(tr("数据文件保存之前的版本。恢复一个版本后可以用“撤销”回到现在的书签。"));
    note->setWordWrap(true);
    m_lvHistory = new QTreeWidget;
    m_lvHistory->setObjectName(QStringLiteral("m_lvHistory"));
    m_lvHistory->setColumnCount(3);
    m_lvHistory->setHeaderLabels({tr("时间"), tr("文件夹"), tr("网址")});
    m_lvHistory->setRootIsDecorated(false);
    m_lvHistory->setUniformRowHeights(true);
    m_lvHistory->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lvHistory->header()->setSectionResizeMode(QHeaderView::ResizeToContents);

    m_btnRestore = new QPushButton(tr("恢复"));
    m_btnRestore->setObjectName(QStringLiteral("m_btnRestore"));
    m_btnClose = new QPushButton(tr("关闭"));
    m_btnClose->setObjectName(QStringLiteral("m_btnClose"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_btnRestore);
    buttons->addWidget(m_btnClose);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(m_lvHistory, 1);
    layout->addLayout(buttons);
    resize(480, 360);

    connect(m_btnRestore, &QPushButton::clicked, this, &TfrmHistory::m_btnRestoreClick);
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_lvHistory, &QTreeWidget::itemDoubleClicked, this, &TfrmHistory::m_btnRestoreClick);
    fill(dataFile, current);
}

void TfrmHistory::fill(const QString &dataFile, const URLBOOK_T &current)
{
    const Totals now = totalsOf(current);
    // Rows come in ListSnapshots' order, so row 0 is the first version listed.
    for (const Snapshot &snapshot : ListSnapshots(dataFile)) {
        auto *row = new QTreeWidgetItem(m_lvHistory);
        row->setText(0, snapshot.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        URLBOOK_T version;
        try {
            LoadDataFile(snapshot.path, version);
            const Totals then = totalsOf(version);
            row->setText(1, againstNow(then.folders, now.folders));
            row->setText(2, againstNow(then.items, now.items));
        } catch (const DataFileError &) {
            row->setText(1, tr("无法读取"));
            row->setDisabled(true);
        }
        m_paths.push_back(snapshot.path);
    }
    // With no versions, nothing is selected and "恢复" stays disabled.
    if (m_lvHistory->topLevelItemCount() > 0)
        m_lvHistory->setCurrentItem(m_lvHistory->topLevelItem(0));
    m_btnRestore->setEnabled(m_lvHistory->topLevelItemCount() > 0);
}

void TfrmHistory::m_btnRestoreClick()
{
    QTreeWidgetItem *row = m_lvHistory->currentItem();
    // A double-click reaches here too, so a disabled or absent row is ignored.
    if (!row || row->isDisabled())
        return;
    // A row's top-level index is its index in m_paths.
    const QString path = m_paths.at(size_t(m_lvHistory->indexOfTopLevelItem(row)));
    URLBOOK_T version;
    try {
        // Read again from disk at restore time. A version that now fails to load shows its error
        // and the dialog stays open.
        LoadDataFile(path, version);
    } catch (const DataFileError &error) {
        platform::showError(this, error.message());
        return;
    }
    // A guarded version must pass its own password. A cancelled prompt leaves the dialog open with
    // nothing chosen.
    if (!version.password.empty()) {
        TfrmEntry prompt(version.password, this);
        if (prompt.exec() != QDialog::Accepted)
            return;
    }
    m_chosen = std::move(version);
    m_chosenTime = row->text(0);
    accept();
}

QString RestoreAVersion(BookFile &file, BookViews &views, QWidget *parent)
{
    TfrmHistory dialog(file.path(), file.book(), parent);
    // If the current book cannot be saved, nothing is restored. The book is only replaced once it
    // is on disk.
    if (dialog.exec() != QDialog::Accepted || !file.save())
        return QString();
    // The book as saved is kept as a version, so the state before the restore is in the history
    // too.
    KeepSnapshot(file.path(), true);
    // ReplaceBook makes the restore one change that undo reverses. It is named with the version's
    // time.
    views.apply(ReplaceBook(dialog.takeChosen(), TfrmHistory::tr("恢复 %1 的版本").arg(dialog.chosenTime())));
    return TfrmHistory::tr("已恢复 %1 的版本；“撤销”可回到恢复之前。").arg(dialog.chosenTime());
}
