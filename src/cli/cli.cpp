#include "cli/cli.h"
#include "cli/check_command.h"

#include "cli/progressbar.h"
#include "exchange/bookmarkhtml.h"
#include "exchange/chromium.h"
#include "exchange/exportbook.h"
#include "exchange/favorites.h"
#include "exchange/firefox.h"
#include "exchange/firefoxbackup.h"
#include "exchange/importtree.h"
#include "exchange/mergefile.h"
#include "exchange/xbel.h"
#include "find/search.h"
#include "organise/collation.h"
#include "organise/foldercontents.h"
#include "organise/folderrules.h"
#include "organise/itemrules.h"
#include "organise/moverules.h"
#include "organise/trimming.h"
#include "platform/codepage.h"
#include "platform/datafilelock.h"
#include "platform/processes.h"
#include "store/backup.h"
#include "store/datafile.h"
#include "store/md5.h"
#include "store/settings.h"
#include "store/urlbook.h"

#include <QCollator>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace cli {
namespace {

// Columns wider than this are not padded further, so one long title does
// not push every address off the screen.
constexpr int kMaxColumnWidth = 48;

const QString kProgram = QStringLiteral("linkery-cli");

// ---- Formats ----

enum class SourceKind { Folder, File };

// A source the import command reads. The import root folder is named as the
// import dialog names it, unless --name says otherwise.
struct ImportFormat {
    QString name;
    SourceKind source;
    QString (*rootName)(const QString &source);
    // Reads the source below a new import root folder; none for another
    // data file, whose password may have to be asked first.
    ImportOutcome (*read)(const QString &source, const ImportControl &control);
    // Why the source cannot be read now; none, or empty, when it can.
    QString (*refusal)(const QString &source);
    QString what;
};

// A destination the export command writes. DEST is handed on as typed,
// made absolute.
struct ExportFormat {
    QString name;
    ExportResult (*write)(const std::vector<ExportFolder> &folders, const QString &destination,
                          const ImportControl &control);
    QString what;
};

QString favoritesRoot(const QString &)
{
    return FavoritesRootName();
}

QString firefoxRoot(const QString &)
{
    return FirefoxRootName();
}

QString firefoxRunning(const QString &)
{
    if (platform::isProcessRunning(FirefoxProcessNames()))
        return QStringLiteral("Firefox is running and keeps its bookmark database locked; close Firefox first. "
                              "Nothing changed.");
    return QString();
}

// A folder of shortcut files; DEST is made when it is missing.
ExportResult exportShortcuts(const std::vector<ExportFolder> &folders, const QString &destination,
                             const ImportControl &control)
{
    if (!QFileInfo(destination).isDir() && !QDir().mkpath(destination))
        return ExportResult{false, false, QStringLiteral("cannot make the folder \"%1\"").arg(destination)};
    return ExportShortcutFiles(folders, destination, control);
}

// Into an existing folder, the file the export dialog writes there;
// otherwise DEST is the file.
ExportResult exportHtml(const std::vector<ExportFolder> &folders, const QString &destination,
                        const ImportControl &control)
{
    if (QFileInfo(destination).isDir())
        return ExportBookmarkHtml(folders, destination, control);
    return ExportBookmarkHtmlFile(folders, destination, control);
}

// The same for an XBEL file.
ExportResult exportXbel(const std::vector<ExportFolder> &folders, const QString &destination,
                        const ImportControl &control)
{
    ExportResult result =
        ExportXbel(folders, QFileInfo(destination).isDir() ? XbelPath(destination) : destination, control);
    CountWholeExport(result, folders);
    return result;
}

// formats: a format is one line of its table (name, the kind of source, the
// import root's name, the reader or writer with the signature of the
// exchange functions, a refusal check, the help's words). The commands and
// their help follow the tables; the manual page names every format too, and
// a test holds it to that.
const std::vector<ImportFormat> &importFormats()
{
    static const std::vector<ImportFormat> table = {
        {"favorites", SourceKind::Folder, favoritesRoot, ImportFavorites, nullptr, "a folder of .url shortcut files"},
        {"firefox", SourceKind::File, firefoxRoot, ImportFirefox, firefoxRunning,
         "a Firefox profile's places.sqlite (Firefox closed)"},
        {"html", SourceKind::File, ImportRootNameForFile, ImportBookmarkHtml, nullptr,
         "a bookmark HTML file as browsers export it"},
        {"lkb", SourceKind::File, ImportRootNameForFile, nullptr, nullptr, "another Linkery data file"},
        {"chromium", SourceKind::File, ChromiumRootName, ImportChromiumBookmarks, nullptr,
         "a Chromium, Chrome, Edge, Brave or Vivaldi profile's Bookmarks file"},
        {"firefox-backup", SourceKind::File, FirefoxBackupRootName, ImportFirefoxBackup, nullptr,
         "a Firefox bookmark backup (bookmarkbackups/*.jsonlz4 or .json; Firefox may run)"},
        {"xbel", SourceKind::File, ImportRootNameForFile, ImportXbel, nullptr, "an XBEL bookmark file"},
    };
    return table;
}

const std::vector<ExportFormat> &exportFormats()
{
    static const std::vector<ExportFormat> table = {
        {"url", exportShortcuts, "DEST is a folder (made when missing): a folder per book folder, a .url file per item"},
        {"html", exportHtml,
         "DEST is the bookmark HTML file, or an existing folder to hold Linkery_Bookmarks.html"},
        {"xbel", exportXbel, "DEST is the XBEL file, or an existing folder to hold Linkery_Bookmarks.xbel"},
    };
    return table;
}

template <typename Format>
const Format *findFormat(const std::vector<Format> &table, const QString &name)
{
    for (const Format &format : table)
        if (format.name == name)
            return &format;
    return nullptr;
}

template <typename Format>
QString formatList(const std::vector<Format> &table)
{
    QString text;
    for (const Format &format : table)
        text += QStringLiteral("\n  %1%2").arg(format.name, -16).arg(format.what);
    return text;
}

template <typename Format>
QString formatNames(const std::vector<Format> &table)
{
    QStringList names;
    for (const Format &format : table)
        names << format.name;
    return names.join(QStringLiteral(", "));
}

QString importHelp()
{
    return QStringLiteral(
               "Imports SOURCE below a new root folder, named as the import dialog names it (\\From ...) or ROOT.\n"
               "A root folder of that name already there refuses the import. Formats:") +
           formatList(importFormats()) +
           QStringLiteral(
               "\nThe password of a guarded data file (lkb) is asked on the terminal, or read from the next line of\n"
               "standard input with --source-password-stdin (after the book's own with --password-stdin).");
}

QString exportHelp()
{
    return QStringLiteral("Writes the book, or FOLDER with everything below it, in the folder tree's order. Formats:") +
           formatList(exportFormats());
}

// ---- Commands and their usage ----

struct CommandSpec {
    QString name;
    int minArgs;
    int maxArgs;
    QStringList flags;       // options without a value
    QStringList valued;      // options with a value
    bool changes;            // takes the data file lock and saves
    QString usage;
    QString help;
};

const QString kCommonHelp = QStringLiteral(
    "\nOptions of every command:\n"
    "  --file PATH        the data file (default: DATAFILE of Linkery.ini in the program folder)\n"
    "  --codepage NAME    the code page of the book's texts (default: CODEPAGE of Linkery.ini,\n"
    "                     else the locale's)\n"
    "  --password-stdin   read the password of a guarded book from standard input\n"
    "  --json             one JSON object per line instead of columns\n"
    "  -h, --help         this help\n"
    "\nFolders are named by their path: \\Work\\Tools or /Work/Tools.\n"
    "Exit codes: 0 done, 1 failed (nothing changed), 2 wrong usage.\n");

const std::vector<CommandSpec> &commands()
{
    static const std::vector<CommandSpec> table = {
        {"ls", 0, 1, {"-r", "--recursive"}, {}, false, "ls [FOLDER] [-r]",
         "Lists the root folders, or a folder's sub-folders and items; with -r every folder below too."},
        {"search", 1, 1, {"--title", "--address", "--remark"}, {}, false,
         "search TEXT [--title] [--address] [--remark]",
         "Finds the items holding TEXT (any case) in the named fields, all three when none is named;\n"
         "the same hits in the same order as the desktop program's search."},
        {"dups", 0, 0, {}, {}, false, "dups",
         "Lists the items whose addresses are the same (ignoring http://, https://, www., a trailing /\n"
         "and case), group by group."},
        {"check", 0, 1, {}, {"--jobs", "--timeout"}, false, kCheckUsage, CheckHelp()},
        {"add", 3, 3, {}, {"--remark"}, true, "add FOLDER TITLE ADDRESS [--remark TEXT]",
         "Adds a URL item to a folder. Its title must not be taken in that folder."},
        {"mkdir", 1, 1, {}, {}, true, "mkdir FOLDER",
         "Makes a folder; its parent folder must exist. A path of one name makes a root folder."},
        {"rm", 1, 1, {}, {}, true, "rm FOLDER-OR-ITEM",
         "Deletes a folder with everything in it, or one item named by its folder path and title\n"
         "(\\Work\\Tools\\Some title)."},
        {"mv", 2, 2, {}, {}, true, "mv SOURCE DEST-FOLDER",
         "Moves a folder or an item into another folder; a folder moved to / (or \\) becomes a root folder."},
        {"import", 2, 2, {"--source-password-stdin"}, {"--name"}, true,
         "import FORMAT SOURCE [--name ROOT] [--source-password-stdin]", importHelp()},
        {"export", 2, 3, {}, {}, false, "export FORMAT DEST [FOLDER]", exportHelp()},
    };
    return table;
}

const CommandSpec *findCommand(const QString &name)
{
    for (const CommandSpec &command : commands())
        if (command.name == name)
            return &command;
    return nullptr;
}

void printOverview(QTextStream &stream)
{
    stream << "Usage: " << kProgram << " COMMAND [ARGUMENTS] [OPTIONS]\n"
           << "The Linkery book from the shell.\n\nCommands:\n";
    for (const CommandSpec &command : commands())
        stream << "  " << command.usage << '\n';
    stream << "\n" << kProgram << " COMMAND --help tells more of each." << kCommonHelp;
}

void printCommandHelp(QTextStream &stream, const CommandSpec &command)
{
    stream << "Usage: " << kProgram << ' ' << command.usage << "\n\n" << command.help << '\n' << kCommonHelp;
}

// ---- Parsed command line ----

struct Options {
    const CommandSpec *command = nullptr;
    QStringList args;
    std::set<QString> flags;
    std::map<QString, QString> values;
    QString file;
    QString codePage;
    bool codePageGiven = false;
    bool passwordStdin = false;
    bool json = false;
    bool help = false;
    QString dataFile;  // the book's data file, absolute
};

class UsageError {
public:
    explicit UsageError(QString message) : text(std::move(message)) {}
    QString text;
};

void parse(const QStringList &arguments, Options &options)
{
    // Each with whether it came after "--" and so is no option.
    std::vector<std::pair<QString, bool>> positional;
    bool onlyPositional = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        auto value = [&]() -> QString {
            if (i + 1 >= arguments.size())
                throw UsageError(QStringLiteral("%1 needs a value").arg(arg));
            return arguments.at(++i);
        };
        if (onlyPositional || arg == QLatin1String("-") || !arg.startsWith('-')) {
            positional.emplace_back(arg, true);
        } else if (arg == QLatin1String("--")) {
            onlyPositional = true;
        } else if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            options.help = true;
        } else if (arg == QLatin1String("--json")) {
            options.json = true;
        } else if (arg == QLatin1String("--password-stdin")) {
            options.passwordStdin = true;
        } else if (arg == QLatin1String("--file")) {
            options.file = value();
        } else if (arg == QLatin1String("--codepage")) {
            options.codePage = value();
            options.codePageGiven = true;
        } else {
            // Command options are checked once the command is known.
            positional.emplace_back(arg, false);
        }
    }
    if (positional.empty()) {
        if (options.help)
            return;
        throw UsageError(QStringLiteral("no command given"));
    }
    const QString name = positional.front().first;
    positional.erase(positional.begin());
    options.command = findCommand(name);
    if (!options.command)
        throw UsageError(QStringLiteral("unknown command \"%1\"").arg(name));
    const CommandSpec &command = *options.command;
    for (size_t i = 0; i < positional.size(); ++i) {
        const QString &arg = positional[i].first;
        if (!positional[i].second) {
            if (command.flags.contains(arg)) {
                options.flags.insert(arg);
            } else if (command.valued.contains(arg)) {
                if (i + 1 >= positional.size())
                    throw UsageError(QStringLiteral("%1 needs a value").arg(arg));
                options.values[arg] = positional[++i].first;
            } else {
                throw UsageError(QStringLiteral("%1 does not take the option %2").arg(command.name, arg));
            }
        } else {
            options.args << arg;
        }
    }
    if (options.help)
        return;
    if (options.args.size() < command.minArgs)
        throw UsageError(QStringLiteral("%1: missing arguments").arg(command.name));
    if (options.args.size() > command.maxArgs)
        throw UsageError(QStringLiteral("%1: too many arguments").arg(command.name));
    // A format is checked before the book is read.
    if (command.name == QLatin1String("import") && !findFormat(importFormats(), options.args.at(0)))
        throw UsageError(QStringLiteral("import: unknown format \"%1\" (formats: %2)")
                             .arg(options.args.at(0), formatNames(importFormats())));
    if (command.name == QLatin1String("export") && !findFormat(exportFormats(), options.args.at(0)))
        throw UsageError(QStringLiteral("export: unknown format \"%1\" (formats: %2)")
                             .arg(options.args.at(0), formatNames(exportFormats())));
}

