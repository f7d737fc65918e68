/*
 * Tokenizes JSON text from a buffer that PieceReader refills: next() skips white space, then acts
 * on m_expect, the grammar state that says what may come next, while m_open holds one bracket per
 * open level. Strings, numbers and literals are scanned in place, and each scanner starts over
 * from m_pos after a refill, so a token may cross a buffer boundary. Any error sets m_failed
 * through fail(), and every later call then returns Failed. skip() drives next() until the level
 * just opened has closed.
 */
#include "exchange/jsonstream.h"

#include "formats/textscan.h"

#include <QByteArray>

#include <cstdint>
#include <cstring>

namespace {

// As deep as the document parser nests.
constexpr size_t kNestingLimit = 1024;

using textscan::appendUtf8;
using textscan::utf8Length;
using textscan::zeroBytes;

// The word-wide masks below test eight bytes at a time; XOR with a repeated byte gives a zero byte
// wherever the word holds that byte.
constexpr uint64_t kHighs = textscan::kHighs;
constexpr uint64_t kSpaces = textscan::repeated(' ');
constexpr uint64_t kQuotes = textscan::repeated('"');
constexpr uint64_t kBackslashes = textscan::repeated('\\');

enum Scan { Done, Bad, More };

// Reads exactly four hex digits, most significant first, e.g. "00e9" gives 0xE9; false at the
// first character that digitValue rejects, leaving `value` untouched.
bool hex4(const char *p, char32_t *value)
{
    char32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = textscan::digitValue(p[i], true);
        if (digit < 0)
            return false;
        v = v << 4 | char32_t(digit);
    }
    *value = v;
    return true;
}

// The escape sequence at `p` (a backslash) appended to `out`: the bytes it
// takes, Bad (0) or More (-1). Only the escapes of strict JSON, and
// surrogates only in pairs.
int unescape(const char *p, const char *end, std::string &out)
{
    // A backslash with nothing after it in the buffer asks for more input rather than failing.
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
    // A low surrogate on its own is refused.
    if (c >= 0xDC00 && c <= 0xDFFF)
        return 0;
    if (c < 0xD800 || c > 0xDBFF) {
        appendUtf8(out, c);
        return 6;
    }
    // A high surrogate needs its low partner in the buffer too, so 12 bytes are required even when
    // the partner turns out to be absent.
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

JsonPullReader::JsonPullReader(TextInput &input, qint64 maxBytes) : PieceReader(input, maxBytes)
{
    // Room for 64 open levels up front, so shallow documents never reallocate the stack.
    m_open.reserve(64);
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
                // The test is zero only for a word of eight spaces, so skipWords is used to pass
                // long runs of spaces quickly.
                p = size_t(textscan::skipWords(base + p + 1, base + m_end, [](uint64_t word) { return word ^ kSpaces; })
                           - base);
            } else if (c == '\n' || c == '\r' || c == '\t') {
                ++p;
            } else {
                m_pos = p;
                return true;
            }
        }
        // The buffer ran out while still in white space: everything up to m_end is consumed before
        // refilling.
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
    // With 1024 levels already open, the next bracket fails.
    if (m_open.size() >= kNestingLimit)
        return fail();
    m_open.push_back(bracket);
    ++m_pos;
    // Right after a bracket, a close is allowed, so "{}" and "[]" are read.
    m_expect = bracket == '{' ? KeyOrClose : ValueOrClose;
    return bracket == '{' ? ObjectStart : ArrayStart;
}

JsonPullReader::Token JsonPullReader::close()
{
    // Only reached from states that exist inside an open level, so m_open is never empty here.
    const char bracket = m_open.back();
    m_open.pop_back();
    ++m_pos;
    // Closing the last level ends the top value; only white space may follow.
    m_expect = m_open.empty() ? AfterTop : CommaOrClose;
    return bracket == '{' ? ObjectEnd : ArrayEnd;
}

