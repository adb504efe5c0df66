#pragma once
// The eight lights (directional or point), the ambient colour and the
// lighting switch of 3-D drawing. Every change goes to two places: the
// engine-side table that user shaders receive, and the lighting constants of
// the state manager that feed the built-in lit program.
#include <cstdint>

constexpr int kLightCount = 8;

struct LightTable {
    float enabled[kLightCount];
    int32_t kind[kLightCount];       // 0 directional, 1 point
    float direction[kLightCount][4]; // directional: the unit direction negated, w = 1
    float posRange[kLightCount][4];  // point: x, y, z, range
    float colour[kLightCount][4];    // red, green, blue / 255, and 1
    uint32_t ambient;                // 0xAABBGGRR
    bool lighting;
};
const LightTable& Light_Table();
// Everything off, the ambient colour opaque white.
void Light_Reset();

// False (and nothing changed) for an index outside 0..7.
bool Light_DefineDirection(int32_t index, float dx, float dy, float dz, int32_t colour);
bool Light_DefinePoint(int32_t index, float x, float y, float z, float range, int32_t colour);
bool Light_Enable(int32_t index, bool on);
void Light_SetAmbient(uint32_t colour);
void Light_SetLighting(bool on);

// The state manager's lighting constants (each marks them for upload).
void StateManager_SetDirectionalLight(int32_t index, float dx, float dy, float dz, uint32_t colour);
void StateManager_SetPointLight(int32_t index, float x, float y, float z, float range, uint32_t colour);
void StateManager_EnableLight(int32_t index, bool on);
void StateManager_SetAmbient(uint32_t colour);
