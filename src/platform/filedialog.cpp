/*
 * Shows Qt file dialogs for each FileMode, or answers from a queue while recording is on. A
 * function-local Recorder holds the switch, the queued paths and the requests seen. chooseFile
 * reads and fills it, and the testing functions set, take and clear it. For programs,
 * ProgramFilter hides non-executable files, FileDialog refuses to accept a plain file, and
 * chooseFile checks the chosen path once more. chooseFolderFromDesktop builds a Folder request
 * that starts on the desktop and sends it through chooseFile, so it is recorded too.
 */
#include "platform/filedialog.h"

#include "platform/messagebox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QQueue>
#include <QSortFilterProxyModel>
#include <QStandardPaths>

namespace platform {
namespace {

struct Recorder {
    bool recording = false;
    QQueue<QString> paths;
    QList<FileRequest> requests;
};

Recorder &recorder()
{
    static Recorder r;
    return r;
}

bool isProgram(const QFileInfo &file)
{
    // A folder can carry the executable bit, so isFile keeps folders out.
    return file.isFile() && file.isExecutable();
}

// Lists folders and executable files only.
class ProgramFilter : public QSortFilterProxyModel {
protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        // Only a QFileSystemModel source can be filtered; with any other model every row is shown.
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (!files)
            return true;
        const QFileInfo file = files->fileInfo(files->index(row, 0, parent));
        // Folders stay listed so the user can move through them to reach a program.
        return file.isDir() || isProgram(file);
    }
};

// The file dialog; when asked for a program it takes only an executable
// file: accepting anything else (a typed name of a plain file) leaves it open.
class FileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    bool programsOnly = false;

protected:
    void accept() override
    {
        const QStringList files = selectedFiles();
        // Program mode picks a single existing file, so only a single selection is checked.
        if (programsOnly && files.size() == 1) {
            const QFileInfo file(files.constFirst());
            // Returning without the base accept keeps the dialog open; a name that is not a file
            // goes on to the base accept.
            if (file.isFile() && !isProgram(file))
                return;
        }
        QFileDialog::accept();
    }
};

}  // namespace

QString chooseFile(QWidget *parent, const FileRequest &request)
{
    Recorder &r = recorder();
    if (r.recording) {
        r.requests.append(request);
        // An empty queue answers with an empty path, which callers read as a cancel.
        return r.paths.isEmpty() ? QString() : r.paths.dequeue();
    }

    // The dialog lives on the stack; exec runs it modally, and it is gone when the function
    // returns.
    FileDialog dialog(parent, request.caption, request.directory, request.filter);
    dialog.setDefaultSuffix(request.defaultSuffix);
    switch (request.mode) {
    case FileMode::Open:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
    case FileMode::OpenOrNew:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::AnyFile);
        break;
    case FileMode::Save:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        break;
    case FileMode::Folder:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        break;
    case FileMode::Program:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setOption(QFileDialog::DontUseNativeDialog);  // the filter needs Qt's own dialog
        dialog.setProxyModel(new ProgramFilter);
        dialog.programsOnly = true;
        break;
    }
    // A rejected dialog and an empty selection both give an empty string, the same answer as a
    // cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    const QFileInfo chosen(dialog.selectedFiles().constFirst());
    // The chosen path is checked again, so Program mode never returns a non-executable file even
    // if the dialog let it through.
    if (request.mode == FileMode::Program && !isProgram(chosen))
        return QString();
    return chosen.absoluteFilePath();
}

QString chooseFolderFromDesktop(QWidget *parent, const QString &caption)
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // A missing desktop location is reported to the user and then treated as a cancel.
    if (desktop.isEmpty()) {
        showError(parent, QCoreApplication::translate("Filedialog", "SHGetFolderPath failed !"));
        return QString();
    }
    FileRequest request;
    request.mode = FileMode::Folder;
    request.caption = caption;
    request.directory = desktop;
    // Converting an empty string gives an empty string, so a cancel still reads as one.
    return QDir::toNativeSeparators(chooseFile(parent, request));
}

namespace testing {

void setFileRecording(bool on) { recorder().recording = on; }
// Each queued path answers one later request, in order.
void setNextPath(const QString &path) { recorder().paths.enqueue(path); }

QList<FileRequest> takeFileRequests()
{
    QList<FileRequest> out;
    out.swap(recorder().requests);
    return out;
}

void resetFileDialogs()
{
    recorder().paths.clear();
    recorder().requests.clear();
}

}  // namespace testing
}  // namespace platform
