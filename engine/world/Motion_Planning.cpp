#include "world/Motion_Planning.h"

#include <algorithm>
#include <cmath>

#include "world/Collision_Query.h"
#include "world/Instance.h"
#include "world/Path_Class.h"

namespace {
PotentialSettings s_potential;

constexpr float kDegToRad = 3.1415927f / 180.0f;

// The caller's place and direction, put back after a planning run.
struct SavedPlace {
    explicit SavedPlace(CInstance* i) : who(i), x(i->m_x), y(i->m_y), direction(i->m_direction) {}
    void Restore() const
    {
        who->SetPosition(x, y);
        who->SetDirection(direction);
    }
    CInstance* who;
    float x, y, direction;
};

void MoveTo(CInstance* caller, float x, float y, float direction)
{
    caller->SetDirection(direction);
    caller->SetPosition(x, y);
}

float Normalised(float a)
{
    a = std::fmod(a, 360.0f);
    return a < 0 ? a + 360.0f : a;
}

bool TryDirection(float a, CInstance* caller, float stepsize, int32_t obj, bool checkall)
{
    float diff = std::fabs(Normalised(a) - Normalised(caller->m_direction));
    if (diff > 180.0f) diff = 360.0f - diff;
    if (diff > s_potential.maxRotation) return false;
    const float c = std::cos(a * kDegToRad), s = std::sin(a * kDegToRad);
    const float ahead = s_potential.ahead * stepsize;
    if (!Motion_PlaceFree(caller, caller->m_x + ahead * c, caller->m_y - ahead * s, obj, checkall)) return false;
    const float x = caller->m_x + stepsize * c, y = caller->m_y - stepsize * s;
    if (!Motion_PlaceFree(caller, x, y, obj, checkall)) return false;
    MoveTo(caller, x, y, a);
    return true;
}

void AddPlace(CPath* path, const CInstance* caller) { path->AddPoint(caller->m_x, caller->m_y, 100); }

void StartPlan(CPath* path)
{
    path->Clear();
    path->SetKind(0);
    path->SetClosed(false);
}
}  // namespace

PotentialSettings& Motion_Potential() { return s_potential; }

void Motion_SetPotential(float maxRotation, float rotationStep, float ahead, bool onSpot)
{
    s_potential.maxRotation = std::max(maxRotation, 1.0f);
    s_potential.rotationStep = std::max(rotationStep, 1.0f);
    s_potential.ahead = std::max(ahead, 1.0f);
    s_potential.onSpot = onSpot;
}

void Motion_ResetPotential() { s_potential = PotentialSettings{}; }

float Motion_Direction(float x1, float y1, float x2, float y2)
{
    const float dx = x2 - x1, dy = y2 - y1;
    if (dx == 0.0f) return dy > 0 ? 270.0f : dy < 0 ? 90.0f : 0.0f;
    const float h = std::atan2(dy, dx) * 180.0f / 3.1415927f;
    return h <= 0 ? -h : 360.0f - h;
}

bool Motion_PlaceFree(CInstance* caller, float x, float y, int32_t obj, bool checkall)
{
    if (obj == -3) return checkall ? Place_Empty(caller, x, y, -3) : Place_Free(caller, x, y);
    return !Place_Meeting(caller, obj, x, y);
}

bool Motion_LinearStep(CInstance* caller, float xgoal, float ygoal, float stepsize, int32_t obj, bool checkall)
{
    const float x = caller->m_x, y = caller->m_y;
    if (x == xgoal && y == ygoal) return true;
    const float dx = xgoal - x, dy = ygoal - y;
    const float d = std::sqrt(dx * dx + dy * dy);
    bool reached = true;
    float tx = xgoal, ty = ygoal;
    if (stepsize < d) {
        reached = false;
        tx = x + dx * stepsize / d;
        ty = y + dy * stepsize / d;
    }
    if (Motion_PlaceFree(caller, tx, ty, obj, checkall)) MoveTo(caller, tx, ty, Motion_Direction(x, y, tx, ty));
    return reached;
}

bool Motion_LinearPath(CInstance* caller, CPath* path, float xgoal, float ygoal, float stepsize, int32_t obj,
                       bool checkall)
{
    if (!path || !(stepsize > 0)) return false;
    const SavedPlace saved(caller);
    StartPlan(path);
    for (;;) {
        AddPlace(path, caller);
        const float x = caller->m_x, y = caller->m_y;
        if (Motion_LinearStep(caller, xgoal, ygoal, stepsize, obj, checkall)) {
            path->AddPoint(xgoal, ygoal, 100);
            saved.Restore();
            return true;
        }
        if (caller->m_x == x && caller->m_y == y) break;
    }
    saved.Restore();
    return false;
}

bool Motion_PotentialStep(CInstance* caller, float xgoal, float ygoal, float stepsize, int32_t obj, bool checkall)
{
    const float x = caller->m_x, y = caller->m_y;
    if (x == xgoal && y == ygoal) return true;
    const float dx = xgoal - x, dy = ygoal - y;
    if (std::sqrt(dx * dx + dy * dy) <= stepsize) {
        if (Motion_PlaceFree(caller, xgoal, ygoal, obj, checkall))
            MoveTo(caller, xgoal, ygoal, Motion_Direction(x, y, xgoal, ygoal));
        return true;
    }
    const float g = Motion_Direction(x, y, xgoal, ygoal);
    for (float s = 0; s < 180.0f; s += s_potential.rotationStep) {
        if (TryDirection(g - s, caller, stepsize, obj, checkall)) return false;
        if (TryDirection(g + s, caller, stepsize, obj, checkall)) return false;
    }
    if (s_potential.onSpot) caller->SetDirection(caller->m_direction + s_potential.maxRotation);
    return false;
}

bool Motion_PotentialPath(CInstance* caller, CPath* path, float xgoal, float ygoal, float stepsize, float factor,
                          int32_t obj, bool checkall)
{
    if (!path || factor < 1 || !(stepsize > 0)) return false;
    const SavedPlace saved(caller);
    const float dx = xgoal - caller->m_x, dy = ygoal - caller->m_y;
    const float most = std::sqrt(dx * dx + dy * dy) * factor;
    StartPlan(path);
    AddPlace(path, caller);
    float previous = -1;
    int32_t still = 0;
    while (!Motion_PotentialStep(caller, xgoal, ygoal, stepsize, obj, checkall)) {
        AddPlace(path, caller);
        const float length = path->GetLength();
        still = length == previous ? still + 1 : 0;
        previous = length;
        if (length > most || still > 100) {
            saved.Restore();
            return false;
        }
    }
    path->AddPoint(xgoal, ygoal, 100);
    saved.Restore();
    return true;
}
