#pragma once
// Profiler of stages, built-ins and code units: a call tree of markers with
// call counts and microsecond totals, its own overhead left out of every
// figure, reported to a text file or handed to the debugger link. It sits in
// runtime so that every folder's marker sites can reach it; the shell starts
// it and feeds it the report's title.
#include <cstdint>
#include <string>
#include <vector>

class IBuffer;

// The one process-wide byte every marker site tests before calling
// Profiler::Push or Profiler::Pop; on only inside a profiled frame.
inline uint8_t g_ProfilingOn = 0;

// Marker categories (the top 4 bits of an id).
enum : int32_t {
    kProfileBuiltin = 0,
    kProfileCode = 1,
    kProfileEngine = 6,
};

// Indices of ProfileEngineLabels.
enum eProfileLabel : int32_t {
    kProfile_HandleCollision = 0,
    kProfile_CollisionInstance = 1,
    kProfile_ComputeBoundingBox = 2,
    kProfile_PreciseCollision = 3,
    kProfile_HandleStep = 4,
    kProfile_HandleInstanceMovement = 5,
    kProfile_PhysicsWorldUpdate = 6,
    kProfile_UpdateActiveLists = 7,
    kProfile_HandleAlarm = 8,
    kProfile_HandleMouse = 9,
    kProfile_HandleOther = 10,
    kProfile_ParticleUpdateAll = 11,
    kProfile_DrawRoom = 12,
    kProfile_DrawTheRoom = 13,
    kProfile_GraphicsFlush = 14,
    kProfile_SpriteDraw = 15,
    kProfile_SpriteDrawSimple = 16,
    kProfile_SoundTick = 17,
    kProfile_ProcessMessages = 18,
    kProfile_MainloopProcess = 19,
    kProfile_RoomSpeedSync = 20,
    kProfile_DoAStep = 21,
    kProfile_RoundTrip = 22,
    kProfile_ProfileCode = 23,
    kProfile_TickDebugger = 24,
    kProfile_StartFrame = 25,
    kProfile_EndFrame = 26,
    kProfileLabelCount = 27,
};
extern const char* const ProfileEngineLabels[kProfileLabelCount];
constexpr int32_t kPlatformNameCount = 19;
extern const char* const PlatformNames[kPlatformNameCount];

struct ProfilerNode {
    uint32_t id = 0;  // category << 28 | index; the root is 0
    uint64_t calls = 0;
    uint64_t totalTime = 0;  // microseconds, overhead excluded
    int32_t firstChild = -1;
    int32_t nextSibling = -1;
    int32_t frameTime = 0;  // microseconds in the current frame
};

struct ProfilerSample {
    int32_t category = 0;
    int32_t index = 0;
    int32_t node = 0;
    uint64_t start = 0;  // overhead-corrected microseconds
};

// One line of the report: the totals of every node sharing one id.
struct ProfilerReportLine {
    uint32_t id = 0;
    uint64_t calls = 0;
    uint64_t totalTime = 0;
};

// What the shell tells the profiler when it starts it.
struct ProfilerSetup {
    const char* dumpFile = nullptr;  // already resolved; null: no report file
    int32_t period = 0;              // seconds between periodic reports; 0: only at exit
    bool version2 = false;           // newer games record no per-frame values
    const char* gamePath = "";       // the report's title
    int32_t osType = 0;
};

struct Profiler {
    static void Init(const ProfilerSetup& setup);
    static void SetActive(bool flag);
    static void SetPaused(bool flag);
    static void BeginFrame();
    static void EndFrame();
    static void BeginStep();
    static void EndStep();
    static void Push(int32_t category, int32_t index);
    static void Pop();
    static void DumpAtExit();
    // Writes the report now; false when the file could not be opened.
    static bool Dump();
    static void WriteFrameData(IBuffer* buffer);
    static void Reset();
    static void Free();

    // Read-only views for the frame loop, the debugger link and tests.
    static bool Initialised();
    static uint64_t LastFrameOverhead();
    static uint64_t Overhead();
    static const std::vector<ProfilerNode>& Nodes();
    static size_t NodeCapacity();
    static size_t StackDepth();
    static size_t StackCapacity();
    static int32_t CurrentNode();
    static int32_t FrameCount();
    static const std::vector<int32_t>& FrameRecord();
    // The report's lines, merged by id, largest total first.
    static std::vector<ProfilerReportLine> MergedLines();
    // The report's name of a marker id.
    static std::string NameOf(uint32_t id);
};

// The end half of a marker site of other subsystems.
inline void Profiler_EndIfEnabled()
{
    if (g_ProfilingOn) Profiler::Pop();
}

// A scoped marker site: one byte test when profiling is off.
class ProfileScope {
public:
    ProfileScope(int32_t category, int32_t index)
        : m_on(g_ProfilingOn != 0)
    {
        if (m_on) Profiler::Push(category, index);
    }
    explicit ProfileScope(eProfileLabel label) : ProfileScope(kProfileEngine, label) {}
    ~ProfileScope()
    {
        if (m_on && g_ProfilingOn) Profiler::Pop();
    }
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;

private:
    bool m_on;
};
