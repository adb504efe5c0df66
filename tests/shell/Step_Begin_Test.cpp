// The step's first walk keeps what it read of the last sprite and object
// from one instance to the next. Each case runs a room through the walk and
// the same room through the animation advance read afresh for every
// instance, and expects the same image indices and the same Animation End
// events, in the same order, with the same index seen by each event; most
// cases change, from an earlier instance's wrap, what a later one's advance
// reads (the frame rate, a sprite's speed or frames, an object's event).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/Builtin_Call.h"
#include "support/World_Support.h"
#include "assets/Sprite_Class.h"
#include "assets/Sprite_Main.h"
#include "gamedata/Game_Header.h"
#include "runtime/Function_Registry.h"
#include "shell/Runner_Step.h"
#include "world/Event_Perform.h"
#include "world/Frame_RateTimer.h"
#include "world/Instance.h"
#include "world/Instance_Commands.h"
#include "world/Object_Main.h"
#include "world/Resource_Builtins.h"
#include "world/Step_Begin.h"
#include "world/Step_List.h"

using namespace world_test;

namespace {
// obj_parent has Animation End; obj_child inherits it; obj_plain has none.
enum : int32_t { OBJ_PARENT = 0, OBJ_CHILD = 1, OBJ_PLAIN = 2 };
// Sprite 0: three frames at 30 a second; 1: one frame, 2 per game frame;
// 2: four frames at 15 a second. Index 3 names no sprite.
constexpr int32_t kSprites = 3;

struct Spec {
    int32_t object;
    int32_t sprite;
    float index;
    float speed;
};

// What a run left: each instance's index after it, and each event (the
// instance's place in the room and the index its event saw).
struct Outcome {
    std::vector<uint32_t> indexBits;
    std::vector<std::string> events;
    bool operator==(const Outcome& o) const { return indexBits == o.indexBits && events == o.events; }
};

std::vector<CInstance*> g_made;
std::function<void(CInstance*)> g_onEnd;  // run by the Animation End event (and a test's own hook)
Outcome* g_outcome = nullptr;

int32_t PlaceOf(const CInstance* inst)
{
    for (size_t i = 0; i < g_made.size(); ++i)
        if (g_made[i] == inst) return int32_t(i);
    return -1;
}

uint32_t Bits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

void Ended(CInstance* self)
{
    g_outcome->events.push_back(std::to_string(PlaceOf(self)) + "@" + std::to_string(Bits(self->m_imageIndex)));
    if (g_onEnd) g_onEnd(self);
}

void EndEvent(CInstance* self, CInstance*) { Ended(self); }
void OwnHook(CInstance* self) { Ended(self); }

struct StepBeginTest : WorldTest {
    Image image;
    CRoom* live = nullptr;

    void SetUp() override
    {
        WorldTest::SetUp();
        Step_SetHooks(nullptr);
        Function_FreeAll();
        Resource_RegisterBuiltins();
        const int32_t end = code.Add("lxs_end", EndEvent);
        code.Install();
        ASSERT_TRUE(Sprite_ResizeList(kSprites));
        ObjectDef parent("obj_parent");
        parent.events = {{EVENT_OTHER, OTHER_ANIMATION_END, end}};
        ObjectDef child("obj_child", OBJ_PARENT);
        ObjectDef plain("obj_plain");
        ASSERT_NO_FATAL_FAILURE(StartOneRoom(image, {parent, child, plain}, &live));
    }
    void TearDown() override
    {
        g_RunRoom = nullptr;
        delete live;
        live = nullptr;
        g_made.clear();
        g_onEnd = nullptr;
        Sprite_FreeAll();
        Function_FreeAll();
        Step_SetHooks(nullptr);
        g_GameHeader.version2 = false;
        g_FrameRateTimer.SetFrameRate(0.0);
        WorldTest::TearDown();
    }

    static void PutSprite(int32_t index, int32_t frames, int32_t type, float speed)
    {
        auto* s = new CSprite;
        s->m_bbox = {0, 0, 15, 15};
        s->m_width = s->m_height = 16;
        s->m_frameCount = frames;
        s->m_playbackSpeedType = type;
        s->m_playbackSpeed = speed;
        Sprite_SetSlot(index, s, nullptr);
    }

