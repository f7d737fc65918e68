#pragma once
// Small pieces the piece-wise text readers share: UTF-8 sequences checked
// one at a time, and scans that look at eight bytes at once.

#include <QtAlgorithms>
#include <QtEndian>

#include <cstdint>
#include <cstring>
#include <string>

namespace textscan {

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighs = 0x8080808080808080ull;

// Each byte of `byte` repeated over a word.
constexpr uint64_t repeated(unsigned char byte)
{
    return kOnes * byte;
}

inline uint64_t load8(const char *p)
{
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return qFromLittleEndian(word);
}

// The high bit set in each byte of `v` that is zero; exact for the lowest
// such byte, which is all the scans use.
inline uint64_t zeroBytes(uint64_t v)
{
    return (v - kOnes) & ~v & kHighs;
}

// The high bit set in each byte below `limit` (at most 0x80); exact for the
// lowest such byte.
inline uint64_t bytesBelow(uint64_t v, unsigned char limit)
{
    return (v - repeated(limit)) & ~v & kHighs;
}

// The index of the lowest byte of a mask from the functions above.
inline size_t firstMarked(uint64_t mask)
{
    return qCountTrailingZeroBits(mask) >> 3;
}

// From `p` on, eight bytes at a time, the first byte `stops` marks in its
// word (a mask of the functions above); or where fewer than eight bytes are
// left before `end`, for the caller to look at one by one.
template <typename Stops>
inline const char *skipWords(const char *p, const char *end, Stops stops)
{
    while (end - p >= 8) {
        const uint64_t mask = stops(load8(p));
        if (mask)
            return p + firstMarked(mask);
        p += 8;
    }
    return p;
}

// The value of a decimal or (`hex`) hexadecimal digit; -1 for no digit.
inline int digitValue(char c, bool hex)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (hex && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The length of the UTF-8 sequence at `p`, whose first byte is not ASCII:
// 2 to 4, 0 when it is no well-formed sequence (overlong, a surrogate,
// beyond U+10FFFF), -1 when `end` comes inside it.
inline int utf8Length(const unsigned char *p, const unsigned char *end)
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
            high = 0x9F;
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
        if (p[i] < (i == 1 ? low : 0x80) || p[i] > (i == 1 ? high : 0xBF))
            return 0;
    }
    return length;
}

inline void appendUtf8(std::string &out, char32_t c)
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

}  // namespace textscan
