#include "world/Timeline_Main.h"

#include "world/Timeline_Names.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "runtime/Error_Report.h"
#include "runtime/MemoryManager.h"
#include "runtime/RValue.h"
#include "runtime/Script_Main.h"
#include "world/Instance.h"
#include "world/Object_Main.h"
#include "world/Room_Main.h"
#include "world/Room_Switch.h"

void* CTimeLine::operator new(size_t size) { return LX_ALLOC(size); }
void CTimeLine::operator delete(void* p) { LX_FREE(p); }

CTimeLine::~CTimeLine()
{
    Clear();
    if (m_actions) LX_FREE(m_actions);
    if (m_steps) LX_FREE(m_steps);
}

void CTimeLine::FreeAction(MomentAction action) { delete MomentAction_Event(action); }

void CTimeLine::Clear()
{
    for (int32_t i = 0; i < m_count; ++i) FreeAction(m_actions[i]);
    m_count = 0;
}

MomentAction CTimeLine::GetMomentAction(int32_t moment) const
{
    return moment >= 0 && moment < m_count ? m_actions[moment] : 0;
}

int32_t CTimeLine::GetMomentTime(int32_t moment) const
{
    return moment >= 0 && moment < m_count ? static_cast<int32_t>(m_steps[moment]) : 0;
}

