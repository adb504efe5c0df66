#include "world/Motion_Grid.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "assets/Sprite_Class.h"
#include "runtime/MemoryManager.h"
#include "world/Instance.h"
#include "world/Instance_Geometry.h"
#include "world/Path_Class.h"

namespace {

// The search queue shared by every grid: a ring of cell indices whose
// capacity is a power of two, 4096 at first use, doubled (order kept) when
// full, never freed.
struct SearchQueue {
    int32_t* cells = nullptr;
    int32_t capacity = 0;
    int32_t head = 0;
    int32_t tail = 0;

    bool Empty() const { return head == tail; }
    void Clear() { head = tail = 0; }
    void Grow()
    {
        const int32_t bigger = capacity ? capacity * 2 : 4096;
        auto* fresh = static_cast<int32_t*>(LX_ALLOC_NOCLEAR(sizeof(int32_t) * static_cast<size_t>(bigger)));
        int32_t n = 0;
        for (int32_t i = head; i != tail; i = (i + 1) & (capacity - 1)) fresh[n++] = cells[i];
        if (cells) LX_FREE(cells);
        cells = fresh;
        capacity = bigger;
        head = 0;
        tail = n;
    }
    void Push(int32_t cell)
    {
        if (capacity == 0 || ((tail + 1) & (capacity - 1)) == head) Grow();
        cells[tail] = cell;
        tail = (tail + 1) & (capacity - 1);
    }
    int32_t Pop()
    {
        const int32_t cell = cells[head];
        head = (head + 1) & (capacity - 1);
        return cell;
    }
};
SearchQueue s_queue;

std::vector<CGrid*> s_grids;

int32_t Div(int32_t a, int32_t b) { return b != 0 ? a / b : 0; }
}  // namespace

CGrid::CGrid(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cellWidth, int32_t cellHeight)
    : m_left(left), m_top(top), m_cellWidth(cellWidth), m_cellHeight(cellHeight), m_hcells(0), m_vcells(0),
      m_cells(nullptr), m_cellCount(0)
{
    const int64_t count = int64_t(hcells) * vcells;
    if (hcells <= 0 || vcells <= 0 || cellWidth <= 0 || cellHeight <= 0 || count > INT32_MAX / 4) return;
    m_hcells = hcells;
    m_vcells = vcells;
    m_cellCount = static_cast<int32_t>(count);
    m_cells = static_cast<int32_t*>(LX_ALLOC(sizeof(int32_t) * static_cast<size_t>(m_cellCount)));
}

CGrid::~CGrid()
{
    if (m_cells) LX_FREE(m_cells);
}

void CGrid::ClearAll()
{
    if (m_cells) memset(m_cells, 0, sizeof(int32_t) * static_cast<size_t>(m_cellCount));
}

void CGrid::SetCell(int32_t h, int32_t v, int32_t value)
{
    if (h >= 0 && v >= 0 && h < m_hcells && v < m_vcells) m_cells[Index(h, v)] = value;
}

int32_t CGrid::GetCell(int32_t h, int32_t v) const
{
    if (h < 0 || v < 0 || h >= m_hcells || v >= m_vcells) return kBlocked;
    return m_cells[Index(h, v)];
}

// Truncating division, then clamped into the grid.
int32_t CGrid::CellH(int32_t x) const
{
    return std::clamp(Div(x - m_left, m_cellWidth), 0, std::max(m_hcells - 1, 0));
}

int32_t CGrid::CellV(int32_t y) const
{
    return std::clamp(Div(y - m_top, m_cellHeight), 0, std::max(m_vcells - 1, 0));
}

bool CGrid::Inside(int32_t x, int32_t y) const
{
    return x >= m_left && int64_t(x) < m_left + int64_t(m_hcells) * m_cellWidth && y >= m_top &&
           int64_t(y) < m_top + int64_t(m_vcells) * m_cellHeight;
}

void CGrid::SetRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t value)
{
    if (!m_cells) return;
    const int32_t h1 = CellH(std::min(x1, x2)), h2 = CellH(std::max(x1, x2));
    const int32_t v1 = CellV(std::min(y1, y2)), v2 = CellV(std::max(y1, y2));
    for (int32_t h = h1; h <= h2; ++h)
        for (int32_t v = v1; v <= v2; ++v) m_cells[Index(h, v)] = value;
}

