#include "draw/Graphics_Builtins.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>

#include "assets/Background_Builtins.h"
#include "draw/Background_Builtins.h"
#include "render/Colour_Convert.h"
#include "render/Display_Builtins.h"
#include "draw/Draw_Clear.h"
#include "draw/Draw_Builtins.h"
#include "render/Draw_State.h"
#include "draw/Sprite_Builtins.h"
#include "draw/Sprite_VectorDraw.h"
#include "assets/Sprite_Main.h"
#include "render/StateManagerM.h"
#include "render/Surface_Builtins.h"
#include "render/Surface_Main.h"
#include "gamedata/Loader_Wad.h"
#include "runtime/Args.h"
#include "runtime/Console.h"
#include "runtime/Array_Ref.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "world/Instance.h"
#include "runtime/MemoryManager.h"
#include "runtime/RValue.h"
#include "runtime/RValue_Text.h"
#include "assets/Font_Builtins.h"
#include "draw/Skeleton_Builtins.h"
#include "draw/Text_Builtins.h"
#include "draw/Texture_Builtins.h"
#include "draw/Room_Draw.h"
#include "world/RoomTile_Builtins.h"

namespace {

// ---------------------------------------------------------------- draw state

void F_DrawSetColour(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    Draw_SetColour(Arg_GetInt32(args, 0));
}

void F_DrawGetColour(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 0));
    Result_SetReal(result, double(Draw_GetColour() & 0xFFFFFFu));
}

void F_DrawSetAlpha(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    Draw_SetAlpha(Arg_GetFloat(args, 0));
}

void F_DrawGetAlpha(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 0));
    Result_SetReal(result, double(Draw_GetAlpha()));
}

void F_DrawSetCirclePrecision(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    Draw_SetCirclePrecision(Arg_GetInt32(args, 0));
}

void F_DrawGetCirclePrecision(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 0));
    Result_SetReal(result, double(Draw_GetCirclePrecision()));
}

void F_DrawSetBlendMode(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    GR_SetBlendMode(Arg_GetInt32(args, 0));
}

void F_DrawSetBlendModeExt(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 2));
    const int32_t src = Arg_GetInt32(args, 0);
    GR_SetBlendModeExt(src, Arg_GetInt32(args, 1));
}

void F_DrawSetColourWriteEnable(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 4));
    const bool r = Arg_GetBool(args, 0);
    const bool g = Arg_GetBool(args, 1);
    const bool b = Arg_GetBool(args, 2);
    GR_SetColourWrite(r, g, b, Arg_GetBool(args, 3));
}

void F_DrawSetAlphaTest(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    GR_SetAlphaTest(Arg_GetBool(args, 0));
}

void F_DrawSetAlphaTestRefValue(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    GR_SetAlphaTestRef(Arg_GetInt32(args, 0));
}

void F_DrawGetAlphaTest(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 0));
    RValue_InitBool(&result, GR_GetAlphaTest());
}

void F_DrawGetAlphaTestRefValue(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 0));
    Result_SetReal(result, double(uint32_t(GR_GetAlphaTestRef())));
}

void F_DrawEnableDrawEvent(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    g_DrawEnabled = Arg_GetBool(args, 0);
}

void F_DrawEnableSwfAA(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    Draw_SetVectorAA(Arg_GetBool(args, 0));
}

void F_DrawSetSwfAALevel(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    Draw_SetVectorAALevel(Arg_GetFloat(args, 0));
}

void F_DrawGetSwfAALevel(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 0));
    Result_SetReal(result, double(Draw_GetVectorAALevel()));
}

void F_DrawEnableSkeletonBlendModes(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    Draw_SetSkeletonBlendModes(Arg_GetBool(args, 0));
    Result_SetReal(result, -1.0);
}

void F_DrawGetEnableSkeletonBlendModes(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 0));
    Result_SetReal(result, Draw_GetSkeletonBlendModes() ? 1.0 : 0.0);
}

void F_ShaderEnableCornerId(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    Draw_SetCornerIds(Arg_GetBool(args, 0));
}

// ---------------------------------------------------------------- colours

void F_MakeColourRGB(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 3));
    const int32_t r = Arg_GetInt32(args, 0);
    const int32_t g = Arg_GetInt32(args, 1);
    Result_SetReal(result, double(Colour_MakeRGB(r, g, Arg_GetInt32(args, 2))));
}

