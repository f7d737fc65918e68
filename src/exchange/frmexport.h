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

    // The mode (its radio button's objectName) and folder of the last export.
    void recall(const QString &mode, const QString &folder);
    QString chosenMode() const;

    // The data file the program has open: no export writes onto it.
    void setDataFile(const QString &dataFile) { m_dataFile = dataFile; }
    // After "确定" succeeded: the counts written, and the file (one file) or
    // the folder (shortcut files) written.
    const ExportResult &exportResult() const { return m_result; }
    const QString &writtenPath() const { return m_written; }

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
    // The file a single-file mode writes in the destination, or empty for
    // the shortcut files.
    QString targetFile(const QString &destination) const;
    // Whether the export may go to that file: not onto the open data file,
    // and over an existing file only when the user says so.
    bool mayWrite(const QString &file);

    std::function<std::vector<ExportFolder>()> m_folders;
    QString m_dataFile;
    ExportResult m_result;
    QString m_written;
    bool m_placed = false;
};

// A copy of the folders and their items that the export can work on away
// from the book: `order` walks the copy as the given folders walk the book.
struct ExportSnapshot {
    std::vector<DetachedFolder> copies;
    std::vector<ExportFolder> order;
};
ExportSnapshot SnapshotForExport(const std::vector<ExportFolder> &folders);
