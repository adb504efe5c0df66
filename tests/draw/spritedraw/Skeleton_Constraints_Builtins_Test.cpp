// Constraints and the newer attachment kinds seen from a script: an
// instance showing the rig poses its arm onto the IK target, half turns the
// transform-constrained bone and lines bones up along the path, as
// skeleton_bone_state_get reports; the constraint timelines of the animation
// set by skeleton_animation_set decide how much the IK pulls; point and
// linked-mesh attachments are named, set and found by the attachment and
// slot built-ins; bones that do not inherit fully report the rotation and
// scale their mode keeps, mirrored with a mirrored instance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "draw/Graphics_Builtins.h"
#include "library/ds/Ds_List.h"
#include "library/ds/Ds_Map.h"
#include "runtime/Error_Report.h"
#include "support/Builtin_Call.h"
#include "support/Instance_Fixture.h"
#include "support/Values.h"
#include "Skeleton_Rig.h"
#include "world/Instance.h"

using builtincall::CallValues;

namespace {

constexpr float kX = 100, kY = 100;

using testvalue::Str;
RValue Num(double d) { return testvalue::Real(d); }

RValue Call(const char* name, std::vector<RValue> args, CInstance* self)
{
    RValue r = CallValues(name, args, self);
    for (RValue& a : args) RValue_Free(&a);
    return r;
}

std::string CallText(const char* name, std::vector<RValue> args, CInstance* self)
{
    RValue r = Call(name, std::move(args), self);
    std::string s = r.Kind() == VALUE_STRING ? RValue_GetStringText(&r) : "<not a string>";
    RValue_Free(&r);
    return s;
}

struct Bone {
    double x, y, angle, scale, applied, length;
};

struct SkeletonConstraintBuiltinsTest : InstanceTablesTest {
    void SetUp() override
    {
        InstanceTablesTest::SetUp();
        static const bool once = [] {
            Graphics_RegisterBuiltins();
            return true;
        }();
        (void)once;
        wasHeadless = Error_IsHeadless();
        Error_SetHeadless(true);
        std::string error;
        ASSERT_NE(skeletonrig::Add(0, [] { return -1; }, &error), nullptr) << error;
        list = DsList_CreateIndex();
        map = DsMap_NewIndex();
        rig = Make(kX, kY, 0);
    }
    void TearDown() override
    {
        DsList_Destroy(list);
        DsMap_DestroyNested(map);
        Error_SetHeadless(wasHeadless);
        InstanceTablesTest::TearDown();
    }
    // The slots under a point, topmost first; the search poses the skeleton.
    std::vector<std::string> SlotsAt(double x, double y)
    {
        RValue r = Call("skeleton_find_slot", {Num(x), Num(y), Num(list)}, rig);
        RValue_Free(&r);
        std::vector<std::string> out;
        CDS_List* l = g_DsLists.Get(list);
        for (int32_t i = 0; l && i < l->Size(); ++i) out.push_back(RValue_GetStringText(l->GetItem(i)));
        return out;
    }
    double Field(const char* key)
    {
        RValue k = Str(key);
        const CDS_MapEntry* e = DsMap_Get(map)->Find(&k);
        RValue_Free(&k);
        return e ? RValue_GetReal(&e->value) : NAN;
    }
    Bone State(const char* name)
    {
        RValue r = Call("skeleton_bone_state_get", {Str(name), Num(map)}, rig);
        EXPECT_EQ(RValue_GetReal(&r), 1) << name;
        RValue_Free(&r);
        Bone b{Field("worldX"), Field("worldY"), Field("worldAngleX"), Field("worldScaleX"), Field("appliedAngle"), 0};
        r = Call("skeleton_bone_data_get", {Str(name), Num(map)}, rig);
        RValue_Free(&r);
        b.length = Field("length");
        return b;
    }
    // A bone's far end in room coordinates.
    void Tip(const Bone& b, double* x, double* y)
    {
        const double r = b.angle * 3.14159265358979 / 180;
        *x = b.x + std::cos(r) * b.length * b.scale;
        *y = b.y + std::sin(r) * b.length * b.scale;
    }

    CInstance* rig = nullptr;
    int32_t list = -1, map = -1;
    bool wasHeadless = false;
};

}  // namespace

