// Interrupted level saves in the running game: the save area holds one
// level cut off after its old records were moved aside and two new ones were
// written, and one cut off right after its header said saved. The browser's
// scan puts both right before it reads them: the first lists with its old
// records, the second with its new ones, both saved, no backup left.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Game_Harness.h"
#include "bridge/Bridge_Code.h"
#include "browser/Browser_Glue.h"
#include "levels/Level_Files.h"
#include "levels/Level_SafeSave.h"
#include "levels/Levels_Cipher.h"
#include "library/ini/IniFile.h"
#include "runtime/Array_Ref.h"
#include "world/Instance.h"
#include "world/Room_Switch.h"

namespace fs = std::filesystem;
using gameharness::Plan;
using gameharness::Probe;
using gameharness::Result;

namespace {

constexpr double kBrowser = 51;
constexpr int kIntroRoom = 2, kMenuRoom = 3;
constexpr const char* kPassword = " | cut";

// ---------------------------------------------------------------- in the child

CInstance* Browser()
{
    bridge::Temp o(kBrowser), n(0), id;
    bridge::Call(nullptr, nullptr, bridge::FN_instance_find, &id.value, &o, &n);
    return Instance_FindById(RValue_GetInt32(&id.value));
}

std::vector<std::string> Records(const char* prefix, int n)
{
    std::vector<std::string> texts;
    for (int i = 0; i < n; ++i) texts.push_back(std::string("{ \"x\": ") + std::to_string(i) + ", \"" + prefix + "\": 1 }");
    return texts;
}

void WriteHeader(const std::string& folder, const char* name, double saved, int records)
{
    IniFile header;
    header.Write("Data", "Name", Level_Base64(name).c_str());
    header.Write("Controllers", "LX_version", "0.2.5.3");
    header.Write("Controllers", "Obj_nmb", Level_RealText(records).c_str());
    header.Write("Controllers", "Password", kPassword);
    header.Write("Controllers", "Saved", Level_RealText(saved).c_str());
    LevelHeader_Write(folder + "data.zqd", &header);
}

// A saved level of four old records whose next save of `written` new
// records stops before its header (saved false) or right after it.
void WriteCutSave(const std::string& folder, const char* name, int written, bool headerWritten)
{
    Level_WriteRecords(folder, Records("old", 4), kPassword);
    WriteHeader(folder, name, 1, 4);
    LevelSave_Begin(folder);
    Level_WriteRecords(folder, Records("new", written), kPassword);
    if (headerWritten) WriteHeader(folder, name, 1, written);
}

void ProbeRows(CInstance* b)
{
    std::string rows;
    RValue* list = bridge::Own_Ref(b, bridge::OWN_lvls);
    for (int32_t i = 0;; ++i) {
        RValue* row = RValue_ArrayElementPtr(list, i);
        if (!row) break;
        browser::SummaryMap m(b, row);
        rows += (i ? "|" : "") + m.Text("lvl_name") + " " + std::to_string(int(m.Real("lvl_saved")));
    }
    Probe("rows " + rows);
}

int s_menuFrame = -1;

void RoadFrame(int frame)
{
    gameharness::ClickUps(frame);
    if (g_RoomIndex == kIntroRoom) bridge::CallDo(nullptr, nullptr, bridge::FN_room_goto, double(kMenuRoom));
    if (g_RoomIndex != kMenuRoom) return;
    if (s_menuFrame < 0) s_menuFrame = frame;
    const int f = frame - s_menuFrame;
    if (f == 0) {
        WriteCutSave("User levels\\cut\\", "Cut level", 2, false);
        WriteCutSave("User levels\\done\\", "Done level", 5, true);
    }
    // The menu's first button, the right page arrow, the editor card.
    if (f == 5) gameharness::ClickAt(frame, 175, 90);
    if (f == 20) gameharness::ClickAt(frame, 470, 135);
    if (f == 100) gameharness::ClickAt(frame, 150, 135);
    CInstance* b = Browser();
    if (b && f == 150) ProbeRows(b);
}

// ---------------------------------------------------------------- in the parent

std::string RowsProbe(const Result& r)
{
    for (const std::string& p : r.probes)
        if (p.rfind("rows ", 0) == 0) return p.substr(5);
    return "none";
}

// The plain texts of a level's records, by record number; "missing" for a
// number without its file.
std::vector<std::string> RecordTexts(const fs::path& folder, int n)
{
    std::vector<std::string> texts;
    for (int64_t i = 0; i < n; ++i) {
        std::ifstream in(folder / "Level" / Level_RecordFileName(i), std::ios::binary);
        if (!in) {
            texts.push_back("missing");
            continue;
        }
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Cipher_Transform(bytes.data(), bytes.size(), false, Level_RecordKey(kPassword));
        texts.emplace_back(bytes.begin(), bytes.end());
    }
    return texts;
}

size_t FilesIn(const fs::path& folder)
{
    return size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(SafeSaveE2E, TheScanListsEveryInterruptedSaveAsAWholeSavedLevel)
{
    Plan plan;
    plan.lastFrame = 400;
    plan.seconds = 120;
    plan.arguments = {"-inawindow"};
    plan.probe = RoadFrame;
    const Result r = gameharness::Run(plan);
    const fs::path users = r.folder / "ludaxis" / "User levels";
    EXPECT_EQ(RowsProbe(r), "Cut level 1|Done level 1") << r.out;

    // The cut level has its four old records back and nothing of the new.
    EXPECT_EQ(RecordTexts(users / "cut", 4), Records("old", 4));
    EXPECT_EQ(FilesIn(users / "cut" / "Level"), 4u);
    EXPECT_EQ(RecordTexts(users / "done", 5), Records("new", 5));
    EXPECT_EQ(FilesIn(users / "done" / "Level"), 5u);
    EXPECT_FALSE(fs::exists(users / "cut" / "Level.bak"));
    EXPECT_FALSE(fs::exists(users / "done" / "Level.bak"));
    fs::remove_all(r.folder);
}

}  // namespace
