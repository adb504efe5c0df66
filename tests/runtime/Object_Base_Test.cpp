#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "support/Objects_Support.h"
#include "runtime/Array_Ref.h"
#include "runtime/CHash.h"
#include "runtime/MemoryManager.h"
#include "runtime/Object_Global.h"
#include "runtime/Variable_Main.h"

using namespace objects_test;

namespace {
using ObjectBaseTest = ObjectsTest;

TEST_F(ObjectBaseTest, SlotsAreMadeInTheMapOnFirstAccessWithTheInitialKind)
{
    TRObjectBase* o = TRObjectBase_Allocate(3, VALUE_UNSET, false);
    EXPECT_EQ(o->m_slots, nullptr);
    EXPECT_EQ(o->m_slotMap, nullptr);
    EXPECT_EQ(o->m_tableIndex, 0);
    EXPECT_EQ(o->m_flags, OBJECT_FLAG_EXTENSIBLE);

    RValue* hp = o->GetOrCreateSlotByName("hp");
    ASSERT_NE(hp, nullptr);
    EXPECT_EQ(hp->Kind(), static_cast<uint32_t>(VALUE_UNSET));
    EXPECT_NE(o->m_slotMap, nullptr);
    EXPECT_FALSE(o->HasOwnSlot("hp"));      // made, but unset
    EXPECT_FALSE(o->HasOwnSlot("nobody"));  // unknown name
    EXPECT_EQ(o->FindSlotByName("nobody"), nullptr);
    RValue_InitReal(hp, 5);
    EXPECT_TRUE(o->HasOwnSlot("hp"));
    EXPECT_EQ(o->FindSlotByName("hp"), hp);  // same cell every time
    EXPECT_EQ(o->SlotByIndex(Variable_SlotByName(o, "hp")), hp);

    // The map holds up to five entries at capacity 8, then doubles.
    for (int32_t s = 10; s < 14; ++s) o->GetSlot(s);
    EXPECT_EQ(o->m_slotMap->m_count, 5);
    EXPECT_EQ(o->m_slotMap->m_capacity, 8);
    o->GetSlot(14);
    EXPECT_EQ(o->m_slotMap->m_capacity, 16);
    EXPECT_EQ(o->SlotByIndex(0 + Variable_SlotByName(o, "hp"))->val, 5);
    TRObjectBase_Free(o, false);
}

// A slot made where its home entry is free is placed there without the map's
// insertion: the map must come out entry for entry as the insertion builds
// it, and every slot made before must still answer its own cell. The cases
// take the home-entry path, collide with a resident at home (Robin Hood
// displacement), reach the growth threshold, and repeat slots already made.
struct SlotMapCase {
    const char* name;
    std::vector<int32_t> slots;  // made in this order; repeats are look-ups
};

class SlotMapLayoutTest : public ObjectsTest, public ::testing::WithParamInterface<SlotMapCase> {};

TEST_P(SlotMapLayoutTest, GetSlotBuildsTheMapTheInsertionBuilds)
{
    const SlotMapCase& c = GetParam();
    TRObjectBase* o = TRObjectBase_Allocate(4, VALUE_UNSET, false);
    CSlotMap reference(kSlotMapInitialCapacity);
    std::vector<std::pair<int32_t, RValue*>> made;
    for (int32_t slot : c.slots) {
        RValue* cell = o->GetSlot(slot);
        ASSERT_NE(cell, nullptr) << c.name << " slot " << slot;
        const auto known = std::find_if(made.begin(), made.end(), [&](const auto& m) { return m.first == slot; });
        if (known != made.end()) {
            EXPECT_EQ(cell, known->second) << c.name << ": slot " << slot << " made twice";
            continue;
        }
        made.emplace_back(slot, cell);
        reference.Insert(slot, cell);
        const CSlotMap& map = *o->m_slotMap;
        ASSERT_EQ(map.m_capacity, reference.m_capacity) << c.name << " after slot " << slot;
        ASSERT_EQ(map.m_count, reference.m_count) << c.name << " after slot " << slot;
        for (int32_t i = 0; i < map.m_capacity; ++i) {
            EXPECT_EQ(map.m_entries[i].hash, reference.m_entries[i].hash) << c.name << " entry " << i;
            if (map.m_entries[i].hash == 0) continue;
            EXPECT_EQ(map.m_entries[i].key, reference.m_entries[i].key) << c.name << " entry " << i;
            EXPECT_EQ(map.m_entries[i].value, reference.m_entries[i].value) << c.name << " entry " << i;
        }
    }
    for (const auto& [slot, cell] : made) EXPECT_EQ(o->GetSlot(slot), cell) << c.name << " slot " << slot;
    TRObjectBase_Free(o, false);
}

// Slots whose home entries coincide at capacity 8 and 16.
std::vector<int32_t> SameHome(int32_t count)
{
    std::vector<int32_t> out;
    const uint32_t want = CSlotMap::HashOf(0) & 15u;
    for (int32_t s = 0; static_cast<int32_t>(out.size()) < count; ++s)
        if ((CSlotMap::HashOf(s) & 15u) == want) out.push_back(s);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Cases, SlotMapLayoutTest,
                         ::testing::Values(SlotMapCase{"one slot", {2}},
                                           SlotMapCase{"spread", {0, 1, 2, 3}},
                                           SlotMapCase{"same home", SameHome(4)},
                                           SlotMapCase{"same home then spread", [] {
                                               auto v = SameHome(3);
                                               for (int32_t s = 40; s < 46; ++s) v.push_back(s);
                                               return v;
                                           }()},
                                           SlotMapCase{"through two growths", [] {
                                               std::vector<int32_t> v;
                                               for (int32_t s = 0; s < 24; ++s) v.push_back(s * 7 + 1);
                                               return v;
                                           }()},
                                           SlotMapCase{"repeats", {5, 9, 5, 9, 100005, 5, 100005}}),
                         [](const ::testing::TestParamInfo<SlotMapCase>& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n;
                         });

TEST_F(ObjectBaseTest, ArrayObjectsUseTheirArrayFirst)
{
    TRObjectBase* a = TRObjectBase_Allocate(4, VALUE_REAL, true);
    ASSERT_NE(a->m_slots, nullptr);
    EXPECT_EQ(a->m_capacity, 4);
    EXPECT_EQ(a->SlotByIndex(2), &a->m_slots[2]);
    EXPECT_EQ(a->m_slotMap, nullptr);
    EXPECT_NE(a->SlotByIndex(9), nullptr);  // beyond the array: the map
    EXPECT_NE(a->m_slotMap, nullptr);
    TRObjectBase_Free(a, false);
}

TEST_F(ObjectBaseTest, ReleaseRecyclesPlainObjectsAndAllocationReusesThem)
{
    TRObjectBase* o = TRObjectBase_Allocate(2, VALUE_UNSET, true);
    RValue s;
    s.flags = 0;
    RValue_InitString(&s, "kept");
    StringRef* text = s.pStr;
    RValue_Copy(o->SlotByIndex(0), &s);
    EXPECT_EQ(text->m_refCount.load(), 2);
    o->m_className = "Thing";
    o->GetSlot(7);
    const int64_t released = ValueCell_ReleasedCount();

    TRObjectBase_Free(o, false);
    EXPECT_EQ(text->m_refCount.load(), 1);  // the slot's reference is dropped
    EXPECT_EQ(o->m_tableIndex, -1);
    EXPECT_EQ(o->m_slots, nullptr);
    EXPECT_EQ(o->m_capacity, 0);
    EXPECT_EQ(o->m_className, nullptr);
    EXPECT_EQ(o->m_slotMap, nullptr);
    EXPECT_EQ(ValueCell_ReleasedCount(), released + 1);
    EXPECT_EQ(TRObjectBase_RecycledCount(), 1);
    EXPECT_EQ(g_ObjectTable.count, 0);

    TRObjectBase* again = TRObjectBase_Allocate(3, VALUE_UNSET, true);
    EXPECT_EQ(again, o);  // same storage
    ASSERT_NE(again->m_slots, nullptr);
    EXPECT_EQ(again->m_capacity, 3);
    EXPECT_EQ(again->m_slots[2].Kind(), static_cast<uint32_t>(VALUE_UNSET));
    TRObjectBase_Free(again, false);

    TRObjectBase* plain = TRObjectBase_Allocate(3, VALUE_UNSET, false);
    EXPECT_EQ(plain, o);
    EXPECT_EQ(plain->m_slots, nullptr);  // no array without the flag
    // A released cell is taken before the pool.
    const int64_t pool = ValueCell_PoolCount();
    plain->GetSlot(1);
    EXPECT_EQ(ValueCell_PoolCount(), pool);
    TRObjectBase_Free(plain, false);
    RValue_Free(&s);
}

// After a game with a big heap the released cells lie in the order that game
// let them go; the next game must take them in address order, or every cell
// it touches is a cache miss of its own.
TEST_F(ObjectBaseTest, FreeRecycledLeavesTheReleasedCellsInAddressOrder)
{
    std::vector<TRObjectBase*> objects;
    for (int32_t i = 0; i < 200; ++i) {
        TRObjectBase* o = TRObjectBase_Allocate(0, VALUE_UNSET, false);
        for (int32_t s = 0; s < 3; ++s) RValue_InitReal(o->GetSlot(s), s);
        objects.push_back(o);
    }
    // Released in a scattered order, as a collection finds them dead.
    for (size_t i = 0; i < objects.size(); ++i) TRObjectBase_Free(objects[(i * 37) % objects.size()], false);
    const int64_t released = ValueCell_ReleasedCount();
    ASSERT_GE(released, 600);
    TRObjectBase_FreeRecycled();
    EXPECT_EQ(TRObjectBase_RecycledCount(), 0);
    EXPECT_EQ(ValueCell_ReleasedCount(), released);
    std::vector<RValue*> taken;
    for (int64_t i = 0; i < released; ++i) taken.push_back(ValueCell_Take());
    EXPECT_TRUE(std::is_sorted(taken.begin(), taken.end()));
    EXPECT_EQ(ValueCell_ReleasedCount(), 0);
    for (RValue* c : taken) ValueCell_Release(c);
}

// A collected array object keeps its slot array for its next use: it must
// come back reading as a new array (values released, cleared, the initial
// kind, capacity = slot count, the append limit of a store), and go when the
// object comes back map-backed or the array is too big to keep.
TEST_F(ObjectBaseTest, KeepMapKeepsSmallSlotArraysForReuse)
{
    TRObjectBase* a = TRObjectBase_Allocate(6, VALUE_UNSET, true);
    RValue s;
    s.flags = 0;
    RValue_InitString(&s, "held");
    StringRef* text = s.pStr;
    RValue_Copy(&a->m_slots[5], &s);
    a->m_slots[1].flags = 7;
    RValue* slots = a->m_slots;
    TRObjectBase_Free(a, true);
    EXPECT_EQ(text->m_refCount.load(), 1);
    EXPECT_EQ(a->m_slots, slots);
    EXPECT_EQ(a->m_slotCount, 0);
    EXPECT_EQ(a->PeekSlot(0), nullptr);

    struct Case {
        int32_t slots;
        uint32_t kind;
    };
    for (const Case c : {Case{4, VALUE_REAL}, Case{2, VALUE_UNSET}, Case{9, VALUE_UNDEFINED}}) {
        TRObjectBase* again = TRObjectBase_Allocate(c.slots, c.kind, true);
        ASSERT_EQ(again, a);
        ASSERT_NE(again->m_slots, nullptr);
        EXPECT_EQ(again->m_slotCount, c.slots);
        EXPECT_EQ(again->m_capacity, c.slots);
        for (int32_t i = 0; i < c.slots; ++i) {
            EXPECT_EQ(again->m_slots[i].Kind(), c.kind == VALUE_UNDEFINED ? 0u : c.kind) << c.slots << " " << i;
            EXPECT_EQ(again->m_slots[i].flags, 0u);
            EXPECT_EQ(again->m_slots[i].v64, 0);
        }
        RValue_Copy(&again->m_slots[c.slots - 1], &s);
        TRObjectBase_Free(again, true);
    }
    EXPECT_EQ(text->m_refCount.load(), 1);

    TRObjectBase* plain = TRObjectBase_Allocate(3, VALUE_UNSET, false);
    EXPECT_EQ(plain, a);
    EXPECT_EQ(plain->m_slots, nullptr);
    EXPECT_EQ(plain->m_capacity, 3);
    TRObjectBase_Free(plain, true);

    // An empty array made from a recycled object has no capacity, whether
    // the object kept an array or was map-backed with a larger count.
    for (const bool hadArray : {true, false}) {
        TRObjectBase* old = TRObjectBase_Allocate(4, VALUE_UNSET, hadArray);
        TRObjectBase_Free(old, true);
        TRObjectBase* empty = TRObjectBase_Allocate(0, VALUE_UNSET, true);
        EXPECT_EQ(empty, old);
        EXPECT_EQ(empty->m_slots, nullptr);
        EXPECT_EQ(empty->m_capacity, 0) << hadArray;
        TRObjectBase_Free(empty, true);
    }

    TRObjectBase* big = TRObjectBase_Allocate(kKeptArraySlots + 1, VALUE_UNSET, true);
    TRObjectBase_Free(big, true);
    EXPECT_EQ(big->m_slots, nullptr);
    EXPECT_EQ(big->m_capacity, 0);
    RValue_Free(&s);
}

TEST_F(ObjectBaseTest, KeepMapKeepsSmallMapsOnly)
{
    TRObjectBase* small = TRObjectBase_Allocate(0, VALUE_UNSET, false);
    for (int32_t i = 0; i < 3; ++i) RValue_InitReal(small->GetSlot(i), i);
    CSlotMap* map = small->m_slotMap;
    TRObjectBase_ClearSlots(small, true);
    EXPECT_EQ(small->m_slotMap, map);
    EXPECT_EQ(map->m_count, 0);

    TRObjectBase* big = TRObjectBase_Allocate(0, VALUE_UNSET, false);
    for (int32_t i = 0; i < 9; ++i) big->GetSlot(i);
    EXPECT_GT(big->m_slotMap->m_capacity, 8);
    RValue* head = nullptr;
    RValue* tail = nullptr;
    const int64_t released = ValueCell_ReleasedCount();
    TRObjectBase_ClearSlots(big, true, &head, &tail);
    EXPECT_EQ(big->m_slotMap, nullptr);
    EXPECT_EQ(ValueCell_ReleasedCount(), released);  // went to the given list instead
    int n = 0;
    for (RValue* c = head; c; c = (c == tail) ? nullptr : *reinterpret_cast<RValue**>(c)) ++n;
    EXPECT_EQ(n, 9);
    ValueCell_ReleaseList(head, tail);
    EXPECT_EQ(ValueCell_ReleasedCount(), released + 9);
    TRObjectBase_Free(small, false);
    TRObjectBase_Free(big, false);
}

// The emptying walk of a kept map ends at its last live entry: wherever the
// entries lie (at the front, at the end, a run wrapping round to the front),
// every cell must leave the map released (a string's reference dropped, the
// cell's flags cleared, which a cell taken again keeps) and go to the list.
std::vector<int32_t> SlotsHomedAt(uint32_t home, int n)
{
    std::vector<int32_t> slots;
    for (int32_t s = 0; int(slots.size()) < n; ++s)
        if ((CSlotMap::HashOf(s) & 7u) == home) slots.push_back(s);
    return slots;
}

TEST_F(ObjectBaseTest, EmptyingAKeptMapReleasesEveryCellWhereverItLies)
{
    std::vector<int32_t> front, wrapped = SlotsHomedAt(7, 3), last = SlotsHomedAt(6, 2);
    for (uint32_t h = 0; h < 5; ++h) front.push_back(SlotsHomedAt(h, 1)[0]);
    std::vector<int32_t> mixed = SlotsHomedAt(0, 1);
    mixed.push_back(SlotsHomedAt(7, 1)[0]);
    const struct {
        const char* what;
        std::vector<int32_t> slots;
    } cases[] = {
        {"one cell", {SlotsHomedAt(3, 1)}},
        {"five at the front", front},
        {"a run from the last entry round to the front", wrapped},
        {"the last two entries", last},
        {"first and last entries", mixed},
    };
    RValue text;
    text.flags = 0;
    RValue_InitString(&text, "held");
    for (const auto& c : cases)
        for (const bool givenList : {false, true}) {
            TRObjectBase* o = TRObjectBase_Allocate(0, VALUE_UNSET, false);
            for (int32_t s : c.slots) {
                RValue* cell = o->GetSlot(s);
                RValue_Copy(cell, &text);
                cell->flags = 5;  // writable, enumerable
            }
            ASSERT_EQ(o->m_slotMap->m_capacity, 8) << c.what;
            ASSERT_EQ(text.pStr->m_refCount.load(), int32_t(1 + c.slots.size())) << c.what;
            CSlotMap* map = o->m_slotMap;
            RValue* head = nullptr;
            RValue* tail = nullptr;
            int64_t counted = 0;
            const int64_t released = ValueCell_ReleasedCount();
            if (givenList) TRObjectBase_ClearSlots(o, true, &head, &tail, &counted);
            else TRObjectBase_ClearSlots(o, true);
            ASSERT_EQ(o->m_slotMap, map) << c.what;
            EXPECT_EQ(map->m_count, 0) << c.what;
            for (int32_t i = 0; i < map->m_capacity; ++i) EXPECT_EQ(map->m_entries[i].hash, 0u) << c.what << " entry " << i;
            EXPECT_EQ(text.pStr->m_refCount.load(), 1) << c.what;
            std::vector<RValue*> cells;
            if (givenList) {
                EXPECT_EQ(ValueCell_ReleasedCount(), released) << c.what;
                for (RValue* cell = head; cell; cell = cell == tail ? nullptr : *reinterpret_cast<RValue**>(cell))
                    cells.push_back(cell);
                EXPECT_EQ(counted, int64_t(c.slots.size())) << c.what;
                ValueCell_ReleaseList(head, tail, counted);
            }
            EXPECT_EQ(ValueCell_ReleasedCount(), released + int64_t(c.slots.size())) << c.what;
            if (givenList) {
                EXPECT_EQ(cells.size(), c.slots.size()) << c.what;
                for (RValue* cell : cells) EXPECT_EQ(cell->flags, 0u) << c.what;
            }
            // Taken again, a cell carries nothing of its last use.
            for (int32_t s : c.slots) {
                RValue* again = o->GetSlot(s);
                EXPECT_EQ(again->flags, 0u) << c.what;
                EXPECT_EQ(again->Kind(), static_cast<uint32_t>(VALUE_UNSET)) << c.what;
            }
            TRObjectBase_Free(o, false);
        }
    RValue_Free(&text);
}

TEST_F(ObjectBaseTest, TableReusesTheLowestFreedEntryAndGrowsByHalf)
{
    std::vector<TRObjectBase*> objects;
    for (int i = 0; i < 128; ++i) objects.push_back(TRObjectBase_Allocate(0, VALUE_UNSET, false));
    EXPECT_EQ(g_ObjectTable.capacity, 128);
    EXPECT_EQ(g_ObjectTable.count, 128);
    for (int i = 0; i < 128; ++i) EXPECT_EQ(objects[i]->m_tableIndex, i);
    EXPECT_EQ(g_ObjectTable.hint, 127);

    TRObjectBase_Free(objects[5], false);
    EXPECT_EQ(g_ObjectTable.hint, 5);
    objects[5] = TRObjectBase_Allocate(0, VALUE_UNSET, false);
    EXPECT_EQ(objects[5]->m_tableIndex, 5);

    // Growth: 128 -> 192 -> 288, new entries cleared and used in order.
    struct Step {
        int adds;
        int capacity;
        int lastIndex;
    };
    for (const Step& s : {Step{1, 192, 128}, Step{63, 192, 191}, Step{1, 288, 192}}) {
        TRObjectBase* last = nullptr;
        for (int i = 0; i < s.adds; ++i) objects.push_back(last = TRObjectBase_Allocate(0, VALUE_UNSET, false));
        EXPECT_EQ(g_ObjectTable.capacity, s.capacity);
        EXPECT_EQ(last->m_tableIndex, s.lastIndex);
    }
    for (int i = 193; i < 288; ++i) EXPECT_EQ(g_ObjectTable.items[i], nullptr);

    // Two holes: the lower one is taken first whatever order they were freed in.
    TRObjectBase_Free(objects[40], false);
    TRObjectBase_Free(objects[20], false);
    TRObjectBase* x = TRObjectBase_Allocate(0, VALUE_UNSET, false);
    EXPECT_EQ(x->m_tableIndex, 20);
    TRObjectBase* y = TRObjectBase_Allocate(0, VALUE_UNSET, false);
    EXPECT_EQ(y->m_tableIndex, 40);
    objects[20] = x;
    objects[40] = y;
    for (TRObjectBase* o : objects) TRObjectBase_Free(o, false);
}

// Where the table puts a new object: the first free entry from the hint on,
// wrapping at the end to the lowest one, and from 0 when the hint is out of
// range.
struct TableEntryCase {
    const char* name;
    int32_t hint;
    std::vector<int32_t> freed;  // of a full table of 128
    int32_t expected;
};

class TableEntryTest : public ObjectsTest, public ::testing::WithParamInterface<TableEntryCase> {};

TEST_P(TableEntryTest, NewObjectTakesTheFirstFreeEntryFromTheHint)
{
    const TableEntryCase& c = GetParam();
    std::vector<TRObjectBase*> objects;
    for (int i = 0; i < 128; ++i) objects.push_back(TRObjectBase_Allocate(0, VALUE_UNSET, false));
    ASSERT_EQ(g_ObjectTable.capacity, 128);
    for (int32_t f : c.freed) {
        TRObjectBase_Free(objects[f], false);
        objects[f] = nullptr;
    }
    g_ObjectTable.hint = c.hint;
    TRObjectBase* o = TRObjectBase_Allocate(0, VALUE_UNSET, false);
    EXPECT_EQ(o->m_tableIndex, c.expected) << c.name;
    EXPECT_EQ(g_ObjectTable.items[c.expected], o) << c.name;
    EXPECT_EQ(g_ObjectTable.hint, c.expected) << c.name;
    EXPECT_EQ(g_ObjectTable.count, 128 - static_cast<int32_t>(c.freed.size()) + 1) << c.name;
    objects.push_back(o);
    for (TRObjectBase* x : objects)
        if (x) TRObjectBase_Free(x, false);
}

INSTANTIATE_TEST_SUITE_P(Cases, TableEntryTest,
                         ::testing::Values(TableEntryCase{"hint_on_a_free_entry", 30, {30, 60}, 30},
                                           TableEntryCase{"first_free_after_the_hint", 31, {30, 60, 90}, 60},
                                           TableEntryCase{"wraps_to_the_lowest", 100, {3, 30}, 3},
                                           TableEntryCase{"last_entry", 100, {3, 127}, 127},
                                           TableEntryCase{"hint_past_the_end", 128, {50, 70}, 50},
                                           TableEntryCase{"hint_negative", -1, {70, 50}, 50}),
                         [](const ::testing::TestParamInfo<TableEntryCase>& info) { return std::string(info.param.name); });

TEST_F(ObjectBaseTest, MethodObjectsAreDeletedNotRecycled)
{
    RValue v;
    ObjectBase_NewMethod(&v, nullptr);
    ASSERT_EQ(v.Kind(), static_cast<uint32_t>(VALUE_OBJECT));
    TRObjectBase* m = v.pObj;
    EXPECT_EQ(m->m_kind, OBJECT_KIND_METHOD);
    EXPECT_GE(m->m_tableIndex, 0);
    EXPECT_EQ(m->m_slotCount, kInstanceVariables);
    EXPECT_EQ(static_cast<CScriptRef*>(m)->m_value1.Kind(), static_cast<uint32_t>(VALUE_UNSET));
    TRObjectBase_Free(m, false);
    EXPECT_EQ(TRObjectBase_RecycledCount(), 0);
    EXPECT_EQ(g_ObjectTable.count, 0);
}

TEST_F(ObjectBaseTest, NamedPropertySetters)
{
    TRObjectBase* o = TRObjectBase_Allocate(0, VALUE_UNSET, false);
    TRObjectBase* other = TRObjectBase_Allocate(0, VALUE_UNSET, false);
    int anchor = 0;
    o->AddStringProperty("s", "text", 7);
    o->AddIntProperty("i", -3, 1);
    o->AddRealProperty("r", 2.5, 2);
    o->AddObjectProperty("o", other, 3);
    o->AddPointerProperty("p", &anchor, 4);
    o->AddBoolProperty("b", true, 5);
    RValue arr;
    RValue_SetUndefined(&arr);
    RValue one = Real(1);
    RValue_SetArrayElement(&arr, &one, 0);
    o->AddValueProperty("v", &arr, 6);

    struct Expect {
        const char* name;
        uint32_t kind;
        uint32_t flags;
    };
    for (const Expect& e : {Expect{"s", VALUE_STRING, 7}, Expect{"i", VALUE_REAL, 1}, Expect{"r", VALUE_REAL, 2},
                            Expect{"o", VALUE_OBJECT, 3}, Expect{"p", VALUE_PTR, 4}, Expect{"b", VALUE_BOOL, 5},
                            Expect{"v", VALUE_ARRAY, 6}}) {
        RValue* cell = o->FindSlotByName(e.name);
        ASSERT_NE(cell, nullptr) << e.name;
        EXPECT_EQ(cell->Kind(), e.kind) << e.name;
        EXPECT_EQ(cell->flags, e.flags) << e.name;
    }
    EXPECT_STREQ(RValue_GetStringText(o->FindSlotByName("s")), "text");
    EXPECT_EQ(o->FindSlotByName("i")->val, -3);
    EXPECT_EQ(o->FindSlotByName("b")->val, 1.0);
    EXPECT_EQ(o->FindSlotByName("o")->pObj, other);
    EXPECT_EQ(o->FindSlotByName("p")->ptr, &anchor);
    EXPECT_EQ(arr.pArr->m_refCount.load(), 2);  // the property shares the array

    // Replacing releases the old value.
    o->AddRealProperty("v", 0, 0);
    EXPECT_EQ(arr.pArr->m_refCount.load(), 1);

    // Not extensible: nothing changes.
    o->m_flags &= ~OBJECT_FLAG_EXTENSIBLE;
    o->AddRealProperty("r", 9, 0);
    o->AddStringProperty("fresh", "x", 0);
    EXPECT_EQ(o->FindSlotByName("r")->val, 2.5);
    EXPECT_EQ(o->FindSlotByName("fresh"), nullptr);
    RValue_Free(&arr);
    TRObjectBase_Free(o, false);
    TRObjectBase_Free(other, false);
}

// Cells found once are remembered in the record: slots that share a place
// there must still answer their own cells, and a cell that left the map
// (emptied for reuse, replaced by a copy, the object recycled) must never be
// answered again.
TEST_F(ObjectBaseTest, RememberedCellsAreTheMapsOwnUntilTheyLeaveIt)
{
    TRObjectBase* o = TRObjectBase_Allocate(0, VALUE_UNSET, false);
    const int32_t slots[] = {1, 5, 9, 2};  // 1, 5 and 9 share a place
    for (int32_t s : slots) RValue_InitReal(o->GetSlot(s), s);
    for (int pass = 0; pass < 3; ++pass)
        for (int32_t s : slots) {
            RValue* cell = o->PeekSlot(s);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->val, s);
            EXPECT_EQ(o->SlotByIndex(s), cell);
        }
    EXPECT_EQ(o->PeekSlot(13), nullptr);  // same place, never made