JsonPullReader::Token JsonPullReader::next()
{
    if (m_failed)
        return Failed;
    // Only at the very start of the input: refills until three bytes are present or the input
    // ends, so that a UTF-8 byte order mark can be passed over.
    if (m_expect == TopValue && m_consumed == 0 && m_pos == 0) {
        while (m_end < 3 && refill(0)) {
        }
        if (m_end >= 3 && std::memcmp(m_buffer.get(), "\xEF\xBB\xBF", 3) == 0)
            m_pos = 3;
    }
    for (;;) {
        if (!skipSpace()) {
            // Input ended: this is End only once the top value is closed; ending inside it, or a
            // failure already recorded, fails.
            if (m_failed || m_expect != AfterTop)
                return fail();
            return End;
        }
        const char c = m_buffer[m_pos];
        switch (m_expect) {
        case AfterTop:
            // Anything other than white space after the top value fails.
            return fail();
        case CommaOrClose:
            if (c == ',') {
                ++m_pos;
                // After a comma, a close bracket is not allowed, so "[1,]" and {"a":1,} fail.
                m_expect = m_open.back() == '{' ? KeyAfterComma : Value;
                continue;
            }
            // A bracket must match the innermost open one, so "[1}" fails.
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
            // A key must be a string, e.g. {a:1} fails at 'a'.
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
            // The top value must be an object or array; a bare string, number or literal fails.
            if (m_expect == TopValue)
                return fail();
            // Set before scanning; if the scan fails, m_failed makes the state irrelevant.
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
    // Only directly after ObjectStart or ArrayStart: `depth` then counts the level just opened.
    if (depth == 0 || (m_expect != KeyOrClose && m_expect != ValueOrClose))
        return true;  // not just after an opening bracket
    // Reads tokens until that level's close pops m_open below `depth`; nested levels open and
    // close on the way.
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
        // Each round starts again just after the opening quote at m_pos, with base read afresh,
        // since refill may have replaced the buffer.
        size_t p = m_pos + 1;
        size_t run = p;  // start of the bytes not yet copied into m_scratch
        bool escaped = false;
        m_scratch.clear();
        Scan scan = More;
        for (;;) {
            // The test is zero for a word with no quote, no backslash and no byte with its high
            // bit set; bytes that skipWords stops at may still be plain ASCII, which the last
            // branch steps over.
            p = size_t(textscan::skipWords(base + p, base + m_end, [](uint64_t word) {
                        return zeroBytes(word ^ kQuotes) | zeroBytes(word ^ kBackslashes) | (word & kHighs);
                    })
                       - base);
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
                    // The first escape switches to copying: from here on the text is built in
                    // m_scratch.
                    m_scratch.reserve(p - run + 64);
                }
                // Copies the plain run before the backslash, and unescape appends the decoded
                // character after it.
                m_scratch.append(base + run, p - run);
                const int n = unescape(base + p, base + m_end, m_scratch);
                if (n <= 0) {
                    scan = n == 0 ? Bad : More;
                    break;
                }
                p += size_t(n);
                run = p;
            } else if (c >= 0x80) {
                // Each non-ASCII sequence must be complete, valid UTF-8; 0 refuses it, a negative
                // count asks for more input.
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
                // Without escapes, the text is a view into the buffer between the quotes, with no
                // copy.
                m_text = std::string_view(base + m_pos + 1, p - m_pos - 1);
            }
            m_pos = p + 1;
            return true;
        }
        // Bad fails at once; More retries with a larger buffer, and fails when no more input
        // comes.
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
        // Fraction digits that are all zero keep the number an integer, e.g. "1.00".
        bool isInt = true;  // as the document parser tells integers
        bool exponent = false;
        const auto more = [&] { return p < m_end; };
        if (base[p] == '-')
            ++p;
        if (!more())
            goto refillAndRetry;
        // A leading zero takes no more digits, so "01" stops after the zero and next() then fails
        // at '1'.
        if (base[p] == '0') {
            ++p;
            ++digits;
        } else if (isDigit(base[p])) {
            while (more() && isDigit(base[p]))
                ++p, ++digits;
        } else {
            return false;
        }
        // A fraction needs at least one digit: "1." followed by a comma fails.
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
        // The end of a number is known only from the byte after it, so the last byte must not be
        // the end of the buffer.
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
    // Refills until five bytes are present (the length of "false") or the input ends.
    while (m_end - m_pos < 5 && refill(m_pos)) {
    }
    const char *p = m_buffer.get() + m_pos;
    const size_t left = m_end - m_pos;
    // Only the letters are compared, so "truex" passes here and next() fails at 'x'.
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
