/*
 * Provides a progress window and RunWithProgress, which runs one piece of work on a new thread
 * while a local event loop keeps the window live. The work sees an ImportControl. Its progress
 * callback queues setWork onto the window's thread, and its cancel pointer reads the flag that
 * reject sets when the window is closed or escaped. setWork moves the bar only forward, between
 * kStart and kWorkEnd, and finish fills it once the thread has ended.
 */
#include "exchange/frmprogress.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QVBoxLayout>

TfrmProgress::TfrmProgress(QWidget *owner) : QDialog(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                                                 | Qt::WindowCloseButtonHint)
{
    setWindowTitle(tr("进度"));
    m_lblProgress = new QLabel(tr("进程 ..."), this);
    m_lblProgress->setObjectName(QStringLiteral("m_lblProgress"));
    m_pbHandle = new QProgressBar(this);
    m_pbHandle->setObjectName(QStringLiteral("m_pbHandle"));
    m_pbHandle->setRange(0, 100);
    m_pbHandle->setValue(kStart);
    m_pbHandle->setTextVisible(false);
    m_pbHandle->setMinimumWidth(fontMetrics().averageCharWidth() * 44);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_lblProgress);
    layout->addWidget(m_pbHandle);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmProgress::setWork(qint64 done, qint64 total)
{
    if (total <= 0)
        return;
    // For done 50 of total 200, the bar goes a quarter of the way from kStart to kWorkEnd. done is
    // clamped to 0..total, a value lower than the one shown is ignored, and a total of zero or
    // less does nothing.
    const qint64 value = kStart + (kWorkEnd - kStart) * qBound<qint64>(0, done, total) / total;
    if (value > m_pbHandle->value())
        m_pbHandle->setValue(static_cast<int>(value));
}

void TfrmProgress::finish()
{
    m_pbHandle->setValue(100);
}

void TfrmProgress::reject()
{
    // The window stays until the work has stopped; its owner closes it.
    m_cancel = true;
    m_lblProgress->setText(tr("进程 ... (停止)"));
}

void TfrmProgress::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (QWidget *owner = parentWidget()) {
        QRect placed = frameGeometry();
        placed.moveCenter(owner->window()->frameGeometry().center());
        move(placed.topLeft());
    }
}

void RunWithProgress(QWidget *owner, const std::function<void(const ImportControl &)> &work)
{
    TfrmProgress progress(owner);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.show();

    ImportControl control;
    control.cancel = &progress.cancelRequested();
    TfrmProgress *window = &progress;  // outlives the worker
    control.progress = [window](qint64 done, qint64 total) {
        // From the worker thread: the bar moves on the window's thread.
        QMetaObject::invokeMethod(
            window, [window, done, total] { window->setWork(done, total); }, Qt::QueuedConnection);
    };

    QEventLoop loop;
    // work and control are captured by reference; they outlive the thread because this function
    // waits for it.
    QThread *thread = QThread::create([&work, &control] { work(control); });
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec();
    // The loop returns once the thread has finished; wait then makes sure the thread has fully
    // stopped before it is deleted.
    thread->wait();
    delete thread;
    progress.finish();
    // Lets queued updates and painting run before the window is destroyed, without acting on user
    // input.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