    // Emptied with its small map kept, as the collector leaves it for reuse.
    CSlotMap* map = o->m_slotMap;
    TRObjectBase_ClearSlots(o, true);
    ASSERT_EQ(o->m_slotMap, map);
    for (int32_t s : slots) EXPECT_EQ(o->PeekSlot(s), nullptr) << s;
    RValue* fresh = o->SlotByIndex(5);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->Kind(), static_cast<uint32_t>(VALUE_UNSET));

    // Replaced by a copy of another object's cells.
    TRObjectBase* other = TRObjectBase_Allocate(0, VALUE_UNSET, false);
    RValue_InitReal(other->GetSlot(2), 20);
    RValue_InitReal(o->GetSlot(2), 2);
    EXPECT_EQ(o->PeekSlot(2)->val, 2);
    o->CopySlotMap(other);
    EXPECT_EQ(o->PeekSlot(5), nullptr);
    ASSERT_NE(o->PeekSlot(2), nullptr);
    EXPECT_EQ(o->PeekSlot(2)->val, 20);
    EXPECT_NE(o->PeekSlot(2), other->PeekSlot(2));

    // Recycled: the same storage comes back with no cells.
    TRObjectBase_Free(o, false);
    TRObjectBase* again = TRObjectBase_Allocate(0, VALUE_UNSET, false);
    ASSERT_EQ(again, o);
    for (int32_t s : slots) EXPECT_EQ(again->PeekSlot(s), nullptr) << s;
    TRObjectBase_Free(again, false);
    TRObjectBase_Free(other, false);
}

