#pragma once
// Password prompt shown before a protected book is opened. It accepts only
// when the typed password's digest equals the expected one; a wrong password
// is refused and may be tried again as often as the user likes.

#include <QDialog>

#include <string>

class QLineEdit;
class QPushButton;

class TfrmEntry : public QDialog {
    Q_OBJECT

public:
    explicit TfrmEntry(std::string expectedDigest, QWidget *owner = nullptr);

    QLineEdit *m_edtPwd;
    QPushButton *m_btnOk;
    QPushButton *m_btnCancel;

public slots:
    void m_btnOkClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::string m_expectedDigest;
    bool m_placed = false;
};
