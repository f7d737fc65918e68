// import: bookmarks of another program or file below a new root folder.
#include "cli/bookaccess.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "cli/progressbar.h"

#include "exchange/bookmarkhtml.h"
#include "exchange/chromium.h"
#include "exchange/favorites.h"
#include "exchange/firefox.h"
#include "exchange/firefoxbackup.h"
#include "exchange/importtree.h"
#include "exchange/mergefile.h"
#include "exchange/xbel.h"
#include "model/bookedits.h"
#include "model/foldercontents.h"
#include "model/moverules.h"
#include "model/trimming.h"
#include "platform/codepage.h"
#include "platform/datafilelock.h"
#include "platform/processes.h"
#include "store/datafile.h"
#include "store/md5.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

namespace cli {
namespace {

// Chooses which "does not exist" message prepare gives when the source path is missing.
enum class SourceKind { Folder, File };

// A source the import command reads. The import root folder is named as the
// import dialog names it, unless --name says otherwise.
struct ImportFormat {
    // The FORMAT argument must equal this exactly; findFormat compares case-sensitively.
    QString name;
    SourceKind source;
    // Called with the absolute source path, and only when --name is not given.
    QString (*rootName)(const QString &source);
    // Reads the source below a new import root folder; none for another
    // data file, whose password may have to be asked first.
    ImportOutcome (*read)(const QString &source, const ImportControl &control);
    // Why the source cannot be read now; none, or empty, when it can.
    QString (*refusal)(const QString &source);
    // Kept untranslated in the table and translated when importHelp builds the help text.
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

// The refusal hook of the firefox format: a non-empty text stops the import before anything is
// read, and an empty one lets it go on.
QString firefoxRunning(const QString &)
{
    if (platform::isProcessRunning(FirefoxProcessNames()))
        return QCoreApplication::translate("cli", "Firefox is running and keeps its bookmark database locked; close Firefox first. "
                              "Nothing changed.");
    return QString();
}

// A format is one line of this table; the help and the manual page name
// every one (a test holds the page to that).
const std::vector<ImportFormat> &importFormats()
{
    // Built once on first use; its order is the order of the formats in the help and in the
    // unknown-format message, and lkb alone has no reader, so prepare sends it to importDataFile.
    static const std::vector<ImportFormat> table = {
        {"favorites", SourceKind::Folder, favoritesRoot, ImportFavorites, nullptr, QT_TRANSLATE_NOOP("cli", "a folder of .url shortcut files")},
        {"firefox", SourceKind::File, firefoxRoot, ImportFirefox, firefoxRunning,
         QT_TRANSLATE_NOOP("cli", "a Firefox profile's places.sqlite (Firefox closed)")},
        {"html", SourceKind::File, ImportRootNameForFile, ImportBookmarkHtml, nullptr,
         QT_TRANSLATE_NOOP("cli", "a bookmark HTML file as browsers export it")},
        {"lkb", SourceKind::File, ImportRootNameForFile, nullptr, nullptr, QT_TRANSLATE_NOOP("cli", "another Linkery data file")},
        {"chromium", SourceKind::File, ChromiumRootName, ImportChromiumBookmarks, nullptr,
         QT_TRANSLATE_NOOP("cli", "a Chromium, Chrome, Edge, Brave or Vivaldi profile's Bookmarks file")},
        {"firefox-backup", SourceKind::File, FirefoxBackupRootName, ImportFirefoxBackup, nullptr,
         QT_TRANSLATE_NOOP("cli", "a Firefox bookmark backup (bookmarkbackups/*.jsonlz4 or .json; Firefox may run)")},
        {"xbel", SourceKind::File, ImportRootNameForFile, ImportXbel, nullptr, QT_TRANSLATE_NOOP("cli", "an XBEL bookmark file")},
    };
    return table;
}

// A linear search by name that returns a pointer into the static table, or nullptr when no format
// matches.
const ImportFormat *findFormat(const QString &name)
{
    for (const ImportFormat &format : importFormats())
        if (format.name == name)
            return &format;
    return nullptr;
}

// Built when ImportCommand runs; each format name is left-aligned in 16 columns, so the
// descriptions line up under each other.
QString importHelp()
{
    QString formats;
    for (const ImportFormat &format : importFormats())
        formats += QStringLiteral("\n  %1%2").arg(format.name, -16).arg(QCoreApplication::translate("cli", format.what.toUtf8().constData()));
    return QCoreApplication::translate("cli", "Imports SOURCE below a new root folder, named as the import dialog names it (\\From ...) or ROOT.\n"
               "A root folder of that name already there refuses the import. Formats:") +
           formats +
           QCoreApplication::translate("cli", "\nThe password of a guarded data file (lkb) is asked on the terminal, or read from the next line of\n"
               "standard input with --source-password-stdin (after the book's own with --password-stdin).\n"
               "Texts with characters the book's code page cannot keep refuse the import, unless --lossy\n"
               "stores them with '?' in their place.");
}

// Installed as checkArguments, so an unknown format is refused as a usage error before prepare,
// and prepare's own lookup cannot come back empty.
void checkFormat(const Options &options)
{
    if (findFormat(options.args.at(0)))
        return;
    QStringList names;
    for (const ImportFormat &format : importFormats())
        names << format.name;
    throw UsageError(QCoreApplication::translate("cli", "import: unknown format \"%1\" (formats: %2)")
                         .arg(options.args.at(0), names.join(QStringLiteral(", "))));
}

// Used in prepare against the loaded book and again in apply against the target's book, so the
// name is checked on the book the root actually goes into.
void refuseTakenRootName(const URLBOOK_T &book, const std::string &name)
{
    if (FolderNameExists(book.folders, name))
        throw Failure(QCoreApplication::translate("cli", "a root folder \"%1\" exists already; nothing imported (another name: --name)")
                          .arg(platform::fromNarrow(name)));
}

// Another data file below an import root folder, after its password when it
// is guarded.
ImportOutcome importDataFile(const QString &source, const Options &options, Io &io)
{
    // The resolved paths are compared rather than the typed ones, so the book's own file given
    // through another path is still refused.
    if (platform::ResolvedDataFile(source) == platform::ResolvedDataFile(options.dataFile))
        throw Failure(QStringLiteral("\"%1\" is the book's own data file; nothing changed").arg(source));
    URLBOOK_T other;
    QString error;
    if (!LoadOtherDataFile(source, other, &error))
        throw Failure(error);
    // An empty password field means the file is not guarded; otherwise it holds a digest, which is
    // compared with the digest of the typed password.
    if (!other.password.empty()) {
        // The flag picks standard input over the terminal; the two texts after the prompt are the
        // failures for no line on standard input and for no terminal to ask on.
        const QString password = ReadPassword(
            io, options.has(QStringLiteral("--source-password-stdin")), QCoreApplication::translate("cli", "Password of %1: ").arg(source),
            QStringLiteral("\"%1\" is guarded by a password, and standard input gave none; nothing changed").arg(source),
            QStringLiteral("\"%1\" is guarded by a password: type it on a terminal or give it with "
                           "--source-password-stdin; nothing changed")
                .arg(source));
        if (PasswordDigest(platform::toNarrow(password)) != other.password)
            throw Failure(QCoreApplication::translate("cli", "wrong password of \"%1\"; nothing changed").arg(source));
    }
    // Only a file that loaded and, when guarded, passed the password check is merged below an
    // import root.
    return MergeIntoImportRoot(source, other);
}

EditRequest prepare(const Options &options, Io &io, const URLBOOK_T *book)
{
    const ImportFormat *format = findFormat(options.args.at(0));  // checked in parse
    // The importers and rootName get the absolute path, while the messages below quote the path as
    // it was typed.
    const QString source = QFileInfo(options.args.at(1)).absoluteFilePath();
    // Anything that exists goes to the importer, which says what it is when
    // it is not what it reads.
    if (format->source == SourceKind::Folder && !QFileInfo::exists(source))
        throw Failure(QCoreApplication::translate("cli", "the folder \"%1\" does not exist").arg(options.args.at(1)));
    if (format->source == SourceKind::File && !QFileInfo::exists(source))
        throw Failure(QCoreApplication::translate("cli", "the file \"%1\" does not exist").arg(options.args.at(1)));
    // Only formats with a refusal hook run it; its text becomes the whole failure message.
    if (format->refusal) {
        const QString why = format->refusal(source);
        if (!why.isEmpty())
            throw Failure(why);
    }

    const QString named = options.value(QStringLiteral("--name"));
    // isNull tells a missing --name from one given empty; an empty or blank name is trimmed and
    // then refused as Empty below, rather than falling back to the default name.
    const QString name = named.isNull() ? format->rootName(source) : TrimBlanks(named);
    if (!named.isNull()) {
        const FolderNameFault fault = CheckFolderName(name);
        if (fault == FolderNameFault::Empty)
            throw Failure(QCoreApplication::translate("cli", "--name: a folder needs a name"));
        if (fault != FolderNameFault::None)
            throw Failure(FolderNameMessage(fault));
    }
    // prepare may run without a loaded book; the taken-name check in apply still covers that case.
    if (book)
        refuseTakenRootName(*book, platform::toNarrow(name));

    ImportOutcome outcome;
    {
        // The bar lives only in this block, so it is destroyed before any message below is written
        // to io.err.
        ProgressBar bar(io.err, io.errIsTerminal);
        const QString label = QStringLiteral("import");
        ImportControl control;
        // The callback holds references to bar and label, which are valid only inside this block;
        // RunImporter uses it before the block ends.
        control.progress = [&bar, &label](qint64 done, qint64 total) { bar.update(done, total, label); };
        outcome = RunImporter(
            [&] { return format->read ? format->read(source, control) : importDataFile(source, options, io); });
    }
    // A stopped or failed import throws here, before any request exists, so the book is left as it
    // was.
    if (outcome.status != ImportOutcome::Done)
        throw Failure(outcome.message.isEmpty() ? QCoreApplication::translate("cli", "the import stopped; nothing changed")
                                                : outcome.message + QCoreApplication::translate("cli", " Nothing changed."));
    // Texts the code page cannot keep refuse the whole import unless --lossy is given; with it,
    // the count is reported on the error stream and the import goes on.
    if (outcome.lossyTexts > 0 && !options.has(QStringLiteral("--lossy")))
        throw Failure(LossyTextsNote(outcome.lossyTexts) + QCoreApplication::translate("cli", " Nothing imported (--lossy imports them so)."));
    if (!outcome.message.isEmpty())
        io.err << kProgram << ": " << outcome.message << '\n';
    if (outcome.lossyTexts > 0)
        io.err << kProgram << ": " << LossyTextsNote(outcome.lossyTexts) << '\n';
    // The name is set after the importer ran, so --name or the format's default replaces whatever
    // name the importer gave the root.
    outcome.root->name = platform::toNarrow(name);
    EditRequest request = PlainRequest(options, io, book);
    request.tree = std::make_shared<URLBOOK_T>();
    // The request's tree is a fresh book whose only folder is the import root; release hands the
    // folder from the outcome to the book's folder list.
    request.tree->folders.push_back(outcome.root.release());
    return request;
}

int apply(const EditRequest &request, BookTarget &target, Io &io)
{
    // A request made by prepare carries the tree; otherwise the tree is rebuilt from the request's
    // payload, and a parse error becomes a Failure.
    std::shared_ptr<URLBOOK_T> tree = request.tree;
    if (!tree) {
        tree = std::make_shared<URLBOOK_T>();
        try {
            ParseDataFile(request.payload, QStringLiteral("linkery-cli"), *tree);
        } catch (const DataFileError &error) {
            throw Failure(error.message());
        }
    }
    // The tree must hold exactly one root folder, the import root; zero or several roots are
    // refused.
    if (tree->folders.size() != 1)
        throw Failure(QCoreApplication::translate("cli", "nothing to import"));
    URLFOLDER_T *root = tree->folders.front();
    refuseTakenRootName(target.book(), root->name);
    tree->folders.clear();  // the change owns the root from here on
    Edit edit = AttachRoot(target.book(), root);
    if (!edit)
        throw Failure(edit.message);
    // The counts and the path are taken before target.apply, because the change is moved into it;
    // the root itself is not among the counted folders.
    const FolderCounts counts = CountContents(root);
    const QString path = PathText({platform::fromNarrow(root->name)});
    target.apply(std::move(edit.change));
    if (request.json)
        PrintJson(io.out, QJsonObject{{"type", "import"}, {"path", path}, {"folders", counts.folders},
                                      {"items", counts.items}});
    else
        io.out << QCoreApplication::translate("cli", "Imported %1 in %2 into %3")
                      .arg(Counted(counts.items, "item"), Counted(counts.folders, "folder"), path)
               << '\n';
    // An empty source still imports an empty root folder and exits with kExitDone; only a note
    // tells about it.
    if (counts.items == 0 && counts.folders == 0)
        io.err << kProgram << ": "
               << QCoreApplication::translate("linkery-cli", "the source holds no bookmark; %1 is an empty folder")
                      .arg(path)
               << '\n';
    return kExitDone;
}

}  // namespace

Command ImportCommand()
{
    Command command;
    command.shape = {
        .name = "import",
        .minArgs = 2,
        .maxArgs = 2,
        .flags = {"--source-password-stdin", "--lossy"},
        .valued = {"--name"},
        .changes = true,
        .usage = "import FORMAT SOURCE [--name ROOT] [--lossy] [--source-password-stdin]",
        .help = importHelp(),
    };
    // checkFormat runs on the arguments before prepare, and prepare builds the request that apply
    // carries out.
    command.checkArguments = checkFormat;
    command.prepare = prepare;
    command.apply = apply;
    return command;
}

}  // namespace cli
