/*
 * Implements the shared import steps: a move-only owner for a folder tree that no book holds yet,
 * a progress filter that passes a report on only when the whole percent changes, the outcome
 * constructors, user messages, and the conversion of wide or UTF-8 text to the narrow code page.
 * NarrowText adds to a per-thread count of texts that lost characters. RunImporter sets the order
 * of the steps: it clears that count, runs the importer, stores the count in the outcome, then
 * cuts over-long texts, which may add a note to the outcome's message.
 */
#include "exchange/importtree.h"

#include "model/itemrules.h"
#include "platform/codepage.h"
#include "platform/regularfile.h"
#include "store/datafile.h"

#include <QCoreApplication>
#include <QByteArrayView>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <utility>
#include <vector>

DetachedFolder::DetachedFolder(std::string name) : m_folder(new URLFOLDER_T{std::move(name), {}, {}}) {}

// FreeFolderContents releases what hangs below the folder, and delete frees the folder node
// itself; after release() or a move the pointer is null, so nothing is freed.
DetachedFolder::~DetachedFolder()
{
    if (m_folder) {
        FreeFolderContents(m_folder);
        delete m_folder;
    }
}

DetachedFolder::DetachedFolder(DetachedFolder &&other) noexcept : m_folder(std::exchange(other.m_folder, nullptr)) {}

// The current tree is moved into the local `old` first, so it is freed when `old` leaves the
// block, after this object has taken over the other's tree; the self check keeps an object from
// freeing its own tree.
DetachedFolder &DetachedFolder::operator=(DetachedFolder &&other) noexcept
{
    if (this != &other) {
        DetachedFolder old(std::move(*this));
        m_folder = std::exchange(other.m_folder, nullptr);
    }
    return *this;
}

URLFOLDER_T *DetachedFolder::release()
{
    return std::exchange(m_folder, nullptr);
}

// Forwards a report only when the integer percent changes, and m_lastStep starts at -1 so the
// first report always passes. With total 5000, done 0 to 49 all give step 0 and only the first of
// them is forwarded; done 50 gives step 1 and passes. A total of zero or less is dropped rather
// than divided by.
void ProgressThrottle::report(qint64 done, qint64 total)
{
    if (total <= 0)
        return;
    const qint64 step = done * 100 / total;
    if (step != m_lastStep) {
        m_lastStep = step;
        m_control.report(done, total);
    }
}

ImportOutcome ImportOutcome::failed(const QString &message)
{
    ImportOutcome outcome;
    outcome.status = Failed;
    outcome.message = message;
    return outcome;
}

ImportOutcome ImportOutcome::cancelled()
{
    ImportOutcome outcome;
    outcome.status = Cancelled;
    return outcome;
}

int MaxImportDepth()
{
    // The import root itself takes one of the kMaxFolderDepth levels.
    return kMaxFolderDepth - 1;
}

QString DepthCutNote(bool itemsMovedUp)
{
    const QString note = QCoreApplication::translate("ImportTree", "Folders nested more than %1 levels deep were not imported").arg(MaxImportDepth());
    return itemsMovedUp ? note + QCoreApplication::translate("ImportTree", "; their bookmarks are in the deepest folder above them.")
                        : note + QStringLiteral(".");
}

namespace {

// Cuts a narrow text to `limit` characters of its wide text (a remark by
// RemarkLength); true when it was cut.
bool cutToLimit(std::string &text, int limit, bool remark)
{
    // No code page has fewer bytes than UTF-16 units for a text, and a line
    // break of a remark is at least one byte: short texts need no look.
    const size_t room = static_cast<size_t>(remark ? limit / 2 : limit);
    if (text.size() <= room)
        return false;
    const QString wide = platform::fromNarrow(text);
    QString kept;
    if (remark) {
        if (RemarkLength(wide) <= limit)
            return false;
        kept = FitRemarkText(wide, limit);
    } else {
        if (wide.size() <= limit)
            return false;
        qsizetype end = limit;
        // A surrogate pair split by the limit is dropped whole: with limit 10, a high surrogate at
        // index 9 and its low half at index 10 leave 9 units kept. wide.at(end) exists because the
        // text is longer than the limit.
        if (wide.at(end - 1).isHighSurrogate() && wide.at(end).isLowSurrogate())
            --end;
        kept = wide.left(end);
    }
    text = platform::toNarrow(kept);
    return true;
}

}  // namespace