// ---- The book ----

class Failure {
public:
    explicit Failure(QString message) : text(std::move(message)) {}
    QString text;
};

QString stored(const QString &text)
{
    return platform::fromNarrow(platform::toNarrow(text));
}

QString dataFilePath(const Options &options, const Io &io)
{
    if (!options.file.isEmpty())
        return QFileInfo(options.file).absoluteFilePath();
    const QString fallback = io.programFolder + QStringLiteral("Record.LKB");
    const Settings settings(io.programFolder + QStringLiteral("Linkery.ini"));
    const QString named = settings.readString(settings_keys::SETTINGS, settings_keys::DATAFILE, fallback);
    return !named.isEmpty() && QFileInfo::exists(named) ? named : fallback;
}

void applyCodePage(const Options &options, Io &io)
{
    if (options.codePageGiven) {
        if (!platform::setCodePage(options.codePage))
            throw UsageError(QStringLiteral("the code page \"%1\" %2")
                                 .arg(options.codePage,
                                      platform::checkCodePage(options.codePage) == platform::CodePageFit::NotAscii
                                          ? QStringLiteral("does not keep plain ASCII text as it is")
                                          : QStringLiteral("is not known")));
        return;
    }
    const Settings settings(io.programFolder + QStringLiteral("Linkery.ini"));
    const QString named = settings.readString(settings_keys::SETTINGS, settings_keys::CODEPAGE, QString());
    if (!named.isEmpty() && !platform::setCodePage(named))
        io.err << kProgram << ": the code page \"" << named << "\" named in " << settings.path()
               << " cannot be used; the system's code page is used.\n";
}

