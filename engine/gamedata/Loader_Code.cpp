#include "gamedata/Loader_Code.h"

#include <cstdio>
#include <cstring>

#include "runtime/Code_Descriptor.h"
#include "runtime/Code_Unit.h"
#include "runtime/Console.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "runtime/Script_Error.h"
#include "runtime/Variable_Main.h"
#include "runtime/Variable_Names.h"
#include "runtime/vm/Code_Format.h"
#include "runtime/vm/VM_Hooks.h"
#include "gamedata/Game_Header.h"
#include "gamedata/Loader_Wad.h"

CodeChunkInfo g_CodeChunk = {false, 0, nullptr, 0, 0};

namespace {
uint64_t s_referenceBudget = 0;

// Follows one reference chain of `count` references from file offset
// `first`: each referencing instruction must lie inside the CODE chunk with
// its operand; `patch` writes the operand and answers the distance to the
// next reference (read before writing).
template <typename Patch>
bool WalkChain(const WadChunk& c, uint64_t fieldAt, const char* name, uint32_t count, uint32_t first, Patch patch)
{
    int64_t pos = first;
    for (uint32_t k = 0; k < count; ++k) {
        if (s_referenceBudget == 0)
            return Loader_Fail(c.tag, c.offset + fieldAt, "the references of %s run on past the code", name);
        --s_referenceBudget;
        if (!g_CodeChunk.present || pos < (int64_t)g_CodeChunk.start || pos + 8 > (int64_t)g_CodeChunk.end)
            return Loader_Fail(c.tag, c.offset + fieldAt, "reference %u of %s at offset %lld is outside the code", k,
                               name, (long long)pos);
        uint8_t* operand = g_WadBase + pos + 4;
        pos += patch(operand);
    }
    return true;
}

// The run-time error road for a name the loader cannot bind.
void UnboundVariable(const char* name) { Script_Error("Error on load\nUnable to find variable %s\n", name); }

void UnboundFunction(const char* name)
{
    char text[1024];
    snprintf(text, sizeof text, "Error on load\nUnable to find function %s\n", name);
    Error_Show(text, true);
    Loader_Exit(1);
}
}  // namespace

void LoaderCode_ResetReferenceBudget()
{
    s_referenceBudget = g_CodeChunk.present ? (g_CodeChunk.end - g_CodeChunk.start) / 8 : 0;
}

// ---------------------------------------------------------------- CODE

bool Code_ScanEntries(const WadChunk& c)
{
    uint32_t n;
    if (!Chunk_Word(c, 0, &n) || !Chunk_Table(c, 4, n, 4)) return false;
    g_CodeChunk.present = true;
    g_CodeChunk.count = static_cast<int32_t>(n);
    g_CodeChunk.offsets = c.content + 4;
    g_CodeChunk.start = c.offset;
    g_CodeChunk.end = c.offset + c.length;
    Code_SetChunkInfo(true, g_CodeChunk.count);
    LoaderCode_ResetReferenceBudget();
    return true;
}

bool Code_CheckCarried()
{
    if (!g_CompiledCode || g_CompiledCode->functionCount <= 0) return true;
    for (int32_t i = 0; i < g_CodeChunk.count; ++i) {
        if (Wad_Read32(g_CodeChunk.offsets + 4 * (size_t)i) == 0) continue;  // no entry
        VMCodeEntry own;
        if (Code_Entry(i, &own) && own.code && own.size > 0) continue;      // runs as byte code
        const char* name = Code_EntryName(i);
        const CompiledFunctionEntry* routine = Code_CompiledEntry(i);
        if (name && routine && routine->routine && routine->name && strcmp(name, routine->name) == 0) continue;
        if (name) return Loader_Refuse("this program does not carry its code unit %s", name);
        return Loader_Refuse("this program does not carry its code entry %d", i);
    }
    return true;
}

