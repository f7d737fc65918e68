/*
 * Opens addresses with the desktop's handler, either straight through QDesktopServices or through
 * a watched xdg-open process whose failing exit is reported through a callback. One function-local
 * Recorder is shared by both openers and the testing functions. While recording is on, nothing is
 * started: each address is appended to the record, and the answer comes from the queued results,
 * or true once the queue is empty. The testing functions fill that queue, take the record, and
 * clear both.
 */
#include "platform/desktopservices.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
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
    // Recording stops the request here, before any desktop call; queued results are used up one
    // per request, in order.
    if (r.recording) {
        r.opened.append(url);
        return r.results.isEmpty() ? true : r.results.dequeue();
    }
    return QDesktopServices::openUrl(url);
}

QString desktopOpener()
{
    return QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
}

bool openWithDesktop(const QUrl &url, std::function<void()> failed)
{
    // This is checked before looking for xdg-open, so tests never start a process, whatever is
    // installed.
    if (recorder().recording)
        return openWithDesktop(url);
    const QString opener = desktopOpener();
    // Without xdg-open the request falls back to QDesktopServices, and `failed` is never called.
    if (opener.isEmpty())
        return openWithDesktop(url);
    // The process belongs to the application: where xdg-open runs the
    // browser itself and waits for it, the watch lasts as long, and ending
    // it at the end of the run leaves the browser open.
    auto *process = new QProcess(QCoreApplication::instance());
    // xdg-open's output and errors go to the program's own streams, so nothing has to read them.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process,
                     [process, failed](int exitCode, QProcess::ExitStatus status) {
                         process->deleteLater();
                         // A crash and any non-zero exit both count as failure; an empty `failed`
                         // is skipped.
                         if ((status != QProcess::NormalExit || exitCode != 0) && failed)
                             failed();
                     });
    process->start(opener, {url.toString(QUrl::FullyEncoded)});
    // This blocks until the process starts or fails to. On failure there is no finished signal to
    // delete it, so it is deleted here.
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }
    return true;
}

namespace testing {

void setOpenRecording(bool on)
{
    // Turning recording off keeps the queue and the record; resetOpenRecording clears them.
    recorder().recording = on;
}

void setNextOpenResult(bool opened)
{
    recorder().results.enqueue(opened);
}

QList<QUrl> takeOpenedUrls()
{
    QList<QUrl> opened;
    // Swapping hands over the record and leaves it empty in one step.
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
