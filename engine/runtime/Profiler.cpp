#include "runtime/Profiler.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <unordered_map>

#include "runtime/Code_Unit.h"
#include "runtime/Console.h"
#include "runtime/Function_Registry.h"
#include "runtime/IBuffer.h"
#include "runtime/RValue.h"
#include "runtime/Timing.h"

const char* const ProfileEngineLabels[kProfileLabelCount] = {
    "HandleCollision", "Collision_Instance", "Compute_BoundingBox", "PreciseCollision", "HandleStep",
    "HandleInstanceMovement", "PhysicsWorldUpdate", "UpdateActiveLists", "HandleAlarm", "HandleMouse",
    "HandleOther", "ParticleSystem_UpdateAll", "DrawRoom", "DrawTheRoom", "GraphicsFlush",
    "SpriteDraw", "SpriteDrawSimple", "SoundTick", "ProcessMessages", "Mainloop_Process",
    "RoomSpeedSync", "DoAStep", "RoundTrip", "ProfileCode", "TickDebugger",
    "Start_Frame", "End_Frame",
};

const char* const PlatformNames[kPlatformNameCount] = {
    "Win32", "MacOSX", "PSP", "iOS", "Android", "Symbian", "Linux", "WindowsPhone", "Tizen", "Windows8Native",
    "WiiU", "3DS", "PSVita", "BB10", "PS4", "XboxOne", "PS3", "Xbox360", "Windows UWP",
};

namespace {
constexpr size_t kInitialNodes = 128;
constexpr size_t kInitialSamples = 10;
constexpr size_t kSampleGrowth = 10;
constexpr size_t kInitialFrameValues = 32768;
constexpr int kLineSize = 1024;

struct ProfilerState {
    bool initialised = false, active = false, paused = false, inFrame = false;
    bool perFrame = false, dumpToFile = false;
    uint64_t overhead = 0, lastFrameOverhead = 0;
    std::vector<ProfilerSample> stack;
    std::vector<ProfilerNode> nodes;
    int32_t current = 0;
    std::string path, gamePath;
    int32_t period = 0, osType = 0;
    uint64_t lastDump = 0;
    std::vector<std::string> codeNames;
    bool namesBuilt = false;
    int32_t builtinCount = 0, codeCount = 0;
    int32_t frameCount = 0;
    uint64_t frameStart = 0, totalFrame = 0, totalBetween = 0, totalStep = 0;
    uint64_t stepStart = 0, stepTime = 0;
    std::vector<int32_t> frameRecord;
};
ProfilerState s;

uint64_t Now() { return (uint64_t)Timing_NowMicroseconds(); }
uint64_t Corrected() { return Now() - s.overhead; }

uint32_t MakeId(int32_t category, int32_t index)
{
    return ((uint32_t)category << 28) | ((uint32_t)index & 0x0FFFFFFFu);
}

void AddRoot()
{
    s.nodes.clear();
    s.nodes.push_back(ProfilerNode{});
    s.current = 0;
}

// Doubles the table when it is one short of full, as its first room is kept.
void AppendNode(const ProfilerNode& node)
{
    if (s.nodes.size() + 1 >= s.nodes.capacity()) s.nodes.reserve(std::max(kInitialNodes, s.nodes.capacity() * 2));
    s.nodes.push_back(node);
}

int32_t FindOrAddNode(int32_t category, int32_t index)
{
    const uint32_t id = MakeId(category, index);
    int32_t last = -1;
    for (int32_t n = s.nodes[s.current].firstChild; n >= 0; n = s.nodes[n].nextSibling) {
        if (s.nodes[n].id == id) return n;
        last = n;
    }
    ProfilerNode node;
    node.id = id;
    const int32_t added = (int32_t)s.nodes.size();
    AppendNode(node);
    if (last < 0) s.nodes[s.current].firstChild = added;
    else s.nodes[last].nextSibling = added;
    return added;
}

void ClearTotals()
{
    s.frameCount = 0;
    s.frameStart = s.totalFrame = s.totalBetween = s.totalStep = 0;
    s.stepStart = s.stepTime = 0;
}

void RecordFrame(uint64_t frameTime)
{
    const size_t need = s.frameRecord.size() + 3 + 3 * s.nodes.size();
    size_t cap = std::max(s.frameRecord.capacity(), kInitialFrameValues);
    while (need > cap) cap *= 2;
    s.frameRecord.reserve(cap);
    s.frameRecord.push_back((int32_t)frameTime);
    s.frameRecord.push_back((int32_t)s.stepTime);
    s.frameRecord.push_back((int32_t)s.nodes.size());
    if (s.nodes.size() <= 1) return;
    for (ProfilerNode& n : s.nodes) {
        s.frameRecord.push_back((int32_t)((n.id & 0x0FFFFFFFu) + (n.id >> 28) * 100000u));
        s.frameRecord.push_back(n.frameTime);
        n.frameTime = 0;
        s.frameRecord.push_back((int32_t)((uint32_t)n.nextSibling * 65536u + ((uint32_t)n.firstChild & 0xFFFFu)));
    }
}

void BuildCodeNames()
{
    s.namesBuilt = true;
    const int32_t count = Code_TableCount();
    s.codeNames.assign(count > 0 ? (size_t)count : 0, std::string());
    for (int32_t i = 0; i < count; ++i) {
        const CCode* code = Code_GetByIndex(i);
        if (code && code->m_name) s.codeNames[(size_t)i] = code->m_name;
    }
}

void DumpLine(std::FILE* f, const char* fmt, ...) LX_PRINTF(2, 3);
void DumpLine(std::FILE* f, const char* fmt, ...)
{
    char line[kLineSize];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(line, kLineSize - 1, fmt, ap);
    va_end(ap);
    std::fputs(line, f);
    std::fputc('\n', f);
}

void WriteS32(IBuffer* b, int32_t v)
{
    RValue r;
    RValue_InitReal(&r, v);
    b->Write(eBuffer_S32, &r);
}
void WriteU32(IBuffer* b, uint32_t v)
{
    RValue r;
    RValue_InitReal(&r, v);
    b->Write(eBuffer_U32, &r);
}
void WriteF32(IBuffer* b, double v)
{
    RValue r;
    RValue_InitReal(&r, v);
    b->Write(eBuffer_F32, &r);
}
}  // namespace

