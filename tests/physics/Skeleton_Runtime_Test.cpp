// The skeleton runtime: atlas pages and regions, the JSON reader and what it
// refuses, bone world transforms in y-down mode, region and weighted mesh
// vertices, timelines, looping, crossfades and keyed events, clipping by a
// concave polygon, and bounding polygons.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "physics/skeleton/Skeleton_Runtime.h"

namespace {

const char* kAtlas =
    "\n"
    "one.png\n"
    "size: 64,32\n"
    "format: RGBA8888\n"
    "filter: Linear,Linear\n"
    "repeat: none\n"
    "arm\n"
    "  rotate: false\n"
    "  xy: 0, 0\n"
    "  size: 16, 8\n"
    "  orig: 16, 8\n"
    "  offset: 0, 0\n"
    "  index: -1\n"
    "turned\n"
    "  rotate: true\n"
    "  xy: 32, 0\n"
    "  size: 16, 8\n"
    "\n"
    "two.png\n"
    "size: 16,16\n"
    "body\n"
    "  xy: 0, 0\n"
    "  size: 16, 16\n";

// A root and an arm bone 10 along it; the arm turns 90 degrees over one
// second; an event at 0.5 s; a second animation for crossfades.
const char* kSkeleton = R"({
 "skeleton": {"spine": "3.8"},
 "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 10, "length": 16}],
 "slots": [
  {"name": "body", "bone": "root", "attachment": "body"},
  {"name": "arm", "bone": "arm", "attachment": "arm", "color": "ff000080", "dark": "00ff00", "blend": "additive"},
  {"name": "box", "bone": "root", "attachment": "box"},
  {"name": "clip", "bone": "root"}
 ],
 "skins": {"default": {
  "body": {"body": {"width": 16, "height": 16}, "mesh": {"type": "mesh", "path": "body",
           "uvs": [0,0, 1,0, 1,1], "triangles": [0,1,2], "vertices": [0,0, 4,0, 4,4]}},
  "arm": {"arm": {"x": 8, "width": 16, "height": 8},
          "weighted": {"type": "mesh", "path": "arm", "uvs": [0,0, 1,1], "triangles": [],
                       "vertices": [2, 0, 0,0, 0.5, 1, 0,0, 0.5,  1, 1, 2,0, 1]}},
  "box": {"box": {"type": "boundingbox", "vertexCount": 4, "vertices": [-5,-5, 5,-5, 5,5, -5,5]}},
  "clip": {"clip": {"type": "clipping", "end": "arm", "vertexCount": 3, "vertices": [0,0, 8,0, 0,8]}}
 },
 "other": {"arm": {"arm": {"x": 4, "width": 16, "height": 8}}}},
 "events": {"hit": {"int": 3, "string": "boom"}},
 "animations": {
  "turn": {
   "bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}},
   "events": [{"time": 0.5, "name": "hit", "float": 2.5}]
  },
  "move": {
   "bones": {"arm": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 10, "y": 0}]}},
   "slots": {"arm": {"color": [{"time": 0, "color": "ffffffff", "curve": "stepped"}, {"time": 1, "color": "000000ff"}],
                      "attachment": [{"time": 0.5, "name": null}]}},
   "drawOrder": [{"time": 0.25, "offsets": [{"slot": "body", "offset": 2}]}],
   "deform": {"default": {"body": {"mesh": [{"time": 0, "offset": 2, "vertices": [2, 0]}]}}}
  }
 }
})";

struct PageLog {
    std::vector<std::string> created;
    int disposed = 0;
};
PageLog g_pages;

class SkeletonRuntimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        spBone_setYDown(true);
        atlas = spAtlas_create(kAtlas, static_cast<int>(strlen(kAtlas)), "dir/", nullptr);
        ASSERT_NE(atlas, nullptr);
        json = spSkeletonJson_create(atlas);
        data = spSkeletonJson_readSkeletonData(json, kSkeleton);
        ASSERT_NE(data, nullptr) << json->error;
        skeleton = spSkeleton_create(data);
    }
    void TearDown() override
    {
        spSkeleton_dispose(skeleton);
        spSkeletonData_dispose(data);
        spSkeletonJson_dispose(json);
        spAtlas_dispose(atlas);
        spBone_setYDown(false);
    }
    spBone* Bone(const char* name) { return spSkeleton_findBone(skeleton, name); }
    spSlot* Slot(const char* name) { return spSkeleton_findSlot(skeleton, name); }

    spAtlas* atlas = nullptr;
    spSkeletonJson* json = nullptr;
    spSkeletonData* data = nullptr;
    spSkeleton* skeleton = nullptr;
};

