// Skeleton instances: image index turned into animation time, the repeated
// pose, keyed events as Other events with their data map, attachments and
// slot colours; then drawing (vertices, colours, blend table, dark tint
// writes), the bounding box, the collision tests and the slots under a point;
// run-time attachments from sprite frames, the records scripts read through
// their lists and maps, and the drawing calls with temporary skeletons.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "assets/Sprite_Class.h"
#include "library/ds/Ds_List.h"
#include "library/ds/Ds_Map.h"
#include "physics/Skeleton_Instance.h"
#include "runtime/MemoryManager.h"
#include "runtime/Value_Convert.h"
#include "support/QuadFixture.h"

namespace {

const char* kAtlas = "page.png\nsize: 16,16\nsquare\n  xy: 0, 0\n  size: 16, 16\n";

// A 16 x 16 body on the root; an arm 16 x 4 reaching right from the arm bone,
// additive with a green dark colour, turning 90 degrees over a second with an
// event halfway; a 20 x 20 bounding box from the root up and right.
const char* kJson = R"({
 "bones": [{"name": "root"}, {"name": "arm", "parent": "root"}],
 "slots": [
  {"name": "body", "bone": "root", "attachment": "body"},
  {"name": "arm", "bone": "arm", "attachment": "arm", "dark": "00ff00", "blend": "additive"},
  {"name": "box", "bone": "root", "attachment": "box"}
 ],
 "skins": {
  "default": {
   "body": {"body": {"path": "square", "width": 16, "height": 16}},
   "arm": {"arm": {"path": "square", "x": 8, "width": 16, "height": 4}},
   "box": {"box": {"type": "boundingbox", "vertexCount": 4, "vertices": [0,0, 20,0, 20,20, 0,20]}}
  },
  "other": {"arm": {"arm2": {"path": "square", "width": 2, "height": 2}}}
 },
 "events": {"hit": {"int": 7, "string": "boom"}},
 "animations": {
  "turn": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}},
           "events": [{"time": 0.5, "name": "hit"}]},
  "idle": {}
 }
})";

struct Recorded {
    std::vector<int> others;
    std::vector<int> eventData;
    std::vector<bool> mapLive;
    std::vector<std::vector<uint32_t>> tintBlend;
    int uniform = -1;
};
Recorded g_rec;

class SkeletonInstanceTest : public QuadFixture {
protected:
    void SetUp() override
    {
        QuadFixture::SetUp();
        g_rec = Recorded{};
        saved = Skeleton_Hooks();
        SkeletonHooks h = saved;
        h.roomSpeed = [] { return 30.0; };
        h.performOther = [](CInstance*, int32_t sub) { g_rec.others.push_back(sub); };
        h.setEventData = [](int32_t map) {
            g_rec.eventData.push_back(map);
            g_rec.mapLive.push_back(map >= 0 && DsMap_IsLive(map));
        };
        h.instanceSkeleton = nullptr;
        // The stand-in instance is no instance: its sprite is never read.
        h.instanceSprite = [](CInstance*) -> CSprite* { return nullptr; };
        Skeleton_SetHooks(&h);
        sprite.m_atlas = spAtlas_create(kAtlas, static_cast<int>(strlen(kAtlas)), "", nullptr);
        sprite.m_atlas->pages[0]->textureId = MakeTexture(16, 16);
        sprite.m_json = spSkeletonJson_create(sprite.m_atlas);
        sprite.m_data = spSkeletonJson_readSkeletonData(sprite.m_json, kJson);
        ASSERT_TRUE(sprite.IsLoaded()) << sprite.GetError();
    }
    void TearDown() override
    {
        Skeleton_SetCurrentInstance(nullptr);
        Skeleton_SetHooks(&saved);
        // The fixture frees every texture itself.
        if (sprite.m_atlas) sprite.m_atlas->pages[0]->textureId = -1;
        QuadFixture::TearDown();
    }
    float ArmRotation(CSkeletonInstance& s) { return spSkeleton_findBone(s.m_skeleton, "arm")->rotation; }

    SkeletonHooks saved;
    CSkeletonSprite sprite;
    int fakeInstance = 0;
    CInstance* Instance() { return reinterpret_cast<CInstance*>(&fakeInstance); }
};

}  // namespace

