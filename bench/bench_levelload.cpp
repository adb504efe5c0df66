// Reading a level into the play room: the game started on build/data.win
// with its compiled code, a level folder of 250, 1,000, 4,000 or 16,000
// enciphered records (one file each) with its header, and the record reader
// called as the loader calls it, force_cpu 50 (51 records a call) until
// every record is read. Reports milliseconds per whole level and
// microseconds per object, which stay flat from size to size when loading
// grows linearly; the instances are destroyed between repetitions, outside
// the timing. LevelLoadStep: one Step event of the level loader with the
// default force_cpu 5 (six records made) in the 1,000-record level, reported
// in milliseconds and as a share of the 1/30 s frame the loading screen
// warns about.
#include <benchmark/benchmark.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "Bench_Game.h"
#include "bridge/Bridge_Code.h"
#include "bridge/Bridge_Units_Decl.h"
#include "gameplay/Gameplay_Glue.h"
#include "levels/Level_Files.h"
#include "levels/Level_Glue.h"
#include "levels/Level_Records.h"
#include "library/ini/IniFile.h"
#include "world/Instance_Commands.h"
#include "world/Room_Main.h"

using namespace bridge;
using namespace levelglue;

namespace {

constexpr int kStepRecords = 1000;
const char* const kPassword = " | benchpasswordbenchpasswordbenc amber_lantern_417 42";

// A level of blocks, platforms, spikes and guns, the marker last.
std::vector<std::string> Records(int count)
{
    std::vector<std::string> records;
    const char* kinds[] = {"0.000000, \"ID\": 1.000000", "14.000000, \"tp\": 2.000000, \"start_in\": 1.000000",
                           "10.000000", "8.000000, \"time\": 3.000000"};
    for (int i = 0; i < count - 1; ++i)
        records.push_back("{ \"image_yscale\": 1.000000, \"obj_type\": " + std::string(kinds[i % 4]) +
                          ", \"image_angle\": 90.000000, \"x\": " + std::to_string(16 * (i % 60)) +
                          ".000000, \"image_xscale\": 1.000000, \"y\": " + std::to_string(16 * (i / 60)) + ".000000 }");
    records.push_back("{ \"obj_type\": -1.000000, \"x\": 960.000000, \"y\": 272.000000 }");
    return records;
}

// The game starts once per process; each size's level is written once, in
// a folder of its own, and made the current level.
bool StartGame(int records, std::string& why)
{
    static std::set<int> written;
    if (!BenchGame_Start("bench_levelload", why)) return false;
    const std::string name = Level_FolderName(records);
    Temp users("User levels\\"), level(name.c_str());
    Global_SetElement(OWN_directory, 0, &users.value);
    Global_Set(OWN_level_name, &level.value);
    if (!written.insert(records).second) return true;
    const std::string folder = "User levels\\" + name;
    Level_WriteRecords(folder, Records(records), kPassword);
    // The loader's Create reads the header: a saved level of these records.
    IniFile header;
    header.Write("Controllers", "Password", kPassword);
    header.Write("Controllers", "Obj_nmb", std::to_string(records).c_str());
    header.Write("Controllers", "Saved", "1");
    LevelHeader_Write(folder + "data.zqd", &header);
    return true;
}

void SetForce(double force)
{
    Temp f(force);
    Global_Set(OWN_force_cpu, &f.value);
}

void DestroyLevelObjects()
{
    for (int object : {0, 7, 12, 18, 33}) Instance_DestroyTarget(nullptr, nullptr, object, false);
    g_RunRoom->RemoveDeadInstances();
}

CInstance* NewLoader()
{
    Temp zero(0);
    CInstance* loader = CreateInstance(nullptr, &zero.value, &zero.value, &zero.value, 34);
    Temp depths;
    LevelRecord_DefaultDepths(&depths.value);
    Own_Set(loader, OWN_dp, &depths.value);
    OwnSetText(loader, OWN_lvl_pass, kPassword);
    return loader;
}

void BM_LevelLoad_Report(benchmark::State& state)
{
    const int records = static_cast<int>(state.range(0));
    std::string why;
    if (!StartGame(records, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    SetForce(50);
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CInstance* loader = NewLoader();
        Own_SetReal(loader, OWN_obj_nmb, 0);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        while (OwnReal(loader, OWN_obj_nmb) < records) {
            Temp result;
            lxs_Script_scr_create_object(loader, loader, &result.value, 0, nullptr);
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        Temp blocks(0), made;
        Call(nullptr, nullptr, FN_instance_number, &made.value, &blocks);
        if (made.Real() < records / 4) state.SkipWithError("the level's blocks were not made");
        Instance_DestroyTarget(nullptr, nullptr, 34, false);
        DestroyLevelObjects();
        state.ResumeTiming();
    }
    const double perLevel = seconds / double(state.iterations());
    state.counters["ms_per_level"] = perLevel * 1e3;
    state.counters["us_per_object"] = perLevel * 1e6 / records;
}
BENCHMARK(BM_LevelLoad_Report)->Arg(250)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

// One loader step whose countdown runs a batch: six records of the level's
// mix from a place that walks through the level, then the instances made
// are destroyed outside the timing.
void BM_LevelLoadStep_Report(benchmark::State& state)
{
    std::string why;
    if (!StartGame(kStepRecords, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    SetForce(5);
    CInstance* loader = NewLoader();
    double seconds = 0, made = 0, start = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Own_SetReal(loader, OWN_obj_nmb, start);
        start = start + 6 < kStepRecords - 6 ? start + 6 : 0;
        play::SetOwnElement(loader, OWN_timer, 0, 1);
        Temp blocks(0), before, after;
        Call(nullptr, nullptr, FN_instance_number, &before.value, &blocks);
        state.ResumeTiming();
        const auto begin = std::chrono::steady_clock::now();
        lxs_Object_obj_load_lvl_Step_0(loader, loader);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        state.PauseTiming();
        Call(nullptr, nullptr, FN_instance_number, &after.value, &blocks);
        made += after.Real() - before.Real();
        DestroyLevelObjects();
        state.ResumeTiming();
    }
    if (made < double(state.iterations())) state.SkipWithError("the loader's steps made no blocks");
    const double ms = seconds * 1000.0 / double(state.iterations());
    state.counters["ms_per_step"] = ms;
    state.counters["share_of_30fps_frame"] = ms / (1000.0 / 30.0);
}
BENCHMARK(BM_LevelLoadStep_Report)->Unit(benchmark::kMillisecond);

}  // namespace
