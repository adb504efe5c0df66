#include "shell/Gesture.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "gamedata/Game_Header.h"
#include "library/ds/Ds_Map.h"
#include "render/Window_Views.h"
#include "runtime/Timing.h"
#include "shell/Platform_Builtins.h"
#include "shell/Platform_Services.h"
#include "world/Event_Perform.h"
#include "world/IO_Main.h"
#include "world/Instance.h"
#include "world/Object_Main.h"
#include "world/Room_Main.h"
#include "world/Step_Events.h"
#include "world/Variable_Globals.h"

namespace {

constexpr int32_t kTouches = 10;
constexpr int32_t kRingSize = 64;
constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegreesPerRadian = 57.2957763671875f;

GestureSettings s_settings;

// ---------------------------------------------------------------- input

bool DeviceFingerDown(int32_t touch) { return IO_ButtonDown(1, touch); }
void DevicePosition(int32_t touch, int32_t* x, int32_t* y)
{
    *x = Device_GetRawMouseX(touch);
    *y = Device_GetRawMouseY(touch);
}
const GestureInput kDeviceInput = {DeviceFingerDown, DevicePosition, Platform_GetDpiX, Platform_GetDpiY};
const GestureInput* s_input = &kDeviceInput;

bool FingerDown(int32_t touch) { return s_input->fingerDown(touch); }
void FingerPosition(int32_t touch, int32_t* x, int32_t* y) { s_input->position(touch, x, y); }

// A window-pixel difference in inches.
float Inches(float dx, float dy)
{
    const float ix = dx / float(s_input->dpiX()), iy = dy / float(s_input->dpiY());
    return std::sqrt(ix * ix + iy * iy);
}

// ---------------------------------------------------------------- trackers

struct TouchSample {
    int64_t time = 0;
    int32_t x = 0, y = 0;
    float inchX = 0, inchY = 0;
};

struct TouchTracker {
    int32_t touch = 0;
    int32_t id = 0;
    TouchSample start;
    TouchSample ring[kRingSize];
    int32_t head = 0, tail = 0;
    uint8_t released = 0;

    void Add(int64_t now)
    {
        TouchSample& s = ring[head];
        s.time = now;
        FingerPosition(touch, &s.x, &s.y);
        s.inchX = float(s.x) / float(s_input->dpiX());
        s.inchY = float(s.y) / float(s_input->dpiY());
        head = (head + 1) % kRingSize;
        if (head == tail) tail = (tail + 1) % kRingSize;  // full: the oldest goes
    }
    int32_t Count() const { return (head - tail + kRingSize) % kRingSize; }
    // The sample `back` steps before the latest (0 the latest); `back` < Count().
    const TouchSample& Back(int32_t back) const { return ring[(head - 1 - back + 2 * kRingSize) % kRingSize]; }
    const TouchSample& Latest() const { return Back(0); }
};

// The angle of the vector from a to b in inches, from the +y axis, in 0 to 2 pi.
bool SampleAngle(const TouchSample& a, const TouchSample& b, float* angle)
{
    const float dx = b.inchX - a.inchX, dy = b.inchY - a.inchY;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length == 0) return false;
    float t = std::acos(dy / length);
    if (dx < 0) t = 2 * kPi - t;
    *angle = t;
    return true;
}

// Only the one-way correction is made: a change below -pi is kept as it is.
float AngleChange(float angle, float last)
{
    float change = angle - last;
    if (change > kPi) change -= 2 * kPi;
    return change;
}

// ---------------------------------------------------------------- events

struct GestureEventRecord {
    int32_t subType;
    int32_t map;
    std::vector<int32_t> ids;
};

class CGesture;

struct GestureState {
    std::vector<std::unique_ptr<TouchTracker>> trackers;
    std::vector<std::unique_ptr<CGesture>> gestures;
    std::vector<GestureEventRecord> events;
    int32_t nextTrackerId = 0;
    int32_t nextGestureId = 0;
    int32_t currentMap = -1;
};
GestureState s_state;

TouchTracker* FindTracker(int32_t id)
{
    for (auto& t : s_state.trackers)
        if (t->id == id) return t.get();
    return nullptr;
}

