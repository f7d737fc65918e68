// Whole-or-nothing writes: a failure at any byte, in any buffer, leaves the
// old file whole and says why; a success keeps the file's group and mode.
#include "platform/atomicfile.h"
#include "support/testutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

using platform::WriteFileAtomically;

namespace {

const QByteArray kOld = "the old file, whole\n";

QByteArray pattern(qsizetype size)
{
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 26);
    return bytes;
}

// Writes `bytes` in pieces of 1000, ignoring every result, as a careless
// writer would: the helper must notice the failure by itself.
std::function<bool(QIODevice &)> careless(const QByteArray &bytes)
{
    return [bytes](QIODevice &device) {
        for (qsizetype at = 0; at < bytes.size(); at += 1000)
            device.write(bytes.mid(at, 1000));
        return true;
    };
}

struct Injection {
    Injection(qint64 at, int errnoValue) { platform::testing::failAtomicWritesAt(at, errnoValue); }
    ~Injection() { platform::testing::failAtomicWritesAt(-1, 0); }
};

QStringList entries(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

}  // namespace

TEST(AtomicFile, AFailureAtAnyByteKeepsTheOldFileAndSaysWhy)
{
    // 40 000 bytes pass through three 16 KiB buffers; the last is flushed
    // only after the writer has returned.
    const QByteArray bytes = pattern(40000);
    const struct {
        qint64 at;
        int error;
    } cases[] = {{0, ENOSPC}, {100, ENOSPC}, {16384, ENOSPC}, {30000, ENOSPC}, {39999, ENOSPC}, {35000, EDQUOT}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.at);
        QTemporaryDir dir;
        const QString path = dir.filePath("file.LKB");
        testutil::writeAll(path, kOld);
        QString error;
        {
            const Injection injection(c.at, c.error);
            EXPECT_FALSE(WriteFileAtomically(path, careless(bytes), &error));
        }
        EXPECT_EQ(testutil::readAll(path), kOld);
        EXPECT_EQ(error, path + ": " + QString::fromLocal8Bit(std::strerror(c.error)));
        EXPECT_EQ(entries(dir.path()), QStringList{"file.LKB"}) << "the new file was not removed";
    }
}

TEST(AtomicFile, AWriterThatGivesUpOrAMissingFolderChangesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("file.ini");
    testutil::writeAll(path, kOld);
    QString error;
    EXPECT_FALSE(WriteFileAtomically(path, [](QIODevice &d) { d.write("half"); return false; }, &error));
    EXPECT_TRUE(error.startsWith(path + ": "));
    EXPECT_EQ(testutil::readAll(path), kOld);

    const QString nowhere = dir.filePath("missing/file.ini");
    EXPECT_FALSE(WriteFileAtomically(nowhere, careless("x"), &error));
    EXPECT_EQ(error, nowhere + ": " + QString::fromLocal8Bit(std::strerror(ENOENT)));
    EXPECT_EQ(entries(dir.path()), QStringList{"file.ini"});
}

