/*
 * Checks a typed folder name against the rules (something left after trimming, no longer than
 * kMaxFolderNameLength, none of the characters in forbiddenChars), turns each fault into a
 * translated message for the wording the caller asks for, and finds the first numbered default
 * name not yet taken.
 */
#include "organise/folderrules.h"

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
    const QString trimmed = TrimBlanks(typed);
    // The length is measured after trimming, so blanks at either end never count against the
    // limit.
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
    // Each forbidden character is shown on its own, with spaces between them, after the translated
    // heading line.
    for (QChar c : forbiddenChars())
        shown << QString(c);
    return QCoreApplication::translate("Folderrules", "Name cannot contain any of following characters:\n") + shown.join(QLatin1Char(' '));
}

QString FolderNameMessage(FolderNameFault fault, FolderNameWording wording)
{
    const bool inPlace = wording == FolderNameWording::InPlaceRename;
    switch (fault) {
    // Empty gets an empty string here, the same as None.
    case FolderNameFault::None:
    case FolderNameFault::Empty:
        return QString();
    case FolderNameFault::TooLong:
        return inPlace ? QCoreApplication::translate("Folderrules", "The name is too long!") : QCoreApplication::translate("Folderrules", "名称太长!");
    case FolderNameFault::ForbiddenChar:
        return ForbiddenFolderCharsMessage();
    case FolderNameFault::Taken:
        return inPlace ? QCoreApplication::translate("Folderrules", "The name has existed!") : QCoreApplication::translate("Folderrules", "名称已经存在！");
    }
    return QString();
}

std::optional<QString> GenerateFolderName(const std::function<bool(const QString &)> &exists)
{
    // Tries NewFolder1, NewFolder2 and so on in order: with 1 and 2 taken, the result is
    // NewFolder3.
    for (int number = 1; number <= kMaxGeneratedFolderNumber; ++number) {
        const QString candidate = QCoreApplication::translate("Folderrules", "NewFolder%1").arg(number);
        if (!exists(candidate))
            return candidate;
    }
    return std::nullopt;
}
