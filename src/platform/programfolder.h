#pragma once
// The program's folders.
//
// The program folder: where Linkery.ini, the default data file Record.LKB and
// its backup live. A copy whose own folder the user can write keeps them
// beside the executable, so a portable copy (a USB stick, a build folder)
// carries its settings and data with it. An installed copy keeps them in the
// user's data folder ($XDG_DATA_HOME/Linkery/, usually
// ~/.local/share/Linkery/): one whose folder the user cannot write, and one
// laid out by an installation (bin/linkery beside share/linkery/), so that
// neither an install into ~/.local nor a run as root fills a bin/ folder
// with data.

#include <QString>

#include <functional>

namespace platform {

// Whether the user can create files in `folder`: a file is made there and
// removed again, so a read-only mount counts as not writable too.
bool CanWriteFolder(const QString &folder);

// Whether the executable lies in the bin/ folder of an installation, beside
// its share/linkery/ folder.
bool IsInstalledCopy(const QString &executableFolder);

// The folder for the executable folder and the user's data folder, with a
// trailing '/'. The user's data folder is created when it is chosen; when it
// cannot be created either, the executable folder is kept (a write to the
// settings file then reports the path that failed).
QString ChooseProgramFolder(const QString &executableFolder, const QString &userDataFolder,
                            const std::function<bool(const QString &)> &canWrite = CanWriteFolder);

// The manual, index.html of the folder help/: beside the executable (a
// build or a portable copy), or in share/linkery/ of the installation the
// executable's bin/ folder belongs to. Empty when neither exists. With a
// `language` ("en"), that language's manual in help/<language>/ comes first
// (the Chinese one, help/index.html, when it is missing).
QString HelpFile(const QString &executableFolder, const QString &language = QString());

// The program folder of this run: the executable's folder or the
// application's data folder (QStandardPaths::AppDataLocation). Needs the
// application object and its name.
QString ProgramFolder();

}  // namespace platform
