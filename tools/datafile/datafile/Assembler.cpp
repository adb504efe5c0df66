#include "datafile/Assembler.h"

#include <cstdlib>
#include <cstring>
#include <map>

#include "datafile/DataFile.h"

namespace datafile {

namespace {

struct SOpcode
{
    const char* name;
    uint8_t code;
};

// Every opcode the engine's listing names, in the listing's spelling.
const SOpcode kOpcodes[] = {
    {"popv", 0x05}, {"conv", 0x07}, {"mul", 0x08}, {"div", 0x09}, {"rem", 0x0A}, {"mod", 0x0B},
    {"add", 0x0C}, {"sub", 0x0D}, {"and", 0x0E}, {"or", 0x0F}, {"xor", 0x10}, {"neg", 0x11},
    {"not", 0x12}, {"shl", 0x13}, {"shr", 0x14}, {"set", 0x15}, {"pop", 0x45}, {"pushv", 0x80},
    {"push.i", 0x84}, {"dup", 0x86}, {"call", 0x99}, {"ret", 0x9C}, {"exit", 0x9D}, {"popz", 0x9E},
    {"b", 0xB6}, {"bt", 0xB7}, {"bf", 0xB8}, {"pushenv", 0xBA}, {"popenv", 0xBB}, {"push", 0xC0},
    {"push.l", 0xC1}, {"push.g", 0xC2}, {"push.b", 0xC3}, {"call", 0xD9}, {"break", 0xFF},
};

// Type suffixes by type code; the order matters for the longest match (".ds"
// before ".d").
const struct { const char* suffix; uint8_t type; } kSuffixes[] = {
    {".ds", 7}, {".d", 0}, {".f", 1}, {".i", 2}, {".l", 3}, {".b", 4}, {".v", 5},
    {".s", 6}, {".~", 8}, {".u", 9}, {".e", 15},
};

int SuffixCount(uint8_t opcode)
{
    if ((opcode & 0xA0) == 0x80) return 1;
    if ((opcode & 0xA0) == 0) return 2;
    return 0;
}

bool IsBranch(uint8_t opcode) { return SuffixCount(opcode) == 0 && (opcode & 0x20) && !(opcode & 0x40); }

int OperandBytes(uint8_t type)
{
    static const int kSizes[16] = {8, 4, 4, 8, 4, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0};
    return kSizes[type & 0xF];
}

// Splits "pop.v.v" into suffix types; false when the rest is not suffixes.
bool ParseSuffixes(std::string_view rest, std::vector<uint8_t>& types)
{
    while (!rest.empty()) {
        bool found = false;
        for (const auto& s : kSuffixes) {
            const size_t n = strlen(s.suffix);
            if (rest.substr(0, n) == s.suffix) {
                types.push_back(s.type);
                rest.remove_prefix(n);
                found = true;
                break;
            }
        }
        if (!found) return false;
    }
    return true;
}

std::vector<std::string> Tokens(std::string_view line, std::string& error)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == ',') {
            ++i;
        } else if (c == ';') {
            break;
        } else if (c == '"') {
            std::string t = "\"";
            ++i;
            while (i < line.size() && line[i] != '"') {
                if (line[i] == '\\' && i + 1 < line.size()) {
                    const char e = line[++i];
                    t += e == 'n' ? '\n' : e == 't' ? '\t' : e;
                } else {
                    t += line[i];
                }
                ++i;
            }
            if (i >= line.size()) {
                error = "a text has no closing quote";
                return {};
            }
            ++i;
            t += '"';
            out.push_back(t);
        } else {
            const size_t start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != ';' &&
                   line[i] != ',')
                ++i;
            out.emplace_back(line.substr(start, i - start));
        }
    }
    return out;
}

bool Number(const std::string& text, int64_t& out)
{
    if (text.empty()) return false;
    char* end = nullptr;
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    out = hex ? (int64_t)strtoull(text.c_str(), &end, 16) : strtoll(text.c_str(), &end, 10);
    return end && *end == 0;
}

bool Real(const std::string& text, double& out)
{
    if (text.empty()) return false;
    char* end = nullptr;
    out = strtod(text.c_str(), &end);
    return end && *end == 0;
}

