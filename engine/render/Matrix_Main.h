#pragma once
// The engine's 4x4 matrix: 16 single-precision floats in four rows of four. A
// point is a row vector multiplied on the left, the translation sits in
// elements 12 to 14, and a product a x b applies a first.
#include <cstdint>

struct Matrix {
    float m[16];
};

// Matrix types as the built-in constants give them.
constexpr int kMatrixView = 0;
constexpr int kMatrixProjection = 1;
constexpr int kMatrixWorld = 2;

// Degrees to radians, in single precision.
constexpr float kDegToRad = 0.017453292f;

void Matrix_SetIdentity(Matrix* out);
// out = a x b; out must not alias a or b.
void Matrix_Multiply(Matrix* out, const Matrix* a, const Matrix* b);
// Left-handed view matrix. Zero lengths give non-finite entries.
void Matrix_BuildLookAt(Matrix* out, const float eye[3], const float target[3], const float up[3]);
// Degenerate sizes (width or height 0, znear == zfar) give the identity.
void Matrix_BuildOrtho(Matrix* out, float width, float height, float znear, float zfar);
void Matrix_BuildPerspective(Matrix* out, float width, float height, float znear, float zfar);
void Matrix_BuildPerspectiveFov(Matrix* out, float fovRadians, float aspect, float znear, float zfar);
void Matrix_BuildRotationX(Matrix* out, float degrees);
void Matrix_BuildRotationY(Matrix* out, float degrees);
void Matrix_BuildRotationZ(Matrix* out, float degrees);
// The axis is normalised in place (a zero axis gives non-finite entries).
void Matrix_BuildRotationAxis(Matrix* out, float axis[3], float degrees);
// Angles in radians, already negated by the caller.
void Matrix_BuildTransform(Matrix* out, float x, float y, float z, float ax, float ay, float az, float sx, float sy,
                           float sz);
// Row-vector transform of (x, y, z, 1) without the division by w.
void Matrix_TransformPoint(const Matrix* m, float x, float y, float z, float out[3]);
// General inverse by cofactors; false and the matrix untouched for a zero determinant.
bool Matrix_Invert(Matrix* m);

// The six frustum planes (a, b, c, d): left, right, top, bottom, near, far.
struct FrustumPlanes {
    float plane[6][4];
};
// Planes of view x projection; the normals are divided by their length and d
// by the same length, so that a plane's equation gives a signed distance.
void Frustum_Build(FrustumPlanes* out, const Matrix* view, const Matrix* projection);
// 1 when the sphere is not wholly outside any plane.
int Frustum_TestSphere(const FrustumPlanes* planes, float x, float y, float z, float radius);