// Reads the book and, when it is guarded, checks the password.
void openBook(const QString &path, const Options &options, Io &io, URLBOOK_T &book)
{
    try {
        LoadDataFile(path, book);
    } catch (const DataFileError &error) {
        throw Failure(error.message());
    }
    if (book.password.empty())
        return;
    std::optional<QString> password;
    if (options.passwordStdin) {
        password = io.readStdinLine ? io.readStdinLine() : std::nullopt;
        if (!password)
            throw Failure(QStringLiteral("the book is guarded by a password, and standard input gave none"));
    } else {
        password = io.askPassword ? io.askPassword(QStringLiteral("Password: ")) : std::nullopt;
        if (!password)
            throw Failure(QStringLiteral("the book is guarded by a password: type it on a terminal or "
                                         "give it with --password-stdin"));
    }
    if (PasswordDigest(platform::toNarrow(*password)) != book.password)
        throw Failure(QStringLiteral("wrong password"));
}

// ---- Paths ----

const QRegularExpression &separators()
{
    static const QRegularExpression pattern(QStringLiteral("[\\\\/]"));
    return pattern;
}

// The folder path's names; a leading separator is optional.
QStringList pathNames(const QString &path)
{
    QStringList names = path.split(separators());
    names.removeAll(QString());
    return names;
}

