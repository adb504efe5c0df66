#include "world/Camera_Manager.h"

#include <cmath>
#include <cstring>

#include "runtime/IBuffer.h"
#include "render/StateManagerM.h"
#include "render/VertexBuilderM.h"
#include "runtime/Error_Report.h"
#include "world/Instance.h"
#include "world/Instance_Geometry.h"
#include "runtime/MemoryManager.h"
#include "runtime/Object_Global.h"
#include "runtime/RValue.h"
#include "runtime/Script_Main.h"
#include "runtime/Value_Convert.h"
#include "gamedata/Game_Header.h"
#include "world/Object_Main.h"
#include "world/Room_Main.h"

CCameraManager g_CameraManager;
int32_t g_DefaultCamera = -1;

namespace {
constexpr float kTwoPi = 6.2831855f;

void ZeroMatrix(Matrix* m) { std::memset(m->m, 0, sizeof m->m); }

// Exactly zero; a NaN is not.
bool IsZero(float v) { return v == 0.0f; }

// (px, py, pz, pw) through m, the w column left out.
void MapPoint(const Matrix& m, const float p[4], float out[3])
{
    for (int c = 0; c < 3; ++c) out[c] = p[0] * m.m[c] + p[1] * m.m[4 + c] + p[2] * m.m[8 + c] + p[3] * m.m[12 + c];
}

float Distance(const float a[3], const float b[3])
{
    const float dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
    const float sum = dx * dx + dy * dy + dz * dz;
    return sum > 0.0f ? std::sqrt(sum) : 0.0f;
}

// The view moves towards n within the border rule of one axis.
float FollowAxis(float view, float size, float border, float target)
{
    if (2.0f * border < size) {
        float n = target - border;
        if (view <= target - border) {
            n = view;
            if (view + size < target + border) n = target + border - size;
        }
        return n;
    }
    return target - size * 0.5f;
}

float ClampToRoom(float n, float size, float roomSize)
{
    if (n < 0.0f) n = 0.0f;
    if (size + n > roomSize) n = roomSize - size;
    return n;
}

float LimitSpeed(float n, float view, float speed)
{
    if (speed >= 0.0f) {
        if (n < view && view - n > speed) n = view - speed;
        if (view < n && n - view > speed) n = view + speed;
    }
    return n;
}

bool ReadS32(IBuffer* b, int32_t* out)
{
    RValue v;
    RValue_InitReal(&v, 0);
    if (b->Read(eBuffer_S32, &v) != 0) return false;
    *out = static_cast<int32_t>(RValue_GetReal(&v));
    return true;
}

bool ReadF32(IBuffer* b, float* out)
{
    RValue v;
    RValue_InitReal(&v, 0);
    if (b->Read(eBuffer_F32, &v) != 0) return false;
    *out = static_cast<float>(RValue_GetReal(&v));
    return true;
}

void WriteS32(IBuffer* b, int32_t value)
{
    RValue v;
    RValue_InitReal(&v, value);
    b->Write(eBuffer_S32, &v);
}

void WriteF32(IBuffer* b, float value)
{
    RValue v;
    RValue_InitReal(&v, value);
    b->Write(eBuffer_F32, &v);
}

int32_t Remaining(const IBuffer* b) { return b->m_Size - b->m_Position; }
}  // namespace

// ---------------------------------------------------------------- CCamera

void* CCamera::operator new(size_t size) { return LX_ALLOC(size); }
void CCamera::operator delete(void* p) { LX_FREE(p); }

CCamera::CCamera()
{
    Matrix_SetIdentity(&m_proj);
    Matrix_SetIdentity(&m_view);
    Matrix_SetIdentity(&m_invProj);
    Matrix_SetIdentity(&m_invView);
    ZeroMatrix(&m_viewProj);
    ZeroMatrix(&m_invViewProj);
}

void CCamera::MatricesChanged()
{
    Matrix_Multiply(&m_viewProj, &m_view, &m_proj);
    m_invViewProj = m_viewProj;
    Matrix_Invert(&m_invViewProj);
    const float* p = m_proj.m;
    const float* v = m_view.m;
    m_is2D = IsZero(p[11]) && IsZero(p[4]) && IsZero(p[8]) && IsZero(p[1]) && IsZero(p[9]) && IsZero(p[2]) &&
             IsZero(p[6]) && IsZero(v[2]) && IsZero(v[6]);
}