spSkeletonData* Read(const std::string& text, std::string* error)
{
    spAtlas* atlas = spAtlas_create(kAtlas, static_cast<int>(strlen(kAtlas)), "", nullptr);
    spSkeletonJson* json = spSkeletonJson_create(atlas);
    spSkeletonData* data = spSkeletonJson_readSkeletonData(json, text.c_str());
    *error = json->error;
    spSkeletonJson_dispose(json);
    if (!data) spAtlas_dispose(atlas);
    return data;
}

}  // namespace

TEST_F(SkeletonRuntimeTest, AtlasReadsPagesAndRegionsWithTurnedUVs)
{
    ASSERT_EQ(atlas->pages.size(), 2u);
    EXPECT_EQ(atlas->pages[0]->name, "one.png");
    EXPECT_EQ(atlas->pages[0]->width, 64);
    EXPECT_EQ(atlas->pages[1]->height, 16);
    ASSERT_EQ(atlas->regions.size(), 3u);
    const spAtlasRegion* arm = spAtlas_findRegion(atlas, "arm");
    EXPECT_FLOAT_EQ(arm->u2, 16.0f / 64);
    EXPECT_FLOAT_EQ(arm->v2, 8.0f / 32);
    const spAtlasRegion* turned = spAtlas_findRegion(atlas, "turned");
    EXPECT_TRUE(turned->rotate);
    // Stored a quarter turn: 8 across and 16 down.
    EXPECT_FLOAT_EQ(turned->u, 32.0f / 64);
    EXPECT_FLOAT_EQ(turned->u2, 40.0f / 64);
    EXPECT_FLOAT_EQ(turned->v2, 16.0f / 32);
    EXPECT_EQ(spAtlas_findRegion(atlas, "body")->page, atlas->pages[1]);
    EXPECT_EQ(turned->originalWidth, 16);

    spRegionAttachment plain, quarter;
    spRegionAttachment_setUVs(&plain, 0, 0, 1, 1, false);
    spRegionAttachment_setUVs(&quarter, 0, 0, 1, 1, true);
    // Top-left corner of the picture: (u, v) plain, the stored top-right turned.
    EXPECT_EQ(plain.uvs[2], 0);
    EXPECT_EQ(plain.uvs[3], 0);
    EXPECT_EQ(quarter.uvs[2], 1);
    EXPECT_EQ(quarter.uvs[3], 0);
}

TEST(SkeletonAtlas, MalformedFieldsAreRefused)
{
    for (const char* text : {"p.png\nsize: 4\n", "p.png\nr\n  xy: a, 1\n", "p.png\nr\n  bounds: 1, 2, 3\n"}) {
        EXPECT_EQ(spAtlas_create(text, static_cast<int>(strlen(text)), "", nullptr), nullptr) << text;
    }
    spAtlas* empty = spAtlas_create("", 0, "", nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->pages.empty());
    spAtlas_dispose(empty);
}

TEST_F(SkeletonRuntimeTest, DataKeepsOrderNamesAndSlotSetup)
{
    ASSERT_EQ(data->bones.size(), 2u);
    EXPECT_EQ(data->bones[1]->parent, data->bones[0]);
    ASSERT_EQ(data->slots.size(), 4u);
    const spSlotData* arm = data->slots[1];
    EXPECT_EQ(arm->blendMode, SP_BLEND_MODE_ADDITIVE);
    EXPECT_FLOAT_EQ(arm->color.r, 1);
    EXPECT_NEAR(arm->color.a, 128 / 255.0f, 1e-6);
    EXPECT_TRUE(arm->hasDarkColor);
    EXPECT_FLOAT_EQ(arm->darkColor.g, 1);
    EXPECT_EQ(data->skins.size(), 2u);
    EXPECT_EQ(data->defaultSkin, data->skins[0]);
    ASSERT_EQ(data->animations.size(), 2u);
    EXPECT_FLOAT_EQ(data->animations[0]->duration, 1);
    EXPECT_EQ(Slot("arm")->attachment->name, "arm");
    EXPECT_EQ(Slot("clip")->attachment, nullptr);
    EXPECT_EQ(data->events[0]->stringValue, "boom");
}

