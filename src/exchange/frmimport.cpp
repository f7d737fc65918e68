/*
 * Builds the import dialog: seven source rows (each a radio, a label, a path field and a picker),
 * a field for the new root folder's name, and OK and Cancel. On the first show, FormShow fills the
 * path fields from the ImportSetup callbacks and checks a source. SourceClick then enables only
 * the checked row and refreshes the suggested root name. OK checks the chosen path and settles a
 * name through rootNameFor. runImport then hides the dialog, runs the importer under
 * RunWithProgress and hands the built folder to setup.attach. Only a successful import is passed
 * to setup.remember and accepts the dialog.
 */
#include "exchange/frmimport.h"

#include "exchange/bookmarkhtml.h"
#include "exchange/chromium.h"
#include "exchange/favorites.h"
#include "exchange/firefox.h"
#include "exchange/firefoxbackup.h"
#include "exchange/frmprogress.h"
#include "exchange/mergefile.h"
#include "exchange/xbel.h"
#include "model/folderrules.h"
#include "platform/codepage.h"
#include "platform/dialogbuttons.h"
#include "platform/filedialog.h"
#include "platform/filelock.h"
#include "platform/messagebox.h"
#include "platform/processes.h"
#include "store/frmentry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

// Each default is a lambda, so the home folder and the processes are looked at only when FormShow
// or the OK button calls it. currentDataFile, rootNameExists, attach, the last source and remember
// stay empty for the caller to set.
ImportSetup ImportSetup::standard()
{
    ImportSetup setup;
    setup.favoritesFolder = [] { return DefaultFavoritesFolder(); };
    setup.firefoxDatabase = [] { return DefaultFirefoxDatabase(DefaultFirefoxFolder()); };
    setup.firefoxBackup = [] {
        const QString profile = DefaultFirefoxProfile(DefaultFirefoxFolder());
        // With no Firefox profile, no backup is looked for and the backup field starts empty.
        return profile.isEmpty() ? QString() : NewestFirefoxBackup(profile);
    };
    setup.chromiumFile = [] {
        const QStringList files = ChromiumBookmarkFiles();
        // Only the first Chromium-family Bookmarks file found becomes the default.
        return files.isEmpty() ? QString() : files.front();
    };
    setup.firefoxRunning = [] { return platform::isProcessRunning(FirefoxProcessNames()); };
    setup.databaseLocked = [](const QString &database) { return platform::isWriteLockedByOther(database); };
    return setup;
}

namespace {

// Not auto-default, so Enter in a path field goes to the dialog's default button rather than
// opening a picker. The width is the caption's advance plus 24 pixels.
QPushButton *pickerButton(QWidget *parent, const QString &name)
{
    auto *button = new QPushButton(QCoreApplication::translate("TfrmImport", "浏览..."), parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(button->text()) + 24);
    return button;
}

QString fileMissing()
{
    return QCoreApplication::translate("Frmimport", "The file does not exist!");
}

QString nameClash(const QString &name)
{
    return QCoreApplication::translate("Frmimport", "Folder name - \"%1\" has existed!").arg(name);
}

// Where a file picker starts: the folder of the field's path, if any.
QString startFolder(const QString &field)
{
    // A path such as /home/u/b/bookmarks.html gives /home/u/b when that folder exists. An empty
    // field, or one whose folder is gone, starts at the home folder.
    const QFileInfo info(field);
    if (!field.isEmpty() && info.absoluteDir().exists())
        return info.absolutePath();
    return QDir::homePath();
}

}  // namespace

