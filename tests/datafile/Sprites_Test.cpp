// SPRT: the table, the record words, the frame-entry offsets and the packed masks.
#include "TestReader.h"
#include "datafile/DataFile.h"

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
