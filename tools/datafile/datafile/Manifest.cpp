#include "datafile/Manifest.h"
#include "datafile/Assembler.h"
#include "datafile/DataFile_Shaders.h"
#include "datafile/DataFile_Skeleton.h"
#include "datafile/FontRender.h"

#include "datafile/Image.h"
#include "datafile/InputFile.h"

#include <json-c/json.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <map>

namespace datafile {

namespace {

constexpr int64_t kI32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kI32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t kU32Max = std::numeric_limits<uint32_t>::max();

std::string Describe(json_object* v)
{
    switch (json_object_get_type(v)) {
    case json_type_null: return "null";
    case json_type_boolean: return "a boolean";
    case json_type_double: return "a fraction";
    case json_type_int: return "a number";
    case json_type_object: return "an object";
    case json_type_array: return "a list";
    case json_type_string: return "a text";
    }
    return "a value";
}

class CManifest
{
public:
    CManifest(const std::filesystem::path& dir, CDataFileBuilder& b, std::optional<CDebugInfoBuilder>& dbg)
        : m_Dir(dir), m_B(b), m_Debug(dbg)
    {
    }

    bool Load(json_object* root);
    std::string m_Error;

private:
    bool Fail(const std::string& path, const std::string& message)
    {
        if (m_Error.empty()) m_Error = path + ": " + message;
        return false;
    }

