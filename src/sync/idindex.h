#pragma once
// A map from sync ids to positions in a vector. Sync ids are mostly small
// numbers counted up from 1, so those below a bound that grows with the
// count are looked up directly in a table (in the order of memory, as the
// trees are walked); the others go into a hash table with open addressing.
// The trees of a sync hold 100 000 records and more, and a map that
// allocates a node for each spends more time allocating than finding.

#include <cstdint>
#include <vector>

class IdIndex {
public:
    static constexpr std::uint32_t kNone = ~std::uint32_t(0);

    // Room for `count` ids (in the direct table, as far as they are small).
    void reserve(std::size_t count) { m_reserved = count > m_reserved ? count : m_reserved; }

    std::uint32_t find(std::uint64_t id) const
    {
        if (id < m_direct.size())
            return m_direct[static_cast<std::size_t>(id)];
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
        if (id >= m_direct.size() && id < directBound())
            growDirect(static_cast<std::size_t>(id) + 1);
        if (id < m_direct.size()) {
            std::uint32_t &slot = m_direct[static_cast<std::size_t>(id)];
            m_size += slot == kNone;
            slot = value;
            return;
        }
        setHashed(id, value);
    }

    std::size_t size() const { return m_size; }

private:
    // Ids below this are looked up directly: a table at most a few times
    // larger than the ids it holds.
    std::uint64_t directBound() const
    {
        const std::size_t count = (m_size > m_reserved ? m_size : m_reserved) + 1;
        const std::uint64_t bound = std::uint64_t(count) * 4 + 4096;
        return bound < (std::uint64_t(1) << 26) ? bound : (std::uint64_t(1) << 26);
    }

    void growDirect(std::size_t atLeast)
    {
        std::size_t size = m_direct.size() * 2;
        if (size < atLeast)
            size = atLeast;
        if (size > directBound())
            size = static_cast<std::size_t>(directBound());
        m_direct.resize(size, kNone);
        // Hashed ids now in the table's range move into it.
        std::vector<std::uint64_t> keys;
        std::vector<std::uint32_t> values;
        keys.swap(m_keys);
        values.swap(m_values);
        m_keys.assign(keys.size(), 0);
        m_values.assign(values.size(), kNone);
        m_hashed = 0;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (values[i] == kNone)
                continue;
            --m_size;
            if (keys[i] < m_direct.size()) {
                m_direct[static_cast<std::size_t>(keys[i])] = values[i];
                ++m_size;
            } else {
                setHashed(keys[i], values[i]);
            }
        }
    }

    void setHashed(std::uint64_t id, std::uint32_t value)
    {
        if ((m_hashed + 1) * 2 > m_keys.size())
            rehash(capacityFor(m_hashed + 1));
        for (std::size_t slot = slotOf(id);; slot = (slot + 1) & m_mask) {
            if (m_values[slot] == kNone) {
                m_keys[slot] = id;
                m_values[slot] = value;
                ++m_size;
                ++m_hashed;
                return;
            }
            if (m_keys[slot] == id) {
                m_values[slot] = value;
                return;
            }
        }
    }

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
        m_size -= m_hashed;
        m_hashed = 0;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (values[i] != kNone)
                setHashed(keys[i], values[i]);
        }
    }

    std::vector<std::uint32_t> m_direct;
    std::vector<std::uint64_t> m_keys;
    std::vector<std::uint32_t> m_values;
    std::size_t m_mask = 0;
    std::size_t m_size = 0;    // ids held
    std::size_t m_hashed = 0;  // of them in the hash table
    std::size_t m_reserved = 0;
};
