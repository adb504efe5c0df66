// Collision masks (packed, shapes, run-length) and the precise tests at the
// edges of a frame.
#include "Sprites_Support.h"

using namespace datafile;

namespace {

SSprite Masked(const std::string& name, const std::vector<std::vector<std::string>>& masks, int frames)
{
    SSprite s;
    s.name = name;
    s.collisionKind = 1;
    s.width = static_cast<int32_t>(masks[0][0].size());
    s.height = static_cast<int32_t>(masks[0].size());
    s.frames.assign(frames, -1);
    for (const auto& m : masks) s.masks.push_back(MaskOf(m));
    return s;
}

const std::vector<std::string> kSolid4 = {"####", "####", "####", "####"};

}  // namespace

TEST_F(SpriteTest, PackedMasksUnpackOnFirstTestAndShareAcrossFrames)
{
    CDataFileBuilder b;
    b.AddSprite(Masked("wide", {{"#.......#", ".#......."}}, 3));
    b.AddSprite(Masked("per_frame", {{"#."}, {".#"}, {"##"}}, 3));
    ASSERT_TRUE(Load(b));
    CSprite* wide = Sprite_Get(0);
    EXPECT_FALSE(wide->m_masksReady);
    EXPECT_FALSE(wide->m_maskPerFrame);
    const SpriteRect box{0, 0, 8, 1};
    // Column 8 is the top bit of each row's second byte.
    EXPECT_TRUE(wide->PreciseCollisionPoint(2, box, 0, 0, 1, 1, 0, 8, 0));
    EXPECT_TRUE(wide->m_masksReady);
    ASSERT_EQ(wide->m_maskCount, 1);
    const uint8_t* m = wide->m_masks[0].bytes;
    EXPECT_EQ(std::vector<uint8_t>(m, m + 18), MaskOf({"#.......#", ".#......."}));
    EXPECT_FALSE(wide->PreciseCollisionPoint(1, box, 0, 0, 1, 1, 0, 8, 1));
    EXPECT_TRUE(wide->PreciseCollisionPoint(1, box, 0, 0, 1, 1, 0, 1, 1));

    CSprite* pf = Sprite_Get(1);
    EXPECT_TRUE(pf->m_maskPerFrame);
    const SpriteRect b2{0, 0, 1, 0};
    EXPECT_TRUE(pf->PreciseCollisionPoint(0, b2, 0, 0, 1, 1, 0, 0, 0));
    EXPECT_FALSE(pf->PreciseCollisionPoint(1, b2, 0, 0, 1, 1, 0, 0, 0));
    EXPECT_TRUE(pf->PreciseCollisionPoint(-1, b2, 0, 0, 1, 1, 0, 0, 0));   // frame -1 -> mask 2
    EXPECT_TRUE(pf->PreciseCollisionPoint(4, b2, 0, 0, 1, 1, 0, 1, 0));    // frame 4 -> mask 1

    // A collision mask change on a sprite from the file only frees the
    // masks; the packed data gives them back at the next test.
    pf->SetCollisionMask(true, 1, 0, 0, 1, 0, MASK_RECTANGLE, 0);
    EXPECT_FALSE(pf->m_masksReady);
    EXPECT_FALSE(pf->PreciseCollisionPoint(0, b2, 0, 0, 1, 1, 0, 1, 0));
    EXPECT_TRUE(pf->m_masksReady);
}