TEST_F(SkeletonRuntimeTest, WorldTransformIsMirroredInYDown)
{
    skeleton->x = 100;
    skeleton->y = 50;
    Bone("arm")->rotation = 90;
    spSkeleton_updateWorldTransform(skeleton);
    const spBone* arm = Bone("arm");
    EXPECT_NEAR(arm->worldX, 110, 1e-4);
    EXPECT_NEAR(arm->worldY, 50, 1e-4);
    // The arm's own x axis points up the screen (y decreasing) after a
    // counter-clockwise quarter turn.
    EXPECT_NEAR(arm->a, 0, 1e-6);
    EXPECT_NEAR(arm->c, -1, 1e-6);

    // Scale and shear of the root reach the child.
    skeleton->root->scaleX = 2;
    Bone("arm")->rotation = 0;
    spSkeleton_updateWorldTransform(skeleton);
    EXPECT_NEAR(arm->worldX, 120, 1e-4);
    EXPECT_NEAR(arm->a, 2, 1e-6);
    skeleton->root->scaleX = 1;
    skeleton->root->shearY = 45;
    spSkeleton_updateWorldTransform(skeleton);
    EXPECT_NEAR(skeleton->root->b, -sinf(45 * 3.14159265f / 180), 1e-5);
}

TEST_F(SkeletonRuntimeTest, RegionAndMeshVerticesFollowTheirBones)
{
    skeleton->x = 100;
    skeleton->y = 50;
    spSkeleton_updateWorldTransform(skeleton);
    float v[8];
    const spRegionAttachment* arm = static_cast<spRegionAttachment*>(Slot("arm")->attachment);
    spRegionAttachment_computeWorldVertices(arm, Bone("arm"), v, 0, 2);
    // 16 x 8 centred 8 along the arm bone (itself at x 10): x 110..126, y 46..54.
    const float want[8] = {110, 54, 110, 46, 126, 46, 126, 54};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(v[i], want[i], 1e-4) << i;

    // Weighted: vertex 0 halfway between root and arm origins, vertex 1 on the arm.
    spSlot* slot = Slot("arm");
    spAttachment* weighted = spSkin_getAttachment(data->defaultSkin, 1, "weighted");
    ASSERT_NE(weighted, nullptr);
    spSlot_setAttachment(slot, weighted);
    spVertexAttachment_computeWorldVertices(static_cast<spVertexAttachment*>(weighted), slot, 0, 4, v, 0, 2);
    EXPECT_NEAR(v[0], 105, 1e-4);
    EXPECT_NEAR(v[2], 112, 1e-4);
    // Only the second vertex.
    spVertexAttachment_computeWorldVertices(static_cast<spVertexAttachment*>(weighted), slot, 2, 2, v, 0, 2);
    EXPECT_NEAR(v[0], 112, 1e-4);
    EXPECT_NEAR(v[1], 50, 1e-4);
}

TEST_F(SkeletonRuntimeTest, AnimationStateLoopsAndFiresEachEventOncePerPass)
{
    struct Seen {
        std::vector<std::string> names;
        std::vector<float> floats;
    } seen;
    spAnimationStateData* sd = spAnimationStateData_create(data);
    spAnimationState* state = spAnimationState_create(sd);
    state->rendererObject = &seen;
    state->listener = [](spAnimationState* s, spEventType type, spTrackEntry*, spEvent* e) {
        Seen* out = static_cast<Seen*>(s->rendererObject);
        if (type == SP_ANIMATION_EVENT) out->names.push_back(e->data->name), out->floats.push_back(e->floatValue);
    };
    spAnimationState_setAnimationByName(state, 0, "turn", true);
    const struct {
        float delta, rotation;
        size_t events;
    } steps[] = {{0.25f, 22.5f, 0}, {0.25f, 45, 1}, {0.25f, 67.5f, 1}, {0.5f, 22.5f, 1}, {0.25f, 45, 2}, {-0.1f, 36, 2}};
    for (const auto& s : steps) {
        spAnimationState_update(state, s.delta);
        spAnimationState_apply(state, skeleton);
        EXPECT_NEAR(Bone("arm")->rotation, s.rotation, 1e-3);
        EXPECT_EQ(seen.names.size(), s.events);
    }
    EXPECT_EQ(seen.names[0], "hit");
    EXPECT_FLOAT_EQ(seen.floats[0], 2.5f);

    spAnimationState_clearTrack(state, 0);
    EXPECT_EQ(spAnimationState_getCurrent(state, 0), nullptr);
    spAnimationState_clearTrack(state, 7);
    spAnimationState_dispose(state);
    spAnimationStateData_dispose(sd);
}

