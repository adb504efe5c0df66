#include "runtime/vm/VM_Fused.h"

#include <cstring>

#include "runtime/Array_Ref.h"
#include "runtime/GC_Main.h"
#include "runtime/Object_Base.h"
#include "runtime/RValue.h"
#include "runtime/Variable_Main.h"
#include "runtime/vm/Code_Format.h"
#include "runtime/vm/VM_Exec.h"
#include "runtime/vm/VM_Operand.h"
#include "runtime/vm/VM_Operators.h"

VMFusedCounters g_VMFusedCounters;

namespace {

enum : uint32_t {
    kSlotPushLocal = 1,
    kSlotDup = 6,
    kSlotAdd = 12,
    kSlotSub = 13,
    kSlotSet = 21,
    kSlotBranchTrue = 23,
    kSlotBranchFalse = 24,
};

constexpr int kMostTerms = 5;   // a sum of at most five locals

uint32_t WordAt(const uint8_t* code, int32_t at)
{
    uint32_t w;
    memcpy(&w, code + at, 4);
    return w;
}

uint32_t RefAt(const uint8_t* code, int32_t at) { return WordAt(code, at + 4); }

int32_t LocalId(const uint8_t* code, int32_t at) { return (int32_t)(RefAt(code, at) & kVarRefIdMask); }

// ---------------------------------------------------------------- recognising runs

// Walks the code from `at`, each test reading the instruction there and
// moving past it; any instruction running past the code fails the walk.
struct Walk {
    const uint8_t* code;
    int32_t at;
    int32_t size;
    bool ok = true;

    int32_t last = 0;

