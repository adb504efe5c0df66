#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/String_HashMap.h"
#include "runtime/Hash_Map.h"
#include "runtime/Hash_String.h"

namespace {

// Multiplicative inverse modulo 2^32 of an odd number (Newton's iteration).
uint32_t InverseOdd(uint32_t a)
{
    uint32_t x = a;
    for (int i = 0; i < 5; ++i) x *= 2u - a * x;
    return x;
}

TEST(HashString, MatchesPublishedMurmur3Values)
{
    struct Case {
        std::string data;
        uint32_t seed;
        uint32_t expected;
    };
    const Case cases[] = {
        {"", 0, 0},
        {"", 1, 0x514E28B7u},
        {"", 0xffffffffu, 0x81F16F39u},
        {std::string(4, '\0'), 0, 0x2362F9DEu},
        {"aaaa", 0x9747b28cu, 0x5A97808Au},
        {"aaa", 0x9747b28cu, 0x283E0130u},
        {"aa", 0x9747b28cu, 0x5D211726u},
        {"a", 0x9747b28cu, 0x7FA09EA6u},
        {"abcd", 0x9747b28cu, 0xF0478627u},
        {"Hello, world!", 0x9747b28cu, 0x24884CBAu},
        {"The quick brown fox jumps over the lazy dog", 0x9747b28cu, 0x2FA826CDu},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Hash_Murmur3(c.data.data(), c.data.size(), c.seed), c.expected) << '"' << c.data << '"';
    // Hash_String is seed 0 over the text without its terminator.
    EXPECT_EQ(Hash_String("Hello, world!"), Hash_Murmur3("Hello, world!", 13, 0));
    EXPECT_EQ(Hash_String(""), 0u);
    EXPECT_NE(Hash_String("speed"), Hash_String("Speed"));
}

TEST(HashInt, IsTheMultiplicativeHashWithTopBitCleared)
{
    EXPECT_EQ(HashInt(0), 1u);
    EXPECT_EQ(HashInt(1), (0x9E3779B1u + 1u) & 0x7FFFFFFFu);
    EXPECT_EQ(HashInt(-1), (0u - 0x9E3779B1u + 1u) & 0x7FFFFFFFu);
}

using IntMap = CHashMap<int32_t, void*>;
void* P(intptr_t v) { return reinterpret_cast<void*>(v); }

TEST(CHashMap, GrowsWhenTheSixthKeyArrivesAndReplacesInPlace)
{
    IntMap m(8);
    EXPECT_EQ(m.m_growThreshold, 4);
    for (int k = 0; k < 5; ++k) m.Insert(k * 7, P(k));
    EXPECT_EQ(m.m_capacity, 8);
    m.Insert(1000, P(99));  // count 5 > threshold 4
    EXPECT_EQ(m.m_capacity, 16);
    EXPECT_EQ(m.m_growThreshold, 9);
    EXPECT_EQ(m.m_count, 6);
    m.Insert(14, P(42));  // existing key: value replaced, count kept
    EXPECT_EQ(m.m_count, 6);
    EXPECT_EQ(*m.FindValue(14), P(42));
    for (int k = 0; k < 5; ++k)
        if (k != 2) {
            EXPECT_EQ(*m.FindValue(k * 7), P(k));
        }
    EXPECT_EQ(m.Find(8), -1);
}

TEST(CHashMap, KeysSharingAHashStayApartAndAZeroHashIsStorable)
{
    IntMap m(8);
    // Multiplication by an odd constant is a bijection, so k and k ^ 0x80000000
    // differ only in the hash's cleared top bit.
    const int32_t a = 12345;
    const int32_t b = static_cast<int32_t>(static_cast<uint32_t>(a) ^ 0x80000000u);
    ASSERT_EQ(HashInt(a), HashInt(b));
    m.Insert(a, P(1));
    m.Insert(b, P(2));
    EXPECT_EQ(m.m_count, 2);
    EXPECT_EQ(*m.FindValue(a), P(1));
    EXPECT_EQ(*m.FindValue(b), P(2));
    // A key whose hash computes to 0: k * C + 1 == 0.
    const int32_t z = static_cast<int32_t>(0u - InverseOdd(0x9E3779B1u));
    ASSERT_EQ(HashInt(z), 0u);
    m.Insert(z, P(3));
    EXPECT_EQ(*m.FindValue(z), P(3));
    EXPECT_TRUE(m.Remove(b));
    EXPECT_EQ(m.Find(b), -1);
    EXPECT_EQ(*m.FindValue(a), P(1));
}

TEST(CHashMap, RandomOperationsAgreeWithTheStandardMap)
{
    std::mt19937 rng(7);
    IntMap m(8);
    std::unordered_map<int32_t, intptr_t> ref;
    for (int step = 0; step < 20000; ++step) {
        const int32_t key = static_cast<int32_t>(rng() % 600) - 300;
        const int op = static_cast<int>(rng() % 3);
        if (op < 2) {
            m.Insert(key, P(step));
            ref[key] = step;
        } else {
            EXPECT_EQ(m.Remove(key), ref.erase(key) == 1);
        }
        ASSERT_EQ(m.m_count, static_cast<int32_t>(ref.size()));
    }
    EXPECT_LE(m.m_count, m.m_growThreshold + 1);
    for (int32_t k = -300; k < 300; ++k) {
        auto it = ref.find(k);
        void** v = m.FindValue(k);
        if (it == ref.end())
            EXPECT_EQ(v, nullptr) << k;
        else
            ASSERT_TRUE(v && *v == P(it->second)) << k;
    }
    // The walks see every live entry once.
    int32_t cursor = 0, seen = 0;
    while (m.NextEntry(&cursor)) ++seen;
    EXPECT_EQ(seen, m.m_count);
    ASSERT_NE(m.EntryAt(m.m_count - 1), nullptr);
    EXPECT_EQ(m.EntryAt(m.m_count), nullptr);
    EXPECT_EQ(m.EntryAt(-1), nullptr);
    cursor = 0;
    int removed = 0;
    while (m.NextRemove(&cursor)) ++removed;
    EXPECT_EQ(removed, seen);
    EXPECT_EQ(m.m_count, 0);
    EXPECT_EQ(m.Find(0), -1);
}

TEST(CHashMap, TextKeysCompareTheWholeText)
{
    CHashMap<const char*, void*> m(8);
    std::string a = "alpha", a2 = "alpha";
    m.Insert(a.c_str(), P(1));
    m.Insert(a2.c_str(), P(2));  // equal text: the same key
    EXPECT_EQ(m.m_count, 1);
    EXPECT_EQ(*m.FindValue("alpha"), P(2));
    m.Insert("", P(5));  // the empty text hashes to 0
    EXPECT_EQ(*m.FindValue(""), P(5));
    EXPECT_EQ(m.Find("Alpha"), -1);
}

// ---------------------------------------------------------------- CStringHashMap

std::vector<std::string> Names(int n, const char* prefix = "name_")
{
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i) v.push_back(prefix + std::to_string(i));
    return v;
}

