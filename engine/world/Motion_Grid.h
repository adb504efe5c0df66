#pragma once
// Motion-planning grids: a room area cut into cells that are free or
// blocked, searched breadth-first for the shortest cell path between two
// points (diagonal steps only where both side cells are free), the result
// written into a path. Grids are kept in a list by index; one search queue
// serves every grid and keeps its storage for the next search.
#include <cstdint>

class CInstance;
class CPath;

class CGrid {
public:
    static constexpr int32_t kFree = 0;
    static constexpr int32_t kBlocked = -1;

    CGrid(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cellWidth, int32_t cellHeight);
    virtual ~CGrid();
    CGrid(const CGrid&) = delete;
    CGrid& operator=(const CGrid&) = delete;

    void ClearAll();
    // Sets cell (h, v); nothing outside the grid.
    void SetCell(int32_t h, int32_t v, int32_t value);
    // The cell's value, -1 outside the grid.
    int32_t GetCell(int32_t h, int32_t v) const;
    // Sets every cell covering the rectangle (clamped to the grid).
    void SetRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t value);
    // Blocks the cells the instance covers; `precise` tests its shape per cell.
    void AddInstance(CInstance* instance, bool precise);
    // The shortest cell path from start to goal written into `path` (straight,
    // open); false, with the path unchanged, when there is none.
    bool FindPath(CPath* path, int32_t xs, int32_t ys, int32_t xg, int32_t yg, bool allowDiagonal);

    int32_t Left() const { return m_left; }
    int32_t Top() const { return m_top; }
    int32_t CellWidth() const { return m_cellWidth; }
    int32_t CellHeight() const { return m_cellHeight; }
    int32_t HCells() const { return m_hcells; }
    int32_t VCells() const { return m_vcells; }

private:
    int32_t Index(int32_t h, int32_t v) const { return v + h * m_vcells; }
    int32_t CellH(int32_t x) const;
    int32_t CellV(int32_t y) const;
    bool Inside(int32_t x, int32_t y) const;
    bool Search(int32_t start, int32_t goal, bool allowDiagonal);
    void Expand(int32_t cell, bool allowDiagonal);
    void WriteBack(CPath* path, int32_t start, int32_t goal, int32_t xs, int32_t ys, int32_t xg, int32_t yg,
                   bool allowDiagonal);
    int32_t Previous(int32_t cell, bool allowDiagonal) const;
    void ResetDistances();

    int32_t m_left, m_top, m_cellWidth, m_cellHeight, m_hcells, m_vcells;
    int32_t* m_cells;  // column by column: index = v + h * vcells
    int32_t m_cellCount;
};

// A new grid in the first empty slot of the list; its index. A grid with a
// non-positive count or cell size is made with no cells.
int32_t Grid_Create(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cellWidth,
                    int32_t cellHeight);
CGrid* Grid_Get(int32_t id);
void Grid_Destroy(int32_t id);
int32_t Grid_CountExisting();
void Grid_FreeAll();
// The capacity of the shared search queue (0 before the first search).
int32_t Grid_QueueCapacity();

// mp_grid_draw fills rectangles through the drawing layer above, which
// installs this; without it the grid draws nothing.
struct GridDrawHooks {
    void (*fillRectangle)(float x1, float y1, float x2, float y2, int32_t colour);
};
void Grid_SetDrawHooks(const GridDrawHooks* hooks);  // null: none
// Draws every cell: blocked red (255), free green (32768).
void Grid_Draw(const CGrid* grid);