// The older numbering of a new opcode (the engine's reader maps slot k of
// the old numbering onto the new slot; set's comparison kind was part of
// the old slot); -1 when the older numbering has no such instruction.
int OldOpcode(uint8_t opcode, uint32_t word)
{
    static const int8_t kOldSlot[32] = {0,  -1, -1, -1, -1, 1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                        12, 13, 14, 15, 16, -1, 23, 24, 25, 26, 27, 28, 29, 30, -1, 31};
    const int slot = opcode & 0x1F;
    int old = kOldSlot[slot];
    if (slot == 21) {
        const int kind = (word >> 8) & 0xFF;
        if (kind < 1 || kind > 6) return -1;
        old = 16 + kind;
    }
    if (old < 0) return -1;
    return (opcode & 0xE0) | old;
}

struct SPending
{
    uint32_t at;         // the instruction's offset
    std::string label;
    int line;
};

class CAssembler
{
public:
    CAssembler(int version, const StringInterner& strings, SAssembly& out) : m_Version(version), m_Strings(strings), m_Out(out) {}

    bool Run(std::string_view source, std::string& error)
    {
        int lineNo = 0;
        while (!source.empty()) {
            ++lineNo;
            const size_t nl = source.find('\n');
            const std::string_view line = source.substr(0, nl);
            source = nl == std::string_view::npos ? std::string_view() : source.substr(nl + 1);
            std::string why;
            if (!Line(line, lineNo, why)) {
                error = "line " + std::to_string(lineNo) + ": " + why;
                return false;
            }
        }
        for (const SPending& p : m_Branches) {
            auto it = m_Labels.find(p.label);
            if (it == m_Labels.end()) {
                error = "line " + std::to_string(p.line) + ": no label \"" + p.label + "\"";
                return false;
            }
            Patch(p.at, it->second);
        }
        return true;
    }

private:
    uint32_t Here() const { return static_cast<uint32_t>(m_Out.bytecode.size()); }

    void Emit32(uint32_t w)
    {
        for (int b = 0; b < 4; ++b) m_Out.bytecode.push_back(static_cast<uint8_t>(w >> (8 * b)));
    }

    uint32_t Read32(uint32_t at) const
    {
        uint32_t w = 0;
        for (int b = 0; b < 4; ++b) w |= uint32_t(m_Out.bytecode[at + b]) << (8 * b);
        return w;
    }

    void Write32(uint32_t at, uint32_t w)
    {
        for (int b = 0; b < 4; ++b) m_Out.bytecode[at + b] = static_cast<uint8_t>(w >> (8 * b));
    }

    // Word-relative branch offset into bits 0-22.
    void Patch(uint32_t at, uint32_t target)
    {
        const int32_t words = (static_cast<int32_t>(target) - static_cast<int32_t>(at)) / 4;
        Write32(at, (Read32(at) & ~0x7FFFFFu) | (static_cast<uint32_t>(words) & 0x7FFFFFu));
    }

    bool Line(std::string_view line, int lineNo, std::string& why)
    {
        std::vector<std::string> t = Tokens(line, why);
        if (!why.empty()) return false;
        if (t.empty()) return true;
        if (t[0].size() > 1 && t[0].back() == ':') {
            const std::string label = t[0].substr(0, t[0].size() - 1);
            if (!m_Labels.emplace(label, Here()).second) return why = "label \"" + label + "\" is defined twice", false;
            t.erase(t.begin());
            if (t.empty()) return true;
        }
        if (t[0] == ".pos") {
            int64_t pos;
            if (t.size() != 2 || !Number(t[1], pos) || pos < 0 || pos > 0xFFFFFFFFll)
                return why = ".pos takes one position", false;
            m_Out.lines.push_back({Here(), static_cast<uint32_t>(pos)});
            return true;
        }
        return Instruction(t, lineNo, why);
    }

    // Picks the opcode: the name with the right number of suffixes, and of
    // two such (the two calls) the one whose inline operand matches.
    bool Pick(const std::string& mnemonic, bool hasOperand, uint8_t& opcode, std::vector<uint8_t>& types)
    {
        bool found = false;
        for (const SOpcode& o : kOpcodes) {
            const size_t n = strlen(o.name);
            if (mnemonic.compare(0, n, o.name) != 0) continue;
            std::vector<uint8_t> ts;
            if (!ParseSuffixes(std::string_view(mnemonic).substr(n), ts) || (int)ts.size() != SuffixCount(o.code)) continue;
            const bool inlineOperand = (o.code & 0x40) && !(SuffixCount(o.code) == 0);
            if (found && inlineOperand != hasOperand) continue;
            opcode = o.code;
            types = ts;
            found = true;
            if (inlineOperand == hasOperand) break;
        }
        return found;
    }

