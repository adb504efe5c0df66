// The hero and the level objects end to end, in the game's own run on
// build/data.win: levels written from record tables are loaded into the play
// room, the hero walks, jumps, dies and restarts, and the blocks, spikes,
// switches, doors, springboards and platforms act on it; then the hazards:
// the gravity power-up, bombs, turrets and their shots, lasers, gun walls,
// saws and walking saws, letters and the placeholder marker.
#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Game_Harness.h"
#include "bridge/Bridge_Code.h"
#include "runtime/Function_Registry.h"
#include "world/Instance.h"

using namespace bridge;
using gameharness::LevelRecordValues;
using gameharness::Plan;
using gameharness::PlayLevel;
using gameharness::Probe;

namespace {

constexpr int kVkUp = 38, kVkRight = 39;
constexpr double kFloorY = 200;

LevelRecordValues Record(double type, double x, double y, LevelRecordValues more = {})
{
    LevelRecordValues r = {{"x", x}, {"y", y}, {"obj_type", type}};
    r.insert(r.end(), more.begin(), more.end());
    return r;
}

// A 480 x 270 room with a floor of blocks from x 8 to 472 at kFloorY, then
// the level's own records, the hero's last.
PlayLevel Level(std::vector<LevelRecordValues> records, double heroX, double heroY, double gr = 1)
{
    PlayLevel level;
    level.records.push_back(Record(-1, 480, 270));
    for (double x = 8; x <= 472; x += 16) level.records.push_back(Record(0, x, kFloorY, {{"ID", 0}}));
    for (auto& r : records) level.records.push_back(std::move(r));
    level.records.push_back(Record(1, heroX, heroY, {{"gr", gr}}));
    return level;
}

std::string Number(double d)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.10g", d);
    return text;
}

double Builtin(CInstance* inst, BuiltinVariable v)
{
    Temp t;
    Builtin_Get(inst, v, ARRAY_INDEX_NONE, &t.value);
    return t.Real();
}

double OwnNumber(CInstance* inst, OwnName v)
{
    const RValue* slot = Own_Ref(inst, v);
    return slot->Kind() == VALUE_UNDEFINED || slot->Kind() == VALUE_UNSET ? NAN : RValue_GetReal(slot);
}

std::vector<CInstance*> All(double object)
{
    std::vector<CInstance*> found;
    Temp o(object), count;
    Call(nullptr, nullptr, FN_instance_number, &count.value, &o);
    for (int i = 0; i < int(count.Real()); ++i) {
        Temp n(i), id;
        Call(nullptr, nullptr, FN_instance_find, &id.value, &o, &n);
        if (CInstance* inst = Instance_FindById(RValue_GetInt32(&id.value))) found.push_back(inst);
    }
    return found;
}

CInstance* Hero()
{
    const std::vector<CInstance*> heroes = All(1);
    return heroes.empty() ? nullptr : heroes.front();
}

// These runs watch the hero and the level objects alone: the play-room
// controller, which would move the view after the hero, put far instances to
// sleep and pause the level again after a death, is taken away once it has
// started the attempt (or, in a run that never starts it, once the hero is
// there), everything it put to sleep woken and the view put back at the
// room's corner; after a countdown, also in the design size the start-up
// gives every room's view (the controller's steps sized it by the ideal
// size, which follows the display).
void WithoutTheCamera(bool designSize)
{
    for (CInstance* camera : All(24)) {
        Temp first(0), view, x(0), y(0), w(480), h(270), r;
        Builtin_Get(camera, VAR_view_camera, 0, &view.value);
        Call(nullptr, nullptr, FN_camera_set_view_pos, &r.value, &view, &x, &y);
        if (designSize) Call(nullptr, nullptr, FN_camera_set_view_size, &r.value, &view, &w, &h);
        Call(camera, camera, FN_instance_destroy, &r.value);
    }
    CallDo(nullptr, nullptr, FN_instance_activate_all);
}

// A run that never starts the attempt.
constexpr int kNeverStart = 1000;

// Counts the steps of the attempt: the start key goes down `waitFrames`
// after the hero appeared, and step 0 is the frame in which the controller's
// countdown started the level; in a run that never starts it, the frames
// since the hero appeared. The play-room controller is taken away then,
// unless `keepCamera`.
struct HeroClock {
    int born = -1, started = -1;
    int waitFrames = 0;
    bool keepCamera = false;
    int Tick(int frame)
    {
        if (born < 0 && Hero()) {
            born = frame;
            if (waitFrames >= kNeverStart && !keepCamera) WithoutTheCamera(false);
        }
        if (born < 0) return -1;
        if (waitFrames >= kNeverStart) return frame - born;
        if (frame - born == waitFrames) gameharness::StartAttempt();
        if (started < 0 && frame - born > waitFrames && gameharness::AttemptStarted()) {
            started = frame;
            if (!keepCamera) WithoutTheCamera(true);
        }
        return started < 0 ? -1 : frame - started;
    }
    // Tick, and while the hero lives a line "step <k>" that the frame's
    // sounds are counted under.
    int Step(int frame)
    {
        const int k = Tick(frame);
        if (k >= 0) Probe("step " + std::to_string(k));
        return k;
    }
};

// The play room's frames a run needs for `steps` steps of the attempt,
// counted from the hero's creation (the level loader's end): the key and the
// 30-step countdown come first.
constexpr int kBeforeTheAttempt = 40;
int PlayFrames(int steps) { return steps + kBeforeTheAttempt; }

// The probe lines that start with `head`, each as its words, in order.
std::vector<std::map<std::string, std::string>> Lines(const gameharness::Result& r, const std::string& head)
{
    std::vector<std::map<std::string, std::string>> lines;
    for (const std::string& p : r.probes)
        if (p.rfind(head, 0) == 0) lines.push_back(gameharness::ProbeWords(p));
    return lines;
}

double GlobalNumber(OwnName v)
{
    Temp t;
    Global_Get(v, &t.value);
    return t.value.Kind() == VALUE_UNDEFINED || t.value.Kind() == VALUE_UNSET ? NAN : t.Real();
}

// The sounds played in each step of the hero's life, as "k:s".
std::vector<std::string> SoundsByStep(const gameharness::Result& r)
{
    std::vector<std::string> played, pending;
    for (const std::string& p : r.probes) {
        if (p.rfind("frame ", 0) == 0) pending.clear();
        if (p.rfind("sound ", 0) == 0) pending.push_back(p.substr(6));
        if (p.rfind("step ", 0) == 0)
            for (const std::string& s : pending) played.push_back(p.substr(5) + ":" + s);
    }
    return played;
}

std::string HeroState(CInstance* h)
{
    return "hero x=" + Number(Builtin(h, VAR_x)) + " y=" + Number(Builtin(h, VAR_y)) +
           " vv=" + Number(OwnNumber(h, OWN_vv)) + " vh=" + Number(OwnNumber(h, OWN_vh)) +
           " alpha=" + Number(Builtin(h, VAR_image_alpha)) + " xscale=" + Number(Builtin(h, VAR_image_xscale)) +
           " yscale=" + Number(OwnNumber(h, OWN_yscale)) + " hspeed=" + Number(Builtin(h, VAR_hspeed)) +
           " bottom=" + Number(Builtin(h, VAR_bbox_bottom)) + " top=" + Number(Builtin(h, VAR_bbox_top)) +
           " dead=" + Number(GlobalNumber(OWN_IsDead)) + " restart=" + Number(GlobalNumber(OWN_restart)) +
           " attempts=" + Number(GlobalNumber(OWN_attempts)) + " won=" + Number(GlobalNumber(OWN_won));
}

