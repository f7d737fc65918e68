#pragma once
// "网页副本": the copies kept of one address, newest first, with their date,
// size, HTTP status, title and where they came from; "打开" hands the chosen
// copy out to be opened, "删除" removes it (after asking).

#include <QDialog>

class PageStore;
class QPushButton;
class QTreeWidget;

class TfrmPageCopies : public QDialog {
    Q_OBJECT

public:
    TfrmPageCopies(PageStore &store, const QString &address, QWidget *parent = nullptr);

    QTreeWidget *m_lvCopies;
    QPushButton *m_btnOpenCopy;
    QPushButton *m_btnDeleteCopy;
    QPushButton *m_btnClose;

signals:
    void openRequested(qint64 copyId);

private:
    void fill();
    qint64 chosen() const;

    PageStore &m_store;
    QString m_address;
};