TEST_F(SkeletonInstanceTest, ImageIndexBecomesAnimationTime)
{
    CSkeletonInstance s(&sprite);
    EXPECT_STREQ(s.GetAnimationName(0), "turn");
    EXPECT_FLOAT_EQ(s.GetFrameCount(nullptr, 0), 30);
    // 0, 1, 2: a thirtieth of a second each; a jump to 29 follows the
    // difference; 29 to 0 wraps forward by one frame.
    const struct {
        float frame, rotation;
    } poses[] = {{0, 0}, {1, 3}, {2, 6}, {29, 87}, {0, 0}, {1, 3}};
    for (const auto& p : poses) {
        s.UpdatePose(p.frame, 0, 0, 1, 1, 0, nullptr, nullptr);
        EXPECT_NEAR(ArmRotation(s), p.rotation, 1e-3) << p.frame;
    }
    EXPECT_NEAR(s.GetFrame(0), 1, 1e-3);
    s.SetAnimation("nothing");
    EXPECT_STREQ(s.GetAnimationName(0), "turn");
    s.SetAnimation("idle");
    EXPECT_STREQ(s.GetAnimationName(0), "idle");
    EXPECT_EQ(s.m_lastFrame, 0);
    EXPECT_EQ(s.AnimationFrames("turn"), 30);
    EXPECT_EQ(s.AnimationFrames("nowhere"), 0);
    EXPECT_FALSE(s.SetAnimationOnTrack("nowhere", 1));
    EXPECT_TRUE(s.SetAnimationOnTrack("turn", 2));
    EXPECT_STREQ(s.GetAnimationName(2), "turn");
    s.ClearTrack(2);
    EXPECT_STREQ(s.GetAnimationName(2), "");
    EXPECT_STREQ(s.GetAnimationName(9), "");
}

TEST_F(SkeletonInstanceTest, ARepeatedPoseAppliesNothingButStillUpdatesAndSignals)
{
    CSkeletonInstance s(&sprite);
    s.UpdatePose(3, 5, 5, 1, 1, 0, Instance(), nullptr);
    EXPECT_NEAR(ArmRotation(s), 9, 1e-3);
    spSkeleton_findBone(s.m_skeleton, "arm")->rotation = 45;
    s.UpdatePose(3, 5, 5, 1, 1, 0, Instance(), nullptr);
    EXPECT_NEAR(ArmRotation(s), 45, 1e-3);
    // The world transform was recomputed from the changed local rotation.
    EXPECT_NEAR(spSkeleton_findBone(s.m_skeleton, "arm")->a, 0.70710678f, 1e-5);
    EXPECT_EQ(g_rec.others, (std::vector<int>{58, 58}));
    // Without an instance a repeated pose does nothing at all.
    spSkeleton_findBone(s.m_skeleton, "arm")->rotation = 10;
    s.UpdatePose(3, 5, 5, 1, 1, 0, nullptr, nullptr);
    EXPECT_NEAR(spSkeleton_findBone(s.m_skeleton, "arm")->a, 0.70710678f, 1e-5);
    // A frame set directly forces the next pose even at the same frame.
    s.SetFrame(0, 6);
    EXPECT_TRUE(s.m_dirty);
    s.UpdatePose(3, 5, 5, 1, 1, 0, nullptr, nullptr);
    EXPECT_NEAR(ArmRotation(s), 18, 1e-3);
    EXPECT_FALSE(s.m_dirty);
}

TEST_F(SkeletonInstanceTest, KeyedEventsReachOnlyTheInstanceBeingDrawn)
{
    CSkeletonInstance s(&sprite);
    for (int f = 0; f <= 15; ++f) s.UpdatePose(float(f), 0, 0, 1, 1, 0, nullptr, nullptr);
    EXPECT_TRUE(g_rec.eventData.empty());
    s.SetAnimation("turn");
    Skeleton_SetCurrentInstance(Instance());
    for (int f = 0; f <= 15; ++f) s.UpdatePose(float(f), 0, 0, 1, 1, 0, nullptr, nullptr);
    ASSERT_EQ(g_rec.others, (std::vector<int>{59}));
    ASSERT_EQ(g_rec.eventData.size(), 2u);
    EXPECT_GE(g_rec.eventData[0], 0);
    EXPECT_TRUE(g_rec.mapLive[0]);
    EXPECT_EQ(g_rec.eventData[1], -1);
    EXPECT_FALSE(DsMap_IsLive(g_rec.eventData[0]));
}

