#include "world/Camera_Manager.h"


// LX_PENDING: cameras are not built yet.
void CameraManager_Clear() {}
