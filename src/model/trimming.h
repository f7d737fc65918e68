#pragma once
// The trimming every typed name and field gets before it is checked or
// stored.

#include <QString>

// `text` without the characters up to code 32 (blanks, tabs, line breaks and
// other control characters) at either end. Characters inside are kept, and
// so are other Unicode spaces, unlike QString::trimmed.
inline QString TrimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}