    // The same room state for each run: sprites, rate, parents, instances.
    void Build(bool version2, const std::vector<Spec>& specs)
    {
        g_GameHeader.version2 = version2;
        g_FrameRateTimer.SetFrameRate(60.0);
        PutSprite(0, 3, 0, 30.0f);
        PutSprite(1, 1, 1, 2.0f);
        PutSprite(2, 4, 0, 15.0f);
        builtincall::CallNumbers("object_set_parent", {OBJ_CHILD, OBJ_PARENT});
        g_RunRoom = nullptr;
        delete live;
        live = new CRoom;
        live->CreateFromData(Room_Get(0), false, true);
        Room_SetCurrent(live);
        g_made.clear();
        for (const Spec& s : specs) {
            CInstance* inst = Command_CreateInstance(0, 0, s.object);
            inst->SetSpriteIndex(s.sprite);
            inst->m_imageIndex = s.index;
            inst->m_imageSpeed = s.speed;
            g_made.push_back(inst);
        }
    }

    Outcome Finish()
    {
        Outcome out = *g_outcome;
        for (CInstance* inst : g_made) out.indexBits.push_back(Bits(inst->m_imageIndex));
        return out;
    }

    // The walk, twice (the second takes only the instances still busy).
    Outcome Walked(bool version2, const std::vector<Spec>& specs, void (*hook)(CInstance*))
    {
        Outcome events;
        g_outcome = &events;
        Build(version2, specs);
        for (int pass = 0; pass < 2; ++pass) {
            StepBegin begin;
            begin.animationEnd = hook;
            StepList_WalkBegin(g_RunRoom, begin);
        }
        return Finish();
    }

