// The profiler's call tree, overhead accounting, switch, storage growth,
// report file and debugger record, on an injected clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "library/buffer/Buffer_Table.h"
#include "runtime/Function_Registry.h"
#include "runtime/IBuffer.h"
#include "runtime/Profiler.h"
#include "runtime/Timing.h"
#include "runtime/Value_Convert.h"
#include "support/FileTestTree.h"

namespace {
int64_t s_now = 0;
int64_t s_tick = 0;  // added after every reading: the cost of the profiler's own work
int64_t FakeNow()
{
    const int64_t t = s_now;
    s_now += s_tick;
    return t;
}

class ProfilerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        s_now = 1000;
        s_tick = 0;
        TimingHooks h;
        h.now = FakeNow;
        Timing_SetHooks(&h);
    }
    void TearDown() override
    {
        Profiler::Free();
        Timing_SetHooks(nullptr);
    }
    static void Start(const char* file = "/dev/null", int32_t period = 0, bool version2 = false)
    {
        ProfilerSetup setup;
        setup.dumpFile = file;
        setup.period = period;
        setup.version2 = version2;
        setup.gamePath = "/games/demo.win";
        Profiler::Init(setup);
    }
    static void Marker(int32_t category, int32_t index, int64_t micros)
    {
        Profiler::Push(category, index);
        s_now += micros;
        Profiler::Pop();
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream f(path);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
};

uint32_t Id(int32_t category, int32_t index) { return ((uint32_t)category << 28) | (uint32_t)index; }
}  // namespace

TEST_F(ProfilerTest, NestedMarkersBuildTheCallTreeWithCountsAndTimes)
{
    Start();
    Profiler::BeginFrame();
    ASSERT_EQ(g_ProfilingOn, 1);
    Profiler::Push(kProfileEngine, kProfile_DrawRoom);
    s_now += 100;
    Marker(kProfileBuiltin, 5, 30);
    Marker(kProfileBuiltin, 5, 20);
    Marker(kProfileCode, 2, 7);
    Profiler::Pop();
    Profiler::EndFrame();

    const std::vector<ProfilerNode>& n = Profiler::Nodes();
    ASSERT_EQ(n.size(), 4u);
    EXPECT_EQ(n[0].firstChild, 1);
    EXPECT_EQ(n[1].id, Id(kProfileEngine, kProfile_DrawRoom));
    EXPECT_EQ(n[1].calls, 1u);
    EXPECT_EQ(n[1].totalTime, 157u);
    EXPECT_EQ(n[1].firstChild, 2);
    EXPECT_EQ(n[2].id, Id(kProfileBuiltin, 5));
    EXPECT_EQ(n[2].calls, 2u);
    EXPECT_EQ(n[2].totalTime, 50u);
    EXPECT_EQ(n[2].nextSibling, 3);  // siblings in creation order
    EXPECT_EQ(n[3].id, Id(kProfileCode, 2));
    EXPECT_EQ(n[3].nextSibling, -1);
    EXPECT_EQ(Profiler::CurrentNode(), 0);
    EXPECT_EQ(Profiler::FrameCount(), 1);
}

TEST_F(ProfilerTest, TheSameMarkerUnderTwoParentsIsTwoNodesButOneReportLine)
{
    Start();
    Profiler::BeginFrame();
    Profiler::Push(kProfileEngine, kProfile_HandleStep);
    Marker(kProfileBuiltin, 3, 10);
    Profiler::Pop();
    Profiler::Push(kProfileEngine, kProfile_DrawRoom);
    Marker(kProfileBuiltin, 3, 40);
    Marker(kProfileBuiltin, 3, 5);
    Profiler::Pop();
    Profiler::EndFrame();

    EXPECT_EQ(Profiler::Nodes().size(), 5u);
    const std::vector<ProfilerReportLine> lines = Profiler::MergedLines();
    ASSERT_EQ(lines.size(), 3u);
    // Largest total first: the built-in's 55 before DrawRoom's 45 and HandleStep's 10.
    EXPECT_EQ(lines[0].id, Id(kProfileBuiltin, 3));
    EXPECT_EQ(lines[0].calls, 3u);
    EXPECT_EQ(lines[0].totalTime, 55u);
    EXPECT_EQ(lines[1].id, Id(kProfileEngine, kProfile_DrawRoom));
    EXPECT_EQ(lines[2].id, Id(kProfileEngine, kProfile_HandleStep));
}

