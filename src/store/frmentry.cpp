/*
 * Builds the password prompt: one masked field and an OK/Cancel row, centred on a screen the first
 * time it is shown. OK hashes the typed text through the narrow code page and compares it with the
 * digest given to the constructor. A match accepts the dialog; a mismatch warns, empties the field
 * and keeps the dialog open for another try. Only OK is connected to a handler here.
 */
#include "store/frmentry.h"

#include "platform/codepage.h"
#include "platform/messagebox.h"
#include "store/md5.h"
#include "platform/dialogbuttons.h"

#include <QCursor>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <utility>

namespace {

// Centres `dialog` on the available area of the owner's screen, or with no
// owner of the screen under the mouse pointer.
void centreOnScreen(QWidget *dialog, QWidget *owner)
{
    // With an owner, the owner's screen; without one, the screen under the mouse pointer, then the
    // primary screen when the pointer is on none.
    QScreen *screen = owner ? owner->screen() : QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // With no screen at all, the dialog is left where the window system put it.
    if (!screen)
        return;
    // A rectangle of the dialog's frame size, centred on the usable area; e.g. a 400x150 frame on
    // an area from (0,0) sized 1920x1040 gets its top-left at (760,445).
    QRect placed(QPoint(), dialog->frameGeometry().size());
    placed.moveCenter(screen->availableGeometry().center());
    dialog->move(placed.topLeft());
}

}  // namespace

TfrmEntry::TfrmEntry(std::string expectedDigest, QWidget *owner)
    : QDialog(owner),
      m_expectedDigest(std::move(expectedDigest))
{
    setWindowTitle(tr("检验"));

    m_edtPwd = new QLineEdit(this);
    m_edtPwd->setObjectName(QStringLiteral("m_edtPwd"));
    m_edtPwd->setEchoMode(QLineEdit::Password);
    m_edtPwd->setMinimumWidth(fontMetrics().averageCharWidth() * 40);

    auto *fields = new QFormLayout;
    fields->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    fields->addRow(tr("密码:"), m_edtPwd);

    QHBoxLayout *buttons = OkCancelRow(this, m_btnOk, QStringLiteral("m_btnOk"), m_btnCancel,
                                       QStringLiteral("m_btnCancel"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_btnOk, &QPushButton::clicked, this, &TfrmEntry::m_btnOkClick);

    m_edtPwd->setFocus();
}

void TfrmEntry::showEvent(QShowEvent *event)
{
    // Placed only on the first show, so later shows keep wherever the user moved it.
    if (!m_placed) {
        m_placed = true;
        centreOnScreen(this, parentWidget());
    }
    QDialog::showEvent(event);
}

void TfrmEntry::m_btnOkClick()
{
    // An empty field is checked like any other password: it can only match
    // the digest of the empty string.
    if (PasswordDigest(platform::toNarrow(m_edtPwd->text())) != m_expectedDigest) {
        platform::showWarning(this, tr("密码不正确！"));
        m_edtPwd->clear();
        m_edtPwd->setFocus();
        return;
    }
    accept();
}
