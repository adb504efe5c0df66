// Timelines: the moment operations, the timeline list, the chunk reader with
// its damaged-file checks, and the timelines stage of a step.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "support/World_Support.h"
#include "support/Builtin_Call.h"
#include "runtime/Function_Registry.h"
#include "world/Resource_Builtins.h"
#include "world/Timeline_Load.h"
#include "world/Timeline_Main.h"
#include "world/Timeline_Names.h"

using namespace world_test;

namespace {

std::vector<int32_t> Steps(const CTimeLine& t)
{
    std::vector<int32_t> s;
    for (int32_t i = 0; i < t.GetMomentCount(); ++i) s.push_back(t.GetMomentTime(i));
    return s;
}

// A TMLN chunk: timeline i has moments at steps[i] (all running code index
// 0, the recorder); an empty list makes an empty entry.
WadChunk WriteTimelines(Image& im, const std::vector<std::vector<int32_t>>& steps)
{
    const uint32_t actionAt = im.Here();
    for (int i = 0; i < 8; ++i) im.Put(0);
    im.Put(0);  // the first action's code index, at +32
    const uint32_t eventAt = im.Words({1, actionAt});
    std::vector<uint32_t> records;
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].empty()) {
            records.push_back(0);
            continue;
        }
        const uint32_t name = im.Text(("tl_" + std::to_string(i)).c_str());
        const uint32_t rec = im.Words({name, static_cast<uint32_t>(steps[i].size())});
        for (int32_t s : steps[i]) im.Words({static_cast<uint32_t>(s), eventAt});
        records.push_back(rec);
    }
    const uint32_t start = im.Here();
    im.List(records);
    return im.Chunk("TMLN", start);
}

struct TimelineTest : WorldTest {
    CRoom* room = nullptr;
    void SetUp() override
    {
        WorldTest::SetUp();
        TimeLine_Init();
        Object_Add(0, "obj", -1);
        room = new CRoom;
        Room_SetCurrent(room);
    }
    void TearDown() override
    {
        Room_SetCurrent(nullptr);
        delete room;
        Object_FreeAll();
        TimeLine_FreeAll();
        WorldTest::TearDown();
    }
    CInstance* Runner(int32_t timeline, float position, float speed, bool loops)
    {
        CInstance* inst = room->CreateInstance(0, 0, 0);
        PathAndTimelineState* st = inst->PathState();
        st->timelineIndex = timeline;
        st->timelinePosition = position;
        st->timelineSpeed = speed;
        inst->m_instFlags |= INSTANCE_FLAG_TIMELINE_RUNNING;
        if (loops) inst->m_instFlags |= INSTANCE_FLAG_TIMELINE_LOOPS;
        return inst;
    }
    // The steps of the moments each stage ran, stage by stage.
    std::vector<std::string> RunStages(int stages)
    {
        std::vector<std::string> ran;
        for (int s = 1; s <= stages; ++s) {
            Log().clear();
            HandleTimeLines();
            for (const std::string& line : Log()) ran.push_back(std::to_string(s) + ":" + line.substr(line.find('/') + 1));
        }
        return ran;
    }
};

}  // namespace