TEST_F(ProfilerTest, ItsOwnTimeIsLeftOutOfNestedMarkersAndKeptForTheFrameLoop)
{
    Start();
    Profiler::BeginFrame();
    s_tick = 1;  // every clock reading now costs a microsecond
    Profiler::Push(kProfileEngine, kProfile_DrawRoom);
    for (int i = 0; i < 10; ++i) {
        Profiler::Push(kProfileBuiltin, 1);
        Profiler::Pop();
    }
    Profiler::Pop();
    s_tick = 0;
    // Each push measures 1 µs of its own work; the outer marker saw 32 µs of
    // clock of which the ten inner pushes' measured 10 µs are taken out.
    EXPECT_EQ(Profiler::Overhead(), 11u);
    const ProfilerNode& outer = Profiler::Nodes()[1];
    const ProfilerNode& inner = Profiler::Nodes()[2];
    EXPECT_EQ(inner.calls, 10u);
    EXPECT_EQ(outer.totalTime, 21u);
    EXPECT_LE(inner.totalTime, outer.totalTime);
    Profiler::EndFrame();
    Profiler::BeginFrame();
    EXPECT_EQ(Profiler::LastFrameOverhead(), 11u);
    EXPECT_EQ(Profiler::Overhead(), 0u);
}

TEST_F(ProfilerTest, UnbalancedMarkersAreHarmless)
{
    Start();
    Profiler::BeginFrame();
    Profiler::Pop();  // nothing open
    EXPECT_EQ(Profiler::Nodes().size(), 1u);
    Profiler::Push(kProfileEngine, kProfile_HandleStep);
    Profiler::Push(kProfileEngine, kProfile_HandleAlarm);
    Profiler::EndFrame();
    Profiler::BeginFrame();  // the two open markers are dropped here
    EXPECT_EQ(Profiler::StackDepth(), 0u);
    EXPECT_EQ(Profiler::CurrentNode(), 0);
    Marker(kProfileEngine, kProfile_HandleAlarm, 5);
    // A new child of the root, not of the dropped HandleStep.
    EXPECT_EQ(Profiler::Nodes().size(), 4u);
    EXPECT_EQ(Profiler::Nodes()[1].nextSibling, 3);
    EXPECT_EQ(Profiler::Nodes()[1].calls, 0u);
}

TEST_F(ProfilerTest, TheSwitchIsOnOnlyInsideAnActiveUnpausedFrame)
{
    Profiler::BeginFrame();  // never started
    EXPECT_EQ(g_ProfilingOn, 0);

    Start(nullptr);  // no report file: inactive until the debugger link says so
    Profiler::BeginFrame();
    EXPECT_EQ(g_ProfilingOn, 0);
    Profiler::SetActive(true);
    Profiler::BeginFrame();
    EXPECT_EQ(g_ProfilingOn, 1);
    Profiler::SetPaused(true);
    EXPECT_EQ(g_ProfilingOn, 0);
    Profiler::BeginFrame();
    EXPECT_EQ(g_ProfilingOn, 0);
    Profiler::SetPaused(false);
    Profiler::BeginFrame();
    EXPECT_EQ(g_ProfilingOn, 1);
    Profiler::SetActive(false);
    EXPECT_EQ(g_ProfilingOn, 0);

    Start("/dev/null");  // a report file makes it active at once
    Profiler::BeginFrame();
    EXPECT_EQ(g_ProfilingOn, 1);
    {
        ProfileScope site(kProfile_SpriteDraw);
        s_now += 3;
    }
    EXPECT_EQ(Profiler::Nodes()[1].calls, 1u);
}

