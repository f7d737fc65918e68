#pragma once
// Small helpers shared by the tests.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "store/urlbook.h"

#include <string>

namespace testutil {

// Path of a file in tests/fixtures.
QString fixture(const QString &name);

QByteArray readAll(const QString &path);
void writeAll(const QString &path, const QByteArray &bytes);

// Appends a new folder to `list` and returns it.
URLFOLDER_T *folder(FolderList &list, const std::string &name);

// Appends a new URL item to the folder and returns it; without an address
// it gets "http://<title>/".
URLITEM_T *item(URLFOLDER_T *folder, const std::string &title);
URLITEM_T *item(URLFOLDER_T *folder, const std::string &title, const std::string &address,
                const std::string &remark = "");

// The names of the folders, in list order, from the code page.
QStringList names(const FolderList &folders);

// The folder's contents, one line per folder or item, indented by depth:
// "name/" for a folder (its sub-folders, then its items, below it),
// "title | address | remark" for an item. Comparing two of these compares
// two trees.
std::string treeText(const URLFOLDER_T *folder);
std::string treeText(const FolderList &folders);

// A tmpfs of `size` (for example "256k") mounted on a new temporary folder
// for the life of the object, to fill up for real. `error()` is empty when
// it is mounted; mounting needs a right that a test may not have.
class SmallTmpfs {
public:
    explicit SmallTmpfs(const char *size);
    ~SmallTmpfs();
    SmallTmpfs(const SmallTmpfs &) = delete;
    SmallTmpfs &operator=(const SmallTmpfs &) = delete;

    const QString &error() const { return m_error; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QString m_error;
};

// Another process holding the lock of the data file `dataFile` for the life
// of the object (a child that waits until it is killed); the lock is taken
// when the constructor returns, unless the child could not take it: held()
// says which.
class LockHolder {
public:
    explicit LockHolder(const QString &dataFile);
    ~LockHolder();
    LockHolder(const LockHolder &) = delete;
    LockHolder &operator=(const LockHolder &) = delete;

    bool held() const { return m_held; }

private:
    int m_pid = -1;
    bool m_held = false;
};

}  // namespace testutil
