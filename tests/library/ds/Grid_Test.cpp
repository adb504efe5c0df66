// Grids: cells, regions, disks, grid regions, aggregates, search, resize,
// sort, text form and the release-mode accessors.
#include <algorithm>

#include "Ds_Support.h"
#include "library/ds/Ds_Grid.h"
#include "runtime/Random.h"

using namespace ds_test;

namespace {
int32_t NewGrid(int w, int h) { return (int32_t)Call("ds_grid_create", {N(w), N(h)}).Num(); }

// Rows joined by "/", cells by "," (numbers %g, strings as they are).
std::string ShowGrid(int32_t id)
{
    CDS_Grid* g = g_DsGrids.Get(id);
    if (!g) return "<none>";
    std::string s;
    for (int y = 0; y < g->m_height; ++y) {
        if (y) s += "/";
        for (int x = 0; x < g->m_width; ++x) {
            if (x) s += ",";
            const RValue* c = g->Cell(x, y);
            if (c->kind == VALUE_STRING) s += RValue_GetStringText(c);
            else {
                char buf[32];
                std::snprintf(buf, sizeof buf, "%.10g", c->val);
                s += buf;
            }
        }
    }
    return s;
}

void Fill(int32_t g, std::vector<std::vector<RValue>> rows)
{
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x) Call("ds_grid_set", {N(g), N(double(x)), N(double(y)), rows[y][x]});
}
}  // namespace

struct GridTest : DsTest {};

TEST_F(GridTest, CellsAndBounds)
{
    const int32_t g = NewGrid(3, 2);
    EXPECT_EQ("0,0,0/0,0,0", ShowGrid(g));
    EXPECT_TRUE(Call("ds_grid_get", {N(g), N(3), N(0)}).IsUndefined());
    EXPECT_NE(std::string::npos, main.text.find("Grid 0, index out of bounds writing [3,0] - size is [3,2]\n"));
    main.text.clear();
    Call("ds_grid_set", {N(g), N(-1), N(0), N(5)});
    EXPECT_NE(std::string::npos, main.text.find("[-1,0]"));
    EXPECT_EQ(4, Call("ds_grid_set_pre", {N(g), N(1), N(1), N(4)}).Num());
    EXPECT_EQ(4, Call("ds_grid_set_post", {N(g), N(1), N(1), N(6)}).Num());
    EXPECT_EQ(6, Call("ds_grid_get", {N(g), N(1), N(1)}).Num());
    EXPECT_EQ(3, Call("ds_grid_width", {N(g)}).Num());
    EXPECT_EQ(2, Call("ds_grid_height", {N(g)}).Num());
    EXPECT_EQ(0, Call("ds_grid_width", {N(9)}).Num());
    Call("ds_grid_destroy", {N(g)});
    Call("ds_grid_destroy", {N(g)});
    EXPECT_EQ(2, TakeBadIndexReports());

    // Release mode: no checks, no lines; back again restores them.
    const int32_t r = NewGrid(2, 2);
    Ds_SetGridAccessors(false);
    main.text.clear();
    EXPECT_TRUE(Call("ds_grid_get", {N(r), N(5), N(5)}).IsUndefined());
    Call("ds_grid_set", {N(r), N(1), N(1), N(3)});
    EXPECT_EQ("", main.text);
    EXPECT_EQ(3, Call("ds_grid_get", {N(r), N(1), N(1)}).Num());
    Ds_SetGridAccessors(true);
    Call("ds_grid_get", {N(r), N(5), N(5)});
    EXPECT_NE(std::string::npos, main.text.find("out of bounds"));
}

TEST_F(GridTest, CellOperations)
{
    const int32_t g = NewGrid(4, 1);
    Fill(g, {{S("a"), N(2), S("x"), N(3)}});
    Call("ds_grid_add", {N(g), N(0), N(0), S("b")});
    Call("ds_grid_add", {N(g), N(1), N(0), S("b")});
    Call("ds_grid_add", {N(g), N(2), N(0), N(2)});
    Call("ds_grid_add", {N(g), N(3), N(0), N(0.5)});
    EXPECT_EQ("ab,b,2,3.5", ShowGrid(g));
    Call("ds_grid_multiply", {N(g), N(0), N(0), N(2)});
    Call("ds_grid_multiply", {N(g), N(2), N(0), S("s")});
    Call("ds_grid_multiply", {N(g), N(3), N(0), N(2)});
    EXPECT_EQ("ab,b,2,7", ShowGrid(g));
}

