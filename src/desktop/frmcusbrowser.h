#pragma once
// "定义浏览器": the browser manager. It edits a copy of the browser list in
// its list view and writes the list to the settings file only when "确定" is
// pressed; "取消" leaves the file as it was. The caller rebuilds its browser
// menu after an accepted dialog.

#include "desktop/browserlist.h"

#include <QDialog>

#include <vector>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TfrmCusBrowser : public QDialog {
    Q_OBJECT

public:
    TfrmCusBrowser(QWidget *parent, QString settingsPath);

    // The entries as the rows show them, top to bottom.
    std::vector<BrowserEntry> entries() const;

    QTreeWidget *m_lvBrowser;
    QPushButton *m_btnAdd;
    QPushButton *m_edtEdit;
    QPushButton *m_btnRemove;
    QPushButton *m_btnOK;
    QPushButton *m_btnCancel;

public slots:
    void FormShow();
    void m_btnAddClick();
    void m_edtEditClick();
    void m_btnRemoveClick();
    void m_btnOKClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QTreeWidgetItem *addRow(const BrowserEntry &entry);
    void makeDefault(QTreeWidgetItem *row);

    QString m_settingsPath;
    bool m_shown = false;
};