TfrmImport::TfrmImport(ImportSetup setup, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_setup(std::move(setup))
{
    setWindowTitle(tr("导入"));

    // Builds one source's row, with each widget named after its member so that a source can be
    // found by its radio's objectName. Toggling a radio reruns SourceClick, and toggled fires for
    // the radio switched off as well as the one switched on. Every edit of a path field refreshes
    // the suggested root name.
    auto make = [this](QRadioButton *&radio, const char *radioName, const QString &caption, QLabel *&label,
                       const char *labelName, const QString &labelText, QLineEdit *&edit, const char *editName,
                       QPushButton *&picker, const char *pickerName) {
        radio = new QRadioButton(caption, this);
        radio->setObjectName(QLatin1String(radioName));
        label = new QLabel(labelText, this);
        label->setObjectName(QLatin1String(labelName));
        edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(editName));
        edit->setMinimumWidth(fontMetrics().averageCharWidth() * 48);
        edit->setAutoFillBackground(true);
        picker = pickerButton(this, QLatin1String(pickerName));
        connect(radio, &QRadioButton::toggled, this, &TfrmImport::SourceClick);
        connect(edit, &QLineEdit::textChanged, this, &TfrmImport::fillRootName);
    };
    make(m_rbIE, "m_rbIE", tr("从Internet Explorer收藏夹"), m_lblIE, "m_lblIE", tr("IE收藏夹:"),
         m_edtIEFolder, "m_edtIEFolder", m_btnIESel, "m_btnIESel");
    make(m_rbFF, "m_rbFF", tr("从 Mozilla Firefox 书签文件"), m_lblFF, "m_lblFF",
         tr("Firefox 书签文件:"), m_edtFFFile, "m_edtFFFile", m_btnFFSel, "m_btnFFSel");
    make(m_rbFFBackup, "m_rbFFBackup", tr("从 Mozilla Firefox 书签备份（Firefox 运行时也可导入）"),
         m_lblFFBackup, "m_lblFFBackup", tr("Firefox 书签备份:"), m_edtFFBackupFile, "m_edtFFBackupFile",
         m_btnFFBackupSel, "m_btnFFBackupSel");
    make(m_rbChromium, "m_rbChromium", tr("从 Chrome、Edge、Chromium、Brave 或 Vivaldi 书签文件"),
         m_lblChromium, "m_lblChromium", tr("Chromium 书签文件:"), m_edtChromiumFile, "m_edtChromiumFile",
         m_btnChromiumSel, "m_btnChromiumSel");
    make(m_rbCommon, "m_rbCommon", tr("从公共书签文件"), m_lblCommon, "m_lblCommon",
         tr("常见书签文件:"), m_edtCommonFile, "m_edtCommonFile", m_btnCommonSel, "m_btnCommonSel");
    make(m_rbXBEL, "m_rbXBEL", tr("从 XBEL 书签文件"), m_lblXBEL, "m_lblXBEL",
         tr("XBEL 书签文件:"), m_edtXBELFile, "m_edtXBELFile", m_btnXBELSel, "m_btnXBELSel");
    make(m_rbLKB, "m_rbLKB", tr("从其它 Linkery 数据文件"), m_lblURL, "m_lblURL",
         tr("Linkery 数据文件:"), m_edtURLFile, "m_edtURLFile", m_btnURLSel, "m_btnURLSel");

    connect(m_btnIESel, &QPushButton::clicked, this, &TfrmImport::m_btnIESelClick);
    connect(m_btnFFSel, &QPushButton::clicked, this, &TfrmImport::m_btnFFSelClick);
    connect(m_btnFFBackupSel, &QPushButton::clicked, this, &TfrmImport::m_btnFFBackupSelClick);
    connect(m_btnChromiumSel, &QPushButton::clicked, this, &TfrmImport::m_btnChromiumSelClick);
    connect(m_btnCommonSel, &QPushButton::clicked, this, &TfrmImport::m_btnCommonSelClick);
    connect(m_btnXBELSel, &QPushButton::clicked, this, &TfrmImport::m_btnXBELSelClick);
    connect(m_btnURLSel, &QPushButton::clicked, this, &TfrmImport::m_btnURLSelClick);

    auto *grid = new QGridLayout;
    grid->setColumnMinimumWidth(0, 20);
    int row = 0;
    // The sources most people have first: a browser's exported file, the
    // browsers' own, then the rarer ones.
    const std::vector<Source> all = sources();
    // Each radio listed here is also in sources(), so the search always finds it. A source takes a
    // radio row across all four columns, then a row of label, field and picker in columns 1 to 3,
    // indented by the 20-pixel column 0. From the second source on, an 8-pixel spacer row goes
    // first, so the first two sources use rows 0–1 and 3–4.
    for (const QRadioButton *radio : {m_rbCommon, m_rbFF, m_rbFFBackup, m_rbChromium, m_rbXBEL, m_rbIE, m_rbLKB}) {
        const Source &s = *std::find_if(all.cbegin(), all.cend(), [radio](const Source &e) { return e.radio == radio; });
        if (row > 0)
            grid->setRowMinimumHeight(row++, 8);
        grid->addWidget(s.radio, row++, 0, 1, 4);
        grid->addWidget(s.label, row, 1);
        grid->addWidget(s.edit, row, 2);
        grid->addWidget(s.picker, row++, 3);
    }
    m_lblRootName = new QLabel(tr("导入到新的根文件夹:"), this);
    m_lblRootName->setObjectName(QStringLiteral("m_lblRootName"));
    m_edtRootName = new QLineEdit(this);
    m_edtRootName->setObjectName(QStringLiteral("m_edtRootName"));
    m_lblRootName->setBuddy(m_edtRootName);
    // A 14-pixel gap, then the name label across columns 0 and 1, with its field lined up under
    // the path fields.
    grid->setRowMinimumHeight(row++, 14);
    grid->addWidget(m_lblRootName, row, 0, 1, 2);
    grid->addWidget(m_edtRootName, row++, 2);

    QHBoxLayout *buttons = OkCancelRow(this, m_btnOK, QStringLiteral("m_btnOK"), m_btnCancel,
                                       QStringLiteral("m_btnCancel"));
    connect(m_btnOK, &QPushButton::clicked, this, &TfrmImport::m_btnOKClick);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(10);
    layout->addLayout(buttons);
    // The dialog keeps the size its layout asks for and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // A bookmark HTML file until FormShow finds a browser's own bookmarks.
    m_rbCommon->setChecked(true);
    // Sets every row's enabled state and field colours for the checked source.
    SourceClick();
}

