// The BGND chunk through the builder and the loader: every field of plain
// records and tile sets, names and page entries, the version rules of the
// tile-set fields, damaged chunks refused, and records the builder refuses.
#include <cstring>

#include "support/Backgrounds_Support.h"
#include "datafile/DebugInfo.h"
#include "datafile/Manifest.h"
#include "assets/Background_Class.h"
#include "assets/Background_Load.h"
#include "assets/Background_Main.h"
#include "render/Texture_Load.h"
#include "render/Texture_Table.h"
#include "shell/Loader_Game.h"
#include "gamedata/Loader_Wad.h"
#include "world/Frame_RateTimer.h"
#include "gamedata/Game_Header.h"
#include "world/Layer_Main.h"
#include "world/Room_Load.h"
#include "world/Room_Main.h"

using namespace datafile;

namespace {

STextureItem Item()
{
    STextureItem item;
    item.sourceX = 2, item.sourceY = 1, item.sourceWidth = 4, item.sourceHeight = 3;
    item.targetX = 1, item.targetY = 2, item.targetWidth = 8, item.targetHeight = 6;
    item.boundingWidth = 10, item.boundingHeight = 9;
    item.page = 0;
    return item;
}

SBackgroundAsset Named(const std::string& name, int32_t item)
{
    SBackgroundAsset b;
    b.name = name;
    b.item = item;
    return b;
}

// A page, one entry, and four slots: a plain background, an empty slot, a
// tile set and a background without an entry.
void Sample(CDataFileBuilder& b)
{
    b.AddTexturePage({0, 0, RawPage(16, 8)});
    b.AddTextureItem(Item());
    SBackgroundAsset sky = Named("bg_sky", 0);
    sky.transparent = true, sky.smooth = false, sky.preload = false;
    sky.tilesetVersion = 1;  // not above 1: no tile fields
    b.AddBackground(sky);
    SBackgroundAsset empty;
    empty.empty = true;
    b.AddBackground(empty);
    SBackgroundAsset tiles = Named("ts_ground", 0);
    tiles.tilesetVersion = 2;
    tiles.tileWidth = 16, tiles.tileHeight = 12, tiles.borderX = 2, tiles.borderY = 3, tiles.tileColumns = 5;
    tiles.framesPerTile = 2, tiles.keptValue = 7, tiles.unreadValue = 99;
    tiles.frameTime = 0x123456789ALL;
    tiles.tileFrames = {0, 1, 2, 3, 4, 5};
    b.AddBackground(tiles);
    SBackgroundAsset none = Named("bg_none", -1);
    none.smooth = true;
    b.AddBackground(none);
}

}  // namespace