int32_t CTimeLine::FirstMomentAtOrAfter(double position) const
{
    // The steps ascend: a binary search keeps the stage cheap for long timelines.
    int32_t lo = 0, hi = m_count;
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (m_steps[mid] < position)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

int32_t CTimeLine::LastMomentAtOrBefore(double position) const
{
    int32_t lo = 0, hi = m_count;
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (m_steps[mid] <= position)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo - 1;
}

int32_t CTimeLine::FindMoment(int32_t step) const
{
    const int32_t at = FirstMomentAtOrAfter(step);
    return at < m_count && m_steps[at] == static_cast<double>(step) ? at : -1;
}

void CTimeLine::InsertAt(int32_t at, int32_t step, MomentAction action)
{
    if (m_count == m_capacity) {
        const int32_t c = m_capacity ? m_capacity * 2 : 8;
        m_actions = static_cast<MomentAction*>(LX_REALLOC(m_actions, sizeof(MomentAction) * static_cast<size_t>(c)));
        m_steps = static_cast<double*>(LX_REALLOC(m_steps, sizeof(double) * static_cast<size_t>(c)));
        m_capacity = c;
    }
    const size_t tail = static_cast<size_t>(m_count - at);
    memmove(m_actions + at + 1, m_actions + at, sizeof(MomentAction) * tail);
    memmove(m_steps + at + 1, m_steps + at, sizeof(double) * tail);
    m_actions[at] = action;
    m_steps[at] = static_cast<double>(step);
    ++m_count;
}

void CTimeLine::AddMomentScript(int32_t step, int32_t script)
{
    if (FindMoment(step) >= 0) return;
    InsertAt(FirstMomentAtOrAfter(step), step, MomentAction_Script(script));
}

bool CTimeLine::AddMomentEvent(int32_t step, CEvent* event)
{
    if (FindMoment(step) >= 0) return false;
    InsertAt(FirstMomentAtOrAfter(step), step, reinterpret_cast<MomentAction>(event));
    return true;
}

void CTimeLine::SetMomentScript(int32_t step, int32_t script)
{
    const int32_t at = FindMoment(step);
    if (at < 0) return;
    FreeAction(m_actions[at]);
    m_actions[at] = MomentAction_Script(script);
}

void CTimeLine::DeleteMoment(int32_t step)
{
    const int32_t at = FindMoment(step);
    if (at < 0) return;
    FreeAction(m_actions[at]);
    const size_t tail = static_cast<size_t>(m_count - at - 1);
    memmove(m_actions + at, m_actions + at + 1, sizeof(MomentAction) * tail);
    memmove(m_steps + at, m_steps + at + 1, sizeof(double) * tail);
    --m_count;
}

// ---------------------------------------------------------------- the list

namespace {
struct TimelineList {
    CTimeLine** timelines = nullptr;
    char** names = nullptr;   // owned when the owned flag says so
    bool* ownsName = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
};
TimelineList s_list;

void Reserve(int32_t count)
{
    if (count <= s_list.capacity) return;
    int32_t c = s_list.capacity ? s_list.capacity : 8;
    while (c < count) c *= 2;
    const size_t n = static_cast<size_t>(c);
    s_list.timelines = static_cast<CTimeLine**>(LX_REALLOC(s_list.timelines, sizeof(CTimeLine*) * n));
    s_list.names = static_cast<char**>(LX_REALLOC(s_list.names, sizeof(char*) * n));
    s_list.ownsName = static_cast<bool*>(LX_REALLOC(s_list.ownsName, sizeof(bool) * n));
    for (int32_t i = s_list.capacity; i < c; ++i) {
        s_list.timelines[i] = nullptr;
        s_list.names[i] = nullptr;
        s_list.ownsName[i] = false;
    }
    s_list.capacity = c;
}

void FreeEntry(int32_t i)
{
    delete s_list.timelines[i];
    if (s_list.ownsName[i]) LX_FREE(s_list.names[i]);
    s_list.timelines[i] = nullptr;
    s_list.names[i] = nullptr;
    s_list.ownsName[i] = false;
}
}  // namespace

void TimeLine_FreeAll()
{
    for (int32_t i = 0; i < s_list.count; ++i) FreeEntry(i);
    if (s_list.timelines) LX_FREE(s_list.timelines);
    if (s_list.names) LX_FREE(s_list.names);
    if (s_list.ownsName) LX_FREE(s_list.ownsName);
    s_list = TimelineList{};
}

void TimeLine_Init() { TimeLine_FreeAll(); }

CTimeLine* TimeLine_Get(int32_t index)
{
    return index >= 0 && index < s_list.count ? s_list.timelines[index] : nullptr;
}

bool TimeLine_Exists(int32_t index) { return TimeLine_Get(index) != nullptr; }

int32_t TimeLine_Count() { return s_list.count; }

int32_t TimeLine_CountExisting()
{
    int32_t n = 0;
    for (int32_t i = 0; i < s_list.count; ++i) n += s_list.timelines[i] ? 1 : 0;
    return n;
}

const char* TimeLine_NameAt(int32_t index)
{
    return index >= 0 && index < s_list.count && s_list.timelines[index] ? s_list.names[index] : nullptr;
}

void TimeLine_SetEntry(int32_t index, CTimeLine* timeline, const char* name, bool ownName)
{
    if (index < 0) return;
    Reserve(index + 1);
    if (index < s_list.count) FreeEntry(index);
    if (index >= s_list.count) s_list.count = index + 1;
    s_list.timelines[index] = timeline;
    char* stored = const_cast<char*>(name);
    if (ownName && name) {
        const size_t n = strlen(name) + 1;
        stored = static_cast<char*>(LX_ALLOC_NOCLEAR(n));
        memcpy(stored, name, n);
    }
    s_list.names[index] = stored;
    s_list.ownsName[index] = ownName && name;
}

int32_t TimeLine_Add()
{
    const int32_t index = s_list.count;
    char name[32];
    snprintf(name, sizeof name, "__newtimeline%d", index);
    TimeLine_SetEntry(index, new CTimeLine, name, true);
    return index;
}

bool TimeLine_Delete(int32_t index)
{
    if (!TimeLine_Exists(index)) return false;
    FreeEntry(index);
    const size_t tail = static_cast<size_t>(s_list.count - index - 1);
    memmove(s_list.timelines + index, s_list.timelines + index + 1, sizeof(CTimeLine*) * tail);
    memmove(s_list.names + index, s_list.names + index + 1, sizeof(char*) * tail);
    memmove(s_list.ownsName + index, s_list.ownsName + index + 1, sizeof(bool) * tail);
    --s_list.count;
    s_list.timelines[s_list.count] = nullptr;
    s_list.names[s_list.count] = nullptr;
    s_list.ownsName[s_list.count] = false;
    return true;
}

// ---------------------------------------------------------------- running

void PerformTimeLineMoment(CInstance* self, CInstance* other, int32_t timeline, int32_t moment)
{
    if (g_NewRoom != kRoomChangeNone) return;
    const CTimeLine* t = TimeLine_Get(timeline);
    if (!t) return;
    const MomentAction action = t->GetMomentAction(moment);
    if (action == 0) return;
    const CurrentEventState saved = g_CurrentEventState;
    g_CurrentEventState.objectIndex = timeline;
    g_CurrentEventState.eventType = kEventTypeTimeline;
    g_CurrentEventState.eventNumber = t->GetMomentTime(moment);
    if (MomentAction_IsScript(action)) {
        RValue result;
        RValue_InitUnset(&result);
        result.kind = VALUE_UNDEFINED;
        Script_Execute(MomentAction_ScriptIndex(action), self, other, 0, &result, nullptr);
        RValue_Release(&result);
    } else {
        MomentAction_Event(action)->Run(self, other);
    }
    g_CurrentEventState.objectIndex = saved.objectIndex;
    g_CurrentEventState.eventType = saved.eventType;
    g_CurrentEventState.eventNumber = saved.eventNumber;
}

namespace {
// How many entries ahead of its visit a record is asked for.
constexpr size_t kWalkAhead = 16;

// A looping timeline's position past its last moment goes back to 0 (or
// below 0, back to the last moment's step).
[[gnu::noinline]] void LoopBack(PathAndTimelineState* st, float s)
{
    // The moments may have deleted or emptied the timeline.
    const CTimeLine* now = TimeLine_Get(st->timelineIndex);
    if (!now || now->GetMomentCount() == 0) return;
    const float last = static_cast<float>(now->GetMomentTime(now->GetMomentCount() - 1));
    if (s >= 0) {
        if (st->timelinePosition > last) st->timelinePosition = 0;
    } else if (st->timelinePosition < 0) {
        st->timelinePosition = last;
    }
}

// The moments that one instance's position passes in this stage, then the
// position's advance and the loop.
[[gnu::noinline]] void AdvanceInstanceFull(CInstance* inst, PathAndTimelineState* st, const CTimeLine* t)
{
    const int32_t index = st->timelineIndex;
    const float p = st->timelinePosition;
    const float s = st->timelineSpeed;
    if (s == 0) {
        const int32_t end = t->FirstMomentAtOrAfter(p);
        for (int32_t m = t->FirstMomentAtOrAfter(st->timelinePositionPrevious); m < end; ++m)
            PerformTimeLineMoment(inst, inst, index, m);
    } else if (s > 0) {
        const int32_t first = t->FirstMomentAtOrAfter(p, st->timelineMomentHint);
        st->timelineMomentHint = first;
        if (first < t->GetMomentCount() && static_cast<double>(t->GetMomentTime(first)) < static_cast<double>(p + s)) {
            const int32_t end = t->FirstMomentAtOrAfter(p + s);
            for (int32_t m = first; m < end; ++m) PerformTimeLineMoment(inst, inst, index, m);
        }
    } else {
        // Down to, but not including, the first moment at or after p + s.
        const int32_t stop = t->FirstMomentAtOrAfter(p + s);
        for (int32_t m = t->LastMomentAtOrBefore(p); m > stop; --m) PerformTimeLineMoment(inst, inst, index, m);
    }
    if (st->timelinePosition == p) st->timelinePosition = p + s;
    st->timelinePositionPrevious = p;
    if (inst->m_instFlags & INSTANCE_FLAG_TIMELINE_LOOPS) LoopBack(st, s);
}

// One test of the flag word: running, neither marked nor deactivated.
constexpr uint32_t kStageFlags = INSTANCE_FLAG_TIMELINE_RUNNING | INSTANCE_FLAG_MARKED | INSTANCE_FLAG_DEACTIVATED;

// The timeline the last instance ran, looked up again only for another index
// (a moment's code can add or delete timelines: each stage starts afresh, and
// a moment run ends the reuse).
struct LastTimeline {
    int32_t index = -1;
    const CTimeLine* timeline = nullptr;
};

// Most steps of a timeline running forwards pass no moment, its position
// between the same two moments as in the last step: that case is answered
// here, and everything else (moments to run, a moved position, a stopped or
// backwards timeline) by the full advance.
[[gnu::always_inline]] inline void StageInstance(CInstance* inst, int64_t stamp, LastTimeline& last)
{
    PathAndTimelineState* st = inst->m_pathState;
    const uint32_t flags = inst->m_instFlags;
    if ((flags & kStageFlags) != INSTANCE_FLAG_TIMELINE_RUNNING || !st || inst->m_eventPassStamp > stamp) return;
    const int32_t index = st->timelineIndex;
    if (index != last.index) {
        if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(s_list.count)) return;
        last.index = index;
        last.timeline = s_list.timelines[index];
    }
    const CTimeLine* t = last.timeline;
    if (!t) return;
    const float p = st->timelinePosition;
    const float s = st->timelineSpeed;
    if (t->PassesNoMomentFrom(st->timelineMomentHint, p, s)) [[likely]] {
        // Nothing ran, so the position is still p.
        st->timelinePosition = p + s;
        st->timelinePositionPrevious = p;
        if (flags & INSTANCE_FLAG_TIMELINE_LOOPS) LoopBack(st, s);
        return;
    }
    last.index = -1;
    if (t->GetMomentCount() > 0) AdvanceInstanceFull(inst, st, t);
}

// The order the last stage walked the room's list in. Following the links
// makes each instance's record wait for the one before it (a cache miss each
// in a large room); taken from this array, the next records' addresses are
// known ahead and their loads overlap. Every entry is checked against the
// link it stands for before it is visited, so an order gone stale (instances
// added, removed, moved, freed) costs only the return to the links from the
// first disagreement, and the order is kept again from there. It holds
// s_walkCount entries, then kWalkAhead copies of the last for the prefetches
// past the end to read.
std::vector<CInstance*> s_walkOrder;
// Each entry's timeline state, only ever prefetched: the record's own pointer
// is what a visit reads, and a visit puts it here when they differ (a state
// made since the order was kept, or a new room whose instances took the
// cells of the old room's in the same order, a room restart: the order then
// holds, but every state is another).
std::vector<PathAndTimelineState*> s_walkStates;
size_t s_walkCount = 0;
const CInstanceList* s_walkList = nullptr;
bool s_walking = false;
}  // namespace

