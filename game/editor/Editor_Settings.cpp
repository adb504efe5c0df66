// The level editor's settings (see Editor_Settings.h).
#include "editor/Editor_Settings.h"

#include <algorithm>
#include <cmath>

#include "library/ini/IniFile.h"
#include "runtime/MemoryManager.h"

namespace {

const char kSection[] = "editor_settings";

double Read(const char* key, double def) { return Ini_ReadReal(kSection, key, def); }

bool TouchSystem(int osType) { return osType == EDITOR_OS_IOS || osType == EDITOR_OS_ANDROID; }

void ReadAll(EditorSettings* s, int osType)
{
    s->grid_size = std::clamp(Read("grid_size", 16), 8.0, 64.0);
    s->grd_hcolor = Read("grd_hcolor", 0);
    s->grd_scolor = Read("grd_scolor", 0);
    s->al_grd = Read("al_grd", 0.5);
    s->scroll_zm = Read("scroll_zm", 0);
    s->move_wasd = Read("move_wasd", 0);
    s->draw_test_path = Read("draw_test_path", 1);
    s->path_quality = Read("path_quality", 1);
    // The game's round: halves go to the even neighbour.
    s->test_nmb = std::clamp(std::nearbyint(Read("test_nmb", 500)), 0.0, 500.0);
    s->ldm = Read("ldm", 0);
    s->prev_obj = Read("prev_obj", 1);
    s->decimal_nmb = Read("decimal_nmb", 1);
    s->editor_quality = Read("editor_quality", TouchSystem(osType) ? 0.75 : 1);
}

}  // namespace

EditorSettings EditorSettings_Read(int osType)
{
    EditorSettings s;
    Ini_Open("User_data.zqx");
    ReadAll(&s, osType);
    LX_FREE(Ini_Close());
    if (s.path_quality < 1) s.path_quality = 1;
    return s;
}