TEST_F(SkeletonInstanceTest, AttachmentsAreFoundInEverySkinAndSlotColoursKept)
{
    CSkeletonInstance s(&sprite);
    EXPECT_STREQ(s.SkinName(), "default");
    EXPECT_EQ(s.SetAttachment("nowhere", "arm", false), 0);
    EXPECT_EQ(s.SetAttachment("arm", "arm2", false), 1);
    EXPECT_STREQ(s.AttachmentName("arm"), "arm2");
    EXPECT_STREQ(s.FindAttachment("arm", "arm2"), "arm2");
    EXPECT_EQ(s.FindAttachment("arm", "body"), nullptr);
    EXPECT_EQ(s.SetAttachment("arm", nullptr, false), 1);
    EXPECT_STREQ(s.AttachmentName("arm"), "");
    // Run-time only: the skins are not searched.
    s.SetAttachment("arm", "arm", true);
    EXPECT_STREQ(s.AttachmentName("arm"), "");

    EXPECT_EQ(s.SlotColour("nowhere"), -1);
    EXPECT_EQ(s.SlotAlpha("nowhere"), 1);
    s.SetSlotColour("body", 0x00336699);
    s.SetSlotAlpha("body", 0.5f);
    EXPECT_EQ(uint32_t(s.SlotColour("body")), 0xFF336699u);
    EXPECT_FLOAT_EQ(s.SlotAlpha("body"), 0.5f);

    s.SetAttachment("arm", "arm2", false);
    s.m_drawCollision = true;
    s.UpdatePose(4, 7, 8, 1, 1, 0, nullptr, nullptr);
    CSkeletonInstance fresh(nullptr);
    fresh.CopyFrom(&s);
    EXPECT_STREQ(fresh.AttachmentName("arm"), "arm2");
    EXPECT_TRUE(fresh.m_drawCollision);
    EXPECT_EQ(fresh.m_lastFrame, 4);
    EXPECT_EQ(fresh.m_skeleton->x, 7);
}

