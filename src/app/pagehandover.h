#pragma once
// Pages handed to the window: a start with a linkery://add?... argument (the
// desktop's handler of linkery: addresses, run by a browser's bookmarklet or
// xdg-open) hands the address to the running instance over the per-user
// socket as a "page" request, and the first start hands its own here once
// its window is up. Nothing is ever added by itself: the window comes to the
// front and opens "新网址" filled with the page, the folder chosen as the
// last page's was, and the user confirms with "确定" (one change through the
// change owner, undoable). A refused address shows why and opens nothing.
// While another dialog or menu waits for the user, the request waits a
// bounded while (CliHandOver::whenFree) and is then answered busy, and that
// dialog is brought to the front.
//
// The answer is taken as soon as the request is: a JSON object whose
// "status" is "opened" (with what the dialog shows: "address", "title",
// "remark", "folder", "note"), "refused" (with "message", in English),
// "busy", or "queued" (the window was not up yet; it opens the dialog once
// it is).

#include "organise/titlefetch.h"
#include "platform/singleinstance.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

class BookViews;
class CliHandOver;
class Settings;
class QWidget;
struct PageAddRequest;

struct PageAnswer {
    QString status;  // opened, refused, busy, queued; empty for no answer
    QString address;
    QString title;
    QString remark;
    QString folder;  // the chosen folder's path
    QString note;    // what the dialog says of texts cut to their limits
    QString message;  // why the address was refused

    static inline const QString kOpened = QStringLiteral("opened");
    static inline const QString kRefused = QStringLiteral("refused");
    static inline const QString kBusy = QStringLiteral("busy");
    static inline const QString kQueued = QStringLiteral("queued");
};

QByteArray PageAnswerBytes(const PageAnswer &answer);
// An answer with an empty status for anything that is none.
PageAnswer PageAnswerFromBytes(const QByteArray &bytes);
// The one line a later start writes on standard error about its hand-over.
QString PageAnswerLine(const PageAnswer &answer);

class PageHandOver : public QObject {
    Q_OBJECT

public:
    // The request's kind on the single-instance socket; its bytes are the
    // linkery: address as UTF-8.
    static inline const QByteArray kKind = QByteArrayLiteral("page");

    // `window` is the parent of the dialog and the message box;
    // `bringToFront` raises the main window (from the tray too).
    PageHandOver(BookViews &views, Settings &settings, QWidget *window, CliHandOver &waiter, TitleFetch fetchTitle,
                 std::function<void()> bringToFront, QObject *parent = nullptr);

    // Takes one page; returns at once, the dialog opens from the event loop.
    void handle(const QByteArray &payload, const platform::SingleInstance::Reply &reply);

private:
    void open(const PageAddRequest &page, const platform::SingleInstance::Reply &reply);
    void rememberFolder(const QString &path);

    BookViews &m_views;
    Settings &m_settings;
    QWidget *m_window;
    CliHandOver &m_waiter;
    TitleFetch m_fetchTitle;
    std::function<void()> m_bringToFront;
    bool m_showingRefusal = false;  // a refusal's box is open
};
