#pragma once
// A progress bar on one line of a terminal: redrawn in place with a carriage
// return while work runs, and wiped when it ends, so the messages after it
// start on a clean line. Off (it writes nothing at all) when the stream is
// not a terminal, so pipes and files receive only the messages.

#include <QElapsedTimer>
#include <QString>

class QTextStream;

namespace cli {

class ProgressBar {
public:
    // `enabled`: whether `err` goes to a terminal (see StandardErrorIsTerminal).
    // `width`: the columns the line takes; 0 for one less than the width of
    // the terminal on standard error (at most 79), so the line never wraps.
    ProgressBar(QTextStream &err, bool enabled, int width = 0);
    ~ProgressBar();  // finish()
    ProgressBar(const ProgressBar &) = delete;
    ProgressBar &operator=(const ProgressBar &) = delete;

    bool enabled() const { return m_enabled; }

    // `done` out of `total` (any unit; a total of 0 or less shows an empty
    // bar), with a short label before the bar. Redraws only when the shown
    // percentage or the label changed, the label at most ten times a second,
    // so it may be called for every item.
    void update(qint64 done, qint64 total, const QString &label = QString());
    // Wipes the line when anything was drawn. Further updates draw again.
    void finish();

private:
    QTextStream &m_err;
    bool m_enabled;
    int m_width;
    bool m_drawn = false;
    int m_percent = -1;
    QString m_label;
    QElapsedTimer m_sinceDraw;
};

// Whether the process's standard error is a terminal.
bool StandardErrorIsTerminal();

}  // namespace cli
