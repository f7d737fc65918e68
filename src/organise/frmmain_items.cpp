// The main window's URL item commands: new item, edit items, copy address.
#include "app/frmmain.h"
#include "organise/folderviews.h"
#include "organise/frmurl.h"
#include "platform/codepage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTreeWidget>

#include <algorithm>

void TfrmMain::m_muiNewURLClick()
{
    TfrmURL dialog(this);
    dialog.exec();
}

void TfrmMain::m_muiEditURLClick()
{
    const QList<QTreeWidgetItem *> rows = SelectedRows(m_lvURL);
    // Edits only when every selected row is an item row; no selection or any folder row does
    // nothing. The dialog reads the selection itself when shown.
    if (rows.isEmpty() || std::any_of(rows.cbegin(), rows.cend(), IsFolderRow))
        return;
    TfrmURL dialog(this);
    dialog.setEditMode(true);
    dialog.exec();
}

void TfrmMain::m_pmuiCpAddrClick()
{
    const QList<QTreeWidgetItem *> rows = SelectedRows(m_lvURL);
    // Only the first selected row counts; if it is a folder row, RowItem gives null and the
    // clipboard is left as it was.
    const URLITEM_T *item = rows.isEmpty() ? nullptr : RowItem(rows.constFirst());
    if (!item)
        return;
    QGuiApplication::clipboard()->setText(platform::fromNarrow(item->address));
}