// FormShow runs on the first show only. runImport hides and shows this dialog, and a second
// FormShow would reset the fields and the source the user had chosen.
void TfrmImport::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
        if (QWidget *owner = parentWidget()) {
            QRect placed = frameGeometry();
            // Centred on the owner's top-level window, after the base class has shown it.
            placed.moveCenter(owner->window()->frameGeometry().center());
            move(placed.topLeft());
        }
    }
}

void TfrmImport::FormShow()
{
    // A missing callback leaves its field empty. The favorites folder is filled in but never
    // checked by itself.
    m_edtIEFolder->setText(m_setup.favoritesFolder ? m_setup.favoritesFolder() : QString());
    m_edtFFFile->setText(m_setup.firefoxDatabase ? m_setup.firefoxDatabase() : QString());
    m_edtFFBackupFile->setText(m_setup.firefoxBackup ? m_setup.firefoxBackup() : QString());
    m_edtChromiumFile->setText(m_setup.chromiumFile ? m_setup.chromiumFile() : QString());
    // The source last imported from; else the bookmarks of a browser this
    // computer has, Firefox's before Chromium's; else a bookmark HTML file.
    if (!m_edtFFFile->text().isEmpty())
        m_rbFF->setChecked(true);
    else if (!m_edtChromiumFile->text().isEmpty())
        m_rbChromium->setChecked(true);
    // The last source overrides the browser choice, and its saved path replaces the default in its
    // field only when one was saved. For example, lastSource m_rbXBEL with lastPath /d/b.xbel
    // checks XBEL and fills its field even when a Firefox database was found.
    for (const Source &s : sources())
        if (!m_setup.lastSource.isEmpty() && s.radio->objectName() == m_setup.lastSource) {
            s.radio->setChecked(true);
            if (!m_setup.lastPath.isEmpty())
                s.edit->setText(m_setup.lastPath);
        }
    // The setText and setChecked calls above already refresh the suggestion through their signals;
    // this call covers a dialog where nothing changed.
    fillRootName();
}

// This is the order in which sourceRootName and the remember loop look for the checked source; the
// grid lays the rows out in a different order.
std::vector<TfrmImport::Source> TfrmImport::sources() const
{
    return {{m_rbIE, m_lblIE, m_edtIEFolder, m_btnIESel},
            {m_rbFF, m_lblFF, m_edtFFFile, m_btnFFSel},
            {m_rbFFBackup, m_lblFFBackup, m_edtFFBackupFile, m_btnFFBackupSel},
            {m_rbChromium, m_lblChromium, m_edtChromiumFile, m_btnChromiumSel},
            {m_rbCommon, m_lblCommon, m_edtCommonFile, m_btnCommonSel},
            {m_rbXBEL, m_lblXBEL, m_edtXBELFile, m_btnXBELSel},
            {m_rbLKB, m_lblURL, m_edtURLFile, m_btnURLSel}};
}

