/*
 * Builds and runs the dialog that switches the program to another data file. The constructor lays
 * out a greyed field showing the current path, an entry with a browse button, and an OK/Cancel
 * row. Each showing of the dialog refills the current-path field. OK resolves the typed path
 * against the current file's folder and hands it to the caller's switch function, closing only
 * when that function succeeds or the path already names the current file.
 */
#include "app/frmopen.h"

#include "platform/filedialog.h"
#include "platform/messagebox.h"
#include "platform/dialogbuttons.h"

#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmOpen::TfrmOpen(const QString &currentDataFile, SwitchFunction switchTo, QWidget *parent)
    : QDialog(parent),
      m_currentDataFile(currentDataFile),
      m_switchTo(std::move(switchTo))
{
    setObjectName(QStringLiteral("frmOpen"));
    setWindowTitle(tr("转换数据文件"));

    m_edtCurrent = new QLineEdit;
    m_edtCurrent->setObjectName(QStringLiteral("m_edtCurrent"));
    m_edtCurrent->setReadOnly(true);
    m_edtCurrent->setEnabled(false);  // shown grey: it only informs
    auto *current = new QFormLayout;
    current->addRow(tr("当前数据文件:"), m_edtCurrent);

    GroupBox1 = new QGroupBox(tr("切换到另一个数据文件"));
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *note = new QLabel(tr("创建一个新文件或者打开一个已有文件"));
    note->setObjectName(QStringLiteral("Label2"));
    m_edtOpen = new QLineEdit;
    m_edtOpen->setObjectName(QStringLiteral("m_edtOpen"));
    // Typed or picked; a relative path counts from the current file's folder.
    m_edtOpen->setPlaceholderText(tr("输入文件路径，或按 ... 选择"));
    m_btnOpen = new QPushButton(tr("浏览..."));
    m_btnOpen->setObjectName(QStringLiteral("m_btnOpen"));
    // Without auto-default, the browse button does not become the dialog's default button when it
    // takes the focus.
    m_btnOpen->setAutoDefault(false);
    // The button is as wide as its caption plus 24 pixels of margin, so the path field takes all
    // the rest of the row.
    m_btnOpen->setFixedWidth(m_btnOpen->fontMetrics().horizontalAdvance(m_btnOpen->text()) + 24);
    auto *pick = new QHBoxLayout;
    pick->addWidget(m_edtOpen, 1);
    pick->addWidget(m_btnOpen);
    auto *group = new QVBoxLayout(GroupBox1);
    group->addWidget(note);
    group->addLayout(pick);

    QHBoxLayout *buttons = OkCancelRow(this, m_btnOK, QStringLiteral("m_btnOK"), m_btnCancel,
                                       QStringLiteral("m_btnCancel"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(current);
    layout->addWidget(GroupBox1);
    layout->addStretch(1);
    layout->addLayout(buttons);
    setMinimumWidth(440);

    connect(m_btnOpen, &QPushButton::clicked, this, &TfrmOpen::m_btnOpenClick);
    connect(m_btnOK, &QPushButton::clicked, this, &TfrmOpen::m_btnOKClick);
}

void TfrmOpen::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TfrmOpen::FormShow()
{
    m_edtCurrent->setText(m_currentDataFile);
    // Puts the cursor at the start, so a path longer than the field shows its beginning.
    m_edtCurrent->setCursorPosition(0);
}

void TfrmOpen::m_btnOpenClick()
{
    platform::FileRequest request;
    request.mode = platform::FileMode::OpenOrNew;
    request.caption = tr("打开");
    // The picker opens in the current data file's folder.
    request.directory = QFileInfo(m_currentDataFile).absolutePath();
    request.filter = tr("Linkery 文件 (*.lkb *.LKB)");
    request.defaultSuffix = QStringLiteral("LKB");
    const QString chosen = platform::chooseFile(this, request);
    if (!chosen.isEmpty())
        m_edtOpen->setText(chosen);
}

void TfrmOpen::m_btnOKClick()
{
    const QString typed = m_edtOpen->text().trimmed();
    // An absolute typed path comes back unchanged. A relative one counts from the current file's
    // folder: "old.LKB" with "/data/Record.LKB" current gives "/data/old.LKB".
    const QString path = typed.isEmpty() ? typed : QFileInfo(m_currentDataFile).absoluteDir().absoluteFilePath(typed);
    if (path.isEmpty()) {
        platform::showInformation(this, tr("Please give a file name !"));
        return;
    }
    // A plain string comparison: the current file spelled another way still goes to the switch
    // function.
    if (path == m_currentDataFile) {
        accept();
        return;
    }
    // A refused switch keeps everything as it was; the dialog stays open so
    // another file can be chosen.
    if (m_switchTo(path))
        accept();
}
