// A player's save area damaged as another program or a failing disk would
// damage it, one way per run: pipes, sparse files of 2 GiB, folders where
// files belong, links out of the area and links in a loop, files nobody may
// read, empty, cut and flipped files, garbage and huge values, texts of a
// megabyte, thousands of stray files. Each run starts from a copy of one
// real save area (four levels the game made itself, its settings and its
// account file), plays the game through the browser into an undamaged level
// and back, then into the level whose records are damaged, and leaves. The
// game must end every run by itself, in time, without a fatal error; write
// nothing outside the save area (bait files beside it and the targets of the
// links stay as they were); and leave every level it was not asked to change
// byte for byte as it was. An old single-file level that cannot be read is
// left for the player, not converted into an empty one.
//
// And SIGTERM in the middle of the longest piece of work one step does, the
// conversion of a large old level at start, ends the game within a second,
// loses nothing, and the files of gigabytes beside it cost no memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <chrono>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Game_Harness.h"
#include "bridge/Bridge_Code.h"
#include "bridge/Bridge_Units_Decl.h"
#include "browser/Browser_Glue.h"
#include "levels/Level_Files.h"
#include "levels/Levels_Cipher.h"
#include "levels/Levels_Setting.h"
#include "runtime/Array_Ref.h"
#include "shell/Runner_State.h"
#include "world/Instance.h"
#include "world/Room_Switch.h"
#include "Test_Paths.h"

namespace fs = std::filesystem;
using gameharness::Plan;
using gameharness::Probe;
using gameharness::Result;

namespace {

constexpr double kBrowserObject = 51, kHeroObject = 1;
constexpr int kIntroRoom = 2, kMenuRoom = 3, kPlayRoom = 5;
// The four levels of the area, in the order the browser lists them.
const char* const kAlpha = "[ZQL] 0";  // played
const char* const kBeta = "[ZQL] 1";   // never touched: byte for byte afterwards
const char* const kGamma = "[ZQL] 2";  // its header damaged
const char* const kDelta = "[ZQL] 3";  // a record (or its header) damaged; played when it can be
const char* const kNames[] = {"Alpha", "Beta", "Gamma", "Delta"};
// A run is a hang, not a slow machine, when it takes longer.
constexpr double kRunSeconds = 240;
// Frames a stage of the road may take before the run gives up on it.
constexpr int kStageFrames = 20000;

// ---------------------------------------------------------------- in the child

double Count(double object) { return bridge::CallReals(nullptr, nullptr, bridge::FN_instance_number, object); }

CInstance* First(double object)
{
    if (Count(object) < 1) return nullptr;
    return Instance_FindById(int32_t(bridge::CallReals(nullptr, nullptr, bridge::FN_instance_find, object, 0)));
}

// The levels the template's run makes, through the game's own script.
void CreateLevels()
{
    CInstance* any = First(-3);  // all
    for (const char* name : kNames) {
        bridge::Temp text(name), r;
        RValue* args[] = {&text.value};
        lxs_Script_scr_create_level(any, any, &r.value, 1, args);
    }
}

struct Row {
    std::string file;  // "[ZQL] 0\"
    double saved = 0;
    size_t nameBytes = 0, descriptionBytes = 0;
};

std::vector<Row> Rows(CInstance* browser)
{
    std::vector<Row> rows;
    RValue* list = bridge::Own_Ref(browser, bridge::OWN_lvls);
    for (int32_t i = 0;; ++i) {
        RValue* json = RValue_ArrayElementPtr(list, i);
        if (!json) break;
        browser::SummaryMap m(browser, json);
        rows.push_back({m.Text("lvl_file"), m.Real("lvl_saved"), m.Text("lvl_name").size(),
                        m.Text("lvl_description").size()});
    }
    return rows;
}

bool Scanning(CInstance* browser)
{
    return browser && RValue_GetReal(bridge::Own_Ref(browser, bridge::OWN_finding_lvls)) > 0.5;
}

// The player's road, one stage at a time, each waiting on what it needs
// rather than on a number of frames, so a slow machine takes the same road.
class Road {
public:
    explicit Road(std::vector<std::string> levels) : m_levels(std::move(levels)) {}
    void operator()(int frame);

private:
    void Next(int frame, const std::string& stage)
    {
        m_stage = stage;
        m_since = frame;
        m_sawScan = false;
    }
    int Age(int frame) const { return frame - m_since; }
    void Listed(int frame, CInstance* browser);
    void OpenLevel(int frame, CInstance* browser);
    void InLevel(int frame);
    void End(const std::string& line)
    {
        Probe(line);
        g_Running = 0;
    }
    // A scan of the browser has started and ended since the stage began.
    bool Scanned(CInstance* browser)
    {
        if (Scanning(browser)) m_sawScan = true;
        return m_sawScan && browser && !Scanning(browser);
    }