TEST(CStringHashMap, DoublesBeforeThe78thAndThe155thInsertion)
{
    auto names = Names(308);
    CStringHashMap m;
    m.Init();
    EXPECT_EQ(m.m_growThreshold, 76);
    for (int i = 0; i < 77; ++i) m.Insert(names[i].c_str(), i);
    EXPECT_EQ(m.m_capacity, 128);
    m.Insert(names[77].c_str(), 77);
    EXPECT_EQ(m.m_capacity, 256);
    EXPECT_EQ(m.m_growThreshold, 153);
    for (int i = 78; i < 308; ++i) m.Insert(names[i].c_str(), i);
    EXPECT_EQ(m.m_capacity, 512);
    EXPECT_EQ(m.m_growThreshold, 307);
    for (int i = 0; i < 308; ++i) ASSERT_EQ(m.FindValue(names[i].c_str()), i);
    EXPECT_EQ(m.FindValue("NAME_1"), -1);
}

TEST(CStringHashMap, SameTextObjectRewritesAndEqualTextElsewhereIsAnotherKey)
{
    CStringHashMap m;
    m.Init();
    const char* key = "sprite_one";
    m.Insert(key, 1);
    m.Insert(key, 2);
    EXPECT_EQ(m.m_count, 1);
    EXPECT_EQ(m.FindValue(key), 2);
    std::string other = key;
    m.Insert(other.c_str(), 3);
    EXPECT_EQ(m.m_count, 2);

    // count 77 in 128 slots: re-inserting an existing key grows, then rewrites.
    auto names = Names(77);
    CStringHashMap g;
    g.Init();
    for (int i = 0; i < 77; ++i) g.Insert(names[i].c_str(), i);
    g.Insert(names[5].c_str(), 500);
    EXPECT_EQ(g.m_capacity, 256);
    EXPECT_EQ(g.m_count, 77);
    EXPECT_EQ(g.FindValue(names[5].c_str()), 500);
}

