/*
 * Builds every edit of a book as a BookChange without touching the book; the caller applies it
 * through BookEditor::apply. Checks come first: trimmed texts, field lengths, the code page, free
 * names, the move rules and the nesting depth. A refusal returns a fault or message with a null
 * change, so the result's operator bool is false. An accepted edit gets a translated text and its
 * operations recorded in order, such as removeFolders then appendFolders for a move, so one undo
 * reverts them all.
 */
#include "model/bookedits.h"

#include "model/bookpaths.h"
#include "model/itemrules.h"
#include "model/trimming.h"
#include "platform/codepage.h"
#include "store/datafile.h"

#include <QCoreApplication>

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace {

QString quoted(const std::string &narrow)
{
    // Converts a narrow name from the book with platform::fromNarrow and wraps it in double quotes
    // for the change texts.
    return QLatin1Char('"') + platform::fromNarrow(narrow) + QLatin1Char('"');
}

bool fitsCodePage(const QString &text)
{
    // Converts only to learn whether toNarrow reports a loss; the narrow text itself is thrown
    // away.
    bool lossy = false;
    platform::toNarrow(text, &lossy);
    return !lossy;
}

// The level of a new folder in `parent` (1 for a root folder).
int levelBelow(const URLBOOK_T &book, const URLFOLDER_T *parent)
{
    // A parent found at depth d (0 for a root folder) lies at level d+1, so its new child lies at
    // level d+2. For example, a root parent gives 2. A parent not found in the book counts as the
    // root level.
    if (!parent)
        return 1;
    const std::optional<FolderAt> at = LocateFolder(book, parent);
    return at ? at->depth + 2 : 1;
}

bool captionTaken(const URLFOLDER_T *folder, const URLITEM_T *edited, const std::string &title)
{
    // Sub-folder names and item titles share one set of captions in a folder. Only the edited item
    // is skipped, so keeping its own title is no clash.
    for (const URLFOLDER_T *sub : folder->folders)
        if (sub->name == title)
            return true;
    for (const URLITEM_T *item : folder->items)
        if (item != edited && item->title == title)
            return true;
    return false;
}

QString countedItems(size_t count)
{
    return QCoreApplication::translate("Bookedits", "删除 %1 个项目").arg(count);
}

}  // namespace

QString DeleteOneQuestion(const QString &name, bool folder)
{
    return folder ? QCoreApplication::translate("Bookedits", "确定要删除文件夹“%1”及其中的全部内容吗？").arg(name)
                  : QCoreApplication::translate("Bookedits", "确定要删除“%1”吗？").arg(name);
}

Edit Edit::refused(const QString &message)
{
    // Carries only a message: change stays null, so the Edit tests false even when the message is
    // empty.
    Edit edit;
    edit.message = message;
    return edit;
}

// ---- URL items ----

QString ItemFaultMessage(ItemFault fault, ItemWording wording)
{
    // Each fault has two wordings, chosen by the caller; the fallback after the switch covers a
    // value outside the enumerators.
    const bool dialog = wording == ItemWording::Dialog;
    switch (fault) {
    case ItemFault::None:
        return QString();
    case ItemFault::NoFolder:
        return dialog ? QCoreApplication::translate("Bookedits", "请首先创建一个文件夹。") : QCoreApplication::translate("Bookedits", "there is no folder to hold it");
    case ItemFault::Empty:
        return dialog ? QCoreApplication::translate("Bookedits", "标题或地址不能为空！")
                      : QCoreApplication::translate("Bookedits", "the title and the address must not be empty");
    case ItemFault::TooLong:
        // The limits are filled in from kTitleLimit, kAddressLimit and kRemarkLimit, so the
        // message follows those constants.
        return dialog ? QCoreApplication::translate("Bookedits", "标题最长 %1 个字符，网址 %2 个，备注 %3 个。")
                            .arg(kTitleLimit)
                            .arg(kAddressLimit)
                            .arg(kRemarkLimit)
                      : QCoreApplication::translate("Bookedits", "too long: a title holds up to %1 characters, an address %2, a remark %3")
                            .arg(kTitleLimit)
                            .arg(kAddressLimit)
                            .arg(kRemarkLimit);
    case ItemFault::NotInCodePage:
        return dialog ? QCoreApplication::translate("Bookedits", "文字中有数据文件的代码页 (%1) 无法保存的字符。").arg(platform::codePage())
                      : QCoreApplication::translate("Bookedits", "the text holds characters that the book's code page (%1) cannot keep")
                            .arg(platform::codePage());
    case ItemFault::TitleTaken:
        return dialog ? QCoreApplication::translate("Bookedits", "标题存在！") : QCoreApplication::translate("Bookedits", "the folder already holds something of that title");
    }
    return QString();
}