    std::vector<std::string> m_levels;
    size_t m_next = 0;
    std::string m_stage = "start";
    int m_since = 0;
    int m_row = -1;
    int m_heroAt = -1;
    bool m_sawScan = false;
};

void Road::operator()(int frame)
{
    gameharness::ClickUps(frame);
    if (m_stage != "start" && Age(frame) > kStageFrames) return End("stuck at " + m_stage);
    if (m_stage == "start") {
        if (g_RoomIndex == kIntroRoom) bridge::CallDo(nullptr, nullptr, bridge::FN_room_goto, double(kMenuRoom));
        if (g_RoomIndex == kMenuRoom) Next(frame, "menu");
        return;
    }
    if (m_stage == "menu") {
        // The menu's first button, the right page arrow, the editor card.
        if (Age(frame) == 5) gameharness::ClickAt(frame, 175, 90);
        if (Age(frame) == 20) gameharness::ClickAt(frame, 470, 135);
        if (Age(frame) == 100) gameharness::ClickAt(frame, 150, 135);
        if (Age(frame) == 100) Next(frame, "scan");
        return;
    }
    CInstance* browser = First(kBrowserObject);
    if (m_stage == "scan") {
        if (Scanned(browser)) Next(frame, "listed");
        return;
    }
    if (m_stage == "listed") return Listed(frame, browser);
    if (m_stage == "open") return OpenLevel(frame, browser);
    if (m_stage == "level") return InLevel(frame);
    if (m_stage == "leaving" && g_RoomIndex == kMenuRoom && Scanned(browser)) Next(frame, "listed");
}

// The list has eased in: its rows are probed, then the next level is chosen.
void Road::Listed(int frame, CInstance* browser)
{
    if (Age(frame) < 60 || !browser) return;
    std::string line = "listed";
    const std::vector<Row> rows = Rows(browser);
    for (const Row& r : rows)
        line += " " + r.file + ":" + std::to_string(int(r.saved)) + ":" + std::to_string(r.nameBytes) + ":" +
                std::to_string(r.descriptionBytes);
    Probe(line);
    if (m_next == m_levels.size()) return End("done");
    m_row = -1;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].file == m_levels[m_next] + "\\") m_row = int(i);
    if (m_row < 0) {
        Probe("not listed " + m_levels[m_next++]);
        return;
    }
    gameharness::ClickAt(frame, 240, 30 + 55 * m_row);
    Next(frame, "open");
}

// The row is selected; once the details panel is in, its play button.
void Road::OpenLevel(int frame, CInstance*)
{
    if (Age(frame) == 50) gameharness::ClickAt(frame, 265, 200);
    if (g_RoomIndex == kPlayRoom) Next(frame, "level");
}