TEST_F(SkeletonInstanceTest, DrawingWritesEachRegionWithItsColourBlendAndTint)
{
    CSkeletonInstance s(&sprite);
    s.UpdatePose(0, 32, 24, 1, 1, 0, nullptr, nullptr);
    sprite.DrawPosed(&s, 0x0000FF, 0.5f);
    const std::vector<VertexTextured> v = Vertices();
    ASSERT_EQ(v.size(), 12u);
    // The body: centred on the root, white times the instance colour (red).
    EXPECT_EQ(v[0].colour, 0x7F0000FFu);
    EXPECT_FLOAT_EQ(v[0].x, 24);
    EXPECT_FLOAT_EQ(v[0].y, 32);
    EXPECT_FLOAT_EQ(v[1].y, 16);
    // The arm: from the bone 8 along, 16 long.
    EXPECT_FLOAT_EQ(v[6].x, 32);
    EXPECT_FLOAT_EQ(v[8].x, 48);

    // With the blend-modes switch and a shader holding the tint uniform.
    SkeletonHooks h = Skeleton_Hooks();
    h.blendModes = [] { return true; };
    h.currentShader = [] { return int32_t(3); };
    h.findUniform = [](int32_t, const char* name) { return strcmp(name, "lx_SpineTintBlackColour") ? -1 : 9; };
    h.setUniformFloats = [](int32_t handle, const float* f, int32_t) {
        g_rec.uniform = handle;
        g_rec.tintBlend.push_back({GPUState_GetRenderState(RS_SrcBlend), GPUState_GetRenderState(RS_DestBlend),
                                   uint32_t(f[1] * 255)});
    };
    Skeleton_SetHooks(&h);
    const uint32_t src = GPUState_GetRenderState(RS_SrcBlend), dest = GPUState_GetRenderState(RS_DestBlend);
    sprite.DrawPosed(&s, 0xFFFFFF, 1);
    EXPECT_EQ(g_rec.uniform, 9);
    // Body: normal (5, 6), black tint; arm: additive (5, 2), green tint; the
    // bounding box draws nothing but its slot's tint is black again.
    EXPECT_EQ(g_rec.tintBlend, (std::vector<std::vector<uint32_t>>{{5, 6, 0}, {5, 2, 255}, {5, 6, 0}}));
    EXPECT_EQ(GPUState_GetRenderState(RS_SrcBlend), src);
    EXPECT_EQ(GPUState_GetRenderState(RS_DestBlend), dest);
    // Premultiplied: additive becomes (one, one). The body's black equals
    // the last written tint (the box's) and is not written again.
    g_rec.tintBlend.clear();
    sprite.m_premultiplied = true;
    sprite.DrawPosed(&s, 0xFFFFFF, 1);
    EXPECT_EQ(g_rec.tintBlend, (std::vector<std::vector<uint32_t>>{{2, 2, 255}, {2, 6, 0}}));
    sprite.m_premultiplied = false;
    // Every slot green: one write, then none while nothing changes.
    for (const char* name : {"body", "box"}) {
        spSkeleton_findSlot(s.m_skeleton, name)->hasDarkColor = true;
        spSkeleton_findSlot(s.m_skeleton, name)->darkColor = spColor{0, 1, 0, 1};
    }
    g_rec.tintBlend.clear();
    sprite.DrawPosed(&s, 0xFFFFFF, 1);
    EXPECT_EQ(g_rec.tintBlend.size(), 1u);
    g_rec.tintBlend.clear();
    sprite.DrawPosed(&s, 0xFFFFFF, 1);
    EXPECT_TRUE(g_rec.tintBlend.empty());
    // A shader without the uniform writes nothing.
    h.findUniform = [](int32_t, const char*) { return int32_t(-1); };
    h.currentShader = [] { return int32_t(4); };
    Skeleton_SetHooks(&h);
    spSkeleton_findSlot(s.m_skeleton, "body")->hasDarkColor = false;
    g_rec.tintBlend.clear();
    sprite.DrawPosed(&s, 0xFFFFFF, 1);
    EXPECT_TRUE(g_rec.tintBlend.empty());
    Vertices();
}

TEST_F(SkeletonInstanceTest, BoundingBoxRoundsThePolygonBox)
{
    CSkeletonInstance s(&sprite);
    int32_t box[4];
    // No polygons until the first pose.
    EXPECT_FALSE(s.ComputeBoundingBox(0, 10.4f, 50, 1, 1, 0, box));
    s.UpdatePose(0, 10.4f, 50, 1, 1, 0, nullptr, nullptr);
    ASSERT_TRUE(s.ComputeBoundingBox(0, 10.4f, 50, 1, 1, 0, box));
    EXPECT_EQ(box[0], 10);
    EXPECT_EQ(box[2], 30);
    EXPECT_EQ(box[1], 30);
    EXPECT_EQ(box[3], 50);
    EXPECT_EQ(s.PolygonCount(), 1);
}

TEST_F(SkeletonInstanceTest, CollisionTestsUseThePosedPolygons)
{
    CSkeletonInstance s(&sprite);
    const CSkeletonInstance::Pose at{0, 100, 100, 1, 1, 0};   // polygon x 100..120, y 80..100
    EXPECT_TRUE(s.CollidePoint(at, 110, 90));
    EXPECT_FALSE(s.CollidePoint(at, 125, 90));
    EXPECT_TRUE(s.CollideLine(at, 90, 90, 130, 90));
    EXPECT_FALSE(s.CollideLine(at, 90, 70, 130, 70));
    // Wholly containing the polygon, its diagonal missing it: not found.
    EXPECT_FALSE(s.CollideRectangle(at, 90, 40, 200, 110));
    EXPECT_TRUE(s.CollideRectangle(at, 115, 95, 150, 150));
    EXPECT_TRUE(s.CollideEllipse(at, 105, 85, 115, 95));
    EXPECT_FALSE(s.CollideEllipse(at, 130, 85, 140, 95));
    CSkeletonInstance other(&sprite);
    EXPECT_TRUE(s.CollideSkeleton(at, &other, CSkeletonInstance::Pose{0, 110, 90, 1, 1, 0}));
    EXPECT_FALSE(s.CollideSkeleton(at, &other, CSkeletonInstance::Pose{0, 200, 90, 1, 1, 0}));
}