TEST_F(BackgroundsTest, RoundTripsPlainRecordsAndTileSets)
{
    CDataFileBuilder b;
    Sample(b);
    ASSERT_TRUE(Load(b)) << Loader_FailureText();
    ASSERT_EQ(Background_GetCount(), 4);

    const auto* entry = reinterpret_cast<TexturePageEntry*>(Game_Image() + layout.textureItems[0]);
    CBackground* sky = Background_Get(0);
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->GetPageEntry(), entry);  // inside the file, not owned
    EXPECT_FALSE(sky->PageEntryOwned());
    EXPECT_EQ(sky->GetTexture(), static_cast<void*>(sky->GetPageEntry()));
    EXPECT_EQ(entry->page, Texture_PageTexture(0));  // the page field carries the texture id
    EXPECT_EQ(sky->GetWidth(), 10);                   // the entry's bounding size
    EXPECT_EQ(sky->GetHeight(), 9);
    EXPECT_TRUE(sky->GetTransparent());
    EXPECT_FALSE(sky->GetSmooth());
    EXPECT_FALSE(sky->GetPreload());
    EXPECT_EQ(sky->GetTextureId(), -1);
    EXPECT_EQ(sky->GetTileWidth(), 0);
    EXPECT_EQ(sky->GetFramesPerTile(), 0);
    EXPECT_EQ(sky->GetTileFrameTable(), nullptr);

    CBackground* tiles = Background_Get(2);
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(tiles->GetPageEntry(), entry);
    EXPECT_FALSE(tiles->GetTransparent());
    EXPECT_TRUE(tiles->GetPreload());
    EXPECT_EQ(tiles->GetTileWidth(), 16);
    EXPECT_EQ(tiles->GetTileHeight(), 12);
    EXPECT_EQ(tiles->GetBorderX(), 2);
    EXPECT_EQ(tiles->GetBorderY(), 3);
    EXPECT_EQ(tiles->GetTileColumns(), 5);
    EXPECT_EQ(tiles->GetFramesPerTile(), 2);
    EXPECT_EQ(tiles->GetKeptValue(), 7);
    EXPECT_EQ(tiles->GetFrameTime(), 0x123456789ALL);
    EXPECT_EQ(tiles->GetTileFrameTable(), Game_Image() + layout.backgroundRecords[2] + 64);
    // Tile number x frames per tile + frame.
    struct Frame {
        int32_t tile, frame, expected;
    };
    for (const Frame& f : {Frame{0, 0, 0}, {0, 1, 1}, {2, 0, 4}, {2, 1, 5}, {1, 2, -1}, {1, -1, -1}, {-1, 0, -1},
                           {0x7FFFFFFF, 1, -1}})
        EXPECT_EQ(tiles->GetTileFrame(f.tile, f.frame), f.expected) << f.tile << "/" << f.frame;

    CBackground* none = Background_Get(3);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetPageEntry(), nullptr);
    EXPECT_EQ(none->GetWidth(), 0);
    EXPECT_EQ(none->GetHeight(), 0);
    EXPECT_TRUE(none->GetSmooth());
    EXPECT_EQ(none->GetTexture(), reinterpret_cast<void*>(intptr_t(-1)));  // the texture id

    // Names and lookups.
    EXPECT_FALSE(Background_Exists(1));
    struct Name {
        int32_t index;
        const char* name;
    };
    for (const Name& n : {Name{0, "bg_sky"}, {1, "<undefined>"}, {2, "ts_ground"}, {3, "bg_none"}, {4, "<undefined>"},
                          {-1, "<undefined>"}})
        EXPECT_STREQ(Background_GetName(n.index), n.name) << n.index;
    struct Find {
        const char* name;
        int32_t index;
    };
    for (const Find& f : {Find{"bg_sky", 0}, {"ts_ground", 2}, {"bg_none", 3}, {"BG_SKY", -1}, {"bg_sk", -1},
                          {"", -1}, {nullptr, -1}})
        EXPECT_EQ(Background_Find(f.name), f.index) << (f.name ? f.name : "null");
}

TEST_F(BackgroundsTest, TileFieldsAreReadOnlyInVersionTwoGames)
{
    CDataFileBuilder b;
    b.Header().majorVersion = 1;
    b.AddBackground(Named("bg_old", -1));
    Build(b);
    // The tile-set version word says "tile set", but a game below version 2
    // has no tile fields: the words after the record are not read.
    Poke(layout.backgroundRecords[0] + 20, 5);
    ASSERT_TRUE(LoadBytes()) << Loader_FailureText();
    CBackground* old = Background_Get(0);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->GetTileWidth(), 0);
    EXPECT_EQ(old->GetTileFrameTable(), nullptr);
    EXPECT_EQ(Background_Find("bg_old"), 0);
}

TEST_F(BackgroundsTest, DamagedChunksAreRefusedNamingTheChunk)
{
    struct Damage {
        const char* what;
        void (*spoil)(BackgroundsTest& t);
    };
    const Damage cases[] = {
        {"count larger than the offset table",
         [](BackgroundsTest& t) { t.Poke(t.layout.chunkContent.at("BGND"), 1000); }},
        {"record offset past the end of the file",
         [](BackgroundsTest& t) { t.Poke(t.layout.chunkContent.at("BGND") + 4, uint32_t(t.bytes.size() - 8)); }},
        {"page entry outside the file",
         [](BackgroundsTest& t) { t.Poke(t.layout.backgroundRecords[0] + 16, uint32_t(t.bytes.size() - 10)); }},
        {"name outside the file",
         [](BackgroundsTest& t) { t.Poke(t.layout.backgroundRecords[0], uint32_t(t.bytes.size() + 5)); }},
        {"tile set cut by the end of the file",
         [](BackgroundsTest& t) {
             // A record 40 bytes before the end: its words fit, its tile fields do not.
             const uint32_t at = uint32_t(t.bytes.size() - 40);
             t.Poke(at, 0);
             t.Poke(at + 16, 0);
             t.Poke(at + 20, 2);
             t.Poke(t.layout.chunkContent.at("BGND") + 4, at);
         }},
    };
    for (const Damage& d : cases) {
        CDataFileBuilder b;
        Sample(b);
        Build(b);
        d.spoil(*this);
        exits.clear();
        EXPECT_FALSE(LoadBytes()) << d.what;
        EXPECT_NE(std::strstr(Loader_FailureText(), "BGND"), nullptr) << d.what << ": " << Loader_FailureText();
    }
}