// The loader has made the hero: the attempt starts, is paused, and the pause
// menu's exit leads back to the browser.
void Road::InLevel(int frame)
{
    if (m_heroAt < 0) {
        if (Count(kHeroObject) < 1) return;
        m_heroAt = frame;
        Probe("played " + m_levels[m_next]);
    }
    const int f = frame - m_heroAt;
    if (f == 10) gameharness::Key(32, true);
    if (f == 12) gameharness::Key(32, false);
    if (f == 60) gameharness::Key(27, true);
    if (f == 62) gameharness::Key(27, false);
    if (f == 107) gameharness::ClickAt(frame, 100, 130);
    if (f > 107 && g_RoomIndex == kMenuRoom) {
        m_heroAt = -1;
        ++m_next;
        Next(frame, "leaving");
    }
}

// ---------------------------------------------------------------- in the parent

using Files = std::map<std::string, std::string>;  // relative path -> bytes ("<link> target", "<fifo>", ...)

std::string Bytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Put(const fs::path& p, const std::string& bytes)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// Every entry below a folder, links and pipes named rather than followed.
Files Snapshot(const fs::path& root)
{
    Files files;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(root, ec))) return files;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string rel = it->path().lexically_relative(root).string();
        const fs::file_status st = fs::symlink_status(it->path());
        if (fs::is_symlink(st))
            files[rel] = "<link> " + fs::read_symlink(it->path()).string();
        else if (fs::is_regular_file(st))
            files[rel] = Bytes(it->path());
        else if (fs::is_directory(st))
            files[rel] = "<folder>";
        else
            files[rel] = "<other>";
    }
    return files;
}

// The names whose entries differ between two snapshots, for a failure's message.
std::string Differences(const Files& before, const Files& after)
{
    std::string text;
    for (const auto& [name, bytes] : before) {
        const auto it = after.find(name);
        if (it == after.end()) text += "  gone: " + name + "\n";
        else if (it->second != bytes) text += "  changed: " + name + "\n";
    }
    for (const auto& [name, bytes] : after)
        if (!before.count(name)) text += "  new: " + name + "\n";
    return text;
}

std::string Plain(const std::string& enciphered, const std::string& key)
{
    std::vector<uint8_t> bytes(enciphered.begin(), enciphered.end());
    Cipher_Transform(bytes.data(), bytes.size(), false, key);
    return std::string(bytes.begin(), bytes.end());
}

std::string Enciphered(const std::string& plain, const std::string& key)
{
    std::vector<uint8_t> bytes(plain.begin(), plain.end());
    Cipher_Transform(bytes.data(), bytes.size(), true, key);
    return std::string(bytes.begin(), bytes.end());
}

// An ini text with one key's value replaced (or the key added to the section).
std::string WithKey(std::string ini, const std::string& section, const std::string& key, const std::string& value)
{
    const std::string line = key + "=\"" + value + "\"\r\n";
    const size_t at = ini.find("\r\n" + key + "=\"");
    if (at != std::string::npos) {
        const size_t end = ini.find("\r\n", at + 2);
        return ini.replace(at + 2, end + 2 - (at + 2), line);
    }
    const size_t head = ini.find("[" + section + "]\r\n");
    return ini.insert(head + section.size() + 4, line);
}

std::string WithoutKey(std::string ini, const std::string& key)
{
    const size_t at = ini.find("\r\n" + key + "=\"");
    if (at == std::string::npos) return ini;
    return ini.erase(at + 2, ini.find("\r\n", at + 2) + 2 - (at + 2));
}

std::string Base64(const std::string& text) { return Level_Base64(text); }

// A text of a megabyte (or `bytes`), with or without spaces.
std::string LongText(size_t bytes, bool spaces)
{
    std::string t;
    t.reserve(bytes);
    for (size_t i = 0; t.size() < bytes; ++i) t += (spaces && i % 7 == 6) ? ' ' : char('a' + i % 26);
    return t;
}

