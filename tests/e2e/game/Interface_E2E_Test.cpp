// The text controller in the running game: created in the first frame (as
// the start-up loader creates it), it fills the English texts in the next
// one, refills once 5 steps after the last of two requests it saw, and stays
// through the start room's hand-over to the next room.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Game_Harness.h"
#include "bridge/Bridge_Code.h"
#include "bridge/Bridge_Units_Decl.h"
#include "world/Instance.h"
#include "world/Instance_Commands.h"

namespace fs = std::filesystem;
using gameharness::Plan;
using gameharness::Probe;
using gameharness::Result;

namespace {

constexpr int kTextController = 29;
constexpr double kDisplayController = 23;
constexpr int kFirstRequest = 10, kSecondRequest = 13;

std::string Text1()
{
    bridge::Temp v;
    bridge::Global_Get(bridge::OWN_text, &v.value);
    if (v.value.Kind() != VALUE_ARRAY) return "none";
    RValue* entry = RValue_ArrayElementPtr(&v.value, 1);
    const char* text = entry ? RValue_GetStringText(entry) : nullptr;
    return text ? text : "none";
}

void SetText(bridge::OwnName v, const char* text)
{
    bridge::Temp t(text);
    bridge::Global_Set(v, &t.value);
}

void ControllerRun(int frame)
{
    Probe("text " + Text1());
    Probe("controllers " + std::to_string(Instance_NumberDirect(nullptr, nullptr, kTextController)));
    if (frame == 1) {
        // The start room's length is drawn at random (12 to 72 steps); hold it
        // at 45 so that both requests and the refill fall inside it.
        bridge::Temp o(kDisplayController), n(0), found;
        bridge::Call(nullptr, nullptr, bridge::FN_instance_find, &found.value, &o, &n);
        if (CInstance* display = Instance_FindById(RValue_GetInt32(&found.value)))
            bridge::Builtin_SetReal(display, bridge::VAR_alarm, 0, 44);
        SetText(bridge::OWN_languaje, "Inglés");
        bridge::Temp x(0), y(0), obj(kTextController), id;
        RValue* args[] = {&x.value, &y.value, &obj.value};
        lxs_Script_instance_create(nullptr, nullptr, &id.value, 3, args);
    }
    if (frame == kFirstRequest) SetText(bridge::OWN_languaje, "Español");
    if (frame == kFirstRequest || frame == kSecondRequest) bridge::Global_SetReal(bridge::OWN_text_change, 1);
    // A refill after the one awaited would overwrite this mark.
    if (frame == kSecondRequest + 6) {
        bridge::Temp mark("mark");
        bridge::Global_SetElement(bridge::OWN_text, 1, &mark.value);
    }
}

// Probe line k of a frame (0: the text, 1: the controllers), or "".
std::string ProbeOf(const Result& r, int frame, size_t k)
{
    const std::vector<std::string> lines = r.At(frame);
    return k < lines.size() ? lines[k] : "";
}

TEST(InterfaceE2E, TheTextControllerFillsRefillsOnceAndOutlivesTheStartRoom)
{
    Plan plan;
    plan.lastFrame = 90;
    plan.arguments = {"-inawindow"};
    plan.probe = ControllerRun;
    const Result r = gameharness::Run(plan);
    ASSERT_TRUE(r.ended) << r.out;
    std::string all;
    for (const std::string& l : r.probes) all += l + "\n";

    ASSERT_EQ(ProbeOf(r, 1, 0), "text none") << all << r.out;
    // Each request is seen by the next step; the second starts the wait again,
    // so the Spanish texts come 5 steps after it was seen, and only then.
    const int seen = kSecondRequest + 1;
    for (int f = 2; f < seen + 5; ++f) EXPECT_EQ(ProbeOf(r, f, 0), "text Play!") << f << "\n" << all;
    EXPECT_EQ(ProbeOf(r, seen + 5, 0), "text ¡Jugar!") << all;
    // No further refill while the start room lasts (the loader in the next
    // room makes its own controller, which fills the texts again).
    int lastInStartRoom = 0;
    for (int f = 1; f <= 90; ++f)
        if (std::count(r.probes.begin(), r.probes.end(), "frame " + std::to_string(f) + " room 0")) lastInStartRoom = f;
    ASSERT_GT(lastInStartRoom, kSecondRequest + 7) << all;
    EXPECT_EQ(ProbeOf(r, lastInStartRoom, 0), "text mark") << all;

    // The start room hands over to the next room within its 72 steps; the
    // controller goes along and meets the one the loader there makes.
    EXPECT_EQ(std::count(r.probes.begin(), r.probes.end(), "frame 90 room 0"), 0) << all;
    EXPECT_EQ(ProbeOf(r, lastInStartRoom + 1, 1), "controllers 2") << all;
    fs::remove_all(r.folder);
}

}  // namespace
