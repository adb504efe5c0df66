#pragma once
// A temporary tree standing in for the player's machine: a home folder with
// the save area below it, a game folder with its data file, and the current
// directory moved into it. The real $HOME is never touched.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "runtime/Console.h"
#include "platform/Platform_Paths.h"

struct CaptureConsole : tagIConsole {
    std::string text;
    void Output(const char* fmt, ...) override
    {
        char buf[4096];
        va_list ap;
        va_start(ap, fmt);
        vsnprintf(buf, sizeof buf, fmt, ap);
        va_end(ap);
        text += buf;
    }
};

class FileTestTree {
public:
    FileTestTree()
    {
        char tmpl[] = "/tmp/lxfiles.XXXXXX";
        char* made = mkdtemp(tmpl);
        root = std::filesystem::canonical(made).string();
        home = root + "/home";
        game = root + "/game/";
        save = home + "/.local/share/TestGame/";
        std::filesystem::create_directories(home);
        std::filesystem::create_directories(game);
        Put(game + "data.win", "FORM");
        char cwd[4096];
        oldCwd = getcwd(cwd, sizeof cwd) ? cwd : "/";
        for (const char* v : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
            const char* o = getenv(v);
            oldEnv.emplace_back(v, o ? std::string(o) : std::string("\x01"));
        }
        setenv("HOME", home.c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CONFIG_HOME");
        Paths_Reset();
        Paths_SetGamePath((game + "data.win").c_str());
        Paths_SetGameName("TestGame");
        Cd(home);
        oldDebug = g_DebugConsole;
        g_DebugConsole = &console;
    }
    ~FileTestTree()
    {
        g_DebugConsole = oldDebug;
        if (chdir(oldCwd.c_str()) != 0) {}
        for (auto& [k, v] : oldEnv) {
            if (v == "\x01") unsetenv(k.c_str());
            else setenv(k.c_str(), v.c_str(), 1);
        }
        Paths_Reset();
        std::error_code ec;
        // Folders made read-only by a test would stop the clean-up.
        for (auto& e : std::filesystem::recursive_directory_iterator(root, ec))
            if (e.is_directory(ec) && !e.is_symlink(ec))
                std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(root, ec);
    }

    static void Cd(const std::string& dir)
    {
        if (chdir(dir.c_str()) != 0) std::abort();
    }
    static void Put(const std::string& path, const std::string& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string Get(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    static bool Exists(const std::string& path) { return std::filesystem::exists(path); }

    std::string root, home, game, save, oldCwd;
    std::vector<std::pair<std::string, std::string>> oldEnv;
    CaptureConsole console;
    tagIConsole* oldDebug = nullptr;
};
