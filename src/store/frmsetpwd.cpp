/*
 * Builds the dialog that sets, changes or removes a book's password: three labels, a password and
 * a confirm field, and an OK/Cancel row, placed over the owner's window the first time it is
 * shown. OK accepts only when both fields hold the same text. It then writes into the book either
 * an empty digest, when the field is blank, or the digest of the text in the narrow code page,
 * tells the user which happened and closes. AskNewPasswordDigest runs the dialog over a book of
 * its own holding only the current digest, so the caller's book changes only through what the
 * function returns.
 */
#include "store/frmsetpwd.h"

#include "platform/codepage.h"
#include "platform/messagebox.h"
#include "store/md5.h"
#include "store/urlbook.h"
#include "platform/dialogbuttons.h"

#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Centres `dialog` over `owner`'s window, kept on the owner's screen; with no
// owner, on the primary screen.
void centreOnOwner(QWidget *dialog, QWidget *owner)
{
    // The owner's screen and its usable area; with no owner and no primary screen the area is an
    // empty QRect, which is not valid.
    QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    const QRect target = owner ? owner->window()->frameGeometry() : available;
    // Nothing to centre on: no owner and no screen, or an owner window with no valid frame yet.
    if (!target.isValid())
        return;
    QRect placed(QPoint(), dialog->frameGeometry().size());
    placed.moveCenter(target.center());
    // Pulled back inside the usable area, right and bottom first, then left and top, so a dialog
    // larger than the area keeps its top-left corner visible. E.g. a 400-wide dialog centred at
    // x=1850 on an area ending at 1919 spans 1651..2050 and is moved to 1520..1919.
    if (available.isValid()) {
        placed.moveRight(std::min(placed.right(), available.right()));
        placed.moveBottom(std::min(placed.bottom(), available.bottom()));
        placed.moveLeft(std::max(placed.left(), available.left()));
        placed.moveTop(std::max(placed.top(), available.top()));
    }
    dialog->move(placed.topLeft());
}

}  // namespace

TfrmSetPwd::TfrmSetPwd(URLBOOK_T &book, QWidget *owner)
    : QDialog(owner),
      m_book(book)
{
    setWindowTitle(tr("设置/更改密码"));

    m_lblAskedOnOpen = new QLabel(tr("该文件在下次打开时，会提醒你输入密码"), this);
    m_lblAskedOnOpen->setObjectName(QStringLiteral("m_lblAskedOnOpen"));
    QFont bold = m_lblAskedOnOpen->font();
    bold.setBold(true);
    m_lblAskedOnOpen->setFont(bold);
    m_lblAskedOnOpen->setWordWrap(true);

    m_lblBlankRemoves = new QLabel(tr("(如果取消密码,保持空白)"), this);
    m_lblBlankRemoves->setObjectName(QStringLiteral("m_lblBlankRemoves"));

    // One width for the explanatory label and both fields, about 40 average characters.
    const int fieldWidth = fontMetrics().averageCharWidth() * 40;

    // What the password does, and what it does not.
    m_lblWhat = new QLabel(tr("密码只在 Linkery 打开这个数据文件时要求输入；"
                              "数据文件本身并不加密，其他程序仍能读出其中的网址。"),
                           this);
    m_lblWhat->setObjectName(QStringLiteral("m_lblWhat"));
    m_lblWhat->setWordWrap(true);
    m_lblWhat->setMinimumWidth(fieldWidth);

    m_edtPassword = new QLineEdit(this);
    m_edtPassword->setObjectName(QStringLiteral("m_edtPassword"));
    m_edtPassword->setEchoMode(QLineEdit::Password);
    m_edtPassword->setMinimumWidth(fieldWidth);

    m_edtConfirm = new QLineEdit(this);
    m_edtConfirm->setObjectName(QStringLiteral("m_edtConfirm"));
    m_edtConfirm->setEchoMode(QLineEdit::Password);
    m_edtConfirm->setMinimumWidth(fieldWidth);

    auto *fields = new QFormLayout;
    fields->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    fields->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fields->addRow(tr("密码:"), m_edtPassword);
    fields->addRow(tr("确认:"), m_edtConfirm);

    QHBoxLayout *buttons = OkCancelRow(this, m_btnOk, QStringLiteral("m_btnOk"), m_btnCancel,
                                       QStringLiteral("m_btnCancel"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_lblAskedOnOpen);
    layout->addWidget(m_lblBlankRemoves);
    layout->addWidget(m_lblWhat);
    layout->addSpacing(6);
    layout->addLayout(fields);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_btnOk, &QPushButton::clicked, this, &TfrmSetPwd::m_btnOkClick);

    m_edtPassword->setFocus();
}

void TfrmSetPwd::showEvent(QShowEvent *event)
{
    if (!m_placed) {
        m_placed = true;
        centreOnOwner(this, parentWidget());
    }
    QDialog::showEvent(event);
}

void TfrmSetPwd::m_btnOkClick()
{
    const QString password = m_edtPassword->text();
    // Compared exactly, so fields that differ only in blanks are refused; the dialog stays open
    // and the book is not touched.
    if (password != m_edtConfirm->text()) {
        platform::showError(this, tr("Password is not consistent with Confirm."));
        m_edtPassword->setFocus();
        return;
    }

    // The password counts exactly as typed: blanks are part of it.
    m_book.password = password.isEmpty() ? std::string()
                                         : PasswordDigest(platform::toNarrow(password));

    // Chosen from the typed text, not from whether the digest changed: typing the current password
    // again still reports a change.
    platform::showInformation(this, password.isEmpty()
                                        ? tr("Password has been canceled.")
                                        : tr("Password has been changed successfully."));
    accept();
}

std::optional<std::string> AskNewPasswordDigest(const std::string &current, QWidget *owner)
{
    // The dialog writes only into this book, which holds nothing but the digest.
    URLBOOK_T digestOnly;
    digestOnly.password = current;
    TfrmSetPwd dialog(digestOnly, owner);
    // Cancelling and accepting an unchanged digest both give no value; e.g. OK with blank fields
    // when the book had no password leaves the digest empty, equal to `current`.
    if (dialog.exec() != QDialog::Accepted || digestOnly.password == current)
        return std::nullopt;
    return digestOnly.password;
}
