// Skeleton constraints and the attachments they use, on small hand-written
// skeletons posed in y-down mode (as the engine poses them; the helpers turn
// world values back into the data's y-up terms): two-bone and one-bone IK
// with bend direction, mix, softness, stretch and compress; transform
// constraints in world and local, absolute and relative form; path
// constraints along straight and curved paths; the data's constraint order;
// constraint timelines with crossfades; point attachments; linked meshes; and
// constraints a skin switches on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Skeleton_Posed.h"

namespace {

constexpr float kPi = 3.14159265358979323846f;

// An arm of two 50-long bones from the root, a free target bone, and
// whatever constraint JSON a test adds.
std::string Arm(const std::string& constraints, const std::string& extra = "")
{
    return R"({"bones": [{"name": "root"},
                {"name": "upper", "parent": "root", "length": 50},
                {"name": "lower", "parent": "upper", "x": 50, "length": 50},
                {"name": "target", "parent": "root", "x": 60}],
      )" + constraints + extra +
           "}";
}

float Distance(float x1, float y1, float x2, float y2) { return std::hypot(x2 - x1, y2 - y1); }

}  // namespace

TEST(SkeletonIk, TwoBonesReachTheTargetBendingTheGivenWay)
{
    const struct {
        bool positive;
        float x, y;
    } rows[] = {{true, 60, 0}, {false, 60, 0}, {true, 30, 40}, {false, 30, 40}, {true, -20, 70}, {false, 10, -85}};
    for (const auto& row : rows) {
        Posed p(Arm(R"("ik": [{"name": "arm", "bones": ["upper", "lower"], "target": "target", "bendPositive": )" +
                    std::string(row.positive ? "true" : "false") + "}]"));
        ASSERT_NE(p.skeleton, nullptr) << p.Error();
        p.Target(row.x, row.y);
        float tx, ty;
        p.Tip("lower", &tx, &ty);
        EXPECT_LT(Distance(tx, ty, row.x, row.y), 1.0f) << row.x << "," << row.y << " tip " << tx << "," << ty;
        // A positive bend turns the lower bone anticlockwise from the upper.
        const float bend = p.Bone("lower")->appliedRotation;
        EXPECT_GT(row.positive ? bend : -bend, 1.0f) << row.x << "," << row.y;
        // The joint lies to the right of the line towards the target.
        float jx = p.Bone("lower")->worldX, jy = p.WorldY("lower");
        const float side = row.x * jy - row.y * jx;
        EXPECT_LT(row.positive ? side : -side, 0) << row.x << "," << row.y;
        // The animated local pose is kept for the next frame.
        EXPECT_EQ(p.Bone("upper")->rotation, 0);
        EXPECT_EQ(p.Bone("lower")->rotation, 0);
    }
}

TEST(SkeletonIk, MixSoftnessAndStretchShapeTheReach)
{
    {
        // Out of reach, the arm lies straight towards the target.
        Posed p(Arm(R"("ik": [{"name": "arm", "bones": ["upper", "lower"], "target": "target"}])"));
        p.Target(0, 150);
        float tx, ty;
        p.Tip("lower", &tx, &ty);
        EXPECT_NEAR(tx, 0, 0.01);
        EXPECT_NEAR(ty, 100, 0.01);
        EXPECT_NEAR(p.Angle("upper"), 90, 0.01);
    }
    {
        // Half the mix: each bone halfway from its animated rotation.
        Posed full(Arm(R"("ik": [{"name": "arm", "bones": ["upper", "lower"], "target": "target"}])"));
        Posed half(Arm(R"("ik": [{"name": "arm", "bones": ["upper", "lower"], "target": "target", "mix": 0.5}])"));
        Posed none(Arm(R"("ik": [{"name": "arm", "bones": ["upper", "lower"], "target": "target", "mix": 0}])"));
        for (Posed* p : {&full, &half, &none}) p->Target(30, 40);
        EXPECT_NEAR(half.Bone("upper")->appliedRotation, full.Bone("upper")->appliedRotation / 2, 1e-3);
        EXPECT_NEAR(half.Bone("lower")->appliedRotation, full.Bone("lower")->appliedRotation / 2, 1e-3);
        EXPECT_EQ(none.Bone("upper")->appliedRotation, 0);
    }
    {
        // Softness 20: at full reach the arm stays bent; 20 beyond it, straight.
        Posed p(Arm(R"("ik": [{"name": "arm", "bones": ["upper", "lower"], "target": "target", "softness": 20}])"));
        float tx, ty;
        p.Target(100, 0);
        p.Tip("lower", &tx, &ty);
        EXPECT_NEAR(Distance(0, 0, tx, ty), 95, 0.05);
        EXPECT_GT(std::fabs(p.Bone("lower")->appliedRotation), 10);
        p.Target(120, 0);
        p.Tip("lower", &tx, &ty);
        EXPECT_NEAR(tx, 100, 0.01);
        EXPECT_NEAR(p.Bone("lower")->appliedRotation, 0, 0.01);
    }
    {
        // Stretch scales the upper bone so the straight arm reaches.
        Posed p(Arm(R"("ik": [{"name": "arm", "bones": ["upper", "lower"], "target": "target", "stretch": true}])"));
        p.Target(150, 0);
        float tx, ty;
        p.Tip("lower", &tx, &ty);
        EXPECT_NEAR(tx, 150, 0.05);
        EXPECT_NEAR(p.Bone("upper")->ascaleX, 1.5f, 1e-4);
    }
}