// The run's output and its last probe lines, for a failure's message.
std::string Dump(const gameharness::Result& r)
{
    std::string text = r.out + "\n";
    const size_t from = r.probes.size() > 60 ? r.probes.size() - 60 : 0;
    for (size_t i = from; i < r.probes.size(); ++i) text += r.probes[i] + "\n";
    return text;
}

double Get(const std::map<std::string, std::string>& words, const std::string& key)
{
    auto it = words.find(key);
    return it == words.end() ? NAN : std::stod(it->second);
}

}  // namespace

// A run of a level whose attempt starts as soon as the hero appears: every
// step of the hero's life writes "step <k>" and a line of the hero's state
// with the words `extra` adds (it may also press keys or change the level).
using Extra = std::function<std::string(int k, int frame, CInstance* hero)>;
struct HeroRun {
    gameharness::Result result;
    std::map<int, std::map<std::string, std::string>> at;  // the hero's lines by step
};

HeroRun RunHero(const PlayLevel& level, int lastFrame, Extra extra = nullptr)
{
    Plan plan;
    plan.play = level;
    plan.playFrames = PlayFrames(lastFrame);
    plan.playFrom = [] { return Hero() != nullptr; };  // after the level loader
    auto clock = std::make_shared<HeroClock>();
    plan.probe = [clock, extra](int frame) {
        const int k = clock->Step(frame);
        if (k < 0) return;
        CInstance* h = Hero();
        const std::string more = extra ? extra(k, frame, h) : "";
        Probe(HeroState(h) + " k=" + std::to_string(k) + more);
    };
    HeroRun run;
    run.result = gameharness::Run(plan);
    for (auto& w : Lines(run.result, "hero ")) run.at[int(Get(w, "k"))] = w;
    return run;
}

// ---------------------------------------------------------------- creation contract

// Every obj_type through record files: the object made, its depth, and which
// record values reach it after its Create event.
TEST(GameplayE2E, RecordsBecomeLevelObjectsByTheCreationContract)
{
    const LevelRecordValues every = {{"image_xscale", 2}, {"image_yscale", 3}, {"image_angle", 45}, {"ID", 3},
                                     {"time", 7},         {"spawn_saw", 1},    {"tp", 2},           {"obj_speed", 4},
                                     {"start_in", 1},     {"start_time", 5},   {"symbol", 6},       {"gr", -1}};
    const std::vector<double> types = {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 42, -2};
    PlayLevel level;
    for (size_t i = 0; i < types.size(); ++i) level.records.push_back(Record(types[i], 1000 + 16 * double(i), 600, every));
    // A record's own depth, and the defaults of a gun without "time" and of a cannon.
    level.records.push_back(Record(0, 1000, 700, {{"depth", 7}}));
    level.records.push_back(Record(8, 1016, 700));
    level.records.push_back(Record(9, 1032, 700));
    // A hero record without "pant_div": its second start stays [0, 0].
    level.records.push_back(Record(1, 100, 100, {{"gr", -1}, {"player_2_x", 50}, {"player_2_y", 60}}));
    level.records.push_back(Record(-1, 1920, 1080));
    Plan plan;
    plan.play = level;
    plan.playFrames = 40;
    plan.playFrom = [] { return Hero() != nullptr; };  // after the level loader
    auto clock = std::make_shared<HeroClock>();
    clock->waitFrames = kNeverStart;
    plan.probe = [clock](int frame) {
        if (clock->Tick(frame) != 0) return;
        for (double object = 0; object < 57; ++object)
            for (CInstance* inst : All(object)) {
                if (inst->m_objectIndex != int(object)) continue;  // its parent's list
                std::string line = "made x=" + Number(inst->m_x) + " y=" + Number(inst->m_y) +
                                   " object=" + Number(object) + " depth=" + Number(inst->m_depth);
                for (auto [name, v] : {std::pair{"xs", VAR_image_xscale}, {"ys", VAR_image_yscale}, {"angle", VAR_image_angle}})
                    line += std::string(" ") + name + "=" + Number(Builtin(inst, v));
                for (auto [name, v] : {std::pair{"ID", OWN_ID}, {"time", OWN_time}, {"spawn_saw", OWN_spawn_saw},
                                       {"tp", OWN_tp}, {"obj_speed", OWN_obj_speed}, {"start_in", OWN_start_in},
                                       {"start_time", OWN_start_time}, {"symbol", OWN_symbol}, {"gr", OWN_gr}})
                    line += std::string(" ") + name + "=" + Number(OwnNumber(inst, v));
                Probe(line);
            }
        CInstance* h = Hero();
        const RValue* second = Own_Ref(h, OWN_player_2);
        Probe("hero grav=" + Number(OwnNumber(h, OWN_grav)) + " pant_div=" + Number(OwnNumber(h, OWN_pant_div)) +
              " p2x=" + Number(RValue_GetReal(RValue_ArrayElementPtr(const_cast<RValue*>(second), 0))) +
              " p2y=" + Number(RValue_GetReal(RValue_ArrayElementPtr(const_cast<RValue*>(second), 1))) +
              " depth=" + Number(h->m_depth) + " x=" + Number(h->m_x));
    };
    const gameharness::Result r = gameharness::Run(plan);
    ASSERT_TRUE(r.ended) << r.out;

    std::map<std::string, std::map<std::string, std::string>> byPlace;
    for (auto& w : Lines(r, "made ")) byPlace[w["x"] + "," + w["y"]] = w;
    // type, object, depth, then the record variables that reach it (the rest
    // are what its Create event sets, or nothing).
    const struct {
        double type, object, depth;
        std::map<std::string, std::string> own;
    } expected[] = {
        {0, 0, -11, {{"ID", "3"}, {"time", "nan"}, {"tp", "nan"}, {"gr", "nan"}}},
        {2, 2, 1, {{"ID", "nan"}, {"time", "nan"}}},
        {3, 3, 1, {{"time", "7"}, {"ID", "nan"}}},
        {4, 4, 1, {{"time", "0"}, {"ID", "nan"}}},
        {5, 10, 2, {{"time", "nan"}, {"gr", "nan"}}},
        {6, 11, 1, {{"spawn_saw", "1"}, {"time", "nan"}}},
        {7, 17, -12, {{"time", "nan"}}},
        {8, 18, 1, {{"time", "7"}}},
        {9, 13, 1, {{"time", "7"}}},
        {10, 12, 0, {{"time", "nan"}}},
        {11, 15, 1, {{"time", "nan"}}},
        {12, 5, -9, {{"time", "nan"}}},
        {13, 6, -9, {{"time", "nan"}}},
        {14, 7, 1, {{"tp", "2"}, {"obj_speed", "4"}, {"start_in", "1"}, {"gr", "-1"}, {"ID", "nan"}, {"symbol", "nan"}}},
        {15, 21, 0, {{"obj_speed", "4"}, {"start_in", "1"}, {"gr", "-1"}, {"tp", "nan"}}},
        {16, 20, 1, {{"time", "7"}, {"start_time", "5"}, {"tp", "nan"}}},
        {17, 22, 2, {{"time", "nan"}}},
        {18, 9, 9, {{"symbol", "6"}, {"gr", "nan"}}},
        // The placeholder marker's Create puts it in front of everything.
        {19, 8, -1080, {{"ID", "nan"}, {"gr", "nan"}}},
        {42, 8, -1080, {{"ID", "nan"}}},
        {-2, 8, -1080, {{"ID", "nan"}}},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        const auto& e = expected[i];
        const auto found = byPlace.find(Number(1000 + 16 * double(i)) + ",600");
        ASSERT_NE(found, byPlace.end()) << "type " << e.type << "\n" << Dump(r);
        const auto& w = found->second;
        EXPECT_EQ(Get(w, "object"), e.object) << "type " << e.type;
        EXPECT_EQ(Get(w, "depth"), e.depth) << "type " << e.type;
        EXPECT_EQ(w.at("xs") + " " + w.at("ys") + " " + w.at("angle"), "2 3 45") << "type " << e.type;
        for (const auto& [name, value] : e.own) EXPECT_EQ(w.at(name), value) << "type " << e.type << " " << name;
    }
    EXPECT_EQ(Get(byPlace.at("1000,700"), "depth"), 7);
    EXPECT_EQ(byPlace.at("1016,700").at("time"), "0.7");
    EXPECT_EQ(byPlace.at("1032,700").at("time"), "2");
    const auto heroes = Lines(r, "hero ");
    ASSERT_EQ(heroes.size(), 1u) << r.out;
    EXPECT_EQ(heroes[0].at("grav") + " " + heroes[0].at("pant_div") + " " + heroes[0].at("p2x") + " " +
                  heroes[0].at("p2y") + " " + heroes[0].at("depth") + " " + heroes[0].at("x"),
              "-1 0 0 0 -10 100");
}

