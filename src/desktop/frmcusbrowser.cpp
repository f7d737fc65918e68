/*
 * Implements the browser manager dialog: it reads the browser list from the settings file on its
 * first show, keeps one row per entry, and writes the rows back only when OK succeeds. Each row
 * holds the name as text, the quoted path as text, and the unquoted path and usable flag in data
 * roles on the name column. Whether a row is the default lives only as the translated mark in its
 * third column, which isDefaultRow reads and makeDefault sets. Adding and editing go through
 * TfrmAddBrowser, and entries() turns the rows back into BrowserEntry values for WriteBrowserList.
 */
#include "desktop/frmcusbrowser.h"

#include "desktop/frmaddbrowser.h"
#include "platform/dialogbuttons.h"
#include "platform/messagebox.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Column indices used for both text and data roles, in the same order as the header labels set in
// the constructor.
enum Column { NameColumn, PathColumn, DefaultColumn };

// QT_TRANSLATE_NOOP only marks the text for translation in the context "TfrmCusBrowser"; each use
// passes it through tr(), so the mark that is written and compared is always the translated text.
const char *const kDefaultMark = QT_TRANSLATE_NOOP("TfrmCusBrowser", "Default");

// Each row keeps its entry's path unquoted, and whether the entry is usable
// (an unusable record shows an empty row and is written back empty).
constexpr int kPathRole = Qt::UserRole;
// Both roles are stored on NameColumn, not on the column they describe.
constexpr int kUsableRole = Qt::UserRole + 1;

// No data role holds the default flag: a row is the default exactly when its third column holds
// the translated mark, and any other text there, including empty, means it is not.
bool isDefaultRow(const QTreeWidgetItem *row)
{
    return row->text(DefaultColumn) == TfrmCusBrowser::tr(kDefaultMark);
}

// Least width of the name column; showEntry never sets it narrower.
constexpr int kNameWidth = 128;

// Used both for new rows and for edited ones; it leaves the default column alone, so callers set
// or clear the mark themselves.
void showEntry(QTreeWidgetItem *row, const BrowserEntry &entry)
{
    row->setText(NameColumn, entry.name);
    row->setText(PathColumn, entry.usable ? QuoteBrowserField(entry.path) : QString());
    row->setData(NameColumn, kPathRole, entry.path);
    row->setData(NameColumn, kUsableRole, entry.usable);
    // Names show whole ("默认浏览器（sensible-browser）" is wider than the
    // column's first width).
    QTreeWidget *list = row->treeWidget();
    const int before = list->columnWidth(NameColumn);
    list->resizeColumnToContents(NameColumn);
    // The maximum of 128, the width before and the fitted width means the column only grows. For
    // example, before 128 and content 190 gives 190; a later name needing 80 gives max(128, 190,
    // 80) = 190.
    list->setColumnWidth(NameColumn, std::max({kNameWidth, before, list->columnWidth(NameColumn)}));
    // ... and the list widens with it, so the other columns stay in view.
    int columns = 0;
    for (int c = 0; c < list->columnCount(); ++c)
        columns += list->columnWidth(c);
    // Column sum plus both frame sides plus a 24 margin, never lowering an existing minimum. For
    // example, 190 + 260 + 100 = 550 with a frame of 1 gives 550 + 2 + 24 = 576.
    list->setMinimumWidth(std::max(list->minimumWidth(), columns + 2 * list->frameWidth() + 24));
}

QPushButton *makeButton(QWidget *parent, const QString &text, const char *name)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    // With autoDefault off, focusing one of these buttons does not make it the button that Enter
    // presses.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

