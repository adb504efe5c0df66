// Sprites and backgrounds made while the game runs, on the recording device:
// image files cut into strips of frames (decoders chosen by signature, files
// found only through the save-area and game-folder resolvers), the frames'
// own textures, owned entries, boxes and masks, replacement, copies, merges,
// alpha from another sprite, and address loads finished by their reply.
#include "datafile/DataFile_Vector.h"
#include <cstring>
#include <string>
#include <vector>

#include "assets/Background_Add.h"
#include "assets/Background_Class.h"
#include "assets/Background_Main.h"
#include "assets/Sprite_Add.h"
#include "assets/Sprite_Class.h"
#include "assets/Sprite_Frame.h"
#include "assets/Sprite_Load.h"
#include "assets/Sprite_Main.h"
#include "library/async/Async_Requests.h"
#include "library/ds/Ds_Main.h"
#include "library/ds/Ds_Map.h"
#include "library/http/Http_Client.h"
#include "render/Bitmap_Main.h"
#include "render/Texture_QuadHandles.h"
#include "render/Texture_Table.h"
#include "runtime/Error_Report.h"
#include "runtime/MemoryManager.h"
#include "runtime/Value_Convert.h"
#include "support/Backgrounds_Support.h"
#include "support/FileTestTree.h"
#include "support/Png_Files.h"

namespace {

struct Rgba {
    uint8_t r, g, b, a;
};
constexpr Rgba kKey{255, 0, 255, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};

struct Image {
    int w, h;
    std::vector<uint8_t> rgba;
    Image(int width, int height, Rgba fill) : w(width), h(height), rgba(size_t(width) * height * 4)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) Put(x, y, fill);
    }
    void Put(int x, int y, Rgba c) { std::memcpy(&rgba[(size_t(y) * w + x) * 4], &c, 4); }
    uint32_t At(int x, int y) const
    {
        uint32_t v;
        std::memcpy(&v, &rgba[(size_t(y) * w + x) * 4], 4);
        return v;
    }
    std::string Png() const { return pngfiles::Encode(w, h, rgba); }
};

// A one-pixel red GIF: the header, a two-colour table, one image of colour 0.
const std::string kRedGif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xFF\x00\x00\x00\x00\x00"
                          "\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3B",
                          35);

// The strip of the tests: 26 x 5 of the key colour (bottom-left pixel, so
// background removal takes it), a red mark in the first 6-pixel cell, a
// green one in the fourth, and a blue one in the two columns past four cells.
Image Strip()
{
    Image im(26, 5, kKey);
    im.Put(2, 1, kRed);
    im.Put(22, 3, kGreen);
    im.Put(25, 0, kBlue);
    return im;
}

struct MadeSpriteTest : BackgroundsTest {
    FileTestTree tree;
    void SetUp() override
    {
        BackgroundsTest::SetUp();
        Sprite_FreeAll();
        Error_SetLast(nullptr);
    }
    void TearDown() override
    {
        Sprite_FreeAll();
        BackgroundsTest::TearDown();
    }
    void PutGameFile(const std::string& name, const std::string& bytes) { FileTestTree::Put(tree.game + name, bytes); }
    std::string LastError() const { return Error_GetLast() ? Error_GetLast() : ""; }
    int32_t AddStrip(int32_t frames, bool precise = true)
    {
        return Sprite_Add("strip.png", frames, precise, true, false, false, 0, 0);
    }
};

}  // namespace