TEST(TimelineMoments, KeepStepOrderAndSearchBothWays)
{
    CTimeLine t;
    for (int32_t s : {50, 10, 30}) t.AddMomentScript(s, s / 10);
    t.AddMomentScript(30, 9);  // a taken step: nothing
    EXPECT_EQ(Steps(t), (std::vector<int32_t>{10, 30, 50}));
    EXPECT_EQ(MomentAction_ScriptIndex(t.GetMomentAction(1)), 3);
    EXPECT_EQ(t.FindMoment(30), 1);
    EXPECT_EQ(t.FindMoment(31), -1);
    const std::tuple<double, int32_t, int32_t> searches[] = {
        {-5, 0, -1}, {10, 0, 0}, {10.5, 1, 0}, {30, 1, 1}, {50, 2, 2}, {51, 3, 2},
    };
    for (auto [position, atOrAfter, atOrBefore] : searches) {
        EXPECT_EQ(t.FirstMomentAtOrAfter(position), atOrAfter) << position;
        EXPECT_EQ(t.LastMomentAtOrBefore(position), atOrBefore) << position;
    }
    // A hint is checked before it is trusted: any hint gives the plain answer.
    for (auto [position, atOrAfter, atOrBefore] : searches) {
        (void)atOrBefore;
        for (int32_t hint : {-1, 0, 1, 2, 3, 4, 1000})
            EXPECT_EQ(t.FirstMomentAtOrAfter(position, hint), atOrAfter) << position << " hint " << hint;
    }
    t.SetMomentScript(30, 7);
    EXPECT_EQ(MomentAction_ScriptIndex(t.GetMomentAction(1)), 7);
    t.DeleteMoment(10);
    t.DeleteMoment(11);
    EXPECT_EQ(Steps(t), (std::vector<int32_t>{30, 50}));
    EXPECT_EQ(t.GetMomentAction(5), 0u);
    EXPECT_EQ(t.GetMomentTime(-1), 0);
    t.Clear();
    EXPECT_EQ(t.GetMomentCount(), 0);
    EXPECT_EQ(t.FirstMomentAtOrAfter(3), 0);
    EXPECT_EQ(t.LastMomentAtOrBefore(3), -1);
}

TEST(TimelineMoments, ActionWordsTagEventsAndScripts)
{
    EXPECT_TRUE(MomentAction_IsScript(MomentAction_Script(0)));
    EXPECT_EQ(MomentAction_ScriptIndex(MomentAction_Script(123456)), 123456);
    EXPECT_EQ(MomentAction_ScriptIndex(MomentAction_Script(-3)), -3);
    CTimeLine t;
    auto* e = new CEvent;
    ASSERT_TRUE(t.AddMomentEvent(4, e));
    EXPECT_EQ(MomentAction_Event(t.GetMomentAction(0)), e);
    EXPECT_FALSE(MomentAction_IsScript(t.GetMomentAction(0)));
    // Replacing an event moment by a script frees the event (the leak checker sees it).
    t.SetMomentScript(4, 2);
    EXPECT_EQ(MomentAction_Event(t.GetMomentAction(0)), nullptr);
}