// The remembered cell is looked at before the slot array: a cell of the map
// an array object found beyond its slots must not stand in for the element
// once the array has grown over that slot (as an array's store grows).
TEST_F(ObjectBaseTest, AnArrayThatGrowsOverAMapSlotAnswersItsElement)
{
    struct Case {
        int32_t count, mapSlot, grownTo;
    };
    const Case cases[] = {{2, 5, 8}, {1, 1, 2}, {4, 7, 64}};
    for (const Case& c : cases) {
        TRObjectBase* a = TRObjectBase_Allocate(c.count, VALUE_REAL, true);
        RValue* cell = a->SlotByIndex(c.mapSlot);
        ASSERT_NE(cell, nullptr);
        RValue_InitReal(cell, -1);
        EXPECT_EQ(a->PeekSlot(c.mapSlot), cell);  // found in the map, twice
        EXPECT_EQ(a->PeekSlot(c.mapSlot), cell);
        auto* grown = static_cast<RValue*>(LX_REALLOC(a->m_slots, sizeof(RValue) * size_t(c.grownTo)));
        ASSERT_NE(grown, nullptr);
        for (int32_t i = c.count; i < c.grownTo; ++i) RValue_InitReal(&grown[i], i);
        a->m_slots = grown;
        a->m_capacity = a->m_slotCount = c.grownTo;
        EXPECT_EQ(a->PeekSlot(c.mapSlot), &a->m_slots[c.mapSlot]) << c.count;
        EXPECT_EQ(a->SlotByIndex(c.mapSlot)->val, c.mapSlot) << c.count;
        TRObjectBase_Free(a, false);
    }
}