TEST(SkeletonIk, OneBoneAimsAndCompressesOrStretchesToReach)
{
    const struct {
        const char* options;
        float x, y;
        float scale;  // the bone's x scale after the constraint
    } rows[] = {
        {"", 0, 30, 1},
        {"", -40, -40, 1},
        {R"(, "compress": true)", 20, 0, 0.4f},
        {R"(, "compress": true)", 80, 0, 1},
        {R"(, "stretch": true)", 0, 80, 1.6f},
        {R"(, "stretch": true, "uniform": true)", 80, 0, 1.6f},
    };
    for (const auto& row : rows) {
        Posed p(Arm(std::string(R"("ik": [{"name": "aim", "bones": ["upper"], "target": "target")") + row.options +
                    "}]"));
        ASSERT_NE(p.skeleton, nullptr) << p.Error();
        p.Target(row.x, row.y);
        EXPECT_NEAR(p.Angle("upper"), std::atan2(row.y, row.x) * 180 / kPi, 1e-3) << row.options;
        EXPECT_NEAR(p.Bone("upper")->ascaleX, row.scale, 1e-4) << row.options;
        const bool uniform = strstr(row.options, "uniform") != nullptr;
        EXPECT_NEAR(p.Bone("upper")->ascaleY, uniform ? row.scale : 1, 1e-4) << row.options;
    }
}

TEST(SkeletonTransform, FormsAndMixesMoveTheBonesTowardTheTarget)
{
    // Bone a (rotation 20, at x 10) follows b (rotation 90, scale 2, at x 30).
    const auto skeleton = [](const std::string& constraint) {
        return R"({"bones": [{"name": "root"}, {"name": "a", "parent": "root", "x": 10, "rotation": 20},
                   {"name": "b", "parent": "root", "x": 30, "rotation": 90, "scaleX": 2}],
                   "transform": [{"name": "t", "bones": ["a"], "target": "b", )" +
               constraint + "}]}";
    };
    const char* none = R"("translateMix": 0, "scaleMix": 0, "shearMix": 0)";
    const struct {
        std::string constraint;
        float angle, x, y, scale;
    } rows[] = {
        {std::string(R"("rotateMix": 0.5, )") + none, 55, 10, 0, 1},
        {std::string(R"("rotation": 10, )") + none, 100, 10, 0, 1},
        // The offset is in the target's frame, scale included.
        {R"("rotateMix": 0, "scaleMix": 0, "shearMix": 0, "x": 5)", 20, 30, 10, 1},
        {R"("rotateMix": 0, "translateMix": 0, "shearMix": 0, "scaleX": 0.5)", 20, 10, 0, 2.5f},
        {std::string(R"("local": true, "rotateMix": 0.5, )") + none, 55, 10, 0, 1},
        {std::string(R"("local": true, "relative": true, )") + none, 110, 10, 0, 1},
        {std::string(R"("relative": true, )") + none, 110, 10, 0, 1},
        {R"("local": true, "rotateMix": 0, "scaleMix": 0, "shearMix": 0, "translateMix": 0.5)", 20, 20, 0, 1},
    };
    for (const auto& row : rows) {
        Posed p(skeleton(row.constraint));
        ASSERT_NE(p.skeleton, nullptr) << p.Error();
        p.Update();
        EXPECT_NEAR(p.Angle("a"), row.angle, 1e-3) << row.constraint;
        EXPECT_NEAR(p.Bone("a")->worldX, row.x, 1e-3) << row.constraint;
        EXPECT_NEAR(p.WorldY("a"), row.y, 1e-3) << row.constraint;
        EXPECT_NEAR(spBone_getWorldScaleX(p.Bone("a")), row.scale, 1e-3) << row.constraint;
        // The applied values describe the same world transform.
        EXPECT_NEAR(p.Bone("a")->appliedRotation, row.angle, 1e-3) << row.constraint;
    }
}

