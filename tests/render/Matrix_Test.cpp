#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "render/Matrix_Main.h"
#include "render/Matrix_Stack.h"

namespace {
void Point(const Matrix& m, float x, float y, float z, float out[3]) { Matrix_TransformPoint(&m, x, y, z, out); }

Matrix Build(float x, float y, float z, float ax, float ay, float az, float sx, float sy, float sz)
{
    Matrix m;
    Matrix_BuildTransform(&m, x, y, z, -ax * kDegToRad, -ay * kDegToRad, -az * kDegToRad, sx, sy, sz);
    return m;
}

bool IsIdentity(const Matrix& m)
{
    for (int i = 0; i < 16; ++i)
        if (m.m[i] != ((i % 5 == 0) ? 1.0f : 0.0f)) return false;
    return true;
}
}  // namespace

TEST(Matrix, BuildRotatesThenScalesThenMoves)
{
    struct Case {
        float az, sx;
        float in[3];
        float out[3];
    } cases[] = {
        {90, 1, {1, 0, 0}, {0, -1, 0}},
        {90, 2, {1, 0, 0}, {0, -1, 0}},
        {90, 2, {0, 1, 0}, {2, 0, 0}},
        {0, 3, {1, 1, 0}, {3, 1, 0}},
    };
    for (const Case& c : cases) {
        Matrix m = Build(0, 0, 0, 0, 0, c.az, c.sx, 1, 1);
        float p[3];
        Point(m, c.in[0], c.in[1], c.in[2], p);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], c.out[i], 1e-5f) << "az " << c.az << " sx " << c.sx;
    }
    Matrix t = Build(10, 20, 30, 0, 0, 0, 1, 1, 1);
    float p[3];
    Point(t, 1, 2, 3, p);
    EXPECT_FLOAT_EQ(p[0], 11);
    EXPECT_FLOAT_EQ(p[1], 22);
    EXPECT_FLOAT_EQ(p[2], 33);
}

TEST(Matrix, ProductAppliesTheLeftOperandFirst)
{
    Matrix a = Build(5, 0, 0, 0, 0, 0, 1, 1, 1);  // move by 5 in x
    Matrix b = Build(0, 0, 0, 0, 0, 0, 2, 2, 2);  // scale by 2
    Matrix ab;
    Matrix_Multiply(&ab, &a, &b);
    float p[3];
    Point(ab, 1, 0, 0, p);
    EXPECT_FLOAT_EQ(p[0], 12);  // (1 + 5) * 2
    Matrix ba;
    Matrix_Multiply(&ba, &b, &a);
    Point(ba, 1, 0, 0, p);
    EXPECT_FLOAT_EQ(p[0], 7);  // 1 * 2 + 5
}

TEST(Matrix, DegenerateProjectionsAreIdentity)
{
    Matrix m;
    const float cases[][4] = {{0, 100, 1, 10}, {100, 0, 1, 10}, {100, 100, 5, 5}};
    for (const auto& c : cases) {
        Matrix_BuildOrtho(&m, c[0], c[1], c[2], c[3]);
        EXPECT_TRUE(IsIdentity(m));
        Matrix_BuildPerspective(&m, c[0], c[1], c[2], c[3]);
        EXPECT_TRUE(IsIdentity(m));
    }
    Matrix_BuildPerspectiveFov(&m, 0, 1, 1, 10);
    EXPECT_TRUE(IsIdentity(m));
    Matrix_BuildOrtho(&m, 200, 100, 1, 11);
    EXPECT_FLOAT_EQ(m.m[0], 0.01f);
    EXPECT_FLOAT_EQ(m.m[5], 0.02f);
    EXPECT_FLOAT_EQ(m.m[10], 0.1f);
    EXPECT_FLOAT_EQ(m.m[14], -0.1f);
    Matrix_BuildPerspective(&m, 2, 2, 1, 3);
    EXPECT_FLOAT_EQ(m.m[0], 1);
    EXPECT_FLOAT_EQ(m.m[10], 1.5f);
    EXPECT_FLOAT_EQ(m.m[11], 1);
    EXPECT_FLOAT_EQ(m.m[14], -1.5f);
    EXPECT_FLOAT_EQ(m.m[15], 0);
}