URLFOLDER_T *childFolder(const FolderList &folders, const QString &name)
{
    const std::string narrow = platform::toNarrow(name);
    for (URLFOLDER_T *folder : folders)
        if (folder->name == narrow)
            return folder;
    return nullptr;
}

struct Located {
    URLFOLDER_T *folder = nullptr;
    FolderList *parentList = nullptr;  // the list holding `folder`
    QString path;                      // \A\B
};

// The folder at `path`; none for a path of no names or one that does not
// lead anywhere.
std::optional<Located> findFolder(URLBOOK_T &book, const QStringList &names)
{
    if (names.isEmpty())
        return std::nullopt;
    Located found;
    FolderList *list = &book.folders;
    for (const QString &name : names) {
        URLFOLDER_T *folder = childFolder(*list, name);
        if (!folder)
            return std::nullopt;
        found.folder = folder;
        found.parentList = list;
        found.path += QLatin1Char('\\') + platform::fromNarrow(folder->name);
        list = &folder->folders;
    }
    return found;
}

std::optional<Located> findFolder(URLBOOK_T &book, const QString &path)
{
    return findFolder(book, pathNames(path));
}

URLFOLDER_T *requireFolder(URLBOOK_T &book, const QString &path)
{
    const std::optional<Located> found = findFolder(book, path);
    if (!found)
        throw Failure(QStringLiteral("no folder \"%1\"").arg(path));
    return found->folder;
}

struct ItemAt {
    URLITEM_T *item = nullptr;
    Located holder;
};

// The item named by a folder path and a title. A title may itself hold
// separators, so every split of the path is tried.
std::vector<ItemAt> findItems(URLBOOK_T &book, const QString &path)
{
    std::vector<ItemAt> found;
    QString rest = path;
    for (qsizetype at = rest.indexOf(separators()); at >= 0; at = rest.indexOf(separators(), at + 1)) {
        const std::optional<Located> holder = findFolder(book, rest.left(at));
        if (!holder)
            continue;
        const std::string title = platform::toNarrow(rest.mid(at + 1));
        for (URLITEM_T *item : holder->folder->items)
            if (item->title == title)
                found.push_back(ItemAt{item, *holder});
    }
    return found;
}

// ---- Output ----

// The columns a text takes on a terminal: East Asian wide and full-width
// characters take two, so Chinese titles line up too.
int displayWidth(const QString &text)
{
    int width = 0;
    for (const uint code : text.toUcs4()) {
        const bool wide = (code >= 0x1100 && code <= 0x115F) || (code >= 0x2E80 && code <= 0xA4CF) ||
                          (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF) ||
                          (code >= 0xFE30 && code <= 0xFE4F) || (code >= 0xFF00 && code <= 0xFF60) ||
                          (code >= 0xFFE0 && code <= 0xFFE6) || (code >= 0x20000 && code <= 0x3FFFD);
        width += wide ? 2 : 1;
    }
    return width;
}

QString padded(const QString &text, int width)
{
    const int taken = displayWidth(text);
    return taken >= width ? text : text + QString(width - taken, QLatin1Char(' '));
}

// Rows of columns, each column but the last padded to its widest cell.
void printColumns(QTextStream &out, const std::vector<QStringList> &rows)
{
    std::vector<int> widths;
    for (const QStringList &row : rows)
        for (int c = 0; c + 1 < row.size(); ++c) {
            if (int(widths.size()) <= c)
                widths.push_back(0);
            widths[c] = std::max(widths[c], std::min(displayWidth(row.at(c)), kMaxColumnWidth));
        }
    for (const QStringList &row : rows) {
        QString line;
        for (int c = 0; c < row.size(); ++c)
            line += c + 1 < row.size() ? padded(row.at(c), widths[c]) + QStringLiteral("  ") : row.at(c);
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        out << line << '\n';
    }
}

void printJson(QTextStream &out, const QJsonObject &object)
{
    out << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) << '\n';
}

QJsonObject itemObject(const URLITEM_T &item, const QString &folderPath)
{
    return QJsonObject{{"type", "item"},
                       {"folder", folderPath},
                       {"title", platform::fromNarrow(item.title)},
                       {"address", platform::fromNarrow(item.address)},
                       {"remark", platform::fromNarrow(item.remark)}};
}

