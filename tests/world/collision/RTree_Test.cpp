// The R-tree on its own: the order of hits that insertions, splits and
// removals leave, removal by a stale rectangle, node recycling, and searches
// checked against a brute-force scan over many random edits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "world/CollisionTree_RTree.h"

namespace {

typedef RTree<intptr_t, int, float, 6, 2> Tree;

struct R {
    int x0, y0, x1, y1;
};

void Insert(Tree& t, intptr_t id, R r)
{
    const int mn[2] = {r.x0, r.y0}, mx[2] = {r.x1, r.y1};
    t.Insert(mn, mx, id);
}

bool Remove(Tree& t, intptr_t id, R r, bool retry)
{
    const int mn[2] = {r.x0, r.y0}, mx[2] = {r.x1, r.y1};
    return t.Remove(mn, mx, id, retry);
}

std::vector<intptr_t> Hits(const Tree& t, R r, int stopAfter = -1)
{
    struct Ctx {
        std::vector<intptr_t> ids;
        int stopAfter;
    } ctx{{}, stopAfter};
    const int mn[2] = {r.x0, r.y0}, mx[2] = {r.x1, r.y1};
    t.Search(mn, mx,
             [](intptr_t id, void* c) {
                 auto* x = static_cast<Ctx*>(c);
                 x->ids.push_back(id);
                 return x->stopAfter < 0 || static_cast<int>(x->ids.size()) < x->stopAfter;
             },
             &ctx);
    return ctx.ids;
}

std::vector<intptr_t> LineHits(const Tree& t, int x1, int y1, int x2, int y2)
{
    std::vector<intptr_t> ids;
    t.SearchLine(x1, y1, x2, y2,
                 [](intptr_t id, void* c) {
                     static_cast<std::vector<intptr_t>*>(c)->push_back(id);
                     return true;
                 },
                 &ids);
    return ids;
}

const R kAll{-100000, -100000, 100000, 100000};

// Checks the structure: covers contain their children, every node but the
// root holds 2 to 6 branches, levels fall by one per step; answers the leaf count.
int Check(const Tree::Node* n, bool isRoot, int level)
{
    EXPECT_EQ(n->level, level);
    EXPECT_LE(n->count, 6);
    if (!isRoot) {
        EXPECT_GE(n->count, 2);
    }
    if (n->level == 0) return n->count;
    int leaves = 0;
    for (int i = 0; i < n->count; ++i) {
        const Tree::Branch& b = n->branch[i];
        const Tree::Node* c = b.child;
        for (int k = 0; k < c->count; ++k) {
            const Tree::Rect& r = c->branch[k].rect;
            EXPECT_TRUE(r.min[0] >= b.rect.min[0] && r.min[1] >= b.rect.min[1] && r.max[0] <= b.rect.max[0] &&
                        r.max[1] <= b.rect.max[1]);
        }
        leaves += Check(c, false, level - 1);
    }
    return leaves;
}

TEST(RTreeTest, LeafKeepsInsertionOrderAndRemovalMovesTheLastEntryIntoTheGap)
{
    Tree t;
    for (intptr_t i = 1; i <= 5; ++i) Insert(t, i, {0, 0, 10, 10});
    EXPECT_EQ(Hits(t, {5, 5, 5, 5}), (std::vector<intptr_t>{1, 2, 3, 4, 5}));
    EXPECT_FALSE(Remove(t, 2, {0, 0, 10, 10}, false));
    EXPECT_EQ(Hits(t, {5, 5, 5, 5}), (std::vector<intptr_t>{1, 5, 3, 4}));
    Insert(t, 6, {0, 0, 10, 10});
    EXPECT_EQ(Hits(t, {5, 5, 5, 5}), (std::vector<intptr_t>{1, 5, 3, 4, 6}));
}

TEST(RTreeTest, OverlapIncludesEveryEdge)
{
    Tree t;
    Insert(t, 1, {10, 10, 20, 20});
    const struct {
        R query;
        bool hit;
    } cases[] = {
        {{20, 20, 30, 30}, true},  {{0, 0, 10, 10}, true},   {{21, 10, 30, 20}, false},
        {{0, 0, 9, 30}, false},    {{15, 21, 15, 40}, false}, {{15, 0, 15, 9}, false},
        {{12, 12, 13, 13}, true},  {{0, 0, 100, 100}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Hits(t, c.query).size(), c.hit ? 1u : 0u) << c.query.x0 << "," << c.query.y0;
}

TEST(RTreeTest, QuadraticSplitDealsTheSeventhEntryByWasteAndGrowth)
{
    // Three boxes at the left, four at the right; the seventh insertion
    // splits the root leaf. The most wasteful pair seeds the groups: box 1
    // (far left) and box 7 (far right), found first among equal waste.
    Tree t;
    const R boxes[] = {{0, 0, 1, 1},     {2, 0, 3, 1},     {100, 0, 101, 1}, {4, 0, 5, 1},
                       {102, 0, 103, 1}, {104, 0, 105, 1}, {106, 0, 107, 1}};
    for (int i = 0; i < 7; ++i) Insert(t, i + 1, boxes[i]);
    ASSERT_EQ(t.Root()->level, 1);
    ASSERT_EQ(t.Root()->count, 2);
    // The split node keeps group 0 (the left boxes in buffer order); the new
    // sibling, appended second, holds the right ones.
    EXPECT_EQ(Hits(t, kAll), (std::vector<intptr_t>{1, 2, 4, 3, 5, 6, 7}));
    const Tree::Rect& left = t.Root()->branch[0].rect;
    EXPECT_EQ(left.min[0], 0);
    EXPECT_EQ(left.max[0], 5);
    // New entries go where the cover grows least: x 50 widens the left cover
    // (0..5) by 46 and the right (100..107) by 50; then x 90 the left
    // (0..51 now) by 40, the right by 10.
    Insert(t, 8, {50, 0, 51, 1});
    Insert(t, 9, {90, 0, 91, 1});
    EXPECT_EQ(Hits(t, kAll), (std::vector<intptr_t>{1, 2, 4, 8, 3, 5, 6, 7, 9}));
}

TEST(RTreeTest, SearchStopsWhenTheVisitorSaysSo)
{
    Tree t;
    for (intptr_t i = 1; i <= 20; ++i) Insert(t, i, {static_cast<int>(i), 0, static_cast<int>(i) + 1, 1});
    const std::vector<intptr_t> all = Hits(t, kAll);
    ASSERT_EQ(all.size(), 20u);
    const std::vector<intptr_t> three = Hits(t, kAll, 3);
    EXPECT_EQ(three, std::vector<intptr_t>(all.begin(), all.begin() + 3));
}

TEST(RTreeTest, StaleRectangleIsRemovedOnlyThroughTheRetryOverTheRootCover)
{
    Tree t;
    for (intptr_t i = 1; i <= 40; ++i) Insert(t, i, {static_cast<int>(10 * i), 0, static_cast<int>(10 * i) + 5, 5});
    // Entry 7 sits at x 70..75; ask for it at a place where it is not.
    EXPECT_TRUE(Remove(t, 7, {300, 50, 310, 60}, false));
    EXPECT_EQ(Hits(t, kAll).size(), 40u);
    EXPECT_FALSE(Remove(t, 7, {300, 50, 310, 60}, true));
    std::vector<intptr_t> rest = Hits(t, kAll);
    EXPECT_EQ(rest.size(), 39u);
    EXPECT_EQ(std::count(rest.begin(), rest.end(), 7), 0);
    EXPECT_TRUE(Remove(t, 7, {70, 0, 75, 5}, true)) << "an absent entry is reported as not found";
}

TEST(RTreeTest, FreedNodesAreHandedOutAgainBeforeTheBlockGrows)
{
    Tree t(4);  // small blocks make the growth visible
    for (intptr_t i = 0; i < 60; ++i) Insert(t, i, {static_cast<int>(i * 3), 0, static_cast<int>(i * 3) + 2, 2});
    const int32_t blocks = t.Pool().blockCount;
    const int32_t next = t.Pool().next;
    EXPECT_GT(blocks, 1);
    for (intptr_t round = 0; round < 5; ++round) {
        for (intptr_t i = 0; i < 60; ++i)
            ASSERT_FALSE(Remove(t, i, {static_cast<int>(i * 3), 0, static_cast<int>(i * 3) + 2, 2}, false));
        EXPECT_EQ(Hits(t, kAll).size(), 0u);
        for (intptr_t i = 0; i < 60; ++i) Insert(t, i, {static_cast<int>(i * 3), 0, static_cast<int>(i * 3) + 2, 2});
    }
    EXPECT_EQ(Hits(t, kAll).size(), 60u);
    // The same insertions after emptying need no more nodes than the first time.
    EXPECT_EQ(t.Pool().blockCount, blocks);
    EXPECT_EQ(t.Pool().next, next);
}

TEST(RTreeTest, RandomEditsMatchABruteForceScanAndKeepTheStructure)
{
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> pos(-500, 500), size(0, 40), pick(0, 99);
    Tree t;
    std::map<intptr_t, R> live;
    intptr_t nextId = 1;
    for (int step = 0; step < 4000; ++step) {
        if (live.empty() || pick(rng) < 60) {
            const int x = pos(rng), y = pos(rng);
            const R r{x, y, x + size(rng), y + size(rng)};
            Insert(t, nextId, r);
            live[nextId++] = r;
        } else {
            auto it = live.begin();
            std::advance(it, std::uniform_int_distribution<size_t>(0, live.size() - 1)(rng));
            ASSERT_FALSE(Remove(t, it->first, it->second, false));
            live.erase(it);
        }
        if (step % 200 != 0) continue;
        EXPECT_EQ(Check(t.Root(), true, t.Root()->level), static_cast<int>(live.size()));
        for (int q = 0; q < 20; ++q) {
            const int x = pos(rng), y = pos(rng);
            const R query{x, y, x + size(rng) * 3, y + size(rng) * 3};
            std::vector<intptr_t> got = Hits(t, query);
            std::set<intptr_t> want;
            for (const auto& [id, r] : live)
                if (!(r.x0 > query.x1 || query.x0 > r.x1 || r.y0 > query.y1 || query.y0 > r.y1)) want.insert(id);
            EXPECT_EQ(std::set<intptr_t>(got.begin(), got.end()), want);
            EXPECT_EQ(got.size(), want.size()) << "an entry was reported twice";
        }
    }
}

TEST(RTreeTest, LineSearchReachesTheBoxesTheLineCrossesAndSkipsTheOnesBesideIt)
{
    Tree t;
    Insert(t, 1, {10, 10, 20, 20});   // on the diagonal
    Insert(t, 2, {40, 0, 50, 5});     // above the diagonal's path at x 40..50
    Insert(t, 3, {-30, -30, -20, -20});  // behind the start
    Insert(t, 4, {60, 60, 70, 70});   // beyond the end
    const struct {
        int x1, y1, x2, y2;
        std::set<intptr_t> want;
    } cases[] = {
        {0, 0, 55, 55, {1}},
        {55, 55, 0, 0, {1}},      // either direction
        {0, 0, 100, 100, {1, 4}},
        {0, 15, 100, 15, {1}},    // horizontal through box 1 only
        {15, -50, 15, 50, {1}},   // vertical
        {45, -10, 45, 2, {2}},
        {-25, -25, -25, -25, {3}},  // a single point inside a box
        {21, 0, 39, 100, {}},
    };
    for (const auto& c : cases) {
        std::vector<intptr_t> got = LineHits(t, c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(std::set<intptr_t>(got.begin(), got.end()), c.want)
            << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2;
    }
}

}  // namespace
