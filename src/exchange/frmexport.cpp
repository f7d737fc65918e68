/*
 * A dialog that exports bookmark folders. The user picks one of three modes (m_rbSingle, m_rbXBEL,
 * m_rbIndividual) and a destination folder. On OK it checks the folder, works out the single
 * target file for the two one-file modes and asks before replacing it. It then snapshots the
 * folders that m_folders returns at that moment and runs the chosen exporter under a progress
 * window while the dialog is hidden. On success it keeps the result and the written path, then
 * accepts. recall and chosenMode store and restore the mode by the radio buttons' object names, so
 * those names are the saved values.
 */
#include "exchange/frmexport.h"

#include "exchange/frmprogress.h"
#include "exchange/xbel.h"
#include "platform/dialogbuttons.h"
#include "platform/filedialog.h"
#include "platform/messagebox.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <utility>

// Copies each folder's name and its items, not its subfolders, and keeps each folder's depth in
// order, whose pointers refer to the copies held in copies.
ExportSnapshot SnapshotForExport(const std::vector<ExportFolder> &folders)
{
    ExportSnapshot snapshot;
    snapshot.copies.reserve(folders.size());
    snapshot.order.reserve(folders.size());
    for (const ExportFolder &f : folders) {
        DetachedFolder copy(f.folder->name);
        for (const URLITEM_T *item : f.folder->items)
            copy->items.push_back(new URLITEM_T(*item));
        snapshot.order.push_back({copy.get(), f.depth});
        snapshot.copies.push_back(std::move(copy));
    }
    return snapshot;
}

