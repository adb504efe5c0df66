#pragma once
// The editor interface's blocks on the real binding: a built data file holding
// the game's code list is loaded with the game's descriptor, every built-in
// the blocks call is a recording fake except a few pure ones the engine keeps
// (lengths, string, clamp, round), and `self` stands for the editor's
// controller with the variables its Create would give it, set directly. A GUI
// of 480 x 270; the mouse, keys and sprite sizes as the fakes answer them.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "bridge/Bridge_Code.h"
#include "bridge/Bridge_Fixture.h"
#include "bridge/Bridge_Units_Decl.h"
#include "editor/Editor_Interface.h"
#include "render/Window_Views.h"
#include "world/Instance_Map.h"

struct EditorUiTest : BridgeTest {
    std::vector<CInstance*> others;

    void SetUp() override
    {
        BridgeTest::SetUp();
        Load();
        Controller();
        Mouse(-100, -100);
        WindowLeft(0);
    }
    // The window's left edge at GUI x `edge` (0: the GUI fills the window;
    // less where it is letterboxed), as the GUI pass leaves it.
    static void WindowLeft(double edge)
    {
        float toGui[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, float(edge), 0, -1, 1};
        Gui_SetWindowToGui(toGui);
    }
    void TearDown() override
    {
        // The interface draws from what the controller holds: any script
        // error on the way is a fault, even where the drawn calls look right.
        EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
        for (CInstance* i : others) {
            Instance_RemoveFromMap(i);
            delete i;
        }
        BridgeTest::TearDown();
    }

    // The engine keeps both array lengths, string, clamp and round.
    void Load() { LoadWithout({"array_length_2d", "clamp", "round"}, true, {"editor_ui", "rm_editor", 32}); }