void CGrid::AddInstance(CInstance* instance, bool precise)
{
    if (!m_cells || !instance) return;
    if (instance->m_instFlags & INSTANCE_FLAG_BBOX_DIRTY) Compute_BoundingBox(instance, true);
    const CSprite* sprite = Instance_MaskSprite(instance);
    const bool direct = !precise && (instance->m_maskIndex >= 0 || !(sprite && sprite->m_rotatedRect));
    const BoundingBox& b = instance->m_bbox;
    for (int32_t h = CellH(b.left); h <= CellH(b.right); ++h) {
        for (int32_t v = CellV(b.top); v <= CellV(b.bottom); ++v) {
            int32_t& cell = m_cells[Index(h, v)];
            if (direct) {
                cell = kBlocked;
                continue;
            }
            if (cell == kBlocked) continue;
            const float x1 = static_cast<float>(m_left + h * m_cellWidth);
            const float y1 = static_cast<float>(m_top + v * m_cellHeight);
            if (instance->CollisionRectangle(x1, y1, x1 + m_cellWidth - 1, y1 + m_cellHeight - 1, true))
                cell = kBlocked;
        }
    }
}

// ---------------------------------------------------------------- the search

bool CGrid::FindPath(CPath* path, int32_t xs, int32_t ys, int32_t xg, int32_t yg, bool allowDiagonal)
{
    if (!m_cells || !path || !Inside(xs, ys) || !Inside(xg, yg)) return false;
    const int32_t start = Index(CellH(xs), CellV(ys)), goal = Index(CellH(xg), CellV(yg));
    if (m_cells[start] == kBlocked || m_cells[goal] == kBlocked) return false;
    const bool found = Search(start, goal, allowDiagonal);
    if (found) WriteBack(path, start, goal, xs, ys, xg, yg, allowDiagonal);
    ResetDistances();
    return found;
}

bool CGrid::Search(int32_t start, int32_t goal, bool allowDiagonal)
{
    s_queue.Clear();
    m_cells[start] = 1;
    s_queue.Push(start);
    while (!s_queue.Empty()) {
        const int32_t cell = s_queue.Pop();
        if (cell == goal) return true;
        Expand(cell, allowDiagonal);
    }
    return false;
}

// Queues the free neighbours of a cell with its distance plus one: the sides
// first, then the diagonals whose two side cells were both free.
void CGrid::Expand(int32_t cell, bool allowDiagonal)
{
    const int32_t h = cell / m_vcells, v = cell % m_vcells;
    const int32_t w = m_cells[cell] + 1;
    auto isFree = [this](int32_t hh, int32_t vv) {
        return hh >= 0 && vv >= 0 && hh < m_hcells && vv < m_vcells && m_cells[Index(hh, vv)] == kFree;
    };
    const bool left = isFree(h - 1, v), right = isFree(h + 1, v), up = isFree(h, v - 1), down = isFree(h, v + 1);
    auto visit = [this, w](int32_t hh, int32_t vv) {
        m_cells[Index(hh, vv)] = w;
        s_queue.Push(Index(hh, vv));
    };
    if (left) visit(h - 1, v);
    if (right) visit(h + 1, v);
    if (up) visit(h, v - 1);
    if (down) visit(h, v + 1);
    if (!allowDiagonal) return;
    if (left && down && isFree(h - 1, v + 1)) visit(h - 1, v + 1);
    if (left && up && isFree(h - 1, v - 1)) visit(h - 1, v - 1);
    if (right && down && isFree(h + 1, v + 1)) visit(h + 1, v + 1);
    if (right && up && isFree(h + 1, v - 1)) visit(h + 1, v - 1);
}

// The neighbour one step nearer the start. A diagonal is taken only between
// two unblocked side cells, as the search itself moves, so the path never
// cuts a blocked corner.
int32_t CGrid::Previous(int32_t cell, bool allowDiagonal) const
{
    const int32_t h = cell / m_vcells, v = cell % m_vcells;
    const int32_t want = m_cells[cell] - 1;
    auto at = [this](int32_t hh, int32_t vv) { return GetCell(hh, vv); };
    const int32_t sides[4][2] = {{h - 1, v}, {h + 1, v}, {h, v - 1}, {h, v + 1}};
    for (const auto& s : sides)
        if (at(s[0], s[1]) == want) return Index(s[0], s[1]);
    if (!allowDiagonal) return -1;
    const int32_t diagonals[4][2] = {{h - 1, v + 1}, {h + 1, v + 1}, {h - 1, v - 1}, {h + 1, v - 1}};
    for (const auto& d : diagonals)
        if (at(d[0], d[1]) == want && at(d[0], v) != kBlocked && at(h, d[1]) != kBlocked) return Index(d[0], d[1]);
    return -1;
}

