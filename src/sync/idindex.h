#pragma once
// A map from sync ids to positions in a vector, with open addressing: the
// trees of a sync hold 100 000 records and more, and a map that allocates a
// node for each spends more time allocating than finding.

#include <cstdint>
#include <vector>

class IdIndex {
public:
    static constexpr std::uint32_t kNone = ~std::uint32_t(0);

    void reserve(std::size_t count)
    {
        if (count * 2 > m_keys.size())
            rehash(capacityFor(count));
    }

    std::uint32_t find(std::uint64_t id) const
    {
        if (m_keys.empty())
            return kNone;
        for (std::size_t slot = slotOf(id);; slot = (slot + 1) & m_mask) {
            if (m_values[slot] == kNone)
                return kNone;
            if (m_keys[slot] == id)
                return m_values[slot];
        }
    }

    bool contains(std::uint64_t id) const { return find(id) != kNone; }

    // Sets the position of `id`, adding it when new.
    void set(std::uint64_t id, std::uint32_t value)
    {
        if ((m_size + 1) * 2 > m_keys.size())
            rehash(capacityFor(m_size + 1));
        for (std::size_t slot = slotOf(id);; slot = (slot + 1) & m_mask) {
            if (m_values[slot] == kNone) {
                m_keys[slot] = id;
                m_values[slot] = value;
                ++m_size;
                return;
            }
            if (m_keys[slot] == id) {
                m_values[slot] = value;
                return;
            }
        }
    }

    std::size_t size() const { return m_size; }

private:
    static std::size_t capacityFor(std::size_t count)
    {
        std::size_t capacity = 16;
        while (capacity < count * 2)
            capacity *= 2;
        return capacity;
    }

    std::size_t slotOf(std::uint64_t id) const
    {
        return static_cast<std::size_t>((id * 0x9E3779B97F4A7C15ull) >> 32) & m_mask;
    }

    void rehash(std::size_t capacity)
    {
        std::vector<std::uint64_t> keys(capacity);
        std::vector<std::uint32_t> values(capacity, kNone);
        keys.swap(m_keys);
        values.swap(m_values);
        m_mask = capacity - 1;
        m_size = 0;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (values[i] != kNone)
                set(keys[i], values[i]);
        }
    }

    std::vector<std::uint64_t> m_keys;
    std::vector<std::uint32_t> m_values;
    std::size_t m_mask = 0;
    std::size_t m_size = 0;
};