void CCamera::SetViewMat(const Matrix& m)
{
    m_view = m;
    m_invView = m;
    Matrix_Invert(&m_invView);
    MatricesChanged();
}

void CCamera::SetProjMat(const Matrix& m)
{
    m_proj = m;
    m_invProj = m;
    Matrix_Invert(&m_invProj);
    MatricesChanged();
}

void CCamera::BuildOrthoView(float cx, float cy)
{
    const float r = m_angle * -0.017453292f;
    const float eye[3] = {cx, cy, -16000.0f}, at[3] = {cx, cy, 0.0f}, up[3] = {std::sin(r), std::cos(r), 0.0f};
    Matrix view, proj;
    Matrix_BuildLookAt(&view, eye, at, up);
    Matrix_BuildOrtho(&proj, m_viewWidth, m_viewHeight, 1.0f, 32000.0f);
    SetViewMat(view);
    SetProjMat(proj);
    m_viewDirty = false;
}

void CCamera::BuildPerspectiveView(float cx, float cy)
{
    const float r = m_angle * -0.017453292f;
    const float eye[3] = {cx, cy, -m_viewWidth}, at[3] = {cx, cy, 0.0f}, up[3] = {std::sin(r), std::cos(r), 0.0f};
    Matrix view, proj;
    Matrix_BuildLookAt(&view, eye, at, up);
    Matrix_BuildPerspective(&proj, 1.0f, -(m_viewHeight / m_viewWidth), 1.0f, 32000.0f);
    SetViewMat(view);
    SetProjMat(proj);
    m_viewDirty = false;
}

void CCamera::RebuildView()
{
    const float cx = m_viewX + m_viewWidth * 0.5f, cy = m_viewY + m_viewHeight * 0.5f;
    if (m_proj.m[11] != 0.0f) BuildPerspectiveView(cx, cy);
    else BuildOrthoView(cx, cy);
}

void CCamera::CopyFrom(const CCamera* other)
{
    m_proj = other->m_proj;
    m_view = other->m_view;
    m_viewProj = other->m_viewProj;
    m_invProj = other->m_invProj;
    m_invView = other->m_invView;
    m_invViewProj = other->m_invViewProj;
    m_viewX = other->m_viewX;
    m_viewY = other->m_viewY;
    m_viewWidth = other->m_viewWidth;
    m_viewHeight = other->m_viewHeight;
    m_angle = other->m_angle;
}

void CCamera::Apply()
{
    if (m_viewDirty) RebuildView();
    float x, y, w, h, angle;
    if (m_proj.m[11] == 0.0f) {
        const float A[4] = {-1, 0, 0, 1}, B[4] = {1, 0, 0, 1}, C[4] = {0, 1, 0, 1}, D[4] = {0, -1, 0, 1};
        float a[3], b[3], c[3], d[3];
        MapPoint(m_invViewProj, A, a);
        MapPoint(m_invViewProj, B, b);
        MapPoint(m_invViewProj, C, c);
        MapPoint(m_invViewProj, D, d);
        const float cx = m_invView.m[12], cy = m_invView.m[13];
        w = Distance(a, b);
        h = Distance(d, c);
        x = cx - w * 0.5f;
        y = cy - h * 0.5f;
        const float s = Distance(d, c);
        const float ux = (c[0] - d[0]) * (1.0f / s), uy = (c[1] - d[1]) * (1.0f / s);
        float cosine = uy;
        if (!(cosine == cosine)) cosine = -1.0f;
        cosine = cosine < -1.0f ? -1.0f : (cosine > 1.0f ? 1.0f : cosine);
        float r = std::acos(cosine);
        if (ux < 0.0f) r = kTwoPi - r;
        angle = r / kTwoPi * 360.0f;
    } else {
        x = y = 0.0f;
        w = g_RunRoom ? static_cast<float>(g_RunRoom->m_width) : 1.0f;
        h = g_RunRoom ? static_cast<float>(g_RunRoom->m_height) : 1.0f;
        angle = 0.0f;
    }
    GR_SetVisibleArea(x, y, w, h, angle);
    Matrix flip, proj;
    Matrix_SetIdentity(&flip);
    flip.m[5] = -1.0f;
    Matrix_Multiply(&proj, &m_proj, &flip);
    GR_SetMatrices(nullptr, &m_view, &proj);
}

