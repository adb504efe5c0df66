#pragma once
// The byte code of one code unit and its pre-decoded form: one record per
// instruction (its handler, chosen once before the code first runs, its
// word and where the next instruction starts), and the map from a word of
// the code to the instruction that starts there, which every jump looks its
// target up in.
#include <cstddef>
#include <cstdint>

struct VMExec;

// Every instruction handler: (instruction word, stack pointer, address of
// the inline operand, state) and answers the new stack pointer.
typedef uint8_t* (*VMHandler)(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);

// One pre-decoded instruction. The word is the one read when the code was
// decoded, so a break word written later is met only by the stepping loop.
// Its offset, the following instruction's offset and record lie together
// in the order of the running state's current, pc and nextIndex, which the
// loop sets from them with one copy.
struct VMDecoded {
    VMHandler handler;
    const uint8_t* operand;   // the inline operand's place in the code (the code never moves)
    uint32_t word;
    int32_t at;          // offset of the instruction
    int32_t next;        // offset of the following instruction
    int32_t following;   // index of its record
};
static_assert(offsetof(VMDecoded, next) == offsetof(VMDecoded, at) + 4 &&
                  offsetof(VMDecoded, following) == offsetof(VMDecoded, at) + 8,
              "a record's position is one block");

class CScript;

// What a script call instruction found when it last looked its script up,
// with the script table's generation then: a later generation makes it
// stale.
struct VMCallSite {
    uint32_t generation;
    CScript* script;
};

class VMBuffer {
public:
    VMBuffer() = default;
    virtual ~VMBuffer();
    VMBuffer(const VMBuffer&) = delete;
    VMBuffer& operator=(const VMBuffer&) = delete;
    static void* operator new(size_t size);
    static void operator delete(void* p);

    // Builds the decoded records and the index map once.
    void Predecode();

    int32_t m_size = 0;          // bytes of code (a line table: bytes of its entries)
    int32_t m_localsCount = 0;
    int32_t m_argumentCount = 0;
    uint8_t* m_code = nullptr;
    VMDecoded* m_decoded = nullptr;   // instruction count + 1 entries
    int32_t* m_indexMap = nullptr;    // size / 4 + 1 entries; -1 for words of inline operands
    VMCallSite* m_callSites = nullptr;   // one per decoded record, all stale at first
    // The code bytes are the buffer's own (made by a test or a loader that
    // copied them); code inside the loaded game file image is not freed.
    bool m_ownsCode = false;
};

// The 32 handlers by slot, and the specialised ones pre-decoding picks.
extern const VMHandler VM_Handlers[32];
struct VMDecodedHandlers {
    VMHandler popLocalFast;
    VMHandler convIntToVar;
    VMHandler callBuiltin;
    VMHandler callScript;
    VMHandler pushArgument;
    VMHandler pushLocal;
    VMHandler retValue;
};
// True for a push of an argument of the running call (instance -13, no
// index, an id below 256).
bool VM_IsArgumentPush(uint32_t word, const uint8_t* operand);
extern const VMDecodedHandlers VM_DecodedHandlers;
// The handler of an instruction whose operand runs past the end of the code.
uint8_t* VM_Overrun(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);
// The handler of the record past the last instruction: the code has ended
// (the decoded loop stops after it).
uint8_t* VM_EndOfCode(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);