void Profiler::Init(const ProfilerSetup& setup)
{
    s = ProfilerState{};
    s.initialised = true;
    s.dumpToFile = setup.dumpFile != nullptr;
    s.perFrame = !s.dumpToFile && !setup.version2;
    s.period = setup.period;
    s.gamePath = setup.gamePath ? setup.gamePath : "";
    s.osType = setup.osType;
    s.builtinCount = g_BuiltinFunctionCount;
    s.codeCount = Code_TableCount();
    s.stack.reserve(kInitialSamples);
    s.nodes.reserve(kInitialNodes);
    g_ProfilingOn = 0;
    AddRoot();
    if (s.perFrame) s.frameRecord.reserve(kInitialFrameValues);
    if (s.dumpToFile) {
        s.active = true;
        s.path = setup.dumpFile;
    }
}

void Profiler::SetActive(bool flag)
{
    s.active = flag;
    if (!flag) g_ProfilingOn = 0;
}

void Profiler::SetPaused(bool flag)
{
    s.paused = flag;
    if (flag) g_ProfilingOn = 0;
}

void Profiler::BeginFrame()
{
    if (!s.initialised || !s.active || s.paused) {
        g_ProfilingOn = 0;
        s.frameStart = 0;
        return;
    }
    g_ProfilingOn = 1;
    s.inFrame = true;
    s.lastFrameOverhead = s.overhead;
    s.overhead = 0;
    // Markers left open by the previous frame are dropped here.
    s.stack.clear();
    s.current = 0;
    const uint64_t now = Now();
    if (s.frameStart != 0) s.totalBetween += now - s.frameStart;
    s.frameStart = now;
}

