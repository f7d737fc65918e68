// The id index against a plain map: small ids counted up (the direct
// table, growing), large and random ones (the hash table), and ids that
// move from one to the other as the table grows.
#include "sync/idindex.h"

#include <map>
#include <random>

#include <gtest/gtest.h>

TEST(IdIndex, FindsWhatAMapFinds)
{
    std::mt19937_64 random(7);
    for (int round = 0; round < 20; ++round) {
        IdIndex index;
        std::map<std::uint64_t, std::uint32_t> expected;
        if (round % 3 == 0)
            index.reserve(1000);
        for (int i = 0; i < 20000; ++i) {
            std::uint64_t id = 0;
            switch (random() % 4) {
            case 0: id = random(); break;
            case 1: id = random() % 100; break;
            case 2: id = random() % 100000; break;
            default: id = static_cast<std::uint64_t>(i); break;
            }
            if (random() % 7 == 0)
                id = ~std::uint64_t(0);
            const auto value = static_cast<std::uint32_t>(random() % 1000000);
            index.set(id, value);
            expected[id] = value;
        }
        ASSERT_EQ(index.size(), expected.size());
        for (const auto &[id, value] : expected)
            ASSERT_EQ(index.find(id), value) << id;
        for (int i = 0; i < 1000; ++i) {
            const std::uint64_t id = random();
            if (!expected.count(id)) {
                ASSERT_EQ(index.find(id), IdIndex::kNone);
            }
        }
    }
}
