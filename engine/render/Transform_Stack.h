#pragma once
// The world-matrix operations of the d3d_transform_ built-ins and the stack
// of saved world matrices older games keep with them.
#include "render/Matrix_Main.h"

constexpr int kTransformStackSlots = 51;

// World = m (the view is marked changed).
void GR_TransformSet(const Matrix* m);
// World = world x m: m acts after everything already in the world matrix.
void GR_TransformAdd(const Matrix* m);
// The world matrix applied to the point (no division by w).
void GR_TransformVertex(float x, float y, float z, float out[3]);

// Translation and scaling matrices.
void Matrix_BuildTranslation(Matrix* out, float x, float y, float z);
void Matrix_BuildScaling(Matrix* out, float sx, float sy, float sz);

// Copies the world matrix onto the stack; false when it holds 51.
bool GR_TransformStackPush();
// World = the top, which is dropped; false when empty.
bool GR_TransformStackPop();
// World = the top, which stays (the view is not marked changed); false when empty.
bool GR_TransformStackTop();
// Drops the top; false when empty.
bool GR_TransformStackDiscard();
void GR_TransformStackClear();
bool GR_TransformStackEmpty();