// ---------------------------------------------------------------- walking and jumping

// Loads a PNG the harness saved, as RGBA rows.
bool LoadPng(const std::string& path, int* width, std::vector<uint8_t>* rgba)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
    png.format = PNG_FORMAT_RGBA;
    *width = int(png.width);
    rgba->resize(PNG_IMAGE_SIZE(png));
    return png_image_finish_read(&png, nullptr, rgba->data(), 0, nullptr) != 0;
}

TEST(GameplayE2E, TheHeroFallsLandsWalksAndJumps)
{
    // The hero's feet 50 pixels above the floor's top.
    HeroRun run = RunHero(Level({}, 100, kFloorY - 8 - 8 - 50), 200, [](int k, int frame, CInstance* h) {
        if (k == 30) {
            // Resting on the blocks: clear of them, within the floor probe's 2 pixels.
            auto meets = [h](double dy) {
                Temp x(Builtin(h, VAR_x)), y(Builtin(h, VAR_y) + dy), block(0), r;
                Call(h, h, FN_place_meeting, &r.value, &x, &y, &block);
                return Number(r.Real());
            };
            Probe("landed overlap=" + meets(0) + " below=" + meets(2));
            gameharness::Save(frame);
            Probe("saved frame=" + std::to_string(frame) + " viewx=0");
        }
        if (k == 40) gameharness::Key(kVkRight, true);
        if (k == 45) gameharness::Key(kVkRight, false);
        if (k == 90) gameharness::Key(kVkUp, true);
        if (k == 91) gameharness::Key(kVkUp, false);
        if (k == 130) gameharness::Key(kVkUp, true);
        return std::string();
    });
    const gameharness::Result& r = run.result;
    auto& at = run.at;
    ASSERT_TRUE(r.ended) << r.out;
    ASSERT_GE(at.size(), 150u) << r.out;

    // The fall: 0.5 more per step (the cap of 8 is met in the fall out of the room).
    int landed = -1;
    for (int k = 1; k < 30 && landed < 0; ++k) {
        if (Get(at[k], "vv") == 0) landed = k;
        else EXPECT_DOUBLE_EQ(Get(at[k], "vv"), std::min(0.5 * k, 8.0)) << k;
    }
    ASSERT_GT(landed, 0);
    const auto floorTop = Lines(r, "landed ");
    ASSERT_EQ(floorTop.size(), 1u);
    EXPECT_EQ(floorTop[0].at("overlap") + " " + floorTop[0].at("below"), "0 1") << "stands on the blocks' top";
    EXPECT_EQ(Get(at[30], "y"), Get(at[29], "y"));
    EXPECT_EQ(Get(at[30], "vv"), 0);

    // Holding right: 0.9, 1.53, 1.971, 2.2797, 2.49579.
    const double walk[] = {0.9, 1.53, 1.971, 2.2797, 2.49579};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(Get(at[41 + i], "vh"), walk[i], 1e-9) << i;
    EXPECT_LT(std::fabs(Get(at[89], "vh")), 0.01) << "released, it eases back to 0";

    // A tap: -2.4, then 0.5 more per step.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(Get(at[91 + i], "vv"), -2.4 + 0.5 * i, 1e-9) << i;
    // Held: -2.4 ... -6.24, then gravity.
    const double held[] = {-2.4, -3.04, -3.68, -4.32, -4.96, -5.6, -6.24, -5.74};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(Get(at[131 + i], "vv"), held[i], 1e-9) << i;
    int jumps = 0;
    for (const std::string& s : SoundsByStep(r)) jumps += s.substr(s.find(':') + 1) == "0";
    EXPECT_EQ(jumps, 2) << "sound 0 once per jump";

    // The saved frame: the hero in its colour at its place, a block's look at its own.
    const auto saved = Lines(r, "saved ");
    ASSERT_EQ(saved.size(), 1u);
    int width = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(LoadPng((r.folder / "ludaxis" / ("frame_" + saved[0].at("frame") + ".png")).string(), &width, &rgba));
    auto pixel = [&](double x, double y) {
        const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4;
        return std::vector<int>{rgba[i], rgba[i + 1], rgba[i + 2]};
    };
    // Somewhere in the hero's box a pixel of the colour ff8000 (shaded).
    bool orange = false;
    for (int dy = -6; dy <= 6 && !orange; ++dy)
        for (int dx = -6; dx <= 6 && !orange; ++dx) {
            const auto p = pixel(Get(at[30], "x") + dx, Get(at[30], "y") + dy);
            orange = p[0] > 120 && p[1] > p[2] + 30 && p[1] * 10 > p[0] * 3 && p[1] * 10 < p[0] * 7 && p[2] < 40;
        }
    EXPECT_TRUE(orange) << "the hero is drawn in ff8000";
    const auto block = pixel(200, kFloorY);
    EXPECT_FALSE(block[0] == 0 && block[1] == 0 && block[2] == 0) << "a block is drawn at its place";
    EXPECT_GT(block[2], block[0]) << "in the block's bluish grey";
}

// ---------------------------------------------------------------- death and restart

