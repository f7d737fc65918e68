#pragma once
// "历史版本": the earlier versions of the data file kept beside it, newest
// first, each with its time and how many folders and bookmarks it holds
// against the book as it is now. "恢复" reads the chosen one (after its
// password, when it is guarded) and hands it out; whoever opened the dialog
// puts it in place of the book, as one change that can be undone.

#include "store/urlbook.h"

#include <QDialog>

#include <optional>
#include <vector>

class BookFile;
class BookViews;
class QPushButton;
class QTreeWidget;

class TfrmHistory : public QDialog {
    Q_OBJECT

public:
    TfrmHistory(const QString &dataFile, const URLBOOK_T &current, QWidget *parent);

    QTreeWidget *m_lvHistory;
    QPushButton *m_btnRestore;
    QPushButton *m_btnClose;

    // The version chosen with "恢复", read whole; none until then.
    URLBOOK_T takeChosen() { return std::move(m_chosen); }
    QString chosenTime() const { return m_chosenTime; }

public slots:
    void m_btnRestoreClick();

private:
    void fill(const QString &dataFile, const URLBOOK_T &current);

    std::vector<QString> m_paths;  // of each row
    URLBOOK_T m_chosen;
    QString m_chosenTime;
};

// The command "历史版本...": the dialog over the versions of the open data
// file; a version chosen is put in place of the book as one change (undone
// by "撤销"), after the book as it is now was saved and kept as a version
// too, so a restore is never the only way back. The status bar's text, or
// an empty one when nothing was restored.
QString RestoreAVersion(BookFile &file, BookViews &views, QWidget *parent);
