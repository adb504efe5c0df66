#pragma once
// An R-tree (Guttman, quadratic split) over integer rectangles, with nodes
// from a block pool recycled through a free list. The collision tree uses
// RTree<CInstance*, int, float, 6, 2>.
//
// The order in which a search reports its hits follows from the order of the
// insertions and removals: branches are appended, a removed entry is replaced
// by its node's last one, and a split deals the branches out in a fixed way.
// Game code sees that order (collision events and query results), so none of
// these rules may change.
#include <cstdint>
#include <cstring>

#include "runtime/MemoryManager.h"

template <class DATA, class ELEM, class ELEMREAL, int MAXNODES, int MINNODES>
class RTree {
    static_assert(MAXNODES > MINNODES && MINNODES > 0, "bad fill");

public:
    struct Rect {
        ELEM min[2];
        ELEM max[2];
    };
    struct Node;
    struct Branch {
        Rect rect;
        Node* child;  // internal nodes
        DATA data;    // leaf entries
    };
    struct Node {
        int32_t count;  // branches in use
        int32_t level;  // 0 leaf, -1 freshly handed out
        Branch branch[MAXNODES];
        bool IsInternal() const { return level > 0; }
    };

    // Nodes come from zero-filled blocks that live as long as the tree; a freed
    // node goes on a free list threaded through its first bytes.
    struct NodePool {
        int32_t nodesPerBlock;
        Node** blocks;
        int32_t blockCount;
        int32_t next;  // next node not yet handed out in the newest block
        Node* freeList;

        explicit NodePool(int32_t perBlock)
            : nodesPerBlock(perBlock), blocks(nullptr), blockCount(1), next(0), freeList(nullptr)
        {
            blocks = static_cast<Node**>(LX_ALLOC(sizeof(Node*)));
            blocks[0] = NewBlock();
        }
        ~NodePool()
        {
            for (int32_t i = 0; i < blockCount; ++i) LX_FREE(blocks[i]);
            LX_FREE(blocks);
        }
        NodePool(const NodePool&) = delete;
        NodePool& operator=(const NodePool&) = delete;

        Node* NewBlock() { return static_cast<Node*>(LX_ALLOC(sizeof(Node) * static_cast<size_t>(nodesPerBlock))); }
        Node* Take()
        {
            Node* n;
            if (freeList) {
                n = freeList;
                memcpy(&freeList, n, sizeof freeList);
            } else {
                if (next >= nodesPerBlock) {
                    next = 0;
                    blocks = static_cast<Node**>(LX_REALLOC(blocks, sizeof(Node*) * static_cast<size_t>(blockCount + 1)));
                    blocks[blockCount++] = NewBlock();
                }
                n = &blocks[blockCount - 1][next++];
            }
            n->count = 0;
            n->level = -1;
            return n;
        }
        void Give(Node* n) { memcpy(n, &freeList, sizeof freeList), freeList = n; }
    };

    typedef bool (*Visitor)(DATA data, void* context);

    explicit RTree(int32_t nodesPerBlock = 1024) : m_pool(nodesPerBlock)
    {
        m_root = m_pool.Take();
        m_root->level = 0;
    }
    virtual ~RTree() = default;  // the pool frees every block at once

    static void* operator new(size_t size) { return LX_ALLOC(size); }
    static void operator delete(void* p) { LX_FREE(p); }

    void Insert(const ELEM min[2], const ELEM max[2], const DATA& data)
    {
        Branch b;
        b.rect = MakeRect(min, max);
        b.child = nullptr;
        b.data = data;
        InsertAtLevel(b, &m_root, 0);
    }

    // True when the entry was not found (also after the retry, when asked,
    // over the root's cover).
    bool Remove(const ELEM min[2], const ELEM max[2], const DATA& data, bool retryWithCover)
    {
        const Rect r = MakeRect(min, max);
        if (!RemoveRect(r, data)) return false;
        if (!retryWithCover) return true;
        return RemoveRect(Cover(m_root), data);
    }

    // Visits every leaf entry whose rectangle meets the rectangle (edges
    // included), depth first in branch order; a visitor answering false ends
    // the search. Answers the number of entries visited.
    int32_t Search(const ELEM min[2], const ELEM max[2], Visitor visit, void* context) const
    {
        const Rect r = MakeRect(min, max);
        int32_t found = 0;
        SearchRec(m_root, r, &found, visit, context);
        return found;
    }