// A folder's items in the item list's order (CompareText of the titles).
std::vector<URLITEM_T *> sortedItems(const ItemList &items)
{
    std::vector<std::pair<QString, URLITEM_T *>> named;
    for (URLITEM_T *item : items)
        named.emplace_back(platform::fromNarrow(item->title), item);
    const QCollator &order = TextCollator();
    std::stable_sort(named.begin(), named.end(),
                     [&order](const auto &a, const auto &b) { return order.compare(a.first, b.first) < 0; });
    std::vector<URLITEM_T *> sorted;
    for (const auto &entry : named)
        sorted.push_back(entry.second);
    return sorted;
}

// ---- Commands ----

int commandLs(URLBOOK_T &book, const Options &options, Io &io)
{
    const bool recursive = options.flags.count("-r") || options.flags.count("--recursive");
    std::optional<Located> start;
    if (!options.args.isEmpty() && !pathNames(options.args.first()).isEmpty()) {
        start = findFolder(book, options.args.first());
        if (!start)
            throw Failure(QStringLiteral("no folder \"%1\"").arg(options.args.first()));
    }
    std::vector<QStringList> rows;
    auto folderRow = [&](const QString &path) {
        if (options.json)
            printJson(io.out, QJsonObject{{"type", "folder"}, {"path", path}});
        else
            rows.push_back({path + QLatin1Char('\\')});
    };
    auto itemRows = [&](const URLFOLDER_T *folder, const QString &path) {
        for (const URLITEM_T *item : sortedItems(folder->items)) {
            if (options.json)
                printJson(io.out, itemObject(*item, path));
            else
                rows.push_back({QStringLiteral("  ") + platform::fromNarrow(item->title),
                                platform::fromNarrow(item->address), RemarkOnOneLine(platform::fromNarrow(item->remark))});
        }
    };
    if (!recursive) {
        const FolderList &subs = start ? start->folder->folders : book.folders;
        const QString base = start ? start->path : QString();
        for (URLFOLDER_T *sub : SortedFolders(subs))
            folderRow(base + QLatin1Char('\\') + platform::fromNarrow(sub->name));
        if (start)
            itemRows(start->folder, start->path);
    } else {
        // The walk of the whole book, or of the start folder's subtree.
        FolderWalk walk;
        if (start) {
            walk = SortedFolderWalk(FolderList{start->folder},
                                    start->path.left(start->path.lastIndexOf(QLatin1Char('\\'))));
        } else {
            walk = SortedFolderWalk(book);
        }
        for (const FolderStep &step : walk) {
            folderRow(step.path);
            itemRows(step.folder, step.path);
        }
    }
    printColumns(io.out, rows);
    return kExitDone;
}

void printResults(const std::vector<ResultRow> &results, const std::vector<int> &groups, const Options &options,
                  Io &io)
{
    std::vector<QStringList> rows;
    for (size_t i = 0; i < results.size(); ++i) {
        const ResultRow &row = results[i];
        if (options.json) {
            QJsonObject object{{"type", "item"},
                               {"folder", row.folderPath},
                               {"title", row.titleText()},
                               {"address", row.addressText()}};
            if (!groups.empty())
                object.insert("group", groups[i]);
            printJson(io.out, object);
        } else {
            if (!groups.empty() && i > 0 && groups[i] != groups[i - 1])
                rows.push_back({QString()});
            rows.push_back({row.titleText(), row.addressText(), row.folderPath});
        }
    }
    printColumns(io.out, rows);
}

int commandSearch(URLBOOK_T &book, const Options &options, Io &io)
{
    const QString text = SearchText(options.args.first());
    if (text.isEmpty())
        throw UsageError(QStringLiteral("search: the text is empty"));
    SearchFields fields;
    const bool chosen = !options.flags.empty();
    fields.title = !chosen || options.flags.count("--title");
    fields.address = !chosen || options.flags.count("--address");
    fields.remark = !chosen || options.flags.count("--remark");
    printResults(SearchItems(SortedFolderWalk(book), text, fields, QLocale::system()), {}, options, io);
    return kExitDone;
}

int commandDups(URLBOOK_T &book, const Options &options, Io &io)
{
    const QLocale locale = QLocale::system().collation();
    const std::vector<ResultRow> rows = FindDuplicates(SortedFolderWalk(book), locale);
    // Groups stand together; a row starts a new one when its key differs.
    QCollator same(locale);
    same.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<int> groups;
    for (size_t i = 0; i < rows.size(); ++i) {
        const bool next = i == 0 || same.compare(DuplicateKey(rows[i].addressText()),
                                                 DuplicateKey(rows[i - 1].addressText())) != 0;
        groups.push_back(i == 0 ? 1 : groups.back() + (next ? 1 : 0));
    }
    printResults(rows, groups, options, io);
    return kExitDone;
}

int commandCheck(URLBOOK_T &book, const Options &options, Io &io)
{
    return RunCheck(book, CheckArguments{options.args.value(0), options.values, options.json, printColumns}, io);
}