void TfrmImport::SourceClick()
{
    for (const Source &s : sources()) {
        const bool on = s.radio->isChecked();
        s.label->setEnabled(on);
        s.edit->setEnabled(on);
        s.picker->setEnabled(on);
        // The field in use has the tool-tip background, the others that of a
        // button face.
        QPalette palette = s.edit->palette();
        // Taken from a fresh default palette rather than the field's own, so switching back and
        // forth never builds on an earlier colour. The Disabled group gets the colour too, since
        // the rows not in use are disabled.
        const QColor colour = QPalette().color(on ? QPalette::ToolTipBase : QPalette::Button);
        palette.setColor(QPalette::Active, QPalette::Base, colour);
        palette.setColor(QPalette::Inactive, QPalette::Base, colour);
        palette.setColor(QPalette::Disabled, QPalette::Base, colour);
        // Only the field in use gets the tool-tip text colour; the others keep their own text
        // colours.
        if (on) {
            palette.setColor(QPalette::Active, QPalette::Text, QPalette().color(QPalette::ToolTipText));
            palette.setColor(QPalette::Inactive, QPalette::Text, QPalette().color(QPalette::ToolTipText));
        }
        s.edit->setPalette(palette);
    }
    fillRootName();
}

QString TfrmImport::sourceRootName() const
{
    // Internet Explorer and Firefox database imports have fixed names whatever the field holds.
    // The other sources take their name from the file, and an empty field gives no name.
    if (m_rbIE->isChecked())
        return FavoritesRootName();
    if (m_rbFF->isChecked())
        return FirefoxRootName();
    for (const Source &s : sources()) {
        if (!s.radio->isChecked())
            continue;
        const QString file = s.edit->text();
        if (file.isEmpty())
            return QString();
        if (s.radio == m_rbFFBackup)
            return FirefoxBackupRootName(file);
        if (s.radio == m_rbChromium)
            return ChromiumRootName(file);
        // The bookmark HTML, XBEL and Linkery sources all name the root after the file.
        return ImportRootNameForFile(file);
    }
    return QString();
}

// Counts up from 2 until a name is free: with "From b.html" and "From b.html (2)" taken, the
// result is "From b.html (3)". An empty name, or a setup without rootNameExists, comes back
// unchanged.
QString TfrmImport::freeRootName(const QString &name) const
{
    auto taken = [this](const QString &candidate) { return m_setup.rootNameExists && m_setup.rootNameExists(candidate); };
    if (name.isEmpty() || !taken(name))
        return name;
    for (int number = 2;; ++number) {
        const QString candidate = name + QStringLiteral(" (%1)").arg(number);
        if (!taken(candidate))
            return candidate;
    }
}

void TfrmImport::fillRootName()
{
    // Called while the constructor makes the fields.
    if (!m_edtRootName)
        return;
    // m_filledRootName holds the last suggestion, and the field is replaced only while it still
    // shows it, so a typed name survives source changes. Both start empty, so the first call fills
    // the field. Typing the suggestion back by hand makes the field count as filled again.
    const QString filled = freeRootName(sourceRootName());
    if (m_edtRootName->text() == m_filledRootName)
        m_edtRootName->setText(filled);
    m_filledRootName = filled;
}

QString TfrmImport::rootNameFor(const QString &sourceName)
{
    const QString typed = m_edtRootName->text();
    // While the field holds the suggestion, the name is worked out afresh from sourceName, which
    // the caller may give differently from the checked source, as the Firefox backup offer does.
    // An empty field with an empty suggestion also takes this path.
    if (typed == m_filledRootName)
        return freeRootName(sourceName);
    // A typed name is checked as a folder name. It is refused, not numbered, when a root folder
    // already has it; each refusal is told and returns empty.
    const FolderNameFault fault = CheckFolderName(typed);
    if (fault == FolderNameFault::Empty) {
        platform::showError(this, tr("请给新的根文件夹起个名称。"));
        return QString();
    }
    if (fault != FolderNameFault::None) {
        platform::showError(this, FolderNameMessage(fault));
        return QString();
    }
    if (m_setup.rootNameExists && m_setup.rootNameExists(typed)) {
        platform::showError(this, nameClash(typed));
        return QString();
    }
    return typed;
}

void TfrmImport::m_btnIESelClick()
{
    // Only a folder can be chosen; a cancelled picker leaves the field as it was.
    const QString chosen = platform::chooseFolderFromDesktop(this, tr("Please Select Directory"));
    if (!chosen.isEmpty())
        m_edtIEFolder->setText(chosen);
}

void TfrmImport::pickFile(QLineEdit *edit, const QString &filter, const QString &fallback)
{
    platform::FileRequest request;
    request.mode = platform::FileMode::Open;
    // Starts at the field's folder, else at the fallback's folder, else at the home folder.
    request.directory = startFolder(edit->text().isEmpty() ? fallback : edit->text());
    request.filter = filter;
    const QString chosen = platform::chooseFile(this, request);
    if (!chosen.isEmpty())
        edit->setText(chosen);
}

