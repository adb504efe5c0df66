#include "runtime/vm/VM_Buffer.h"

#include <cstring>

#include "runtime/Function_Registry.h"
#include "runtime/MemoryManager.h"
#include "runtime/vm/Code_Format.h"
#include "runtime/vm/VM_Fused.h"
#include "runtime/vm/VM_Operators.h"

void* VMBuffer::operator new(size_t size) { return LX_ALLOC(size); }
void VMBuffer::operator delete(void* p) { LX_FREE(p); }

VMBuffer::~VMBuffer()
{
    LX_FREE(m_decoded);
    LX_FREE(m_indexMap);
    LX_FREE(m_callSites);
    if (m_ownsCode) LX_FREE(m_code);
}

namespace {
// Reads the word at a byte offset of the code (always 4-byte aligned there,
// but the image itself need not be).
uint32_t WordAt(const uint8_t* code, int32_t at)
{
    uint32_t w;
    memcpy(&w, code + at, 4);
    return w;
}

VMHandler Choose(uint32_t word, const uint8_t* operandAt)
{
    const uint32_t slot = VM_Slot(word);
    const bool hasOperand = (word & kInstructionHasOperand) != 0;
    if (VMHandler op = VM_ChooseOperator(word)) return op;
    if (slot == VM_SLOT_POP && hasOperand && VM_FirstType(word) == VM_TYPE_VARIABLE &&
        VM_SecondType(word) == VM_TYPE_VARIABLE && VM_Immediate(word) == -7)
        return VM_DecodedHandlers.popLocalFast;
    if (slot == VM_SLOT_PUSH && VM_IsArgumentPush(word, operandAt))
        return VM_DecodedHandlers.pushArgument;
    if (slot == VM_SLOT_CONV && ((word >> 8) & 0xF) == 0 && ((word >> 16) & 0xFF) == 0x52)
        return VM_DecodedHandlers.convIntToVar;
    if (slot == VM_SLOT_CALL && VM_FirstType(word) == VM_TYPE_INT && hasOperand) {
        int32_t k;
        memcpy(&k, operandAt, 4);
        if (k < kFunctionIdScriptBase) return VM_DecodedHandlers.callBuiltin;
        if (k > kFunctionIdExtensionBase || k == kFunctionIdScriptExecute) return VM_Handlers[slot];
        return VM_DecodedHandlers.callScript;
    }
    if (slot == VM_SLOT_RET && VM_FirstType(word) == VM_TYPE_VARIABLE) return VM_DecodedHandlers.retValue;
    return VM_Handlers[slot];
}
}  // namespace

void VMBuffer::Predecode()
{
    if (m_decoded) return;
    const int32_t size = m_size > 0 ? m_size : 0;
    int32_t count = 0;
    int32_t whole = 0;   // where the code's whole words end
    for (; whole + 4 <= size; whole += (int32_t)VM_InstructionSize(WordAt(m_code, whole))) ++count;
    // Bytes left that make no word are one more instruction, which runs
    // past the end of the code.
    if (whole < size) ++count;
    MemoryManager::PushTag("Files\\Code\\VMBuffer");
    m_decoded = static_cast<VMDecoded*>(LX_ALLOC(sizeof(VMDecoded) * (size_t)(count + 1)));
    m_indexMap = static_cast<int32_t*>(LX_ALLOC(sizeof(int32_t) * (size_t)(size / 4 + 1)));
    m_callSites = static_cast<VMCallSite*>(LX_ALLOC(sizeof(VMCallSite) * (size_t)(count + 1)));
    MemoryManager::PopTag();
    for (int32_t w = 0; w <= size / 4; ++w) m_indexMap[w] = -1;
    int32_t i = 0;
    int32_t at = 0;
    for (; at + 4 <= size; ++i) {
        const uint32_t w = WordAt(m_code, at);
        const int32_t next = at + (int32_t)VM_InstructionSize(w);
        // An operand that would run past the code is never read.
        const bool inside = next <= size;
        m_decoded[i] = {inside ? Choose(w, m_code + at + 4) : VM_Overrun, m_code + at + 4, w, at, next, i + 1};
        m_indexMap[at / 4] = i;
        at = next;
    }
    if (at < size) {
        m_decoded[i] = {VM_Overrun, nullptr, 0, at, size, i + 1};
        m_indexMap[at / 4] = i++;
    }
    // The spare entry: the end of the code is an index past the last
    // instruction, whose handler ends the loop.
    m_decoded[i] = {VM_EndOfCode, nullptr, 0, size, size, i};
    m_indexMap[size / 4] = i;
    // Runs of instructions that often come together get one handler at
    // their first instruction; the others keep their own, so a jump into a
    // run still finds them.
    for (int32_t k = 0; k < i; ++k) {
        const int32_t start = k == 0 ? 0 : m_decoded[k - 1].next;
        if (VMHandler f = VM_ChooseFused(m_code, start, size)) m_decoded[k].handler = f;
    }
}