int commandAdd(URLBOOK_T &book, const Options &options, Io &io)
{
    URLFOLDER_T *folder = requireFolder(book, options.args.at(0));
    const QString title = stored(TrimBlanks(options.args.at(1)));
    const QString address = stored(TrimBlanks(options.args.at(2)));
    const auto remarkOption = options.values.find(QStringLiteral("--remark"));
    const QString remark =
        remarkOption == options.values.end() ? QString() : stored(RemarkForBook(remarkOption->second));
    if (title.isEmpty() || address.isEmpty())
        throw Failure(QStringLiteral("the title and the address must not be empty"));
    if (title.size() > kTitleLimit || address.size() > kAddressLimit || RemarkLength(remark) > kRemarkLimit)
        throw Failure(QStringLiteral("too long: a title holds up to %1 characters, an address %2, a remark %3")
                          .arg(kTitleLimit)
                          .arg(kAddressLimit)
                          .arg(kRemarkLimit));
    QStringList captions;
    for (const URLFOLDER_T *sub : folder->folders)
        captions << platform::fromNarrow(sub->name);
    for (const URLITEM_T *item : folder->items)
        captions << platform::fromNarrow(item->title);
    if (TitleTaken(captions, title))
        throw Failure(QStringLiteral("\"%1\" already holds something titled \"%2\"").arg(options.args.at(0), title));
    folder->items.push_back(
        new URLITEM_T{platform::toNarrow(title), platform::toNarrow(address), platform::toNarrow(remark)});
    Q_UNUSED(io);
    return kExitDone;
}

int commandMkdir(URLBOOK_T &book, const Options &options, Io &io)
{
    Q_UNUSED(io);
    // The last separator parts the parent's path from the new name, which
    // is checked as typed (a separator in it is a forbidden character).
    QString path = options.args.first();
    while (path.size() > 1 && (path.endsWith('\\') || path.endsWith('/')))
        path.chop(1);
    const qsizetype cut = path.lastIndexOf(separators());
    const QString parentPath = cut < 0 ? QString() : path.left(cut);
    const QString typed = cut < 0 ? path : path.mid(cut + 1);
    FolderList *list = &book.folders;
    if (!pathNames(parentPath).isEmpty())
        list = &requireFolder(book, parentPath)->folders;
    const FolderNameFault fault = CheckFolderName(typed);
    if (fault == FolderNameFault::Empty)
        throw Failure(QStringLiteral("a folder needs a name"));
    if (fault != FolderNameFault::None)
        throw Failure(FolderNameMessage(fault, FolderNameWording::InPlaceRename));
    const std::string name = platform::toNarrow(typed);
    if (FolderNameExists(*list, name))
        throw Failure(QStringLiteral("a folder \"%1\" exists already").arg(options.args.first()));
    list->push_back(new URLFOLDER_T{name, {}, {}});
    return kExitDone;
}

int commandRm(URLBOOK_T &book, const Options &options, Io &io)
{
    Q_UNUSED(io);
    const QString path = options.args.first();
    const std::optional<Located> folder = findFolder(book, path);
    const std::vector<ItemAt> items = findItems(book, path);
    if (folder && !items.empty())
        throw Failure(QStringLiteral("\"%1\" names both a folder and an item; nothing deleted").arg(path));
    if (items.size() > 1)
        throw Failure(QStringLiteral("\"%1\" names %2 items; nothing deleted").arg(path).arg(items.size()));
    if (folder) {
        FreeFolderContents(folder->folder);
        folder->parentList->remove(folder->folder);
        delete folder->folder;
    } else if (items.size() == 1) {
        items.front().holder.folder->items.remove(items.front().item);
        delete items.front().item;
    } else {
        throw Failure(QStringLiteral("no folder or item \"%1\"").arg(path));
    }
    return kExitDone;
}

int commandMv(URLBOOK_T &book, const Options &options, Io &io)
{
    Q_UNUSED(io);
    const QString source = options.args.at(0);
    const QString target = options.args.at(1);
    // "/" or "\" alone: the top level, where only folders stand.
    const bool toTop = !target.isEmpty() && pathNames(target).isEmpty();
    URLFOLDER_T *destination = toTop ? nullptr : requireFolder(book, target);
    const std::optional<Located> folder = findFolder(book, source);
    const std::vector<ItemAt> items = findItems(book, source);
    if (folder && !items.empty())
        throw Failure(QStringLiteral("\"%1\" names both a folder and an item; nothing moved").arg(source));
    if (items.size() > 1)
        throw Failure(QStringLiteral("\"%1\" names %2 items; nothing moved").arg(source).arg(items.size()));
    if (folder && toTop) {
        const QString name = platform::fromNarrow(folder->folder->name);
        if (folder->parentList == &book.folders)
            throw Failure(FolderMoveMessage(FolderMoveVerdict::SameFolder, name, MoveWording::MoveToDialog));
        if (FolderNameExists(book.folders, folder->folder->name))
            throw Failure(FolderMoveMessage(FolderMoveVerdict::NameClash, name, MoveWording::MoveToDialog));
        MoveFolderPointer(*folder->parentList, book.folders, folder->folder);
    } else if (folder) {
        const FolderMoveVerdict verdict = CheckFolderMove(folder->folder, destination);
        if (verdict != FolderMoveVerdict::Allowed)
            throw Failure(FolderMoveMessage(verdict, platform::fromNarrow(folder->folder->name),
                                            MoveWording::MoveToDialog));
        MoveFolderPointer(*folder->parentList, destination->folders, folder->folder);
    } else if (items.size() == 1) {
        if (toTop)
            throw Failure(QStringLiteral("an item stands in a folder, not at the top level; nothing moved"));
        MoveItemPointer(items.front().holder.folder->items, destination->items, items.front().item);
    } else {
        throw Failure(QStringLiteral("no folder or item \"%1\"").arg(source));
    }
    return kExitDone;
}

