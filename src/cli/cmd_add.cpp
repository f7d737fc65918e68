// add: a URL item into a folder, given whole (FOLDER TITLE ADDRESS), without
// a title (FOLDER ADDRESS: the page's title is fetched), as a linkery:
// address (LINKERY-ADDRESS FOLDER), or from the clipboard (--clipboard
// FOLDER). The last three are pages, checked as the desktop program checks
// what a browser hands it (http, https and ftp pages only).
#include "cli/commands.h"

#include "web/pageaddress.h"
#include "web/pagetitle.h"
#include "model/bookedits.h"
#include "model/bookpaths.h"
#include "model/itemrules.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTextStream>

namespace cli {

// Looks the path up with FindFolder and throws a Failure naming the path when no folder matches.
// It is used by prepare before a title is fetched, and again by add when the change is applied.
URLFOLDER_T *RequireFolder(const URLBOOK_T &book, const QString &path)
{
    const std::optional<FolderAt> found = FindFolder(book, path);
    if (!found)
        throw Failure(QCoreApplication::translate("cli", "no folder \"%1\"").arg(path));
    return found->folder;
}

namespace {

const QString kClipboard = QStringLiteral("--clipboard");
const QString kRemark = QStringLiteral("--remark");

// linkery-cli links no window code, so the clipboard is read by the
// desktop's own tool, run directly (no shell), bounded in time and size.
constexpr int kClipboardTimeoutMs = 5000;
// Beyond any linkery: address ParsePageAddress takes.
constexpr qint64 kClipboardMaxBytes = qint64(8) << 20;

// Collects the tool's standard output until it exits. One deadline of 5000 ms covers the start and
// the reading: each waitForReadyRead waits only for what remains of it. Output is appended after
// every wait. More than 8 << 20 = 8388608 bytes kills the tool and fails. A crash or a non-zero
// exit fails with at most the first 200 bytes of standard error, or with the exit status when
// standard error is empty.
QString runClipboardTool(const QString &program, const QString &name, const QStringList &arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // The tool reads end of input at once instead of sharing the command's own standard input.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    const QDeadlineTimer deadline(kClipboardTimeoutMs);
    if (!process.waitForStarted(kClipboardTimeoutMs))
        throw Failure(QCoreApplication::translate("cli", "--clipboard: %1 did not start (%2)").arg(name, process.errorString()));
    QByteArray text;
    auto take = [&] {
        text += process.readAllStandardOutput();
        if (text.size() > kClipboardMaxBytes) {
            process.kill();
            // Waits for the killed tool to end, so that the QProcess is not destroyed while the
            // tool still runs.
            process.waitForFinished(kClipboardTimeoutMs);
            throw Failure(QCoreApplication::translate("cli", "--clipboard: the clipboard holds far more than an address"));
        }
    };
    while (process.state() != QProcess::NotRunning) {
        if (deadline.hasExpired()) {
            process.kill();
            process.waitForFinished(kClipboardTimeoutMs);
            throw Failure(QCoreApplication::translate("cli", "--clipboard: %1 did not answer within %2 seconds")
                              .arg(name)
                              .arg(kClipboardTimeoutMs / 1000));
        }
        // remainingTime is 0 once the deadline has passed, and 0 is clamped to a 1 ms wait. The
        // next turn of the loop then sees the expiry and kills the tool.
        process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        take();
    }
    // Takes what arrived between the last wait and the tool's end, and applies the same size limit
    // to it.
    take();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString said = QString::fromLocal8Bit(process.readAllStandardError().left(200)).trimmed();
        throw Failure(QCoreApplication::translate("cli", "--clipboard: the clipboard holds no text (%1: %2)")
                          .arg(name, said.isEmpty() ? QCoreApplication::translate("cli", "exit status %1").arg(process.exitCode()) : said));
    }
    return QString::fromUtf8(text);
}

// The clipboard's text: Wayland's tool in a Wayland session, else X11's.
QString clipboardText()
{
    // Tools are tried in table order. A tool counts only when its session variable is non-empty,
    // and the first one found on PATH is run. With both WAYLAND_DISPLAY and DISPLAY set but no
    // wl-paste installed, xclip is tried next. The two final failures tell "no session at all"
    // apart from "a session, but no tool installed".
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const struct {
        const char *name;
        QStringList arguments;
        const char *session;  // the variable that tells the tool has a display to ask
    } tools[] = {
        {"wl-paste", {QStringLiteral("--no-newline")}, "WAYLAND_DISPLAY"},
        {"xclip", {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-out")}, "DISPLAY"},
        {"xsel", {QStringLiteral("--clipboard"), QStringLiteral("--output")}, "DISPLAY"},
    };
    bool session = false;
    for (const auto &tool : tools) {
        if (environment.value(QLatin1String(tool.session)).isEmpty())
            continue;
        session = true;
        const QString name = QLatin1String(tool.name);
        const QString program = QStandardPaths::findExecutable(name);
        if (!program.isEmpty())
            return runClipboardTool(program, name, tool.arguments);
    }
    if (!session)
        throw Failure(QCoreApplication::translate("cli", "--clipboard: no desktop session whose clipboard could be read (neither "
                                     "WAYLAND_DISPLAY nor DISPLAY is set)"));
    throw Failure(QCoreApplication::translate("cli", "--clipboard: no program to read the clipboard with; install wl-clipboard "
                                 "(Wayland), xclip or xsel (X11)"));
}

// The title of a page added without one: fetched, else the address itself.
QString fetchedTitle(const QString &address, Io &io)
{
    // On success, the fetched title is returned, with a note on err when it was cut to
    // kTitleLimit. On failure, the address itself becomes the title through OneLineTitle, which
    // may cut it too, and err says why no title came.
    const PageTitleResult fetched = FetchPageTitle(address);
    if (fetched.ok()) {
        if (fetched.titleCut)
            io.err << kProgram << ": "
                   << QCoreApplication::translate("cli", "the page's title was longer than %1 characters and was cut")
                          .arg(kTitleLimit)
                   << '\n';
        return fetched.title;
    }
    bool cut = false;
    const QString title = OneLineTitle(address, &cut);
    io.err << kProgram << ": "
           << (cut ? QCoreApplication::translate("cli", "no title fetched from %1 (%2); the address is the title, cut to its limit")
                   : QCoreApplication::translate("cli", "no title fetched from %1 (%2); the address is the title"))
                  .arg(address, PageTitleFaultText(fetched))
           << '\n';
    return title;
}

// With --clipboard, exactly one argument, the folder, is allowed. Without it, one argument is too
// few. Three arguments starting with a linkery: address are refused, because that form takes the
// folder alone. For two arguments not starting with a linkery: address, the second must be an
// address: "add Work 'My title'" fails here with BadAddress or MissingUrl. Other page faults pass
// here and are reported by prepare.
void checkArguments(const Options &options)
{
    const qsizetype count = options.args.size();
    if (options.has(kClipboard)) {
        if (count != 1)
            throw UsageError(QCoreApplication::translate("cli", "add --clipboard takes the folder alone"));
        return;
    }
    if (count == 1)
        throw UsageError(QCoreApplication::translate("cli", "add: missing arguments"));
    if (count == 3 && IsPageAddress(options.args.at(0)))
        throw UsageError(QCoreApplication::translate("cli", "add: a linkery: address is followed by the folder alone"));
    // FOLDER ADDRESS: a title given without its address is the likelier slip.
    if (count == 2 && !IsPageAddress(options.args.at(0))) {
        const PageAddressFault fault = CheckPageFields(options.args.at(1)).fault;
        if (fault == PageAddressFault::BadAddress || fault == PageAddressFault::MissingUrl)
            throw UsageError(QCoreApplication::translate("cli", "add: \"%1\" is no web address; give FOLDER TITLE ADDRESS, or FOLDER "
                                            "ADDRESS to have the page's title fetched")
                                 .arg(options.args.at(1)));
    }
}

// Every form becomes FOLDER TITLE ADDRESS with its remark, so the change is
// made the same way on the data file and in the window.
EditRequest prepare(const Options &options, Io &io, const URLBOOK_T *book)
{
    // Three arguments are FOLDER TITLE ADDRESS given whole: returned as they are, with no page
    // check and no fetch.
    EditRequest request = PlainRequest(options, io, book);
    const QStringList &args = options.args;
    if (args.size() == 3)
        return request;

    const bool clipboard = options.has(kClipboard);
    // Clipboard form: the folder is args[0] and the address is the clipboard text. Linkery form:
    // the address is args[0] and the folder is args[1]. Plain form: the folder is args[0] and the
    // address is args[1].
    const bool linkery = !clipboard && IsPageAddress(args.at(0));
    const QString folder = linkery ? args.at(1) : args.at(0);
    const QString given = clipboard ? clipboardText() : linkery ? args.at(0) : args.at(1);
    if (clipboard && given.trimmed().isEmpty())
        throw Failure(QCoreApplication::translate("cli", "--clipboard: the clipboard is empty"));
    // Checked as the desktop program checks what a browser hands it.
    const PageAddressResult page = IsPageAddress(given) ? ParsePageAddress(given) : CheckPageFields(given);
    if (!page.ok())
        throw Failure(PageAddressFaultText(page) + QCoreApplication::translate("cli", "; nothing changed"));
    const QString cut = PageAddressCutText(page.request);
    if (!cut.isEmpty())
        io.err << kProgram << ": " << cut << '\n';
    QString remark = options.value(kRemark);
    // A null remark stands for "no --remark given". A linkery: address that carries its own remark
    // is refused whenever --remark was also given.
    if (!page.request.remark.isEmpty()) {
        if (!remark.isNull())
            throw UsageError(QCoreApplication::translate("cli", "add: the linkery: address gives a remark already; leave out --remark"));
        remark = page.request.remark;
    }
    const QString &address = page.request.address;
    QString title = page.request.title;
    // No fetch for a folder that is not there.
    if (book)
        RequireFolder(*book, folder);
    if (title.isEmpty())
        title = fetchedTitle(address, io);

    // Rewrites the request into the three-argument form. --clipboard is dropped, and the remark is
    // set in values or removed from them, so add reads every form alike.
    request.args = QStringList{folder, title, address};
    request.flags.erase(kClipboard);
    if (remark.isNull())
        request.values.erase(kRemark);
    else
        request.values[kRemark] = remark;
    return request;
}

// AddItem reports a fault, such as a title already taken in that folder, instead of changing
// anything. Only a successful edit's change is handed to the target.
int add(const EditRequest &request, BookTarget &target, Io &)
{
    URLFOLDER_T *folder = RequireFolder(target.book(), request.args.at(0));
    ItemEdit edit = AddItem(folder, {request.args.at(1), request.args.at(2), request.value(kRemark)});
    if (!edit)
        throw Failure(ItemFaultMessage(edit.fault, ItemWording::CommandLine));
    target.apply(std::move(edit.change));
    return kExitDone;
}

QString help()
{
    return QCoreApplication::translate("cli", "Adds a URL item to a folder. Its title must not be taken in that folder.\n"
        "\n"
        "  add FOLDER TITLE ADDRESS        the item as given\n"
        "  add FOLDER ADDRESS              an http, https or ftp page, its title fetched (one\n"
        "                                  bounded request; when none comes, the address is the\n"
        "                                  title, and standard error says why)\n"
        "  add LINKERY-ADDRESS FOLDER      a linkery://add?url=...&title=...&remark=... address,\n"
        "                                  as a browser's bookmarklet makes it; only http, https\n"
        "                                  and ftp pages; a longer title or remark is cut\n"
        "  add --clipboard FOLDER          the address on the clipboard: a web address or a\n"
        "                                  linkery: address (read with wl-paste, xclip or xsel)\n"
        "\n"
        "--remark TEXT gives the remark; a linkery: address may carry its own instead.\n"
        "A page's title is fetched only when none is given.");
}

}  // namespace

// The shape allows 1 to 3 arguments. checkArguments narrows that per form, prepare turns every
// form into FOLDER TITLE ADDRESS, and add makes the change.
Command AddCommand()
{
    Command command;
    command.shape = {
        .name = "add",
        .minArgs = 1,
        .maxArgs = 3,
        .flags = {kClipboard},
        .valued = {kRemark},
        .changes = true,
        .usage = "add FOLDER [TITLE] ADDRESS | add LINKERY-ADDRESS FOLDER | add --clipboard FOLDER [--remark TEXT]",
        .help = help(),
    };
    command.checkArguments = checkArguments;
    command.prepare = prepare;
    command.apply = add;
    return command;
}

}  // namespace cli