// The save area of one run and the places of its files.
struct Area {
    fs::path run;      // the run's folder: working folder, XDG_DATA_HOME
    fs::path root;     // the save area
    fs::path outside;  // bait beside the save area: what links point at
    fs::path Users() const { return root / "User levels"; }
    fs::path Level(const char* entry) const { return Users() / entry; }
    fs::path Header(const char* entry) const { return Level(entry) / "data.zqd"; }
    fs::path Record(const char* entry, int n) const { return Level(entry) / "Level" / Level_RecordFileName(n); }
    fs::path Settings() const { return root / "User_data.zqx"; }
    fs::path Account() const { return root / "User_account.zqx"; }

    std::string HeaderText(const char* entry) const { return Plain(Bytes(Header(entry)), Level_HeaderKey()); }
    void PutHeaderText(const char* entry, const std::string& plain) const
    {
        Put(Header(entry), Enciphered(plain, Level_HeaderKey()));
    }
};

// The four damaged places most ways reach: Gamma's header, Delta's fourth
// record, the settings and the account file.
std::vector<fs::path> Targets(const Area& a)
{
    return {a.Header(kGamma), a.Record(kDelta, 3), a.Settings(), a.Account()};
}

void MakeFifo(const fs::path& p)
{
    fs::remove_all(p);
    ASSERT_EQ(mkfifo(p.c_str(), 0666), 0) << p;
}

void Replace(const fs::path& p, const std::function<void(const fs::path&)>& with)
{
    std::error_code ec;
    fs::remove_all(p, ec);
    with(p);
}

// ---------------------------------------------------------------- the ways

struct Way {
    const char* name;
    void (*damage)(const Area&);
    // The levels played, in this order: Alpha, and Delta when its damage
    // leaves it playable (its damaged record is then passed over).
    std::vector<std::string> played;
    // Run by an unprivileged user, so that permissions act.
    bool unprivileged = false;
    // What else the run must show.
    void (*check)(const Area&, const Result&) = nullptr;
    // An old single-file level that cannot be read, left as it is.
    const char* unread = nullptr;
};

void Fifos(const Area& a)
{
    for (const fs::path& p : Targets(a)) MakeFifo(p);
    MakeFifo(a.Users() / "Pipe.zql");
}

void Sparse(const Area& a)
{
    std::vector<fs::path> all = Targets(a);
    all.push_back(a.Users() / "Big.zql");
    for (const fs::path& p : all) {
        Put(p, Bytes(p));
        fs::resize_file(p, uintmax_t(2) << 30);
    }
}

void Folders(const Area& a)
{
    for (const fs::path& p : Targets(a)) Replace(p, [](const fs::path& f) { fs::create_directories(f / "inner"); });
    fs::create_directories(a.Users() / "Old.zql" / "inner");
}

// The links lead to bait beside the area: copies of the files they stand
// for, an interrupted save whose backup lies outside, a whole level outside.
void LinksOut(const Area& a)
{
    for (const fs::path& p : Targets(a)) {
        const fs::path bait = a.outside / p.filename();
        Put(bait, Bytes(p));
        Replace(p, [&](const fs::path& f) { fs::create_symlink(bait, f); });
    }
    // Beta copied as an interrupted save ("[ZQL] 4", Saved 0) whose backup
    // is a link out: recovery would move the bait records in and delete
    // them; and the same level as a whole folder outside ("[ZQL] 5").
    for (const char* entry : {"[ZQL] 4", "[ZQL] 5"}) {
        const fs::path level = entry[6] == '4' ? a.Level(entry) : a.outside / "level";
        fs::copy(a.Level(kBeta), level, fs::copy_options::recursive);
        std::string header = Plain(Bytes(level / "data.zqd"), Level_HeaderKey());
        Put(level / "data.zqd", Enciphered(WithKey(header, "Controllers", "Saved", "0.000000"), Level_HeaderKey()));
    }
    fs::copy(a.Level(kBeta) / "Level", a.outside / "backup", fs::copy_options::recursive);
    Put(a.outside / "backup" / "moved", "");
    fs::create_directory_symlink(a.outside / "backup", a.Level("[ZQL] 4") / "Level.bak");
    fs::copy(a.Level(kBeta) / "Level", a.outside / "level" / "Level.bak", fs::copy_options::recursive);
    Put(a.outside / "level" / "Level.bak" / "moved", "");
    fs::create_directory_symlink(a.outside / "level", a.Level("[ZQL] 5"));
}