TEST(GameplayE2E, ASpikeKillsTheHeroAndTheLevelRestarts)
{
    // The hero walks right into a spike; a bullet crumbles a breakable block meanwhile.
    const double heroY = kFloorY - 16;
    auto bullet = std::make_shared<int32_t>(-1);
    const PlayLevel level = Level({Record(10, 260, heroY), Record(4, 300, 100)}, 100, heroY);
    HeroRun run = RunHero(level, 160, [bullet](int k, int, CInstance* h) {
        std::string pieces;
        for (CInstance* p : All(35)) pieces += Number(Builtin(p, VAR_image_blend)) + ",";
        CInstance* breakable = All(4).front();
        const std::string words = " pieces=" + std::to_string(All(35).size()) +
                                  " blend=" + Number(Builtin(h, VAR_image_blend)) + " blends=" + pieces +
                                  " bsprite=" + Number(Builtin(breakable, VAR_sprite_index)) +
                                  " balpha=" + Number(Builtin(breakable, VAR_image_alpha)) +
                                  " destroy=" + Number(OwnNumber(breakable, OWN_destroy));
        if (k == 1) gameharness::Key(kVkRight, true);
        if (k == 3) {
            // A bullet over the breakable block (its object has no sprite of its own).
            Temp x(300), y(100), depth(0), object(19), made, sprite(31);
            Call(nullptr, nullptr, FN_instance_create_depth, &made.value, &x, &y, &depth, &object);
            *bullet = RValue_GetInt32(&made.value);
            Builtin_Set(Instance_FindById(*bullet), VAR_sprite_index, ARRAY_INDEX_NONE, &sprite.value);
        }
        if (k == 6 && *bullet >= 0) {
            Temp away(1000);
            Builtin_Set(Instance_FindById(*bullet), VAR_x, ARRAY_INDEX_NONE, &away.value);
        }
        if (GlobalNumber(OWN_IsDead) == 1) gameharness::Key(kVkRight, false);
        return words;
    });
    const gameharness::Result& r = run.result;
    auto& at = run.at;
    ASSERT_TRUE(r.ended) << r.out;
    int death = -1;
    for (const auto& [k, w] : at)
        if (death < 0 && Get(w, "dead") == 1) death = k;
    ASSERT_GT(death, 0) << r.out;
    ASSERT_LT(death + 95, int(at.size()));

    // The step of overlap: dead, sound 9, fifteen pieces in the hero's colour, invisible.
    EXPECT_NE(std::find(SoundsByStep(r).begin(), SoundsByStep(r).end(), std::to_string(death) + ":9"),
              SoundsByStep(r).end());
    const auto& burst = at[death + 1];
    EXPECT_EQ(Get(burst, "pieces"), 15);
    std::string same;
    for (int i = 0; i < 15; ++i) same += burst.at("blend") + ",";
    EXPECT_EQ(burst.at("blends"), same);
    EXPECT_EQ(Get(burst, "alpha"), 0);
    EXPECT_EQ(Get(at[death + 10], "pieces") >= 0, true);

    // The breakable block, hit from step 4 on, is gone in the 19th step of
    // the hit and stays gone though the bullet has left it.
    ASSERT_GT(death, 23);
    EXPECT_EQ(Get(at[3], "destroy"), 0);
    EXPECT_EQ(Get(at[4], "destroy"), 1);
    EXPECT_EQ(Get(at[21], "bsprite"), 58);
    EXPECT_EQ(Get(at[22], "bsprite"), -1);
    EXPECT_EQ(Get(at[death - 1], "bsprite"), -1);
    EXPECT_EQ(Get(at[death - 1], "balpha"), 0);

    // Sixty steps later: attempts 2 and the restart pulse. Alarm 2, armed with
    // 3 inside Alarm 0, is counted down in that same alarm stage, so the
    // pulse covers the Step events of two steps.
    EXPECT_EQ(Get(at[death + 59], "attempts"), 1);
    EXPECT_EQ(Get(at[death + 59], "restart"), 0);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Get(at[death + 60 + i], "restart"), 1) << i;
        EXPECT_EQ(Get(at[death + 60 + i], "attempts"), 2) << i;
    }
    EXPECT_EQ(Get(at[death + 62], "restart"), 0);
    EXPECT_EQ(Get(at[death + 62], "attempts"), 2);
    // Back at its start, facing right, alive; the block whole again.
    const auto& back = at[death + 61];
    EXPECT_EQ(Get(back, "x"), 100);
    EXPECT_EQ(Get(back, "y"), heroY);
    EXPECT_EQ(Get(back, "xscale"), 1);
    EXPECT_EQ(Get(back, "dead"), 0);
    EXPECT_EQ(Get(back, "bsprite"), 58);
    EXPECT_EQ(Get(back, "balpha"), 1);
    EXPECT_EQ(Get(back, "destroy"), 0);
    // Blinking: the visibility changes every third step for 25 steps, then stays.
    std::vector<int> changes;
    for (int k = death + 62; k < death + 95; ++k)
        if (Get(at[k], "alpha") != Get(at[k - 1], "alpha")) changes.push_back(k - (death + 62));
    ASSERT_GE(changes.size(), 8u);
    for (size_t i = 1; i + 1 < changes.size(); ++i) EXPECT_EQ(changes[i] - changes[i - 1], 3) << i;
    EXPECT_LE(changes.back(), 25);
    EXPECT_EQ(Get(at[death + 94], "alpha"), 1);
}

// Leaving the room through the side the feet point to.
TEST(GameplayE2E, LeavingTheRoomByTheFeetSideKills)
{
    for (double gr : {1.0, -1.0}) {
        // A 480 x 270 room with nothing but the hero in its middle.
        PlayLevel level;
        level.records.push_back(Record(-1, 480, 270));
        level.records.push_back(Record(1, 240, 135, {{"gr", gr}}));
        HeroRun run = RunHero(level, 80);
        const gameharness::Result& r = run.result;
        auto& at = run.at;
        ASSERT_TRUE(r.ended) << r.out;
        int death = -1;
        double maxFall = 0;
        for (const auto& [k, w] : at) {
            if (death < 0 && Get(w, "dead") == 1) death = k;
            if (death < 0) maxFall = std::max(maxFall, Get(w, "vv"));
        }
        ASSERT_GT(death, 0) << gr;
        const double y = Get(at[death], "y");
        EXPECT_TRUE(gr == 1 ? y > 270 : y < 0) << gr << " " << y;
        EXPECT_EQ(Get(at[death - 1], "dead"), 0);
        EXPECT_EQ(maxFall, 8) << "the fall is capped at 8";
        EXPECT_EQ(Get(at[death - 1], "yscale"), gr) << "drawn upside down under inverted gravity";
        EXPECT_NE(std::find(SoundsByStep(r).begin(), SoundsByStep(r).end(), std::to_string(death) + ":9"),
                  SoundsByStep(r).end());
    }
}

// ---------------------------------------------------------------- switches and the door

TEST(GameplayE2E, TheSwitchOpensTheDoorAndTheDoorWins)
{
    const double y = kFloorY - 16;
    HeroRun run = RunHero(Level({Record(13, 180, y), Record(12, 260, y)}, 100, y), 150, [](int k, int, CInstance* h) {
        if (k == 1) gameharness::Key(kVkRight, true);
        return " active=" + Number(OwnNumber(All(6).front(), OWN_active)) +
               " open=" + Number(OwnNumber(All(5).front(), OWN_open)) + " prox=" + Number(OwnNumber(h, OWN_prox_vh));
    });
    const gameharness::Result& r = run.result;
    auto& at = run.at;
    ASSERT_TRUE(r.ended) << r.out;
    int on = -1, open = -1, won = -1;
    for (const auto& [k, w] : at) {
        if (on < 0 && Get(w, "active") == 1) on = k;
        if (open < 0 && Get(w, "open") == 1) open = k;
        if (won < 0 && Get(w, "won") == 1) won = k;
    }
    ASSERT_GT(on, 0) << r.out;
    ASSERT_GT(open, 0);
    ASSERT_GT(won, 0);
    EXPECT_GE(open, on);
    EXPECT_LE(open - on, 2) << "the door opens within two steps of the switch";
    const std::vector<std::string> sounds = SoundsByStep(r);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), std::to_string(on) + ":11"), 1);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), std::to_string(open) + ":6"), 1);
    int switchSounds = 0, doorSounds = 0;
    for (const std::string& s : sounds) {
        switchSounds += s.substr(s.find(':') + 1) == "11";
        doorSounds += s.substr(s.find(':') + 1) == "6";
    }
    EXPECT_EQ(switchSounds, 1);
    EXPECT_EQ(doorSounds, 1);
    EXPECT_GT(won, open);
    // Won: the inputs read 0, so the hero eases to a stop though right is held.
    for (int k = won + 1; k < won + 6; ++k) EXPECT_LT(Get(at[k], "prox"), Get(at[k - 1], "prox") + 1e-12) << k;
    EXPECT_LT(std::fabs(Get(at[won + 40], "vh")), 0.01);
    EXPECT_EQ(Get(at[won + 40], "dead"), 0);
}

// ---------------------------------------------------------------- springboards and platforms