TEST_F(MadeSpriteTest, StripsAreCutIntoFramesWithTexturesEntriesBoxesAndMasks)
{
    const Image strip = Strip();
    PutGameFile("strip.png", strip.Png());
    struct Case {
        int32_t frames;
        int32_t expectFrames, expectWidth;
        SpriteRect box;
    };
    const Case cases[] = {
        // The blue mark lies past the last whole cell and is dropped.
        {4, 4, 6, {2, 1, 4, 3}},
        {0, 1, 26, {2, 0, 25, 3}},
        {-3, 1, 26, {2, 0, 25, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        const int32_t before = Sprite_GetCount();
        const int32_t index = AddStrip(c.frames);
        ASSERT_EQ(index, before);
        const CSprite* s = Sprite_Get(index);
        ASSERT_NE(s, nullptr);
        const std::string name = "__newsprite" + std::to_string(index);
        EXPECT_STREQ(Sprite_GetName(index), name.c_str());
        EXPECT_EQ(Sprite_Find(name.c_str()), index);
        EXPECT_EQ(s->m_index, index);
        EXPECT_STREQ(s->m_name, name.c_str());
        ASSERT_EQ(s->m_frameCount, c.expectFrames);
        EXPECT_EQ(s->m_width, c.expectWidth);
        EXPECT_EQ(s->m_height, 5);
        EXPECT_TRUE(s->m_transparent);
        EXPECT_TRUE(s->m_preload);
        EXPECT_EQ(s->m_bboxMode, BBOX_AUTOMATIC);
        EXPECT_EQ(s->m_bbox.left, c.box.left);
        EXPECT_EQ(s->m_bbox.top, c.box.top);
        EXPECT_EQ(s->m_bbox.right, c.box.right);
        EXPECT_EQ(s->m_bbox.bottom, c.box.bottom);
        EXPECT_FALSE(s->UsesFilePages());
        ASSERT_EQ(s->m_bitmapCount, c.expectFrames);
        ASSERT_TRUE(s->m_masksReady);
        for (int32_t f = 0; f < c.expectFrames; ++f) {
            const CBitmap32* b = s->m_bitmaps[f];
            ASSERT_EQ(b->GetWidth(), c.expectWidth);
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < c.expectWidth; ++x) {
                    const uint32_t want = strip.At(f * c.expectWidth + x, y);
                    const uint32_t got = b->GetData().pixels[size_t(y) * c.expectWidth + x];
                    const bool key = want == strip.At(0, 4);
                    // The key colour became transparent; the marks kept their colour.
                    EXPECT_EQ(got >> 24, key ? 0u : 255u) << f << ": " << x << "," << y;
                    if (!key) {
                        EXPECT_EQ(got, want) << f << ": " << x << "," << y;
                    }
                    EXPECT_EQ(s->MaskForFrame(f)->bytes[y * c.expectWidth + x], key ? 0 : 1);
                }
            // Each frame has its own texture and an owned entry covering it.
            const int32_t texture = s->m_textures[f];
            EXPECT_GE(texture, 0);
            EXPECT_EQ(s->GetFrameTexture(f), texture);
            const int16_t entry[11] = {0, 0, int16_t(c.expectWidth), 5, 0, 0, int16_t(c.expectWidth), 5,
                                       int16_t(c.expectWidth), 5, int16_t(texture)};
            const TexturePageEntry* e = Sprite_FrameEntry(s, f);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(std::memcmp(e, entry, sizeof entry), 0);
            EXPECT_EQ(Sprite_FrameTextureId(s, f), texture);
        }
        // Frames wrap as file frames do.
        EXPECT_EQ(Sprite_FrameEntry(s, -1), Sprite_FrameEntry(s, c.expectFrames - 1));
    }
    // Distinct sprites never share a texture.
    EXPECT_NE(Sprite_Get(0)->m_textures[0], Sprite_Get(1)->m_textures[0]);
}

TEST_F(MadeSpriteTest, FramesSavedAsBitmapsAndTheBoxAsTheModeSays)
{
    PutGameFile("strip.png", Strip().Png());
    CSprite* s = Sprite_Get(AddStrip(4));
    ASSERT_NE(s, nullptr);
    TBitmap* frame = s->GetFrameBitmap(3);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetWidth(), 6);
    uint8_t* row = nullptr;
    int32_t length = 0;
    const uint8_t* px = frame->Lock(0, &row, &length);
    uint32_t green;
    std::memcpy(&green, px + (3 * 6 + 4) * 4, 4);
    EXPECT_EQ(green, 0xFF00FF00u);
    delete frame;
    for (int32_t bad : {-1, 4}) EXPECT_EQ(s->GetFrameBitmap(bad), nullptr) << bad;

    // The whole frame in mode 1, the pixels again in mode 0, nothing in mode 2.
    s->SetBoundingBoxMode(BBOX_FULL_IMAGE);
    EXPECT_EQ(s->m_bbox.right, 5);
    EXPECT_EQ(s->m_bbox.bottom, 4);
    s->SetBoundingBoxMode(BBOX_AUTOMATIC);
    EXPECT_EQ(s->m_bbox.left, 2);
    EXPECT_EQ(s->m_bbox.right, 4);
    s->SetBoundingBoxMode(BBOX_MANUAL);
    EXPECT_EQ(s->m_bbox.left, 2);
    // The bounds of one frame are its opaque pixels' (none: the empty form).
    const SpriteRect f0 = s->GetFrameBounds(0);
    EXPECT_EQ(f0.left, 0);  // frames made at run time answer from their entries: the whole frame
    EXPECT_EQ(f0.right, 6);

    // An opaque sprite's box is its whole frame whatever its pixels.
    CSprite* opaque = Sprite_Get(Sprite_Add("strip.png", 4, true, false, false, false, 0, 0));
    ASSERT_NE(opaque, nullptr);
    EXPECT_EQ(opaque->m_bbox.left, 0);
    EXPECT_EQ(opaque->m_bbox.right, 5);
    EXPECT_EQ(opaque->m_bbox.bottom, 4);
    // Without background removal the image's own alpha is kept: every pixel here is opaque.
    EXPECT_EQ(opaque->m_bitmaps[0]->GetData().pixels[0] >> 24, 255u);

    // Collision masks cut the owned entries to the opaque pixels (twice gives the same).
    for (int pass = 0; pass < 2; ++pass) {
        s->SetCollisionMask(true, BBOX_AUTOMATIC, 0, 0, 0, 0, MASK_PRECISE, 0);
        const TexturePageEntry* e = Sprite_FrameEntry(s, 0);
        EXPECT_EQ(e->sourceX, 2);
        EXPECT_EQ(e->sourceY, 1);
        EXPECT_EQ(e->targetX, 2);
        EXPECT_EQ(e->sourceWidth, 1);
        EXPECT_EQ(e->targetHeight, 1);
        EXPECT_EQ(e->boundingWidth, 6);
    }
}

