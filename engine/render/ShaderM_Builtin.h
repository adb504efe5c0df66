#pragma once
// The GLSL text of the built-in programs of the vertex batch.

enum BuiltinPair : int { BP_Unlit = 0, BP_Lit = 1, BP_Colour = 2, BP_Textured = 3, BP_Count = 4 };

const char* Shader_BuiltinVertexText(int pair);
// Pairs 0, 1 and 3 use the textured pixel program, pair 2 the untextured one.
const char* Shader_BuiltinPixelText(int pair);
// The pixel program of a pair when alpha test and fog are both off: the same
// pixels as Shader_BuiltinPixelText's in that state, with no per-pixel tests.
const char* Shader_BuiltinPlainPixelText(int pair);
// The colour and textured pairs for alpha test and fog off under a projection
// that keeps w at 1: the plain pixels without the fog and material inputs.
// Null for the other pairs.
const char* Shader_BuiltinAffineVertexText(int pair);
const char* Shader_BuiltinAffinePixelText(int pair);
// The textured affine pair for a draw whose vertices are all opaque white:
// the texel alone, which is what the texel times white gives.
const char* Shader_TexelAffineVertexText();
const char* Shader_TexelAffinePixelText();
// Its pixel program for a texture whose alpha is only 0 or 1, drawn with
// blending off: the texel where it is opaque, nothing where it is clear, the
// pixels the normal blend gives for such texels.
const char* Shader_TexelCutAffinePixelText();
// The screen copy: the textured vertex kind's position and texture
// coordinates in, the stage-0 texel out, with no matrices, colour, fog or
// alpha test. It draws what the textured pair draws with identity matrices,
// white vertices, fog off and alpha test off.
const char* Shader_CopyVertexText();
const char* Shader_CopyPixelText();
// The copy for a screen texture of the window's own size: one texel a pixel.