TEST_F(SkeletonInstanceTest, SlotsUnderAPointListTheTopmostFirst)
{
    // The arm (x 0..16) covers the body's (x -8..8) right half.
    const std::vector<std::string> both = sprite.FindSlotsAt(nullptr, nullptr, nullptr, 0, 0, 0, 1, 1, 0, 4, 0);
    EXPECT_EQ(both, (std::vector<std::string>{"arm", "body"}));
    // Bounding boxes count too (y up to -20 in the room).
    EXPECT_EQ(sprite.FindSlotsAt(nullptr, nullptr, nullptr, 0, 0, 0, 1, 1, 0, 18, -15),
              (std::vector<std::string>{"box"}));
    EXPECT_TRUE(sprite.FindSlotsAt(nullptr, nullptr, nullptr, 0, 0, 0, 1, 1, 0, -50, 0).empty());
}

namespace {

// A two-frame sprite on one 32 x 32 texture: frame 1 is the 8 x 4 area at
// (8, 16), uncropped.
struct FrameSprite {
    explicit FrameSprite(int32_t texture)
    {
        sprite.m_kind = SPRITE_KIND_BITMAP;
        sprite.m_name = "spr_gem";
        sprite.m_frameCount = 2;
        sprite.m_ownedEntryCount = 2;
        sprite.m_ownedEntries = static_cast<TexturePageEntry*>(LX_ALLOC(2 * sizeof(TexturePageEntry)));
        sprite.m_ownedEntries[0] = Entry(0, 0, 8, 4, 0, 0, 8, 4, 8, 4, texture);
        sprite.m_ownedEntries[1] = Entry(8, 16, 8, 4, 0, 0, 8, 4, 8, 4, texture);
    }
    ~FrameSprite() { sprite.m_name = nullptr; }
    CSprite sprite;
};

RValue Text(const char* s)
{
    RValue v;
    v.flags = 0;
    RValue_InitString(&v, s);
    return v;
}

std::string TextOf(const RValue* v)
{
    const char* t = RValue_GetStringText(v);
    return t ? t : "";
}

const RValue* MapValue(int32_t map, const char* key)
{
    RValue k = Text(key);
    const CDS_MapEntry* e = DsMap_Get(map)->Find(&k);
    RValue_Free(&k);
    return e ? &e->value : nullptr;
}
double MapReal(int32_t map, const char* key)
{
    const RValue* v = MapValue(map, key);
    return v ? RValue_GetReal(v) : -9999;
}
std::string MapText(int32_t map, const char* key)
{
    const RValue* v = MapValue(map, key);
    return v && (v->kind & MASK_KIND_RVALUE) == VALUE_STRING ? TextOf(v) : "<absent>";
}
void PutReal(int32_t map, const char* key, double value)
{
    RValue k = Text(key), v;
    RValue_InitReal(&v, value);
    DsMap_Get(map)->Set(&k, &v);
    RValue_Free(&k);
}
std::vector<std::string> ListTexts(int32_t list)
{
    std::vector<std::string> out;
    const CDS_List* l = DsList_Get(list);
    for (int32_t i = 0; i < l->Size(); ++i) out.push_back(TextOf(l->GetItem(i)));
    return out;
}

}  // namespace