// The goal, the centres of the cells walked back to the start, and the start,
// handed to the path once in start-to-goal order as one straight open curve.
void CGrid::WriteBack(CPath* path, int32_t start, int32_t goal, int32_t xs, int32_t ys, int32_t xg, int32_t yg,
                      bool allowDiagonal)
{
    std::vector<PathPoint> points;
    points.reserve(static_cast<size_t>(m_cells[goal]) + 1);
    points.push_back(PathPoint{static_cast<float>(xg), static_cast<float>(yg), 100});
    for (int32_t cell = goal == start ? start : Previous(goal, allowDiagonal); cell >= 0 && cell != start;
         cell = Previous(cell, allowDiagonal)) {
        const int32_t h = cell / m_vcells, v = cell % m_vcells;
        points.push_back(PathPoint{static_cast<float>(m_left + h * m_cellWidth + m_cellWidth / 2),
                                   static_cast<float>(m_top + v * m_cellHeight + m_cellHeight / 2), 100});
    }
    points.push_back(PathPoint{static_cast<float>(xs), static_cast<float>(ys), 100});
    std::reverse(points.begin(), points.end());
    path->LoadFromData(0, false, path->GetPrecision(), points.data(), static_cast<int32_t>(points.size()));
}

void CGrid::ResetDistances()
{
    for (int32_t i = 0; i < m_cellCount; ++i)
        if (m_cells[i] > 0) m_cells[i] = kFree;
}

// ---------------------------------------------------------------- the list

int32_t Grid_Create(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cellWidth,
                    int32_t cellHeight)
{
    auto* grid = new CGrid(left, top, hcells, vcells, cellWidth, cellHeight);
    for (size_t i = 0; i < s_grids.size(); ++i) {
        if (!s_grids[i]) {
            s_grids[i] = grid;
            return static_cast<int32_t>(i);
        }
    }
    s_grids.push_back(grid);
    return static_cast<int32_t>(s_grids.size()) - 1;
}

CGrid* Grid_Get(int32_t id)
{
    if (id < 0 || id >= static_cast<int32_t>(s_grids.size())) return nullptr;
    return s_grids[static_cast<size_t>(id)];
}

void Grid_Destroy(int32_t id)
{
    if (!Grid_Get(id)) return;
    delete s_grids[static_cast<size_t>(id)];
    s_grids[static_cast<size_t>(id)] = nullptr;
}

int32_t Grid_CountExisting()
{
    return static_cast<int32_t>(std::count_if(s_grids.begin(), s_grids.end(), [](CGrid* g) { return g != nullptr; }));
}

void Grid_FreeAll()
{
    for (CGrid* g : s_grids) delete g;
    s_grids.clear();
}

int32_t Grid_QueueCapacity() { return s_queue.capacity; }

// ---------------------------------------------------------------- drawing

namespace {
GridDrawHooks s_drawHooks = {nullptr};
}  // namespace

void Grid_SetDrawHooks(const GridDrawHooks* hooks) { s_drawHooks = hooks ? *hooks : GridDrawHooks{nullptr}; }

void Grid_Draw(const CGrid* grid)
{
    if (!grid || !s_drawHooks.fillRectangle) return;
    const int32_t w = grid->CellWidth(), h = grid->CellHeight();
    for (int32_t i = 0; i < grid->HCells(); ++i) {
        for (int32_t j = 0; j < grid->VCells(); ++j) {
            const float x = static_cast<float>(grid->Left() + i * w), y = static_cast<float>(grid->Top() + j * h);
            const int32_t colour = grid->GetCell(i, j) == CGrid::kBlocked ? 255 : 32768;
            s_drawHooks.fillRectangle(x, y, x + static_cast<float>(w), y + static_cast<float>(h), colour);
        }
    }
}
