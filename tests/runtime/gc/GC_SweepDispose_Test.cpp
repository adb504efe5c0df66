// The "dispose" look-up of a dead object reads what it refers to: its
// prototype chain (the records and slot entries of every prototype) and the
// method it finds, and the method it calls may read what the object holds.
// All of that may be dead in the same collection and lie earlier in the
// table. Whether the collection runs at once or its sweep is spread over
// frames, with young collections in between, the look-up must find the
// prototype's method as it was, and nothing it reads may have been released
// yet.
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "GC_Support.h"
#include "runtime/object/JS_Object.h"

using namespace gc_test;

namespace {

// Each "dispose" call: the object, and the tag (slot 0) of the object it
// holds in slot 3 as the method read it (-1 when none).
struct DisposeCall {
    TRObjectBase* self;
    double heldTag;
};
std::vector<DisposeCall> s_calls;

void RecordDispose(RValue&, CInstance* self, CInstance*, int, RValue*)
{
    auto* o = reinterpret_cast<TRObjectBase*>(self);
    TRObjectBase* held = GCTest::Load(o, 3);
    s_calls.push_back({o, held ? GCTest::LoadReal(held, 0) : -1.0});
}

// The library's slot-aware walk over ordinary objects: each object's own
// slot map, by the name's slot number, then up the prototype chain.
void ChainGetAtSlot(TRObjectBase* object, RValue* out, const char*, int32_t slot)
{
    RValue_InitUnset(out);
    for (TRObjectBase* o = object; o; o = o->m_prototype)
        if (o->m_slotMap)
            if (RValue** cell = o->m_slotMap->FindValue(slot)) {
                *out = **cell;
                return;
            }
}

constexpr int kFillers = 300;

struct GCSweepDisposeTest : GCTest {
    void SetUp() override
    {
        GCTest::SetUp();
        JSLibraryHooks h = JS_LibraryHooks();
        h.getPropertyAtSlot = ChainGetAtSlot;
        JS_SetLibraryHooks(&h);
        s_calls.clear();
    }
    void TearDown() override
    {
        GC_SetSliceWork(kGCDefaultSliceWork);
        JS_SetLibraryHooks(nullptr);
        s_calls.clear();
        GCTest::TearDown();
    }

    static int32_t DisposeSlot() { return Variable_SlotForName(nullptr, "dispose"); }

