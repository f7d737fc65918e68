#include "exchange/jsonstream.h"

#include <QByteArray>
#include <QtAlgorithms>
#include <QtEndian>

#include <cstdint>
#include <cstring>

namespace {

constexpr size_t kFirstBuffer = size_t(256) << 10;
// As deep as the document parser nests.
constexpr size_t kNestingLimit = 1024;

// Eight bytes at a time: masks with the high bit set in each byte that is
// zero (exact for the lowest such byte, which is all the scans use).
constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighs = 0x8080808080808080ull;
constexpr uint64_t kSpaces = 0x2020202020202020ull;
constexpr uint64_t kQuotes = 0x2222222222222222ull;
constexpr uint64_t kBackslashes = 0x5C5C5C5C5C5C5C5Cull;

inline uint64_t load8(const char *p)
{
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return qFromLittleEndian(word);
}
inline uint64_t zeroBytes(uint64_t v)
{
    return (v - kOnes) & ~v & kHighs;
}
inline size_t firstMarked(uint64_t mask)
{
    return qCountTrailingZeroBits(mask) >> 3;
}

enum Scan { Done, Bad, More };

// The length of the UTF-8 sequence at `p` whose first byte is not ASCII; Bad
// (0) when it is no well-formed sequence, More (-1) when the buffer ends
// inside it.
int utf8Length(const unsigned char *p, const unsigned char *end)
{
    const unsigned char lead = p[0];
    int length;
    unsigned char low = 0x80, high = 0xBF;  // the second byte's range
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        if (p + i >= end)
            return -1;
        const unsigned char c = p[i];
        if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF))
            return 0;
    }
    return length;
}

void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

bool hex4(const char *p, char32_t *value)
{
    char32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = p[i];
        v <<= 4;
        if (c >= '0' && c <= '9')
            v |= char32_t(c - '0');
        else if (c >= 'a' && c <= 'f')
            v |= char32_t(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            v |= char32_t(c - 'A' + 10);
        else
            return false;
    }
    *value = v;
    return true;
}

// The escape sequence at `p` (a backslash) appended to `out`: the bytes it
// takes, Bad (0) or More (-1). Only the escapes of strict JSON, and
// surrogates only in pairs.
int unescape(const char *p, const char *end, std::string &out)
{
    if (p + 2 > end)
        return -1;
    switch (p[1]) {
    case '"': out += '"'; return 2;
    case '\\': out += '\\'; return 2;
    case '/': out += '/'; return 2;
    case 'b': out += '\b'; return 2;
    case 'f': out += '\f'; return 2;
    case 'n': out += '\n'; return 2;
    case 'r': out += '\r'; return 2;
    case 't': out += '\t'; return 2;
    case 'u': break;
    default: return 0;
    }
    if (p + 6 > end)
        return -1;
    char32_t c;
    if (!hex4(p + 2, &c))
        return 0;
    if (c >= 0xDC00 && c <= 0xDFFF)
        return 0;
    if (c < 0xD800 || c > 0xDBFF) {
        appendUtf8(out, c);
        return 6;
    }
    if (p + 12 > end)
        return -1;
    char32_t low;
    if (p[6] != '\\' || p[7] != 'u' || !hex4(p + 8, &low) || low < 0xDC00 || low > 0xDFFF)
        return 0;
    appendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
    return 12;
}

inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

qint64 JsonDeviceInput::read(char *to, qint64 max)
{
    return m_device.read(to, max);
}

qint64 JsonBytesInput::read(char *to, qint64 max)
{
    const qint64 n = std::min<qint64>(max, m_bytes.size() - m_at);
    std::memcpy(to, m_bytes.data() + m_at, size_t(n));
    m_at += n;
    return n;
}

JsonPullReader::JsonPullReader(JsonInput &input, qint64 maxBytes) : m_input(input), m_maxBytes(maxBytes)
{
    m_open.reserve(64);
}

