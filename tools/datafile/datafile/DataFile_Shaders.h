#pragma once
// The SHDR chunk: shader records, each with a vertex and a pixel program in a
// container of their own (the program's GLSL text and its tables of constant
// buffers, uniforms, samplers and vertex inputs). The engine takes a
// uniform's byte offset and its buffer's size from the linked program when
// the device can tell them; the tables' own values stand otherwise.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "datafile/DataFile.h"

struct json_object;

namespace datafile {

struct SShaderProgram {
    struct Buffer {
        std::string name;
        uint32_t slot = 0, bytes = 0;
    };
    struct Uniform {
        std::string name;
        uint32_t buffer = 0, offset = 0, bytes = 0, cls = 0, columns = 1, rows = 1, elements = 0;
    };
    struct Sampler {
        std::string name;
        uint32_t slot = 0;
    };
    struct Attribute {
        std::string semantic;
        uint32_t index = 0;
    };
    std::string code;
    std::vector<Buffer> buffers;
    std::vector<Uniform> uniforms;
    std::vector<Sampler> samplers;
    std::vector<Attribute> attributes;
};

struct SShader {
    bool empty = false;  // a slot of offset 0
    std::string name;
    uint32_t type = 2;
    std::vector<std::string> attributes;
    // Either program may be missing; a text in place of one is the message
    // of a program that could not be made.
    std::optional<SShaderProgram> vertex, pixel;
    std::optional<std::string> vertexMessage, pixelMessage;
};

// The chunk's bytes with offsets from its content start, and the positions
// of those offsets (a chunk placed at file offset B adds B to each).
std::vector<uint8_t> Shaders_WriteChunk(const std::vector<SShader>& shaders, std::vector<uint32_t>* relocations);
// Adds the chunk, its offsets made file offsets for the file as it stands:
// add shaders after the file's other content (raw chunks added later go
// after this one and move nothing).
void Shaders_Add(CDataFileBuilder& builder, const std::vector<SShader>& shaders);

// The manifest key "shaders":
//   [null | {name, type, attributes [name], vertex, pixel}] where vertex and
//   pixel are {file (GLSL), buffers [{name, slot, bytes}], uniforms [{name,
//   buffer, offset, bytes, class, columns, rows, elements}], samplers [{name,
//   slot}], attributes [{semantic, index}]} or a text (a program that could
//   not be made: its message). File names are relative to `dir`.
bool Shaders_FromManifest(json_object* value, const std::filesystem::path& dir, CDataFileBuilder& builder,
                          std::string& error);

} // namespace datafile
