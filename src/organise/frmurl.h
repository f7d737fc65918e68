#pragma once
// "新网址" / "URL 属性": creates a URL item in the folder selected in the main
// window's tree, or edits the item selected in its item list.
//
// Created for one use over the book and its views and shown modally. In
// create mode the fields start empty (a caller may fill the address first);
// in edit mode, set before the dialog is shown, they show the selected item,
// or stay empty and disabled when several rows are selected, in which case OK
// changes nothing.

#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class BookViews;
struct URLFOLDER_T;
struct URLITEM_T;

class TfrmURL : public QDialog {
    Q_OBJECT

public:
    TfrmURL(BookViews &views, QWidget *parent);

    void setEditMode(bool on) { m_editMode = on; }
    // Fills the address before the dialog is shown (an address dropped on the
    // list), whole even when longer than can be typed.
    void setAddress(const QString &address);
    // Fills the title before the dialog is shown (a browser's drop).
    void setTitle(const QString &title);
    bool editMode() const { return m_editMode; }


    QLabel *m_lblTitle;
    QLabel *m_lblAddress;
    QLabel *m_lblRemark;
    QLineEdit *m_edtTitle;
    QLineEdit *m_edtAddress;
    QPlainTextEdit *m_mmRemark;
    QPushButton *m_btnOK;
    QPushButton *m_btnCancel;

public slots:
    void FormShow();
    void m_btnOKClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void disableFields();
    void fillFields(const URLITEM_T &item);

    BookViews &m_views;
    bool m_editMode = false;
    // Edit mode, decided when the dialog is shown: several rows selected, or
    // the one item being edited. Its row is found again by this pointer.
    bool m_severalSelected = false;
    URLITEM_T *m_editedItem = nullptr;
    URLFOLDER_T *m_editedHolder = nullptr;
};
