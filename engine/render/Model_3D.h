#pragma once
// 3-D models of older games: a script-built list of drawing commands
// (primitive begins and ends, vertices in eight forms, the six shapes), kept
// as records, saved and loaded as text. A model is replayed through the
// primitive builder once per texture with the graphics recorder listening;
// later draws with that texture send the recorded lists from device buffers.
#include <cstdint>
#include <string>
#include <vector>

#include "render/VertexBuilderM.h"

enum ModelRecordKind : uint32_t {
    MR_Begin = 0,
    MR_End = 1,
    MR_Vertex = 2,
    MR_VertexColour = 3,
    MR_VertexTexture = 4,
    MR_VertexTextureColour = 5,
    MR_VertexNormal = 6,
    MR_VertexNormalColour = 7,
    MR_VertexNormalTexture = 8,
    MR_VertexNormalTextureColour = 9,
    MR_Block = 10,
    MR_Cylinder = 11,
    MR_Cone = 12,
    MR_Ellipsoid = 13,
    MR_Wall = 14,
    MR_Floor = 15,
};

// Ten values; which are integers (colours, the closed flag, step counts)
// follows from the kind.
struct ModelRecord {
    uint32_t kind;
    double a[10];
};

struct D3DVertexBuffer;
// One recorded set: the lists a replay produced for one texture.
struct GraphicsRecorder {
    struct List {
        std::vector<VertexNormal> vertices;
        D3DVertexBuffer* buffer = nullptr;
    };
    uint32_t colour = uint32_t(-2);  // the draw colour its draw-colour vertices hold (0: none)
    intptr_t textureKey = -1;
    D3DTexture* texture = nullptr;
    List triangles, lines, points;
    ~GraphicsRecorder();
    void Record(int32_t kind, int32_t count, const VertexNormal* v);
    void Recolour(uint32_t colour);
    void ReleaseBuffers();
    void Draw(float x, float y, float z);
};

struct Model3D {
    std::vector<ModelRecord> records;
    std::vector<GraphicsRecorder*> sets;
    ~Model3D();
    void Clear();
    void AddRecord(uint32_t kind, std::initializer_list<double> values);
    void Draw(float x, float y, float z, intptr_t texture);
    // The text form: "100", the record count, one line per record.
    std::string SaveText(bool bufferForm) const;
    // False (and the model empty) when the text is refused.
    bool LoadText(const char* text, size_t length);
};

int32_t Model3D_Create();
// The model of that id, or null (outside the table or destroyed).
Model3D* Model3D_Get(int32_t id);
void Model3D_Destroy(int32_t id);
void Model3D_FreeAll();
// Every recorded set's device buffers released (device loss, shutdown); the
// next draw makes them again.
void Model3D_ReleaseBuffers();
