// Game instances with skeletal sprites: the skeleton made on demand, renewed
// with the sprite, copied and freed; image_number and the rescaled image
// index; the default draw posing the instance's own skeleton at its wrapped
// frame; the box and the collision tests taken from the posed polygons.
#include <gtest/gtest.h>

#include <cstring>

#include "assets/Sprite_Class.h"
#include "assets/Sprite_Main.h"
#include "draw/Sprite_Draw.h"
#include "gamedata/Game_Header.h"
#include "gamedata/Options_Chunk.h"
#include "physics/Skeleton_Instance.h"
#include "runtime/Object_Base.h"
#include "runtime/Variable_Names.h"
#include "support/Instance_Fixture.h"
#include "support/Sprite_Fixture.h"
#include "world/Instance.h"
#include "world/Instance_Geometry.h"
#include "world/Instance_Pending.h"
#include "world/Object_Main.h"
#include "world/Variable_Globals.h"

namespace {

const char* kAtlas = "page.png\nsize: 16,16\nsquare\n  xy: 0, 0\n  size: 16, 16\n";
// A 20 x 20 bounding box up and right of the root; "turn" lasts a second,
// "long" two.
const char* kJson = R"({
 "bones": [{"name": "root"}],
 "slots": [{"name": "box", "bone": "root", "attachment": "box"}],
 "skins": {"default": {"box": {"box": {"type": "boundingbox", "vertexCount": 4, "vertices": [0,0, 20,0, 20,20, 0,20]}}}},
 "animations": {"turn": {"bones": {"root": {"translate": [{"time": 0}, {"time": 1, "x": 0}]}}},
                "long": {"bones": {"root": {"translate": [{"time": 0}, {"time": 2, "x": 0}]}}}}
})";

struct SkeletonInstancesTest : InstanceTablesTest {
    void SetUp() override
    {
        InstanceTablesTest::SetUp();
        CSprite* s = spritefixture::Add(0, {0, 0, 15, 15}, 0, 0, 1, true);
        s->m_kind = SPRITE_KIND_SKELETON;
        s->m_frameCount = 0x7FFFFFFF;
        CSkeletonSprite* k = new CSkeletonSprite();
        k->m_atlas = spAtlas_create(kAtlas, static_cast<int>(strlen(kAtlas)), "", nullptr);
        k->m_json = spSkeletonJson_create(k->m_atlas);
        k->m_data = spSkeletonJson_readSkeletonData(k->m_json, kJson);
        ASSERT_TRUE(k->IsLoaded()) << k->GetError();
        s->m_skeleton = k;
        spritefixture::Add(1, {0, 0, 15, 15});
    }
};

}  // namespace

TEST_F(SkeletonInstancesTest, TheSkeletonFollowsTheSpriteAndIsCopied)
{
    CInstance* a = Make(100, 100, 0);
    CSkeletonInstance* first = a->GetSkeleton();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(a->GetSkeleton(), first);
    EXPECT_FLOAT_EQ(a->GetImageNumber(), 30);
    CInstance* b = Make(0, 0, 1);
    EXPECT_EQ(b->GetSkeleton(), nullptr);
    EXPECT_FLOAT_EQ(b->GetImageNumber(), 1);
    b->CopyFrom(a, false);
    ASSERT_NE(b->GetSkeleton(), nullptr);
    EXPECT_NE(b->GetSkeleton(), first);
    a->SetSpriteIndex(1);
    EXPECT_EQ(a->GetSkeleton(), nullptr);
    a->SetSpriteIndex(0);
    EXPECT_NE(a->GetSkeleton(), nullptr);
}

TEST_F(SkeletonInstancesTest, ImageIndexKeepsItsPlaceWhenTheAnimationLengthChanges)
{
    CInstance* a = Make(100, 100, 0);
    a->m_imageIndex = 15;
    EXPECT_FLOAT_EQ(a->GetImageIndex(), 15);
    a->GetSkeleton()->m_lastFrame = 15;
    a->GetSkeleton()->SetAnimation("long");
    a->GetSkeleton()->m_lastFrame = 15;
    EXPECT_FLOAT_EQ(a->GetImageIndex(), 30);
    EXPECT_FLOAT_EQ(a->GetSkeleton()->m_lastFrame, 30);
    EXPECT_FLOAT_EQ(a->GetImageNumber(), 60);
}

TEST_F(SkeletonInstancesTest, TheDefaultDrawPosesTheInstanceAtItsWrappedFrame)
{
    CInstance* a = Make(100, 100, 0);
    CSprite* s = Sprite_Get(0);
    const struct {
        float index, frame;
    } rows[] = {{37.5f, 7.5f}, {-0.5f, 29.5f}};
    for (const auto& r : rows) {
        a->m_imageIndex = r.index;
        SpriteDrawInstance(s, a);
        EXPECT_FLOAT_EQ(a->GetSkeleton()->m_lastFrame, r.frame) << r.index;
    }
    EXPECT_EQ(Skeleton_CurrentInstance(), nullptr) << "the owner is restored after the draw";
    EXPECT_EQ(g_PendingBuiltins.eventData, -1);
}

TEST_F(SkeletonInstancesTest, BoxAndCollisionsComeFromThePosedPolygons)
{
    CInstance* a = Make(100, 100, 0);
    SpriteDrawInstance(Sprite_Get(0), a);   // the first pose makes the polygons
    EXPECT_TRUE(a->CollisionPoint(110, 90, true));
    EXPECT_FALSE(a->CollisionPoint(95, 90, true));
    EXPECT_EQ(a->m_bbox.left, 100);
    EXPECT_EQ(a->m_bbox.top, 80);
    EXPECT_EQ(a->m_bbox.right, 120);
    EXPECT_EQ(a->m_bbox.bottom, 100);
    EXPECT_TRUE(a->m_instFlags & INSTANCE_FLAG_PRECISE);
    EXPECT_TRUE(a->CollisionLine(90, 90, 130, 90, true));
    EXPECT_TRUE(a->CollisionRectangle(115, 95, 150, 150, true));
    // Wholly inside the rectangle with its diagonal and edges clear: a miss.
    EXPECT_FALSE(a->CollisionRectangle(90, 40, 200, 110, true));
    CInstance* b = Make(110, 90, 0);
    SpriteDrawInstance(Sprite_Get(0), b);
    EXPECT_TRUE(Collision_Instance(a, b, true));
}
