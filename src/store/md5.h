#pragma once
// MD5 message digest (RFC 1321) and the password digest kept in the book.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class Md5 {
public:
    Md5();
    void update(const void *data, size_t length);
    void update(std::string_view bytes) { update(bytes.data(), bytes.size()); }
    std::array<uint8_t, 16> finish();

private:
    void transform(const uint8_t block[64]);

    uint32_t m_state[4];
    uint64_t m_length = 0;  // bytes hashed so far
    uint8_t m_buffer[64];
};

// MD5 of the bytes as 32 lower-case hexadecimal digits.
std::string Md5Hex(std::string_view bytes);

// The digest stored in the book for a password: MD5 over the password's
// bytes in the narrow code page, as 32 lower-case hexadecimal digits.
std::string PasswordDigest(std::string_view narrowPassword);
