// "GC Thread": releases the slot values of the objects that the last
// collection found dead, into its own recycled-object and cell lists. The
// main thread raises `requested`, the thread raises `done`; each side writes
// only its own counter. While idle the thread watches for a request for a
// short while, then waits on a condition variable.
//
// The collector fills one to-free list while the thread releases another (the
// handed list): a collection need not wait for the last one's release. At a
// hand-over the filled list becomes the handed one only once the thread is
// done; while it is still busy the dead stay on the filled list, and the next
// collection adds its own to them.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "runtime/GC_Internal.h"
#include "runtime/GC_Main.h"
#include "runtime/MemoryManager.h"
#include "runtime/Object_Base.h"
#include "runtime/Thread.h"
#include "runtime/Timing.h"
#include "runtime/object/JS_Call.h"

namespace {
constexpr int64_t kMaxPaceMicroseconds = 40000;
// How long an idle thread watches for the next request before it blocks.
constexpr int64_t kIdleSpinMicroseconds = 2000;

std::atomic<uint32_t> s_requested{0};
std::atomic<uint32_t> s_done{0};
std::atomic<bool> s_stop{false};
std::atomic<bool> s_blocked{false};  // the thread waits on s_wake
std::mutex s_wakeLock;
std::condition_variable s_wake;       // requested raised or stop
std::condition_variable s_caughtUp;   // done raised
Thread* s_thread = nullptr;

// Written by whoever releases the to-free list (the thread, or the main
// thread when no thread runs); read by the main thread once done caught up.
TRObjectBase* s_privateHead = nullptr;
TRObjectBase* s_privateTail = nullptr;
int32_t s_privateCount = 0;
RValue* s_cellHead = nullptr;
RValue* s_cellTail = nullptr;
int64_t s_cellCount = 0;

// The list the thread releases: written by the main thread only while the
// thread is done (at a hand-over), read by the thread until it is done again.
GCToFreeList s_handed;

// Pacing of the thread (its own state).
int64_t s_previousWake = -1;
int64_t s_sleepEstimate = -1;

void ReleaseToFree(const GCToFreeList& list)
{
    const int32_t count = list.count;
    for (int32_t i = 0; i < count; ++i) {
        if (i + 8 < count) GC_PrefetchRecord(list.items[i + 8]);
        if (i + 4 < count) GC_PrefetchEntries(list.items[i + 4]);
        if (i + 2 < count) GC_PrefetchCells(list.items[i + 2]);
        TRObjectBase* o = list.items[i];
        TRObjectBase_ClearSlots(o, true, &s_cellHead, &s_cellTail, &s_cellCount);
        o->m_className = nullptr;
        o->m_scopeLink = nullptr;
        o->m_recycledLink = s_privateHead;
        s_privateHead = o;
        if (!s_privateTail) s_privateTail = o;
        ++s_privateCount;
    }
}

bool Requested()
{
    return s_done.load(std::memory_order_relaxed) != s_requested.load(std::memory_order_seq_cst);
}

// Blocks on the wake condition until a request or the stop, at most `limit`
// microseconds when it is not negative. While blocked the thread says so: a
// request wakes it only then, so that a hand-over to a thread already
// awake costs the collector no system call (waking one can take a
// millisecond on a loaded machine).
void Block(int64_t limit)
{
    std::unique_lock<std::mutex> lock(s_wakeLock);
    s_blocked.store(true, std::memory_order_seq_cst);
    const auto ready = [] { return s_stop.load(std::memory_order_acquire) || Requested(); };
    if (limit < 0)
        s_wake.wait(lock, ready);
    else
        s_wake.wait_for(lock, std::chrono::microseconds(limit), ready);
    s_blocked.store(false, std::memory_order_relaxed);
}

// Idle: the next request is expected soon after the paced sleep, so the
// thread watches for it a while before it blocks.
void AwaitRequest()
{
    const int64_t until = Timing_NowMicroseconds() + kIdleSpinMicroseconds;
    for (int32_t n = 0; !Requested() && !s_stop.load(std::memory_order_acquire); ++n) {
        if ((n & 63) == 63 && Timing_NowMicroseconds() >= until) return Block(-1);
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
}

int32_t ThreadMain(Thread*)
{
    for (;;) {
        AwaitRequest();
        if (!Requested()) {
            if (s_stop.load(std::memory_order_acquire)) return 0;
            continue;
        }
        const int64_t now = Timing_NowMicroseconds();
        int64_t deadline = -1;
        if (s_previousWake >= 0) {
            const int64_t interval = now - s_previousWake;
            deadline = now + (interval < kMaxPaceMicroseconds ? interval : kMaxPaceMicroseconds);
        }
        s_previousWake = now;
        ReleaseToFree(s_handed);
        {
            std::lock_guard<std::mutex> lock(s_wakeLock);
            s_done.fetch_add(1, std::memory_order_release);
        }
        s_caughtUp.notify_all();
        if (deadline >= 0) {
            const int64_t remaining = deadline - Timing_NowMicroseconds();
            if (s_sleepEstimate < 0) {
                s_sleepEstimate = 0;
            } else if (static_cast<double>(s_sleepEstimate) > 0.9 * static_cast<double>(remaining)) {
                s_sleepEstimate = static_cast<int64_t>(0.9 * static_cast<double>(remaining));
            } else {
                s_sleepEstimate += static_cast<int64_t>(0.02 * static_cast<double>(remaining - s_sleepEstimate));
            }
            if (s_sleepEstimate < 0) s_sleepEstimate = 0;
            // A plain timed wait: the clock's precise sleep spins out its last
            // milliseconds, which would burn a core every frame here. A new
            // request ends it: the estimate comes from the frames before, and
            // a shorter frame's dead would otherwise pile up behind it.
            if (s_sleepEstimate > 0) Block(s_sleepEstimate);
        }
    }
}
}  // namespace

void GCToFree_AddGrowing(TRObjectBase* object)
{
    GCToFreeList& l = g_GCToFree;
    if (l.count >= l.capacity) {
        const int32_t grown = l.capacity ? l.capacity * 2 : 1;
        auto* items = static_cast<TRObjectBase**>(LX_REALLOC(l.items, sizeof(TRObjectBase*) * static_cast<size_t>(grown)));
        if (!items) {
            // Out of memory: release it here rather than lose it.
            TRObjectBase_Free(object, true);
            return;
        }
        l.items = items;
        l.capacity = grown;
    }
    l.items[l.count++] = object;
}

void GCToFree_AddList(GCToFreeList* list)
{
    GCToFreeList& l = g_GCToFree;
    if (list->count == 0) return;
    // The shorter list is copied onto the longer one, which becomes the
    // to-free list.
    if (l.count < list->count) std::swap(l, *list);
    if (l.count + list->count > l.capacity) {
        const int32_t grown = std::max(l.capacity * 2, l.count + list->count);
        auto* items = static_cast<TRObjectBase**>(LX_REALLOC(l.items, sizeof(TRObjectBase*) * static_cast<size_t>(grown)));
        if (!items) {
            // Out of memory: one at a time (each released here if need be).
            for (int32_t i = 0; i < list->count; ++i) GCToFree_Add(list->items[i]);
            list->count = 0;
            return;
        }
        l.items = items;
        l.capacity = grown;
    }
    std::copy(list->items, list->items + list->count, l.items + l.count);
    l.count += list->count;
    list->count = 0;
}

void GCToFree_Free()
{
    if (g_GCToFree.items) LX_FREE(g_GCToFree.items);
    g_GCToFree = GCToFreeList{};
    if (s_handed.items) LX_FREE(s_handed.items);
    s_handed = GCToFreeList{};
}

void GC_CallDispose(TRObjectBase* object, RValue* method)
{
    RValue result;
    RValue_SetUndefined(&result);
    JS_Call(object, &result, method, 0, nullptr);
    RValue_Free(&result);
}

namespace {
bool ThreadDone()
{
    return !s_thread || s_done.load(std::memory_order_acquire) == s_requested.load(std::memory_order_relaxed);
}

// Once the thread is done: its private lists go to the global ones and the
// handed list is empty again.
void TakeReleased()
{
    if (s_privateHead) TRObjectBase_RecycleChain(s_privateHead, s_privateTail, s_privateCount);
    s_privateHead = s_privateTail = nullptr;
    s_privateCount = 0;
    if (s_cellHead) ValueCell_ReleaseList(s_cellHead, s_cellTail, s_cellCount);
    s_cellHead = s_cellTail = nullptr;
    s_cellCount = 0;
    s_handed.count = 0;
}

void WaitDone()
{
    if (ThreadDone()) return;
    std::unique_lock<std::mutex> lock(s_wakeLock);
    s_caughtUp.wait(lock, [] {
        return s_done.load(std::memory_order_acquire) == s_requested.load(std::memory_order_relaxed);
    });
}
}  // namespace

void GC_RequestRelease()
{
    if (g_GCToFree.count == 0) return;
    if (!s_thread) {
        ReleaseToFree(g_GCToFree);
        g_GCToFree.count = 0;
        return;
    }
    // Still busy with the last hand-over: the dead wait on the filled list.
    if (!ThreadDone()) return;
    TakeReleased();
    std::swap(s_handed, g_GCToFree);
    s_requested.fetch_add(1, std::memory_order_seq_cst);
    // Either the thread sees the request before it blocks, or this sees it
    // blocked: taking the lock waits until it sleeps on the condition.
    if (s_blocked.load(std::memory_order_seq_cst)) {
        { std::lock_guard<std::mutex> lock(s_wakeLock); }
        s_wake.notify_one();
    }
}

int32_t GCToFree_HandedCount() { return s_handed.count; }

void GC_TakeReleased()
{
    if (ThreadDone()) TakeReleased();
}

void GC_WaitForThread()
{
    WaitDone();
    TakeReleased();
    // Dead left on the filled list while the thread was busy are released
    // here: after the wait nothing is waiting any more.
    if (g_GCToFree.count > 0) {
        ReleaseToFree(g_GCToFree);
        g_GCToFree.count = 0;
        TakeReleased();
    }
}

namespace {
// Stops the thread without touching the collector's lists: every exit() of
// the process (a refused data file, the headless exit, a fatal script error)
// comes here before the statics go, because destroying the condition variable
// the thread waits on would block that exit forever.
void StopAtExit()
{
    if (!s_thread) return;
    {
        std::lock_guard<std::mutex> lock(s_wakeLock);
        s_stop.store(true, std::memory_order_release);
    }
    s_wake.notify_all();
    s_thread->Join();
}
}  // namespace

void GC_StartThread()
{
    if (!GC_IsEnabled() || s_thread) return;
    // Registered after the statics above were made, so it runs before their
    // destructors.
    static const bool s_stopsAtExit = std::atexit(StopAtExit) == 0;
    (void)s_stopsAtExit;
    s_stop.store(false, std::memory_order_release);
    s_previousWake = -1;
    s_sleepEstimate = -1;
    auto* t = new Thread();
    if (!t->Start(ThreadMain, nullptr, "GC Thread", 1)) {
        delete t;  // the main thread releases dead objects itself
        return;
    }
    s_thread = t;
}

bool GC_ThreadRunning() { return s_thread != nullptr; }

void GC_StopThread()
{
    GC_WaitForThread();
    if (!s_thread) return;
    {
        std::lock_guard<std::mutex> lock(s_wakeLock);
        s_stop.store(true, std::memory_order_release);
    }
    s_wake.notify_all();
    s_thread->Join();
    delete s_thread;
    s_thread = nullptr;
}
