#pragma once
// Grids: fixed-size two-dimensional arrays of values, cell (x, y) at index
// x + y * width, with region, disk and grid-region operations.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "library/ds/Ds_Main.h"
#include "runtime/RValue.h"
#include "runtime/Value_Convert.h"

enum DsGridOperation : int { eDsGrid_Set = 1, eDsGrid_Add = 2, eDsGrid_Multiply = 3 };

class CDS_Grid {
public:
    CDS_Grid(int32_t width, int32_t height);
    ~CDS_Grid();
    CDS_Grid(const CDS_Grid&) = delete;
    CDS_Grid& operator=(const CDS_Grid&) = delete;

    // Releases every cell and makes new storage of 0s (none for a 0 size).
    void Resize(int32_t width, int32_t height);
    // New size keeping the cells that fit both sizes.
    void ResizeKeep(int32_t width, int32_t height);
    RValue* Cell(int32_t x, int32_t y) { return &m_cells[x + int64_t(y) * m_width]; }
    bool Inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
    void SetCell(int32_t x, int32_t y, const RValue* value);
    static void ApplyAt(int operation, RValue* cell, const RValue* value);
    void ApplyChecked(int32_t id, int operation, int32_t x, int32_t y, const RValue* value);
    void ApplyRegion(int operation, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value);
    void ApplyDisk(int operation, double xm, double ym, double r, const RValue* value);
    void ApplyGridRegion(int operation, CDS_Grid* source, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                         int32_t xpos, int32_t ypos);
    void CopyFrom(const CDS_Grid* source);
    void Clear(const RValue* value);
    void SortByColumn(int32_t column, int direction);
    void Shuffle();
    char* WriteToText() const;
    bool ReadFromText(const char* text, bool legacy);

    // The cells of a region or disk in walk order (column by column).
    template <typename F>
    void WalkRegion(int32_t x1, int32_t y1, int32_t x2, int32_t y2, F&& visit);
    template <typename F>
    void WalkDisk(double xm, double ym, double r, F&& visit);

    RValue* m_cells = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
};

template <typename F>
inline void CDS_Grid::WalkRegion(int32_t x1, int32_t y1, int32_t x2, int32_t y2, F&& visit)
{
    const int32_t xa = std::max(0, std::min(x1, x2)), xb = std::min(m_width - 1, std::max(x1, x2));
    const int32_t ya = std::max(0, std::min(y1, y2)), yb = std::min(m_height - 1, std::max(y1, y2));
    for (int32_t x = xa; x <= xb; ++x)
        for (int32_t y = ya; y <= yb; ++y)
            if (!visit(x, y, Cell(x, y))) return;
}

template <typename F>
inline void CDS_Grid::WalkDisk(double xm, double ym, double r, F&& visit)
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

extern DsKindTable<CDS_Grid> g_DsGrids;
// Warnings of the checked accessors (off in release mode).
extern bool g_DsGridWarnings;

// The warning of a write outside the grid (when the warnings are on).
void DsGrid_ReportOutOfBounds(int32_t id, int32_t x, int32_t y, const CDS_Grid* g);
// A new grid in the lowest free slot (no lock); answers its id.
int32_t DsGrid_Create(int32_t width, int32_t height);
// The slot array and its count.
CDS_Grid** Ds_GridTable(int32_t* count);

bool DsGrid_IsLive(int32_t id);
void DsGrid_VisitAll(DsValueVisitor visit);
int DsGrid_LiveCount();
void DsGrid_Shutdown();
