// libFuzzer target: the Firefox backup reader (its JSON) must take any bytes
// without a crash, a leak, undefined behaviour or a hang, and make nothing
// when it fails; what its piece-wise way reads is exactly what the document
// way makes of the same bytes.
#include "exchange/firefoxbackup.h"

#include "support/bothways.h"

#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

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
    const ImportOutcome outcome = ReadFirefoxBackup(bytes, QStringLiteral("root"));
    if ((outcome.status == ImportOutcome::Done) != static_cast<bool>(outcome.root))
        std::abort();
    const std::optional<ImportOutcome> pieces = ReadFirefoxBackupPieces(bytes, QStringLiteral("root"));
    if (pieces
        && testutil::outcomeText(*pieces)
               != testutil::outcomeText(ReadFirefoxBackupDocument(bytes, QStringLiteral("root"))))
        std::abort();
    return 0;
}