ItemFault CheckItemTexts(const URLFOLDER_T *folder, const URLITEM_T *edited, ItemTexts &texts)
{
    // The caller's texts are normalized in place, so what it stores is exactly what was checked.
    texts.title = TrimBlanks(texts.title);
    texts.address = TrimBlanks(texts.address);
    texts.remark = RemarkForBook(texts.remark);
    // The rules are for what the person types: a field kept as stored (an
    // import may hold an empty or repeated title, or a longer text) passes
    // them; only what changes is held to them.
    auto changed = [edited](const QString &text, const std::string URLITEM_T::*field) {
        // With no edited item every field counts as changed. Otherwise the stored field is trimmed
        // before comparing, so a stored "  A" and a typed "A" count as unchanged.
        return !edited || text != TrimBlanks(platform::fromNarrow(edited->*field));
    };
    const bool titleChanged = changed(texts.title, &URLITEM_T::title);
    // The fields are judged first, then where the item would go.
    if ((titleChanged && texts.title.isEmpty()) || (changed(texts.address, &URLITEM_T::address) && texts.address.isEmpty()))
        return ItemFault::Empty;
    if (!folder)
        return ItemFault::NoFolder;
    if ((titleChanged && texts.title.size() > kTitleLimit)
        || (changed(texts.address, &URLITEM_T::address) && texts.address.size() > kAddressLimit)
        || (changed(texts.remark, &URLITEM_T::remark) && RemarkLength(texts.remark) > kRemarkLimit))
        return ItemFault::TooLong;
    // The code page is checked for all three fields, changed or not.
    if (!fitsCodePage(texts.title) || !fitsCodePage(texts.address) || !fitsCodePage(texts.remark))
        return ItemFault::NotInCodePage;
    // The caption test compares the narrow form, as the book stores it.
    if (titleChanged && captionTaken(folder, edited, platform::toNarrow(texts.title)))
        return ItemFault::TitleTaken;
    return ItemFault::None;
}

ItemEdit AddItem(URLFOLDER_T *folder, ItemTexts texts)
{
    ItemEdit edit;
    // With no edited item, every field is held to the rules and the title must be free in the
    // folder.
    edit.fault = CheckItemTexts(folder, nullptr, texts);
    if (edit.fault != ItemFault::None)
        return edit;
    // The item is allocated only after every check passes; edit.item lets the caller find it after
    // apply.
    edit.item = new URLITEM_T{platform::toNarrow(texts.title), platform::toNarrow(texts.address),
                              platform::toNarrow(texts.remark)};
    edit.change = std::make_unique<BookChange>(QCoreApplication::translate("Bookedits", "新建网址 %1").arg(quoted(edit.item->title)));
    edit.change->appendItems(folder, {edit.item});
    return edit;
}

ItemEdit EditItem(URLFOLDER_T *holder, URLITEM_T *item, ItemTexts texts)
{
    ItemEdit edit;
    // A null item reports NoFolder before any text is checked. A null holder is caught by
    // CheckItemTexts, after its Empty check.
    edit.fault = item ? CheckItemTexts(holder, item, texts) : ItemFault::NoFolder;
    if (edit.fault != ItemFault::None)
        return edit;
    std::string title = platform::toNarrow(texts.title);
    std::string address = platform::toNarrow(texts.address);
    std::string remark = platform::toNarrow(texts.remark);
    // Compared in narrow form after normalization, so texts that differ only in blanks give
    // neither a change nor a fault.
    if (title == item->title && address == item->address && remark == item->remark)
        return edit;  // nothing changes: no change and no fault
    edit.item = item;
    edit.change = std::make_unique<BookChange>(QCoreApplication::translate("Bookedits", "修改网址 %1").arg(quoted(title)));
    edit.change->setItemTexts(holder, item, std::move(title), std::move(address), std::move(remark));
    return edit;
}