TEST_F(SkeletonRuntimeTest, MixTableCrossfadesBetweenAnimations)
{
    spAnimationStateData* sd = spAnimationStateData_create(data);
    EXPECT_FALSE(spAnimationStateData_setMixByName(sd, "turn", "nothing", 1));
    ASSERT_TRUE(spAnimationStateData_setMixByName(sd, "turn", "move", 0.5f));
    spAnimationState* state = spAnimationState_create(sd);
    spAnimationState_setAnimationByName(state, 0, "turn", false);
    spAnimationState_update(state, 1);
    spAnimationState_apply(state, skeleton);
    EXPECT_NEAR(Bone("arm")->rotation, 90, 1e-3);
    spTrackEntry* e = spAnimationState_setAnimationByName(state, 0, "move", true);
    ASSERT_NE(e->mixingFrom, nullptr);
    EXPECT_FLOAT_EQ(e->mixDuration, 0.5f);
    // Halfway through the fade: "move" keys no rotation, so the arm keeps the
    // held end of "turn"; its translation is half of move's 2.5 at 0.25 s.
    spAnimationState_update(state, 0.25f);
    spAnimationState_apply(state, skeleton);
    EXPECT_NEAR(Bone("arm")->x, 10 + 2.5f * 0.5f, 1e-3);
    spAnimationState_update(state, 0.5f);
    EXPECT_EQ(e->mixingFrom, nullptr);
    spAnimationState_apply(state, skeleton);
    EXPECT_NEAR(Bone("arm")->x, 17.5f, 1e-3);
    // The reverse pair has no entry: the default mix of 0 cuts over at once.
    EXPECT_EQ(spAnimationState_setAnimationByName(state, 0, "turn", true)->mixingFrom, nullptr);
    spAnimationState_dispose(state);
    spAnimationStateData_dispose(sd);
}

TEST_F(SkeletonRuntimeTest, SlotTimelinesSetColourAttachmentDrawOrderAndDeform)
{
    const spAnimation* move = spSkeletonData_findAnimation(data, "move");
    spAnimation_apply(move, skeleton, -1, 0.4f, false, nullptr, 1);
    spSlot* arm = Slot("arm");
    // A stepped key holds its value until the next.
    EXPECT_NEAR(arm->color.r, 1, 1e-4);
    EXPECT_NE(arm->attachment, nullptr);
    // body moved two places later: arm, box, body, clip.
    ASSERT_EQ(skeleton->drawOrder.size(), 4u);
    EXPECT_EQ(skeleton->drawOrder[0]->data->name, "arm");
    EXPECT_EQ(skeleton->drawOrder[2]->data->name, "body");
    // The deform keys only the mesh, which is not showing.
    EXPECT_TRUE(Slot("body")->deform.empty());
    spSlot_setAttachment(Slot("body"), spSkin_getAttachment(data->defaultSkin, 0, "mesh"));
    spAnimation_apply(move, skeleton, -1, 0.6f, false, nullptr, 1);
    EXPECT_EQ(arm->attachment, nullptr);
    const std::vector<float> deformed = {0, 0, 6, 0, 4, 4};
    EXPECT_EQ(Slot("body")->deform, deformed);
    spAnimation_apply(move, skeleton, 0.6f, 1, false, nullptr, 1);
    EXPECT_NEAR(arm->color.r, 0, 1e-4);
    spSkeleton_setSlotsToSetupPose(skeleton);
    EXPECT_EQ(skeleton->drawOrder[0]->data->name, "body");
    EXPECT_EQ(arm->attachment->name, "arm");
}

TEST_F(SkeletonRuntimeTest, SkinsSwapWhatIsShowing)
{
    spRegionAttachment* before = static_cast<spRegionAttachment*>(Slot("arm")->attachment);
    EXPECT_FALSE(spSkeleton_setSkinByName(skeleton, "missing"));
    ASSERT_TRUE(spSkeleton_setSkinByName(skeleton, "other"));
    spRegionAttachment* after = static_cast<spRegionAttachment*>(Slot("arm")->attachment);
    EXPECT_NE(before, after);
    EXPECT_FLOAT_EQ(after->x, 4);
    // Names the skin lacks fall back to the default skin.
    EXPECT_EQ(spSkeleton_getAttachmentForSlotIndex(skeleton, 0, "body")->name, "body");
}