void CheckLinksOut(const Area& a, const Result& r)
{
    // The settings written during the run replaced their link with a file of
    // the area; the levels whose saves lead out were refused, and said so.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(a.Settings()))) << gameharness::All(r);
    EXPECT_NE(r.out.find("a link leads out of the save area"), std::string::npos) << r.out;
}

void Loops(const Area& a)
{
    std::vector<fs::path> all = Targets(a);
    all.push_back(a.Users() / "Loop.zql");
    for (const fs::path& p : all) Replace(p, [](const fs::path& f) { fs::create_symlink(f.filename(), f); });
}

void NoPermission(const Area& a)
{
    for (const fs::path& p : Targets(a)) fs::permissions(p, fs::perms::none);
    Put(a.Users() / "Locked.zql", "x");
    fs::permissions(a.Users() / "Locked.zql", fs::perms::none);
}

void ZeroLength(const Area& a)
{
    for (const fs::path& p : Targets(a)) fs::resize_file(p, 0);
    Put(a.Users() / "Empty.zql", "");
}

void Truncated(const Area& a)
{
    for (const fs::path& p : Targets(a)) fs::resize_file(p, fs::file_size(p) / 2);
}

void Flipped(const Area& a)
{
    for (const fs::path& p : Targets(a)) {
        std::string b = Bytes(p);
        for (size_t i = b.size() / 4; i < b.size(); i += 3) b[i] = char(b[i] ^ 0x5A);
        Put(p, b);
    }
}

// Gamma: a version that is no version, counts and sizes that are no numbers
// or far too large. Delta: no password. Delta's fourth record: values that
// are no numbers or far too large.
void Garbage(const Area& a)
{
    std::string g = a.HeaderText(kGamma);
    g = WithKey(g, "Controllers", "LX_version", "0.2.\x01garbage.x");
    g = WithKey(g, "Controllers", "Obj_nmb", "1e300");
    g = WithKey(g, "Data", "Level_size", "nan");
    g = WithKey(g, "Data", "Attempts", "-inf");
    a.PutHeaderText(kGamma, g);
    a.PutHeaderText(kDelta, WithoutKey(a.HeaderText(kDelta), "Password"));
    // A fifth level: counts that are negative and infinite.
    fs::copy(a.Level(kBeta), a.Level("[ZQL] 4"), fs::copy_options::recursive);
    std::string e = a.HeaderText("[ZQL] 4");
    e = WithKey(WithKey(e, "Controllers", "Obj_nmb", "-7"), "Data", "Level_size", "inf");
    a.PutHeaderText("[ZQL] 4", e);
    Put(a.Settings(), "[game_settings]\r\nforce_cpu=\"1e300\"\r\nfx_volume=\"nan\"\r\nlanguaje=\"\x01\xff\"\r\n");
}

// Gamma: a name and a description of a megabyte (one with spaces, one
// without). Delta: both 20 KB long: read, and shown cut to what a player
// can type.
void HugeTexts(const Area& a)
{
    std::string g = a.HeaderText(kGamma);
    g = WithKey(g, "Data", "Name", Base64(LongText(1 << 20, false)));
    g = WithKey(g, "Data", "Description", Base64(LongText(1 << 20, true)));
    a.PutHeaderText(kGamma, g);
    std::string d = a.HeaderText(kDelta);
    d = WithKey(d, "Data", "Name", Base64(LongText(20 << 10, true)));
    d = WithKey(d, "Data", "Description", Base64(LongText(20 << 10, false)));
    a.PutHeaderText(kDelta, d);
}

