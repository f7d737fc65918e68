#pragma once
// "转换数据文件": makes another data file the current one, an existing file
// or a new name that starts an empty book.

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;
class TfrmMain;

class TfrmOpen : public QDialog {
    Q_OBJECT

public:
    explicit TfrmOpen(TfrmMain *owner);

    QLineEdit *m_edtCurrent;
    QGroupBox *GroupBox1;
    QLineEdit *m_edtOpen;
    QPushButton *m_btnOpen;
    QPushButton *m_btnOK;
    QPushButton *m_btnCancel;

public slots:
    void FormShow();
    void m_btnOpenClick();
    void m_btnOKClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    TfrmMain *m_main;
};