void WindowToRoom(int32_t view, int32_t x, int32_t y, float* rx, float* ry)
{
    int ix = 0, iy = 0;
    if (view < 0 || !View_WindowToRoom(view, x, y, &ix, &iy)) Window_ToRoomCoords(x, y, &ix, &iy);
    *rx = float(ix);
    *ry = float(iy);
}

void WindowToGui(int32_t x, int32_t y, float* gx, float* gy) { GUI_WindowToGui(float(x), float(y), gx, gy); }

bool Reachable(const CInstance* inst, int64_t stamp) { return inst->IsActive() && inst->m_eventPassStamp <= stamp; }

// ---------------------------------------------------------------- gestures

enum GestureKind : int32_t { kKindBase = -1, kKindUnknown, kKindTap, kKindDoubleTap, kKindDrag, kKindPinch, kKindRotate };
constexpr int32_t kStateFinished = -1;

class CGesture {
public:
    CGesture(int32_t kind, int64_t now) : m_id(s_state.nextGestureId++), m_kind(kind), m_stateTime(now), m_lastUpdate(now) {}
    virtual ~CGesture() = default;
    virtual void Update(int64_t now) = 0;
    virtual bool UsesTouch(int32_t touch) const = 0;
    virtual bool UsesTracker(int32_t id) const = 0;
    virtual int32_t FingerCount() const = 0;

    int32_t m_id;
    int32_t m_kind;
    std::vector<int32_t> m_instances;
    int32_t m_state = 0;
    int64_t m_stateTime;
    int64_t m_lastUpdate;

protected:
    void SetState(int32_t state, int64_t now)
    {
        m_state = state;
        m_stateTime = now;
    }
    void Post(int32_t subType, int32_t map) { s_state.events.push_back({subType, map, m_instances}); }
};

template <typename G, typename... Args>
G* Start(Args&&... args)
{
    auto g = std::make_unique<G>(std::forward<Args>(args)...);
    G* raw = g.get();
    s_state.gestures.push_back(std::move(g));
    return raw;
}

struct Point {
    int32_t x = 0, y = 0;
};

class CSingleFingerGesture : public CGesture {
public:
    CSingleFingerGesture(int32_t kind, int32_t touch, Point current, Point start, int64_t now)
        : CGesture(kind, now), m_touch(touch), m_current(current), m_start(start)
    {
    }
    bool UsesTouch(int32_t touch) const override { return touch == m_touch; }
    bool UsesTracker(int32_t) const override { return false; }
    int32_t FingerCount() const override { return 1; }

    void UpdatePosition()
    {
        if (!FingerDown(m_touch)) return;
        m_previous = m_current;
        FingerPosition(m_touch, &m_current.x, &m_current.y);
        m_movement = {m_current.x - m_previous.x, m_current.y - m_previous.y};
        if (m_view == -1) m_view = View_FindAtWindowPoint(m_current.x, m_current.y);
    }

