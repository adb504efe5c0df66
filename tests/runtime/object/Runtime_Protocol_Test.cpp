// The object runtime's built-ins over objects: new and instanceof with every
// failure text, throw and the try/catch/finally protocol, the object, array
// and accessor makers, and for-in.
#include <algorithm>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Code_Descriptor.h"
#include "runtime/Function_Registry.h"
#include "runtime/MemoryManager.h"
#include "runtime/Object_Base.h"
#include "runtime/Script_Main.h"
#include "runtime/object/JS_Array.h"
#include "runtime/object/JS_Call.h"
#include "runtime/object/JS_Descriptor.h"
#include "runtime/object/JS_Exception.h"
#include "runtime/object/JS_Object.h"
#include "runtime/object/JS_Runtime_Builtins.h"
#include "support/Builtin_Call.h"
#include "support/Ordinary_Objects.h"
#include "support/Script_Errors.h"
#include "support/Values.h"

namespace {

using namespace testvalue;

using ordinary::ObjectValue;

RValue* ScriptNoop(CInstance*, CInstance*, RValue* result, int, RValue**) { return result; }
const CompiledFunctionEntry kScript = {"lxs_Script_noop", {.script = ScriptNoop}};

// One interpreter frame with its record list, as the interpreter would keep it.
struct FakeFrame {
    JSTryRecord* records = nullptr;
    int32_t position = 0;
};
FakeFrame* s_frame = nullptr;
JSTryRecord** FrameList() { return s_frame ? &s_frame->records : nullptr; }
bool MoveToHandler(void** context)
{
    if (!s_frame || !s_frame->records) return false;
    JSTryRecord* r = s_frame->records;
    s_frame->position = r->catchOffset != -1 ? r->catchOffset : r->finallyOffset;
    // The handler is used up: the frame leaves its try block.
    s_frame->records = r->next;
    LX_FREE(r);
    *context = s_frame;
    return true;
}

struct ProtocolTest : ::testing::Test {
    OrdinaryObjects library;
    ScriptErrorRecording recording;
    void SetUp() override
    {
        ScriptErrors().clear();
        Function_FreeAll();
        JS_RegisterRuntimeHelpers();
    }
    void TearDown() override
    {
        JS_SetFrameHooks(nullptr);
        s_frame = nullptr;
        Script_ClearTable();
        Function_FreeAll();
    }
    static RValue Call(const char* name, std::vector<RValue> args)
    {
        return builtincall::CallValues(name, args);
    }
    TRObjectBase* ScriptFunction()
    {
        Script_ClearTable();
        Script_SizeTable(1);
        Script_NewAt(0)->m_compiled = &kScript;
        RValue f = Call("@@script_ref@@", {Real(kFunctionIdScriptBase)});
        return f.Kind() == VALUE_OBJECT ? f.pObj : nullptr;
    }
};

TEST_F(ProtocolTest, NewAndInstanceOfRefuseWithTheirTexts)
{
    RValue plain = ObjectValue(JS_NewOrdinaryObject());
    RValue noConstruct;
    ObjectBase_NewMethod(&noConstruct, nullptr);
    const struct {
        const char* builtin;
        std::vector<RValue> args;
        const char* thrown;
    } rows[] = {
        {"@@new@@", {Unset()}, "Trying to find a constructor which does not exist"},
        {"@@new@@", {}, "Trying to construct something which isn't an object"},
        {"@@new@@", {Real(1)}, "Trying to construct something which isn't an object"},
        {"@@new@@", {plain}, "Trying to construct something that isn't a function"},
        {"@@new@@", {noConstruct}, "Trying to construct something that does not have a constructor"},
        {"@@instanceof@@", {plain, Unset()}, "lhs of instanceof does not exist"},
        {"@@instanceof@@", {Unset(), plain}, "rhs of instanceof does not exist"},
        {"@@instanceof@@", {Real(2), plain}, "Trying to look for instances of something which isn't an object"},
        {"@@instanceof@@", {plain, plain}, "Trying to find instances of something which isn't a function (2)"},
        {"@@instanceof@@", {noConstruct, plain}, "Trying to find instances of something which isn't a function (1)"},
    };
    for (const auto& r : rows) {
        ScriptErrors().clear();
        RValue result = Call(r.builtin, r.args);
        EXPECT_STREQ(ordinary::LastThrown(), r.thrown) << r.builtin;
        // No handler anywhere: the throw ends as a run-time error.
        ASSERT_EQ(ScriptErrors().size(), 1u) << r.thrown;
        EXPECT_EQ(result.Kind(), VALUE_UNDEFINED) << r.thrown;
    }
    TRObjectBase* f = ScriptFunction();
    ASSERT_NE(f, nullptr);
    Object_ReleaseSlotValue(f->SlotByIndex(0));
    RValue fv = ObjectValue(f);
    Call("@@instanceof@@", {fv, plain});
    EXPECT_STREQ(ordinary::LastThrown(), "Left-hand side of instanceof is not an object");
    // A constructor value that refers to no object: false, no error.
    ScriptErrors().clear();
    RValue nothing = OfKind(VALUE_OBJECT);
    RValue r = Call("@@instanceof@@", {nothing, plain});
    EXPECT_EQ(r.Kind(), VALUE_BOOL);
    EXPECT_EQ(r.val, 0.0);
    EXPECT_TRUE(ScriptErrors().empty());
}

TEST_F(ProtocolTest, NewConstructsAndInstanceOfRecognises)
{
    TRObjectBase* f = ScriptFunction();
    ASSERT_NE(f, nullptr);
    RValue fv = ObjectValue(f);
    RValue made = Call("@@new@@", {fv, Real(1)});
    ASSERT_EQ(made.Kind(), VALUE_OBJECT);
    EXPECT_EQ(made.pObj->m_prototype, f->SlotByIndex(0)->pObj);
    RValue yes = Call("@@instanceof@@", {fv, made});
    EXPECT_EQ(yes.Kind(), VALUE_BOOL);
    EXPECT_EQ(yes.val, 1.0);
    RValue no = Call("@@instanceof@@", {fv, ObjectValue(JS_NewOrdinaryObject())});
    EXPECT_EQ(no.val, 0.0);
    RValue number = Call("@@instanceof@@", {fv, Real(3)});
    EXPECT_EQ(number.val, 0.0);
    EXPECT_TRUE(ScriptErrors().empty());
    RValue type = Call("@@typeof@@", {fv});
    EXPECT_STREQ(RValue_GetStringText(&type), "function");
    RValue_Free(&type);
}

TEST_F(ProtocolTest, UnhandledThrowReportsTheValueAndItsCallStack)
{
    Call("@@throw@@", {Str("boom %d")});
    ASSERT_EQ(ScriptErrors().size(), 1u);
    EXPECT_EQ(ScriptErrors()[0], "Unable to find a handler for exception boom %d\nNO CALLSTACK\n");
    EXPECT_TRUE(g_JSException.pendingFlag);
    EXPECT_FALSE(g_JSException.unwinding);

    // An error: its text through its toString, its own "callstack".
    TRObjectBase* e = JS_NewOrdinaryObject();
    e->m_prototype = g_JSLibraryObjects.errorPrototypes[0];
    e->m_className = "Error";
    e->AddStringProperty("name", "TypeError", 6);
    e->AddStringProperty("message", "bad", 6);
    e->AddStringProperty("callstack", "at lxs_Script_a (line 3)", 7);
    ScriptErrors().clear();
    Call("@@throw@@", {ObjectValue(e)});
    ASSERT_EQ(ScriptErrors().size(), 1u);
    EXPECT_EQ(ScriptErrors()[0], "Unable to find a handler for exception TypeError: bad\nat lxs_Script_a (line 3)\n");
    EXPECT_EQ(g_JSException.pending.pObj, e);

    // A value that gives no text (an object with no toString anywhere)
    // reports nothing.
    TRObjectBase* bare = JS_NewOrdinaryObject();
    bare->m_prototype = nullptr;
    ScriptErrors().clear();
    Call("@@throw@@", {ObjectValue(bare)});
    EXPECT_TRUE(ScriptErrors().empty());
}

TEST_F(ProtocolTest, TryRecordsLeadThrowsToCatchThenFinally)
{
    // Without a frame the records are not kept.
    Call("@@try_hook@@", {Real(10), Real(20)});
    EXPECT_EQ(JS_CurrentTryList(), nullptr);

    FakeFrame frame;
    s_frame = &frame;
    JSFrameHooks hooks;
    hooks.currentTryList = FrameList;
    hooks.moveToHandler = MoveToHandler;
    JS_SetFrameHooks(&hooks);

    Call("@@try_hook@@", {Real(100), Real(200)});  // outer: catch at 100
    Call("@@try_hook@@", {Real(-1), Real(300)});   // inner: finally only
    ASSERT_NE(frame.records, nullptr);
    EXPECT_EQ(frame.records->finallyOffset, 300);
    RValue thrown = Str("x");
    Call("@@throw@@", {thrown});
    EXPECT_EQ(frame.position, 300);  // no catch: the finally code
    EXPECT_TRUE(JS_Unwinding());
    EXPECT_EQ(g_JSException.catchingContext, &frame);
    // The finally block ends with the exception still pending: on to the
    // outer handler, and the result is the pending value.
    RValue again = Call("@@finish_finally@@", {});
    EXPECT_EQ(frame.position, 100);
    EXPECT_STREQ(RValue_GetStringText(&again), "x");
    RValue_Free(&again);
    Call("@@finish_catch@@", {});
    EXPECT_FALSE(g_JSException.pendingFlag);
    EXPECT_EQ(g_JSException.catchingContext, nullptr);
    RValue nothing = Call("@@finish_finally@@", {});
    EXPECT_EQ(nothing.Kind(), VALUE_UNDEFINED);
    EXPECT_TRUE(ScriptErrors().empty());

    Call("@@try_hook@@", {Real(1), Real(2)});
    Call("@@try_unhook@@", {});
    EXPECT_EQ(frame.records, nullptr);
    Call("@@try_unhook@@", {});  // nothing to pop
    RValue_Free(&thrown);
}

TEST_F(ProtocolTest, ObjectAndAccessorMakers)
{
    RValue empty = Call("@@NewObject@@", {});
    ASSERT_EQ(empty.Kind(), VALUE_OBJECT);
    EXPECT_STREQ(empty.pObj->m_className, "Object");
    EXPECT_EQ(empty.pObj->m_prototype, g_JSLibraryObjects.objectPrototype);
    EXPECT_TRUE(empty.pObj->IsExtensible());

    RValue text = Str("t");
    RValue o = Call("@@NewObject@@", {Str("a"), Real(1), Str("a"), Real(2), Str("b"), text, Str("last")});
    RValue a, b, last;
    JS_GetOwnProperty(o.pObj, &a, "a");
    JS_GetOwnProperty(o.pObj, &b, "b");
    JS_GetOwnProperty(o.pObj, &last, "last");
    EXPECT_EQ(a.val, 2.0);
    EXPECT_EQ(a.flags, 7u);
    EXPECT_EQ(b.pStr, text.pStr);
    EXPECT_EQ(text.pStr->m_refCount.load(), 2);  // a counted copy
    EXPECT_EQ(last.Kind(), VALUE_UNDEFINED);     // a name without a value
    EXPECT_EQ(last.flags, 7u);

    RValue setter, getter;
    ObjectBase_NewMethod(&setter, nullptr);
    ObjectBase_NewMethod(&getter, nullptr);
    RValue pair = Call("@@NewProperty@@", {setter, getter});
    ASSERT_EQ(pair.Kind(), VALUE_OBJECT);
    EXPECT_EQ(pair.pObj->m_kind, OBJECT_KIND_ACCESSOR);
    EXPECT_EQ(pair.pObj->SlotByIndex(0)->pObj, getter.pObj);
    EXPECT_EQ(pair.pObj->SlotByIndex(0)->Kind(), VALUE_ACCESSOR);
    EXPECT_EQ(pair.pObj->SlotByIndex(1)->pObj, setter.pObj);
    RValue_Free(&text);
}

TEST_F(ProtocolTest, ArraysKeepTheirElementsAndLength)
{
    RValue none = Call("@@NewArray@@", {});
    ASSERT_EQ(none.Kind(), VALUE_OBJECT);
    TRObjectBase* store = JS_ArrayStore(none.pObj);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->m_capacity, 8);
    EXPECT_EQ(store->m_slotCount, 0);
    EXPECT_EQ(none.pObj->m_prototype, g_JSLibraryObjects.arrayPrototype);