void TfrmImport::m_btnFFSelClick()
{
    pickFile(m_edtFFFile, tr("SQLite file (*.sqlite *.SQLite *.SQLITE)"));
}

void TfrmImport::m_btnFFBackupSelClick()
{
    // Without a backup in the field, the picker starts in the backups of
    // the database's profile.
    const QString database = m_edtFFFile->text();
    // The dummy last part x makes startFolder, which takes a path's folder, start inside
    // bookmarkbackups. For example, …/profile/places.sqlite gives …/profile/bookmarkbackups when
    // that folder exists, else the home folder.
    const QString backups = database.isEmpty()
                                ? QString()
                                : QFileInfo(database).dir().filePath(QStringLiteral("bookmarkbackups/x"));
    pickFile(m_edtFFBackupFile, tr("Firefox bookmark backup (*.jsonlz4 *.json)"), backups);
}

void TfrmImport::m_btnChromiumSelClick()
{
    pickFile(m_edtChromiumFile, tr("Chromium bookmark file (Bookmarks *.json);;All files (*)"));
}

void TfrmImport::m_btnCommonSelClick()
{
    pickFile(m_edtCommonFile, tr("Bookmark HTML file (*.html *.htm *.HTML *.HTM)"));
}

void TfrmImport::m_btnXBELSelClick()
{
    pickFile(m_edtXBELFile, tr("XBEL file (*.xbel *.XBEL *.xml)"));
}

void TfrmImport::m_btnURLSelClick()
{
    platform::FileRequest request;
    request.mode = platform::FileMode::Open;
    // Starts at the open data file's folder while the field is empty.
    request.directory = startFolder(m_edtURLFile->text().isEmpty() ? m_setup.currentDataFile : m_edtURLFile->text());
    request.filter = tr("Linkery file (*.LKB *.lkb)");
    const QString chosen = platform::chooseFile(this, request);
    if (chosen.isEmpty())
        return;
    // Refused by plain string equality with the open data file's path; the field keeps its old
    // text.
    if (chosen == m_setup.currentDataFile) {
        platform::showWarning(this, tr("The file is same as current file!"));
        return;
    }
    m_edtURLFile->setText(chosen);
}

void TfrmImport::m_btnOKClick()
{
    bool imported = false;
    // The favorites folder, the Firefox database and the Linkery file are checked here; the other
    // file sources go through importFile. Each branch returns early on a refusal it has already
    // told.
    if (m_rbIE->isChecked()) {
        const QString folder = m_edtIEFolder->text();
        if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
            platform::showError(this, tr("The folder does not exist!"));
            return;
        }
        const QString name = rootNameFor(FavoritesRootName());
        if (name.isEmpty())
            return;
        imported = runImport([folder](const ImportControl &control) { return ImportFavorites(folder, control); }, name);
    } else if (m_rbFF->isChecked()) {
        const QString file = m_edtFFFile->text();
        if (file.isEmpty() || !QFileInfo(file).isFile()) {
            platform::showError(this, fileMissing());
            return;
        }
        // A running Firefox, or a database locked by another program, turns the import into an
        // offer of the newest backup, named after the backup rather than the database.
        if ((m_setup.firefoxRunning && m_setup.firefoxRunning())
            || (m_setup.databaseLocked && m_setup.databaseLocked(file))) {
            imported = offerFirefoxBackup(file);
        } else {
            const QString name = rootNameFor(FirefoxRootName());
            if (name.isEmpty())
                return;
            imported = runImport([file](const ImportControl &control) { return ImportFirefox(file, control); }, name);
        }
    } else if (m_rbFFBackup->isChecked()) {
        const QString file = m_edtFFBackupFile->text();
        imported = importFile(file, FirefoxBackupRootName(file), ImportFirefoxBackup);
    } else if (m_rbChromium->isChecked()) {
        const QString file = m_edtChromiumFile->text();
        imported = importFile(file, ChromiumRootName(file), ImportChromiumBookmarks);
    } else if (m_rbCommon->isChecked()) {
        const QString file = m_edtCommonFile->text();
        imported = importFile(file, ImportRootNameForFile(file), ImportBookmarkHtml);
    } else if (m_rbXBEL->isChecked()) {
        const QString file = m_edtXBELFile->text();
        imported = importFile(file, ImportRootNameForFile(file), ImportXbel);
    } else {
        const QString file = m_edtURLFile->text();
        if (file.isEmpty() || !QFileInfo(file).isFile()) {
            platform::showError(this, fileMissing());
            return;
        }
        const QString name = rootNameFor(ImportRootNameForFile(file));
        if (name.isEmpty())
            return;
        imported = importDataFile(file, name);
    }
    if (!imported)
        return;
    // Runs only after a successful import and keeps the checked source's objectName and field
    // text. So when a backup was imported in place of the database, it is the database path that
    // is remembered.
    if (m_setup.remember)
        for (const Source &s : sources())
            if (s.radio->isChecked())
                m_setup.remember(s.radio->objectName(), s.edit->text());
    accept();
}