void Profiler::Push(int32_t category, int32_t index)
{
    if (!s.initialised) return;
    const uint64_t t0 = Now();
    const int32_t node = FindOrAddNode(category, index);
    s.current = node;
    if (s.stack.size() == s.stack.capacity()) s.stack.reserve(s.stack.capacity() + kSampleGrowth);
    s.stack.push_back(ProfilerSample{category, index, node, 0});
    const uint64_t t1 = Now();
    s.overhead += t1 - t0;
    s.stack.back().start = t1 - s.overhead;
}

void Profiler::Pop()
{
    if (s.stack.empty()) return;
    const ProfilerSample sample = s.stack.back();
    s.stack.pop_back();
    // Kept in 64 bits: a 32-bit elapsed time would wrap after about 71 minutes.
    const uint64_t now = Corrected();
    const uint64_t elapsed = now > sample.start ? now - sample.start : 0;
    ProfilerNode& n = s.nodes[(size_t)sample.node];
    n.calls += 1;
    n.totalTime += elapsed;
    n.frameTime += (int32_t)elapsed;
    s.current = s.stack.empty() ? 0 : s.stack.back().node;
}

void Profiler::BeginStep()
{
    s.stepStart = Corrected();
    s.stepTime = 0;
    Push(kProfileEngine, kProfile_DoAStep);
}

void Profiler::EndStep()
{
    Pop();
    s.stepTime = Corrected() - s.stepStart;
    s.totalStep += s.stepTime;
}

void Profiler::EndFrame()
{
    s.inFrame = false;
    if (!g_ProfilingOn) return;
    s.frameCount += 1;
    const uint64_t frameTime = Corrected() - s.frameStart;
    s.totalFrame += frameTime;
    if (s.perFrame) RecordFrame(frameTime);
    if (s.dumpToFile && s.period > 0) {
        const uint64_t now = Now();
        if (s.lastDump == 0) {
            s.lastDump = now;
        } else if (now - s.lastDump > (uint64_t)s.period * 1000000u) {
            Dump();
            s.lastDump = now;
        }
    }
}

std::vector<ProfilerReportLine> Profiler::MergedLines()
{
    std::vector<ProfilerReportLine> lines;
    std::unordered_map<uint32_t, size_t> at;
    for (size_t i = 1; i < s.nodes.size(); ++i) {
        const ProfilerNode& n = s.nodes[i];
        auto [it, added] = at.emplace(n.id, lines.size());
        if (added) lines.push_back(ProfilerReportLine{n.id, 0, 0});
        lines[it->second].calls += n.calls;
        lines[it->second].totalTime += n.totalTime;
    }
    std::stable_sort(lines.begin(), lines.end(),
                     [](const ProfilerReportLine& a, const ProfilerReportLine& b) { return a.totalTime > b.totalTime; });
    return lines;
}

std::string Profiler::NameOf(uint32_t id)
{
    const int32_t category = (int32_t)(id >> 28);
    const int32_t index = (int32_t)(id & 0x0FFFFFFFu);
    if (category == kProfileEngine) {
        if (index < kProfileLabelCount) return std::string("[") + ProfileEngineLabels[index] + "]";
        return "<?>";
    }
    if (category == kProfileCode) {
        if (index < (int32_t)s.codeNames.size() && !s.codeNames[(size_t)index].empty()) return s.codeNames[(size_t)index];
        return "<?>";
    }
    if (category == kProfileBuiltin && index < s.builtinCount) {
        const BuiltinFunctionEntry* entry = nullptr;
        Function_GetInfo(index, &entry, nullptr, nullptr, nullptr);
        if (entry) return entry->name;
    }
    return "<?>";
}