    // An object whose keys are all in `allowed`.
    bool Object(json_object* v, const std::string& path, std::initializer_list<const char*> allowed)
    {
        if (!json_object_is_type(v, json_type_object)) return Fail(path, "expected an object, found " + Describe(v));
        json_object_object_foreach(v, key, value)
        {
            (void)value;
            bool known = false;
            for (const char* a : allowed)
                if (std::strcmp(a, key) == 0) known = true;
            if (!known) return Fail(Join(path, key), "unknown key");
        }
        return true;
    }
    static std::string Join(const std::string& path, const char* key) { return path.empty() ? key : path + "." + key; }
    static std::string At(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

    // Present key (a JSON null counts as present).
    static bool Has(json_object* obj, const char* key) { return json_object_object_get_ex(obj, key, nullptr); }
    static json_object* Get(json_object* obj, const char* key)
    {
        json_object* v = nullptr;
        json_object_object_get_ex(obj, key, &v);
        return v;
    }

    bool Int(json_object* v, const std::string& path, int64_t lo, int64_t hi, int64_t& out)
    {
        if (!json_object_is_type(v, json_type_int))
            return Fail(path, "expected an integer, found " + Describe(v));
        errno = 0;
        const int64_t x = json_object_get_int64(v);
        if (errno != 0 || x < lo || x > hi)
            return Fail(path, "expected an integer from " + std::to_string(lo) + " to " + std::to_string(hi));
        out = x;
        return true;
    }
    template <typename T>
    bool Field(json_object* obj, const std::string& path, const char* key, T& out, int64_t lo, int64_t hi)
    {
        if (!Has(obj, key)) return true;
        int64_t x;
        if (!Int(Get(obj, key), Join(path, key), lo, hi, x)) return false;
        out = static_cast<T>(x);
        return true;
    }
    bool I32(json_object* obj, const std::string& path, const char* key, int32_t& out)
    {
        return Field(obj, path, key, out, kI32Min, kI32Max);
    }
    // A field that may be left out (left unset then).
    bool OptI32(json_object* obj, const std::string& path, const char* key, std::optional<int32_t>& out)
    {
        if (!Has(obj, key)) return true;
        int32_t value = 0;
        if (!I32(obj, path, key, value)) return false;
        out = value;
        return true;
    }
    bool U32(json_object* obj, const std::string& path, const char* key, uint32_t& out)
    {
        return Field(obj, path, key, out, 0, kU32Max);
    }
    bool Bool(json_object* obj, const std::string& path, const char* key, bool& out)
    {
        if (!Has(obj, key)) return true;
        json_object* v = Get(obj, key);
        if (!json_object_is_type(v, json_type_boolean))
            return Fail(Join(path, key), "expected true or false, found " + Describe(v));
        out = json_object_get_boolean(v);
        return true;
    }
    bool Text(json_object* v, const std::string& path, std::string& out)
    {
        if (!json_object_is_type(v, json_type_string)) return Fail(path, "expected a text, found " + Describe(v));
        out.assign(json_object_get_string(v), json_object_get_string_len(v));
        if (out.find('\0') != std::string::npos) return Fail(path, "a text may not hold a NUL character");
        return true;
    }
    bool Str(json_object* obj, const std::string& path, const char* key, std::string& out)
    {
        if (!Has(obj, key)) return true;
        return Text(Get(obj, key), Join(path, key), out);
    }
    // A text or null (none).
    bool OptText(json_object* v, const std::string& path, std::optional<std::string>& out)
    {
        if (v == nullptr) {
            out.reset();
            return true;
        }
        std::string s;
        if (!Text(v, path, s)) return false;
        out = std::move(s);
        return true;
    }
    bool OptStr(json_object* obj, const std::string& path, const char* key, std::optional<std::string>& out)
    {
        if (!Has(obj, key)) return true;
        return OptText(Get(obj, key), Join(path, key), out);
    }
    bool Required(json_object* obj, const std::string& path, const char* key)
    {
        if (Has(obj, key)) return true;
        return Fail(Join(path, key), "missing");
    }
    bool List(json_object* v, const std::string& path)
    {
        if (!json_object_is_type(v, json_type_array)) return Fail(path, "expected a list, found " + Describe(v));
        return true;
    }
    bool IntList(json_object* obj, const std::string& path, const char* key, std::vector<int32_t>& out)
    {
        if (!Has(obj, key)) return true;
        json_object* v = Get(obj, key);
        const std::string p = Join(path, key);
        if (!List(v, p)) return false;
        out.clear();
        for (size_t i = 0; i < json_object_array_length(v); ++i) {
            int64_t x;
            if (!Int(json_object_array_get_idx(v, i), At(p, i), kI32Min, kI32Max, x)) return false;
            out.push_back(static_cast<int32_t>(x));
        }
        return true;
    }
    bool ReadPath(json_object* v, const std::string& path, std::vector<uint8_t>& bytes)
    {
        std::string name;
        if (!Text(v, path, name)) return false;
        if (name.empty()) return Fail(path, "empty file name");
        const std::filesystem::path p = m_Dir / name;
        if (!InputFile_Read(p, bytes)) return Fail(path, "cannot read file \"" + p.string() + "\"");
        return true;
    }

    bool Float(json_object* v, const std::string& path, float& out)
    {
        if (!json_object_is_type(v, json_type_double) && !json_object_is_type(v, json_type_int))
            return Fail(path, "expected a number, found " + Describe(v));
        out = static_cast<float>(json_object_get_double(v));
        return true;
    }
    bool F32(json_object* obj, const std::string& path, const char* key, float& out)
    {
        if (!Has(obj, key)) return true;
        return Float(Get(obj, key), Join(path, key), out);
    }
    // A list of exactly `outs.size()` integers.
    bool IntTuple(json_object* obj, const std::string& path, const char* key, std::initializer_list<int32_t*> outs)
    {
        if (!Has(obj, key)) return true;
        json_object* a = Get(obj, key);
        const std::string p = Join(path, key);
        if (!List(a, p)) return false;
        if (json_object_array_length(a) != outs.size())
            return Fail(p, "expected " + std::to_string(outs.size()) + " integers");
        size_t i = 0;
        for (int32_t* out : outs) {
            int64_t x;
            if (!Int(json_object_array_get_idx(a, i), At(p, i), kI32Min, kI32Max, x)) return false;
            *out = static_cast<int32_t>(x);
            ++i;
        }
        return true;
    }
    bool FloatPair(json_object* obj, const std::string& path, const char* key, float& a, float& b)
    {
        if (!Has(obj, key)) return true;
        json_object* v = Get(obj, key);
        const std::string p = Join(path, key);
        if (!List(v, p)) return false;
        if (json_object_array_length(v) != 2) return Fail(p, "expected 2 numbers");
        return Float(json_object_array_get_idx(v, 0), At(p, 0), a) && Float(json_object_array_get_idx(v, 1), At(p, 1), b);
    }
    // A number, or a text from `names` standing for its position.
    bool Named(json_object* obj, const std::string& path, const char* key, int32_t& out,
               std::initializer_list<std::pair<const char*, int32_t>> names)
    {
        if (!Has(obj, key)) return true;
        json_object* v = Get(obj, key);
        if (json_object_is_type(v, json_type_string)) {
            const std::string text = json_object_get_string(v);
            for (const auto& [name, value] : names)
                if (text == name) {
                    out = value;
                    return true;
                }
            return Fail(Join(path, key), "unknown name \"" + text + "\"");
        }
        return I32(obj, path, key, out);
    }

    bool Header(json_object* v);
    bool Objects(json_object* v);
    bool Timelines(json_object* v);
    bool Paths(json_object* v);
    bool PathPoints(json_object* e, const std::string& ep, std::vector<SPathPoint>& out);
    bool Rooms(json_object* v);
    bool RoomLayer(json_object* v, const std::string& path, SRoomLayer& l);
    bool Tile(json_object* v, const std::string& path, const char* indexKey, STileRecord& t);
    bool Options(json_object* v);
    bool Code(json_object* root);
    bool Scripts(json_object* v);
    bool TexturePages(json_object* v);
    bool TextureItems(json_object* v);
    bool TextureGroups(json_object* v);
    bool EmbeddedImages(json_object* v);
    bool Sprites(json_object* v);
    bool SpriteMasks(json_object* v, const std::string& path, SSprite& s);
    bool SpriteSkeleton(json_object* v, const std::string& path, SSprite& s);
    bool Backgrounds(json_object* v);
    bool Sounds(json_object* v);
    bool AudioGroups(json_object* v);
    bool EncodeOgg(SSound& s, const std::string& ep);
    bool Fonts(json_object* v);
    bool Languages(json_object* v);
    bool Extensions(json_object* v);
    bool DebugInfo(json_object* v);
    bool AsmSource(json_object* v, const std::string& path, std::string& source);

    std::filesystem::path m_Dir;
    std::map<int32_t, std::vector<SLineEntry>> m_AsmLines;   // line tables of assembled units
    CDataFileBuilder& m_B;
    std::optional<CDebugInfoBuilder>& m_Debug;
};

bool CManifest::Load(json_object* root)
{
    if (!Object(root, "manifest",
                {"header", "options", "strings", "has_code", "variable_counts", "variables", "functions", "code",
                 "code_locals", "scripts", "global_scripts", "end_scripts", "texture_pages", "texture_items",
                 "texture_groups", "embedded_images", "sprites", "backgrounds", "audio_groups", "sounds", "fonts", "languages",
                 "extensions", "objects", "rooms", "timelines", "paths", "debug_info", "shaders"}))
        return false;
    if (Has(root, "header") && !Header(Get(root, "header"))) return false;
    if (Has(root, "options") && !Options(Get(root, "options"))) return false;
    if (Has(root, "strings")) {
        json_object* v = Get(root, "strings");
        if (!List(v, "strings")) return false;
        for (size_t i = 0; i < json_object_array_length(v); ++i) {
            std::string s;
            if (!Text(json_object_array_get_idx(v, i), At("strings", i), s)) return false;
            if (m_B.AddString(s) != static_cast<int32_t>(i))
                return Fail(At("strings", i), "the same text appears earlier in the list");
        }
    }
    if (!Code(root)) return false;
    if (Has(root, "scripts") && !Scripts(Get(root, "scripts"))) return false;
    std::vector<int32_t> list;
    if (!IntList(root, "", "global_scripts", list)) return false;
    for (int32_t i : list)
        m_B.AddGlobalScript(i);
    list.clear();
    if (!IntList(root, "", "end_scripts", list)) return false;
    for (int32_t i : list)
        m_B.AddEndScript(i);
    if (Has(root, "texture_pages") && !TexturePages(Get(root, "texture_pages"))) return false;
    if (Has(root, "texture_items") && !TextureItems(Get(root, "texture_items"))) return false;
    if (Has(root, "texture_groups") && !TextureGroups(Get(root, "texture_groups"))) return false;
    if (Has(root, "embedded_images") && !EmbeddedImages(Get(root, "embedded_images"))) return false;
    if (Has(root, "sprites") && !Sprites(Get(root, "sprites"))) return false;
    if (Has(root, "backgrounds") && !Backgrounds(Get(root, "backgrounds"))) return false;
    if (Has(root, "audio_groups") && !AudioGroups(Get(root, "audio_groups"))) return false;
    if (Has(root, "sounds") && !Sounds(Get(root, "sounds"))) return false;
    if (Has(root, "fonts") && !Fonts(Get(root, "fonts"))) return false;
    if (Has(root, "languages") && !Languages(Get(root, "languages"))) return false;
    if (Has(root, "extensions") && !Extensions(Get(root, "extensions"))) return false;
    if (Has(root, "objects") && !Objects(Get(root, "objects"))) return false;
    if (Has(root, "rooms") && !Rooms(Get(root, "rooms"))) return false;
    if (Has(root, "timelines") && !Timelines(Get(root, "timelines"))) return false;
    if (Has(root, "paths") && !Paths(Get(root, "paths"))) return false;
    if (Has(root, "debug_info") && !DebugInfo(Get(root, "debug_info"))) return false;
    // Last: the shader chunk's offsets are laid out for the file as it stands.
    if (Has(root, "shaders") && !Shaders_FromManifest(Get(root, "shaders"), m_Dir, m_B, m_Error)) return false;
    return true;
}

bool CManifest::Header(json_object* v)
{
    const std::string p = "header";
    if (!Object(v, p,
                {"tag", "disable_debugger", "format_version", "overlay_name", "config_name", "first_instance_id",
                 "first_tile_id", "game_id", "after_game_id", "game_name", "major_version", "window_width",
                 "window_height", "option_flags", "display_name", "feature_flags_low", "feature_flags_high",
                 "steam_app_id", "room_order", "game_speed"}))
        return false;
    SHeader& h = m_B.Header();
    if (!Str(v, p, "tag", h.tag)) return false;
    if (h.tag != "GEN8" && h.tag != "GEN7" && h.tag != "GENL") return Fail(p + ".tag", "expected GEN8, GEN7 or GENL");
    if (!Field(v, p, "disable_debugger", h.disableDebugger, 0, 255) ||
        !Field(v, p, "format_version", h.formatVersion, 0, 255) || !OptStr(v, p, "overlay_name", h.overlayName) ||
        !OptStr(v, p, "config_name", h.configName) || !OptI32(v, p, "first_instance_id", h.firstInstanceId) ||
        !OptI32(v, p, "first_tile_id", h.firstTileId) || !I32(v, p, "game_id", h.gameId) ||
        !OptStr(v, p, "game_name", h.gameName) || !I32(v, p, "major_version", h.majorVersion) ||
        !I32(v, p, "window_width", h.windowWidth) || !I32(v, p, "window_height", h.windowHeight) ||
        !OptStr(v, p, "display_name", h.displayName) || !U32(v, p, "feature_flags_low", h.featureFlagsLow) ||
        !U32(v, p, "feature_flags_high", h.featureFlagsHigh) || !I32(v, p, "steam_app_id", h.steamAppId) ||
        !IntList(v, p, "room_order", h.roomOrder))
        return false;
    if (Has(v, "after_game_id")) {
        json_object* a = Get(v, "after_game_id");
        const std::string ap = p + ".after_game_id";
        if (!List(a, ap)) return false;
        if (json_object_array_length(a) != 16) return Fail(ap, "expected 16 bytes");
        for (size_t i = 0; i < 16; ++i) {
            int64_t x;
            if (!Int(json_object_array_get_idx(a, i), At(ap, i), 0, 255, x)) return false;
            h.afterGameId[i] = static_cast<uint8_t>(x);
        }
    }
    if (Has(v, "option_flags")) {
        json_object* f = Get(v, "option_flags");
        const std::string fp = p + ".option_flags";
        if (json_object_is_type(f, json_type_array)) {
            static const std::pair<const char*, uint32_t> kNames[] = {
                {"fullscreen", HEADER_FLAG_FULLSCREEN},   {"keep_aspect", HEADER_FLAG_KEEP_ASPECT},
                {"show_cursor", HEADER_FLAG_SHOW_CURSOR}, {"resizable", HEADER_FLAG_RESIZABLE},
                {"steam", HEADER_FLAG_STEAM},             {"roaming_save", HEADER_FLAG_ROAMING_SAVE},
                {"borderless", HEADER_FLAG_BORDERLESS},   {"collected_objects", HEADER_FLAG_COLLECTED_OBJECTS},
                {"splash", HEADER_FLAG_SPLASH}};
            h.optionFlags = 0;
            for (size_t i = 0; i < json_object_array_length(f); ++i) {
                std::string name;
                if (!Text(json_object_array_get_idx(f, i), At(fp, i), name)) return false;
                bool found = false;
                for (const auto& [n, bit] : kNames)
                    if (name == n) {
                        h.optionFlags |= bit;
                        found = true;
                    }
                if (!found) return Fail(At(fp, i), "unknown option flag \"" + name + "\"");
            }
        } else if (!U32(v, p, "option_flags", h.optionFlags)) {
            return false;
        }
    }
    if (Has(v, "game_speed")) {
        json_object* s = Get(v, "game_speed");
        if (!json_object_is_type(s, json_type_double) && !json_object_is_type(s, json_type_int))
            return Fail(p + ".game_speed", "expected a number, found " + Describe(s));
        h.gameSpeed = static_cast<float>(json_object_get_double(s));
    }
    return true;
}

bool CManifest::Options(json_object* v)
{
    const std::string p = "options";
    if (!Object(v, p,
                {"layout", "fullscreen", "new_audio", "show_cursor", "change_display_mode", "alt_enter_fullscreen",
                 "freeze_while_inactive", "abort_on_error", "collision_tree", "bounding_box_mode", "window_colour",
                 "colour_depth", "resolution", "frequency", "marker", "layout_version", "kept_flags", "kept_words",
                 "kept_string", "constants"}))
        return false;
    SOptions o;
    std::string layout = "new";
    if (!Str(v, p, "layout", layout)) return false;
    if (layout == "old")
        o.layout = EOptionsLayout::Old;
    else if (layout != "new")
        return Fail(p + ".layout", "expected \"old\" or \"new\"");
    if (!Bool(v, p, "fullscreen", o.fullscreen) || !Bool(v, p, "new_audio", o.newAudio) ||
        !Bool(v, p, "show_cursor", o.showCursor) || !Bool(v, p, "change_display_mode", o.changeDisplayMode) ||
        !Bool(v, p, "alt_enter_fullscreen", o.altEnterFullscreen) ||
        !Bool(v, p, "freeze_while_inactive", o.freezeWhileInactive) ||
        !Bool(v, p, "abort_on_error", o.abortOnError) || !Bool(v, p, "collision_tree", o.collisionTree) ||
        !Bool(v, p, "bounding_box_mode", o.boundingBoxMode) || !U32(v, p, "window_colour", o.windowColour) ||
        !I32(v, p, "colour_depth", o.colourDepth) || !I32(v, p, "resolution", o.resolution) ||
        !I32(v, p, "frequency", o.frequency) || !Field(v, p, "marker", o.marker, kI32Min, -1) ||
        !I32(v, p, "layout_version", o.layoutVersion) || !U32(v, p, "kept_flags", o.keptFlags) ||
        !OptStr(v, p, "kept_string", o.keptString))
        return false;
    if (Has(v, "kept_words")) {
        json_object* k = Get(v, "kept_words");
        const std::string kp = p + ".kept_words";
        if (!json_object_is_type(k, json_type_object)) return Fail(kp, "expected an object, found " + Describe(k));
        json_object_object_foreach(k, key, value)
        {
            char* end = nullptr;
            const unsigned long offset = std::strtoul(key, &end, 10);
            if (*key == '\0' || *end != '\0' || offset > 1000 ||
                !Options_IsKeptOffset(o.layout, static_cast<uint32_t>(offset)))
                return Fail(Join(kp, key), "not the byte offset of a kept word of the " + layout + " layout");
            int64_t x;
            if (!Int(value, Join(kp, key), 0, kU32Max, x)) return false;
            o.keptWords[static_cast<uint32_t>(offset)] = static_cast<uint32_t>(x);
        }
    }
    if (Has(v, "constants")) {
        json_object* c = Get(v, "constants");
        const std::string cp = p + ".constants";
        if (!List(c, cp)) return false;
        for (size_t i = 0; i < json_object_array_length(c); ++i) {
            json_object* e = json_object_array_get_idx(c, i);
            const std::string ep = At(cp, i);
            std::string name, value;
            if (!Object(e, ep, {"name", "value"}) || !Required(e, ep, "name") || !Required(e, ep, "value") ||
                !Str(e, ep, "name", name) || !Str(e, ep, "value", value))
                return false;
            o.constants.emplace_back(name, value);
        }
    }
    if (o.layout == EOptionsLayout::Old && (o.collisionTree || o.boundingBoxMode || o.keptFlags))
        return Fail(p, "collision_tree, bounding_box_mode and kept_flags exist only in the new layout");
    m_B.SetOptions(o);
    return true;
}

bool CManifest::Code(json_object* root)
{
    bool hasCode = false;
    if (!Bool(root, "", "has_code", hasCode)) return false;
    if (hasCode) m_B.EnableCode();
    if (Has(root, "variable_counts")) {
        json_object* c = Get(root, "variable_counts");
        int32_t g = 0, i = 0, l = 0;
        if (!Object(c, "variable_counts", {"globals", "instances", "locals"}) ||
            !I32(c, "variable_counts", "globals", g) || !I32(c, "variable_counts", "instances", i) ||
            !I32(c, "variable_counts", "locals", l))
            return false;
        m_B.SetVariableCounts(g, i, l);
    }
    std::map<std::string, int32_t> variables, functions;
    if (Has(root, "variables")) {
        json_object* list = Get(root, "variables");
        if (!List(list, "variables")) return false;
        for (size_t k = 0; k < json_object_array_length(list); ++k) {
            json_object* e = json_object_array_get_idx(list, k);
            const std::string ep = At("variables", k);
            std::string name;
            int32_t scope = -1, slot = 0;
            if (!Object(e, ep, {"name", "scope", "slot"}) || !Required(e, ep, "name") || !Str(e, ep, "name", name) ||
                !I32(e, ep, "scope", scope) || !I32(e, ep, "slot", slot))
                return false;
            if (name.empty()) return Fail(ep + ".name", "empty name");
            if (!variables.emplace(name, m_B.AddVariable(name, scope, slot)).second)
                return Fail(ep + ".name", "variable \"" + name + "\" is listed twice");
        }
    }
    if (Has(root, "functions")) {
        json_object* list = Get(root, "functions");
        if (!List(list, "functions")) return false;
        for (size_t k = 0; k < json_object_array_length(list); ++k) {
            std::string name;
            if (!Text(json_object_array_get_idx(list, k), At("functions", k), name)) return false;
            if (!functions.emplace(name, m_B.AddFunction(name)).second)
                return Fail(At("functions", k), "function \"" + name + "\" is listed twice");
        }
    }
    if (Has(root, "code")) {
        json_object* list = Get(root, "code");
        if (!List(list, "code")) return false;
        const size_t n = json_object_array_length(list);
        for (size_t k = 0; k < n; ++k) {
            json_object* e = json_object_array_get_idx(list, k);
            const std::string ep = At("code", k);
            SCodeEntry entry;
            if (!Object(e, ep,
                        {"name", "words", "file", "asm", "locals", "arguments", "argument_flags", "parent", "start",
                         "variable_refs", "function_refs"}) ||
                !Required(e, ep, "name") || !Str(e, ep, "name", entry.name) ||
                !Field(e, ep, "locals", entry.localsCount, 0, 65535) ||
                !Field(e, ep, "arguments", entry.argumentCount, 0, 8191) ||
                !Field(e, ep, "argument_flags", entry.argumentFlags, 0, 7) ||
                !Field(e, ep, "parent", entry.parent, 0, static_cast<int64_t>(n) - 1) ||
                !Field(e, ep, "start", entry.offsetInParent, 0, kU32Max))
                return false;
            if (int(Has(e, "words")) + int(Has(e, "file")) + int(Has(e, "asm")) > 1)
                return Fail(ep, "give one of words, file and asm");
            if (Has(e, "words")) {
                json_object* w = Get(e, "words");
                if (!List(w, ep + ".words")) return false;
                for (size_t i = 0; i < json_object_array_length(w); ++i) {
                    int64_t x;
                    if (!Int(json_object_array_get_idx(w, i), At(ep + ".words", i), 0, kU32Max, x)) return false;
                    for (int b = 0; b < 4; ++b)
                        entry.bytecode.push_back(static_cast<uint8_t>(x >> (8 * b)));
                }
            } else if (Has(e, "file")) {
                if (!ReadPath(Get(e, "file"), ep + ".file", entry.bytecode)) return false;
            }
            int32_t index;
            if (Has(e, "asm")) {
                std::string source;
                if (!AsmSource(Get(e, "asm"), ep + ".asm", source)) return false;
                const auto finder = [](const std::map<std::string, int32_t>& names) {
                    return [&names](const std::string& name) {
                        auto it = names.find(name);
                        return it == names.end() ? -1 : it->second;
                    };
                };
                std::vector<SLineEntry> lines;
                std::string why;
                index = Assembler_AddCode(m_B, entry, source, finder(variables), finder(functions), &lines, why);
                if (index < 0) return Fail(ep + ".asm", why);
                if (!lines.empty()) m_AsmLines[index] = lines;
            } else {
                index = m_B.AddCode(entry);
            }
            for (int kind = 0; kind < 2; ++kind) {
                const char* key = kind == 0 ? "variable_refs" : "function_refs";
                const char* nameKey = kind == 0 ? "variable" : "function";
                auto& names = kind == 0 ? variables : functions;
                if (!Has(e, key)) continue;
                json_object* refs = Get(e, key);
                const std::string rp = ep + "." + key;
                if (!List(refs, rp)) return false;
                for (size_t i = 0; i < json_object_array_length(refs); ++i) {
                    json_object* r = json_object_array_get_idx(refs, i);
                    const std::string ip = At(rp, i);
                    std::string name;
                    uint32_t at = 0;
                    if (!Object(r, ip, {nameKey, "at"}) || !Required(r, ip, nameKey) || !Required(r, ip, "at") ||
                        !Str(r, ip, nameKey, name) || !U32(r, ip, "at", at))
                        return false;
                    auto it = names.find(name);
                    if (it == names.end())
                        return Fail(Join(ip, nameKey), std::string("no ") + nameKey + " named \"" + name + "\"");
                    if (kind == 0)
                        m_B.AddVariableRef(it->second, index, at);
                    else
                        m_B.AddFunctionRef(it->second, index, at);
                }
            }
        }
    }
    if (Has(root, "code_locals")) {
        json_object* list = Get(root, "code_locals");
        if (!List(list, "code_locals")) return false;
        for (size_t k = 0; k < json_object_array_length(list); ++k) {
            json_object* e = json_object_array_get_idx(list, k);
            const std::string ep = At("code_locals", k);
            SCodeLocals l;
            if (!Object(e, ep, {"code", "locals"}) || !Required(e, ep, "code") || !Str(e, ep, "code", l.codeName))
                return false;
            if (Has(e, "locals")) {
                json_object* names = Get(e, "locals");
                if (!List(names, ep + ".locals")) return false;
                for (size_t i = 0; i < json_object_array_length(names); ++i) {
                    std::string s;
                    if (!Text(json_object_array_get_idx(names, i), At(ep + ".locals", i), s)) return false;
                    l.locals.push_back(s);
                }
            }
            m_B.AddCodeLocals(l);
        }
    }
    return true;
}

bool CManifest::Scripts(json_object* v)
{
    if (!List(v, "scripts")) return false;
    for (size_t k = 0; k < json_object_array_length(v); ++k) {
        json_object* e = json_object_array_get_idx(v, k);
        const std::string ep = At("scripts", k);
        if (e == nullptr) {
            m_B.AddEmptyScript();
            continue;
        }
        std::string name, text;
        int32_t code = -1;
        if (!Object(e, ep, {"name", "code", "text"}) || !Required(e, ep, "name") || !Str(e, ep, "name", name) ||
            !I32(e, ep, "code", code) || !Str(e, ep, "text", text))
            return false;
        if (Has(e, "code") == Has(e, "text")) return Fail(ep, "give either code or text");
        if (Has(e, "code"))
            m_B.AddScript(name, code);
        else
            m_B.AddScriptText(name, text);
    }
    return true;
}

bool CManifest::TexturePages(json_object* v)
{
    if (!List(v, "texture_pages")) return false;
    for (size_t k = 0; k < json_object_array_length(v); ++k) {
        json_object* e = json_object_array_get_idx(v, k);
        const std::string ep = At("texture_pages", k);
        STexturePage page;
        if (!Object(e, ep, {"png", "raw", "format", "flags", "extra"}) || !U32(e, ep, "flags", page.flags) ||
            !U32(e, ep, "extra", page.extra))
            return false;
        if (Has(e, "png") && Has(e, "raw")) return Fail(ep, "give either png or raw, not both");
        if (Has(e, "format") && !Has(e, "raw")) return Fail(ep + ".format", "only a raw page has a format");
        std::string why;
        if (Has(e, "png")) {
            if (!ReadPath(Get(e, "png"), ep + ".png", page.blob)) return false;
            if (!Blob_IsPng(page.blob)) return Fail(ep + ".png", "the file is not a PNG image");
        } else if (Has(e, "raw")) {
            std::string format = "rgba8";
            if (!Str(e, ep, "format", format)) return false;
            if (format != "rgba8" && format != "b5g6r5") return Fail(ep + ".format", "expected rgba8 or b5g6r5");
            std::vector<uint8_t> png, rgba;
            uint32_t w = 0, h = 0;
            if (!ReadPath(Get(e, "raw"), ep + ".raw", png)) return false;
            if (!Image_DecodePng(png, w, h, rgba, why)) return Fail(ep + ".raw", why);
            page.blob = format == "rgba8" ? Blob_MakeRaw(w, h, RAW_FORMAT_RGBA8, rgba)
                                          : Blob_MakeRaw(w, h, RAW_FORMAT_B5G6R5, Image_ToB5G6R5(rgba));
        }
        m_B.AddTexturePage(page);
    }
    return true;
}

bool CManifest::TextureItems(json_object* v)
{
    if (!List(v, "texture_items")) return false;
    for (size_t k = 0; k < json_object_array_length(v); ++k) {
        json_object* e = json_object_array_get_idx(v, k);
        const std::string ep = At("texture_items", k);
        if (!Object(e, ep, {"source", "target", "bounding", "page"})) return false;
        STextureItem t;
        int16_t* fields[3][4] = {{&t.sourceX, &t.sourceY, &t.sourceWidth, &t.sourceHeight},
                                 {&t.targetX, &t.targetY, &t.targetWidth, &t.targetHeight},
                                 {&t.boundingWidth, &t.boundingHeight, nullptr, nullptr}};
        const char* keys[3] = {"source", "target", "bounding"};
        for (int g = 0; g < 3; ++g) {
            if (!Has(e, keys[g])) continue;
            json_object* a = Get(e, keys[g]);
            const std::string ap = Join(ep, keys[g]);
            const size_t want = g == 2 ? 2 : 4;
            if (!List(a, ap)) return false;
            if (json_object_array_length(a) != want) return Fail(ap, "expected " + std::to_string(want) + " numbers");
            for (size_t i = 0; i < want; ++i) {
                int64_t x;
                if (!Int(json_object_array_get_idx(a, i), At(ap, i), -32768, 32767, x)) return false;
                *fields[g][i] = static_cast<int16_t>(x);
            }
        }
        if (!Field(e, ep, "page", t.page, -32768, 32767)) return false;
        m_B.AddTextureItem(t);
    }
    return true;
}

bool CManifest::TextureGroups(json_object* v)
{
    if (!List(v, "texture_groups")) return false;
    for (size_t k = 0; k < json_object_array_length(v); ++k) {
        json_object* e = json_object_array_get_idx(v, k);
        const std::string ep = At("texture_groups", k);
        STextureGroup g;
        if (!Object(e, ep, {"name", "pages", "sprites", "skeleton_sprites", "fonts", "tilesets"}) ||
            !Required(e, ep, "name") || !Str(e, ep, "name", g.name) || !IntList(e, ep, "pages", g.pages) ||
            !IntList(e, ep, "sprites", g.sprites) || !IntList(e, ep, "skeleton_sprites", g.skeletonSprites) ||
            !IntList(e, ep, "fonts", g.fonts) || !IntList(e, ep, "tilesets", g.tilesets))
            return false;
        m_B.AddTextureGroup(g);
    }
    return true;
}

bool CManifest::EmbeddedImages(json_object* v)
{
    if (!List(v, "embedded_images")) return false;
    for (size_t k = 0; k < json_object_array_length(v); ++k) {
        json_object* e = json_object_array_get_idx(v, k);
        const std::string ep = At("embedded_images", k);
        SEmbeddedImage img;
        if (!Object(e, ep, {"name", "item"}) || !Required(e, ep, "name") || !Required(e, ep, "item") ||
            !Str(e, ep, "name", img.name) || !I32(e, ep, "item", img.item))
            return false;
        if (img.item < 0 || img.item >= m_B.TextureItemCount())
            return Fail(ep + ".item", "no texture item " + std::to_string(img.item) + " (there are " +
                                          std::to_string(m_B.TextureItemCount()) + ")");
        m_B.AddEmbeddedImage(img);
    }
    return true;
}

// Sprites in slot order; null is an empty slot.
bool CManifest::Sprites(json_object* v)
{
    if (!List(v, "sprites")) return false;
    for (size_t k = 0; k < json_object_array_length(v); ++k) {
        json_object* e = json_object_array_get_idx(v, k);
        const std::string ep = At("sprites", k);
        SSprite s;
        if (e == nullptr) {
            s.empty = true;
            m_B.AddSprite(s);
            continue;
        }
        if (!Object(e, ep,
                    {"name", "width", "height", "bbox", "transparent", "smooth", "preload", "bbox_mode",
                     "collision_kind", "origin", "versioned", "version", "kind", "playback_speed",
                     "playback_speed_type", "frames", "masks", "kind_data", "skeleton"}) ||
            !Required(e, ep, "name") || !Str(e, ep, "name", s.name) || !I32(e, ep, "width", s.width) ||
            !I32(e, ep, "height", s.height) ||
            !IntTuple(e, ep, "bbox", {&s.bboxLeft, &s.bboxRight, &s.bboxBottom, &s.bboxTop}) ||
            !Bool(e, ep, "transparent", s.transparent) || !Bool(e, ep, "smooth", s.smooth) ||
            !Bool(e, ep, "preload", s.preload) || !I32(e, ep, "bbox_mode", s.bboxMode) ||
            !I32(e, ep, "collision_kind", s.collisionKind) || !IntTuple(e, ep, "origin", {&s.xOrigin, &s.yOrigin}) ||
            !Bool(e, ep, "versioned", s.versioned) || !U32(e, ep, "version", s.version) ||
            !Named(e, ep, "kind", s.kind, {{"bitmap", 0}, {"vector", 1}, {"skeleton", 2}}) ||
            !F32(e, ep, "playback_speed", s.playbackSpeed) || !I32(e, ep, "playback_speed_type", s.playbackSpeedType) ||
            !IntList(e, ep, "frames", s.frames))
            return false;
        if (Has(e, "masks") && !SpriteMasks(Get(e, "masks"), Join(ep, "masks"), s)) return false;
        if (Has(e, "kind_data") && !ReadPath(Get(e, "kind_data"), Join(ep, "kind_data"), s.kindData)) return false;
        if (Has(e, "skeleton") && !SpriteSkeleton(Get(e, "skeleton"), Join(ep, "skeleton"), s)) return false;
        m_B.AddSprite(s);
    }
    return true;
}

// {"json": file, "atlas": file, "pages": [PNG files in atlas page order]}:
// the skeleton section of a kind-2 sprite.
bool CManifest::SpriteSkeleton(json_object* v, const std::string& path, SSprite& s)
{
    if (!Object(v, path, {"json", "atlas", "pages"}) || !Required(v, path, "json") || !Required(v, path, "atlas"))
        return false;
    std::vector<uint8_t> json, atlas;
    std::vector<std::vector<uint8_t>> pages;
    if (!ReadPath(Get(v, "json"), Join(path, "json"), json) || !ReadPath(Get(v, "atlas"), Join(path, "atlas"), atlas))
        return false;
    if (Has(v, "pages")) {
        json_object* list = Get(v, "pages");
        const std::string lp = Join(path, "pages");
        if (!List(list, lp)) return false;
        for (size_t i = 0; i < json_object_array_length(list); ++i) {
            pages.emplace_back();
            if (!ReadPath(json_object_array_get_idx(list, i), At(lp, i), pages.back())) return false;
        }
    }
    std::string error;
    if (!Skeleton_Section(json, atlas, pages, s.kindData, error)) return Fail(path, error);
    s.versioned = true;
    s.kind = 2;
    return true;
}

// Each mask is a list of `height` texts of `width` characters: "#" solid,
// "." clear.
bool CManifest::SpriteMasks(json_object* v, const std::string& path, SSprite& s)
{
    if (!List(v, path)) return false;
    for (size_t m = 0; m < json_object_array_length(v); ++m) {
        json_object* rows = json_object_array_get_idx(v, m);
        const std::string mp = At(path, m);
        if (!List(rows, mp)) return false;
        if (s.width < 0 || s.height < 0 || json_object_array_length(rows) != static_cast<size_t>(s.height))
            return Fail(mp, "expected " + std::to_string(s.height) + " rows (the sprite's height)");
        std::vector<uint8_t> mask;
        mask.reserve(static_cast<size_t>(s.width) * static_cast<size_t>(s.height));
        for (size_t r = 0; r < json_object_array_length(rows); ++r) {
            std::string row;
            const std::string rp = At(mp, r);
            if (!Text(json_object_array_get_idx(rows, r), rp, row)) return false;
            if (row.size() != static_cast<size_t>(s.width))
                return Fail(rp, "expected " + std::to_string(s.width) + " characters (the sprite's width)");
            for (char c : row) {
                if (c != '#' && c != '.') return Fail(rp, "expected only \"#\" (solid) and \".\" (clear)");
                mask.push_back(c == '#' ? 1 : 0);
            }
        }
        s.masks.push_back(std::move(mask));
    }
    return true;
}

// Backgrounds and tile sets in slot order; null is an empty slot.
bool CManifest::Backgrounds(json_object* v)
{
    if (!List(v, "backgrounds")) return false;
    for (size_t k = 0; k < json_object_array_length(v); ++k) {
        json_object* e = json_object_array_get_idx(v, k);
        const std::string ep = At("backgrounds", k);
        SBackgroundAsset b;
        if (e == nullptr) {
            b.empty = true;
            m_B.AddBackground(b);
            continue;
        }
        if (!Object(e, ep,
                    {"name", "transparent", "smooth", "preload", "item", "tileset_version", "tile_width",
                     "tile_height", "border_x", "border_y", "tile_columns", "frames_per_tile", "kept_value",
                     "unread_value", "frame_time", "tile_frames"}) ||
            !Required(e, ep, "name") || !Str(e, ep, "name", b.name) || !Bool(e, ep, "transparent", b.transparent) ||
            !Bool(e, ep, "smooth", b.smooth) || !Bool(e, ep, "preload", b.preload) || !I32(e, ep, "item", b.item) ||
            !I32(e, ep, "tileset_version", b.tilesetVersion) || !I32(e, ep, "tile_width", b.tileWidth) ||
            !I32(e, ep, "tile_height", b.tileHeight) || !I32(e, ep, "border_x", b.borderX) ||
            !I32(e, ep, "border_y", b.borderY) || !I32(e, ep, "tile_columns", b.tileColumns) ||
            !I32(e, ep, "frames_per_tile", b.framesPerTile) || !I32(e, ep, "kept_value", b.keptValue) ||
            !I32(e, ep, "unread_value", b.unreadValue) ||
            !Field(e, ep, "frame_time", b.frameTime, std::numeric_limits<int64_t>::min(),
                   std::numeric_limits<int64_t>::max()) ||
            !IntList(e, ep, "tile_frames", b.tileFrames))
            return false;
        m_B.AddBackground(b);
    }
    return true;
}

// Audio group names in index order (group 0 first).
bool CManifest::AudioGroups(json_object* v)
{
    if (!List(v, "audio_groups")) return false;
    for (size_t k = 0; k < json_object_array_length(v); ++k) {
        json_object* e = json_object_array_get_idx(v, k);
        if (!e || !json_object_is_type(e, json_type_string)) return Fail(At("audio_groups", k), "must be a text");
        m_B.AddAudioGroup(json_object_get_string(e));
    }
    return true;
}

// Sound assets in slot order; null is an empty slot. "group" (the audio
// engine's reading of word 28) and "preload" (the legacy layer's) are two
// names for the same word.
bool CManifest::Sounds(json_object* v)
{
    if (!List(v, "sounds")) return false;
    for (size_t k = 0; k < json_object_array_length(v); ++k) {
        json_object* e = json_object_array_get_idx(v, k);
        const std::string ep = At("sounds", k);
        SSound s;
        if (e == nullptr) {
            s.empty = true;
            m_B.AddSound(s);
            continue;
        }
        bool preload = false;
        int32_t group = 0;
        if (!Object(e, ep,
                    {"name", "kind", "extension", "file_name", "effects", "volume", "pan", "group", "preload",
                     "audio_index", "wav"}) ||
            !Required(e, ep, "name") || !Str(e, ep, "name", s.name) || !I32(e, ep, "kind", s.kind) ||
            !OptStr(e, ep, "extension", s.extension) || !OptStr(e, ep, "file_name", s.fileName) ||
            !I32(e, ep, "effects", s.effects) || !F32(e, ep, "volume", s.volume) || !F32(e, ep, "pan", s.pan) ||
            !I32(e, ep, "group", group) || !Bool(e, ep, "preload", preload) ||
            !I32(e, ep, "audio_index", s.audioIndex))
            return false;
        if (Has(e, "group") && Has(e, "preload"))
            return Fail(ep, "\"group\" and \"preload\" name the same word; give one");
        if (group < 0) return Fail(Join(ep, "group"), "must not be negative");
        s.groupOrPreload = Has(e, "preload") ? (preload ? 1u : 0u) : static_cast<uint32_t>(group);
        if (Has(e, "wav") && !ReadPath(Get(e, "wav"), Join(ep, "wav"), s.data)) return false;
        if (Has(e, "wav") && Sound_KindIsOgg(s.kind) && !EncodeOgg(s, ep)) return false;
        m_B.AddSound(s);
    }
    return true;
}

// Kinds played as Ogg Vorbis get their WAV encoded; a file-streamed kind's
// Ogg goes beside the data file under the sound's file name and leaves no
// AUDO entry.
bool CManifest::EncodeOgg(SSound& s, const std::string& ep)
{
    const OggEncoder encode = DataFile_GetOggEncoder();
    if (!encode) return Fail(Join(ep, "wav"), "kind " + std::to_string(s.kind) + " needs the Ogg Vorbis encoder");
    std::vector<uint8_t> ogg;
    std::string why;
    if (!encode(s.data, ogg, why)) return Fail(Join(ep, "wav"), why);
    if (s.kind == 102 || s.kind == 103) {
        s.data = std::move(ogg);
        return true;
    }
    if (!s.fileName || s.fileName->empty()) return Fail(ep, "a sound streamed from a file needs \"file_name\"");
    m_B.AddSideFile(*s.fileName, ogg);
    s.data.clear();
    return true;
}

// Fonts in slot order, each rendered from its TrueType file onto a glyph page
// of its own with one texture item covering the page; null is an empty slot.
bool CManifest::Fonts(json_object* v)
{
    if (!List(v, "fonts")) return false;
    for (size_t k = 0; k < json_object_array_length(v); ++k) {
        json_object* e = json_object_array_get_idx(v, k);
        const std::string ep = At("fonts", k);
        SFontAsset f;
        if (e == nullptr) {
            f.empty = true;
            m_B.AddFont(f);
            continue;
        }
        f.last = 127;
        int32_t lineHeight = 0;
        if (!Object(e, ep, {"name", "file", "size", "bold", "italic", "first", "last", "antialias", "line_height"}) ||
            !Required(e, ep, "name") || !Str(e, ep, "name", f.name) || !Required(e, ep, "file") ||
            !Required(e, ep, "size") || !F32(e, ep, "size", f.size) || !Bool(e, ep, "bold", f.bold) ||
            !Bool(e, ep, "italic", f.italic) || !I32(e, ep, "first", f.first) || !I32(e, ep, "last", f.last) ||
            !I32(e, ep, "antialias", f.antialias) || !Field(e, ep, "line_height", lineHeight, 0, 1024))
            return false;
        if (!(f.size > 0 && f.size <= 512)) return Fail(ep + ".size", "expected a size above 0 and at most 512 points");
        if (f.first < 0 || f.last > 0xFFFF || f.first > f.last)
            return Fail(ep, "expected 0 <= first <= last <= 65535");
        std::vector<uint8_t> file;
        if (!ReadPath(Get(e, "file"), ep + ".file", file)) return false;
        SRenderedFont rendered;
        std::string why;
        if (!Font_RenderTrueType(file, f.size, f.first, f.last, lineHeight, rendered, why))
            return Fail(ep + ".file", why);
        STexturePage page;
        page.blob = Blob_MakeRaw(rendered.width, rendered.height, RAW_FORMAT_RGBA8, rendered.rgba);
        STextureItem item;
        item.sourceWidth = item.targetWidth = item.boundingWidth = static_cast<int16_t>(rendered.width);
        item.sourceHeight = item.targetHeight = item.boundingHeight = static_cast<int16_t>(rendered.height);
        item.page = static_cast<int16_t>(m_B.AddTexturePage(page));
        f.item = m_B.AddTextureItem(item);
        f.faceName = rendered.faceName;
        f.glyphs = std::move(rendered.glyphs);
        m_B.AddFont(f);
    }
    return true;
}

bool CManifest::Languages(json_object* v)
{
    const std::string p = "languages";
    if (!Object(v, p, {"names", "entries"})) return false;
    std::vector<std::optional<std::string>> names;
    if (Has(v, "names")) {
        json_object* a = Get(v, "names");
        if (!List(a, p + ".names")) return false;
        for (size_t i = 0; i < json_object_array_length(a); ++i) {
            std::optional<std::string> s;
            if (!OptText(json_object_array_get_idx(a, i), At(p + ".names", i), s)) return false;
            names.push_back(s);
        }
    }
    m_B.SetLanguages(names);
    if (Has(v, "entries")) {
        json_object* a = Get(v, "entries");
        if (!List(a, p + ".entries")) return false;
        for (size_t k = 0; k < json_object_array_length(a); ++k) {
            json_object* e = json_object_array_get_idx(a, k);
            const std::string ep = At(p + ".entries", k);
            SLanguageEntry entry;
            if (!Object(e, ep, {"name", "second", "texts"}) || !OptStr(e, ep, "name", entry.name) ||
                !OptStr(e, ep, "second", entry.second))
                return false;
            if (Has(e, "texts")) {
                json_object* t = Get(e, "texts");
                if (!List(t, ep + ".texts")) return false;
                for (size_t i = 0; i < json_object_array_length(t); ++i) {
                    std::optional<std::string> s;
                    if (!OptText(json_object_array_get_idx(t, i), At(ep + ".texts", i), s)) return false;
                    entry.texts.push_back(s);
                }
            }
            if (entry.texts.size() != names.size())
                return Fail(ep + ".texts", "expected one text per language (" + std::to_string(names.size()) + ")");
            m_B.AddLanguageEntry(entry);
        }
    }
    return true;
}

bool CManifest::Extensions(json_object* v)
{
    if (!List(v, "extensions")) return false;
    for (size_t i = 0; i < json_object_array_length(v); ++i) {
        json_object* e = json_object_array_get_idx(v, i);
        const std::string ep = At("extensions", i);
        SExtensionPackage package;
        if (e == nullptr) {
            package.empty = true;
            m_B.AddExtension(package);
            continue;
        }
        if (!Object(e, ep, {"name", "second", "third", "files"}) || !OptStr(e, ep, "name", package.name) ||
            !OptStr(e, ep, "second", package.second) || !OptStr(e, ep, "third", package.third))
            return false;
        json_object* files = Has(e, "files") ? Get(e, "files") : nullptr;
        if (files && !List(files, ep + ".files")) return false;
        for (size_t j = 0; files && j < json_object_array_length(files); ++j) {
            json_object* f = json_object_array_get_idx(files, j);
            const std::string fp = At(ep + ".files", j);
            SExtensionFile file;
            if (!Object(f, fp, {"file_name", "final", "init", "kind", "functions"}) || !Required(f, fp, "file_name") ||
                !Str(f, fp, "file_name", file.fileName) || !OptStr(f, fp, "final", file.finalFunction) ||
                !OptStr(f, fp, "init", file.initFunction) || !I32(f, fp, "kind", file.kind))
                return false;
            json_object* functions = Has(f, "functions") ? Get(f, "functions") : nullptr;
            if (functions && !List(functions, fp + ".functions")) return false;
            for (size_t k = 0; functions && k < json_object_array_length(functions); ++k) {
                json_object* fn = json_object_array_get_idx(functions, k);
                const std::string np = At(fp + ".functions", k);
                SExtensionFunction function;
                if (!Object(fn, np, {"name", "id", "kind", "return_kind", "external_name", "arguments"}) ||
                    !Required(fn, np, "name") || !Required(fn, np, "id") || !Str(fn, np, "name", function.name) ||
                    !I32(fn, np, "id", function.id) || !I32(fn, np, "kind", function.kind) ||
                    !I32(fn, np, "return_kind", function.returnKind) ||
                    !IntList(fn, np, "arguments", function.arguments))
                    return false;
                function.externalName = function.name;
                if (Has(fn, "external_name") && !Str(fn, np, "external_name", function.externalName)) return false;
                if (function.id < 0) return Fail(np + ".id", "expected an id of 0 or more");
                file.functions.push_back(function);
            }
            package.files.push_back(file);
        }
        m_B.AddExtension(package);
    }
    return true;
}

bool CManifest::Timelines(json_object* v)
{
    if (!List(v, "timelines")) return false;
    for (size_t k = 0; k < json_object_array_length(v); ++k) {
        json_object* e = json_object_array_get_idx(v, k);
        const std::string ep = At("timelines", k);
        STimeline t;
        if (e == nullptr) {
            t.empty = true;
            m_B.AddTimeline(t);
            continue;
        }
        if (!Object(e, ep, {"name", "moments"}) || !Required(e, ep, "name") || !Str(e, ep, "name", t.name))
            return false;
        if (Has(e, "moments")) {
            json_object* a = Get(e, "moments");
            const std::string ap = ep + ".moments";
            if (!List(a, ap)) return false;
            for (size_t i = 0; i < json_object_array_length(a); ++i) {
                json_object* m = json_object_array_get_idx(a, i);
                const std::string ip = At(ap, i);
                STimelineMoment moment;
                if (!Object(m, ip, {"step", "code"}) || !Required(m, ip, "step") || !Required(m, ip, "code") ||
                    !I32(m, ip, "step", moment.step) || !I32(m, ip, "code", moment.code))
                    return false;
                t.moments.push_back(moment);
            }
        }
        m_B.AddTimeline(t);
    }
    return true;
}

// paths: [{name, kind, closed, precision, points: [[x, y, speed], ...]}, null, ...]
bool CManifest::Paths(json_object* v)
{
    if (!List(v, "paths")) return false;
    for (size_t k = 0; k < json_object_array_length(v); ++k) {
        json_object* e = json_object_array_get_idx(v, k);
        const std::string ep = At("paths", k);
        SPath p;
        p.empty = e == nullptr;
        if (e != nullptr) {
            if (!Object(e, ep, {"name", "kind", "closed", "precision", "points"}) || !Required(e, ep, "name") ||
                !Str(e, ep, "name", p.name) || !I32(e, ep, "kind", p.kind) || !Bool(e, ep, "closed", p.closed) ||
                !I32(e, ep, "precision", p.precision) || !PathPoints(e, ep, p.points))
                return false;
        }
        m_B.AddPath(p);
    }
    return true;
}

bool CManifest::PathPoints(json_object* e, const std::string& ep, std::vector<SPathPoint>& out)
{
    if (!Has(e, "points")) return true;
    json_object* a = Get(e, "points");
    const std::string ap = ep + ".points";
    if (!List(a, ap)) return false;
    for (size_t i = 0; i < json_object_array_length(a); ++i) {
        json_object* q = json_object_array_get_idx(a, i);
        const std::string ip = At(ap, i);
        if (!json_object_is_type(q, json_type_array) || json_object_array_length(q) != 3)
            return Fail(ip, "expected [x, y, speed]");
        SPathPoint point;
        if (!Float(json_object_array_get_idx(q, 0), At(ip, 0), point.x) ||
            !Float(json_object_array_get_idx(q, 1), At(ip, 1), point.y) ||
            !Float(json_object_array_get_idx(q, 2), At(ip, 2), point.speed))
            return false;
        out.push_back(point);
    }
    return true;
}

bool CManifest::Objects(json_object* v)
{
    if (!List(v, "objects")) return false;
    for (size_t k = 0; k < json_object_array_length(v); ++k) {
        json_object* e = json_object_array_get_idx(v, k);
        const std::string ep = At("objects", k);
        SObject o;
        if (e == nullptr) {
            o.empty = true;
            m_B.AddObject(o);
            continue;
        }
        if (!Object(e, ep,
                    {"name", "sprite", "sprite_marker", "visible", "solid", "persistent", "depth", "parent", "mask",
                     "physics", "events"}) ||
            !Required(e, ep, "name") || !Str(e, ep, "name", o.name) || !I32(e, ep, "sprite", o.sprite) ||
            !Bool(e, ep, "sprite_marker", o.spriteMarker) || !Bool(e, ep, "visible", o.visible) ||
            !Bool(e, ep, "solid", o.solid) || !Bool(e, ep, "persistent", o.persistent) ||
            !I32(e, ep, "depth", o.depth) || !I32(e, ep, "parent", o.parent) || !I32(e, ep, "mask", o.mask))
            return false;
        if (Has(e, "physics")) {
            json_object* ph = Get(e, "physics");
            const std::string pp = ep + ".physics";
            if (!Object(ph, pp,
                        {"uses_physics", "sensor", "shape", "density", "restitution", "group", "linear_damping",
                         "angular_damping", "friction", "awake", "kinematic", "points"}) ||
                !Bool(ph, pp, "uses_physics", o.usesPhysics) || !Bool(ph, pp, "sensor", o.sensor) ||
                !Named(ph, pp, "shape", o.physicsShape, {{"circle", 0}, {"box", 1}, {"polygon", 2}}) ||
                !F32(ph, pp, "density", o.density) || !F32(ph, pp, "restitution", o.restitution) ||
                !I32(ph, pp, "group", o.physicsGroup) || !F32(ph, pp, "linear_damping", o.linearDamping) ||
                !F32(ph, pp, "angular_damping", o.angularDamping) || !F32(ph, pp, "friction", o.friction) ||
                !Bool(ph, pp, "awake", o.awake) || !Bool(ph, pp, "kinematic", o.kinematic))
                return false;
            if (Has(ph, "points")) {
                json_object* a = Get(ph, "points");
                const std::string ap = pp + ".points";
                if (!List(a, ap)) return false;
                for (size_t i = 0; i < json_object_array_length(a); ++i) {
                    json_object* pt = json_object_array_get_idx(a, i);
                    const std::string ip = At(ap, i);
                    if (!List(pt, ip)) return false;
                    if (json_object_array_length(pt) != 2) return Fail(ip, "expected [x, y]");
                    float x, y;
                    if (!Float(json_object_array_get_idx(pt, 0), At(ip, 0), x) ||
                        !Float(json_object_array_get_idx(pt, 1), At(ip, 1), y))
                        return false;
                    o.physicsPoints.emplace_back(x, y);
                }
            }
        }
        if (Has(e, "events")) {
            json_object* a = Get(e, "events");
            const std::string ap = ep + ".events";
            if (!List(a, ap)) return false;
            for (size_t i = 0; i < json_object_array_length(a); ++i) {
                json_object* ev = json_object_array_get_idx(a, i);
                const std::string ip = At(ap, i);
                SObjectEvent event;
                if (!Object(ev, ip, {"type", "subtype", "code"}) || !Required(ev, ip, "type") ||
                    !Required(ev, ip, "code") ||
                    !Named(ev, ip, "type", event.type,
                           {{"create", 0}, {"destroy", 1}, {"alarm", 2}, {"step", 3}, {"collision", 4},
                            {"keyboard", 5}, {"mouse", 6}, {"other", 7}, {"draw", 8}, {"keypress", 9},
                            {"keyrelease", 10}, {"trigger", 11}, {"cleanup", 12}, {"gesture", 13},
                            {"pre_create", 14}}) ||
                    !I32(ev, ip, "subtype", event.subtype) || !I32(ev, ip, "code", event.code))
                    return false;
                if (event.type < 0 || event.type > 14) return Fail(ip + ".type", "expected an event type 0 to 14");
                o.events.push_back(event);
            }
        }
        m_B.AddObject(o);
    }
    return true;
}

bool CManifest::Tile(json_object* v, const std::string& path, const char* indexKey, STileRecord& t)
{
    return Object(v, path, {"x", "y", indexKey, "source", "depth", "id", "scale", "colour"}) &&
           I32(v, path, "x", t.x) && I32(v, path, "y", t.y) && I32(v, path, indexKey, t.index) &&
           IntTuple(v, path, "source", {&t.left, &t.top, &t.width, &t.height}) && I32(v, path, "depth", t.depth) &&
           I32(v, path, "id", t.id) && FloatPair(v, path, "scale", t.scaleX, t.scaleY) &&
           U32(v, path, "colour", t.colour);
}

bool CManifest::RoomLayer(json_object* v, const std::string& path, SRoomLayer& l)
{
    if (!Object(v, path,
                {"name", "id", "kind", "depth", "offset", "speed", "visible", "background", "instances", "tiles",
                 "sprites", "tileset", "width", "height", "cells"}) ||
        !OptStr(v, path, "name", l.name) || !I32(v, path, "id", l.id) ||
        !Named(v, path, "kind", l.kind,
               {{"background", LAYER_KIND_BACKGROUND}, {"instances", LAYER_KIND_INSTANCES},
                {"assets", LAYER_KIND_ASSETS}, {"tilemap", LAYER_KIND_TILEMAP}}) ||
        !I32(v, path, "depth", l.depth) || !FloatPair(v, path, "offset", l.xOffset, l.yOffset) ||
        !FloatPair(v, path, "speed", l.speedH, l.speedV) || !Bool(v, path, "visible", l.visible) ||
        !IntList(v, path, "instances", l.instances) || !I32(v, path, "tileset", l.tileset) ||
        !I32(v, path, "width", l.tilemapWidth) || !I32(v, path, "height", l.tilemapHeight))
        return false;
    if (Has(v, "background")) {
        json_object* b = Get(v, "background");
        const std::string bp = Join(path, "background");
        SRoomLayer::SBackground& g = l.background;
        if (!Object(b, bp,
                    {"visible", "second_flag", "sprite", "tile_h", "tile_v", "stretch", "colour", "image_index",
                     "image_speed", "speed_type"}) ||
            !Bool(b, bp, "visible", g.visible) || !Bool(b, bp, "second_flag", g.secondFlag) ||
            !I32(b, bp, "sprite", g.sprite) || !Bool(b, bp, "tile_h", g.tileH) || !Bool(b, bp, "tile_v", g.tileV) ||
            !Bool(b, bp, "stretch", g.stretch) || !U32(b, bp, "colour", g.colour) ||
            !F32(b, bp, "image_index", g.imageIndex) || !F32(b, bp, "image_speed", g.imageSpeed) ||
            !I32(b, bp, "speed_type", g.speedType))
            return false;
    }
    if (Has(v, "tiles")) {
        json_object* a = Get(v, "tiles");
        const std::string ap = Join(path, "tiles");
        if (!List(a, ap)) return false;
        for (size_t i = 0; i < json_object_array_length(a); ++i) {
            STileRecord t;
            if (!Tile(json_object_array_get_idx(a, i), At(ap, i), "sprite", t)) return false;
            l.tiles.push_back(t);
        }
    }
    if (Has(v, "sprites")) {
        json_object* a = Get(v, "sprites");
        const std::string ap = Join(path, "sprites");
        if (!List(a, ap)) return false;
        for (size_t i = 0; i < json_object_array_length(a); ++i) {
            json_object* e = json_object_array_get_idx(a, i);
            const std::string ip = At(ap, i);
            SLayerSprite sp;
            if (!Object(e, ip,
                        {"name", "sprite", "x", "y", "scale", "colour", "image_speed", "speed_type", "image_index",
                         "angle"}) ||
                !OptStr(e, ip, "name", sp.name) || !I32(e, ip, "sprite", sp.sprite) || !I32(e, ip, "x", sp.x) ||
                !I32(e, ip, "y", sp.y) || !FloatPair(e, ip, "scale", sp.scaleX, sp.scaleY) ||
                !U32(e, ip, "colour", sp.colour) || !F32(e, ip, "image_speed", sp.imageSpeed) ||
                !I32(e, ip, "speed_type", sp.speedType) || !F32(e, ip, "image_index", sp.imageIndex) ||
                !F32(e, ip, "angle", sp.angle))
                return false;
            l.sprites.push_back(sp);
        }
    }
    if (Has(v, "cells")) {
        json_object* a = Get(v, "cells");
        const std::string ap = Join(path, "cells");
        if (!List(a, ap)) return false;
        for (size_t i = 0; i < json_object_array_length(a); ++i) {
            int64_t x;
            if (!Int(json_object_array_get_idx(a, i), At(ap, i), 0, kU32Max, x)) return false;
            l.cells.push_back(static_cast<uint32_t>(x));
        }
    }
    return true;
}

bool CManifest::Rooms(json_object* v)
{
    if (!List(v, "rooms")) return false;
    for (size_t k = 0; k < json_object_array_length(v); ++k) {
        json_object* e = json_object_array_get_idx(v, k);
        const std::string ep = At("rooms", k);
        SRoom r;
        if (e == nullptr) {
            r.empty = true;
            m_B.AddRoom(r);
            continue;
        }
        if (!Object(e, ep,
                    {"name", "caption", "width", "height", "speed", "persistent", "colour", "show_colour",
                     "creation_code", "views_enabled", "clear_view_background", "clear_display_buffer",
                     "room_format", "physics", "backgrounds", "views", "instances", "tiles", "layers"}) ||
            !Required(e, ep, "name") || !Str(e, ep, "name", r.name) || !OptStr(e, ep, "caption", r.caption) ||
            !I32(e, ep, "width", r.width) || !I32(e, ep, "height", r.height) || !I32(e, ep, "speed", r.speed) ||
            !Bool(e, ep, "persistent", r.persistent) || !U32(e, ep, "colour", r.colour) ||
            !Bool(e, ep, "show_colour", r.showColour) || !I32(e, ep, "creation_code", r.creationCode) ||
            !Bool(e, ep, "views_enabled", r.viewsEnabled) ||
            !Bool(e, ep, "clear_view_background", r.clearViewBackground) ||
            !Bool(e, ep, "clear_display_buffer", r.clearDisplayBuffer))
            return false;
        if (Has(e, "room_format")) {
            int16_t format = 0;
            if (!Field(e, ep, "room_format", format, -32768, 32767)) return false;
            r.roomFormat = format;
        }
        if (Has(e, "physics")) {
            json_object* ph = Get(e, "physics");
            const std::string pp = ep + ".physics";
            if (!Object(ph, pp, {"world", "gravity", "pixels_to_metres"}) || !Bool(ph, pp, "world", r.physicsWorld) ||
                !FloatPair(ph, pp, "gravity", r.gravityX, r.gravityY) ||
                !F32(ph, pp, "pixels_to_metres", r.pixelsToMetres))
                return false;
        }
        auto each = [&](const char* key, auto&& read) -> bool {
            if (!Has(e, key)) return true;
            json_object* a = Get(e, key);
            const std::string ap = Join(ep, key);
            if (!List(a, ap)) return false;
            for (size_t i = 0; i < json_object_array_length(a); ++i)
                if (!read(json_object_array_get_idx(a, i), At(ap, i))) return false;
            return true;
        };
        const bool ok =
            each("backgrounds",
                 [&](json_object* b, const std::string& bp) {
                     SRoomBackground g;
                     if (!Object(b, bp,
                                 {"visible", "foreground", "background", "x", "y", "tile_h", "tile_v", "speed_h",
                                  "speed_v", "stretch"}) ||
                         !Bool(b, bp, "visible", g.visible) || !Bool(b, bp, "foreground", g.foreground) ||
                         !I32(b, bp, "background", g.background) || !I32(b, bp, "x", g.x) || !I32(b, bp, "y", g.y) ||
                         !Bool(b, bp, "tile_h", g.tileH) || !Bool(b, bp, "tile_v", g.tileV) ||
                         !I32(b, bp, "speed_h", g.speedH) || !I32(b, bp, "speed_v", g.speedV) ||
                         !Bool(b, bp, "stretch", g.stretch))
                         return false;
                     r.backgrounds.push_back(g);
                     return true;
                 }) &&
            each("views",
                 [&](json_object* w, const std::string& wp) {
                     SRoomView view;
                     if (!Object(w, wp, {"visible", "view", "port", "border", "speed", "object"}) ||
                         !Bool(w, wp, "visible", view.visible) ||
                         !IntTuple(w, wp, "view", {&view.viewX, &view.viewY, &view.viewWidth, &view.viewHeight}) ||
                         !IntTuple(w, wp, "port", {&view.portX, &view.portY, &view.portWidth, &view.portHeight}) ||
                         !IntTuple(w, wp, "border", {&view.borderX, &view.borderY}) ||
                         !IntTuple(w, wp, "speed", {&view.speedX, &view.speedY}) ||
                         !I32(w, wp, "object", view.object))
                         return false;
                     r.views.push_back(view);
                     return true;
                 }) &&
            each("instances",
                 [&](json_object* i, const std::string& ip) {
                     SRoomInstance in;
                     if (!Object(i, ip,
                                 {"x", "y", "object", "id", "creation_code", "scale", "image_speed", "image_index",
                                  "colour", "rotation", "pre_create_code"}) ||
                         !Required(i, ip, "object") || !Required(i, ip, "id") || !I32(i, ip, "x", in.x) ||
                         !I32(i, ip, "y", in.y) || !I32(i, ip, "object", in.object) || !I32(i, ip, "id", in.id) ||
                         !I32(i, ip, "creation_code", in.creationCode) ||
                         !FloatPair(i, ip, "scale", in.scaleX, in.scaleY) ||
                         !F32(i, ip, "image_speed", in.imageSpeed) || !I32(i, ip, "image_index", in.imageIndex) ||
                         !U32(i, ip, "colour", in.colour) || !F32(i, ip, "rotation", in.rotation) ||
                         !I32(i, ip, "pre_create_code", in.preCreateCode))
                         return false;
                     r.instances.push_back(in);
                     return true;
                 }) &&
            each("tiles",
                 [&](json_object* t, const std::string& tp) {
                     STileRecord tile;
                     if (!Tile(t, tp, "background", tile)) return false;
                     r.tiles.push_back(tile);
                     return true;
                 }) &&
            each("layers", [&](json_object* l, const std::string& lp) {
                SRoomLayer layer;
                if (!RoomLayer(l, lp, layer)) return false;
                r.layers.push_back(layer);
                return true;
            });
        if (!ok) return false;
        m_B.AddRoom(r);
    }
    return true;
}

// An assembled unit's source: one text, or a list of lines.
bool CManifest::AsmSource(json_object* v, const std::string& path, std::string& source)
{
    if (json_object_is_type(v, json_type_string)) return Text(v, path, source);
    if (!List(v, path)) return false;
    for (size_t i = 0; i < json_object_array_length(v); ++i) {
        std::string line;
        if (!Text(json_object_array_get_idx(v, i), At(path, i), line)) return false;
        source += line;
        source += '\n';
    }
    return true;
}

bool CManifest::DebugInfo(json_object* v)
{
    const std::string p = "debug_info";
    if (!Object(v, p, {"code_count", "lines", "sources", "instances"})) return false;
    CDebugInfoBuilder d;
    if (Has(v, "code_count")) {
        int32_t count = 0;
        if (!Field(v, p, "code_count", count, 0, kI32Max)) return false;
        d.SetCodeCount(count);
    }
    if (Has(v, "lines")) {
        json_object* a = Get(v, "lines");
        if (!List(a, p + ".lines")) return false;
        for (size_t k = 0; k < json_object_array_length(a); ++k) {
            json_object* e = json_object_array_get_idx(a, k);
            const std::string ep = At(p + ".lines", k);
            int32_t code = 0;
            if (!Object(e, ep, {"code", "entries"}) || !Required(e, ep, "code") ||
                !Field(e, ep, "code", code, 0, kI32Max))
                return false;
            std::vector<SLineEntry> lines;
            if (Has(e, "entries")) {
                json_object* list = Get(e, "entries");
                if (!List(list, ep + ".entries")) return false;
                for (size_t i = 0; i < json_object_array_length(list); ++i) {
                    json_object* pair = json_object_array_get_idx(list, i);
                    const std::string pp = At(ep + ".entries", i);
                    if (!List(pair, pp)) return false;
                    if (json_object_array_length(pair) != 2) return Fail(pp, "expected [code offset, source position]");
                    int64_t a0, a1;
                    if (!Int(json_object_array_get_idx(pair, 0), At(pp, 0), 0, kU32Max, a0) ||
                        !Int(json_object_array_get_idx(pair, 1), At(pp, 1), 0, kU32Max, a1))
                        return false;
                    lines.push_back({static_cast<uint32_t>(a0), static_cast<uint32_t>(a1)});
                }
            }
            d.SetLineTable(code, lines);
            m_AsmLines.erase(code);
        }
    }
    // Assembled units bring their own line tables unless listed above.
    for (const auto& [code, lines] : m_AsmLines) d.SetLineTable(code, lines);
    if (Has(v, "sources")) {
        json_object* a = Get(v, "sources");
        if (!List(a, p + ".sources")) return false;
        for (size_t k = 0; k < json_object_array_length(a); ++k) {
            json_object* e = json_object_array_get_idx(a, k);
            const std::string ep = At(p + ".sources", k);
            int32_t code = 0;
            std::string text;
            if (!Object(e, ep, {"code", "text"}) || !Required(e, ep, "code") || !Required(e, ep, "text") ||
                !Field(e, ep, "code", code, 0, kI32Max) || !Str(e, ep, "text", text))
                return false;
            d.SetSource(code, text);
        }
    }
    if (Has(v, "instances")) {
        json_object* a = Get(v, "instances");
        if (!List(a, p + ".instances")) return false;
        for (size_t k = 0; k < json_object_array_length(a); ++k) {
            std::optional<std::string> s;
            if (!OptText(json_object_array_get_idx(a, k), At(p + ".instances", k), s)) return false;
            d.AddInstanceName(s);
        }
    }
    m_Debug = d;
    return true;
}

} // namespace

bool Manifest_LoadText(const std::string& text, const std::filesystem::path& baseDir, CDataFileBuilder& builder,
                       std::optional<CDebugInfoBuilder>& debugInfo, std::string& error)
{
    json_tokener* tok = json_tokener_new();
    if (!tok) {
        error = "out of memory";
        return false;
    }
    json_tokener_set_flags(tok, JSON_TOKENER_STRICT);
    json_object* root = json_tokener_parse_ex(tok, text.c_str(), static_cast<int>(text.size()));
    const json_tokener_error jerr = json_tokener_get_error(tok);
    const size_t parsed = json_tokener_get_parse_end(tok);
    json_tokener_free(tok);
    if (root == nullptr || jerr != json_tokener_success || parsed != text.size()) {
        if (root) json_object_put(root);
        size_t line = 1;
        for (size_t i = 0; i < parsed && i < text.size(); ++i)
            if (text[i] == '\n') ++line;
        error = "line " + std::to_string(line) + ": not valid JSON (" +
                (jerr != json_tokener_success ? json_tokener_error_desc(jerr)
                                              : root ? "text after the end" : "incomplete") +
                ")";
        return false;
    }
    CManifest m(baseDir, builder, debugInfo);
    const bool ok = m.Load(root);
    json_object_put(root);
    if (!ok) error = m.m_Error;
    return ok;
}

bool Manifest_Load(const std::filesystem::path& path, CDataFileBuilder& builder,
                   std::optional<CDebugInfoBuilder>& debugInfo, std::string& error)
{
    std::vector<uint8_t> bytes;
    if (!InputFile_Read(path, bytes)) {
        error = "cannot read file \"" + path.string() + "\"";
        return false;
    }
    const std::string text(bytes.begin(), bytes.end());
    return Manifest_LoadText(text, path.parent_path(), builder, debugInfo, error);
}

std::filesystem::path Manifest_DebugInfoPath(const std::filesystem::path& dataFile)
{
    std::string name = dataFile.filename().string();
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return dataFile.parent_path() / (name + ".trdebug");
}

} // namespace datafile

namespace {

// Writes through a temporary file beside the target so a failed run never
// leaves a half-written data file in place.
bool WriteWhole(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string& error)
{
    std::filesystem::path tmp = path;
    tmp += ".lxpack-tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "cannot write \"" + tmp.string() + "\"";
            return false;
        }
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            error = "cannot write \"" + tmp.string() + "\"";
            std::error_code ec;
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        error = "cannot write \"" + path.string() + "\": " + ec.message();
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

} // namespace

int Lxpack_Run(int argc, char** argv, std::FILE* out, std::FILE* err)
{
    using namespace datafile;
    if (argc != 3) {
        std::fprintf(err, "usage: lxpack manifest.json out.win\n");
        return 2;
    }
    const std::filesystem::path manifest = argv[1];
    const std::filesystem::path target = argv[2];
    CDataFileBuilder builder;
    std::optional<CDebugInfoBuilder> debugInfo;
    std::string error;
    if (!Manifest_Load(manifest, builder, debugInfo, error)) {
        std::fprintf(err, "lxpack: %s: %s\n", manifest.string().c_str(), error.c_str());
        return 1;
    }
    std::vector<uint8_t> bytes, debugBytes;
    if (!builder.Build(bytes, error)) {
        std::fprintf(err, "lxpack: %s: %s\n", manifest.string().c_str(), error.c_str());
        return 1;
    }
    if (debugInfo && !debugInfo->Build(debugBytes, error)) {
        std::fprintf(err, "lxpack: %s: debug_info: %s\n", manifest.string().c_str(), error.c_str());
        return 1;
    }
    if (!WriteWhole(target, bytes, error)) {
        std::fprintf(err, "lxpack: %s\n", error.c_str());
        return 1;
    }
    auto sideFiles = builder.SideFiles();
    sideFiles.insert(sideFiles.end(), builder.AudioGroupFiles().begin(), builder.AudioGroupFiles().end());
    for (const auto& [name, content] : sideFiles) {
        // Side files stay inside the data file's folder.
        const std::filesystem::path relative = std::filesystem::path(name).lexically_normal();
        if (relative.is_absolute() || relative.empty() || *relative.begin() == "..") {
            std::fprintf(err, "lxpack: %s: side file \"%s\" would leave the data file's folder\n",
                         manifest.string().c_str(), name.c_str());
            return 1;
        }
        const std::filesystem::path side = target.parent_path() / relative;
        std::error_code ec;
        std::filesystem::create_directories(side.parent_path(), ec);
        if (!WriteWhole(side, content, error)) {
            std::fprintf(err, "lxpack: %s\n", error.c_str());
            return 1;
        }
    }
    if (debugInfo) {
        const std::filesystem::path side = Manifest_DebugInfoPath(target);
        if (!WriteWhole(side, debugBytes, error)) {
            std::fprintf(err, "lxpack: %s\n", error.c_str());
            return 1;
        }
        std::fprintf(out, "lxpack: wrote %s (%zu bytes) and %s (%zu bytes)\n", target.string().c_str(), bytes.size(),
                     side.string().c_str(), debugBytes.size());
    } else {
        // A side file left from an earlier build would describe other code.
        const std::filesystem::path side = Manifest_DebugInfoPath(target);
        std::error_code ec;
        if (std::filesystem::remove(side, ec))
            std::fprintf(out, "lxpack: removed %s left from an earlier build\n", side.string().c_str());
        std::fprintf(out, "lxpack: wrote %s (%zu bytes)\n", target.string().c_str(), bytes.size());
    }
    return 0;
}
