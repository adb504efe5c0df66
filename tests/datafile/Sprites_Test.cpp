// SPRT: the table, the record words, the frame-entry offsets and the packed
// masks, and the manifest key that describes sprites.
#include "TestReader.h"
#include "datafile/DataFile.h"
#include "datafile/Manifest.h"

#include <filesystem>
#include <fstream>
#include "Test_Paths.h"

using namespace datafile;

namespace {

CTestFile BuildFile(CDataFileBuilder& b, SLayout& layout)
{
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(b.Build(bytes, error, &layout)) << error;
    return CTestFile(std::move(bytes));
}

}  // namespace

TEST(DataFileSprites, PlainRecordWithFramesAndPackedMasks)
{
    CDataFileBuilder b;
    b.AddTextureItem({});
    b.AddTextureItem({});
    SSprite s;
    s.name = "spr_player";
    s.width = 9, s.height = 2;
    s.bboxLeft = 1, s.bboxRight = 7, s.bboxBottom = 1, s.bboxTop = 0;
    s.smooth = true;
    s.bboxMode = 2;
    s.collisionKind = 1;
    s.xOrigin = 4, s.yOrigin = -1;
    s.frames = {1, -1};
    s.masks = {std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 1, 1, /**/ 0, 1, 0, 0, 0, 0, 0, 0, 0}};
    SSprite empty;
    empty.empty = true;
    b.AddSprite(empty);
    b.AddSprite(s);
    SLayout layout;
    CTestFile f = BuildFile(b, layout);

    const uint32_t c = f.At("SPRT");
    EXPECT_EQ(f.U32(c), 2u);
    EXPECT_EQ(f.U32(c + 4), 0u);
    const uint32_t r = f.U32(c + 8);
    EXPECT_EQ(r, layout.spriteRecords[1]);
    EXPECT_EQ(layout.spriteRecords[0], 0u);
    EXPECT_EQ(r % 4, 0u);
    EXPECT_EQ(f.Str(f.U32(r)), "spr_player");
    const int32_t words[] = {9, 2, 1, 7, 1, 0, 1, 1, 1, 2, 1, 4, -1, 2};
    for (int i = 0; i < 14; ++i) EXPECT_EQ(f.I32(r + 4 + 4 * i), words[i]) << "word " << i + 1;
    EXPECT_EQ(f.U32(r + 60), layout.textureItems[1]);
    EXPECT_EQ(f.U32(r + 64), 0u);
    EXPECT_EQ(f.U32(r + 68), 1u);   // packed mask count
    // Two bytes per row, leftmost pixel in the top bit.
    const uint8_t packed[] = {0x81, 0x80, 0x40, 0x00};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(f.b[r + 72 + i], packed[i]) << "byte " << i;
    EXPECT_TRUE(f.Inside("SPRT", r, 76));
}

TEST(DataFileSprites, VersionedRecordsFollowTheMajorVersion)
{
    for (int major : {1, 2}) {
        CDataFileBuilder b;
        b.Header().majorVersion = major;
        SSprite s;
        s.name = "v";
        s.versioned = true;
        s.version = 3;
        s.playbackSpeed = 15.0f;
        s.playbackSpeedType = 1;
        SSprite plain;
        plain.name = "p";
        SSprite vec;
        vec.name = "vec";
        vec.versioned = true;
        vec.kind = 1;
        vec.kindData = {7, 0, 0, 0};
        b.AddSprite(s);
        b.AddSprite(plain);
        b.AddSprite(vec);
        SLayout layout;
        CTestFile f = BuildFile(b, layout);
        const uint32_t r = layout.spriteRecords[0];
        EXPECT_EQ(f.I32(r + 56), -1);
        EXPECT_EQ(f.U32(r + 60), 3u);
        EXPECT_EQ(f.I32(r + 64), 0);
        const uint32_t p = layout.spriteRecords[1];
        if (major >= 2) {
            EXPECT_FLOAT_EQ(f.F32(r + 68), 15.0f);
            EXPECT_EQ(f.I32(r + 72), 1);
            EXPECT_EQ(f.U32(r + 76), 0u);   // frame count
            EXPECT_EQ(f.U32(r + 80), 0u);   // packed mask count
            EXPECT_EQ(p - r, 84u);
            // A plain record without frames repeats the frame count.
            EXPECT_EQ(f.U32(p + 56), 0u);
            EXPECT_EQ(f.U32(p + 60), 0u);
            EXPECT_EQ(f.U32(p + 64), 0u);
            EXPECT_EQ(layout.spriteRecords[2] - p, 68u);
        } else {
            EXPECT_EQ(f.U32(r + 68), 0u);   // packed mask count straight after the kind
            EXPECT_EQ(p - r, 72u);
            EXPECT_EQ(layout.spriteRecords[2] - p, 64u);
        }
        const uint32_t v = layout.spriteRecords[2];
        EXPECT_EQ(f.I32(v + 64), 1);
        EXPECT_EQ(f.U32(v + (major >= 2 ? 76 : 68)), 7u);
    }
}

TEST(DataFileSprites, WriterRefusesRecordsItCannotLayOut)
{
    struct Case {
        const char* what;
        SSprite s;
    };
    std::vector<Case> cases;
    SSprite s;
    s.name = "x";
    s.kind = 1;
    cases.push_back({"vector kind in the plain form", s});
    s = SSprite{};
    s.frames = {3};
    cases.push_back({"frame names a missing texture item", s});
    s = SSprite{};
    s.masks = {{1, 1}};
    cases.push_back({"mask of the wrong size", s});
    s = SSprite{};
    s.versioned = true;
    s.kind = 2;
    s.frames = {-1};
    cases.push_back({"frames on a skeleton", s});
    for (const Case& c : cases) {
        CDataFileBuilder b;
        b.AddSprite(c.s);
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_FALSE(b.Build(out, error)) << c.what;
        EXPECT_NE(error.find("sprites[0]"), std::string::npos) << c.what << ": " << error;
    }
}

