// Test runs in the editor room: the snapshot's keys by kind, the refusal
// without a player and its 180 steps, the start (cameras, play objects,
// room size, controller gone, editor instances kept), the end (play objects
// gone, a controller back with what the run carried, sounds, zoom) and the
// way back into editing that reads no file.
#include "EditorTool_Fixture.h"

#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "bridge/Bridge_Units_Decl.h"
#include "editor/Editor_Glue.h"
#include "editor/Editor_TestRun.h"
#include "gameplay/Gameplay_Glue.h"
#include "levels/Level_Records.h"
#include "runtime/Function_Registry.h"

using namespace bridge;

namespace {

constexpr double kCamera = 24, kEditor = 32, kHero = 1, kMarkerKind = 33;

std::vector<double> s_stopped;
void StopSound(RValue& r, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc > 0) s_stopped.push_back(RValue_GetReal(&args[0]));
    RValue_Release(&r);
    RValue_InitReal(&r, 0);
}

struct TestRunTest : EditorToolTest {
    // What the start-up controllers give the play room's controller and the
    // hero before any room of the game runs.
    void SetUp() override
    {
        EditorToolTest::SetUp();
        for (auto [v, d] : {std::pair{OWN_ideal_width, 480.0}, {OWN_ideal_height, 270.0}, {OWN_resolution, 1.0}})
            Global_SetReal(v, d);
        Temp white("ffffff");
        Global_Set(OWN_hex_col, &white.value);
    }
    static double Count(double object) { return play::Fn(nullptr, FN_instance_number, {object}); }
    static CInstance* Find(double object, double n = 0)
    {
        return play::ById(play::Fn(nullptr, FN_instance_find, {object, n}));
    }
    static double Element(CInstance* inst, OwnName v, int32_t i) { return play::OwnElement(inst, v, i); }
    static void SetText(CInstance* inst, OwnName v, const char* text) { play::SetOwnText(inst, v, text); }
    static void Language(const char* language)
    {
        Temp l(language);
        Global_Set(OWN_languaje, &l.value);
    }
    // The lists a loaded level leaves on the controller, the selected type
    // and the password.
    void Loaded(std::initializer_list<double> ids)
    {
        play::SetOwnArray(editor, OWN_obj_id_arr, ids);
        play::SetOwnArray(editor, OWN_init_obj_id_arr, ids);
        Set(editor, OWN_type, 7);
        SetText(editor, OWN_lvl_pass, " | secret");
    }
    void Start()
    {
        Set(editor, OWN_player_nmb, 1);
        editor::Chain_TestStart(editor);
    }
    static void End(CInstance* camera)
    {
        Temp r;
        lxs_Script_scr_end_new_test(camera, camera, &r.value, 0, nullptr);
    }
    // Where the player start that instance_find gives last stands.
    static double LastPlayerX()
    {
        double x = 0;
        for (int i = 0; i < Tools(); ++i)
            if (Own(ToolAt(i), OWN_type) == 1) x = Var(ToolAt(i), VAR_x);
        return x;
    }
    // The camera standing at x.
    static CInstance* CameraAt(double x)
    {
        for (int i = 0; i < Count(kCamera); ++i)
            if (Var(Find(kCamera, i), VAR_x) == x) return Find(kCamera, i);
        return nullptr;
    }
    // The keys of a snapshot text.
    static std::set<std::string> Keys(const std::string& text)
    {
        std::set<std::string> keys;
        for (const char* k : kLevelRecordKeys)
            if (text.find(std::string("\"") + k + "\"") != std::string::npos) keys.insert(k);
        return keys;
    }
};

