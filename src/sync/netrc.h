#pragma once
// The server password from ~/.netrc, for syncs a timer or a script starts
// where no desktop secret store answers:
//
//   machine dav.example.com login alice password "s3cret word"
//
// Tokens are separated by blanks or line breaks; a token may be quoted
// ("...", with \" and \\); a # starts a comment to the end of its line;
// `default` stands for every machine not named;
// `macdef` and the lines up to the next empty one are passed over. The
// file is read only when it belongs to the user and neither group nor
// others may read or write it, as curl does.

#include <QString>

#include <optional>

// The path the user's file has: $HOME/.netrc.
QString DefaultNetrcPath();

struct NetrcLookup {
    std::optional<QString> password;  // the entry's password for host and user
    // Set when the file is there but is not used: it is not the user's
    // alone, or cannot be read (the reason, for a warning).
    QString refused;
};

// The password of the first entry for `host` (any case) whose login is
// `user` or not given; else of the `default` entry.
NetrcLookup NetrcPassword(const QString &path, const QString &host, const QString &user);

// The same over the file's text, for tests and the reader.
std::optional<QString> NetrcPasswordIn(const QByteArray &text, const QString &host, const QString &user);
