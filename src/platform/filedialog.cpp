#include "platform/filedialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QQueue>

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

}  // namespace

QString chooseFile(QWidget *parent, const FileRequest &request)
{
    Recorder &r = recorder();
    if (r.recording) {
        r.requests.append(request);
        return r.paths.isEmpty() ? QString() : r.paths.dequeue();
    }

    QFileDialog dialog(parent, request.caption, request.directory, request.filter);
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
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath();
}

namespace testing {

void setFileRecording(bool on) { recorder().recording = on; }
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
