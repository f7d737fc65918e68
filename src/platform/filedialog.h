#pragma once
// Every file and folder picker of the program goes through here. Tests
// switch on recording: no dialog is shown, each request is answered from a
// queue filled in advance (setNextPath; an empty path means cancelled) and
// is kept for reading back.

#include <QList>
#include <QString>

class QWidget;

namespace platform {

enum class FileMode {
    Open,       // an existing file
    OpenOrNew,  // an existing file or a new name, confirmed with "Open"
    Save,       // a file to write; asks before replacing an existing one
    Folder,     // an existing folder
    Program,    // an existing executable file; only folders and executable files are listed
};

struct FileRequest {
    FileMode mode = FileMode::Open;
    QString caption;
    QString directory;      // where the dialog starts
    QString filter;         // Qt filter text, for example "Linkery 文件 (*.lkb *.LKB)"
    QString defaultSuffix;  // appended to a typed name without one, for example "LKB"
};

// The chosen absolute path, or an empty string when the user cancelled.
QString chooseFile(QWidget *parent, const FileRequest &request);

// A folder picker that starts on the user's desktop folder, as the import
// and export pickers do. Without a desktop folder it says so
// ("SHGetFolderPath failed !") and gives an empty string, as a cancel does.
// The choice comes in the system's separators.
QString chooseFolderFromDesktop(QWidget *parent, const QString &caption);

namespace testing {
void setFileRecording(bool on);
void setNextPath(const QString &path);
QList<FileRequest> takeFileRequests();
void resetFileDialogs();
}  // namespace testing

}  // namespace platform