// ---- Folders ----

int MaxFolderLevel()
{
    return kMaxFolderDepth;
}

QString TooDeepMessage()
{
    return QCoreApplication::translate("Bookedits", "Folders cannot nest more than %1 levels deep; nothing changed.").arg(MaxFolderLevel());
}

namespace {

// Why a typed name may not stand among `siblings`; empty when it may (or
// when it is refused without a word, `silent` then set).
QString nameRefusal(const QString &typed, const FolderList &siblings, const URLFOLDER_T *self, bool &silent)
{
    silent = false;
    // Order of checks: the name's own rules, then the code page, and only for an otherwise valid
    // name a clash among the siblings. `self` is skipped so a renamed folder does not clash with
    // itself.
    FolderNameFault fault = CheckFolderName(typed);
    if (fault == FolderNameFault::None && !fitsCodePage(typed))
        return ItemFaultMessage(ItemFault::NotInCodePage, ItemWording::Dialog);
    if (fault == FolderNameFault::None) {
        const std::string name = platform::toNarrow(typed);
        for (const URLFOLDER_T *sibling : siblings)
            if (sibling != self && sibling->name == name)
                fault = FolderNameFault::Taken;
    }
    // An empty name is refused silently; the message is whatever FolderNameMessage gives for
    // Empty.
    if (fault == FolderNameFault::Empty)
        silent = true;
    return FolderNameMessage(fault);
}

FolderEdit newFolder(URLFOLDER_T *parent, const QString &name)
{
    FolderEdit edit;
    // No checks here: AddFolder and AddGeneratedFolder run them before calling.
    edit.folder = new URLFOLDER_T{platform::toNarrow(name), {}, {}};
    edit.change = std::make_unique<BookChange>(QCoreApplication::translate("Bookedits", "新建文件夹 %1").arg(quoted(edit.folder->name)));
    edit.change->appendFolders(parent, {edit.folder});
    return edit;
}

}  // namespace

FolderEdit AddFolder(const URLBOOK_T &book, URLFOLDER_T *parent, const QString &typed)
{
    FolderEdit edit;
    bool silent = false;
    // The siblings are the parent's sub-folders, or the book's root folders when parent is null.
    edit.message = nameRefusal(typed, parent ? parent->folders : book.folders, nullptr, silent);
    if (!edit.message.isEmpty() || silent)
        return edit;
    // Depth is checked after the name. A parent at depth 4 gives level 6, which is refused when
    // MaxFolderLevel is lower.
    if (levelBelow(book, parent) > MaxFolderLevel()) {
        edit.message = TooDeepMessage();
        return edit;
    }
    return newFolder(parent, typed);
}

FolderEdit AddGeneratedFolder(const URLBOOK_T &book, URLFOLDER_T *parent)
{
    const FolderList &siblings = parent ? parent->folders : book.folders;
    // Each candidate name is tested against the siblings in narrow form. When no name is found,
    // the result has no change and no message.
    const std::optional<QString> name = GenerateFolderName(
        [&siblings](const QString &candidate) { return FolderNameExists(siblings, platform::toNarrow(candidate)); });
    if (!name)
        return {};
    if (levelBelow(book, parent) > MaxFolderLevel()) {
        FolderEdit edit;
        edit.message = TooDeepMessage();
        return edit;
    }
    return newFolder(parent, *name);
}

