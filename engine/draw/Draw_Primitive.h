#pragma once
// Primitive drawing state.

void Draw_SetCirclePrecision(int precision);
