// Instance motion: speed and direction kept consistent with hspeed and
// vspeed, friction and gravity of a step, motion_add, and following a path.
//
// Angles are degrees, counter-clockwise with y pointing down: direction d
// moves by (cos d, -sin d). Results close to whole numbers are snapped so that
// sums of sines and cosines do not leave a platformer one hair off the grid.
#include "world/Instance_Motion.h"

#include <cmath>

#include "world/Instance.h"
#include "world/CollisionTree_Main.h"
#include "world/Path_Main.h"
#include "world/Step_List.h"

float Motion_Snap(float v)
{
    const float r = std::nearbyint(v);
    return std::fabs(v - r) <= 0.0001f ? r : v;
}

float Motion_Cos(float degrees)
{
    const float a = degrees * kMotionDegToRad;
    return static_cast<float>(std::cos(static_cast<double>(a)));
}

float Motion_Sin(float degrees)
{
    const float a = degrees * kMotionDegToRad;
    return static_cast<float>(std::sin(static_cast<double>(a)));
}

namespace {
float Remainder360(float v) { return static_cast<float>(std::fmod(static_cast<double>(v), 360.0)); }
}  // namespace

// ---------------------------------------------------------------- speed and direction

void CInstance::ComputeSpeedDirection()
{
    float direction;
    if (m_hspeed == 0.0f) {
        direction = m_vspeed > 0.0f ? 270.0f : (m_vspeed < 0.0f ? 90.0f : 0.0f);
    } else {
        const float d =
            static_cast<float>(std::atan2(static_cast<double>(m_vspeed), static_cast<double>(m_hspeed))) *
            kMotionRadToDeg;
        direction = d <= 0.0f ? -d : 360.0f - d;
    }
    m_direction = Remainder360(Motion_Snap(direction));
    m_speed = Motion_Snap(std::sqrt(m_vspeed * m_vspeed + m_hspeed * m_hspeed));
    m_instFlags |= INSTANCE_FLAG_BBOX_DIRTY;
    CollisionTree_MarkDirty(this);
    StepList_Mark(this);
}

void CInstance::ComputeHVSpeed()
{
    m_hspeed = Motion_Snap(Motion_Cos(m_direction) * m_speed);
    m_vspeed = Motion_Snap(-(Motion_Sin(m_direction) * m_speed));
    m_instFlags |= INSTANCE_FLAG_BBOX_DIRTY;
    CollisionTree_MarkDirty(this);
    StepList_Mark(this);
}

void CInstance::SetHspeed(float hspeed)
{
    if (hspeed == m_hspeed) return;
    m_hspeed = hspeed;
    ComputeSpeedDirection();
}

void CInstance::SetVspeed(float vspeed)
{
    if (vspeed == m_vspeed) return;
    m_vspeed = vspeed;
    ComputeSpeedDirection();
}

void CInstance::SetSpeed(float speed)
{
    if (speed == m_speed) return;
    m_speed = speed;
    ComputeHVSpeed();
}

void CInstance::SetDirection(float direction)
{
    // The remainder keeps the value's sign: -90 stays -90.
    m_direction = Remainder360(direction);
    ComputeHVSpeed();
}

// ---------------------------------------------------------------- per-step motion

void CInstance::ApplyFrictionAndGravity()
{
    if (m_friction != 0.0f) {
        // Friction slows toward 0 and never reverses the motion; a speed of 0
        // stays 0 and a negative friction speeds up.
        const float s = m_speed;
        const float n = s > 0.0f ? s - m_friction : s + m_friction;
        if ((s > 0.0f && n < 0.0f) || (s < 0.0f && n > 0.0f)) {
            m_speed = 0.0f;
            ComputeHVSpeed();
        } else if (s != 0.0f && n != s) {
            m_speed = n;
            ComputeHVSpeed();
        }
    }
    if (m_gravity != 0.0f) {
        m_hspeed += Motion_Cos(m_gravityDirection) * m_gravity;
        m_vspeed -= Motion_Sin(m_gravityDirection) * m_gravity;
        ComputeSpeedDirection();
    }
}

void CInstance::AddMotion(float direction, float speed)
{
    m_hspeed += Motion_Cos(direction) * speed;
    m_vspeed -= Motion_Sin(direction) * speed;
    ComputeSpeedDirection();
}

// ---------------------------------------------------------------- paths

