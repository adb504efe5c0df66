// The game as a player sees it: the real program (build/ludaxis on
// build/data.win) in a real window, full screen at 1920x1080 on an X server
// of the benchmark's own with a window manager, driven by the pointer to
// each screen: the title, the level browser (the list of the player's
// levels), a play room of 500 objects and the editor on a level of 2,000.
// The levels are written into the save area the program uses by the game's
// own level writer. The play room is measured in a running attempt: started
// by a key as a player starts it, the hero running along the floor with the
// direction key held, so the view scrolls; the editor once all its records
// are in. On each screen, for ten seconds: the presented frames
// (the program's frame log, one monotonic time after each swap), the
// frame-time percentiles, the frames over 20 ms, and the processor time per
// frame of the whole process (the software rasteriser's threads with it)
// and of its main thread alone (/proc). Of the frames over 20 ms, those in
// which the main thread ran for more than half the frame (the log gives its
// processor time beside each swap) are counted apart: those are the game's
// own work, the others waited on the rasteriser, the X server or the
// machine. The machine's load is printed beside them, and the share of the
// benchmark's processors' time the host took for other guests in the window
// (steal), since the rasteriser shares the processor with whatever else runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sched.h>
#include <unistd.h>

#include "Bench_Game.h"
#include "Game_Screen.h"

using namespace xsession;

namespace {

constexpr int kScreenW = 1920, kScreenH = 1080;
constexpr double kWindowSeconds = 10;
constexpr int kPlayObjects = 500, kEditorObjects = 2000;
// The list shows the levels in folder-name order, a row of 55 GUI pixels each.
const char* const kPlayFolder = "User levels\\[ZQL] 0\\";
const char* const kEditorFolder = "User levels\\[ZQL] 1\\";
const char* const kPassword = " | shown";
const char* const kRunKey = "Right";

std::string Record(double x, double y, int type)
{
    char text[128];
    std::snprintf(text, sizeof text, "{ \"x\": %g, \"y\": %g, \"obj_type\": %d, \"image_angle\": 0 }", x, y, type);
    return text;
}

// The marker, the hero and the exit (past the end of the rows, so the
// level is not left), then `objects` - 2 placed objects in rows of
// `columns`, `pitch` apart.
std::vector<std::string> Level(int objects, const std::vector<int>& kinds, int columns, int pitch)
{
    std::vector<std::string> r = {"{ \"x\": 768, \"y\": 496, \"obj_type\": -1 }",
                                  "{ \"x\": 240, \"y\": 120, \"obj_type\": 1, \"gr\": 1 }",
                                  Record(pitch * columns + 64, 120, 12)};
    for (int i = 0; i < objects - 2; ++i)
        r.push_back(Record(pitch * (i % columns), 160 + pitch * (i / columns), kinds[size_t(i) % kinds.size()]));
    return r;
}

// The game's save area with the two levels in it, made once: the game is
// started in this process (off screen) only to write them as it does.
bool PrepareArea(std::string& area, std::string& why)
{
    static std::string s_area, s_why;
    static bool s_done = false;
    if (!s_done) {
        s_done = true;
        if (BenchGame_Start("bench_frameshown", s_why)) {
            BenchGame_EditorHintSeen();
            // A floor of blocks (16 wide) two deep and about 4,000 long, for
            // the hero to run along for the whole window; the editor's level
            // mixes blocks with spikes, saws, springs, guns and lasers.
            BenchGame_WriteLevel(kPlayFolder, Level(kPlayObjects, {0}, (kPlayObjects - 2) / 2, 16), kPassword,
                                 "Play 500");
            BenchGame_WriteLevel(kEditorFolder,
                                 Level(kEditorObjects, {0, 0, 0, 0, 10, 2, 5, 0, 8, 11, 0, 4}, 50, 32), kPassword,
                                 "Editor 2000");
            const char* home = std::getenv("XDG_DATA_HOME");
            s_area = home ? home : "";
        }
    }
    area = s_area, why = s_why;
    return s_why.empty();
}

int64_t MonotonicMicroseconds()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// User plus system time in seconds from a /proc stat file.
double StatCpuSeconds(const std::string& path)
{
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double utime = 0, stime = 0;
    // After the name: state is field 3; utime and stime are 14 and 15.
    for (int n = 3; n <= 15 && fields >> field; ++n) {
        if (n == 14) utime = std::atof(field.c_str());
        if (n == 15) stime = std::atof(field.c_str());
    }
    return (utime + stime) / double(sysconf(_SC_CLK_TCK));
}

enum class Screen { None, Title, Browser, Play, Editor };

// The game on the desktop, moved from screen to screen as a player moves it.
class Player : public GameScreen {
    bool running = false;  // the run key held down

public:
    Screen at = Screen::None;
    std::string area, log;