    int32_t MakeEventMap(Point p, Point previous, int64_t) const
    {
        float rx, ry, rpx, rpy, gx, gy, gpx, gpy, gsx, gsy, vsx, vsy;
        WindowToRoom(m_view, p.x, p.y, &rx, &ry);
        WindowToRoom(m_view, previous.x, previous.y, &rpx, &rpy);
        WindowToGui(p.x, p.y, &gx, &gy);
        WindowToGui(previous.x, previous.y, &gpx, &gpy);
        WindowToGui(m_start.x, m_start.y, &gsx, &gsy);
        WindowToRoom(m_view, m_start.x, m_start.y, &vsx, &vsy);
        const DsMapPair pairs[] = {
            {"gesture", double(m_id), nullptr},
            {"touch", double(m_touch), nullptr},
            {"posX", rx, nullptr},
            {"posY", ry, nullptr},
            {"rawposX", double(p.x), nullptr},
            {"rawposY", double(p.y), nullptr},
            {"guiposX", gx, nullptr},
            {"guiposY", gy, nullptr},
            {"diffX", rx - rpx, nullptr},
            {"diffY", ry - rpy, nullptr},
            {"rawdiffX", double(p.x - previous.x), nullptr},
            {"rawdiffY", double(p.y - previous.y), nullptr},
            {"guidiffX", gx - gpx, nullptr},
            {"guidiffY", gy - gpy, nullptr},
            {"rawstartposX", double(m_start.x), nullptr},
            {"rawstartposY", double(m_start.y), nullptr},
            {"guistartposX", gsx, nullptr},
            {"guistartposY", gsy, nullptr},
            {"viewstartposX", vsx, nullptr},
            {"viewstartposY", vsy, nullptr},
        };
        return DsMap_CreateFromPairsEx(int(sizeof pairs / sizeof pairs[0]), pairs);
    }

protected:
    // The event's map of (current, previous), its hit test at `at`.
    int32_t PostAt(int32_t subType, Point at, int64_t now)
    {
        const int32_t map = MakeEventMap(m_current, m_previous, now);
        Gesture_HitTest(subType, at.x, at.y, m_instances, false);
        Post(subType, map);
        return map;
    }
    void PostTap(Point at, int32_t count, int64_t now)
    {
        const int32_t map = PostAt(kGestureTap, at, now);
        DsMap_PutReal(map, "tapcount", count);
    }
    float Moved() const { return Inches(float(m_movement.x), float(m_movement.y)); }
    int64_t Elapsed(int64_t now) const { return now - m_stateTime; }

    int32_t m_touch;
    int32_t m_view = -1;
    Point m_current, m_previous, m_start, m_movement;
};

class CGestureDrag : public CSingleFingerGesture {
public:
    CGestureDrag(int32_t touch, Point start, int64_t now) : CSingleFingerGesture(kKindDrag, touch, start, start, now) {}

    void Update(int64_t now) override
    {
        UpdatePosition();
        if (m_state == 0) {
            const int32_t map = MakeEventMap(m_start, m_start, now);
            Gesture_HitTest(kGestureDragStart, m_start.x, m_start.y, m_instances, false);
            for (int32_t t : {kGestureDragging, kGestureDragEnd, kGestureFlick})
                Gesture_HitTest(t, m_start.x, m_start.y, m_instances, true);
            Post(kGestureDragStart, map);
            SetState(1, now);
            return;
        }
        if (FingerDown(m_touch)) {
            if (m_movement.x == 0 && m_movement.y == 0) return;
            Post(kGestureDragging, MakeEventMap(m_current, m_previous, now));
            return;
        }
        const bool flick = IsFlick(now);
        const int32_t map = MakeEventMap(m_current, m_previous, now);
        DsMap_PutReal(map, "isflick", flick ? 1 : 0);
        Post(kGestureDragEnd, map);
        if (flick) {
            Gesture_HitTest(kGestureFlick, m_current.x, m_current.y, m_instances, true);
            Post(kGestureFlick, MakeEventMap(m_current, m_previous, now));
        }
        m_state = kStateFinished;
    }

private:
    // The last movement's speed, each component truncated to whole pixels
    // per second. No time passed means no speed to measure.
    bool IsFlick(int64_t now) const
    {
        const double seconds = double(now - m_lastUpdate) / 1e6;
        if (seconds <= 0) return false;
        const int32_t vx = int32_t(double(m_current.x - m_previous.x) / seconds);
        const int32_t vy = int32_t(double(m_current.y - m_previous.y) / seconds);
        return Inches(float(vx), float(vy)) > s_settings.flickSpeed;
    }
};

class CGestureTap : public CSingleFingerGesture {
public:
    CGestureTap(int32_t touch, Point current, Point start, int64_t now, int32_t kind = kKindTap)
        : CSingleFingerGesture(kind, touch, current, start, now)
    {
    }

    void Update(int64_t now) override
    {
        UpdatePosition();
        if (s_settings.tapCount) UpdateCounting(now);
        else UpdateSingle(now);
    }

private:
    bool WithinDoubleTap() const
    {
        return Inches(float(m_current.x - m_start.x), float(m_current.y - m_start.y)) <= s_settings.doubleTapDistance;
    }