    // As Search, for the rectangles a line from (x1, y1) to (x2, y2) may pass through.
    int32_t SearchLine(ELEM x1, ELEM y1, ELEM x2, ELEM y2, Visitor visit, void* context) const
    {
        Line l;
        ELEM sx = x1, sy = y1, ex = x2, ey = y2;
        if (x1 >= x2) {  // the left end first; the second end when level
            sx = x2, sy = y2, ex = x1, ey = y1;
        }
        l.sx = static_cast<ELEMREAL>(sx);
        l.sy = static_cast<ELEMREAL>(sy);
        const ELEMREAL dx = static_cast<ELEMREAL>(ex) - l.sx, dy = static_cast<ELEMREAL>(ey) - l.sy;
        l.ex = l.sx + dx;
        l.ey = l.sy + dy;
        int32_t found = 0;
        SearchLineRec(m_root, l, &found, visit, context);
        return found;
    }

    const Node* Root() const { return m_root; }
    Rect RootCover() const { return Cover(m_root); }
    const NodePool& Pool() const { return m_pool; }

private:
    struct Line {
        ELEMREAL sx, sy, ex, ey;
    };
    struct ReInsert {
        Node* node;
        ReInsert* next;
    };

    static Rect MakeRect(const ELEM min[2], const ELEM max[2])
    {
        Rect r;
        r.min[0] = min[0], r.min[1] = min[1], r.max[0] = max[0], r.max[1] = max[1];
        return r;
    }
    static ELEMREAL Area(const Rect& r)
    {
        return static_cast<ELEMREAL>(static_cast<int64_t>(r.max[0]) - r.min[0]) *
               static_cast<ELEMREAL>(static_cast<int64_t>(r.max[1]) - r.min[1]);
    }
    static Rect Combine(const Rect& a, const Rect& b)
    {
        Rect r;
        for (int k = 0; k < 2; ++k) {
            r.min[k] = a.min[k] < b.min[k] ? a.min[k] : b.min[k];
            r.max[k] = a.max[k] > b.max[k] ? a.max[k] : b.max[k];
        }
        return r;
    }
    static bool Overlap(const Rect& a, const Rect& b)
    {
        for (int k = 0; k < 2; ++k)
            if (a.min[k] > b.max[k] || b.min[k] > a.max[k]) return false;
        return true;
    }
    static Rect Cover(const Node* n)
    {
        Rect r = n->count > 0 ? n->branch[0].rect : Rect{{0, 0}, {0, 0}};
        for (int32_t i = 1; i < n->count; ++i) r = Combine(r, n->branch[i].rect);
        return r;
    }

    // ---------------------------------------------------------------- insertion

    void InsertAtLevel(const Branch& b, Node** root, int32_t level)
    {
        Node* sibling = nullptr;
        if (InsertRec(b, *root, &sibling, level)) {
            Node* top = m_pool.Take();
            top->level = (*root)->level + 1;
            Branch a;
            a.rect = Cover(*root);
            a.child = *root;
            a.data = DATA();
            AddBranch(a, top, nullptr);
            a.rect = Cover(sibling);
            a.child = sibling;
            AddBranch(a, top, nullptr);
            *root = top;
        }
    }

    // True when the node split (the new sibling goes to *sibling).
    bool InsertRec(const Branch& b, Node* node, Node** sibling, int32_t level)
    {
        if (node->level > level) {
            const int32_t i = PickBranch(b.rect, node);
            Node* split = nullptr;
            if (!InsertRec(b, node->branch[i].child, &split, level)) {
                node->branch[i].rect = Combine(b.rect, node->branch[i].rect);
                return false;
            }
            node->branch[i].rect = Cover(node->branch[i].child);
            Branch nb;
            nb.rect = Cover(split);
            nb.child = split;
            nb.data = DATA();
            return AddBranch(nb, node, sibling);
        }
        return AddBranch(b, node, sibling);
    }

    bool AddBranch(const Branch& b, Node* node, Node** sibling)
    {
        if (node->count < MAXNODES) {
            node->branch[node->count++] = b;
            return false;
        }
        Split(node, b, sibling);
        return true;
    }

