/*
 * Builds the folder properties dialogs: a shared base lays out an editable name field, read-only
 * location and contents fields and OK/Cancel, and calls the subclass's FormShow once, on the first
 * show. TfrmFolder takes its folder from the item list's first selected row in list mode, or from
 * the tree's selected node otherwise. It fills the name, the path of the folder's location and the
 * counts of its contents. OK finds the folder's node again, asks RenameFolder for the edit and
 * hands an accepted change to BookViews. In list mode OK relies on the row kept by FormShow, so
 * the dialog must have been shown first.
 */
#include "organise/frmfolder.h"

#include "model/bookedits.h"
#include "organise/bookviews.h"
#include "model/foldercontents.h"
#include "model/folderrules.h"
#include "organise/folderviews.h"
#include "platform/codepage.h"
#include "platform/messagebox.h"
#include "platform/dialogbuttons.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Wide enough for a location several folders deep.
constexpr int kFieldWidth = 300;

// Makes one fixed-width line edit under `parent`, with `name` as its object name; read-only fields
// also get their own palette.
QLineEdit *makeField(QWidget *parent, const char *name, bool readOnly)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    field->setReadOnly(readOnly);
    field->setFixedWidth(kFieldWidth);
    if (readOnly) {
        // Shown on the dialog's own background, so they do not look editable.
        QPalette palette = field->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Window));
        field->setPalette(palette);
    }
    return field;
}

}  // namespace

// ---------------------------------------------------------------------------
// The shared layout

FolderPropertiesDialog::FolderPropertiesDialog(BookViews &views, QWidget *parent)
    : QDialog(parent),
      m_views(views)
{
    // Only the name can be typed in; the location and contents fields are read-only.
    m_edtName = makeField(this, "m_edtName", false);
    m_edtNote1 = makeField(this, "m_edtNote1", true);
    m_edtNote2 = makeField(this, "m_edtNote2", true);

    auto *fields = new QFormLayout;
    fields->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fields->addRow(tr("名称:"), m_edtName);
    fields->addRow(tr("位置:"), m_edtNote1);
    fields->addRow(tr("包含:"), m_edtNote2);

    QHBoxLayout *buttons = OkCancelRow(this, m_btnOK, QStringLiteral("m_btnOK"), m_btnCancel,
                                       QStringLiteral("m_btnCancel"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // SetFixedSize makes the dialog take its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void FolderPropertiesDialog::showEvent(QShowEvent *event)
{
    // Only the first show fills the fields: a dialog hidden and shown again
    // with the main window keeps what the user has typed.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
    QDialog::showEvent(event);
}

// ---------------------------------------------------------------------------
// TfrmFolder

TfrmFolder::TfrmFolder(BookViews &views, bool listMode, QWidget *parent)
    : FolderPropertiesDialog(views, parent),
      m_listMode(listMode)
{
    setWindowTitle(tr("文件夹属性"));
    connect(m_btnOK, &QPushButton::clicked, this, &TfrmFolder::m_btnOKClick);
    // The focus starts on the name, and FormShow later selects its whole text, so typing replaces
    // the old name.
    m_edtName->setFocus();
}

void TfrmFolder::FormShow()
{
    // In list mode the folder is a row of the list, so its location is the tree node whose
    // contents the list shows; in tree mode the folder is the selected node, so its location is
    // that node's parent.
    QTreeWidgetItem *selected = m_views.selectedNode();
    const URLFOLDER_T *folder = nullptr;
    const QTreeWidgetItem *locationNode = nullptr;
    if (m_listMode) {
        const QList<QTreeWidgetItem *> rows = SelectedRows(m_views.list());
        // The row is kept for OK, which finds the folder's node from it.
        m_row = rows.isEmpty() ? nullptr : rows.constFirst();
        folder = RowFolder(m_row);
        locationNode = selected;
    } else {
        folder = NodeFolder(selected);
        locationNode = selected ? selected->parent() : nullptr;
    }
    // With no folder (nothing selected, or an item row first in list mode), every field stays
    // empty.
    if (!folder)
        return;

    m_edtName->setText(platform::fromNarrow(folder->name));
    const QString location = FolderPath(locationNode);
    // An empty path is shown as a single backslash.
    m_edtNote1->setText(location.isEmpty() ? QStringLiteral("\\") : location);
    const FolderCounts counts = CountContents(folder);
    // tr with %n picks the singular or plural form from each count.
    m_edtNote2->setText(tr("%n URL 项目", nullptr, counts.items) + tr(" , ") + tr("%n 文件夹", nullptr, counts.folders));
    m_edtName->selectAll();
}

QTreeWidgetItem *TfrmFolder::targetNode() const
{
    // By the folder pointer, not by the caption: sibling folders of a loaded
    // book may share a name.
    if (m_listMode)
        return m_views.nodeOfRow(m_row);
    // In tree mode the selected node is read again when OK is pressed.
    return m_views.selectedNode();
}

void TfrmFolder::m_btnOKClick()
{
    QTreeWidgetItem *node = targetNode();
    URLFOLDER_T *folder = NodeFolder(node);
    // No folder at OK time: the dialog closes as cancelled.
    if (!folder) {
        reject();
        return;
    }
    Edit edit = RenameFolder(m_views.book(), NodeFolder(node->parent()), folder, m_edtName->text());
    // A refused edit with a message shows the message, and the dialog stays open for another try.
    if (!edit && !edit.message.isEmpty()) {
        platform::showError(this, edit.message);
        return;
    }
    // A refused edit whose typed text still equals the stored name (for example "News" left
    // unchanged) falls through: its change is applied and the dialog closes.
    if (!edit && m_edtName->text() != platform::fromNarrow(folder->name))
        return;  // an empty name: refused without a word
    m_views.apply(std::move(edit.change));
    accept();
}
