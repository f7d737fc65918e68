// libFuzzer target: the server file reader of sync takes any bytes without
// a crash, a leak, undefined behaviour or a hang; its quick reader reads
// every document as the full reader does; and what it reads, written out
// again, reads back the same, through the quick reader.
#include "sync/floccusxbel.h"

#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::string dump(const FloccusFile &file)
{
    std::string out = std::to_string(file.tree.highestId()) + (file.remarksCarried ? "+" : "-")
                      + (file.idsRepaired ? "!" : ".") + file.url.toStdString() + "\n";
    file.tree.walk([&out](const SyncNode &node) {
        out += std::to_string(node.id) + " " + std::to_string(node.parent) + (node.isFolder() ? " F " : " B ") + node.title
               + "\t" + node.address + "\t" + (node.remark ? "=" + *node.remark : "?") + "\n";
    });
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    std::setlocale(LC_ALL, "C.UTF-8");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    FloccusFile quick, full;
    QString quickError, fullError;
    const bool quickOk = ReadFloccusXbel(bytes, quick, &quickError);
    const bool fullOk = floccus_testing::ReadWithStreamReader(bytes, full, &fullError);
    if (quickOk != fullOk || quickError != fullError)
        std::abort();
    if (!quickOk)
        return 0;
    if (dump(quick) != dump(full))
        std::abort();
    const QByteArray written = FloccusXbelBytes(quick.tree);
    if (!floccus_testing::QuickReaderTakes(written))
        std::abort();
    FloccusFile again;
    if (!ReadFloccusXbel(written, again, nullptr) || !SameServerFile(quick.tree, again.tree))
        std::abort();
    return 0;
}
