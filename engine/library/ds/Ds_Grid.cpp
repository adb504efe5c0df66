#include "library/ds/Ds_Grid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "library/ds/Ds_Text.h"
#include "runtime/Args.h"
#include "runtime/Console.h"
#include "runtime/Function_Registry.h"
#include "runtime/MemoryManager.h"
#include "runtime/Mutex.h"
#include "runtime/Random.h"
#include "runtime/Script_Error.h"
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

namespace {
void OutOfBounds(int32_t id, int32_t x, int32_t y, const CDS_Grid* g)
{
    if (g_DsGridWarnings)
        g_MainConsole->Output("Grid %d, index out of bounds writing [%d,%d] - size is [%d,%d]\n", id, x, y,
                              g->m_width, g->m_height);
}
}  // namespace

void CDS_Grid::ApplyChecked(int32_t id, int operation, int32_t x, int32_t y, const RValue* value)
{
    if (!Inside(x, y)) return OutOfBounds(id, x, y, this);
    ApplyAt(operation, Cell(x, y), value);
}

template <typename F>
void CDS_Grid::WalkRegion(int32_t x1, int32_t y1, int32_t x2, int32_t y2, F&& visit)
{
    const int32_t xa = std::max(0, std::min(x1, x2)), xb = std::min(m_width - 1, std::max(x1, x2));
    const int32_t ya = std::max(0, std::min(y1, y2)), yb = std::min(m_height - 1, std::max(y1, y2));
    for (int32_t x = xa; x <= xb; ++x)
        for (int32_t y = ya; y <= yb; ++y)
            if (!visit(x, y, Cell(x, y))) return;
}

template <typename F>
void CDS_Grid::WalkDisk(double xm, double ym, double r, F&& visit)
{
    const int32_t xa = std::max(0, Value_TruncToInt32(std::floor(xm - r)));
    const int32_t xb = std::min(m_width - 1, Value_TruncToInt32(std::ceil(xm + r)));
    const int32_t ya = std::max(0, Value_TruncToInt32(std::floor(ym - r)));
    const int32_t yb = std::min(m_height - 1, Value_TruncToInt32(std::ceil(ym + r)));
    for (int32_t x = xa; x <= xb; ++x)
        for (int32_t y = ya; y <= yb; ++y) {
            const double dx = x - xm, dy = y - ym;
            if (dx * dx + dy * dy <= r * r && !visit(x, y, Cell(x, y))) return;
        }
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

// ------------------------------------------------------------ built-ins

namespace {

void ReturnCopy(RValue& result, const RValue* v)
{
    RValue_Free(&result);
    RValue_Copy(&result, v);
}

CDS_Grid* ArgGrid(const RValue* args, int index)
{
    CDS_Grid* g = g_DsGrids.Get(Arg_GetInt32(args, index));
    if (!g) Ds_ReportBadIndex();
    return g;
}

void CheckedOp(int operation, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 4));
    if (CDS_Grid* g = ArgGrid(args, 0))
        g->ApplyChecked(Arg_GetInt32(args, 0), operation, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), &args[3]);
}

void RegionOp(int operation, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 6));
    if (CDS_Grid* g = ArgGrid(args, 0))
        g->ApplyRegion(operation, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3),
                       Arg_GetInt32(args, 4), &args[5]);
}

void DiskOp(int operation, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 5));
    if (CDS_Grid* g = ArgGrid(args, 0))
        g->ApplyDisk(operation, Arg_GetReal(args, 1), Arg_GetReal(args, 2), Arg_GetReal(args, 3), &args[4]);
}

void GridRegionOp(int operation, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 8));
    CDS_Grid* g = ArgGrid(args, 0);
    if (!g) return;
    CDS_Grid* s = ArgGrid(args, 1);
    if (!s) return;
    g->ApplyGridRegion(operation, s, Arg_GetInt32(args, 2), Arg_GetInt32(args, 3), Arg_GetInt32(args, 4),
                       Arg_GetInt32(args, 5), Arg_GetInt32(args, 6), Arg_GetInt32(args, 7));
}

