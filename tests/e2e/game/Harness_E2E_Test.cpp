// The game harness's own cut-offs and seeds, on short runs of the real game:
// a run killed at a frame (the plan's frame or a probe's condition) stops
// there with nothing after it and says where it stopped; a run that faults
// says its signal and where it faulted; runs that fix the seed draw the same
// random sequence after the game's own randomize(), runs that do not are
// seeded from the clock; the frame rate the game reads is counted on the
// harness's frame clock, so a slow machine reads what a fast one does.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

#include "Game_Harness.h"
#include "bridge/Bridge_Code.h"
#include "runtime/Args.h"
#include "runtime/Function_Registry.h"
#include "runtime/RValue.h"
#include "runtime/Value_Convert.h"

namespace fs = std::filesystem;
using gameharness::Plan;
using gameharness::Probe;
using gameharness::Result;

namespace {

// In the child: a built-in by name as game code calls it, on numbers.
double Call(const char* name, std::vector<double> numbers)
{
    PFUNC_BUILTIN routine = gameharness::BuiltinRoutine(name);
    if (!routine) return -12345;
    std::vector<RValue> args(numbers.size());
    for (size_t i = 0; i < numbers.size(); ++i) RValue_InitReal(&args[i], numbers[i]);
    RValue result;
    RValue_SetUndefined(&result);
    const char* previous = Builtin_SetCurrent(name);
    routine(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
    Builtin_SetCurrent(previous);
    const double v = RValue_GetReal(&result);
    RValue_Release(&result);
    return v;
}

// The frame numbers of a run's probe lines, in order.
std::vector<int> Frames(const Result& r)
{
    std::vector<int> frames;
    for (const std::string& p : r.probes)
        if (p.rfind("frame ", 0) == 0) frames.push_back(std::stoi(p.substr(6)));
    return frames;
}

std::vector<int> OneTo(int n)
{
    std::vector<int> v;
    for (int i = 1; i <= n; ++i) v.push_back(i);
    return v;
}

constexpr int kSeedFrame = 4;

// The seed the game's start-up left and five draws from it.
Result SeedRun(bool fixed)
{
    Plan plan;
    plan.lastFrame = kSeedFrame;
    plan.fixedSeed = fixed;
    plan.probe = [](int frame) {
        if (frame != kSeedFrame) return;
        std::string line = "seed " + std::to_string(static_cast<long long>(Call("random_get_seed", {}))) + " draws";
        for (int i = 0; i < 5; ++i) line += " " + std::to_string(static_cast<long long>(Call("irandom", {1e6})));
        Probe(line);
    };
    return gameharness::Run(plan);
}

// In the child: a built-in variable as game code reads it.
double Builtin(bridge::BuiltinVariable v)
{
    bridge::Temp t;
    bridge::Builtin_Get(nullptr, v, ARRAY_INDEX_NONE, &t.value);
    return t.Real();
}

constexpr int kRateFrames = 80;

// The frame rate the game reads, "fps <fps> <room speed>" per frame; each
// frame made no faster than `frameMs` allows.
Result RateRun(int frameMs)
{
    Plan plan;
    plan.lastFrame = kRateFrames;
    plan.probe = [frameMs](int) {
        std::this_thread::sleep_for(std::chrono::milliseconds(frameMs));
        Probe("fps " + std::to_string(static_cast<int>(Builtin(bridge::VAR_fps))) + " " +
              std::to_string(static_cast<int>(Builtin(bridge::VAR_room_speed))));
    };
    return gameharness::Run(plan);
}

std::vector<std::string> RateLines(const Result& r)
{
    std::vector<std::string> lines;
    for (int f = 1; f <= kRateFrames; ++f) lines.push_back(r.At(f).empty() ? "none" : r.At(f).front());
    return lines;
}

}  // namespace

TEST(HarnessE2E, KillAtAFrameStopsTheRunThereAndSaysSo)
{
    struct Case {
        const char* name;
        int killFrame;     // the plan's
        int probeKill;     // a probe's Kill() in this frame
        int expected;      // killedAt
    };
    const Case cases[] = {
        {"plan's frame", 5, 0, 5},
        {"first frame", 1, 0, 1},
        {"probe's condition", 0, 3, 3},
        {"no kill: the run ends at its last frame", 0, 0, 0},
    };
    for (const Case& c : cases) {
        Plan plan;
        plan.lastFrame = 8;
        plan.killFrame = c.killFrame;
        const int probeKill = c.probeKill;
        plan.probe = [probeKill](int frame) {
            Probe("probed " + std::to_string(frame));
            if (frame == probeKill) gameharness::Kill();
        };
        const Result r = gameharness::Run(plan);
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(r.ended) << r.out;
        EXPECT_EQ(r.killedAt, c.expected);
        const int last = c.expected > 0 ? c.expected : plan.lastFrame;
        EXPECT_EQ(Frames(r), OneTo(last));
        // The killed frame's probes ran; nothing after the kill did.
        EXPECT_EQ(r.At(last).front(), "probed " + std::to_string(last));
        if (c.expected > 0) {
            EXPECT_EQ(r.exitCode, -1);
            EXPECT_EQ(r.probes.back(), "killed at frame " + std::to_string(c.expected));
        } else {
            EXPECT_EQ(r.exitCode, 0) << r.out;
        }
        fs::remove_all(r.folder);
    }
}

TEST(HarnessE2E, AFaultInTheChildIsReportedWithItsSignalAndWhereItHappened)
{
    Plan plan;
    plan.lastFrame = 8;
    plan.probe = [](int frame) {
        if (frame != 2) return;
        const rlimit noCore{0, 0};  // a fault made on purpose leaves no core file
        setrlimit(RLIMIT_CORE, &noCore);
        raise(SIGSEGV);
    };
    const Result r = gameharness::Run(plan);
    EXPECT_TRUE(r.ended);
    EXPECT_EQ(r.exitCode, -1);
    EXPECT_EQ(r.signal, SIGSEGV);
    EXPECT_EQ(r.killedAt, 0);
    const std::string all = gameharness::All(r);
    // The signal and the faulting stack come before the run's probe lines.
    EXPECT_EQ(all.rfind("ended by signal 11 (", 0), 0u) << all;
    const size_t report = all.find("harness: the child faulted with signal 11\n");
    EXPECT_LT(report, all.find("frame 1 room")) << all;
    EXPECT_NE(all.find("test_e2e(", report), std::string::npos) << all;
    fs::remove_all(r.folder);
}

TEST(HarnessE2E, TheTimeBoundIsNotASelfKill)
{
    Plan plan;
    plan.lastFrame = 1000000;
    plan.seconds = 2;
    const Result r = gameharness::Run(plan);
    EXPECT_FALSE(r.ended);
    EXPECT_EQ(r.killedAt, 0);
    fs::remove_all(r.folder);
}

TEST(HarnessE2E, AFixedSeedGivesEveryRunTheSameRandomSequence)
{
    const Result a = SeedRun(true), b = SeedRun(true), clock = SeedRun(false);
    for (const Result* r : {&a, &b, &clock}) {
        ASSERT_TRUE(r->ended) << r->out;
        ASSERT_EQ(r->At(kSeedFrame).size(), 1u) << r->out;
    }
    const std::string fixed = a.At(kSeedFrame)[0];
    EXPECT_EQ(b.At(kSeedFrame)[0], fixed);
    // The game's start-up called randomize(): the seed is not the start's 0,
    // and a run on the real clock gets another one.
    EXPECT_NE(fixed.rfind("seed 0 ", 0), 0u) << fixed;
    EXPECT_NE(clock.At(kSeedFrame)[0], fixed);
    for (const Result* r : {&a, &b, &clock}) fs::remove_all(r->folder);
}

// At 25 frames a second of real time the frame loop would count 25 and the
// editor's readout would draw random numbers for its shake; on the frame
// clock the slow run reads what the fast one does: 0 through the clock's
// first second, then the room speed.
TEST(HarnessE2E, TheFrameRateIsCountedOnTheFrameClockNotTheWallClock)
{
    const Result fast = RateRun(0), slow = RateRun(40);
    for (const Result* r : {&fast, &slow}) ASSERT_TRUE(r->ended) << r->out;
    const std::vector<std::string> lines = RateLines(fast);
    EXPECT_EQ(RateLines(slow), lines);
    const std::string speed = lines.back().substr(lines.back().rfind(' ') + 1);
    EXPECT_NE(speed, "0");
    EXPECT_EQ(lines.front(), "fps 0 " + speed);
    EXPECT_EQ(lines.back(), "fps " + speed + " " + speed);
    for (const Result* r : {&fast, &slow}) fs::remove_all(r->folder);
}