    // Each instance in list order, read afresh, twice.
    Outcome Fresh(bool version2, const std::vector<Spec>& specs, void (*hook)(CInstance*))
    {
        Outcome events;
        g_outcome = &events;
        Build(version2, specs);
        for (int pass = 0; pass < 2; ++pass)
            for (CInstance* inst = g_RunRoom->m_Active.first; inst;) {
                CInstance* next = inst->m_roomNext;
                Step_AdvanceAnimation(inst, hook);
                inst = next;
            }
        return Finish();
    }
};

// Runs of the same sprite and object after instances whose wraps run code,
// and sprites of each kind, none, and one that does not exist; the first
// wraps with nothing to run.
const std::vector<Spec> kMixed = {
    {OBJ_PLAIN, -1, 0.0f, 1.0f},  {OBJ_PLAIN, 0, 0.0f, 1.0f},   {OBJ_CHILD, 0, 2.5f, 6.0f},   {OBJ_CHILD, 0, 1.0f, 6.0f},
    {OBJ_PLAIN, 1, 0.0f, 1.0f},   {OBJ_PARENT, 1, 0.0f, 1.0f},  {OBJ_PARENT, 1, 0.5f, 1.0f},
    {OBJ_PLAIN, 3, 0.0f, 0.5f},   {OBJ_CHILD, 2, 3.5f, 3.0f},   {OBJ_CHILD, 2, 3.0f, 9.0f},
    {OBJ_PLAIN, -1, 0.0f, 2.0f},  {OBJ_PARENT, 0, 0.2f, -1.0f}, {OBJ_PARENT, 0, 0.1f, -2.0f},
    {OBJ_PLAIN, 2, -0.5f, 0.0f},  {OBJ_PLAIN, 2, 9.0f, 0.0f},   {OBJ_PLAIN, 2, 1.0f, 0.0f},
    {OBJ_CHILD, 1, 0.25f, 0.3f},  {OBJ_CHILD, 1, 0.5f, 0.3f},
};

TEST_F(StepBeginTest, TheWalkAnswersAsTheAdvanceReadAfresh)
{
    struct Case {
        const char* what;
        bool version2;
        void (*hook)(CInstance*);
        std::function<void(CInstance*)> onEnd;
    } cases[] = {
        {"older game: the image speed alone", false, Step_PerformAnimationEnd, nullptr},
        {"per-frame and per-second sprites side by side", true, Step_PerformAnimationEnd, nullptr},
        {"a test's own hook at every wrap", true, OwnHook, nullptr},
        {"no hook", true, nullptr, nullptr},
        {"an event changes the frame rate", true, Step_PerformAnimationEnd,
         [](CInstance*) { g_FrameRateTimer.SetFrameRate(g_FrameRateTimer.GetFPS() / 2); }},
        {"a hook changes the frame rate", true, OwnHook,
         [](CInstance*) { g_FrameRateTimer.SetFrameRate(g_FrameRateTimer.GetFPS() + 7); }},
        {"an event changes a sprite's speed and how it counts", true, Step_PerformAnimationEnd,
         [](CInstance*) {
             CSprite* s = Sprite_Get(0);
             s->m_playbackSpeed *= 1.5f;
             s->m_playbackSpeedType = 1 - s->m_playbackSpeedType;
         }},
        {"an event gives a sprite fewer frames", true, Step_PerformAnimationEnd,
         [](CInstance*) { Sprite_Get(2)->m_frameCount = 2; }},
        {"an event puts another sprite in a slot", true, Step_PerformAnimationEnd,
         [](CInstance*) { PutSprite(1, 5, 0, 45.0f); }},
        {"an event turns the game into an older one", true, Step_PerformAnimationEnd,
         [](CInstance*) { g_GameHeader.version2 = false; }},
        {"an event changes later instances' sprite and speed", true, Step_PerformAnimationEnd,
         [](CInstance* self) {
             for (size_t i = size_t(PlaceOf(self)) + 1; i < g_made.size(); i += 2) {
                 g_made[i]->SetSpriteIndex(int32_t(i) % kSprites);
                 g_made[i]->m_imageSpeed += 0.25f;
             }
         }},
        {"an event changes its own sprite", true, Step_PerformAnimationEnd,
         [](CInstance* self) { self->SetSpriteIndex((self->m_spriteIndex + 1) % kSprites); }},
        // The child inherits the event: its first wrap takes the inheritance
        // away, and its later instances have no event.
        {"an event takes the child's event away", true, Step_PerformAnimationEnd,
         [](CInstance* self) {
             if (self->m_objectIndex == OBJ_CHILD) builtincall::CallNumbers("object_set_parent", {OBJ_CHILD, -1});
         }},
        {"an event gives the plain object the event", true, Step_PerformAnimationEnd,
         [](CInstance*) { builtincall::CallNumbers("object_set_parent", {OBJ_PLAIN, OBJ_PARENT}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_onEnd = c.onEnd;
        const Outcome fresh = Fresh(c.version2, kMixed, c.hook);
        builtincall::CallNumbers("object_set_parent", {OBJ_PLAIN, -1});
        const Outcome walked = Walked(c.version2, kMixed, c.hook);
        builtincall::CallNumbers("object_set_parent", {OBJ_PLAIN, -1});
        EXPECT_EQ(walked.indexBits, fresh.indexBits);
        EXPECT_EQ(walked.events, fresh.events);
        if (c.hook) {
            EXPECT_FALSE(fresh.events.empty());
        }
    }
}

// Many instances of one object and one sprite (the common room): the walk's
// kept sprite and object answers give the same indices as the fresh reads,
// and an event part-way through that changes the rate reaches every
// instance after it.
TEST_F(StepBeginTest, ARoomOfOneSpriteWithTheRateChangedPartWay)
{
    std::vector<Spec> many;
    for (int i = 0; i < 40; ++i) many.push_back({i == 17 ? OBJ_PARENT : OBJ_PLAIN, 0, float(i % 3), 0.5f + float(i % 5)});
    g_onEnd = [](CInstance*) { g_FrameRateTimer.SetFrameRate(25.0); };
    const Outcome fresh = Fresh(true, many, Step_PerformAnimationEnd);
    const Outcome walked = Walked(true, many, Step_PerformAnimationEnd);
    EXPECT_EQ(walked.indexBits, fresh.indexBits);
    EXPECT_EQ(walked.events, fresh.events);
    ASSERT_FALSE(fresh.events.empty());
    EXPECT_EQ(fresh.events.front().substr(0, 3), "17@");
}
}  // namespace