// Best cell of a shape; the warning line names the built-in.
template <typename Walk>
void Extreme(RValue& result, bool maximum, const char* warning, Walk&& walk)
{
    RValue* best = nullptr;
    bool mixed = false;
    walk([&](int32_t, int32_t, RValue* c) {
        if (!best) {
            best = c;
            return true;
        }
        if (g_DsGridWarnings) {
            const bool bs = best->kind == VALUE_STRING, cs = c->kind == VALUE_STRING;
            if ((cs && !bs) || (bs && c->kind != best->kind)) mixed = true;
        }
        const int cmp = Ds_Compare(best, c);
        if (maximum ? cmp < 0 : cmp > 0) best = c;
        return true;
    });
    if (best) ReturnCopy(result, best);
    if (mixed && warning) g_MainConsole->Output("%s", warning);
}

// Mean (or sum) of the cells that are reals.
template <typename Walk>
void RealCells(RValue& result, bool mean, Walk&& walk)
{
    double sum = 0;
    int64_t n = 0;
    walk([&](int32_t, int32_t, RValue* c) {
        if (c->kind == VALUE_REAL) {
            sum += c->val;
            ++n;
        }
        return true;
    });
    Result_SetReal(result, mean ? (n ? sum / double(n) : 0.0) : sum);
}

enum SearchAnswer { eExists, eX, eY };
template <typename Walk>
void Search(RValue& result, SearchAnswer answer, const RValue* value, Walk&& walk)
{
    int32_t fx = -1, fy = -1;
    walk([&](int32_t x, int32_t y, RValue* c) {
        if (Ds_Compare(c, value) != 0) return true;
        fx = x;
        fy = y;
        return false;
    });
    Result_SetReal(result, answer == eExists ? (fx >= 0 ? 1.0 : 0.0) : answer == eX ? fx : fy);
}

#define REGION_WALK(g, args) \
    [&](auto&& v) { g->WalkRegion(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3), Arg_GetInt32(args, 4), v); }
#define DISK_WALK(g, args) \
    [&](auto&& v) { g->WalkDisk(Arg_GetReal(args, 1), Arg_GetReal(args, 2), Arg_GetReal(args, 3), v); }
}  // namespace

void F_DsGridCreate(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 2));
    Result_SetReal(result, DsGrid_Create(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1)));
}

void F_DsGridDestroy(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 1));
    const int32_t id = Arg_GetInt32(args, 0);
    CDS_Grid* g = g_DsGrids.Get(id);
    if (!g) return Ds_ReportBadIndex();
    g_DsGrids.Release(id);
    delete g;
}

void F_DsGridCopy(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 2));
    CDS_Grid* g = ArgGrid(args, 0);
    if (!g) return;
    if (CDS_Grid* s = ArgGrid(args, 1)) g->CopyFrom(s);
}

void F_DsGridResize(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 3));
    if (CDS_Grid* g = ArgGrid(args, 0)) g->ResizeKeep(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2));
}

void F_DsGridWidth(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 1));
    CDS_Grid* g = ArgGrid(args, 0);
    Result_SetReal(result, g ? g->m_width : 0);
}

void F_DsGridHeight(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 1));
    CDS_Grid* g = ArgGrid(args, 0);
    Result_SetReal(result, g ? g->m_height : 0);
}

void F_DsGridClear(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 2));
    if (CDS_Grid* g = ArgGrid(args, 0)) g->Clear(&args[1]);
}

void F_DsGridGet(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 3));
    const int32_t id = Arg_GetInt32(args, 0);
    CDS_Grid* g = ArgGrid(args, 0);
    if (!g) return;
    const int32_t x = Arg_GetInt32(args, 1), y = Arg_GetInt32(args, 2);
    if (!g->Inside(x, y)) {
        OutOfBounds(id, x, y, g);
        RValue_Free(&result);
        RValue_SetUndefined(&result);
        return;
    }
    ReturnCopy(result, g->Cell(x, y));
}

