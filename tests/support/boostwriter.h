#pragma once
// The data file's text as the archive library itself writes it, for tests
// and benchmarks that hold the program's own writer to it.

#include "store/bookarchive.h"

#include <QByteArray>

#include <sstream>

namespace testutil {

inline QByteArray BoostDataFileBytes(const URLBOOK_T &book)
{
    std::ostringstream out;
    out << "22 serialization::archive 5 ";
    {
        boost::archive::text_oarchive ar(out, boost::archive::no_header);
        ar << book;
    }
    std::string text = out.str();
    if (!text.empty() && text.back() == '\n')
        text.pop_back();  // the file ends with its last token
    QByteArray bytes;
    bytes.reserve(qsizetype(text.size() + text.size() / 16));
    for (const char c : text) {
        if (c == '\n')
            bytes.append('\r');
        bytes.append(c);
    }
    return bytes;
}

}  // namespace testutil
