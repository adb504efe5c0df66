#pragma once
// Shader assets: the SHDR chunk read into a table of named shaders, each
// compiled into a shader of the shader layer (or keeping why it could not
// be), and the current shader that draws use in place of the built-in
// programs. Selecting a shader fills its built-in uniforms (matrices,
// lights, ambient colour, lighting switch).
#include <cstdint>
#include <string>
#include <vector>

#include "render/ShaderM.h"

struct WadChunk;

struct ShaderAsset {
    int32_t index = 0;
    const char* name = nullptr;
    int32_t type = 0;
    uint32_t data[8] = {};     // the last two: the vertex and pixel containers
    uint32_t blobs[4][2] = {}; // extended records: kept, not used
    uint32_t references[2] = {};
    std::vector<const char*> attributeNames;
    ShaderContainer vertex, pixel;
    int32_t shader = -1;
    bool hasError = false;
    std::string error;
    int32_t errorKind = 0;  // 0 vertex, 1 pixel
    // The built-in uniforms' indices and the base texture's sampler slot (-1: none).
    int32_t baseTexture = -1, matrices = -1, lightsDirection = -1, lightsPosRange = -1, lightsColour = -1,
            ambientColour = -1, lightingEnabled = -1;
};

// Reads the chunk (every earlier asset freed first); false (failure recorded)
// for a damaged chunk.
bool Shader_Load(const WadChunk& chunk);
// Every asset and shader freed; no shader current.
void Shader_FreeAll();
void Shader_Compile(ShaderAsset* asset);

int32_t Shader_Find(const char* name);
ShaderAsset* Shader_Get(int32_t id);
bool Shader_IsValid(int32_t id);
int32_t Shader_AssetCount();
int32_t Shader_FindUniform(const ShaderAsset* asset, const char* name);
int32_t Shader_FindSampler(const ShaderAsset* asset, const char* name);

// ---- the current shader
void Shader_SetPending(ShaderAsset* asset);
ShaderAsset* Shader_Pending();
ShaderAsset* Shader_Current();
bool Shader_PendingChange();
void Shader_Apply();
// shader_set: id -1 selects no shader; a selection that differs from the
// current shader is applied at once. False for an id naming no asset.
bool Shader_Select(int32_t id);
// shader_reset: the batch drawn, no shader pending, the change applied.
void Shader_Reset();
// The current asset's shader when it has one: draws use it instead of the
// built-in programs.
Shader* Shader_Active();
// The stage the batch binds its texture to: 0, the current shader's
// base-texture sampler, or -1 (left unbound).
int32_t Shader_BaseTextureStage();
// The base texture back on stage 0 until the next shader is applied (the
// drawing states reset of older games).
void Shader_ResetBaseTextureStage();
// The five kept matrices to the current shader's lx_Matrices.
void Shader_SendMatrices();

// Writers of the current shader's uniforms; false for a negative index, no
// current shader or an index past its uniforms.
bool Shader_SetUniformFloats(int32_t index, int32_t count, const float* values);
bool Shader_SetUniformInts(int32_t index, int32_t count, const int32_t* values);
bool Shader_SetUniformMatrices(int32_t index, int32_t count, const float* matrices);
bool Shader_SetUniformF4(int32_t index, int32_t count, const double* values);
bool Shader_SetUniformI4(int32_t index, int32_t count, const double* values);