TEST_F(ObjectBaseTest, CopySlotMapCopiesEveryCellByTheCopyRules)
{
    TRObjectBase* a = TRObjectBase_Allocate(0, VALUE_UNSET, false);
    TRObjectBase* b = TRObjectBase_Allocate(0, VALUE_UNSET, false);
    a->AddStringProperty("name", "hero", 7);
    a->AddRealProperty("hp", 3, 1);
    StringRef* text = a->FindSlotByName("name")->pStr;
    RValue_InitReal(b->GetSlot(30), 1);  // replaced by the copy
    b->CopySlotMap(a);
    EXPECT_EQ(b->m_slotMap->m_count, 2);
    EXPECT_EQ(b->FindSlotByName("name")->pStr, text);
    EXPECT_EQ(text->m_refCount.load(), 2);
    EXPECT_EQ(b->FindSlotByName("hp")->flags, 1u);
    EXPECT_NE(b->FindSlotByName("hp"), a->FindSlotByName("hp"));
    TRObjectBase_Free(a, false);
    EXPECT_EQ(text->m_refCount.load(), 1);
    TRObjectBase_Free(b, false);
}

TEST_F(ObjectBaseTest, GlobalObjectAndLocals)
{
    TRObjectBase* g = Object_CreateGlobal(4);
    EXPECT_EQ(g, g_pGlobal);
    EXPECT_EQ(ObjectBase_GlobalScope(), g);
    EXPECT_EQ(g->m_generation, 3);
    TRObjectBase* locals = ObjectBase_AllocateLocals(2);
    EXPECT_STREQ(locals->m_className, "Locals");
    TRObjectBase_Free(locals, false);
    Object_FreeGlobal();
    EXPECT_EQ(g_pGlobal, nullptr);
    EXPECT_EQ(ObjectBase_GlobalScope(), nullptr);
    EXPECT_EQ(TRObjectBase_RecycledCount(), 0);
}