TEST_F(MadeSpriteTest, DecodersFollowTheDataNotTheName)
{
    PutGameFile("dot.png", kRedGif);
    PutGameFile("pic.gif", Image(3, 2, kBlue).Png());
    PutGameFile("junk.png", "no image at all");
    PutGameFile("bad.jpg", std::string("\xFF\xD8\xFF\xE0 not really", 14));
    PutGameFile("shape.trs", "vector data");
    FileTestTree::Put(tree.root + "/outside.png", Image(3, 2, kBlue).Png());
    const std::string outside = tree.root + "/outside.png";
    struct Case {
        std::string name;
        bool loads;
        int w, h;
        uint32_t firstPixel;
    };
    const Case cases[] = {
        {"dot.png", true, 1, 1, 0xFF0000FFu},  // a GIF by its signature
        {"pic.gif", true, 3, 2, 0xFFFF0000u},  // neither JPEG nor GIF: PNG
        {"junk.png", false, 0, 0, 0},
        {"bad.jpg", false, 0, 0, 0},          // JPEG fails, then PNG fails
        {"missing.png", false, 0, 0, 0},
        {outside, false, 0, 0, 0},            // no path around the resolvers
        {"shape.trs", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t before = Sprite_GetCount();
        const int32_t index = Sprite_Add(c.name.c_str(), 1, false, false, false, false, 0, 0);
        if (!c.loads) {
            EXPECT_EQ(index, -1);
            // The slot made for it is given back: the list did not grow.
            EXPECT_EQ(Sprite_GetCount(), before);
            EXPECT_EQ(Sprite_Find(("__newsprite" + std::to_string(before)).c_str()), -1);
            continue;
        }
        ASSERT_EQ(index, before);
        const CSprite* s = Sprite_Get(index);
        EXPECT_EQ(s->m_width, c.w);
        EXPECT_EQ(s->m_height, c.h);
        EXPECT_EQ(s->m_bitmaps[0]->GetData().pixels[0], c.firstPixel);
    }
}

TEST_F(MadeSpriteTest, ATrsFileMakesAVectorSprite)
{
    datafile::SVectorData d;
    d.items.resize(1);
    d.items[0].id = 1;
    d.maxX = 600, d.maxY = 300;
    d.frames.resize(3);
    const std::vector<uint8_t> bytes = datafile::Vector_Write(d);
    PutGameFile("shape.trs", std::string(bytes.begin(), bytes.end()));
    const int32_t index = Sprite_Add("shape.trs", 1, false, false, false, false, 4, 2);
    ASSERT_GE(index, 0);
    const CSprite* s = Sprite_Get(index);
    EXPECT_EQ(s->m_kind, SPRITE_KIND_VECTOR);
    EXPECT_EQ(s->m_frameCount, 3);
    EXPECT_EQ(s->m_width, 30);
    EXPECT_EQ(s->m_height, 15);
    EXPECT_EQ(s->m_xOrigin, 4);
    EXPECT_EQ(s->m_yOrigin, 2);
    EXPECT_TRUE(s->m_preload);
}

// A skeleton is named by its ".json" file in any letter case; its atlas and
// page lie beside it under the same base name.
TEST_F(MadeSpriteTest, AJsonFileInAnyCaseMakesASkeletonSprite)
{
    const std::string atlas = "page.png\nsize: 2,2\nr1\n  xy: 0, 0\n  size: 2, 2\n";
    const std::string json = R"({"bones": [{"name": "root"}],
        "slots": [{"name": "s", "bone": "root", "attachment": "r1"}],
        "skins": {"default": {"s": {"r1": {"width": 2, "height": 2}}}},
        "animations": {"wave": {}}})";
    PutGameFile("skeletons/page.png", Image(2, 2, kRed).Png());
    for (const char* name : {"skeletons/lower.json", "skeletons/upper.JSON", "skeletons/mixed.Json"}) {
        SCOPED_TRACE(name);
        const std::string base = std::string(name).substr(0, std::string(name).rfind('.'));
        PutGameFile(name, json);
        PutGameFile(base + ".atlas", atlas);
        const int32_t index = Sprite_Add(name, 1, false, false, false, false, 0, 0);
        ASSERT_GE(index, 0);
        const CSprite* s = Sprite_Get(index);
        EXPECT_EQ(s->m_kind, SPRITE_KIND_SKELETON);
        EXPECT_EQ(s->m_frameCount, 0x7FFFFFFF);
    }
}