namespace {

// Three 10-long sibling bones along a path on the root's slot.
std::string OnPath(const std::string& path, const std::string& constraint)
{
    return R"({"bones": [{"name": "root"}, {"name": "b0", "parent": "root", "length": 10},
               {"name": "b1", "parent": "root", "length": 10}, {"name": "b2", "parent": "root", "length": 10}],
      "slots": [{"name": "track", "bone": "root", "attachment": "path"}],
      "skins": {"default": {"track": {"path": )" +
           path + R"(}}},
      "path": [{"name": "along", "bones": ["b0", "b1", "b2"], "target": "track", )" +
           constraint + "}]}";
}

// A straight path from (0, 0) to (90, 0) whose handles bunch its parameter
// towards the far end.
const char* kLine = R"({"type": "path", "vertexCount": 6, "lengths": [90],
    "vertices": [-10, 0, 0, 0, 80, 0, 90, 0, 90, 0, 100, 0]})";
// A quarter circle of radius 100 round the origin, from (100, 0) to (0, 100).
const char* kArc = R"({"type": "path", "vertexCount": 6, "lengths": [157.08],
    "vertices": [100, -55.23, 100, 0, 100, 55.23, 55.23, 100, 0, 100, -55.23, 100]})";

}  // namespace

TEST(SkeletonPath, BonesSitOnTheCurveAtTheSpacingAsked)
{
    const struct {
        const char* path;
        std::string constraint;
        float x[3], y[3], angle[3];
    } rows[] = {
        // At constant speed a distance along the line is its x.
        {kLine, R"("positionMode": "fixed", "position": 10, "spacingMode": "fixed", "spacing": 20)",
         {10, 30, 50}, {0, 0, 0}, {0, 0, 0}},
        // Spacing by length adds each bone's length; position by percent.
        {kLine, R"("position": 0.5, "spacing": 5)", {45, 60, 75}, {0, 0, 0}, {0, 0, 0}},
        // Past the end the path carries straight on.
        {kLine, R"("positionMode": "fixed", "position": 70, "spacingMode": "fixed", "spacing": 20)",
         {70, 90, 110}, {0, 0, 0}, {0, 0, 0}},
        // Round the arc by a fixed share of its length, turned along it.
        {kArc, R"("spacingMode": "percent", "spacing": 0.25)",
         {100, 92.388f, 70.711f}, {0, 38.268f, 70.711f}, {90, 112.5f, 135}},
        // A chain turns each bone to the next one.
        {kArc, R"("spacingMode": "percent", "spacing": 0.25, "rotateMode": "chain")",
         {100, 92.388f, 70.711f}, {0, 38.268f, 70.711f}, {101.25f, 123.75f, 146.25f}},
        // Offsets turn the bones; half the translate mix goes half way.
        {kLine, R"("positionMode": "fixed", "position": 10, "spacingMode": "fixed", "spacing": 20,
                   "rotation": 30, "translateMix": 0.5)",
         {5, 15, 25}, {0, 0, 0}, {30, 30, 30}},
    };
    const char* names[3] = {"b0", "b1", "b2"};
    for (const auto& row : rows) {
        Posed p(OnPath(row.path, row.constraint));
        ASSERT_NE(p.skeleton, nullptr) << p.Error();
        p.Update();
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(p.Bone(names[i])->worldX, row.x[i], 0.2) << row.constraint << " bone " << i;
            EXPECT_NEAR(p.WorldY(names[i]), row.y[i], 0.2) << row.constraint << " bone " << i;
            EXPECT_NEAR(p.Angle(names[i]), row.angle[i], 0.2) << row.constraint << " bone " << i;
        }
    }
}