TEST_F(GridTest, RegionsDisksAndGridRegions)
{
    const int32_t g = NewGrid(3, 3);
    Call("ds_grid_set_region", {N(g), N(5), N(5), N(-2), N(-2), N(1)});
    EXPECT_EQ("1,1,1/1,1,1/1,1,1", ShowGrid(g));
    Call("ds_grid_clear", {N(g), N(0)});
    Call("ds_grid_add_disk", {N(g), N(1), N(1), N(1), N(5)});
    EXPECT_EQ("0,5,0/5,5,5/0,5,0", ShowGrid(g));
    Call("ds_grid_multiply_region", {N(g), N(0), N(0), N(1), N(0), N(3)});
    EXPECT_EQ("0,15,0/5,5,5/0,5,0", ShowGrid(g));

    const int32_t row = NewGrid(3, 1);
    Fill(row, {{S("a"), S("b"), S("c")}});
    Call("ds_grid_set_grid_region", {N(row), N(row), N(0), N(0), N(1), N(0), N(1), N(0)});
    EXPECT_EQ("a,a,b", ShowGrid(row));

    const int32_t big = NewGrid(10, 10), src = NewGrid(10, 10);
    Call("ds_grid_set_region", {N(src), N(0), N(0), N(9), N(9), N(7)});
    Call("ds_grid_set_grid_region", {N(big), N(src), N(0), N(0), N(0), N(1), N(9), N(0)});
    EXPECT_EQ(14, Call("ds_grid_get_sum", {N(big), N(0), N(0), N(9), N(9)}).Num());
    EXPECT_EQ(7, Call("ds_grid_get", {N(big), N(9), N(1)}).Num());
    // A negative position moves the source start instead.
    const int32_t d = NewGrid(2, 1);
    Fill(row, {{N(1), N(2), N(3)}});
    Call("ds_grid_add_grid_region", {N(d), N(row), N(0), N(0), N(2), N(0), N(-1), N(0)});
    EXPECT_EQ("2,3", ShowGrid(d));
}

TEST_F(GridTest, AggregatesAndSearch)
{
    const int32_t g = NewGrid(3, 1);
    Fill(g, {{N(1), N(2), S("abc")}});
    EXPECT_EQ(1.5, Call("ds_grid_get_mean", {N(g), N(0), N(0), N(2), N(0)}).Num());
    Call("ds_grid_get_sum", {N(g), N(0), N(0), N(2), N(0)});
    EXPECT_FALSE(errors().empty());
    errors().clear();
    Fill(g, {{N(1), N(2), S("3")}});
    EXPECT_EQ(6, Call("ds_grid_get_sum", {N(g), N(0), N(0), N(2), N(0)}).Num());
    EXPECT_TRUE(errors().empty());
    main.text.clear();
    EXPECT_EQ("3", Call("ds_grid_get_max", {N(g), N(0), N(0), N(2), N(0)}).Text());
    EXPECT_NE(std::string::npos,
              main.text.find("Warning:: ds_grid_get_max called on grid with mix of strings and numerical values\n"));

    Fill(g, {{N(3), N(3.000000001), N(2)}});
    CDS_Grid* grid = g_DsGrids.Get(g);
    Out best = Call("ds_grid_get_max", {N(g), N(0), N(0), N(2), N(0)});
    EXPECT_EQ(3.0, best.Num());
    EXPECT_EQ(2, Call("ds_grid_get_min", {N(g), N(0), N(0), N(2), N(0)}).Num());
    EXPECT_TRUE(Call("ds_grid_get_max", {N(g), N(5), N(5), N(6), N(6)}).IsUndefined());
    EXPECT_EQ(1, Call("ds_grid_value_exists", {N(g), N(0), N(0), N(2), N(0), N(2)}).Num());
    EXPECT_EQ(2, Call("ds_grid_value_x", {N(g), N(0), N(0), N(2), N(0), N(2)}).Num());
    EXPECT_EQ(0, Call("ds_grid_value_y", {N(g), N(0), N(0), N(2), N(0), N(2)}).Num());
    EXPECT_EQ(-1, Call("ds_grid_value_x", {N(g), N(0), N(0), N(2), N(0), N(9)}).Num());
    EXPECT_EQ(1, Call("ds_grid_value_disk_x", {N(g), N(1), N(0), N(1), N(3.000000001)}).Num() >= 0 ? 1 : 0);
    EXPECT_EQ(8.000000001, Call("ds_grid_get_disk_sum", {N(g), N(1), N(0), N(1)}).Num());
    EXPECT_EQ(0, Call("ds_grid_get_disk_mean", {N(g), N(50), N(50), N(1)}).Num());
    EXPECT_EQ(3, grid->m_width);
}

