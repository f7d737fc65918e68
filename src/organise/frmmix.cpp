/*
 * Fills the shared properties layout with totals for the item list's selected rows: each folder
 * row counts itself plus every folder and item it contains, each item row counts one item. The
 * location is the path of the tree's selected node. The name field is disabled, and OK only
 * accepts.
 */
#include "organise/frmmix.h"

#include "organise/bookviews.h"
#include "model/foldercontents.h"
#include "organise/folderviews.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

TfrmMix::TfrmMix(BookViews &views, QWidget *parent)
    : FolderPropertiesDialog(views, parent)
{
    setWindowTitle(tr("属性"));
    m_edtName->setEnabled(false);
    connect(m_btnOK, &QPushButton::clicked, this, &QDialog::accept);
    m_btnOK->setFocus();
}

void TfrmMix::FormShow()
{
    int items = 0;
    int folders = 0;
    for (const QTreeWidgetItem *row : m_views.list()->selectedItems()) {
        if (const URLFOLDER_T *folder = RowFolder(row)) {
            const FolderCounts counts = CountContents(folder);
            // For example, a folder row holding 2 sub-folders and 5 items adds 3 folders and 5
            // items.
            folders += 1 + counts.folders;
            items += counts.items;
        } else if (RowItem(row)) {
            ++items;
        }
    }
    const QString location = FolderPath(m_views.selectedNode());
    m_edtNote1->setText(location.isEmpty() ? QStringLiteral("\\") : location);
    m_edtNote2->setText(tr("%n URL item(s)", nullptr, items) + tr(" , ") + tr("%n Folder(s)", nullptr, folders));
}