TfrmExport::TfrmExport(std::function<std::vector<ExportFolder>()> folders, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_folders(std::move(folders))
{
    setWindowTitle(tr("输出"));

    m_rbIndividual = new QRadioButton(tr("每个URL项设置单独的快捷方式"), this);
    m_rbIndividual->setObjectName(QStringLiteral("m_rbIndividual"));
    m_rbSingle = new QRadioButton(tr("单个书签文件涵盖所有的URL项目"), this);
    m_rbSingle->setObjectName(QStringLiteral("m_rbSingle"));
    // The file every browser imports, unless the last export chose another.
    m_rbSingle->setChecked(true);
    m_rbXBEL = new QRadioButton(tr("单个 XBEL 书签文件涵盖所有的URL项目"), this);
    m_rbXBEL->setObjectName(QStringLiteral("m_rbXBEL"));
    m_lblFolder = new QLabel(tr("目标文件夹:"), this);
    m_lblFolder->setObjectName(QStringLiteral("m_lblFolder"));
    m_edtFolder = new QLineEdit(this);
    m_edtFolder->setObjectName(QStringLiteral("m_edtFolder"));
    // About 44 average characters wide.
    m_edtFolder->setMinimumWidth(fontMetrics().averageCharWidth() * 44);
    m_btnFolder = new QPushButton(tr("浏览..."), this);
    m_btnFolder->setObjectName(QStringLiteral("m_btnFolder"));
    m_btnFolder->setAutoDefault(false);
    // The button is as wide as its text plus 24 pixels.
    m_btnFolder->setFixedWidth(m_btnFolder->fontMetrics().horizontalAdvance(m_btnFolder->text()) + 24);
    connect(m_btnFolder, &QPushButton::clicked, this, &TfrmExport::m_btnFolderClick);

    auto *grid = new QGridLayout;
    grid->addWidget(m_rbSingle, 0, 0, 1, 3);
    grid->addWidget(m_rbXBEL, 1, 0, 1, 3);
    grid->addWidget(m_rbIndividual, 2, 0, 1, 3);
    // Row 3 stays empty, a 10-pixel gap between the modes and the folder.
    grid->setRowMinimumHeight(3, 10);
    grid->addWidget(m_lblFolder, 4, 0, 1, 3);
    grid->addWidget(m_edtFolder, 5, 0, 1, 2);
    grid->addWidget(m_btnFolder, 5, 2);

    QHBoxLayout *buttons = OkCancelRow(this, m_btnOK, QStringLiteral("m_btnOK"), m_btnCancel,
                                       QStringLiteral("m_btnCancel"));
    connect(m_btnOK, &QPushButton::clicked, this, &TfrmExport::m_btnOKClick);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(10);
    layout->addLayout(buttons);
    // The dialog takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmExport::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centred over the parent's top-level window on the first show only; m_placed keeps the show()
    // after an export from moving it again.
    if (!m_placed && parentWidget()) {
        m_placed = true;
        QRect placed = frameGeometry();
        placed.moveCenter(parentWidget()->window()->frameGeometry().center());
        move(placed.topLeft());
    }
}

void TfrmExport::m_btnFolderClick()
{
    const QString chosen = platform::chooseFolderFromDesktop(this, tr("请选择目录"));
    if (!chosen.isEmpty())
        m_edtFolder->setText(chosen);
}

// The individual mode has no target file, so no question about replacing is asked for it. The
// dialog hides while the progress window runs and shows again afterwards. A cancel returns quietly
// with the dialog still open. A failure shows its message and keeps the dialog open for another
// try.
void TfrmExport::m_btnOKClick()
{
    const QString destination = m_edtFolder->text();
    if (destination.isEmpty() || !QFileInfo(destination).isDir()) {
        platform::showError(this, tr("The destination folder does not exist!"));
        return;
    }
    const QString file = targetFile(destination);
    if (!file.isEmpty() && !mayWrite(file))
        return;
    // The export works on a copy, so nothing that happens to the book while
    // it runs can reach it.
    const ExportSnapshot snapshot = SnapshotForExport(m_folders ? m_folders() : std::vector<ExportFolder>());
    const bool single = m_rbSingle->isChecked();
    const bool xbel = m_rbXBEL->isChecked();
    ExportResult result;
    hide();
    RunWithProgress(parentWidget(), [&](const ImportControl &control) {
        if (xbel) {
            result = ExportXbel(snapshot.order, XbelPath(destination), control);
            CountWholeExport(result, snapshot.order);
        }
        else if (single)
            result = ExportBookmarkHtml(snapshot.order, destination, control);
        else
            result = ExportShortcutFiles(snapshot.order, destination, control);
    });
    show();
    if (result.cancelled)
        return;
    if (!result.ok) {
        platform::showError(this, result.message);
        return;
    }
    m_result = result;
    // For the individual mode the written path is the destination folder itself.
    m_written = file.isEmpty() ? QFileInfo(destination).absoluteFilePath() : file;
    accept();
}

// A mode that matches no object name leaves the current choice, m_rbSingle unless changed; the
// folder is set either way.
void TfrmExport::recall(const QString &mode, const QString &folder)
{
    for (QRadioButton *radio : {m_rbIndividual, m_rbSingle, m_rbXBEL})
        if (radio->objectName() == mode)
            radio->setChecked(true);
    m_edtFolder->setText(folder);
}

QString TfrmExport::chosenMode() const
{
    // When neither of the first two is checked, the individual mode is reported.
    return m_rbXBEL->isChecked() ? m_rbXBEL->objectName()
           : m_rbSingle->isChecked() ? m_rbSingle->objectName()
                                     : m_rbIndividual->objectName();
}

QString TfrmExport::targetFile(const QString &destination) const
{
    if (m_rbXBEL->isChecked())
        return QFileInfo(XbelPath(destination)).absoluteFilePath();
    if (m_rbSingle->isChecked())
        return QFileInfo(BookmarkHtmlPath(destination)).absoluteFilePath();
    return QString();
}

// The refusal check runs first, so it applies even when the file does not exist yet; replacing an
// existing file needs a yes.
bool TfrmExport::mayWrite(const QString &file)
{
    if (const QString refusal = ExportOntoDataFileRefusal(file, m_dataFile); !refusal.isEmpty()) {
        platform::showError(this, refusal);
        return false;
    }
    if (!QFileInfo::exists(file))
        return true;
    return platform::askYesNo(this, tr("文件 %1 已存在，要替换它吗？").arg(QDir::toNativeSeparators(file)),
                              platform::MsgKind::Warning);
}