TEST_F(SpriteTest, ShapeMasksFillTheBoundingBox)
{
    CSprite s;
    s.m_width = 10;
    s.m_height = 10;
    s.m_bbox = SpriteRect{0, 0, 9, 9};
    std::vector<uint8_t> bytes(100), prevBytes(100);
    SpriteMask mask{100, bytes.data()};
    auto at = [&](int c, int r) { return bytes[r * 10 + c]; };

    s.BuildMask(nullptr, &mask, nullptr, MASK_ELLIPSE, 0);   // radius 4.5 around (4, 4)
    EXPECT_EQ(at(8, 4), 1);
    EXPECT_EQ(at(9, 4), 0);
    EXPECT_EQ(at(0, 4), 1);
    EXPECT_EQ(at(0, 0), 0);
    EXPECT_EQ(at(4, 0), 1);

    s.BuildMask(nullptr, &mask, nullptr, MASK_DIAMOND, 0);
    EXPECT_EQ(at(4, 0), 1);
    EXPECT_EQ(at(8, 4), 1);
    EXPECT_EQ(at(7, 2), 0);   // |-2/4.5| + |3/4.5| = 1.11
    EXPECT_EQ(at(6, 2), 1);   // 0.89

    s.m_bbox = SpriteRect{2, 3, 4, 5};
    s.BuildMask(nullptr, &mask, nullptr, MASK_RECTANGLE, 0);
    int solid = 0;
    for (uint8_t v : bytes) solid += v;
    EXPECT_EQ(solid, 9);
    EXPECT_EQ(at(2, 3), 1);
    EXPECT_EQ(at(4, 5), 1);
    EXPECT_EQ(at(5, 5), 0);

    // From alpha with a tolerance in the top byte; the previous mask is added.
    std::vector<uint32_t> pixels(100, 0x00FFFFFF);
    pixels[0] = 0x01000000;
    pixels[1] = 0xFF000000;
    SpriteMask prev{100, prevBytes.data()};
    prevBytes[99] = 1;
    s.BuildMask(&prev, &mask, pixels.data(), MASK_PRECISE, 0);
    EXPECT_EQ(at(0, 0), 1);
    EXPECT_EQ(at(1, 0), 1);
    EXPECT_EQ(at(2, 0), 0);
    EXPECT_EQ(at(9, 9), 1);
    s.BuildMask(nullptr, &mask, pixels.data(), MASK_PRECISE, 255u * 0x1000000u);
    solid = 0;
    for (uint8_t v : bytes) solid += v;
    EXPECT_EQ(solid, 0);
}

TEST_F(SpriteTest, RunLengthMasksStopAtTheEndOfTheMask)
{
    CSprite s;
    s.m_width = 4;
    s.m_height = 2;
    const uint8_t runs[] = {0x81, 0x02, 0xFF};   // 2 solid, 3 empty, 128 solid (cut to 3)
    const uint8_t* data[] = {runs};
    const int32_t lengths[] = {3};
    s.BuildVectorMasks(data, lengths, 1);
    ASSERT_TRUE(s.m_masksReady);
    EXPECT_EQ(std::vector<uint8_t>(s.m_masks[0].bytes, s.m_masks[0].bytes + 8), MaskOf({"##..", ".###"}));
}