TEST_F(MadeSpriteTest, ReplacementKeepsTheSlotAndItsName)
{
    PutGameFile("strip.png", Strip().Png());
    PutGameFile("dot.png", kRedGif);
    const int32_t index = AddStrip(4);
    const char* name = Sprite_GetName(index);
    EXPECT_TRUE(Sprite_Replace(index, "dot.png", 1, true, true, false, true, 3, 4));
    const CSprite* s = Sprite_Get(index);
    EXPECT_EQ(s->m_frameCount, 1);
    EXPECT_EQ(s->m_width, 1);
    EXPECT_EQ(s->m_xOrigin, 3);
    EXPECT_EQ(s->m_yOrigin, 4);
    EXPECT_STREQ(s->m_name, name);
    EXPECT_EQ(Sprite_Find(name), index);
    EXPECT_FALSE(Sprite_Replace(index, "missing.png", 1, true, true, false, true, 0, 0));
    EXPECT_EQ(Sprite_Get(index)->m_width, 1);
    for (int32_t bad : {-1, Sprite_GetCount()}) EXPECT_FALSE(Sprite_Replace(bad, "dot.png", 1, true, true, false, true, 0, 0));

    // A deleted slot is filled again; its name went with the deletion.
    ASSERT_TRUE(Sprite_Delete(index));
    EXPECT_EQ(Sprite_Find(name), -1);
    EXPECT_TRUE(Sprite_Replace(index, "strip.png", 2, true, true, false, true, 0, 0));
    ASSERT_TRUE(Sprite_Exists(index));
    EXPECT_EQ(Sprite_Get(index)->m_frameCount, 2);
    EXPECT_TRUE(Sprite_Delete(index));
}

namespace {

// A 32-bit image of one colour (RGBA bytes as a word, red lowest).
TBitmap* Solid(int w, int h, uint32_t rgba)
{
    Image im(w, h, Rgba{});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) std::memcpy(&im.rgba[(size_t(y) * w + x) * 4], &rgba, 4);
    BitmapLoader loader(reinterpret_cast<const uint32_t*>(im.rgba.data()), w, h);
    return loader.GetFrame(0);
}

