// The real programs run on damaged and hostile game data files, as a user
// with a broken download would run them: each file is the demo's data file
// with a few bytes changed (or a file that is no data file at all), made here
// at test time. Every case must end, with its exit code and a message that
// names what is wrong; nothing may hang or read more than the file promises.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "E2E_Player.h"
#include "datafile/DataFile.h"
#include "runtime/Sanitizer_Build.h"
#include "Test_Paths.h"

namespace fs = std::filesystem;

namespace {
using e2e::PlayerRun;
using e2e::Quote;

constexpr double kDeadlineSeconds = 30;  // a hang, not a slow machine
constexpr uint32_t kCollectedObjects = 0x8000;  // header general flags

std::vector<uint8_t> DemoFile()
{
    std::ifstream in(LX_DEMO_DATA_FILE, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The demo's data file with patches applied by chunk tag and content offset.
struct Damage {
    std::vector<uint8_t> bytes = DemoFile();

    // The file offset of a chunk's content (0 when there is none).
    uint32_t Content(const char* tag) const
    {
        for (size_t at = 8; at + 8 <= bytes.size();) {
            uint32_t length;
            memcpy(&length, &bytes[at + 4], 4);
            if (memcmp(&bytes[at], tag, 4) == 0) return uint32_t(at + 8);
            at += 8 + size_t(length);
        }
        return 0;
    }
    uint32_t Word(uint32_t at) const
    {
        uint32_t w;
        memcpy(&w, &bytes[at], 4);
        return w;
    }
    void Put(uint32_t at, uint32_t w) { memcpy(&bytes[at], &w, 4); }
    void PutFloat(uint32_t at, float f)
    {
        uint32_t w;
        memcpy(&w, &f, 4);
        Put(at, w);
    }
    uint32_t Header() const { return Content("GEN8"); }
    uint32_t RoomOrder() const { return Header() + datafile::Header_RoomOrderOffset(bytes[Header() + 1]); }
    uint32_t FirstRoomRecord() const { return Word(Content("ROOM") + 4); }
    void CollectedObjects() { Put(Header() + 68, Word(Header() + 68) | kCollectedObjects); }
    // The first room's creation code becomes code entry 0: a headless run
    // ends right after it.
    void EndAfterFirstRoom() { Put(FirstRoomRecord() + 32, 0); }
    void Write(const fs::path& p) const
    {
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
};

// A sparse file of `size` bytes whose first 8 bytes are "FORM" and a length word.
void WriteSparse(const fs::path& p, uint64_t size, uint32_t lengthWord)
{
    { std::ofstream out(p, std::ios::binary); out.write("FORM", 4); out.write(reinterpret_cast<const char*>(&lengthWord), 4); }
    fs::resize_file(p, size);
}

bool Sanitized()
{
#if defined(LX_ADDRESS_SANITIZER)
    return true;
#else
    return false;
#endif
}

struct DamagedE2E : ::testing::Test {
    fs::path dir;
    void SetUp() override
    {
        char tmpl[] = "/tmp/lx_damaged_XXXXXX";
        dir = mkdtemp(tmpl);
    }
    void TearDown() override { fs::remove_all(dir); }

    // `shell` runs in the shell first (a limit); `wrapper` starts the program
    // (as another user).
    PlayerRun Run(const std::string& file, const std::string& shell = "", const std::string& wrapper = "")
    {
        const std::string cmd = "cd " + Quote(dir.string()) + " && " + shell + "exec " + wrapper +
                                "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                                Quote(LX_DEMO_PLAYER_PATH) + " -headless -game " + Quote(file);
        return e2e::RunWithin(cmd, kDeadlineSeconds);
    }
};

struct Case {
    const char* what;
    std::function<void(Damage&)> damage;
    int exitCode;
    std::vector<std::string> said;  // texts the output must hold
};

void Expect(const PlayerRun& r, const char* what, int exitCode, const std::vector<std::string>& said)
{
    ASSERT_TRUE(r.ended) << what << ": still running at the deadline\n" << r.out;
    EXPECT_EQ(r.exitCode, exitCode) << what << "\n" << r.out;
    for (const std::string& s : said) EXPECT_NE(r.out.find(s), std::string::npos) << what << ": no \"" << s << "\"\n" << r.out;
}
}  // namespace

// Files that load or are refused by the chunk walk: with the collector's
// thread running, every way out of the process must still end it.
TEST_F(DamagedE2E, DamagedChunksEndTheProcessWithTheirCodeAndMessage)
{
    const Damage demo;
    const uint32_t txtr = demo.Content("TXTR"), room = demo.Content("ROOM"), sprt = demo.Content("SPRT");
    const uint32_t bgnd = demo.Content("BGND"), order = demo.RoomOrder(), rec = demo.FirstRoomRecord();
    const std::string at = " at offset ";
    const std::string file = (dir / "game.win").string();
    const Case cases[] = {
        {"collector on, texture count damaged",
         [&](Damage& d) { d.CollectedObjects(); d.Put(txtr, 0x7fffffff); }, 1,
         {"The game data file is damaged: chunk TXTR" + at + std::to_string(txtr), file}},
        {"collector on, room count damaged",
         [&](Damage& d) { d.CollectedObjects(); d.Put(room, 0x80000000u); }, 1,
         {"The game data file is damaged: chunk ROOM" + at + std::to_string(room), file}},
        {"collector on, headless exit after the room creation code",
         [](Damage& d) { d.CollectedObjects(); d.EndAfterFirstRoom(); }, 0,
         {"Headless run: exiting after the room creation code"}},
        {"collector on, fatal script error",
         [&](Damage& d) { d.CollectedObjects(); d.Put(sprt + 4 + 8, 0); }, 1,  // the shadow sprite's slot empty
         {"Trying to draw non-existing sprite."}},
        {"empty room order", [&](Damage& d) { d.Put(order, 0); }, 1,
         {"chunk GEN8" + at + std::to_string(order) + ": the room order is empty", file}},
        {"room order names a missing room", [&](Damage& d) { d.Put(order + 4, 7); }, 1,
         {"chunk GEN8" + at + std::to_string(order + 4) + ": room order entry 0 names room 7", file}},
        {"chunk length one too long", [&](Damage& d) { d.Put(bgnd - 4, d.Word(bgnd - 4) + 1); }, 1,
         {"chunk BGND" + at + std::to_string(bgnd - 4) + ": length", "which is no chunk head", file}},
        {"chunk length one too short", [&](Damage& d) { d.Put(bgnd - 4, d.Word(bgnd - 4) - 1); }, 1,
         {"chunk BGND" + at + std::to_string(bgnd - 4) + ": length", file}},
        {"room gravity out of the integer range",
         [&](Damage& d) { d.EndAfterFirstRoom(); d.PutFloat(rec + 76, 4.1e21f); d.PutFloat(rec + 80, -3.5e12f); }, 0,
         {"Headless run"}},
        {"room gravity not a number",
         [&](Damage& d) { d.EndAfterFirstRoom(); d.Put(rec + 76, 0x7fc00000u); d.Put(rec + 80, 0xffc00000u); }, 0,
         {"Headless run"}},
        {"sprite corner beyond the integer range",
         [&](Damage& d) {
             d.EndAfterFirstRoom();
             const uint32_t ship = d.Word(sprt + 4);
             d.Put(ship + 4, 0x7fffffff);   // width
             d.Put(ship + 48, 0x80000000u);  // x origin
         },
         0, {"Headless run"}},
    };
    for (const Case& c : cases) {
        Damage d;
        c.damage(d);
        d.Write(dir / "game.win");
        PlayerRun r = Run("game.win");
        Expect(r, c.what, c.exitCode, c.said);
    }
}

// Files the loader must refuse before reading them whole: no hang on a pipe,
// no 3 GiB read for a file that says it holds 8 bytes.
TEST_F(DamagedE2E, FilesThatAreNoDataFileAreRefusedBeforeTheyAreRead)
{
    mkfifo((dir / "pipe.win").c_str(), 0600);
    WriteSparse(dir / "sparse.win", 3ull << 30, 8);
    WriteSparse(dir / "huge.win", 0xFFFFFFFFull + 8, 0xFFFFFFFFu);
    struct FileCase {
        const char* what;
        std::string file;
        std::vector<std::string> said;
    } cases[] = {
        {"a pipe", "pipe.win", {(dir / "pipe.win").string(), "not a regular file"}},
        {"a device", "/dev/zero", {"/dev/zero", "not a regular file"}},
        {"3 GiB saying 8 bytes", "sparse.win",
         {"chunk FORM at offset 4: the file is 3221225472 bytes but its length word says 16", (dir / "sparse.win").string()}},
        {"more than the loader can hold", "huge.win",
         {"chunk FORM at offset 4: the file is 4294967303 bytes, more than the loader can hold"}},
    };
    for (const FileCase& c : cases) {
        PlayerRun r = Run(c.file);
        Expect(r, c.what, 1, c.said);
        EXPECT_LT(r.maxRssKb, 1024 * 1024) << c.what << ": the file was read";
    }
}

TEST_F(DamagedE2E, AFileWithoutReadPermissionIsNamedWithTheReason)
{
    Damage().Write(dir / "locked.win");
    chmod((dir / "locked.win").c_str(), 0);
    fs::create_directory(dir / "closed");
    Damage().Write(dir / "closed" / "game.win");
    chmod((dir / "closed").c_str(), 0);
    // The administrator reads any file: the program then runs as nobody.
    std::string wrapper;
    if (geteuid() == 0) {
        if (access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "running as root without setpriv";
        chmod(dir.c_str(), 0755);
        wrapper = "setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=/tmp ";
    }
    // The file itself, and a file in a folder that may not be searched.
    for (const fs::path& file : {dir / "locked.win", dir / "closed" / "game.win"}) {
        PlayerRun r = Run(file.string(), "", wrapper);
        Expect(r, "no read permission", 1, {file.string(), "Permission denied"});
        EXPECT_EQ(r.out.find("no game data file"), std::string::npos) << r.out;
    }
    chmod((dir / "closed").c_str(), 0755);  // so that the folder can be removed
}

TEST_F(DamagedE2E, AFileTooLargeForTheMemoryLimitIsReportedAsAnAllocationFailure)
{
    // The sanitizers reserve far more address space than any such limit.
    if (Sanitized()) GTEST_SKIP() << "an address-space limit and the address sanitizer do not mix";
    // A valid length word, so the file gets as far as being allocated.
    WriteSparse(dir / "large.win", 1ull << 30, uint32_t((1ull << 30) - 8));
    PlayerRun r = Run("large.win", "ulimit -v 700000 && ");
    Expect(r, "memory limit", 1, {(dir / "large.win").string(), "not enough memory for its 1073741824 bytes"});
    EXPECT_EQ(r.out.find("Shader"), std::string::npos) << r.out;
}

TEST_F(DamagedE2E, AGamePathWithAQuoteOpensAsGiven)
{
    Damage d;
    d.EndAfterFirstRoom();
    d.Write(dir / "my \"best\" game.win");
    PlayerRun r = Run("my \"best\" game.win");
    Expect(r, "quote in the path", 0, {"Headless run: exiting after the room creation code"});
}

// New instances count on from the highest id the rooms hold.
TEST_F(DamagedE2E, TheDemoFilesLastInstanceIdCoversItsRoomsInstances)
{
    const Damage demo;
    const uint32_t rec = demo.FirstRoomRecord();
    const uint32_t list = demo.Word(rec + 48);
    int32_t highest = 0;
    for (uint32_t i = 0; i < demo.Word(list); ++i) {
        const int32_t id = int32_t(demo.Word(demo.Word(list + 4 + 4 * i) + 12));
        if (id > highest) highest = id;
    }
    EXPECT_GT(highest, 100000);
    EXPECT_EQ(int32_t(demo.Word(demo.Header() + 12)), highest);
}
