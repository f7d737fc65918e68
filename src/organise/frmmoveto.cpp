#include "organise/frmmoveto.h"

#include "organise/bookviews.h"
#include "organise/folderviews.h"
#include "platform/messagebox.h"
#include "platform/dialogbuttons.h"

#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <vector>

namespace {

constexpr int kMainNodeRole = Qt::UserRole;

// `node` and every node below it that is expanded.
std::vector<QTreeWidgetItem *> expandedInSubtree(QTreeWidgetItem *node)
{
    std::vector<QTreeWidgetItem *> expanded;
    std::vector<QTreeWidgetItem *> pending{node};
    while (!pending.empty()) {
        QTreeWidgetItem *current = pending.back();
        pending.pop_back();
        if (current->isExpanded())
            expanded.push_back(current);
        for (int i = 0; i < current->childCount(); ++i)
            pending.push_back(current->child(i));
    }
    return expanded;
}

bool isBelow(const QTreeWidgetItem *node, const QTreeWidgetItem *maybeAncestor)
{
    for (const QTreeWidgetItem *up = node ? node->parent() : nullptr; up; up = up->parent())
        if (up == maybeAncestor)
            return true;
    return false;
}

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
    setWindowTitle(QStringLiteral("文件夹列表"));

    m_lblNote = new QLabel(QStringLiteral("移动所选项目到"), this);
    m_lblNote->setObjectName(QStringLiteral("m_lblNote"));
    QFont bold = m_lblNote->font();
    bold.setBold(true);
    m_lblNote->setFont(bold);

    m_tvFolder = new QTreeWidget(this);
    m_tvFolder->setObjectName(QStringLiteral("m_tvFolder"));
    m_tvFolder->setHeaderHidden(true);
    m_tvFolder->setColumnCount(1);
    m_tvFolder->setSelectionMode(QAbstractItemView::SingleSelection);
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
    for (QTreeWidgetItemIterator it(m_mainTree); *it; ++it) {
        QTreeWidgetItem *node = *it;
        auto *copy = new QTreeWidgetItem;
        copy->setText(0, node->text(0));
        copy->setData(0, kMainNodeRole, QVariant::fromValue(static_cast<void *>(node)));
        if (QTreeWidgetItem *parentCopy = node->parent() ? copies.value(node->parent()) : nullptr)
            parentCopy->addChild(copy);
        else
            m_tvFolder->addTopLevelItem(copy);
        copies.insert(node, copy);
        m_tvFolderAddition(copy);
    }

    int index = m_startIndex;
    if (index < 0 || index >= static_cast<int>(copies.size()))
        index = 0;
    if (QTreeWidgetItem *chosen = NodeAtAbsoluteIndex(m_tvFolder, index)) {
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
    if (chosen.isEmpty())
        return;
    QTreeWidgetItem *destination = MainNodeOf(chosen.constFirst());
    // The main tree cannot change while this modal dialog is open; the node
    // is still looked up before it is used, by pointer only.
    if (NodeAbsoluteIndex(m_mainTree, destination) < 0)
        return;
    if (destination == m_sourceNode)
        return;
    m_chosenIndex = NodeAbsoluteIndex(m_tvFolder, chosen.constFirst());
    emit folderChosen(m_chosenIndex);
}

// ---------------------------------------------------------------------------
// Moves in the views

FolderMoveVerdict CheckNodeMove(BookViews &views, QTreeWidgetItem *node, QTreeWidgetItem *destination)
{
    const URLFOLDER_T *folder = NodeFolder(node);
    const URLFOLDER_T *target = NodeFolder(destination);
    if (!folder || !target)
        return FolderMoveVerdict::SameFolder;
    // The book decides by folder pointer and the tree by node; both must
    // agree that the move is sound.
    if (isBelow(destination, node) || IsDescendant(folder, target))
        return FolderMoveVerdict::BelowItself;
    if (node == destination || folder == target)
        return FolderMoveVerdict::SameFolder;
    if (ChildNameExists(views.tree(), destination, node->text(0)) || FolderNameExists(target->folders, folder->name))
        return FolderMoveVerdict::NameClash;
    return FolderMoveVerdict::Allowed;
}

bool MoveFolderNode(BookViews &views, QTreeWidgetItem *node, QTreeWidgetItem *destination)
{
    URLFOLDER_T *folder = NodeFolder(node);
    QTreeWidgetItem *parent = node ? node->parent() : nullptr;
    URLBOOK_T &book = views.book();
    if (!folder || (parent && !NodeFolder(parent)) || (destination && !NodeFolder(destination)))
        return false;
    FolderList &from = parent ? NodeFolder(parent)->folders : book.folders;
    FolderList &to = destination ? NodeFolder(destination)->folders : book.folders;
    if (!MoveFolderPointer(from, to, folder))
        return false;

    QTreeWidget *tree = views.tree();
    // Taking the node out would move the selection and repaint the list on
    // the way; the caller refills the list once the move is done.
    const QSignalBlocker blocker(tree);
    QTreeWidgetItem *current = tree->currentItem();
    const std::vector<QTreeWidgetItem *> expanded = expandedInSubtree(node);
    QTreeWidgetItem *fromLevel = parent ? parent : tree->invisibleRootItem();
    QTreeWidgetItem *toLevel = destination ? destination : tree->invisibleRootItem();
    fromLevel->takeChild(fromLevel->indexOfChild(node));
    toLevel->addChild(node);
    SetNodeImages(node);
    for (QTreeWidgetItem *open : expanded)
        open->setExpanded(true);
    if (destination)
        destination->setExpanded(true);
    if (current && tree->currentItem() != current)
        tree->setCurrentItem(current);
    return true;
}

void MoveSelectedRows(BookViews &views, QTreeWidgetItem *destination, MoveWording wording, RowWalk walk,
                      QWidget *messageParent)
{
    URLFOLDER_T *source = NodeFolder(views.selectedNode());
    URLFOLDER_T *target = NodeFolder(destination);
    if (!source || !target)
        return;

    QStringList refusals;
    std::vector<URLITEM_T *> items;
    QTreeWidget *list = views.list();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = list->topLevelItem(i);
        if (!row->isSelected())
            continue;
        if (URLITEM_T *item = RowItem(row)) {
            items.push_back(item);
            continue;
        }
        QTreeWidgetItem *node = views.nodeOfRow(row);
        if (!node)
            continue;
        const FolderMoveVerdict verdict = CheckNodeMove(views, node, destination);
        if (verdict == FolderMoveVerdict::Allowed) {
            MoveFolderNode(views, node, destination);
            continue;
        }
        refusals << FolderMoveMessage(verdict, node->text(0), wording);
        if (walk == RowWalk::StopAtNameClash && verdict == FolderMoveVerdict::NameClash)
            break;
    }
    // Items and folders live in separate lists, so moving the items after the
    // folders leaves the book as a walk in row order would.
    MoveItemPointers(source->items, target->items, items);

    for (const QString &text : refusals)
        platform::showError(messageParent, text);
}
