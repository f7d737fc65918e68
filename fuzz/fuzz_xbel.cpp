// libFuzzer target: the XBEL reader must take any bytes without a crash, a
// leak, undefined behaviour or a hang, and make nothing when it fails; what
// it reads, written out again, reads back identical.
#include "exchange/xbel.h"

#include <QBuffer>

#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

ImportOutcome read(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadXbel(buffer, QStringLiteral("root"));
}

std::string texts(const URLFOLDER_T *folder)
{
    std::string out = folder->name + "\n";
    for (const URLITEM_T *item : folder->items)
        out += item->title + "\t" + item->address + "\t" + item->remark + "\n";
    for (const URLFOLDER_T *sub : folder->folders)
        out += "(" + texts(sub) + ")";
    return out;
}

}  // namespace

// Texts go into the book in UTF-8, as on most systems (the C locale would
// turn every other character into '?').
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    std::setlocale(LC_ALL, "C.UTF-8");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const ImportOutcome outcome = read(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    if ((outcome.status == ImportOutcome::Done) != static_cast<bool>(outcome.root))
        std::abort();
    if (!outcome.root)
        return 0;
    // The round trip: export the folders read and read them again.
    URLBOOK_T book;
    book.folders = outcome.root->folders;
    const ImportOutcome again = read(XbelBytes(BookPreorder(book)));
    book.folders.clear();
    if (!again.root)
        std::abort();
    std::string before;
    std::string after;
    for (const URLFOLDER_T *f : outcome.root->folders)
        before += texts(f);
    for (const URLFOLDER_T *f : again.root->folders)
        after += texts(f);
    if (before != after)
        std::abort();
    return 0;
}
