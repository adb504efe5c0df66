// Maps: bucket order, key identity, the built-ins and their marks, the text
// form and the engine-side helpers.
#include <cstring>
#include <random>
#include <unordered_map>

#include "Ds_Support.h"
#include "library/ds/Ds_Map.h"
#include "runtime/Crc32.h"

using namespace ds_test;

namespace {
int32_t NewMap(int buckets = 0)
{
    return (int32_t)(buckets ? Call("ds_map_create", {N(buckets)}) : Call("ds_map_create", {})).Num();
}

// The keys in iteration order, through find_first / find_next.
std::string Keys(int32_t m)
{
    std::string s;
    RValue key;
    {
        Out first = Call("ds_map_find_first", {N(m)});
        RValue_Copy(&key, &first.v);
    }
    while (key.kind != VALUE_UNDEFINED) {
        if (!s.empty()) s += ",";
        if (key.Kind() == VALUE_STRING) s += RValue_GetStringText(&key);
        else {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%g", key.val);
            s += buf;
        }
        Out next = Call("ds_map_find_next", {N(m), key});  // releases key
        RValue_Copy(&key, &next.v);
    }
    return s;
}
}  // namespace

struct MapTest : DsTest {};

TEST_F(MapTest, KeyHashesFallInTheirBuckets)
{
    struct Case {
        RValue key;
        uint32_t bucket;
    } cases[] = {{S("image_yscale"), 4}, {S("obj_type"), 94}, {S("x"), 124}, {S("y"), 234},
                 {S("a"), 188},          {N(0.0), 150},       {N(1.0), 22},   {N(2.0), 6}};
    for (Case& c : cases) {
        EXPECT_EQ(c.bucket, DsMap_KeyHash(&c.key) & 255u);
        RValue_Free(&c.key);
    }
    RValue neg = N(-0.0), pos = N(0.0), i5, l5, r5 = N(5.0), undef = U(), empty = S("");
    RValue_InitInt32(&i5, 5);
    RValue_InitInt64(&l5, 5);
    EXPECT_NE(DsMap_KeyHash(&neg), DsMap_KeyHash(&pos));
    EXPECT_EQ(DsMap_KeyHash(&r5), DsMap_KeyHash(&i5));
    EXPECT_EQ(DsMap_KeyHash(&r5), DsMap_KeyHash(&l5));
    EXPECT_EQ(0u, DsMap_KeyHash(&undef));
    EXPECT_EQ(0xFFFFFFFFu, DsMap_KeyHash(&empty));
    RValue_Free(&empty);
}

TEST_F(MapTest, KeysListInBucketOrderThenInsertionOrder)
{
    for (const char* order : {"y,x,obj_type", "x,obj_type,y", "obj_type,y,x"}) {
        const int32_t m = NewMap();
        std::string o = order;
        size_t at = 0;
        while (at <= o.size()) {
            size_t comma = o.find(',', at);
            if (comma == std::string::npos) comma = o.size();
            Call("ds_map_add", {N(m), S(o.substr(at, comma - at).c_str()), N(1)});
            at = comma + 1;
        }
        EXPECT_EQ("obj_type,x,y", Keys(m)) << order;
        EXPECT_EQ("y", Call("ds_map_find_last", {N(m)}).Text());
        EXPECT_EQ("obj_type", Call("ds_map_find_previous", {N(m), S("x")}).Text());
        EXPECT_TRUE(Call("ds_map_find_previous", {N(m), S("obj_type")}).IsUndefined());
        EXPECT_TRUE(Call("ds_map_find_next", {N(m), S("nothing")}).IsUndefined());
        Call("ds_map_destroy", {N(m)});
    }
    // Four buckets: keys 0..7 land in bucket (hash & 3) and list bucket by bucket.
    const int32_t m = NewMap(4);
    EXPECT_EQ(4u, g_DsMaps.Get(m)->BucketCount());
    std::vector<std::vector<int>> buckets(4);
    for (int i = 0; i < 8; ++i) {
        Call("ds_map_add", {N(m), N(i), N(i)});
        RValue k = N(i);
        buckets[DsMap_KeyHash(&k) & 3].push_back(i);
    }
    std::string expected;
    for (auto& b : buckets)
        for (int i : b) expected += (expected.empty() ? "" : ",") + std::to_string(i);
    EXPECT_EQ(expected, Keys(m));
    // Replacing a value keeps the key's place; a bucket count below 1 means 256.
    Call("ds_map_replace", {N(m), N(3), S("v")});
    EXPECT_EQ(expected, Keys(m));
    EXPECT_EQ(256u, g_DsMaps.Get(NewMap(-3))->BucketCount());
}

