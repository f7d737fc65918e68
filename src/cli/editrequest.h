#pragma once
// A change asked for by linkery-cli, as a value that crosses to the open
// window over the per-user socket, and what the window answers. The same
// function makes the change on the data file's book and on the window's.

#include "cli/cli.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <set>

class BookChange;
struct URLBOOK_T;

namespace cli {

struct EditRequest {
    QString command;
    QStringList args;
    std::map<QString, QString> values;
    std::set<QString> flags;
    // What the command prepared (an imported tree, a restored book): `tree`
    // within one process, the text of a data file on its way to the window.
    std::shared_ptr<URLBOOK_T> tree;
    QByteArray payload;
    bool json = false;

    QString value(const QString &name) const;
    bool has(const QString &flag) const { return flags.count(flag) > 0; }
};

// What the window answers.
struct EditReply {
    enum Status { Done, NotThisBook, Busy, Refused };
    Status status = Done;
    int code = kExitDone;
    QString out;
    QString err;
};

// The book a request changes.
class BookTarget {
public:
    virtual ~BookTarget() = default;
    virtual URLBOOK_T &book() = 0;
    // Makes the change (the window keeps it to undo).
    virtual void apply(std::unique_ptr<BookChange> change) = 0;
    // Keeps the data file as it is now as a version of its own (before a
    // restore), the book's unsaved changes written first.
    virtual void keepCurrentVersion() = 0;
};

// Makes the change of a request on `target`: the command's messages and
// results to `io`, its exit code returned; a Failure is written as the
// command line writes it.
int ApplyRequest(const EditRequest &request, BookTarget &target, Io &io);

// The request to the window: the resolved data file it is meant for, the
// code page its texts are in, and the request.
QByteArray HandOverBytes(const QString &resolvedDataFile, const QString &codePage, const EditRequest &request);
struct HandOver {
    QString resolvedDataFile;
    QString codePage;
    EditRequest request;
};
std::optional<HandOver> HandOverFromBytes(const QByteArray &bytes);

QByteArray ReplyBytes(const EditReply &reply);
std::optional<EditReply> ReplyFromBytes(const QByteArray &bytes);

// The kinds of request the window takes: a change, and a save of what it
// has not written yet (before linkery-cli reads the file).
inline const QByteArray kEditRequestKind = QByteArrayLiteral("edit");
inline const QByteArray kSyncRequestKind = QByteArrayLiteral("sync");
inline const QByteArray kSaveRequestKind = QByteArrayLiteral("save");

}  // namespace cli