Edit RenameFolder(const URLBOOK_T &book, URLFOLDER_T *parent, URLFOLDER_T *folder, const QString &typed)
{
    // A null folder gives an empty Edit with no message.
    if (!folder)
        return {};
    bool silent = false;
    const QString refusal =
        nameRefusal(typed, parent ? parent->folders : book.folders, folder, silent);
    if (!refusal.isEmpty() || silent)
        return Edit::refused(refusal);
    std::string name = platform::toNarrow(typed);
    // A name that converts to the stored one is no change: an empty Edit, refused without a word.
    if (name == folder->name)
        return {};
    Edit edit;
    edit.change = std::make_unique<BookChange>(
        QCoreApplication::translate("Bookedits", "重命名 %1 为 %2").arg(quoted(folder->name), quoted(name)));
    edit.change->renameFolder(parent, folder, std::move(name));
    return edit;
}

// ---- Deleting ----

Edit DeleteContents(URLFOLDER_T *parent, const std::vector<URLFOLDER_T *> &folders,
                    const std::vector<URLITEM_T *> &items)
{
    if (folders.empty() && items.empty())
        return {};
    QString text;
    // The text names the single folder or item deleted, or counts everything. For example, 2
    // folders and 3 items give the count 5.
    if (folders.size() == 1 && items.empty())
        text = QCoreApplication::translate("Bookedits", "删除文件夹 %1").arg(quoted(folders.front()->name));
    else if (folders.empty() && items.size() == 1)
        text = QCoreApplication::translate("Bookedits", "删除 %1").arg(quoted(items.front()->title));
    else
        text = countedItems(folders.size() + items.size());
    Edit edit;
    edit.change = std::make_unique<BookChange>(text);
    if (!folders.empty())
        edit.change->removeFolders(parent, folders);
    // Items are removed only with a non-null parent; with a null parent they are left out of the
    // change.
    if (!items.empty() && parent)
        edit.change->removeItems(parent, items);
    return edit;
}

Edit DeleteItems(const std::vector<std::pair<URLFOLDER_T *, URLITEM_T *>> &items)
{
    if (items.empty())
        return {};
    // One step per folder, however many of its items go.
    std::vector<URLFOLDER_T *> order;
    std::unordered_map<URLFOLDER_T *, std::vector<URLITEM_T *>> byFolder;
    // Items are grouped by holder, keeping the order folders are first seen. Pairs (A,x), (B,y),
    // (A,z) give removeItems(A,{x,z}) then removeItems(B,{y}).
    for (const auto &[folder, item] : items) {
        auto [at, added] = byFolder.try_emplace(folder);
        if (added)
            order.push_back(folder);
        at->second.push_back(item);
    }
    Edit edit;
    edit.change = std::make_unique<BookChange>(items.size() == 1
                                                   ? QCoreApplication::translate("Bookedits", "删除 %1").arg(quoted(items.front().second->title))
                                                   : countedItems(items.size()));
    for (URLFOLDER_T *folder : order)
        edit.change->removeItems(folder, std::move(byFolder[folder]));
    return edit;
}

// ---- Moving ----

namespace {

QString moveText(const URLFOLDER_T *destination)
{
    return destination ? QCoreApplication::translate("Bookedits", "移到 %1").arg(quoted(destination->name)) : QCoreApplication::translate("Bookedits", "移到顶层");
}

}  // namespace

Edit MoveFolder(const URLBOOK_T &book, URLFOLDER_T *parent, URLFOLDER_T *folder, URLFOLDER_T *destination)
{
    if (!folder)
        return {};
    const QString name = platform::fromNarrow(folder->name);
    FolderMoveVerdict verdict = FolderMoveVerdict::Allowed;
    // With a destination, CheckFolderMove decides. Moving to the root level from the root level is
    // SameFolder. Moving to the root level when a root folder has the name is NameClash.
    if (destination)
        verdict = CheckFolderMove(folder, destination);
    else if (!parent)
        verdict = FolderMoveVerdict::SameFolder;
    else if (FolderNameExists(book.folders, folder->name))
        verdict = FolderMoveVerdict::NameClash;
    if (verdict != FolderMoveVerdict::Allowed)
        return Edit::refused(FolderMoveMessage(verdict, name));
    // A folder of height h whose destination is a root folder (level 2) puts its deepest
    // sub-folder at level 2+h. That level must not exceed MaxFolderLevel.
    if (levelBelow(book, destination) + FolderHeight(folder) > MaxFolderLevel())
        return Edit::refused(TooDeepMessage());
    Edit edit;
    edit.change = std::make_unique<BookChange>(moveText(destination));
    // Removal and append go into one change, so one undo puts the folder back in its parent.
    edit.change->removeFolders(parent, {folder});
    edit.change->appendFolders(destination, {folder});
    return edit;
}

