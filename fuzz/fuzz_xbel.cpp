// libFuzzer target: the XBEL reader must take any bytes without a crash, a
// leak, undefined behaviour or a hang, and make nothing when it fails; what
// it reads, written out again, reads back identical; what its piece-wise way
// reads (a few bytes at a time) is exactly what QXmlStreamReader's way makes
// of the same bytes.
#include "exchange/xbel.h"

#include "support/bothways.h"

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
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const ImportOutcome outcome = read(bytes);
    if ((outcome.status == ImportOutcome::Done) != static_cast<bool>(outcome.root))
        std::abort();
    testutil::TrickleInput input(bytes, 1 + qint64(size % 7));
    const std::optional<ImportOutcome> pieces = ReadXbelPieces(input, 0, QStringLiteral("root"), {});
    if (pieces) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        if (testutil::outcomeText(*pieces) != testutil::outcomeText(ReadXbelDocument(buffer, QStringLiteral("root"))))
            std::abort();
    }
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
        before += testutil::folderTexts(f);
    for (const URLFOLDER_T *f : again.root->folders)
        after += testutil::folderTexts(f);
    if (before != after)
        std::abort();
    return 0;
}
