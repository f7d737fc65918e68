/*
 * Drives the two password dialogs through their widgets and keys the way a person would, then
 * checks what each leaves behind. TfrmSetPwd edits a URLBOOK_T's password field, storing a hex
 * digest of what was typed. TfrmEntry is built from such a digest and accepts only the password
 * that matches it. The helpers send key events straight to a widget, wait for a dialog to become
 * the active window before focus is read, and drain the message boxes the platform layer records,
 * so a test can assert on exactly one box or on none. Each test builds its own book, owner and
 * dialog, so no case inherits another's state.
 */
#include "platform/codepage.h"
#include "platform/messagebox.h"
#include "store/frmentry.h"
#include "store/frmsetpwd.h"
#include "store/urlbook.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

using platform::MsgButtons;
using platform::MsgKind;
using platform::ShownMessage;

namespace {

const std::string kDigestAbc = "900150983cd24fb0d6963f7d28e17f72";  // MD5("abc")
// The starting digest in the tests that must leave the book unchanged; it differs from every
// digest these tests expect a dialog to store.
const std::string kOldDigest = "0123456789abcdef0123456789abcdef";

// Finds a named descendant of the given type. EXPECT_NE only records a failure and carries on, so
// a missing child comes back as null and each caller must still ASSERT_NE before using it.
template <typename T>
T *child(QWidget *parent, const char *name)
{
    T *found = parent->findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << "no child named " << name;
    return found;
}

// The text of the label that a form row pairs with `field`.
QString labelFor(QWidget *dialog, QWidget *field)
{
    // Scans every label in the dialog for the one whose buddy is the field. A field with no buddy
    // label gives an empty string, which then fails the comparison with the expected label.
    for (QLabel *label : dialog->findChildren<QLabel *>())
        if (label->buddy() == field)
            return label->text();
    return QString();
}

// Shows the dialog as the active window so focus can be read back.
void showActive(QWidget *dialog)
{
    dialog->show();
    dialog->activateWindow();
    // Activation goes through the window system and arrives as events, so the loop pumps events in
    // slices of up to 20 ms until the dialog is active or five seconds have passed; without this,
    // focusWidget could still name a previous window.
    QDeadlineTimer deadline(5000);
    while (!dialog->isActiveWindow() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(dialog->isActiveWindow());
}

// Presses and releases a key on `target`, as typing would.
void keyClick(QWidget *target, int key, const QString &text = QString())
{
    // sendEvent delivers synchronously and straight to target, bypassing focus, so the widget has
    // handled the key before this returns; a key a line edit does not take, such as Return or
    // Escape, passes on to the dialog.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

// Qt's key codes for letters are their upper-case code points, so 'a' is sent as Qt::Key_A
// carrying the text "a"; it is the text, not the key code, that a line edit inserts.
void typeText(QWidget *target, const QString &text)
{
    for (QChar ch : text)
        keyClick(target, ch.toUpper().unicode(), QString(ch));
}

void expectOneBox(MsgKind kind, const QString &text)
{
    // takeShownMessages hands over the boxes recorded so far and empties the list, so a later call
    // sees only boxes shown after this one. An ASSERT_EQ failure in a void helper ends only the
    // helper, not the calling test.
    const QList<ShownMessage> shown = platform::testing::takeShownMessages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].kind, kind);
    // Every box checked through this helper must carry only an OK button.
    EXPECT_EQ(shown[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(shown[0].text, text);
}

class PasswordDialogs : public ::testing::Test {
protected:
    // platform::testing::reset runs on both sides of every test, so whatever it clears cannot
    // carry from one test into the next.
    void SetUp() override { platform::testing::reset(); }
    void TearDown() override { platform::testing::reset(); }
};

using SetPwdDialog = PasswordDialogs;
using EntryDialog = PasswordDialogs;

}  // namespace

// ---------------------------------------------------------------- TfrmSetPwd

TEST_F(SetPwdDialog, CentredOnOwner)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget owner;
    // The owner sits 20 and 30 pixels in from the top-left of the available area, away from the
    // screen's middle, so centring on the owner and centring on the screen give different places.
    owner.setGeometry(screen.left() + 20, screen.top() + 30, 500, 400);
    owner.show();
    URLBOOK_T book;
    TfrmSetPwd dlg(book, &owner);
    dlg.show();
    const QPoint offset = dlg.frameGeometry().center() - owner.frameGeometry().center();
    // manhattanLength is |x| + |y|, so an offset of (1,1) passes and (2,1) fails; the slack allows
    // for integer rounding of odd sizes.
    EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
}

// Enter in a field presses OK, the default button.
TEST_F(SetPwdDialog, EnterSetsThePassword)
{
    URLBOOK_T book;
    QWidget owner;
    TfrmSetPwd dlg(book, &owner);
    showActive(&dlg);
    typeText(dlg.m_edtPassword, QStringLiteral("abc"));
    typeText(dlg.m_edtConfirm, QStringLiteral("abc"));
    // The confirm field does not take Return, so the key reaches the dialog, which presses OK: the
    // two fields are compared, the digest is stored and the dialog closes.
    keyClick(dlg.m_edtConfirm, Qt::Key_Return);

    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(book.password, kDigestAbc);
    expectOneBox(MsgKind::Information, QStringLiteral("Password has been changed successfully."));
}

TEST_F(SetPwdDialog, CancelAndEscapeLeaveTheBookAlone)
{
    // Each way runs on a fresh book, owner and dialog, so the second pass is not affected by the
    // first dialog having closed.
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel button");
        URLBOOK_T book;
        book.password = kOldDigest;
        QWidget owner;
        TfrmSetPwd dlg(book, &owner);
        showActive(&dlg);
        // setText fills the fields without key events, since only the way of leaving is under test
        // here.
        dlg.m_edtPassword->setText(QStringLiteral("abc"));
        dlg.m_edtConfirm->setText(QStringLiteral("abc"));
        if (escape)
            keyClick(dlg.m_edtConfirm, Qt::Key_Escape);
        else
            dlg.m_btnCancel->click();

        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        EXPECT_EQ(book.password, kOldDigest);
        // Leaving without OK shows no box at all.
        EXPECT_TRUE(platform::testing::takeShownMessages().isEmpty());
    }
}

