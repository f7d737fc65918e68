/*
 * Puts the import and export commands in the main window's file menu and tool bar and runs their
 * dialogs. Import fills an ImportSetup whose callbacks check root names against the tree, attach
 * the finished root through attachRoot, and remember the last source and path. mergeDataFile ends
 * in the same attachRoot. Export hands its dialog a preorder of the book's folders and then
 * reports what was written. Remembered texts go through m_settings. While it is null, nothing is
 * recalled or kept.
 */
#include "exchange/exchanger.h"

#include "exchange/frmexport.h"
#include "exchange/frmimport.h"
#include "exchange/mergefile.h"
#include "model/bookedits.h"
#include "model/foldercontents.h"
#include "organise/bookviews.h"
#include "model/folderwalk.h"
#include "organise/folderviews.h"
#include "organise/images.h"
#include "organise/mainmenus.h"
#include "platform/codepage.h"
#include "platform/desktopservices.h"
#include "platform/messagebox.h"
#include "store/frmentry.h"
#include "store/settings.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>

#include <utility>
#include <vector>

namespace {

// The folders in the folder tree's order, a folder before its sub-folders.
std::vector<ExportFolder> treePreorder(const URLBOOK_T &book)
{
    // Each folder keeps its depth, so the export can rebuild the nesting from this flat list.
    std::vector<ExportFolder> order;
    for (const FolderStep &step : WalkFolders(book, WalkOrder::Tree))
        order.push_back({step.folder, step.depth});
    return order;
}

}  // namespace

// Parented to the window, so Qt deletes the Exchanger with it.
Exchanger::Exchanger(BookViews &views, QWidget *window, std::function<QString()> currentDataFile)
    : QObject(window), m_views(views), m_window(window), m_currentDataFile(std::move(currentDataFile))
{
}

