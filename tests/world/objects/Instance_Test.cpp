#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "support/Objects_Support.h"
#include "world/Code_With.h"
#include "world/Instance_Map.h"
#include "world/Instance_With.h"
#include "runtime/vm/VM_Support.h"
#include "gamedata/Game_Header.h"

using namespace objects_test;

namespace {

struct InstanceTest : ObjectsTest {
    std::vector<CInstance*> made;
    CInstance* Make(float x, float y, int32_t id, int32_t object, bool join = true)
    {
        CInstance* i = new CInstance(x, y, id, object, join);
        made.push_back(i);
        return i;
    }
    void TearDown() override
    {
        With_ResetCollection();
        for (CInstance* i : made) delete i;
        ObjectsTest::TearDown();
    }
    static std::vector<int32_t> Ids(const CObjectInstanceList& list)
    {
        std::vector<int32_t> ids;
        for (CInstanceNode* n = list.first; n; n = n->next) ids.push_back(n->instance->m_id);
        return ids;
    }
};

TEST_F(InstanceTest, DefaultsOfANewInstance)
{
    g_EventPassCounter = 41;
    CInstance* i = Make(10, 20, 100001, 7);  // no such object type
    g_EventPassCounter = 0;
    struct FloatField {
        const char* name;
        float value;
        float expected;
    };
    for (const FloatField& f :
         {FloatField{"x", i->m_x, 10}, {"y", i->m_y, 20}, {"xstart", i->m_xstart, 10}, {"ystart", i->m_ystart, 20},
          {"xprevious", i->m_xprevious, 10}, {"yprevious", i->m_yprevious, 20}, {"image_index", i->m_imageIndex, 0},
          {"image_speed", i->m_imageSpeed, 1}, {"image_xscale", i->m_imageXscale, 1},
          {"image_yscale", i->m_imageYscale, 1}, {"image_angle", i->m_imageAngle, 0},
          {"image_alpha", i->m_imageAlpha, 1}, {"direction", i->m_direction, 0}, {"speed", i->m_speed, 0},
          {"friction", i->m_friction, 0}, {"gravity_direction", i->m_gravityDirection, 270},
          {"gravity", i->m_gravity, 0}, {"hspeed", i->m_hspeed, 0}, {"vspeed", i->m_vspeed, 0},
          {"cached frames", i->m_cachedFrameCount, -1}})
        EXPECT_EQ(f.value, f.expected) << f.name;
    EXPECT_EQ(i->m_imageBlend, 0xFFFFFFu);
    EXPECT_EQ(i->m_layerId, -1);
    EXPECT_EQ(i->m_mouseOverState, 2);
    EXPECT_EQ(i->m_id, 100001);
    EXPECT_EQ(i->m_objectIndex, 7);
    EXPECT_EQ(i->m_pObject, nullptr);
    EXPECT_EQ(i->m_instFlags, 0u);
    EXPECT_EQ(i->m_eventPassStamp, 41);
    EXPECT_EQ(i->m_treeEntry, -1);
    EXPECT_EQ(i->m_collisionPassStamp, -1);
    EXPECT_EQ(i->m_pathState, nullptr);
    for (int a = 0; a < kInstanceAlarms; ++a) EXPECT_EQ(i->m_alarms[a], -1);
    EXPECT_EQ(i->m_bbox.left | i->m_bbox.top | i->m_bbox.right | i->m_bbox.bottom, 0);
    for (const CInstanceLink* l : {&i->m_collisionLink, &i->m_treeQueueLink, &i->m_withLink}) {
        EXPECT_EQ(l->next, l);
        EXPECT_EQ(l->prev, l);
        EXPECT_EQ(l->owner, nullptr);
    }
    // The object base: kind 1, registered, unset slots in the map, one per instance variable.
    EXPECT_EQ(i->m_kind, OBJECT_KIND_INSTANCE);
    EXPECT_EQ(i->m_tableIndex, 0);
    EXPECT_EQ(g_ObjectTable.items[0], i);
    EXPECT_EQ(i->m_slotCount, kInstanceVariables);
    EXPECT_EQ(i->m_initialSlotKind, static_cast<uint32_t>(VALUE_UNSET));
    EXPECT_EQ(i->m_slots, nullptr);
    EXPECT_EQ(i->SlotByIndex(3)->Kind(), static_cast<uint32_t>(VALUE_UNSET));

    // Alarms outside 0 to 11.
    i->SetAlarm(11, 4);
    i->SetAlarm(12, 9);
    i->SetAlarm(-1, 9);
    EXPECT_EQ(i->GetAlarm(11), 4);
    EXPECT_EQ(i->GetAlarm(12), -1);
    EXPECT_EQ(i->GetAlarm(-1), -1);
    for (int a = 0; a < 11; ++a) EXPECT_EQ(i->GetAlarm(a), -1);
}

TEST_F(InstanceTest, ObjectTypeGivesFlagsDepthMaskAndListMembership)
{
    struct Case {
        uint32_t objectFlags;
        uint32_t instanceFlags;
    };
    const Case cases[] = {
        {0, INSTANCE_FLAG_BBOX_DIRTY},
        {OBJECT_TYPE_SOLID, INSTANCE_FLAG_SOLID | INSTANCE_FLAG_BBOX_DIRTY},
        {OBJECT_TYPE_VISIBLE, INSTANCE_FLAG_VISIBLE | INSTANCE_FLAG_BBOX_DIRTY},
        {OBJECT_TYPE_PERSISTENT, INSTANCE_FLAG_PERSISTENT | INSTANCE_FLAG_BBOX_DIRTY},
        {7, INSTANCE_FLAG_SOLID | INSTANCE_FLAG_VISIBLE | INSTANCE_FLAG_PERSISTENT | INSTANCE_FLAG_BBOX_DIRTY},
    };
    CObject* parent = Object_Add(0, "obj_parent", -1);
    int32_t index = 1;
    for (const Case& c : cases) {
        CObject* o = Object_Add(index, "obj", 0);
        o->m_flags = c.objectFlags;
        o->m_depth = -12;
        o->m_maskIndex = 4;
        o->m_spriteIndex = 9;
        CInstance* i = Make(0, 0, 100000 + index, index);
        EXPECT_EQ(i->m_instFlags, c.instanceFlags) << "object flags " << c.objectFlags;
        EXPECT_EQ(i->m_pObject, o);
        EXPECT_EQ(i->m_depth, -12.0f);
        EXPECT_EQ(i->m_maskIndex, 4);
        EXPECT_EQ(i->m_spriteIndex, 9);
        EXPECT_EQ(Ids(o->m_instances), std::vector<int32_t>{100000 + index});
        ++index;
    }
    // The parent's descendants list holds every child's instance, oldest first.
    EXPECT_EQ(Ids(parent->m_instancesRecursive), (std::vector<int32_t>{100001, 100002, 100003, 100004, 100005}));
    EXPECT_TRUE(parent->m_instances.first == nullptr);

    // Without join the instance takes the object's fields but stays out of its lists.
    CInstance* loose = Make(0, 0, 100009, 1, false);
    EXPECT_EQ(loose->m_pObject, Object_FindByIndex(1));
    EXPECT_EQ(Object_FindByIndex(1)->m_instances.count, 1);

    // -1 is stored as 0 and finds no record, even though object 0 exists.
    CInstance* none = Make(0, 0, 100010, 3);
    none->SetObjectIndex(-1, true);
    EXPECT_EQ(none->m_objectIndex, 0);
    EXPECT_EQ(none->m_pObject, nullptr);
    EXPECT_EQ(Ids(Object_FindByIndex(3)->m_instances), std::vector<int32_t>{100003});  // it left object 3's lists

    // Destruction leaves the lists and the table.
    const int32_t registered = g_ObjectTable.count;
    made.erase(made.begin());
    delete Object_FindByIndex(1)->m_instances.first->instance;
    EXPECT_EQ(Object_FindByIndex(1)->m_instances.count, 0);
    EXPECT_EQ(parent->m_instancesRecursive.count, 4);
    EXPECT_EQ(g_ObjectTable.count, registered - 1);
}

TEST_F(InstanceTest, AddByDepthKeepsAscendingDepthAndInsertionOrder)
{
    struct Case {
        std::vector<float> depths;
        std::vector<int> order;  // positions of the added instances, first to last
    };
    const Case cases[] = {
        {{5, 5, 3}, {2, 0, 1}},
        {{1, 2, 3}, {0, 1, 2}},
        {{3, 2, 1}, {2, 1, 0}},
        {{0, -10, 10, 0, -10}, {1, 4, 0, 3, 2}},
    };
    for (const Case& c : cases) {
        CInstanceList list;
        std::vector<CInstance*> added;
        for (float d : c.depths) {
            CInstance* i = Make(0, 0, 100000 + static_cast<int32_t>(added.size()), -1);
            i->m_depth = d;
            CInstanceList::AddByDepth(&list, i);
            added.push_back(i);
        }
        std::vector<int> got;
        for (CInstance* i = list.first; i; i = i->m_roomNext) got.push_back(i->m_id - 100000);
        EXPECT_EQ(got, c.order);
        EXPECT_EQ(list.count, static_cast<int32_t>(c.depths.size()));
        // Backward links agree.
        std::vector<int> back;
        for (CInstance* i = list.last; i; i = i->m_roomPrev) back.insert(back.begin(), i->m_id - 100000);
        EXPECT_EQ(back, c.order);
        for (CInstance* i : added) CInstanceList::Remove(&list, i);
        EXPECT_EQ(list.first, nullptr);
        EXPECT_EQ(list.last, nullptr);
        EXPECT_EQ(list.count, 0);
    }
}

// Long runs of insertions, removals from anywhere and out-of-order tail
// appends (depths that tie, that are not numbers, -0 beside 0) give the
// order of the plain rule: each insertion lands behind the last instance,
// counted from the tail, whose depth is not above its own.
TEST_F(InstanceTest, AddByDepthOrderMatchesTheRuleThroughRemovalsAndAppends)
{
    const float depths[] = {-11, 0, -0.0f, 1, 1, 5, -3, NAN};
    std::mt19937 random(97);
    for (int run = 0; run < 6; ++run) {
        CInstanceList list;
        std::vector<CInstance*> model;  // the expected order
        std::vector<CInstance*> spare;
        for (int k = 0; k < 60; ++k) spare.push_back(Make(0, 0, 200000 + run * 100 + k, -1));
        const bool withNaN = run % 2 == 1;
        for (int op = 0; op < 600; ++op) {
            const int what = int(random() % 10);
            if (what < 6 && !spare.empty()) {
                CInstance* i = spare.back();
                spare.pop_back();
                i->m_depth = depths[random() % (withNaN ? 8 : 7)];
                size_t at = model.size();
                while (at > 0 && model[at - 1]->m_sortDepth > i->m_depth) --at;
                CInstanceList::AddByDepth(&list, i);
                model.insert(model.begin() + long(at), i);
            } else if (what < 9 && !model.empty()) {
                const size_t at = random() % model.size();
                CInstanceList::Remove(&list, model[at]);
                spare.push_back(model[at]);
                model.erase(model.begin() + long(at));
            } else if (run >= 2 && !spare.empty()) {
                // A deactivated instance keeps its old sort depth at the tail.
                CInstance* i = spare.back();
                spare.pop_back();
                i->m_sortDepth = depths[random() % 7];
                CInstanceList::Append(&list, i);
                model.push_back(i);
            }
            std::vector<CInstance*> got;
            for (CInstance* i = list.first; i; i = i->m_roomNext) got.push_back(i);
            ASSERT_EQ(got, model) << "run " << run << ", operation " << op;
            ASSERT_EQ(list.last, model.empty() ? nullptr : model.back());
            ASSERT_EQ(list.count, int32_t(model.size()));
        }
        for (CInstance* i : model) CInstanceList::Remove(&list, i);
    }
}

// Instances leave their object's lists and the ancestors' lists from any
// place, the others keeping their order (oldest first, forwards and
// backwards); an instance listed twice leaves by its newest entry; one
// deleted after its object's parent changed is left in no list.
TEST_F(InstanceTest, ObjectListsKeepTheirOrderAsInstancesLeaveFromAnywhere)
{
    CObject* parent = Object_Add(0, "obj_parent", -1);
    CObject* child = Object_Add(1, "obj_child", 0);
    std::vector<CInstance*> all;
    for (int k = 0; k < 12; ++k) all.push_back(Make(0, 0, 100001 + k, k % 4 == 3 ? 0 : 1));
    auto idsOf = [&](int32_t object) {
        std::vector<int32_t> ids;
        for (CInstance* i : all)
            if (object < 0 || i->m_objectIndex == object) ids.push_back(i->m_id);
        return ids;
    };
    auto backwards = [](const CObjectInstanceList& list) {
        std::vector<int32_t> ids;
        for (CInstanceNode* n = list.last; n; n = n->prev) ids.insert(ids.begin(), n->instance->m_id);
        return ids;
    };
    for (size_t pick : {size_t(5), size_t(0), size_t(9), size_t(3), size_t(7), size_t(0)}) {
        CInstance* gone = all[pick % all.size()];
        all.erase(all.begin() + long(pick % all.size()));
        made.erase(std::find(made.begin(), made.end(), gone));
        delete gone;
        EXPECT_EQ(Ids(child->m_instances), idsOf(1));
        EXPECT_EQ(Ids(child->m_instancesRecursive), idsOf(1));
        EXPECT_EQ(Ids(parent->m_instances), idsOf(0));
        EXPECT_EQ(Ids(parent->m_instancesRecursive), idsOf(-1));
        EXPECT_EQ(backwards(parent->m_instancesRecursive), idsOf(-1));
        EXPECT_EQ(parent->m_instancesRecursive.count, int32_t(all.size()));
    }
    // Listed twice: leaving once takes the newer entry off, the older stays.
    CInstance* twice = Make(0, 0, 100050, 1);
    CInstance* after = Make(0, 0, 100051, 1);
    child->AddInstance(twice);
    child->RemoveInstance(twice);
    std::vector<int32_t> expected = idsOf(1);
    expected.push_back(100050);
    expected.push_back(100051);
    EXPECT_EQ(Ids(child->m_instances), expected);
    child->RemoveInstance(twice);
    expected.erase(expected.end() - 2);
    EXPECT_EQ(Ids(child->m_instances), expected);
    (void)after;
    // A parent changed under a listed instance: deleting it still leaves the
    // old parent's list clean.
    CInstance* orphan = Make(0, 0, 100060, 1);
    child->m_pParent = nullptr;
    made.erase(std::find(made.begin(), made.end(), orphan));
    delete orphan;
    for (CInstanceNode* n = parent->m_instancesRecursive.first; n; n = n->next) EXPECT_NE(n->instance->m_id, 100060);
    child->m_pParent = parent;
}

TEST_F(InstanceTest, WithCollectionDrainsInOrder)
{
    CInstance* a = Make(0, 0, 100001, -1);
    CInstance* b = Make(0, 0, 100002, -1);
    CInstance* c = Make(0, 0, 100003, -1);
    EXPECT_FALSE(With_AddInstanceCheck(a));
    With_AddInstance(b);
    With_AddInstance(c);
    EXPECT_TRUE(With_AddInstanceCheck(a));  // moved to the end: b, c, a
    With_AddInstance(a);                    // still once
    EXPECT_EQ(With_Count(), 3);
    With_RemoveInstance(a);
    With_AddInstance(a);
    With_RemoveInstance(b);
    With_RemoveInstance(c);
    With_AddInstance(b);
    With_AddInstance(c);  // a, b, c

    CInstance* out[4] = {a, a, a, a};
    CInstance* self = nullptr;
    CInstance** end = With_DrainToStack(out, &self);
    EXPECT_EQ(end, out + 3);
    EXPECT_EQ(self, c);
    EXPECT_EQ(out[0], nullptr);
    EXPECT_EQ(out[1], a);
    EXPECT_EQ(out[2], b);
    EXPECT_EQ(With_Count(), 0);
    EXPECT_EQ(a->m_withLink.owner, nullptr);
    EXPECT_EQ(a->m_withLink.next, &a->m_withLink);

    // An empty list writes nothing and leaves self alone.
    EXPECT_EQ(With_DrainToStack(out, &self), out);
    EXPECT_EQ(self, c);

    // A destroyed instance leaves the collection.
    With_AddInstance(b);
    made.erase(made.begin() + 1);
    delete b;
    EXPECT_EQ(With_Count(), 0);
}

TEST_F(InstanceTest, WithCollectsAnInstanceOfBothListsOnce)
{
    Object_Add(0, "obj_a", -1);
    CInstance* listed = Make(0, 0, 100001, 0);
    CInstance* marked = Make(0, 0, 100002, 0);
    marked->m_instFlags |= INSTANCE_FLAG_MARKED;
    CInstance* changed = Make(0, 0, 100003, 1);
    changed->ChangeObject(0);  // object 0 now, not yet in its lists
    CInstance* off = Make(0, 0, 100004, 1);
    off->ChangeObject(0);
    off->SetDeactivated(true);
    InstanceArray_Add(&g_PendingActivation, listed);   // both in its object's list and pending
    InstanceArray_Add(&g_PendingActivation, changed);

    int32_t n = 0;
    CInstance** got = With_CollectObjectInstances(0, &n);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(got[0], listed);
    EXPECT_EQ(got[1], changed);
    LX_FREE(got);
    EXPECT_EQ(With_Count(), 0);  // reset again afterwards
}

TEST_F(InstanceTest, ChangeObjectThenRelink)
{
    g_GameHeader.version2 = false;
    CObject* from = Object_Add(0, "obj_from", -1);
    CObject* to = Object_Add(1, "obj_to", -1);
    to->m_depth = 7;
    to->m_flags = OBJECT_TYPE_SOLID;
    CRoom room;
    g_RunRoom = &room;
    CInstance* i = Make(0, 0, 100001, 0);
    CInstance* deep = Make(0, 0, 100002, 0);
    deep->m_depth = 5;
    CInstanceList::AddByDepth(&room.m_Active, i);
    CInstanceList::AddByDepth(&room.m_Active, deep);

    i->ChangeObject(1);
    i->ChangeObject(1);  // twice: listed once, the first previous object kept
    EXPECT_EQ(g_PendingObjectChange.count, 1);
    EXPECT_EQ(g_DepthChangeQueue.count, 1);
    EXPECT_EQ(i->m_pPrevObject, from);
    EXPECT_EQ(i->m_pObject, to);
    EXPECT_EQ(i->m_objectIndex, 1);
    EXPECT_EQ(i->m_depth, 7.0f);
    EXPECT_TRUE(i->m_instFlags & INSTANCE_FLAG_SOLID);
    EXPECT_EQ(from->m_instances.count, 2);  // lists move only at the relink
    EXPECT_EQ(to->m_instances.count, 0);

    i->RelinkObject();
    EXPECT_EQ(i->m_pPrevObject, nullptr);
    EXPECT_EQ(Ids(from->m_instances), std::vector<int32_t>{100002});
    EXPECT_EQ(Ids(to->m_instances), std::vector<int32_t>{100001});
    EXPECT_EQ(room.m_Active.first, deep);  // moved to its depth place
    EXPECT_EQ(room.m_Active.last, i);

    // A version-2 game keeps the depth and queues no depth change.
    g_GameHeader.version2 = true;
    InstanceArray_Clear(&g_DepthChangeQueue);
    deep->ChangeObject(1);
    EXPECT_EQ(deep->m_depth, 5.0f);
    EXPECT_EQ(g_DepthChangeQueue.count, 0);
    g_GameHeader.version2 = false;
    // Destruction takes it off the step lists and its previous object's lists.
    made.pop_back();
    CInstanceList::Remove(&room.m_Active, deep);
    delete deep;
    EXPECT_EQ(g_PendingObjectChange.count, 1);
    EXPECT_EQ(from->m_instances.count, 0);
    CInstanceList::Remove(&room.m_Active, i);
}

TEST_F(InstanceTest, DeactivationMarksTheActiveListsOnChangeOnly)
{
    CInstance* i = Make(0, 0, 100001, -1);
    g_ActiveListDirty = g_DeactiveListDirty = false;
    i->SetDeactivated(false);
    EXPECT_FALSE(g_ActiveListDirty);
    i->SetDeactivated(true);
    EXPECT_TRUE(i->m_instFlags & INSTANCE_FLAG_DEACTIVATED);
    EXPECT_TRUE(g_ActiveListDirty && g_DeactiveListDirty);
    EXPECT_FALSE(i->IsActive());
    g_ActiveListDirty = g_DeactiveListDirty = false;
    i->SetDeactivated(true);
    EXPECT_FALSE(g_ActiveListDirty);
    i->SetDeactivated(false);
    EXPECT_TRUE(g_ActiveListDirty);
    EXPECT_TRUE(i->IsActive());
    g_ActiveListDirty = g_DeactiveListDirty = false;
}

TEST_F(InstanceTest, CopyFromTakesStateVariablesAndPath)
{
    Object_Add(2, "obj_src", -1);
    CInstance* src = Make(3, 4, 100001, 2);
    src->m_hspeed = 1.5f;
    src->m_imageBlend = 0x123456;
    src->m_layerId = 9;
    src->m_creationCode = 44;
    src->SetAlarm(3, 30);
    src->m_instFlags |= INSTANCE_FLAG_TIMELINE_RUNNING;
    src->PathState()->pathPosition = 1.5f;
    src->PathState()->pathPositionPrevious = 1.5f;
    src->PathState()->pathStartX = 99;
    src->PathState()->timelineSpeed = 2;
    RValue_InitReal(src->SlotByIndex(2), 8);

    CInstance* dst = Make(0, 0, 100002, -1);
    dst->CopyFrom(src, true);
    EXPECT_EQ(dst->m_id, 100001);
    EXPECT_EQ(dst->m_x, 3);
    EXPECT_EQ(dst->m_hspeed, 1.5f);
    EXPECT_EQ(dst->m_imageBlend, 0x123456u);
    EXPECT_EQ(dst->m_layerId, 9);
    EXPECT_EQ(dst->m_creationCode, 44);
    EXPECT_EQ(dst->GetAlarm(3), 30);
    EXPECT_EQ(dst->m_instFlags, src->m_instFlags);
    EXPECT_EQ(dst->m_objectIndex, 2);
    EXPECT_EQ(Object_FindByIndex(2)->m_instances.count, 2);
    ASSERT_NE(dst->m_pathState, nullptr);
    EXPECT_EQ(dst->m_pathState->pathPosition, 1.0f);          // clamped
    EXPECT_EQ(dst->m_pathState->pathPositionPrevious, 1.5f);  // not clamped
    EXPECT_EQ(dst->m_pathState->pathStartX, 0.0f);            // not copied
    EXPECT_EQ(dst->m_pathState->timelineSpeed, 2.0f);
    EXPECT_EQ(dst->SlotByIndex(2)->val, 8);
    EXPECT_NE(dst->SlotByIndex(2), src->SlotByIndex(2));
}

TEST_F(InstanceTest, IdMap)
{
    CInstance* a = new CInstance(0, 0, 100001, -1, false);
    CInstance* b = new CInstance(0, 0, 100513, -1, false);  // same bucket as a
    Instance_AddToMap(a);
    Instance_AddToMap(b);
    EXPECT_EQ(Instance_FindById(100001), a);
    EXPECT_EQ(Instance_FindById(100513), b);
    EXPECT_EQ(Instance_FindById(-5), nullptr);
    EXPECT_EQ(Instance_FindById(100002), nullptr);
    EXPECT_TRUE(Instance_RemoveFromMap(a));
    EXPECT_EQ(Instance_FindById(100001), nullptr);
    delete a;
    Instance_FreeAllInMap();  // deletes b
    EXPECT_EQ(Instance_FindById(100513), nullptr);
    EXPECT_EQ(g_ObjectTable.count, 0);
}

TEST(VMSupportTest, StringCopyCounted)
{
    size_t n = 99;
    EXPECT_EQ(String_CopyCounted(nullptr, &n), nullptr);
    EXPECT_EQ(n, 0u);
    char* empty = String_CopyCounted("", &n);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(empty[0], 0);
    LX_FREE(empty);
    char* copy = String_CopyCounted("hello", &n);
    EXPECT_EQ(n, 5u);
    EXPECT_STREQ(copy, "hello");
    LX_FREE(copy);
}

}  // namespace

