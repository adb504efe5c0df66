#include "datafile/DataFile_Vector.h"

#include "datafile/ByteWriter.h"

namespace datafile {

namespace {

void PutMatrix(CByteWriter& w, const float* m)
{
    for (int i = 0; i < 6; ++i) w.PutF32(m[i]);
    w.PutF32(0), w.PutF32(0);
}

void PutFill(CByteWriter& w, const SVectorFill& f, uint32_t format)
{
    w.PutI32(f.kind);
    if (f.kind == 1) {
        w.Put32(f.colour);
    } else if (f.kind == 2) {
        w.PutI32(f.gradientKind);
        if (format >= 8) w.PutI32(f.pageEntry);
        PutMatrix(w, f.matrix);
        w.Put32(0);
        w.Put32(uint32_t(f.stops.size()));
        for (const SVectorStop& s : f.stops) w.Put32(s.ratio), w.Put32(s.colour);
    } else if (f.kind == 3) {
        w.PutI32(f.bitmapKind);
        w.PutI32(f.bitmapId);
        PutMatrix(w, f.matrix);
        w.Put32(0);
    }
}

void PutFloats(CByteWriter& w, const std::vector<float>& v)
{
    for (float f : v) w.PutF32(f);
}
void PutIndices(CByteWriter& w, const std::vector<uint16_t>& v)
{
    for (uint16_t i : v) w.Put32(i);
}

void PutSubshape(CByteWriter& w, const SVectorSubshape& s, uint32_t format)
{
    w.Put32(0);
    w.PutI32(s.fill), w.PutI32(s.line);
    w.Put32(uint32_t(s.fillPoints.size() / 2)), w.Put32(0), w.Put32(uint32_t(s.fillTriangles.size() / 3));
    w.Put32(uint32_t(s.linePoints.size() / 2)), w.Put32(uint32_t(s.lineTriangles.size() / 3));
    if (format >= 5) w.Put32(uint32_t(s.fillEdges.size() / 2)), w.Put32(uint32_t(s.fillOffsets.size() / 2));
    if (format >= 6) w.Put32(uint32_t(s.lineEdges.size() / 2)), w.Put32(uint32_t(s.lineOffsets.size() / 2));
    PutFloats(w, s.fillPoints);
    PutIndices(w, s.fillTriangles);
    PutFloats(w, s.linePoints);
    PutIndices(w, s.lineTriangles);
    if (format >= 5) PutIndices(w, s.fillEdges), PutFloats(w, s.fillOffsets);
    if (format >= 6) PutIndices(w, s.lineEdges), PutFloats(w, s.lineOffsets);
}

void PutItem(CByteWriter& w, const SVectorItem& item, uint32_t format)
{
    w.PutI32(item.kind), w.PutI32(item.id);
    if (item.kind == 1) {
        for (int i = 0; i < 4; ++i) w.Put32(0);
        w.Put32(uint32_t(item.groups.size()));
        for (const SVectorGroup& g : item.groups) {
            w.Put32(uint32_t(g.fills.size())), w.Put32(uint32_t(g.lineColours.size()));
            w.Put32(uint32_t(g.subshapes.size()));
            for (const SVectorFill& f : g.fills) PutFill(w, f, format);
            for (uint32_t c : g.lineColours) w.Put32(c);
            for (const SVectorSubshape& s : g.subshapes) PutSubshape(w, s, format);
        }
    } else if (item.kind == 2) {
        w.PutI32(item.bitmapKind), w.PutI32(item.width), w.PutI32(item.height);
        if (format >= 8) return w.PutI32(item.pageEntry);
        w.Put32(uint32_t(item.image.size())), w.Put32(uint32_t(item.alpha.size())), w.Put32(uint32_t(item.palette.size()));
        w.PutBytes(item.image.data(), item.image.size());
        w.PutBytes(item.alpha.data(), item.alpha.size());
        w.PutBytes(item.palette.data(), item.palette.size());
        w.Align(4);
    }
}

void PutObject(CByteWriter& w, const SVectorObject& o)
{
    w.PutI32(o.id), w.PutI32(o.item), w.PutI32(o.depth), w.PutI32(o.clipDepth);
    // Stored blue, green, red, alpha.
    for (int k : {2, 1, 0, 3}) w.PutI32(o.multiply[k]);
    for (int k : {2, 1, 0, 3}) w.PutI32(o.add[k]);
    for (int i = 0; i < 4; ++i) w.PutF32(0);
    for (float f : o.matrix) w.PutF32(f);
    for (int i = 0; i < 3; ++i) w.Put32(0);
}

} // namespace

std::vector<uint8_t> Vector_Write(const SVectorData& d)
{
    CByteWriter w;
    const uint32_t tables = uint32_t(d.jpegTables.size());
    if (d.format == 4) {
        w.Put32(tables);
    } else {
        w.Put32(tables | 0x80000000u);
        w.Put32(d.format);
    }
    w.PutBytes(d.jpegTables.data(), d.jpegTables.size());
    w.Align(4);
    w.Put32(uint32_t(d.items.size()));
    for (const SVectorItem& item : d.items) PutItem(w, item, d.format);
    w.Put32(0), w.Put32(uint32_t(d.frames.size()));
    w.PutF32(d.minX), w.PutF32(d.maxX), w.PutF32(d.minY), w.PutF32(d.maxY);
    w.Put32(uint32_t(d.masks.size())), w.PutI32(d.width), w.PutI32(d.height);
    for (const SVectorFrame& f : d.frames) {
        w.Put32(uint32_t(f.objects.size()));
        w.PutF32(f.minX), w.PutF32(f.maxX), w.PutF32(f.minY), w.PutF32(f.maxY);
        for (const SVectorObject& o : f.objects) PutObject(w, o);
    }
    for (const std::vector<uint8_t>& m : d.masks) {
        w.Put32(uint32_t(m.size()));
        w.PutBytes(m.data(), m.size());
        w.Align(4);
    }
    return w.Bytes();
}

std::vector<uint8_t> Vector_Section(uint32_t version, const std::vector<uint32_t>& entries, const SVectorData& data)
{
    CByteWriter w;
    w.Put32(version);
    if (version >= 8) {
        w.Put32(uint32_t(entries.size()));
        for (uint32_t e : entries) w.Put32(e);
    }
    const std::vector<uint8_t> body = Vector_Write(data);
    w.PutBytes(body.data(), body.size());
    return w.Bytes();
}

} // namespace datafile
