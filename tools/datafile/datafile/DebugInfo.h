#pragma once
// Writer of the debug-information side file (the game file's name with the
// extension ".trdebug"): a "FORM" container like the game data file with three
// chunks. Offsets inside it are byte offsets from the start of the side file,
// 0 meaning none.
//   "DBGI": a count n of code entries, then n offsets of line tables. A line
//           table is a word count w, then w / 2 entries {code offset, source
//           position} in ascending code offset.
//   "SCPT": a count n, then n offsets of the entries' source texts (NUL-ended).
//   "INST": a count n, then n offsets, one per instance creation code; each
//           points at a word holding the offset of the instance's name text.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace datafile {

struct SLineEntry
{
    uint32_t codeOffset = 0;
    uint32_t sourcePosition = 0;
};

class CDebugInfoBuilder
{
public:
    // The number of code entries the tables cover; by default one past the
    // highest entry given a line table or a source.
    void SetCodeCount(int32_t count) { m_CodeCount = count; }
    void SetLineTable(int32_t code, const std::vector<SLineEntry>& lines) { m_Lines[code] = lines; }
    void SetSource(int32_t code, const std::string& text) { m_Sources[code] = text; }
    void AddInstanceName(const std::optional<std::string>& name) { m_Instances.push_back(name); }

    bool Build(std::vector<uint8_t>& out, std::string& error) const;

private:
    int32_t m_CodeCount = -1;
    std::map<int32_t, std::vector<SLineEntry>> m_Lines;
    std::map<int32_t, std::string> m_Sources;
    std::vector<std::optional<std::string>> m_Instances;
};

} // namespace datafile
