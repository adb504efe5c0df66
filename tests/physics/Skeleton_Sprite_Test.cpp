// Skeletal sprites read from the game data file: the builder's section (its
// texts scrambled with the key the reader starts from), the page table with
// its reuse of the last page, the queries, the "Spine Error Detected" report
// of a skeleton that does not load, and sections that do not fit the file.
#include <cstring>
#include <string>
#include <vector>

#include "assets/Sprite_Class.h"
#include "assets/Sprite_Main.h"
#include "datafile/DataFile_Skeleton.h"
#include "gamedata/Loader_Wad.h"
#include "physics/Skeleton_Main.h"
#include "physics/Skeleton_Sprite.h"
#include "render/Texture_Table.h"
#include "support/Built_Game.h"
#include "support/Png_Files.h"

using namespace datafile;

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

std::vector<uint8_t> Png(int w, int h)
{
    return Bytes(pngfiles::Encode(w, h, std::vector<uint8_t>(size_t(w) * h * 4, 0xFF)));
}

// Four pages named by the atlas; the section carries three.
const char* kAtlas =
    "p1.png\nsize: 2,2\nr1\n  xy: 0, 0\n  size: 2, 2\n\n"
    "p2.png\nsize: 4,4\n\np3.png\nsize: 8,8\n\np4.png\nsize: 16,16\n";
const char* kJson =
    R"({"bones": [{"name": "root"}, {"name": "arm", "parent": "root"}],
        "slots": [{"name": "s", "bone": "root", "attachment": "r1"}],
        "skins": {"default": {"s": {"r1": {"width": 2, "height": 2}}}},
        "animations": {"wave": {}, "idle": {}}})";

class SkeletonSpriteTest : public BuiltGameTest {
protected:
    void SetUp() override
    {
        BuiltGameTest::SetUp();
        Skeleton_ResetErrors();
    }
    void TearDown() override
    {
        Skeleton_ResetErrors();
        BuiltGameTest::TearDown();
    }
    // A data file with one kind-2 sprite carrying the section.
    bool LoadSection(const std::vector<uint8_t>& section)
    {
        CDataFileBuilder b;
        SSprite s;
        s.name = "spr_bones";
        s.versioned = true;
        s.kind = 2;
        s.kindData = section;
        b.AddSprite(s);
        return Load(b);
    }
    std::vector<uint8_t> Section(const std::string& json, const std::string& atlas, int pages)
    {
        std::vector<std::vector<uint8_t>> png;
        for (int i = 0; i < pages; ++i) png.push_back(Png(2 << i, 2 << i));
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_TRUE(Skeleton_Section(Bytes(json), Bytes(atlas), png, out, error)) << error;
        return out;
    }
};

}  // namespace

TEST(SkeletonScramble, TheReaderUndoesTheBuildersScramble)
{
    std::vector<uint8_t> text = Bytes("{\"bones\": []} and every byte value \x01\xFF");
    const std::vector<uint8_t> plain = text;
    Skeleton_Scramble(text);
    EXPECT_NE(text, plain);
    ::Skeleton_Unscramble(text.data(), text.size());
    EXPECT_EQ(text, plain);
}

TEST_F(SkeletonSpriteTest, VersionTwoSectionLoadsPagesInOrderReusingTheLast)
{
    ASSERT_TRUE(LoadSection(Section(kJson, kAtlas, 3))) << Loader_FailureText();
    CSprite* sprite = Sprite_Get(0);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->m_kind, SPRITE_KIND_SKELETON);
    EXPECT_EQ(sprite->m_frameCount, 0x7FFFFFFF);
    const CSkeletonSprite* s = sprite->m_skeleton;
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->IsLoaded()) << s->GetError();
    ASSERT_EQ(s->GetPageCount(), 4);
    // Sizes come from the page records: 2, 4, 8, then the third again.
    const int widths[] = {2, 4, 8, 8};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s->m_atlas->pages[i]->width, widths[i]) << i;
        EXPECT_TRUE(Texture_Exists(s->GetPageTexture(i))) << i;
    }
    EXPECT_NE(s->GetPageTexture(3), s->GetPageTexture(2));
    EXPECT_EQ(s->GetPageTexture(9), s->GetPageTexture(0));
    EXPECT_EQ(s->AnimationNames(), (std::vector<std::string>{"wave", "idle"}));
    EXPECT_EQ(s->BoneNames(), (std::vector<std::string>{"root", "arm"}));
    EXPECT_EQ(s->SlotNames(), (std::vector<std::string>{"s"}));
    EXPECT_EQ(s->SkinNames(), (std::vector<std::string>{"default"}));
    EXPECT_EQ(Skeleton_GetErrorCount(), 0);
}