TEST(GameplayE2E, SpringboardsLaunchAlongTheirAngle)
{
    // Speeds come out in single precision: -11.2 is -11.19999981, -8.8 is -8.80000019.
    const struct {
        double angle, vv, vh;
    } cases[] = {{0, -11.19999981, 0}, {90, 0, -8.80000019}};
    for (const auto& c : cases) {
        const double y = kFloorY - 16;
        Plan plan;
        // The hero stands on the board while the attempt waits: the board
        // writes its speeds every step and the paused hero keeps them.
        plan.play = Level({Record(2, 200, y, {{"image_angle", c.angle}})}, 200, y);
        plan.playFrames = 60;
        plan.playFrom = [] { return Hero() != nullptr; };  // after the level loader
        auto clock = std::make_shared<HeroClock>();
        clock->waitFrames = kNeverStart;
        plan.probe = [clock](int frame) {
            const int k = clock->Step(frame);
            if (k < 0) return;
            char line[160];
            CInstance* h = Hero();
            std::snprintf(line, sizeof line, "board k=%d vv=%.8f vh=%.8f cjh=%g cjr=%.8f", k, OwnNumber(h, OWN_vv),
                          OwnNumber(h, OWN_vh), OwnNumber(h, OWN_cjh), OwnNumber(h, OWN_cjr));
            Probe(line);
        };
        const gameharness::Result r = gameharness::Run(plan);
        ASSERT_TRUE(r.ended) << r.out;
        const auto lines = Lines(r, "board ");
        ASSERT_GE(lines.size(), 12u) << r.out;
        for (size_t k = 1; k <= 10; ++k) {
            EXPECT_NEAR(Get(lines[k], "vv"), c.vv, 5e-9) << c.angle << " " << k;
            EXPECT_NEAR(Get(lines[k], "vh"), c.vh, 5e-9) << c.angle << " " << k;
            EXPECT_EQ(lines[k].at("cjh"), "0");
        }
        if (c.angle == 0) {
            EXPECT_EQ(lines[5].at("cjr"), "0.30000000");
        }
        int springs = 0;
        for (const std::string& s : SoundsByStep(r)) springs += s.substr(s.find(':') + 1) == "4";
        EXPECT_EQ(springs, 1) << "one sound for one contact of " << lines.size() << " steps";
    }
}

TEST(GameplayE2E, APlatformTurnsAtABlockAndCarriesTheHero)
{
    // A large platform (w 38) heading right at 1 pixel per step toward a
    // block on its line; the hero dropped onto it.
    const double py = 120, bx = 300;
    const PlayLevel level =
        Level({Record(14, 200, py, {{"tp", 2}, {"obj_speed", 1}, {"start_in", 0}}), Record(0, bx, py)}, 200, py - 24);
    HeroRun run = RunHero(level, 140, [](int, int, CInstance*) {
        CInstance* p = All(7).front();
        return " px=" + Number(p->m_x) + " pdir=" + Number(OwnNumber(p, OWN_dir)) +
               " phs=" + Number(Builtin(p, VAR_hspeed)) + " pw=" + Number(OwnNumber(p, OWN_w)) +
               " pspr=" + Number(OwnNumber(p, OWN_spr));
    });
    const gameharness::Result& r = run.result;
    auto& at = run.at;
    ASSERT_TRUE(r.ended) << r.out;
    ASSERT_GE(at.size(), 100u);
    EXPECT_EQ(Get(at[10], "pw"), 38);
    EXPECT_EQ(Get(at[10], "pspr"), 63);
    int turn = -1, carried = 0;
    for (const auto& [k, w] : at) {
        if (k > 0 && turn < 0 && Get(w, "pdir") == -1 && Get(at[k - 1], "pdir") == 1) turn = k;
        if (Get(w, "phs") != 0 && Get(w, "hspeed") == Get(w, "phs") && Get(w, "vv") == 0) ++carried;
    }
    ASSERT_GT(turn, 0) << r.out;
    // The block's left edge (bx - 8) within w + 1 of the platform's centre.
    const double gap = (bx - 8) - Get(at[turn], "px");
    EXPECT_LE(gap, 38 + 1 + 1);
    EXPECT_GE(gap, 38 + 1 - 1);
    EXPECT_GT(carried, 20) << "the standing hero moves with the platform's hspeed";
}

// ---------------------------------------------------------------- split screen

TEST(GameplayE2E, ASplitScreenLevelMakesTheSecondHeroAtItsStart)
{
    PlayLevel level = Level({}, 100, kFloorY - 16);
    level.records.back().insert(level.records.back().end(), {{"player_2_x", 300}, {"player_2_y", kFloorY - 16}, {"pant_div", 1}});
    Plan plan;
    plan.play = level;
    plan.playFrames = 40;
    plan.playFrom = [] { return Hero() != nullptr; };  // after the level loader
    auto clock = std::make_shared<HeroClock>();
    clock->waitFrames = kNeverStart;  // from the first hero's creation
    clock->keepCamera = true;
    plan.probe = [clock](int frame) {
        const int k = clock->Tick(frame);
        if (k < 0 || k > 6) return;
        std::string heroes;
        for (CInstance* h : All(1))
            heroes += "(" + Number(h->m_id) + "/" + Number(Builtin(h, VAR_x)) + "/" +
                      Number(OwnNumber(h, OWN_is_scnd_player)) + "/" + Number(OwnNumber(h, OWN_pant_div)) + ")";
        const std::vector<CInstance*> cameras = All(24);
        std::string ids = "none";
        if (cameras.size() == 1 && Own_Ref(cameras[0], OWN_player_id)->Kind() == VALUE_ARRAY) {
            RValue* p = Own_Ref(cameras[0], OWN_player_id);
            ids = Number(RValue_GetReal(RValue_ArrayElementPtr(p, 0))) + "," +
                  Number(RValue_GetReal(RValue_ArrayElementPtr(p, 1)));
        }
        Probe("split k=" + std::to_string(k) + " heroes=" + heroes + " cameras=" + std::to_string(cameras.size()) +
              " ids=" + ids);
    };
    const gameharness::Result r = gameharness::Run(plan);
    ASSERT_TRUE(r.ended) << r.out;
    const auto lines = Lines(r, "split ");
    ASSERT_EQ(lines.size(), 7u) << Dump(r);
    // One hero until its Alarm 1, three steps after its creation; then the
    // second at its start, and the controller holds both ids, first hero first.
    EXPECT_EQ(std::count(lines[2].at("heroes").begin(), lines[2].at("heroes").end(), '('), 1);
    const std::string both = lines[3].at("heroes");
    EXPECT_EQ(std::count(both.begin(), both.end(), '('), 2) << both;
    // Each hero as "(id/x/is_scnd_player/pant_div)": the id of the one with that rest.
    auto idOf = [&both](const std::string& rest) {
        const size_t end = both.find(rest);
        if (end == std::string::npos) return std::string("missing");
        const size_t start = both.rfind('(', end) + 1;
        return both.substr(start, end - start);
    };
    const std::string first = idOf("/100/0/1)"), second = idOf("/300/1/1)");
    EXPECT_NE(first, "missing") << both;
    EXPECT_NE(second, "missing") << both;
    EXPECT_EQ(lines[3].at("cameras"), "1") << "the second hero makes no controller of its own";
    EXPECT_EQ(lines[3].at("ids"), first + "," + second);
}

// ---------------------------------------------------------------- hazards

