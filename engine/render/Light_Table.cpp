#include "render/Light_Table.h"

#include <cmath>
#include <cstring>

#include "render/StateManagerM.h"
#include "render/StateObjectsM.h"

namespace {
constexpr float kByteToUnit = 0.003921569f;

LightTable MakeTable()
{
    LightTable t = {};
    t.ambient = 0xFFFFFFFFu;
    return t;
}
LightTable s_table = MakeTable();

// What the state manager keeps per light: its lighting constants are built
// from these (a light sits in the directional or the point array by its kind,
// with zero colour while off).
struct DeviceLight {
    float vec[3];
    float range;
    float colour[4];
    int32_t kind;
    bool enabled;
};
DeviceLight s_device[kLightCount] = {};
float s_deviceAmbient[4] = {1, 1, 1, 1};

void ColourUnits(uint32_t colour, float out[4])
{
    out[0] = float(colour & 0xFF) * kByteToUnit;
    out[1] = float((colour >> 8) & 0xFF) * kByteToUnit;
    out[2] = float((colour >> 16) & 0xFF) * kByteToUnit;
    out[3] = 1.0f;
}

void UploadDeviceLights()
{
    LightConstants c = {};
    std::memcpy(c.ambient, s_deviceAmbient, sizeof c.ambient);
    for (int i = 0; i < kLightCount; ++i) {
        const DeviceLight& d = s_device[i];
        LightEntry& e = d.kind == 0 ? c.dir[i] : c.point[i];
        std::memcpy(e.vec, d.vec, sizeof e.vec);
        e.range = d.range;
        if (d.enabled) std::memcpy(e.colour, d.colour, sizeof e.colour);
    }
    StateManager_SetLights(c);
}

bool InRange(int32_t index) { return uint32_t(index) < uint32_t(kLightCount); }
}  // namespace

const LightTable& Light_Table() { return s_table; }

void Light_Reset()
{
    s_table = MakeTable();
    std::memset(s_device, 0, sizeof s_device);
    StateManager_SetAmbient(0xFFFFFFFFu);
}

bool Light_DefineDirection(int32_t index, float dx, float dy, float dz, int32_t colour)
{
    if (!InRange(index)) return false;
    const float len = std::sqrt(dx * dx + dy * dy + dz * dz);
    const float d[4] = {-dx / len, -dy / len, -dz / len, 1.0f};
    std::memcpy(s_table.direction[index], d, sizeof d);
    std::memset(s_table.posRange[index], 0, sizeof s_table.posRange[index]);
    ColourUnits(uint32_t(colour), s_table.colour[index]);
    s_table.kind[index] = 0;
    StateManager_SetDirectionalLight(index, dx / len, dy / len, dz / len, uint32_t(colour) | 0xFF000000u);
    return true;
}

bool Light_DefinePoint(int32_t index, float x, float y, float z, float range, int32_t colour)
{
    if (!InRange(index)) return false;
    std::memset(s_table.direction[index], 0, sizeof s_table.direction[index]);
    const float p[4] = {x, y, z, range};
    std::memcpy(s_table.posRange[index], p, sizeof p);
    s_table.kind[index] = 1;
    ColourUnits(uint32_t(colour), s_table.colour[index]);
    StateManager_SetPointLight(index, x, y, z, range, uint32_t(colour) | 0xFF000000u);
    return true;
}

bool Light_Enable(int32_t index, bool on)
{
    if (!InRange(index)) return false;
    s_table.enabled[index] = on ? 1.0f : 0.0f;
    StateManager_EnableLight(index, on);
    return true;
}

void Light_SetAmbient(uint32_t colour)
{
    s_table.ambient = colour;
    StateManager_SetAmbient(colour);
}

void Light_SetLighting(bool on)
{
    s_table.lighting = on;
    GR_SetLighting(on);
}

void StateManager_SetDirectionalLight(int32_t index, float dx, float dy, float dz, uint32_t colour)
{
    if (!InRange(index)) return;
    DeviceLight& d = s_device[index];
    d = {{dx, dy, dz}, 0.0f, {}, 0, d.enabled};
    ColourUnits(colour, d.colour);
    UploadDeviceLights();
}

void StateManager_SetPointLight(int32_t index, float x, float y, float z, float range, uint32_t colour)
{
    if (!InRange(index)) return;
    DeviceLight& d = s_device[index];
    d = {{x, y, z}, range, {}, 1, d.enabled};
    ColourUnits(colour, d.colour);
    UploadDeviceLights();
}

void StateManager_EnableLight(int32_t index, bool on)
{
    if (!InRange(index)) return;
    s_device[index].enabled = on;
    UploadDeviceLights();
}

void StateManager_SetAmbient(uint32_t colour)
{
    ColourUnits(colour, s_deviceAmbient);
    UploadDeviceLights();
}