    static int32_t PickBranch(const Rect& r, const Node* node)
    {
        int32_t best = 0;
        ELEMREAL bestIncrease = 0, bestArea = 0;
        for (int32_t i = 0; i < node->count; ++i) {
            const Rect& cur = node->branch[i].rect;
            const ELEMREAL area = Area(cur);
            const ELEMREAL increase = Area(Combine(r, cur)) - area;
            if (i == 0 || increase < bestIncrease || (increase == bestIncrease && area < bestArea)) {
                best = i;
                bestArea = area;
                bestIncrease = increase;
            }
        }
        return best;
    }

    // ---------------------------------------------------------------- quadratic split

    static constexpr int kTotal = MAXNODES + 1;

    struct Partition {
        Branch buf[kTotal];
        int partition[kTotal];
        int count[2];
        Rect cover[2];
        ELEMREAL area[2];
    };

    void Split(Node* node, const Branch& b, Node** sibling)
    {
        Partition p;
        for (int i = 0; i < MAXNODES; ++i) p.buf[i] = node->branch[i];
        p.buf[MAXNODES] = b;
        const int32_t level = node->level;
        node->count = 0;
        node->level = -1;
        ChoosePartition(p);
        Node* other = m_pool.Take();
        node->level = other->level = level;
        for (int i = 0; i < kTotal; ++i) {
            Node* to = p.partition[i] == 0 ? node : other;
            to->branch[to->count++] = p.buf[i];
        }
        *sibling = other;
    }

    static void Classify(Partition& p, int index, int group)
    {
        p.partition[index] = group;
        p.cover[group] = p.count[group] == 0 ? p.buf[index].rect : Combine(p.buf[index].rect, p.cover[group]);
        p.area[group] = Area(p.cover[group]);
        ++p.count[group];
    }

    static void ChoosePartition(Partition& p)
    {
        p.count[0] = p.count[1] = 0;
        p.area[0] = p.area[1] = 0;
        for (int& g : p.partition) g = -1;
        // Seeds: the pair that would waste the most area together.
        ELEMREAL areas[kTotal];
        for (int i = 0; i < kTotal; ++i) areas[i] = Area(p.buf[i].rect);
        int seed0 = 0, seed1 = 1;
        bool first = true;
        ELEMREAL worst = 0;
        for (int a = 0; a < kTotal - 1; ++a) {
            for (int c = a + 1; c < kTotal; ++c) {
                const ELEMREAL waste = Area(Combine(p.buf[a].rect, p.buf[c].rect)) - areas[a] - areas[c];
                if (first || waste > worst) {
                    first = false;
                    worst = waste;
                    seed0 = a;
                    seed1 = c;
                }
            }
        }
        Classify(p, seed0, 0);
        Classify(p, seed1, 1);
        const int limit = kTotal - MINNODES;
        while (p.count[0] + p.count[1] < kTotal && p.count[0] < limit && p.count[1] < limit) {
            ELEMREAL biggest = -1;
            int chosen = -1, better = 0;
            for (int i = 0; i < kTotal; ++i) {
                if (p.partition[i] != -1) continue;
                const ELEMREAL g0 = Area(Combine(p.buf[i].rect, p.cover[0])) - p.area[0];
                const ELEMREAL g1 = Area(Combine(p.buf[i].rect, p.cover[1])) - p.area[1];
                ELEMREAL diff = g1 - g0;
                int group = 0;
                if (!(diff >= 0)) {
                    group = 1;
                    diff = -diff;
                }
                if (chosen < 0 || diff > biggest) {
                    biggest = diff;
                    chosen = i;
                    better = group;
                } else if (diff == biggest && p.count[group] < p.count[better]) {
                    chosen = i;
                    better = group;
                }
            }
            Classify(p, chosen, better);
        }
        if (p.count[0] + p.count[1] < kTotal) {
            const int group = p.count[0] >= limit ? 1 : 0;
            for (int i = 0; i < kTotal; ++i)
                if (p.partition[i] == -1) Classify(p, i, group);
        }
    }

    // ---------------------------------------------------------------- removal

    static void Disconnect(Node* node, int32_t index)
    {
        node->branch[index] = node->branch[node->count - 1];
        --node->count;
    }