    // After a window on the play room: false when its attempt ended in it
    // (the prompt back), so the window did not measure a running room.
    bool StillPlaying()
    {
        screen = x.Grab();
        return at != Screen::Play || !PromptShown(Gui());
    }

    bool Reach(Screen want, std::string& why)
    {
        if (at == want) return true;
        // The title leads to the browser, the browser to a level; anything
        // else starts the game again.
        const bool onTheWay = (want == Screen::Browser && at == Screen::Title) ||
                              ((want == Screen::Play || want == Screen::Editor) && at == Screen::Browser);
        if (!onTheWay && !Restart(why)) return false;
        if (want == Screen::Title) return true;
        if (at == Screen::Title && !ToBrowser(why)) return false;
        if (want == Screen::Browser) return true;
        return OpenLevel(want, why);
    }

private:
    bool Restart(std::string& why)
    {
        if (running) x.Key(kRunKey, false);
        running = false;
        game.Stop();
        at = Screen::None;
        if (!x.X() && !x.Start(kScreenW, kScreenH, &why)) return false;
        log = area + "/frames.log";
        std::remove(log.c_str());
        // As a player runs it: the rasteriser with its own number of threads.
        unsetenv("LP_NUM_THREADS");
        // LUDAXIS_BENCH_PLAYER names another build of the program (an older
        // one, to set its figures beside these on the same machine).
        const char* other = std::getenv("LUDAXIS_BENCH_PLAYER");
        if (!game.Start({other && *other ? other : LX_PLAYER_PATH},
                        {"DISPLAY=" + x.Name(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                         "XDG_DATA_HOME=" + area, "LUDAXIS_FRAME_LOG=" + log},
                        area))
            return why = "the game did not start", false;
        if (!WaitForWindow(30)) return why = "no window: " + game.Output(), false;
        if (!WaitFor(60, [&] { return FillsDisplay(); })) return why = "the window never filled the display", false;
        int clicks = 0;
        if (!PassIntro(&clicks, &why)) return false;
        at = Screen::Title;
        return true;
    }

    bool ToBrowser(std::string& why)
    {
        GuiMap m = Gui();
        x.Click(m.X(100), m.Y(m.height / 2 - 45));  // Play!
        if (!WaitForScreen([&](const GuiMap& g) { return ModeCardShown(g, false); }))
            return why = "no page of cards", false;
        x.Click(m.X(m.width - 19), m.Y(m.height / 2));
        if (!WaitForScreen([&](const GuiMap& g) { return ModeCardShown(g, true); }))
            return why = "no editor's card", false;
        x.Click(m.X(150), m.Y(m.height / 2));
        if (!WaitForScreen([&](const GuiMap& g) { return LevelListShown(g); }, 60, true))
            return why = "no list of levels", false;
        at = Screen::Browser;
        return true;
    }

    // Pixels of the last grab as bright as the game's white text, in a GUI
    // rectangle; as a count of GUI pixels, so the figures hold at any scale.
    double Bright(const GuiMap& m, double gx0, double gy0, double gx1, double gy1)
    {
        size_t n = 0;
        for (int y = std::max(0, m.Y(gy0)); y < std::min(screen.height, m.Y(gy1)); ++y)
            for (int x = std::max(0, m.X(gx0)); x < std::min(screen.width, m.X(gx1)); ++x) {
                const uint8_t* p = screen.At(x, y);
                n += p[0] >= 200 && p[1] >= 200 && p[2] >= 200;
            }
        return double(n) / (m.scale * m.scale);
    }

    // The editor's message line across the window's centre: while the level
    // opens it counts the records read ("N/M instances loaded..."), and it
    // is cleared once the last is in.
    bool MessageShown(const GuiMap& m)
    {
        return Bright(m, m.width / 2 - 40, m.height / 2 - 5, m.width / 2 + 40, m.height / 2 + 5) > 30;
    }

    // The editor takes one record a step, so 2,000 take a minute or more on
    // a loaded machine: its count must show, then be gone for good.
    bool EditorLoaded(std::string& why)
    {
        if (!WaitForScreen([&](const GuiMap& g) { return MessageShown(g); }, 60))
            return why = "the editor never counted its records", false;
        auto since = std::chrono::steady_clock::now();
        const bool loaded = WaitFor(600, [&] {
            screen = x.Grab();
            if (!game.Running() || MessageShown(Gui())) since = std::chrono::steady_clock::now();
            return !game.Running() || std::chrono::steady_clock::now() - since >= std::chrono::seconds(1);
        });
        if (!game.Running()) return why = "the game ended: " + game.Output(), false;
        if (!loaded) return why = "the editor never finished loading its records", false;
        return true;
    }

    // A play room, once loaded, shows "Press any button to start" across
    // its centre until a key is pressed, then counts down in a digit there.
    // The prompt is a line of text: some of the band beside the centre is
    // white, not all of it (the wipes between rooms are white from edge to
    // edge), and the rows above it are dark.
    bool PromptShown(const GuiMap& m)
    {
        const double cx = m.width / 2, cy = m.height / 2;
        const double text = Bright(m, cx - 115, cy - 8, cx - 40, cy + 8) + Bright(m, cx + 40, cy - 8, cx + 115, cy + 8);
        return text > 100 && text < 1000 && Bright(m, cx - 115, cy - 24, cx + 115, cy - 12) < 10;
    }
    bool CentreClear(const GuiMap& m)
    {
        return Bright(m, m.width / 2 - 115, m.height / 2 - 8, m.width / 2 + 115, m.height / 2 + 8) < 10;
    }

    // As a player starts an attempt: any key, here the direction the hero
    // then runs in, held down so the room scrolls while it is measured
    // (the floor is long enough for the window). Started when the prompt
    // and the countdown have gone.
    bool StartAttempt(std::string& why)
    {
        if (!WaitForScreen([&](const GuiMap& g) { return PromptShown(g); }, 600))
            return why = game.Running() ? "the play room never asked for a key" : "the game ended: " + game.Output(),
                   false;
        x.Key(kRunKey, true);
        running = true;
        if (!WaitForScreen([&](const GuiMap& g) { return CentreClear(g); }, 30))
            return why = "the attempt did not start on a key", false;
        return true;
    }

    // The level's row in the list, then its panel's Play or Edit button.
    bool OpenLevel(Screen want, std::string& why)
    {
        const GuiMap m = Gui();
        const int row = want == Screen::Play ? 0 : 1;
        x.Click(m.X(m.width / 2), m.Y(30 + 55 * row));
        if (!WaitForScreen([&](const GuiMap& g) { return !LevelListShown(g); }, 30, true))
            return why = "the level's panel did not open", false;
        // The panel's buttons (edit, play, ...) in a row 70 above its foot,
        // 65 apart from 70 into the panel, which ends at the right edge.
        const double panel = m.width + 1 - 351, button = want == Screen::Play ? 135 : 70;
        x.Click(m.X(panel + button), m.Y(m.height - 70));
        const Image page = x.Grab();
        if (!WaitFor(30, [&] { return !game.Running() || Differing(page, x.Grab(), 8) > page.rgba.size() / 16; }))
            return why = "the level did not open", false;
        if (want == Screen::Play ? !StartAttempt(why) : !EditorLoaded(why)) return false;
        at = want;
        return true;
    }
};

Player& ThePlayer()
{
    static Player p;
    return p;
}

// A presented frame: when (monotonic microseconds) and the main thread's
// processor time then (-1 when the log does not give it, as an older build's
// does not).
struct Shown {
    int64_t at = 0, cpu = -1;
};

// The presented frames from `from` to `to`.
std::vector<Shown> Presented(const std::string& log, int64_t from, int64_t to)
{
    std::ifstream in(log);
    std::vector<Shown> frames;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        long long t = 0, cpu = -1;
        if (!(fields >> t)) continue;
        if (!(fields >> cpu)) cpu = -1;
        if (t >= from && t <= to) frames.push_back({t, cpu});
    }
    return frames;
}

// Steal ticks (time the host gave to other guests) summed over the
// processors this process may run on, from /proc/stat.
double StealSeconds()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return 0;
    std::ifstream in("/proc/stat");
    std::string line;
    double ticks = 0;
    while (std::getline(in, line)) {
        int cpu = -1;
        unsigned long long v[8] = {};
        if (std::sscanf(line.c_str(), "cpu%d %llu %llu %llu %llu %llu %llu %llu %llu", &cpu, &v[0], &v[1], &v[2],
                        &v[3], &v[4], &v[5], &v[6], &v[7]) == 9 &&
            cpu >= 0 && cpu < CPU_SETSIZE && CPU_ISSET(cpu, &allowed))
            ticks += double(v[7]);
    }
    return ticks / double(sysconf(_SC_CLK_TCK));
}