TEST(CStringHashMap, ANameSharingAnotherNamesHashIsNotFound)
{
    // Search for two texts with one 31-bit hash (birthday bound: a few
    // hundred thousand texts suffice).
    std::unordered_map<uint32_t, std::string> seen;
    std::string a, b;
    for (int i = 0; a.empty(); ++i) {
        std::string t = "v" + std::to_string(i);
        const uint32_t h = Hash_String(t.c_str()) & 0x7FFFFFFFu;
        auto [it, fresh] = seen.emplace(h, t);
        if (!fresh) {
            a = it->second;
            b = t;
        }
        ASSERT_LT(i, 4000000);
    }
    CStringHashMap m;
    m.Init();
    m.Insert(a.c_str(), 7);
    EXPECT_EQ(m.FindValue(a.c_str()), 7);
    EXPECT_EQ(m.Find(b.c_str()), -1);
    m.Insert(b.c_str(), 8);
    EXPECT_EQ(m.FindValue(a.c_str()), 7);
    EXPECT_EQ(m.FindValue(b.c_str()), 8);
}

TEST(CStringHashMap, RemoveShiftsTheProbeRunBack)
{
    // Three texts with one home slot in 128 slots, and a fourth elsewhere.
    std::vector<std::string> same;
    std::string first;
    uint32_t home = 0;
    for (int i = 0; same.size() < 3; ++i) {
        std::string t = "k" + std::to_string(i);
        const uint32_t h = (Hash_String(t.c_str()) & 0x7FFFFFFFu) & 127u;
        if (same.empty()) home = h;
        if (h == home && (h + 3) < 128) same.push_back(t);
        else if (same.empty()) continue;
    }
    CStringHashMap m;
    m.Init();
    for (size_t i = 0; i < 3; ++i) m.Insert(same[i].c_str(), static_cast<int32_t>(i));
    ASSERT_EQ(m.Find(same[0].c_str()), static_cast<int32_t>(home));
    ASSERT_EQ(m.Find(same[2].c_str()), static_cast<int32_t>(home + 2));
    m.RemoveAt(static_cast<int32_t>(home));
    EXPECT_EQ(m.m_count, 2);
    EXPECT_EQ(m.Find(same[1].c_str()), static_cast<int32_t>(home));
    EXPECT_EQ(m.Find(same[2].c_str()), static_cast<int32_t>(home + 1));
    EXPECT_EQ(m.m_slots[home + 2].hash, 0u);
    EXPECT_EQ(m.Find(same[0].c_str()), -1);
    // An empty text is storable.
    m.Insert("", 9);
    EXPECT_EQ(m.FindValue(""), 9);
}

}  // namespace
