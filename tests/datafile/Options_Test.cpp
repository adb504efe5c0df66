// The options chunk in both layouts.
#include "TestReader.h"
#include "datafile/DataFile.h"

using namespace datafile;

namespace {

bool Build(CDataFileBuilder& b, std::vector<uint8_t>& bytes, std::string& error) { return b.Build(bytes, error); }

} // namespace

TEST(DataFileOptions, OlderLayoutDefaultsAndFields)
{
    // Defaults of the older layout by offset.
    {
        CDataFileBuilder b;
        SOptions o;
        o.layout = EOptionsLayout::Old;
        b.SetOptions(o);
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(Build(b, bytes, error)) << error;
        CTestFile f(bytes);
        const uint32_t c = f.At("OPTN");
        EXPECT_EQ(f.Find("OPTN")->length, 144u);
        const std::pair<uint32_t, uint32_t> defaults[] = {
            {0, 0},   {4, 0},  {8, 0},   {12, 0},  {16, 1},   {20, 100}, {24, 0},  {28, 0},  {32, 0xFFFFFF},
            {36, 0},  {52, 0}, {56, 0},  {60, 1},  {64, 1},   {68, 1},   {72, 1},  {76, 1},  {80, 1},
            {84, 0},  {88, 0}, {92, 1},  {104, 0}, {108, 0},  {112, 255}, {116, 1}, {124, 0}, {128, 0},
            {132, 0}, {136, 0}, {140, 0}};
        for (auto [off, value] : defaults)
            EXPECT_EQ(f.U32(c + off), value) << "offset " << off;
    }
    CDataFileBuilder b;
    SOptions o;
    o.layout = EOptionsLayout::Old;
    o.fullscreen = true;
    o.newAudio = true;
    o.showCursor = false;
    o.windowColour = 0x123456;
    o.changeDisplayMode = true;
    o.colourDepth = 2;
    o.resolution = 4;
    o.frequency = 5;
    o.altEnterFullscreen = false;
    o.freezeWhileInactive = true;
    o.abortOnError = true;
    o.keptWords[136] = 1;
    o.keptWords[112] = 7;
    o.keptString = "kept";
    o.constants = {{"@@SleepMargin", "4"}, {"VersionMajor", "3"}};
    b.SetOptions(o);
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(Build(b, bytes, error)) << error;
    CTestFile f(bytes);
    const uint32_t c = f.At("OPTN");
    const std::pair<uint32_t, uint32_t> fields[] = {{0, 1},   {8, 1},  {16, 0},  {32, 0x123456}, {36, 1},
                                                    {40, 2},  {44, 4}, {48, 5},  {60, 0},        {88, 1},
                                                    {128, 1}, {136, 1}, {112, 7}, {140, 2}};
    for (auto [off, value] : fields)
        EXPECT_EQ(f.U32(c + off), value) << "offset " << off;
    EXPECT_EQ(f.Str(f.U32(c + 104)), "kept");
    EXPECT_EQ(f.Str(f.U32(c + 144)), "@@SleepMargin");
    EXPECT_EQ(f.Str(f.U32(c + 148)), "4");
    EXPECT_EQ(f.Str(f.U32(c + 152)), "VersionMajor");
    EXPECT_EQ(f.Str(f.U32(c + 156)), "3");
    EXPECT_EQ(f.Find("OPTN")->length, 160u);
}

TEST(DataFileOptions, NewerLayoutFlagsAndFields)
{
    CDataFileBuilder b;
    SOptions o;
    o.fullscreen = true;
    o.newAudio = true;
    o.showCursor = false;
    o.changeDisplayMode = true;
    o.altEnterFullscreen = false;
    o.freezeWhileInactive = true;
    o.abortOnError = true;
    o.collisionTree = true;
    o.boundingBoxMode = true;
    o.keptFlags = 0x800000;
    o.windowColour = 0xFF0000;
    o.colourDepth = 1;
    o.resolution = 2;
    o.frequency = 3;
    o.marker = -5;
    o.keptWords[56] = 128;
    o.constants = {{"@@DrawColour", "0xff0000"}};
    b.SetOptions(o);
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(Build(b, bytes, error)) << error;
    CTestFile f(bytes);
    const uint32_t c = f.At("OPTN");
    EXPECT_EQ(f.I32(c + 0), -5);
    EXPECT_EQ(f.I32(c + 4), 2);
    EXPECT_EQ(f.U32(c + 8), 0x1u | 0x4 | 0x80 | 0x8000 | 0x200000 | 0x800000 | 0x4000000 | 0x8000000);
    EXPECT_EQ(f.U32(c + 16), 100u);
    EXPECT_EQ(f.U32(c + 20), 0xFF0000u);
    EXPECT_EQ(f.I32(c + 24), 1);
    EXPECT_EQ(f.I32(c + 28), 2);
    EXPECT_EQ(f.I32(c + 32), 3);
    EXPECT_EQ(f.U32(c + 52), 0u);
    EXPECT_EQ(f.U32(c + 56), 128u);
    EXPECT_EQ(f.U32(c + 60), 1u);
    EXPECT_EQ(f.Str(f.U32(c + 64)), "@@DrawColour");
    EXPECT_EQ(f.Str(f.U32(c + 68)), "0xff0000");
    EXPECT_EQ(f.Find("OPTN")->length, 72u);

    // Defaults: show cursor and Alt+Enter set, kept flag 255 at 56.
    CDataFileBuilder d;
    d.SetOptions(SOptions());
    bytes.clear();
    ASSERT_TRUE(Build(d, bytes, error)) << error;
    CTestFile g(bytes);
    const uint32_t dc = g.At("OPTN");
    EXPECT_EQ(g.U32(dc + 8), 0x210u);
    EXPECT_EQ(g.U32(dc + 56), 255u);
    EXPECT_EQ(g.U32(dc + 60), 0u);
    EXPECT_EQ(g.Find("OPTN")->length, 64u);
}

TEST(DataFileOptions, RefusedSettings)
{
    struct SCase
    {
        const char* what;
        SOptions o;
        const char* message;
    };
    std::vector<SCase> cases;
    SOptions o;
    o.marker = 0;
    cases.push_back({"non-negative marker", o, "marker must be negative"});
    o = SOptions();
    o.keptFlags = OPTN_FULLSCREEN;
    cases.push_back({"named bit as kept", o, "not kept bits"});
    o = SOptions();
    o.keptWords[20] = 1;   // the window colour
    cases.push_back({"named word as kept", o, "offset 20 is not a kept word"});
    o = SOptions();
    o.layout = EOptionsLayout::Old;
    o.collisionTree = true;
    cases.push_back({"collision tree in older layout", o, "no collision-tree"});
    o = SOptions();
    o.layout = EOptionsLayout::Old;
    o.keptWords[140] = 1;   // the constant count
    cases.push_back({"count as kept", o, "offset 140"});
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CDataFileBuilder b;
        b.SetOptions(c.o);
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_FALSE(b.Build(bytes, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}
