#include "world/Screen_Command.h"

#include "runtime/Error_Report.h"

bool Command_SaveScreen(const char* fileName)
{
    if (!fileName || !fileName[0]) {
        Error_ReportRuntime("Trying to save screen to empty image file name.", false);
        return false;
    }
    // LX_PENDING: reading the back buffer whole and the PNG writer come with
    // the rendering back end's read-back and image encoding; until then no
    // file is written.
    return false;
}
