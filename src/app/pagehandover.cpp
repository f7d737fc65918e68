/*
 * Takes page addresses handed over the single-instance socket, answers each sender at once with a
 * compact JSON answer, and opens the page dialog for the valid ones. handle parses the payload: a
 * refused address is answered right away and its reason is shown in an error box later, from the
 * event loop. A valid address goes through the waiter's whenFree, either to open or to a busy
 * answer. open fills the dialog, answers with what the dialog actually shows, runs it modally and,
 * when it is accepted, stores the chosen folder's path so the next page starts in that folder. The
 * free functions serialise, parse and phrase that answer for the sending start.
 */
#include "app/pagehandover.h"

#include "app/clihandover.h"
#include "web/pageaddress.h"
#include "model/bookpaths.h"
#include "organise/bookviews.h"
#include "organise/frmurl.h"
#include "platform/messagebox.h"
#include "store/settings.h"

#include <QCoreApplication>
#include <QApplication>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

namespace {

// Linkery.ini: the folder the last page handed over went into.
const QString kPageSection = QStringLiteral("PAGE");
const QString kFolderKey = QStringLiteral("FOLDER");

// One table of key names and members, shared by writing and reading, so both sides always agree on
// every JSON key.
const std::pair<const char *, QString PageAnswer::*> kFields[] = {
    {"status", &PageAnswer::status}, {"address", &PageAnswer::address}, {"title", &PageAnswer::title},
    {"remark", &PageAnswer::remark}, {"folder", &PageAnswer::folder},   {"note", &PageAnswer::note},
    {"message", &PageAnswer::message},
};

}  // namespace

