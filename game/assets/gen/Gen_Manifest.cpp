// game_manifest <game.json> <assets.json> <font folder> <out.json>: the
// manifest lxpack builds the game's data file from. game/assets/game.json
// names code units by name wherever a code index goes (events, moments,
// creation code, scripts, global scripts); they become indices of its code
// list here. The code list must be the bridge's unit table, unit for unit in
// the same order: any unit missing on either side or out of place fails the
// build, named. The generated members (texture page, items, sprites,
// sounds) join, and font files are taken from the font folder.
#include <json-c/json.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bridge/Bridge_Units.h"

namespace {

#define LX_UNIT_NAME(kind, name) #name,
const char* const kUnits[] = {LX_GAME_UNITS(LX_UNIT_NAME)};
#undef LX_UNIT_NAME
constexpr int kUnitCount = static_cast<int>(sizeof kUnits / sizeof kUnits[0]);

int IndexIn(const std::vector<std::string>& list, const std::string& name)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == name) return static_cast<int>(i);
    return -1;
}

// Every difference between the manifest's code list and the table, one line
// each: units on one side only, then units both hold in a different order
// (compared without the one-sided units, so a missing unit is named once).
std::vector<std::string> CompareUnits(const std::vector<std::string>& manifest)
{
    const std::vector<std::string> table(kUnits, kUnits + kUnitCount);
    std::vector<std::string> problems, inManifest, inTable;
    for (size_t i = 0; i < manifest.size(); ++i) {
        if (IndexIn(table, manifest[i]) < 0)
            problems.push_back("unit " + manifest[i] + " (code " + std::to_string(i) +
                               " of the manifest) is not in the bridge's unit table");
        else
            inManifest.push_back(manifest[i]);
    }
    for (const std::string& name : table) {
        if (IndexIn(manifest, name) < 0)
            problems.push_back("unit " + name + " of the bridge's unit table is missing from the manifest");
        else
            inTable.push_back(name);
    }
    for (size_t i = 0; i < inManifest.size() && i < inTable.size(); ++i)
        if (inManifest[i] != inTable[i])
            problems.push_back("unit " + inManifest[i] + " is out of order: code " +
                               std::to_string(IndexIn(manifest, inManifest[i])) + " of the manifest, entry " +
                               std::to_string(IndexIn(table, inManifest[i])) + " of the bridge's unit table");
    return problems;
}

bool IsCodeKey(const char* key)
{
    return !std::strcmp(key, "code") || !std::strcmp(key, "creation_code") || !std::strcmp(key, "pre_create_code");
}

// Replaces every code name under `v` by its index; false naming the first
// name that is no unit of the list.
bool ResolveNames(json_object* v, const std::map<std::string, int>& index, const std::string& path, std::string& why)
{
    auto resolve = [&](json_object* s, const std::string& at, json_object** out) {
        const auto it = index.find(json_object_get_string(s));
        if (it == index.end()) {
            why = at + ": no code unit named " + json_object_get_string(s);
            return false;
        }
        *out = json_object_new_int(it->second);
        return true;
    };
    if (json_object_is_type(v, json_type_array)) {
        for (size_t i = 0; i < json_object_array_length(v); ++i)
            if (!ResolveNames(json_object_array_get_idx(v, i), index, path + "[" + std::to_string(i) + "]", why))
                return false;
        return true;
    }
    if (!json_object_is_type(v, json_type_object)) return true;
    // The numbers made so far are freed if a later name fails.
    struct Replaced {
        std::vector<std::pair<std::string, json_object*>> items;
        ~Replaced()
        {
            for (auto& item : items) json_object_put(item.second);
        }
        void emplace_back(const char* key, json_object* value) { items.emplace_back(key, value); }
    } replaced;
    json_object_object_foreach(v, key, value) {
        const std::string at = path + "." + key;
        if (IsCodeKey(key) && json_object_is_type(value, json_type_string)) {
            json_object* number;
            if (!resolve(value, at, &number)) return false;
            replaced.emplace_back(key, number);
        } else if (!std::strcmp(key, "global_scripts") && json_object_is_type(value, json_type_array)) {
            json_object* list = json_object_new_array();
            for (size_t i = 0; i < json_object_array_length(value); ++i) {
                json_object* number;
                if (!resolve(json_object_array_get_idx(value, i), at + "[" + std::to_string(i) + "]", &number)) {
                    json_object_put(list);
                    return false;
                }
                json_object_array_add(list, number);
            }
            replaced.emplace_back(key, list);
        } else if (std::strcmp(key, "code") != 0 && !ResolveNames(value, index, at, why)) {
            return false;
        }
    }
    for (auto& [key, value] : replaced.items) json_object_object_add(v, key.c_str(), value);
    replaced.items.clear();
    return true;
}

int Fail(const std::string& text)
{
    std::fprintf(stderr, "game_manifest: %s\n", text.c_str());
    return 1;
}

// The whole build but reading the two files, so that main frees them on
// every way out.
int Build(json_object* game, json_object* assets, char** argv)
{
    if (!game || !json_object_is_type(game, json_type_object)) return Fail(std::string("cannot read ") + argv[1]);
    if (!assets || !json_object_is_type(assets, json_type_object)) return Fail(std::string("cannot read ") + argv[2]);

    json_object* code = nullptr;
    if (!json_object_object_get_ex(game, "code", &code) || !json_object_is_type(code, json_type_array))
        return Fail(std::string(argv[1]) + ": no code list");
    std::vector<std::string> names;
    std::map<std::string, int> index;
    for (size_t i = 0; i < json_object_array_length(code); ++i) {
        json_object* name = nullptr;
        json_object_object_get_ex(json_object_array_get_idx(code, i), "name", &name);
        names.emplace_back(name ? json_object_get_string(name) : "");
        index.emplace(names.back(), static_cast<int>(i));
    }
    const std::vector<std::string> problems = CompareUnits(names);
    if (!problems.empty()) {
        for (const std::string& p : problems) std::fprintf(stderr, "game_manifest: %s\n", p.c_str());
        return 1;
    }
    std::string why;
    if (!ResolveNames(game, index, "", why)) return Fail(std::string(argv[1]) + why);

    json_object* fonts = nullptr;
    if (json_object_object_get_ex(game, "fonts", &fonts) && json_object_is_type(fonts, json_type_array))
        for (size_t i = 0; i < json_object_array_length(fonts); ++i) {
            json_object* font = json_object_array_get_idx(fonts, i);
            json_object* file = nullptr;
            if (json_object_object_get_ex(font, "file", &file))
                json_object_object_add(font, "file",
                                       json_object_new_string((std::string(argv[3]) + "/" + json_object_get_string(file)).c_str()));
        }
    json_object_object_foreach(assets, key, value) json_object_object_add(game, key, json_object_get(value));

    if (json_object_to_file_ext(argv[4], game, JSON_C_TO_STRING_PLAIN) != 0) return Fail(std::string("cannot write ") + argv[4]);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: game_manifest <game.json> <assets.json> <font folder> <out.json>\n");
        return 2;
    }
    json_object* game = json_object_from_file(argv[1]);
    json_object* assets = json_object_from_file(argv[2]);
    const int code = Build(game, assets, argv);
    json_object_put(game);
    json_object_put(assets);
    return code;
}