CInstance* CCamera::FindTarget() const
{
    if (m_target >= 100000) {
        CInstance* inst = Instance_FindById(m_target);
        return inst && inst->IsActive() ? inst : nullptr;
    }
    CObject* object = Object_FindByIndex(m_target);
    if (!object) return nullptr;
    for (CInstanceNode* n = object->m_instancesRecursive.first; n; n = n->next)
        if (n->instance && n->instance->IsActive()) return n->instance;
    return nullptr;
}

void CCamera::Update()
{
    if (m_updateScript != -1) {
        RunScript(m_updateScript);
    } else if (m_target > -1) {
        if (CInstance* inst = FindTarget()) {
            if (inst->m_instFlags & INSTANCE_FLAG_BBOX_DIRTY) Compute_BoundingBox(inst, true);
            const float tx = std::floor(inst->m_x), ty = std::floor(inst->m_y);
            const float w = m_viewWidth, h = m_viewHeight;
            float nx = FollowAxis(m_viewX, w, m_borderX, tx);
            float ny = FollowAxis(m_viewY, h, m_borderY, ty);
            const float roomW = g_RunRoom ? static_cast<float>(g_RunRoom->m_width) : 0.0f;
            const float roomH = g_RunRoom ? static_cast<float>(g_RunRoom->m_height) : 0.0f;
            nx = LimitSpeed(ClampToRoom(nx, w, roomW), m_viewX, m_speedX);
            ny = LimitSpeed(ClampToRoom(ny, h, roomH), m_viewY, m_speedY);
            m_viewX = nx;
            m_viewY = ny;
            const float cx = nx + w * 0.5f, cy = ny + h * 0.5f;
            if (m_proj.m[11] != 0.0f) BuildPerspectiveView(cx, cy);
            else BuildOrthoView(cx, cy);
        }
    }
    if (m_viewDirty) RebuildView();
}

void CCamera::RunScript(int32_t script)
{
    if (script == -1) return;
    CInstance* self;
    // The global-scope object runs the script as self without being an
    // instance: it is handed on as the pointer it is, not cast down to one.
    if (Header_CollectedObjects()) self = reinterpret_cast<CInstance*>(g_GlobalScope);
    else self = g_CameraManager.ScriptInstance();
    if (!self) return;
    const int saved = g_CurrentEventState.objectIndex;
    g_CurrentEventState.objectIndex = m_id;
    RValue result;
    RValue_InitReal(&result, 0);
    Script_Execute(script, self, self, 0, &result, nullptr);
    RValue_Free(&result);
    g_CurrentEventState.objectIndex = saved;
}

void CCamera::WriteState(IBuffer* b) const
{
    WriteS32(b, m_id);
    for (const Matrix* m : {&m_proj, &m_view, &m_viewProj, &m_invProj, &m_invView, &m_invViewProj})
        for (float e : m->m) WriteF32(b, e);
    for (float f : {m_viewX, m_viewY, m_viewWidth, m_viewHeight, m_speedX, m_speedY, m_borderX, m_borderY, m_angle})
        WriteF32(b, f);
    for (int32_t v : {m_target, m_beginScript, m_endScript, m_updateScript}) WriteS32(b, v);
    WriteS32(b, m_is2D ? 1 : 0);
    WriteS32(b, m_viewDirty ? 1 : 0);
}

bool CCamera::ReadState(IBuffer* b)
{
    if (!ReadS32(b, &m_id)) return false;
    for (Matrix* m : {&m_proj, &m_view, &m_viewProj, &m_invProj, &m_invView, &m_invViewProj})
        for (float& e : m->m)
            if (!ReadF32(b, &e)) return false;
    for (float* f : {&m_viewX, &m_viewY, &m_viewWidth, &m_viewHeight, &m_speedX, &m_speedY, &m_borderX, &m_borderY,
                     &m_angle})
        if (!ReadF32(b, f)) return false;
    for (int32_t* v : {&m_target, &m_beginScript, &m_endScript, &m_updateScript})
        if (!ReadS32(b, v)) return false;
    int32_t flag = 0;
    if (!ReadS32(b, &flag)) return false;
    m_is2D = flag != 0;
    if (!ReadS32(b, &flag)) return false;
    m_viewDirty = flag != 0;
    m_roomCamera = m_keep = false;
    return true;
}

// ---------------------------------------------------------------- CCameraManager

CCameraManager::CCameraManager() = default;

CCameraManager::~CCameraManager()
{
    for (int32_t i = 0; i < m_capacity; ++i) delete m_cameras[i];
    if (m_cameras) LX_FREE(m_cameras);
    m_cameras = nullptr;
    m_capacity = 0;
}