void CInstance::StartPath(int32_t path, float speed, float scale, float orientation, bool relative, int32_t endAction)
{
    SetPathIndex(path);
    if (path < 0) return;
    CPath* p = Path_Get(path);
    if (!p || !(p->GetLength() > 0.0f)) {
        SetPathIndex(-1);
        return;
    }
    SetPathSpeed(speed);
    SetPathPosition(speed >= 0.0f ? 0.0f : 1.0f);
    SetPathPositionPrevious(m_pathState->pathPosition);
    SetPathScale(scale);
    if (scale < 0.0f) {
        SetPathIndex(-1);
        return;
    }
    SetPathOrientation(orientation);
    SetPathEndAction(endAction);
    if (relative) {
        SetPathStartX(m_x);
        SetPathStartY(m_y);
    } else {
        const float at = m_pathState->pathSpeed < 0.0f ? 1.0f : 0.0f;
        SetPosition(p->GetX(at), p->GetY(at));
        SetPathStartX(p->GetX(0.0f));
        SetPathStartY(p->GetY(0.0f));
    }
}

bool CInstance::AdvancePath()
{
    PathAndTimelineState* st = m_pathState;
    if (!st) return false;
    CPath* p = Path_Get(st->pathIndex);
    if (!p) return false;
    const float len = p->GetLength();
    if (!(len > 0.0f)) return false;

    float px = 0, py = 0, factor = 100.0f;
    p->GetPosition(st->pathPosition, &px, &py, &factor);
    SetPathPosition(st->pathPosition + st->pathSpeed * (factor / (st->pathScale * 100.0f)) / len);

    bool reachedEnd = false;
    const float pos = st->pathPosition, speed = st->pathSpeed;
    if (!(pos > 0.0f && pos < 1.0f)) {
        reachedEnd = speed != 0.0f;
        const bool atStart = pos < 0.0f || (pos == 0.0f && speed < 0.0f);
        const bool atEnd = pos > 1.0f || (pos == 1.0f && speed > 0.0f);
        switch (st->pathEndAction) {
        case 0:  // stop
            if (atStart) {
                SetPathPosition(0.0f);
                SetPathIndex(-1);
            } else if (atEnd) {
                SetPathPosition(1.0f);
                SetPathIndex(-1);
            }
            break;
        case 1:  // restart
            if (atStart) SetPathPosition(pos + 1.0f);
            else if (atEnd) SetPathPosition(pos - 1.0f);
            break;
        case 2: {  // continue from the end point, shifting the start by the path's own offset
            const float dx = p->GetX(1.0f) - p->GetX(0.0f), dy = p->GetY(1.0f) - p->GetY(0.0f);
            const float so = Motion_Sin(st->pathOrientation), co = Motion_Cos(st->pathOrientation);
            const float ex = (so * dy + co * dx) * st->pathScale;
            const float ey = (co * dy - so * dx) * st->pathScale;
            if (atStart) {
                SetPathPosition(pos + 1.0f);
                SetPathStartX(st->pathStartX - ex);
                SetPathStartY(st->pathStartY - ey);
            } else if (atEnd) {
                SetPathPosition(pos - 1.0f);
                SetPathStartX(st->pathStartX + ex);
                SetPathStartY(st->pathStartY + ey);
            }
            break;
        }
        case 3:  // reverse
            if (atStart) {
                SetPathPosition(-pos);
                SetPathSpeed(std::fabs(speed));
            } else if (atEnd) {
                SetPathPosition(2.0f - pos);
                SetPathSpeed(-std::fabs(speed));
            }
            break;
        default:
            SetPathPosition(1.0f);
            SetPathIndex(-1);
            break;
        }
    }

    // The target point: the path's offset from its first point, rotated by
    // the orientation, scaled and placed at the start point.
    float tx = 0, ty = 0;
    p->GetPosition(st->pathPosition, &tx, &ty, &factor);
    const float ox = tx - p->GetX(0.0f), oy = ty - p->GetY(0.0f);
    const float so = Motion_Sin(st->pathOrientation), co = Motion_Cos(st->pathOrientation);
    const float nx = (co * ox + so * oy) * st->pathScale + st->pathStartX;
    const float ny = (co * oy - so * ox) * st->pathScale + st->pathStartY;

    // The step's motion shows in the direction; the instance keeps no speed.
    if (m_hspeed != nx - m_x) {
        m_hspeed = nx - m_x;
        ComputeSpeedDirection();
    }
    if (m_vspeed != ny - m_y) {
        m_vspeed = ny - m_y;
        ComputeSpeedDirection();
    }
    if (m_speed != 0.0f) {
        m_speed = 0.0f;
        ComputeHVSpeed();
    }
    SetPosition(nx, ny);
    return reachedEnd;
}
