#pragma once
// The shader layer: script shaders made from the vertex and pixel containers
// of the data file, each with its constant buffers (CPU copies uploaded once
// per draw when changed), uniform and sampler tables, vertex attributes and a
// cache of input layouts per vertex kind. Device objects are released on
// device loss and made again from the kept containers.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Gfx_Device.h"

// A parsed shader container: its tables and its program text. Offsets inside
// the container are relative to its start; every table and name must lie
// inside the bytes it was read from.
struct ShaderContainer {
    struct Buffer {
        std::string name;
        uint32_t slot, bytes;
    };
    struct Uniform {
        std::string name;
        uint32_t buffer, offset, bytes, cls, columns, rows, elements;
    };
    struct Sampler {
        std::string name;
        uint32_t slot;
    };
    struct Attribute {
        std::string semantic;
        uint32_t index;
    };
    uint32_t firstWord = 0;
    std::vector<Buffer> buffers;
    std::vector<Uniform> uniforms;
    std::vector<Sampler> samplers;
    std::vector<Attribute> attributes;
    std::vector<uint8_t> code;
};
// False when a count, an offset or a name leaves the `available` bytes.
bool ShaderContainer_Parse(const uint8_t* data, size_t available, ShaderContainer* out);

// Semantic usage codes.
enum ShaderUsage : int32_t {
    SU_Invalid = 0, SU_Position, SU_Colour, SU_Normal, SU_TexCoord, SU_BlendWeight, SU_BlendIndices, SU_PSize,
    SU_Tangent, SU_Binormal, SU_TessFactor, SU_PositionT, SU_Fog, SU_Depth
};
// The usage of a semantic name; names other than the twelve parsed ones count
// as texture coordinates.
int32_t Shader_UsageOf(const char* semantic);
const char* Shader_SemanticOf(int32_t usage);

struct ShaderConstantBuffer {
    uint32_t slot, bytes;
    int32_t stage;  // 0 vertex, 1 pixel
    std::vector<uint8_t> cpu;
    gfx::Handle buffer;
    bool dirty;
};
struct ShaderUniform {
    std::string name;
    int32_t buffer;
    uint32_t offset, bytes, cls, columns, rows, elements;
};
struct ShaderSampler {
    std::string name;
    uint32_t slot;
    int32_t stage;
};
struct ShaderAttribute {
    int32_t usage;
    uint32_t index;
};
struct ShaderLayout {
    int32_t kind;
    gfx::Handle layout;  // 0 when none could be made
};

struct Shader {
    gfx::Handle vs = 0, ps = 0;
    ShaderContainer vertex, pixel;
    std::vector<ShaderConstantBuffer> buffers;  // the vertex container's, then the pixel container's
    std::vector<ShaderSampler> samplers;
    std::vector<ShaderUniform> uniforms;
    std::vector<ShaderAttribute> attributes;
    std::vector<ShaderLayout> layouts;
    int32_t lastLayout = -1;
};

// The new shader's index; -1 when the vertex shader cannot be made, -2 when
// the pixel shader cannot (nothing is kept then).
int32_t Shader_Create(const ShaderContainer& vertex, const ShaderContainer& pixel, uint32_t flags);
Shader* Shader_At(int32_t index);
int32_t Shader_Count();
// Writes `bytes` bytes of data into the uniform's CPU copy. `matrixTranspose`
// turns whole 4 x 4 matrices of a matrix-class uniform (shaders of type 1).
bool Shader_SetUniform(Shader* shader, int32_t index, const void* data, uint32_t bytes, bool matrixTranspose);
// Uploads the changed constant buffers and binds them all to their slots.
void Shader_BindConstants(Shader* shader);
// The input layout for drawing a vertex kind (a format id, or the built-in
// kinds 16, 24 and 36) with the shader; 0 when none can be made.
gfx::Handle Shader_GetInputLayout(Shader* shader, int32_t kind);
// Device loss: every shader's device objects and tables go; the containers
// stay for Shader_RecreateAll.
void Shader_ReleaseAll();
void Shader_RecreateAll();
// Every shader freed (the table empties).
void Shader_DestroyAll();