    void UpdateSingle(int64_t now)
    {
        const bool down = FingerDown(m_touch);
        if (Elapsed(now) <= s_settings.doubleTapTime) {
            if (!down) return;
            if (WithinDoubleTap()) {
                StartDoubleTap(now);
                m_state = kStateFinished;
                return;
            }
        }
        PostTap(m_current, 1, now);
        m_state = kStateFinished;
    }

    void UpdateCounting(int64_t now)
    {
        const bool down = FingerDown(m_touch);
        switch (m_state) {
        case 0:
            m_tapCount = 1;
            PostTap(m_current, 1, now);
            SetState(1, now);
            return;
        case 1:
            if (Elapsed(now) > s_settings.doubleTapTime) {
                m_state = kStateFinished;
            } else if (!down) {
                return;
            } else if (!WithinDoubleTap()) {
                m_state = kStateFinished;
            } else {
                SetState(2, now);
                if (m_tapCount == 1) StartDoubleTap(now);
            }
            return;
        default:
            if (down) {
                if (Elapsed(now) > s_settings.dragTime || Moved() > s_settings.dragDistance) {
                    Start<CGestureDrag>(m_touch, m_start, now);
                    m_state = kStateFinished;
                }
                return;
            }
            PostTap(m_current, ++m_tapCount, now);
            SetState(1, now);
        }
    }

    void StartDoubleTap(int64_t now);

    int32_t m_tapCount = 0;
};

class CGestureDoubleTap : public CGestureTap {
public:
    CGestureDoubleTap(int32_t touch, Point at, int64_t now) : CGestureTap(touch, at, at, now, kKindDoubleTap) {}

    void Update(int64_t now) override
    {
        UpdatePosition();
        if (FingerDown(m_touch)) {
            if (Elapsed(now) <= s_settings.dragTime && Moved() <= s_settings.dragDistance) return;
            if (!s_settings.tapCount) {
                Start<CGestureDrag>(m_touch, m_start, now);
                PostTap(m_start, 1, now);
            }
            m_state = kStateFinished;
            return;
        }
        PostAt(kGestureDoubleTap, m_current, now);
        m_state = kStateFinished;
    }
};

void CGestureTap::StartDoubleTap(int64_t now) { Start<CGestureDoubleTap>(m_touch, m_current, now); }

class CGestureUnknown : public CSingleFingerGesture {
public:
    CGestureUnknown(int32_t touch, Point at, int64_t now) : CSingleFingerGesture(kKindUnknown, touch, at, at, now) {}

    void Update(int64_t now) override
    {
        UpdatePosition();
        if (FingerDown(m_touch)) {
            if (Elapsed(now) <= s_settings.dragTime && Moved() <= s_settings.dragDistance) return;
            Start<CGestureDrag>(m_touch, m_start, now);
        } else {
            Start<CGestureTap>(m_touch, m_current, m_start, now);
        }
        m_state = kStateFinished;
    }
};

// Two trackers by id; the gesture ends when either is gone or released.
class CTwoFingerGesture : public CGesture {
public:
    CTwoFingerGesture(int32_t kind, int32_t a, int32_t b, int64_t now) : CGesture(kind, now), m_a(a), m_b(b) {}
    bool UsesTouch(int32_t touch) const override
    {
        const TouchTracker* a = FindTracker(m_a);
        const TouchTracker* b = FindTracker(m_b);
        return (a && a->touch == touch) || (b && b->touch == touch);
    }
    bool UsesTracker(int32_t id) const override { return id == m_a || id == m_b; }
    int32_t FingerCount() const override { return 2; }