TEST(SkeletonClipping, ConcavePolygonIsCutIntoConvexParts)
{
    // An L shape of area 3.
    const std::vector<float> l = {0, 0, 2, 0, 2, 1, 1, 1, 1, 2, 0, 2};
    const auto parts = spSkeletonClipping_decompose(l);
    float area = 0;
    for (const auto& p : parts) {
        ASSERT_EQ(p.size(), 6u);
        const float a = ((p[2] - p[0]) * (p[5] - p[1]) - (p[3] - p[1]) * (p[4] - p[0])) / 2;
        EXPECT_GT(a, 0);
        area += a;
    }
    EXPECT_NEAR(area, 3, 1e-5);
    // Clockwise input gives the same area.
    std::vector<float> cw;
    for (size_t i = l.size(); i >= 2; i -= 2) cw.insert(cw.end(), {l[i - 2], l[i - 1]});
    float cwArea = 0;
    for (const auto& p : spSkeletonClipping_decompose(cw))
        cwArea += ((p[2] - p[0]) * (p[5] - p[1]) - (p[3] - p[1]) * (p[4] - p[0])) / 2;
    EXPECT_NEAR(cwArea, 3, 1e-5);
}

TEST(SkeletonClipping, TrianglesAreClippedWithInterpolatedUVs)
{
    spSkeletonClipping* c = spSkeletonClipping_create();
    c->convexParts = spSkeletonClipping_decompose({0, 0, 2, 0, 2, 1, 1, 1, 1, 2, 0, 2});
    spClippingAttachment clip;
    c->clipAttachment = &clip;
    // A 2 x 2 square as two triangles, uv = position / 2.
    const float v[8] = {0, 0, 2, 0, 2, 2, 0, 2};
    const float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    const unsigned short tri[6] = {0, 1, 2, 2, 3, 0};
    spSkeletonClipping_clipTriangles(c, v, 8, tri, 6, uv, 2);
    float area = 0;
    const auto& cv = c->clippedVertices;
    for (size_t t = 0; t < c->clippedTriangles.size(); t += 3) {
        const int a = c->clippedTriangles[t], b = c->clippedTriangles[t + 1], d = c->clippedTriangles[t + 2];
        area += std::fabs((cv[2 * b] - cv[2 * a]) * (cv[2 * d + 1] - cv[2 * a + 1]) -
                          (cv[2 * b + 1] - cv[2 * a + 1]) * (cv[2 * d] - cv[2 * a])) / 2;
    }
    EXPECT_NEAR(area, 3, 1e-4);
    for (size_t i = 0; i < cv.size(); i += 2) {
        EXPECT_NEAR(c->clippedUVs[i], cv[i] / 2, 1e-5);
        EXPECT_FALSE(cv[i] > 1.0001f && cv[i + 1] > 1.0001f) << "outside the L";
    }
    spSkeletonClipping_clipEnd2(c);
    EXPECT_FALSE(spSkeletonClipping_isClipping(c));
    spSkeletonClipping_dispose(c);
}

TEST_F(SkeletonRuntimeTest, ClipStartUsesTheAttachmentAndEndsAtItsEndSlot)
{
    spSkeletonClipping* c = spSkeletonClipping_create();
    spSlot* clip = Slot("clip");
    spSlot_setAttachment(clip, spSkin_getAttachment(data->defaultSkin, 3, "clip"));
    spSkeleton_updateWorldTransform(skeleton);
    EXPECT_EQ(spSkeletonClipping_clipStart(c, clip, static_cast<spClippingAttachment*>(clip->attachment)), 1);
    EXPECT_TRUE(spSkeletonClipping_isClipping(c));
    spSkeletonClipping_clipEnd(c, Slot("body"));
    EXPECT_TRUE(spSkeletonClipping_isClipping(c));
    spSkeletonClipping_clipEnd(c, Slot("arm"));
    EXPECT_FALSE(spSkeletonClipping_isClipping(c));
    spSkeletonClipping_dispose(c);
}

