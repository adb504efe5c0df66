#include "draw/Room_Draw.h"

#include "render/Surface_Main.h"
#include "shell/Window_Views.h"

void AppSurface_Reset()
{
    Surface_ResetApplicationRecord();
    AppSurface_SetUsed(false);
}