    bool Instruction(const std::vector<std::string>& t, int lineNo, std::string& why)
    {
        // Attributes are recognised by their first character; the rest of
        // the tokens are the operand.
        std::vector<std::string> operands;
        int64_t imm = 0;
        bool hasImm = false;
        uint32_t extra = 0, varFlags = 0x80000000u;
        bool stackValue = false;
        for (size_t i = 1; i < t.size(); ++i) {
            const std::string& a = t[i];
            int64_t v;
            if (a[0] == '#') {
                if (!Number(a.substr(1), v) || v < -32768 || v > 65535) return why = "bad immediate " + a, false;
                imm = v;
                hasImm = true;
            } else if (a[0] == '%') {
                if (!Number(a.substr(1), v) || v < 0 || v > 255) return why = "bad variant " + a, false;
                extra |= static_cast<uint32_t>(v) << 8;
            } else if (a == "[]") {
                varFlags &= ~0x80000000u;
            } else if (a == "^") {
                varFlags |= 0x40000000u;
            } else if (a == "~") {
                varFlags |= 0x10000000u;
            } else if (a == "*") {
                stackValue = true;
            } else {
                operands.push_back(a);
            }
        }
        if (operands.size() > 1) return why = "more than one operand", false;
        uint8_t opcode = 0;
        std::vector<uint8_t> types;
        if (!Pick(t[0], !operands.empty(), opcode, types)) return why = "unknown instruction \"" + t[0] + "\"", false;
        const uint8_t t1 = types.size() > 0 ? types[0] : 0, t2 = types.size() > 1 ? types[1] : 0;
        uint32_t word = (uint32_t(opcode) << 24) | (uint32_t(t2) << 20) | (uint32_t(t1) << 16) | extra |
                        (static_cast<uint32_t>(imm) & 0xFFFF);
        const uint32_t at = Here();
        const bool inlineOperand = opcode & 0x40;
        if (IsBranch(opcode)) {
            word &= 0xFF000000u;
            if (stackValue) word |= 0x800000u;
            if (operands.size() != 1) return why = "a branch takes a target", false;
            if (opcode == 0xBB && operands[0] == "exit") return EmitWord(0xBBF00000u, at, why);
            if (!EmitWord(word, at, why)) return false;
            int64_t target;
            if (Number(operands[0], target)) Patch(at, static_cast<uint32_t>(target));
            else m_Branches.push_back({at, operands[0], lineNo});
            return true;
        }
        if (!inlineOperand && !operands.empty()) return why = "\"" + t[0] + "\" takes no operand", false;
        if (opcode == 0xFF) word |= 0x0F0000u;   // break: type 15, no operand bytes
        if (inlineOperand && (t1 == 15 || opcode == 0xFF) && !operands.empty()) {
            // Type 15 carries its number in the immediate.
            int64_t v;
            if (!Number(operands[0], v) || v < -32768 || v > 65535) return why = "a 16-bit number is needed", false;
            word = (word & ~0xFFFFu) | (static_cast<uint32_t>(v) & 0xFFFF);
            operands.clear();
        }
        const uint8_t operandType = opcode == 0xFF ? 15 : t1;
        if (inlineOperand && OperandBytes(operandType) > 0 && operands.size() != 1)
            return why = "an operand is needed", false;
        if (!inlineOperand || OperandBytes(operandType) == 0) {
            if (!operands.empty()) return why = "this type takes no operand", false;
            return EmitWord(word, at, why);
        }
        // A store's operand is always a variable reference, whatever its
        // first type says.
        const uint8_t operandKind = opcode == 0x45 ? 5 : t1;
        if (operandKind == 5 && !hasImm) varFlags &= ~0x20000000u;
        if (operandKind == 5 && hasImm) varFlags |= 0x20000000u;
        if (!EmitWord(word, at, why)) return false;
        return Operand(opcode, operandKind, operands[0], varFlags, at, why);
    }

    bool EmitWord(uint32_t word, uint32_t, std::string& why)
    {
        if (m_Version <= 14) {
            const int old = OldOpcode(word >> 24, word);
            if (old < 0) return why = "the older numbering has no such instruction", false;
            word = (word & 0x00FFFFFFu) | (uint32_t(old) << 24);
            if (((word >> 24) & 0x1F) >= 17 && ((word >> 24) & 0x1F) <= 22) word &= ~0xFF00u;
        }
        Emit32(word);
        return true;
    }