TEST_F(MapTest, AddSetReplaceAndTheirResults)
{
    const int32_t m = NewMap();
    RValue i5;
    RValue_InitInt32(&i5, 5);
    EXPECT_EQ(1, Call("ds_map_add", {N(m), i5, S("five")}).Num());
    EXPECT_EQ(0, Call("ds_map_add", {N(m), N(5.0), S("other")}).Num());
    EXPECT_EQ("five", Call("ds_map_find_value", {N(m), N(5.0)}).Text());
    // Equal within the precision but different bits: different keys.
    Call("ds_map_add", {N(m), N(0.3), N(1)});
    EXPECT_EQ(0, Call("ds_map_exists", {N(m), N(0.1 + 0.2)}).Num());
    EXPECT_EQ(1, Call("ds_map_exists", {N(m), N(0.3)}).Num());

    EXPECT_EQ(7, Call("ds_map_set_post", {N(m), S("k"), N(7)}).Num());
    EXPECT_EQ(7, Call("ds_map_set_post", {N(m), S("k"), N(8)}).Num());
    EXPECT_EQ(9, Call("ds_map_set_pre", {N(m), S("k"), N(9)}).Num());
    EXPECT_EQ(9, Call("ds_map_set_pre", {N(99), S("k"), N(9)}).Num());  // copy made before the check
    EXPECT_EQ(1, TakeBadIndexReports());
    EXPECT_TRUE(Call("ds_map_set", {N(m), S("k"), N(10)}).IsUndefined());
    EXPECT_EQ(10, Call("ds_map_find_value", {N(m), S("k")}).Num());
    EXPECT_EQ(1, Call("ds_map_replace", {N(m), S("k"), N(11)}).Num());
    EXPECT_EQ(0, Call("ds_map_replace", {N(m), S("new"), N(12)}).Num());
    EXPECT_EQ(4, Call("ds_map_size", {N(m)}).Num());
    EXPECT_EQ(0, Call("ds_map_empty", {N(m)}).Num());
    Call("ds_map_delete", {N(m), S("k")});
    Call("ds_map_delete", {N(m), S("absent")});
    EXPECT_EQ(3, Call("ds_map_size", {N(m)}).Num());
    EXPECT_TRUE(Call("ds_map_find_value", {N(m), S("k")}).IsUndefined());
    Call("ds_map_clear", {N(m)});
    EXPECT_EQ(1, Call("ds_map_empty", {N(m)}).Num());
    EXPECT_TRUE(Call("ds_map_find_first", {N(m)}).IsUndefined());
    EXPECT_EQ(0, TakeBadIndexReports());
}

// Two texts whose CRCs are equal, found by a birthday search.
std::pair<std::string, std::string> CollidingTexts()
{
    std::unordered_map<uint32_t, std::string> seen;
    std::mt19937 random(7);
    for (;;) {
        std::string t(10, 'a');
        for (char& c : t) c = char('a' + random() % 26);
        const uint32_t h = Crc32_String(t.c_str());  // the hash of a string key
        auto [it, fresh] = seen.emplace(h, t);
        if (!fresh) return {it->second, t};
    }
}

// Delete compares the keys, not only their hashes, and the bucket keeps its
// order around the removed entry.
TEST_F(MapTest, KeysWithTheSameHashStayApart)
{
    const auto [first, second] = CollidingTexts();
    const int32_t m = NewMap(1);
    Call("ds_map_add", {N(m), S(first.c_str()), N(1)});
    Call("ds_map_add", {N(m), S("between"), N(2)});
    Call("ds_map_add", {N(m), S(second.c_str()), N(3)});
    Call("ds_map_add", {N(m), S("after"), N(4)});
    EXPECT_EQ(0, Call("ds_map_add", {N(m), S(second.c_str()), N(9)}).Num());
    EXPECT_EQ(3, Call("ds_map_find_value", {N(m), S(second.c_str())}).Num());
    EXPECT_EQ(first + ",between," + second + ",after", Keys(m));
    Call("ds_map_delete", {N(m), S(second.c_str())});
    EXPECT_EQ(first + ",between,after", Keys(m));
    Call("ds_map_add", {N(m), S(second.c_str()), N(5)});
    Call("ds_map_delete", {N(m), S(first.c_str())});
    EXPECT_EQ("between,after," + second, Keys(m));
    EXPECT_EQ(5, Call("ds_map_find_value", {N(m), S(second.c_str())}).Num());
}

