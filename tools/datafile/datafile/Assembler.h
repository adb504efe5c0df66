#pragma once
// The byte-code assembler of the test fixtures: turns a unit written in the
// notation the engine's disassembler prints into the instruction words of a
// CODE entry, with the variable and function references the data file's
// reference chains patch and the unit's line table.
//
// One instruction or directive a line; ";" starts a comment.
//   name:                 a label at the next instruction
//   .pos N                a line-table entry {next instruction's offset, N}
//   mnemonic.t1[.t2] [operand] [attributes]
// The mnemonic and type suffixes are the listing's ("push.i", "pop.v.v",
// "call.i", "b", "pushenv"); the number of suffixes tells opcodes of the same
// name apart ("push.i" is push of type int32, "push.i.e" the immediate push),
// and so does an inline operand ("call.i f" names a function, "call.v" calls
// the value on the stack). Operands, by the first type:
//   .d .f       a number
//   .i          a number; for a call the function's name (a FUNC reference)
//               or its number
//   .l          a 64-bit number
//   .b          true | false | a number
//   .v          $name$ (a VARI reference) or $=id$ (the id itself)
//   .s          "text" (\" \\ \n \t escapes), placed in the string table
//   .ds         a number
//   .e          a number (the 16-bit immediate)
//   branches, pushenv, popenv: a label or an absolute "0x..." code offset;
//               popenv also takes "exit" (the early-leave form, type 0xF0)
// Attributes: #N sets the 16-bit immediate (the instance of a variable, the
// argument count of a call, dup counts, the break kind); %N ORs N << 8 into
// the word (operator variants, comparison kinds, dup and swap modes);
// for variables [] (an array index comes from the stack), ^ (adds 100000 to
// the instance), ~ (the store clears the value's flag bit 1); for pushenv
// * (the target is the value on the stack). A variable with an immediate
// instance (#N) takes it from the word, otherwise from the stack.
// Format versions 14 and below take the older opcode numbering, which the
// engine's CODE reader rewrites; instructions that numbering lacks are
// refused.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "datafile/DebugInfo.h"

namespace datafile {

class CDataFileBuilder;
struct SCodeEntry;

struct SNamedRef
{
    std::string name;
    uint32_t at = 0;   // byte offset of the referencing instruction
};

struct SAssembly
{
    std::vector<uint8_t> bytecode;
    std::vector<SNamedRef> variableRefs;
    std::vector<SNamedRef> functionRefs;
    std::vector<SLineEntry> lines;
};

// The string-table index of a text (CDataFileBuilder::AddString).
using StringInterner = std::function<int32_t(std::string_view)>;

// False with "line N: what" in `error` for a line that does not assemble.
bool Assembler_Assemble(std::string_view source, int formatVersion, const StringInterner& strings, SAssembly& out,
                        std::string& error);

// Assembles the source into `entry`'s byte code, adds the entry and its
// references to the builder (names looked up with the two finders, -1 when
// unknown) and answers the code index; -1 with `error` set on failure.
using NameFinder = std::function<int32_t(const std::string&)>;
int32_t Assembler_AddCode(CDataFileBuilder& builder, SCodeEntry entry, std::string_view source,
                          const NameFinder& variables, const NameFinder& functions, std::vector<SLineEntry>* lines,
                          std::string& error);

} // namespace datafile