    int32_t m_a, m_b;

protected:
    // The trackers' latest samples (kept for the end event once a tracker is
    // gone); false when a finger ended.
    bool Fingers()
    {
        const TouchTracker* a = FindTracker(m_a);
        const TouchTracker* b = FindTracker(m_b);
        if (a) m_touchA = a->touch, m_sampleA = a->Latest();
        if (b) m_touchB = b->touch, m_sampleB = b->Latest();
        return a && b && !a->released && !b->released;
    }
    // Whether either finger's latest window position differs from its sample before.
    bool Moved() const
    {
        for (const TouchTracker* t : {FindTracker(m_a), FindTracker(m_b)}) {
            if (t->Count() < 2) continue;
            if (t->Back(0).x != t->Back(1).x || t->Back(0).y != t->Back(1).y) return true;
        }
        return false;
    }
    Point Centre() const
    {
        return {int32_t((float(m_sampleA.x) + float(m_sampleB.x)) / 2), int32_t((float(m_sampleA.y) + float(m_sampleB.y)) / 2)};
    }
    void SetCentre() { m_centreX = (float(m_sampleA.x) + float(m_sampleB.x)) / 2, m_centreY = (float(m_sampleA.y) + float(m_sampleB.y)) / 2; }
    float Distance() const { return Inches(float(m_sampleB.x - m_sampleA.x), float(m_sampleB.y - m_sampleA.y)); }

    // The 23 keys: the fingers, then the centre under `name` and the two values.
    int32_t MakeMap(const char* centre, const char* valueA, double a, const char* valueB, double b) const
    {
        float rx1, ry1, gx1, gy1, rx2, ry2, gx2, gy2, rcx, rcy, gcx, gcy;
        WindowToRoom(m_view, m_sampleA.x, m_sampleA.y, &rx1, &ry1);
        WindowToGui(m_sampleA.x, m_sampleA.y, &gx1, &gy1);
        WindowToRoom(m_view, m_sampleB.x, m_sampleB.y, &rx2, &ry2);
        WindowToGui(m_sampleB.x, m_sampleB.y, &gx2, &gy2);
        const int32_t cx = int32_t(m_centreX), cy = int32_t(m_centreY);
        WindowToRoom(m_view, cx, cy, &rcx, &rcy);
        WindowToGui(cx, cy, &gcx, &gcy);
        const std::string c = centre;
        const std::string keys[] = {c + "X", c + "Y", "raw" + c + "X", "raw" + c + "Y", "gui" + c + "X", "gui" + c + "Y"};
        const DsMapPair pairs[] = {
            {"gesture", double(m_id), nullptr},
            {"touch1", double(m_touchA), nullptr},
            {"touch2", double(m_touchB), nullptr},
            {"posX1", rx1, nullptr},
            {"posY1", ry1, nullptr},
            {"rawposX1", double(m_sampleA.x), nullptr},
            {"rawposY1", double(m_sampleA.y), nullptr},
            {"guiposX1", gx1, nullptr},
            {"guiposY1", gy1, nullptr},
            {"posX2", rx2, nullptr},
            {"posY2", ry2, nullptr},
            {"rawposX2", double(m_sampleB.x), nullptr},
            {"rawposY2", double(m_sampleB.y), nullptr},
            {"guiposX2", gx2, nullptr},
            {"guiposY2", gy2, nullptr},
            {keys[0].c_str(), rcx, nullptr},
            {keys[1].c_str(), rcy, nullptr},
            {keys[2].c_str(), m_centreX, nullptr},
            {keys[3].c_str(), m_centreY, nullptr},
            {keys[4].c_str(), gcx, nullptr},
            {keys[5].c_str(), gcy, nullptr},
            {valueA, a, nullptr},
            {valueB, b, nullptr},
        };
        return DsMap_CreateFromPairsEx(int(sizeof pairs / sizeof pairs[0]), pairs);
    }
    // The hit test at the centre for `first`, then the others appended.
    void HitTestCentre(int32_t first, std::initializer_list<int32_t> others)
    {
        const int32_t cx = int32_t(m_centreX), cy = int32_t(m_centreY);
        Gesture_HitTest(first, cx, cy, m_instances, false);
        for (int32_t t : others) Gesture_HitTest(t, cx, cy, m_instances, true);
        m_view = View_FindAtWindowPoint(cx, cy);
    }

    int32_t m_touchA = 0, m_touchB = 0;
    TouchSample m_sampleA, m_sampleB;
    float m_centreX = 0, m_centreY = 0;
    int32_t m_view = -1;
};

class CGesturePinch : public CTwoFingerGesture {
public:
    CGesturePinch(int32_t a, int32_t b, int64_t now) : CTwoFingerGesture(kKindPinch, a, b, now) {}

