// The check after binding: every function reference the engine left unbound
// and every built-in variable that became an instance variable is named, and
// a call through an unbound reference is refused at the call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Bridge_Fixture.h"
#include "bridge/Bridge_Table.h"
#include "bridge/Bridge_Units_Decl.h"

namespace {

using Names = std::vector<std::string>;

TEST_F(BridgeTest, EverythingRegisteredLeavesNothingUnbound)
{
    LoadWithout({});
    EXPECT_EQ(Bridge_UnboundNames(), Names{});
}

TEST_F(BridgeTest, UnregisteredFunctionsAreNamedAndRefusedOnlyAtTheCall)
{
    LoadWithout({});
    // As the binding leaves a name the engine does not register.
    bridge::g_Functions[bridge::FN_room_goto].id = -1;
    bridge::g_Functions[bridge::FN_new_array].id = -1;
    EXPECT_EQ(Bridge_UnboundNames(), (Names{"room_goto", "@@NewLXSArray@@"}));
    EXPECT_TRUE(ScriptErrors().empty());
    Bridge_ReportUnbound();
    EXPECT_NE(DebugText().find("Compiled code: room_goto is not registered\n"), std::string::npos) << DebugText();
    EXPECT_NE(DebugText().find("Compiled code: @@NewLXSArray@@ is not registered\n"), std::string::npos);

    lxs_Room_rm_return_Create(self, self);
    EXPECT_EQ(ScriptErrors(), Names{"Unable to find function room_goto"});
}

TEST_F(BridgeTest, BuiltInVariablesTheEngineLacksAreNamed)
{
    LoadWithout({}, false);
    EXPECT_EQ(Bridge_UnboundNames(),
              (Names{"alarm", "room_speed", "x", "y", "id", "room", "room_last", "depth", "image_alpha", "mouse_x",
                     "mouse_y", "working_directory", "view_camera", "application_surface", "os_type", "cursor_sprite",
                     "current_time", "image_xscale", "image_yscale", "image_angle", "room_width", "room_height",
                     "timeline_index", "timeline_loop", "timeline_running", "image_speed",
                     "hspeed", "vspeed", "speed", "sprite_index", "image_index", "image_number",
                     "image_blend", "mask_index", "bbox_top", "bbox_bottom",
                     "direction", "object_index", "keyboard_string", "solid", "xprevious", "yprevious",
                     "sprite_xoffset", "sprite_yoffset", "sprite_width", "sprite_height", "bbox_left", "bbox_right",
                     "view_xport", "view_yport", "view_wport", "view_hport",
                     "view_visible", "fps", "delta_time"}));
}

TEST_F(BridgeTest, OwnNamesTakeTheirSlots)
{
    LoadWithout({});
    for (int i = 0; i < bridge::OWN_COUNT; ++i)
        EXPECT_EQ(bridge::g_Variables[i].id, kVariableSlotBase + i) << bridge::g_Variables[i].name;
}

}  // namespace
