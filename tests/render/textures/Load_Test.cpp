// Texture pages, page entries, texture groups and embedded images read from
// data files made with the builder: ids through the page map, the groups'
// and images' round trip, the pages without a usable image, refused
// versions and damaged chunks.
#include <cstring>

#include "Textures_Support.h"
#include "assets/Sprite_Frame.h"
#include "assets/Sprite_Main.h"
#include "render/Texture_Load.h"
#include "render/Texture_Table.h"
#include "render/TexturesM.h"
#include "shell/Loader_Game.h"
#include "gamedata/Loader_Wad.h"

using namespace datafile;

namespace {
struct LoadTest : TexturesTest {
    void SetUp() override
    {
        TexturesTest::SetUp();
        StartBackEnd(nullptr, 64, 48);
    }
    // Three pages (RAW 4 x 4, PNG 8 x 8 wanting 4 mip levels, a RAW page
    // whose blob is spoilt after the build), four entries (the last naming a
    // page that does not exist), two groups, three embedded images and a
    // sprite over the entries.
    std::vector<uint8_t> Sample()
    {
        CDataFileBuilder b;
        b.AddTexturePage({0, 0, Blob_MakeRaw(4, 4, RAW_FORMAT_RGBA8, Solid(4, 4, 0xFF0000FFu))});
        b.AddTexturePage({0, 4, MakePng(8, 8, Solid(8, 8, 0xFF00FF00u))});
        b.AddTexturePage({0, 0, Blob_MakeRaw(2, 2, RAW_FORMAT_RGBA8, Solid(2, 2, 0xFFFFFFFFu))});
        for (int16_t page : {1, 0, 2, 7}) {
            STextureItem item;
            item.sourceWidth = item.sourceHeight = item.targetWidth = item.targetHeight = 4;
            item.boundingWidth = item.boundingHeight = 4;
            item.page = page;
            b.AddTextureItem(item);
        }
        b.AddTextureGroup({"grp_main", {1, 0}, {3, 4}, {}, {1}, {2, 5, 6}});
        b.AddTextureGroup({"grp_b", {2, 9}, {}, {}, {}, {}});
        b.AddEmbeddedImage({"pt_shape_star_big", 0});
        b.AddEmbeddedImage({"pt_shape_disk", 1});
        b.AddEmbeddedImage({"other", 2});
        SSprite s;
        s.name = "spr_frames";
        s.width = s.height = 4;
        s.frames = {0, 2, -1};
        b.AddSprite(s);
        std::vector<uint8_t> bytes = Build(b);
        memcpy(&bytes[layout.textureBlobs[2]], "JUNK", 4);
        return bytes;
    }
    const TexturePageEntry* Item(int i) const
    {
        return reinterpret_cast<const TexturePageEntry*>(Game_Image() + layout.textureItems[size_t(i)]);
    }
    static size_t Count(const std::string& text, const std::string& what)
    {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
    uint32_t Word(uint32_t at) const { return Wad_Read32(Game_Image() + at); }
};
}  // namespace

TEST_F(LoadTest, PagesResolveThroughThePageMap)
{
    // A texture made before the file is read takes an id, so page n is not id n.
    const std::vector<uint8_t> px = Solid(2, 2, 0xFFFFFFFFu);
    const int32_t early = Texture_CreateFromPixels(2, 2, px.data(), 16);
    ASSERT_TRUE(LoadBytes(Sample())) << Loader_FailureText();
    const int32_t p0 = Texture_PageTexture(0), p1 = Texture_PageTexture(1), p2 = Texture_PageTexture(2);
    EXPECT_EQ(p0, early + 1);
    EXPECT_EQ(Texture_PageTexture(3), -1);
    ASSERT_TRUE(Texture_Exists(p0) && Texture_Exists(p1));
    EXPECT_EQ(Texture_Get(p0)->width, 4);
    EXPECT_EQ(Texture_Get(p1)->height, 8);
    EXPECT_FLOAT_EQ(Texture_Get(p1)->texelWidth, 1.0f / 8);

    // Pages stay blobs inside the file until first drawn.
    D3DTexture* t1 = Texture_GetD3DTexture(p1);
    EXPECT_EQ(t1->gpu, nullptr);
    EXPECT_EQ(t1->pixels, nullptr);
    EXPECT_TRUE(IsWadPointer(t1->blob));
    EXPECT_TRUE(t1->flags & kTexMipsWanted);
    EXPECT_EQ(t1->mipLimit, 4);
    EXPECT_FALSE(Texture_GetD3DTexture(p0)->flags & kTexMipsWanted);

    // The spoilt page keeps an id that draws nothing, named once on the console.
    EXPECT_FALSE(Texture_Exists(p2));
    EXPECT_EQ(Count(DebugText(), "Texture page 2 holds no RAW or PNG image"), 1u) << DebugText();

    // Entries hold the ids; one naming a page outside the file keeps its value.
    EXPECT_EQ(Item(0)->page, p1);
    EXPECT_EQ(Item(1)->page, p0);
    EXPECT_EQ(Item(2)->page, p2);
    EXPECT_EQ(Item(3)->page, 7);
    EXPECT_EQ(Count(DebugText(), "what!!!!\n"), 1u);
    EXPECT_EQ(TPE_TextureId(Item(0)), p1);
    EXPECT_EQ(TPE_TextureId(Item(2)), -1);
    EXPECT_EQ(TPE_TextureId(nullptr), -1);

    // Sprite frames draw from their entries; frames wrap.
    const CSprite* s = Sprite_Get(0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Sprite_FrameEntry(s, 0), Item(0));
    EXPECT_EQ(Sprite_FrameEntry(s, 3), Item(0));
    EXPECT_EQ(Sprite_FrameTextureId(s, 0), p1);
    EXPECT_EQ(Sprite_FrameEntry(s, 1), Item(2));
    EXPECT_EQ(Sprite_FrameTextureId(s, 1), -1);
    EXPECT_EQ(Sprite_FrameEntry(s, 2), nullptr);
    EXPECT_EQ(Sprite_FrameEntry(nullptr, 0), nullptr);
}

TEST_F(LoadTest, GroupsAndEmbeddedImagesRoundTrip)
{
    ASSERT_TRUE(LoadBytes(Sample())) << Loader_FailureText();
    const int32_t p0 = Texture_PageTexture(0), p1 = Texture_PageTexture(1), p2 = Texture_PageTexture(2);
    ASSERT_EQ(TextureGroup_Count(), 2);
    const TextureGroup* g = TextureGroup_Find("grp_main");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g, TextureGroup_Get(0));
    ASSERT_EQ(g->textureCount, 2);
    EXPECT_EQ(g->textures[0], p1);
    EXPECT_EQ(g->textures[1], p0);
    auto list = [](const uint8_t* l, int32_t n) {
        std::vector<int32_t> v;
        for (int32_t i = 0; i < n; ++i) v.push_back(TextureGroup_ListValue(l, i));
        return v;
    };
    EXPECT_EQ(list(g->sprites, g->spriteCount), (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(g->skeletonSpriteCount, 0);
    EXPECT_EQ(list(g->fonts, g->fontCount), (std::vector<int32_t>{1}));
    EXPECT_EQ(list(g->tilesets, g->tilesetCount), (std::vector<int32_t>{2, 5, 6}));
    const TextureGroup* b = TextureGroup_Find("grp_b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->textures[0], p2);
    EXPECT_EQ(b->textures[1], 9);  // not a page of the file: left alone
    EXPECT_EQ(TextureGroup_Find("grp_"), nullptr);
    EXPECT_EQ(TextureGroup_Find(nullptr), nullptr);
    EXPECT_EQ(TextureGroup_FindByTexture(p0), g);
    EXPECT_EQ(TextureGroup_FindByTexture(p2), b);
    EXPECT_EQ(TextureGroup_FindByTexture(-5), nullptr);

    ASSERT_EQ(EmbeddedImage_Count(), 3);
    const struct {
        const char* name;
        bool contains;
        int item;  // -1: none
    } cases[] = {
        {"pt_shape_star", true, 0}, {"pt_shape_star", false, -1}, {"pt_shape_star_big", false, 0},
        {"pt_shape_disk", false, 1}, {"pt_shape_disk", true, 1},  {"shape", true, 0},
        {"missing", true, -1},       {"", true, 0},               {"", false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.contains ? " (contains)" : " (exact)"));
        const EmbeddedImage* e = EmbeddedImage_Find(c.name, c.contains);
        if (c.item < 0) {
            EXPECT_EQ(e, nullptr);
            continue;
        }
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->entry, Item(c.item));
    }
    EXPECT_EQ(EmbeddedImage_Find(nullptr, true), nullptr);
    EXPECT_EQ(EmbeddedImage_Find("pt_shape_disk", false)->entry->page, p0);
}

TEST_F(LoadTest, RefusedVersionsLeaveTheTablesEmptyAndTheFileLoads)
{
    const struct {
        const char* tag;
        uint32_t version;
    } cases[] = {{"TGIN", 2}, {"TGIN", 0x80000000u}, {"EMBI", 0}, {"EMBI", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " version " + std::to_string(c.version));
        std::vector<uint8_t> bytes = Sample();
        memcpy(&bytes[layout.chunkContent[c.tag]], &c.version, 4);
        EXPECT_TRUE(LoadBytes(bytes)) << Loader_FailureText();
        EXPECT_TRUE(exits.empty());
        EXPECT_EQ(std::string(c.tag) == "TGIN" ? TextureGroup_Count() : EmbeddedImage_Count(), 0);
        EXPECT_EQ(std::string(c.tag) == "TGIN" ? EmbeddedImage_Count() : TextureGroup_Count(),
                  std::string(c.tag) == "TGIN" ? 3 : 2);
        EXPECT_TRUE(Texture_Exists(Texture_PageTexture(0)));
    }
}

TEST_F(LoadTest, DamagedChunksRefuseTheFile)
{
    // Each case spoils one word of a good file: a count, an offset or a list.
    enum Where { TginCount, TginGroup, TginName, TginList, EmbiCount, EmbiName, EmbiEntry, EmbiEntryTail };
    const struct {
        const char* what;
        Where where;
        const char* tag;
    } cases[] = {
        {"group count past the chunk", TginCount, "TGIN"},
        {"group record outside the chunk", TginGroup, "TGIN"},
        {"group name outside the file", TginName, "TGIN"},
        {"page list count past the chunk", TginList, "TGIN"},
        {"image count past the chunk", EmbiCount, "EMBI"},
        {"image name outside the file", EmbiName, "EMBI"},
        {"image entry outside the file", EmbiEntry, "EMBI"},
        {"image entry running past the file's end", EmbiEntryTail, "EMBI"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = Sample();
        const uint32_t tgin = layout.chunkContent["TGIN"], embi = layout.chunkContent["EMBI"];
        auto word = [&](uint32_t at) { return Wad_Read32(&bytes[at]); };
        auto set = [&](uint32_t at, uint32_t v) { memcpy(&bytes[at], &v, 4); };
        const uint32_t size = uint32_t(bytes.size());
        const uint32_t group = word(tgin + 8);
        switch (c.where) {
        case TginCount: set(tgin + 4, 0x40000000u); break;
        case TginGroup: set(tgin + 8, size - 8); break;
        case TginName: set(group, size + 100); break;
        case TginList: set(word(group + 4), 0x3FFFFFFFu); break;
        case EmbiCount: set(embi + 4, 1000); break;
        case EmbiName: set(embi + 8, 0xFFFFFFF0u); break;
        case EmbiEntry: set(embi + 12, size + 4); break;
        case EmbiEntryTail: set(embi + 12, size - 10); break;
        }
        exits.clear();
        EXPECT_FALSE(LoadBytes(bytes));
        EXPECT_EQ(exits, std::vector<int>{1});
        EXPECT_NE(std::string(Loader_FailureText()).find(std::string("chunk ") + c.tag), std::string::npos)
            << Loader_FailureText();
        EXPECT_EQ(std::string(c.tag) == "TGIN" ? TextureGroup_Count() : EmbeddedImage_Count(), 0);
        Loader_ClearFailure();
    }
}
