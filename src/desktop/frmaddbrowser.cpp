/*
 * Dialog for entering one browser: a name field, a program path that only a file chooser or
 * setEntry fills, and a default checkbox. The path is kept unquoted in m_path while the read-only
 * field shows its QuoteBrowserField form. setEntry fills all three controls for editing an entry.
 * OK accepts only when the name and the path are both non-blank after TrimBlanks; the name is
 * returned untrimmed.
 */
#include "desktop/frmaddbrowser.h"

#include "desktop/browserlist.h"
#include "model/trimming.h"
#include "platform/dialogbuttons.h"
#include "platform/filedialog.h"
#include "platform/messagebox.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kFieldWidth = 280;
}

TfrmAddBrowser::TfrmAddBrowser(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("添加浏览器"));

    m_edtName = new QLineEdit(this);
    m_edtName->setObjectName(QStringLiteral("m_edtName"));
    m_edtName->setMinimumWidth(kFieldWidth);
    m_edtPath = new QLineEdit(this);
    m_edtPath->setObjectName(QStringLiteral("m_edtPath"));
    // Read-only, so the path only comes through setPath and m_path always matches what the field
    // shows.
    m_edtPath->setReadOnly(true);
    m_edtPath->setMinimumWidth(kFieldWidth);
    m_btnPath = new QPushButton(tr("浏览器..."), this);
    m_btnPath->setObjectName(QStringLiteral("m_btnPath"));
    // Not an auto-default button, so Enter in the name field does not open the file chooser.
    m_btnPath->setAutoDefault(false);
    m_cbDefault = new QCheckBox(tr("默认"), this);
    m_cbDefault->setObjectName(QStringLiteral("m_cbDefault"));

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(tr("名称:"), this), 0, 0);
    fields->addWidget(m_edtName, 0, 1);
    fields->addWidget(new QLabel(tr("程序:"), this), 1, 0);
    fields->addWidget(m_edtPath, 1, 1);
    fields->addWidget(m_btnPath, 1, 2);
    fields->addWidget(m_cbDefault, 2, 1);

    QHBoxLayout *buttons = OkCancelRow(this, m_btnOK, QStringLiteral("m_btnOK"), m_btnCancel,
                                       QStringLiteral("m_btnCancel"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_btnPath, &QPushButton::clicked, this, &TfrmAddBrowser::m_btnPathClick);
    connect(m_btnOK, &QPushButton::clicked, this, &TfrmAddBrowser::m_btnOKClick);
    m_edtName->setFocus();
}

void TfrmAddBrowser::setEntry(const QString &name, const QString &path, bool isDefault)
{
    m_edtName->setText(name);
    setPath(path);
    m_cbDefault->setChecked(isDefault);
}

QString TfrmAddBrowser::name() const
{
    return m_edtName->text();
}

bool TfrmAddBrowser::isDefault() const
{
    return m_cbDefault->isChecked();
}

void TfrmAddBrowser::setPath(const QString &path)
{
    m_path = path;
    // An empty path shows an empty field rather than a pair of quotes; /usr/bin/firefox shows as
    // "/usr/bin/firefox".
    m_edtPath->setText(path.isEmpty() ? QString() : QuoteBrowserField(path));
    // Position 0 shows the start of a long path.
    m_edtPath->setCursorPosition(0);
}

void TfrmAddBrowser::m_btnPathClick()
{
    platform::FileRequest request;
    request.mode = platform::FileMode::Program;
    request.filter = tr("程序文件 (*)");
    // The chooser starts in the folder of the program already chosen.
    if (!m_path.isEmpty())
        request.directory = QFileInfo(m_path).absolutePath();
    const QString chosen = platform::chooseFile(this, request);
    // A cancelled chooser returns an empty string and leaves the path as it was.
    if (!chosen.isEmpty())
        setPath(chosen);
}

void TfrmAddBrowser::m_btnOKClick()
{
    if (TrimBlanks(name()).isEmpty() || TrimBlanks(m_path).isEmpty()) {
        // The warning keeps the dialog open so that the fields can be completed.
        platform::showWarning(this, tr("请输入名称和程序路径！"));
        return;
    }
    accept();
}
