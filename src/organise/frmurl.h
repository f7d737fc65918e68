#pragma once
// "新网址" / "URL 属性": creates a URL item in a folder chosen in the dialog
// (at first the folder selected in the main window's tree), or edits the
// item selected in its item list.
//
// Created for one use over the book and its views and shown modally. In
// create mode the fields start empty (a caller may fill them first) and a
// folder list ("文件夹:") holds the book's folder paths in the tree's order;
// in edit mode, set before the dialog is shown, the fields show the selected
// item, which stays in its folder, or stay empty and disabled when several
// rows are selected, in which case OK changes nothing. Given the means to
// fetch, "获取标题" beside the title fills it with the page's title; only a
// press fetches, and a failure leaves the title as it was and says why.

#include "organise/titlefetch.h"

#include <QDialog>
#include <QList>

class QComboBox;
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
    // `fetchTitle`: how "获取标题" fetches; without it there is no such button.
    TfrmURL(BookViews &views, QWidget *parent, TitleFetch fetchTitle = {});

    void setEditMode(bool on) { m_editMode = on; }
    // Fills the address before the dialog is shown (an address dropped on the
    // list), whole even when longer than can be typed.
    void setAddress(const QString &address);
    // Fills the title before the dialog is shown (a browser's drop).
    void setTitle(const QString &title);
    // Fills the remark before the dialog is shown (a page handed over).
    void setRemark(const QString &remark);
    // Lines below the fields that tell what was done to the title and the
    // remark filled in (cut to their limits); hidden when empty. A title
    // fetched later brings its own note.
    void setTitleNote(const QString &note);
    void setRemarkNote(const QString &note);
    // Chooses the folder of a new item in the folder list; a folder the book
    // does not hold leaves the choice as it was.
    void setFolder(const URLFOLDER_T *folder);
    // The folder a new item goes into; null when none is chosen.
    URLFOLDER_T *chosenFolder() const;
    bool editMode() const { return m_editMode; }


    QLabel *m_lblTitle;
    QLabel *m_lblAddress;
    QLabel *m_lblRemark;
    QLineEdit *m_edtTitle;
    QLineEdit *m_edtAddress;
    QPlainTextEdit *m_mmRemark;
    QLabel *m_lblFolder;
    QComboBox *m_cbFolder;
    QPushButton *m_btnFetchTitle;  // null without the means to fetch
    QLabel *m_lblNote;
    QLabel *m_lblFetchState;
    QPushButton *m_btnOK;
    QPushButton *m_btnCancel;

public slots:
    void FormShow();
    void m_btnOKClick();
    void m_btnFetchTitleClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void disableFields();
    void fillFields(const URLITEM_T &item);
    void fillFolderList();
    void showFetchState(const QString &text);
    void showNotes();
    void titleFetched(const FetchedTitle &fetched);

    BookViews &m_views;
    TitleFetch m_fetchTitle;
    QString m_titleNote;
    QString m_remarkNote;
    bool m_editMode = false;
    // Edit mode, decided when the dialog is shown: several rows selected, or
    // the one item being edited. Its row is found again by this pointer.
    bool m_severalSelected = false;
    URLITEM_T *m_editedItem = nullptr;
    URLFOLDER_T *m_editedHolder = nullptr;
};