CSprite* Made(int w, int h, uint32_t rgba)
{
    TBitmap* image = Solid(w, h, rgba);
    CSprite* s = Sprite_Get(Sprite_AddEmpty());
    s->CreateFromBitmap(image, true, false, false, true, 0, 0, true);
    delete image;
    return s;
}

}  // namespace

TEST_F(MadeSpriteTest, MergesAddFramesAtTheDestinationsSize)
{
    CSprite* three = Made(6, 3, 0xFF0000FFu);
    for (int i = 0; i < 2; ++i) {
        TBitmap* image = Solid(12, 6, 0xFF00FF00u);  // resized on the way in
        three->AddFrameFromBitmap(image, false, false, true);
        delete image;
    }
    ASSERT_EQ(three->m_frameCount, 3);
    EXPECT_EQ(three->m_bitmaps[2]->GetWidth(), 6);

    CSprite* two = Made(4, 2, 0xFFFF0000u);
    TBitmap* image = Solid(4, 2, 0xFF00FFFFu);
    two->AddFrameFromBitmap(image, false, false, true);
    delete image;
    ASSERT_EQ(two->m_frameCount, 2);

    three->Merge(two);
    ASSERT_EQ(three->m_frameCount, 5);
    ASSERT_EQ(three->m_bitmapCount, 5);
    EXPECT_EQ(three->m_ownedEntryCount, 5);
    for (int f = 3; f < 5; ++f) {
        EXPECT_EQ(three->m_bitmaps[f]->GetWidth(), 6);
        EXPECT_EQ(three->m_bitmaps[f]->GetHeight(), 3);
        EXPECT_GE(three->m_textures[f], 0);
    }
    EXPECT_EQ(three->m_bitmaps[3]->GetData().pixels[17], 0xFFFF0000u);
    EXPECT_EQ(three->m_bitmaps[4]->GetData().pixels[0], 0xFF00FFFFu);
    EXPECT_EQ(two->m_frameCount, 2);  // the source is untouched

    // A sprite without frames takes the source's size.
    CSprite* empty = Sprite_Get(Sprite_AddEmpty());
    empty->Merge(two);
    EXPECT_EQ(empty->m_frameCount, 2);
    EXPECT_EQ(empty->m_width, 4);
}

TEST_F(MadeSpriteTest, AlphaComesFromTheSourcesBrightness)
{
    struct Case {
        uint32_t source;
        uint32_t alpha;
    };
    // Grey is (red + green + blue) / 3; the smaller of it and the own alpha wins.
    const Case cases[] = {{0xFFFFFFFFu, 255}, {0xFF000000u, 0}, {0xFF603000u, 0x30}, {0xFF0C0C0Cu, 12}};
    for (const Case& c : cases) {
        CSprite* to = Made(3, 3, 0xFF123456u);
        const CSprite* from = Made(2, 2, c.source);
        to->SetAlphaFromSprite(from);
        const uint32_t* px = to->m_bitmaps[0]->GetData().pixels;
        EXPECT_EQ(px[0] >> 24, c.alpha) << std::hex << c.source;
        EXPECT_EQ(px[0] & 0xFFFFFFu, 0x123456u);
        EXPECT_EQ(px[8] >> 24, 255u) << "outside the common area";
        EXPECT_GE(to->m_textures[0], 0);
    }
}