RowsMove MoveRows(const URLBOOK_T &book, URLFOLDER_T *source, const std::vector<URLFOLDER_T *> &folders,
                  const std::vector<URLITEM_T *> &items, URLFOLDER_T *destination, RowWalk walk)
{
    RowsMove move;
    // No change when either end is null or the rows would stay in the same folder.
    if (!source || !destination || source == destination)
        return move;
    const int level = levelBelow(book, destination);
    // Names the folders moved so far take in the destination.
    std::unordered_set<std::string> arriving;
    std::vector<URLFOLDER_T *> moving;
    bool stopped = false;
    for (URLFOLDER_T *folder : folders) {
        FolderMoveVerdict verdict = CheckFolderMove(folder, destination);
        // A second moving folder whose name an earlier one already takes in the destination is a
        // NameClash.
        if (verdict == FolderMoveVerdict::Allowed && arriving.count(folder->name))
            verdict = FolderMoveVerdict::NameClash;
        // A too-deep folder is refused with a message but never ends the walk, even with
        // StopAtNameClash.
        if (verdict == FolderMoveVerdict::Allowed && level + FolderHeight(folder) > MaxFolderLevel()) {
            move.refusals << TooDeepMessage();
            continue;
        }
        if (verdict == FolderMoveVerdict::Allowed) {
            arriving.insert(folder->name);
            moving.push_back(folder);
            continue;
        }
        move.refusals << FolderMoveMessage(verdict, platform::fromNarrow(folder->name));
        if (walk == RowWalk::StopAtNameClash && verdict == FolderMoveVerdict::NameClash) {
            stopped = true;  // the item rows come after the folder rows: none moves
            break;
        }
    }
    // With no folders moving, a change is built only when items remain and the walk was not
    // stopped.
    if (moving.empty() && (items.empty() || stopped))
        return move;
    move.change = std::make_unique<BookChange>(moveText(destination));
    if (!moving.empty()) {
        move.change->removeFolders(source, moving);
        move.change->appendFolders(destination, moving);
    }
    if (!items.empty() && !stopped) {
        // Items leave the source and join the destination in the same change as the folders.
        move.change->removeItems(source, items);
        move.change->appendItems(destination, items);
    }
    return move;
}

// ---- Whole trees ----

Edit AttachRoot(const URLBOOK_T &book, URLFOLDER_T *root)
{
    Edit edit;
    // The change is built before the checks, so it holds root in every case; a refusal then resets
    // it.
    edit.change = std::make_unique<BookChange>(QCoreApplication::translate("Bookedits", "导入 %1").arg(quoted(root->name)));
    edit.change->appendFolders(nullptr, {root});  // owned by the change from here on
    if (FolderNameExists(book.folders, root->name)) {
        edit.message = QCoreApplication::translate("Bookedits", "根目录 %1 已经存在。").arg(quoted(root->name));
        edit.change.reset();
    } else if (1 + FolderHeight(root) > MaxFolderLevel()) {
        edit.message = TooDeepMessage();
        edit.change.reset();
    }
    return edit;
}

std::unique_ptr<BookChange> ReplaceBook(URLBOOK_T other, const QString &text)
{
    // No checks are run: the whole book is swapped as given.
    auto change = std::make_unique<BookChange>(text);
    change->replaceBook(std::move(other));
    return change;
}

std::unique_ptr<BookChange> SetPassword(const std::string &digest)
{
    // An empty digest removes the password, and the change's text says so.
    auto change = std::make_unique<BookChange>(digest.empty() ? QCoreApplication::translate("Bookedits", "删除密码")
                                                              : QCoreApplication::translate("Bookedits", "设置密码"));
    change->setPassword(digest);
    return change;
}