TEST_F(SkeletonRuntimeTest, BoundsHoldPolygonsBoxAndTests)
{
    skeleton->x = 100;
    skeleton->y = 50;
    spSkeleton_updateWorldTransform(skeleton);
    spSkeletonBounds* b = spSkeletonBounds_create();
    spSkeletonBounds_update(b, skeleton, true);
    ASSERT_EQ(b->polygons.size(), 1u);
    EXPECT_FLOAT_EQ(b->minX, 95);
    EXPECT_FLOAT_EQ(b->maxY, 55);
    EXPECT_NE(spSkeletonBounds_containsPoint(b, 100, 50), nullptr);
    EXPECT_EQ(spSkeletonBounds_containsPoint(b, 106, 50), nullptr);
    EXPECT_NE(spSkeletonBounds_intersectsSegment(b, 90, 50, 110, 50), nullptr);
    // Wholly inside: no edge is crossed.
    EXPECT_EQ(spSkeletonBounds_intersectsSegment(b, 99, 49, 101, 51), nullptr);
    EXPECT_EQ(spSkeletonBounds_intersectsSegment(b, 90, 40, 110, 40), nullptr);
    spSkeletonBounds_dispose(b);
}

TEST(SkeletonJson, FaultsAreRefusedWithTheirReason)
{
    const struct {
        const char* json;
        const char* error;
    } rows[] = {
        {"[1]", "Invalid skeleton JSON"},
        {"{\"bones\": [{\"name\": \"r\"}, {\"name\": \"a\", \"parent\": \"x\"}]}", "Parent bone not found: x"},
        {"{\"bones\": [{\"name\": \"r\"}], \"slots\": [{\"name\": \"s\", \"bone\": \"q\"}]}", "Slot bone not found: q"},
        {R"({"bones": [{"name": "r"}, {"name": "a", "parent": "r", "transform": "noRotation"}]})",
         "Bone transform mode not known: a"},
        {"{\"bones\": [{\"name\": \"r\"}], \"slots\": [{\"name\": \"s\", \"bone\": \"r\"}], \"skins\": {\"default\": "
         "{\"s\": {\"m\": {\"type\": \"mesh\", \"path\": \"arm\", \"uvs\": [0,0,1,1], \"triangles\": [0,1,2], "
         "\"vertices\": [0,0,1,1]}}}}}",
         "Bad mesh: m"},
        {"{\"bones\": [{\"name\": \"r\"}], \"slots\": [{\"name\": \"s\", \"bone\": \"r\"}], \"skins\": {\"default\": "
         "{\"s\": {\"m\": {\"type\": \"mesh\", \"path\": \"arm\", \"uvs\": [0,0], \"triangles\": [], "
         "\"vertices\": [1, 5, 0, 0, 1]}}}}}",
         "Weighted vertex bone out of range"},
        {"{\"bones\": [{\"name\": \"r\"}], \"slots\": [{\"name\": \"s\", \"bone\": \"r\"}], \"skins\": {\"default\": "
         "{\"s\": {\"a\": {\"path\": \"nowhere\"}}}}}",
         "Region not found: nowhere"},
        {"{\"bones\": [{\"name\": \"r\"}], \"slots\": [{\"name\": \"s\", \"bone\": \"r\"}], \"skins\": {\"default\": "
         "{\"s\": {\"a\": {\"type\": \"sprite\"}}}}}",
         "Attachment type not supported: sprite"},
        {"{\"bones\": [{\"name\": \"r\"}], \"animations\": {\"a\": {\"bones\": {\"r\": {\"rotate\": "
         "[{\"time\": 1}, {\"time\": 0.5}]}}}}}",
         "Keys out of order"},
        {"{\"animations\": {\"a\": {\"events\": [{\"time\": 0, \"name\": \"nope\"}]}}}", "Event not found: nope"},
        // Constraints and the attachments they use.
        {R"({"bones": [{"name": "r"}], "ik": [{"name": "k", "bones": ["r"]}]})", "IK target bone not found: "},
        {R"({"bones": [{"name": "r"}], "ik": [{"bones": ["r"], "target": "r"}]})", "IK constraint without a name"},
        {R"({"bones": [{"name": "r"}, {"name": "a", "parent": "r"}, {"name": "b", "parent": "a"}],
             "ik": [{"name": "k", "bones": ["r", "a", "b"], "target": "r"}]})",
         "IK constraint needs one or two bones: k"},
        {R"({"bones": [{"name": "r"}, {"name": "a", "parent": "r"}, {"name": "b", "parent": "r"}],
             "ik": [{"name": "k", "bones": ["a", "b"], "target": "r"}]})",
         "IK bones are not a parent and its child: k"},
        {R"({"bones": [{"name": "r"}], "transform": [{"name": "t", "bones": ["q"], "target": "r"}]})",
         "Transform bone not found: q"},
        {R"({"bones": [{"name": "r"}], "path": [{"name": "p", "bones": ["r"], "target": "nowhere"}]})",
         "Path target slot not found: nowhere"},
        {R"({"bones": [{"name": "r"}], "slots": [{"name": "s", "bone": "r"}],
             "path": [{"name": "p", "bones": ["r"], "target": "s", "rotateMode": "spin"}]})",
         "Path constraint mode not known: p"},
        {R"({"bones": [{"name": "r"}], "slots": [{"name": "s", "bone": "r"}], "skins": {"default": {"s": {
             "p": {"type": "path", "vertexCount": 4, "vertices": [0,0, 1,1, 2,2, 3,3]}}}}})",
         "Bad vertex count of path: p"},
        {R"({"bones": [{"name": "r"}], "slots": [{"name": "s", "bone": "r"}], "skins": {"default": {"s": {
             "l": {"type": "linkedmesh", "path": "arm", "parent": "m"}}}}})",
         "Linked mesh parent not found: m"},
        {R"({"bones": [{"name": "r"}], "slots": [{"name": "s", "bone": "r"}], "skins": {"default": {"s": {
             "a": {"type": "linkedmesh", "path": "arm", "parent": "b"},
             "b": {"type": "linkedmesh", "path": "arm", "parent": "a"}}}}})",
         "Linked meshes name each other as parents"},
        {R"({"bones": [{"name": "r"}], "skins": [{"name": "s", "ik": ["k"]}]})", "Skin ik not found: k"},
        {R"({"bones": [{"name": "r"}], "slots": [{"name": "s", "bone": "r"}], "skins": {"default": {"s": {
             "p": {"type": "point"}}}}, "animations": {"a": {"deform": {"default": {"s": {"p": [{"time": 0}]}}}}}})",
         "Deform attachment not found: p"},
        {R"({"bones": [{"name": "r"}], "animations": {"a": {"ik": {"k": [{"time": 0}]}}}})",
         "Animated IK constraint not found: k"},
        {R"({"bones": [{"name": "r"}], "slots": [{"name": "s", "bone": "r"}],
             "path": [{"name": "p", "bones": ["r"], "target": "s"}],
             "animations": {"a": {"path": {"p": {"wobble": [{"time": 0}]}}}}})",
         "Path timeline not supported: wobble"},

        {"{\"bones\": [{\"name\": \"r\"}], \"slots\": [{\"name\": \"s\", \"bone\": \"r\"}], \"animations\": {\"a\": "
         "{\"drawOrder\": [{\"offsets\": [{\"slot\": \"s\", \"offset\": 3}]}]}}}",
         "Bad draw order"},
    };
    for (const auto& row : rows) {
        std::string error;
        EXPECT_EQ(Read(row.json, &error), nullptr) << row.json;
        EXPECT_NE(error.find(row.error), std::string::npos) << error;
    }
}