TEST_F(SkeletonInstanceTest, SpriteFramesBecomeRunTimeAttachmentsThatCopiesMakeAgain)
{
    const int32_t texture = MakeTexture(32, 32);
    FrameSprite gem(texture);
    {
        CSkeletonInstance s(&sprite);
        // Frame 3 wraps to frame 1; origin (2, 1), red at half alpha.
        s.SetSpriteAttachment("gem", &gem.sprite, 3, 2, 1, 1, 1, 0, 0x0000FF, 0.5f);
        ASSERT_EQ(s.m_runtimeAttachments.size(), 1u);
        EXPECT_STREQ(s.FindAttachment("arm", "gem"), "gem");
        s.SetAttachment("arm", "gem", true);
        EXPECT_STREQ(s.AttachmentName("arm"), "gem");
        const spRegionAttachment* a = s.m_runtimeAttachments[0];
        EXPECT_EQ(a->region->page->textureId, texture);
        EXPECT_EQ(a->region->page->name, "spr_gem");
        EXPECT_FLOAT_EQ(a->width, 8);
        EXPECT_FLOAT_EQ(a->height, 4);
        EXPECT_FLOAT_EQ(a->x, 2);
        EXPECT_FLOAT_EQ(a->y, 1);
        EXPECT_FLOAT_EQ(a->color.g, 0);
        EXPECT_FLOAT_EQ(a->color.a, 0.5f);
        // Drawn with the frame's area of the page: u 0.25..0.5, v 0.5..0.625.
        s.UpdatePose(0, 32, 24, 1, 1, 0, nullptr, nullptr);
        sprite.DrawPosed(&s, 0xFFFFFF, 1);
        const std::vector<VertexTextured> v = Vertices();
        ASSERT_EQ(v.size(), 12u);
        for (int i = 6; i < 12; ++i) {
            EXPECT_TRUE(v[i].u == 0.25f || v[i].u == 0.5f) << i;
            EXPECT_TRUE(v[i].v == 0.5f || v[i].v == 0.625f) << i;
            EXPECT_EQ(v[i].colour >> 24, 127u) << i;
        }
        // A copy makes its own attachment from the same region and shows it.
        CSkeletonInstance copy(nullptr);
        copy.CopyFrom(&s);
        ASSERT_EQ(copy.m_runtimeAttachments.size(), 1u);
        EXPECT_NE(copy.m_runtimeAttachments[0], a);
        EXPECT_STREQ(copy.AttachmentName("arm"), "gem");
        EXPECT_EQ(copy.m_runtimeAttachments[0]->region->page->textureId, texture);
        EXPECT_FLOAT_EQ(copy.m_runtimeAttachments[0]->region->u, 0.25f);
        EXPECT_FLOAT_EQ(copy.m_runtimeAttachments[0]->color.a, 0.5f);
        // A sprite without frames makes nothing.
        CSprite empty;
        s.SetSpriteAttachment("none", &empty, 0, 0, 0, 1, 1, 0, 0, 1);
        EXPECT_EQ(s.m_runtimeAttachments.size(), 1u);
    }
    // The attachments' atlases borrowed the texture: it outlives them.
    EXPECT_TRUE(Texture_Exists(texture));
}