// The two fields must match exactly: no trimming, no case folding.
TEST_F(SetPwdDialog, MismatchIsRefusedAndKeepsTheFields)
{
    // Each pair differs in one way that a loose comparison would forgive: one letter, case only, a
    // trailing blank, or one side empty.
    const QString pairs[][2] = {
        {QStringLiteral("abc"), QStringLiteral("abd")},
        {QStringLiteral("abc"), QStringLiteral("ABC")},
        {QStringLiteral("abc"), QStringLiteral("abc ")},
        {QString(), QStringLiteral("abc")},
        {QStringLiteral("abc"), QString()},
    };
    for (const auto &pair : pairs) {
        SCOPED_TRACE(qPrintable(QStringLiteral("[%1] vs [%2]").arg(pair[0], pair[1])));
        URLBOOK_T book;
        book.password = kOldDigest;
        QWidget owner;
        TfrmSetPwd dlg(book, &owner);
        showActive(&dlg);
        dlg.m_edtPassword->setText(pair[0]);
        dlg.m_edtConfirm->setText(pair[1]);
        // Focus is put on the confirm field first, so finding it on the password field afterwards
        // shows the dialog moved it there after the refusal.
        dlg.m_edtConfirm->setFocus();
        dlg.m_btnOk->click();

        expectOneBox(MsgKind::Error, QStringLiteral("Password is not consistent with Confirm."));
        EXPECT_TRUE(dlg.isVisible());
        // result() is still Rejected, the value a QDialog holds before anything accepts it,
        // because the dialog stayed open.
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        EXPECT_EQ(book.password, kOldDigest);
        EXPECT_EQ(dlg.m_edtPassword->text(), pair[0]);
        EXPECT_EQ(dlg.m_edtConfirm->text(), pair[1]);
        EXPECT_EQ(QApplication::focusWidget(), dlg.m_edtPassword);
    }
}

