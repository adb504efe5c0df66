#include "Editor_Runs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <utility>
#include <vector>

#include "Game_Harness.h"
#include "bridge/Bridge_Code.h"
#include "gameplay/Gameplay_Glue.h"
#include "levels/Level_Files.h"
#include "levels/Level_SafeSave.h"
#include "library/file/File_System.h"
#include "library/ini/IniFile.h"
#include "world/Instance.h"

namespace editorruns {

std::string Number(double d)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.10g", d);
    return text;
}

CInstance* Find(double object, double n) { return play::ById(play::Fn(nullptr, bridge::FN_instance_find, {object, n})); }

double Tools() { return play::Fn(nullptr, bridge::FN_instance_number, {kTool}); }

std::string ToolList()
{
    std::vector<std::string> all;
    for (double i = 0; i < Tools(); ++i)
        if (CInstance* t = Find(kTool, i))
            all.push_back(Number(play::Own(t, bridge::OWN_type)) + "@" + Number(play::Var(t, bridge::VAR_x)) + "," +
                          Number(play::Var(t, bridge::VAR_y)));
    std::sort(all.begin(), all.end());
    std::string out;
    for (const std::string& s : all) out += (out.empty() ? "" : " ") + s;
    return out;
}

void SetTyped(const std::string& text)
{
    CInstance* b = Find(kBrowser, 0);
    if (!b) return;
    bridge::Temp t(text.c_str());
    bridge::Builtin_Set(b, bridge::VAR_keyboard_string, ARRAY_INDEX_NONE, &t.value);
}

void OpenLevel(const std::string& folder)
{
    const std::string name = folder.substr(std::string("User levels\\").size());
    bridge::Temp n(name.c_str());
    bridge::Global_Set(bridge::OWN_level_name, &n.value);
    bridge::CallDo(nullptr, nullptr, bridge::FN_room_goto, double(kEditorRoom));
}

void ProbeDisk(const std::string& tag, const std::string& folder, bool pantDiv)
{
    IniFile ini;
    LevelHeader_Read(folder + "data.zqd", &ini);
    int64_t files = 0, bytes = 0;
    for (int64_t n = 0; n < 40; ++n) {
        const std::string path = folder + "Level\\" + Level_RecordFileName(n);
        if (!FileSystem_Exists(path.c_str())) continue;
        ++files;
        bytes += Level_FileSize(path);
    }
    std::string line = tag + " records " + std::to_string(files) + " Obj_nmb " +
                       ini.ReadText("Controllers", "Obj_nmb", "none") + " Saved " +
                       ini.ReadText("Controllers", "Saved", "none") + " size matches " +
                       (Level_RealText(double(bytes)) == ini.ReadText("Data", "Level_size", "none") ? "yes" : "no") +
                       " backup " + (FileSystem_DirectoryExists(LevelSave_BackupFolder(folder).c_str()) ? "yes" : "no");
    if (pantDiv) line += std::string(" Pant_div ") + ini.ReadText("Data", "Pant_div", "none");
    gameharness::Probe(line);
}

int MenuRoad(int frame, bool create)
{
    static int s_menuFrame = -1;
    if (s_menuFrame < 0) s_menuFrame = frame;
    const int f = frame - s_menuFrame;
    static const std::map<int, std::pair<double, double>> kCreate = {
        {5, {175, 90}},    {20, {470, 135}},  {100, {150, 135}}, {300, {445, 235}},
        {320, {240, 135}}, {330, {312, 165}}, {400, {240, 30}},  {450, {200, 200}},
    };
    static const std::map<int, std::pair<double, double>> kList = {{5, {175, 90}}, {20, {470, 135}}, {100, {150, 135}}};
    if (create && f == 327) SetTyped("Fresh");
    const auto& clicks = create ? kCreate : kList;
    if (const auto it = clicks.find(f); it != clicks.end()) gameharness::ClickAt(frame, it->second.first, it->second.second);
    if (!create && f == 151) OpenLevel(kFresh);
    return f;
}

gameharness::Plan EditorPlan(int lastFrame, std::function<void(int frame)> probe, bool fixedSeed)
{
    gameharness::Plan plan;
    plan.lastFrame = lastFrame;
    plan.seconds = 300;
    plan.arguments = {"-inawindow"};
    plan.fixedSeed = fixedSeed;
    plan.probe = std::move(probe);
    return plan;
}

namespace {

// Every run's folder, removed when the test program ends; the children leave
// through _exit, so only the parent removes them.
void RemoveAtExit(const std::filesystem::path& folder)
{
    static auto* s_folders = new std::vector<std::filesystem::path>;
    if (s_folders->empty())
        std::atexit([] {
            for (const std::filesystem::path& f : *s_folders) std::filesystem::remove_all(f);
        });
    s_folders->push_back(folder);
}

}  // namespace

Runs::Runs(Start start) : m_start(std::move(start)) {}

const gameharness::Result& Runs::At(int n)
{
    while (static_cast<int>(m_runs.size()) <= n) {
        const gameharness::Result* previous = m_runs.empty() ? nullptr : m_runs.back().get();
        const gameharness::Plan plan = m_start(static_cast<int>(m_runs.size()), previous);
        m_runs.push_back(std::make_unique<gameharness::Result>(gameharness::Run(plan)));
        RemoveAtExit(m_runs.back()->folder);
    }
    return *m_runs[static_cast<size_t>(n)];
}

}  // namespace editorruns
