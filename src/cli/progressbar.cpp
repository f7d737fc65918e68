#include "cli/progressbar.h"

#include "cli/output.h"

#include <QTextStream>

#include <algorithm>

#include <sys/ioctl.h>
#include <unistd.h>

namespace cli {

namespace {

// The start of `text` that takes at most `columns` terminal columns, never
// half of a wide character or of a surrogate pair.
QString leftColumns(const QString &text, int columns)
{
    QString shown;
    int used = 0;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        const int width = DisplayWidth(character);
        if (used + width > columns)
            break;
        shown += character;
        used += width;
        i += length;
    }
    return shown;
}

// Label, bar and percentage in exactly `width` columns (blanks after them),
// so each line covers the one before whatever characters either holds:
// "label [#####.....]  42%".
QString barLine(const QString &label, int percent, int width)
{
    const QString figure = QStringLiteral("%1%").arg(percent, 4);
    // The label takes at most a third of the line; the bar the rest.
    const QString shown = leftColumns(label, std::max(0, width / 3));
    const int labelColumns = DisplayWidth(shown);
    const int room = width - labelColumns - (shown.isEmpty() ? 0 : 1) - 2 - int(figure.size());
    const int cells = std::max(10, room);
    const int full = cells * percent / 100;
    QString line = shown;
    if (!shown.isEmpty())
        line += QLatin1Char(' ');
    line += QLatin1Char('[') + QString(full, QLatin1Char('#')) + QString(cells - full, QLatin1Char('.')) +
            QLatin1Char(']') + figure;
    const int columns = DisplayWidth(line);
    if (columns < width)
        line += QString(width - columns, QLatin1Char(' '));
    return line;
}

int terminalWidth()
{
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 1)
        return std::min(79, size.ws_col - 1);
    return 79;
}

}  // namespace

ProgressBar::ProgressBar(QTextStream &err, bool enabled, int width)
    : m_err(err), m_enabled(enabled), m_width(std::max(20, width > 0 ? width : enabled ? terminalWidth() : 79))
{
}

ProgressBar::~ProgressBar()
{
    finish();
}

void ProgressBar::update(qint64 done, qint64 total, const QString &label)
{
    if (!m_enabled)
        return;
    const int percent = total > 0 ? int(std::clamp<qint64>(done, 0, total) * 100 / total) : 0;
    const bool labelChanged = label != m_label;
    if (m_drawn && percent == m_percent && !labelChanged)
        return;
    if (m_drawn && percent == m_percent && m_sinceDraw.isValid() && m_sinceDraw.elapsed() < 100)
        return;
    m_percent = percent;
    m_label = label;
    m_err << '\r' << barLine(label, percent, m_width);
    m_err.flush();
    m_drawn = true;
    m_sinceDraw.start();
}

void ProgressBar::finish()
{
    if (!m_drawn)
        return;
    m_err << '\r' << QString(m_width, QLatin1Char(' ')) << '\r';
    m_err.flush();
    m_drawn = false;
    m_percent = -1;
    m_label.clear();
}

bool StandardErrorIsTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}

}  // namespace cli