TEST_F(SkeletonInstanceTest, NamesSlotsAndBonesGoThroughScriptListsAndMaps)
{
    const int32_t list = DsList_NewIndex();
    EXPECT_TRUE(sprite.AppendNames(SkeletonNames::Bones, list));
    EXPECT_TRUE(sprite.AppendNames(SkeletonNames::Skins, list));
    EXPECT_EQ(ListTexts(list), (std::vector<std::string>{"root", "arm", "default", "other"}));
    EXPECT_FALSE(sprite.AppendNames(SkeletonNames::Slots, 999));

    // Slot records: setup attachments from the data, current ones from the
    // instance.
    CSkeletonInstance s(&sprite);
    s.SetAttachment("arm", nullptr, false);
    const int32_t data = DsList_NewIndex(), states = DsList_NewIndex();
    ASSERT_TRUE(sprite.AppendSlotData(data));
    ASSERT_TRUE(s.AppendSlotStates(states));
    const CDS_List* d = DsList_Get(data);
    const CDS_List* st = DsList_Get(states);
    ASSERT_EQ(d->Size(), 3);
    ASSERT_EQ(st->Size(), 3);
    EXPECT_NE(d->GetItem(1)->kind & DS_MARK_MAP, 0u);
    const int32_t armData = int32_t(RValue_GetReal(d->GetItem(1)));
    const int32_t armState = int32_t(RValue_GetReal(st->GetItem(1)));
    EXPECT_EQ(MapText(armData, "name"), "arm");
    EXPECT_EQ(MapText(armData, "bone"), "arm");
    EXPECT_EQ(MapText(armData, "attachment"), "arm");
    EXPECT_EQ(MapText(armState, "attachment"), "(none)");

    // Bone data: the map is emptied, then filled from the setup data; set,
    // it changes every instance of the sprite.
    const int32_t map = DsMap_NewIndex();
    PutReal(map, "stale", 1);
    ASSERT_TRUE(s.GetBoneData("arm", map));
    EXPECT_EQ(MapValue(map, "stale"), nullptr);
    EXPECT_EQ(MapText(map, "parent"), "root");
    EXPECT_EQ(MapReal(map, "xscale"), 1);
    ASSERT_TRUE(s.GetBoneData("root", map));
    EXPECT_EQ(MapText(map, "parent"), "");
    PutReal(map, "x", 5);
    ASSERT_TRUE(s.SetBoneData("arm", map));
    CSkeletonInstance other(&sprite);
    EXPECT_EQ(spSkeleton_findBone(other.m_skeleton, "arm")->data->x, 5);
    EXPECT_FALSE(s.GetBoneData("nobody", map));
    EXPECT_FALSE(s.GetBoneData("arm", 999));

    // Bone state: half a second into the turn the arm stands at 45 degrees.
    s.UpdatePose(15, 0, 0, 1, 1, 0, nullptr, nullptr);
    ASSERT_TRUE(s.GetBoneState("arm", map));
    EXPECT_NEAR(MapReal(map, "angle"), 45, 1e-3);
    EXPECT_NEAR(MapReal(map, "appliedAngle"), 45, 1e-3);
    EXPECT_NEAR(std::fabs(MapReal(map, "worldAngleX")), 45, 1e-3);
    EXPECT_NEAR(MapReal(map, "worldScaleX"), 1, 1e-5);
    EXPECT_EQ(MapText(map, "parent"), "root");
    ASSERT_TRUE(s.GetBoneState("root", map));
    EXPECT_EQ(MapValue(map, "parent"), nullptr);
    PutReal(map, "angle", 10);
    ASSERT_TRUE(s.SetBoneState("arm", map));
    EXPECT_FLOAT_EQ(ArmRotation(s), 10);
    EXPECT_FALSE(s.SetBoneState("nobody", map));
    for (int32_t l : {list, data, states}) DsList_Destroy(l);
    DsMap_DestroyNested(map);
}

namespace {
std::vector<float> g_lines;
}

TEST_F(SkeletonInstanceTest, DrawingByTimeACopyAndThePolygonsUseTemporarySkeletons)
{
    // Half a second at 30 frames a second is frame 15: the pose of an
    // instance at that frame.
    sprite.DrawTime("turn", nullptr, 0.5f, 32, 24, 1, 1, 0, 0xFFFFFF, 1);
    const std::vector<VertexTextured> byTime = Vertices();
    CSkeletonInstance s(&sprite);
    s.UpdatePose(15, 32, 24, 1, 1, 0, nullptr, nullptr);
    sprite.DrawPosed(&s, 0xFFFFFF, 1);
    const std::vector<VertexTextured> posed = Vertices();
    ASSERT_EQ(byTime.size(), 12u);
    ASSERT_EQ(posed.size(), byTime.size());
    for (size_t i = 0; i < posed.size(); ++i) {
        EXPECT_NEAR(byTime[i].x, posed[i].x, 1e-4) << i;
        EXPECT_NEAR(byTime[i].y, posed[i].y, 1e-4) << i;
    }
    // A copy shows the source's empty slots empty.
    s.SetAttachment("arm", nullptr, false);
    sprite.DrawCopy(&s, nullptr, nullptr, 15.7f, 32, 24, 1, 1, 0, 0xFFFFFF, 1);
    EXPECT_EQ(Vertices().size(), 6u);
    // The polygons of a pose: the box's four edges, then the polygon's four.
    SkeletonHooks h = Skeleton_Hooks();
    h.drawLine = [](float x1, float y1, float x2, float y2) { g_lines.insert(g_lines.end(), {x1, y1, x2, y2}); };
    Skeleton_SetHooks(&h);
    g_lines.clear();
    sprite.DrawCollision(nullptr, 0, 100, 100, 1, 1, 0);
    ASSERT_EQ(g_lines.size(), 32u);
    EXPECT_EQ(std::vector<float>(g_lines.begin(), g_lines.begin() + 4), (std::vector<float>{100, 80, 120, 80}));
}
