#pragma once
// Dialog that sets, changes or removes the password of the book. On OK the
// book's digest is replaced: empty when the password is left blank,
// otherwise the MD5 digest of the password in the narrow code page.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
struct URLBOOK_T;

class TfrmSetPwd : public QDialog {
    Q_OBJECT

public:
    TfrmSetPwd(URLBOOK_T &book, QWidget *owner);

    QLabel *m_lblAskedOnOpen;
    QLabel *m_lblBlankRemoves;
    QLabel *m_lblWhat;
    QLineEdit *m_edtPassword;
    QLineEdit *m_edtConfirm;
    QPushButton *m_btnOk;
    QPushButton *m_btnCancel;

public slots:
    void m_btnOkClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    URLBOOK_T &m_book;
    bool m_placed = false;
};