void CheckHugeTexts(const Area&, const Result& r)
{
    // Delta's row: its texts cut to 50 and 140 characters.
    EXPECT_NE(gameharness::Find(r, "listed").find("[ZQL] 3\\:1:50:140"), std::string::npos) << gameharness::All(r);
}

// 2,000 stray files in the save area and among Delta's records, and 400 in
// the levels folder, where each entry costs the browser's scan five steps.
void Strays(const Area& a)
{
    for (int i = 0; i < 2000; ++i) {
        const std::string name = "stray " + std::to_string(i);
        Put(a.root / name, name);
        Put(a.Level(kDelta) / "Level" / name, name);
        if (i < 400) Put(a.Users() / (name + ".txt"), name);
    }
}

void SaveAreaIsAFile(const Area& a)
{
    fs::remove_all(a.root);
    Put(a.root, "not a folder");
}

void UsersFolderIsAFile(const Area& a)
{
    fs::remove_all(a.Users());
    Put(a.Users(), "not a folder");
}

// The game says what it cannot use.
void CheckSaveAreaSaid(const Area&, const Result& r)
{
    EXPECT_NE(r.out.find("is not a folder: nothing the game keeps can be saved"), std::string::npos) << r.out;
}

void CheckUsersFolderSaid(const Area&, const Result& r)
{
    EXPECT_NE(r.out.find("is not a folder: no level can be found or made"), std::string::npos) << r.out;
}

// A row's name in test output.
void PrintTo(const Way& way, std::ostream* out) { *out << way.name; }

const Way kWays[] = {
    {"Fifo", Fifos, {kAlpha, kDelta}, false, nullptr, "Pipe.zql"},
    {"Sparse2GiB", Sparse, {kAlpha, kDelta}, false, nullptr, "Big.zql"},
    {"FolderInPlaceOfAFile", Folders, {kAlpha, kDelta}, false, nullptr, "Old.zql"},
    {"LinkOutOfTheArea", LinksOut, {kAlpha, kDelta}, false, CheckLinksOut},
    {"LinkLoop", Loops, {kAlpha, kDelta}, false, nullptr, "Loop.zql"},
    {"NoPermission", NoPermission, {kAlpha, kDelta}, true, nullptr, "Locked.zql"},
    {"ZeroLength", ZeroLength, {kAlpha, kDelta}},
    {"Truncated", Truncated, {kAlpha, kDelta}},
    {"FlippedBytes", Flipped, {kAlpha, kDelta}},
    {"GarbageAndHugeFields", Garbage, {kAlpha}},
    {"TextsOfAMegabyte", HugeTexts, {kAlpha, kDelta}, false, CheckHugeTexts},
    {"TwoThousandStrayFiles", Strays, {kAlpha, kDelta}},
    {"SaveAreaIsAFile", SaveAreaIsAFile, {}, false, CheckSaveAreaSaid},
    {"UsersFolderIsAFile", UsersFolderIsAFile, {}, false, CheckUsersFolderSaid},
};

// The real save area every run starts from: the game's first start on an
// empty area (which writes the settings and the account file), and its own
// level script making the four levels. Made once, removed at the end.
struct TemplateFolder {
    fs::path path;
    // A game that ends through exit() in a forked run destroys its copy of
    // this too: only the test program removes the folder.
    const pid_t owner = getpid();
    ~TemplateFolder()
    {
        std::error_code ec;
        if (!path.empty() && getpid() == owner) fs::remove_all(path, ec);
    }
};

const fs::path& Template()
{
    static TemplateFolder folder;
    fs::path& made = folder.path;
    if (!made.empty()) return made;
    Plan plan;
    plan.lastFrame = 100000;
    plan.seconds = 120;
    plan.arguments = {"-inawindow"};
    plan.probe = [](int) {
        static int menu = -1;
        if (g_RoomIndex == kIntroRoom) bridge::CallDo(nullptr, nullptr, bridge::FN_room_goto, double(kMenuRoom));
        if (g_RoomIndex != kMenuRoom) return;
        if (menu < 0) {
            menu = 0;
            CreateLevels();
        }
        if (++menu > 10) g_Running = 0;
    };
    const Result r = gameharness::Run(plan);
    EXPECT_EQ(r.exitCode, 0) << gameharness::All(r);
    made = r.folder;
    return made;
}

