#pragma once
// The record through which the compiled game code hands itself to the engine:
// the program registers the routine that fills it (CompiledCode_SetFiller)
// before it runs the game; the game-data loader asks for it.
// Every field is pointer-sized.
#include <cstdint>

struct RValue;
class CInstance;
struct ScriptFrame;

// A compiled script: (self, other, result, argument count, argument pointers)
// and answers the result.
typedef RValue* (*PFUNC_SCRIPT)(CInstance* self, CInstance* other, RValue* result, int argc, RValue** args);
// A compiled object event: (self, other).
typedef void (*PFUNC_EVENT)(CInstance* self, CInstance* other);

// One entry of the compiled function table, indexed by code index.
struct CompiledFunctionEntry {
    const char* name;
    union {
        PFUNC_SCRIPT script;
        PFUNC_EVENT event;
        void* routine;
    };
};

// A variable or function name used by the compiled code, with the id that the
// loader binds to it (-1 until bound).
struct CompiledNameRef {
    const char* name;
    intptr_t id;
};

struct CompiledCodeDescriptor {
    const uint8_t* gameData;          // null: the data comes from the game data file
    intptr_t gameDataSize;
    intptr_t globalVariableCount;
    intptr_t instanceVariableCount;
    intptr_t functionCount;           // entries of `functions`
    CompiledNameRef* variableRefs;
    CompiledNameRef* functionRefs;
    const CompiledFunctionEntry* functions;
    ScriptFrame** frameHead;          // address of the head of the ScriptFrame chain
};
static_assert(sizeof(CompiledCodeDescriptor) == 9 * sizeof(void*), "nine pointer-sized fields");

// Fills the descriptor: supplied by the program that carries compiled game
// code (the engine has none of its own).
typedef void (*CompiledCodeFiller)(CompiledCodeDescriptor* descriptor);
// The program's filler; null (the default) means no compiled code.
void CompiledCode_SetFiller(CompiledCodeFiller filler);
// The registered filler's descriptor, or one with every field zero.
void CompiledCode_Fill(CompiledCodeDescriptor* descriptor);
