// What a bone takes from its parent: each transform mode (and the older pair
// of inherit flags) under a rotated, scaled, mirrored or unevenly scaled
// parent, and under a skeleton mirrored as a whole; the applied values that
// describe such a bone; and IK and transform constraints posing bones that
// do not inherit fully.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Skeleton_Posed.h"

namespace {

float WrapDegrees(float d)
{
    d = std::fmod(d, 360.0f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

float ScaleY(const spBone* b) { return std::hypot(b->b, b->d); }

// The parent's setups the modes are tried under; the child sits 10 along the
// parent's x axis, turned 20 degrees.
enum ParentPose { TURNED_SCALED, MIRRORED, UNEVEN, SKELETON_FLIPPED };
const struct {
    const char* parent;
    float skeletonScaleX;
    float x, y;  // where the child lands whatever its mode
} kSetups[] = {
    {R"("rotation": 90, "scaleX": 2, "scaleY": 2)", 1, 20, 30},
    {R"("rotation": 30, "scaleX": -1)", 1, 11.3397f, 5},
    {R"("rotation": 90, "scaleX": 2, "scaleY": 0.5)", 1, 20, 30},
    {R"("rotation": 90, "scaleX": 2, "scaleY": 2)", -1, -20, 30},
};

std::string ParentAndChild(ParentPose setup, const std::string& mode)
{
    return R"({"bones": [{"name": "root"}, {"name": "p", "parent": "root", "x": 20, "y": 10, )" +
           std::string(kSetups[setup].parent) +
           R"(}, {"name": "c", "parent": "p", "x": 10, "rotation": 20, "length": 10, )" + mode + "}]}";
}

}  // namespace

TEST(SkeletonInherit, EachModeKeepsWhatItNamesOfTheParent)
{
    const char* normal = R"("transform": "normal")";
    const char* only = R"("transform": "onlyTranslation")";
    const char* noRotation = R"("transform": "noRotationOrReflection")";
    const char* noScale = R"("transform": "noScale")";
    const char* noScaleOrReflection = R"("transform": "noScaleOrReflection")";
    const struct {
        ParentPose setup;
        const char* mode;
        float angle, scaleX, scaleY;
        bool mirrored;
    } rows[] = {
        {TURNED_SCALED, normal, 110, 2, 2, false},
        {TURNED_SCALED, only, 20, 1, 1, false},
        {TURNED_SCALED, noRotation, 20, 2, 2, false},
        {TURNED_SCALED, noScale, 110, 1, 1, false},
        {TURNED_SCALED, noScaleOrReflection, 110, 1, 1, false},
        // The parent points at 210 degrees, mirrored about its x axis.
        {MIRRORED, normal, -170, 1, 1, true},
        {MIRRORED, only, 20, 1, 1, false},
        {MIRRORED, noRotation, 20, 1, 1, false},
        {MIRRORED, noScale, -170, 1, 1, true},
        {MIRRORED, noScaleOrReflection, -130, 1, 1, false},
        // Stretched along its own axes: twice along the way it points (up),
        // half across; without the turn that stretch still runs up the page.
        {UNEVEN, normal, 95.1992f, 1.88715f, 0.82986f, false},
        {UNEVEN, only, 20, 1, 1, false},
        {UNEVEN, noRotation, 55.5160f, 0.82986f, 1.88715f, false},
        {UNEVEN, noScale, 110, 1, 1, false},
        {UNEVEN, noScaleOrReflection, 110, 1, 1, false},
        // A skeleton drawn mirrored mirrors every bone, whatever it inherits.
        {SKELETON_FLIPPED, normal, 70, 2, 2, true},
        {SKELETON_FLIPPED, only, 160, 1, 1, true},
        {SKELETON_FLIPPED, noRotation, 160, 2, 2, true},
        {SKELETON_FLIPPED, noScale, 70, 1, 1, true},
        {SKELETON_FLIPPED, noScaleOrReflection, 70, 1, 1, true},
        // The older flags, each on unless given.
        {TURNED_SCALED, R"("inheritRotation": true, "inheritScale": true)", 110, 2, 2, false},
        {TURNED_SCALED, R"("inheritRotation": false)", 20, 2, 2, false},
        {TURNED_SCALED, R"("inheritScale": false)", 110, 1, 1, false},
        {TURNED_SCALED, R"("inheritRotation": false, "inheritScale": false)", 20, 1, 1, false},
        {MIRRORED, R"("inheritScale": false)", -170, 1, 1, true},
    };
    for (const auto& row : rows) {
        Posed p(ParentAndChild(row.setup, row.mode));
        ASSERT_NE(p.skeleton, nullptr) << p.Error();
        p.skeleton->scaleX = kSetups[row.setup].skeletonScaleX;
        p.Update();
        const std::string what = std::string(kSetups[row.setup].parent) + " / " + row.mode;
        spBone* c = p.Bone("c");
        EXPECT_NEAR(c->worldX, kSetups[row.setup].x, 1e-3) << what;
        EXPECT_NEAR(p.WorldY("c"), kSetups[row.setup].y, 1e-3) << what;
        EXPECT_NEAR(WrapDegrees(p.Angle("c") - row.angle), 0, 1e-3) << what << ": " << p.Angle("c");
        EXPECT_NEAR(spBone_getWorldScaleX(c), row.scaleX, 1e-4) << what;
        EXPECT_NEAR(ScaleY(c), row.scaleY, 1e-4) << what;
        EXPECT_EQ(p.Mirrored("c"), row.mirrored) << what;

        // The applied values read back from the world transform pose the
        // bone the same way again, as constraints rely on.
        c->a *= 1.25f;  // a constraint's change, to be read back
        c->c *= 1.25f;
        const float moved[6] = {c->a, c->b, c->c, c->d, c->worldX, c->worldY};
        spBone_updateAppliedTransform(c);
        spBone_updateWorldTransformWith(c, c->ax, c->ay, c->appliedRotation, c->ascaleX, c->ascaleY, c->ashearX,
                                        c->ashearY);
        const float again[6] = {c->a, c->b, c->c, c->d, c->worldX, c->worldY};
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(again[i], moved[i], 1e-4) << what << " [" << i << "]";
    }
}

namespace {

const char* const kModes[] = {"normal", "onlyTranslation", "noRotationOrReflection", "noScale", "noScaleOrReflection"};

// A base turned 30 degrees, scaled 1.5 and mirrored; an arm on it of an
// upper bone (20 long, its child 20 along it) and a lower bone 20 long, each
// of the given mode; a free target bone; and the constraints given.
std::string ArmOnBase(const char* upper, const char* lower, const std::string& constraints)
{
    return R"({"bones": [{"name": "root"},
        {"name": "base", "parent": "root", "rotation": 30, "scaleX": 1.5, "scaleY": -1.5},
        {"name": "upper", "parent": "base", "length": 20, "transform": ")" +
           std::string(upper) + R"("},
        {"name": "lower", "parent": "upper", "x": 20, "length": 20, "transform": ")" +
           lower + R"("},
        {"name": "target", "parent": "root"}], )" +
           constraints + "}";
}

// Which side of the line from the origin to (x, y) the point (px, py) lies.
float Side(float x, float y, float px, float py) { return x * py - y * px; }

}  // namespace

