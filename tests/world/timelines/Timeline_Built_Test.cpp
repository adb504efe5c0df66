// Timelines written by the data-file builder from a manifest and read back by
// the timeline chunk reader.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "datafile/DataFile.h"
#include "datafile/DebugInfo.h"
#include "datafile/Manifest.h"
#include "gamedata/Loader_Wad.h"
#include "runtime/Code_Unit.h"
#include "runtime/MemoryManager.h"
#include "world/Object_Main.h"
#include "world/Timeline_Load.h"
#include "world/Timeline_Main.h"
#include "world/Timeline_Names.h"

namespace {

bool Build(const std::string& manifest, std::vector<uint8_t>& bytes, std::string& error)
{
    datafile::CDataFileBuilder b;
    std::optional<datafile::CDebugInfoBuilder> debug;
    return datafile::Manifest_LoadText(manifest, ".", b, debug, error) && b.Build(bytes, error);
}

const char* kCode = R"("code": [{"name": "lxs_a", "words": [0]}, {"name": "lxs_b", "words": [0]}])";

}  // namespace

TEST(TimelinesBuilt, ManifestTimelinesReadBack)
{
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(Build(std::string("{") + kCode + R"(, "timelines": [
        {"name": "tl_walk", "moments": [{"step": 0, "code": 1}, {"step": 5, "code": 0}, {"step": 10, "code": 1}]},
        null,
        {"name": "tl_none"}]})",
                      bytes, error))
        << error;
    WadChunk* chunks = nullptr;
    int32_t count = 0;
    ASSERT_TRUE(Wad_ListChunks(bytes.data(), bytes.size(), &chunks, &count));
    g_WadBase = bytes.data();
    g_WadSize = bytes.size();
    const WadChunk* tmln = nullptr;
    for (int32_t i = 0; i < count; ++i)
        if (std::string(chunks[i].tag, 4) == "TMLN") tmln = &chunks[i];
    ASSERT_NE(tmln, nullptr);
    Loader_ClearFailure();
    EXPECT_TRUE(TimeLine_Load(*tmln)) << Loader_FailureText();
    EXPECT_EQ(TimeLine_Count(), 3);
    EXPECT_FALSE(TimeLine_Exists(1));
    EXPECT_STREQ(TimeLine_GetName(0), "tl_walk");
    EXPECT_EQ(TimeLine_Find("tl_none"), 2);
    EXPECT_EQ(TimeLine_Get(2)->GetMomentCount(), 0);
    const CTimeLine* t = TimeLine_Get(0);
    ASSERT_EQ(t->GetMomentCount(), 3);
    const int32_t codes[] = {1, 0, 1};
    for (int32_t m = 0; m < 3; ++m) {
        EXPECT_EQ(t->GetMomentTime(m), m * 5);
        const CEvent* e = MomentAction_Event(t->GetMomentAction(m));
        ASSERT_NE(e, nullptr);
        ASSERT_NE(e->m_code, nullptr);
        EXPECT_EQ(e->m_code->m_index, codes[m]);
    }
    TimeLine_FreeAll();
    LX_FREE(chunks);
    g_WadBase = nullptr;
    g_WadSize = 0;
}

TEST(TimelinesBuilt, TheBuilderRefusesBadMoments)
{
    const std::pair<const char*, const char*> cases[] = {
        {R"([{"name": "t", "moments": [{"step": 5, "code": 0}, {"step": 5, "code": 1}]}])", "steps must ascend"},
        {R"([{"name": "t", "moments": [{"step": 5, "code": 0}, {"step": 1, "code": 1}]}])", "steps must ascend"},
        {R"([{"name": "t", "moments": [{"step": 5, "code": 7}]}])", "names code entry 7"},
        {R"([{"name": "t", "moments": [{"step": 5}]}])", "code"},
        {R"([{"moments": []}])", "name"},
    };
    for (const auto& [timelines, text] : cases) {
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_FALSE(Build(std::string("{") + kCode + R"(, "timelines": )" + timelines + "}", bytes, error))
            << timelines;
        EXPECT_NE(error.find(text), std::string::npos) << error;
    }
}