    uint32_t Next()
    {
        ok = ok && at + 4 <= size;
        if (!ok) return 0;
        const uint32_t w = WordAt(code, at);
        const int32_t next = at + (int32_t)VM_InstructionSize(w);
        ok = next <= size;
        last = at;
        at = next;
        return ok ? w : 0;
    }
};

bool HasOperand(uint32_t w) { return (w & kInstructionHasOperand) != 0; }

// push.l.v of a local slot variable (the local push's own road).
bool IsPushLocal(Walk& k)
{
    const uint32_t w = k.Next();
    return k.ok && VM_Slot(w) == kSlotPushLocal && HasOperand(w) && VM_FirstType(w) == VM_TYPE_VARIABLE &&
           LocalId(k.code, k.last) >= kVariableSlotBase;
}

// pop.v.v into a local, no index, the instance the immediate -7.
bool IsPopLocal(Walk& k)
{
    const uint32_t w = k.Next();
    if (!k.ok || VM_Slot(w) != VM_SLOT_POP || !HasOperand(w) || VM_FirstType(w) != VM_TYPE_VARIABLE ||
        VM_SecondType(w) != VM_TYPE_VARIABLE || VM_Immediate(w) != -7)
        return false;
    const uint32_t ref = RefAt(k.code, k.last);
    return (ref & (kVarRefNoIndex | kVarRefImmediate)) == (kVarRefNoIndex | kVarRefImmediate) &&
           (int32_t)(ref & kVarRefIdMask) >= kVariableSlotBase;
}

// An operator of the typed rules over the declared pair.
bool IsOperator(Walk& k, uint32_t slot, uint32_t pair)
{
    const uint32_t w = k.Next();
    return k.ok && VM_Slot(w) == slot && ((w >> 16) & 0xFF) == pair && VM_Variant(w) == 0;
}

// push.d or push.i of a constant: its type, or -1.
int PushedConstant(Walk& k)
{
    const uint32_t w = k.Next();
    if (!k.ok || VM_Slot(w) != VM_SLOT_PUSH || !HasOperand(w)) return -1;
    const uint32_t t = VM_FirstType(w);
    return t == VM_TYPE_DOUBLE || t == VM_TYPE_INT ? (int)t : -1;
}

// Number of added terms after the first (0 when no sum starts here).
int SumTerms(const uint8_t* code, int32_t at, int32_t size)
{
    Walk k{code, at, size, true, 0};
    if (!IsPushLocal(k)) return 0;
    int terms = 0;
    for (;;) {
        const int32_t mark = k.at;
        Walk step = k;
        if (terms + 1 < kMostTerms && IsPushLocal(step) && IsOperator(step, kSlotAdd, 0x55)) {
            k = step;
            ++terms;
            continue;
        }
        k.at = mark;
        return terms > 0 && IsPopLocal(k) ? terms : 0;
    }
}

// The counting step: the two constants' types packed as (k << 4) | n, or
// -1.
int StepShape(const uint8_t* code, int32_t at, int32_t size)
{
    Walk k{code, at, size, true, 0};
    if (!IsPushLocal(k)) return -1;
    const int32_t counter = LocalId(code, k.last);
    const int kt = PushedConstant(k);
    if (kt < 0) return -1;
    const uint32_t op = k.Next();
    if (!k.ok || (VM_Slot(op) != kSlotAdd && VM_Slot(op) != kSlotSub) || VM_Variant(op) != 0 ||
        ((op >> 16) & 0xFF) != (0x50u | (uint32_t)kt))
        return -1;
    const uint32_t dup = k.Next();
    if (!k.ok || VM_Slot(dup) != kSlotDup || ((dup >> 8) & 0xFF) || (dup & 0xFF) || ((dup >> 16) & 0xFF) != 5)
        return -1;
    if (!IsPopLocal(k) || LocalId(code, k.last) != counter) return -1;
    const int nt = PushedConstant(k);
    if (nt < 0) return -1;
    const uint32_t set = k.Next();
    if (!k.ok || VM_Slot(set) != kSlotSet || ((set >> 16) & 0xFF) != (0x50u | (uint32_t)nt) ||
        VM_Variant(set) < 1 || VM_Variant(set) > 6)
        return -1;
    const uint32_t branch = k.Next();
    if (!k.ok || (VM_Slot(branch) != kSlotBranchTrue && VM_Slot(branch) != kSlotBranchFalse)) return -1;
    return (kt << 4) | nt;
}

// ---------------------------------------------------------------- running runs

uint8_t* Decline(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec)
{
    ++g_VMFusedCounters.declined;
    return VM_DecodedHandlers.pushLocal(word, sp, operand, exec);
}

// Moves past a run of `count` instructions ending at `end`.
void Skip(VMExec* exec, int32_t end, int32_t count)
{
    ++g_VMFusedCounters.taken;
    exec->pc = end;
    exec->nextIndex += count - 1;
}

RValue* LocalSlot(VMExec* exec, const uint8_t* at)
{
    return exec->locals->PeekSlot(LocalId(at, 0) - kVariableSlotBase);
}

// The store of a computed value into local `id` whose slot, when it
// exists, is `slot`: the pop's own write (Variable_SetObjectSlot) without
// looking the slot up again, then the stack's copy released.
void StoreLocal(VMExec* exec, int32_t id, RValue* slot, RValue* value)
{
    TRObjectBase* locals = exec->locals;
    if (!slot || ObjectBase_SlotCount(locals) == 0) {
        Variable_SetObjectSlot(locals, id, ARRAY_INDEX_NONE, value);
    } else if (!RValue_TryAssignNumber(slot, value)) {
        GC_PushContext(locals);
        RValue_SetArrayElement(slot, value, ARRAY_INDEX_NONE);
        GC_PopContext();
    }
    RValue_Free(value);
}

// push.l.v a, N x (push.l.v b, add.v.v), pop.v.v s: push at 0, terms from
// 8 (12 bytes each), the pop after them.
template <int N>
uint8_t* LocalSum(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec)
{
    const uint8_t* run = exec->code + exec->current;
    if (!exec->locals) return Decline(word, sp, operand, exec);
    const int32_t pop = 8 + 12 * N;
    int32_t ids[N + 1];
    RValue* terms[N + 1];
    ids[0] = LocalId(run, 0);
    for (int k = 1; k <= N; ++k) ids[k] = LocalId(run + 8 + 12 * (k - 1), 0);
    for (int k = 0; k <= N; ++k) terms[k] = exec->locals->PeekSlot(ids[k] - kVariableSlotBase);
    uint32_t kinds = 0;
    for (RValue* t : terms) kinds |= t && t->kind < 31 ? 1u << t->kind : 1u << 31;
    RValue result;
    if (kinds == 1u << VALUE_REAL) {
        double sum = terms[0]->val;
        for (int k = 1; k <= N; ++k) sum += terms[k]->val;
        VM_WriteNumberValue(reinterpret_cast<uint8_t*>(&result), sum);
    } else if (kinds == 1u << VALUE_STRING) {
        const StringRef* parts[N + 1];
        for (int k = 0; k <= N; ++k) parts[k] = terms[k]->pStr;
        if (!VM_JoinTexts(parts, N + 1, &result)) return Decline(word, sp, operand, exec);
    } else {
        return Decline(word, sp, operand, exec);
    }
    // The target is most often one of the terms (s = s + i).
    const int32_t target = LocalId(run + pop, 0);
    RValue* slot = nullptr;
    for (int k = 0; k <= N && !slot; ++k) slot = ids[k] == target ? terms[k] : nullptr;
    StoreLocal(exec, target, slot ? slot : exec->locals->PeekSlot(target - kVariableSlotBase), &result);
    Skip(exec, exec->current + pop + 8, 2 * N + 2);
    return sp;
}

// push.l.v i, push k, add/sub, dup.v, pop.v.v i, push n, set, bt/bf; KS
// and NS are the bytes of the two constant pushes (12 for .d, 8 for .i).
// The constant of a push.d (12 bytes) or push.i (8 bytes) as a real.
template <int S>
double ConstantAt(const uint8_t* at)
{
    if constexpr (S == 12) {
        double d;
        memcpy(&d, at + 4, 8);
        return d;
    } else {
        int32_t i;
        memcpy(&i, at + 4, 4);
        return i;
    }
}

template <int KS, int NS>
uint8_t* CountStep(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec)
{
    const uint8_t* run = exec->code + exec->current;
    RValue* counter = exec->locals ? LocalSlot(exec, run) : nullptr;
    if (!counter || counter->kind != VALUE_REAL) return Decline(word, sp, operand, exec);
    constexpr int32_t op = 8 + KS, pop = op + 8, limit = pop + 8, set = limit + NS, branch = set + 4;
    const double k = ConstantAt<KS>(run + 8), n = ConstantAt<NS>(run + limit);
    const double stepped = VM_Slot(WordAt(run, op)) == kSlotAdd ? counter->val + k : counter->val - k;
    RValue value;
    VM_WriteNumberValue(reinterpret_cast<uint8_t*>(&value), stepped);
    StoreLocal(exec, LocalId(run, 0), counter, &value);
    const uint32_t b = WordAt(run, branch);
    const bool test = VM_CompareReals(VM_Variant(WordAt(run, set)), stepped, n);
    Skip(exec, exec->current + branch + 4, 8);
    VM_CountBranch();
    if (test == (VM_Slot(b) == kSlotBranchTrue)) VM_JumpTo(exec, exec->current + branch + 4 * VM_BranchWords(b));
    return sp;
}

template <int KS>
VMHandler StepHandler(int nt)
{
    return nt == VM_TYPE_DOUBLE ? CountStep<KS, 12> : CountStep<KS, 8>;
}

}  // namespace

VMHandler VM_ChooseFused(const uint8_t* code, int32_t at, int32_t size)
{
    if (!code || at < 0) return nullptr;
    switch (SumTerms(code, at, size)) {
    case 1: return LocalSum<1>;
    case 2: return LocalSum<2>;
    case 3: return LocalSum<3>;
    case 4: return LocalSum<4>;
    default: break;
    }
    const int shape = StepShape(code, at, size);
    if (shape < 0) return nullptr;
    return (shape >> 4) == VM_TYPE_DOUBLE ? StepHandler<12>(shape & 0xF) : StepHandler<8>(shape & 0xF);
}
