/*
 * Moves folder nodes and list rows in both the book and the tree widget, keeping the two in step.
 * CheckNodeMove gives a verdict from the tree's ancestry and the book's folder pointers.
 * MoveFolderNode does no checking: it moves the folder pointer between the book's lists first, and
 * only then relinks the tree item, restoring expanded states and the current node.
 * MoveSelectedRows is where the two meet: it checks and moves folder rows one by one, collects
 * item rows for a single move at the end, and shows the refusals last.
 */
#include "organise/viewmoves.h"

#include "organise/bookviews.h"
#include "organise/folderviews.h"
#include "platform/messagebox.h"

#include <QSignalBlocker>
#include <QStringList>
#include <QTreeWidget>

#include <vector>

namespace {
// `node` and every node below it that is expanded.
std::vector<QTreeWidgetItem *> expandedInSubtree(QTreeWidgetItem *node)
{
    // An explicit stack instead of recursion; the order does not matter, since every collected
    // node is expanded again.
    std::vector<QTreeWidgetItem *> expanded;
    std::vector<QTreeWidgetItem *> pending{node};
    while (!pending.empty()) {
        QTreeWidgetItem *current = pending.back();
        pending.pop_back();
        // The flags are recorded before the node is taken out, because the re-adding code has to
        // set them again.
        if (current->isExpanded())
            expanded.push_back(current);
        for (int i = 0; i < current->childCount(); ++i)
            pending.push_back(current->child(i));
    }
    return expanded;
}

bool isBelow(const QTreeWidgetItem *node, const QTreeWidgetItem *maybeAncestor)
{
    // Only strict ancestors count: a node is not below itself, and a null node is below nothing.
    for (const QTreeWidgetItem *up = node ? node->parent() : nullptr; up; up = up->parent())
        if (up == maybeAncestor)
            return true;
    return false;
}

}  // namespace

FolderMoveVerdict CheckNodeMove(BookViews &views, QTreeWidgetItem *node, QTreeWidgetItem *destination)
{
    const URLFOLDER_T *folder = NodeFolder(node);
    const URLFOLDER_T *target = NodeFolder(destination);
    // A row or node without a folder gets SameFolder, which callers treat as a refusal that
    // changes nothing.
    if (!folder || !target)
        return FolderMoveVerdict::SameFolder;
    // The book decides by folder pointer and the tree by node; both must
    // agree that the move is sound.
    if (isBelow(destination, node) || IsDescendant(folder, target))
        return FolderMoveVerdict::BelowItself;
    if (node == destination || folder == target)
        return FolderMoveVerdict::SameFolder;
    // The name is checked on the tree's node text and on the book's folder names, so a mismatch
    // between them still refuses.
    if (ChildNameExists(views.tree(), destination, node->text(0)) || FolderNameExists(target->folders, folder->name))
        return FolderMoveVerdict::NameClash;
    return FolderMoveVerdict::Allowed;
}

bool MoveFolderNode(BookViews &views, QTreeWidgetItem *node, QTreeWidgetItem *destination)
{
    URLFOLDER_T *folder = NodeFolder(node);
    QTreeWidgetItem *parent = node ? node->parent() : nullptr;
    URLBOOK_T &book = views.book();
    // Every folder pointer is checked before anything changes; a null parent or destination stands
    // for the book's root list.
    if (!folder || (parent && !NodeFolder(parent)) || (destination && !NodeFolder(destination)))
        return false;
    FolderList &from = parent ? NodeFolder(parent)->folders : book.folders;
    FolderList &to = destination ? NodeFolder(destination)->folders : book.folders;
    // The book is changed first, so a failed pointer move leaves the tree untouched.
    if (!MoveFolderPointer(from, to, folder))
        return false;

    QTreeWidget *tree = views.tree();
    // Taking the node out would move the selection and repaint the list on
    // the way; the caller refills the list once the move is done.
    const QSignalBlocker blocker(tree);
    // Taking the node out can move the current item, so it is remembered here and restored below.
    QTreeWidgetItem *current = tree->currentItem();
    const std::vector<QTreeWidgetItem *> expanded = expandedInSubtree(node);
    QTreeWidgetItem *fromLevel = parent ? parent : tree->invisibleRootItem();
    QTreeWidgetItem *toLevel = destination ? destination : tree->invisibleRootItem();
    fromLevel->takeChild(fromLevel->indexOfChild(node));
    toLevel->addChild(node);
    SetNodeImages(node);
    for (QTreeWidgetItem *open : expanded)
        open->setExpanded(true);
    // The destination is opened so the moved node is visible under it.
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
    // Nothing moves, and no message is shown, when either the shown folder or the destination has
    // no folder.
    if (!source || !target)
        return;

    QStringList refusals;
    std::vector<URLITEM_T *> items;
    QTreeWidget *list = views.list();
    // Rows are taken in list order, top to bottom, so the refusals come out in that order too.
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = list->topLevelItem(i);
        if (!row->isSelected())
            continue;
        if (URLITEM_T *item = RowItem(row)) {
            items.push_back(item);
            continue;
        }
        // A row with no item is a folder row; one whose node cannot be found is skipped without a
        // message.
        QTreeWidgetItem *node = views.nodeOfRow(row);
        if (!node)
            continue;
        const FolderMoveVerdict verdict = CheckNodeMove(views, node, destination);
        if (verdict == FolderMoveVerdict::Allowed) {
            // The result is not checked, because CheckNodeMove has just allowed the move.
            MoveFolderNode(views, node, destination);
            continue;
        }
        refusals << FolderMoveMessage(verdict, node->text(0), wording);
        // With StopAtNameClash, the first clash ends the walk. For rows [item A, clashing folder
        // F, item B], A moves and B stays, with one message shown.
        if (walk == RowWalk::StopAtNameClash && verdict == FolderMoveVerdict::NameClash)
            break;
    }
    // Items and folders live in separate lists, so moving the items after the
    // folders leaves the book as a walk in row order would.
    MoveItemPointers(source->items, target->items, items);

    // The messages are shown only after every node and item has moved.
    for (const QString &text : refusals)
        platform::showError(messageParent, text);
}