TEST(SkeletonInherit, IkAimsAndReachesWithBonesThatDoNotInheritFully)
{
    const float targets[][2] = {{10, 35}, {-30, 15}};
    for (const char* mode : kModes) {
        for (const auto& t : targets) {
            Posed p(ArmOnBase(mode, "normal", R"("ik": [{"name": "aim", "bones": ["upper"], "target": "target"}])"));
            ASSERT_NE(p.skeleton, nullptr) << p.Error();
            p.Target(t[0], t[1]);
            EXPECT_NEAR(WrapDegrees(p.Angle("upper") - std::atan2(t[1], t[0]) * 180 / 3.14159265f), 0, 1e-3)
                << mode << " at " << t[0] << "," << t[1];
        }
    }
    // Two bones: the tip reaches the target, and the elbow sits on the side
    // the bend gives within the upper bone's axes: a positive bend puts it to
    // the right of the line to the target, to the left where those axes are
    // mirrored (the base is; some modes drop that).
    const char* pairs[][2] = {{"normal", "normal"},
                              {"normal", "onlyTranslation"},
                              {"normal", "noRotationOrReflection"},
                              {"normal", "noScale"},
                              {"normal", "noScaleOrReflection"},
                              {"onlyTranslation", "normal"},
                              {"noScale", "noScaleOrReflection"},
                              {"noRotationOrReflection", "onlyTranslation"}};
    for (bool positive : {true, false}) {
        for (const auto& pair : pairs) {
            Posed p(ArmOnBase(pair[0], pair[1],
                              R"("ik": [{"name": "arm", "bones": ["upper", "lower"], "target": "target", "bendPositive": )" +
                                  std::string(positive ? "true" : "false") + "}]"));
            ASSERT_NE(p.skeleton, nullptr) << p.Error();
            // In reach whether each bone's world length is 20 or 30.
            p.Target(28, 28);
            float tx, ty;
            p.Tip("lower", &tx, &ty);
            const std::string what = std::string(pair[0]) + " / " + pair[1] + (positive ? " +" : " -");
            EXPECT_LT(std::hypot(tx - 28, ty - 28), 1.0f) << what << ": tip " << tx << "," << ty;
            const float side = Side(28, 28, p.Bone("lower")->worldX, p.WorldY("lower"));
            const bool right = positive != p.Mirrored("upper");
            EXPECT_LT(right ? side : -side, -10) << what;
        }
    }
}

