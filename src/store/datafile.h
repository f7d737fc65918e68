#pragma once
// Reading and writing the data file (*.LKB): a Boost.Serialization text
// archive of the book with library version 5 and CR LF line breaks.

#include "store/urlbook.h"

#include <QString>

#include <stdexcept>

// A data file that cannot be read or written. message() is a plain sentence
// that names the file and the reason.
class DataFileError : public std::runtime_error {
public:
    explicit DataFileError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The library version written in the header; readers refuse higher ones.
constexpr unsigned kDataFileVersion = 5;

// Deepest folder nesting a data file may hold; deeper files are refused as
// damaged rather than exhausting the stack.
constexpr int kMaxFolderDepth = 1000;

// Reads the data file at `path` into `book`. Returns false, leaving the book
// as it was, when no file exists at the path. Throws DataFileError when the
// file exists but cannot be read as a book; the book is then also left
// exactly as it was, since the file is read into a book of its own first.
bool LoadDataFile(const QString &path, URLBOOK_T &book);

// Writes the book to `path`: a new file is written beside it and renamed over
// the old one, so a failure never leaves half a file. Throws DataFileError
// with the system's reason when the file cannot be written.
void SaveDataFile(const QString &path, const URLBOOK_T &book);

// Whether the data file exists and was made read-only: no write permission
// for this user, or none at all (so also for a user who could write anyway).
bool IsReadOnlyDataFile(const QString &path);

// Writes text made by DataFileBytes the same way; may run on any thread.
void SaveDataFileBytes(const QString &path, const QByteArray &bytes);

// The archive text of the book, exactly as stored (CR LF line breaks, no
// line break after the last token), byte for byte what the archive library
// writes (datafilewriter.cpp).
QByteArray DataFileBytes(const URLBOOK_T &book);

// Parses the archive text of a data file into `book`. `path` only names the
// file in error messages. Throws DataFileError; `book` is untouched then.
void ParseDataFile(QByteArray bytes, const QString &path, URLBOOK_T &book);