void CCameraManager::Grow(int32_t capacity)
{
    if (capacity <= m_capacity) return;
    m_cameras = static_cast<CCamera**>(LX_REALLOC(m_cameras, sizeof(CCamera*) * static_cast<size_t>(capacity)));
    for (int32_t i = m_capacity; i < capacity; ++i) m_cameras[i] = nullptr;
    m_capacity = capacity;
}

void CCameraManager::FreeSlot(int32_t slot)
{
    CCamera* camera = m_cameras[slot];
    if (!camera) return;
    if (m_active == camera) m_active = nullptr;
    for (CCamera*& v : m_viewSlots)
        if (v == camera) v = nullptr;
    delete camera;
    m_cameras[slot] = nullptr;
    if (m_lastFound == slot) m_lastFound = -1;
}

CCamera* CCameraManager::CreateCamera()
{
    auto* camera = new CCamera();
    PlaceAt(camera, -1);
    return camera;
}

void CCameraManager::PlaceAt(CCamera* camera, int32_t slot)
{
    if (!camera) return;
    if (slot == -1) {
        if (m_capacity == 0) Grow(1);
        int32_t found = -1;
        for (int32_t i = m_searchStart < 0 ? 0 : m_searchStart; i < m_capacity; ++i)
            if (!m_cameras[i]) {
                found = i;
                break;
            }
        if (found < 0) {
            found = m_capacity;
            Grow(m_capacity * 2);
        }
        m_cameras[found] = camera;
        camera->m_id = found;
        m_lastFound = found;
        return;
    }
    if (slot < 0) return;
    if (slot >= m_capacity) Grow(m_capacity * 2 > slot ? m_capacity * 2 : slot + 16);
    FreeSlot(slot);
    m_cameras[slot] = camera;
    camera->m_id = slot;
}

int32_t CCameraManager::FindIndex(int32_t id)
{
    if (id == -1) return -1;
    if (m_lastFound >= 0 && m_lastFound < m_capacity && m_cameras[m_lastFound] &&
        m_cameras[m_lastFound]->m_id == id)
        return m_lastFound;
    for (int32_t i = 0; i < m_capacity; ++i)
        if (m_cameras[i] && m_cameras[i]->m_id == id) {
            m_lastFound = i;
            return i;
        }
    return -1;
}

CCamera* CCameraManager::GetCamera(int32_t id)
{
    if (m_lastFound >= 0 && m_lastFound < m_capacity && m_cameras[m_lastFound] &&
        m_cameras[m_lastFound]->m_id == id)
        return m_cameras[m_lastFound];
    for (CCamera* v : m_viewSlots)
        if (v && v->m_id == id) return v;
    if (id == -1) return nullptr;
    const int32_t slot = FindIndex(id);
    return slot < 0 ? nullptr : m_cameras[slot];
}

void CCameraManager::DestroyById(int32_t id)
{
    const int32_t slot = FindIndex(id);
    if (slot < 0) return;
    FreeSlot(slot);
}

CCamera* CCameraManager::CreateFromView(const RoomViewRecord& r)
{
    CCamera* c = CreateCamera();
    c->m_viewX = static_cast<float>(r.viewX);
    c->m_viewY = static_cast<float>(r.viewY);
    c->m_viewWidth = static_cast<float>(r.viewWidth);
    c->m_viewHeight = static_cast<float>(r.viewHeight);
    c->m_borderX = static_cast<float>(r.borderX);
    c->m_borderY = static_cast<float>(r.borderY);
    c->m_speedX = static_cast<float>(r.speedX);
    c->m_speedY = static_cast<float>(r.speedY);
    c->m_angle = 0.0f;
    c->m_target = r.object;
    c->BuildOrthoView(c->m_viewX + c->m_viewWidth * 0.5f, c->m_viewY + c->m_viewHeight * 0.5f);
    return c;
}

