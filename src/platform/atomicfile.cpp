#include "platform/atomicfile.h"

#include <QSaveFile>

namespace platform {

bool WriteFileAtomically(const QString &path, const std::function<bool(QIODevice &)> &write, QString *error)
{
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    auto fail = [&]() {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail();
    // commit() can report success after the flush of the last buffer failed
    // (a full disk), so the flush is checked on its own first.
    if (!write(file) || file.error() != QFileDevice::NoError || !file.flush())
        return fail();
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace platform
