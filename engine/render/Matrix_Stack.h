#pragma once
// The script matrix stack: 51 slots, the top at the top index (0..50).
#include "render/Matrix_Main.h"

constexpr int kMatrixStackSlots = 51;

// Top index 0 with the identity in slot 0 (registration and matrix_stack_clear).
void MatrixStack_Clear();
// Grows the stack by one. With no matrix the new top copies the slot below;
// with one, the new top is m x (slot below), so m applies first. A full stack
// reports "matrix_stack_push() - stack is full" and changes nothing (false).
bool MatrixStack_Push(const Matrix* m);
// The top index falls by one; below 0 it stays 0 with the identity on top.
void MatrixStack_Pop();
void MatrixStack_Set(const Matrix* m);
const Matrix* MatrixStack_Top();
int MatrixStack_TopIndex();
bool MatrixStack_IsEmpty();