void F_MakeColourHSV(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 3));
    const float h = Arg_GetFloat(args, 0);
    const float s = Arg_GetFloat(args, 1);
    const float v = Arg_GetFloat(args, 2);
    Result_SetReal(result, double(ColourHSV_ToColour(ColourHSV_Init(h, s, v))));
}

void F_ColourGetRed(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    Result_SetReal(result, double(Colour_GetRed(Arg_GetInt32(args, 0))));
}

void F_ColourGetGreen(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    Result_SetReal(result, double(Colour_GetGreen(Arg_GetInt32(args, 0))));
}

void F_ColourGetBlue(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    Result_SetReal(result, double(Colour_GetBlue(Arg_GetInt32(args, 0))));
}

void F_ColourGetHue(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    Result_SetReal(result, double(ColourHSV_FromColour(Arg_GetInt32(args, 0)).hue));
}

void F_ColourGetSaturation(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    Result_SetReal(result, double(ColourHSV_FromColour(Arg_GetInt32(args, 0)).saturation));
}

void F_ColourGetValue(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    Result_SetReal(result, double(ColourHSV_FromColour(Arg_GetInt32(args, 0)).value));
}

void F_MergeColour(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 3));
    const int32_t c1 = Arg_GetInt32(args, 0);
    const int32_t c2 = Arg_GetInt32(args, 1);
    Result_SetReal(result, double(Colour_Merge(c1, c2, Arg_GetFloat(args, 2))));
}

void F_TextureSetBlending(RValue&, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    GR_TextureSetBlending();
}

// ---------------------------------------------------------------- not built yet