    RValue three = Call("@@NewArray@@", {Real(1), Real(2), Real(3)});
    RValue length, element;
    JS_GetPropertyValue(three.pObj, &length, "length");
    EXPECT_EQ(length.val, 3.0);
    JS_GetOwnProperty(three.pObj, &element, "2");
    EXPECT_EQ(element.val, 3.0);
    EXPECT_EQ(element.flags, 7u);
    RValue text;
    RValue_InitUnset(&text);
    JS_GetProperty(three.pObj, &text, "length");
    EXPECT_EQ(text.pObj->m_kind, OBJECT_KIND_ACCESSOR);
    EXPECT_EQ(text.flags, 6u);

    // "length" written: grows with undefined past the capacity only, and
    // shrinking releases the elements cut off.
    RValue ten = Real(10);
    JS_Put(three.pObj, &ten, "length", true);
    store = JS_ArrayStore(three.pObj);
    EXPECT_EQ(store->m_slotCount, 10);
    EXPECT_EQ(store->m_slots[5].Kind(), VALUE_UNSET);
    EXPECT_EQ(store->m_slots[7].Kind(), VALUE_UNSET);
    EXPECT_EQ(store->m_slots[8].Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(store->m_slots[9].Kind(), VALUE_UNDEFINED);
    RValue zero = Real(0);
    JS_Put(three.pObj, &zero, "length", true);
    EXPECT_EQ(store->m_slotCount, 0);
    JS_GetPropertyValue(three.pObj, &length, "length");
    EXPECT_EQ(length.val, 0.0);

    RValue exact = Call("@@NewArray@@", {Real(1), Real(2), Real(3)});
    TRObjectBase* exactStore = JS_ArrayStore(exact.pObj);
    RValue three3 = Real(3);
    JS_Put(exact.pObj, &three3, "length", true);  // exactly 3 slots now
    JS_Put(exact.pObj, &ten, "length", true);
    for (int i = 3; i < 10; ++i) EXPECT_EQ(exactStore->m_slots[i].Kind(), VALUE_UNDEFINED) << i;
    EXPECT_EQ(exactStore->m_slots[0].val, 1.0);
}

// The cell a store goes into is the slot's one cell: found where the slot
// lives (direct slots or the map), made once when missing, never a second
// map entry for the same slot.
TEST_F(ProtocolTest, TheCellForAStoreIsTheSlotsOneCell)
{
    TRObjectBase* fresh = JS_NewOrdinaryObject();
    ASSERT_EQ(fresh->m_slotMap, nullptr);
    RValue* first = JS_SlotCellForStore(fresh, 40);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(fresh->PeekSlot(40), first);

    RValue_InitString(first, "held");
    first->flags = 7;
    const int32_t count = fresh->m_slotMap->m_count;
    RValue* again = JS_SlotCellForStore(fresh, 40);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->Kind(), VALUE_UNDEFINED);  // the text released
    EXPECT_EQ(fresh->m_slotMap->m_count, count);