namespace {
bool CheckShape(const WadChunk& c, uint64_t fileOffset, int32_t codeIndex, bool script)
{
    const CompiledFunctionEntry* routine = Code_CompiledRoutine(codeIndex);
    if (!routine || Code_IsScriptRoutine(routine) == script) return true;
    if (script) return Loader_Fail(c.tag, fileOffset, "script code %d is %s, not a script", codeIndex, routine->name);
    return Loader_Fail(c.tag, fileOffset, "event code %d is the script %s", codeIndex, routine->name);
}
}  // namespace

bool Code_CheckEventReference(const WadChunk& c, uint64_t fileOffset, int32_t codeIndex)
{
    return CheckShape(c, fileOffset, codeIndex, false);
}

bool Code_CheckScriptReference(const WadChunk& c, uint64_t fileOffset, int32_t codeIndex)
{
    return CheckShape(c, fileOffset, codeIndex, true);
}

bool Code_CheckEventList(const WadChunk& c, const uint8_t* entries, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        const uint64_t at = (uint64_t)(entries - g_WadBase) + 4ull * (uint64_t)i;
        if (!Code_CheckEventReference(c, at, (int32_t)Wad_Read32(entries + 4ull * (uint64_t)i))) return false;
    }
    return true;
}

const char* Code_EntryName(int32_t index)
{
    if (!g_CodeChunk.offsets || index < 0 || index >= g_CodeChunk.count) return nullptr;
    uint32_t rec = Wad_Read32(g_CodeChunk.offsets + 4 * (size_t)index);
    if (!Wad_Holds(rec, 4)) return nullptr;
    uint32_t name = Wad_Read32(g_WadBase + rec);
    if (name == 0 || name >= g_WadSize || !memchr(g_WadBase + name, 0, g_WadSize - name)) return nullptr;
    return reinterpret_cast<const char*>(g_WadBase + name);
}

bool Code_Entry(int32_t index, VMCodeEntry* out)
{
    if (!g_CodeChunk.offsets || index < 0 || index >= g_CodeChunk.count) return false;
    const uint32_t rec = Wad_Read32(g_CodeChunk.offsets + 4 * (size_t)index);
    *out = VMCodeEntry{Code_EntryName(index), nullptr, 0, 0, 0, 0, 0};
    if (g_NewCodeLayout) {
        if (rec == 0 || !Wad_Holds(rec, 20)) return false;
        const uint8_t* r = g_WadBase + rec;
        const uint32_t length = Wad_Read32(r + 4);
        const int64_t code = (int64_t)rec + 12 + (int32_t)Wad_Read32(r + 12);
        if (code < 0 || !Wad_Holds((uint64_t)code, length) || length > 0x7FFFFFFFu) return false;
        const uint16_t arguments = Wad_Read16(r + 10);
        out->code = g_WadBase + code;
        out->size = (int32_t)length;
        out->localsCount = Wad_Read16(r + 8);
        out->argumentCount = arguments & 0x1FFF;
        out->argumentFlags = arguments >> 13;
        out->codeOffset = (int32_t)Wad_Read32(r + 16);
        // A start outside the block (or off a word) runs nothing.
        if (out->codeOffset < 0 || out->codeOffset > out->size || (out->codeOffset & 3)) out->codeOffset = out->size;
        return true;
    }
    if (rec == 0 || !Wad_Holds(rec, 8)) return false;
    const uint32_t length = Wad_Read32(g_WadBase + rec + 4);
    if (!Wad_Holds(rec + 8ull, length) || length > 0x7FFFFFFFu) return false;
    out->code = g_WadBase + rec + 8;
    out->size = (int32_t)length;
    return true;
}

void Code_TranslateOldOpcodes(uint8_t* code, uint32_t length)
{
    static const uint8_t kNew[32] = {0,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                     20, 21, 21, 21, 21, 21, 21, 22, 23, 24, 25, 26, 27, 28, 29, 31};
    uint32_t at = 0;
    while (length - at >= 4) {
        const uint32_t w = Wad_Read32(code + at);
        const uint32_t op = kNew[(w >> 24) & 0x1F];
        uint32_t out = (w & ~0x1F000000u) | (op << 24);
        if (op == 21) out = (out & ~0x0000FF00u) | ((((w >> 24) - 16) & 0xFF) << 8);
        Wad_Write32(code + at, out);
        const uint32_t step = VM_InstructionSize(w);
        if (step > length - at) break;
        at += step;
    }
}

