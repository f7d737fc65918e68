/*
 * Helpers for tests: a child process holding a data file's lock, file reading and writing that
 * report failures through gtest, folder-tree builders with text dumps of them, and a small tmpfs
 * mount.
 */
#include "support/testutil.h"

#include "platform/codepage.h"
#include "platform/datafilelock.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <csignal>
#include <poll.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testutil {

LockHolder::LockHolder(const QString &dataFile)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return;
    // The child takes the lock, writes 'L' or 'F' to the pipe and, holding it, pauses until
    // killed; a failed fork leaves m_pid at -1 and m_held false.
    m_pid = ::fork();
    if (m_pid == 0) {
        ::close(ready[0]);
        platform::DataFileLock lock(dataFile);
        const char held = lock.lock() == platform::DataFileLock::Result::Locked ? 'L' : 'F';
        if (::write(ready[1], &held, 1) == 1 && held == 'L')
            ::pause();
        ::_exit(held == 'L' ? 0 : 1);
    }
    ::close(ready[1]);
    pollfd wait{ready[0], POLLIN, 0};
    char held = 0;
    // m_held is true only if the child answers 'L' within 10 seconds.
    m_held = m_pid > 0 && ::poll(&wait, 1, 10000) == 1 && ::read(ready[0], &held, 1) == 1 && held == 'L';
    ::close(ready[0]);
}

LockHolder::~LockHolder()
{
    // SIGKILL ends the pausing child; waitpid reaps it before the destructor returns.
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
}

QString fixture(const QString &name)
{
    return QStringLiteral(LINKERY_FIXTURES "/") + name;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return file.readAll();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return;
    }
    file.write(bytes);
}

URLFOLDER_T *folder(FolderList &list, const std::string &name)
{
    auto *f = new URLFOLDER_T{name, {}, {}};
    list.push_back(f);
    return f;
}

URLITEM_T *item(URLFOLDER_T *folder, const std::string &title)
{
    return item(folder, title, "http://" + title + "/");
}

URLITEM_T *item(URLFOLDER_T *folder, const std::string &title, const std::string &address,
                const std::string &remark)
{
    auto *i = new URLITEM_T{title, address, remark};
    folder->items.push_back(i);
    return i;
}

QStringList names(const FolderList &folders)
{
    QStringList out;
    for (const URLFOLDER_T *f : folders)
        out << platform::fromNarrow(f->name);
    return out;
}

namespace {

// Indents two spaces per depth and writes a folder's sub-folders before its items: folder "A" at
// depth 1 is "  A/", its items "    t | u | r".
void appendTree(std::string &out, const URLFOLDER_T *folder, int depth)
{
    const std::string indent(static_cast<size_t>(depth) * 2, ' ');
    out += indent + folder->name + "/\n";
    for (const URLFOLDER_T *sub : folder->folders)
        appendTree(out, sub, depth + 1);
    for (const URLITEM_T *i : folder->items)
        out += indent + "  " + i->title + " | " + i->address + " | " + i->remark + "\n";
}

}  // namespace

std::string treeText(const URLFOLDER_T *folder)
{
    // The given folder's own name is not written; its sub-folders start at depth 0 and its items
    // have no indent.
    std::string out;
    for (const URLFOLDER_T *sub : folder->folders)
        appendTree(out, sub, 0);
    for (const URLITEM_T *i : folder->items)
        out += i->title + " | " + i->address + " | " + i->remark + "\n";
    return out;
}

std::string treeText(const FolderList &folders)
{
    std::string out;
    for (const URLFOLDER_T *f : folders)
        appendTree(out, f, 0);
    return out;
}

SmallTmpfs::SmallTmpfs(const char *size)
{
    const QByteArray options = QByteArray("size=") + size;
    // The mount needs the right privileges; a failure is kept as the errno text in m_error, not
    // thrown.
    if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, options.constData()) != 0)
        m_error = QString::fromLocal8Bit(std::strerror(errno));
}

SmallTmpfs::~SmallTmpfs()
{
    // Unmounts only what was mounted; MNT_DETACH lets it go even while files are still open on it.
    if (m_error.isEmpty())
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

}  // namespace testutil