TEST_F(TestRunTest, SnapshotKeysFollowTheKindAndTheSecondPlayerHasNoText)
{
    const std::set<std::string> base = {"x", "y", "obj_type"};
    const std::set<std::string> placed = {"x", "y", "obj_type", "image_xscale", "image_yscale", "image_angle",
                                          "depth"};
    auto with = [](std::set<std::string> s, std::initializer_list<const char*> more) {
        for (const char* k : more) s.insert(k);
        return s;
    };
    const struct {
        double type;
        std::set<std::string> keys;
    } cases[] = {
        {0, with(placed, {"ID"})},
        {1, with(base, {"gr", "player_2_x", "player_2_y", "pant_div"})},
        {-1, base},
        {3, with(placed, {"time"})},
        {6, with(placed, {"spawn_saw"})},
        {8, with(placed, {"time"})},
        {9, with(placed, {"time"})},
        {12, placed},
        {14, with(placed, {"tp", "obj_speed", "start_in", "gr"})},
        {15, with(placed, {"obj_speed", "start_in", "gr"})},
        {16, with(placed, {"time", "start_time"})},
        {18, with(placed, {"symbol"})},
    };
    for (const auto& c : cases) Tool(16 * c.type, 32, c.type);
    CInstance* second = Tool(400, 32, 1);
    Set(second, OWN_is_scnd_player, 1);
    CInstance* camera = nullptr;
    const std::vector<std::string> texts = editor::TestRun_Snapshot(editor, &camera);
    ASSERT_EQ(texts.size(), std::size(cases));
    std::set<double> seen;
    for (const std::string& text : texts) {
        LevelRecord r;
        std::string why;
        ASSERT_EQ(LevelRecord_Parse(text.c_str(), false, Own_Ref(editor, OWN_dp), &r, &why), RECORD_VALUES) << why;
        seen.insert(r.type);
        for (const auto& c : cases) {
            if (c.type != r.type) continue;
            EXPECT_EQ(Keys(text), c.keys) << "type " << c.type;
        }
    }
    EXPECT_EQ(seen.size(), std::size(cases));
    // A camera at each player; the run's is the one of the player found last.
    ASSERT_EQ(Count(kCamera), 2);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(Var(camera, VAR_x), LastPlayerX());
}

TEST_F(TestRunTest, WithoutAPlayerTheStageSaysSoFor180StepsInTheLanguageAndStartsNothing)
{
    const struct {
        const char* language;
        const char* text;
    } cases[] = {
        {"Español", "Necesitas un jugador para testear"},
        {"Inglés", "You need a player to test"},
        {"Portugués", "Você precisa de um jogador para testar"},
        {"Klingon", "Preparing test..."},
    };
    Tool(0, 0, 12);
    for (const auto& c : cases) {
        Language(c.language);
        SetText(editor, OWN_tt, "Preparing test...");
        Set(editor, OWN_test, 1);
        Set(editor, OWN_start_opt, 0);
        editor::Chain_TestStart(editor);
        EXPECT_EQ(Text(editor, OWN_tt), c.text) << c.language;
        EXPECT_EQ(Own(editor, OWN_test), 0);
        EXPECT_EQ(Own(editor, OWN_start_opt), 1);
        EXPECT_EQ(Element(editor, OWN_timer, editor::STAGE_CLOSING), 180);
        EXPECT_EQ(Count(kCamera), 0);
        EXPECT_TRUE(Exists(Id(editor)));
    }
    // Any other language becomes English from then on.
    Temp language;
    Global_Get(OWN_languaje, &language.value);
    EXPECT_STREQ(RValue_GetStringText(&language.value), "Inglés");
    // Through the chain: the stage runs in the pass that counts its slot
    // down, and the message stays until the 180th pass clears it.
    SetText(editor, OWN_tt, "");
    Set(editor, OWN_test, 1);
    play::SetOwnElement(editor, OWN_timer, editor::STAGE_CLOSING, 0);
    play::SetOwnElement(editor, OWN_timer, editor::STAGE_TEST_START, 1);
    for (int pass = 1; pass < 180; ++pass) editor::Chain_Countdown(editor);
    EXPECT_EQ(Text(editor, OWN_tt), "You need a player to test");
    editor::Chain_Countdown(editor);
    EXPECT_EQ(Text(editor, OWN_tt), "");
}