TEST_F(GridTest, ResizeCopySortShuffleAndText)
{
    const int32_t g = NewGrid(2, 2);
    Fill(g, {{N(1), N(2)}, {N(3), N(4)}});
    Call("ds_grid_resize", {N(g), N(3), N(1)});
    EXPECT_EQ("1,2,0", ShowGrid(g));
    Call("ds_grid_copy", {N(g), N(g)});
    EXPECT_EQ("1,2,0", ShowGrid(g));

    const int32_t s = NewGrid(2, 3);
    Fill(s, {{N(2), S("b")}, {N(3), S("c")}, {N(1), S("a")}});
    Call("ds_grid_sort", {N(s), N(5), N(1)});
    EXPECT_EQ("2,b/3,c/1,a", ShowGrid(s));
    Call("ds_grid_sort", {N(s), N(0), N(1)});
    EXPECT_EQ("1,a/2,b/3,c", ShowGrid(s));
    Call("ds_grid_sort", {N(s), N(1), N(0)});
    EXPECT_EQ("3,c/2,b/1,a", ShowGrid(s));
    // The shuffle draws from the engine's generator, which an earlier test may
    // have left anywhere (and which, never seeded, draws only zeros): seeded
    // here, it moves single cells, keeps every one, and takes width x height
    // x 8 rounds of four draws.
    Random_SetSeed(42);
    Call("ds_grid_shuffle", {N(s)});
    const uint32_t next = Random_Next();
    std::string after = ShowGrid(s);
    EXPECT_NE("3,c/2,b/1,a", after);
    std::string cells = after;
    std::replace(cells.begin(), cells.end(), '/', ',');
    std::vector<std::string> sorted;
    for (size_t from = 0; from <= cells.size();) {
        const size_t comma = std::min(cells.find(',', from), cells.size());
        sorted.push_back(cells.substr(from, comma - from));
        from = comma + 1;
    }
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3", "a", "b", "c"}), sorted);
    Random_SetSeed(42);
    for (int i = 0; i < 2 * 3 * 8 * 4; ++i) Random_Next();
    EXPECT_EQ(Random_Next(), next);

    const int32_t t = NewGrid(2, 1);
    Fill(t, {{N(1), N(2)}});
    Out text = Call("ds_grid_write", {N(t)});
    EXPECT_EQ("5A020000020000000100000000000000000000000000F03F000000000000000000000040", text.Text());
    const int32_t r = NewGrid(5, 5);
    Call("ds_grid_read", {N(r), S(text.Text().c_str())});
    EXPECT_EQ("1,2", ShowGrid(r));
    Call("ds_grid_read", {N(r), S("not a grid")});
    EXPECT_EQ("1,2", ShowGrid(r));
    Call("ds_grid_read", {N(r), S("5A020000FFFFFF7FFFFFFF7F")});  // huge sizes, no cells
    EXPECT_EQ("1,2", ShowGrid(r));
    Call("ds_grid_copy", {N(r), N(s)});
    EXPECT_EQ(ShowGrid(s), ShowGrid(r));
}

TEST_F(GridTest, NativeCreateVisitAndNegativeSizes)
{
    const int32_t g = DsGrid_Create(2, 3);
    int32_t count = 0;
    CDS_Grid** table = Ds_GridTable(&count);
    EXPECT_EQ(1, count);
    EXPECT_EQ(g_DsGrids.Get(g), table[g]);
    static int visited;
    visited = 0;
    DsGrid_VisitAll([](RValue*) { ++visited; });
    EXPECT_EQ(6, visited);
    const int32_t n = NewGrid(-4, 3);
    EXPECT_EQ(0, Call("ds_grid_width", {N(n)}).Num());
    Call("ds_grid_resize", {N(n), N(-1), N(-1)});
    Call("ds_grid_set_region", {N(n), N(0), N(0), N(5), N(5), N(1)});
    EXPECT_EQ(2, DsGrid_LiveCount());
    EXPECT_EQ(1, Call("ds_exists", {N(g), N(eDsType_Grid)}).Num());
}