TEST_F(MadeSpriteTest, CopiesOwnTheirFrames)
{
    CSprite* source = Made(5, 4, 0xFF00FF00u);
    source->m_xOrigin = 2;
    const int32_t copyIndex = Sprite_Duplicate(source->m_index);
    ASSERT_GT(copyIndex, source->m_index);
    const CSprite* copy = Sprite_Get(copyIndex);
    EXPECT_EQ(copy->m_index, copyIndex);
    EXPECT_EQ(Sprite_Find(Sprite_GetName(copyIndex)), copyIndex);
    EXPECT_EQ(copy->m_xOrigin, 2);
    ASSERT_EQ(copy->m_bitmapCount, 1);
    EXPECT_NE(copy->m_bitmaps[0], source->m_bitmaps[0]);
    EXPECT_NE(copy->m_textures[0], source->m_textures[0]);
    EXPECT_NE(Sprite_FrameEntry(copy, 0), Sprite_FrameEntry(source, 0));
    EXPECT_EQ(Sprite_FrameEntry(copy, 0)->page, copy->m_textures[0]);

    // Assigning keeps the destination's slot and name.
    const int32_t target = Sprite_AddEmpty();
    const std::string targetName = Sprite_GetName(target);
    EXPECT_TRUE(Sprite_Assign(target, source->m_index));
    EXPECT_EQ(Sprite_Get(target)->m_width, 5);
    EXPECT_EQ(Sprite_Get(target)->m_index, target);
    EXPECT_EQ(targetName, Sprite_Get(target)->m_name);
    EXPECT_FALSE(Sprite_Assign(target, Sprite_GetCount()));
    EXPECT_FALSE(Sprite_Assign(-1, source->m_index));
    EXPECT_EQ(Sprite_Duplicate(Sprite_GetCount()), -1);

    // Deleting the source leaves the copies whole, and a handle a script
    // was given for its frame is refused from then on.
    void* handle = TPE_Issue(Sprite_FrameEntry(source, 0));
    ASSERT_EQ(TPE_FromValue(reinterpret_cast<uintptr_t>(handle)), Sprite_FrameEntry(source, 0));
    ASSERT_TRUE(Sprite_Delete(source->m_index));
    EXPECT_EQ(TPE_FromValue(reinterpret_cast<uintptr_t>(handle)), nullptr);
    EXPECT_EQ(Sprite_Get(copyIndex)->m_bitmaps[0]->GetData().pixels[0], 0xFF00FF00u);
}

namespace {

// The reply of an address load as the worker leaves it: the buffer made for
// the announced length and its terminator.
struct Reply {
    HTTP_REQ_CONTEXT_FULL* request;
    Reply(const char* url, int status, const std::string& body)
        : request(new HTTP_REQ_CONTEXT_FULL(eHttpKind_Get, url, nullptr, nullptr, nullptr))
    {
        request->m_data = static_cast<uint8_t*>(LX_ALLOC(body.size() + 1));
        request->m_dataSize = int32_t(body.size() + 1);
        std::memcpy(request->m_data, body.data(), body.size());
        request->m_received = int32_t(body.size());
        request->m_httpStatus = status;
    }
    ~Reply() { Http_DeleteRequest(request); }
};

double MapReal(int map, const char* key)
{
    RValue k;
    RValue_InitString(&k, key);
    const CDS_MapEntry* e = DsMap_Get(map)->Find(&k);
    RValue_Free(&k);
    return e ? RValue_GetReal(&e->value) : -12345;
}

std::string MapText(int map, const char* key)
{
    RValue k;
    RValue_InitString(&k, key);
    const CDS_MapEntry* e = DsMap_Get(map)->Find(&k);
    RValue_Free(&k);
    const char* t = e ? RValue_GetStringText(&e->value) : nullptr;
    return t ? t : "";
}

}  // namespace

