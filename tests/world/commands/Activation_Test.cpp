// Deactivation and re-activation: the flag, the pending activation-change
// list and the room lists after the next update, over all, objects, ids and
// regions.
#include "Commands_Support.h"

#include <functional>

#include "runtime/Array_Ref.h"
#include "shell/Runner_Step.h"
#include "world/Instance_Geometry.h"

using namespace commands_test;

namespace {

struct ActivationTest : CommandsTest {
    static bool Off(const CInstance* i) { return (i->m_instFlags & INSTANCE_FLAG_DEACTIVATED) != 0; }
    static std::vector<int32_t> ListIds(const CInstanceList& list)
    {
        std::vector<int32_t> ids;
        for (CInstance* i = list.first; i; i = i->m_roomNext) ids.push_back(i->m_id);
        return ids;
    }
    // An array value whose first row holds the numbers.
    static RValue Array(std::initializer_list<double> numbers)
    {
        RValue v;
        RValue_InitReal(&v, 0);
        int32_t j = 0;
        for (double d : numbers) RValue_InitReal(RValue_ArraySlotForWrite(&v, j++), d);
        return v;
    }
};

TEST_F(ActivationTest, DeactivateAllWithNotMeLeavesTheCallerActive)
{
    CInstance* a = Create(0, 0, OBJ_A);
    CInstance* b = Create(0, 0, OBJ_B);
    CInstance* c = Create(0, 0, OBJ_C);
    Call("instance_deactivate_all", {1}, a);
    EXPECT_FALSE(Off(a));
    EXPECT_TRUE(Off(b) && Off(c));
    EXPECT_EQ(Ids(g_PendingActivation), (std::vector<int32_t>{a->m_id, b->m_id, c->m_id, a->m_id}));
    // Deactivated instances get no events and the lists follow at the update.
    UpdateActiveLists();
    EXPECT_EQ(ListIds(live->m_Active), std::vector<int32_t>{a->m_id});
    EXPECT_EQ(ListIds(live->m_Deactive), (std::vector<int32_t>{b->m_id, c->m_id}));
    EXPECT_EQ(Object_FindByIndex(OBJ_A)->m_instancesRecursive.count, 1);

    Call("instance_deactivate_all", {0}, a);
    EXPECT_TRUE(Off(a));
    Call("instance_activate_all", {});
    UpdateActiveLists();
    EXPECT_EQ(live->m_Deactive.count, 0);
    EXPECT_EQ(live->m_Active.count, 3);
    EXPECT_FALSE(Off(a) || Off(b) || Off(c));
}

TEST_F(ActivationTest, ObjectTargetsTakeDescendantsAndIdsTakeOneInstance)
{
    CInstance* a = Create(0, 0, OBJ_A);
    CInstance* b = Create(0, 0, OBJ_B);
    CInstance* c = Create(0, 0, OBJ_C);
    Call("instance_deactivate_object", {OBJ_A});
    EXPECT_TRUE(Off(a) && Off(b));
    EXPECT_FALSE(Off(c));
    // Collected first, appended in walk order (newest first).
    EXPECT_EQ(Ids(g_PendingActivation), (std::vector<int32_t>{b->m_id, a->m_id}));
    UpdateActiveLists();

    // An id re-activates only a deactivated instance; an object re-activates
    // its own and its descendants' instances.
    Call("instance_activate_object", {static_cast<double>(c->m_id)});
    EXPECT_EQ(g_PendingActivation.count, 0);
    Call("instance_activate_object", {static_cast<double>(b->m_id)});
    EXPECT_FALSE(Off(b));
    EXPECT_TRUE(Off(a));
    Call("instance_deactivate_object", {static_cast<double>(b->m_id)});
    UpdateActiveLists();
    Call("instance_activate_object", {OBJ_B});
    EXPECT_FALSE(Off(b));
    EXPECT_TRUE(Off(a));
    Call("instance_activate_object", {OBJ_A});
    EXPECT_FALSE(Off(a));
    UpdateActiveLists();
    EXPECT_EQ(live->m_Active.count, 3);
}

TEST_F(ActivationTest, SelfActivationIsQueuedEvenWhenActiveAndDestroyedInstancesStayAsTheyAre)
{
    CInstance* a = Create(0, 0, OBJ_A);
    CInstance* dead = Create(0, 0, OBJ_C);
    Call("instance_activate_object", {-1}, a);
    EXPECT_EQ(Ids(g_PendingActivation), std::vector<int32_t>{a->m_id});
    EXPECT_FALSE(Off(a));
    UpdateActiveLists();

    Call("instance_deactivate_object", {OBJ_C});
    Instance_MarkDead(dead);
    Call("instance_activate_all", {});
    Call("instance_activate_object", {-2}, a, dead);
    Call("instance_activate_object", {static_cast<double>(dead->m_id)});
    EXPECT_TRUE(Off(dead));
    // A destroyed instance is not deactivated either.
    CInstance* b = Create(0, 0, OBJ_B);
    Instance_MarkDead(b);
    Call("instance_deactivate_all", {0});
    EXPECT_FALSE(Off(b));
}

TEST_F(ActivationTest, RegionDeactivationCountsTouchingBoxesAsInside)
{
    AddSprite(0, 0, 0, 9, 9);  // boxes (x, y) to (x + 9, y + 9)
    struct Spot {
        float x, y;
        bool insideRegion;
    } spots[] = {{0, 0, false}, {1, 0, true}, {21, 0, false}, {20, 10, true}, {5, 11, false}, {12, -9, true}};
    for (bool inside : {true, false}) {
        SCOPED_TRACE(inside);
        std::vector<CInstance*> made;
        for (const Spot& s : spots) {
            CInstance* i = Create(s.x, s.y, OBJ_C);
            i->SetSpriteIndex(0);
            made.push_back(i);
        }
        // Region 10..20 x 0..10.
        Call("instance_deactivate_region", {10, 0, 10, 10, inside ? 1.0 : 0.0, 0}, made[0]);
        for (size_t k = 0; k < made.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(Off(made[k]), spots[k].insideRegion == inside);
            EXPECT_FALSE(made[k]->m_instFlags & INSTANCE_FLAG_BBOX_DIRTY);
        }
        Call("instance_activate_all", {});
        for (CInstance* i : made) Instance_MarkDead(i);
        UpdateActiveLists();
        live->RemoveDeadInstances();
    }
    // notme re-activates a caller that the region took.
    CInstance* caller = Create(15, 5, OBJ_C);
    caller->SetSpriteIndex(0);
    Call("instance_deactivate_region", {10, 0, 10, 10, 1, 1}, caller);
    EXPECT_FALSE(Off(caller));
    EXPECT_EQ(Ids(g_PendingActivation), (std::vector<int32_t>{caller->m_id, caller->m_id}));
}

TEST_F(ActivationTest, RegionSpecialAlwaysAndKeepArrays)
{
    CInstance* a = Create(0, 0, OBJ_A);      // outside the region
    CInstance* b = Create(500, 500, OBJ_B);  // inside
    CInstance* c = Create(500, 500, OBJ_C);  // inside
    CInstance* c2 = Create(0, 0, OBJ_C);     // outside
    // Deactivate what lies inside, except what `keep` names; `always` goes
    // whatever its position.
    RValue keep = Array({OBJ_A});  // names b through its parent
    RValue always = Array({static_cast<double>(c2->m_id)});
    std::vector<RValue> args;
    for (double d : {400.0, 400.0, 200.0, 200.0, 1.0, 0.0}) {
        RValue v;
        RValue_InitReal(&v, d);
        args.push_back(v);
    }
    args.push_back(keep);
    args.push_back(always);
    CallValues("instance_deactivate_region_special", args, a);
    EXPECT_FALSE(Off(a));
    EXPECT_FALSE(Off(b));
    EXPECT_TRUE(Off(c));
    EXPECT_TRUE(Off(c2));
    RValue_Free(&keep);
    RValue_Free(&always);

    // With only the five registered arguments: plain region rule, no notme.
    Call("instance_activate_all", {});
    args.resize(5);
    CallValues("instance_deactivate_region_special", args, b);
    EXPECT_TRUE(Off(b) && Off(c));
    EXPECT_FALSE(Off(a) || Off(c2));
    // A value that is not an array matches nothing.
    Call("instance_activate_all", {});
    Call("instance_deactivate_region_special", {400, 400, 200, 200, 1, 1, OBJ_A, OBJ_A}, b);
    EXPECT_FALSE(Off(b)) << "notme";
    EXPECT_TRUE(Off(c));
}

TEST_F(ActivationTest, RegionActivationUsesBoxesOrPositions)
{
    AddSprite(1, 0, 0, 9, 9);
    CInstance* boxTouching = Create(-9, 0, OBJ_C);  // box -9..0
    boxTouching->SetSpriteIndex(1);
    CInstance* boxOutside = Create(-10, 0, OBJ_C);  // box -10..-1
    boxOutside->SetSpriteIndex(1);
    CInstance* pointOnEdge = Create(10, 10, OBJ_C);  // no sprite: position only
    CInstance* pointOutside = Create(10.5f, 0, OBJ_C);
    Call("instance_deactivate_all", {0});
    UpdateActiveLists();
    Call("instance_activate_region", {0, 0, 10, 10, 1});
    EXPECT_FALSE(Off(boxTouching));
    EXPECT_TRUE(Off(boxOutside));
    EXPECT_FALSE(Off(pointOnEdge));
    EXPECT_TRUE(Off(pointOutside));
    // Outside: the rest.
    Call("instance_activate_region", {0, 0, 10, 10, 0});
    EXPECT_FALSE(Off(boxOutside) || Off(pointOutside));
}

TEST_F(ActivationTest, ActiveWalkSeesReactivatedInstancesBeforeTheUpdate)
{
    CInstance* a = Create(0, 0, OBJ_A);
    CInstance* b = Create(0, 0, OBJ_B);
    Call("instance_deactivate_object", {static_cast<double>(b->m_id)});
    UpdateActiveLists();
    int32_t n = 0;
    Instance_ForEachActive(nullptr, nullptr, &n);
    EXPECT_EQ(n, 1);
    Call("instance_activate_object", {static_cast<double>(b->m_id)});
    CInstance** items = Instance_ForEachActive(nullptr, nullptr, &n);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(items[0], a);
    EXPECT_EQ(items[1], b);
    Call("instance_deactivate_object", {static_cast<double>(a->m_id)});
    items = Instance_ForEachDeactivated(nullptr, nullptr, &n);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(items[0], a);
}

// Every activation walk wakes the instances the plain rule gives, in the
// order of the walk (the room's active list first while changes are
// pending, then its deactivated list), with the instances of several
// objects, a parent and its child, interleaved in the lists; and leaves
// the walk of the deactivated instances as it was.
TEST_F(ActivationTest, ActivationWalksWakeWhatThePlainRuleWakesInWalkOrder)
{
    AddSprite(0, 0, 0, 9, 9);
    std::vector<CInstance*> made;
    const int32_t objects[] = {OBJ_B, OBJ_C, OBJ_A, OBJ_SELF_DESTROY, OBJ_B, OBJ_A, OBJ_C, OBJ_B};
    for (int k = 0; k < 24; ++k) {
        CInstance* i = Create(float(k * 7 % 50), float(k * 13 % 40), objects[k % 8]);
        if (k % 3 == 0) i->SetSpriteIndex(0);
        made.push_back(i);
    }
    // The rule as stated: an instance of one of the objects, or of a descendant of one.
    const auto wantsObjects = [](std::vector<int32_t> set) {
        return [set](const CInstance* i) {
            for (int32_t o : set)
                if (i->m_objectIndex == o || (i->m_pObject && i->m_pObject->IsDescendantOf(o))) return true;
            return false;
        };
    };
    // Boxes where there is a sprite, else positions; touching counts as inside.
    const auto wantsRegions = [](std::vector<ActivationRegion> set) {
        return [set](const CInstance* i) {
            for (const ActivationRegion& r : set) {
                const BoundingBox& b = i->m_bbox;
                const bool in = i->m_spriteIndex >= 0
                                    ? !(r.bottom < b.top || r.top > b.bottom || r.right < b.left || r.left > b.right)
                                    : !(i->m_y > r.bottom || i->m_y < r.top || i->m_x > r.right || i->m_x < r.left);
                if (in == r.inside) return true;
            }
            return false;
        };
    };
    const ActivationRegion left = ActivationRegion_Make(0, 0, 20, 40, true);
    const ActivationRegion notTop = ActivationRegion_Make(-5, -5, 60, 20, false);
    const ActivationRegion both[] = {left, notTop};
    struct Case {
        const char* what;
        std::function<void()> call;
        std::function<bool(const CInstance*)> wants;
    } cases[] = {
        {"the parent", [] { const int32_t o[] = {OBJ_A}; Instance_ActivateObjects(o, 1); }, wantsObjects({OBJ_A})},
        {"the child", [] { const int32_t o[] = {OBJ_B}; Instance_ActivateObjects(o, 1); }, wantsObjects({OBJ_B})},
        {"three objects", [] { const int32_t o[] = {OBJ_C, OBJ_SELF_DESTROY, OBJ_A}; Instance_ActivateObjects(o, 3); },
         wantsObjects({OBJ_C, OBJ_SELF_DESTROY, OBJ_A})},
        {"an object with no instances", [] { const int32_t o[] = {77}; Instance_ActivateObjects(o, 1); },
         wantsObjects({77})},
        {"one object by the built-in", [this] { Call("instance_activate_object", {OBJ_C}); }, wantsObjects({OBJ_C})},
        {"all", [] { Instance_ActivateAll(); }, [](const CInstance*) { return true; }},
        {"a region, inside", [&] { Instance_ActivateRegion(left); }, wantsRegions({left})},
        {"a region, outside", [&] { Instance_ActivateRegion(notTop); }, wantsRegions({notTop})},
        {"two regions", [&] { Instance_ActivateRegions(both, 2); }, wantsRegions({left, notTop})},
    };
    for (bool updated : {true, false})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (updated ? "" : ", changes pending"));
            Call("instance_activate_all", {});
            UpdateActiveLists();
            // Some asleep since the last update, the others just now.
            for (size_t k = 0; k < made.size(); k += 2) Call("instance_deactivate_object", {double(made[k]->m_id)});
            if (updated) UpdateActiveLists();
            for (size_t k = 1; k < made.size(); k += 2) Call("instance_deactivate_object", {double(made[k]->m_id)});
            for (CInstance* i : made) Compute_BoundingBox(i, true);  // the boxes the rule reads
            int32_t asleep = 0;
            CInstance** walk = Instance_ForEachDeactivated(nullptr, nullptr, &asleep);
            std::vector<CInstance*> order(walk, walk + asleep);
            ASSERT_EQ(order.size(), made.size());
            std::vector<int32_t> want = Ids(g_PendingActivation);
            for (CInstance* i : order)
                if (c.wants(i)) want.push_back(i->m_id);
            c.call();
            EXPECT_EQ(Ids(g_PendingActivation), want);
            for (CInstance* i : made) EXPECT_EQ(Off(i), !c.wants(i)) << i->m_id;
            // The walk of the sleeping instances is unchanged by the activation walk.
            int32_t after = 0;
            CInstance** again = Instance_ForEachDeactivated(nullptr, nullptr, &after);
            std::vector<CInstance*> stillAsleep;
            for (CInstance* i : order)
                if (!c.wants(i)) stillAsleep.push_back(i);
            EXPECT_EQ(std::vector<CInstance*>(again, again + after), stillAsleep);
        }
}
}  // namespace