CCamera* CCameraManager::CloneCamera(int32_t id)
{
    CCamera* src = GetCamera(id);
    if (!src) return nullptr;
    CCamera* c = CreateCamera();
    c->m_viewX = src->m_viewX;
    c->m_viewY = src->m_viewY;
    c->m_viewWidth = src->m_viewWidth;
    c->m_viewHeight = src->m_viewHeight;
    c->m_speedX = src->m_speedX;
    c->m_speedY = src->m_speedY;
    c->m_borderX = src->m_borderX;
    c->m_borderY = src->m_borderY;
    c->m_angle = src->m_angle;
    c->m_target = src->m_target;
    c->m_beginScript = src->m_beginScript;
    c->m_endScript = src->m_endScript;
    c->m_updateScript = src->m_updateScript;
    c->SetViewMat(src->m_view);
    c->SetProjMat(src->m_proj);
    c->m_roomCamera = true;
    c->m_keep = src->m_keep;
    return c;
}

void CCameraManager::BindViews()
{
    const int32_t d = FindIndex(g_DefaultCamera);
    m_viewSlots[0] = d < 0 ? nullptr : m_cameras[d];
    for (int i = 0; i < 8; ++i) {
        const int32_t id = g_RunRoom ? g_RunRoom->m_views[i].cameraId : -1;
        const int32_t slot = FindIndex(id);
        m_viewSlots[i + 1] = slot < 0 ? nullptr : m_cameras[slot];
    }
}

void CCameraManager::StartRoom()
{
    if (!m_scriptInstance) m_scriptInstance = new CInstance(0.0f, 0.0f, 0, -1, false);
    BindViews();
}

void CCameraManager::EndRoom()
{
    delete m_scriptInstance;
    m_scriptInstance = nullptr;
    for (int32_t i = m_searchStart < 0 ? 0 : m_searchStart; i < m_capacity; ++i) {
        CCamera* c = m_cameras[i];
        if (c && c->m_roomCamera && !c->m_keep) FreeSlot(i);
    }
    for (CCamera*& v : m_viewSlots) v = nullptr;
}

void CCameraManager::Clear()
{
    // The table goes too: the next game's cameras start in a table as small
    // as a new process's.
    for (int32_t i = 0; i < m_capacity; ++i) FreeSlot(i);
    if (m_cameras) LX_FREE(m_cameras);
    m_cameras = nullptr;
    m_capacity = 0;
    for (CCamera*& v : m_viewSlots) v = nullptr;
    m_active = nullptr;
    delete m_scriptInstance;
    m_scriptInstance = nullptr;
    m_lastFound = -1;
    m_searchStart = 0;
}

void CCameraManager::SaveState(IBuffer* b) const
{
    WriteS32(b, m_capacity);
    for (int32_t i = 0; i < m_capacity; ++i) {
        WriteS32(b, m_cameras[i] ? 1 : 0);
        if (m_cameras[i]) m_cameras[i]->WriteState(b);
    }
}

bool CCameraManager::LoadState(IBuffer* b)
{
    for (int32_t i = 0; i < m_capacity; ++i) FreeSlot(i);
    m_active = nullptr;
    m_lastFound = -1;
    int32_t n = 0;
    if (!ReadS32(b, &n)) return false;
    // Every slot takes at least its 4-byte flag.
    if (n < 0 || int64_t(n) * 4 > Remaining(b)) return false;
    for (int32_t i = 0; i < n; ++i) {
        int32_t present = 0;
        if (!ReadS32(b, &present)) return false;
        if (!(present > 0.5)) continue;
        auto* c = new CCamera();
        if (!c->ReadState(b) || c->m_id < 0 || c->m_id >= n) {
            delete c;
            return false;
        }
        PlaceAt(c, c->m_id);
    }
    return true;
}

void CameraManager_Clear()
{
    g_CameraManager.Clear();
    g_DefaultCamera = -1;
}

void CameraManager_RoomsRead() { g_CameraManager.SetSearchStart(g_CameraManager.LastFound()); }

// ---------------------------------------------------------------- colours

uint32_t Alpha_ToByte(float alpha)
{
    if (!(alpha > 0.0f)) alpha = 0.0f;
    if (alpha > 1.0f) alpha = 1.0f;
    return static_cast<uint32_t>(alpha * 255.0f);
}

uint32_t Colour_WithAlphaByte(uint32_t colour, uint32_t alphaByte) { return (alphaByte << 24) | (colour & 0xFFFFFF); }

uint32_t Colour_Blend(uint32_t a, uint32_t b, float t)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const float ca = static_cast<float>((a >> shift) & 0xFF), cb = static_cast<float>((b >> shift) & 0xFF);
        const float v = ca * (1.0f - t) + cb * t;
        out |= (static_cast<uint32_t>(std::nearbyint(v)) & 0xFF) << shift;
    }
    return out;
}