    void Update(int64_t now) override
    {
        const bool fingers = Fingers();
        if (m_state == 0) {
            // Ended before it began: nothing was reported, so nothing ends.
            if (!fingers) {
                m_state = kStateFinished;
                return;
            }
            SetCentre();
            HitTestCentre(kGesturePinchIn, {kGesturePinchOut, kGesturePinchStart, kGesturePinchEnd});
            m_startDistance = m_lastDistance = Distance();
            Post(kGesturePinchStart, Map(1, 1));
            SetState(1, now);
            return;
        }
        if (!fingers) {
            Post(kGesturePinchEnd, Map(1, 1));
            m_state = kStateFinished;
            return;
        }
        if (!Moved()) return;
        const float d = Distance();
        const float absolute = m_startDistance == 0 ? 1.0f : d / m_startDistance;
        if (!(m_lastDistance > 0)) return;
        const float relative = d / m_lastDistance;
        m_lastDistance = d;
        if (relative > 1) Post(kGesturePinchOut, Map(relative, absolute));
        else if (relative < 1) Post(kGesturePinchIn, Map(relative, absolute));
    }

private:
    int32_t Map(double relative, double absolute) const
    {
        return MakeMap("midpoint", "relativescale", relative, "absolutescale", absolute);
    }
    float m_startDistance = 0, m_lastDistance = 0;
};

class CGestureRotate : public CTwoFingerGesture {
public:
    CGestureRotate(int32_t a, int32_t b, int64_t now) : CTwoFingerGesture(kKindRotate, a, b, now) {}

    void Update(int64_t now) override
    {
        const bool fingers = Fingers();
        if (m_state == 0) {
            if (!fingers) {
                m_state = kStateFinished;
                return;
            }
            SetCentre();
            HitTestCentre(kGestureRotating, {kGestureRotateStart, kGestureRotateEnd});
            SampleAngle(m_sampleA, m_sampleB, &m_lastAngle);
            Post(kGestureRotateStart, Map(0, 0));
            SetState(1, now);
            return;
        }
        if (!fingers) {
            Post(kGestureRotateEnd, Map(0, m_totalAngle * kDegreesPerRadian));
            m_state = kStateFinished;
            return;
        }
        float angle = 0;
        if (!SampleAngle(m_sampleA, m_sampleB, &angle) || angle == m_lastAngle) return;
        const float change = AngleChange(angle, m_lastAngle);
        m_totalAngle += change;
        m_lastAngle = angle;
        Post(kGestureRotating, Map(change * kDegreesPerRadian, m_totalAngle * kDegreesPerRadian));
    }

private:
    int32_t Map(double relative, double absolute) const
    {
        return MakeMap("pivot", "relativeangle", relative, "absoluteangle", absolute);
    }
    float m_lastAngle = 0, m_totalAngle = 0;
};

// ---------------------------------------------------------------- the step

bool UsedByAny(int32_t touch)
{
    for (auto& g : s_state.gestures)
        if (g->UsesTouch(touch)) return true;
    return false;
}

// Skip a pair that a gesture of `kind` already has, or that a two-finger
// gesture holds one finger of.
bool PairTaken(int32_t kind, int32_t a, int32_t b)
{
    for (auto& g : s_state.gestures) {
        if (g->FingerCount() != 2) continue;
        const bool usesA = g->UsesTracker(a), usesB = g->UsesTracker(b);
        if (usesA && usesB && g->m_kind == kind) return true;
        if (usesA != usesB) return true;
    }
    return false;
}

struct Vec {
    float x, y;
};
float Length(Vec v) { return std::sqrt(v.x * v.x + v.y * v.y); }
float Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }

