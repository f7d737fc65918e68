// libFuzzer target: unpacking Firefox's LZ4 files must take any bytes
// without a crash, a leak, undefined behaviour or a hang; what unpacks has
// exactly the size its header gives and goes on to the backup reader; what
// unpacks a piece at a time unpacks whole too, to the same bytes.
#include "exchange/firefoxbackup.h"

#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// Texts go into the book in UTF-8, as on most systems (the C locale would
// turn every other character into '?').
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    std::setlocale(LC_ALL, "C.UTF-8");
    return 0;
}

// The bytes MozLz4Input gives, read a few at a time; false when it fails.
bool unpackInPieces(QByteArrayView packed, QByteArray *unpacked)
{
    MozLz4Input input(packed);
    char piece[7];
    for (;;) {
        const qint64 n = input.read(piece, 1 + qint64(unpacked->size() % 7));
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        unpacked->append(piece, n);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView packed(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QByteArray unpacked;
    QString error;
    QByteArray inPieces;
    const bool piecewise = unpackInPieces(packed, &inPieces);
    if (!UnpackMozLz4(packed, &unpacked, &error)) {
        if (error.isEmpty() || !unpacked.isEmpty() || piecewise)
            std::abort();
        return 0;
    }
    if (piecewise && inPieces != unpacked)
        std::abort();
    quint32 expected = 0;
    for (int i = 0; i < 4; ++i)
        expected |= quint32(data[8 + i]) << (8 * i);
    if (static_cast<quint32>(unpacked.size()) != expected)
        std::abort();
    ReadFirefoxBackup(packed.toByteArray(), QStringLiteral("root"));
    return 0;
}
