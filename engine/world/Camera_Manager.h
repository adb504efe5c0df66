#pragma once
// Cameras: a view matrix and a projection with the rectangle of the room they
// show, a followed target with its border and speed, and three scripts; all of
// them in one table indexed by camera id. The views of the current room name
// their cameras by id; nine view slots (the default camera, then views 0 to 7)
// speed up the look-ups.
#include <cstddef>
#include <cstdint>

#include "render/Matrix_Main.h"

class CInstance;
class IBuffer;

class CCamera {
public:
    CCamera();
    static void* operator new(size_t size);
    static void operator delete(void* p);

    void BuildOrthoView(float cx, float cy);
    void BuildPerspectiveView(float cx, float cy);
    // One of the two builders around the rectangle's centre: perspective when
    // the projection has a w term (element 11), else orthographic.
    void RebuildView();
    void SetViewMat(const Matrix& m);
    void SetProjMat(const Matrix& m);
    void GetProjMat(Matrix* out) const { *out = m_proj; }
    void GetViewMat(Matrix* out) const { *out = m_view; }
    void GetViewProjMat(Matrix* out) const { *out = m_viewProj; }
    void GetInvViewProjMat(Matrix* out) const { *out = m_invViewProj; }

    float GetViewX() const { return m_viewX; }
    float GetViewY() const { return m_viewY; }
    float GetViewWidth() const { return m_viewWidth; }
    float GetViewHeight() const { return m_viewHeight; }
    float GetViewAngle() const { return m_angle; }
    int32_t GetID() const { return m_id; }
    bool Is2D() const { return m_is2D; }
    bool IsViewDirty() const { return m_viewDirty; }
    // Store the field only; the caller marks the view dirty or rebuilds.
    void SetViewX(float v) { m_viewX = v; }
    void SetViewY(float v) { m_viewY = v; }
    void SetViewWidth(float v) { m_viewWidth = v; }
    void SetViewHeight(float v) { m_viewHeight = v; }
    void SetViewAngle(float v) { m_angle = v; }
    void MarkViewDirty() { m_viewDirty = true; }

    // The six matrices, the rectangle and the angle; nothing else.
    void CopyFrom(const CCamera* other);
    // Makes the camera's matrices and visible area current in the back end.
    void Apply();
    // The per-frame step: the update script, or following the target.
    void Update();
    void RunScript(int32_t script);
    void RunBeginScript() { RunScript(m_beginScript); }
    void RunEndScript() { RunScript(m_endScript); }

    void WriteState(IBuffer* buffer) const;
    // False when the buffer ends before the record does.
    bool ReadState(IBuffer* buffer);

    Matrix m_proj, m_view, m_viewProj, m_invProj, m_invView, m_invViewProj;
    float m_viewX = 0, m_viewY = 0, m_viewWidth = 0, m_viewHeight = 0;
    float m_speedX = 0, m_speedY = 0;
    float m_borderX = 0, m_borderY = 0;
    float m_angle = 0;
    int32_t m_target = -1;  // instance id (100000 up), object index, or -1
    int32_t m_id = -1;
    int32_t m_beginScript = -1, m_endScript = -1, m_updateScript = -1;
    bool m_is2D = true;
    bool m_viewDirty = false;
    bool m_roomCamera = false;  // cloned for a live room; freed at room end unless kept
    bool m_keep = false;        // the room was persistent

private:
    void MatricesChanged();
    // The instance the camera follows, or null.
    CInstance* FindTarget() const;
};

// The view record of the ROOM chunk: fourteen signed words.
struct RoomViewRecord {
    int32_t visible;
    int32_t viewX, viewY, viewWidth, viewHeight;
    int32_t portX, portY, portWidth, portHeight;
    int32_t borderX, borderY;
    int32_t speedX, speedY;
    int32_t object;
};

constexpr int kCameraViewSlots = 9;

class CCameraManager {
public:
    CCameraManager();
    ~CCameraManager();

    CCamera* CreateCamera();
    CCamera* CreateFromView(const RoomViewRecord& record);
    CCamera* CloneCamera(int32_t id);
    void PlaceAt(CCamera* camera, int32_t slot);
    int32_t FindIndex(int32_t id);
    CCamera* GetCamera(int32_t id);
    // Frees the camera and empties its slot; a view slot that held it is
    // emptied too, so a freed camera is never reached through the view slots.
    void DestroyById(int32_t id);
    CCamera* GetActiveCamera() const { return m_active; }
    void SetActiveCamera(int32_t id) { m_active = GetCamera(id); }
    void BindViews();
    void StartRoom();
    void EndRoom();
    // Frees every camera and the table (the script instance is deleted too).
    void Clear();
    void SaveState(IBuffer* buffer) const;
    // False when the buffer is shorter than its counts say or names a slot
    // outside the saved table; the cameras read until then stay.
    bool LoadState(IBuffer* buffer);

    int32_t Capacity() const { return m_capacity; }
    CCamera* Slot(int32_t slot) const { return slot >= 0 && slot < m_capacity ? m_cameras[slot] : nullptr; }
    CCamera* ViewSlot(int i) const { return i >= 0 && i < kCameraViewSlots ? m_viewSlots[i] : nullptr; }
    CInstance* ScriptInstance() const { return m_scriptInstance; }
    void SetSearchStart(int32_t slot) { m_searchStart = slot; }
    int32_t SearchStart() const { return m_searchStart; }
    int32_t LastFound() const { return m_lastFound; }

private:
    void FreeSlot(int32_t slot);
    void Grow(int32_t capacity);

    CCamera* m_active = nullptr;
    CInstance* m_scriptInstance = nullptr;
    CCamera** m_cameras = nullptr;
    CCamera* m_viewSlots[kCameraViewSlots] = {};
    int32_t m_capacity = 0;
    int32_t m_searchStart = 0;
    int32_t m_lastFound = -1;
};

extern CCameraManager g_CameraManager;
// The camera drawn through when the room has no enabled views; -1 until the
// game data is loaded.
extern int32_t g_DefaultCamera;

void CameraManager_Clear();
// After the ROOM chunk: new cameras look for free slots from the last one made.
void CameraManager_RoomsRead();

// Colour helpers of the drawing code.
uint32_t Alpha_ToByte(float alpha);
uint32_t Colour_WithAlphaByte(uint32_t colour, uint32_t alphaByte);
uint32_t Colour_Blend(uint32_t a, uint32_t b, float t);