bool IsPinch(const TouchTracker& a, const TouchTracker& b)
{
    const Vec mA{a.Latest().inchX - a.start.inchX, a.Latest().inchY - a.start.inchY};
    const Vec mB{b.Latest().inchX - b.start.inchX, b.Latest().inchY - b.start.inchY};
    const float lA = Length(mA), lB = Length(mB);
    if (!(lA > s_settings.pinchDistance || lB > s_settings.pinchDistance)) return false;
    Vec u{b.Latest().inchX - a.Latest().inchX, b.Latest().inchY - a.Latest().inchY};
    const float lu = Length(u);
    u = lu > 0 ? Vec{u.x / lu, u.y / lu} : Vec{0, 0};
    const float towards = std::cos(s_settings.pinchTowardsAngle / kDegreesPerRadian);
    const float away = -std::cos(s_settings.pinchAwayAngle / kDegreesPerRadian);
    auto counts = [&](float c) { return c > towards || c < away; };
    const Vec dA{mA.x / lA, mA.y / lA}, dB{mB.x / lB, mB.y / lB};
    if (lA < 0.001f) return counts(-Dot(dB, u));
    if (lB < 0.001f) return counts(Dot(dA, u));
    if (!(Dot(dA, dB) < -std::cos(45.0f / kDegreesPerRadian))) return false;
    return counts(Dot(dA, u)) || counts(-Dot(dB, u));
}

bool IsRotate(const TouchTracker& a, const TouchTracker& b, int64_t now)
{
    const int64_t cutoff = now - s_settings.rotateTime;
    int32_t ia = 0, ib = 0;
    int64_t oldest = now;
    float total = 0, last = 0;
    bool haveLast = false;
    while (ia < a.Count() && ib < b.Count()) {
        const TouchSample& sa = a.Back(ia);
        const TouchSample& sb = b.Back(ib);
        oldest = std::min(oldest, std::min(sa.time, sb.time));
        float angle = 0;
        if (SampleAngle(sa, sb, &angle)) {
            if (haveLast) {
                const float next = total + AngleChange(angle, last);
                if ((next > 0 && total < 0) || (next < 0 && total > 0)) break;
                total = next;
            }
            last = angle;
            haveLast = true;
        }
        if (sa.time < cutoff && sb.time < cutoff) break;
        if (sa.time >= sb.time) ++ia;
        if (sb.time >= sa.time) ++ib;
    }
    return oldest <= cutoff && std::fabs(total) > s_settings.rotateAngle / kDegreesPerRadian;
}

// Every pair of trackers, A before B in list order, neither released, that
// no gesture of the kind holds and that `found` accepts starts one.
template <typename G, typename Found>
void DetectPairs(int32_t kind, int64_t now, Found&& found)
{
    auto& trackers = s_state.trackers;
    for (size_t i = 0; i < trackers.size(); ++i)
        for (size_t j = i + 1; j < trackers.size(); ++j) {
            const TouchTracker& a = *trackers[i];
            const TouchTracker& b = *trackers[j];
            if (a.released || b.released || PairTaken(kind, a.id, b.id) || !found(a, b)) continue;
            Start<G>(a.id, b.id, now);
        }
}

void DetectTwoFingerGestures(int64_t now)
{
    DetectPairs<CGesturePinch>(kKindPinch, now, IsPinch);
    DetectPairs<CGestureRotate>(kKindRotate, now, [now](const TouchTracker& a, const TouchTracker& b) { return IsRotate(a, b, now); });
}

void PerformOn(CInstance* inst, void* context)
{
    const int32_t subType = *static_cast<const int32_t*>(context);
    PerformEventInstance(inst, inst, EVENT_GESTURE, subType);
}

void PerformEvents()
{
    // Events performed here may post no more: the list is walked by index.
    for (size_t i = 0; i < s_state.events.size(); ++i) {
        const GestureEventRecord record = s_state.events[i];
        const int64_t stamp = g_EventPassCounter++;
        s_state.currentMap = record.map;
        g_PendingBuiltins.eventData = record.map;
        for (int32_t id : record.ids) {
            CInstance* inst = Instance_FindById(id);
            if (!inst || !Reachable(inst, stamp)) continue;
            const CObject* object = Object_FindByIndex(inst->m_objectIndex);
            if (object && object->HasEvent(EVENT_GESTURE, record.subType))
                PerformEventInstance(inst, inst, EVENT_GESTURE, record.subType);
        }
        int32_t global = Gesture_SubTypeFor(record.subType, true);
        Step_ForEachListedInstance(EVENT_GESTURE, global, stamp, PerformOn, &global);
    }
    s_state.currentMap = -1;
    g_PendingBuiltins.eventData = -1;
}

