/*
 * Builds and runs the sync settings dialog, filling its fields from the stored sync settings and
 * wiring its buttons. OK and Sync now both go through keep(), which checks the fields, writes them
 * to Settings, hands any typed password and passphrase to the password store and then calls the
 * owner's setUp; Sync now then also calls syncNow. Stop sync only rewrites the stored setup with
 * sync turned off and calls stopSync. showPasswordState asks the store asynchronously and guards
 * its callback with a QPointer, because the answer may arrive after the dialog is gone.
 */
#include "sync/frmsync.h"

#include "platform/dialogbuttons.h"
#include "platform/messagebox.h"
#include "store/settings.h"
#include "sync/syncpassword.h"
#include "sync/syncsettings.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Sets the object name and returns the same widget, so creating, naming and assigning a widget fit
// on one line and each widget can be looked up by its name.
template <class Widget>
Widget *named(Widget *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

}  // namespace

TfrmSync::TfrmSync(Settings &settings, SyncPasswordStore &passwords, Actions actions, QWidget *parent)
    : QDialog(parent), m_settings(settings), m_passwords(passwords), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("frmSync"));
    setWindowTitle(tr("同步"));
    m_edtUrl = named(new QLineEdit(this), "m_edtUrl");
    m_edtUrl->setPlaceholderText(QStringLiteral("https://example.com/remote.php/dav/files/user/bookmarks.xbel"));
    m_edtUser = named(new QLineEdit(this), "m_edtUser");
    m_edtPassword = named(new QLineEdit(this), "m_edtPassword");
    m_edtPassword->setEchoMode(QLineEdit::Password);
    m_lblPassword = named(new QLabel(this), "m_lblPassword");
    m_lblPassword->setWordWrap(true);
    m_chkInsecure = named(new QCheckBox(tr("允许不加密的 HTTP 地址"), this), "m_chkInsecure");
    m_lblInsecure = named(new QLabel(tr("警告：不加密时，密码和书签以明文经过网络，任何能看到这段网络的人都能读到。"
                                                      "只用于本机或自己的局域网中的服务器。"),
                                     this),
                          "m_lblInsecure");
    m_lblInsecure->setWordWrap(true);
    m_chkSealed = named(new QCheckBox(tr("用同步口令加密服务器上的文件"), this), "m_chkSealed");
    m_edtPassphrase = named(new QLineEdit(this), "m_edtPassphrase");
    m_edtPassphrase->setEchoMode(QLineEdit::Password);
    m_lblSealed = named(new QLabel(tr("服务器只存加密后的文件，读不到书签。每台同步的电脑都要填写同样的口令；"
                                      "floccus 填写同样的口令也能同步这个文件。口令丢了，服务器上的文件就无法打开。"),
                                   this),
                        "m_lblSealed");
    m_lblSealed->setWordWrap(true);
    m_lblLast = named(new QLabel(this), "m_lblLast");
    m_lblLast->setWordWrap(true);
    m_btnSyncNow = named(new QPushButton(tr("立即同步"), this), "m_btnSyncNow");
    m_btnStopSync = named(new QPushButton(tr("停止同步"), this), "m_btnStopSync");

    auto *form = new QFormLayout;
    form->addRow(tr("服务器文件地址："), m_edtUrl);
    form->addRow(tr("用户名："), m_edtUser);
    form->addRow(tr("密码："), m_edtPassword);
    // An empty label keeps the password's note in the field column, right under the password
    // field.
    form->addRow(QString(), m_lblPassword);
    auto *commands = new QHBoxLayout;
    commands->addWidget(m_btnSyncNow);
    commands->addWidget(m_btnStopSync);
    commands->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_chkInsecure);
    layout->addWidget(m_lblInsecure);
    layout->addWidget(m_chkSealed);
    auto *sealedForm = new QFormLayout;
    sealedForm->addRow(tr("同步口令："), m_edtPassphrase);
    layout->addLayout(sealedForm);
    layout->addWidget(m_lblSealed);
    layout->addLayout(commands);
    layout->addWidget(m_lblLast);
    // The OK button connected further down comes from this row.
    layout->addLayout(OkCancelRow(this, m_btnOK, QStringLiteral("m_btnOK"), m_btnCancel, QStringLiteral("m_btnCancel")));
    // The width is fixed at 520; the height is whatever the laid-out contents need.
    resize(520, sizeHint().height());

    // The fields start from what is stored; the password itself is never shown, only whether one
    // is saved.
    const SyncSettings current = ReadSyncSettings(settings);
    m_edtUrl->setText(current.url);
    m_edtUser->setText(current.user);
    m_chkInsecure->setChecked(current.allowInsecure);
    // The warning is visible only while the insecure box is checked; the connect below keeps the
    // two in step afterwards.
    m_lblInsecure->setVisible(current.allowInsecure);
    m_chkSealed->setChecked(current.sealed);
    // The passphrase field is editable only while sealing is on; an already sealed setup may leave
    // it blank to keep the stored passphrase, which keep() allows.
    m_edtPassphrase->setEnabled(current.sealed);
    if (current.sealed)
        m_edtPassphrase->setPlaceholderText(tr("不填则用已保存的同步口令"));
    // With a valid last time the label reads the local time as yyyy-MM-dd HH:mm and the stored
    // outcome text; with no time, the text depends only on whether sync is enabled.
    if (current.lastTime.isValid())
        showOutcome(tr("上次同步 %1：%2")
                        .arg(current.lastTime.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")), current.lastOutcome));
    else
        showOutcome(current.enabled ? tr("还没有同步过。") : tr("同步未开启。"));

    // The note under the password fills in later, when the store answers.
    showPasswordState();

    connect(m_chkInsecure, &QCheckBox::toggled, m_lblInsecure, &QWidget::setVisible);
    connect(m_chkSealed, &QCheckBox::toggled, m_edtPassphrase, &QWidget::setEnabled);
    connect(m_btnOK, &QPushButton::clicked, this, &TfrmSync::m_btnOKClick);
    connect(m_btnSyncNow, &QPushButton::clicked, this, &TfrmSync::m_btnSyncNowClick);
    connect(m_btnStopSync, &QPushButton::clicked, this, &TfrmSync::m_btnStopSyncClick);
}

void TfrmSync::showOutcome(const QString &text)
{
    m_lblLast->setText(text);
}

void TfrmSync::showPasswordState()
{
    // The url and user come from Settings, not from the fields, so the note describes what is kept
    // rather than what is being typed.
    const SyncSettings current = ReadSyncSettings(m_settings);
    // The store may answer after the dialog has been destroyed; the QPointer is null then and the
    // callback does nothing.
    QPointer<TfrmSync> self(this);
    m_passwords.read(current.url, current.user, [self](const SyncPasswordResult &found) {
        if (!self)
            return;
        // No store answered, or the password found is held for this run only while storeMissing()
        // reports no store: the user is told it will be asked for on each run.
        if (!found.storeAnswered || (found.ofRun && SyncPasswordStore::storeMissing())) {
            self->m_edtPassword->setPlaceholderText(QString());
            self->m_lblPassword->setText(tr("没有可用的密码库，密码不会保存：每次启动 Linkery 后第一次同步时会询问密码。"));
        } else if (found.ok) {
            self->m_edtPassword->setPlaceholderText(tr("不填则用已保存的密码"));
            self->m_lblPassword->clear();
        } else {
            self->m_edtPassword->setPlaceholderText(QString());
            self->m_lblPassword->setText(tr("还没有保存密码。"));
        }
    });
}

bool TfrmSync::keep()
{
    // A password written into the address is taken out of it.
    const SyncAddress typed = SplitSyncAddress(m_edtUrl->text());
    // The stripped address replaces the typed one only when it held a password; a password already
    // in the password field wins over the one in the address.
    if (!typed.password.isEmpty()) {
        m_edtUrl->setText(typed.url);
        if (m_edtPassword->text().isEmpty())
            m_edtPassword->setText(typed.password);
    }
    // A user given in the address fills only an empty user field.
    if (m_edtUser->text().isEmpty())
        m_edtUser->setText(typed.user);
    // From here on, the address without credentials is what is checked and stored.
    const QString address = typed.url;
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        || url.path().isEmpty() || url.path().endsWith(u'/')) {
        platform::showError(this, tr("请填写服务器上书签文件的完整地址，例如 "
                                                    "https://example.com/remote.php/dav/files/user/bookmarks.xbel。"));
        m_edtUrl->setFocus();
        return false;
    }
    // Plain HTTP passes the shape check above but is kept only when the user has allowed it.
    if (scheme == QLatin1String("http") && !m_chkInsecure->isChecked()) {
        platform::showError(this, tr("这个地址不加密（HTTP）。要使用它，请勾选“允许不加密的 HTTP 地址”。"));
        return false;
    }
    // A passphrase is required only when sealing is newly turned on; a setup that was sealed
    // already keeps its stored passphrase when the field is blank.
    const bool wasSealed = ReadSyncSettings(m_settings).sealed;
    const bool sealed = m_chkSealed->isChecked();
    if (sealed && !wasSealed && m_edtPassphrase->text().isEmpty()) {
        platform::showError(this, tr("请填写同步口令。"));
        m_edtPassphrase->setFocus();
        return false;
    }
    // Settings are written before any secret, so a failed write leaves the store untouched and the
    // dialog open; the last argument true turns sync on.
    try {
        WriteSyncSetup(m_settings, address, m_edtUser->text(), m_chkInsecure->isChecked(), true);
        WriteSyncSealed(m_settings, sealed);
        // setUp may be empty, and then it is skipped.
        if (m_actions.setUp)
            m_actions.setUp();
    } catch (const SettingsWriteError &e) {
        platform::showError(this, e.message());
        return false;
    }
    if (!m_edtPassword->text().isEmpty()) {
        // This run has it at once; the secret store keeps it when there is one.
        m_passwords.write(address, m_edtUser->text(), m_edtPassword->text(), [](const SyncPasswordResult &) {});
        // The field is cleared so the password does not stay in the widget; the note refreshed
        // below then reports the saved state.
        m_edtPassword->clear();
    }
    // The passphrase is stored under its own owner name derived from the user, beside the server
    // password for the same address.
    const QString owner = SyncPassphraseOwner(m_edtUser->text());
    if (sealed && !m_edtPassphrase->text().isEmpty()) {
        m_passwords.write(address, owner, m_edtPassphrase->text(), [](const SyncPasswordResult &) {});
        m_edtPassphrase->clear();
        m_edtPassphrase->setPlaceholderText(tr("不填则用已保存的同步口令"));
    } else if (!sealed && wasSealed) {
        m_passwords.remove(address, owner, [](const SyncPasswordResult &) {});
        m_edtPassphrase->setPlaceholderText(QString());
    }
    // Refreshes the password note for the address and user just kept.
    showPasswordState();
    return true;
}

void TfrmSync::m_btnOKClick()
{
    // The dialog closes only when everything was kept; otherwise it stays open with the error
    // shown.
    if (keep())
        accept();
}

void TfrmSync::m_btnSyncNowClick()
{
    if (!keep())
        return;
    // This text stands until the owner reports the result through showOutcome.
    showOutcome(tr("正在同步..."));
    if (m_actions.syncNow)
        m_actions.syncNow();
}

void TfrmSync::m_btnStopSyncClick()
{
    // Stopping keeps the stored address, user and insecure flag and only turns sync off; unsaved
    // edits in the fields are not written.
    const SyncSettings current = ReadSyncSettings(m_settings);
    try {
        WriteSyncSetup(m_settings, current.url, current.user, current.allowInsecure, false);
    } catch (const SettingsWriteError &e) {
        platform::showError(this, e.message());
        return;
    }
    // stopSync is called only after the setting is written, so a failed write leaves a running
    // sync alone.
    if (m_actions.stopSync)
        m_actions.stopSync();
    showOutcome(tr("同步已停止，不再自动同步。"));
}
