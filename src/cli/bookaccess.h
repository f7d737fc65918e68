#pragma once
// The book linkery-cli works on: the data file of Linkery.ini or --file, its
// code page and password, and the one sequence every command follows. A
// reading command reads the file (after asking an open Linkery window to
// write what it has not yet). A changing command takes the data file's lock,
// reads, makes its change, makes the backup copy when due and saves; while
// a Linkery window of this user holds the book, the change is handed to
// that window instead, which makes it, saves it and answers.

#include "cli/commands.h"
#include "cli/editrequest.h"

#include <QString>

#include <memory>
#include <vector>

struct URLBOOK_T;

namespace cli {

// The data file: --file made absolute, else DATAFILE of Linkery.ini (there
// or not), else Record.LKB in the program folder.
QString DataFilePath(const Options &options, const Io &io);

// Sets the code page of --codepage or of Linkery.ini (UsageError for a bad
// --codepage; a bad setting is told and the locale's is used).
void ApplyCodePage(const Options &options, Io &io);

// A password: the next line of standard input when `fromStdin`, else typed
// on the terminal after `prompt`. Failure with the matching text when there
// is none.
QString ReadPassword(Io &io, bool fromStdin, const QString &prompt, const QString &noStdinLine,
                     const QString &noTerminal);

// Reads the data file into `book` and checks the password of a guarded one.
void OpenBook(const QString &path, const Options &options, Io &io, URLBOOK_T &book);

// The book of the data file alone, the owner of its changes while linkery-cli
// works on it: changes apply to it at once and are kept until it is saved,
// so what they took out is freed only then.
class FileTarget : public BookTarget {
public:
    FileTarget(URLBOOK_T &book, const QString &path);
    ~FileTarget() override;
    URLBOOK_T &book() override { return m_book; }
    void apply(std::unique_ptr<BookChange> change) override;
    void keepCurrentVersion() override;
    bool changed() const { return !m_changes.empty(); }

private:
    URLBOOK_T &m_book;
    QString m_path;
    std::vector<std::unique_ptr<BookChange>> m_changes;
};

int RunReadingCommand(const Command &command, const Options &options, Io &io);

// Hands a request of `kind` to the window that holds the book and prints
// its answer; none when no window of this user holds it.
std::optional<int> HandToWindow(const QByteArray &kind, const QString &path, const EditRequest &request, Io &io,
                                int answerMs);

// The backup copy the desktop program makes when it is due, of the file as
// it is before a change.
void BackUpDataFile(const QString &path, Io &io);
int RunChangingCommand(const Command &command, const Options &options, Io &io);

}  // namespace cli