TEST_F(TestRunTest, StartMakesACameraPerPlayerThePlayObjectsAtTheirDepthsAndTheRoomSizeThenTheControllerGoes)
{
    CInstance* player = Tool(96, 160, 1);
    Set(player, OWN_gr, -1);
    play::SetOwnArray(editor, OWN_player_2, {300, 160, 1});
    CInstance* block = Tool(32, 192, 0);
    SetVar(block, VAR_image_xscale, 2);
    SetVar(block, VAR_image_angle, 90);
    Set(block, OWN__depth, 5);
    Set(block, OWN_ID, 3);
    CInstance* gun = Tool(64, 64, 8);
    Set(gun, OWN_time, 1.5);
    Set(gun, OWN__depth, -3);
    Tool(768, 496, -1);
    CInstance* second = Tool(300, 160, 1);
    Set(second, OWN_is_scnd_player, 1);
    Loaded({Id(player), Id(block), Id(gun)});
    const int tools = Tools();
    Start();

    ASSERT_EQ(Count(kCamera), 2);
    CInstance* run = CameraAt(LastPlayerX());
    ASSERT_NE(run, nullptr);
    for (CInstance* camera : {Find(kCamera, 0), Find(kCamera, 1)}) {
        EXPECT_EQ(Element(camera, OWN_obj_id_arr, 2), Id(gun));
        EXPECT_EQ(Element(camera, OWN_init_obj_id_arr, 0), Id(player));
        EXPECT_EQ(Own(camera, OWN_type), 7);
        EXPECT_EQ(Text(camera, OWN_lvl_pass), " | secret");
    }
    // One hero: the second player comes from the first player's record.
    ASSERT_EQ(Count(kHero), 1);
    CInstance* hero = Find(kHero);
    EXPECT_EQ(Var(hero, VAR_x), 96);
    EXPECT_EQ(Var(hero, VAR_depth), -10);
    EXPECT_EQ(Own(hero, OWN_grav), -1);
    EXPECT_EQ(Element(hero, OWN_player_2, 0), 300);
    EXPECT_EQ(Element(hero, OWN_player_2, 1), 160);
    EXPECT_EQ(Own(hero, OWN_pant_div), 1);
    EXPECT_EQ(Own(hero, OWN_camera_id), Id(run));

    CInstance* solid = Find(0);
    ASSERT_NE(solid, nullptr);
    EXPECT_EQ(Var(solid, VAR_depth), 5);
    EXPECT_EQ(Var(solid, VAR_image_xscale), 2);
    EXPECT_EQ(Var(solid, VAR_image_angle), 90);
    EXPECT_EQ(Own(solid, OWN_ID), 3);
    CInstance* shooter = Find(18);
    ASSERT_NE(shooter, nullptr);
    EXPECT_EQ(Own(shooter, OWN_time), 1.5);
    EXPECT_EQ(Var(shooter, VAR_depth), -3);
    CInstance* marker = Find(kMarkerKind);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(Var(marker, VAR_depth), -257);
    EXPECT_EQ(Var(block, VAR_room_width), 768);
    EXPECT_EQ(Var(block, VAR_room_height), 496);

    EXPECT_FALSE(Exists(Id(editor)));
    EXPECT_EQ(Tools(), tools);
    EXPECT_EQ(Var(block, VAR_x), 32);
    EXPECT_EQ(Own(block, OWN_type), 0);
}

TEST_F(TestRunTest, APlayerRecordWithoutTheSecondPlayerGivesTheHeroZeros)
{
    Tool(96, 160, 1);
    Tool(200, 160, 12);
    Start();
    CInstance* hero = Find(kHero);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(Own(hero, OWN_pant_div), 0);
    EXPECT_EQ(Own(hero, OWN_camera_id), Id(Find(kCamera)));
    EXPECT_EQ(Count(play::OBJ_FINAL_DOOR), 1);
    EXPECT_EQ(Count(kCamera), 1);
}

struct TestRunEndTest : TestRunTest {
    CInstance* camera = nullptr;
    void SetUp() override
    {
        TestRunTest::SetUp();
        Function_Replace("audio_stop_sound", StopSound);
        s_stopped.clear();
        play::Destroy(editor);
        camera = play::Make(nullptr, 120, 80, kCamera);
        ASSERT_NE(camera, nullptr);
        play::SetOwnArray(camera, OWN_obj_id_arr, {101, 102});
        play::SetOwnArray(camera, OWN_init_obj_id_arr, {101, 102, 103});
        Set(camera, OWN_type, 9);
        SetText(camera, OWN_lvl_pass, " | run");
        play::SetOwnArray(camera, OWN_player_path, {4, 5, 6});
    }
    static CInstance* Back() { return Find(kEditor); }
};

