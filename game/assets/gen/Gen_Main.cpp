// game_assetgen <folder>: draws the game's sprites onto game_page.png and
// synthesises its sounds as WAVE files, all into the folder, and writes
// assets.json there: the texture page, items, sprites and sounds members that
// the manifest step adds to game/assets/game.json. Deterministic: the same
// bytes on every build.
#include <cstdio>
#include <string>

#include "Gen_Sounds.h"
#include "Gen_Sprites.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: game_assetgen <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::string json = "{\n", why;
    if (!gen::Sprites_Generate(folder + "/game_page.png", "game_page.png", json, why)) {
        std::fprintf(stderr, "game_assetgen: %s\n", why.c_str());
        return 1;
    }
    json += ",\n";
    if (!gen::Sounds_Generate(folder, json, why)) {
        std::fprintf(stderr, "game_assetgen: %s\n", why.c_str());
        return 1;
    }
    json += "\n}\n";
    const std::string path = folder + "/assets.json";
    FILE* f = std::fopen(path.c_str(), "wb");
    const bool ok = f && std::fwrite(json.data(), 1, json.size(), f) == json.size();
    if (!f || std::fclose(f) != 0 || !ok) {
        std::fprintf(stderr, "game_assetgen: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
