#pragma once
// "输出": write the whole book out as a tree of shortcut files, as one
// bookmark HTML file or as one XBEL file, into a destination folder.

#include "exchange/exportbook.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TfrmExport : public QDialog {
    Q_OBJECT

public:
    // `folders` gives the book's folders in the folder tree's order, at the
    // moment the export starts.
    TfrmExport(std::function<std::vector<ExportFolder>()> folders, QWidget *owner);

    QRadioButton *m_rbIndividual;
    QRadioButton *m_rbSingle;
    QRadioButton *m_rbXBEL;
    QLabel *m_lblFolder;
    QLineEdit *m_edtFolder;
    QPushButton *m_btnFolder;
    QPushButton *m_btnOK;
    QPushButton *m_btnCancel;

public slots:
    void m_btnFolderClick();
    void m_btnOKClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::function<std::vector<ExportFolder>()> m_folders;
    bool m_placed = false;
};

// A copy of the folders and their items that the export can work on away
// from the book: `order` walks the copy as the given folders walk the book.
struct ExportSnapshot {
    std::vector<DetachedFolder> copies;
    std::vector<ExportFolder> order;
};
ExportSnapshot SnapshotForExport(const std::vector<ExportFolder> &folders);
