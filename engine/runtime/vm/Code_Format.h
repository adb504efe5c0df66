#pragma once
// The byte-code instruction word: the parts the loader needs to step through
// code (the interpreter adds the handlers).
#include <cstdint>

// Inline operand bytes by data type (bits 16-19 of the instruction word):
// 8 for double and 64-bit integer, 4 for float, int32, bool, variable,
// string and debugger text, none for the markers and type 15.
inline int VM_OperandSize(uint32_t dataType)
{
    static const uint8_t kSizes[16] = {8, 4, 4, 8, 4, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0};
    return kSizes[dataType & 0xF];
}

constexpr uint32_t kInstructionHasOperand = 0x40000000u;

// Bytes the instruction at w takes: the word and its inline operand.
inline uint32_t VM_InstructionSize(uint32_t word)
{
    return 4u + ((word & kInstructionHasOperand) ? (uint32_t)VM_OperandSize((word >> 16) & 0xF) : 0u);
}
