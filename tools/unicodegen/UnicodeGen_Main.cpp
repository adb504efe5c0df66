// Writes the script runtime's Unicode tables from the Unicode character
// database as Debian's unicode-data ships it: the general category and the
// simple upper- and lower-case mappings of every code point, limited to what
// Unicode 8.0 assigned (DerivedAge.txt), as two-stage tables of 256-entry
// blocks. The runtime's white-space test and the String case mappings read
// them; later versions of the data must not change what scripts see.
//
// usage: lx_unicodegen <UnicodeData.txt> <DerivedAge.txt> <output.cpp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr unsigned kCodePoints = 0x110000;
constexpr unsigned kBlock = 256;
const char* const kCategories[] = {"Cn", "Lu", "Ll", "Lt", "Lm", "Lo", "Mn", "Mc", "Me", "Nd", "Nl",
                                   "No", "Pc", "Pd", "Ps", "Pe", "Pi", "Pf", "Po", "Sm", "Sc", "Sk",
                                   "So", "Zs", "Zl", "Zp", "Cc", "Cf", "Cs", "Co"};

int CategoryIndex(const std::string& name)
{
    for (int i = 0; i < int(sizeof kCategories / sizeof *kCategories); ++i)
        if (name == kCategories[i]) return i;
    return 0;
}

std::vector<std::string> Fields(const std::string& line, char separator)
{
    std::vector<std::string> out;
    std::stringstream s(line);
    std::string f;
    while (std::getline(s, f, separator)) out.push_back(f);
    return out;
}

std::string Trim(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// Code points assigned by Unicode 8.0 or earlier.
bool ReadAges(const char* path, std::vector<bool>& assigned)
{
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        const std::string data = Trim(line.substr(0, line.find('#')));
        if (data.empty()) continue;
        const auto f = Fields(data, ';');
        if (f.size() < 2) continue;
        const std::string range = Trim(f[0]);
        const double version = atof(Trim(f[1]).c_str());
        if (version > 8.05) continue;
        const size_t dots = range.find("..");
        const unsigned first = unsigned(strtoul(range.c_str(), nullptr, 16));
        const unsigned last = dots == std::string::npos ? first : unsigned(strtoul(range.c_str() + dots + 2, nullptr, 16));
        for (unsigned c = first; c <= last && c < kCodePoints; ++c) assigned[c] = true;
    }
    return true;
}

struct Tables {
    std::vector<unsigned char> category = std::vector<unsigned char>(kCodePoints, 0);
    std::vector<int> upper = std::vector<int>(kCodePoints, 0);  // deltas
    std::vector<int> lower = std::vector<int>(kCodePoints, 0);
};

bool ReadData(const char* path, const std::vector<bool>& assigned, Tables& t)
{
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    unsigned rangeStart = 0;
    while (std::getline(in, line)) {
        const auto f = Fields(line, ';');
        if (f.size() < 14) continue;
        const unsigned c = unsigned(strtoul(f[0].c_str(), nullptr, 16));
        const int cat = CategoryIndex(f[2]);
        unsigned first = c;
        if (f[1].find(", First>") != std::string::npos) {
            rangeStart = c;
            continue;
        }
        if (f[1].find(", Last>") != std::string::npos) first = rangeStart;
        for (unsigned k = first; k <= c && k < kCodePoints; ++k) {
            if (!assigned[k]) continue;
            t.category[k] = (unsigned char)cat;
            if (!f[12].empty()) t.upper[k] = int(strtoul(f[12].c_str(), nullptr, 16)) - int(k);
            if (!f[13].empty()) t.lower[k] = int(strtoul(f[13].c_str(), nullptr, 16)) - int(k);
        }
    }
    return true;
}

// Stage 1 (block index per 256 code points) and the distinct blocks.
template <typename T>
void WriteTwoStage(FILE* out, const char* name, const char* type, const std::vector<T>& values)
{
    std::map<std::vector<T>, unsigned> seen;
    std::vector<std::vector<T>> blocks;
    std::vector<unsigned> stage1;
    for (unsigned b = 0; b < kCodePoints / kBlock; ++b) {
        std::vector<T> block(values.begin() + b * kBlock, values.begin() + (b + 1) * kBlock);
        auto it = seen.find(block);
        if (it == seen.end()) {
            it = seen.emplace(block, unsigned(blocks.size())).first;
            blocks.push_back(block);
        }
        stage1.push_back(it->second);
    }
    fprintf(out, "extern const uint16_t %sStage1[%u] = {", name, unsigned(stage1.size()));
    for (size_t i = 0; i < stage1.size(); ++i) fprintf(out, "%s%u,", i % 24 ? "" : "\n", stage1[i]);
    fprintf(out, "\n};\nextern const %s %sStage2[%u] = {", type, name, unsigned(blocks.size() * kBlock));
    size_t n = 0;
    for (const auto& block : blocks)
        for (T v : block) fprintf(out, "%s%d,", n++ % 24 ? "" : "\n", int(v));
    fprintf(out, "\n};\n");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: %s UnicodeData.txt DerivedAge.txt output.cpp\n", argv[0]);
        return 2;
    }
    std::vector<bool> assigned(kCodePoints, false);
    Tables t;
    if (!ReadAges(argv[2], assigned) || !ReadData(argv[1], assigned, t)) {
        fprintf(stderr, "lx_unicodegen: cannot read the Unicode data\n");
        return 1;
    }
    FILE* out = fopen(argv[3], "w");
    if (!out) return 1;
    fprintf(out, "// Generated by tools/unicodegen from the Unicode character database; do not edit.\n");
    fprintf(out, "#include <cstdint>\n\n");
    WriteTwoStage(out, "g_UnicodeCategory", "uint8_t", t.category);
    WriteTwoStage(out, "g_UnicodeUpper", "int32_t", t.upper);
    WriteTwoStage(out, "g_UnicodeLower", "int32_t", t.lower);
    return fclose(out) == 0 ? 0 : 1;
}
