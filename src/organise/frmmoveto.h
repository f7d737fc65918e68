#pragma once
// "文件夹列表": picks the folder that the selected rows of the item list move
// into, from a copy of the folder tree. Made for one use and shown modally;
// "确定" hands the chosen node's absolute index out (folderChosen) while the
// dialog is still open, and whoever opened it moves the rows.

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TfrmMoveTo : public QDialog {
    Q_OBJECT

public:
    // `folderTree` is the tree to copy; `sourceNode` the folder the rows are
    // in; `startIndex` the absolute index of the node chosen last time.
    TfrmMoveTo(QTreeWidget *folderTree, QTreeWidgetItem *sourceNode, int startIndex, QWidget *parent);

    QLabel *m_lblNote;
    // A copy of the main tree at every depth, in its display order. Each
    // node holds the main tree's node that it copies (MainNodeOf).
    QTreeWidget *m_tvFolder;
    QPushButton *m_btnOK;
    QPushButton *m_btnCancel;

    // The main tree's node that a node of the copy stands for.
    static QTreeWidgetItem *MainNodeOf(const QTreeWidgetItem *copy);

public slots:
    // Fills the copy and selects the node at the start index, or the first
    // node when there is no node at that index.
    void FormShow();
    void m_tvFolderAddition(QTreeWidgetItem *node);
    // Hands out the chosen folder, unless that is the folder the rows are
    // in; the dialog then closes.
    void m_btnOKClick();

signals:
    void folderChosen(int index);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QTreeWidget *m_mainTree;
    QTreeWidgetItem *m_sourceNode;
    int m_startIndex;
    bool m_shown = false;
};
