#pragma once
// Window-to-room mapping: the room draw records, for every view it draws,
// where the view lies in the room and where its port lies on the application
// surface; window points (mouse and touch positions) are mapped back through
// these records.
#include <cstdint>

constexpr int kViewMappings = 32;

struct ViewMapping {
    uint8_t active;
    float viewX, viewY, viewW, viewH;  // room coordinates
    float portX, portY, portW, portH;  // application-surface coordinates
    float angle;                       // degrees
    int32_t value;                     // kept, not used by the mapping
    int32_t cameraId;
};

void View_ResetMappings();
void View_SetMapping(int view, float portX, float portY, float portW, float portH, float viewX, float viewY,
                     float viewW, float viewH, float angle, int32_t value, int32_t cameraId);
void View_ClearMapping(int view);
const ViewMapping* View_GetMapping(int view);  // null above 31
int View_ActiveMappingCount();

// What the mapping reads of the display: the back buffer, the application
// surface with its draw scales, and whether it is used and keeps its aspect.
struct ViewDisplayInfo {
    int32_t backBufferW = 1, backBufferH = 1;
    int32_t surfaceW = 1, surfaceH = 1;
    float scaleX = 1.0f, scaleY = 1.0f;
};
void View_SetDisplayInfo(const ViewDisplayInfo& info);
const ViewDisplayInfo& View_GetDisplayInfo();
void AppSurface_SetUsed(bool used);
void AppSurface_SetKeepAspect(bool keep);
bool AppSurface_Used();
bool AppSurface_KeepAspect();

// What the mapping reads of the current room and its views. The world
// installs the live room and its eight views; without it there is no room.
struct ViewRoomSource {
    bool (*hasRoom)();
    int32_t (*roomWidth)();
    int32_t (*roomHeight)();
    bool (*viewVisible)(int view);     // view 0..7 of the current room
    int32_t (*viewSurface)(int view);  // -1: draws to the screen
    bool (*isVersion2)();
    // The camera's inverse view-projection (16 floats, rows), rebuilt first
    // when out of date; false when the camera does not exist.
    bool (*cameraInverseViewProjection)(int32_t cameraId, float out[16]);
};
// The live room (installed by the world; null: no room). Also put in use.
void View_SetLiveRoomSource(const ViewRoomSource* live);
void View_SetRoomSource(const ViewRoomSource* source);  // null restores the live room
// The room source in use: whether there is a room, and its size (0 without).
bool View_HasRoom();
int32_t View_RoomWidth();
int32_t View_RoomHeight();

struct DrawRect {
    int32_t left, top, right, bottom;
};
DrawRect AppSurface_GetDrawRect();

// The GUI layer's size settings (display_set_gui_size and
// display_set_gui_maximise): a negative size follows the application
// surface; an offset of 2147483648 is unset.
constexpr double kGuiOffsetUnset = 2147483648.0;
struct GuiSizeSettings {
    float width = -1.0f, height = -1.0f;
    bool maximise = false;
    float scaleX = 1.0f, scaleY = 1.0f;
    double offsetX = kGuiOffsetUnset, offsetY = kGuiOffsetUnset;
};
GuiSizeSettings& Gui_Settings();
// The window-to-GUI matrix (16 floats, row-vector convention) kept by the
// GUI transform: gx = m[0] x + m[4] y + m[12], gy = m[1] x + m[5] y + m[13].
void Gui_SetWindowToGui(const float m[16]);
const float* Gui_WindowToGui();

bool View_WindowToRoom(int view, int x, int y, int* roomX, int* roomY);
void Window_ToRoomCoords(int x, int y, int* roomX, int* roomY);
int View_FindAtWindowPoint(int x, int y);
// The room point back to window coordinates through view record `view`
// (draw_getpixel_ext). Only an active record with a port and view of non-zero
// size transforms the point; any other answers the rounded point unchanged.
void View_RoomToWindow(int view, double x, double y, int* windowX, int* windowY);

// View-changed flag: raised after view, matrix and target changes; the cull
// rectangle is rebuilt while it is set. Read inline: every culled sprite
// draw asks.
extern bool g_GRViewChanged;
void GR_MarkViewChanged();
inline bool GR_ViewChanged() { return g_GRViewChanged; }
void GR_ClearViewChanged();