void ApplyFieldLimits(ImportOutcome &outcome)
{
    if (outcome.status != ImportOutcome::Done || !outcome.root)
        return;
    qint64 cut = 0;
    // An explicit stack walks the tree without recursion; every folder name and each item's title,
    // address and remark is checked, and each cut text adds one to `cut`.
    std::vector<URLFOLDER_T *> pending{outcome.root.get()};
    while (!pending.empty()) {
        URLFOLDER_T *folder = pending.back();
        pending.pop_back();
        cut += cutToLimit(folder->name, kTitleLimit, false);
        for (URLITEM_T *item : folder->items) {
            cut += cutToLimit(item->title, kTitleLimit, false);
            cut += cutToLimit(item->address, kAddressLimit, false);
            cut += cutToLimit(item->remark, kRemarkLimit, true);
        }
        pending.insert(pending.end(), folder->folders.begin(), folder->folders.end());
    }
    if (cut == 0)
        return;
    const QString note = (cut == 1 ? QCoreApplication::translate("ImportTree", "1 text was longer than Linkery keeps and was cut")
                                   : QCoreApplication::translate("ImportTree", "%1 texts were longer than Linkery keeps and were cut").arg(cut))
                         + QCoreApplication::translate("ImportTree", ": titles and folder names to %1 characters, addresses to %2, remarks to %3.")
                               .arg(kTitleLimit)
                               .arg(kAddressLimit)
                               .arg(kRemarkLimit);
    // The note goes on its own line after any note already there, such as the one from
    // DepthCutNote.
    outcome.message = outcome.message.isEmpty() ? note : outcome.message + u'\n' + note;
}

QString ImportRootNameForFile(const QString &path)
{
    return QCoreApplication::translate("ImportTree", "From %1").arg(QFileInfo(path).fileName());
}

namespace {
// Texts of the import on this thread that lost characters to the code page.
thread_local int t_lossyTexts = 0;
}  // namespace

int TakeLossyTextCount()
{
    const int count = t_lossyTexts;
    t_lossyTexts = 0;
    return count;
}

std::string NarrowText(const QString &text)
{
    bool lossy = false;
    std::string narrow = platform::toNarrow(text, &lossy);
    t_lossyTexts += lossy ? 1 : 0;
    return narrow;
}

std::string NarrowFromUtf8(std::string_view utf8, bool utf8CodePage)
{
    // Valid UTF-8 under a UTF-8 code page is copied as it is and never counted; anything else is
    // decoded with malformed bytes replaced and goes through NarrowText, which counts a loss.
    if (utf8CodePage && QByteArrayView(utf8.data(), static_cast<qsizetype>(utf8.size())).isValidUtf8())
        return std::string(utf8);
    return NarrowText(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

QString CannotReadMessage(const QString &path, const QString &reason)
{
    return QCoreApplication::translate("ImportTree", "The file \"%1\" cannot be read: %2.").arg(QDir::toNativeSeparators(path), reason);
}

QString NotOfFormatMessage(const QString &path, const QString &format)
{
    return QCoreApplication::translate("Import", "The file \"%1\" is not a %2: nothing in it is of that format.")
        .arg(QDir::toNativeSeparators(path), format);
}

bool OpenImportFile(QFile &file, qint64 maxBytes, QString *error)
{
    QString reason;
    if (platform::OpenRegularFile(file, maxBytes, &reason))
        return true;
    *error = CannotReadMessage(file.fileName(), reason);
    return false;
}

ImportOutcome RunImporter(const std::function<ImportOutcome()> &importer)
{
    // Clears whatever earlier work on this thread left in the count, so the outcome counts only
    // this importer's texts; because the count is per thread, only narrowing done on the calling
    // thread is counted.
    TakeLossyTextCount();
    ImportOutcome outcome = importer();
    outcome.lossyTexts = TakeLossyTextCount();
    ApplyFieldLimits(outcome);
    return outcome;
}

QString LossyTextsNote(int count)
{
    return QCoreApplication::translate("ImportTree", "%1 texts hold characters that the code page %2 cannot keep; they would be stored with "
                          "'?' in their place.")
        .arg(count)
        .arg(platform::codePage());
}