TEST(SkeletonJson, SkinsAsAListAndCurvesAreRead)
{
    std::string error;
    spSkeletonData* d = Read(R"({"bones": [{"name": "r"}], "slots": [{"name": "s", "bone": "r"}],
        "skins": [{"name": "default", "attachments": {"s": {"a": {"path": "arm"}}}}],
        "animations": {"a": {"bones": {"r": {"rotate": [{"time": 0, "angle": 0, "curve": [0.5, 0, 0.5, 1]},
                                                         {"time": 1, "angle": 100}]}}}}})",
                             &error);
    ASSERT_NE(d, nullptr) << error;
    EXPECT_NE(d->defaultSkin, nullptr);
    const spTimeline* t = d->animations[0]->timelines[0];
    EXPECT_EQ(t->curves[0].kind, spCurve::BEZIER);
    // An ease-in-out curve: slow at the ends, half at the middle.
    EXPECT_NEAR(spCurve_apply(t->curves[0], 0.5f), 0.5f, 1e-4);
    EXPECT_LT(spCurve_apply(t->curves[0], 0.1f), 0.1f);
    spAtlas* atlas = d->defaultSkin->entries.empty() ? nullptr
                                                     : static_cast<spRegionAttachment*>(d->defaultSkin->entries[0].attachment)->region->page->atlas;
    spSkeletonData_dispose(d);
    spAtlas_dispose(atlas);
}