bool Profiler::Dump()
{
    g_DebugConsole->Output("Dumping profile data to %s\n", s.path.c_str());
    std::FILE* f = std::fopen(s.path.c_str(), "w");
    if (!f) {
        g_DebugConsole->Output("...FAILED to open file\n");
        return false;
    }
    if (!s.namesBuilt) BuildCodeNames();
    const std::vector<ProfilerReportLine> lines = MergedLines();
    const char* platform = (s.osType >= 0 && s.osType < kPlatformNameCount) ? PlatformNames[s.osType] : "?";
    const double frames = (double)s.frameCount;
    DumpLine(f, "%s (%s)", s.gamePath.c_str(), platform);
    DumpLine(f, "%-30s %d", "Frame Count:", s.frameCount);
    DumpLine(f, "%-30s %d", "Frame total ms:", (int)(s.totalFrame / 1000));
    DumpLine(f, "%-30s %.2f", "Average frame time(ms):", (double)(s.totalFrame / 1000) / frames);
    DumpLine(f, "%-30s %.2f", "Average step time(ms):", (double)(s.totalStep / 1000) / frames);
    DumpLine(f, "%s", "");
    DumpLine(f, "%-50s %-12s %-12s %s", "CALL", "MS/FRAME", "MS/CALL", "CALLS/FRAME");
    for (const ProfilerReportLine& l : lines) {
        const double perCall = l.calls ? (double)l.totalTime / (double)l.calls * 0.001 : 0.0;
        DumpLine(f, "%-50s %-12.3f %-12.3f %.3f", NameOf(l.id).c_str(), (double)l.totalTime / frames * 0.001, perCall,
                 (double)l.calls / frames);
    }
    std::fclose(f);
    return true;
}

void Profiler::DumpAtExit()
{
    if (s.initialised && s.dumpToFile) Dump();
}

void Profiler::WriteFrameData(IBuffer* buffer)
{
    if (!buffer) return;
    if (s.inFrame || s.frameCount == 0) {
        WriteS32(buffer, 0);
        return;
    }
    WriteS32(buffer, s.frameCount);
    WriteF32(buffer, (double)s.totalFrame / 1000.0);
    WriteF32(buffer, (double)s.totalStep / 1000.0);
    WriteF32(buffer, (double)s.totalBetween / 1000.0);
    WriteS32(buffer, (int32_t)s.nodes.size());
    if (s.nodes.size() > 1) {
        for (const ProfilerNode& n : s.nodes) {
            WriteU32(buffer, (n.id & 0x0FFFFFFFu) + (n.id >> 28) * 100000u);
            WriteU32(buffer, (uint32_t)n.calls);
            WriteU32(buffer, (uint32_t)n.totalTime);
            WriteS32(buffer, n.firstChild);
            WriteS32(buffer, n.nextSibling);
        }
    }
    if (s.perFrame) {
        WriteU32(buffer, 1);
        buffer->WriteRaw(1, s.frameRecord.data(), (int32_t)(s.frameRecord.size() * sizeof(int32_t)));
        s.frameRecord.clear();
    } else {
        WriteU32(buffer, 0);
    }
    Reset();
}

void Profiler::Reset()
{
    ClearTotals();
    s.stack.clear();
    AddRoot();
}

void Profiler::Free()
{
    g_ProfilingOn = 0;
    s = ProfilerState{};
}

bool Profiler::Initialised() { return s.initialised; }
uint64_t Profiler::LastFrameOverhead() { return s.lastFrameOverhead; }
uint64_t Profiler::Overhead() { return s.overhead; }
const std::vector<ProfilerNode>& Profiler::Nodes() { return s.nodes; }
size_t Profiler::NodeCapacity() { return s.nodes.capacity(); }
size_t Profiler::StackDepth() { return s.stack.size(); }
size_t Profiler::StackCapacity() { return s.stack.capacity(); }
int32_t Profiler::CurrentNode() { return s.current; }
int32_t Profiler::FrameCount() { return s.frameCount; }
const std::vector<int32_t>& Profiler::FrameRecord() { return s.frameRecord; }