namespace {

constexpr double kStandY = kFloorY - 16;

// Each step's value of a word, by step.
std::map<int, double> Series(const HeroRun& run, const std::string& word)
{
    std::map<int, double> series;
    for (const auto& [k, w] : run.at) series[k] = Get(w, word);
    return series;
}

// The steps in which sound `sound` was played.
std::vector<int> SoundSteps(const gameharness::Result& r, int sound)
{
    std::vector<int> steps;
    for (const std::string& s : SoundsByStep(r)) {
        const size_t colon = s.find(':');
        if (std::stoi(s.substr(colon + 1)) == sound) steps.push_back(std::stoi(s.substr(0, colon)));
    }
    return steps;
}

// global.kill as this step left it, cleared again before the hero's next
// death check: the hazard's setting shows in the step it happened, and the
// hero lives on through the hits.
std::string TakeKill()
{
    const double kill = GlobalNumber(OWN_kill);
    Global_SetReal(OWN_kill, 0);
    return " kill=" + Number(kill);
}

double MakeInstance(double x, double y, double object)
{
    Temp a(x), b(y), depth(0), o(object), made;
    Call(nullptr, nullptr, FN_instance_create_depth, &made.value, &a, &b, &depth, &o);
    return made.Real();
}

void SetBuiltin(CInstance* inst, BuiltinVariable v, double d)
{
    Temp t(d);
    Builtin_Set(inst, v, ARRAY_INDEX_NONE, &t.value);
}

std::string Count(double object) { return std::to_string(All(object).size()); }

// draw_sprite_ext calls of the watched sprites, as probe lines
// "drawn sprite=<s> frame=<f> x=<x> y=<y>".
PFUNC_BUILTIN s_drawSpriteExt = nullptr;
std::vector<double> s_watched;

void LoggedDrawSpriteExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    if (argc >= 4 && std::count(s_watched.begin(), s_watched.end(), RValue_GetReal(&args[0])) > 0)
        Probe("drawn sprite=" + Number(RValue_GetReal(&args[0])) + " frame=" + Number(RValue_GetReal(&args[1])) +
              " x=" + Number(RValue_GetReal(&args[2])) + " y=" + Number(RValue_GetReal(&args[3])));
    s_drawSpriteExt(result, self, other, argc, args);
}

void WatchSprites(std::vector<double> sprites)
{
    s_watched = std::move(sprites);
    int32_t id = -1;
    if (s_drawSpriteExt || !Function_Find("draw_sprite_ext", &id) || id < 0) return;
    const BuiltinFunctionEntry* entry = nullptr;
    int32_t count = 0;
    uint8_t flag = 0;
    Function_GetInfo(id, &entry, &s_drawSpriteExt, &count, &flag);
    Function_Replace("draw_sprite_ext", LoggedDrawSpriteExt);
}

}  // namespace

// A wide, tall power-up holds the hero (under a low ceiling) and a walking
// saw that stands still: the hero alone flips, once per charge.
TEST(GameplayE2E, TheGravityPowerUpFlipsTheHeroOncePerCharge)
{
    const struct {
        double time;
        int gap;  // steps from one use to the next while touched
    } cases[] = {{1, 62}, {0, 5}};
    for (const auto& c : cases) {
        const PlayLevel level = Level({Record(0, 88, 160), Record(0, 104, 160), Record(0, 120, 160),
                                       Record(3, 112, 176, {{"image_xscale", 4}, {"image_yscale", 2}, {"time", c.time}}),
                                       Record(15, 124, kStandY, {{"obj_speed", 0}, {"start_in", 0}})},
                                      100, kStandY);
        HeroRun run = RunHero(level, 150, [](int, int, CInstance* h) {
            CInstance* power = All(3).front();
            return " grav=" + Number(OwnNumber(h, OWN_grav)) + " gr=" + Number(OwnNumber(All(21).front(), OWN_gr)) +
                   " line=" + Number(OwnNumber(power, OWN_line)) + " blend=" + Number(Builtin(power, VAR_image_blend));
        });
        const gameharness::Result& r = run.result;
        ASSERT_TRUE(r.ended) << r.out;
        const auto grav = Series(run, "grav"), gr = Series(run, "gr"), blend = Series(run, "blend");
        std::vector<int> flips;
        for (const auto& [k, g] : grav)
            if (k > 0 && g != grav.at(k - 1)) flips.push_back(k);
        ASSERT_GE(flips.size(), 2u) << c.time << "\n" << Dump(r);
        EXPECT_EQ(flips[0], 1) << "the first step of play";
        for (size_t i = 1; i < flips.size(); ++i) EXPECT_EQ(flips[i] - flips[i - 1], c.gap) << c.time << " " << i;
        EXPECT_EQ(SoundSteps(r, 8), flips) << c.time;
        for (const auto& [k, g] : gr) EXPECT_EQ(g, 1) << "the walking saw is never flipped, step " << k;
        EXPECT_EQ(blend.at(2), 200 + 200 * 256 + 200 * 65536.0) << "grey while recharging";
        EXPECT_EQ(blend.at(flips[1]), 16777215) << "white when charged";
    }
}

// The hero walks into a bomb; a rocket made on a bomb sets it off without a
// kill; with particles hidden there is no debris but the sound.
TEST(GameplayE2E, ABombGoesOffOnceAndIsArmedAgainByTheRestart)
{
    const struct {
        const char* name;
        double hide;
        bool rocket;
        size_t debris;
        int kills;
    } cases[] = {{"hero", 0, false, 25, 1}, {"hidden", 1, false, 0, 1}, {"rocket", 0, true, 25, 0}};
    for (const auto& c : cases) {
        PlayLevel level = Level({Record(17, 140, kStandY)}, c.rocket ? 400 : 100, kStandY);
        level.hideParticles = c.hide;
        const bool rocket = c.rocket;
        HeroRun run = RunHero(level, 140, [rocket](int k, int, CInstance*) {
            if (!rocket && k == 1) gameharness::Key(kVkRight, true);
            if (GlobalNumber(OWN_IsDead) == 1) gameharness::Key(kVkRight, false);
            if (rocket && k == 5) MakeInstance(140, kStandY, 14);
            CInstance* bomb = All(22).front();
            // Cleared once the hero is dead, so that a second setting shows.
            const std::string kill = " kill=" + Number(GlobalNumber(OWN_kill));
            if (GlobalNumber(OWN_IsDead) == 1) Global_SetReal(OWN_kill, 0);
            return kill + " debris=" + Count(37) + " shake=" + Number(GlobalNumber(OWN_shake_bool)) +
                   " explode=" + Number(OwnNumber(bomb, OWN_explode)) +
                   " bsprite=" + Number(Builtin(bomb, VAR_sprite_index)) +
                   " balpha=" + Number(Builtin(bomb, VAR_image_alpha)) + " bdepth=" + Number(bomb->m_depth) +
                   " bspeed=" + Number(Builtin(bomb, VAR_image_speed));
        });
        const gameharness::Result& r = run.result;
        ASSERT_TRUE(r.ended) << r.out;
        std::vector<int> blasts = SoundSteps(r, 3);
        // The rocket flies on and blows up on the hero far later.
        blasts.erase(std::remove_if(blasts.begin(), blasts.end(), [](int k) { return k > 60; }), blasts.end());
        ASSERT_EQ(blasts.size(), 1u) << c.name << "\n" << Dump(r);
        const int off = blasts[0];
        int kills = 0;
        const auto kill = Series(run, "kill");
        for (const auto& [k, v] : kill) kills += k > 0 && k <= 60 && v == 1 && kill.at(k - 1) == 0;
        EXPECT_EQ(kills, c.kills) << c.name;
        if (c.kills) {
            EXPECT_EQ(Get(run.at[off], "kill"), 1) << c.name << " in the step of the touch";
        }
        EXPECT_EQ(Get(run.at[off], "debris"), double(c.debris)) << c.name;
        EXPECT_EQ(Get(run.at[off], "shake"), 1) << c.name;
        EXPECT_EQ(Get(run.at[off + 1], "bsprite"), 69) << c.name << " the explosion from the next step";
        EXPECT_EQ(Get(run.at[off + 40], "balpha"), 0) << c.name << " gone after its animation";
        if (c.rocket || c.hide) continue;
        // Sixty steps after the death the restart arms it again, keeping the
        // explosion's animation speed and depth.
        int death = -1;
        for (const auto& [k, w] : run.at)
            if (death < 0 && Get(w, "dead") == 1) death = k;
        ASSERT_GE(death, off);
        const auto& back = run.at[death + 61];
        EXPECT_EQ(Get(back, "explode"), 0);
        EXPECT_EQ(Get(back, "bsprite"), 34);
        EXPECT_EQ(Get(back, "balpha"), 1);
        EXPECT_EQ(Get(back, "bdepth"), 5);
        EXPECT_NEAR(Get(back, "bspeed"), 0.4, 1e-6);
    }
}

