#include "library/ds/Ds_Grid.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "library/ds/Ds_Text.h"
#include "runtime/Console.h"
#include "runtime/MemoryManager.h"
#include "runtime/Mutex.h"
#include "runtime/Random.h"
#include "runtime/Stream.h"
#include "runtime/Value_Convert.h"

DsKindTable<CDS_Grid> g_DsGrids;
bool g_DsGridWarnings = true;

namespace {
constexpr int32_t kGridVersion = 602;
constexpr int32_t kGridVersionEarlier = 601;

void FillZero(RValue* cells, int64_t n)
{
    for (int64_t i = 0; i < n; ++i) RValue_InitReal(&cells[i], 0.0);
}
}  // namespace

CDS_Grid::CDS_Grid(int32_t width, int32_t height) { Resize(width, height); }

CDS_Grid::~CDS_Grid() { Resize(0, 0); }

// Negative sizes act as 0: the storage is never addressed with them.
void CDS_Grid::Resize(int32_t width, int32_t height)
{
    const int64_t old = int64_t(m_width) * m_height;
    for (int64_t i = 0; i < old; ++i) RValue_Free(&m_cells[i]);
    width = std::max(width, 0);
    height = std::max(height, 0);
    m_width = width;
    m_height = height;
    const int64_t n = int64_t(width) * height;
    if (n == 0) {
        if (m_cells) LX_FREE(m_cells);
        m_cells = nullptr;
        return;
    }
    m_cells = static_cast<RValue*>(LX_REALLOC(m_cells, sizeof(RValue) * size_t(n)));
    FillZero(m_cells, n);
}

void CDS_Grid::ResizeKeep(int32_t width, int32_t height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    const int64_t n = int64_t(width) * height;
    RValue* cells = n ? static_cast<RValue*>(LX_ALLOC_NOCLEAR(sizeof(RValue) * size_t(n))) : nullptr;
    FillZero(cells, n);
    const int32_t w = std::min(width, m_width), h = std::min(height, m_height);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) RValue_Copy(&cells[x + int64_t(y) * width], Cell(x, y));
    const int64_t old = int64_t(m_width) * m_height;
    for (int64_t i = 0; i < old; ++i) RValue_Free(&m_cells[i]);
    if (m_cells) LX_FREE(m_cells);
    m_cells = cells;
    m_width = width;
    m_height = height;
}

void CDS_Grid::SetCell(int32_t x, int32_t y, const RValue* value) { ApplyAt(eDsGrid_Set, Cell(x, y), value); }

void CDS_Grid::ApplyAt(int operation, RValue* cell, const RValue* value)
{
    const bool cellString = cell->kind == VALUE_STRING, valueString = value->kind == VALUE_STRING;
    switch (operation) {
    case eDsGrid_Set: {
        RValue copy;
        RValue_Copy(&copy, value);
        RValue_Free(cell);
        *cell = copy;
        return;
    }
    case eDsGrid_Add:
        if (cellString && valueString) {
            char text[1024];
            const char* a = RValue_GetStringText(cell);
            const char* b = RValue_GetStringText(value);
            std::snprintf(text, sizeof text, "%s%s", a ? a : "", b ? b : "");
            RValue_Free(cell);
            cell->flags = 0;
            RValue_InitString(cell, text);
            return;
        }
        if (cellString || valueString) return ApplyAt(eDsGrid_Set, cell, value);
        break;
    case eDsGrid_Multiply:
        if (cellString || valueString) return;
        break;
    default: return;
    }
    const double a = cell->kind == VALUE_REAL ? cell->val : RValue_GetReal(cell);
    const double b = value->kind == VALUE_REAL ? value->val : RValue_GetReal(value);
    RValue_Free(cell);
    cell->val = operation == eDsGrid_Add ? a + b : a * b;
    cell->kind = VALUE_REAL;
}