// Records start on a cache line and keep what the step's walks and the
// distance walk read of them in the same two lines (256 to 383), whether
// fresh from a block or reused after a deletion; what a variable access reads
// of the base (slot array, kind, slot count; the remembered cells) takes one
// line each. A freed record is handed out again before another block is made
// (or a lower cell that an earlier deletion let go), cleared.
TEST_F(InstanceTest, RecordsStartOnACacheLineAndKeepTheStepFieldsInTwoLines)
{
    std::vector<CInstance*> batch;
    for (int32_t i = 0; i < 130; ++i) batch.push_back(Make(0, 0, 100001 + i, 0));
    CInstance* freed = batch[5];
    made.erase(std::find(made.begin(), made.end(), freed));
    freed->m_x = 77;
    delete freed;
    CInstance* again = Make(0, 0, 200001, 0);
    EXPECT_LE(again, freed);
    EXPECT_EQ(again->m_x, 0.0f);
    batch[5] = again;
    struct Field {
        const char* name;
        size_t offset, size;
    };
    for (const CInstance* inst : batch) {
        const auto base = reinterpret_cast<uintptr_t>(inst);
        const auto at = [base](const void* field) { return size_t(reinterpret_cast<uintptr_t>(field) - base); };
#define LX_FIELD(f) Field{#f, at(&inst->f), sizeof inst->f}
        ASSERT_EQ(base % 64, 0u);
        const Field hot[] = {
            LX_FIELD(m_eventPassStamp), LX_FIELD(m_instFlags), LX_FIELD(m_objectIndex), LX_FIELD(m_roomNext),
            LX_FIELD(m_pathState),      LX_FIELD(m_pObject),   LX_FIELD(m_skeleton),    LX_FIELD(m_bbox),
            LX_FIELD(m_stepSlot),       LX_FIELD(m_spriteIndex), LX_FIELD(m_imageIndex), LX_FIELD(m_imageSpeed),
            LX_FIELD(m_maskIndex),      LX_FIELD(m_x),         LX_FIELD(m_y),           LX_FIELD(m_xprevious),
            LX_FIELD(m_yprevious),      LX_FIELD(m_speed),     LX_FIELD(m_gravity),     LX_FIELD(m_hspeed),
            LX_FIELD(m_vspeed),         LX_FIELD(m_friction),
        };
        for (const Field& f : hot) {
            EXPECT_GE(f.offset, 256u) << f.name;
            EXPECT_LE(f.offset + f.size, 384u) << f.name;
        }
        // A field that straddles two lines costs both.
        EXPECT_EQ(at(&inst->m_bbox) / 64, (at(&inst->m_bbox) + sizeof inst->m_bbox - 1) / 64);
        const Field access[] = {LX_FIELD(m_slots), LX_FIELD(m_kind), LX_FIELD(m_slotCount)};
        for (const Field& f : access) EXPECT_EQ(f.offset / 64, 1u) << f.name;
        const Field cells[] = {LX_FIELD(m_cellCacheSlot), LX_FIELD(m_cellCache)};
        for (const Field& f : cells) {
            EXPECT_EQ(f.offset / 64, 2u) << f.name;
            EXPECT_EQ((f.offset + f.size - 1) / 64, 2u) << f.name;
        }
#undef LX_FIELD
    }
}

