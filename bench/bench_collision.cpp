// place_meeting against 10,000 static 16 x 16 instances with rectangle masks
// spread over a 4096 x 4096 room, asked by an instance of an object that is
// not a query target, the tree warmed first; ours includes the tree flush and
// the exact shape test. The anchor asks Box2D's dynamic tree for the same
// boxes and tests the stored box exactly. The report times the collision pass
// over 10,000 moving instances whose object has a Collision event on itself.
#include <benchmark/benchmark.h>

#include <box2d/b2_dynamic_tree.h>

#include <random>
#include <vector>

#include "assets/Sprite_Class.h"
#include "assets/Sprite_Main.h"
#include "runtime/Code_Descriptor.h"
#include "runtime/Code_Unit.h"
#include "world/Instance.h"
#include "world/Instance_Pending.h"
#include "runtime/Object_Base.h"
#include "runtime/Variable_Names.h"
#include "world/CollisionTree_Main.h"
#include "world/Collision_Pass.h"
#include "world/Collision_Query.h"
#include "world/Event_Perform.h"
#include "world/Object_Main.h"
#include "world/Room_Main.h"

namespace {

constexpr int kInstances = 10000;
constexpr int kRoom = 4096;
constexpr int kSize = 16;
constexpr int kProbes = 4096;
enum : int32_t { OBJ_STATIC = 0, OBJ_CALLER = 1, OBJ_MOVER = 2 };

void CollisionEvent(CInstance*, CInstance*) { benchmark::ClobberMemory(); }
CompiledFunctionEntry g_function;
CompiledCodeDescriptor g_descriptor;

struct Box {
    float x, y;
};

std::vector<Box> Spread(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> pos(0, kRoom - kSize);
    std::vector<Box> out;
    for (int i = 0; i < n; ++i) out.push_back({static_cast<float>(pos(rng)), static_cast<float>(pos(rng))});
    return out;
}

struct World {
    CRoom* room = nullptr;
    std::vector<CInstance*> instances;

    World()
    {
        Variable_InitTables(4, 6);
        g_function.name = "lxs_collision";
        g_function.event = CollisionEvent;
        g_descriptor.functions = &g_function;
        g_descriptor.functionCount = 1;
        g_CompiledCode = &g_descriptor;
        Sprite_ResizeList(1);
        auto* s = new CSprite;
        s->m_bbox = SpriteRect{0, 0, kSize - 1, kSize - 1};
        s->m_frameCount = 1;
        s->m_width = s->m_height = kSize;
        Sprite_SetSlot(0, s, "spr_box");
        for (int t = 0; t < 3; ++t) Object_Add(t, "obj", -1)->m_spriteIndex = 0;
        CEvent* e = Event_New(OBJ_MOVER);
        e->SetCode(0);
        Object_FindByIndex(OBJ_MOVER)->m_events.Insert(Event_Key(EVENT_COLLISION, OBJ_MOVER), e);
        g_CollisionTreeMode = true;
        ObjectLists_Build();
        room = new CRoom;
        Room_SetCurrent(room);
        CollisionTree_Rebuild(true);
    }
    CInstance* Add(float x, float y, int32_t object)
    {
        CInstance* inst = room->CreateInstance(x, y, object);
        instances.push_back(inst);
        return inst;
    }
    ~World()
    {
        Room_SetCurrent(nullptr);
        delete room;
        CollisionTree_FreeAll();
        g_CollisionTreeMode = false;
        Object_FreeAll();
        ObjectLists_FreeAll();
        Sprite_FreeAll();
        g_CompiledCode = nullptr;
        Instance_FreePendingLists();
        TRObjectBase_FreeRecycled();
        VariableNames_FreeAll();
    }
};

void BM_PlaceMeeting_Ours(benchmark::State& state)
{
    World w;
    for (const Box& b : Spread(kInstances, 1)) w.Add(b.x, b.y, OBJ_STATIC);
    CInstance* caller = w.Add(0, 0, OBJ_CALLER);
    const std::vector<Box> probes = Spread(kProbes, 2);
    Place_Meeting(caller, OBJ_STATIC, 0, 0);  // the object enters the tree
    size_t i = 0;
    int64_t met = 0;
    for (auto _ : state) {
        const Box& p = probes[i++ & (kProbes - 1)];
        met += Place_Meeting(caller, OBJ_STATIC, p.x, p.y);
    }
    benchmark::DoNotOptimize(met);
    state.SetItemsProcessed(state.iterations());
    // Both sides answer the same probes, so their meeting rates agree.
    state.counters["met"] = static_cast<double>(met) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PlaceMeeting_Ours);

struct AnchorQuery {
    const std::vector<Box>* boxes;
    const b2DynamicTree* tree;
    float x, y;
    bool met;
    bool QueryCallback(int32 proxy)
    {
        const Box& b = (*boxes)[reinterpret_cast<uintptr_t>(tree->GetUserData(proxy))];
        if (b.x < x + kSize && x < b.x + kSize && b.y < y + kSize && y < b.y + kSize) {
            met = true;
            return false;
        }
        return true;
    }
};

void BM_PlaceMeeting_Anchor(benchmark::State& state)
{
    const std::vector<Box> boxes = Spread(kInstances, 1);
    b2DynamicTree tree;
    for (size_t k = 0; k < boxes.size(); ++k) {
        b2AABB aabb;
        aabb.lowerBound.Set(boxes[k].x, boxes[k].y);
        aabb.upperBound.Set(boxes[k].x + kSize, boxes[k].y + kSize);
        tree.CreateProxy(aabb, reinterpret_cast<void*>(static_cast<uintptr_t>(k)));
    }
    const std::vector<Box> probes = Spread(kProbes, 2);
    size_t i = 0;
    int64_t met = 0;
    for (auto _ : state) {
        const Box& p = probes[i++ & (kProbes - 1)];
        AnchorQuery q{&boxes, &tree, p.x, p.y, false};
        b2AABB aabb;
        aabb.lowerBound.Set(p.x, p.y);
        aabb.upperBound.Set(p.x + kSize, p.y + kSize);
        tree.Query(&q, aabb);
        met += q.met;
    }
    benchmark::DoNotOptimize(met);
    state.SetItemsProcessed(state.iterations());
    state.counters["met"] = static_cast<double>(met) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PlaceMeeting_Anchor);

void BM_CollisionPass_Report(benchmark::State& state)
{
    World w;
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> speed(-2.0f, 2.0f);
    for (const Box& b : Spread(kInstances, 4)) {
        CInstance* inst = w.Add(b.x, b.y, OBJ_MOVER);
        inst->SetHspeed(speed(rng));
        inst->SetVspeed(speed(rng));
    }
    for (auto _ : state) {
        state.PauseTiming();
        for (CInstance* inst : w.instances) {
            inst->m_xprevious = inst->m_x;
            inst->m_yprevious = inst->m_y;
            float x = inst->m_x + inst->m_hspeed, y = inst->m_y + inst->m_vspeed;
            if (x < 0 || x > kRoom - kSize) inst->SetHspeed(-inst->m_hspeed);
            if (y < 0 || y > kRoom - kSize) inst->SetVspeed(-inst->m_vspeed);
            inst->SetPosition(x, y);
        }
        state.ResumeTiming();
        HandleCollision();
    }
    state.SetLabel("per step, 10000 moving instances");
}
BENCHMARK(BM_CollisionPass_Report)->Unit(benchmark::kMicrosecond);

}  // namespace