QByteArray PageAnswerBytes(const PageAnswer &answer)
{
    QJsonObject object;
    for (const auto &[name, member] : kFields) {
        // Empty fields are left out, so a busy answer is just {"status":"busy"}; reading gives an
        // absent key back as an empty string.
        if (!(answer.*member).isEmpty())
            object.insert(QLatin1String(name), answer.*member);
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

PageAnswer PageAnswerFromBytes(const QByteArray &bytes)
{
    PageAnswer answer;
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    // Bytes that are not a JSON object (garbage, an array, nothing) give an answer with every
    // field empty, which callers treat as no answer.
    if (!document.isObject())
        return answer;
    const QJsonObject object = document.object();
    for (const auto &[name, member] : kFields)
        answer.*member = object.value(QLatin1String(name)).toString();
    return answer;
}

QString PageAnswerLine(const PageAnswer &answer)
{
    const QString start = QCoreApplication::translate("Pagehandover", "Linkery: already running; ");
    if (answer.status == PageAnswer::kOpened) {
        // A folder of "Work/News" adds " in Work/News" to the line; with no folder nothing is
        // added.
        QString where = answer.folder.isEmpty() ? QString() : QCoreApplication::translate("Pagehandover", " in %1").arg(answer.folder);
        return start + QCoreApplication::translate("Pagehandover", "the page was handed over: 新网址 opened there for \"%1\" <%2>%3, "
                                      "waiting for 确定")
                           .arg(answer.title, answer.address, where);
    }
    if (answer.status == PageAnswer::kQueued)
        return start + QCoreApplication::translate("Pagehandover", "the page was handed over: 新网址 opens there once its window is up");
    if (answer.status == PageAnswer::kRefused)
        return start + QCoreApplication::translate("Pagehandover", "the page was handed over and refused: %1").arg(answer.message);
    if (answer.status == PageAnswer::kBusy)
        return start + QCoreApplication::translate("Pagehandover", "it is waiting for an answer in one of its windows and did not take the "
                                      "page; answer it and try again");
    // Any other status, the empty one of an unreadable answer included, falls through to this
    // line.
    return start + QCoreApplication::translate("Pagehandover", "it did not take the page");
}

PageHandOver::PageHandOver(BookViews &views, Settings &settings, QWidget *window, CliHandOver &waiter,
                           TitleFetch fetchTitle, std::function<void()> bringToFront, QObject *parent)
    : QObject(parent),
      m_views(views),
      m_settings(settings),
      m_window(window),
      m_waiter(waiter),
      m_fetchTitle(std::move(fetchTitle)),
      m_bringToFront(std::move(bringToFront))
{
}

void PageHandOver::handle(const QByteArray &payload, const platform::SingleInstance::Reply &reply)
{
    const PageAddressResult result = ParsePageAddress(QString::fromUtf8(payload));
    if (!result.ok()) {
        // A refusal changes nothing, so it need not wait for open dialogs.
        PageAnswer refused;
        refused.status = PageAnswer::kRefused;
        refused.message = PageAddressFaultText(result);
        // The sender gets its answer before any box is shown, so it never waits on the user.
        reply(PageAnswerBytes(refused));
        // One refusal shown at a time: a flood of them waits for nobody,
        // and each sender has its own answer already.
        QTimer::singleShot(0, this, [this, result] {
            // The error box runs its own loop, so later refusals' timers can fire inside it; they
            // return here and show nothing.
            if (m_showingRefusal)
                return;
            m_showingRefusal = true;
            m_bringToFront();
            platform::showError(m_window, PageAddressFaultText(result));
            m_showingRefusal = false;
        });
        return;
    }
    // From the event loop, so the dialog's own loop never runs inside the
    // socket's handler.
    QTimer::singleShot(0, this, [this, page = result.request, reply] {
        // whenFree gets two callbacks: the first opens the dialog, the second answers busy. Only
        // one of them is expected to run for a given request.
        m_waiter.whenFree([this, page, reply] { open(page, reply); },
                          [reply] {
                              PageAnswer busy;
                              busy.status = PageAnswer::kBusy;
                              reply(PageAnswerBytes(busy));
                              // The user sees what holds the window up.
                              if (QWidget *modal = QApplication::activeModalWidget()) {
                                  modal->raise();
                                  modal->activateWindow();
                              }
                          });
    });
}

void PageHandOver::open(const PageAddRequest &page, const platform::SingleInstance::Reply &reply)
{
    m_bringToFront();
    TfrmURL dialog(m_views, m_window, m_fetchTitle);
    dialog.setAddress(page.address);
    dialog.setTitle(page.title);
    dialog.setRemark(page.remark);
    // Two requests are built, each with only one cut flag copied, so each note is worded from that
    // one field's cut alone.
    PageAddRequest titleCut;
    titleCut.titleCut = page.titleCut;
    PageAddRequest remarkCut;
    remarkCut.remarkCut = page.remarkCut;
    dialog.setTitleNote(PageAddressCutText(titleCut));
    dialog.setRemarkNote(PageAddressCutText(remarkCut));
    // If no folder is stored, or the stored path no longer finds one, the dialog keeps its own
    // default folder.
    if (const std::optional<FolderAt> last =
            FindFolder(m_views.book(), m_settings.readString(kPageSection, kFolderKey, QString())))
        dialog.setFolder(last->folder);

    // The answer tells what the dialog shows, as soon as it was taken.
    PageAnswer answer;
    answer.status = PageAnswer::kOpened;
    // The fields are read back from the widgets rather than from the request, so the answer shows
    // the texts as the dialog holds them after its setters ran.
    answer.address = dialog.m_edtAddress->text();
    answer.title = dialog.m_edtTitle->text();
    answer.remark = dialog.m_mmRemark->toPlainText();
    answer.folder = dialog.m_cbFolder->currentText();
    answer.note = dialog.m_lblNote->text();
    // The reply goes out before exec, because the modal dialog can stay open for a long time.
    reply(PageAnswerBytes(answer));

    if (dialog.exec() != QDialog::Accepted)
        return;
    // The folder is remembered only on acceptance and only if its path is found in the book again.
    if (const std::optional<FolderAt> chosen = LocateFolder(m_views.book(), dialog.chosenFolder()))
        rememberFolder(chosen->path);
}

void PageHandOver::rememberFolder(const QString &path)
{
    try {
        // A failed write is only logged; the page was already handled.
        m_settings.writeString(kPageSection, kFolderKey, path);
    } catch (const SettingsWriteError &error) {
        // Only the choice of the next page's folder is lost.
        qWarning("Linkery: the folder of the page was not remembered: %s", error.what());
    }
}
