#pragma once
// What to do first, shown over the empty item list while the book holds no
// folder: make one (F8), or import the browser's bookmarks (文件 → 导入).

#include <QWidget>

class QAction;
class QPushButton;
class QTreeWidget;

class EmptyBookHint : public QWidget {
    Q_OBJECT

public:
    // Over `list`'s viewport; shown while `tree` has no node. The buttons
    // run `newRoot` and `import`.
    EmptyBookHint(QTreeWidget *tree, QTreeWidget *list, QAction *newRoot, QAction *import);

    // Shown or hidden as the tree now is, placed in the middle of the list.
    void follow();

    QPushButton *m_btnHintNewRoot;
    QPushButton *m_btnHintImport;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTreeWidget *m_tree;
    QWidget *m_area;
};
