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

#include <QByteArrayView>
#include <QIODevice>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Where the text comes from.
class JsonInput {
public:
    virtual ~JsonInput() = default;
    // Up to `max` further bytes into `to`: how many (0 at the end), or -1
    // when the input cannot be read.
    virtual qint64 read(char *to, qint64 max) = 0;
};

// The text of an open device.
class JsonDeviceInput : public JsonInput {
public:
    explicit JsonDeviceInput(QIODevice &device) : m_device(device) {}
    qint64 read(char *to, qint64 max) override;

private:
    QIODevice &m_device;
};

// Text held in memory.
class JsonBytesInput : public JsonInput {
public:
    explicit JsonBytesInput(QByteArrayView bytes) : m_bytes(bytes) {}
    qint64 read(char *to, qint64 max) override;

private:
    QByteArrayView m_bytes;
    qsizetype m_at = 0;
};

class JsonPullReader {
public:
    enum Token { ObjectStart, ObjectEnd, ArrayStart, ArrayEnd, Key, String, Scalar, End, Failed };

    // Reads at most `maxBytes` bytes of `input`; more makes it fail.
    JsonPullReader(JsonInput &input, qint64 maxBytes);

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
    // Bytes of the input read so far.
    qint64 offset() const { return m_consumed + qint64(m_pos); }

private:
    enum Expect { TopValue, KeyOrClose, KeyAfterComma, Colon, ValueOrClose, Value, CommaOrClose, AfterTop };

    bool skipSpace();
    bool refill(size_t from);
    Token fail();
    Token open(char bracket);
    Token close();
    bool scanString();
    bool scanNumber();
    bool scanLiteral();

    JsonInput &m_input;
    const qint64 m_maxBytes;
    std::unique_ptr<char[]> m_buffer;
    size_t m_capacity = 0;
    size_t m_pos = 0;
    size_t m_end = 0;
    qint64 m_consumed = 0;  // input bytes dropped from the buffer's front
    bool m_atEnd = false;
    bool m_failed = false;
    Expect m_expect = TopValue;
    std::vector<char> m_open;  // '{' or '[' per open level
    std::string m_scratch;
    std::string_view m_text;
};
