// Code units carry this system's names wherever the sources spell one: a
// script, an object event, room creation code or a numbered code entry is
// lxs_ followed by its kind, in the engine, the game, the tools and the tests
// alike.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Test_Paths.h"

namespace {

namespace fs = std::filesystem;

TEST(CodeUnitNames, EveryCodeUnitNameInTheSourcesIsOurs)
{
    const std::regex unitName(R"(\b([A-Za-z]+)_(Script|Object|RoomCC|GlobalScript|code)_[A-Za-z0-9])");
    std::vector<std::string> foreign;
    for (const char* folder : {"engine", "game", "tools", "tests", "demo", "bench"}) {
        const fs::path root = fs::path(LX_TEST_SOURCE_DIR) / folder;
        if (!fs::exists(root)) continue;
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
            const std::string ext = e.path().extension().string();
            if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".json")) continue;
            std::ifstream in(e.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string raw = text.str();
            bool named = false;
            for (const char* kind : {"_Script_", "_Object_", "_RoomCC_", "_GlobalScript_", "_code_"})
                named = named || raw.find(kind) != std::string::npos;
            if (!named) continue;
            // An escape in a string literal ("\\nlxs_...") is not part of a name.
            const std::string s = std::regex_replace(raw, std::regex(R"(\\[ntr])"), " ");
            for (auto m = std::sregex_iterator(s.begin(), s.end(), unitName); m != std::sregex_iterator(); ++m)
                if ((*m)[1] != "lxs") foreign.push_back(e.path().string() + ": " + (*m)[0].str());
        }
    }
    EXPECT_TRUE(foreign.empty()) << ::testing::PrintToString(foreign);
}

}  // namespace
