#pragma once
// Folder properties: the name of one folder, where it stands and what it
// holds. TfrmFolder renames the folder; TfrmMix (frmmix.h) shows the totals
// of a mixed selection of the item list in the same layout.

#include <QDialog>

#include <QList>

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class BookViews;

// The layout both property dialogs share: the name, the location and the
// contents, and OK and Cancel at the bottom right.
class FolderPropertiesDialog : public QDialog {
    Q_OBJECT

public:
    FolderPropertiesDialog(BookViews &views, QWidget *parent);

    QLineEdit *m_edtName;
    QLineEdit *m_edtNote1;  // location, read-only
    QLineEdit *m_edtNote2;  // contents, read-only
    QPushButton *m_btnOK;
    QPushButton *m_btnCancel;

protected:
    void showEvent(QShowEvent *event) override;
    // Fills the fields; runs once, when the dialog is first shown.
    virtual void FormShow() = 0;

    BookViews &m_views;

private:
    bool m_shown = false;
};

class TfrmFolder : public FolderPropertiesDialog {
    Q_OBJECT

public:
    // In list mode the folder is the one of the item list's first selected
    // row (the command came from the list), otherwise the one of the tree's
    // selected node.
    TfrmFolder(BookViews &views, bool listMode, QWidget *parent);

    bool listMode() const { return m_listMode; }

public slots:
    void m_btnOKClick();

protected:
    void FormShow() override;

private:
    // The node of the folder being renamed; none when there is no folder.
    QTreeWidgetItem *targetNode() const;

    bool m_listMode = false;
    QTreeWidgetItem *m_row = nullptr;  // list mode: the first selected row
};
