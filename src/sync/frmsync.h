#pragma once
// "同步": where the book is synced (the server file's address, the user,
// the password, whether an address without HTTPS is allowed, with a plain
// warning), "立即同步", "停止同步" (sync off, a running sync stopped) and
// the last sync's time and outcome. It says whether a password is saved,
// or that none can be where no secret store answers (then it is asked at the
// first sync of each run). A password written into the address is taken out
// of it and used as the password. The owner runs the syncs: the dialog
// keeps the settings and the password and calls back.

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Settings;
class SyncPasswordStore;

class TfrmSync : public QDialog {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> syncNow;   // sync now with the settings just kept
        std::function<void()> stopSync;  // sync was turned off: stop a running one
        std::function<void()> setUp;     // the settings were kept: they are this book's now
    };

    TfrmSync(Settings &settings, SyncPasswordStore &passwords, Actions actions, QWidget *parent);

    // Shows the outcome the owner's sync came to.
    void showOutcome(const QString &text);

    QLineEdit *m_edtUrl;
    QLineEdit *m_edtUser;
    QLineEdit *m_edtPassword;
    QLabel *m_lblPassword;  // where the password is kept, once the secret store answered
    QCheckBox *m_chkInsecure;
    QCheckBox *m_chkSealed;
    QLineEdit *m_edtPassphrase;
    QLabel *m_lblSealed;
    QLabel *m_lblInsecure;
    QLabel *m_lblLast;
    QPushButton *m_btnSyncNow;
    QPushButton *m_btnStopSync;
    QPushButton *m_btnOK;
    QPushButton *m_btnCancel;

public slots:
    void m_btnOKClick();
    void m_btnSyncNowClick();
    void m_btnStopSyncClick();

private:
    // Checks the fields and keeps them (and a typed password); false, with
    // a message shown, when they cannot be kept.
    bool keep();
    // The password's line: saved, not saved, or no secret store to keep it.
    void showPasswordState();

    Settings &m_settings;
    SyncPasswordStore &m_passwords;
    Actions m_actions;
};