TEST_F(SkeletonSpriteTest, VersionOneSectionHasOnePageAfterTheTexts)
{
    std::vector<uint8_t> json = Bytes(kJson), atlas = Bytes("p1.png\nr1\n  xy: 0, 0\n  size: 2, 2\n");
    const std::vector<uint8_t> png = Png(2, 2);
    Skeleton_Scramble(json);
    Skeleton_Scramble(atlas);
    std::vector<uint8_t> section;
    for (uint32_t w : {1u, uint32_t(json.size()), uint32_t(atlas.size()), uint32_t(png.size()), 2u, 2u})
        for (int i = 0; i < 4; ++i) section.push_back(uint8_t(w >> (8 * i)));
    section.insert(section.end(), json.begin(), json.end());
    section.insert(section.end(), atlas.begin(), atlas.end());
    section.insert(section.end(), png.begin(), png.end());
    ASSERT_TRUE(LoadSection(section)) << Loader_FailureText();
    const CSkeletonSprite* s = Sprite_Get(0)->m_skeleton;
    ASSERT_TRUE(s && s->IsLoaded());
    EXPECT_EQ(s->GetPageCount(), 1);
    EXPECT_EQ(s->m_atlas->pages[0]->width, 2);
    EXPECT_TRUE(Texture_Exists(s->GetPageTexture(0)));
}

TEST_F(SkeletonSpriteTest, ASkeletonThatDoesNotLoadIsReportedAndTheSpriteKept)
{
    const std::string bar(77, '!');
    const struct {
        std::vector<uint8_t> section;
        const char* reason;
    } rows[] = {
        {{3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "Spine Error Detected: spr_bones - \n"},
        {Section("{not json", kAtlas, 1), "Spine Error Detected: spr_bones - Invalid skeleton JSON\n"},
        {Section(R"({"bones": [{"name": "r"}], "ik": [{"name": "k", "bones": ["r"]}]})", kAtlas, 1),
         "IK target bone not found"},
    };
    int failures = 0;
    for (const auto& row : rows) {
        ASSERT_TRUE(LoadSection(row.section)) << Loader_FailureText();
        CSprite* sprite = Sprite_Get(0);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->m_frameCount, 0x7FFFFFFF);
        const std::string text = DebugText();
        EXPECT_NE(text.find(bar + "\n" + bar + "\nSpine Error Detected: spr_bones - "), std::string::npos) << text;
        EXPECT_NE(text.find(row.reason), std::string::npos) << text;
        EXPECT_NE(std::string(Skeleton_GetLastError()).find("Spine Error Detected: spr_bones"), std::string::npos);
        // A version this reader does not know makes no skeleton data to count.
        if (row.section[0] != 3) ++failures;
        EXPECT_EQ(Skeleton_GetErrorCount(), failures);
    }
}

// One load per test: a failed load leaves the loader's state for the fixture to clear.
TEST_F(SkeletonSpriteTest, TextsPastTheEndOfTheFileFailTheLoad)
{
    std::vector<uint8_t> section = Section(kJson, kAtlas, 1);
    section[4] = 0xFF, section[5] = 0xFF, section[6] = 0xFF;   // JSON length past the end
    EXPECT_FALSE(LoadSection(section));
    const std::string failure = Loader_FailureText();
    EXPECT_NE(failure.find("SPRT"), std::string::npos) << failure;
    EXPECT_NE(failure.find("skeleton of sprite record at"), std::string::npos) << failure;
    EXPECT_NE(failure.find("texts and page"), std::string::npos) << failure;
}

TEST_F(SkeletonSpriteTest, APageRecordPastTheEndOfTheFileFailsTheLoad)
{
    std::vector<uint8_t> section = Section(kJson, kAtlas, 1);
    const size_t sizeAt = 16 + strlen(kJson) + strlen(kAtlas) + 8;
    section[sizeAt + 3] = 0x7F;   // page blob past the end
    EXPECT_FALSE(LoadSection(section));
    const std::string failure = Loader_FailureText();
    EXPECT_NE(failure.find("SPRT"), std::string::npos) << failure;
    EXPECT_NE(failure.find("page record 0 runs past the end"), std::string::npos) << failure;
}