TEST_F(TestRunEndTest, EndRemovesThePlayObjectsAndTheCameraAndBringsBackOneControllerWithWhatTheRunCarried)
{
    // One of each play kind, the run's extras among them.
    std::vector<double> kinds;
    for (int type = -1; type <= 18; ++type) {
        Temp t(static_cast<double>(type));
        kinds.push_back(LevelRecord_ObjectOf(&t.value));
    }
    for (double extra : {19.0, 14.0, 28.0, 16.0}) kinds.push_back(extra);
    for (double kind : kinds)
        if (kind != kMarkerKind) play::Make(nullptr, 500, 500, kind);
    Tool(0, 0, 0);
    Temp sounds;
    for (int32_t i = 0; i < 4; ++i) {
        Temp s(200.0 + i);
        RValue_SetArrayElement(&sounds.value, &s.value, i);
    }
    Global_Set(OWN_aud, &sounds.value);
    Global_SetReal(OWN_snd_length, 4);
    Global_SetReal(OWN_zm, 1);
    End(camera);

    for (double kind : kinds) EXPECT_EQ(Count(kind), 0) << "object " << kind;
    EXPECT_EQ(Tools(), 1);
    EXPECT_EQ(Count(kCamera), 0);
    ASSERT_EQ(Count(kEditor), 1);
    CInstance* back = Back();
    EXPECT_EQ(Var(back, VAR_x), 120);
    EXPECT_EQ(Own(back, OWN_test), 1);
    EXPECT_EQ(Own(back, OWN_xp1), -1);
    EXPECT_EQ(Own(back, OWN_xp2), play::G(OWN_ideal_width) + 1);
    EXPECT_EQ(Text(back, OWN_lvl_pass), " | run");
    EXPECT_EQ(Element(back, OWN_player_path, 2), 6);
    EXPECT_EQ(Element(back, OWN_obj_id_arr, 1), 102);
    EXPECT_EQ(Element(back, OWN_init_obj_id_arr, 2), 103);
    EXPECT_EQ(Own(back, OWN_type), 9);
    EXPECT_EQ(Own(back, OWN_obj_max), -1);
    EXPECT_EQ(s_stopped, (std::vector<double>{200, 202, 203}));
    EXPECT_EQ(play::G(OWN_zm), 2);
}

TEST_F(TestRunEndTest, ASecondCameraEndingTheRunOnlyRemovesItself)
{
    CInstance* other = play::Make(nullptr, 300, 80, kCamera);
    ASSERT_NE(other, nullptr);
    End(camera);
    ASSERT_EQ(Count(kEditor), 1);
    const double first = Id(Back());
    Global_SetReal(OWN_zm, 1);
    s_stopped.clear();
    End(other);
    EXPECT_EQ(Count(kEditor), 1);
    EXPECT_EQ(Id(Back()), first);
    EXPECT_EQ(Count(kCamera), 0);
    EXPECT_TRUE(s_stopped.empty());
    EXPECT_EQ(play::G(OWN_zm), 1);
}

TEST_F(TestRunTest, AFullRunGivesTheEditorBackWithItsInstancesAndReadsNoFile)
{
    CInstance* player = Tool(96, 160, 1);
    CInstance* exit = Tool(200, 160, 12);
    Loaded({Id(player), Id(exit)});
    // A level that is not there: the way back must not look for it.
    Temp name("missing level\\");
    Global_Set(OWN_level_name, &name.value);
    Start();
    ASSERT_EQ(Count(kCamera), 1);
    End(Find(kCamera));
    ASSERT_EQ(Count(kEditor), 1);
    CInstance* back = Find(kEditor);
    Global_SetReal(OWN_can_create, 0);
    editor::Chain_Countdown(back);
    editor::Chain_Countdown(back);
    EXPECT_EQ(Own(back, OWN_test), 0);
    EXPECT_EQ(Own(back, OWN_loaded), 1);
    EXPECT_EQ(Own(back, OWN_start_opt), 1);
    EXPECT_EQ(play::G(OWN_can_create), 1);
    // Nothing to load: the loading stage is not armed and no record is read.
    EXPECT_EQ(Element(back, OWN_timer, editor::STAGE_LOADING), 0);
    EXPECT_EQ(Own(back, OWN_obj_nmb), 0);
    EXPECT_EQ(Tools(), 2);
    EXPECT_TRUE(Exists(Id(player)));
    EXPECT_EQ(Own(back, OWN_type), 7);
    EXPECT_EQ(Element(back, OWN_obj_id_arr, 1), Id(exit));
    EXPECT_EQ(Count(kHero), 0);
    EXPECT_EQ(Count(play::OBJ_FINAL_DOOR), 0);
}

}  // namespace