void DestroyEventMaps()
{
    for (const GestureEventRecord& e : s_state.events) DsMap_DestroyNested(e.map);
    s_state.events.clear();
}

}  // namespace

GestureSettings& Gesture_Settings() { return s_settings; }

void Gesture_ResetSettings() { s_settings = GestureSettings(); }

void Gesture_SetInput(const GestureInput* input) { s_input = input ? input : &kDeviceInput; }

int32_t Gesture_SubTypeFor(int32_t gesture, bool global)
{
    if (gesture < kGestureTap || gesture > kGestureRotateEnd) return -1;
    return global ? kGestureGlobalBase + gesture : gesture;
}

int32_t Gesture_CurrentMap() { return s_state.currentMap; }

void Touch_UpdateTrackers(int64_t now)
{
    auto& trackers = s_state.trackers;
    for (size_t i = 0; i < trackers.size();) {
        TouchTracker& t = *trackers[i];
        if (t.released) {
            trackers.erase(trackers.begin() + std::ptrdiff_t(i));
            continue;
        }
        if (FingerDown(t.touch)) t.Add(now);
        else t.released = 1;
        ++i;
    }
    for (int32_t touch = 0; touch < kTouches; ++touch) {
        if (!FingerDown(touch)) continue;
        bool known = false;
        for (auto& t : trackers) known = known || t->touch == touch;
        if (known) continue;
        auto t = std::make_unique<TouchTracker>();
        t->touch = touch;
        t->id = s_state.nextTrackerId++;
        t->Add(now);
        t->start = t->Latest();
        trackers.push_back(std::move(t));
    }
}

void Gesture_HitTest(int32_t subType, int32_t x, int32_t y, std::vector<int32_t>& ids, bool append)
{
    if (!append) ids.clear();
    const size_t before = ids.size();
    int rx = 0, ry = 0;
    Window_ToRoomCoords(x, y, &rx, &ry);
    struct Context {
        std::vector<int32_t>* ids;
        size_t before;
        float x, y;
    } context{&ids, before, float(rx), float(ry)};
    Step_ForEachListedInstance(
        EVENT_GESTURE, subType, g_EventPassCounter++,
        [](CInstance* inst, void* c) {
            Context& ctx = *static_cast<Context*>(c);
            if (!inst->CollisionPoint(ctx.x, ctx.y, true)) return;
            for (size_t k = 0; k < ctx.before; ++k)
                if ((*ctx.ids)[k] == inst->m_id) return;
            ctx.ids->push_back(inst->m_id);
        },
        &context);
}

void Gesture_Update()
{
    if (!Header_IsVersion2()) return;
    DestroyEventMaps();
    const int64_t now = Timing_NowMicroseconds();
    Touch_UpdateTrackers(now);
    // Gestures started during the walk are updated in it too.
    std::vector<CGesture*> finished;
    for (size_t i = 0; i < s_state.gestures.size(); ++i) {
        CGesture* g = s_state.gestures[i].get();
        g->Update(now);
        g->m_lastUpdate = now;
        if (g->m_state == kStateFinished) finished.push_back(g);
    }
    PerformEvents();
    for (CGesture* g : finished)
        for (size_t i = 0; i < s_state.gestures.size(); ++i)
            if (s_state.gestures[i].get() == g) {
                s_state.gestures.erase(s_state.gestures.begin() + std::ptrdiff_t(i));
                break;
            }
    for (int32_t touch = 0; touch < kTouches; ++touch) {
        if (!FingerDown(touch) || UsedByAny(touch)) continue;
        Point at;
        FingerPosition(touch, &at.x, &at.y);
        Start<CGestureUnknown>(touch, at, now);
    }
    DetectTwoFingerGestures(now);
}

void Gesture_FreeAll()
{
    DestroyEventMaps();
    s_state.gestures.clear();
    s_state.trackers.clear();
    s_state.currentMap = -1;
}
