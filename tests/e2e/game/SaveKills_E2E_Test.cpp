// The game killed (SIGKILL, as a power cut stops it) at 100 random moments
// while it saves a level or its settings. One run makes the level "Fresh" in
// the browser and opens it in the editor; from there the running game forks
// copies of itself. Each copy places one more block and saves with Ctrl+S,
// or writes the settings over and over through the ini built-ins, and is
// killed after a random delay measured from the start of its save. After
// every kill the game reads what the copy left, as its browser and editor
// would (recovering an interrupted save first): the level must be the one
// before the save or the one after it, whole, and the settings file must
// hold every setting, with at most the one being changed not yet changed.
// The game renders on its own thread only and without audio, so a forked
// copy holds every thread it needs.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <poll.h>
#include <random>
#include <signal.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Editor_Runs.h"
#include "Game_Harness.h"
#include "bridge/Bridge_Code.h"
#include "gameplay/Gameplay_Glue.h"
#include "levels/Level_Files.h"
#include "levels/Level_SafeSave.h"
#include "library/ini/IniFile.h"
#include "shell/Runner_State.h"
#include "world/Room_Switch.h"

namespace fs = std::filesystem;
using gameharness::Probe;
using gameharness::Result;
using namespace editorruns;

namespace {

constexpr int kLevelKills = 50, kSettingsKills = 50;
constexpr unsigned kSeed = 20260118;
constexpr int kControl = 17, kKeyS = 83;
const fs::path kDiskLevel = "ludaxis/User levels/[ZQL] 0";
const fs::path kDiskSettings = "ludaxis/User_data.zqx";
constexpr const char* kSettings = "User_data.zqx";

// ---------------------------------------------------------------- in the child

using Records = std::map<int64_t, std::string>;

// The level as the browser and the editor find it: recovered first, then a
// saved header and every record it counts, each readable.
std::string ReadLevel(Records* records)
{
    LevelSave_Recover(kFresh);
    IniFile ini;
    if (!LevelHeader_Read(kFresh + "data.zqd", &ini)) return "no header";
    if (std::string(ini.ReadText("Controllers", "Saved", "")) != "1.000000") return "not saved";
    if (!LevelHeader_Damage(ini).empty()) return "damaged header";
    const int64_t count = std::atoll(ini.ReadText("Controllers", "Obj_nmb", "-1"));
    const std::string key = Level_RecordKey(ini.ReadText("Controllers", "Password", ""));
    for (int64_t n = 0; n < count; ++n)
        if (!Level_ReadDeciphered(kFresh + "Level\\" + Level_RecordFileName(n), key, &(*records)[n]))
            return "record " + std::to_string(n) + " missing";
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(kDiskLevel / "Level")) files += e.is_regular_file() ? 1 : 0;
    if (files != records->size()) return std::to_string(files) + " record files for " + std::to_string(count);
    return "";
}

std::map<std::string, std::string> Settings()
{
    std::map<std::string, std::string> keys;
    IniFile ini(kSettings, true);
    for (IniSection* s = ini.GetSections(); s; s = s->next)
        for (IniKey* k = s->keys; k; k = k->next) keys[std::string(s->name) + "/" + k->name] = k->value;
    return keys;
}

void Restore(const fs::path& from, const fs::path& to)
{
    fs::remove_all(to);
    fs::copy(from, to, fs::copy_options::recursive);
}

// What a forked copy does, frame after frame, until it is killed.
enum class Role { Game, LevelSaver, SettingsSaver };

struct Copy {
    Role role = Role::Game;
    int fd = -1;        // tells the game: 'b' the save begins, 'e' it is done
    int since = 0;      // the copy's first frame
};
Copy s_copy;

void Tell(char c)
{
    if (write(s_copy.fd, &c, 1) != 1) _exit(3);
}

void ClickRoom(int frame, double x, double y)
{
    gameharness::ClickAt(frame, x - play::G(bridge::OWN_x_camera), y - play::G(bridge::OWN_y_camera));
}

void LevelSaverFrame(int frame)
{
    const int t = frame - s_copy.since;
    if (t == 2) ClickRoom(frame, 402.7, 212.2);
    if (t == 8) gameharness::Key(kControl, true);
    if (t == 9) {
        gameharness::Key(kKeyS, true);
        Tell('b');
    }
    if (t == 10) gameharness::Key(kKeyS, false);
    if (t == 11) gameharness::Key(kControl, false);
    CInstance* e = Find(kEditor, 0);
    const char* tt = e ? RValue_GetStringText(bridge::Own_Ref(e, bridge::OWN_tt)) : nullptr;
    if (t > 11 && tt && std::string(tt) == "Done") {
        Tell('e');
        _exit(0);
    }
}