TEST(Matrix, LookAtIsLeftHanded)
{
    Matrix m;
    float eye[3] = {0, 0, -10}, target[3] = {0, 0, 0}, up[3] = {0, 1, 0};
    Matrix_BuildLookAt(&m, eye, target, up);
    float p[3];
    Point(m, 1, 2, 0, p);  // in front of the eye, up and to the right
    EXPECT_FLOAT_EQ(p[0], 1);
    EXPECT_FLOAT_EQ(p[1], 2);
    EXPECT_FLOAT_EQ(p[2], 10);
}

TEST(Matrix, RotationsAgreeWithTheAxisForm)
{
    Matrix z, axis;
    Matrix_BuildRotationZ(&z, 30);
    float a[3] = {0, 0, 2};
    Matrix_BuildRotationAxis(&axis, a, -30);
    EXPECT_FLOAT_EQ(a[2], 1.0f);  // normalised in place
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(z.m[i], axis.m[i], 1e-6f) << i;
    Matrix x;
    Matrix_BuildRotationX(&x, 90);
    float p[3];
    Point(x, 0, 1, 0, p);
    EXPECT_NEAR(p[2], -1, 1e-6f);
}

TEST(Matrix, InvertRoundTripsAndRefusesSingular)
{
    Matrix m = Build(3, -4, 5, 10, 20, 30, 2, 3, 4), inv = m, id;
    ASSERT_TRUE(Matrix_Invert(&inv));
    Matrix_Multiply(&id, &m, &inv);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(id.m[i], (i % 5 == 0) ? 1.0f : 0.0f, 1e-5f);
    Matrix s = Build(0, 0, 0, 0, 0, 0, 1, 0, 1), keep = s;
    EXPECT_FALSE(Matrix_Invert(&s));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(s.m[i], keep.m[i]);
}

TEST(Matrix, FrustumTestsSpheresInWorldUnits)
{
    FrustumPlanes none = {};
    EXPECT_EQ(Frustum_TestSphere(&none, 1e6f, 0, 0, 0), 1);
    Matrix view, proj;
    Matrix_SetIdentity(&view);
    Matrix_BuildOrtho(&proj, 200, 100, 1, 100);
    FrustumPlanes f;
    Frustum_Build(&f, &view, &proj);
    EXPECT_EQ(Frustum_TestSphere(&f, 0, 0, 50, 1), 1);
    EXPECT_EQ(Frustum_TestSphere(&f, 150, 0, 50, 1), 0);   // right of x = 100
    EXPECT_EQ(Frustum_TestSphere(&f, 105, 0, 50, 10), 1);  // reaches back inside
    EXPECT_EQ(Frustum_TestSphere(&f, 0, 0, -5, 1), 0);     // behind the near plane
}

TEST(MatrixStack, PushPopAndTheEmptyStack)
{
    MatrixStack_Clear();
    MatrixStack_Pop();  // pop on an empty stack
    EXPECT_EQ(MatrixStack_TopIndex(), 0);
    EXPECT_TRUE(MatrixStack_IsEmpty());
    EXPECT_TRUE(IsIdentity(*MatrixStack_Top()));

    Matrix r, t;
    Matrix_BuildRotationZ(&r, 90);
    t = Build(1, 0, 0, 0, 0, 0, 1, 1, 1);
    MatrixStack_Set(&r);
    ASSERT_TRUE(MatrixStack_Push(&t));
    float p[3];
    Matrix_TransformPoint(MatrixStack_Top(), 0, 0, 0, p);  // moved to (1,0,0), then rotated
    EXPECT_NEAR(p[0], 0, 1e-6f);
    EXPECT_NEAR(p[1], -1, 1e-6f);
    ASSERT_TRUE(MatrixStack_Push(nullptr));
    EXPECT_EQ(0, std::memcmp(MatrixStack_Top(), MatrixStack_Top() - 1, sizeof(Matrix)));
    MatrixStack_Pop();
    MatrixStack_Pop();
    EXPECT_EQ(0, std::memcmp(MatrixStack_Top(), &r, sizeof(Matrix)));
    MatrixStack_Clear();
    EXPECT_TRUE(IsIdentity(*MatrixStack_Top()));
}
