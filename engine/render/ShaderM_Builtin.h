#pragma once
// The GLSL text of the built-in programs of the vertex batch.

enum BuiltinPair : int { BP_Unlit = 0, BP_Lit = 1, BP_Colour = 2, BP_Textured = 3, BP_Count = 4 };

const char* Shader_BuiltinVertexText(int pair);
// Pairs 0, 1 and 3 use the textured pixel program, pair 2 the untextured one.
const char* Shader_BuiltinPixelText(int pair);
