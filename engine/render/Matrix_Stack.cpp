#include "render/Matrix_Stack.h"

#include "runtime/Error_Report.h"

namespace {
Matrix s_slots[kMatrixStackSlots];
int s_top = 0;
}  // namespace

void MatrixStack_Clear()
{
    s_top = 0;
    Matrix_SetIdentity(&s_slots[0]);
}

bool MatrixStack_Push(const Matrix* m)
{
    if (s_top >= kMatrixStackSlots - 1) {
        Error_ReportRuntime("matrix_stack_push() - stack is full", true);
        return false;
    }
    ++s_top;
    if (m)
        Matrix_Multiply(&s_slots[s_top], m, &s_slots[s_top - 1]);
    else
        s_slots[s_top] = s_slots[s_top - 1];
    return true;
}

void MatrixStack_Pop()
{
    --s_top;
    if (s_top < 0) {
        s_top = 0;
        Matrix_SetIdentity(&s_slots[0]);
    }
}

void MatrixStack_Set(const Matrix* m) { s_slots[s_top] = *m; }
const Matrix* MatrixStack_Top() { return &s_slots[s_top]; }
int MatrixStack_TopIndex() { return s_top; }
bool MatrixStack_IsEmpty() { return s_top == 0; }