// The hero is put in the cannon's reach at step 10 (the cannon idles before):
// the first rocket comes on the 31st engaged step, then one every 121; a
// block on the line keeps the cannon idle. Kills are cleared, so the hero
// lives through the hits.
TEST(GameplayE2E, TheCannonFiresOnItsPeriodOnlyInClearSight)
{
    for (const bool blocked : {false, true}) {
        std::vector<LevelRecordValues> records = {Record(9, 400, kStandY)};
        if (blocked) records.push_back(Record(0, 350, kStandY));
        HeroRun run = RunHero(Level(records, 100, kStandY), 320, [](int k, int, CInstance* h) {
            if (k == 10) SetBuiltin(h, VAR_x, 300);
            return TakeKill() + " t=" + Number(OwnNumber(All(13).front(), OWN_t));
        });
        const gameharness::Result& r = run.result;
        ASSERT_TRUE(r.ended) << r.out;
        const std::vector<int> shots = SoundSteps(r, 5);
        if (blocked) {
            EXPECT_TRUE(shots.empty()) << Dump(r);
            for (const auto& [k, t] : Series(run, "t")) {
                if (k > 0) {
                    EXPECT_EQ(t, 90) << "idle, step " << k;
                }
            }
            continue;
        }
        int engaged = -1;
        for (const auto& [k, t] : Series(run, "t"))
            if (engaged < 0 && t == 91) engaged = k;
        ASSERT_EQ(engaged, 11) << Dump(r);
        EXPECT_EQ(shots, (std::vector<int>{engaged + 30, engaged + 151, engaged + 272})) << Dump(r);
        const std::vector<int> engines = SoundSteps(r, 12);
        EXPECT_EQ(engines, shots) << "each rocket starts its looping engine sound";
        EXPECT_FALSE(SoundSteps(r, 3).empty()) << "the rockets blow up";
    }
}

// A rocket kills the hero; a rocket still flying when the restart comes is
// destroyed by it.
TEST(GameplayE2E, ARocketKillsTheHeroAndTheRestartClearsRockets)
{
    auto died = std::make_shared<int>(-1);
    HeroRun run = RunHero(Level({Record(9, 400, kStandY)}, 100, kStandY), 160, [died](int k, int, CInstance* h) {
        if (k == 10) SetBuiltin(h, VAR_x, 300);
        if (*died < 0 && GlobalNumber(OWN_IsDead) == 1) *died = k;
        if (*died > 0 && k == *died + 50) MakeInstance(240, 40, 14);
        return " rockets=" + Count(14);
    });
    const gameharness::Result& r = run.result;
    ASSERT_TRUE(r.ended) << r.out;
    int death = -1;
    for (const auto& [k, w] : run.at)
        if (death < 0 && Get(w, "dead") == 1) death = k;
    ASSERT_GT(death, 0) << Dump(r);
    ASSERT_GT(int(run.at.size()), death + 62);
    // The hit, then kill on the rocket's exploding steps, which come after
    // the hero's own step.
    ASSERT_FALSE(SoundSteps(r, 3).empty());
    EXPECT_GE(SoundSteps(r, 3).front(), death - 2);
    EXPECT_LT(SoundSteps(r, 3).front(), death);
    EXPECT_GE(Get(run.at[death + 59], "rockets"), 1);
    EXPECT_EQ(Get(run.at[death + 60], "restart"), 1);
    EXPECT_EQ(Get(run.at[death + 60], "rockets"), 0);
    EXPECT_EQ(Get(run.at[death + 62], "rockets"), 0);
}

// The gun fires every 43 engaged steps; a bullet of scale 1 flies 4 pixels
// a step and goes once beyond the room's edge, not on it.
TEST(GameplayE2E, TheGunFiresEvery43EngagedStepsAndBulletsLeaveBeyondTheEdge)
{
    auto bullet = std::make_shared<double>(-1);
    HeroRun run = RunHero(Level({Record(8, 400, kStandY, {{"image_angle", 180}})}, 100, kStandY), 150,
                          [bullet](int k, int, CInstance* h) {
                              if (k == 10) SetBuiltin(h, VAR_x, 300);
                              if (k == 5) {
                                  *bullet = MakeInstance(472, 100, 19);
                                  SetBuiltin(Instance_FindById(int32_t(*bullet)), VAR_direction, 0);
                              }
                              CInstance* b = *bullet > 0 ? Instance_FindById(int32_t(*bullet)) : nullptr;
                              return TakeKill() + " t=" + Number(OwnNumber(All(18).front(), OWN_t)) +
                                     " bx=" + (b ? Number(Builtin(b, VAR_x)) : std::string("gone"));
                          });
    const gameharness::Result& r = run.result;
    ASSERT_TRUE(r.ended) << r.out;
    int engaged = -1;
    for (const auto& [k, t] : Series(run, "t"))
        if (engaged < 0 && k > 0 && t == 13) engaged = k;
    ASSERT_EQ(engaged, 11) << Dump(r);
    EXPECT_EQ(SoundSteps(r, 7), (std::vector<int>{engaged + 30, engaged + 73, engaged + 116})) << Dump(r);
    EXPECT_FALSE(SoundSteps(r, 2).empty()) << "bullets hit the hero";
    std::vector<std::string> flight;
    for (int k = 5; k <= 9; ++k) flight.push_back(run.at[k].at("bx"));
    EXPECT_EQ(flight, (std::vector<std::string>{"472", "476", "480", "484", "gone"}));
}

// The hero is seen in step N = 1: the warning sound in N + 1 and the shot in
// N + 30, whether or not the hero has stepped off the line onto a ledge; the
// beam kills only a hero on the line.
TEST(GameplayE2E, TheLaserShootsThirtyStepsAfterSeeingTheHero)
{
    for (const bool leave : {false, true}) {
        const PlayLevel level =
            Level({Record(11, 400, kStandY, {{"image_angle", 180}}), Record(0, 100, 100)}, 100, kStandY);
        HeroRun run = RunHero(level, 60, [leave](int k, int, CInstance* h) {
            if (leave && k == 5) {
                SetBuiltin(h, VAR_x, 100);
                SetBuiltin(h, VAR_y, 84);
            }
            CInstance* gun = All(15).front();
            return " detected=" + Number(OwnNumber(gun, OWN_detected)) + " beams=" + Count(16) +
                   " kill=" + Number(GlobalNumber(OWN_kill));
        });
        const gameharness::Result& r = run.result;
        ASSERT_TRUE(r.ended) << r.out;
        int seen = -1;
        for (const auto& [k, d] : Series(run, "detected"))
            if (seen < 0 && d == 1) seen = k;
        ASSERT_EQ(seen, 1) << Dump(r);
        // Later charges (a dead hero still stands on the line) are not counted.
        auto until = [seen](std::vector<int> steps) {
            steps.erase(std::remove_if(steps.begin(), steps.end(), [seen](int k) { return k > seen + 30; }), steps.end());
            return steps;
        };
        EXPECT_EQ(until(SoundSteps(r, 1)), std::vector<int>{seen + 1}) << leave;
        EXPECT_EQ(until(SoundSteps(r, 10)), std::vector<int>{seen + 30}) << leave;
        EXPECT_EQ(Get(run.at[seen + 29], "beams"), 0);
        EXPECT_EQ(Get(run.at[seen + 30], "beams"), 1);
        EXPECT_EQ(Get(run.at[seen + 45], "beams"), 0) << "the beam shrinks away";
        EXPECT_EQ(Get(run.at[seen + 29], "kill"), 0);
        EXPECT_EQ(Get(run.at[seen + 30], "kill"), leave ? 0 : 1) << leave;
        EXPECT_EQ(Get(run.at[seen + 45], "dead"), leave ? 0 : 1) << leave;
    }
}