    // The Create's values of what the interface reads.
    void Controller()
    {
        SetG(bridge::OWN_ideal_width, 480);
        SetG(bridge::OWN_ideal_height, 270);
        SetG(bridge::OWN_zoom, 1);
        SetG(bridge::OWN_zm, 1);
        SetG(bridge::OWN_can_create, 1);
        Language("Inglés");
        for (bridge::OwnName v : {bridge::OWN_pause_editor, bridge::OWN_settings, bridge::OWN_help, bridge::OWN_saving,
                                  bridge::OWN_test, bridge::OWN_start_opt, bridge::OWN_player_nmb, bridge::OWN_end_nmb,
                                  bridge::OWN_cvg1, bridge::OWN_open_menu, bridge::OWN_save_exit, bridge::OWN_selector,
                                  bridge::OWN_select_y, bridge::OWN_select_y_mult, bridge::OWN_type})
            Set(v, 0);
        Set(bridge::OWN_grid_size, 16);
        Set(bridge::OWN_al_grd, 0.5);
        Set(bridge::OWN_editor_quality, 1);
        Set(bridge::OWN_room_max, 999999);
        Set(bridge::OWN_prev_obj, 1);
        Set(bridge::OWN_can_preview, 0);
        Set(bridge::OWN_snap, 1);
        Set(bridge::OWN_prev_instance, -1);
        Set(bridge::OWN_draw_test_path, 1);
        Set(bridge::OWN_test_nmb, 500);
        Set(bridge::OWN_path_quality, 1);
        Set(bridge::OWN_select_x, -141);
        Set(bridge::OWN_t, 1);
        Set(bridge::OWN_time_to_wait, 2);
        Set(bridge::OWN_loaded, 1);
        Set(bridge::OWN_init_editor, 1);
        Set(bridge::OWN_init_effect, 1);
        Set(bridge::OWN_xp1, 481);
        Set(bridge::OWN_xp2, -1);
        Set(bridge::OWN_time, 60);
        Array(bridge::OWN_sb, {1, 1});
        Array(bridge::OWN_array_btn_editor, {3, 1, 0, 2, 2, 6, 8});
        Array(bridge::OWN_interface_bscale, {1, 1, 1, 1, 1, 1, 1});
        Array(bridge::OWN_pxpos, {-250, -250, -250, -250, -250});
        Array(bridge::OWN_xdest, {-480, 480});
        Array(bridge::OWN_xda, {-480, 480});
        Array(bridge::OWN_desp, {0, 0});
        Array(bridge::OWN_sp, {0, 0});
        Array(bridge::OWN_help_page, {0, 0});
        Array(bridge::OWN_sett_page, {0, 0, 0});
        Array(bridge::OWN_slide_active, {0, 0, 0, 0});
        Array(bridge::OWN_btn_sz, std::vector<double>(15, 1));
        Array(bridge::OWN_timer, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        Array(bridge::OWN_obj_sprites, {54, 5, 56, 57, 58, 21, 22, 24, 30, 25, 23, 28, 59, 60, 61, 33, 35, 34, 102});
        Array(bridge::OWN_btn_sel, std::vector<double>(19, 1));
        Array(bridge::OWN_btn_sel_col, std::vector<double>(19, -1));
        Text(bridge::OWN_tt, "");
        Text(bridge::OWN_data_txt, "");
        PlayerPath();
        SetG(bridge::OWN_in_window, 0);
        TextTable();
        fakes.AnswerReal("variable_instance_exists", 1);
    }
    // No recorded test run: rows 0, 1, 3 and 4 hold one 0, row 2 four.
    void PlayerPath()
    {
        for (int32_t row : {0, 1, 3, 4}) SetElement(bridge::OWN_player_path, row * ARRAY_ROW_STRIDE, 0);
        for (int32_t j = 0; j < 4; ++j) SetElement(bridge::OWN_player_path, 2 * ARRAY_ROW_STRIDE + j, 0);
    }
    // The text controller's table, each entry named by its index.
    static void TextTable()
    {
        for (int32_t i = 199; i >= 0; --i) {
            bridge::Temp t(("text " + std::to_string(i)).c_str());
            bridge::Global_SetElement(bridge::OWN_text, i, &t.value);
        }
    }

    void Mouse(double x, double y, bool held = false, bool released = false, bool pressed = false)
    {
        fakes.AnswerReal("device_mouse_x_to_gui", x);
        fakes.AnswerReal("device_mouse_y_to_gui", y);
        fakes.AnswerReal("mouse_check_button", held ? 1 : 0);
        fakes.AnswerReal("mouse_check_button_released", released ? 1 : 0);
        fakes.AnswerReal("mouse_check_button_pressed", pressed ? 1 : 0);
    }
    void Language(const char* name)
    {
        bridge::Temp t(name);
        bridge::Global_Set(bridge::OWN_languaje, &t.value);
    }
    void Set(bridge::OwnName v, double d) { bridge::Own_SetReal(self, v, d); }
    void SetG(bridge::OwnName v, double d) { bridge::Global_SetReal(v, d); }
    void Text(bridge::OwnName v, const char* text)
    {
        bridge::Temp t(text);
        bridge::Own_Set(self, v, &t.value);
    }
    void Array(bridge::OwnName v, const std::vector<double>& numbers)
    {
        bridge::Temp array;
        int32_t i = 0;
        for (double d : numbers) {
            bridge::Temp e(d);
            RValue_SetArrayElement(&array.value, &e.value, i++);
        }
        bridge::Own_Set(self, v, &array.value);
    }
    void Array(bridge::OwnName v, std::initializer_list<double> numbers)
    {
        Array(v, std::vector<double>(numbers));
    }
    void SetElement(bridge::OwnName v, int32_t i, double d)
    {
        bridge::Temp t(d);
        RValue_SetArrayElement(self->SlotByIndex(v), &t.value, i);
    }
    double Real(bridge::OwnName v) { return RValue_GetReal(self->SlotByIndex(v)); }
    double G(bridge::OwnName v) { return bridge::Global_Real(v); }
    double Element(bridge::OwnName v, int32_t i)
    {
        RValue* e = RValue_ArrayElementPtr(self->SlotByIndex(v), i);
        return e ? RValue_GetReal(e) : -999;
    }
    std::string Printed(bridge::OwnName v) { return builtinfakes::Printed(self->SlotByIndex(v)); }
    // A tool instance (object 43) of that type, found by its id.
    CInstance* Tool(int32_t id, double type)
    {
        CInstance* i = new CInstance(0, 0, id, 43, false);
        bridge::Own_SetReal(i, bridge::OWN_type, type);
        Instance_AddToMap(i);
        others.push_back(i);
        return i;
    }
    int Count(const std::string& name) const
    {
        int n = 0;
        for (const std::string& c : fakes.calls) n += c.rfind(name + "(", 0) == 0 ? 1 : 0;
        return n;
    }
    editor::GuiFrame Frame(double mx, double my, double W = 480, double H = 270)
    {
        editor::GuiFrame f;
        f.mx = mx;
        f.my = my;
        f.W = W;
        f.H = H;
        return f;
    }
    void DrawGui() { lxs_Object_obj_editor_Draw_64(self, self); }
    void DrawWorld() { lxs_Object_obj_editor_Draw_0(self, self); }
};
