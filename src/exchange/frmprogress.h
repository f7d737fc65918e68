#pragma once
// The progress window of imports and exports: a small tool window with the
// label "进程 ..." above one bar from 0 to 100. The bar starts at 20 and
// moves with the work that RunWithProgress reports; closing the window
// (Esc or its close button) asks the work to stop.

#include "exchange/importtree.h"

#include <QDialog>

#include <atomic>
#include <functional>

class QLabel;
class QProgressBar;

class TfrmProgress : public QDialog {
    Q_OBJECT

public:
    explicit TfrmProgress(QWidget *owner);

    // The bar's value at the start, and the share of the bar the work moves
    // through before it is finished.
    static constexpr int kStart = 20;
    static constexpr int kWorkEnd = 95;

    // Moves the bar to the place of `done` out of `total` within the work.
    void setWork(qint64 done, qint64 total);
    // The bar at its end.
    void finish();

    // Set once the user closed the window.
    const std::atomic<bool> &cancelRequested() const { return m_cancel; }

    QLabel *m_lblProgress;
    QProgressBar *m_pbHandle;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::atomic<bool> m_cancel{false};
};

// Shows the progress window over `owner`, modal, runs `work` on a worker
// thread with a control whose reports move the bar and whose cancel flag
// the window sets, and returns when the work has returned. The user
// interface keeps running meanwhile; the work must not touch anything the
// user interface uses.
void RunWithProgress(QWidget *owner, const std::function<void(const ImportControl &)> &work);
