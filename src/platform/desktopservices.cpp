#include "platform/desktopservices.h"

#include <QDesktopServices>
#include <QQueue>

namespace platform {
namespace {

struct Recorder {
    bool recording = false;
    QQueue<bool> results;
    QList<QUrl> opened;
};

Recorder &recorder()
{
    static Recorder r;
    return r;
}

}  // namespace

bool openWithDesktop(const QUrl &url)
{
    Recorder &r = recorder();
    if (r.recording) {
        r.opened.append(url);
        return r.results.isEmpty() ? true : r.results.dequeue();
    }
    return QDesktopServices::openUrl(url);
}

namespace testing {

void setOpenRecording(bool on)
{
    recorder().recording = on;
}

void setNextOpenResult(bool opened)
{
    recorder().results.enqueue(opened);
}

QList<QUrl> takeOpenedUrls()
{
    QList<QUrl> opened;
    opened.swap(recorder().opened);
    return opened;
}

void resetOpenRecording()
{
    recorder().results.clear();
    recorder().opened.clear();
}

}  // namespace testing
}  // namespace platform
