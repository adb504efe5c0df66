#include "render/Matrix_Main.h"

#include <cmath>
#include <cstring>

void Matrix_SetIdentity(Matrix* out)
{
    std::memset(out->m, 0, sizeof out->m);
    out->m[0] = out->m[5] = out->m[10] = out->m[15] = 1.0f;
}

void Matrix_Multiply(Matrix* out, const Matrix* pa, const Matrix* pb)
{
    const float* a = pa->m;
    const float* b = pb->m;
    float* o = out->m;
    o[0] = a[0] * b[0] + a[1] * b[4] + a[2] * b[8] + a[3] * b[12];
    o[1] = a[0] * b[1] + a[1] * b[5] + a[2] * b[9] + a[3] * b[13];
    o[2] = a[0] * b[2] + a[1] * b[6] + a[2] * b[10] + a[3] * b[14];
    o[3] = a[0] * b[3] + a[1] * b[7] + a[2] * b[11] + a[3] * b[15];
    o[4] = a[4] * b[0] + a[5] * b[4] + a[6] * b[8] + a[7] * b[12];
    o[5] = a[4] * b[1] + a[5] * b[5] + a[6] * b[9] + a[7] * b[13];
    o[6] = a[4] * b[2] + a[5] * b[6] + a[6] * b[10] + a[7] * b[14];
    o[7] = a[4] * b[3] + a[5] * b[7] + a[6] * b[11] + a[7] * b[15];
    o[8] = a[8] * b[0] + a[9] * b[4] + a[10] * b[8] + a[11] * b[12];
    o[9] = a[8] * b[1] + a[9] * b[5] + a[10] * b[9] + a[11] * b[13];
    o[10] = a[8] * b[2] + a[9] * b[6] + a[10] * b[10] + a[11] * b[14];
    o[11] = a[8] * b[3] + a[9] * b[7] + a[10] * b[11] + a[11] * b[15];
    o[12] = a[12] * b[0] + a[13] * b[4] + a[14] * b[8] + a[15] * b[12];
    o[13] = a[12] * b[1] + a[13] * b[5] + a[14] * b[9] + a[15] * b[13];
    o[14] = a[12] * b[2] + a[13] * b[6] + a[14] * b[10] + a[15] * b[14];
    o[15] = a[12] * b[3] + a[13] * b[7] + a[14] * b[11] + a[15] * b[15];
}

