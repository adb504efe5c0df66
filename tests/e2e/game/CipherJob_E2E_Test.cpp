// The frame-sliced cipher job in the running game: started by its script from
// an instance's code, left waiting as the game leaves it, and with its slot 0
// armed, prepared in one Step and sliced over the following ones, its progress
// and result in the starter's map; enciphered and deciphered back by jobs.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Game_Harness.h"
#include "bridge/Bridge_Code.h"
#include "bridge/Bridge_Units_Decl.h"
#include "levels/Levels_Cipher.h"
#include "levels/Levels_Setting.h"
#include "library/ds/Ds_Map.h"
#include "runtime/Array_Ref.h"
#include "runtime/Runner_Settings.h"
#include "world/Instance.h"

namespace fs = std::filesystem;
using gameharness::Plan;
using gameharness::Probe;
using gameharness::Result;

namespace {

using namespace bridge;

constexpr int kPlainObject = 52;  // obj_temp_vars: no events of its own

std::string Printed(const RValue* v)
{
    if (const char* t = RValue_GetStringText(v)) return t;
    const double d = RValue_GetReal(v);
    return d == std::floor(d) ? std::to_string(int64_t(d)) : std::to_string(d);
}

std::string Plain(size_t n)
{
    std::string s(n, ' ');
    for (size_t i = 0; i < n; ++i) s[i] = char('!' + (i * 7) % 90);
    return s;
}

// The transform as the core does it, as a text up to the first zero byte.
std::string Transformed(const std::string& text, bool encipher, const std::string& key)
{
    std::vector<uint8_t> bytes(text.begin(), text.end());
    Cipher_Transform(bytes.data(), bytes.size(), encipher, key);
    std::string out;
    for (uint8_t b : bytes) {
        if (!b) break;
        out += char(b);
    }
    return out;
}

// A key under which the text enciphers without a zero byte, so that the
// job's text read gives every byte back.
std::string KeyWithoutZeroBytes(const std::string& text)
{
    for (int i = 0;; ++i) {
        const std::string key = "key" + std::to_string(i);
        if (Transformed(text, true, key).size() == text.size()) return key;
    }
}

// One job of a run: its starter, named in the probe lines.
struct Job {
    std::string name, text, key;
    double encrypt = 1;
    bool armed = true;
    bool starterGone = false;
    int startFrame = 1;
    CInstance* starter = nullptr;
    int32_t jobId = -1;
};

std::string MapText(CInstance* starter, const char* key)
{
    CDS_Map* map = DsMap_Get(RValue_GetInt32(starter->SlotByIndex(OWN_async_encrypt)));
    if (!map) return "no map";
    Temp k(key);
    CDS_MapEntry* e = map->Find(&k.value);
    return e ? Printed(&e->value) : "none";
}

CInstance* JobOf(const Job& j)
{
    CInstance* job = Instance_FindById(j.jobId);
    return job && job->IsActive() ? job : nullptr;
}

void Start(Job& j)
{
    Temp x(16), y(16), object(kPlainObject), id;
    RValue* createArgs[] = {&x.value, &y.value, &object.value};
    lxs_Script_instance_create(nullptr, nullptr, &id.value, 3, createArgs);
    j.starter = Instance_FindById(RValue_GetInt32(&id.value));
    Temp text(j.text.c_str()), encrypt(j.encrypt), key(j.key.c_str()), result;
    RValue* args[] = {&text.value, &encrypt.value, &key.value};
    lxs_Script_scr_encrypt_async(j.starter, j.starter, &result.value, 3, args);
    CDS_Map* map = DsMap_Get(RValue_GetInt32(j.starter->SlotByIndex(OWN_async_encrypt)));
    Temp k("id");
    CDS_MapEntry* e = map ? map->Find(&k.value) : nullptr;
    j.jobId = e ? RValue_GetInt32(&e->value) : -1;
    CInstance* job = JobOf(j);
    if (job && j.armed) {
        Temp one(1);
        RValue_SetArrayElement(job->SlotByIndex(OWN_timer), &one.value, 0);
    }
}

// Each frame: starts the jobs due, then one line per job: "<name> <status>
// | <output> | running or done".
void ProbeJobs(std::vector<Job>& jobs, int frame, double forceCpu)
{
    if (frame == 1) {
        Temp force(forceCpu);
        Global_Set(OWN_force_cpu, &force.value);
    }
    for (Job& j : jobs) {
        if (j.startFrame == frame) Start(j);
        if (!j.starter) continue;
        if (j.starterGone) {
            Probe(j.name + (JobOf(j) ? " running" : " done"));
            continue;
        }
        Probe(j.name + " " + MapText(j.starter, "status") + " | " + MapText(j.starter, "output") + " | " +
              (JobOf(j) ? "running" : "done"));
    }
}

std::string Lines(const std::vector<std::string>& lines)
{
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

TEST(CipherJobE2E, AStartedJobWaitsWithItsFieldsAtTheirCreateValues)
{
    Plan plan;
    plan.lastFrame = 3;
    plan.probe = [](int frame) {
        static Job job{"waiting", "abc", "k", 1, false};
        std::vector<Job> jobs;
        if (frame == 1) {
            Probe(std::string("overlay before ") + (g_CommandLine.debugOverlayFlags ? "on" : "off"));
            Start(job);
            CInstance* j = JobOf(job);
            if (!j) return Probe("no job");
            std::string fields;
            for (OwnName v : {OWN_key_pos, OWN_pos, OWN_xor_shift, OWN_shift_direction, OWN_count, OWN_key_len,
                              OWN_string_buffer, OWN_len, OWN_encrypt, OWN_string_in, OWN_enc_key})
                fields += Printed(j->SlotByIndex(v)) + " ";
            const RValue* timer = j->SlotByIndex(OWN_timer);
            const RValue* t0 = RValue_ArrayElementPtr(const_cast<RValue*>(timer), 0);
            const RValue* t10 = RValue_ArrayElementPtr(const_cast<RValue*>(timer), 10);
            Probe("fields " + fields + "timer " + (t0 ? Printed(t0) : "?") + " " + (t10 ? Printed(t10) : "?"));
            Probe("bit_shift at start " +
                  std::string(RValue_GetReal(j->SlotByIndex(OWN_bit_shift)) == Cipher_Setting().startValue ? "yes"
                                                                                                           : "no"));
            Probe("obj_id is the starter " +
                  std::string(RValue_GetInt32(j->SlotByIndex(OWN_obj_id)) == job.starter->m_id ? "yes" : "no"));
            Probe(std::string("overlay ") + (g_CommandLine.debugOverlayFlags ? "on" : "off"));
        }
        Probe("status " + MapText(job.starter, "status") + " output '" + MapText(job.starter, "output") + "' " +
              (JobOf(job) ? "running" : "done"));
    };
    const Result r = gameharness::Run(plan);
    ASSERT_TRUE(r.ended) << r.out;
    EXPECT_EQ(Lines(r.At(1)),
              "overlay before off\nfields 0 0 1 1 0 0 -1 0 1 abc k timer 0 -1\nbit_shift at start yes\nobj_id is the starter yes\n"
              "overlay on\nstatus Waiting... output '' running\n")
        << r.out;
    EXPECT_EQ(Lines(r.At(3)), "status Waiting... output '' running\n") << r.out;
    fs::remove_all(r.folder);
}

TEST(CipherJobE2E, ArmedJobsPrepareThenSliceAndReportIntoTheStartersMap)
{
    const std::string even = Plain(1000);
    const std::string key = KeyWithoutZeroBytes(even);
    const std::string enciphered = Transformed(even, true, key);
    const std::string odd = Plain(1201);
    const std::string oddOut = Transformed(odd, false, "other");
    Plan plan;
    plan.lastFrame = 9;
    plan.probe = [&](int frame) {
        static std::vector<Job> jobs = {
            {"even", even, key, 1},
            {"odd", odd, "other", 0},
            {"empty", "", "k", 1},
            {"orphan", "abcdef", "k", 1, true, true},
            // Deciphers what the even job writes once that is done.
            {"back", "", key, 0, true, false, 5},
        };
        if (frame == 1) {
            Start(jobs[3]);
            jobs[3].startFrame = 0;
            Temp r;
            Call(jobs[3].starter, jobs[3].starter, FN_instance_destroy, &r);
        }
        if (frame == 5 && jobs[0].starter) jobs[4].text = MapText(jobs[0].starter, "output");
        ProbeJobs(jobs, frame, 1);
        // After 500 bytes the fields read as the per-byte loop leaves them:
        // one rehash done (at byte 300), the counter and key position on.
        if (frame == 3 && JobOf(jobs[0])) {
            CInstance* j = JobOf(jobs[0]);
            CipherKey k;
            Cipher_MakeKey(jobs[0].key, &k);
            const std::string first = Cipher_DigestText(k.second);
            Cipher_Rehash(&k);
            bool bytesAgree = true;
            for (int i = 0; i < kCipherKeyBytes; ++i)
                bytesAgree = bytesAgree && RValue_GetReal(RValue_ArrayElementPtr(j->SlotByIndex(OWN_key_arr), i)) ==
                                               k.bytes[i];
            Probe(std::string("even state ") + Printed(j->SlotByIndex(OWN_pos)) + " " +
                  Printed(j->SlotByIndex(OWN_count)) + " " + Printed(j->SlotByIndex(OWN_xor_shift)) + " " +
                  Printed(j->SlotByIndex(OWN_key_pos)) + " " + Printed(j->SlotByIndex(OWN_key_len)) +
                  (Printed(j->SlotByIndex(OWN_key_hash)) == first + k.second ? " hash" : " other hash") +
                  (Printed(j->SlotByIndex(OWN_key_hash2)) == k.second ? " second" : " other second") +
                  (bytesAgree ? " bytes" : " other bytes"));
        }
    };
    const Result r = gameharness::Run(plan);
    ASSERT_TRUE(r.ended) << r.out;
    const std::string w = "Waiting... |  | running";
    // Frame 1 starts the jobs, frame 2 prepares them, the slices follow; a
    // slice that finds the end finishes the job in the same Step.
    EXPECT_EQ(Lines(r.At(2)), "even " + w + "\nodd " + w + "\nempty " + w + "\norphan running\n");
    EXPECT_EQ(Lines(r.At(3)), "even 50% |  | running\nodd 42% |  | running\nempty Waiting... |  | done\n"
                              "orphan done\neven state 500 500 201 68 144 hash second bytes\n");
    EXPECT_EQ(Lines(r.At(4)), "even 100% |  | running\nodd 83% |  | running\nempty Waiting... |  | done\n"
                              "orphan done\n");
    EXPECT_EQ(Lines(r.At(5)), "even 100% | " + enciphered + " | done\nodd 100% | " + oddOut +
                                  " | done\nempty Waiting... |  | done\norphan done\nback " + w + "\n");
    EXPECT_EQ(r.At(8).back(), "back 100% |  | running");
    EXPECT_EQ(r.At(9).back(), "back 100% | " + even + " | done");
    EXPECT_EQ(r.out.find("ERROR"), std::string::npos) << r.out;
    fs::remove_all(r.folder);
}

TEST(CipherJobE2E, TheSliceIsFiveHundredBytesTimesTheSpeedSetting)
{
    const std::string text = Plain(2500);
    Plan plan;
    plan.lastFrame = 4;
    plan.probe = [&](int frame) {
        static std::vector<Job> jobs = {{"big", text, "k", 1}};
        ProbeJobs(jobs, frame, 5);
    };
    const Result r = gameharness::Run(plan);
    ASSERT_TRUE(r.ended) << r.out;
    EXPECT_EQ(Lines(r.At(3)), "big 100% |  | running\n") << r.out;
    EXPECT_EQ(Lines(r.At(4)), "big 100% | " + Transformed(text, true, "k") + " | done\n") << r.out;
    fs::remove_all(r.folder);
}

}  // namespace