// Only builds the widgets and connections; the list is filled later, in FormShow on the first
// show.
TfrmCusBrowser::TfrmCusBrowser(QWidget *parent, QString settingsPath)
    : QDialog(parent), m_settingsPath(std::move(settingsPath))
{
    setWindowTitle(tr("定义浏览器"));

    m_lvBrowser = new QTreeWidget(this);
    m_lvBrowser->setObjectName(QStringLiteral("m_lvBrowser"));
    m_lvBrowser->setColumnCount(3);
    m_lvBrowser->setHeaderLabels({tr("名称"), tr("路径"), tr("默认值")});
    m_lvBrowser->setRootIsDecorated(false);
    m_lvBrowser->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lvBrowser->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Rows change only through the add and edit dialogs, so the shown text and the data roles
    // cannot drift apart.
    m_lvBrowser->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lvBrowser->header()->setSectionsClickable(false);
    // No stretch, so the column widths summed in showEntry are the widths actually drawn.
    m_lvBrowser->header()->setStretchLastSection(false);
    m_lvBrowser->setColumnWidth(NameColumn, kNameWidth);
    m_lvBrowser->setColumnWidth(PathColumn, 260);
    m_lvBrowser->setColumnWidth(DefaultColumn, 100);
    // The width is the three starting column widths plus the same 24 margin that showEntry adds.
    m_lvBrowser->setMinimumSize(kNameWidth + 260 + 100 + 24, 220);

    m_btnAdd = makeButton(this, QStringLiteral("+"), "m_btnAdd");
    m_edtEdit = makeButton(this, tr("编辑..."), "m_edtEdit");
    m_btnRemove = makeButton(this, QStringLiteral("-"), "m_btnRemove");
    auto *side = new QVBoxLayout;
    side->addWidget(m_btnAdd);
    side->addWidget(m_edtEdit);
    side->addWidget(m_btnRemove);
    side->addStretch(1);

    auto *body = new QHBoxLayout;
    body->addWidget(m_lvBrowser, 1);
    body->addLayout(side);

    QHBoxLayout *buttons = OkCancelRow(this, m_btnOK, QStringLiteral("m_btnOK"), m_btnCancel,
                                       QStringLiteral("m_btnCancel"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    connect(m_btnAdd, &QPushButton::clicked, this, &TfrmCusBrowser::m_btnAddClick);
    connect(m_edtEdit, &QPushButton::clicked, this, &TfrmCusBrowser::m_edtEditClick);
    connect(m_btnRemove, &QPushButton::clicked, this, &TfrmCusBrowser::m_btnRemoveClick);
    connect(m_btnOK, &QPushButton::clicked, this, &TfrmCusBrowser::m_btnOKClick);
    // A double-click makes the row current and selected before this signal, so the edit slot's
    // checks pass for it.
    connect(m_lvBrowser, &QTreeWidget::itemDoubleClicked, this, &TfrmCusBrowser::m_edtEditClick);
}

void TfrmCusBrowser::showEvent(QShowEvent *event)
{
    // Loads the file on the first show only; showing the dialog again keeps the rows as the user
    // left them.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
    QDialog::showEvent(event);
}

void TfrmCusBrowser::FormShow()
{
    m_lvBrowser->clear();
    for (const BrowserEntry &entry : ReadBrowserList(m_settingsPath)) {
        QTreeWidgetItem *row = addRow(entry);
        // Each entry read as default gets the mark; the mark is not cleared elsewhere here.
        if (entry.isDefault)
            row->setText(DefaultColumn, tr(kDefaultMark));
    }
    m_lvBrowser->setCurrentItem(nullptr);  // nothing is selected until the user picks a row
}

QTreeWidgetItem *TfrmCusBrowser::addRow(const BrowserEntry &entry)
{
    auto *row = new QTreeWidgetItem(m_lvBrowser);
    showEntry(row, entry);
    return row;
}

// Rows are read top to bottom: name from text, path and usable flag from the roles, default from
// the mark.
std::vector<BrowserEntry> TfrmCusBrowser::entries() const
{
    std::vector<BrowserEntry> out;
    for (int i = 0; i < m_lvBrowser->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = m_lvBrowser->topLevelItem(i);
        out.push_back(BrowserEntry{row->text(NameColumn), row->data(NameColumn, kPathRole).toString(),
                                   row->data(NameColumn, kUsableRole).toBool(), isDefaultRow(row)});
    }
    return out;
}

// Marks only `chosen` and clears every other row, so at most one row carries the mark afterwards;
// a null `chosen` clears them all.
void TfrmCusBrowser::makeDefault(QTreeWidgetItem *chosen)
{
    for (int i = 0; i < m_lvBrowser->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = m_lvBrowser->topLevelItem(i);
        row->setText(DefaultColumn, row == chosen ? tr(kDefaultMark) : QString());
    }
}

void TfrmCusBrowser::m_btnAddClick()
{
    TfrmAddBrowser dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A new entry is always usable and starts unmarked; makeDefault then moves the mark to it and
    // off the former default.
    QTreeWidgetItem *row = addRow(BrowserEntry{dialog.name(), dialog.path(), true, false});
    if (dialog.isDefault())
        makeDefault(row);
    // The new row becomes current and selected, so Edit and Remove act on it at once.
    m_lvBrowser->setCurrentItem(row);
}

void TfrmCusBrowser::m_edtEditClick()
{
    QTreeWidgetItem *row = m_lvBrowser->currentItem();
    // A current row is not enough; it must also be selected, so a row the user has deselected is
    // left alone.
    if (!row || !row->isSelected())
        return;
    TfrmAddBrowser dialog(this);
    dialog.setWindowTitle(tr("浏览器属性"));
    // Read before the dialog runs, because the cases below compare the old state with the new one.
    const bool wasDefault = isDefaultRow(row);
    dialog.setEntry(row->text(NameColumn), row->data(NameColumn, kPathRole).toString(), wasDefault);
    // The default cannot be unmarked here, only moved by marking another.
    dialog.m_cbDefault->setEnabled(!wasDefault);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The rebuilt entry is always marked usable, so editing an unusable record makes it usable;
    // the mark is handled below.
    showEntry(row, BrowserEntry{dialog.name(), dialog.path(), true, false});
    // If the default state is unchanged, neither branch runs and the mark stays as it was.
    if (dialog.isDefault() && !wasDefault)
        makeDefault(row);
    else if (!dialog.isDefault() && wasDefault)
        row->setText(DefaultColumn, QString());
}

void TfrmCusBrowser::m_btnRemoveClick()
{
    QTreeWidgetItem *row = m_lvBrowser->currentItem();
    if (!row || !row->isSelected())
        return;
    // The marked row cannot be removed, so a list that has a default keeps one.
    if (isDefaultRow(row)) {
        platform::showInformation(this, tr("This is default browser, can not be delete."));
        return;
    }
    // Only an explicit No keeps the row; any other answer goes on to delete it.
    if (platform::showMessage(this, platform::MsgKind::Warning, tr("您确定要删除这个项目吗?"),
                              platform::MsgButtons::YesNo)
        == platform::MsgAnswer::No)
        return;
    // Deleting the item also takes it out of the tree; the file changes only when OK writes the
    // rows.
    delete row;
}

void TfrmCusBrowser::m_btnOKClick()
{
    // If the write fails, the dialog stays open with its rows, so the user can try again or
    // cancel.
    if (!WriteBrowserList(m_settingsPath, entries())) {
        platform::showError(this, tr("无法写入 ") + m_settingsPath);
        return;
    }
    accept();
}
