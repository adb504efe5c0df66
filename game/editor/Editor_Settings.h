#pragma once
// The level editor's settings as the controller's Create event takes them
// from the section "editor_settings" of "User_data.zqx": the defaults of the
// missing keys and the three repairs (grid size, path quality, test count).
// Apart from the event so that the repairs can be checked without a room.

// The values in the order the Create event reads them.
struct EditorSettings {
    double grid_size = 16;
    double grd_hcolor = 0;
    double grd_scolor = 0;
    double al_grd = 0.5;
    double scroll_zm = 0;
    double move_wasd = 0;
    double draw_test_path = 1;
    double path_quality = 1;
    double test_nmb = 500;
    double ldm = 0;
    double prev_obj = 1;
    double decimal_nmb = 1;
    double editor_quality = 1;
};

// The ini layer's os_type values the defaults depend on.
enum { EDITOR_OS_IOS = 3, EDITOR_OS_ANDROID = 4 };

// Opens "User_data.zqx" as the current ini, reads every setting (a value
// that is no number reads as 0), closes it again and applies the repairs:
// grid size clamped to 8...64, test count rounded half to even then clamped
// to 0...500, path quality raised to 1. Touch systems default
// "editor_quality" to 0.75.
EditorSettings EditorSettings_Read(int osType);
