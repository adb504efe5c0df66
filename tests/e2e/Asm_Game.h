#pragma once
// What the tests of byte-code games share: assembly lines written as a JSON
// list for a manifest's "asm" field, and the lines of a file such a game
// wrote.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace asmgame {

// ["line", ...] with quotes and backslashes escaped.
inline std::string Json(const std::vector<std::string>& lines)
{
    std::string out = "[";
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string l;
        for (char c : lines[i]) {
            if (c == '"' || c == '\\') l += '\\';
            l += c;
        }
        out += (i ? ", \"" : "\"") + l + "\"";
    }
    return out + "]";
}

// The file's lines without their line ends (CR LF or LF).
inline std::vector<std::string> FileLines(const std::filesystem::path& file)
{
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lines.push_back(l);
    }
    return lines;
}

}  // namespace asmgame
