#pragma once
// Reading JSON text a piece at a time: a pull reader that hands out one
// token after another from a small buffer, so a large file is never held
// whole and no document is built.
//
// The reader takes exactly what the document parser of the JSON readers
// (QJsonDocument) takes, or less: strict JSON text with an object or array
// at the top, strings of valid UTF-8 (control characters allowed, as that
// parser allows them), numbers that parser can convert, at most 1024 levels
// of nesting. What it does not take (for example an escape that parser
// tolerates, or a lone surrogate) makes it fail, and the caller reads the
// text with the document parser instead, which then gives its own message.

#include "formats/pieceinput.h"

#include <string>
#include <string_view>
#include <vector>

class JsonPullReader : public PieceReader {
public:
    enum Token { ObjectStart, ObjectEnd, ArrayStart, ArrayEnd, Key, String, Scalar, End, Failed };

    // Reads at most `maxBytes` bytes of `input`; more makes it fail.
    JsonPullReader(TextInput &input, qint64 maxBytes);

    // The next token: the start or end of an object or array, a key, a
    // string, any other value (Scalar), the end of the text after the top
    // value (End), or Failed, which stays.
    Token next();
    // Key or String just read: the text, unescaped, in UTF-8. Valid until
    // the next call.
    std::string_view text() const { return m_text; }
    // After ObjectStart or ArrayStart: reads on to its end. After any other
    // token: nothing. False when the reader failed.
    bool skip();
    // The value that follows a Key, when it is no object or array: read.
    // Otherwise the value is skipped (false when that failed).
    bool skipValue(Token value) { return value == ObjectStart || value == ArrayStart ? skip() : value != Failed; }

private:
    enum Expect { TopValue, KeyOrClose, KeyAfterComma, Colon, ValueOrClose, Value, CommaOrClose, AfterTop };

    bool skipSpace();
    Token fail();
    Token open(char bracket);
    Token close();
    bool scanString();
    bool scanNumber();
    bool scanLiteral();

    Expect m_expect = TopValue;
    std::vector<char> m_open;  // '{' or '[' per open level
    std::string m_scratch;
    std::string_view m_text;
};
