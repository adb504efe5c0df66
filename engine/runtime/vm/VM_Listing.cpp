#include "runtime/vm/VM_Listing.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/Console.h"
#include "runtime/Function_Registry.h"
#include "runtime/IBuffer.h"
#include "runtime/MemoryManager.h"
#include "runtime/Variable_Names.h"
#include "runtime/vm/Code_Format.h"
#include "runtime/vm/VM_Buffer.h"
#include "runtime/vm/VM_Hooks.h"

const char* VM_OpcodeName(uint32_t opcode)
{
    switch (opcode & 0xFF) {
    case 0x05: return "popv";
    case 0x07: return "conv";
    case 0x08: return "mul";
    case 0x09: return "div";
    case 0x0A: return "rem";
    case 0x0B: return "mod";
    case 0x0C: return "add";
    case 0x0D: return "sub";
    case 0x0E: return "and";
    case 0x0F: return "or";
    case 0x10: return "xor";
    case 0x11: return "neg";
    case 0x12: return "not";
    case 0x13: return "shl";
    case 0x14: return "shr";
    case 0x15: return "set";
    case 0x45: return "pop";
    case 0x80: return "pushv";
    case 0x84: return "push.i";
    case 0x86: return "dup";
    case 0x99:
    case 0xD9: return "call";
    case 0x9C: return "ret";
    case 0x9D: return "exit";
    case 0x9E: return "popz";
    case 0xB6: return "b";
    case 0xB7: return "bt";
    case 0xB8: return "bf";
    case 0xBA: return "pushenv";
    case 0xBB: return "popenv";
    case 0xC0: return "push";
    case 0xC1: return "push.l";
    case 0xC2: return "push.g";
    case 0xC3: return "push.b";
    case 0xFF: return "break";
    default: return "unknown";
    }
}

const char* VM_TypeSuffix(uint32_t dataType)
{
    static const char* const kSuffixes[16] = {".d", ".f", ".i", ".l", ".b", ".v", ".s", ".ds",
                                              ".~", ".u", "",   "",   "",   "",   "",   ".e"};
    return dataType < 16 ? kSuffixes[dataType] : "";
}

namespace {

void Append(std::string& line, const char* fmt, ...) LX_PRINTF(2, 3);
void Append(std::string& line, const char* fmt, ...)
{
    char piece[4096];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(piece, sizeof piece, fmt, ap);
    va_end(ap);
    line += piece;
}

template <typename T>
T ReadAt(const uint8_t* p)
{
    T v;
    memcpy(&v, p, sizeof v);
    return v;
}

void AppendOperand(std::string& line, const char* unitName, uint32_t word, const uint8_t* operand)
{
    const uint32_t opcode = word >> 24;
    switch (VM_FirstType(word)) {
    case VM_TYPE_DOUBLE: Append(line, "%f", ReadAt<double>(operand)); break;
    case VM_TYPE_FLOAT: Append(line, "%f", (double)ReadAt<float>(operand)); break;
    case VM_TYPE_INT: {
        const int32_t v = ReadAt<int32_t>(operand);
        const BuiltinFunctionEntry* entry = nullptr;
        if (opcode == VM_OP_CALL_OPERAND && v < kFunctionIdScriptBase) Function_GetInfo(v, &entry, nullptr, nullptr, nullptr);
        if (entry) Append(line, "%s", entry->name);
        else Append(line, "%d", v);
        break;
    }
    case VM_TYPE_LONG: Append(line, "%lld", (long long)ReadAt<int64_t>(operand)); break;
    case VM_TYPE_BOOL: Append(line, "%s", ReadAt<int32_t>(operand) == 1 ? "true" : "false"); break;
    case VM_TYPE_VARIABLE: {
        const uint32_t ref = ReadAt<uint32_t>(operand);
        if (ref & kVarRefImmediate) {
            const int32_t instance = VM_Immediate(word) + ((ref & kVarRefInstanceId) ? 100000 : 0);
            const char* name = Variable_GetName(unitName, instance, (int32_t)(ref & kVarRefIdMask));
            Append(line, "$%s$", name ? name : "<unknown>");
        } else {
            Append(line, "$unknown$");
        }
        break;
    }
    case VM_TYPE_STRING: {
        const int32_t index = ReadAt<int32_t>(operand);
        const char* text = VM_ShellHooks().stringText ? VM_ShellHooks().stringText(index) : nullptr;
        // A string the table does not give is shown as its index.
        if (text) Append(line, "\"%s\"", text);
        else Append(line, "\"<string %d>\"", index);
        break;
    }
    case VM_TYPE_DEBUG_TEXT: Append(line, "\"\""); break;
    case VM_TYPE_SHORT: Append(line, "%d", VM_Immediate(word)); break;
    default: break;
    }
}

}  // namespace

