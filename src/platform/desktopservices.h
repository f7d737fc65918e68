#pragma once
// Every document or web address that the program hands to the desktop's own
// handler (the manual, the about box's link) goes through here. Tests switch
// on recording: nothing is opened, each request is kept for reading back and
// answered from a queue filled in advance (setNextOpenResult; success when
// the queue is empty).

#include <QList>
#include <QUrl>

#include <functional>

namespace platform {

// Opens `url` with the desktop's handler for it (QDesktopServices::openUrl);
// false when no handler could be started.
bool openWithDesktop(const QUrl &url);

// The same through `xdg-open` where there is one, watched: it starts at once
// and returns whether it started; `failed` is called later, from the event
// loop, when xdg-open ends saying that nothing could open the address (no
// browser, no handler), as QDesktopServices never tells. Where xdg-open is
// missing, as openWithDesktop.
bool openWithDesktop(const QUrl &url, std::function<void()> failed);

// The program that watched opening goes through (`xdg-open` on PATH); empty
// when there is none.
QString desktopOpener();

namespace testing {
void setOpenRecording(bool on);
void setNextOpenResult(bool opened);
// The addresses asked for since the last call, oldest first; clears the record.
QList<QUrl> takeOpenedUrls();
void resetOpenRecording();
}  // namespace testing

}  // namespace platform
