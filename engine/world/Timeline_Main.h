#pragma once
// Timelines: lists of moments, each a step number with an action (an event's
// code or a script), kept in a process-wide list by timeline index; the
// running of moments on instances and the timelines stage of a step.
#include <cstddef>
#include <cstdint>

class CEvent;
class CInstance;
struct PathAndTimelineState;

// A moment's action in one word of native size: an even word is a CEvent the
// timeline owns, an odd word a script (index = word >> 1); 0 is no action.
typedef uintptr_t MomentAction;
inline MomentAction MomentAction_Script(int32_t script)
{
    return (static_cast<MomentAction>(static_cast<intptr_t>(script)) << 1) | 1u;
}
inline bool MomentAction_IsScript(MomentAction a) { return (a & 1u) != 0; }
inline int32_t MomentAction_ScriptIndex(MomentAction a)
{
    return static_cast<int32_t>(static_cast<intptr_t>(a) >> 1);
}
inline CEvent* MomentAction_Event(MomentAction a)
{
    return MomentAction_IsScript(a) ? nullptr : reinterpret_cast<CEvent*>(a);
}

class CTimeLine {
public:
    static void* operator new(size_t size);
    static void operator delete(void* p);
    CTimeLine() = default;
    virtual ~CTimeLine();
    CTimeLine(const CTimeLine&) = delete;
    CTimeLine& operator=(const CTimeLine&) = delete;

    // Every moment goes; the events it owns are destroyed.
    void Clear();
    int32_t GetMomentCount() const { return m_count; }
    // 0 for an index out of range.
    MomentAction GetMomentAction(int32_t moment) const;
    int32_t GetMomentTime(int32_t moment) const;
    // The moment of exactly that step, -1 when none.
    int32_t FindMoment(int32_t step) const;
    // First moment whose step >= position; the count when none.
    int32_t FirstMomentAtOrAfter(double position) const;
    // The same, trying `hint` first: an instance's position moves little
    // between steps, so the answer is mostly where it was.
    int32_t FirstMomentAtOrAfter(double position, int32_t hint) const
    {
        if (hint >= 0 && hint <= m_count && (hint == m_count || m_steps[hint] >= position) &&
            (hint == 0 || m_steps[hint - 1] < position))
            return hint;
        return FirstMomentAtOrAfter(position);
    }
    // Whether a step forwards from position p by s > 0 passes no moment,
    // `hint` being the first moment at or after p, as the timelines stage
    // asks for every running instance. False whenever unsure (a wrong hint,
    // no moments, a position that is not a number): the full search answers
    // those.
    bool PassesNoMomentFrom(int32_t hint, float p, float s) const
    {
        if (!(s > 0)) return false;
        // Mostly the position lies between two moments: one test of the
        // hint's range covers that case.
        if (static_cast<uint32_t>(hint - 1) < static_cast<uint32_t>(m_count - 1)) [[likely]]
            return m_steps[hint - 1] < static_cast<double>(p) &&
                   m_steps[hint] >= static_cast<double>(p + s);
        if (static_cast<uint32_t>(hint) > static_cast<uint32_t>(m_count) || m_count == 0) return false;
        if (hint > 0 && !(m_steps[hint - 1] < static_cast<double>(p))) return false;
        return hint == m_count || m_steps[hint] >= static_cast<double>(p + s);
    }
    // Last moment whose step <= position; -1 when none.
    int32_t LastMomentAtOrBefore(double position) const;
    // A script moment at its sorted place; nothing when the step has a moment.
    void AddMomentScript(int32_t step, int32_t script);
    // An event moment (the timeline takes the event) at its sorted place;
    // false, with the event left to the caller, when the step has a moment.
    bool AddMomentEvent(int32_t step, CEvent* event);
    // The moment of exactly that step gets the script as its action.
    void SetMomentScript(int32_t step, int32_t script);
    // The moment of exactly that step goes (its event destroyed); later
    // moments move down.
    void DeleteMoment(int32_t step);

private:
    void InsertAt(int32_t at, int32_t step, MomentAction action);
    void FreeAction(MomentAction action);

    MomentAction* m_actions = nullptr;
    // The moments' steps, ascending, held as doubles: every search compares
    // them with positions as doubles, and the stage does for every instance.
    double* m_steps = nullptr;
    int32_t m_count = 0;
    int32_t m_capacity = 0;
};

// ---- the timeline list
// Empties the list (before the chunk is read).
void TimeLine_Init();
CTimeLine* TimeLine_Get(int32_t index);
bool TimeLine_Exists(int32_t index);
// Entries of the list, empty ones included.
int32_t TimeLine_Count();
int32_t TimeLine_CountExisting();
// timeline_add: an empty timeline at index = count, named "__newtimeline<index>".
int32_t TimeLine_Add();
// timeline_delete: the entry leaves the list and later timelines move down
// one index, so instances running them then name others.
bool TimeLine_Delete(int32_t index);
// Puts a timeline (taken over) with a name into entry `index`, growing the
// list; `ownName` says the list frees the name. The chunk reader and tests.
void TimeLine_SetEntry(int32_t index, CTimeLine* timeline, const char* name, bool ownName);
void TimeLine_FreeAll();

// ---- running
// Runs one moment on (self, other): nothing while a room change is pending,
// for a missing timeline or a moment without an action.
void PerformTimeLineMoment(CInstance* self, CInstance* other, int32_t timeline, int32_t moment);
// The timelines stage of a step.
void HandleTimeLines();
// The order the last stage walked the room's list in and the timeline state
// kept for each entry's prefetch; the count of entries.
size_t TimeLine_KeptWalkForTest(CInstance* const** order, PathAndTimelineState* const** states);