    // True when not found.
    bool RemoveRect(const Rect& r, const DATA& data)
    {
        ReInsert* list = nullptr;
        if (RemoveRec(r, data, m_root, &list)) return true;
        while (list) {
            Node* n = list->node;
            for (int32_t i = 0; i < n->count; ++i) InsertAtLevel(n->branch[i], &m_root, n->level);
            ReInsert* done = list;
            list = list->next;
            m_pool.Give(n);
            LX_FREE(done);
        }
        if (m_root->count == 1 && m_root->IsInternal()) {
            Node* child = m_root->branch[0].child;
            m_pool.Give(m_root);
            m_root = child;
        }
        return false;
    }

    bool RemoveRec(const Rect& r, const DATA& data, Node* node, ReInsert** list)
    {
        if (node->IsInternal()) {
            for (int32_t i = 0; i < node->count; ++i) {
                if (!Overlap(r, node->branch[i].rect)) continue;
                if (RemoveRec(r, data, node->branch[i].child, list)) continue;
                Node* child = node->branch[i].child;
                if (child->count >= MINNODES) {
                    node->branch[i].rect = Cover(child);
                } else {
                    auto* entry = static_cast<ReInsert*>(LX_ALLOC_NOCLEAR(sizeof(ReInsert)));
                    entry->node = child;
                    entry->next = *list;
                    *list = entry;
                    Disconnect(node, i);
                }
                return false;
            }
            return true;
        }
        for (int32_t i = 0; i < node->count; ++i) {
            if (node->branch[i].data == data) {
                Disconnect(node, i);
                return false;
            }
        }
        return true;
    }

    // ---------------------------------------------------------------- searches

    static bool SearchRec(const Node* node, const Rect& r, int32_t* found, Visitor visit, void* context)
    {
        if (node->IsInternal()) {
            for (int32_t i = 0; i < node->count; ++i)
                if (Overlap(r, node->branch[i].rect) && !SearchRec(node->branch[i].child, r, found, visit, context))
                    return false;
            return true;
        }
        for (int32_t i = 0; i < node->count; ++i) {
            if (!Overlap(r, node->branch[i].rect)) continue;
            ++*found;
            if (visit && !visit(node->branch[i].data, context)) return false;
        }
        return true;
    }

    // Whether the line can pass through the rectangle: rejected outside its
    // extent, then clipped to the rectangle's columns.
    static bool LineReaches(const Line& l, const Rect& r)
    {
        const ELEMREAL minX = static_cast<ELEMREAL>(r.min[0]), minY = static_cast<ELEMREAL>(r.min[1]);
        const ELEMREAL maxX1 = static_cast<ELEMREAL>(r.max[0]) + 1, maxY1 = static_cast<ELEMREAL>(r.max[1]) + 1;
        const ELEMREAL loY = l.sy < l.ey ? l.sy : l.ey, hiY = l.sy < l.ey ? l.ey : l.sy;
        if (l.sx >= maxX1 || minX > l.ex || loY >= maxY1 || minY > hiY) return false;
        ELEMREAL y0 = l.sy, x0 = l.sx;
        if (minX > l.sx) {
            y0 = l.sy + (l.ey - l.sy + 1) / (l.ex - l.sx + 1) * (minX - l.sx);
            x0 = minX;
        }
        ELEMREAL y1 = l.ey;
        const ELEMREAL maxX = static_cast<ELEMREAL>(r.max[0]);
        if (l.ex > maxX) y1 = l.ey + (l.ey - y0 + 1) / (l.ex - x0 + 1) * (maxX - l.ex);
        if (y0 < minY && y1 < minY) return false;
        if (y0 >= maxY1 && y1 >= maxY1) return false;
        return true;
    }

    static bool SearchLineRec(const Node* node, const Line& l, int32_t* found, Visitor visit, void* context)
    {
        if (node->IsInternal()) {
            for (int32_t i = 0; i < node->count; ++i)
                if (LineReaches(l, node->branch[i].rect) &&
                    !SearchLineRec(node->branch[i].child, l, found, visit, context))
                    return false;
            return true;
        }
        for (int32_t i = 0; i < node->count; ++i) {
            if (!LineReaches(l, node->branch[i].rect)) continue;
            ++*found;
            if (visit && !visit(node->branch[i].data, context)) return false;
        }
        return true;
    }

    NodePool m_pool;
    Node* m_root;
};