// The whole family in its registration order. The skeleton rows (a null
// routine here) take the skeleton module's routines by name; the window_ rows
// take the routines the shell hands over by name (Graphics_SetWindowRoutines),
// and a window row it does not hand over reports itself as not available.
const BuiltinTableRow kEntries[] = {
    {"display_get_width", F_DisplayGetWidth, 0},
    {"display_get_height", F_DisplayGetHeight, 0},
    {"display_get_colordepth", F_DisplayGetColourDepth, 0},
    {"display_get_frequency", F_DisplayGetFrequency, 0},
    {"display_get_orientation", F_DisplayGetOrientation, 0},
    {"display_set_size", F_DisplaySetSize, 2},
    {"display_set_colordepth", F_DisplaySetColourDepth, 1},
    {"display_set_frequency", F_DisplaySetFrequency, 1},
    {"display_set_all", F_DisplaySetAll, 4},
    {"display_test_all", F_DisplayTestAll, 4},
    {"display_reset", F_DisplayReset, 1},
    {"display_mouse_get_x", F_DisplayMouseGetX, 0},
    {"display_mouse_get_y", F_DisplayMouseGetY, 0},
    {"display_mouse_set", F_DisplayMouseSet, 2},
    {"draw_enable_drawevent", F_DrawEnableDrawEvent, 1},
    {"display_get_windows_vertex_buffer_method", F_DisplayZero, 0},
    {"display_get_windows_alternate_sync", F_DisplayZero, 0},
    {"display_set_windows_vertex_buffer_method", F_DisplayIgnoredSetting, 1},
    {"display_set_windows_alternate_sync", F_DisplayIgnoredSetting, 1},
    {"display_set_ui_visibility", F_DisplayIgnoredSetting, 1},
    {"display_set_timing_method", F_DisplaySetTimingMethod, 1},
    {"display_get_timing_method", F_DisplayGetTimingMethod, 0},
    {"display_set_sleep_margin", F_DisplaySetSleepMargin, 1},
    {"display_get_sleep_margin", F_DisplayGetSleepMargin, 0},
    {"window_set_visible", nullptr, 1},
    {"window_get_visible", nullptr, 0},
    {"window_set_fullscreen", nullptr, 1},
    {"window_get_fullscreen", nullptr, 0},
    {"window_set_showborder", nullptr, 1},
    {"window_get_showborder", nullptr, 0},
    {"window_set_showicons", nullptr, 1},
    {"window_get_showicons", nullptr, 0},
    {"window_set_stayontop", nullptr, 1},
    {"window_get_stayontop", nullptr, 0},
    {"window_set_sizeable", nullptr, 1},
    {"window_get_sizeable", nullptr, 0},
    {"window_set_caption", nullptr, 1},
    {"window_get_caption", nullptr, 0},
    {"window_set_cursor", nullptr, 1},
    {"window_get_cursor", nullptr, 0},
    {"window_set_color", nullptr, 1},
    {"window_set_colour", nullptr, 1},
    {"window_get_color", nullptr, 0},
    {"window_get_colour", nullptr, 0},
    {"window_set_min_width", nullptr, 1},
    {"window_set_max_width", nullptr, 1},
    {"window_set_min_height", nullptr, 1},
    {"window_set_max_height", nullptr, 1},
    {"window_set_position", nullptr, 2},
    {"window_set_size", nullptr, 2},
    {"window_set_rectangle", nullptr, 4},
    {"window_center", nullptr, 0},
    {"window_default", nullptr, 0},
    {"window_get_x", nullptr, 0},
    {"window_get_y", nullptr, 0},
    {"window_get_width", nullptr, 0},
    {"window_get_height", nullptr, 0},
    {"window_get_visible_rects", nullptr, 4},
    {"window_mouse_get_x", nullptr, 0},
    {"window_mouse_get_y", nullptr, 0},
    {"window_mouse_set", nullptr, 2},
    {"window_view_mouse_get_x", nullptr, 1},
    {"window_view_mouse_get_y", nullptr, 1},
    {"window_view_mouse_set", nullptr, 3},
    {"window_views_mouse_get_x", nullptr, 0},
    {"window_views_mouse_get_y", nullptr, 0},
    {"window_views_mouse_set", nullptr, 2},
    {"screen_save", F_ScreenSave, 1},
    {"screen_save_part", F_ScreenSavePart, 5},
    {"draw_getpixel", F_DrawGetPixel, 2},
    {"draw_getpixel_ext", F_DrawGetPixelExt, 2},
    {"draw_set_color", F_DrawSetColour, 1},
    {"draw_set_colour", F_DrawSetColour, 1},
    {"draw_set_alpha", F_DrawSetAlpha, 1},
    {"draw_get_color", F_DrawGetColour, 0},
    {"draw_get_colour", F_DrawGetColour, 0},
    {"draw_get_alpha", F_DrawGetAlpha, 0},
    {"make_color", F_MakeColourRGB, 3},
    {"make_colour", F_MakeColourRGB, 3},
    {"make_color_rgb", F_MakeColourRGB, 3},
    {"make_colour_rgb", F_MakeColourRGB, 3},
    {"make_color_hsv", F_MakeColourHSV, 3},
    {"make_colour_hsv", F_MakeColourHSV, 3},
    {"color_get_red", F_ColourGetRed, 1},
    {"colour_get_red", F_ColourGetRed, 1},
    {"color_get_green", F_ColourGetGreen, 1},
    {"colour_get_green", F_ColourGetGreen, 1},
    {"color_get_blue", F_ColourGetBlue, 1},
    {"colour_get_blue", F_ColourGetBlue, 1},
    {"color_get_hue", F_ColourGetHue, 1},
    {"colour_get_hue", F_ColourGetHue, 1},
    {"color_get_saturation", F_ColourGetSaturation, 1},
    {"colour_get_saturation", F_ColourGetSaturation, 1},
    {"color_get_value", F_ColourGetValue, 1},
    {"colour_get_value", F_ColourGetValue, 1},
    {"merge_color", F_MergeColour, 3},
    {"merge_colour", F_MergeColour, 3},
    {"draw_set_blend_mode", F_DrawSetBlendMode, 1},
    {"draw_set_blend_mode_ext", F_DrawSetBlendModeExt, 2},
    {"draw_set_color_write_enable", F_DrawSetColourWriteEnable, 4},
    {"draw_set_colour_write_enable", F_DrawSetColourWriteEnable, 4},
    {"draw_set_alpha_test", F_DrawSetAlphaTest, 1},
    {"draw_set_alpha_test_ref_value", F_DrawSetAlphaTestRefValue, 1},
    {"draw_get_alpha_test", F_DrawGetAlphaTest, 0},
    {"draw_get_alpha_test_ref_value", F_DrawGetAlphaTestRefValue, 0},
    {"draw_clear", F_DrawClear, 1},
    {"draw_clear_alpha", F_DrawClearAlpha, 2},
    {"draw_point", F_DrawPoint, 2},
    {"draw_line", F_DrawLine, 4},
    {"draw_line_width", F_DrawLineWidth, 5},
    {"draw_rectangle", F_DrawRectangle, 5},
    {"draw_roundrect", F_DrawRoundRect, 5},
    {"draw_roundrect_ext", F_DrawRoundRectExt, 5},
    {"draw_triangle", F_DrawTriangle, 7},
    {"draw_circle", F_DrawCircle, 4},
    {"draw_ellipse", F_DrawEllipse, 5},
    {"draw_arrow", F_DrawArrow, 5},
    {"draw_button", F_DrawButton, 5},
    {"draw_healthbar", F_DrawHealthbar, 11},
    {"draw_path", F_DrawPath, 4},
    {"draw_point_color", F_DrawPointColour, 3},
    {"draw_point_colour", F_DrawPointColour, 3},
    {"draw_line_color", F_DrawLineColour, 6},
    {"draw_line_colour", F_DrawLineColour, 6},
    {"draw_line_width_color", F_DrawLineWidthColour, 7},
    {"draw_line_width_colour", F_DrawLineWidthColour, 7},
    {"draw_rectangle_color", F_DrawRectangleColour, 9},
    {"draw_rectangle_colour", F_DrawRectangleColour, 9},
    {"draw_roundrect_color", F_DrawRoundRectColour, 7},
    {"draw_roundrect_colour", F_DrawRoundRectColour, 7},
    {"draw_roundrect_color_ext", F_DrawRoundRectColourExt, 7},
    {"draw_roundrect_colour_ext", F_DrawRoundRectColourExt, 7},
    {"draw_triangle_color", F_DrawTriangleColour, 10},
    {"draw_triangle_colour", F_DrawTriangleColour, 10},
    {"draw_circle_color", F_DrawCircleColour, 6},
    {"draw_circle_colour", F_DrawCircleColour, 6},
    {"draw_ellipse_color", F_DrawEllipseColour, 7},
    {"draw_ellipse_colour", F_DrawEllipseColour, 7},
    {"draw_get_circle_precision", F_DrawGetCirclePrecision, 0},
    {"draw_set_circle_precision", F_DrawSetCirclePrecision, 1},
    {"draw_primitive_begin", F_DrawPrimitiveBegin, 1},
    {"draw_primitive_begin_texture", F_DrawPrimitiveBeginTexture, 2},
    {"draw_primitive_end", F_DrawPrimitiveEnd, 0},
    {"draw_vertex", F_DrawVertex, 2},
    {"draw_vertex_color", F_DrawVertexColour, 4},
    {"draw_vertex_colour", F_DrawVertexColour, 4},
    {"draw_vertex_texture", F_DrawVertexTexture, 4},
    {"draw_vertex_texture_color", F_DrawVertexTextureColour, 6},
    {"draw_vertex_texture_colour", F_DrawVertexTextureColour, 6},
    {"sprite_get_uvs", F_SpriteGetUVs, 2},
    {"background_get_uvs", F_BackgroundGetUVs, 2},
    {"font_get_uvs", F_FontGetUVs, 2},
    {"sprite_get_texture", F_SpriteGetTexture, 2},
    {"background_get_texture", F_BackgroundGetTexture, 1},
    {"font_get_texture", F_FontGetTexture, 1},
    {"texture_exists", F_TextureExists, 1},
    {"texture_set_interpolation", F_TextureSetInterpolation, 1},
    {"texture_set_interpolation_ext", F_TextureSetInterpolationExt, 2},
    {"texture_set_blending", F_TextureSetBlending, 1},
    {"texture_set_repeat", F_TextureSetRepeat, 1},
    {"texture_set_repeat_ext", F_TextureSetRepeatExt, 2},
    {"texture_get_width", F_TextureGetWidth, 1},
    {"texture_get_height", F_TextureGetHeight, 1},
    {"texture_preload", F_TexturePreload, 1},
    {"texture_set_priority", F_TextureSetPriority, 2},
    {"texture_global_scale", F_TextureGlobalScale, 1},
    {"texture_get_uvs", F_TextureGetUVs, 1},
    {"draw_get_font", F_DrawGetFont, 0},
    {"draw_set_font", F_DrawSetFont, 1},
    {"draw_get_halign", F_DrawGetHAlign, 0},
    {"draw_set_halign", F_DrawSetHAlign, 1},
    {"draw_get_valign", F_DrawGetVAlign, 0},
    {"draw_set_valign", F_DrawSetVAlign, 1},
    {"string_width", F_StringWidth, 1},
    {"string_height", F_StringHeight, 1},
    {"string_width_ext", F_StringWidthExt, 3},
    {"string_height_ext", F_StringHeightExt, 3},
    {"draw_text", F_DrawText, 3},
    {"draw_text_ext", F_DrawTextExt, 5},
    {"draw_text_transformed", F_DrawTextTransformed, 6},
    {"draw_text_ext_transformed", F_DrawTextExtTransformed, 8},
    {"draw_text_color", F_DrawTextColour, 8},
    {"draw_text_colour", F_DrawTextColour, 8},
    {"draw_text_transformed_color", F_DrawTextTransformedColour, 11},
    {"draw_text_transformed_colour", F_DrawTextTransformedColour, 11},
    {"draw_text_ext_color", F_DrawTextExtColour, 10},
    {"draw_text_ext_colour", F_DrawTextExtColour, 10},
    {"draw_text_ext_transformed_color", F_DrawTextExtTransformedColour, 13},
    {"draw_text_ext_transformed_colour", F_DrawTextExtTransformedColour, 13},
    {"collision_shape", F_CollisionShape, 9},
    {"draw_self", F_DrawSelf, 0},
    {"draw_sprite", F_DrawSprite, 4},
    {"draw_shape", F_DrawShape, 11},
    {"draw_shape_string", F_DrawShapeString, 10},
    {"draw_sprite_ext", F_DrawSpriteExt, 9},
    {"draw_sprite_pos", F_DrawSpritePos, 11},
    {"draw_sprite_stretched", F_DrawSpriteStretched, 6},
    {"draw_sprite_stretched_ext", F_DrawSpriteStretchedExt, 8},
    {"draw_sprite_part", F_DrawSpritePart, 8},
    {"draw_sprite_part_ext", F_DrawSpritePartExt, 12},
    {"draw_sprite_general", F_DrawSpriteGeneral, 16},
    {"draw_sprite_tiled", F_DrawSpriteTiled, 4},
    {"draw_sprite_tiled_ext", F_DrawSpriteTiledExt, 8},
    {"draw_background", F_DrawBackground, 3},
    {"draw_background_ext", F_DrawBackgroundExt, 8},
    {"draw_background_stretched", F_DrawBackgroundStretched, 5},
    {"draw_background_stretched_ext", F_DrawBackgroundStretchedExt, 7},
    {"draw_background_part", F_DrawBackgroundPart, 7},
    {"draw_background_part_ext", F_DrawBackgroundPartExt, 11},
    {"draw_background_general", F_DrawBackgroundGeneral, 15},
    {"draw_background_tiled", F_DrawBackgroundTiled, 3},
    {"draw_background_tiled_ext", F_DrawBackgroundTiledExt, 7},
    {"shader_enable_corner_id", F_ShaderEnableCornerId, 1},
    {"tile_get_x", F_TileGetX, 1},
    {"tile_get_y", F_TileGetY, 1},
    {"tile_get_left", F_TileGetLeft, 1},
    {"tile_get_top", F_TileGetTop, 1},
    {"tile_get_width", F_TileGetWidth, 1},
    {"tile_get_height", F_TileGetHeight, 1},
    {"tile_get_depth", F_TileGetDepth, 1},
    {"tile_get_visible", F_TileGetVisible, 1},
    {"tile_get_xscale", F_TileGetXscale, 1},
    {"tile_get_yscale", F_TileGetYscale, 1},
    {"tile_get_blend", F_TileGetBlend, 1},
    {"tile_get_alpha", F_TileGetAlpha, 1},
    {"tile_get_background", F_TileGetBackground, 1},
    {"tile_set_visible", F_TileSetVisible, 2},
    {"tile_set_background", F_TileSetBackground, 2},
    {"tile_set_region", F_TileSetRegion, 5},
    {"tile_set_position", F_TileSetPosition, 3},
    {"tile_set_depth", F_TileSetDepth, 2},
    {"tile_set_scale", F_TileSetScale, 3},
    {"tile_set_blend", F_TileSetBlend, 2},
    {"tile_set_alpha", F_TileSetAlpha, 2},
    {"tile_get_count", F_TileGetCount, 0},
    {"tile_get_id", F_TileGetId, 1},
    {"tile_get_ids", F_TileGetIds, 0},
    {"tile_get_ids_at_depth", F_TileGetIdsAtDepth, 1},
    {"tile_add", F_TileAdd, 8},
    {"tile_exists", F_TileExists, 1},
    {"tile_delete", F_TileDelete, 1},
    {"tile_layer_hide", F_TileLayerHide, 1},
    {"tile_layer_show", F_TileLayerShow, 1},
    {"tile_layer_delete", F_TileLayerDelete, 1},
    {"tile_layer_shift", F_TileLayerShift, 3},
    {"tile_layer_find", F_TileLayerFind, 3},
    {"tile_layer_delete_at", F_TileLayerDeleteAt, 3},
    {"tile_layer_depth", F_TileLayerDepth, 2},
    {"surface_create", F_SurfaceCreate, 2},
    {"surface_create_ext", F_SurfaceCreateExt, 3},
    {"surface_create_special", F_SurfaceCreateSpecial, 3},
    {"surface_resize", F_SurfaceResize, 3},
    {"surface_free", F_SurfaceFree, 1},
    {"surface_exists", F_SurfaceExists, 1},
    {"surface_get_width", F_SurfaceGetWidth, 1},
    {"surface_get_height", F_SurfaceGetHeight, 1},
    {"surface_get_texture", F_SurfaceGetTexture, 1},
    {"surface_get_target", F_SurfaceGetTarget, 0},
    {"surface_set_target", F_SurfaceSetTarget, 1},
    {"surface_get_target_ext", F_SurfaceGetTargetExt, 1},
    {"surface_set_target_ext", F_SurfaceSetTargetExt, 2},
    {"surface_reset_target", F_SurfaceResetTarget, 0},
    {"surface_depth_disable", F_SurfaceDepthDisable, 1},
    {"surface_get_depth_disable", F_SurfaceGetDepthDisable, 0},
    {"draw_surface", F_DrawSurface, 3},
    {"draw_surface_ext", F_DrawSurfaceExt, 8},
    {"draw_surface_stretched", F_DrawSurfaceStretched, 5},
    {"draw_surface_stretched_ext", F_DrawSurfaceStretchedExt, 7},
    {"draw_surface_part", F_DrawSurfacePart, 7},
    {"draw_surface_part_ext", F_DrawSurfacePartExt, 11},
    {"draw_surface_general", F_DrawSurfaceGeneral, 15},
    {"draw_surface_tiled", F_DrawSurfaceTiled, 3},
    {"draw_surface_tiled_ext", F_DrawSurfaceTiledExt, 7},
    {"surface_save", F_SurfaceSave, 2},
    {"surface_save_part", F_SurfaceSavePart, 6},
    {"surface_getpixel", F_SurfaceGetPixel, 3},
    {"surface_getpixel_ext", F_SurfaceGetPixelExt, 3},
    {"surface_copy", F_SurfaceCopy, 4},
    {"surface_copy_part", F_SurfaceCopyPart, 8},
    {"skeleton_animation_set", nullptr, 1},
    {"skeleton_animation_get", nullptr, 0},
    {"skeleton_animation_mix", nullptr, 3},
    {"skeleton_animation_set_ext", nullptr, 2},
    {"skeleton_animation_get_ext", nullptr, 1},
    {"skeleton_animation_get_duration", nullptr, 1},
    {"skeleton_animation_get_frames", nullptr, 1},
    {"skeleton_animation_clear", nullptr, 1},
    {"skeleton_skin_set", nullptr, 2},
    {"skeleton_skin_get", nullptr, 2},
    {"skeleton_attachment_set", nullptr, 2},
    {"skeleton_attachment_get", nullptr, 2},
    {"skeleton_attachment_create", nullptr, 8},
    {"skeleton_attachment_create_colour", nullptr, 10},
    {"skeleton_attachment_create_color", nullptr, 10},
    {"skeleton_collision_draw_set", nullptr, 1},
    {"skeleton_bone_data_get", nullptr, 2},
    {"skeleton_bone_data_set", nullptr, 2},
    {"skeleton_bone_state_get", nullptr, 2},
    {"skeleton_bone_state_set", nullptr, 2},
    {"draw_skeleton", nullptr, 11},
    {"draw_skeleton_time", nullptr, 11},
    {"draw_skeleton_instance", nullptr, 4},
    {"draw_skeleton_collision", nullptr, 9},
    {"draw_enable_skeleton_blendmodes", F_DrawEnableSkeletonBlendModes, 1},
    {"draw_get_enable_skeleton_blendmodes", F_DrawGetEnableSkeletonBlendModes, 0},
    {"skeleton_animation_list", nullptr, 2},
    {"skeleton_skin_list", nullptr, 2},
    {"skeleton_bone_list", nullptr, 2},
    {"skeleton_slot_list", nullptr, 2},
    {"skeleton_slot_data", nullptr, 2},
    {"skeleton_slot_data_instance", nullptr, 1},
    {"skeleton_slot_colour_set", nullptr, 3},
    {"skeleton_slot_color_set", nullptr, 3},
    {"skeleton_slot_colour_get", nullptr, 1},
    {"skeleton_slot_color_get", nullptr, 1},
    {"skeleton_slot_alpha_get", nullptr, 1},
    {"skeleton_animation_get_frame", nullptr, 1},
    {"skeleton_animation_set_frame", nullptr, 2},
    {"skeleton_get_minmax", nullptr, 0},
    {"skeleton_get_num_bounds", nullptr, 0},
    {"skeleton_get_bounds", nullptr, 1},
    {"skeleton_find_slot", nullptr, 3},
    {"draw_enable_swf_aa", F_DrawEnableSwfAA, 1},
    {"draw_set_swf_aa_level", F_DrawSetSwfAALevel, 1},
    {"draw_get_swf_aa_level", F_DrawGetSwfAALevel, 0},
};
constexpr int kEntryCount = int(sizeof kEntries / sizeof kEntries[0]);

}  // namespace