class DamagedSaveAreaE2E : public ::testing::TestWithParam<Way> {};

TEST_P(DamagedSaveAreaE2E, TheGamePlaysOnAndTouchesNothingElse)
{
    const Way& way = GetParam();
    const fs::path& made = Template();
    ASSERT_TRUE(fs::is_directory(made / "ludaxis" / "User levels" / kDelta)) << "no template save area";
    char folderTemplate[] = "/tmp/lx_damaged_XXXXXX";
    Area a;
    a.run = mkdtemp(folderTemplate);
    a.root = a.run / "ludaxis";
    a.outside = a.run / "outside";
    fs::copy(made / "ludaxis", a.root, fs::copy_options::recursive);
    Put(a.outside / "bait", "bait");
    const fs::path kept[] = {a.Level(kBeta), a.Level(kAlpha) / "Level"};
    const Files before[] = {Snapshot(kept[0]), Snapshot(kept[1])};
    way.damage(a);
    const Files outsideBefore = Snapshot(a.outside);

    Plan plan;
    plan.folder = a.run;
    plan.lastFrame = 1000000;
    plan.seconds = kRunSeconds;
    plan.arguments = {"-inawindow"};
    plan.unprivileged = way.unprivileged;
    plan.probe = Road(way.played);
    const Result r = gameharness::Run(plan);

    ASSERT_TRUE(r.ended) << "still running after " << kRunSeconds << " s\n" << gameharness::All(r);
    EXPECT_EQ(r.exitCode, 0) << gameharness::All(r);
    EXPECT_EQ(r.out.find("FATAL"), std::string::npos) << r.out;
    EXPECT_EQ(gameharness::Find(r, "done"), "") << gameharness::All(r);
    for (const std::string& level : way.played)
        EXPECT_EQ(gameharness::Find(r, "played " + level), "") << gameharness::All(r);

    // Nothing outside the save area changed, and nothing new was made beside it.
    EXPECT_EQ(Differences(outsideBefore, Snapshot(a.outside)), "");
    std::vector<std::string> top;
    for (const auto& e : fs::directory_iterator(a.run)) top.push_back(e.path().filename().string());
    std::sort(top.begin(), top.end());
    EXPECT_EQ(top, (std::vector<std::string>{"ludaxis", "out.txt", "outside", "probes.txt"}));

    // Beta byte for byte, and Alpha's records (its header counts the
    // attempts when it was played).
    if (fs::is_directory(a.Users())) {
        for (int i = 0; i < 2; ++i) EXPECT_EQ(Differences(before[i], Snapshot(kept[i])), "") << kept[i];
    }
    if (way.unread) {
        EXPECT_TRUE(fs::exists(fs::symlink_status(a.Users() / way.unread))) << way.unread;
    }
    if (way.check) way.check(a, r);
    // Pipes, links and sparse files go with the folder; links are removed,
    // never followed.
    std::error_code ec;
    fs::remove_all(a.run, ec);
}

INSTANTIATE_TEST_SUITE_P(Ways, DamagedSaveAreaE2E, ::testing::ValuesIn(kWays),
                         [](const ::testing::TestParamInfo<Way>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- stopping

// The built program on a save area, its output in out.txt of the run's
// folder; the pid.
pid_t StartProgram(const fs::path& run)
{
    const pid_t pid = fork();
    if (pid != 0) return pid;
    gameharness::EnterRunFolder(run);
    execl(LX_PLAYER_PATH, LX_PLAYER_PATH, "-inawindow", static_cast<char*>(nullptr));
    _exit(127);
}

size_t EntriesIn(const fs::path& folder)
{
    std::error_code ec;
    size_t n = 0;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) ++n;
    return n;
}

// Seconds the process's main thread has waited for a processor while ready
// to run, or a negative number when the system does not say.
double WaitedForAProcessor(pid_t pid)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/schedstat";
    std::ifstream in(path);
    unsigned long long running = 0, waiting = 0;
    if (!(in >> running >> waiting)) return -1;
    return double(waiting) / 1e9;
}

