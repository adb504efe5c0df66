// The level editor's drawing: the game started on build/data.win with its
// compiled code, the editor's controller on a 480 x 270 GUI with the object
// selector out (its 19 cells rendered into their surface each step), the
// settings sheet shown on its Grids page, the line grid at zoom 1 over a view
// at the origin and the placement preview (a 500-point test path is held but
// no run is marked recorded, so it is not drawn). EditorInterface reports the
// milliseconds of one frame's selector stage, Draw and Draw GUI events
// together and each apart, the batch flushed as a frame flushes it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "Bench_Game.h"
#include "bridge/Bridge_Code.h"
#include "bridge/Bridge_Units_Decl.h"
#include "editor/Editor_Interface.h"
#include "editor/Editor_Step.h"
#include "render/VertexBuilderM.h"
#include "startup/Startup_Texts.h"
#include "world/Instance.h"

using namespace bridge;

namespace {

CInstance* s_editor = nullptr;

void SetArray(CInstance* self, OwnName v, std::initializer_list<double> numbers)
{
    Temp array;
    int32_t i = 0;
    for (double d : numbers) {
        Temp e(d);
        RValue_SetArrayElement(&array.value, &e.value, i++);
    }
    Own_Set(self, v, &array.value);
}

void Filled(CInstance* self, OwnName v, int32_t n, double d)
{
    Temp array;
    for (int32_t i = 0; i < n; ++i) {
        Temp e(d);
        RValue_SetArrayElement(&array.value, &e.value, i);
    }
    Own_Set(self, v, &array.value);
}

// The variables the Create gives the controller, the selector out and the
// settings sheet resting on screen.
void Controller(CInstance* e)
{
    for (auto [v, d] : {std::pair{OWN_ideal_width, 480.0}, {OWN_ideal_height, 270.0}, {OWN_zoom, 1.0},
                        {OWN_zm, 1.0}, {OWN_x_camera, 0.0}, {OWN_y_camera, 0.0}, {OWN_can_create, 1.0}})
        Global_SetReal(v, d);
    for (auto [v, d] : {std::pair{OWN_grid_size, 16.0}, {OWN_al_grd, 0.5}, {OWN_editor_quality, 1.0},
                        {OWN_room_max, 999999.0}, {OWN_prev_obj, 1.0}, {OWN_can_preview, 1.0}, {OWN_snap, 1.0},
                        {OWN_prev_instance, -1.0}, {OWN_draw_test_path, 1.0}, {OWN_test_nmb, 500.0},
                        {OWN_path_quality, 1.0}, {OWN_selector, 1.0}, {OWN_select_x, 0.0}, {OWN_t, 3.0},
                        {OWN_time_to_wait, 2.0}, {OWN_loaded, 1.0}, {OWN_init_editor, 1.0}, {OWN_init_effect, 1.0},
                        {OWN_settings, 1.0}, {OWN_xp1, -1.0}, {OWN_xp2, 480.0}, {OWN_time, 60.0}})
        Own_SetReal(e, v, d);
    SetArray(e, OWN_sb, {1, 1});
    SetArray(e, OWN_array_btn_editor, {3, 1, 0, 2, 2, 6, 8});
    Filled(e, OWN_interface_bscale, 7, 1);
    Filled(e, OWN_pxpos, 5, -250);
    SetArray(e, OWN_xdest, {-480, 0});
    SetArray(e, OWN_xda, {-480, 0});
    SetArray(e, OWN_help_page, {0, 0});
    SetArray(e, OWN_sett_page, {0, 0, 0});
    Filled(e, OWN_slide_active, 4, 0);
    Filled(e, OWN_btn_sz, 15, 1);
    Filled(e, OWN_timer, 10, 0);
    SetArray(e, OWN_obj_sprites, {54, 5, 56, 57, 58, 21, 22, 24, 30, 25, 23, 28, 59, 60, 61, 33, 35, 34, 102});
    Filled(e, OWN_btn_sel, 19, 1);
    Filled(e, OWN_btn_sel_col, 19, -1);
    Temp path;
    for (int32_t k = 0; k < 500; ++k) {
        Temp x(k * 0.9), y(100 + (k % 40));
        RValue_SetArrayElement(&path.value, &x.value, k);
        RValue_SetArrayElement(&path.value, &y.value, ARRAY_ROW_STRIDE + k);
    }
    for (int32_t k = 0; k < 4; ++k) {
        Temp d(k < 2 ? 200.0 : (k == 3 ? 0.0 : 1.0));
        RValue_SetArrayElement(&path.value, &d.value, 2 * ARRAY_ROW_STRIDE + k);
    }
    Own_Set(e, OWN_player_path, &path.value);
}

bool Editor(std::string& why)
{
    if (!BenchGame_Start("bench_editor_ui", why)) return false;
    if (s_editor) return true;
    for (int32_t i = 0; i < kUiTextCount; ++i) {
        Temp entry(kUiTextTable[i][kUiFallbackLanguage]);
        Global_SetElement(OWN_text, i, &entry.value);
    }
    Temp english("Inglés");
    Global_Set(OWN_languaje, &english.value);
    Temp a(0), b(0), d(-256), o(32), made;
    Call(nullptr, nullptr, FN_instance_create_depth, &made.value, &a, &b, &d, &o);
    s_editor = Instance_FindById(int32_t(made.Real()));
    if (!s_editor) return why = "no editor controller", false;
    Controller(s_editor);
    return true;
}

// One frame of the editor's drawing: the selector stage renders its cells,
// then the Draw and the Draw GUI events; each part's seconds are added up.
struct Times {
    double selector = 0, world = 0, gui = 0;
};

void Frame(Times& t)
{
    editor::EditorStep step;
    step.gui_mouse_x = 300;
    step.gui_mouse_y = 200;
    const auto start = std::chrono::steady_clock::now();
    editor::EditorStage_Selector(s_editor, step);
    GR_Batch_Flush();
    const auto cells = std::chrono::steady_clock::now();
    lxs_Object_obj_editor_Draw_0(s_editor, s_editor);
    GR_Batch_Flush();
    const auto mid = std::chrono::steady_clock::now();
    lxs_Object_obj_editor_Draw_64(s_editor, s_editor);
    GR_Batch_Flush();
    const auto end = std::chrono::steady_clock::now();
    // Closed as a present closes a frame: an open frame keeps every vertex
    // buffer it filled, so each frame would make new ones.
    GR_Batch_EndFrame();
    t.selector += std::chrono::duration<double>(cells - start).count();
    t.world += std::chrono::duration<double>(mid - cells).count();
    t.gui += std::chrono::duration<double>(end - mid).count();
}

void BM_EditorInterface_Report(benchmark::State& state)
{
    std::string why;
    if (!Editor(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    Times t;
    for (auto _ : state) Frame(t);
    const double n = double(state.iterations());
    state.counters["ms_per_frame"] = (t.selector + t.world + t.gui) * 1000.0 / n;
    state.counters["ms_selector"] = t.selector * 1000.0 / n;
    state.counters["ms_draw"] = t.world * 1000.0 / n;
    state.counters["ms_draw_gui"] = t.gui * 1000.0 / n;
}
BENCHMARK(BM_EditorInterface_Report)->Unit(benchmark::kMillisecond);

}  // namespace