TEST_F(SetPwdDialog, OkStoresTheDigestOfWhatWasTyped)
{
    struct Case {
        QString password;
        std::string digest;
        QString message;
    };
    // Each case goes through OK with both fields equal. An empty password clears the book's digest
    // to an empty string and reports the password as canceled, yet the dialog still accepts.
    const Case cases[] = {
        {QStringLiteral("abc"), kDigestAbc, QStringLiteral("Password has been changed successfully.")},
        // Blanks are a password like any other.
        {QStringLiteral("   "), "628631f07321b22d8c176c200c855e1b",
         QStringLiteral("Password has been changed successfully.")},
        {QString(), std::string(), QStringLiteral("Password has been canceled.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(QLatin1Char('[') + c.password + QLatin1Char(']')));
        URLBOOK_T book;
        book.password = kOldDigest;
        QWidget owner;
        TfrmSetPwd dlg(book, &owner);
        // A plain show() is enough here, because no keys are typed and focus is never read.
        dlg.show();
        dlg.m_edtPassword->setText(c.password);
        dlg.m_edtConfirm->setText(c.password);
        dlg.m_btnOk->click();

        EXPECT_EQ(book.password, c.digest);
        expectOneBox(MsgKind::Information, c.message);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_FALSE(dlg.isVisible());
    }
}

// The digest covers the password's bytes in the configured code page.
TEST_F(SetPwdDialog, DigestUsesTheNarrowCodePage)
{
    const QString previous = platform::codePage();
    // The earlier code page is kept so it can be put back; under GBK, the two Chinese characters
    // are hashed as their GBK bytes.
    ASSERT_TRUE(platform::setCodePage(QStringLiteral("GBK")));
    URLBOOK_T book;
    QWidget owner;
    TfrmSetPwd dlg(book, &owner);
    dlg.show();
    dlg.m_edtPassword->setText(QStringLiteral("密码"));
    dlg.m_edtConfirm->setText(QStringLiteral("密码"));
    dlg.m_btnOk->click();
    // The code page is put back before the checks, so a failing expectation still leaves the next
    // test with the earlier one.
    platform::setCodePage(previous);

    EXPECT_EQ(book.password, "d2f0a637706a4ff67f6a21ed070aa25c");  // MD5 of C3 DC C2 EB
}

TEST_F(SetPwdDialog, ExecReturnsAcceptedAfterOk)
{
    URLBOOK_T book;
    QWidget owner;
    TfrmSetPwd dlg(book, &owner);
    // exec() blocks in its own event loop, so the filling and the click are queued with a
    // zero-delay timer. They run once that loop starts, and the click on OK ends it with Accepted.
    QTimer::singleShot(0, &dlg, [&dlg] {
        dlg.m_edtPassword->setText(QStringLiteral("abc"));
        dlg.m_edtConfirm->setText(QStringLiteral("abc"));
        dlg.m_btnOk->click();
    });
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_EQ(book.password, kDigestAbc);
}

// ----------------------------------------------------------------- TfrmEntry

// What a person meets in each password dialog: its title, each field with
// its label, what is typed hidden, the first field ready for typing, and
// the two buttons, Enter pressing the first.
TEST_F(PasswordDialogs, WhatEachDialogShowsAndHides)
{
    URLBOOK_T book;
    QWidget owner;
    // setPwd has an owner and entry has none; both are held to the same checks.
    TfrmSetPwd setPwd(book, &owner);
    TfrmEntry entry(kDigestAbc);
    // Each row names a dialog, its title, its fields with the text of their labels (first the one
    // that must hold focus), and its notes, meaning labels with no buddy that must appear
    // somewhere in it.
    const struct {
        QDialog *dialog;
        QString title;
        QList<std::pair<const char *, QString>> fields;  // objectName, label
        QStringList notes;
    } cases[] = {
        {&setPwd, QStringLiteral("设置/更改密码"),
         {{"m_edtPassword", QStringLiteral("密码:")}, {"m_edtConfirm", QStringLiteral("确认:")}},
         {QStringLiteral("该文件在下次打开时，会提醒你输入密码"), QStringLiteral("(如果取消密码,保持空白)")}},
        {&entry, QStringLiteral("检验"), {{"m_edtPwd", QStringLiteral("密码:")}}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        EXPECT_EQ(c.dialog->windowTitle(), c.title);
        QStringList notes;
        // A label with no buddy belongs to no field, so it counts as a note; notes only have to be
        // present, in any order.
        for (QLabel *label : c.dialog->findChildren<QLabel *>())
            if (!label->buddy())
                notes << label->text();
        for (const QString &note : c.notes)
            EXPECT_TRUE(notes.contains(note)) << note.toStdString();
        // showActive comes after the title and notes, which need no focus, and before focusWidget
        // is read.
        showActive(c.dialog);
        auto *first = child<QLineEdit>(c.dialog, c.fields.first().first);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(QApplication::focusWidget(), first);
        for (const auto &[name, label] : c.fields) {
            auto *field = child<QLineEdit>(c.dialog, name);
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(labelFor(c.dialog, field), label);
            typeText(field, QStringLiteral("abc"));
            EXPECT_EQ(field->text(), "abc");
            // text() holds what was typed, while displayText() is what is drawn, so a masked echo
            // mode makes the two differ.
            EXPECT_FALSE(field->displayText().contains("abc")) << "typed characters are hidden";
        }
        auto *ok = child<QPushButton>(c.dialog, "m_btnOk");
        auto *cancel = child<QPushButton>(c.dialog, "m_btnCancel");
        ASSERT_TRUE(ok && cancel);
        EXPECT_EQ(ok->text(), QStringLiteral("确定"));
        EXPECT_EQ(cancel->text(), QStringLiteral("取消"));
        // Return on the first field accepts both dialogs here, since every field now holds abc,
        // and abc matches the digest the entry dialog was built with.
        keyClick(first, Qt::Key_Return);
        EXPECT_EQ(c.dialog->result(), QDialog::Accepted) << "Enter presses 确定";
        // Hidden so the next dialog can become the active window without this one in front.
        c.dialog->hide();
    }
}

// Centred on the screen, not on an owner placed away from the middle.
TEST_F(EntryDialog, CentredOnTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget owner;
    owner.setGeometry(screen.left() + 20, screen.top() + 30, 300, 200);
    owner.show();
    // An owner is passed, but the dialog's centre must still lie within 2 pixels of the middle of
    // the screen's available area.
    TfrmEntry dlg(kDigestAbc, &owner);
    dlg.show();
    const QPoint offset = dlg.frameGeometry().center() - screen.center();
    EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
}

TEST_F(EntryDialog, WrongPasswordsAreRefusedUntilTheRightOne)
{
    TfrmEntry dlg(kDigestAbc);
    showActive(&dlg);
    // Refused: another case, an empty field, blanks around the right one.
    // There is no limit on the number of tries.
    for (const QString &wrong : {QStringLiteral("ABC"), QString(), QStringLiteral(" abc"),
                                 QStringLiteral("abcd")}) {
        SCOPED_TRACE(qPrintable(QLatin1Char('[') + wrong + QLatin1Char(']')));
        dlg.m_edtPwd->setText(wrong);
        // Focus moves to Cancel before each try, so finding it back in the password field shows
        // the dialog refocused the field after the warning.
        dlg.m_btnCancel->setFocus();
        dlg.m_btnOk->click();

        expectOneBox(MsgKind::Warning, QStringLiteral("密码不正确！"));
        EXPECT_TRUE(dlg.isVisible());
        // The field is emptied after every refusal, so the next try starts blank.
        EXPECT_TRUE(dlg.m_edtPwd->text().isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), dlg.m_edtPwd);
    }

    // The field is empty from the last refusal, so typing gives exactly abc, and Return then
    // accepts without any further box.
    typeText(dlg.m_edtPwd, QStringLiteral("abc"));
    keyClick(dlg.m_edtPwd, Qt::Key_Return);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(platform::testing::takeShownMessages().isEmpty());
}

// A book whose digest is that of the empty string opens with an empty field.
TEST_F(EntryDialog, EmptyFieldIsCheckedLikeAnyPassword)
{
    TfrmEntry dlg("d41d8cd98f00b204e9800998ecf8427e");
    dlg.show();
    // OK is pressed with the field never touched: its empty text is checked against the digest,
    // which matches here, so the dialog accepts without a box.
    dlg.m_btnOk->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(platform::testing::takeShownMessages().isEmpty());
}

TEST_F(EntryDialog, CancelEscapeAndCloseReject)
{
    enum Way { CancelButton, EscapeKey, CloseBox };
    for (Way way : {CancelButton, EscapeKey, CloseBox}) {
        // SCOPED_TRACE prints the enumerator's number: 0 for the Cancel button, 1 for Escape, 2
        // for the close box.
        SCOPED_TRACE(way);
        TfrmEntry dlg(kDigestAbc);
        showActive(&dlg);
        dlg.m_edtPwd->setText(QStringLiteral("abc"));
        switch (way) {
        case CancelButton: dlg.m_btnCancel->click(); break;
        case EscapeKey: keyClick(dlg.m_edtPwd, Qt::Key_Escape); break;
        // close() on a visible QDialog goes through its close event and rejects, the same as
        // Cancel.
        case CloseBox: dlg.close(); break;
        }
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        EXPECT_TRUE(platform::testing::takeShownMessages().isEmpty());
    }
}

TEST_F(EntryDialog, ExecAfterAWrongTry)
{
    TfrmEntry dlg(kDigestAbc);
    // Both tries run in one queued call inside exec's loop. The first, abd, is refused and leaves
    // one warning; the second accepts and ends the loop, so exactly one box is left to read after
    // exec returns.
    QTimer::singleShot(0, &dlg, [&dlg] {
        dlg.m_edtPwd->setText(QStringLiteral("abd"));
        dlg.m_btnOk->click();
        dlg.m_edtPwd->setText(QStringLiteral("abc"));
        dlg.m_btnOk->click();
    });
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    expectOneBox(MsgKind::Warning, QStringLiteral("密码不正确！"));
}
