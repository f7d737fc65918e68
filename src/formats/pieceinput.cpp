/*
 * Supplies bytes from an open device or from memory, and keeps the buffer the piece-wise readers
 * scan. refill slides the untaken bytes to the front, doubles the buffer when they fill it, and
 * fails past the allowed total.
 */
#include "formats/pieceinput.h"

#include <algorithm>
#include <cstring>

namespace {

// 256 KiB at first, then doubled each time the buffer is full.
constexpr size_t kFirstBuffer = size_t(256) << 10;

}  // namespace

qint64 DeviceInput::read(char *to, qint64 max)
{
    return m_device.read(to, max);
}

qint64 BytesInput::read(char *to, qint64 max)
{
    const qint64 n = std::min<qint64>(max, m_bytes.size() - m_at);
    std::memcpy(to, m_bytes.data() + m_at, size_t(n));
    m_at += n;
    return n;
}

bool PieceReader::refill(size_t from)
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
        // Growth stops once the capacity reaches the bound: with 1 MiB allowed, 256 KiB grows to
        // 512 KiB and then 1 MiB, and a full 1 MiB buffer fails.
        if (qint64(m_capacity) >= m_maxBytes) {
            m_failed = true;
            return false;
        }
        const size_t capacity = m_capacity ? m_capacity * 2 : kFirstBuffer;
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
