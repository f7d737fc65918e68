// The organiser's URL item commands: new item, edit items, copy address.
#include "organise/organiser.h"

#include "organise/bookviews.h"
#include "organise/folderviews.h"
#include "organise/frmurl.h"
#include "platform/codepage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTreeWidget>

#include <algorithm>

void Organiser::m_muiNewURLClick()
{
    TfrmURL dialog(m_views, m_window, m_titleFetch);
    dialog.exec();
}

void Organiser::m_muiEditURLClick()
{
    const QList<QTreeWidgetItem *> rows = SelectedRows(m_views.list());
    if (rows.isEmpty() || std::any_of(rows.cbegin(), rows.cend(), IsFolderRow))
        return;
    TfrmURL dialog(m_views, m_window, m_titleFetch);
    dialog.setEditMode(true);
    dialog.exec();
}

void Organiser::m_pmuiCpAddrClick()
{
    const QList<QTreeWidgetItem *> rows = SelectedRows(m_views.list());
    const URLITEM_T *item = rows.isEmpty() ? nullptr : RowItem(rows.constFirst());
    if (!item)
        return;
    QGuiApplication::clipboard()->setText(platform::fromNarrow(item->address));
}