void HandleTimeLines()
{
    CRoom* room = g_RunRoom;
    if (!room) return;
    const int64_t stamp = g_EventPassCounter++;
    const CInstanceList* list = &room->m_Active;
    CInstance* next = list->first;
    LastTimeline last;
    if (s_walking) {
        // A stage run from a moment's code walks the links alone.
        for (CInstance* inst = next; inst; inst = next) {
            next = inst->m_roomNext;
            StageInstance(inst, stamp, last);
        }
        return;
    }
    s_walking = true;
    size_t i = 0;
    if (s_walkList == list && next) {
        const size_t n = s_walkCount;
        CInstance* const* order = s_walkOrder.data();
        PathAndTimelineState** states = s_walkStates.data();
        // Entries ahead may be stale (freed records): their prefetch address
        // is reckoned from the pointer alone, never by a member access.
        const ptrdiff_t hot = reinterpret_cast<const char*>(&next->m_eventPassStamp) - reinterpret_cast<const char*>(next);
        for (; i < n; ++i) {
            CInstance* inst = order[i];
            // The record's address is the array's, not the link's it equals:
            // hidden from the compiler as a difference, the test leaves it no
            // equality to swap one for the other by, and the record's load
            // need not wait for the link's.
            uintptr_t differs = reinterpret_cast<uintptr_t>(inst) ^ reinterpret_cast<uintptr_t>(next);
            asm("" : "+r"(differs));
            if (differs) break;
            __builtin_prefetch(reinterpret_cast<const char*>(order[i + kWalkAhead]) + hot);
            __builtin_prefetch(states[i + kWalkAhead]);
            next = inst->m_roomNext;
            // Read before the stage: a moment's code may free the record.
            PathAndTimelineState* const st = inst->m_pathState;
            if (states[i] != st) states[i] = st;
            StageInstance(inst, stamp, last);
        }
    }
    if (next || i != s_walkCount || s_walkList != list) {
        s_walkList = list;
        s_walkOrder.resize(i);
        s_walkStates.resize(i);
        for (CInstance* inst = next; inst; inst = next) {
            s_walkOrder.push_back(inst);
            s_walkStates.push_back(inst->m_pathState);
            next = inst->m_roomNext;
            StageInstance(inst, stamp, last);
        }
        s_walkCount = s_walkOrder.size();
        if (s_walkCount) {
            s_walkOrder.resize(s_walkCount + kWalkAhead, s_walkOrder.back());
            s_walkStates.resize(s_walkCount + kWalkAhead, nullptr);
        }
    }
    s_walking = false;
}

size_t TimeLine_KeptWalkForTest(CInstance* const** order, PathAndTimelineState* const** states)
{
    *order = s_walkOrder.data();
    *states = s_walkStates.data();
    return s_walkCount;
}