QString counted(int count, const char *noun)
{
    return QStringLiteral("%1 %2%3").arg(count).arg(QLatin1String(noun)).arg(count == 1 ? "" : "s");
}

bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    if (first.exists() && second.exists())
        return first.canonicalFilePath() == second.canonicalFilePath();
    return first.absoluteFilePath() == second.absoluteFilePath();
}

// Another data file below an import root folder, after its password when it
// is guarded.
ImportOutcome importDataFile(const QString &source, const Options &options, Io &io)
{
    if (sameFile(source, options.dataFile))
        throw Failure(QStringLiteral("\"%1\" is the book's own data file; nothing changed").arg(source));
    URLBOOK_T other;
    QString error;
    if (!LoadOtherDataFile(source, other, &error))
        throw Failure(error);
    if (!other.password.empty()) {
        std::optional<QString> password;
        if (options.flags.count(QStringLiteral("--source-password-stdin"))) {
            password = io.readStdinLine ? io.readStdinLine() : std::nullopt;
            if (!password)
                throw Failure(QStringLiteral("\"%1\" is guarded by a password, and standard input gave none; "
                                             "nothing changed")
                                  .arg(source));
        } else {
            password = io.askPassword ? io.askPassword(QStringLiteral("Password of %1: ").arg(source)) : std::nullopt;
            if (!password)
                throw Failure(QStringLiteral("\"%1\" is guarded by a password: type it on a terminal or give it "
                                             "with --source-password-stdin; nothing changed")
                                  .arg(source));
        }
        if (PasswordDigest(platform::toNarrow(*password)) != other.password)
            throw Failure(QStringLiteral("wrong password of \"%1\"; nothing changed").arg(source));
    }
    return MergeIntoImportRoot(source, other);
}

int commandImport(URLBOOK_T &book, const Options &options, Io &io)
{
    const ImportFormat *format = findFormat(importFormats(), options.args.at(0));  // checked in parse
    const QString source = QFileInfo(options.args.at(1)).absoluteFilePath();
    // Anything that exists goes to the importer, which says what it is when
    // it is not what it reads.
    if (format->source == SourceKind::Folder && !QFileInfo::exists(source))
        throw Failure(QStringLiteral("the folder \"%1\" does not exist").arg(options.args.at(1)));
    if (format->source == SourceKind::File && !QFileInfo::exists(source))
        throw Failure(QStringLiteral("the file \"%1\" does not exist").arg(options.args.at(1)));
    if (format->refusal) {
        const QString why = format->refusal(source);
        if (!why.isEmpty())
            throw Failure(why);
    }

    const auto named = options.values.find(QStringLiteral("--name"));
    const QString name = named == options.values.end() ? format->rootName(source) : TrimBlanks(named->second);
    if (named != options.values.end()) {
        const FolderNameFault fault = CheckFolderName(name);
        if (fault == FolderNameFault::Empty)
            throw Failure(QStringLiteral("--name: a folder needs a name"));
        if (fault != FolderNameFault::None)
            throw Failure(FolderNameMessage(fault, FolderNameWording::InPlaceRename));
    }
    if (FolderNameExists(book.folders, platform::toNarrow(name)))
        throw Failure(QStringLiteral("a root folder \"%1\" exists already; nothing imported (another name: --name)")
                          .arg(stored(name)));

    ImportOutcome outcome;
    {
        ProgressBar bar(io.err, io.errIsTerminal);
        const QString label = QStringLiteral("import");
        ImportControl control;
        control.progress = [&bar, &label](qint64 done, qint64 total) { bar.update(done, total, label); };
        outcome = format->read ? format->read(source, control) : importDataFile(source, options, io);
        ApplyFieldLimits(outcome);
    }
    if (outcome.status != ImportOutcome::Done)
        throw Failure(outcome.message.isEmpty() ? QStringLiteral("the import stopped; nothing changed")
                                                : outcome.message + QStringLiteral(" Nothing changed."));
    outcome.root->name = platform::toNarrow(name);
    const URLFOLDER_T *root = AttachImportRoot(book, std::move(outcome.root));
    const FolderCounts counts = CountContents(root);
    const QString path = QLatin1Char('\\') + platform::fromNarrow(root->name);
    if (options.json)
        printJson(io.out, QJsonObject{{"type", "import"}, {"path", path}, {"folders", counts.folders},
                                      {"items", counts.items}});
    else
        io.out << "Imported " << counted(counts.items, "item") << " in " << counted(counts.folders, "folder")
               << " into " << path << '\n';
    if (!outcome.message.isEmpty())
        io.err << kProgram << ": " << outcome.message << '\n';
    return kExitDone;
}