TEST(SkeletonPath, SpeedAlongTheCurveAndClosedPaths)
{
    Posed p(OnPath(kLine, R"("positionMode": "fixed")"));
    ASSERT_NE(p.skeleton, nullptr) << p.Error();
    p.Update();
    spSlot* slot = p.Slot("track");
    auto* path = static_cast<spPathAttachment*>(slot->attachment);
    EXPECT_NEAR(spPathAttachment_worldLength(path, slot), 90, 0.01);
    std::vector<float> out;
    spPathAttachment_pointsAt(path, slot, {45}, &out);
    EXPECT_NEAR(out[0], 45, 0.1);
    // Without constant speed the distance maps evenly to the curve parameter.
    path->constantSpeed = false;
    spPathAttachment_pointsAt(path, slot, {45}, &out);
    EXPECT_NEAR(out[0], 75, 0.1);

    // A closed path wraps round: a distance past the end starts again.
    Posed closed(OnPath(R"({"type": "path", "closed": true, "vertexCount": 6, "lengths": [90, 180],
        "vertices": [-10, 0, 0, 0, 10, 0, 80, 0, 90, 0, 100, 0]})",
                        R"("positionMode": "fixed")"));
    ASSERT_NE(closed.skeleton, nullptr) << closed.Error();
    closed.Update();
    spSlot* ring = closed.Slot("track");
    auto* loop = static_cast<spPathAttachment*>(ring->attachment);
    const float total = spPathAttachment_worldLength(loop, ring);
    spPathAttachment_pointsAt(loop, ring, {30, 30 + total, 30 - total}, &out);
    EXPECT_NEAR(out[3], out[0], 1e-3);
    EXPECT_NEAR(out[6], out[0], 1e-3);

    // A slot showing something other than a path leaves the bones alone.
    spSlot_setAttachment(slot, nullptr);
    p.Update();
    EXPECT_EQ(p.Bone("b2")->worldX, 0);
}