TEST(AtomicFile, ReplacesTheFileKeepingItsModeAndGroupAndFollowsALink)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("file.LKB");
    testutil::writeAll(path, kOld);
    const QByteArray name = QFile::encodeName(path);
    // A group other than the user's own, where the test may give one.
    const gid_t group = ::getuid() == 0 ? 4242 : ::getgid();
    ASSERT_EQ(::chown(name.constData(), static_cast<uid_t>(-1), group), 0);
    ASSERT_EQ(::chmod(name.constData(), 0640), 0);
    const QString link = dir.filePath("link.LKB");
    ASSERT_TRUE(QFile::link(path, link));

    const QByteArray bytes = pattern(50000);
    QString error = "stale";
    ASSERT_TRUE(WriteFileAtomically(link, careless(bytes), &error)) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(testutil::readAll(path), bytes);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    struct stat st = {};
    ASSERT_EQ(::stat(name.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_gid, group);

    // A new file gets the mode a new file gets.
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(WriteFileAtomically(dir.filePath("new.ini"), careless("x")));
    ::umask(mask);
    ASSERT_EQ(::stat(QFile::encodeName(dir.filePath("new.ini")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

// The real thing: a small tmpfs, filled up. Needs the right to mount.
TEST(AtomicFile, OnARealFullFileSystemTheOldFileStays)
{
    testutil::SmallTmpfs dir("256k");
    if (!dir.error().isEmpty())
        GTEST_SKIP() << "cannot mount a tmpfs here: " << dir.error().toStdString();

    const QString path = dir.filePath("Record.LKB");
    const QByteArray old = pattern(9000);
    testutil::writeAll(path, old);
    // Fill what is left.
    QFile filler(dir.filePath("filler"));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size()) {
    }
    filler.close();

    QString error;
    EXPECT_FALSE(WriteFileAtomically(path, careless(pattern(9500)), &error));
    EXPECT_EQ(error, path + ": " + QString::fromLocal8Bit(std::strerror(ENOSPC)));
    EXPECT_EQ(testutil::readAll(path), old);
    EXPECT_EQ(entries(dir.path()), (QStringList{"Record.LKB", "filler"}));
}

// Every name a file may have is written: the temporary name beside it is
// cut so that it stays within the 255 bytes a name may have.
TEST(AtomicFile, NamesUpToTheLongestAFileMayHave)
{
    QTemporaryDir dir;
    const QString chinese = QString(85, QChar(0x4E2D));  // 255 bytes of UTF-8
    for (const QString &name : {QString(255, u'a'), QString(248, u'b'), chinese, chinese.left(84) + "xy"}) {
        SCOPED_TRACE(name.size());
        const QString path = dir.filePath(name);
        QString error;
        EXPECT_TRUE(WriteFileAtomically(path, careless("first"), &error)) << error.toStdString();
        EXPECT_TRUE(WriteFileAtomically(path, careless("second"), &error)) << error.toStdString();
        EXPECT_EQ(testutil::readAll(path), "second");
    }
    EXPECT_EQ(entries(dir.path()).size(), 4);
}

// A save killed half-way leaves its temporary file; the next look at the
// book removes those of its own name that no living writer holds, and
// nothing else.
TEST(AtomicFile, AbandonedTemporariesAreRemovedButNotThoseOfALiveWrite)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("k.LKB");
    testutil::writeAll(path, kOld);
    const QString longName = dir.filePath(QString(255, u'L'));
    const QStringList abandoned{".k.LKB.a1B2c3", ".k.LKB.ZZZZZZ", "." + QString(247, u'L') + ".Qx9kLm"};
    const QStringList others{"k.LKB", ".k.LKB.lock", ".k.LKB.abc", ".k.LKB.abcdefg", ".kk.LKB.abcdef",
                             ".other.LKB.abcdef", "k.LKB.abcdef", ".k.LKB.ab-def"};
    for (const QString &name : abandoned + others)
        testutil::writeAll(dir.filePath(name), "x");
    QDir(dir.path()).mkdir(".k.LKB.folder");
    // A link of the pattern is not followed, and is left alone.
    ASSERT_TRUE(QFile::link(dir.filePath("k.LKB"), dir.filePath(".k.LKB.linked")));

    // A temporary file a living write holds stays while it holds it.
    bool sawLiveTemporary = false;
    ASSERT_TRUE(WriteFileAtomically(path, [&](QIODevice &device) {
        const QStringList before = entries(dir.path());
        platform::RemoveAbandonedTemporaries(path);
        platform::RemoveAbandonedTemporaries(longName);
        QStringList left = entries(dir.path());
        for (const QString &name : before) {
            if (name.startsWith(".k.LKB.") && name.size() == 13 && !abandoned.contains(name) && !others.contains(name)
                && left.contains(name))
                sawLiveTemporary = true;
        }
        return device.write("new") == 3;
    }));
    EXPECT_TRUE(sawLiveTemporary);
    QStringList expected = others;
    expected << ".k.LKB.folder" << ".k.LKB.linked";
    expected.sort();
    EXPECT_EQ(entries(dir.path()), expected);
    EXPECT_EQ(testutil::readAll(path), "new");
}

// linkery-cli lets SIGINT, SIGTERM and SIGHUP end it, but not in the middle
// of replacing a file: the file is finished, then the signal takes effect.
TEST(AtomicFile, ASignalThatEndsTheProgramWaitsForTheFileToBeWhole)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        QTemporaryDir dir;
        const QString path = dir.filePath("k.LKB");
        testutil::writeAll(path, kOld);
        const QByteArray bytes = pattern(100000);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            platform::DeferTerminationDuringWrites();
            WriteFileAtomically(path, [&](QIODevice &device) {
                device.write(bytes.left(50000));
                ::kill(::getpid(), signal);
                ::usleep(10000);
                return device.write(bytes.mid(50000)) == 50000;
            });
            ::_exit(0);  // not reached: the signal ends the program after the write
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(testutil::readAll(path), bytes);
        EXPECT_EQ(entries(dir.path()), QStringList{"k.LKB"});
    }

    // Outside a write the signal ends it at once, as before.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::DeferTerminationDuringWrites();
        ::kill(::getpid(), SIGTERM);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
}