// The folders in the folder tree's order, a folder before its sub-folders;
// `start`, when given, alone at depth 0 with everything below it.
std::vector<ExportFolder> treeOrder(const URLBOOK_T &book, URLFOLDER_T *start)
{
    std::vector<ExportFolder> order;
    std::vector<ExportFolder> pending;
    auto pushChildren = [&pending](const std::vector<URLFOLDER_T *> &sorted, int depth) {
        for (auto it = sorted.rbegin(); it != sorted.rend(); ++it)
            pending.push_back({*it, depth});
    };
    if (start)
        pending.push_back({start, 0});
    else
        pushChildren(SortedFolders(book.folders), 0);
    while (!pending.empty()) {
        const ExportFolder next = pending.back();
        pending.pop_back();
        order.push_back(next);
        pushChildren(SortedFolders(next.folder->folders), next.depth + 1);
    }
    return order;
}

int commandExport(URLBOOK_T &book, const Options &options, Io &io)
{
    const ExportFormat *format = findFormat(exportFormats(), options.args.at(0));  // checked in parse
    URLFOLDER_T *start = nullptr;
    if (options.args.size() > 2 && !pathNames(options.args.at(2)).isEmpty())
        start = requireFolder(book, options.args.at(2));
    const std::vector<ExportFolder> order = treeOrder(book, start);
    const QString destination = QFileInfo(options.args.at(1)).absoluteFilePath();
    if (const QString refusal = ExportOntoDataFileRefusal(destination, options.dataFile); !refusal.isEmpty())
        throw Failure(refusal);

    ExportResult result;
    {
        ProgressBar bar(io.err, io.errIsTerminal);
        const QString label = QStringLiteral("export");
        ImportControl control;
        control.progress = [&bar, &label](qint64 done, qint64 total) { bar.update(done, total, label); };
        result = format->write(order, destination, control);
    }
    if (!result.ok)
        throw Failure(result.message.isEmpty() ? QStringLiteral("the export stopped") : result.message);
    // The counts of what was written.
    const int items = int(result.items);
    const int folders = int(result.folders);
    if (options.json)
        printJson(io.out, QJsonObject{{"type", "export"}, {"destination", destination},
                                      {"folders", folders}, {"items", items}});
    else
        io.out << "Exported " << counted(items, "item") << " in " << counted(folders, "folder") << " to "
               << destination << '\n';
    return kExitDone;
}

using CommandFunction = int (*)(URLBOOK_T &, const Options &, Io &);

CommandFunction functionOf(const QString &name)
{
    static const std::map<QString, CommandFunction> table = {
        {"check", commandCheck},
        {"ls", commandLs},       {"search", commandSearch}, {"dups", commandDups}, {"add", commandAdd},
        {"mkdir", commandMkdir}, {"rm", commandRm},         {"mv", commandMv},     {"import", commandImport},
        {"export", commandExport},
    };
    return table.at(name);
}

// The backup copy the desktop program makes, of the file as it was before
// this change. A settings file that cannot be written costs the backup, not
// the change.
void backUp(const QString &path, Io &io)
{
    try {
        Settings settings(io.programFolder + QStringLiteral("Linkery.ini"));
        const BackupResult backup = MakeBackup(settings, path, true, QDate::currentDate());
        if (backup.status == BackupResult::Failed)
            io.err << kProgram << ": " << backup.message << '\n';
    } catch (const SettingsWriteError &error) {
        io.err << kProgram << ": no backup made: " << error.message() << '\n';
    }
}

int execute(Options options, Io &io)
{
    applyCodePage(options, io);
    const QString path = dataFilePath(options, io);
    options.dataFile = path;
    const CommandSpec &command = *options.command;
    // A change holds the lock from before the read until after the save, so
    // nobody writes the file in between.
    std::unique_ptr<platform::DataFileLock> lock;
    if (command.changes) {
        lock = std::make_unique<platform::DataFileLock>(path);
        switch (lock->lock()) {
        case platform::DataFileLock::Result::Locked:
            break;
        case platform::DataFileLock::Result::InUse: {
            const QString holder = lock->holder();
            throw Failure(QStringLiteral("the data file \"%1\" is open in Linkery or another program%2; close it "
                                         "first, or its next save would overwrite this change. Nothing changed.")
                              .arg(path, holder.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(holder)));
        }
        case platform::DataFileLock::Result::Unavailable:
            throw Failure(QStringLiteral("the data file \"%1\" cannot be locked (%2 cannot be made); nothing "
                                         "changed")
                              .arg(path, lock->lockPath()));
        }
    }
    URLBOOK_T book;
    openBook(path, options, io, book);
    const int code = functionOf(command.name)(book, options, io);
    if (command.changes && code == kExitDone) {
        backUp(path, io);
        try {
            SaveDataFile(path, book);
        } catch (const DataFileError &error) {
            throw Failure(error.message());
        }
    }
    return code;
}

}  // namespace

int Run(const QStringList &arguments, Io &io)
{
    Options options;
    try {
        parse(arguments, options);
        if (options.help) {
            if (options.command)
                printCommandHelp(io.out, *options.command);
            else
                printOverview(io.out);
            return kExitDone;
        }
        return execute(options, io);
    } catch (const UsageError &error) {
        io.err << kProgram << ": " << error.text << '\n';
        io.err << "Try '" << kProgram << (options.command ? ' ' + options.command->name : QString()) << " --help'.\n";
        return kExitUsage;
    } catch (const Failure &failure) {
        io.err << kProgram << ": " << failure.text << '\n';
        return kExitFailed;
    }
}

}  // namespace cli