TEST(SkeletonInherit, TransformConstraintsTurnThemAndTheBonesBelowFollow)
{
    // Bone a sits 10 along a base turned 90 and scaled 2, and takes the
    // rotation of b (45 degrees); its child h, 5 along it, follows it.
    const struct {
        const char* mode;
        float scale;  // a's world scale, what it keeps of the base's
    } rows[] = {{"normal", 2}, {"onlyTranslation", 1}, {"noRotationOrReflection", 2}, {"noScale", 1},
                {"noScaleOrReflection", 1}};
    for (const auto& row : rows) {
        Posed p(std::string(R"({"bones": [{"name": "root"},
            {"name": "base", "parent": "root", "rotation": 90, "scaleX": 2, "scaleY": 2},
            {"name": "a", "parent": "base", "x": 10, "transform": ")") +
                row.mode + R"("},
            {"name": "h", "parent": "a", "x": 5},
            {"name": "b", "parent": "root", "rotation": 45}],
          "transform": [{"name": "t", "bones": ["a"], "target": "b",
                         "translateMix": 0, "scaleMix": 0, "shearMix": 0}]})");
        ASSERT_NE(p.skeleton, nullptr) << p.Error();
        p.Update();
        EXPECT_NEAR(p.Angle("a"), 45, 1e-3) << row.mode;
        EXPECT_NEAR(spBone_getWorldScaleX(p.Bone("a")), row.scale, 1e-4) << row.mode;
        EXPECT_NEAR(p.Bone("a")->worldX, 0, 1e-3) << row.mode;
        EXPECT_NEAR(p.WorldY("a"), 20, 1e-3) << row.mode;
        const float along = 5 * row.scale / std::sqrt(2.0f);
        EXPECT_NEAR(p.Bone("h")->worldX, along, 1e-3) << row.mode;
        EXPECT_NEAR(p.WorldY("h"), 20 + along, 1e-3) << row.mode;
        EXPECT_NEAR(p.Angle("h"), 45, 1e-3) << row.mode;
    }
}