TEST_F(TimelineTest, ListAddsDeletesAndNames)
{
    Image im;
    ASSERT_TRUE(TimeLine_Load(WriteTimelines(im, {{1}, {}, {2, 3}}))) << Loader_FailureText();
    EXPECT_EQ(TimeLine_Count(), 3);
    EXPECT_EQ(TimeLine_CountExisting(), 2);
    EXPECT_EQ(TimeLine_Add(), 3);
    EXPECT_STREQ(TimeLine_GetName(3), "__newtimeline3");
    EXPECT_EQ(TimeLine_Find("tl_2"), 2);
    EXPECT_EQ(TimeLine_Find("TL_2"), -1);
    EXPECT_STREQ(TimeLine_GetName(1), "<undefined>");
    EXPECT_FALSE(TimeLine_Delete(1));
    ASSERT_TRUE(TimeLine_Delete(0));
    // Later timelines move down one index.
    EXPECT_EQ(TimeLine_Count(), 3);
    EXPECT_EQ(TimeLine_Find("tl_2"), 1);
    EXPECT_STREQ(TimeLine_GetName(2), "__newtimeline3");
    EXPECT_EQ(Steps(*TimeLine_Get(1)), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(TimeLine_Get(3), nullptr);
}

TEST_F(TimelineTest, DamagedChunksStopTheLoadNamingTheRecord)
{
    struct Case {
        const char* what;
        uint32_t patchFrom;  // the word at the record's offset + patchFrom
        uint32_t value;
        const char* text;
    };
    const Case cases[] = {
        {"moment count", 4, 0x10000000u, "timeline record 0: the moment count runs past the file"},
        {"event offset", 12, 0x7FFFFFF0u, "timeline record 0: a moment's event record lies outside the file"},
        {"name offset", 0, 0x7FFFFFF0u, "TMLN"},
    };
    for (const Case& c : cases) {
        Loader_ClearFailure();
        Image im;
        WadChunk chunk = WriteTimelines(im, {{0, 5}});
        const uint32_t rec = Wad_Read32(chunk.content + 4);
        im.Patch(rec + c.patchFrom, c.value);
        chunk = im.Chunk("TMLN", chunk.offset);
        EXPECT_FALSE(TimeLine_Load(chunk)) << c.what;
        ASSERT_TRUE(Loader_Failed()) << c.what;
        const std::string text = Loader_FailureText();
        EXPECT_NE(text.find("TMLN"), std::string::npos) << text;
        EXPECT_NE(text.find(c.text), std::string::npos) << text;
    }
    // A count of records that runs past the chunk.
    Loader_ClearFailure();
    Image im;
    WadChunk chunk = WriteTimelines(im, {{0}});
    im.Patch(chunk.offset, 1000);
    EXPECT_FALSE(TimeLine_Load(im.Chunk("TMLN", chunk.offset)));
    EXPECT_TRUE(Loader_Failed());
    Loader_ClearFailure();
    // Two moments of one step.
    Image twice;
    EXPECT_FALSE(TimeLine_Load(WriteTimelines(twice, {{3, 3}})));
    EXPECT_NE(std::string(Loader_FailureText()).find("two moments share a step"), std::string::npos);
}

TEST_F(TimelineTest, LoopingAtSpeedOneRunsEachMomentInItsStage)
{
    Image im;
    ASSERT_TRUE(TimeLine_Load(WriteTimelines(im, {{0, 5, 10}})));
    CInstance* inst = Runner(0, 0, 1, true);
    EXPECT_EQ(RunStages(25), (std::vector<std::string>{"1:0@0", "6:5@0", "11:10@0", "12:0@0", "17:5@0", "22:10@0",
                                                       "23:0@0"}));
    EXPECT_EQ(inst->m_pathState->timelinePosition, 3.0f);
    EXPECT_EQ(g_CurrentEventState.eventType, kEventTypeNone);  // restored after each moment
}

TEST_F(TimelineTest, APositionPastTheLastMomentLoopsBackOnlyWhenTheTimelineLoops)
{
    // Set past the last moment, no moment is passed: a looping timeline
    // comes back to 0, forwards as backwards; another goes on.
    Image im;
    ASSERT_TRUE(TimeLine_Load(WriteTimelines(im, {{0, 5}})));
    CInstance* loops = Runner(0, 50, 1, true);
    CInstance* goesOn = Runner(0, 50, 1, false);
    CInstance* backLoops = Runner(0, -7, -1, true);
    EXPECT_EQ(RunStages(1), (std::vector<std::string>{}));
    EXPECT_EQ(loops->m_pathState->timelinePosition, 0.0f);
    EXPECT_EQ(loops->m_pathState->timelinePositionPrevious, 50.0f);
    EXPECT_EQ(goesOn->m_pathState->timelinePosition, 51.0f);
    EXPECT_EQ(goesOn->m_pathState->timelinePositionPrevious, 50.0f);
    EXPECT_EQ(backLoops->m_pathState->timelinePosition, 5.0f);
}

TEST_F(TimelineTest, SpeedCases)
{
    Image im;
    ASSERT_TRUE(TimeLine_Load(WriteTimelines(im, {{4, 5, 6}, {9, 10}, {10}})));
    CInstance* fast = Runner(0, 4, 2, false);
    EXPECT_EQ(RunStages(1), (std::vector<std::string>{"1:4@0", "1:5@0"}));
    EXPECT_EQ(fast->m_pathState->timelinePosition, 6.0f);
    EXPECT_EQ(fast->m_pathState->timelinePositionPrevious, 4.0f);
    fast->m_instFlags &= ~INSTANCE_FLAG_TIMELINE_RUNNING;

    CInstance* back = Runner(1, 10, -1, false);
    EXPECT_EQ(RunStages(1), (std::vector<std::string>{"1:10@1"}));
    EXPECT_EQ(back->m_pathState->timelinePosition, 9.0f);
    back->m_pathState->timelineIndex = 2;
    back->m_pathState->timelinePosition = 10;
    EXPECT_EQ(RunStages(1), (std::vector<std::string>{}));
    back->m_instFlags &= ~INSTANCE_FLAG_TIMELINE_RUNNING;

    // Speed 0 runs the moments between the previous position and the position.
    CInstance* still = Runner(0, 6, 0, false);
    still->m_pathState->timelinePositionPrevious = 4;
    EXPECT_EQ(RunStages(1), (std::vector<std::string>{"1:4@0", "1:5@0"}));
    EXPECT_EQ(still->m_pathState->timelinePosition, 6.0f);
}

TEST_F(TimelineTest, BackwardLoopAndSkippedInstances)
{
    Image im;
    ASSERT_TRUE(TimeLine_Load(WriteTimelines(im, {{0, 1, 3}})));
    CInstance* back = Runner(0, 1, -1, true);
    // Going back, the first moment at or after p + s is not run; below 0 the
    // position comes back at the last moment's step.
    EXPECT_EQ(RunStages(2), (std::vector<std::string>{"1:1@0"}));
    EXPECT_EQ(back->m_pathState->timelinePosition, 3.0f);
    EXPECT_EQ(RunStages(3), (std::vector<std::string>{"3:1@0"}));
    EXPECT_EQ(back->m_pathState->timelinePosition, 0.0f);
    back->m_instFlags &= ~INSTANCE_FLAG_TIMELINE_RUNNING;
    // Not running, a missing timeline, a deactivated instance: skipped.
    Runner(7, 0, 1, false);
    CInstance* off = Runner(0, 0, 1, false);
    off->SetDeactivated(true);
    EXPECT_EQ(RunStages(1), (std::vector<std::string>{}));
}

namespace {
// A moment that moves the position: the stage then adds no speed.
void JumpTo20(CInstance* self, CInstance*) { self->m_pathState->timelinePosition = 20; }
}  // namespace

TEST_F(TimelineTest, AMomentThatSetsThePositionKeepsIt)
{
    const int32_t jump = code.Add("lxs_jump", JumpTo20);
    code.Install();
    auto* t = new CTimeLine;
    auto* e = new CEvent;
    e->SetCode(jump);
    t->AddMomentEvent(0, e);
    TimeLine_SetEntry(0, t, "tl", true);
    CInstance* inst = Runner(0, 0, 1, false);
    HandleTimeLines();
    EXPECT_EQ(inst->m_pathState->timelinePosition, 20.0f);
    EXPECT_EQ(inst->m_pathState->timelinePositionPrevious, 0.0f);
}

// The stage answers most running instances without the moment search: a
// forward step that passes no moment, from the moment it stopped before last
// time. That shortcut must never say so when the search says otherwise, and
// must say so for a right hint between moments.
TEST(TimelineMoments, TheNoMomentShortcutAgreesWithTheSearch)
{
    CTimeLine t;
    // The last steps have no float of their own, and p + s rounds past them.
    for (int32_t step : {0, 5, 10, 16777217, 16777219}) t.AddMomentScript(step, 0);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float positions[] = {-1, 0, 0.5f, 4.5f, 5, 9.99f, 10, 11, 16777216.0f, 16777218.0f, inf, -inf, nan};
    const float speeds[] = {0.5f, 1, 4.5f, 5.5f, 1e-7f, 0, -1, inf, nan};
    for (float p : positions)
        for (float s : speeds)
            for (int32_t hint = -1; hint <= t.GetMomentCount() + 1; ++hint) {
                SCOPED_TRACE(testing::Message() << "p " << p << " s " << s << " hint " << hint);
                const int32_t first = t.FirstMomentAtOrAfter(p);
                const bool passes = s > 0 && first < t.GetMomentCount() &&
                                    static_cast<double>(t.GetMomentTime(first)) < static_cast<double>(p + s);
                const bool shortcut = t.PassesNoMomentFrom(hint, p, s);
                if (shortcut) {
                    EXPECT_EQ(hint, first);
                    EXPECT_FALSE(passes);
                }
                if (hint == first && s > 0 && !passes && std::isfinite(p) && std::isfinite(s)) {
                    EXPECT_TRUE(shortcut);
                }
            }
    CTimeLine empty;
    EXPECT_FALSE(empty.PassesNoMomentFrom(0, 1, 1));
}

// The stage walks the room's list from the order it kept the stage before.
// Whatever changed the list since (or changes it during the stage), the
// instances visited are those a walk of the links finds: each advances once,
// and none that left the list or came in the stage's own moments does.
TEST_F(TimelineTest, TheKeptWalkOrderFollowsTheListAsItNowStands)
{
    const int32_t unlinkThird = code.Add("lxs_unlink_third", [](CInstance* self, CInstance*) {
        // From the first instance: the third leaves the list; the walk has
        // already taken the second as its next.
        CInstance* third = self->m_roomNext->m_roomNext;
        CInstanceList::Remove(&g_RunRoom->m_Active, third);
        third->m_pathState->timelineIndex = 7;  // a mark for the test to find it
    });
    const int32_t createLast = code.Add("lxs_create_last", [](CInstance*, CInstance*) {
        CInstance* made = g_RunRoom->CreateInstance(0, 0, 0);
        made->m_sortDepth = 100;
        PathAndTimelineState* st = made->PathState();
        st->timelineIndex = 0;
        st->timelineSpeed = 1;
        made->m_instFlags |= INSTANCE_FLAG_TIMELINE_RUNNING;
    });
    code.Install();
    auto* t = new CTimeLine;
    t->AddMomentScript(1000, 0);
    TimeLine_SetEntry(0, t, "tl", true);
    // Timeline 1 runs a moment at step 1 (the instance's second stage).
    auto* during = new CTimeLine;
    during->AddMomentEvent(1, new CEvent);
    TimeLine_SetEntry(1, during, "during", true);

    struct World {
        CRoom* room;
        std::vector<CInstance*> runners;  // by sort depth 0, 10, 20, 30
        std::vector<CInstance*> added;    // joined after the first stage
        std::vector<CInstance*> left;     // left the list after the first stage
    };
    auto runner = [](CRoom* r, float sortDepth) {
        auto* inst = new CInstance(0, 0, ++g_RoomInstanceIdCounter, 0, true);
        inst->m_sortDepth = sortDepth;
        r->AddExistingInstance(inst);
        PathAndTimelineState* st = inst->PathState();
        st->timelineIndex = 0;
        st->timelineSpeed = 1;
        inst->m_instFlags |= INSTANCE_FLAG_TIMELINE_RUNNING;
        return inst;
    };
    auto leave = [](World& w, int k) {
        CInstanceList::Remove(&w.room->m_Active, w.runners[size_t(k)]);
        w.left.push_back(w.runners[size_t(k)]);
    };
    auto withMoment = [](World& w, int32_t code) {
        PathAndTimelineState* st = w.runners[0]->m_pathState;
        st->timelineIndex = 1;
        MomentAction a = TimeLine_Get(1)->GetMomentAction(0);
        MomentAction_Event(a)->SetCode(code);
    };
    struct Case {
        const char* what;
        std::function<void(World&)> edit;
    };
    const Case cases[] = {
        {"nothing changed", [](World&) {}},
        {"the first left", [&](World& w) { leave(w, 0); }},
        {"a middle one left", [&](World& w) { leave(w, 2); }},
        {"the last left", [&](World& w) { leave(w, 3); }},
        {"all left", [&](World& w) { for (int k = 0; k < 4; ++k) leave(w, k); }},
        {"one came in front", [&](World& w) { w.added.push_back(runner(w.room, -5)); }},
        {"one came between", [&](World& w) { w.added.push_back(runner(w.room, 15)); }},
        {"one came last", [&](World& w) { w.added.push_back(runner(w.room, 35)); }},
        {"one left and one came in its place",
         [&](World& w) {
             leave(w, 1);
             w.added.push_back(runner(w.room, 10));
         }},
        {"another room runs",
         [&](World& w) {
             for (int k = 0; k < 4; ++k) w.left.push_back(w.runners[size_t(k)]);
             w.room = new CRoom;
             Room_SetCurrent(w.room);
             w.added.push_back(runner(w.room, 0));
             w.added.push_back(runner(w.room, 10));
         }},
        {"a moment takes the third out", [&](World& w) { withMoment(w, unlinkThird); }},
        {"a moment makes one at the end", [&](World& w) { withMoment(w, createLast); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRoom* const home = room;
        World w{room, {}, {}, {}};
        for (float depth : {0.0f, 10.0f, 20.0f, 30.0f}) w.runners.push_back(runner(room, depth));
        HandleTimeLines();  // keeps the order
        c.edit(w);
        HandleTimeLines();
        for (CInstance* inst : w.runners) {
            const bool out = std::find(w.left.begin(), w.left.end(), inst) != w.left.end();
            const bool takenOut = inst->m_pathState->timelineIndex == 7;
            EXPECT_EQ(inst->m_pathState->timelinePosition, out || takenOut ? 1.0f : 2.0f) << "runner " << inst->m_id;
        }
        for (CInstance* inst : w.added) EXPECT_EQ(inst->m_pathState->timelinePosition, 1.0f) << "added " << inst->m_id;
        // Made by a moment during the stage: not run in it.
        for (CInstance* inst = w.room->m_Active.first; inst; inst = inst->m_roomNext)
            if (inst->m_sortDepth == 100) {
                EXPECT_EQ(inst->m_pathState->timelinePosition, 0.0f);
            }
        // Back to one room holding every instance, for the next case.
        if (w.room != home) {
            Room_SetCurrent(home);
            delete w.room;
        }
        for (CInstance* inst : w.runners)
            if (!inst->m_roomPrev && home->m_Active.first != inst) {
                inst->m_pathState->timelineIndex = 0;
                CInstanceList::AddByDepth(&home->m_Active, inst);
            }
        home->DeleteActiveInstances();
    }
}

// The kept order holds each entry's timeline state for the walk to ask for
// ahead of its visit. A record can come to hold another state while the
// order still holds: one made after the order was kept, one replaced, or a
// room made again whose instances take the old ones' cells in the same
// order while their states come from elsewhere. The visit must bring the
// entry up to date, or every later stage asks for memory it never reads.
TEST_F(TimelineTest, TheKeptWalkFollowsEachRecordsStateAsItNowIs)
{
    auto* t = new CTimeLine;
    t->AddMomentScript(1000, 0);
    TimeLine_SetEntry(0, t, "tl", true);
    auto start = [](CInstance* inst) {
        PathAndTimelineState* st = inst->PathState();
        st->timelineIndex = 0;
        st->timelineSpeed = 1;
        inst->m_instFlags |= INSTANCE_FLAG_TIMELINE_RUNNING;
    };
    struct Case {
        const char* what;
        bool stateless;  // the odd instances start with no state
        std::function<void(CRoom*)> edit;
    };
    const Case cases[] = {
        {"states made after the order was kept", true,
         [&](CRoom* r) {
             for (CInstance* inst = r->m_Active.first; inst; inst = inst->m_roomNext)
                 if (!inst->m_pathState) start(inst);
         }},
        {"every state replaced", false,
         [](CRoom* r) {
             for (CInstance* inst = r->m_Active.first; inst; inst = inst->m_roomNext) {
                 // The new one made before the old one goes, so it is elsewhere.
                 auto* made = new PathAndTimelineState(*inst->m_pathState);
                 delete inst->m_pathState;
                 inst->m_pathState = made;
             }
         }},
        {"the instances made again", false,
         [&](CRoom* r) {
             r->DeleteActiveInstances();
             for (int k = 0; k < 4; ++k) start(r->CreateInstance(0, 0, 0));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int k = 0; k < 4; ++k) {
            CInstance* inst = room->CreateInstance(0, 0, 0);
            if (!c.stateless || k % 2 == 0) start(inst);
        }
        HandleTimeLines();  // keeps the order
        c.edit(room);
        HandleTimeLines();
        CInstance* const* order = nullptr;
        PathAndTimelineState* const* states = nullptr;
        const size_t n = TimeLine_KeptWalkForTest(&order, &states);
        size_t i = 0;
        for (CInstance* inst = room->m_Active.first; inst; inst = inst->m_roomNext, ++i) {
            ASSERT_LT(i, n);
            EXPECT_EQ(order[i], inst) << "entry " << i;
            EXPECT_EQ(states[i], inst->m_pathState) << "entry " << i;
        }
        EXPECT_EQ(i, n);
        room->DeleteActiveInstances();
    }
}

// The stage keeps the timeline the last instance ran for the next one of the
// same index, until a moment runs: a moment that deletes a timeline moves
// the later ones down an index, and the instances after it run the timeline
// that index now names.
TEST_F(TimelineTest, AMomentThatDeletesATimelineChangesWhatLaterInstancesRun)
{
    const int32_t deleteFirst = code.Add("lxs_delete_first", [](CInstance*, CInstance*) { TimeLine_Delete(0); });
    code.Install();
    auto* first = new CTimeLine;
    auto* deleting = new CEvent;
    deleting->SetCode(deleteFirst);
    first->AddMomentEvent(0, deleting);
    TimeLine_SetEntry(0, first, "first", true);
    auto* second = new CTimeLine;
    auto* recording = new CEvent;
    recording->SetCode(0);
    second->AddMomentEvent(5, recording);
    TimeLine_SetEntry(1, second, "second", true);
    Runner(0, 0, 1, false);              // runs the moment that deletes timeline 0
    CInstance* later = Runner(0, 5, 1, false);  // then index 0 names the second timeline
    EXPECT_EQ(RunStages(1), (std::vector<std::string>{"1:5@0"}));
    EXPECT_EQ(later->m_pathState->timelinePosition, 6.0f);
}

TEST_F(TimelineTest, NothingRunsWhileARoomChangeIsPending)
{
    Image im;
    ASSERT_TRUE(TimeLine_Load(WriteTimelines(im, {{0}})));
    CInstance* inst = Runner(0, 0, 1, false);
    g_NewRoom = 3;
    EXPECT_EQ(RunStages(1), (std::vector<std::string>{}));
    g_NewRoom = -1;
    EXPECT_EQ(inst->m_pathState->timelinePosition, 1.0f);
}

// ---------------------------------------------------------------- the rows

TEST_F(TimelineTest, Rows)
{
    Function_FreeAll();
    Resource_RegisterBuiltins();
    using builtincall::CallNumbers;
    Error_SetHeadless(true);
    const double tl = CallNumbers("timeline_add", {}).val;
    EXPECT_EQ(tl, 0);
    EXPECT_EQ(CallNumbers("timeline_max_moment", {tl}).val, 0);
    EXPECT_EQ(CallNumbers("timeline_max_moment", {tl + 1}).val, -1);
    EXPECT_EQ(CallNumbers("timeline_size", {tl + 1}).val, -1);
    for (double s : {50.0, 10.0, 30.0}) CallNumbers("timeline_moment_add_script", {tl, s, s});
    EXPECT_EQ(CallNumbers("timeline_size", {tl}).val, 3);
    EXPECT_EQ(CallNumbers("timeline_max_moment", {tl}).val, 50);
    CallNumbers("timeline_moment_add_script", {tl, 30, 4});
    EXPECT_EQ(MomentAction_ScriptIndex(TimeLine_Get(0)->GetMomentAction(1)), 4);
    CallNumbers("timeline_moment_clear", {tl, 10});
    EXPECT_EQ(Steps(*TimeLine_Get(0)), (std::vector<int32_t>{30, 50}));
    CallNumbers("timeline_clear", {tl});
    EXPECT_EQ(CallNumbers("timeline_size", {tl}).val, 0);
    EXPECT_EQ(CallNumbers("timeline_exists", {tl}).val, 1);
    EXPECT_EQ(CallNumbers("timeline_delete", {tl}).val, 1);
    EXPECT_EQ(CallNumbers("timeline_exists", {tl}).val, 0);
    EXPECT_EQ(CallNumbers("timeline_delete", {tl}).val, 0);
    EXPECT_NE(std::string(Error_GetLast()).find("Trying to delete non-existing timeline."), std::string::npos);
    Error_SetLast(nullptr);
    Function_FreeAll();
}