// An unscaled, unrotated 4 x 4 solid frame at (10, 20), origin 0: the
// rectangle test reads world column 9 as mask column 0, the point test
// floors it to column -1, the ellipse test uses no half-pixel shift.
TEST_F(SpriteTest, SingleSpriteTestsAtTheEdgesOfTheFrame)
{
    CDataFileBuilder b;
    b.AddSprite(Masked("solid", {kSolid4}, 1));
    b.AddSprite(Masked("dot", {{"...#", "....", "....", "...."}}, 1));
    SSprite none;
    none.name = "no_masks";
    none.width = 4, none.height = 4;
    none.frames = {-1};
    b.AddSprite(none);
    ASSERT_TRUE(Load(b));
    CSprite* s = Sprite_Get(0);
    const SpriteRect box{8, 18, 15, 25};   // wider than the frame, as a caller may pass

    struct PointCase { float px, py; bool hit; };
    for (const PointCase& c : {PointCase{9, 21, false}, PointCase{10, 21, true}, PointCase{13, 21, true},
                               PointCase{14, 21, false}, PointCase{11, 19, false}, PointCase{11, 23, true},
                               PointCase{11, 24, false}})
        EXPECT_EQ(s->PreciseCollisionPoint(0, box, 10, 20, 1, 1, 0, c.px, c.py), c.hit) << c.px << "," << c.py;

    struct RectCase { SpriteRect r; bool hit; };
    for (const RectCase& c : {RectCase{{9, 21, 9, 21}, true}, RectCase{{8, 21, 8, 21}, false},
                              RectCase{{13, 21, 13, 21}, true}, RectCase{{14, 21, 15, 21}, false},
                              RectCase{{11, 19, 11, 19}, true}, RectCase{{11, 24, 11, 25}, false},
                              RectCase{{0, 0, 5, 5}, false}})
        EXPECT_EQ(s->PreciseCollisionRect(0, box, 10, 20, 1, 1, 0, c.r), c.hit)
            << c.r.left << "," << c.r.top << "," << c.r.right << "," << c.r.bottom;

    // Ellipse of radius 1 around (cx, 21): only the centre column and its neighbours.
    for (const RectCase& c : {RectCase{{7, 20, 9, 22}, false}, RectCase{{8, 20, 10, 22}, true},
                              RectCase{{13, 20, 15, 22}, true}, RectCase{{14, 20, 16, 22}, false}})
        EXPECT_EQ(s->PreciseCollisionEllipse(0, box, 10, 20, 1, 1, 0, c.r), c.hit) << c.r.left;
    // The corner of the ellipse's rectangle that touches the frame is outside the ellipse.
    EXPECT_FALSE(s->PreciseCollisionEllipse(0, box, 10, 20, 1, 1, 0, SpriteRect{6, 16, 10, 20}));

    // The same tests through the general rule (scale 1.0001) keep the
    // point answers; the rectangle loses the column left of the frame.
    EXPECT_FALSE(s->PreciseCollisionRect(0, box, 10, 20, 1.0001f, 1, 0, SpriteRect{9, 21, 9, 21}));
    EXPECT_TRUE(s->PreciseCollisionRect(0, box, 10, 20, 1.0001f, 1, 0, SpriteRect{10, 21, 10, 21}));
    EXPECT_TRUE(s->PreciseCollisionEllipse(0, box, 10, 20, 1.0001f, 1, 0, SpriteRect{8, 20, 10, 22}));

    // Lines: one solid pixel at mask (3, 0), world (13, 20).
    CSprite* dot = Sprite_Get(1);
    EXPECT_TRUE(dot->PreciseCollisionLine(0, box, 10, 20, 1, 1, 0, 20, 20, 10, 20));
    EXPECT_EQ(dot->PreciseCollisionLine(0, box, 10, 20, 1, 1, 0, 20, 20, 10, 20),
              dot->PreciseCollisionLine(0, box, 10, 20, 1, 1, 0, 10, 20, 20, 20));
    EXPECT_FALSE(dot->PreciseCollisionLine(0, box, 10, 20, 1, 1, 0, 10, 21, 20, 21));
    // Diagonal through (13, 20) in either direction; one missing it by a row.
    EXPECT_TRUE(dot->PreciseCollisionLine(0, box, 10, 20, 1, 1, 0, 11, 18, 15, 22));
    EXPECT_TRUE(dot->PreciseCollisionLine(0, box, 10, 20, 1, 1, 0, 15, 22, 11, 18));
    EXPECT_FALSE(dot->PreciseCollisionLine(0, box, 10, 20, 1, 1, 0, 11, 19, 15, 23));
    // Steep line walked along y.
    EXPECT_TRUE(dot->PreciseCollisionLine(0, box, 10, 20, 1, 1, 0, 12, 15, 13, 25));
    EXPECT_FALSE(dot->PreciseCollisionLine(0, box, 10, 20, 1, 1, 0, 13, 15, 14, 25));
    // Only the part inside the instance box is walked.
    EXPECT_FALSE(dot->PreciseCollisionLine(0, SpriteRect{14, 18, 15, 25}, 10, 20, 1, 1, 0, 11, 18, 15, 22));

    // Without masks the caller's box test stands; without frames nothing hits.
    CSprite* bare = Sprite_Get(2);
    EXPECT_TRUE(bare->PreciseCollisionPoint(0, box, 10, 20, 1, 1, 0, 100, 100));
    CSprite empty;
    empty.m_packedMaskCount = 0;
    EXPECT_TRUE(empty.PreciseCollisionRect(0, box, 10, 20, 1, 1, 0, box));
}

TEST_F(SpriteTest, RotatedAndScaledPointsMapThroughTheGeneralRule)
{
    CDataFileBuilder b;
    b.AddSprite(Masked("bar", {{"####", "...."}}, 1));
    ASSERT_TRUE(Load(b));
    CSprite* s = Sprite_Get(0);
    const SpriteRect box{0, 0, 30, 30};
    // 90 degrees at (10, 10): mask row 0 runs upwards from (10, 9).
    struct Case { float px, py; bool hit; };
    for (const Case& c : {Case{10, 9, true}, Case{10, 6, true}, Case{10, 5, false}, Case{10, 10, false},
                          Case{11, 9, false}, Case{9, 9, false}})
        EXPECT_EQ(s->PreciseCollisionPoint(0, box, 10, 10, 1, 1, 90, c.px, c.py), c.hit) << c.px << "," << c.py;
    // Scale 2 along x: columns 10 .. 17.
    EXPECT_TRUE(s->PreciseCollisionPoint(0, box, 10, 10, 2, 1, 0, 17, 10));
    EXPECT_FALSE(s->PreciseCollisionPoint(0, box, 10, 10, 2, 1, 0, 18, 10));
    EXPECT_TRUE(s->PreciseCollisionRect(0, box, 10, 10, 1, 1, 90, SpriteRect{10, 6, 10, 6}));
    EXPECT_FALSE(s->PreciseCollisionRect(0, box, 10, 10, 1, 1, 90, SpriteRect{11, 0, 20, 30}));
}

