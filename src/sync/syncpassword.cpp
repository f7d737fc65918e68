/*
 * Keeps sync passwords in the system keychain through QtKeychain, under one service name and a key
 * of user and url. A cache for the current process serves a password read or written once in this
 * run without asking the keychain again. read tries the cache first; write and remove update the
 * cache before starting their asynchronous job. Each job deletes itself when finished and reports
 * through the Done callback. The outcome of each keychain reply sets a flag in the process that
 * storeMissing reports.
 */
#include "sync/syncpassword.h"

#include <qt6keychain/keychain.h>

#include <QHash>
#include <QMutex>

#include <atomic>

namespace {

const QString kService = QStringLiteral("Linkery sync");

// For user "u" and url "x" the key is "u@x"; the cache and the keychain both use it.
QString keyOf(const QString &url, const QString &user)
{
    return user + u'@' + url;
}

QMutex &runMutex()
{
    static QMutex mutex;
    return mutex;
}

QHash<QString, QString> &runPasswords()
{
    static QHash<QString, QString> passwords;
    return passwords;
}

std::atomic<bool> g_storeMissing{false};

// A missing entry and refused access both count as answers from a working store; any other error
// marks the store missing. The flag reflects only the latest job.
bool storeAnswered(QKeychain::Error error)
{
    const bool answered = error == QKeychain::NoError || error == QKeychain::EntryNotFound
                          || error == QKeychain::AccessDeniedByUser || error == QKeychain::AccessDenied;
    g_storeMissing = !answered;
    return answered;
}

template <class Job>
Job *makeJob(QObject *parent, const QString &key)
{
    // The job deletes itself once finished, so the lambdas below use it only inside its finished
    // signal.
    auto *job = new Job(kService, parent);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);  // never a file in the clear
    job->setKey(key);
    return job;
}

}  // namespace

// The prefix keeps a passphrase's entry apart from a password stored for a user of the same name.
QString SyncPassphraseOwner(const QString &user)
{
    return QStringLiteral("passphrase:") + user;
}

SyncPasswordStore::SyncPasswordStore(QObject *parent) : QObject(parent) {}

void SyncPasswordStore::read(const QString &url, const QString &user, Done done)
{
    const QString kept = passwordOfRun(url, user);
    // An empty cached password counts as none, and the keychain is asked instead.
    if (!kept.isEmpty()) {
        SyncPasswordResult result;
        result.ok = true;
        result.password = kept;
        result.storeAnswered = true;
        result.ofRun = true;
        done(result);
        return;
    }
    auto *job = makeJob<QKeychain::ReadPasswordJob>(this, keyOf(url, user));
    connect(job, &QKeychain::Job::finished, this, [job, done = std::move(done)] {
        SyncPasswordResult result;
        result.ok = job->error() == QKeychain::NoError;
        result.password = job->textData();
        result.storeAnswered = storeAnswered(job->error());
        result.error = job->errorString();
        done(result);
    });
    job->start();
}

void SyncPasswordStore::write(const QString &url, const QString &user, const QString &password, Done done)
{
    // The cache takes the password before the keychain answers, so it is served for this run even
    // if the write fails.
    keepForRun(url, user, password);
    auto *job = makeJob<QKeychain::WritePasswordJob>(this, keyOf(url, user));
    job->setTextData(password);
    connect(job, &QKeychain::Job::finished, this, [job, done = std::move(done)] {
        SyncPasswordResult result;
        result.ok = job->error() == QKeychain::NoError;
        result.storeAnswered = storeAnswered(job->error());
        result.error = job->errorString();
        done(result);
    });
    job->start();
}

void SyncPasswordStore::remove(const QString &url, const QString &user, Done done)
{
    forgetForRun(url, user);
    auto *job = makeJob<QKeychain::DeletePasswordJob>(this, keyOf(url, user));
    connect(job, &QKeychain::Job::finished, this, [job, done = std::move(done)] {
        SyncPasswordResult result;
        // A missing entry counts as removed.
        result.ok = job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound;
        result.storeAnswered = storeAnswered(job->error());
        result.error = job->errorString();
        done(result);
    });
    job->start();
}

bool SyncPasswordStore::storeMissing()
{
    return g_storeMissing;
}

// The cache is shared by every store in the process and guarded by runMutex.
QString SyncPasswordStore::passwordOfRun(const QString &url, const QString &user)
{
    QMutexLocker lock(&runMutex());
    return runPasswords().value(keyOf(url, user));
}

void SyncPasswordStore::keepForRun(const QString &url, const QString &user, const QString &password)
{
    QMutexLocker lock(&runMutex());
    runPasswords().insert(keyOf(url, user), password);
}

void SyncPasswordStore::forgetForRun(const QString &url, const QString &user)
{
    QMutexLocker lock(&runMutex());
    runPasswords().remove(keyOf(url, user));
}
