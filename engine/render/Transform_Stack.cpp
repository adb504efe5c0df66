#include "render/Transform_Stack.h"

#include "render/VertexBuilderM.h"
#include "render/Window_Views.h"

namespace {
struct TransformStack {
    Matrix slots[kTransformStackSlots];
    int top = -1;
};
TransformStack s_stack;

Matrix World()
{
    Matrix w;
    GR_GetMatrix(kMatrixWorld, &w);
    return w;
}
}  // namespace

void GR_TransformSet(const Matrix* m)
{
    GR_SetMatrix(kMatrixWorld, m);
    GR_MarkViewChanged();
}

void GR_TransformAdd(const Matrix* m)
{
    const Matrix w = World();
    Matrix product;
    Matrix_Multiply(&product, &w, m);
    GR_TransformSet(&product);
}

void GR_TransformVertex(float x, float y, float z, float out[3])
{
    const Matrix w = World();
    Matrix_TransformPoint(&w, x, y, z, out);
}

void Matrix_BuildTranslation(Matrix* out, float x, float y, float z)
{
    Matrix_SetIdentity(out);
    out->m[12] = x;
    out->m[13] = y;
    out->m[14] = z;
}

void Matrix_BuildScaling(Matrix* out, float sx, float sy, float sz)
{
    Matrix_SetIdentity(out);
    out->m[0] = sx;
    out->m[5] = sy;
    out->m[10] = sz;
}

bool GR_TransformStackPush()
{
    if (s_stack.top >= kTransformStackSlots - 1) return false;
    s_stack.slots[++s_stack.top] = World();
    return true;
}

bool GR_TransformStackPop()
{
    if (s_stack.top < 0) return false;
    GR_TransformSet(&s_stack.slots[s_stack.top--]);
    return true;
}

bool GR_TransformStackTop()
{
    if (s_stack.top < 0) return false;
    GR_SetMatrix(kMatrixWorld, &s_stack.slots[s_stack.top]);
    return true;
}

bool GR_TransformStackDiscard()
{
    if (s_stack.top < 0) return false;
    --s_stack.top;
    return true;
}

void GR_TransformStackClear() { s_stack.top = -1; }
bool GR_TransformStackEmpty() { return s_stack.top < 0; }
