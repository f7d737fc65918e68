/*
 * Checks a typed folder name, builds the message texts for a refused name, and generates names for
 * new folders, all through QCoreApplication::translate under the Folderrules context.
 * CheckFolderName trims only for the empty and length tests; the forbidden-character test reads
 * every code unit of the typed text.
 */
#include "model/folderrules.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

const QString &forbiddenChars()
{
    static const QString chars = QStringLiteral("\\/:*?\"<>|");
    return chars;
}

}  // namespace

bool HasForbiddenFolderChar(const QString &name)
{
    for (QChar c : name)
        if (forbiddenChars().contains(c))
            return true;
    return false;
}

FolderNameFault CheckFolderName(const QString &typed)
{
    // Example: "  a:b " trims to "a:b", three units, and is refused for the colon; a name of 40
    // units is refused as TooLong even if it also holds a forbidden character.
    const QString trimmed = TrimBlanks(typed);
    if (trimmed.isEmpty())
        return FolderNameFault::Empty;
    if (trimmed.size() > kMaxFolderNameLength)
        return FolderNameFault::TooLong;
    if (HasForbiddenFolderChar(typed))
        return FolderNameFault::ForbiddenChar;
    return FolderNameFault::None;
}

QString ForbiddenFolderCharsMessage()
{
    QStringList shown;
    for (QChar c : forbiddenChars())
        shown << QString(c);
    return QCoreApplication::translate("Folderrules", "Name cannot contain any of following characters:\n") + shown.join(QLatin1Char(' '));
}

QString FolderNameMessage(FolderNameFault fault)
{
    switch (fault) {
    case FolderNameFault::None:
    case FolderNameFault::Empty:
        return QString();
    case FolderNameFault::TooLong:
        return QCoreApplication::translate("Folderrules", "The name is too long!");
    case FolderNameFault::ForbiddenChar:
        return ForbiddenFolderCharsMessage();
    case FolderNameFault::Taken:
        return QCoreApplication::translate("Folderrules", "The name has existed!");
    }
    return QString();
}

std::optional<QString> GenerateFolderName(const std::function<bool(const QString &)> &exists)
{
    // Tries numbers upward and stops at the first free one, so with NewFolder1 and NewFolder2
    // taken it returns NewFolder3; `exists` is called at most 2048 times.
    for (int number = 1; number <= kMaxGeneratedFolderNumber; ++number) {
        const QString candidate = QCoreApplication::translate("Folderrules", "NewFolder%1").arg(number);
        if (!exists(candidate))
            return candidate;
    }
    return std::nullopt;
}
