#pragma once
// For the readers that have two ways (a piece-wise reader and the document
// way it falls back to): an input that hands its text out a few bytes at a
// time, so every token straddles the end of the buffer, and an outcome as
// one text, so the two ways can be compared whole.

#include "exchange/importtree.h"
#include "formats/pieceinput.h"

#include <QByteArrayView>

#include <algorithm>
#include <cstring>
#include <string>

namespace testutil {

class TrickleInput : public TextInput {
public:
    TrickleInput(QByteArrayView bytes, qint64 step) : m_bytes(bytes), m_step(step) {}
    qint64 read(char *to, qint64 max) override
    {
        const qint64 n = std::min({max, m_step, qint64(m_bytes.size()) - m_at});
        std::memcpy(to, m_bytes.data() + m_at, size_t(n));
        m_at += n;
        return n;
    }

private:
    QByteArrayView m_bytes;
    qint64 m_step;
    qint64 m_at = 0;
};

inline std::string folderTexts(const URLFOLDER_T *folder)
{
    std::string out = folder->name + "\n";
    for (const URLITEM_T *item : folder->items)
        out += item->title + "\t" + item->address + "\t" + item->remark + "\n";
    for (const URLFOLDER_T *sub : folder->folders)
        out += "(" + folderTexts(sub) + ")";
    return out;
}

// Status, message and the whole tree.
inline std::string outcomeText(const ImportOutcome &outcome)
{
    return std::to_string(outcome.status) + "|" + outcome.message.toStdString() + "|"
           + (outcome.root ? folderTexts(outcome.root.get()) : std::string("-"));
}

}  // namespace testutil