// A level of the old single-file form with this many records, enciphered
// with the key of such files.
std::string OldLevel(int records)
{
    std::string plain;
    const std::string block = Level_SplitRecords(Level_DefaultText())[1] + "|";
    for (int i = 0; i < records; ++i) plain += block;
    return Enciphered(plain, Cipher_Setting().singleFileKey);
}

TEST(StopE2E, SigtermStopsALongConversionAtOnceAndLosesNothing)
{
    // A level of 60,000 records in the old form, converted at start in one
    // step of the start-up loader; a header and an account file of 2 GiB
    // beside it, which must cost no memory.
    char folderTemplate[] = "/tmp/lx_stop_XXXXXX";
    const fs::path run = mkdtemp(folderTemplate);
    const fs::path users = run / "ludaxis" / "User levels";
    const std::string old = OldLevel(60000);
    Put(users / "Old.zql", old);
    Put(users / "[ZQL] 7" / "data.zqd", "x");
    fs::resize_file(users / "[ZQL] 7" / "data.zqd", uintmax_t(2) << 30);
    Put(run / "ludaxis" / "User_account.zqx", "x");
    fs::resize_file(run / "ludaxis" / "User_account.zqx", uintmax_t(2) << 30);

    const pid_t pid = StartProgram(run);
    ASSERT_GT(pid, 0);
    // Once the conversion has written a hundred records, SIGTERM.
    const auto start = std::chrono::steady_clock::now();
    const fs::path records = users / "[ZQL] 0" / "Level";
    bool converting = false;
    while (!(converting = EntriesIn(records) >= 100) && std::chrono::steady_clock::now() - start < std::chrono::seconds(60))
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const size_t written = EntriesIn(records);
    // The bound is on the game's own time: on a loaded machine (other test
    // programs, builds beside this one) the game also waits its turn for a
    // processor, which says nothing about how it answers the signal. That
    // wait is taken from the time, as last seen before the process ended.
    const double waitedBefore = WaitedForAProcessor(pid);
    double waitedAfter = waitedBefore;
    kill(pid, SIGTERM);
    const auto sent = std::chrono::steady_clock::now();
    int status = 0;
    rusage usage{};
    while (true) {
        const double waited = WaitedForAProcessor(pid);
        if (waited >= 0) waitedAfter = waited;
        if (wait4(pid, &status, WNOHANG, &usage) == pid) break;
        if (std::chrono::steady_clock::now() - sent > std::chrono::seconds(30)) {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
    const double waited = waitedBefore >= 0 ? waitedAfter - waitedBefore : 0;
    const double seconds = elapsed - waited;
    const std::string out = Bytes(run / "out.txt");
    std::printf("SIGTERM with %zu of 60000 records written: ended after %.3f s, %.3f s of it waiting for a processor, "
                "at most %ld kB resident\n",
                written, elapsed, waited, long(usage.ru_maxrss));
    EXPECT_TRUE(converting) << "the conversion was not seen under way\n" << out;
    EXPECT_LT(written, 60000u) << "the conversion ended before the signal came";
    EXPECT_LT(seconds, 1.0) << out;
    EXPECT_TRUE(WIFEXITED(status)) << out;
    // Whatever the conversion had made is gone; the old level is whole.
    EXPECT_FALSE(fs::exists(users / "[ZQL] 0")) << out;
    EXPECT_EQ(Bytes(users / "Old.zql"), old);
    EXPECT_LT(usage.ru_maxrss, 600L * 1024) << "kB at the most";
    std::error_code ec;
    fs::remove_all(run, ec);
}

}  // namespace