// The manifest's sprites key: a file built from the manifest is byte for byte
// the file built from the same sprites given to the builder directly.
TEST(DataFileSprites, ManifestSpritesBuildTheSameFile)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(LX_TEST_BINARY_DIR) / "test_datafile_tmp" / "manifest_sprites";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "skeleton.bin", std::ios::binary) << std::string("\x05\x00\x00\x00\x2A\x00\x00\x00", 8);

    const std::string text = R"({
      "header": {"major_version": 2},
      "texture_items": [{}, {}, {}],
      "sprites": [
        {"name": "spr_ship", "width": 3, "height": 2, "bbox": [0, 2, 1, 0], "smooth": true, "transparent": false,
         "bbox_mode": 2, "collision_kind": 1, "origin": [1, -1], "frames": [2, -1, 0],
         "masks": [["#.#", ".#."], ["###", "..."]]},
        null,
        {"name": "spr_anim", "versioned": true, "version": 3, "playback_speed": 12.5, "playback_speed_type": 1,
         "frames": [1]},
        {"name": "spr_bones", "versioned": true, "kind": "skeleton", "kind_data": "skeleton.bin", "preload": false}
      ]
    })";
    CDataFileBuilder fromManifest;
    std::optional<CDebugInfoBuilder> dbg;
    std::string error;
    ASSERT_TRUE(Manifest_LoadText(text, dir, fromManifest, dbg, error)) << error;

    CDataFileBuilder direct;
    direct.Header().majorVersion = 2;
    for (int i = 0; i < 3; ++i) direct.AddTextureItem({});
    SSprite ship;
    ship.name = "spr_ship";
    ship.width = 3, ship.height = 2;
    ship.bboxLeft = 0, ship.bboxRight = 2, ship.bboxBottom = 1, ship.bboxTop = 0;
    ship.smooth = true, ship.transparent = false;
    ship.bboxMode = 2, ship.collisionKind = 1;
    ship.xOrigin = 1, ship.yOrigin = -1;
    ship.frames = {2, -1, 0};
    ship.masks = {{1, 0, 1, 0, 1, 0}, {1, 1, 1, 0, 0, 0}};
    SSprite empty;
    empty.empty = true;
    SSprite anim;
    anim.name = "spr_anim";
    anim.versioned = true, anim.version = 3;
    anim.playbackSpeed = 12.5f, anim.playbackSpeedType = 1;
    anim.frames = {1};
    SSprite bones;
    bones.name = "spr_bones";
    bones.versioned = true, bones.kind = 2, bones.preload = false;
    bones.kindData = {5, 0, 0, 0, 42, 0, 0, 0};
    for (const SSprite* s : {&ship, &empty, &anim, &bones}) direct.AddSprite(*s);

    std::vector<uint8_t> a, b;
    ASSERT_TRUE(fromManifest.Build(a, error)) << error;
    ASSERT_TRUE(direct.Build(b, error)) << error;
    EXPECT_EQ(a, b);
    // The comparison means something only if the sprites are there.
    CTestFile f(std::move(a));
    EXPECT_EQ(f.U32(f.At("SPRT")), 4u);
    fs::remove_all(dir);
}

TEST(DataFileSprites, ManifestSpriteErrorsNameTheirKey)
{
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {R"({"sprites": [{"width": 1}]})", "sprites[0].name: missing"},
        {R"({"sprites": [{"name": "s", "colour": 1}]})", "sprites[0].colour: unknown key"},
        {R"({"sprites": [{"name": "s", "bbox": [0, 1, 2]}]})", "sprites[0].bbox: expected 4 integers"},
        {R"({"sprites": [{"name": "s", "origin": [0.5, 1]}]})", "sprites[0].origin[0]: expected an integer"},
        {R"({"sprites": [{"name": "s", "kind": "mesh"}]})", "sprites[0].kind: unknown name \"mesh\""},
        {R"({"sprites": [{"name": "s", "frames": ["a"]}]})", "sprites[0].frames[0]: expected an integer"},
        {R"({"sprites": [{"name": "s", "width": 2, "height": 2, "masks": [["##"]]}]})",
         "sprites[0].masks[0]: expected 2 rows"},
        {R"({"sprites": [{"name": "s", "width": 2, "height": 1, "masks": [["###"]]}]})",
         "sprites[0].masks[0][0]: expected 2 characters"},
        {R"({"sprites": [{"name": "s", "width": 2, "height": 1, "masks": [["#x"]]}]})",
         "sprites[0].masks[0][0]: expected only"},
        {R"({"sprites": [{"name": "s", "masks": "#"}]})", "sprites[0].masks: expected a list"},
        {R"({"sprites": [{"name": "s", "kind_data": "absent.bin"}]})", "sprites[0].kind_data: cannot read file"},
        {R"({"sprites": {"name": "s"}})", "sprites: expected a list"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.json);
        CDataFileBuilder b;
        std::optional<CDebugInfoBuilder> dbg;
        std::string error;
        EXPECT_FALSE(Manifest_LoadText(k.json, ".", b, dbg, error));
        EXPECT_NE(error.find(k.message), std::string::npos) << error;
    }
}