TEST(SkeletonConstraints, TheyRunInTheDataOrderAfterTheBones)
{
    // The transform copies the upper arm's rotation; the IK turns it. Which
    // runs first decides what is copied.
    const auto skeleton = [](int ikOrder, int transformOrder) {
        return Arm(R"("ik": [{"name": "aim", "order": )" + std::to_string(ikOrder) +
                       R"(, "bones": ["upper"], "target": "target"}],
                   "transform": [{"name": "copy", "order": )" +
                       std::to_string(transformOrder) +
                       R"(, "bones": ["watcher"], "target": "upper", "translateMix": 0, "scaleMix": 0, "shearMix": 0}])",
                   "");
    };
    const auto withWatcher = [](std::string json) {
        json.replace(json.find(R"({"name": "target")"), 0, R"({"name": "watcher", "parent": "root", "y": 20}, )");
        return json;
    };
    Posed ikFirst(withWatcher(skeleton(0, 1)));
    Posed copyFirst(withWatcher(skeleton(1, 0)));
    ASSERT_NE(ikFirst.skeleton, nullptr) << ikFirst.Error();
    ASSERT_NE(copyFirst.skeleton, nullptr) << copyFirst.Error();
    for (Posed* p : {&ikFirst, &copyFirst}) p->Target(0, 60);
    EXPECT_NEAR(ikFirst.Angle("watcher"), 90, 1e-3);
    EXPECT_NEAR(copyFirst.Angle("watcher"), 0, 1e-3);
    // Either way the IK'd arm's child follows it.
    EXPECT_NEAR(copyFirst.Bone("lower")->worldX, 0, 1e-3);
    EXPECT_NEAR(copyFirst.WorldY("lower"), 50, 1e-3);
}

TEST(SkeletonConstraints, TimelinesKeyTheMixesAndCrossfade)
{
    Posed p(Arm(R"("ik": [{"name": "arm", "bones": ["upper"], "target": "target", "mix": 0}],
                 "transform": [{"name": "copy", "bones": ["lower"], "target": "target", "rotateMix": 0,
                                "translateMix": 0, "scaleMix": 0, "shearMix": 0}])",
                R"(, "animations": {
                   "reach": {"ik": {"arm": [{"time": 0, "mix": 0, "bendPositive": false, "stretch": true},
                                            {"time": 1, "mix": 1}]},
                             "transform": {"copy": [{"time": 0, "translateMix": 0, "rotateMix": 0, "scaleMix": 0,
                                                     "shearMix": 0}, {"time": 1, "translateMix": 1, "rotateMix": 0,
                                                     "scaleMix": 0, "shearMix": 0}]}},
                   "rest": {"ik": {"arm": [{"time": 0, "mix": 0}]}}})"));
    ASSERT_NE(p.skeleton, nullptr) << p.Error();
    spAnimation* reach = spSkeletonData_findAnimation(p.data, "reach");
    spAnimation_apply(reach, p.skeleton, -1, 0.5f, false, nullptr, 1);
    const spIkConstraint* ik = p.skeleton->ikConstraints[0];
    EXPECT_NEAR(ik->mix, 0.5f, 1e-5);
    EXPECT_EQ(ik->bendDirection, -1);
    EXPECT_TRUE(ik->stretch);
    EXPECT_NEAR(p.skeleton->transformConstraints[0]->translateMix, 0.5f, 1e-5);
    p.Target(0, 60);
    // Half the IK mix: the upper bone points halfway to the target.
    EXPECT_NEAR(p.Angle("upper"), 45, 1e-3);

    // The state crossfades one animation's keyed mix into the next.
    spAnimationStateData* sd = spAnimationStateData_create(p.data);
    spAnimationStateData_setMixByName(sd, "reach", "rest", 1);
    spAnimationState* state = spAnimationState_create(sd);
    spAnimationState_setAnimation(state, 0, reach, false);
    spAnimationState_update(state, 1);
    spAnimationState_apply(state, p.skeleton);
    EXPECT_NEAR(ik->mix, 1, 1e-5);
    spAnimationState_setAnimationByName(state, 0, "rest", false);
    spAnimationState_update(state, 0.25f);
    spAnimationState_apply(state, p.skeleton);
    EXPECT_NEAR(ik->mix, 0.75f, 1e-5);
    spAnimationState_dispose(state);
    spAnimationStateData_dispose(sd);

    // The setup pose brings back the data's values.
    spSkeleton_setBonesToSetupPose(p.skeleton);
    EXPECT_EQ(ik->mix, 0);
    EXPECT_EQ(ik->bendDirection, 1);
    EXPECT_FALSE(ik->stretch);
}

TEST(SkeletonAttachments, PointsFollowTheirBone)
{
    Posed p(R"({"bones": [{"name": "root"}, {"name": "hand", "parent": "root", "x": 10, "rotation": 90}],
        "slots": [{"name": "grip", "bone": "hand", "attachment": "tip"}],
        "skins": {"default": {"grip": {"tip": {"type": "point", "x": 5, "rotation": 30, "color": "ff000080"}}}}})");
    ASSERT_NE(p.skeleton, nullptr) << p.Error();
    const spBone* hand = p.Bone("hand");
    for (float turn : {0.0f, 45.0f}) {
        p.Bone("hand")->rotation = 90 + turn;
        p.Update();
        const auto* point = static_cast<const spPointAttachment*>(p.Slot("grip")->attachment);
        ASSERT_EQ(point->type, SP_ATTACHMENT_POINT);
        EXPECT_NEAR(point->color.a, 128 / 255.0f, 1e-6);
        float x, y;
        spPointAttachment_computeWorldPosition(point, hand, &x, &y);
        const float r = (90 + turn) * kPi / 180;
        EXPECT_NEAR(x, 10 + 5 * std::cos(r), 1e-4);
        EXPECT_NEAR(-y, 5 * std::sin(r), 1e-4);
        // Measured like a bone's world angle: 120 degrees anticlockwise, mirrored.
        EXPECT_NEAR(spPointAttachment_computeWorldRotation(point, hand), -(120 + turn), 1e-3);
    }
}

