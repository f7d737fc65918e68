/*
 * Computes MD5 digests incrementally. update() gathers bytes in a 64-byte buffer and runs
 * transform() on each full block; finish() pads the message, appends its length in bits, reads out
 * the four state words as the 16-byte digest and resets the object. Md5Hex runs one whole message
 * through this and writes the digest as 32 lowercase hex digits; PasswordDigest is that digest of
 * the password's narrow bytes, the form a book stores.
 */
#include "store/md5.h"

#include <algorithm>
#include <cstring>

namespace {

// Per-step left rotations, four for each round (RFC 1321, 3.4).
constexpr int kShift[4][4] = {
    {7, 12, 17, 22},
    {5, 9, 14, 20},
    {4, 11, 16, 23},
    {6, 10, 15, 21},
};

// T[i] = floor(2^32 * abs(sin(i + 1))), written out so the digest never
// depends on the platform's sine.
constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// n is 4 to 23 for every entry of kShift, so neither shift reaches 32.
inline uint32_t rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

inline uint32_t F(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (~x & z); }
inline uint32_t G(uint32_t x, uint32_t y, uint32_t z) { return (x & z) | (y & ~z); }
inline uint32_t H(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
inline uint32_t I(uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); }

// Block words are read little-endian whatever the host's byte order, so every platform gets the
// same digest.
inline uint32_t loadLe32(const uint8_t *p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

inline void storeLe32(uint8_t *p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

}  // namespace

Md5::Md5()
    : m_state{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476}
{
    std::memset(m_buffer, 0, sizeof m_buffer);
}

void Md5::transform(const uint8_t block[64])
{
    uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = loadLe32(block + 4 * i);

    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    for (int i = 0; i < 64; ++i) {
        // Each group of 16 steps uses one function and one order of message words: round 0 reads
        // words 0 to 15 in turn, round 1 starts at word 1 and steps by 5, round 2 starts at 5 and
        // steps by 3, round 3 starts at 0 and steps by 7; e.g. step 17 reads word (5*17+1)%16 = 6.
        const int round = i / 16;
        uint32_t f;
        int k;
        switch (round) {
        case 0: f = F(b, c, d); k = i; break;
        case 1: f = G(b, c, d); k = (5 * i + 1) % 16; break;
        case 2: f = H(b, c, d); k = (3 * i + 5) % 16; break;
        default: f = I(b, c, d); k = (7 * i) % 16; break;
        }
        const uint32_t sum = a + f + x[k] + kSine[i];
        // The four words shift one place each step; only b takes the new sum.
        a = d;
        d = c;
        c = b;
        b = b + rotl(sum, kShift[round][i % 4]);
    }

    // The block's result is added to the state, not put in its place.
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

void Md5::update(const void *data, size_t length)
{
    const uint8_t *in = static_cast<const uint8_t *>(data);
    // Bytes waiting in the buffer, from the length before this call; e.g. after 70 bytes in total,
    // 6 wait.
    size_t used = static_cast<size_t>(m_length % 64);
    m_length += length;

    // The partial block is filled first; if this call's bytes do not complete it, they only wait.
    if (used != 0) {
        const size_t take = std::min(length, 64 - used);
        std::memcpy(m_buffer + used, in, take);
        used += take;
        in += take;
        length -= take;
        if (used < 64)
            return;
        transform(m_buffer);
    }
    // Whole blocks are hashed straight from the input without copying; the tail, under 64 bytes,
    // waits in the buffer.
    while (length >= 64) {
        transform(in);
        in += 64;
        length -= 64;
    }
    if (length > 0)
        std::memcpy(m_buffer, in, length);
}

std::array<uint8_t, 16> Md5::finish()
{
    // Padding: one 0x80 byte, zeros up to 56 mod 64, then the message length
    // in bits as a 64-bit little-endian number.
    const uint64_t bits = m_length * 8;
    // Both this and the bit count come from the length before padding; the update calls below grow
    // m_length.
    const size_t used = static_cast<size_t>(m_length % 64);
    // Padding ends at 56 mod 64 so the 8 length bytes close a block: 10 bytes used gives 46
    // padding bytes; 56 used gives 64, and 60 used gives 60, spilling into one more block.
    const size_t padLength = (used < 56) ? 56 - used : 120 - used;
    uint8_t padding[64] = {0x80};
    uint8_t lengthBytes[8];
    for (int i = 0; i < 8; ++i)
        lengthBytes[i] = uint8_t(bits >> (8 * i));
    update(padding, padLength);
    update(lengthBytes, sizeof lengthBytes);

    std::array<uint8_t, 16> digest;
    for (int i = 0; i < 4; ++i)
        storeLe32(digest.data() + 4 * i, m_state[i]);

    // Leave the object ready for a new message.
    *this = Md5();
    return digest;
}

std::string Md5Hex(std::string_view bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    Md5 md5;
    md5.update(bytes);
    const std::array<uint8_t, 16> digest = md5.finish();
    std::string hex;
    hex.reserve(32);
    for (uint8_t byte : digest) {
        // High nibble first, so the byte 0x3a becomes "3a".
        hex.push_back(kDigits[byte >> 4]);
        hex.push_back(kDigits[byte & 0x0f]);
    }
    return hex;
}

std::string PasswordDigest(std::string_view narrowPassword)
{
    return Md5Hex(narrowPassword);
}