TEST_F(SkeletonConstraintBuiltinsTest, ConstraintsPoseTheBonesScriptsRead)
{
    SlotsAt(0, 0);
    const Bone target = State("target");
    EXPECT_NEAR(target.x, kX + 40, 1e-3);
    EXPECT_NEAR(target.y, kY - 20, 1e-3);
    // The arm's tip is on the target, the lower bone turned the positive way
    // (anticlockwise as the data counts it).
    double tx, ty;
    Tip(State("lower"), &tx, &ty);
    EXPECT_LT(std::hypot(tx - target.x, ty - target.y), 1.0) << tx << "," << ty;
    EXPECT_GT(State("lower").applied, 10);
    // Half of b's quarter turn, anticlockwise on the screen.
    EXPECT_NEAR(State("a").angle, -45, 1e-3);
    EXPECT_NEAR(State("a").applied, 45, 1e-3);
    // Along the path: 10, 40 and 70 from its start at (0, -40).
    const char* dots[] = {"b0", "b1", "b2"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(State(dots[i]).x, kX + 10 + 30 * i, 0.05) << dots[i];
        EXPECT_NEAR(State(dots[i]).y, kY + 40, 0.05) << dots[i];
    }
}

TEST_F(SkeletonConstraintBuiltinsTest, TheAnimationsIkKeysMixItWithThePose)
{
    RValue r = Call("skeleton_animation_set", {Str("relax")}, rig);
    RValue_Free(&r);
    SlotsAt(0, 0);
    // No pull: the arm lies along its bones.
    double tx, ty;
    Tip(State("lower"), &tx, &ty);
    EXPECT_NEAR(tx, kX + 60, 1e-3);
    EXPECT_NEAR(ty, kY, 1e-3);
    r = Call("skeleton_animation_set", {Str("reach")}, rig);
    RValue_Free(&r);
    SlotsAt(0, 0);
    Tip(State("lower"), &tx, &ty);
    EXPECT_LT(std::hypot(tx - (kX + 40), ty - (kY - 20)), 1.0);
}

TEST_F(SkeletonConstraintBuiltinsTest, PointAndLinkedMeshAttachmentsAreNamedSetAndFound)
{
    EXPECT_EQ(CallText("skeleton_attachment_get", {Str("grip")}, rig), "tip");
    EXPECT_EQ(CallText("skeleton_attachment_get", {Str("patch")}, rig), "linked");
    // The hand covers the target; the point at the same place is not an area.
    const std::vector<std::string> atTarget = SlotsAt(kX + 40, kY - 20);
    EXPECT_NE(std::find(atTarget.begin(), atTarget.end(), "hand"), atTarget.end());
    EXPECT_EQ(std::find(atTarget.begin(), atTarget.end(), "grip"), atTarget.end());
    // The linked mesh is found over its parent's vertices.
    EXPECT_EQ(SlotsAt(kX - 8, kY - 27), std::vector<std::string>{"patch"});

    RValue r = Call("skeleton_attachment_set", {Str("patch"), Str("mesh")}, rig);
    RValue_Free(&r);
    EXPECT_EQ(CallText("skeleton_attachment_get", {Str("patch")}, rig), "mesh");
    r = Call("skeleton_attachment_set", {Str("hand"), Str("tip")}, rig);
    RValue_Free(&r);
    EXPECT_EQ(CallText("skeleton_attachment_get", {Str("hand")}, rig), "hand");
    r = Call("skeleton_attachment_set", {Str("grip"), Str("tip")}, rig);
    RValue_Free(&r);
    EXPECT_EQ(CallText("skeleton_attachment_get", {Str("grip")}, rig), "tip");
}

TEST_F(SkeletonConstraintBuiltinsTest, BonesReportWhatTheyInheritAsTheirModeSays)
{
    std::string error;
    ASSERT_NE(skeletonrig::Add(1, [] { return -1; }, &error, skeletonrig::InheritJson()), nullptr) << error;
    // In the data's terms: where each bone starts, the way it points and its
    // world scale (see the rig).
    const struct {
        double x, angle, scale;
    } modes[] = {{0, 60, 1.5}, {24, 30, 1}, {48, 30, 1.5}, {72, 60, 1}, {96, 120, 1}};
    for (double xscale : {1.0, -1.0}) {
        rig = Make(kX, kY, 1);
        rig->SetImageXscale(static_cast<float>(xscale));
        SlotsAt(0, 0);
        for (size_t i = 0; i < std::size(modes); ++i) {
            const char* name = skeletonrig::kInheritModes[i];
            const Bone b = State(name);
            // A mirrored instance mirrors every bone across its origin.
            const double angle = xscale > 0 ? modes[i].angle : 180 - modes[i].angle;
            EXPECT_NEAR(b.x, kX + xscale * modes[i].x, 1e-3) << name << " x" << xscale;
            EXPECT_NEAR(b.y, kY, 1e-3) << name << " x" << xscale;
            EXPECT_NEAR(std::remainder(b.angle + angle, 360.0), 0, 1e-3) << name << " x" << xscale << ": " << b.angle;
            EXPECT_NEAR(b.scale, modes[i].scale, 1e-4) << name << " x" << xscale;
        }
    }
}