bool TfrmImport::importFile(const QString &file, const QString &sourceName,
                            ImportOutcome (*importer)(const QString &, const ImportControl &))
{
    // Existence is checked before the root name, so a missing file is told without the name field
    // being examined.
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        platform::showError(this, fileMissing());
        return false;
    }
    const QString name = rootNameFor(sourceName);
    if (name.isEmpty())
        return false;
    return runImport([file, importer](const ImportControl &control) { return importer(file, control); }, name);
}

bool TfrmImport::offerFirefoxBackup(const QString &database)
{
    // Looks in the database's own folder, the profile, as standard() does for the default backup.
    const QString backup = NewestFirefoxBackup(QFileInfo(database).absolutePath());
    if (backup.isEmpty()) {
        platform::showError(this, tr("Firefox is running, please close it firstly !"));
        return false;
    }
    const QString question = tr("Firefox 正在运行，书签文件已被锁定，无法读取。\n\n"
                                            "是否导入 Firefox 最新的书签备份？\n%1")
                                 .arg(QDir::toNativeSeparators(backup));
    // A declined offer returns false without a message and leaves the dialog open.
    if (!platform::askYesNo(this, question))
        return false;
    return importFile(backup, FirefoxBackupRootName(backup), ImportFirefoxBackup);
}

bool TfrmImport::runImport(const std::function<ImportOutcome(const ImportControl &)> &importer, const QString &rootName)
{
    ImportOutcome outcome;
    // The dialog hides while the progress window runs and comes back afterwards, so later messages
    // have it as their parent; its showEvent does not run FormShow again.
    hide();
    RunWithProgress(parentWidget(), [&](const ImportControl &control) {
        // outcome is written on the worker thread. RunWithProgress waits for that thread before
        // returning, so outcome is read here only afterwards.
        outcome = RunImporter([&] { return importer(control); });
    });
    show();
    if (outcome.status == ImportOutcome::Failed) {
        platform::showError(this, outcome.message);
        return false;
    }
    // A stopped import ends silently. Text that could not be kept exactly needs a yes before
    // anything goes into the book.
    if (outcome.status == ImportOutcome::Cancelled)
        return false;
    if (outcome.lossyTexts > 0
        && !platform::askYesNo(this, LossyTextsNote(outcome.lossyTexts) + tr("\n\n仍然导入吗？"),
                               platform::MsgKind::Warning))
        return false;
    const QString note = outcome.message;
    // The root takes the settled name before attach moves it into the book; a refusal from attach
    // is shown and the import counts as failed.
    outcome.root->name = platform::toNarrow(rootName);
    const QString refusal = m_setup.attach ? m_setup.attach(std::move(outcome.root)) : QString();
    if (!refusal.isEmpty()) {
        platform::showError(this, refusal);
        return false;
    }
    // The importer's message is shown only once the folder is attached.
    if (!note.isEmpty())
        platform::showInformation(this, note);
    return true;
}

bool TfrmImport::importDataFile(const QString &path, const QString &rootName)
{
    // The other file is read off the user-interface thread; its password
    // is asked for before anything goes into the book.
    URLBOOK_T other;
    bool loaded = false;
    QString error;
    hide();
    // The load gets the progress window but ignores its cancel and progress hooks.
    RunWithProgress(parentWidget(), [&](const ImportControl &) { loaded = LoadOtherDataFile(path, other, &error); });
    show();
    if (!loaded) {
        platform::showError(this, error);
        return false;
    }
    if (!other.password.empty()) {
        TfrmEntry entry(other.password, this);
        if (entry.exec() != QDialog::Accepted) {
            // Refusing the password closes the whole import dialog, not just the password prompt.
            reject();  // a refused password ends the import quietly
            return false;
        }
    }
    // Capturing by reference holds because runImport runs the merge to completion before this
    // function returns.
    return runImport([&path, &other](const ImportControl &) { return MergeIntoImportRoot(path, other); }, rootName);
}
