#pragma once
// The import and export commands of the main window: "导入..." and
// "导出..." in the file menu and their tool buttons.

#include <QObject>

#include <functional>

class BookViews;
class DetachedFolder;
class Settings;
struct ExportResult;
struct URLFOLDER_T;
class QAction;
class QWidget;
struct MainMenus;

class Exchanger : public QObject {
    Q_OBJECT

public:
    // `window` is the parent of the dialogs; `currentDataFile` gives the
    // path of the data file the program has open.
    Exchanger(BookViews &views, QWidget *window, std::function<QString()> currentDataFile);

    // Adds the commands to the file menu and the tool bar.
    void addCommands(const MainMenus &menus);
    // Where the dialogs remember their last source, file and destination.
    void setSettings(Settings *settings) { m_settings = settings; }
    // Merges the data file at `path` into the book below an import root
    // folder named after it, as the import does (its password asked first);
    // a failure is shown.
    void mergeDataFile(const QString &path);

public slots:
    void m_muiImportClick();
    void m_muiExportClick();

signals:
    // The text for the window's status bar: what an import or export did.
    void statusTextChanged(const QString &text);

private:
    QString attachRoot(DetachedFolder root);
    // The status text of an import root just attached.
    QString importedText(const URLFOLDER_T *root) const;
    // Says what an export wrote, offering to open the folder it went into.
    void tellExported(const ExportResult &result, const QString &written);
    // A remembered text of the dialogs; empty without settings.
    QString recalled(const QString &key) const;
    // Keeps a text for the next time; a settings file that cannot be
    // written only loses the memory.
    void remember(const QString &key, const QString &value);

    BookViews &m_views;
    QWidget *m_window;
    std::function<QString()> m_currentDataFile;
    Settings *m_settings = nullptr;
    QAction *m_muiImport = nullptr;
    QAction *m_muiExport = nullptr;
    QAction *m_tbnImport = nullptr;
    QAction *m_tbnExport = nullptr;
};
