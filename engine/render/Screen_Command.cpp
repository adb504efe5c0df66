#include "render/Screen_Command.h"

#include "render/Graphics_DisplayM.h"
#include "render/Graphics_FunctionsM.h"
#include "render/Image_Codecs.h"
#include "runtime/Error_Report.h"
#include "runtime/MemoryManager.h"

bool Command_SaveScreen(const char* fileName)
{
    if (!fileName || !fileName[0]) {
        Error_ReportRuntime("Trying to save screen to empty image file name.", false);
        return false;
    }
    const int32_t w = GR_GetSwapChainWidth(), h = GR_GetSwapChainHeight();
    uint8_t* pixels = GR_ReadScreenPixels(0, 0, w, h);
    if (!pixels) return false;
    Pixels_SwapRedBlue(pixels, w, h);
    const bool written = write_png_file(fileName, pixels, w, h);
    LX_FREE(pixels);
    return written;
}