TEST_F(MapTest, MarkedValuesAndNestedDestruction)
{
    const int32_t m = NewMap();
    const int32_t l = NewList();
    RValue i32;
    RValue_InitInt32(&i32, l);
    EXPECT_EQ(0, Call("ds_map_add_list", {N(m), S("l"), i32}).Num());
    EXPECT_NE(std::string::npos, main.text.find("Invalid list index for value"));
    RValue i32b;
    RValue_InitInt32(&i32b, l);
    EXPECT_EQ(0, Call("ds_map_replace_list", {N(m), S("l"), i32b}).Num());  // added
    RValue lk = S("l");
    EXPECT_EQ(DS_MARK_LIST | VALUE_INT32, g_DsMaps.Get(m)->Find(&lk)->value.kind);
    RValue_Free(&lk);
    Out plain = Call("ds_map_find_value", {N(m), S("l")});
    EXPECT_EQ((uint32_t)VALUE_INT32, plain.v.kind);

    // Delete leaves the list alive; clear destroys it.
    Call("ds_map_delete", {N(m), S("l")});
    EXPECT_EQ(1, Call("ds_exists", {N(l), N(eDsType_List)}).Num());
    EXPECT_EQ(1, Call("ds_map_add_list", {N(m), S("l"), N(l)}).Num());
    const int32_t inner = NewMap();
    EXPECT_EQ(1, Call("ds_map_add_map", {N(m), S("m"), N(inner)}).Num());
    EXPECT_EQ(0, Call("ds_map_add_map", {N(m), S("self"), N(m)}).Num());
    EXPECT_EQ(0, Call("ds_map_replace_map", {N(m), S("self"), N(m)}).Num());
    EXPECT_NE(std::string::npos, main.text.find("Unable to use same map for replace"));
    EXPECT_EQ(0, Call("ds_map_add_map", {N(m), S("bad"), N(77)}).Num());
    EXPECT_NE(std::string::npos, main.text.find("Invalid map index for value"));

    // A copy carries the marks; clearing the source destroys what both mark.
    const int32_t copy = NewMap();
    Call("ds_map_copy", {N(copy), N(m)});
    EXPECT_EQ(Keys(m), Keys(copy));
    Call("ds_map_copy", {N(copy), N(copy)});
    EXPECT_EQ(2, Call("ds_map_size", {N(copy)}).Num());
    Call("ds_map_clear", {N(m)});
    EXPECT_EQ(0, Call("ds_exists", {N(l), N(eDsType_List)}).Num());
    EXPECT_EQ(0, Call("ds_exists", {N(inner), N(eDsType_Map)}).Num());
    EXPECT_EQ(inner, NewMap());  // the freed slot is reused

    // Destroy twice: the second is silent. Beyond the table it reports.
    main.text.clear();
    Call("ds_map_destroy", {N(copy)});
    Call("ds_map_destroy", {N(copy)});
    EXPECT_EQ(0, TakeBadIndexReports());
    Call("ds_map_destroy", {N(500)});
    Call("ds_map_size", {N(copy)});
    EXPECT_EQ(2, TakeBadIndexReports());
}

TEST_F(MapTest, MapsMarkingEachOtherAreDestroyedOnce)
{
    const int32_t a = NewMap(), b = NewMap();
    Call("ds_map_add_map", {N(a), S("b"), N(b)});
    Call("ds_map_add_map", {N(b), S("a"), N(a)});
    Call("ds_map_destroy", {N(a)});
    EXPECT_EQ(0, DsMap_LiveCount());
}

