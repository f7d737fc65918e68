/*
 * Shows a read-only copy of the main folder tree and lets the user pick one node. Each copy node
 * holds a pointer to the main node it mirrors. FormShow rebuilds the copy on the first show and
 * selects the node at the start index. OK runs m_btnOKClick, which may emit folderChosen with the
 * chosen node's absolute index, and then always accepts, so the receiver acts while the dialog is
 * still open.
 */
#include "organise/frmmoveto.h"

#include "organise/folderviews.h"
#include "platform/dialogbuttons.h"

#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

// Used only in the copy's column 0.
constexpr int kMainNodeRole = Qt::UserRole;

}  // namespace

// ---------------------------------------------------------------------------
// The dialog

TfrmMoveTo::TfrmMoveTo(QTreeWidget *folderTree, QTreeWidgetItem *sourceNode, int startIndex, QWidget *parent)
    : QDialog(parent),
      m_mainTree(folderTree),
      m_sourceNode(sourceNode),
      m_startIndex(startIndex)
{
    setObjectName(QStringLiteral("frmMoveTo"));
    setWindowTitle(tr("文件夹列表"));

    m_lblNote = new QLabel(tr("移动所选项目到"), this);
    m_lblNote->setObjectName(QStringLiteral("m_lblNote"));
    QFont bold = m_lblNote->font();
    bold.setBold(true);
    m_lblNote->setFont(bold);

    m_tvFolder = new QTreeWidget(this);
    m_tvFolder->setObjectName(QStringLiteral("m_tvFolder"));
    m_tvFolder->setHeaderHidden(true);
    m_tvFolder->setColumnCount(1);
    m_tvFolder->setSelectionMode(QAbstractItemView::SingleSelection);
    // Nodes cannot be renamed here, and with sorting off the copy keeps the main tree's order, so
    // absolute indices match in both trees.
    m_tvFolder->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tvFolder->setSortingEnabled(false);
    m_tvFolder->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_tvFolder->header()->setStretchLastSection(false);
    m_lblNote->setBuddy(m_tvFolder);

    QHBoxLayout *buttons = OkCancelRow(this, m_btnOK, QStringLiteral("m_btnOK"), m_btnCancel,
                                       QStringLiteral("m_btnCancel"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_lblNote);
    layout->addWidget(m_tvFolder, 1);
    layout->addLayout(buttons);

    connect(m_btnOK, &QPushButton::clicked, this, [this] {
        m_btnOKClick();
        accept();
    });
    // A double-click on a folder chooses it, as the OK button does.
    connect(m_tvFolder, &QTreeWidget::itemActivated, m_btnOK, &QPushButton::click);

    resize(300, 380);
}

QTreeWidgetItem *TfrmMoveTo::MainNodeOf(const QTreeWidgetItem *copy)
{
    // A null copy gives null; otherwise the stored void pointer is cast back to the main node.
    return copy ? static_cast<QTreeWidgetItem *>(copy->data(0, kMainNodeRole).value<void *>()) : nullptr;
}

void TfrmMoveTo::showEvent(QShowEvent *event)
{
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
    QDialog::showEvent(event);
}

void TfrmMoveTo::FormShow()
{
    m_tvFolder->clear();
    // Walks the main tree in display order, each node before its children;
    // a node's copy goes under the copy of its parent, at any depth.
    QHash<const QTreeWidgetItem *, QTreeWidgetItem *> copies;
    // QTreeWidgetItemIterator visits collapsed branches too, so every main node gets a copy.
    for (QTreeWidgetItemIterator it(m_mainTree); *it; ++it) {
        QTreeWidgetItem *node = *it;
        auto *copy = new QTreeWidgetItem;
        copy->setText(0, node->text(0));
        copy->setData(0, kMainNodeRole, QVariant::fromValue(static_cast<void *>(node)));
        if (QTreeWidgetItem *parentCopy = node->parent() ? copies.value(node->parent()) : nullptr)
            parentCopy->addChild(copy);
        else
            m_tvFolder->addTopLevelItem(copy);
        // The hash lets a later child find its parent's copy; in pre-order the parent is always
        // inserted first.
        copies.insert(node, copy);
        // Each copy gets its pictures through the same handler used for additions.
        m_tvFolderAddition(copy);
    }

    int index = m_startIndex;
    // An out-of-range start index, such as -1, or 10 with 8 nodes, falls back to 0, the first
    // top-level node.
    if (index < 0 || index >= static_cast<int>(copies.size()))
        index = 0;
    if (QTreeWidgetItem *chosen = NodeAtAbsoluteIndex(m_tvFolder, index)) {
        // Every ancestor is expanded so that the chosen node can be seen and scrolled to.
        for (QTreeWidgetItem *up = chosen->parent(); up; up = up->parent())
            up->setExpanded(true);
        m_tvFolder->setCurrentItem(chosen);
        m_tvFolder->scrollToItem(chosen);
    }
}

void TfrmMoveTo::m_tvFolderAddition(QTreeWidgetItem *node)
{
    SetNodeImages(node);
}

void TfrmMoveTo::m_btnOKClick()
{
    const QList<QTreeWidgetItem *> chosen = m_tvFolder->selectedItems();
    // With nothing chosen, no signal goes out; the OK lambda still closes the dialog.
    if (chosen.isEmpty())
        return;
    QTreeWidgetItem *destination = MainNodeOf(chosen.constFirst());
    // The main tree cannot change while this modal dialog is open; the node
    // is still looked up before it is used, by pointer only.
    if (NodeAbsoluteIndex(m_mainTree, destination) < 0)
        return;
    // Choosing the folder the rows are already in sends nothing.
    if (destination == m_sourceNode)
        return;
    // The absolute index, in the copy as in the tree it copies.
    emit folderChosen(NodeAbsoluteIndex(m_tvFolder, chosen.constFirst()));
}