double Percentile(std::vector<double> v, double p)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

void BM_GameFrameShown_Report(benchmark::State& state, Screen screen)
{
    Player& p = ThePlayer();
    std::string why;
    if (!PrepareArea(p.area, why) || !p.Reach(screen, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    const std::string proc = "/proc/" + std::to_string(p.game.Pid());
    double frames = 0, seconds = 0, cpu = 0, mainCpu = 0, steal = 0, mainBusy = 0;
    bool mainTimed = false;
    std::vector<double> intervals;
    for (auto _ : state) {
        const double cpu0 = StatCpuSeconds(proc + "/stat"), main0 = StatCpuSeconds(proc + "/task/" + std::to_string(p.game.Pid()) + "/stat");
        const double steal0 = StealSeconds();
        const int64_t from = MonotonicMicroseconds();
        Pause(kWindowSeconds);
        const int64_t to = MonotonicMicroseconds();
        cpu = StatCpuSeconds(proc + "/stat") - cpu0;
        mainCpu = StatCpuSeconds(proc + "/task/" + std::to_string(p.game.Pid()) + "/stat") - main0;
        steal = StealSeconds() - steal0;
        // The log is written in bursts of a quarter second or so.
        Pause(0.6);
        const std::vector<Shown> shown = Presented(p.log, from, to);
        for (size_t i = 1; i < shown.size(); ++i) {
            const int64_t wall = shown[i].at - shown[i - 1].at;
            intervals.push_back(double(wall) / 1000.0);
            if (shown[i].cpu < 0 || shown[i - 1].cpu < 0) continue;
            mainTimed = true;
            mainBusy += wall > 20000 && 2 * (shown[i].cpu - shown[i - 1].cpu) > wall;
        }
        frames = double(shown.size());
        seconds = double(to - from) / 1e6;
    }
    if (!p.game.Running()) {
        state.SkipWithError(("the game ended: " + p.game.Output()).c_str());
        return;
    }
    if (!p.StillPlaying()) {
        state.SkipWithError("the attempt ended within the window");
        return;
    }
    double load[3] = {};
    if (getloadavg(load, 3) < 1) load[0] = -1;
    const double perFrame = frames > 0 ? 1000.0 / frames : 0;
    state.counters["fps"] = frames / seconds;
    state.counters["p50_ms"] = Percentile(intervals, 0.50);
    state.counters["p99_ms"] = Percentile(intervals, 0.99);
    state.counters["max_ms"] = intervals.empty() ? 0 : *std::max_element(intervals.begin(), intervals.end());
    state.counters["over_20ms"] = double(std::count_if(intervals.begin(), intervals.end(), [](double t) { return t > 20; }));
    if (mainTimed) state.counters["over_20ms_main_busy"] = mainBusy;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    const int processors = sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 0;
    if (processors > 0 && seconds > 0) state.counters["steal_pct"] = 100.0 * steal / (seconds * processors);
    state.counters["cpu_ms_per_frame"] = cpu * perFrame;
    state.counters["main_cpu_ms_per_frame"] = mainCpu * perFrame;
    state.counters["load_1min"] = load[0];
}

// One ten-second window a screen: the run is long and carries its own
// spread (percentiles), so it is not repeated.
BENCHMARK_CAPTURE(BM_GameFrameShown_Report, title, Screen::Title)->Repetitions(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GameFrameShown_Report, browser, Screen::Browser)->Repetitions(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GameFrameShown_Report, play500, Screen::Play)->Repetitions(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GameFrameShown_Report, editor2000, Screen::Editor)->Repetitions(1)->Unit(benchmark::kMillisecond);

}  // namespace