bool Code_ReadEntries(const WadChunk& c)
{
    uint32_t n;
    if (!Chunk_Word(c, 0, &n) || !Chunk_Table(c, 4, n, 4)) return false;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t recOffset = Wad_Read32(c.content + 4 + 4 * (size_t)i);
        if (recOffset == 0) continue;  // no entry
        uint8_t* rec;
        if (g_NewCodeLayout) {
            if (!Wad_Record(c, 4 + 4 * (uint64_t)i, recOffset, 20, &rec)) return false;
            const uint32_t length = Wad_Read32(rec + 4);
            if (Wad_Read32(rec + 16) != 0) continue;  // shares another record's byte code
            const int64_t code = (int64_t)recOffset + 12 + (int32_t)Wad_Read32(rec + 12);
            if (code < 0 || !Wad_Holds((uint64_t)code, length))
                return Loader_Fail(c.tag, recOffset + 12ull, "byte code of %u bytes at offset %lld is outside the file",
                                   length, (long long)code);
        } else {
            if (!Wad_Record(c, 4 + 4 * (uint64_t)i, recOffset, 8, &rec)) return false;
            const uint32_t length = Wad_Read32(rec + 4);
            if (!Wad_Holds(recOffset + 8ull, length))
                return Loader_Fail(c.tag, recOffset + 4ull, "byte code of %u bytes runs past the end of the file",
                                   length);
            Code_TranslateOldOpcodes(rec + 8, length);
        }
    }
    return true;
}

// ---------------------------------------------------------------- VARI

bool Vari_Read(const WadChunk& c)
{
    if (c.length < 32) return false;
    g_VariableGlobalCount = 0;
    if (!g_NewCodeLayout) return Vari_ReadOld(c);
    int32_t globals = (int32_t)Wad_Read32(c.content);
    int32_t instances = (int32_t)Wad_Read32(c.content + 4);
    int32_t locals = (int32_t)Wad_Read32(c.content + 8);
    if (instances == 0) instances = 2;
    // Every declared variable has its record: a count beyond what the chunk
    // can hold is damage.
    const int32_t most = (int32_t)(c.length / 4);
    if (globals < 0 || globals > most) return Loader_Fail(c.tag, c.offset, "global count %d is larger than the chunk can hold", globals);
    if (instances < 0 || instances > most)
        return Loader_Fail(c.tag, c.offset + 4ull, "instance count %d is larger than the chunk can hold", instances);
    if (locals < 0 || locals > most) return Loader_Fail(c.tag, c.offset + 8ull, "local count %d is larger than the chunk can hold", locals);
    Variable_InitTables(globals, instances);
    g_VariableGlobalCount = globals;
    g_QuietConsole->Output("got %d global variables\n", globals);
    g_QuietConsole->Output("got %d instance variables\n", instances);
    g_QuietConsole->Output("got %d local variables\n", locals);
    const bool collected = Header_CollectedObjects();
    if (collected) Variable_DefineName("arguments", -1, 10000000);
    for (uint64_t at = 12; c.length - at >= 20; at += 20) {
        const uint8_t* r = c.content + at;
        const uint32_t nameOffset = Wad_Read32(r);
        if (nameOffset == 0) break;
        const char* name;
        if (!Wad_Text(c, at, nameOffset, &name)) return false;
        int32_t scope = (int32_t)Wad_Read32(r + 4);
        int32_t slot = (int32_t)Wad_Read32(r + 8);
        const uint32_t count = Wad_Read32(r + 12);
        const uint32_t first = Wad_Read32(r + 16);
        if (slot == -6) {
            scope = -6;
        } else if (collected && strcmp(name, "arguments") == 0) {
            scope = -1;
            slot = 10000000;
        } else if ((scope == -5 && (slot < 0 || slot >= globals)) || (scope == -1 && (slot < 0 || slot >= instances))) {
            return Loader_Fail(c.tag, c.offset + at + 8, "slot %d of variable %s is outside its table", slot, name);
        }
        const int32_t id = Variable_DefineName(name, scope, slot);
        if (id < 0) UnboundVariable(name);
        if (count == 0) continue;
        bool ok = WalkChain(c, at + 16, name, count, first, [id](uint8_t* operand) -> int64_t {
            const uint32_t w = Wad_Read32(operand);
            const int32_t distance = (int32_t)(w << 4) >> 4;  // low 28 bits, signed
            Wad_Write32(operand, (w & 0xF0000000u) | ((uint32_t)id & 0x0FFFFFFFu));
            return distance;
        });
        if (!ok) return false;
    }
    return true;
}