    // Slots that collide in the map's probe run stay apart.
    for (int32_t slot = 0; slot < 12; ++slot) {
        RValue* cell = JS_SlotCellForStore(fresh, slot);
        ASSERT_NE(cell, nullptr) << slot;
        RValue_InitReal(cell, slot);
    }
    for (int32_t slot = 0; slot < 12; ++slot) EXPECT_EQ(fresh->PeekSlot(slot)->val, double(slot)) << slot;
    EXPECT_EQ(fresh->m_slotMap->m_count, count + 12);

    TRObjectBase* direct = TRObjectBase_Allocate(3, VALUE_UNSET, true);
    EXPECT_EQ(JS_SlotCellForStore(direct, 2), &direct->m_slots[2]);
    EXPECT_EQ(direct->m_slotMap, nullptr);
    EXPECT_EQ(JS_SlotCellForStore(direct, -1), nullptr);
}

// A store finds the slot's cell, or places a new one exactly where the map's
// own insertion would: the same entry positions, count and growth as a map
// filled through Insert alone, and each slot's last value in its one cell.
// Slots 0, 8, 16, ... share a home entry in a map of 8; 7 and 15 sit right
// after another's home, so the runs meet, displace and wrap around.
TEST_F(ProtocolTest, AStorePlacesItsCellAsTheMapsOwnInsertionWould)
{
    struct Case {
        const char* name;
        std::vector<int32_t> slots;  // stored in this order, repeats included
    };
    const std::vector<Case> cases = {
        {"one", {40}},
        {"apart", {40, 41, 42, 43}},
        {"same home", {0, 8, 16, 24}},
        {"same home, stored again", {0, 8, 16, 8, 0, 16}},
        {"runs meet and displace", {7, 0, 15, 8, 1}},
        {"wrap around the end", {6, 14, 22, 30}},
        {"up to growth", {3, 11, 19, 27, 35}},
        {"through growth", {3, 11, 19, 27, 35, 43, 2, 10, 3, 43, 18}},
        {"found after a displaced entry", {7, 15, 0, 15, 7, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRObjectBase* fresh = JS_NewOrdinaryObject();
        CSlotMap reference(kSlotMapInitialCapacity);
        for (size_t i = 0; i < c.slots.size(); ++i) {
            const int32_t slot = c.slots[i];
            RValue* cell = JS_SlotCellForStore(fresh, slot);
            ASSERT_NE(cell, nullptr) << slot;
            EXPECT_EQ(cell->Kind(), VALUE_UNDEFINED) << slot;
            RValue_InitReal(cell, double(i));
            if (!reference.FindValue(slot)) reference.Insert(slot, nullptr);
        }
        const CSlotMap* map = fresh->m_slotMap;
        ASSERT_NE(map, nullptr);
        ASSERT_EQ(map->m_capacity, reference.m_capacity);
        EXPECT_EQ(map->m_count, reference.m_count);
        for (int32_t p = 0; p < map->m_capacity; ++p) {
            EXPECT_EQ(map->m_entries[p].hash, reference.m_entries[p].hash) << "entry " << p;
            if (map->m_entries[p].hash != 0) {
                EXPECT_EQ(map->m_entries[p].key, reference.m_entries[p].key) << "entry " << p;
            }
        }
        for (size_t i = 0; i < c.slots.size(); ++i) {
            const int32_t slot = c.slots[i];
            const size_t last = c.slots.size() - 1 - size_t(std::find(c.slots.rbegin(), c.slots.rend(), slot) - c.slots.rbegin());
            RValue** found = fresh->m_slotMap->FindValue(slot);
            ASSERT_NE(found, nullptr) << slot;
            EXPECT_EQ((*found)->val, double(last)) << slot;
        }
    }
}

// A store after a removal from the map still finds the cells the removal
// moved back along their run, and places the new one in the freed entry.
TEST_F(ProtocolTest, AStoreAfterARemovalFindsTheMovedCells)
{
    TRObjectBase* fresh = JS_NewOrdinaryObject();
    for (int32_t slot : {0, 8, 16}) RValue_InitReal(JS_SlotCellForStore(fresh, slot), slot);
    ASSERT_TRUE(fresh->m_slotMap->Remove(0));
    fresh->ForgetCells();
    for (int32_t slot : {8, 16}) {
        RValue* cell = JS_SlotCellForStore(fresh, slot);
        EXPECT_EQ(cell, *fresh->m_slotMap->FindValue(slot)) << slot;
        RValue_InitReal(cell, slot + 100);
    }
    RValue_InitReal(JS_SlotCellForStore(fresh, 24), 124);
    EXPECT_EQ(fresh->m_slotMap->m_count, 3);
    for (int32_t slot : {8, 16, 24}) EXPECT_EQ((*fresh->m_slotMap->FindValue(slot))->val, slot + 100) << slot;
    EXPECT_EQ(fresh->m_slotMap->FindValue(0), nullptr);
}

std::vector<std::string> Walk(const RValue& iterator)
{
    std::vector<std::string> names;
    for (int guard = 0; guard < 100; ++guard) {
        std::vector<RValue> args = {iterator};
        RValue name = builtincall::CallValues("@@ForInIteratorGetNext@@", args);
        if (name.Kind() != VALUE_STRING) break;
        names.push_back(RValue_GetStringText(&name));
        RValue_Free(&name);
    }
    return names;
}

TEST_F(ProtocolTest, ForInWalksEnumerableNamesUpTheChain)
{
    RValue proto = Call("@@NewObject@@", {Str("inherited"), Real(0)});
    RValue o = Call("@@NewObject@@", {Str("x"), Real(1), Str("y"), Real(2)});
    o.pObj->m_prototype = proto.pObj;
    o.pObj->AddRealProperty("hidden", 3, 6);
    RValue it = Call("@@ForInIterator@@", {o});
    ASSERT_EQ(it.Kind(), VALUE_ITERATOR);
    // Own names come in the order of the object's map, then the prototype's.
    std::vector<std::string> walked = Walk(it);
    ASSERT_EQ(walked.size(), 3u);
    std::sort(walked.begin(), walked.begin() + 2);
    EXPECT_EQ(walked, (std::vector<std::string>{"x", "y", "inherited"}));
    // Copies of the iterator value (32 bits of payload) still find it.
    RValue copy;
    RValue_Copy(&copy, &it);
    Call("@@ForInIteratorDelete@@", {copy});
    EXPECT_TRUE(ScriptErrors().empty());

    for (const RValue& v : {Undef(), OfKind(VALUE_NULL), Unset()})
        EXPECT_EQ(Call("@@ForInIterator@@", {v}).Kind(), VALUE_UNDEFINED);
    RValue number = Call("@@ForInIterator@@", {Real(5)});
    EXPECT_TRUE(Walk(number).empty());
    Call("@@ForInIteratorDelete@@", {number});
    Call("@@ForInIteratorDelete@@", {Undef()});
    EXPECT_TRUE(ScriptErrors().empty());

    Call("@@ForInIteratorGetNext@@", {Real(1)});
    Call("@@ForInIteratorDelete@@", {it});  // already freed
    ASSERT_EQ(ScriptErrors().size(), 2u);
    for (const std::string& e : ScriptErrors())
        EXPECT_EQ(e, "For-in loop stack inbalance - expecting the iterator to be on top of the stack at this point");
}

}  // namespace