TEST_F(SpriteTest, SpriteAgainstSpriteAtTheEdges)
{
    CDataFileBuilder b;
    b.AddSprite(Masked("a", {kSolid4}, 1));
    b.AddSprite(Masked("b", {{"..##", "..##", "..##", "..##"}}, 1));
    b.AddSprite(Masked("left", {{"#...", "#...", "#...", "#..."}}, 1));
    b.AddSprite(Masked("pixel", {{"#"}}, 1));
    b.AddSprite(Masked("bar", {{"####", "...."}}, 1));
    SSprite none;
    none.name = "frameless";
    b.AddSprite(none);
    ASSERT_TRUE(Load(b));
    CSprite* a = Sprite_Get(0);
    CSprite* bs = Sprite_Get(1);
    auto box = [](int x, int y, int w, int h) { return SpriteRect{x, y, x + w - 1, y + h - 1}; };

    // Unscaled: boxes touching edge to edge do not collide; b's solid columns start at its column 2.
    EXPECT_FALSE(a->PreciseCollision(0, box(10, 10, 4, 4), 10, 10, 1, 1, 0, bs, 0, box(14, 10, 4, 4), 14, 10, 1, 1, 0));
    EXPECT_FALSE(a->PreciseCollision(0, box(10, 10, 4, 4), 10, 10, 1, 1, 0, bs, 0, box(12, 10, 4, 4), 12, 10, 1, 1, 0));
    EXPECT_TRUE(a->PreciseCollision(0, box(10, 10, 4, 4), 10, 10, 1, 1, 0, bs, 0, box(11, 10, 4, 4), 11, 10, 1, 1, 0));
    EXPECT_FALSE(a->PreciseCollision(0, box(10, 10, 4, 4), 10, 10, 1, 1, 0, nullptr, 0, box(10, 10, 4, 4), 10, 10, 1,
                                     1, 0));
    EXPECT_FALSE(a->PreciseCollision(0, box(10, 10, 4, 4), 10, 10, 1, 1, 0, Sprite_Get(5), 0, box(10, 10, 4, 4), 10,
                                     10, 1, 1, 0));

    // Scale 2: a covers columns 10 .. 17.
    CSprite* px = Sprite_Get(3);
    EXPECT_TRUE(a->PreciseCollision(0, box(10, 10, 8, 4), 10, 10, 2, 1, 0, px, 0, box(17, 10, 1, 1), 17, 10, 1, 1, 0));
    EXPECT_FALSE(a->PreciseCollision(0, box(10, 10, 9, 4), 10, 10, 2, 1, 0, px, 0, box(18, 10, 1, 1), 18, 10, 1, 1, 0));
    // Mirrored: x is reduced by 1, so "left" at x = 10 with x scale -1 has its solid column at 9.
    CSprite* left = Sprite_Get(2);
    EXPECT_TRUE(left->PreciseCollision(0, box(6, 10, 5, 4), 10, 10, -1, 1, 0, px, 0, box(9, 10, 1, 1), 9, 10, 1, 1, 0));
    EXPECT_FALSE(left->PreciseCollision(0, box(6, 10, 5, 4), 10, 10, -1, 1, 0, px, 0, box(10, 10, 1, 1), 10, 10, 1, 1,
                                        0));
    EXPECT_FALSE(left->PreciseCollision(0, box(6, 10, 5, 4), 10, 10, -1, 1, 0, px, 0, box(6, 10, 1, 1), 6, 10, 1, 1, 0));

    // Rotated 90 degrees at (10, 10): "bar"'s solid row runs up from (10, 10) to (10, 7).
    CSprite* bar = Sprite_Get(4);
    const SpriteRect all{0, 0, 30, 30};
    EXPECT_TRUE(bar->PreciseCollision(0, all, 10, 10, 1, 1, 90, px, 0, box(10, 7, 1, 1), 10, 7, 1, 1, 0));
    EXPECT_FALSE(bar->PreciseCollision(0, all, 10, 10, 1, 1, 90, px, 0, box(11, 7, 1, 1), 11, 7, 1, 1, 0));
    EXPECT_FALSE(bar->PreciseCollision(0, all, 10, 10, 1, 1, 90, px, 0, box(10, 6, 1, 1), 10, 6, 1, 1, 0));

    // A sprite without masks counts every pixel of its frame as solid.
    bs->FreeMasks();
    bs->m_packedMaskCount = 0;
    EXPECT_TRUE(a->PreciseCollision(0, box(10, 10, 4, 4), 10, 10, 1, 1, 0, bs, 0, box(13, 10, 4, 4), 13, 10, 1, 1, 0));
}