// ---------------------------------------------------------------- CHash

struct Counted {
    static int alive;
    int key;
    explicit Counted(int k) : key(k) { ++alive; }
    virtual ~Counted() { --alive; }
    static void* operator new(size_t n) { return LX_ALLOC(n); }
    static void operator delete(void* p) { LX_FREE(p); }
};
int Counted::alive = 0;

TEST(CHashTest, BucketsDuplicatesAndDeletion)
{
    CHash<Counted> map(8);
    EXPECT_EQ(map.Mask(), 7u);
    Counted* first = new Counted(1);
    Counted* second = new Counted(2);
    Counted* other = new Counted(3);
    map.Insert(5, first);
    map.Insert(13, other);  // same bucket as 5
    map.Insert(5, second);  // a duplicate key
    EXPECT_EQ(map.Count(), 3);
    EXPECT_EQ(map.Find(5), first);
    EXPECT_EQ(map.Find(13), other);
    EXPECT_EQ(map.Find(21), nullptr);

    std::vector<int> order;
    map.ForEach([&](int32_t, Counted* c) {
        order.push_back(c->key);
        return true;
    });
    EXPECT_EQ(order, (std::vector<int>{1, 3, 2}));  // bucket tail appends

    EXPECT_TRUE(map.Delete(5));  // the first node only
    EXPECT_EQ(map.Find(5), second);
    EXPECT_FALSE(map.Delete(99));
    EXPECT_EQ(map.Count(), 2);
    delete first;  // Delete leaves the value alone

    map.Clear(CHASH_DELETE);
    EXPECT_EQ(map.Count(), 0);
    EXPECT_EQ(Counted::alive, 0);
    EXPECT_EQ(map.Find(13), nullptr);

    // Negative keys land in a bucket by their low bits.
    Counted* neg = new Counted(4);
    map.Insert(-1, neg);
    EXPECT_EQ(map.Find(-1), neg);
    map.Clear(CHASH_DESTRUCT_FREE);
    EXPECT_EQ(Counted::alive, 0);
}

}  // namespace