namespace {
struct WindowRoutines {
    const BuiltinTableRow* rows = nullptr;
    int count = 0;
};
WindowRoutines s_windowRoutines;

PFUNC_BUILTIN RoutineIn(const BuiltinTableRow* rows, int count, const char* name)
{
    for (int i = 0; i < count; ++i)
        if (std::strcmp(rows[i].name, name) == 0) return rows[i].routine;
    return nullptr;
}

// A null row's routine: the skeleton module's of that name, else the one the
// window's owner handed over. A row that neither has is a fault of the
// program, not of the game: the start stops there, naming it.
PFUNC_BUILTIN NamedRoutine(const char* name)
{
    int count = 0;
    const BuiltinTableRow* skeleton = Skeleton_BuiltinRows(&count);
    if (PFUNC_BUILTIN r = RoutineIn(skeleton, count, name)) return r;
    if (PFUNC_BUILTIN r = RoutineIn(s_windowRoutines.rows, s_windowRoutines.count, name)) return r;
    g_MainConsole->Output("FATAL: the built-in %s has no routine in this program\n", name);
    Loader_Exit(1);
    return nullptr;
}

// ---------------------------------------------------------------- argument counts

// The family's routines read their arguments by position and never hold a
// game to how many it passed: past what a routine reads the arguments are
// ignored, and one the game left out reads as 0. Most routines read their
// registered count; a few read another count, or a second argument count
// when given one, and one refuses any argument itself.
constexpr int kCountAsGiven = -1;
struct Reads {
    const char* name;
    int least, most;  // counts handed on: fewer are filled up, more are cut
};
constexpr Reads kOtherReads[] = {
    {"display_reset", 1, 2},              // the vsync switch after the sample count
    {"draw_roundrect_ext", 7, 7},         // the two radii and the outline flag
    {"draw_roundrect_color_ext", 9, 9},   // the same with the two colours
    {"draw_roundrect_colour_ext", 9, 9},
    {"font_get_uvs", 1, 1},               // the font alone
    {"draw_shape", 12, 12},               // the alpha after the second colour
    {"draw_shape_string", 10, 11},        // an eleventh argument when given one
    {"draw_skeleton_instance", 11, 11},   // the pose and the drawing arguments
    {"tile_get_ids", kCountAsGiven, kCountAsGiven},  // refuses any argument itself
};
constexpr int kMostRead = 16;  // draw_sprite_general

struct FamilyRow {
    PFUNC_BUILTIN routine = nullptr;
    int least = 0, most = 0;
};
FamilyRow s_rows[kEntryCount];

FamilyRow RowOf(const BuiltinTableRow& row, PFUNC_BUILTIN routine)
{
    for (const Reads& r : kOtherReads)
        if (std::strcmp(r.name, row.name) == 0) return {routine, r.least, r.most};
    return {routine, row.argumentCount, row.argumentCount};
}

void CallRow(int i, RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    const FamilyRow& row = s_rows[i];
    if (row.least == kCountAsGiven || (argc >= row.least && argc <= row.most)) {
        row.routine(result, self, other, argc, args);
        return;
    }
    const int n = std::min(std::clamp(argc, row.least, row.most), kMostRead);
    RValue handed[kMostRead];
    for (int k = 0; k < n; ++k) {
        if (k < argc) handed[k] = args[k];  // plain copies: the caller keeps ownership
        else RValue_InitReal(&handed[k], 0.0);
    }
    row.routine(result, self, other, n, handed);
}

template <int I>
void RowRoutine(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    CallRow(I, result, self, other, argc, args);
}

template <int... I>
constexpr std::array<PFUNC_BUILTIN, sizeof...(I)> RowRoutines(std::integer_sequence<int, I...>)
{
    return {&RowRoutine<I>...};
}
constexpr std::array<PFUNC_BUILTIN, kEntryCount> kRowRoutines = RowRoutines(std::make_integer_sequence<int, kEntryCount>());
}  // namespace