    bool Operand(uint8_t opcode, uint8_t type, const std::string& text, uint32_t varFlags, uint32_t at, std::string& why)
    {
        int64_t n;
        double d;
        switch (type) {
        case 0:
        case 1: {
            if (!Real(text, d)) return why = "a number is needed", false;
            if (type == 0) {
                uint64_t bits;
                memcpy(&bits, &d, 8);
                Emit32(static_cast<uint32_t>(bits));
                Emit32(static_cast<uint32_t>(bits >> 32));
            } else {
                const float f = static_cast<float>(d);
                uint32_t bits;
                memcpy(&bits, &f, 4);
                Emit32(bits);
            }
            return true;
        }
        case 2:
            if (Number(text, n)) {
                Emit32(static_cast<uint32_t>(n));
            } else if (opcode == 0xD9) {
                m_Out.functionRefs.push_back({text, at});
                Emit32(0);
            } else {
                return why = "a number is needed", false;
            }
            return true;
        case 3:
            if (!Number(text, n)) return why = "a number is needed", false;
            Emit32(static_cast<uint32_t>(n));
            Emit32(static_cast<uint32_t>(static_cast<uint64_t>(n) >> 32));
            return true;
        case 4:
            if (text == "true") n = 1;
            else if (text == "false") n = 0;
            else if (!Number(text, n)) return why = "true, false or a number is needed", false;
            Emit32(static_cast<uint32_t>(n));
            return true;
        case 5: {
            if (text.size() < 3 || text.front() != '$' || text.back() != '$') return why = "a variable is $name$", false;
            const std::string name = text.substr(1, text.size() - 2);
            if (name[0] == '=') {
                if (!Number(name.substr(1), n) || n < 0 || n > 0x0FFFFFFF) return why = "bad variable id", false;
                Emit32(varFlags | static_cast<uint32_t>(n));
            } else {
                m_Out.variableRefs.push_back({name, at});
                Emit32(varFlags);
            }
            return true;
        }
        case 6:
            if (text.size() < 2 || text.front() != '"') return why = "a text in double quotes is needed", false;
            Emit32(static_cast<uint32_t>(m_Strings(std::string_view(text).substr(1, text.size() - 2))));
            return true;
        case 7:
            if (!Number(text, n)) return why = "a number is needed", false;
            Emit32(static_cast<uint32_t>(n));
            return true;
        default:
            return why = "this type takes no operand", false;
        }
    }

    int m_Version;
    const StringInterner& m_Strings;
    SAssembly& m_Out;
    std::map<std::string, uint32_t> m_Labels;
    std::vector<SPending> m_Branches;
};

} // namespace

bool Assembler_Assemble(std::string_view source, int formatVersion, const StringInterner& strings, SAssembly& out,
                        std::string& error)
{
    out = SAssembly();
    CAssembler a(formatVersion, strings, out);
    return a.Run(source, error);
}

int32_t Assembler_AddCode(CDataFileBuilder& builder, SCodeEntry entry, std::string_view source,
                          const NameFinder& variables, const NameFinder& functions, std::vector<SLineEntry>* lines,
                          std::string& error)
{
    SAssembly a;
    const StringInterner strings = [&builder](std::string_view text) { return builder.AddString(text); };
    if (!Assembler_Assemble(source, builder.Header().formatVersion, strings, a, error)) return -1;
    std::vector<std::pair<int32_t, uint32_t>> vars, funcs;
    for (const SNamedRef& r : a.variableRefs) {
        const int32_t v = variables(r.name);
        if (v < 0) return error = "no variable named \"" + r.name + "\"", -1;
        vars.emplace_back(v, r.at);
    }
    for (const SNamedRef& r : a.functionRefs) {
        const int32_t f = functions(r.name);
        if (f < 0) return error = "no function named \"" + r.name + "\"", -1;
        funcs.emplace_back(f, r.at);
    }
    entry.bytecode = a.bytecode;
    const int32_t index = builder.AddCode(entry);
    for (const auto& [v, at] : vars) builder.AddVariableRef(v, index, at);
    for (const auto& [f, at] : funcs) builder.AddFunctionRef(f, index, at);
    if (lines) *lines = a.lines;
    return index;
}

} // namespace datafile