// Records are handed out lowest free cell first, whatever order they were
// freed in: a room made after another was torn down in scattered order gets
// its records side by side and in the order it makes them.
TEST_F(InstanceTest, NewRecordsTakeTheLowestFreeCellsWhateverOrderTheyWereFreedIn)
{
    std::vector<CInstance*> first;
    for (int32_t i = 0; i < 200; ++i) first.push_back(new CInstance(0, 0, 100001 + i, 0, true));
    std::vector<CInstance*> freed = first;
    std::sort(freed.begin(), freed.end());
    std::shuffle(first.begin(), first.end(), std::mt19937(7));
    for (CInstance* inst : first) delete inst;
    std::vector<CInstance*> again;
    for (int32_t i = 0; i < 200; ++i) again.push_back(Make(0, 0, 200001 + i, 0));
    for (size_t i = 0; i < again.size(); ++i) {
        if (i > 0) {
            EXPECT_LT(again[i - 1], again[i]) << i;
        }
        EXPECT_LE(again[i], freed[i]) << i;
    }
}

// A large room's records, past the first few blocks, come from slabs cut
// into blocks side by side: thousands of them lie at one record's stride
// from each other, across the blocks' edges (blocks of their own from the
// heap leave a gap at each edge, every 64 records), and none overlaps.
TEST_F(InstanceTest, ALargeRoomsRecordsLieSideBySideAcrossBlocks)
{
    const auto stride = uintptr_t((sizeof(CInstance) + 63) / 64 * 64);
    std::vector<uintptr_t> at;
    for (int32_t i = 0; i < 4000; ++i) at.push_back(reinterpret_cast<uintptr_t>(Make(0, 0, 100001 + i, 0)));
    std::sort(at.begin(), at.end());
    size_t run = 1, longest = 1;
    for (size_t i = 1; i < at.size(); ++i) {
        ASSERT_GE(at[i] - at[i - 1], stride) << i;
        run = at[i] - at[i - 1] == stride ? run + 1 : 1;
        longest = std::max(longest, run);
    }
    EXPECT_GE(longest, size_t(1000));
}