TEST_F(ProfilerTest, StorageGrowsAsMarkersMultiply)
{
    Start();
    Profiler::BeginFrame();
    EXPECT_GE(Profiler::NodeCapacity(), 128u);
    for (int i = 0; i < 300; ++i) Marker(kProfileBuiltin, i, 1);
    EXPECT_EQ(Profiler::Nodes().size(), 301u);
    EXPECT_GT(Profiler::NodeCapacity(), 301u);
    for (int i = 0; i < 35; ++i) Profiler::Push(kProfileCode, i);
    EXPECT_EQ(Profiler::StackDepth(), 35u);
    EXPECT_GE(Profiler::StackCapacity(), 35u);
    for (int i = 0; i < 35; ++i) Profiler::Pop();
    // The deepest marker sits 35 levels down, each level one node.
    EXPECT_EQ(Profiler::Nodes().size(), 336u);
    EXPECT_EQ(Profiler::Nodes()[335].calls, 1u);
}

TEST_F(ProfilerTest, TheReportNamesEveryMarkerWithItsFigures)
{
    FileTestTree tree;
    const std::string path = tree.root + "/profile.txt";
    Start(path.c_str());
    int32_t builtin = -1;
    ASSERT_TRUE(Function_Add("lx_profiled_builtin", F_NotYetAvailable, 0, 0));
    ASSERT_TRUE(Function_Find("lx_profiled_builtin", &builtin));
    Start(path.c_str());  // counts the built-ins registered at start
    for (int f = 0; f < 4; ++f) {
        Profiler::BeginFrame();
        Profiler::BeginStep();
        Marker(kProfileBuiltin, builtin, 500);
        Marker(kProfileCode, 99999, 100);
        Marker(kProfileEngine, 40, 1);
        Profiler::EndStep();
        s_now += 1500;
        Profiler::EndFrame();
    }
    ASSERT_TRUE(Profiler::Dump());
    const std::string text = Read(path);
    EXPECT_NE(tree.console.text.find("Dumping profile data to " + path + "\n"), std::string::npos);
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[0], "/games/demo.win (Win32)");
    EXPECT_EQ(lines[1], "Frame Count:                   4");
    EXPECT_EQ(lines[2], "Frame total ms:                8");
    EXPECT_EQ(lines[3], "Average frame time(ms):        2.00");
    EXPECT_EQ(lines[4], "Average step time(ms):         0.50");
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(lines[6].rfind("CALL", 0), 0u);
    EXPECT_NE(lines[6].find("MS/FRAME"), std::string::npos);
    EXPECT_EQ(lines[7].rfind("[DoAStep]", 0), 0u);
    char expected[256];
    std::snprintf(expected, sizeof expected, "%-50s %-12.3f %-12.3f %.3f", "lx_profiled_builtin", 0.5, 0.5, 1.0);
    EXPECT_EQ(lines[8], expected);
    EXPECT_EQ(lines[9].rfind("<?> ", 0), 0u);   // a code unit outside the table
    EXPECT_EQ(lines[10].rfind("<?> ", 0), 0u);  // a label outside the table
}

TEST_F(ProfilerTest, TheReportFileIsWrittenOnlyByItsPeriodOrAtExit)
{
    FileTestTree tree;
    const std::string path = tree.root + "/periodic.txt";
    struct Case {
        int32_t period;
        bool written;
    };
    for (const Case& c : {Case{0, false}, Case{1, true}}) {
        std::filesystem::remove(path);
        Start(path.c_str(), c.period);
        for (int f = 0; f < 4; ++f) {
            Profiler::BeginFrame();
            s_now += 800000;
            Profiler::EndFrame();
        }
        EXPECT_EQ(std::filesystem::exists(path), c.written) << c.period;
        Profiler::DumpAtExit();
        EXPECT_TRUE(std::filesystem::exists(path)) << c.period;
    }
}