namespace {
void Normalise(float v[3])
{
    float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    v[0] /= len;
    v[1] /= len;
    v[2] /= len;
}
void Cross(float out[3], const float a[3], const float b[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}
float Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
}  // namespace

void Matrix_BuildLookAt(Matrix* out, const float eye[3], const float target[3], const float up[3])
{
    float z[3] = {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
    Normalise(z);
    float u[3] = {up[0], up[1], up[2]};
    Normalise(u);
    float x[3];
    Cross(x, u, z);
    Normalise(x);
    float y[3];
    Cross(y, z, x);
    Normalise(y);
    float* m = out->m;
    m[0] = x[0]; m[1] = y[0]; m[2] = z[0]; m[3] = 0.0f;
    m[4] = x[1]; m[5] = y[1]; m[6] = z[1]; m[7] = 0.0f;
    m[8] = x[2]; m[9] = y[2]; m[10] = z[2]; m[11] = 0.0f;
    m[12] = -Dot(x, eye); m[13] = -Dot(y, eye); m[14] = -Dot(z, eye); m[15] = 1.0f;
}

void Matrix_BuildOrtho(Matrix* out, float width, float height, float znear, float zfar)
{
    Matrix_SetIdentity(out);
    if (width == 0.0f || height == 0.0f || znear == zfar) return;
    std::memset(out->m, 0, sizeof out->m);
    out->m[0] = 2.0f / width;
    out->m[5] = 2.0f / height;
    out->m[10] = 1.0f / (zfar - znear);
    out->m[14] = znear / (znear - zfar);
    out->m[15] = 1.0f;
}

void Matrix_BuildPerspective(Matrix* out, float width, float height, float znear, float zfar)
{
    Matrix_SetIdentity(out);
    if (width == 0.0f || height == 0.0f || znear == zfar) return;
    std::memset(out->m, 0, sizeof out->m);
    out->m[0] = 2.0f * znear / width;
    out->m[5] = 2.0f * znear / height;
    out->m[10] = zfar / (zfar - znear);
    out->m[11] = 1.0f;
    out->m[14] = -znear * zfar / (zfar - znear);
}

void Matrix_BuildPerspectiveFov(Matrix* out, float fov, float aspect, float znear, float zfar)
{
    Matrix_SetIdentity(out);
    if (fov == 0.0f || aspect == 0.0f || znear == zfar) return;
    std::memset(out->m, 0, sizeof out->m);
    float s = 1.0f / std::tan(fov / 2.0f);
    out->m[5] = s;
    out->m[0] = s / aspect;
    out->m[10] = zfar / (zfar - znear);
    out->m[11] = 1.0f;
    out->m[14] = -znear * zfar / (zfar - znear);
}

void Matrix_BuildRotationX(Matrix* out, float degrees)
{
    float t = degrees * kDegToRad, s = std::sin(t), c = std::cos(t);
    Matrix_SetIdentity(out);
    out->m[5] = c; out->m[6] = -s; out->m[9] = s; out->m[10] = c;
}

void Matrix_BuildRotationY(Matrix* out, float degrees)
{
    float t = degrees * kDegToRad, s = std::sin(t), c = std::cos(t);
    Matrix_SetIdentity(out);
    out->m[0] = c; out->m[2] = s; out->m[8] = -s; out->m[10] = c;
}

void Matrix_BuildRotationZ(Matrix* out, float degrees)
{
    float t = degrees * kDegToRad, s = std::sin(t), c = std::cos(t);
    Matrix_SetIdentity(out);
    out->m[0] = c; out->m[1] = -s; out->m[4] = s; out->m[5] = c;
}

void Matrix_BuildRotationAxis(Matrix* out, float axis[3], float degrees)
{
    Normalise(axis);
    float x = axis[0], y = axis[1], z = axis[2];
    float t = degrees * kDegToRad, c = std::cos(t), s = std::sin(t), k = 1.0f - c;
    float* m = out->m;
    std::memset(m, 0, sizeof out->m);
    m[0] = x * k * x + c;
    m[1] = x * k * y + s * z;
    m[2] = x * k * z - s * y;
    m[4] = x * k * y - s * z;
    m[5] = y * k * y + c;
    m[6] = k * y * z + x * s;
    m[8] = x * k * z + s * y;
    m[9] = k * y * z - x * s;
    m[10] = z * k * z + c;
    m[15] = 1.0f;
}

void Matrix_BuildTransform(Matrix* out, float x, float y, float z, float ax, float ay, float az, float sx, float sy,
                           float sz)
{
    // The angles arrive negated; the rotation is built from the angles the
    // caller was given.
    float sX = std::sin(-ax), cX = std::cos(-ax);
    float sY = std::sin(-ay), cY = std::cos(-ay);
    float sZ = std::sin(-az), cZ = std::cos(-az);
    float* m = out->m;
    m[0] = (cZ * cY + sZ * sX * sY) * sx;
    m[1] = (cZ * sX * sY - sZ * cY) * sy;
    m[2] = sY * cX * sz;
    m[3] = 0.0f;
    m[4] = sZ * cX * sx;
    m[5] = cZ * cX * sy;
    m[6] = -sX * sz;
    m[7] = 0.0f;
    m[8] = (sZ * sX * cY - cZ * sY) * sx;
    m[9] = (cZ * sX * cY + sZ * sY) * sy;
    m[10] = cY * cX * sz;
    m[11] = 0.0f;
    m[12] = x;
    m[13] = y;
    m[14] = z;
    m[15] = 1.0f;
}

void Matrix_TransformPoint(const Matrix* mat, float x, float y, float z, float out[3])
{
    const float* m = mat->m;
    out[0] = x * m[0] + y * m[4] + z * m[8] + m[12];
    out[1] = x * m[1] + y * m[5] + z * m[9] + m[13];
    out[2] = x * m[2] + y * m[6] + z * m[10] + m[14];
}

bool Matrix_Invert(Matrix* mat)
{
    const float* m = mat->m;
    float inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    if (det == 0.0f) return false;
    float r = 1.0f / det;
    for (int i = 0; i < 16; ++i) mat->m[i] = inv[i] * r;
    return true;
}

void Frustum_Build(FrustumPlanes* out, const Matrix* view, const Matrix* projection)
{
    Matrix vp;
    Matrix_Multiply(&vp, view, projection);
    const float* m = vp.m;
    auto col = [m](int j, int r) { return m[4 * r + j]; };
    for (int r = 0; r < 4; ++r) {
        out->plane[0][r] = col(0, r) + col(3, r);  // left
        out->plane[1][r] = col(3, r) - col(0, r);  // right
        out->plane[2][r] = col(3, r) - col(1, r);  // top
        out->plane[3][r] = col(1, r) + col(3, r);  // bottom
        out->plane[4][r] = col(2, r);              // near
        out->plane[5][r] = col(3, r) - col(2, r);  // far
    }
    for (auto& p : out->plane) {
        float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        if (len == 0.0f) continue;
        p[0] /= len;
        p[1] /= len;
        p[2] /= len;
        p[3] /= len;
    }
}

int Frustum_TestSphere(const FrustumPlanes* planes, float x, float y, float z, float radius)
{
    for (const auto& p : planes->plane)
        if (p[0] * x + p[1] * y + p[2] * z + p[3] + radius < 0.0f) return 0;
    return 1;
}