bool Vari_ReadOld(const WadChunk& c)
{
    for (uint64_t at = 0; c.length - at >= 12; at += 12) {
        const uint8_t* r = c.content + at;
        const char* name;
        if (!Wad_Text(c, at, Wad_Read32(r), &name)) return false;
        if (!name) return Loader_Fail(c.tag, c.offset + at, "a variable has no name");
        const int32_t id = Variable_FindOrAdd(name);
        if (id < 0) UnboundVariable(name);
        const uint32_t count = Wad_Read32(r + 4);
        if (count == 0) continue;
        bool ok = WalkChain(c, at + 8, name, count, Wad_Read32(r + 8), [id](uint8_t* operand) -> int64_t {
            const uint32_t w = Wad_Read32(operand);
            const int32_t distance = (int32_t)(w << 3) >> 3;  // low 29 bits, signed
            Wad_Write32(operand, (w & 0xF0000000u) | ((uint32_t)id & 0x0FFFFFFFu));
            return distance;
        });
        if (!ok) return false;
    }
    return true;
}

// ---------------------------------------------------------------- FUNC

namespace {
bool ReadFunctionRecord(const WadChunk& c, uint64_t at)
{
    const uint8_t* r = c.content + at;
    const char* name;
    if (!Wad_Text(c, at, Wad_Read32(r), &name)) return false;
    if (!name) return Loader_Fail(c.tag, c.offset + at, "a function has no name");
    int32_t id = -1;
    if (!Function_Find(name, &id)) {
        UnboundFunction(name);
        id = -1;
    }
    const uint32_t count = Wad_Read32(r + 4);
    if (count == 0) return true;
    return WalkChain(c, at + 8, name, count, Wad_Read32(r + 8), [id](uint8_t* operand) -> int64_t {
        const int32_t distance = (int32_t)Wad_Read32(operand);
        Wad_Write32(operand, (uint32_t)id);
        return distance;
    });
}
}  // namespace

bool Func_Read(const WadChunk& c)
{
    if (!g_NewCodeLayout) return Func_ReadOld(c);
    uint32_t n;
    if (!Chunk_Word(c, 0, &n) || !Chunk_Table(c, 4, n, 12)) return false;
    for (uint32_t i = 0; i < n; ++i)
        if (!ReadFunctionRecord(c, 4 + 12 * (uint64_t)i) && Loader_Failed()) return false;
    const uint64_t rest = 4 + 12 * (uint64_t)n;
    if (!Variable_ReadLocalNames(c.content + rest, c.length - rest, g_WadBase, g_WadSize))
        return Loader_Fail(c.tag, c.offset + rest, "the table of local variable names is damaged");
    return true;
}

bool Func_ReadOld(const WadChunk& c)
{
    for (uint64_t at = 0; c.length - at >= 12; at += 12)
        if (!ReadFunctionRecord(c, at) && Loader_Failed()) return false;
    return true;
}

void LoaderCode_Reset()
{
    g_CodeChunk = {false, 0, nullptr, 0, 0};
    Code_SetChunkInfo(false, 0);
    s_referenceBudget = 0;
}