int32_t VM_DisassembleOne(const char* unitName, const uint8_t* code, int32_t offset, tagIConsole* console)
{
    const uint32_t word = ReadAt<uint32_t>(code + offset);
    const int32_t length = (int32_t)VM_InstructionSize(word);
    const uint32_t opcode = word >> 24;
    std::string line;
    Append(line, "[%08x] %08x : ", (unsigned)(uintptr_t)(code + offset), (unsigned)offset);
    for (int32_t i = 0; i < length; ++i) Append(line, "%02x", code[offset + i]);
    for (int32_t i = length * 2; i < 25; ++i) line += ' ';
    const size_t mnemonicStart = line.size();
    line += VM_OpcodeName(opcode);
    int suffixes = 0;
    if ((opcode & 0xA0) == 0x80) {
        line += VM_TypeSuffix(VM_FirstType(word));
        suffixes = 1;
    } else if ((opcode & 0xA0) == 0) {
        line += VM_TypeSuffix(VM_FirstType(word));
        line += VM_TypeSuffix(VM_SecondType(word));
        suffixes = 2;
    }
    // Each suffix counts as two characters of the 10-character field.
    const size_t counted = strlen(VM_OpcodeName(opcode)) + 2 * (size_t)suffixes;
    for (size_t i = counted; i < 10; ++i) line += ' ';
    (void)mnemonicStart;
    if (word & kInstructionHasOperand) {
        AppendOperand(line, unitName, word, code + offset + 4);
    } else if (opcode & 0x20) {
        Append(line, "0x%08x", (unsigned)(offset + 4 * VM_BranchWords(word)));
    }
    line += "\n";
    console->Output("%s", line.c_str());
    return offset + length;
}

void VM_Disassemble(const char* unitName, const VMBuffer* buffer, tagIConsole* console)
{
    if (!buffer || !buffer->m_code) return;
    for (int32_t at = 0; at + 4 <= buffer->m_size;) at = VM_DisassembleOne(unitName, buffer->m_code, at, console);
}

// ---------------------------------------------------------------- source lines

const VMLineEntry* DebugInfo_FindLine(const VMBuffer* lines, int32_t offset)
{
    if (!lines || !lines->m_code) return nullptr;
    const int32_t count = lines->m_size / 8;
    const auto* entries = reinterpret_cast<const VMLineEntry*>(lines->m_code);
    const VMLineEntry* found = nullptr;
    for (int32_t i = 0; i < count; ++i) {
        if ((int64_t)entries[i].codeOffset > (int64_t)offset) break;
        found = &entries[i];
    }
    return found;
}

namespace {
// Bytes of the UTF-8 sequence that starts with the byte.
int SequenceLength(unsigned char c)
{
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) return 2;
    if ((c & 0xF0) == 0xE0) return 3;
    if ((c & 0xF8) == 0xF0) return 4;
    return 1;
}