// The settings saved as the game saves them: open, change, close.
void SettingsSaver()
{
    Tell('b');
    for (double value = 1000;; ++value) {
        bridge::Temp r, file(kSettings), section("editor_settings"), key("grid_size"), v(value);
        bridge::Call(nullptr, nullptr, bridge::FN_ini_open, &r.value, &file.value);
        bridge::Call(nullptr, nullptr, bridge::FN_ini_write_real, &r.value, &section.value, &key.value, &v.value);
        bridge::Call(nullptr, nullptr, bridge::FN_ini_close, &r.value);
    }
}

// Forks a copy in `role`; the copy returns into the frame loop (or saves
// the settings at once), the game gets its pid and the end of its pipe.
pid_t Fork(Role role, int frame, int* fd)
{
    int fds[2];
    if (pipe(fds) != 0) return -1;
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        close(fds[0]);
        s_copy = {role, fds[1], frame};
        if (role == Role::SettingsSaver) SettingsSaver();
        return 0;
    }
    close(fds[1]);
    *fd = fds[0];
    return pid;
}

// The next byte of the copy's pipe within 20 s; 0 when none came.
char Hear(int fd)
{
    pollfd p{fd, POLLIN, 0};
    char c = 0;
    if (poll(&p, 1, 20000) == 1 && read(fd, &c, 1) != 1) c = 0;
    return c;
}

using Clock = std::chrono::steady_clock;