namespace {
// ds_grid_set and its variants: `pre` answers the new value, `post` the old.
void SetCellBuiltin(RValue* result, bool post, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 4));
    const int32_t id = Arg_GetInt32(args, 0);
    CDS_Grid* g = ArgGrid(args, 0);
    if (!g) return;
    const int32_t x = Arg_GetInt32(args, 1), y = Arg_GetInt32(args, 2);
    if (!g->Inside(x, y)) return OutOfBounds(id, x, y, g);
    if (result) ReturnCopy(*result, post ? g->Cell(x, y) : &args[3]);
    g->SetCell(x, y, &args[3]);
}
}  // namespace

void F_DsGridSet(RValue&, CInstance*, CInstance*, int argc, RValue* args) { SetCellBuiltin(nullptr, false, argc, args); }
void F_DsGridSetPre(RValue& result, CInstance*, CInstance*, int argc, RValue* args) { SetCellBuiltin(&result, false, argc, args); }
void F_DsGridSetPost(RValue& result, CInstance*, CInstance*, int argc, RValue* args) { SetCellBuiltin(&result, true, argc, args); }

// Release mode: no messages. A bad id or a cell outside the grid still does
// nothing rather than touch memory outside the table or the storage.
void F_DsGridGetUnchecked(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 3));
    CDS_Grid* g = g_DsGrids.Get(Arg_GetInt32(args, 0));
    const int32_t x = Arg_GetInt32(args, 1), y = Arg_GetInt32(args, 2);
    if (g && g->Inside(x, y)) ReturnCopy(result, g->Cell(x, y));
}

void F_DsGridSetUnchecked(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 4));
    CDS_Grid* g = g_DsGrids.Get(Arg_GetInt32(args, 0));
    const int32_t x = Arg_GetInt32(args, 1), y = Arg_GetInt32(args, 2);
    if (g && g->Inside(x, y)) g->SetCell(x, y, &args[3]);
}

void F_DsGridAdd(RValue&, CInstance*, CInstance*, int argc, RValue* args) { CheckedOp(eDsGrid_Add, argc, args); }
void F_DsGridMultiply(RValue&, CInstance*, CInstance*, int argc, RValue* args) { CheckedOp(eDsGrid_Multiply, argc, args); }
void F_DsGridSetRegion(RValue&, CInstance*, CInstance*, int argc, RValue* args) { RegionOp(eDsGrid_Set, argc, args); }
void F_DsGridAddRegion(RValue&, CInstance*, CInstance*, int argc, RValue* args) { RegionOp(eDsGrid_Add, argc, args); }
void F_DsGridMultiplyRegion(RValue&, CInstance*, CInstance*, int argc, RValue* args) { RegionOp(eDsGrid_Multiply, argc, args); }
void F_DsGridSetDisk(RValue&, CInstance*, CInstance*, int argc, RValue* args) { DiskOp(eDsGrid_Set, argc, args); }
void F_DsGridAddDisk(RValue&, CInstance*, CInstance*, int argc, RValue* args) { DiskOp(eDsGrid_Add, argc, args); }
void F_DsGridMultiplyDisk(RValue&, CInstance*, CInstance*, int argc, RValue* args) { DiskOp(eDsGrid_Multiply, argc, args); }
void F_DsGridSetGridRegion(RValue&, CInstance*, CInstance*, int argc, RValue* args) { GridRegionOp(eDsGrid_Set, argc, args); }
void F_DsGridAddGridRegion(RValue&, CInstance*, CInstance*, int argc, RValue* args) { GridRegionOp(eDsGrid_Add, argc, args); }
void F_DsGridMultiplyGridRegion(RValue&, CInstance*, CInstance*, int argc, RValue* args) { GridRegionOp(eDsGrid_Multiply, argc, args); }

void F_DsGridGetSum(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 5));
    CDS_Grid* g = ArgGrid(args, 0);
    if (!g) return;
    double sum = 0;
    g->WalkRegion(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3), Arg_GetInt32(args, 4),
                  [&](int32_t, int32_t, RValue* c) {
                      // Converted as argument 1 of the built-in, with its errors.
                      sum += Arg_GetReal(c, 0);
                      return true;
                  });
    Result_SetReal(result, sum);
}

