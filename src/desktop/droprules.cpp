#include "desktop/droprules.h"

#include <QMimeData>
#include <QStringList>

#include <algorithm>

namespace {

const QString kUriList = QStringLiteral("text/uri-list");

bool hasPlainText(const QMimeData &data)
{
    const QStringList formats = data.formats();
    for (const QString &format : formats)
        if (format == QLatin1String("text/plain") || format.startsWith(QLatin1String("text/plain;")))
            return true;
    return false;
}

// A dropped text ends at its first NUL, as a C string does.
QString upToNul(QString text)
{
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    if (nul >= 0)
        text.truncate(nul);
    return text;
}

// The entries of a URI list (RFC 2483): lines ending in CR LF (a lone LF
// is taken too), comments starting with '#'. The entries keep their bytes.
QStringList uriListEntries(const QMimeData &data)
{
    const QString text = upToNul(QString::fromUtf8(data.data(kUriList)));
    QStringList entries;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        entries.append(line);
    }
    return entries;
}

bool isFileUri(const QString &entry)
{
    return entry.startsWith(QLatin1String("file:"), Qt::CaseInsensitive);
}

}  // namespace

Qt::DropAction ChooseDropEffect(Qt::KeyboardModifiers keys, Qt::DropActions allowed)
{
    const bool ctrl = keys.testFlag(Qt::ControlModifier);
    const bool shift = keys.testFlag(Qt::ShiftModifier);
    if (ctrl && allowed.testFlag(Qt::CopyAction))
        return Qt::CopyAction;
    if (shift && !ctrl && allowed.testFlag(Qt::MoveAction))
        return Qt::MoveAction;
    if (allowed.testFlag(Qt::MoveAction))
        return Qt::MoveAction;
    if (allowed.testFlag(Qt::CopyAction))
        return Qt::CopyAction;
    return Qt::IgnoreAction;
}

bool CarriesAddress(const QMimeData &data)
{
    if (data.hasFormat(kUriList)) {
        const QStringList entries = uriListEntries(data);
        if (!entries.isEmpty() && std::all_of(entries.cbegin(), entries.cend(), isFileUri))
            return false;
        if (!entries.isEmpty())
            return true;
    }
    return hasPlainText(data);
}

QString DroppedAddress(const QMimeData &data)
{
    if (!CarriesAddress(data))
        return QString();
    if (hasPlainText(data))
        return upToNul(data.text());
    const QStringList entries = uriListEntries(data);
    return entries.isEmpty() ? QString() : entries.constFirst();
}
