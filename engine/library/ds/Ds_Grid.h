#pragma once
// Grids: fixed-size two-dimensional arrays of values, cell (x, y) at index
// x + y * width, with region, disk and grid-region operations.
#include <cstdint>

#include "library/ds/Ds_Main.h"
#include "runtime/RValue.h"

class CInstance;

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

extern DsKindTable<CDS_Grid> g_DsGrids;
// Warnings of the checked accessors (off in release mode).
extern bool g_DsGridWarnings;

// A new grid in the lowest free slot (no lock); answers its id.
int32_t DsGrid_Create(int32_t width, int32_t height);
// The slot array and its count.
CDS_Grid** Ds_GridTable(int32_t* count);
// Binds the checked (true) or unchecked ds_grid_get / ds_grid_set and turns
// the grid warnings on or off with them.
void Ds_SetGridAccessors(bool checked);

bool DsGrid_IsLive(int32_t id);
void DsGrid_VisitAll(DsValueVisitor visit);
int DsGrid_LiveCount();
void DsGrid_Shutdown();

#define DS_GRID_BUILTIN(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
DS_GRID_BUILTIN(F_DsGridCreate);
DS_GRID_BUILTIN(F_DsGridDestroy);
DS_GRID_BUILTIN(F_DsGridCopy);
DS_GRID_BUILTIN(F_DsGridResize);
DS_GRID_BUILTIN(F_DsGridWidth);
DS_GRID_BUILTIN(F_DsGridHeight);
DS_GRID_BUILTIN(F_DsGridClear);
DS_GRID_BUILTIN(F_DsGridSet);
DS_GRID_BUILTIN(F_DsGridSetPre);
DS_GRID_BUILTIN(F_DsGridSetPost);
DS_GRID_BUILTIN(F_DsGridAdd);
DS_GRID_BUILTIN(F_DsGridMultiply);
DS_GRID_BUILTIN(F_DsGridSetRegion);
DS_GRID_BUILTIN(F_DsGridAddRegion);
DS_GRID_BUILTIN(F_DsGridMultiplyRegion);
DS_GRID_BUILTIN(F_DsGridSetDisk);
DS_GRID_BUILTIN(F_DsGridAddDisk);
DS_GRID_BUILTIN(F_DsGridMultiplyDisk);
DS_GRID_BUILTIN(F_DsGridSetGridRegion);
DS_GRID_BUILTIN(F_DsGridAddGridRegion);
DS_GRID_BUILTIN(F_DsGridMultiplyGridRegion);
DS_GRID_BUILTIN(F_DsGridGet);
DS_GRID_BUILTIN(F_DsGridGetSum);
DS_GRID_BUILTIN(F_DsGridGetMax);
DS_GRID_BUILTIN(F_DsGridGetMin);
DS_GRID_BUILTIN(F_DsGridGetMean);
DS_GRID_BUILTIN(F_DsGridGetDiskSum);
DS_GRID_BUILTIN(F_DsGridGetDiskMax);
DS_GRID_BUILTIN(F_DsGridGetDiskMin);
DS_GRID_BUILTIN(F_DsGridGetDiskMean);
DS_GRID_BUILTIN(F_DsGridValueExists);
DS_GRID_BUILTIN(F_DsGridValueX);
DS_GRID_BUILTIN(F_DsGridValueY);
DS_GRID_BUILTIN(F_DsGridValueDiskExists);
DS_GRID_BUILTIN(F_DsGridValueDiskX);
DS_GRID_BUILTIN(F_DsGridValueDiskY);
DS_GRID_BUILTIN(F_DsGridShuffle);
DS_GRID_BUILTIN(F_DsGridWrite);
DS_GRID_BUILTIN(F_DsGridRead);
DS_GRID_BUILTIN(F_DsGridSort);
DS_GRID_BUILTIN(F_DsGridGetUnchecked);
DS_GRID_BUILTIN(F_DsGridSetUnchecked);
#undef DS_GRID_BUILTIN