TEST_F(BackgroundsTest, ChunkTooShortForItsCountIsRefused)
{
    for (const std::vector<uint8_t>& content : {std::vector<uint8_t>{1, 0}, {2, 0, 0, 0, 0, 0, 0, 0}}) {
        CDataFileBuilder b;
        b.AddRawChunk("BGND", content);
        Build(b);
        exits.clear();
        EXPECT_FALSE(LoadBytes()) << content.size();
        EXPECT_NE(std::strstr(Loader_FailureText(), "BGND"), nullptr) << Loader_FailureText();
    }
}

TEST(BackgroundsBuilder, RefusesRecordsTheLoaderCouldNotReadBack)
{
    struct Case {
        const char* what;
        int32_t majorVersion;
        void (*set)(SBackgroundAsset& b);
        const char* message;
    };
    const Case cases[] = {
        {"item out of range", 2, [](SBackgroundAsset& b) { b.item = 1; }, "names texture item 1 of 1"},
        {"item below -1", 2, [](SBackgroundAsset& b) { b.item = -2; }, "names texture item -2"},
        {"tile set in an old game", 1, [](SBackgroundAsset& b) { b.tilesetVersion = 2; }, "major version 2"},
        {"table without a tile set", 2, [](SBackgroundAsset& b) { b.tileFrames = {1}; }, "only a tile set"},
        {"table without frames per tile", 2,
         [](SBackgroundAsset& b) {
             b.tilesetVersion = 2;
             b.tileFrames = {1};
         },
         "frames per tile above 0"},
        {"table not whole tiles", 2,
         [](SBackgroundAsset& b) {
             b.tilesetVersion = 2;
             b.framesPerTile = 2;
             b.tileFrames = {1, 2, 3};
         },
         "not a multiple of frames per tile 2"},
    };
    for (const Case& c : cases) {
        CDataFileBuilder b;
        b.Header().majorVersion = c.majorVersion;
        b.AddTextureItem(Item());
        SBackgroundAsset bg = Named("bg", 0);
        c.set(bg);
        b.AddBackground(bg);
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_FALSE(b.Build(out, error)) << c.what;
        EXPECT_NE(error.find("backgrounds[0] (bg)"), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

TEST(BackgroundsBuilder, ChunkComesBeforeTheObjectsAndRooms)
{
    CDataFileBuilder b;
    b.AddBackground(Named("bg", -1));
    SObject o;
    o.name = "obj";
    b.AddObject(o);
    std::vector<uint8_t> out;
    std::string error;
    SLayout layout;
    ASSERT_TRUE(b.Build(out, error, &layout)) << error;
    EXPECT_LT(layout.chunkContent.at("BGND"), layout.chunkContent.at("OBJT"));
    EXPECT_GT(layout.chunkContent.at("BGND"), layout.chunkContent.at("GEN8"));
    // Record: name, three flags, entry offset 0, tile-set version 0; 4-byte aligned.
    const uint32_t rec = layout.backgroundRecords[0];
    EXPECT_EQ(rec % 4, 0u);
    uint32_t words[6];
    std::memcpy(words, out.data() + rec, sizeof words);
    EXPECT_STREQ(reinterpret_cast<const char*>(out.data() + words[0]), "bg");
    EXPECT_EQ(words[1], 0u);
    EXPECT_EQ(words[2], 0u);
    EXPECT_EQ(words[3], 1u);
    EXPECT_EQ(words[4], 0u);
    EXPECT_EQ(words[5], 0u);
}

TEST_F(BackgroundsTest, ManifestBackgroundsReachTheLoader)
{
    const std::string manifest = R"({"backgrounds": [
        {"name": "bg_a", "transparent": true, "smooth": true, "preload": false},
        null,
        {"name": "ts_b", "tileset_version": 2, "tile_width": 8, "tile_height": 4, "border_x": 1, "border_y": 2,
         "tile_columns": 3, "frames_per_tile": 1, "kept_value": 6, "unread_value": 9,
         "frame_time": 5000000000, "tile_frames": [4, 5, 6]}]})";
    CDataFileBuilder b;
    std::optional<CDebugInfoBuilder> debug;
    std::string error;
    ASSERT_TRUE(Manifest_LoadText(manifest, ".", b, debug, error)) << error;
    ASSERT_TRUE(Load(b)) << Loader_FailureText();
    ASSERT_EQ(Background_GetCount(), 3);
    const CBackground* a = Background_Get(0);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->GetTransparent());
    EXPECT_TRUE(a->GetSmooth());
    EXPECT_FALSE(a->GetPreload());
    EXPECT_FALSE(Background_Exists(1));
    const CBackground* t = Background_Get(2);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(Background_GetName(2), "ts_b");
    const int32_t fields[] = {t->GetTileWidth(),   t->GetTileHeight(),     t->GetBorderX(),   t->GetBorderY(),
                              t->GetTileColumns(), t->GetFramesPerTile(), t->GetKeptValue()};
    const int32_t expected[] = {8, 4, 1, 2, 3, 1, 6};
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(fields[i], expected[i]) << i;
    EXPECT_EQ(t->GetFrameTime(), 5000000000LL);
    EXPECT_EQ(t->GetTileFrame(2, 0), 6);

    for (const char* bad : {R"({"backgrounds": [{"smooth": true}]})", R"({"backgrounds": [{"name": "x", "size": 1}]})",
                            R"({"backgrounds": [{"name": "x", "frame_time": 1.5}]})"}) {
        CDataFileBuilder other;
        std::string message;
        EXPECT_FALSE(Manifest_LoadText(bad, ".", other, debug, message)) << bad;
        EXPECT_NE(message.find("backgrounds[0]"), std::string::npos) << message;
    }
}