TEST(SkeletonAttachments, LinkedMeshesShareTheParentsGeometryAndDeform)
{
    Posed p(R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root", "attachment": "m"}],
        "skins": [{"name": "default", "attachments": {"s": {
            "m": {"type": "mesh", "path": "red", "uvs": [0,0, 1,0, 1,1], "triangles": [0,1,2], "vertices": [0,0, 8,0, 8,8]},
            "follow": {"type": "linkedmesh", "path": "blue", "parent": "m", "skin": "other"},
            "own": {"type": "linkedmesh", "path": "blue", "parent": "m", "deform": false, "color": "00ff00ff"}}}},
          {"name": "other", "attachments": {"s": {
            "m": {"type": "mesh", "path": "red", "uvs": [0,0, 1,0, 1,1], "triangles": [0,1,2], "vertices": [0,0, 4,0, 4,4]}}}}],
        "animations": {"bend": {"deform": {"other": {"s": {"m": [{"time": 0, "vertices": [0, 0, 2, 0]}]}}}}}})");
    ASSERT_NE(p.skeleton, nullptr) << p.Error();
    spSkin* other = spSkeletonData_findSkin(p.data, "other");
    auto* parent = static_cast<spMeshAttachment*>(spSkin_getAttachment(other, 0, "m"));
    auto* follow = static_cast<spMeshAttachment*>(spSkin_getAttachment(p.data->defaultSkin, 0, "follow"));
    auto* own = static_cast<spMeshAttachment*>(spSkin_getAttachment(p.data->defaultSkin, 0, "own"));
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->parentMesh, parent);
    EXPECT_EQ(follow->vertices, parent->vertices);
    EXPECT_EQ(follow->triangles, parent->triangles);
    // Its own region: the blue square's corner of the page.
    EXPECT_FLOAT_EQ(follow->uvs[0], 0.5f);
    EXPECT_FLOAT_EQ(follow->uvs[2], 1.0f);
    EXPECT_FLOAT_EQ(own->color.g, 1);
    EXPECT_FLOAT_EQ(own->color.r, 0);

    // The parent's deform keys move a linked mesh that inherits them only.
    spSlot* s = p.Slot("s");
    spAnimation* bend = spSkeletonData_findAnimation(p.data, "bend");
    float v[6];
    for (spMeshAttachment* m : {follow, own}) {
        spSlot_setAttachment(s, m);
        spAnimation_apply(bend, p.skeleton, -1, 0, false, nullptr, 1);
        p.Update();
        spVertexAttachment_computeWorldVertices(m, s, 0, 6, v, 0, 2);
        EXPECT_FLOAT_EQ(v[2], m == follow ? 6 : 8);
    }
    // Swapping between meshes that share deform keys keeps the deform.
    spSlot_setAttachment(s, follow);
    spAnimation_apply(bend, p.skeleton, -1, 0, false, nullptr, 1);
    spSlot_setAttachment(s, parent);
    EXPECT_FALSE(s->deform.empty());
    spSlot_setAttachment(s, own);
    EXPECT_TRUE(s->deform.empty());
}

TEST(SkeletonConstraints, SkinRequiredOnesRunOnlyWithTheirSkin)
{
    Posed p(R"({"bones": [{"name": "root"}, {"name": "a", "parent": "root"}, {"name": "b", "parent": "root", "rotation": 90},
                {"name": "extra", "parent": "root", "skin": true}],
        "slots": [{"name": "s", "bone": "extra", "attachment": "box"}],
        "transform": [{"name": "t", "skin": true, "bones": ["a"], "target": "b",
                       "translateMix": 0, "scaleMix": 0, "shearMix": 0}],
        "skins": [{"name": "default", "attachments": {"s": {"box": {"type": "boundingbox", "vertexCount": 3,
                                                                     "vertices": [0,0, 1,0, 0,1]}}}},
                  {"name": "armed", "bones": ["extra"], "transform": ["t"]}]})");
    ASSERT_NE(p.skeleton, nullptr) << p.Error();
    p.Update();
    EXPECT_NEAR(p.Angle("a"), 0, 1e-4);
    EXPECT_FALSE(p.Bone("extra")->active);
    spSkeletonBounds* bounds = spSkeletonBounds_create();
    spSkeletonBounds_update(bounds, p.skeleton, true);
    EXPECT_TRUE(bounds->polygons.empty());
    ASSERT_TRUE(spSkeleton_setSkinByName(p.skeleton, "armed"));
    p.Update();
    EXPECT_NEAR(p.Angle("a"), 90, 1e-4);
    EXPECT_TRUE(p.Bone("extra")->active);
    spSkeletonBounds_update(bounds, p.skeleton, true);
    EXPECT_EQ(bounds->polygons.size(), 1u);
    spSkeletonBounds_dispose(bounds);
}