TEST_F(ProfilerTest, AReportThatCannotBeOpenedIsToldAndProfilingGoesOn)
{
    FileTestTree tree;
    Start((tree.root + "/missing/dir/report.txt").c_str());
    Profiler::BeginFrame();
    Marker(kProfileEngine, kProfile_DrawRoom, 5);
    EXPECT_FALSE(Profiler::Dump());
    EXPECT_NE(tree.console.text.find("...FAILED to open file\n"), std::string::npos);
    Marker(kProfileEngine, kProfile_DrawRoom, 5);
    EXPECT_EQ(Profiler::Nodes()[1].calls, 2u);
}

namespace {
struct Reader {
    IBuffer* b;
    int32_t at = 0;
    double Next(int32_t type, int32_t width)
    {
        RValue v;
        RValue_InitReal(&v, 0);
        b->Peek(at, type, &v);
        at += width;
        return RValue_GetReal(&v);
    }
};
}  // namespace

TEST_F(ProfilerTest, TheDebuggerRecordCarriesTotalsNodesAndPerFrameValues)
{
    const int32_t index = Buffer_Create(16, eBuffer_Grow, 1);
    IBuffer* b = Buffer_Get(index);
    Start(nullptr);
    Profiler::SetActive(true);
    Profiler::WriteFrameData(b);  // nothing counted yet
    EXPECT_EQ(b->m_Position, 4);
    EXPECT_EQ(Reader{b}.Next(eBuffer_S32, 4), 0);

    b->Seek(eBuffer_SeekStart, 0);
    Profiler::BeginFrame();
    Profiler::BeginStep();
    Marker(kProfileEngine, kProfile_HandleStep, 250);
    Profiler::EndStep();
    Profiler::EndFrame();
    Profiler::WriteFrameData(b);

    Reader r{b};
    EXPECT_EQ(r.Next(eBuffer_S32, 4), 1);
    EXPECT_FLOAT_EQ(r.Next(eBuffer_F32, 4), 0.25f);
    EXPECT_FLOAT_EQ(r.Next(eBuffer_F32, 4), 0.25f);
    EXPECT_FLOAT_EQ(r.Next(eBuffer_F32, 4), 0.0f);
    EXPECT_EQ(r.Next(eBuffer_S32, 4), 3);
    const double nodes[3][5] = {{0, 0, 0, 1, -1}, {21 + 600000, 1, 250, 2, -1}, {4 + 600000, 1, 250, -1, -1}};
    for (const auto& n : nodes) {
        EXPECT_EQ(r.Next(eBuffer_U32, 4), n[0]);
        EXPECT_EQ(r.Next(eBuffer_U32, 4), n[1]);
        EXPECT_EQ(r.Next(eBuffer_U32, 4), n[2]);
        EXPECT_EQ(r.Next(eBuffer_S32, 4), n[3]);
        EXPECT_EQ(r.Next(eBuffer_S32, 4), n[4]);
    }
    EXPECT_EQ(r.Next(eBuffer_U32, 4), 1);
    // Per frame: frame time, step time, node count, then id, frame time, links per node.
    const double frame[] = {250, 250, 3, 0, 0, 65535.0 * 65536 + 1, 600021, 250, 65535.0 * 65536 + 2,
                            600004, 250, 65535.0 * 65536 + 65535};
    for (double v : frame) EXPECT_EQ(r.Next(eBuffer_S32, 4), (double)(int32_t)(uint32_t)v);
    EXPECT_EQ(b->m_Position, r.at);
    EXPECT_TRUE(Profiler::FrameRecord().empty());
    EXPECT_EQ(Profiler::FrameCount(), 0);
    EXPECT_EQ(Profiler::Nodes().size(), 1u);

    // A newer game records no per-frame values even without a report file.
    b->Seek(eBuffer_SeekStart, 0);
    Start(nullptr, 0, true);
    Profiler::SetActive(true);
    Profiler::BeginFrame();
    Profiler::EndFrame();
    Profiler::WriteFrameData(b);
    Reader v2{b};
    EXPECT_EQ(v2.Next(eBuffer_S32, 4), 1);
    v2.at += 12;
    EXPECT_EQ(v2.Next(eBuffer_S32, 4), 1);
    EXPECT_EQ(v2.Next(eBuffer_U32, 4), 0);
    Buffer_Free(index);
}