// Runs a copy to the end of its save; the time its save took.
double Calibrate(int frame)
{
    int fd = -1;
    const pid_t pid = Fork(Role::LevelSaver, frame, &fd);
    if (pid == 0) return -1;
    double seconds = 0;
    if (Hear(fd) == 'b') {
        const Clock::time_point begun = Clock::now();
        if (Hear(fd) == 'e') seconds = std::chrono::duration<double>(Clock::now() - begun).count();
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(fd);
    return seconds;
}

// Starts a copy, kills it a random time into its save (up to `window`
// seconds, a little longer than a save takes, so some kills find it done);
// false in the copy, which goes on with its frames.
bool KillOne(Role role, int frame, double window, std::mt19937* random, double* delay)
{
    int fd = -1;
    const pid_t pid = Fork(role, frame, &fd);
    if (pid == 0) return false;
    *delay = -1;
    if (Hear(fd) == 'b') {
        *delay = std::uniform_real_distribution<double>(0, window)(*random);
        std::this_thread::sleep_for(std::chrono::duration<double>(*delay));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(fd);
    return true;
}

std::string Verdict(const Records& level, const Records& before, const Records& after, const std::string& broken)
{
    if (!broken.empty()) return "broken (" + broken + ")";
    if (level == before) return "old";
    if (level == after) return "new";
    return "broken (neither)";
}

// The whole loop, inside one frame of the game: it renders nothing meanwhile.
void KillLoop(int frame)
{
    Records before, after;
    Probe("before " + ReadLevel(&before));
    const fs::path pristine = "pristine", settings = "pristine_settings";
    fs::copy(kDiskLevel, pristine, fs::copy_options::recursive);
    fs::copy_file(kDiskSettings, settings);
    const double save = Calibrate(frame);
    if (save < 0) return;  // the copy
    Probe("save takes " + std::to_string(save) + " s");
    Probe("after " + ReadLevel(&after));
    std::mt19937 random(kSeed);
    for (int k = 0; k < kLevelKills; ++k) {
        Restore(pristine, kDiskLevel);
        double delay = 0;
        if (!KillOne(Role::LevelSaver, frame, save * 1.5, &random, &delay)) return;
        Records level;
        const std::string broken = ReadLevel(&level);
        Probe("level kill " + std::to_string(k) + " at " + std::to_string(delay) + " s: " +
              Verdict(level, before, after, broken));
    }
    const std::map<std::string, std::string> keys = Settings();
    for (int k = 0; k < kSettingsKills; ++k) {
        double delay = 0;
        // A settings save takes a few milliseconds; the copy makes one
        // after another, so the kill lands in the first few.
        if (!KillOne(Role::SettingsSaver, frame, 0.03, &random, &delay)) return;
        std::map<std::string, std::string> now = Settings();
        const std::string changed = now["editor_settings/grid_size"];
        std::map<std::string, std::string> rest = now;
        rest.erase("editor_settings/grid_size");
        std::map<std::string, std::string> restBefore = keys;
        restBefore.erase("editor_settings/grid_size");
        const bool whole = rest == restBefore && (changed.empty() || changed == keys.at("editor_settings/grid_size") ||
                                                  std::atof(changed.c_str()) >= 1000);
        Probe("settings kill " + std::to_string(k) + " at " + std::to_string(delay) + " s: " +
              (whole ? "whole" : "broken (" + std::to_string(now.size()) + " keys, grid_size " + changed + ")"));
        fs::copy_file(settings, kDiskSettings, fs::copy_options::overwrite_existing);
    }
    Probe("kills done");
    g_Running = 0;
}

struct Editing {
    int loadedAt = -1;
} s_edit;

void RoadFrame(int frame)
{
    gameharness::ClickUps(frame);
    if (s_copy.role == Role::LevelSaver) return LevelSaverFrame(frame);
    if (g_RoomIndex == kIntroRoom) bridge::CallDo(nullptr, nullptr, bridge::FN_room_goto, double(kMenuRoom));
    if (g_RoomIndex == kMenuRoom && MenuRoad(frame, true) == 0) {
        gameharness::Editor_MarkHintSeen();
        // A setting of its own the game keeps, so the settings file exists.
        bridge::Temp r, file(kSettings), section("editor_settings"), key("grid_size"), v(16);
        bridge::Call(nullptr, nullptr, bridge::FN_ini_open, &r.value, &file.value);
        bridge::Call(nullptr, nullptr, bridge::FN_ini_write_real, &r.value, &section.value, &key.value, &v.value);
        bridge::Call(nullptr, nullptr, bridge::FN_ini_close, &r.value);
    }
    if (g_RoomIndex != kEditorRoom) return;
    CInstance* e = Find(kEditor, 0);
    if (!e || !play::True(play::Own(e, bridge::OWN_loaded))) return;
    if (s_edit.loadedAt < 0) s_edit.loadedAt = frame;
    if (frame == s_edit.loadedAt + 3) KillLoop(frame);
}

// ---------------------------------------------------------------- in the parent

TEST(SaveKillsE2E, EveryKillWhileSavingLeavesTheLevelOldOrNewAndTheSettingsWhole)
{
    // Rendering on the game's own thread: a forked copy has no other.
    const char* threads = getenv("LP_NUM_THREADS");
    const std::string oldThreads = threads ? threads : "";
    setenv("LP_NUM_THREADS", "0", 1);
    gameharness::Plan plan = EditorPlan(100000, RoadFrame);
    plan.arguments.push_back("-noaudio");
    plan.seconds = 240;
    const Result r = gameharness::Run(plan);
    if (threads) setenv("LP_NUM_THREADS", oldThreads.c_str(), 1);
    else unsetenv("LP_NUM_THREADS");

    ASSERT_TRUE(r.ended) << gameharness::All(r);
    EXPECT_EQ(gameharness::Find(r, "before "), "") << gameharness::All(r);
    EXPECT_EQ(gameharness::Find(r, "after "), "");
    EXPECT_NE(gameharness::Find(r, "save takes "), "0.000000 s");
    EXPECT_EQ(gameharness::Find(r, "kills done"), "") << gameharness::All(r);
    int old = 0, fresh = 0, whole = 0;
    for (const std::string& line : r.probes) {
        if (line.rfind("level kill ", 0) == 0) {
            const bool isOld = line.find(": old") != std::string::npos, isNew = line.find(": new") != std::string::npos;
            EXPECT_TRUE(isOld || isNew) << line;
            old += isOld;
            fresh += isNew;
        }
        if (line.rfind("settings kill ", 0) == 0) {
            EXPECT_NE(line.find(": whole"), std::string::npos) << line;
            ++whole;
        }
    }
    std::printf("a level save takes %s; %d kills left the old level, %d the new one\n",
                gameharness::Find(r, "save takes ").c_str(), old, fresh);
    EXPECT_EQ(old + fresh, kLevelKills) << gameharness::All(r);
    EXPECT_EQ(whole, kSettingsKills);
    // The moments spread over the save: some kills come before it is done,
    // some after.
    EXPECT_GT(old, 0);
    EXPECT_GT(fresh, 0);
    std::error_code ec;
    fs::remove_all(r.folder, ec);
}

}  // namespace