void DsGrid_ReportOutOfBounds(int32_t id, int32_t x, int32_t y, const CDS_Grid* g)
{
    if (g_DsGridWarnings)
        g_MainConsole->Output("Grid %d, index out of bounds writing [%d,%d] - size is [%d,%d]\n", id, x, y,
                              g->m_width, g->m_height);
}

void CDS_Grid::ApplyChecked(int32_t id, int operation, int32_t x, int32_t y, const RValue* value)
{
    if (!Inside(x, y)) return DsGrid_ReportOutOfBounds(id, x, y, this);
    ApplyAt(operation, Cell(x, y), value);
}

void CDS_Grid::ApplyRegion(int operation, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value)
{
    WalkRegion(x1, y1, x2, y2, [&](int32_t, int32_t, RValue* c) {
        ApplyAt(operation, c, value);
        return true;
    });
}

void CDS_Grid::ApplyDisk(int operation, double xm, double ym, double r, const RValue* value)
{
    WalkDisk(xm, ym, r, [&](int32_t, int32_t, RValue* c) {
        ApplyAt(operation, c, value);
        return true;
    });
}

void CDS_Grid::ApplyGridRegion(int operation, CDS_Grid* source, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                               int32_t xpos, int32_t ypos)
{
    int64_t sx0 = std::max(0, std::min(x1, x2)), sx1 = std::min(source->m_width - 1, std::max(x1, x2));
    int64_t sy0 = std::max(0, std::min(y1, y2)), sy1 = std::min(source->m_height - 1, std::max(y1, y2));
    int64_t px = xpos, py = ypos;
    if (px < 0) {
        sx0 -= px;
        px = 0;
    }
    if (py < 0) {
        sy0 -= py;
        py = 0;
    }
    if (sx1 - sx0 + px > m_width - 1) sx1 = sx0 + m_width - 1 - px;
    if (sy1 - sy0 + py > m_height - 1) sy1 = sy0 + m_height - 1 - py;
    if (sx1 < sx0 || sy1 < sy0) return;
    const bool xDown = px > sx0, yDown = py > sy0;
    for (int64_t i = 0; i <= sx1 - sx0; ++i) {
        const int64_t x = xDown ? sx1 - i : sx0 + i;
        for (int64_t j = 0; j <= sy1 - sy0; ++j) {
            const int64_t y = yDown ? sy1 - j : sy0 + j;
            const int64_t dx = px + x - sx0, dy = py + y - sy0;
            if (!source->Inside(int32_t(x), int32_t(y)) || !Inside(int32_t(dx), int32_t(dy))) continue;
            // A copy of the source cell: it may be the destination cell itself.
            RValue v;
            RValue_Copy(&v, source->Cell(int32_t(x), int32_t(y)));
            ApplyAt(operation, Cell(int32_t(dx), int32_t(dy)), &v);
            RValue_Free(&v);
        }
    }
}

void CDS_Grid::CopyFrom(const CDS_Grid* source)
{
    if (source == this) return;
    Resize(source->m_width, source->m_height);
    const int64_t n = int64_t(m_width) * m_height;
    for (int64_t i = 0; i < n; ++i) RValue_Copy(&m_cells[i], &source->m_cells[i]);
}

void CDS_Grid::Clear(const RValue* value)
{
    for (int32_t x = 0; x < m_width; ++x)
        for (int32_t y = 0; y < m_height; ++y) SetCell(x, y, value);
}

void CDS_Grid::SortByColumn(int32_t column, int direction)
{
    if (column < 0 || column >= m_width || m_height < 2) return;
    std::vector<int32_t> rows(static_cast<size_t>(m_height));
    for (int32_t i = 0; i < m_height; ++i) rows[size_t(i)] = i;
    // Merge sort: the comparison is not a strict order across unrelated kinds,
    // which an introsort may not be given safely.
    std::stable_sort(rows.begin(), rows.end(), [&](int32_t a, int32_t b) {
        return Ds_Compare(Cell(column, a), Cell(column, b)) * direction < 0;
    });
    const int64_t n = int64_t(m_width) * m_height;
    auto* cells = static_cast<RValue*>(LX_ALLOC_NOCLEAR(sizeof(RValue) * size_t(n)));
    for (int32_t y = 0; y < m_height; ++y)
        std::memcpy(&cells[int64_t(y) * m_width], &m_cells[int64_t(rows[size_t(y)]) * m_width],
                    sizeof(RValue) * size_t(m_width));
    LX_FREE(m_cells);
    m_cells = cells;
}