// Keeps the bytes from `from` on, at the buffer's front, and reads more
// after them (in a larger buffer when they fill it). False at the end of the
// input, or when it failed (m_failed).
bool JsonPullReader::refill(size_t from)
{
    if (m_atEnd || m_failed)
        return false;
    if (from > 0) {
        std::memmove(m_buffer.get(), m_buffer.get() + from, m_end - from);
        m_consumed += qint64(from);
        m_end -= from;
        m_pos -= std::min(m_pos, from);
    }
    if (m_end == m_capacity) {
        const size_t capacity = m_capacity ? m_capacity * 2 : kFirstBuffer;
        if (qint64(m_capacity) > m_maxBytes) {
            m_failed = true;
            return false;
        }
        std::unique_ptr<char[]> larger(new char[capacity]);
        if (m_end)
            std::memcpy(larger.get(), m_buffer.get(), m_end);
        m_buffer = std::move(larger);
        m_capacity = capacity;
    }
    const qint64 got = m_input.read(m_buffer.get() + m_end, qint64(m_capacity - m_end));
    if (got < 0 || m_consumed + qint64(m_end) + got > m_maxBytes) {
        m_failed = true;
        return false;
    }
    if (got == 0) {
        m_atEnd = true;
        return false;
    }
    m_end += size_t(got);
    return true;
}

// Passes over white space; false at the end of the input.
bool JsonPullReader::skipSpace()
{
    for (;;) {
        const char *const base = m_buffer.get();
        size_t p = m_pos;
        while (p < m_end) {
            const char c = base[p];
            if (c == ' ') {
                ++p;
                while (p + 8 <= m_end) {
                    const uint64_t others = load8(base + p) ^ kSpaces;
                    if (others) {
                        p += firstMarked(others);
                        break;
                    }
                    p += 8;
                }
            } else if (c == '\n' || c == '\r' || c == '\t') {
                ++p;
            } else {
                m_pos = p;
                return true;
            }
        }
        m_pos = p;
        if (!refill(m_pos))
            return false;
    }
}

JsonPullReader::Token JsonPullReader::fail()
{
    m_failed = true;
    return Failed;
}

JsonPullReader::Token JsonPullReader::open(char bracket)
{
    if (m_open.size() >= kNestingLimit)
        return fail();
    m_open.push_back(bracket);
    ++m_pos;
    m_expect = bracket == '{' ? KeyOrClose : ValueOrClose;
    return bracket == '{' ? ObjectStart : ArrayStart;
}

JsonPullReader::Token JsonPullReader::close()
{
    const char bracket = m_open.back();
    m_open.pop_back();
    ++m_pos;
    m_expect = m_open.empty() ? AfterTop : CommaOrClose;
    return bracket == '{' ? ObjectEnd : ArrayEnd;
}

JsonPullReader::Token JsonPullReader::next()
{
    if (m_failed)
        return Failed;
    if (m_expect == TopValue && m_consumed == 0 && m_pos == 0) {
        while (m_end < 3 && refill(0)) {
        }
        if (m_end >= 3 && std::memcmp(m_buffer.get(), "\xEF\xBB\xBF", 3) == 0)
            m_pos = 3;
    }
    for (;;) {
        if (!skipSpace()) {
            if (m_failed || m_expect != AfterTop)
                return fail();
            return End;
        }
        const char c = m_buffer[m_pos];
        switch (m_expect) {
        case AfterTop:
            return fail();
        case CommaOrClose:
            if (c == ',') {
                ++m_pos;
                m_expect = m_open.back() == '{' ? KeyAfterComma : Value;
                continue;
            }
            if ((c == '}' && m_open.back() == '{') || (c == ']' && m_open.back() == '['))
                return close();
            return fail();
        case Colon:
            if (c != ':')
                return fail();
            ++m_pos;
            m_expect = Value;
            continue;
        case KeyOrClose:
            if (c == '}')
                return close();
            [[fallthrough]];
        case KeyAfterComma:
            if (c != '"' || !scanString())
                return fail();
            m_expect = Colon;
            return Key;
        case ValueOrClose:
            if (c == ']')
                return close();
            [[fallthrough]];
        case Value:
        case TopValue:
            if (c == '{' || c == '[')
                return open(c);
            if (m_expect == TopValue)
                return fail();
            m_expect = CommaOrClose;
            if (c == '"')
                return scanString() ? String : fail();
            if (c == '-' || isDigit(c))
                return scanNumber() ? Scalar : fail();
            return scanLiteral() ? Scalar : fail();
        }
    }
}

bool JsonPullReader::skip()
{
    if (m_failed)
        return false;
    const size_t depth = m_open.size();
    if (depth == 0 || (m_expect != KeyOrClose && m_expect != ValueOrClose))
        return true;  // not just after an opening bracket
    while (m_open.size() >= depth) {
        if (next() == Failed)
            return false;
    }
    return true;
}