void Graphics_SetWindowRoutines(const BuiltinTableRow* rows, int count)
{
    s_windowRoutines.rows = rows;
    s_windowRoutines.count = rows ? count : 0;
}

void Graphics_RegisterBuiltins()
{
    for (int i = 0; i < kEntryCount; ++i) {
        const BuiltinTableRow& row = kEntries[i];
        s_rows[i] = RowOf(row, row.routine ? row.routine : NamedRoutine(row.name));
        Function_Add(row.name, kRowRoutines[size_t(i)], row.argumentCount, 0);
    }
}

PFUNC_BUILTIN Graphics_BuiltinRoutine(int i) { return i >= 0 && i < kEntryCount ? s_rows[i].routine : nullptr; }

int Graphics_BuiltinCount() { return kEntryCount; }

const char* Graphics_BuiltinName(int i, int* argumentCount)
{
    if (i < 0 || i >= kEntryCount) return nullptr;
    if (argumentCount) *argumentCount = kEntries[i].argumentCount;
    return kEntries[i].name;
}

// ---------------------------------------------------------------- shared routines

void ReturnValueArray(RValue& result, int count, const ReturnValueItem* items)
{
    RValue_Free(&result);
    for (int i = count - 1; i >= 0; --i) {
        RValue* slot = RValue_ArraySlotForWrite(&result, i);
        if (items[i].text) RValue_SetString(slot, items[i].text);
        else RValue_InitReal(slot, items[i].number);
    }
}