void Exchanger::addCommands(const MainMenus &menus)
{
    // Every action is parented to the window, which owns it.
    auto action = [&menus](const char *name, const QString &text) {
        auto *a = new QAction(text, menus.window);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    m_muiImport = action("m_muiImport", tr("导入..."));
    m_muiExport = action("m_muiExport", tr("导出..."));
    m_tbnImport = action("m_tbnImport", tr("导入"));
    m_tbnExport = action("m_tbnExport", tr("输出"));
    m_tbnImport->setToolTip(tr("导入"));
    m_tbnExport->setToolTip(tr("输出"));
    m_tbnImport->setIcon(CommandIcon(QStyle::SP_DialogOpenButton));
    m_tbnExport->setIcon(CommandIcon(QStyle::SP_DialogSaveButton));

    menus.file->addAction(m_muiImport);
    menus.file->addAction(m_muiExport);
    menus.file->addSeparator();
    menus.toolBar->addSeparator();
    menus.toolBar->addAction(m_tbnImport);
    menus.toolBar->addAction(m_tbnExport);
    // The menu item and the tool button trigger the same slot.
    for (QAction *a : {m_muiImport, m_tbnImport})
        connect(a, &QAction::triggered, this, &Exchanger::m_muiImportClick);
    for (QAction *a : {m_muiExport, m_tbnExport})
        connect(a, &QAction::triggered, this, &Exchanger::m_muiExportClick);
}

void Exchanger::m_muiImportClick()
{
    ImportSetup setup = ImportSetup::standard();
    // Without the callback, the import gets an empty current data file.
    setup.currentDataFile = m_currentDataFile ? m_currentDataFile() : QString();
    QTreeWidget *tree = m_views.tree();
    // A null parent means the names among the folders at the root level of the tree.
    setup.rootNameExists = [tree](const QString &name) { return ChildNameExists(tree, nullptr, name); };
    setup.attach = [this](DetachedFolder root) { return attachRoot(std::move(root)); };
    setup.lastSource = recalled(settings_keys::IMPORTSOURCE);
    setup.lastPath = recalled(settings_keys::IMPORTPATH);
    setup.remember = [this](const QString &source, const QString &path) {
        remember(settings_keys::IMPORTSOURCE, source);
        remember(settings_keys::IMPORTPATH, path);
    };
    TfrmImport dialog(std::move(setup), m_window);
    dialog.exec();
}

// The import root folder goes last at the root level of the book, as one
// change, and is selected. The refusal, or empty.
QString Exchanger::attachRoot(DetachedFolder root)
{
    QTreeWidget *tree = m_views.tree();
    // The raw pointer is taken before release(), so the new node can still be found after
    // AttachRoot has taken the folder.
    URLFOLDER_T *folder = root.get();
    Edit edit = AttachRoot(m_views.book(), root.release());
    // A refused edit applies nothing and gives its message to the caller.
    if (!edit)
        return edit.message;
    m_views.apply(std::move(edit.change));
    // The node is looked up only after the change is applied to the views.
    if (QTreeWidgetItem *node = FindNodeByFolder(tree, folder)) {
        tree->setCurrentItem(node);
        tree->scrollToItem(node);
    }
    emit statusTextChanged(importedText(folder));
    return QString();
}

void Exchanger::mergeDataFile(const QString &path)
{
    URLBOOK_T other;
    QString error;
    if (!LoadOtherDataFile(path, other, &error)) {
        platform::showError(m_window, error);
        return;
    }
    // A data file with a password asks for it first, and cancelling the entry ends the merge
    // quietly.
    if (!other.password.empty()) {
        TfrmEntry entry(other.password, m_window);
        if (entry.exec() != QDialog::Accepted)
            return;
    }
    ImportOutcome outcome = MergeIntoImportRoot(path, other);
    // Only a Done outcome is attached. Any other outcome's message is shown as an error, and when
    // that message is empty nothing is shown.
    const QString refusal = outcome.status == ImportOutcome::Done ? attachRoot(std::move(outcome.root)) : outcome.message;
    if (!refusal.isEmpty())
        platform::showError(m_window, refusal);
    else if (!outcome.message.isEmpty())
        platform::showInformation(m_window, outcome.message);
}

QString Exchanger::recalled(const QString &key) const
{
    return m_settings ? m_settings->readString(settings_keys::EXCHANGE, key, QString()) : QString();
}

void Exchanger::remember(const QString &key, const QString &value)
{
    if (!m_settings)
        return;
    // A settings write error is swallowed, so only the memory for next time is lost.
    try {
        m_settings->writeString(settings_keys::EXCHANGE, key, value);
    } catch (const SettingsWriteError &) {
    }
}

void Exchanger::m_muiExportClick()
{
    const URLBOOK_T &book = m_views.book();
    // The lambda holds the book by reference and is used only while the dialog runs below.
    TfrmExport dialog([&book] { return treePreorder(book); }, m_window);
    dialog.setDataFile(m_currentDataFile ? m_currentDataFile() : QString());
    dialog.recall(recalled(settings_keys::EXPORTMODE), recalled(settings_keys::EXPORTFOLDER));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The choices are remembered only when the dialog is accepted.
    remember(settings_keys::EXPORTMODE, dialog.chosenMode());
    remember(settings_keys::EXPORTFOLDER, dialog.m_edtFolder->text());
    tellExported(dialog.exportResult(), dialog.writtenPath());
}

QString Exchanger::importedText(const URLFOLDER_T *root) const
{
    const FolderCounts counts = CountContents(root);
    // The root is shown as a path from the top, e.g. "\Imported".
    const QString where = QLatin1Char('\\') + platform::fromNarrow(root->name);
    // A root with neither items nor folders gets its own text saying it was imported empty.
    if (counts.items == 0 && counts.folders == 0)
        return tr("文件中没有书签：%1 已作为空文件夹导入").arg(where);
    return tr("已导入 %1 个书签、%2 个文件夹到 %3").arg(counts.items).arg(counts.folders).arg(where);
}

void Exchanger::tellExported(const ExportResult &result, const QString &written)
{
    const QString shown = QDir::toNativeSeparators(written);
    const QString text = tr("已导出 %1 个书签、%2 个文件夹到 %3").arg(result.items).arg(result.folders).arg(shown);
    emit statusTextChanged(text);
    const QFileInfo info(written);
    // The written path is a folder for some exports and a file for others, and the folder opened
    // is that folder or the file's parent.
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    // The error shows only when the user chose to open the folder and the desktop could not open
    // it.
    if (platform::showMessage(m_window, platform::MsgKind::Information, text, platform::MsgButtons::OkOpenFolder)
            == platform::MsgAnswer::OpenFolder
        && !platform::openWithDesktop(QUrl::fromLocalFile(folder)))
        platform::showError(m_window, tr("无法打开文件夹 %1").arg(QDir::toNativeSeparators(folder)));
}
