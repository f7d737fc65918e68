#pragma once
// Text read a piece at a time: where it comes from, and the buffer the
// piece-wise readers (JSON, XBEL) scan, refilled as they go.

#include <QByteArrayView>
#include <QIODevice>

#include <memory>

// Where the text comes from.
class TextInput {
public:
    virtual ~TextInput() = default;
    // Up to `max` further bytes into `to`: how many (0 at the end), or -1
    // when the input cannot be read.
    virtual qint64 read(char *to, qint64 max) = 0;
};

// The text of an open device.
class DeviceInput : public TextInput {
public:
    explicit DeviceInput(QIODevice &device) : m_device(device) {}
    qint64 read(char *to, qint64 max) override;

private:
    QIODevice &m_device;
};

// Text held in memory.
class BytesInput : public TextInput {
public:
    explicit BytesInput(QByteArrayView bytes) : m_bytes(bytes) {}
    qint64 read(char *to, qint64 max) override;

private:
    QByteArrayView m_bytes;
    qsizetype m_at = 0;
};

// A buffer over an input: the bytes [m_pos, m_end) are read and not yet
// taken. A reader scans a token from m_pos and, when the buffer ends inside
// it, calls refill(start of the token) and scans the token again.
class PieceReader {
public:
    // Bytes of the input taken so far.
    qint64 offset() const { return m_consumed + qint64(m_pos); }

protected:
    // Reads at most `maxBytes` bytes of `input`; more makes it fail.
    PieceReader(TextInput &input, qint64 maxBytes) : m_input(input), m_maxBytes(maxBytes) {}

    // Keeps the bytes from `from` on, at the buffer's front, and reads more
    // after them (in a larger buffer when they fill it). False at the end
    // of the input, or when it failed (m_failed: it cannot be read, or it is
    // larger than allowed).
    bool refill(size_t from);

    TextInput &m_input;
    const qint64 m_maxBytes;
    std::unique_ptr<char[]> m_buffer;
    size_t m_capacity = 0;
    size_t m_pos = 0;
    size_t m_end = 0;
    qint64 m_consumed = 0;  // input bytes dropped from the buffer's front
    bool m_atEnd = false;
    bool m_failed = false;
};
