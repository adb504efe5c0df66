// The game harness's own cut-offs and seeds, on short runs of the real game:
// a run killed at a frame (the plan's frame or a probe's condition) stops
// there with nothing after it and says where it stopped; runs that fix the
// seed draw the same random sequence after the game's own randomize(), runs
// that do not are seeded from the clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Game_Harness.h"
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
