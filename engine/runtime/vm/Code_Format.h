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

// Fields of the instruction word.
inline uint32_t VM_Opcode(uint32_t word) { return word >> 24; }
inline uint32_t VM_Slot(uint32_t word) { return (word >> 24) & 0x1F; }
inline uint32_t VM_FirstType(uint32_t word) { return (word >> 16) & 0xF; }
inline uint32_t VM_SecondType(uint32_t word) { return (word >> 20) & 0xF; }
inline int32_t VM_Immediate(uint32_t word) { return static_cast<int16_t>(word & 0xFFFF); }
// Signed 23-bit branch offset in words.
inline int32_t VM_BranchWords(uint32_t word) { return static_cast<int32_t>(word << 9) >> 9; }

// Data types of the instruction word.
enum VMDataType : uint32_t {
    VM_TYPE_DOUBLE = 0,
    VM_TYPE_FLOAT = 1,
    VM_TYPE_INT = 2,
    VM_TYPE_LONG = 3,
    VM_TYPE_BOOL = 4,
    VM_TYPE_VARIABLE = 5,
    VM_TYPE_STRING = 6,
    VM_TYPE_DEBUG_TEXT = 7,
    VM_TYPE_DELETE = 8,
    VM_TYPE_UNSET = 9,
    VM_TYPE_SHORT = 15,
};

// Opcode bytes the interpreter and the listing single out.
enum VMOpcode : uint32_t {
    VM_OP_POPV = 0x05,
    VM_OP_POP = 0x45,
    VM_OP_PUSHV = 0x80,
    VM_OP_CALL = 0x99,
    VM_OP_CALL_OPERAND = 0xD9,
    VM_OP_BREAK = 0xFF,
};

// Handler slots (opcode & 0x1F).
enum VMSlot : uint32_t {
    VM_SLOT_PUSH = 0,
    VM_SLOT_POP = 5,
    VM_SLOT_CONV = 7,
    VM_SLOT_CALL = 25,
    VM_SLOT_RET = 28,
};

// Variable reference operand.
constexpr uint32_t kVarRefIdMask = 0x0FFFFFFFu;
constexpr uint32_t kVarRefClearFlag = 0x10000000u;  // the store clears flag bit 1
constexpr uint32_t kVarRefImmediate = 0x20000000u;  // the instance is the immediate
constexpr uint32_t kVarRefInstanceId = 0x40000000u; // the instance value + 100000
constexpr uint32_t kVarRefNoIndex = 0x80000000u;    // no array index on the stack

// Bytes an item of the data type takes on the value stack. Pointers keep 64
// bits: a string (or debugger text) item is its 8-byte StringRef pointer.
inline int VM_StackItemSize(uint32_t dataType)
{
    static const uint8_t kSizes[16] = {8, 4, 4, 8, 4, 16, 8, 8, 0, 0, 0, 0, 0, 0, 0, 4};
    return kSizes[dataType & 0xF];
}