int64_t CharacterCount(const char* text)
{
    int64_t n = 0;
    for (const char* p = text; *p; ++p)
        if (((unsigned char)*p & 0xC0) != 0x80) ++n;
    return n;
}
}  // namespace

int32_t DebugInfo_ParseLineDirective(const VMLineEntry* entry, const char* source, char** name)
{
    if (!entry || !source) return -1;
    const int64_t length = (int64_t)strlen(source);
    int64_t p = entry->sourcePosition;
    if (p > length) p = length - 1;
    if (p < 0) return -1;
    int32_t lines = 0;
    const char* s = source;
    for (int64_t k = 0; k < p && *s; ++k) {
        const unsigned char c = (unsigned char)*s;
        const int n = SequenceLength(c);
        for (int i = 0; i < n && *s; ++i) ++s;
        if (c != '\n') continue;
        // The directive is looked for one byte after the character that
        // follows the newline.
        const char* at = *s ? s + 1 : s;
        if (strncmp(at, "#line ", 6) != 0) {
            ++lines;
            continue;
        }
        const char* q = at + 6;
        const char* tokenStart = q;
        while (*q && *q != ' ' && *q != '\t' && *q != '\n' && *q != '\r') ++q;
        if (name) {
            const size_t tl = (size_t)(q - tokenStart);
            *name = static_cast<char*>(LX_ALLOC(tl + 1));
            memcpy(*name, tokenStart, tl);
            (*name)[tl] = 0;
        }
        while (*q == ' ' || *q == '\t') ++q;
        return lines + (int32_t)strtol(q, nullptr, 10) - 1;
    }
    return 1 + lines;
}

const char* DebugInfo_SourceLine(const VMLineEntry* entry, const char* source)
{
    static char s_line[256];
    if (!entry || !source) return "<unknown source line>";
    int64_t p = entry->sourcePosition;
    const int64_t chars = CharacterCount(source);
    if (p > chars) p = chars - 1;
    const char* s = source;
    const char* lineStart = source;
    for (int64_t k = 0; k < p && *s; ++k) {
        const unsigned char c = (unsigned char)*s;
        const int n = SequenceLength(c);
        for (int i = 0; i < n && *s; ++i) ++s;
        if (c == '\n') lineStart = s;
    }
    size_t n = 0;
    for (const char* q = lineStart; *q && *q != '\n' && n < sizeof s_line - 1;) {
        const int len = SequenceLength((unsigned char)*q);
        if (n + (size_t)len > sizeof s_line - 1) break;  // a character is never cut in half
        for (int i = 0; i < len && *q; ++i) s_line[n++] = *q++;
    }
    s_line[n] = 0;
    return s_line;
}

// ---------------------------------------------------------------- debugger instance list

void VMDebug_WriteInstanceList(IBuffer* buffer, bool withEntries)
{
    if (!buffer) return;
    const int32_t at = buffer->m_Position;
    RValue v;
    v.val = 0;
    v.flags = 0;
    v.kind = VALUE_REAL;
    buffer->Write(eBuffer_U32, &v);
    struct Writer {
        IBuffer* buffer;
        uint32_t count;
    } w{buffer, 0};
    if (withEntries && VM_WorldHooks().forEachActive) {
        VM_WorldHooks().forEachActive(
            [](int32_t id, int32_t objectIndex, void* context) {
                auto* wr = static_cast<Writer*>(context);
                RValue x;
                x.flags = 0;
                x.kind = VALUE_REAL;
                x.val = (double)(uint32_t)id;
                wr->buffer->Write(eBuffer_U32, &x);
                x.val = (double)(uint32_t)objectIndex;
                wr->buffer->Write(eBuffer_U32, &x);
                ++wr->count;
            },
            &w);
    }
    const int32_t end = buffer->m_Position;
    v.val = (double)w.count;
    buffer->Seek(eBuffer_SeekStart, at);
    buffer->Write(eBuffer_U32, &v);
    buffer->Seek(eBuffer_SeekStart, end);
}