bool Sprite_GetDrawArgs(CInstance* instance, const RValue* args, int32_t* sprite, int32_t* subImage)
{
    int32_t sub = Arg_GetInt32(args, 1);
    if (sub < 0) sub = instance ? int32_t(std::floor(instance->GetImageIndex())) : 0;
    *subImage = sub;
    *sprite = Arg_GetInt32(args, 0);
    if (Sprite_Exists(*sprite)) return true;
    Error_ReportRuntime("Trying to draw non-existing sprite.", false);
    return false;
}

char* Value_ToNewTextSized(const RValue* value, size_t capacity)
{
    if (capacity < 1) capacity = 1;
    char* buffer = static_cast<char*>(LX_ALLOC(capacity));
    char* pos = buffer;
    RValue_AppendText(&pos, &buffer, &capacity, value);
    // The memory manager never shrinks a block in place: the text moves into
    // one of its own size.
    const size_t length = size_t(pos - buffer);
    char* text = static_cast<char*>(LX_ALLOC_NOCLEAR(length + 1));
    std::memcpy(text, buffer, length);
    text[length] = 0;
    LX_FREE(buffer);
    return text;
}

// ---------------------------------------------------------------- typed entry points

int32_t Direct_colour_get_red(int32_t colour) { return Colour_GetRed(colour); }
int32_t Direct_colour_get_green(int32_t colour) { return Colour_GetGreen(colour); }
int32_t Direct_colour_get_blue(int32_t colour) { return Colour_GetBlue(colour); }
int32_t Direct_make_colour_rgb(int32_t red, int32_t green, int32_t blue) { return Colour_MakeRGB(red, green, blue); }

bool Direct_surface_set_target(int32_t id) { return Surface_SetTarget(0, id); }
