#include "render/Model_3D.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "render/Draw_State.h"
#include "render/Primitive_3D.h"
#include "render/StateManagerM.h"
#include "render/Texture_QuadHandles.h"
#include "render/Texture_Table.h"
#include "render/Transform_Stack.h"
#include "render/Window_Views.h"

namespace {
std::vector<Model3D*> s_models;
GraphicsRecorder* s_recording = nullptr;

void RecordInto(int32_t kind, int32_t count, const VertexNormal* v)
{
    if (s_recording) s_recording->Record(kind, count, v);
}

bool TakesDrawColour(uint32_t kind)
{
    return kind == MR_Vertex || kind == MR_VertexTexture || kind == MR_VertexNormal ||
           kind == MR_VertexNormalTexture || kind >= MR_Block;
}

bool IsIntegerValue(uint32_t kind, int i)
{
    switch (kind) {
    case MR_VertexColour: return i == 3;
    case MR_VertexTextureColour: return i == 5;
    case MR_VertexNormalColour: return i == 6;
    case MR_VertexNormalTextureColour: return i == 8;
    case MR_Cylinder:
    case MR_Cone: return i >= 8;
    case MR_Ellipsoid: return i == 8;
    default: return false;
    }
}

// Values read from a model text may be anything: integers outside the 32-bit
// range (and NaN) become 0 rather than an undefined conversion.
int32_t ToInt32(double d) { return d > -2147483649.0 && d < 2147483648.0 ? int32_t(d) : 0; }

float Fl(const ModelRecord& r, int i) { return float(r.a[i]); }
int32_t In(const ModelRecord& r, int i) { return ToInt32(r.a[i]); }

// One record through the primitive builder.
void Replay(const ModelRecord& r, intptr_t texture)
{
    const uint32_t draw = GR_Prim_DrawColour();
    switch (r.kind) {
    case MR_Begin: GR_Prim_Begin(In(r, 0), texture); break;
    case MR_End: GR_Prim_End(); break;
    case MR_Vertex: GR_Prim_AddVertex(Fl(r, 0), Fl(r, 1), Fl(r, 2), 0, 0, 0, draw, 0, 0); break;
    case MR_VertexColour:
        GR_Prim_AddVertex(Fl(r, 0), Fl(r, 1), Fl(r, 2), 0, 0, 0, GR_Prim_GivenColour(In(r, 3), Fl(r, 4)), 0, 0);
        break;
    case MR_VertexTexture: GR_Prim_AddVertex(Fl(r, 0), Fl(r, 1), Fl(r, 2), 0, 0, 0, draw, Fl(r, 3), Fl(r, 4)); break;
    case MR_VertexTextureColour:
        GR_Prim_AddVertex(Fl(r, 0), Fl(r, 1), Fl(r, 2), 0, 0, 0, GR_Prim_GivenColour(In(r, 5), Fl(r, 6)), Fl(r, 3),
                          Fl(r, 4));
        break;
    case MR_VertexNormal:
        GR_Prim_AddVertex(Fl(r, 0), Fl(r, 1), Fl(r, 2), Fl(r, 3), Fl(r, 4), Fl(r, 5), draw, 0, 0);
        break;
    case MR_VertexNormalColour:
        GR_Prim_AddVertex(Fl(r, 0), Fl(r, 1), Fl(r, 2), Fl(r, 3), Fl(r, 4), Fl(r, 5),
                          GR_Prim_GivenColour(In(r, 6), Fl(r, 7)), 0, 0);
        break;
    case MR_VertexNormalTexture:
        GR_Prim_AddVertex(Fl(r, 0), Fl(r, 1), Fl(r, 2), Fl(r, 3), Fl(r, 4), Fl(r, 5), draw, Fl(r, 6), Fl(r, 7));
        break;
    case MR_VertexNormalTextureColour:
        GR_Prim_AddVertex(Fl(r, 0), Fl(r, 1), Fl(r, 2), Fl(r, 3), Fl(r, 4), Fl(r, 5),
                          GR_Prim_GivenColour(In(r, 8), Fl(r, 9)), Fl(r, 6), Fl(r, 7));
        break;
    case MR_Block:
        GR_DrawBlock(Fl(r, 0), Fl(r, 1), Fl(r, 2), Fl(r, 3), Fl(r, 4), Fl(r, 5), texture, Fl(r, 6), Fl(r, 7));
        break;
    case MR_Cylinder:
        GR_DrawCylinder(Fl(r, 0), Fl(r, 1), Fl(r, 2), Fl(r, 3), Fl(r, 4), Fl(r, 5), texture, Fl(r, 6), Fl(r, 7),
                        In(r, 8) != 0, In(r, 9));
        break;
    case MR_Cone:
        GR_DrawCone(Fl(r, 0), Fl(r, 1), Fl(r, 2), Fl(r, 3), Fl(r, 4), Fl(r, 5), texture, Fl(r, 6), Fl(r, 7),
                    In(r, 8) != 0, In(r, 9));
        break;
    case MR_Ellipsoid:
        GR_DrawEllipsoid(Fl(r, 0), Fl(r, 1), Fl(r, 2), Fl(r, 3), Fl(r, 4), Fl(r, 5), texture, Fl(r, 6), Fl(r, 7),
                         In(r, 8));
        break;
    case MR_Wall:
        GR_DrawWall(Fl(r, 0), Fl(r, 1), Fl(r, 2), Fl(r, 3), Fl(r, 4), Fl(r, 5), texture, Fl(r, 6), Fl(r, 7));
        break;
    case MR_Floor:
        GR_DrawFloor(Fl(r, 0), Fl(r, 1), Fl(r, 2), Fl(r, 3), Fl(r, 4), Fl(r, 5), texture, Fl(r, 6), Fl(r, 7));
        break;
    default: break;
    }
}

// The device texture a draw's texture value names: none for -1, a page
// entry's page texture, a texture id's texture; other values none.
D3DTexture* DeviceTexture(intptr_t texture)
{
    if (texture == -1) return nullptr;
    if (const TexturePageEntry* e = TPE_FromValue(uintptr_t(texture))) return Texture_GetD3DTexture(TPE_TextureId(e));
    if (texture >= 0 && texture <= INT32_MAX && Texture_Exists(int32_t(texture)))
        return Texture_GetD3DTexture(int32_t(texture));
    return nullptr;
}

// A set recorded for a texture id stays usable while the id's device
// texture is the one it was recorded with.
bool SetStillValid(const GraphicsRecorder* set, intptr_t texture)
{
    if (texture == -1 || TPE_FromValue(uintptr_t(texture))) return true;
    return texture >= 0 && texture <= INT32_MAX && Texture_Exists(int32_t(texture)) &&
           Texture_GetD3DTexture(int32_t(texture)) == set->texture;
}

void Append(GraphicsRecorder::List& list, const VertexNormal& a) { list.vertices.push_back(a); }

// Splits the text into lines at CR, LF or NUL, skipping empty ones.
std::vector<std::string> Lines(const char* text, size_t length)
{
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i <= length; ++i) {
        const char c = i < length ? text[i] : '\n';
        if (c == '\r' || c == '\n' || c == '\0') {
            if (!line.empty()) lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    return lines;
}
}  // namespace

// ---------------------------------------------------------------- recorder

GraphicsRecorder::~GraphicsRecorder() { ReleaseBuffers(); }

void GraphicsRecorder::Record(int32_t kind, int32_t count, const VertexNormal* v)
{
    switch (kind) {
    case PR_LINELIST:
        for (int32_t i = 0; i < count; ++i) Append(lines, v[i]);
        break;
    case PR_LINESTRIP:
        for (int32_t i = 0; i + 1 < count; ++i) Append(lines, v[i]), Append(lines, v[i + 1]);
        break;
    case PR_TRIANGLELIST:
        for (int32_t i = 0; i < count; ++i) Append(triangles, v[i]);
        break;
    case PR_TRIANGLESTRIP:
        for (int32_t i = 0; i + 2 < count; ++i) {
            if (i % 2 == 0) Append(triangles, v[i]), Append(triangles, v[i + 1]), Append(triangles, v[i + 2]);
            else Append(triangles, v[i + 2]), Append(triangles, v[i + 1]), Append(triangles, v[i]);
        }
        break;
    case PR_TRIANGLEFAN:
        for (int32_t k = 1; k + 1 < count; ++k) Append(triangles, v[0]), Append(triangles, v[k]), Append(triangles, v[k + 1]);
        break;
    default:
        for (int32_t i = 0; i < count; ++i) Append(points, v[i]);
        break;
    }
}

void GraphicsRecorder::ReleaseBuffers()
{
    for (List* l : {&triangles, &lines, &points}) {
        D3DVertexBuffer_Release(l->buffer);
        l->buffer = nullptr;
    }
}

void GraphicsRecorder::Recolour(uint32_t drawColour)
{
    if (colour & 1) return;
    const uint32_t c = drawColour & ~1u;
    for (List* l : {&triangles, &lines, &points})
        for (VertexNormal& v : l->vertices)
            if (v.colour == colour) v.colour = c;
    ReleaseBuffers();
    colour = c;
}

void GraphicsRecorder::Draw(float x, float y, float z)
{
    Matrix saved, moved, t;
    GR_GetMatrix(kMatrixWorld, &saved);
    Matrix_BuildTranslation(&t, x, y, z);
    Matrix_Multiply(&moved, &t, &saved);
    GR_TransformSet(&moved);
    const bool repeat = GR_GetTextureRepeat();
    GR_SetTextureRepeat(true);
    const struct {
        List* list;
        int32_t type;
    } lists[] = {{&triangles, PR_TRIANGLELIST}, {&lines, PR_LINELIST}, {&points, PR_POINTLIST}};
    for (const auto& l : lists) {
        const uint32_t n = uint32_t(l.list->vertices.size());
        if (n == 0) continue;
        if (!l.list->buffer) l.list->buffer = D3DVertexBuffer_Create(kVertexNormal, 36, n, l.list->vertices.data());
        if (l.list->buffer) GR_DrawVertexBuffer(l.type, n, 0, kVertexNormal, texture, l.list->buffer);
    }
    GR_SetTextureRepeat(repeat);
    GR_TransformSet(&saved);
}

// ---------------------------------------------------------------- model

Model3D::~Model3D() { Clear(); }

void Model3D::Clear()
{
    records.clear();
    records.shrink_to_fit();
    for (GraphicsRecorder* s : sets) delete s;
    sets.clear();
}

void Model3D::AddRecord(uint32_t kind, std::initializer_list<double> values)
{
    ModelRecord r = {kind, {}};
    int i = 0;
    for (double v : values)
        if (i < 10) r.a[i++] = v;
    records.push_back(r);
}

void Model3D::Draw(float x, float y, float z, intptr_t texture)
{
    GraphicsRecorder* set = nullptr;
    for (size_t i = 0; i < sets.size() && !set; ++i) {
        if (sets[i]->textureKey != texture) continue;
        if (SetStillValid(sets[i], texture)) {
            set = sets[i];
        } else {
            delete sets[i];
            sets.erase(sets.begin() + long(i));
            break;
        }
    }
    const uint32_t drawColour = Draw_GetColour() & ~1u;
    if (set) {
        if (set->colour != 1 && set->colour != drawColour) set->Recolour(drawColour);
        set->Draw(x, y, z);
        return;
    }
    set = new GraphicsRecorder();
    set->colour = drawColour;
    set->textureKey = texture;
    set->texture = DeviceTexture(texture);
    sets.push_back(set);
    s_recording = set;
    GR_Prim_SetRecorder(RecordInto);
    bool drawColourUsed = false;
    for (const ModelRecord& r : records) {
        Replay(r, texture);
        drawColourUsed = drawColourUsed || TakesDrawColour(r.kind);
    }
    GR_Prim_SetRecorder(nullptr);
    s_recording = nullptr;
    if (!drawColourUsed) set->colour = 0;
    set->Draw(x, y, z);
}

std::string Model3D::SaveText(bool bufferForm) const
{
    std::string out = "100\n" + std::to_string(records.size()) + "\n";
    char line[64];
    for (const ModelRecord& r : records) {
        out += std::to_string(r.kind);
        for (double v : r.a) {
            std::snprintf(line, sizeof line, bufferForm ? " %.4f" : " %10.4f", v);
            out += line;
        }
        out += "\n";
    }
    return out;
}

// The count line is checked against the record lines that follow: only
// records that are present are made, and lines past the count are ignored.
bool Model3D::LoadText(const char* text, size_t length)
{
    Clear();
    const std::vector<std::string> lines = Lines(text, length);
    if (lines.empty() || lines[0] != "100") return false;
    long count = lines.size() > 1 ? std::strtol(lines[1].c_str(), nullptr, 10) : 0;
    const long present = long(lines.size()) - 2;
    if (count > present) count = present;
    for (long i = 0; i < count; ++i) {
        int kind = 0;
        double a[10] = {};
        std::sscanf(lines[size_t(i + 2)].c_str(), "%d %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf", &kind, &a[0], &a[1],
                    &a[2], &a[3], &a[4], &a[5], &a[6], &a[7], &a[8], &a[9]);
        ModelRecord r = {uint32_t(kind), {}};
        for (int j = 0; j < 10; ++j) r.a[j] = IsIntegerValue(r.kind, j) ? double(ToInt32(a[j])) : double(float(a[j]));
        records.push_back(r);
    }
    return true;
}

// ---------------------------------------------------------------- table

int32_t Model3D_Create()
{
    for (size_t i = 0; i < s_models.size(); ++i)
        if (!s_models[i]) {
            s_models[i] = new Model3D();
            return int32_t(i);
        }
    s_models.push_back(new Model3D());
    return int32_t(s_models.size() - 1);
}

Model3D* Model3D_Get(int32_t id)
{
    return id >= 0 && size_t(id) < s_models.size() ? s_models[size_t(id)] : nullptr;
}

void Model3D_Destroy(int32_t id)
{
    Model3D* m = Model3D_Get(id);
    if (!m) return;
    delete m;
    s_models[size_t(id)] = nullptr;
}

void Model3D_FreeAll()
{
    for (Model3D* m : s_models) delete m;
    s_models.clear();
}

void Model3D_ReleaseBuffers()
{
    for (Model3D* m : s_models)
        if (m)
            for (GraphicsRecorder* set : m->sets) set->ReleaseBuffers();
}