TEST_F(BackgroundsTest, StretchedRoomBackgroundsScaleToCoverTheRoom)
{
    CDataFileBuilder b;
    Sample(b);  // bg_sky (index 0) is 10 x 9; slot 1 is empty
    SRoom room;
    room.name = "rm_stretch";
    room.width = 800, room.height = 450;
    SRoomBackground stretched, plain, missing;
    stretched.background = 0, stretched.stretch = true;
    plain.background = 0;
    missing.background = 1, missing.stretch = true;
    room.backgrounds = {stretched, plain, missing};
    b.AddRoom(room);
    b.Header().roomOrder = {0};
    ASSERT_TRUE(Load(b)) << Loader_FailureText();
    const CRoom* r = Room_Get(0);
    ASSERT_NE(r, nullptr);
    EXPECT_FLOAT_EQ(r->m_backgrounds[0].xscale, 80.0f);
    EXPECT_FLOAT_EQ(r->m_backgrounds[0].yscale, 50.0f);
    EXPECT_FLOAT_EQ(r->m_backgrounds[1].xscale, 1.0f) << "not stretched";
    EXPECT_FLOAT_EQ(r->m_backgrounds[2].xscale, 1.0f) << "stretched over a background that does not exist";
    Room_FreeAll();
}

TEST_F(BackgroundsTest, TilemapsAnimateAtTheirTileSetsFrameRate)
{
    CDataFileBuilder b;
    b.Header().majorVersion = 2;
    b.AddTexturePage({0, 0, RawPage(16, 8)});
    b.AddTextureItem(Item());
    SBackgroundAsset tiles = Named("ts_water", 0);
    tiles.tilesetVersion = 2;
    tiles.tileWidth = 4, tiles.tileHeight = 4, tiles.tileColumns = 2;
    tiles.framesPerTile = 3;
    tiles.frameTime = 250000;  // four frames a second
    tiles.tileFrames = {0, 1, 0, 1, 0, 1};
    b.AddBackground(tiles);
    SBackgroundAsset still = Named("ts_still", 0);
    still.tilesetVersion = 2;
    still.framesPerTile = 1;
    still.tileFrames = {0};
    b.AddBackground(still);  // no frame time: never moves
    ASSERT_TRUE(Load(b)) << Loader_FailureText();

    const bool wasVersion2 = Header_IsVersion2();
    g_GameHeader.version2 = true;
    g_FrameRateTimer.SetFrameRate(10);  // ten steps a second: 0.4 frames a step
    auto* room = new CRoom;
    CLayer* layer = Layer_Create(room, 0, "tiles");
    CLayerTilemapElement* moving = Layer_NewTilemapElement();
    moving->tileset = 0;
    Layer_AddElement(room, layer, moving, false);
    CLayerTilemapElement* resting = Layer_NewTilemapElement();
    resting->tileset = 1;
    Layer_AddElement(room, layer, resting, false);
    CLayerTilemapElement* orphan = Layer_NewTilemapElement();
    orphan->tileset = 42;
    Layer_AddElement(room, layer, orphan, false);
    const float expected[] = {0.4f, 0.8f, 1.2f, 1.6f, 2.0f, 2.4f, 2.8f, 0.2f};  // wraps at 3 frames
    for (float want : expected) {
        Layer_AnimateRoom(room);
        EXPECT_NEAR(moving->animationPosition, want, 1e-4f);
    }
    EXPECT_EQ(resting->animationPosition, 0.0f);
    EXPECT_EQ(orphan->animationPosition, 0.0f);
    delete room;
    g_FrameRateTimer.SetFrameRate(0);
    g_GameHeader.version2 = wasVersion2;
}