TEST_F(MapTest, TextFormRoundTripsAndReadsTheOlderForm)
{
    const int32_t m = NewMap();
    Call("ds_map_add", {N(m), S("a"), N(1)});
    EXPECT_EQ("920100000100000001000000010000006100000000000000000000F03F", Call("ds_map_write", {N(m)}).Text());

    const int32_t r = NewMap();
    Call("ds_map_add", {N(r), S("junk"), N(0)});
    Call("ds_map_read", {N(r), S("1:6162,3FF0000000000000")});
    EXPECT_EQ("ab", Keys(r));
    EXPECT_EQ(1, Call("ds_map_find_value", {N(r), S("ab")}).Num());
    // Number key (type 2: value string), short number field padded with zeros.
    Call("ds_map_read", {N(r), S("2:4000,6869")});
    EXPECT_EQ("2", Keys(r));
    EXPECT_EQ("hi", Call("ds_map_find_value", {N(r), N(2)}).Text());

    // Round trip with several kinds, and a duplicate key keeps the first.
    Call("ds_map_add", {N(m), N(2), S("two")});
    Call("ds_map_add", {N(m), S("x"), N(-1.5)});
    Out text = Call("ds_map_write", {N(m)});
    Call("ds_map_read", {N(r), S(text.Text().c_str())});
    EXPECT_EQ(Keys(m), Keys(r));
    EXPECT_EQ("two", Call("ds_map_find_value", {N(r), N(2)}).Text());

    for (const char* bad : {"", "Z", "zz", "9301000000000000", "920100000500000001"}) {
        Call("ds_map_add", {N(r), S("keep"), N(0)});
        Call("ds_map_read", {N(r), S(bad)});
        EXPECT_EQ(0, Call("ds_map_size", {N(r)}).Num()) << bad;
    }
}

TEST_F(MapTest, EngineSideHelpers)
{
    const char* pairs[] = {"status", "200", "id", "7", "status", "404"};
    const int32_t m = DsMap_CreateFromPairs(3, pairs);
    EXPECT_EQ("200", Call("ds_map_find_value", {N(m), S("status")}).Text());
    EXPECT_EQ(2, Call("ds_map_size", {N(m)}).Num());
    const DsMapPair ex[] = {{"r", 2.5, nullptr}, {"t", 0, "text"}};
    const int32_t e = DsMap_CreateFromPairsEx(2, ex);
    EXPECT_EQ(2.5, Call("ds_map_find_value", {N(e), S("r")}).Num());
    EXPECT_EQ("text", Call("ds_map_find_value", {N(e), S("t")}).Text());

    RValue k = S("q"), v = N(3);
    EXPECT_TRUE(DsMap_AddValue(m, &k, &v));
    EXPECT_FALSE(DsMap_AddValue(m, &k, &v));
    EXPECT_TRUE(errors().empty());
    EXPECT_FALSE(DsMap_AddValue(40, &k, &v));
    ASSERT_EQ(1u, errors().size());
    EXPECT_EQ("Data structure with index 40, does not exist", errors()[0]);
    RValue_Free(&k);

    EXPECT_TRUE(DsMap_AddStringLocked(m, "s", "v"));
    EXPECT_FALSE(DsMap_AddStringLocked(99, "s", "v"));
    EXPECT_TRUE(DsMap_AddRealLocked(m, "rl", 4));
    EXPECT_TRUE(DsMap_PutReal(m, "p", 1));
    EXPECT_FALSE(DsMap_PutReal(m, nullptr, 1));
    EXPECT_FALSE(DsMap_PutReal(-1, "p", 1));
    DsMap_AddInt64(m, "big", 1LL << 40);
    Out big = Call("ds_map_find_value", {N(m), S("big")});
    EXPECT_EQ((uint32_t)VALUE_INT64, big.v.kind);
    const int32_t l = NewList();
    DsMap_AddList(m, "list", l);
    EXPECT_EQ(DS_MARK_LIST, g_DsMaps.Get(m)->Find(&(k = S("list")))->value.kind & DS_MARK_BITS);
    RValue_Free(&k);
    EXPECT_EQ(0, TakeBadIndexReports());
    DsMap_AddReal(55, "x", 1);
    EXPECT_EQ(1, TakeBadIndexReports());
    DsMap_DestroyIndex(m);
    EXPECT_EQ(0, Call("ds_exists", {N(l), N(eDsType_List)}).Num());
    EXPECT_EQ(m, (int32_t)DsMap_CreateLocked());
}

TEST_F(MapTest, CollectorVisitsKeysAndValues)
{
    const int32_t m = NewMap();
    Call("ds_map_add", {N(m), S("k"), S("v")});
    Call("ds_map_add", {N(m), N(1), N(2)});
    static int visited;
    visited = 0;
    DsMap_VisitAll([](RValue*) { ++visited; });
    EXPECT_EQ(4, visited);
    EXPECT_EQ(1, DsMap_LiveCount());
}