void CDS_Grid::Shuffle()
{
    const int64_t rounds = int64_t(m_width) * m_height * 8;
    for (int64_t i = 0; i < rounds; ++i) {
        const int32_t x1 = int32_t(Random_Int(m_width)), x2 = int32_t(Random_Int(m_width));
        const int32_t y1 = int32_t(Random_Int(m_height)), y2 = int32_t(Random_Int(m_height));
        if (x1 == x2 && y1 == y2) continue;
        if (!Inside(x1, y1) || !Inside(x2, y2)) continue;
        RValue a, b;
        RValue_Copy(&a, Cell(x1, y1));
        RValue_Copy(&b, Cell(x2, y2));
        SetCell(x1, y1, &b);
        SetCell(x2, y2, &a);
        RValue_Free(&a);
        RValue_Free(&b);
    }
}

char* CDS_Grid::WriteToText() const
{
    CStream s;
    s.WriteInt32(kGridVersion);
    s.WriteInt32(m_width);
    s.WriteInt32(m_height);
    for (int32_t x = 0; x < m_width; ++x)
        for (int32_t y = 0; y < m_height; ++y) DsStream_WriteValue(&s, &m_cells[x + int64_t(y) * m_width]);
    return DsStream_ToText(&s);
}

bool CDS_Grid::ReadFromText(const char* text, bool legacy)
{
    CStream s;
    DsStream_FromText(&s, text);
    const int32_t version = s.ReadInt32();
    if (version != kGridVersion && version != kGridVersionEarlier) return false;
    const DsValueLayout layout = DsStream_LayoutFor(version, kGridVersionEarlier, legacy);
    const int32_t width = s.ReadInt32(), height = s.ReadInt32();
    if (width < 0 || height < 0 || !DsStream_CountFits(&s, int64_t(width) * height, layout)) {
        DsStream_ReportDamaged("grid");
        return false;
    }
    Resize(width, height);
    for (int32_t x = 0; x < width; ++x)
        for (int32_t y = 0; y < height; ++y)
            if (!DsStream_ReadValue(Cell(x, y), &s, layout)) {
                DsStream_ReportDamaged("grid");
                Resize(width, height);
                return false;
            }
    return true;
}

// ------------------------------------------------------------ table

int32_t DsGrid_Create(int32_t width, int32_t height) { return g_DsGrids.Add(new CDS_Grid(width, height)); }

CDS_Grid** Ds_GridTable(int32_t* count)
{
    *count = g_DsGrids.count;
    return reinterpret_cast<CDS_Grid**>(g_DsGrids.slots);
}

bool DsGrid_IsLive(int32_t id) { return g_DsGrids.Get(id) != nullptr; }

void DsGrid_VisitAll(DsValueVisitor visit)
{
    MutexLock lock(Ds_Mutex());
    for (int32_t i = 0; i < g_DsGrids.count; ++i)
        if (CDS_Grid* g = g_DsGrids.Get(i))
            for (int32_t y = 0; y < g->m_height; ++y)
                for (int32_t x = 0; x < g->m_width; ++x) visit(g->Cell(x, y));
}

int DsGrid_LiveCount() { return g_DsGrids.LiveCount(); }

void DsGrid_Shutdown()
{
    for (int32_t i = 0; i < g_DsGrids.count; ++i) {
        CDS_Grid* g = g_DsGrids.Get(i);
        g_DsGrids.Release(i);
        delete g;
    }
    g_DsGrids.Reset();
}
