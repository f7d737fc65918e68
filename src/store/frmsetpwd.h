#pragma once
// Dialog that sets, changes or removes the password of the book. On OK the
// book's digest is replaced: empty when the password is left blank,
// otherwise the MD5 digest of the password in the narrow code page.

#include <QDialog>

#include <optional>
#include <string>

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

// The password command ("设置/更改密码..."): the dialog over a stand-in of
// the book with the digest `current`. The new digest when it was set and
// differs; none when the dialog was cancelled or nothing changed. The book
// takes it as a change of its own (that can be undone and is saved).
std::optional<std::string> AskNewPasswordDigest(const std::string &current, QWidget *owner);