    static TRObjectBase* NewMethod()
    {
        RValue v;
        ObjectBase_NewMethod(&v, reinterpret_cast<void*>(&RecordDispose));
        return v.pObj;
    }
    static TRObjectBase* Tagged(double tag)
    {
        TRObjectBase* o = NewStruct();
        StoreReal(o, 0, tag);
        return o;
    }
    // As the library sets a new object's prototype.
    static void SetPrototype(TRObjectBase* o, TRObjectBase* prototype)
    {
        o->m_prototype = prototype;
        GC_WriteBarrier(o, prototype);
    }
    // Runs fillers made in a chain from `from`'s slot; answers the last.
    static TRObjectBase* Fillers(TRObjectBase* from, int32_t slot, int count)
    {
        TRObjectBase* last = from;
        for (int i = 0; i < count; ++i) {
            TRObjectBase* o = NewStruct();
            Store(last, last == from ? slot : 1, o);
            last = o;
        }
        return last;
    }
    static int CallsOn(const TRObjectBase* o)
    {
        int n = 0;
        for (const DisposeCall& c : s_calls) n += c.self == o;
        return n;
    }
    static bool Disposed(const TRObjectBase* o) { return (o->m_flags & OBJECT_FLAG_DISPOSED) != 0; }
    // Lets the global object's hold on the promoted chain go and runs the old
    // collection in its smallest slices up to the first "dispose" call;
    // answers whether `apart` held after some step before it (one object
    // released a slice before another is judged).
    template <typename Apart>
    static bool SliceUntilDispose(TRObjectBase* global, Apart apart)
    {
        Store(global, 1, nullptr);
        GC_SetSliceWork(1);
        bool seen = false;
        for (int frame = 0; frame < 5000 && s_calls.empty(); ++frame) {
            GC_Step();
            if (apart()) seen = true;
        }
        return seen;
    }
};

// P, a prototype whose "dispose" is the method M, and D, tagged 7, lie first
// in the table, then a run of fillers, then B, which inherits from P and
// holds D. All are promoted into generation 2 and then let go together; M is
// made first (deleted outright before B is judged) or last. The collection
// runs at once, or as an old collection of the smallest slices, so that P, D
// and M are judged slices before B. Either way B's "dispose" is P's, called
// once with D still as it was; B lives one more cycle, and the next
// collection of its generation releases it without calling it again.
struct DisposeCase {
    const char* what;
    bool methodFirst;
    bool acrossFrames;
};

void PrintTo(const DisposeCase& c, std::ostream* os) { *os << c.what; }

struct GCSweepDisposeCaseTest : GCSweepDisposeTest, ::testing::WithParamInterface<DisposeCase> {};

TEST_P(GCSweepDisposeCaseTest, ADeadPrototypesMethodIsFoundAsTheCollectionRunsAtOnce)
{
    const DisposeCase& c = GetParam();
    TRObjectBase* m = c.methodFirst ? NewMethod() : nullptr;
    TRObjectBase* p = NewStruct();
    TRObjectBase* d = Tagged(7.0);
    Store(global, 1, p);
    Store(p, 2, d);
    TRObjectBase* last = Fillers(p, 1, kFillers);
    TRObjectBase* b = NewStruct();
    SetPrototype(b, p);
    Store(last, 1, b);
    Store(b, 3, d);
    if (!m) m = NewMethod();
    Store(p, DisposeSlot(), m);
    ASSERT_LT(last->m_tableIndex, b->m_tableIndex);
    ASSERT_EQ(m->m_tableIndex < p->m_tableIndex, c.methodFirst);
    ASSERT_FALSE(GC_DisposeSurelyAbsent(b));

    if (c.acrossFrames) {
        GC_Step();
        GC_Step();
        ASSERT_EQ(b->m_generation, 2);
        ASSERT_EQ(m->m_generation, 2);
        ASSERT_GE(GC_CurrentGeneration(), 2);
        ASSERT_TRUE(SliceUntilDispose(global, [&] { return !Registered(p) && Registered(b) && !Disposed(b); }))
            << "P was not released in a slice before B's";
        for (int frame = 0; frame < 5000 && GC_OldCollectionOpen(); ++frame) GC_Step();
        ASSERT_FALSE(GC_OldCollectionOpen());
    } else {
        Store(global, 1, nullptr);
        GC_Collect(3, 0, true);
    }
    ASSERT_EQ(s_calls.size(), 1u) << "B's dispose was not called once";
    EXPECT_EQ(s_calls[0].self, b);
    EXPECT_EQ(s_calls[0].heldTag, 7.0) << "the dispose method read a released D";
    ASSERT_TRUE(Registered(b)) << "B did not live one more cycle";
    EXPECT_TRUE(Disposed(b));

    GC_Collect(3, 1, true);
    GC_WaitForThread();
    EXPECT_FALSE(Registered(b));
    EXPECT_EQ(s_calls.size(), 1u) << "dispose ran again";
    EXPECT_EQ(g_ObjectTable.count, 1) << "only the global object is left";
}

const DisposeCase kDisposeCases[] = {
    {"AtOnceMethodLast", false, false},
    {"AtOnceMethodFirst", true, false},
    {"AcrossFramesMethodLast", false, true},
    {"AcrossFramesMethodFirst", true, true},
};
INSTANTIATE_TEST_SUITE_P(Arrangements, GCSweepDisposeCaseTest, ::testing::ValuesIn(kDisposeCases),
                         [](const ::testing::TestParamInfo<DisposeCase>& info) { return std::string(info.param.what); });

// Y, young, inherits "dispose" from P, which lies earlier in the table and is
// old; both die before an old collection begins, and M, P's method, stays
// reachable. An early slice of the old sweep releases P; a generation-1
// collection between the slices then judges Y before the old sweep reaches
// it, and must find P's method all the same.
TEST_F(GCSweepDisposeTest, AYoungCollectionBetweenTheSlicesFindsTheDisposeOfAReleasedPrototype)
{
    TRObjectBase* m = NewMethod();
    Store(global, 3, m);
    TRObjectBase* p = NewStruct();
    Store(global, 1, p);
    Store(p, DisposeSlot(), m);
    Fillers(p, 1, kFillers);
    GC_Step();  // generation 0: all into generation 1
    TRObjectBase* y = NewStruct();
    SetPrototype(y, p);
    Store(global, 2, y);
    GC_Step();  // generation 1: P into generation 2, Y into generation 1
    ASSERT_EQ(p->m_generation, 2);
    ASSERT_EQ(y->m_generation, 1);
    ASSERT_LT(p->m_tableIndex, y->m_tableIndex);
    ASSERT_GE(GC_CurrentGeneration(), 2);
    Store(global, 1, nullptr);
    Store(global, 2, nullptr);

    GC_SetSliceWork(1);
    for (int frame = 0; frame < 100 && (GC_OldCollectionPhase() != GC_OLD_SWEEP || Registered(p)); ++frame) GC_Step();
    ASSERT_EQ(GC_OldCollectionPhase(), GC_OLD_SWEEP);
    ASSERT_FALSE(Registered(p)) << "no slice released P";
    ASSERT_TRUE(Registered(y));
    ASSERT_TRUE(s_calls.empty()) << "Y was judged before P's release";

    // Enough promoted into generation 1 for the policy to collect it next.
    Fillers(global, 4, 2 * kFillers);
    GC_Step();
    ASSERT_EQ(GC_CurrentGeneration(), 1);
    ASSERT_TRUE(Registered(y));
    ASSERT_TRUE(s_calls.empty()) << "the old sweep reached Y already";
    GC_Step();  // generation 1: Y judged
    ASSERT_EQ(s_calls.size(), 1u) << "Y's dispose, P's method, was not found";
    EXPECT_EQ(s_calls[0].self, y);
    EXPECT_TRUE(Registered(y));
    EXPECT_TRUE(Registered(m)) << "a reachable method was released";

    for (int frame = 0; frame < 5000 && GC_OldCollectionOpen(); ++frame) GC_Step();
    ASSERT_FALSE(GC_OldCollectionOpen());
    EXPECT_TRUE(Registered(m));
    EXPECT_EQ(s_calls.size(), 1u);
}

// D, old, inherits from a live prototype and comes to hold in its own
// "dispose" slot M, a young method that the global object also holds; then
// D dies, and an old collection marks, reaching M through the global object.
// Once its sweep is open the global object lets M go: only D, which the
// sweep has yet to judge, still holds it. The generation-1 collection that
// follows must keep M for D's sake, and D's look-up must find and call it.
TEST_F(GCSweepDisposeTest, AYoungMethodADeadOwnerHoldsStaysUntilTheOwnerIsJudged)
{
    TRObjectBase* q = NewStruct();
    Store(global, 5, q);
    TRObjectBase* last = Fillers(global, 1, kFillers);
    TRObjectBase* d = NewStruct();
    SetPrototype(d, q);
    Store(last, 1, d);
    GC_Step();
    GC_Step();
    ASSERT_EQ(d->m_generation, 2);
    ASSERT_GE(GC_CurrentGeneration(), 2);
    TRObjectBase* m = NewMethod();
    Store(global, 2, m);
    // As compiled code stores into a slot of the object itself.
    RValue v = ObjectValue(m);
    GC_PushSlotContext(d);
    Variable_SetObjectSlot(d, kVariableSlotBase + DisposeSlot(), ARRAY_INDEX_NONE, &v);
    GC_PopContext();
    ASSERT_TRUE(GC_IsRememberedOwner(d));
    Store(global, 1, nullptr);

    GC_SetSliceWork(1);
    for (int frame = 0; frame < 100 && GC_OldCollectionPhase() != GC_OLD_SWEEP; ++frame) GC_Step();
    ASSERT_EQ(GC_OldCollectionPhase(), GC_OLD_SWEEP);
    ASSERT_EQ(m->m_generation, 1);
    const int32_t at = m->m_tableIndex;
    Store(global, 2, nullptr);
    Fillers(global, 4, 2 * kFillers);
    GC_Step();
    ASSERT_EQ(GC_CurrentGeneration(), 1);
    GC_Step();  // generation 1
    ASSERT_TRUE(Registered(d));
    ASSERT_TRUE(s_calls.empty()) << "the sweep judged D already";
    ASSERT_EQ(ObjectTable_Get(at), m) << "a young collection released the method a dead owner still holds";

    for (int frame = 0; frame < 5000 && GC_OldCollectionOpen(); ++frame) GC_Step();
    ASSERT_FALSE(GC_OldCollectionOpen());
    ASSERT_EQ(s_calls.size(), 1u);
    EXPECT_EQ(s_calls[0].self, d);
    EXPECT_TRUE(Registered(d));
    EXPECT_TRUE(Disposed(d));
}

// D, tagged 7, lies first in the table, then a run of fillers, then B, which
// holds D and its own "dispose" M (its prototype lives on). All die together
// in the old generation; the sweep, spread over frames, judges D slices
// before B. B's method, called then, reads D as it was.
TEST_F(GCSweepDisposeTest, ADisposeMethodReadsWhatItsObjectHoldsAsItWas)
{
    TRObjectBase* q = NewStruct();
    Store(global, 5, q);
    TRObjectBase* d = Tagged(7.0);
    Store(global, 1, d);
    TRObjectBase* last = Fillers(d, 1, kFillers);
    TRObjectBase* b = NewStruct();
    SetPrototype(b, q);
    Store(last, 1, b);
    Store(b, 3, d);
    Store(b, DisposeSlot(), NewMethod());
    GC_Step();
    GC_Step();
    ASSERT_EQ(b->m_generation, 2);
    ASSERT_GE(GC_CurrentGeneration(), 2);

    ASSERT_TRUE(SliceUntilDispose(global, [&] { return !Registered(d) && Registered(b); }))
        << "D was not released in a slice before B's";
    ASSERT_EQ(s_calls.size(), 1u);
    EXPECT_EQ(s_calls[0].self, b);
    EXPECT_EQ(s_calls[0].heldTag, 7.0) << "B's dispose read a D already released";
}

// M, a method, P, a bare struct whose "dispose" M is, and B, which inherits
// from P, are made in that order and die young. A young collection judges
// them in that order and deletes M outright; the full mark at game end
// releases each with its own "dispose" call (P's finds M itself, B's finds
// nothing in the P already released). Either way the look-ups that come
// after M's release find it whole and call it once.
TEST_F(GCSweepDisposeTest, AMethodIsDeletedOnlyAfterTheLookUpsOfItsSweep)
{
    const struct {
        const char* what;
        bool fullMark;
    } cases[] = {{"young collection", false}, {"full mark", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        s_calls.clear();
        TRObjectBase* m = NewMethod();
        TRObjectBase* p = NewStruct();
        Store(p, DisposeSlot(), m);
        TRObjectBase* b = NewStruct();
        SetPrototype(b, p);
        ASSERT_LT(m->m_tableIndex, p->m_tableIndex);
        ASSERT_LT(p->m_tableIndex, b->m_tableIndex);
        if (c.fullMark)
            GC_MarkRoots(nullptr);
        else
            GC_Collect(0, 0, true);
        GC_WaitForThread();
        ASSERT_EQ(s_calls.size(), 1u);
        EXPECT_EQ(s_calls[0].self, c.fullMark ? p : b);
        EXPECT_EQ(Registered(b), !c.fullMark) << "B lives one more cycle after its dispose, only in a sweep";
        GC_Collect(0, 1, true);
        GC_WaitForThread();
        EXPECT_EQ(s_calls.size(), 1u) << "dispose ran again";
        EXPECT_EQ(g_ObjectTable.count, 1) << "only the global object is left";
    }
}

// A young sweep releases the commonest dead object (plain, bare, threaded
// mode) inline and hands every other to the general routine: each form of
// dead object must come out as that routine decides, in both modes. A bare
// object's own "dispose" cell is not looked up by the sweep, but is by the
// unthreaded mode's release; an object whose "dispose" has run, or one with
// an own-property hook and nothing to find, is released without a call.
enum class DeadForm { Bare, BareWithOwnDispose, Disposed, HookNoDispose };
struct DeadFormCase {
    const char* name;
    DeadForm form;
    bool threaded;
    size_t calls;  // "dispose" calls
};

struct GCSweepReleaseFormTest : GCSweepDisposeTest, ::testing::WithParamInterface<DeadFormCase> {};

void NoOwnProperty(TRObjectBase*, RValue* result, const char*) { RValue_InitUnset(result); }

TEST_P(GCSweepReleaseFormTest, EachFormOfDeadObjectIsReleasedAsTheGeneralRoutineDecides)
{
    const DeadFormCase& c = GetParam();
    GC_SetThreaded(c.threaded);
    TRObjectBase* kept = Tagged(2.0);
    Store(global, 0, kept);
    TRObjectBase* dead = Tagged(1.0);
    switch (c.form) {
    case DeadForm::Bare: break;
    case DeadForm::BareWithOwnDispose: Store(dead, DisposeSlot(), NewMethod()); break;
    case DeadForm::Disposed: dead->m_flags |= OBJECT_FLAG_DISPOSED; break;
    case DeadForm::HookNoDispose: dead->m_getOwnProperty = NoOwnProperty; break;
    }
    GC_Collect(0, 0, true);
    GC_WaitForThread();
    EXPECT_EQ(s_calls.size(), c.calls) << c.name;
    if (!s_calls.empty()) {
        EXPECT_EQ(s_calls[0].self, dead) << c.name;
    }
    EXPECT_FALSE(Registered(dead)) << c.name;
    EXPECT_TRUE(Registered(kept)) << c.name;
    EXPECT_EQ(LoadReal(kept, 0), 2.0) << c.name;
    GC_Collect(0, 1, true);
    GC_WaitForThread();
    EXPECT_EQ(s_calls.size(), c.calls) << c.name << ": dispose ran again";
    EXPECT_EQ(g_ObjectTable.count, 2) << c.name << ": the global object and the kept one are left";
}

INSTANTIATE_TEST_SUITE_P(
    Forms, GCSweepReleaseFormTest,
    ::testing::Values(DeadFormCase{"bare_threaded", DeadForm::Bare, true, 0},
                      DeadFormCase{"bare_unthreaded", DeadForm::Bare, false, 0},
                      DeadFormCase{"own_dispose_threaded", DeadForm::BareWithOwnDispose, true, 0},
                      DeadFormCase{"own_dispose_unthreaded", DeadForm::BareWithOwnDispose, false, 1},
                      DeadFormCase{"disposed_threaded", DeadForm::Disposed, true, 0},
                      DeadFormCase{"disposed_unthreaded", DeadForm::Disposed, false, 0},
                      DeadFormCase{"hook_threaded", DeadForm::HookNoDispose, true, 0},
                      DeadFormCase{"hook_unthreaded", DeadForm::HookNoDispose, false, 0}),
    [](const ::testing::TestParamInfo<DeadFormCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A young sweep keeps the library's "surely no dispose" answer for the
// prototype and hook of the objects it released last, and releases the
// next dead objects of that pair inline. A run of dead objects that differ
// in prototype or hook only, and element stores among them, must each come
// out as the look-up decides: a "dispose" method that changes a prototype
// chain in the middle of the sweep changes the answer for the objects
// judged after it.
std::vector<TRObjectBase*> s_carriers;  // prototypes whose chain finds "dispose"
TRObjectBase* s_method = nullptr;
TRObjectBase* s_relinked = nullptr;  // given s_carriers[0] as prototype by the first call
std::vector<TRObjectBase*> s_disposed;

bool Carries(TRObjectBase* object)
{
    for (TRObjectBase* o = object; o; o = o->m_prototype)
        if (std::find(s_carriers.begin(), s_carriers.end(), o) != s_carriers.end()) return true;
    return false;
}
// The library's answers without any slot map: "dispose" comes with the chain.
void CarrierGetAtSlot(TRObjectBase* object, RValue* out, const char*, int32_t)
{
    RValue_InitUnset(out);
    if (Carries(object)) *out = GCTest::ObjectValue(s_method);
}
bool CarrierSurelyAbsent(TRObjectBase* object, int32_t) { return !Carries(object); }

void RelinkingDispose(RValue&, CInstance* self, CInstance*, int, RValue*)
{
    s_disposed.push_back(reinterpret_cast<TRObjectBase*>(self));
    if (s_relinked && !s_carriers.empty()) s_relinked->m_prototype = s_carriers[0];
    s_relinked = nullptr;
}

void HookA(TRObjectBase*, RValue* out, const char*) { RValue_InitUnset(out); }
void HookB(TRObjectBase*, RValue* out, const char*) { RValue_InitUnset(out); }

struct GCSweepKeptAnswerTest : GCTest {
    void SetUp() override
    {
        GCTest::SetUp();
        JSLibraryHooks h = JS_LibraryHooks();
        h.getPropertyAtSlot = CarrierGetAtSlot;
        h.slotSurelyAbsent = CarrierSurelyAbsent;
        JS_SetLibraryHooks(&h);
        // A number none of the test's slots has (they use the first few).
        Variable_DefineName("dispose", -1, 200);
        ObjectBase_ForgetSlotsHeld();
        s_carriers.clear();
        s_disposed.clear();
        s_relinked = nullptr;
        RValue m;
        ObjectBase_NewMethod(&m, reinterpret_cast<void*>(&RelinkingDispose));
        s_method = m.pObj;
        Store(global, 0, s_method);
    }
    void TearDown() override
    {
        JS_SetLibraryHooks(nullptr);
        s_carriers.clear();
        s_disposed.clear();
        s_method = nullptr;
        s_relinked = nullptr;
        GCTest::TearDown();
    }
    TRObjectBase* Prototype(int32_t globalSlot)
    {
        TRObjectBase* p = NewStruct();
        Store(global, globalSlot, p);
        return p;
    }
    static TRObjectBase* Dead(TRObjectBase* prototype, PFUNC_GetOwnProperty hook)
    {
        TRObjectBase* o = NewStruct();
        o->m_prototype = prototype;
        GC_WriteBarrier(o, prototype);
        o->m_getOwnProperty = hook;
        return o;
    }
    static bool WasDisposed(const TRObjectBase* o)
    {
        return std::find(s_disposed.begin(), s_disposed.end(), o) != s_disposed.end();
    }
};

TEST_F(GCSweepKeptAnswerTest, EachDeadObjectOfARunIsJudgedByItsOwnChain)
{
    TRObjectBase* plain = Prototype(1);
    TRObjectBase* carrier = Prototype(2);
    TRObjectBase* plainToo = Prototype(3);
    s_carriers.push_back(carrier);
    struct Made {
        TRObjectBase* object;
        bool disposes;
    };
    std::vector<Made> made;
    for (int round = 0; round < 4; ++round) {
        made.push_back({Dead(plain, HookA), false});
        made.push_back({Dead(carrier, HookA), true});
        made.push_back({Dead(plain, HookB), false});
        made.push_back({Dead(plain, HookA), false});
        made.push_back({Dead(plainToo, HookA), false});
        made.push_back({Dead(carrier, HookB), true});
        made.push_back({Dead(plain, nullptr), false});
        made.push_back({Dead(carrier, nullptr), true});
        TRObjectBase* store = TRObjectBase_Allocate(2, VALUE_UNSET, true);
        store->m_prototype = carrier;  // never looked up: a slot array has no "dispose"
        made.push_back({store, false});
    }
    // Else the sweep would keep no answer at all.
    ASSERT_TRUE(ObjectBase_SlotNeverHeld(Variable_SlotForName(nullptr, "dispose")));
    for (const Made& m : made) {
        RValue look = TRObjectBase::FindDisposeMethod(m.object);
        ASSERT_EQ(look.Kind() == VALUE_OBJECT, m.disposes) << "the look-up itself";
    }
    GC_Collect(0, 0, true);
    GC_WaitForThread();
    for (size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(WasDisposed(made[i].object), made[i].disposes) << "object " << i;
        EXPECT_EQ(Registered(made[i].object), made[i].disposes) << "object " << i;
    }
    int calls = 0;
    for (const Made& m : made) calls += m.disposes;
    EXPECT_EQ(int(s_disposed.size()), calls);
    GC_Collect(0, 1, true);
    GC_WaitForThread();
    EXPECT_EQ(int(s_disposed.size()), calls) << "dispose ran again";
    for (const Made& m : made) EXPECT_FALSE(Registered(m.object));
}

TEST_F(GCSweepKeptAnswerTest, ADisposeMethodThatRelinksAPrototypeChangesTheAnswersAfterIt)
{
    TRObjectBase* plain = Prototype(1);
    TRObjectBase* carrier = Prototype(2);
    TRObjectBase* middle = Prototype(3);
    middle->m_prototype = plain;
    s_carriers.push_back(carrier);
    s_relinked = middle;
    TRObjectBase* before = Dead(middle, HookA);   // answered "none": kept for (middle, HookA)
    TRObjectBase* first = Dead(carrier, HookA);   // its method links middle to the carrier
    TRObjectBase* after = Dead(middle, HookA);    // the same pair, now finding "dispose"
    TRObjectBase* afterToo = Dead(middle, HookA);
    ASSERT_TRUE(ObjectBase_SlotNeverHeld(Variable_SlotForName(nullptr, "dispose")));
    GC_Collect(0, 0, true);
    GC_WaitForThread();
    EXPECT_FALSE(WasDisposed(before));
    EXPECT_FALSE(Registered(before));
    EXPECT_TRUE(WasDisposed(first));
    EXPECT_TRUE(WasDisposed(after)) << "released on the answer kept from before the method ran";
    EXPECT_TRUE(WasDisposed(afterToo));
    EXPECT_EQ(s_disposed.size(), 3u);
}

}  // namespace