TEST_F(MadeSpriteTest, AddressLoadsAreFinishedByTheirReply)
{
    const std::string png = Strip().Png();
    struct Case {
        const char* what;
        int status;
        std::string body;
        bool deleteFirst;
        int32_t frames;     // after the reply
        double mapStatus;
        bool failureLine;
    };
    const Case cases[] = {
        {"a picture", 200, png, false, 4, 0, false},
        // Four frames asked of a 1-pixel image: each frame is 1 / 4 = 0 wide.
        {"a GIF", 200, kRedGif, false, 4, 0, false},
        {"not found", 404, png, false, 0, 0, false},
        {"an empty body", 200, "", false, 0, -1, false},
        {"a body that is no picture", 200, "<html>", false, 0, 0, true},
        {"a slot deleted meanwhile", 200, png, true, 0, 0, false},
    };
    const char* url = "http://example.invalid/strip.png";
    const std::string line = std::string("Failed to decode data in Sprite_Add ") + url + "\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t index = Sprite_AddEmpty();
        if (c.deleteFirst) Sprite_Delete(index);
        auto* record = static_cast<SpriteLoadRecord*>(LX_ALLOC(sizeof(SpriteLoadRecord)));
        *record = SpriteLoadRecord{index, 4, 1, 2, 2 /* transparent */};
        Reply reply(url, c.status, c.body);
        reply.request->m_userData = record;
        const size_t linesBefore = DebugText().find(line);
        int32_t map = -1;
        EXPECT_EQ(Sprite_AsyncLoadDone(reply.request, record, &map), 60);
        ASSERT_GE(map, 0);
        EXPECT_EQ(MapText(map, "filename"), url);
        EXPECT_EQ(MapReal(map, "id"), index);
        EXPECT_EQ(MapReal(map, "http_status"), c.status);
        EXPECT_EQ(MapReal(map, "status"), c.mapStatus);
        DsMap_DestroyNested(map);
        const CSprite* s = Sprite_Get(index);
        if (!c.deleteFirst) {
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->m_frameCount, c.frames);
            EXPECT_EQ(s->m_xOrigin, c.frames ? 1 : 0);
            EXPECT_EQ(Sprite_Find(Sprite_GetName(index)), index);
        } else {
            EXPECT_EQ(s, nullptr);
        }
        EXPECT_EQ(linesBefore == std::string::npos && DebugText().find(line) != std::string::npos, c.failureLine);
        Sprite_AsyncCleanup(reply.request);
        EXPECT_EQ(reply.request->m_userData, nullptr);
    }
}

TEST_F(MadeSpriteTest, BackgroundsLoadFromFilesAndReplies)
{
    PutGameFile("strip.png", Strip().Png());
    PutGameFile("dot.png", kRedGif);
    PutGameFile("junk.png", "no image at all");
    const int32_t strip = Background_Add("strip.png", true, false, true);
    ASSERT_GE(strip, 0);
    const CBackground* b = Background_Get(strip);
    EXPECT_EQ(b->GetWidth(), 26);
    EXPECT_EQ(b->GetHeight(), 5);
    ASSERT_NE(b->GetBitmap(), nullptr);
    EXPECT_EQ(b->GetBitmap()->GetData().pixels[0] >> 24, 0u);  // the key colour removed
    EXPECT_TRUE(b->PageEntryOwned());
    EXPECT_GE(b->GetTextureId(), 0);

    EXPECT_EQ(Background_Add("missing.png", true, false, true), -1);
    EXPECT_EQ(Background_Add(nullptr, true, false, true), -1);
    const int32_t junk = Background_Add("junk.png", false, false, true);
    ASSERT_GE(junk, 0);  // a background without an image
    EXPECT_EQ(Background_Get(junk)->GetBitmap(), nullptr);
    EXPECT_NE(DebugText().find("Failed to decode background data in junk.png\n"), std::string::npos);

    EXPECT_TRUE(Background_Replace(strip, "dot.png", false, false, true));
    EXPECT_EQ(Background_Get(strip)->GetWidth(), 1);
    EXPECT_FALSE(Background_Replace(strip, "missing.png", false, false, true));
    EXPECT_FALSE(Background_Replace(Background_GetCount(), "dot.png", false, false, true));
    ASSERT_TRUE(Background_Delete(junk));
    EXPECT_TRUE(Background_Replace(junk, "dot.png", false, false, true));
    EXPECT_TRUE(Background_Exists(junk));

    // A reply fills the slot it was asked for.
    const int32_t slot = Background_Create();
    auto* record = static_cast<BackgroundLoadRecord*>(LX_ALLOC(sizeof(BackgroundLoadRecord)));
    *record = BackgroundLoadRecord{slot, 4};
    Reply reply("https://example.invalid/strip.png", 200, Strip().Png());
    reply.request->m_userData = record;
    int32_t map = -1;
    EXPECT_EQ(Background_AsyncLoadDone(reply.request, record, &map), 60);
    EXPECT_EQ(MapReal(map, "id"), slot);
    EXPECT_EQ(MapReal(map, "status"), 0);
    DsMap_DestroyNested(map);
    EXPECT_EQ(Background_Get(slot)->GetWidth(), 26);
    Background_AsyncCleanup(reply.request);
}
