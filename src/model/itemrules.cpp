/*
 * Turns the dialog's remark text into the CR LF form the book keeps, measures and cuts text by the
 * length it has there, and puts a remark on one line. RemarkLength and FitRemarkText both step
 * with stepAt and weigh each step with weightAt.
 */
#include "model/itemrules.h"

namespace {

bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar::ParagraphSeparator
           || c == QChar::LineSeparator;
}

// The code units of the character at `i`, taken whole: a surrogate pair or a
// CR LF is one step.
qsizetype stepAt(const QString &text, qsizetype i)
{
    if (i + 1 < text.size()) {
        const QChar c = text.at(i);
        const QChar next = text.at(i + 1);
        if ((c == QLatin1Char('\r') && next == QLatin1Char('\n')) || (c.isHighSurrogate() && next.isLowSurrogate()))
            return 2;
    }
    return 1;
}

// Its length in the remark: two for a line break, else its code units.
int weightAt(const QString &text, qsizetype i, qsizetype step)
{
    return isLineBreak(text.at(i)) ? 2 : static_cast<int>(step);
}

}  // namespace

QString RemarkForBook(const QString &memoText)
{
    QString out;
    out.reserve(memoText.size() + 16);
    for (qsizetype i = 0; i < memoText.size(); ++i) {
        const QChar c = memoText.at(i);
        // A CR followed by LF is consumed as one break, so CR LF stays one CR LF rather than
        // becoming two.
        if (c == QLatin1Char('\r')) {
            if (i + 1 < memoText.size() && memoText.at(i + 1) == QLatin1Char('\n'))
                ++i;
            out += QLatin1String("\r\n");
        } else if (c == QLatin1Char('\n') || c == QChar::ParagraphSeparator || c == QChar::LineSeparator) {
            out += QLatin1String("\r\n");
        } else {
            out += c;
        }
    }
    return TrimBlanks(out);
}

int RemarkLength(const QString &text)
{
    int length = 0;
    // Example: "a", CR LF, "b", LF, "c" weigh 1, 2, 1, 2, 1, so the length is 7.
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype step = stepAt(text, i);
        length += weightAt(text, i, step);
        i += step;
    }
    return length;
}

QString FitRemarkText(const QString &text, int room)
{
    int length = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const qsizetype step = stepAt(text, end);
        const int weight = weightAt(text, end, step);
        // Stops before the first step that would pass `room`, so a two-unit step is left out
        // whole: "ab" followed by CR LF with room 3 gives "ab".
        if (length + weight > room)
            break;
        length += weight;
        end += step;
    }
    return text.left(end);
}

QString RemarkOnOneLine(const QString &remark)
{
    QString text = remark;
    // CR LF is replaced first so it becomes one blank, not two.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

bool TitleTaken(const QStringList &otherCaptions, const QString &title)
{
    return otherCaptions.contains(title, Qt::CaseSensitive);
}
