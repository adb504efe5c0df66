// game_assetgen <folder> <font folder>: draws the game's sprites onto
// game_page.png (letters from the DejaVu faces in the font folder), lays them
// out on the contact sheet game_sprites.png beside it, synthesises the
// game's sounds as WAVE files, all into the folder, and writes assets.json
// there: the texture page, items, sprites and sounds members that the
// manifest step adds to game/assets/game.json. Deterministic: the same bytes
// on every build.
#include <cstdio>
#include <string>

#include "Gen_Sounds.h"
#include "Gen_Sprites.h"
#include "Gen_Text.h"

namespace {

int Fail(const std::string& why)
{
    std::fprintf(stderr, "game_assetgen: %s\n", why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: game_assetgen <folder> <font folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::string json = "{\n", why;
    if (!gen::Text_Start(argv[2], why)) return Fail(why);
    const gen::SpriteOutputs sprites{folder + "/game_page.png", "game_page.png", folder + "/game_sprites.png"};
    if (!gen::Sprites_Generate(sprites, json, why)) return Fail(why);
    json += ",\n";
    if (!gen::Sounds_Generate(folder, json, why)) return Fail(why);
    json += "\n}\n";
    const std::string path = folder + "/assets.json";
    FILE* f = std::fopen(path.c_str(), "wb");
    const bool ok = f && std::fwrite(json.data(), 1, json.size(), f) == json.size();
    if (!f || std::fclose(f) != 0 || !ok) return Fail("cannot write " + path);
    return 0;
}