void F_DsGridGetMean(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 5));
    if (CDS_Grid* g = ArgGrid(args, 0)) RealCells(result, true, REGION_WALK(g, args));
}

void F_DsGridGetMax(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 5));
    if (CDS_Grid* g = ArgGrid(args, 0))
        Extreme(result, true, "Warning:: ds_grid_get_max called on grid with mix of strings and numerical values\n",
                REGION_WALK(g, args));
}

void F_DsGridGetMin(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 5));
    if (CDS_Grid* g = ArgGrid(args, 0))
        Extreme(result, false, "Warning:: ds_grid_get_min called on grid with mix of strings and numerical values\n",
                REGION_WALK(g, args));
}

void F_DsGridGetDiskSum(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 4));
    if (CDS_Grid* g = ArgGrid(args, 0)) RealCells(result, false, DISK_WALK(g, args));
}

void F_DsGridGetDiskMean(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 4));
    if (CDS_Grid* g = ArgGrid(args, 0)) RealCells(result, true, DISK_WALK(g, args));
}

void F_DsGridGetDiskMax(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 4));
    if (CDS_Grid* g = ArgGrid(args, 0))
        Extreme(result, true,
                "Warning:: ds_grid_get_disk_max called on grid with mix of strings and numerical values\n",
                DISK_WALK(g, args));
}

void F_DsGridGetDiskMin(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 4));
    if (CDS_Grid* g = ArgGrid(args, 0))
        Extreme(result, false,
                "Warning:: ds_grid_get_disk_min called on grid with mix of strings and numerical values\n",
                DISK_WALK(g, args));
}

void F_DsGridValueExists(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 6));
    if (CDS_Grid* g = ArgGrid(args, 0)) Search(result, eExists, &args[5], REGION_WALK(g, args));
}
void F_DsGridValueX(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 6));
    if (CDS_Grid* g = ArgGrid(args, 0)) Search(result, eX, &args[5], REGION_WALK(g, args));
}
void F_DsGridValueY(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 6));
    if (CDS_Grid* g = ArgGrid(args, 0)) Search(result, eY, &args[5], REGION_WALK(g, args));
}
void F_DsGridValueDiskExists(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 5));
    if (CDS_Grid* g = ArgGrid(args, 0)) Search(result, eExists, &args[4], DISK_WALK(g, args));
}
void F_DsGridValueDiskX(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 5));
    if (CDS_Grid* g = ArgGrid(args, 0)) Search(result, eX, &args[4], DISK_WALK(g, args));
}
void F_DsGridValueDiskY(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 5));
    if (CDS_Grid* g = ArgGrid(args, 0)) Search(result, eY, &args[4], DISK_WALK(g, args));
}

void F_DsGridShuffle(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 1));
    if (CDS_Grid* g = ArgGrid(args, 0)) g->Shuffle();
}

void F_DsGridWrite(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 1));
    CDS_Grid* g = ArgGrid(args, 0);
    if (!g) return;
    char* text = g->WriteToText();
    RValue_Free(&result);
    result.flags = 0;
    RValue_InitString(&result, text);
    LX_FREE(text);
}

void F_DsGridRead(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Range(kArgsDsGrid, argc, 2, 3));
    CDS_Grid* g = ArgGrid(args, 0);
    if (!g) return;
    const bool legacy = argc > 2 && Arg_GetInt32(args, 2) > 0;
    g->ReadFromText(Arg_GetString(args, 1), legacy);
}

void F_DsGridSort(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 3));
    if (CDS_Grid* g = ArgGrid(args, 0)) g->SortByColumn(Arg_GetInt32(args, 1), Arg_GetBool(args, 2) ? 1 : -1);
}

void Ds_SetGridAccessors(bool checked)
{
    g_DsGridWarnings = checked;
    Function_Replace("ds_grid_set", checked ? F_DsGridSet : F_DsGridSetUnchecked);
    Function_Replace("ds_grid_get", checked ? F_DsGridGet : F_DsGridGetUnchecked);
}
