#include "net/Debug_Link.h"

#include "net/Debug_State.h"
#include "render/Window_Views.h"
#include "world/IO_Main.h"
#include "world/Instance.h"
#include "world/Room_Main.h"

namespace {
constexpr int kLeftButton = 1;

int32_t InstanceAt(float x, float y)
{
    if (!g_RunRoom) return -1;
    for (CInstance* i = g_RunRoom->m_Active.first; i; i = i->m_roomNext) {
        if (i->m_instFlags & (INSTANCE_FLAG_MARKED | INSTANCE_FLAG_DEACTIVATED)) continue;
        if (i->CollisionPoint(x, y, true)) return i->m_id;
    }
    return -1;
}
}  // namespace

void Debug_TrackInstanceUnderMouse()
{
    DebugLinkState& st = Debug_State();
    const bool down = IO_CheckButtonDown(kLeftButton, 0) != 0;
    if (down == st.mouseWasDown) return;
    st.mouseWasDown = down;
    if (!down) return;
    int roomX = 0, roomY = 0;
    Window_ToRoomCoords(IO_GetWindowMouseX(), IO_GetWindowMouseY(), &roomX, &roomY);
    st.mouseInstance = InstanceAt(float(roomX), float(roomY));
}