bool JsonPullReader::scanString()
{
    for (;;) {
        const char *const base = m_buffer.get();
        size_t p = m_pos + 1;
        size_t run = p;  // start of the bytes not yet copied into m_scratch
        bool escaped = false;
        m_scratch.clear();
        Scan scan = More;
        for (;;) {
            while (p + 8 <= m_end) {
                const uint64_t word = load8(base + p);
                const uint64_t stops = zeroBytes(word ^ kQuotes) | zeroBytes(word ^ kBackslashes) | (word & kHighs);
                if (stops) {
                    p += firstMarked(stops);
                    break;
                }
                p += 8;
            }
            if (p >= m_end)
                break;
            const auto c = static_cast<unsigned char>(base[p]);
            if (c == '"') {
                scan = Done;
                break;
            }
            if (c == '\\') {
                if (!escaped) {
                    escaped = true;
                    m_scratch.reserve(p - run + 64);
                }
                m_scratch.append(base + run, p - run);
                const int n = unescape(base + p, base + m_end, m_scratch);
                if (n <= 0) {
                    scan = n == 0 ? Bad : More;
                    break;
                }
                p += size_t(n);
                run = p;
            } else if (c >= 0x80) {
                const int n = utf8Length(reinterpret_cast<const unsigned char *>(base + p),
                                         reinterpret_cast<const unsigned char *>(base + m_end));
                if (n <= 0) {
                    scan = n == 0 ? Bad : More;
                    break;
                }
                p += size_t(n);
            } else {
                ++p;
            }
        }
        if (scan == Done) {
            if (escaped) {
                m_scratch.append(base + run, p - run);
                m_text = m_scratch;
            } else {
                m_text = std::string_view(base + m_pos + 1, p - m_pos - 1);
            }
            m_pos = p + 1;
            return true;
        }
        if (scan == Bad || !refill(m_pos))
            return false;
    }
}

bool JsonPullReader::scanNumber()
{
    for (;;) {
        const char *const base = m_buffer.get();
        size_t p = m_pos;
        int digits = 0;
        bool isInt = true;  // as the document parser tells integers
        bool exponent = false;
        const auto more = [&] { return p < m_end; };
        if (base[p] == '-')
            ++p;
        if (!more())
            goto refillAndRetry;
        if (base[p] == '0') {
            ++p;
            ++digits;
        } else if (isDigit(base[p])) {
            while (more() && isDigit(base[p]))
                ++p, ++digits;
        } else {
            return false;
        }
        if (more() && base[p] == '.') {
            ++p;
            if (!more())
                goto refillAndRetry;
            if (!isDigit(base[p]))
                return false;
            while (more() && isDigit(base[p])) {
                isInt = isInt && base[p] == '0';
                ++p, ++digits;
            }
        }
        if (more() && (base[p] == 'e' || base[p] == 'E')) {
            isInt = false;
            exponent = true;
            ++p;
            if (more() && (base[p] == '+' || base[p] == '-'))
                ++p;
            if (!more())
                goto refillAndRetry;
            if (!isDigit(base[p]))
                return false;
            while (more() && isDigit(base[p]))
                ++p;
        }
        if (!more())
            goto refillAndRetry;
        if (exponent || digits > 18) {
            // Whatever the document parser cannot convert, it refuses.
            const QByteArray number = QByteArray::fromRawData(base + m_pos, qsizetype(p - m_pos));
            bool ok = false;
            if (isInt)
                number.toLongLong(&ok);
            if (!ok)
                number.toDouble(&ok);
            if (!ok)
                return false;
        }
        m_pos = p;
        return true;
    refillAndRetry:
        if (!refill(m_pos))
            return false;
    }
}

bool JsonPullReader::scanLiteral()
{
    while (m_end - m_pos < 5 && refill(m_pos)) {
    }
    const char *p = m_buffer.get() + m_pos;
    const size_t left = m_end - m_pos;
    if (left >= 4 && (std::memcmp(p, "true", 4) == 0 || std::memcmp(p, "null", 4) == 0)) {
        m_pos += 4;
        return true;
    }
    if (left >= 5 && std::memcmp(p, "false", 5) == 0) {
        m_pos += 5;
        return true;
    }
    return false;
}
