#pragma once
// What the start-up tests leave to the engine: its ini, file, colour, clamp
// and text built-ins, so the settings and account files are real files in a
// temporary save area while everything else is a recording fake.
#include <string>
#include <vector>

inline std::vector<std::string> StartupEngineBuiltins()
{
    return {"ini_open",           "ini_close",          "ini_read_real",        "ini_read_string",
            "ini_write_string",   "ini_write_real",     "ini_section_exists",   "ini_section_delete",
            "ini_key_exists",     "ini_key_delete",     "clamp",                "make_colour_hsv",
            "colour_get_red",     "colour_get_green",   "colour_get_blue",      "int64",
            "string_length",      "file_exists",        "file_text_open_write", "file_text_write_string",
            "file_text_close",    "base64_decode",      "string_copy",          "string_char_at",
            "real"};
}
