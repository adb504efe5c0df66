// Skeleton instances: image index turned into animation time, the repeated
// pose, keyed events as Other events with their data map, attachments and
// slot colours; then drawing (vertices, colours, blend table, dark tint
// writes), the bounding box, the collision tests and the slots under a point.
#include <cstring>
#include <string>
#include <vector>

#include "library/ds/Ds_Map.h"
#include "physics/Skeleton_Instance.h"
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