// start_time 0 and time 0.05: Alarm 0 in the second step of play sets
// alarm 1 to 6, which the same alarm stage already counts down, so the first
// bullet comes in the 6th step from Alarm 0's (step 7); then one every 6. A
// pause of steps 23 to 27 holds the 2 steps left and play resumes with them.
TEST(GameplayE2E, TheGunWallFiresOnItsTimerAndResumesAfterAPause)
{
    const PlayLevel level =
        Level({Record(16, 300, 100, {{"image_angle", 90}, {"start_time", 0}, {"time", 0.05}})}, 100, kStandY);
    HeroRun run = RunHero(level, 75, [](int k, int, CInstance*) {
        if (k == 22) Global_SetReal(OWN_pause, 1);
        if (k == 27) Global_SetReal(OWN_pause, 0);
        return std::string();
    });
    const gameharness::Result& r = run.result;
    ASSERT_TRUE(r.ended) << r.out;
    std::vector<int> shots = SoundSteps(r, 7);
    ASSERT_GE(shots.size(), 7u) << Dump(r);
    shots.resize(7);
    EXPECT_EQ(shots, (std::vector<int>{7, 13, 19, 30, 36, 42, 48})) << Dump(r);
}

// A base with spawn_saw 1 and vertical scale 2 makes its blade 30 pixels up;
// a walking saw heading right turns 15 pixels before a block; another walks
// into the hero and kills it only once its blade's circle reaches it.
TEST(GameplayE2E, SawsBasesAndWalkingSaws)
{
    const PlayLevel level = Level({Record(6, 300, 100, {{"spawn_saw", 1}, {"image_yscale", 2}}),
                                   Record(15, 40, kStandY, {{"start_in", 0}, {"obj_speed", 2}}), Record(0, 100, kStandY),
                                   Record(15, 200, kStandY, {{"start_in", 0}, {"obj_speed", 1}})},
                                  240, kStandY);
    HeroRun run = RunHero(level, 80, [](int, int, CInstance* h) {
        std::string words;
        for (CInstance* saw : All(10))
            words += " blade=" + Number(saw->m_x) + "," + Number(saw->m_y) + "," +
                     Number(Builtin(saw, VAR_image_xscale)) + "," + Number(Builtin(saw, VAR_image_yscale));
        for (CInstance* m : All(21)) {
            const bool first = RValue_GetReal(RValue_ArrayElementPtr(Own_Ref(m, OWN_init_pos), 0)) < 100;
            const std::string which = first ? "a" : "b";
            words += " " + which + "x=" + Number(m->m_x) + " " + which + "dir=" + Number(OwnNumber(m, OWN_dir));
        }
        return words + " blades=" + Count(10) + " left=" + Number(h->m_x - 8);
    });
    const gameharness::Result& r = run.result;
    ASSERT_TRUE(r.ended) << r.out;
    EXPECT_EQ(run.at[1].at("blades"), "1");
    EXPECT_EQ(run.at[1].at("blade"), "300,70,1,2");

    int turn = -1;
    for (const auto& [k, d] : Series(run, "adir"))
        if (turn < 0 && k > 0 && d == -1) turn = k;
    ASSERT_GT(turn, 0) << Dump(r);
    // The right line reaches the block's left edge (92) from this far.
    const double gap = 92 - (Get(run.at[turn], "ax") + 2);  // the turning step moved it back by 2 already
    EXPECT_GE(gap, 13) << Dump(r);
    EXPECT_LE(gap, 15) << Dump(r);

    int death = -1, touching = -1;
    for (const auto& [k, w] : run.at) {
        if (death < 0 && Get(w, "dead") == 1) death = k;
        if (touching < 0 && Get(w, "bx") + 7 >= Get(w, "left")) touching = k;
    }
    ASSERT_GT(death, 0) << Dump(r);
    EXPECT_LT(touching, death) << "the base's body touches the hero first without harm";
    EXPECT_GE(Get(run.at[death], "bx") + 6, Get(run.at[death], "left")) << "the circle reaches the hero";
}

// Frames while the attempt waits: letters draw their symbols at their
// offsets, the sight line's dots only inside the view, the placeholder marker
// shows only near the hero, and a bullet made before the start lives 2 steps.
TEST(GameplayE2E, LettersDotsMarkersAndEarlyBulletsWhileTheAttemptWaits)
{
    PlayLevel level = Level({Record(18, 100, 150, {{"symbol", 1}}), Record(18, 140, 150, {{"symbol", 10}}),
                             Record(11, 60, 60), Record(42, 120, kStandY), Record(42, 300, kStandY)},
                            100, kStandY);
    Plan plan;
    plan.play = level;
    plan.playFrames = 40;
    plan.playFrom = [] { return Hero() != nullptr; };  // after the level loader
    auto clock = std::make_shared<HeroClock>();
    clock->waitFrames = kNeverStart;
    auto bullet = std::make_shared<double>(-1);
    plan.probe = [clock, bullet](int frame) {
        if (frame == 1) WatchSprites({103, 70});
        Global_SetReal(OWN_x_camera, 100);
        Global_SetReal(OWN_y_camera, 0);
        const int k = clock->Tick(frame);
        if (k < 0) return;
        if (k == 2) *bullet = MakeInstance(240, 40, 19);
        std::string markers;
        for (CInstance* m : All(8)) markers += Number(m->m_x) + ":" + Number(Builtin(m, VAR_image_alpha)) + ",";
        Probe("wait k=" + std::to_string(k) + " markers=" + markers +
              " bullet=" + (*bullet > 0 && Instance_FindById(int32_t(*bullet)) ? "1" : "0"));
    };
    const gameharness::Result r = gameharness::Run(plan);
    ASSERT_TRUE(r.ended) << r.out;
    std::map<int, std::map<std::string, std::string>> at;
    for (auto& w : Lines(r, "wait ")) at[int(Get(w, "k"))] = w;
    ASSERT_GE(at.size(), 10u) << Dump(r);
    const std::string markers = at[5].at("markers");
    EXPECT_NE(markers.find("120:1,"), std::string::npos) << markers;
    EXPECT_NE(markers.find("300:0,"), std::string::npos) << markers;
    EXPECT_EQ(at[3].at("bullet"), "1");
    EXPECT_EQ(at[4].at("bullet"), "0") << "gone two steps after it was made";

    std::set<std::string> symbols, dots;
    for (auto& w : Lines(r, "drawn ")) {
        if (w.at("sprite") == "103") symbols.insert(w.at("frame") + "@" + w.at("x") + "," + w.at("y"));
        if (w.at("sprite") == "70") dots.insert(w.at("x") + "," + w.at("y"));
    }
    EXPECT_EQ(symbols, (std::set<std::string>{"1@100,145", "10@140.5,145.5"}));
    std::set<std::string> inside;
    for (int i = 7; i <= 46; ++i) inside.insert(Number(60 + 6 * i) + ",60");
    EXPECT_EQ(dots, inside) << "strictly inside the view from x 100 to 340";
}
