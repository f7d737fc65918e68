// libFuzzer target: the Chromium bookmark reader must take any bytes without
// a crash, a leak, undefined behaviour or a hang, and make nothing when it
// fails; what its piece-wise way reads (a few bytes at a time) is exactly
// what the document way makes of the same bytes.
#include "exchange/chromium.h"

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
    const QByteArray json(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const ImportOutcome outcome = ReadChromiumBookmarks(json, QStringLiteral("root"));
    if ((outcome.status == ImportOutcome::Done) != static_cast<bool>(outcome.root))
        std::abort();
    testutil::TrickleInput input(json, 1 + qint64(size % 7));
    const std::optional<ImportOutcome> pieces = ReadChromiumBookmarkPieces(input, json.size(), QStringLiteral("root"));
    if (pieces
        && testutil::outcomeText(*pieces)
               != testutil::outcomeText(ReadChromiumBookmarkDocument(json, QStringLiteral("root"))))
        std::abort();
    return 0;
}
