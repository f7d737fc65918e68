#pragma once
// The rules a folder name typed by the user must satisfy, and the names that
// the new-folder commands generate. No window: the in-place rename of the
// tree and the folder properties dialog both call these and show their own
// messages. Whether a sibling already carries the name needs the tree, so
// that test stays with the callers (SiblingNameExists in folderviews.h).

#include "model/trimming.h"

#include <QString>

#include <functional>
#include <optional>

// The longest name, in UTF-16 code units of the trimmed text.
inline constexpr int kMaxFolderNameLength = 32;
// Generated names run from NewFolder1 to NewFolder<kMaxGeneratedFolderNumber>.
inline constexpr int kMaxGeneratedFolderNumber = 2048;

// The first rule a typed name breaks, tested in this order.
enum class FolderNameFault {
    None,
    Empty,           // nothing left after trimming
    TooLong,         // more than kMaxFolderNameLength after trimming
    ForbiddenChar,   // one of \ / : * ? " < > | anywhere in the text as typed
    Taken,           // a sibling has the name; the callers test this with the tree
};


bool HasForbiddenFolderChar(const QString &name);

// Checks the text as typed; a name that passes is stored as typed, with any
// blanks at its ends.
FolderNameFault CheckFolderName(const QString &typed);

// "Name cannot contain any of following characters:", a line break, and the
// nine characters separated by blanks.
QString ForbiddenFolderCharsMessage();

// The text of the message box for a refused name; empty for None and for
// Empty, which is refused without a word.
QString FolderNameMessage(FolderNameFault fault);

// The first of NewFolder1 .. NewFolder2048 for which `exists` is false; none
// when every one is taken.
std::optional<QString> GenerateFolderName(const std::function<bool(const QString &)> &exists);
