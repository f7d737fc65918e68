#pragma once
// The sync password in the desktop's secret store (QtKeychain: the Secret
// Service or KWallet), under the server file's address and the user. Where
// no secret store answers, the password is kept in memory for this run
// only (asked once); it is never written to Linkery.ini or any other file.

#include <QObject>
#include <QString>

#include <functional>

// The sync passphrase is kept in the same store, under the user's name
// marked as the passphrase's: read(url, SyncPassphraseOwner(user), ...).
QString SyncPassphraseOwner(const QString &user);

struct SyncPasswordResult {
    bool ok = false;             // found (read), stored (write), gone (remove)
    QString password;            // read: the password
    bool storeAnswered = false;  // false: no secret store works here
    QString error;               // the store's reason when not ok
    bool ofRun = false;          // read: the password kept for this run, the store not asked
};

class SyncPasswordStore : public QObject {
    Q_OBJECT

public:
    using Done = std::function<void(const SyncPasswordResult &)>;

    explicit SyncPasswordStore(QObject *parent = nullptr);

    // The password of this run when there is one; else the secret store's.
    void read(const QString &url, const QString &user, Done done);
    // Into the secret store; it is this run's password in any case.
    void write(const QString &url, const QString &user, const QString &password, Done done);
    void remove(const QString &url, const QString &user, Done done);

    // The password kept for this run, empty when there is none.
    static QString passwordOfRun(const QString &url, const QString &user);
    static void keepForRun(const QString &url, const QString &user, const QString &password);
    static void forgetForRun(const QString &url, const QString &user);
    // Whether the last word of a secret store in this run was that none
    // answers.
    static bool storeMissing();
};
