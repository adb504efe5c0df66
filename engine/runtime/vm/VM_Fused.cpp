#include "runtime/vm/VM_Fused.h"

#include <cstddef>
#include <cstring>

#include "runtime/Array_Ref.h"
#include "runtime/Function_Registry.h"
#include "runtime/GC_Main.h"
#include "runtime/Object_Base.h"
#include "runtime/RValue.h"
#include "runtime/Script_Main.h"
#include "runtime/Variable_Main.h"
#include "runtime/object/JS_Exception.h"
#include "runtime/vm/Code_Format.h"
#include "runtime/vm/VM_Call.h"
#include "runtime/vm/VM_Exec.h"
#include "runtime/vm/VM_Operand.h"
#include "runtime/vm/VM_Operators.h"

VMFusedCounters g_VMFusedCounters;

namespace {

enum : uint32_t {
    kSlotPushLocal = 1,
    kSlotDup = 6,
    kSlotMul = 8,
    kSlotAdd = 12,
    kSlotSub = 13,
    kSlotSet = 21,
    kSlotBranchTrue = 23,
    kSlotBranchFalse = 24,
    kSlotCall = 25,
    kSlotRet = 28,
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

// call.i of a script (not script_execute, not an extension) with one
// argument.
bool IsScriptCallOfOne(Walk& k)
{
    const uint32_t w = k.Next();
    if (!k.ok || VM_Slot(w) != kSlotCall || VM_FirstType(w) != VM_TYPE_INT || !HasOperand(w) || (w & 0xFFFF) != 1)
        return false;
    const int32_t id = (int32_t)RefAt(k.code, k.last);
    return id >= kFunctionIdScriptBase && id != kFunctionIdScriptExecute && id <= kFunctionIdExtensionBase;
}

int ReturnShape(const uint8_t* code, int32_t at, int32_t size);

// A value (an argument or a local) with a constant: 1 for an operator
// (add, sub, mul), 3 for an operator whose result is the one argument of a
// script call, 2 for a comparison and its branch, 4 for a comparison whose
// branch, when not taken, falls on the return of an argument (a guard:
// "if (n < 2) return n"), 0 for none; the constant's type in *kt, the
// source (argument or not) in *arg and a comparison's kind (an operator's
// slot) in *kind. A guard's kind carries its branch sense (bit 3: branch
// when true) and whether the branch goes to the instruction right after
// the return (bit 4), the usual shape, whose record is then known.
int ValueShape(const uint8_t* code, int32_t at, int32_t size, int* kt, bool* arg, uint32_t* kind)
{
    Walk k{code, at, size, true, 0};
    const uint32_t first = k.Next();
    if (!k.ok) return 0;
    *arg = VM_Slot(first) == VM_SLOT_PUSH && VM_IsArgumentPush(first, code + at + 4);
    k = Walk{code, at, size, true, 0};
    if (!*arg && !IsPushLocal(k)) return 0;
    if (*arg) k.Next();
    *kt = PushedConstant(k);
    if (*kt < 0) return 0;
    const uint32_t op = k.Next();
    const uint32_t pair = 0x50u | (uint32_t)*kt;
    if (!k.ok || ((op >> 16) & 0xFF) != pair || VM_Variant(op) > 6) return 0;
    const uint32_t slot = VM_Slot(op);
    if ((slot == kSlotAdd || slot == kSlotSub || slot == kSlotMul) && VM_Variant(op) == 0) {
        *kind = slot;
        return IsScriptCallOfOne(k) ? 3 : 1;
    }
    if (slot != kSlotSet || VM_Variant(op) < 1) return 0;
    *kind = VM_Variant(op);
    const uint32_t branch = k.Next();
    if (!k.ok || (VM_Slot(branch) != kSlotBranchTrue && VM_Slot(branch) != kSlotBranchFalse)) return 0;
    if (ReturnShape(code, k.at, size) != 1) return 2;
    if (VM_Slot(branch) == kSlotBranchTrue) *kind |= 8;
    // Past the return's two instructions another starts when the code goes
    // on there.
    Walk r{code, k.at, size, true, 0};
    r.Next();
    r.Next();
    if (r.ok && k.last + 4 * VM_BranchWords(branch) == r.at && r.at + 4 <= size) *kind |= 16;
    return 4;
}

// ret.v: the return of a whole value.
bool IsReturnValue(Walk& k)
{
    const uint32_t w = k.Next();
    return k.ok && VM_Slot(w) == kSlotRet && VM_FirstType(w) == VM_TYPE_VARIABLE;
}

// A whole value returned as it is made: 1 for push.v of an argument then
// ret.v, 2 for add.v.v then ret.v, 0 for neither.
int ReturnShape(const uint8_t* code, int32_t at, int32_t size)
{
    Walk k{code, at, size, true, 0};
    const uint32_t first = k.Next();
    if (!k.ok) return 0;
    if (VM_Slot(first) == VM_SLOT_PUSH && VM_IsArgumentPush(first, code + at + 4)) return IsReturnValue(k) ? 1 : 0;
    const bool add = VM_Slot(first) == kSlotAdd && ((first >> 16) & 0xFF) == 0x55 && VM_Variant(first) == 0;
    return add && IsReturnValue(k) ? 2 : 0;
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

RValue* Slot(VMExec* exec, int32_t id) { return exec->locals->PeekSlot(id - kVariableSlotBase); }

// The kinds a store releases first (string, array, ptr, vec3).
inline bool Releases(const RValue* v) { return (((v->kind & MASK_KIND_RVALUE) - 1) & MASK_KIND_RVALUE) < 4; }

void StoreLocal(VMExec* exec, int32_t id, RValue* slot, RValue* value);

// A real stored into local `id`: what the store of a number does when the
// slot holds nothing to release, else the full store.
inline void StoreReal(VMExec* exec, int32_t id, RValue* slot, double d)
{
    if (slot && !Releases(slot) && ObjectBase_SlotCount(exec->locals) != 0) [[likely]] {
        RValue_InitReal(slot, d);
        return;
    }
    RValue value;
    RValue_InitReal(&value, d);
    StoreLocal(exec, id, slot, &value);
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

// A sum run with its slots looked up: push.l.v a at 0, N x (push.l.v b,
// add.v.v) from 8 (12 bytes each), pop.v.v s after them.
struct SumPlan {
    int32_t start = 0;      // code offset
    int32_t length = 0;     // bytes
    int n = 0;              // terms after the first
    int32_t targetId = 0;
    RValue* target = nullptr;
    RValue* terms[kMostTerms] = {};
};

void PlanSum(VMExec* exec, int32_t start, SumPlan& p)
{
    const uint8_t* run = exec->code + start;
    p.start = start;
    p.n = 0;
    p.terms[0] = Slot(exec, LocalId(run, 0));
    while (p.n + 1 < kMostTerms && VM_Slot(WordAt(run, 8 + 12 * p.n)) == kSlotPushLocal) {
        p.terms[p.n + 1] = Slot(exec, LocalId(run, 8 + 12 * p.n));
        ++p.n;
    }
    const int32_t pop = 8 + 12 * p.n;
    p.length = pop + 8;
    p.targetId = LocalId(run, pop);
    p.target = Slot(exec, p.targetId);
}

// The sum done and stored: false (nothing done) unless the terms are all
// reals or all texts and the joined text fits.
inline bool RunSum(VMExec* exec, SumPlan& p)
{
    uint32_t kinds = 0;
    for (int k = 0; k <= p.n; ++k) kinds |= p.terms[k] && p.terms[k]->kind < 31 ? 1u << p.terms[k]->kind : 1u << 31;
    RValue result;
    if (kinds == 1u << VALUE_REAL) {
        double sum = p.terms[0]->val;
        for (int k = 1; k <= p.n; ++k) sum += p.terms[k]->val;
        StoreReal(exec, p.targetId, p.target, sum);
        if (!p.target) p.target = Slot(exec, p.targetId);
        return true;
    }
    if (kinds == 1u << VALUE_STRING) {
        const StringRef* parts[kMostTerms];
        for (int k = 0; k <= p.n; ++k) parts[k] = p.terms[k]->pStr;
        // The text the store would release is rewritten in place when
        // nothing else holds it: the same value, no allocation.
        RValue* t = p.target;
        if (t && t->kind == VALUE_STRING && ObjectBase_SlotCount(exec->locals) != 0 &&
            VM_JoinTextsInto(parts, p.n + 1, t->pStr)) {
            t->flags = 0;
            return true;
        }
        if (!VM_JoinTexts(parts, p.n + 1, &result)) return false;
    } else {
        return false;
    }
    StoreLocal(exec, p.targetId, p.target, &result);
    // A store that made the slot: its place is known from now on.
    if (!p.target) p.target = Slot(exec, p.targetId);
    return true;
}

uint8_t* LocalSum(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec)
{
    if (!exec->locals) return Decline(word, sp, operand, exec);
    SumPlan p;
    PlanSum(exec, exec->current, p);
    if (!RunSum(exec, p)) return Decline(word, sp, operand, exec);
    Skip(exec, exec->current + p.length, 2 * p.n + 2);
    return sp;
}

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

// A counting step with its counter looked up: push.l.v i, push k,
// add/sub, dup.v, pop.v.v i, push n, set, bt/bf; KS and NS are the bytes of
// the two constant pushes.
struct StepPlan {
    int32_t counterId = 0;
    RValue* counter = nullptr;
    double k = 0, n = 0;
    bool add = true;
    uint32_t kind = 0;
    bool onTrue = true;
    int32_t length = 0;
    int32_t target = 0;     // the branch's code offset
};

template <int KS, int NS>
void PlanStep(VMExec* exec, int32_t start, StepPlan& p)
{
    const uint8_t* run = exec->code + start;
    constexpr int32_t op = 8 + KS, limit = op + 4 + 4 + 8, set = limit + NS, branch = set + 4;
    p.counterId = LocalId(run, 0);
    p.counter = Slot(exec, p.counterId);
    p.k = ConstantAt<KS>(run + 8);
    p.n = ConstantAt<NS>(run + limit);
    p.add = VM_Slot(WordAt(run, op)) == kSlotAdd;
    p.kind = VM_Variant(WordAt(run, set));
    const uint32_t b = WordAt(run, branch);
    p.onTrue = VM_Slot(b) == kSlotBranchTrue;
    p.length = branch + 4;
    p.target = start + branch + 4 * VM_BranchWords(b);
}

// One step: the counter stepped and stored, compared, the branch counted;
// false (nothing done) when the counter holds no real.
inline bool StepOnce(VMExec* exec, const StepPlan& p, bool& jump)
{
    if (!p.counter || p.counter->kind != VALUE_REAL) return false;
    const double stepped = p.add ? p.counter->val + p.k : p.counter->val - p.k;
    StoreReal(exec, p.counterId, p.counter, stepped);
    jump = VM_CompareReals(p.kind, stepped, p.n) == p.onTrue;
    VM_CountBranch();
    return true;
}

template <int KS, int NS>
uint8_t* CountStep(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec)
{
    if (!exec->locals) return Decline(word, sp, operand, exec);
    StepPlan p;
    PlanStep<KS, NS>(exec, exec->current, p);
    bool jump = false;
    if (!StepOnce(exec, p, jump)) return Decline(word, sp, operand, exec);
    Skip(exec, exec->current + p.length, 8);
    if (jump) VM_JumpTo(exec, p.target);
    return sp;
}

// Sum runs that fill the code from `from` up to `to` exactly: their count
// (at most kMostBody), or -1.
constexpr int kMostBody = 4;
int BodyRuns(const uint8_t* code, int32_t from, int32_t to, int32_t size)
{
    int runs = 0;
    while (from < to && runs < kMostBody) {
        const int n = SumTerms(code, from, size);
        if (n == 0) return -1;
        from += 8 + 12 * n + 8;
        ++runs;
    }
    return from == to ? runs : -1;
}

bool IsReal(const RValue* v) { return v && v->kind == VALUE_REAL && v->flags == 0; }

// True when every term, every target and the counter hold reals (with no
// flags), in locals whose stores take the short road.
bool AllReal(VMExec* exec, const SumPlan* body, int runs, const StepPlan& step)
{
    if (ObjectBase_SlotCount(exec->locals) == 0 || !IsReal(step.counter)) return false;
    for (int r = 0; r < runs; ++r) {
        if (!IsReal(body[r].target)) return false;
        for (int k = 0; k <= body[r].n; ++k)
            if (!IsReal(body[r].terms[k])) return false;
    }
    return true;
}

// Passes of a loop whose terms, targets and counter all hold reals: every
// store writes a real, so no pass can meet another type and none checks.
// Stops when the branch falls through (false) or before the branch that
// services the window's messages (true), which the full pass takes. The
// comparison kind is fixed per instance and what the stores could alias
// (the epsilon, the branch count) is held in locals.
template <uint32_t Kind>
bool RealPassesOf(SumPlan* body, int runs, const StepPlan& step)
{
    RValue* counter = step.counter;
    const double k = step.k, n = step.n, e = g_MathEpsilon;
    const bool add = step.add, onTrue = step.onTrue;
    uint64_t branches = g_VMCounters.branches;
    bool jump = true;
    while ((branches & 0xFFF) != 0xFFF) {
        for (int r = 0; r < runs; ++r) {
            const SumPlan& p = body[r];
            double sum = p.terms[0]->val;
            for (int t = 1; t <= p.n; ++t) sum += p.terms[t]->val;
            p.target->val = sum;
        }
        const double stepped = add ? counter->val + k : counter->val - k;
        counter->val = stepped;
        ++branches;
        if (VM_CompareDifference(Kind, stepped - n, e) != onTrue) {
            jump = false;
            break;
        }
    }
    g_VMCounters.branches = branches;
    return jump;
}

// RealPassesOf for a body of one sum of N + 1 terms, its values held in
// registers between passes: through memory, each pass waited on its own
// last store to read the sum and the counter back. A slot that is both a
// term and the target or the counter takes every write made to it, in the
// order of the code (the sum stored, then the counter), and the slots are
// written back once, in that order, when the passes stop. No pass calls out,
// so nothing can read the slots in between.
template <uint32_t Kind, int N>
bool OneSumPassesOf(const SumPlan& p, const StepPlan& step)
{
    RValue* counter = step.counter;
    const double k = step.k, n = step.n, e = g_MathEpsilon;
    const bool add = step.add, onTrue = step.onTrue;
    const bool targetIsCounter = p.target == counter;
    bool isTarget[N + 1], isCounter[N + 1];
    double v[N + 1];
    for (int t = 0; t <= N; ++t) {
        isTarget[t] = p.terms[t] == p.target;
        isCounter[t] = p.terms[t] == counter;
        v[t] = p.terms[t]->val;
    }
    double target = p.target->val, c = counter->val;
    uint64_t branches = g_VMCounters.branches;
    bool jump = true;
    while ((branches & 0xFFF) != 0xFFF) {
        double sum = v[0];
        for (int t = 1; t <= N; ++t) sum += v[t];
        target = sum;
        for (int t = 0; t <= N; ++t)
            if (isTarget[t]) v[t] = sum;
        if (targetIsCounter) c = sum;
        const double stepped = add ? c + k : c - k;
        c = stepped;
        for (int t = 0; t <= N; ++t)
            if (isCounter[t]) v[t] = stepped;
        ++branches;
        if (VM_CompareDifference(Kind, stepped - n, e) != onTrue) {
            jump = false;
            break;
        }
    }
    p.target->val = target;
    counter->val = c;
    g_VMCounters.branches = branches;
    return jump;
}

template <uint32_t Kind>
bool OneSumPasses(const SumPlan& p, const StepPlan& step)
{
    return p.n == 1 ? OneSumPassesOf<Kind, 1>(p, step) : OneSumPassesOf<Kind, 2>(p, step);
}

bool RealPasses(SumPlan* body, int runs, const StepPlan& step)
{
    if (runs == 1 && (body[0].n == 1 || body[0].n == 2)) {
        switch (step.kind) {
        case 1: return OneSumPasses<1>(body[0], step);
        case 2: return OneSumPasses<2>(body[0], step);
        case 3: return OneSumPasses<3>(body[0], step);
        case 4: return OneSumPasses<4>(body[0], step);
        case 5: return OneSumPasses<5>(body[0], step);
        default: return OneSumPasses<6>(body[0], step);
        }
    }
    switch (step.kind) {
    case 1: return RealPassesOf<1>(body, runs, step);
    case 2: return RealPassesOf<2>(body, runs, step);
    case 3: return RealPassesOf<3>(body, runs, step);
    case 4: return RealPassesOf<4>(body, runs, step);
    case 5: return RealPassesOf<5>(body, runs, step);
    default: return RealPassesOf<6>(body, runs, step);
    }
}

// A counting step whose branch goes back to a body of sum runs ending at
// the step: the loop turns here, body and step, without going back to the
// dispatch between passes. Whatever a pass cannot do here (a value of
// another type) continues at that run through the dispatch, which takes the
// single-instruction road for it.
template <int KS, int NS>
uint8_t* CountLoop(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec)
{
    if (!exec->locals) return Decline(word, sp, operand, exec);
    const int32_t stepAt = exec->current;
    StepPlan step;
    PlanStep<KS, NS>(exec, stepAt, step);
    bool jump = false;
    if (!StepOnce(exec, step, jump)) return Decline(word, sp, operand, exec);
    Skip(exec, stepAt + step.length, 8);
    SumPlan body[kMostBody];
    int runs = 0;
    for (int32_t at = step.target; at < stepAt; at += body[runs++].length) PlanSum(exec, at, body[runs]);
    while (jump) {
        if (AllReal(exec, body, runs, step) && !(jump = RealPasses(body, runs, step))) break;
        // A run that cannot go on here continues from its start through the
        // dispatch.
        int32_t resume = -1;
        for (int r = 0; r < runs && resume < 0; ++r)
            if (!RunSum(exec, body[r])) resume = body[r].start;
        if (resume < 0 && !StepOnce(exec, step, jump)) resume = stepAt;
        if (resume >= 0) {
            VM_JumpTo(exec, resume);
            return sp;
        }
        // The message pump may have run: the slots are looked up again.
        if ((g_VMCounters.branches & 0xFFF) == 0) {
            step.counter = Slot(exec, step.counterId);
            for (int r = 0; r < runs; ++r) PlanSum(exec, body[r].start, body[r]);
        }
    }
    return sp;
}

// The value a value run starts with: an argument of the running call or a
// local, copied out; false when there is none to read here. While an entry
// runs, g_Arguments is never null: the running call's arguments lie above
// its frame record (the outermost one's too), so only the count is tested.
template <bool Arg>
bool SourceValue(VMExec* exec, const uint8_t* run, RValue* out)
{
    const int32_t id = (int32_t)(RefAt(run, 0) & kVarRefIdMask);
    if constexpr (Arg) {
        if (id >= g_ArgumentCount) return false;
        memcpy(out, &g_Arguments[id], sizeof *out);
        return true;
    } else {
        const RValue* slot = exec->locals ? Slot(exec, id) : nullptr;
        if (slot) memcpy(out, slot, sizeof *out);
        return slot != nullptr;
    }
}

template <bool Arg>
uint8_t* DeclineValue(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec)
{
    ++g_VMFusedCounters.declined;
    return (Arg ? VM_DecodedHandlers.pushArgument : VM_DecodedHandlers.pushLocal)(word, sp, operand, exec);
}

// The real result of "push value, push k, add/sub/mul" pushed as a value;
// nullptr when the value is not a real (the run declines).
template <bool Arg, int KS, uint32_t Op>
uint8_t* PushValueOp(uint8_t* sp, const uint8_t* run, VMExec* exec)
{
    RValue v;
    if (!SourceValue<Arg>(exec, run, &v) || v.kind != VALUE_REAL) return nullptr;
    const double k = ConstantAt<KS>(run + 8);
    constexpr uint32_t op = Op;
    RValue made;
    RValue_InitReal(&made, op == kSlotAdd ? v.val + k : op == kSlotSub ? v.val - k : v.val * k);
    sp -= 16;
    memcpy(sp, &made, 16);
    return sp;
}

// push value, push k, add/sub/mul (Op, fixed when the run is chosen): the
// real result pushed as a value.
template <bool Arg, int KS, uint32_t Op>
uint8_t* ValueOp(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec)
{
    uint8_t* pushed = PushValueOp<Arg, KS, Op>(sp, exec->code + exec->current, exec);
    if (!pushed) return DeclineValue<Arg>(word, sp, operand, exec);
    Skip(exec, exec->current + 8 + KS + 4, 3);
    return pushed;
}

// push value, push k, add/sub/mul, call.i of a script with one argument:
// the real result is the argument of the call, made at once.
template <bool Arg, int KS, uint32_t Op>
uint8_t* ValueCall(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec)
{
    const uint8_t* run = operand - 4;
    uint8_t* pushed = PushValueOp<Arg, KS, Op>(sp, run, exec);
    if (!pushed) return DeclineValue<Arg>(word, sp, operand, exec);
    sp = pushed;
    // The call runs as its own instruction would: from its record (the
    // run's fourth, two past the one after the run's first), to return
    // past it.
    ++g_VMFusedCounters.taken;
    return VM_CallScriptAt<true>(exec->nextIndex + 2, 1, sp, exec);
}

// push value, push k, set, bt/bf: the comparison (of kind Kind, fixed when
// the run is chosen) and the branch.
template <bool Arg, int KS, uint32_t Kind>
uint8_t* ValueTest(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec)
{
    const uint8_t* run = exec->code + exec->current;
    RValue v;
    if (!SourceValue<Arg>(exec, run, &v) || v.kind != VALUE_REAL) return DeclineValue<Arg>(word, sp, operand, exec);
    constexpr int32_t set = 8 + KS, branch = set + 4;
    const bool test = VM_CompareReals(Kind, v.val, ConstantAt<KS>(run + 8));
    const uint32_t b = WordAt(run, branch);
    const int32_t at = exec->current;
    Skip(exec, at + branch + 4, 4);
    VM_CountBranch();
    if (test == (VM_Slot(b) == kSlotBranchTrue)) VM_JumpTo(exec, at + branch + 4 * VM_BranchWords(b));
    return sp;
}

// The running call ends with `value` as its result: the frame popped (the
// call's arguments released) and the value pushed for the caller. Inline in
// each returning run, so that a return is one handler's work.
[[gnu::always_inline]] inline uint8_t* ReturnWith(const RValue& value, uint8_t* sp, VMExec* exec)
{
    ++g_VMFusedCounters.taken;
    return VM_ReturnValue(sp, exec, value);
}

// The return of argument `id` (present, not unset) of a call above the
// outermost code: a real is its own copy; any other kind is copied by the
// copy rules out of line.
[[gnu::noinline]] uint8_t* ReturnCopyOf(int32_t id, uint8_t* sp, VMExec* exec)
{
    RValue held, value;
    memcpy(&held, &g_Arguments[id], 16);
    RValue_Copy(&value, &held);
    return ReturnWith(value, sp, exec);
}

[[gnu::always_inline]] inline uint8_t* ReturnArgumentCopy(int32_t id, uint8_t* sp, VMExec* exec)
{
    uint32_t kind;
    memcpy(&kind, reinterpret_cast<const uint8_t*>(&g_Arguments[id]) + offsetof(RValue, kind), sizeof kind);
    // Any other kind, and any other return, take the copy's road.
    if (kind != VALUE_REAL || !VM_ReturnIsCommon(exec)) [[unlikely]]
        return ReturnCopyOf(id, sp, exec);
    ++g_VMFusedCounters.taken;
    // A real is its own copy: it moves from its place among the arguments
    // (which the common return leaves alone) to the result's, which may be
    // the same.
    const RValue* from = &g_Arguments[id];
    uint64_t position;
    sp = VM_ReturnCommonAt(exec, &position);
    memmove(sp, from, 16);
    return VM_RunReturned(sp, exec, position);
}

// push.v of an argument, ret.v: the argument's copy is the result. The
// outermost code and a missing or unset argument take the single road.
uint8_t* ReturnArgument(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec)
{
    const int32_t id = (int32_t)(RefAt(exec->code + exec->current, 0) & kVarRefIdMask);
    if (exec->depth == 0 || id >= g_ArgumentCount) return DeclineValue<true>(word, sp, operand, exec);
    uint32_t kind;
    memcpy(&kind, reinterpret_cast<const uint8_t*>(&g_Arguments[id]) + offsetof(RValue, kind), sizeof kind);
    if ((kind & MASK_KIND_RVALUE) == VALUE_UNSET) return DeclineValue<true>(word, sp, operand, exec);
    return ReturnArgumentCopy(id, sp, exec);
}

// The single road of add.v.v, out of line so that the sum's own road saves
// no registers.
[[gnu::noinline]] uint8_t* DeclineAdd(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec)
{
    ++g_VMFusedCounters.declined;
    static const VMHandler add = VM_ChooseOperator(word);
    return add(word, sp, operand, exec);
}

// add.v.v, ret.v whole: two reals' sum is the result; any other pair, or
// the outermost code, takes the single road. Out of line, so that
// AddReturn's own road saves no registers.
[[gnu::noinline]] uint8_t* AddReturnOther(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec)
{
    RValue right, left;
    memcpy(&right, sp, 16);
    memcpy(&left, sp + 16, 16);
    if (exec->depth == 0 || right.kind != VALUE_REAL || left.kind != VALUE_REAL)
        return DeclineAdd(word, sp, operand, exec);
    RValue sum;
    RValue_InitReal(&sum, left.val + right.val);
    ++g_VMFusedCounters.taken;
    if (!VM_ReturnIsCommon(exec)) [[unlikely]]
        return VM_ReturnValueWhole(sp + 32, exec, sum);
    uint64_t position;
    sp = VM_ReturnCommonAt(exec, &position);
    memcpy(sp, &sum, sizeof sum);
    return VM_RunReturned(sp, exec, position);
}

// add.v.v, ret.v: the sum of two reals returned by a call of one argument
// with the common return, made here; every other is AddReturnOther's. The
// common return's mark is never on the outermost code's frame, so this
// road needs no test of the depth of its own.
uint8_t* AddReturn(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec)
{
    RValue right, left;
    memcpy(&right, sp, 16);
    memcpy(&left, sp + 16, 16);
    if ((right.kind | left.kind) != VALUE_REAL || g_ArgumentCount != 1 ||
        !VM_ReturnIsCommonOfOne(exec, VM_FirstArgumentKind())) [[unlikely]]
        return AddReturnOther(word, sp, operand, exec);
    RValue sum;
    RValue_InitReal(&sum, left.val + right.val);
    ++g_VMFusedCounters.taken;
    uint64_t position;
    sp = VM_ReturnCommonOfOne(exec, &position);
    memcpy(sp, &sum, sizeof sum);
    return VM_RunReturned(sp, exec, position);
}

// push value, push k, set, bt/bf, then push.v of an argument and ret.v
// where the branch is not taken: the comparison, and either the branch or
// the return. A return this road cannot make (the outermost code, a
// missing or unset argument) is left to the records that follow. A branch
// that services the window's messages takes TestReturnPumping, the rest
// call nothing on their way.
template <bool Arg, int KS, uint32_t Kind>
[[gnu::noinline]] uint8_t* TestReturnPumping(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec)
{
    const uint8_t* run = exec->code + exec->current;
    RValue v;
    if (!SourceValue<Arg>(exec, run, &v) || v.kind != VALUE_REAL) return DeclineValue<Arg>(word, sp, operand, exec);
    constexpr int32_t set = 8 + KS, branch = set + 4, push = branch + 4;
    const bool test = VM_CompareReals(Kind, v.val, ConstantAt<KS>(run + 8));
    const uint32_t b = WordAt(run, branch);
    const int32_t at = exec->current;
    Skip(exec, at + push, 4);
    VM_CountBranch();
    if (test == (VM_Slot(b) == kSlotBranchTrue)) {
        VM_JumpTo(exec, at + branch + 4 * VM_BranchWords(b));
        return sp;
    }
    // The message pump of the branch may have ended the entry.
    if (exec->aborted | g_JSException.unwinding) return sp;
    const int32_t id = (int32_t)(RefAt(run, push) & kVarRefIdMask);
    if (exec->depth == 0 || id >= g_ArgumentCount) return sp;
    RValue held, value;
    memcpy(&held, &g_Arguments[id], 16);
    if (held.Kind() == VALUE_UNSET) return sp;
    RValue_Copy(&value, &held);
    return ReturnWith(value, sp, exec);
}

// A jump to an offset that starts no instruction: the entry ends.
[[gnu::noinline]] uint8_t* BranchFailed(VMExec* exec, int32_t target, uint8_t* sp)
{
    VM_JumpFailed(exec, target);
    return sp;
}

// The guard's return where its branch is not taken: push.v of argument
// `id`, ret.v, whatever the call (GuardReturn makes the usual one first).
// A return this road cannot make (the outermost code, a missing or unset
// argument) is left to the records that follow the run at `at`.
[[gnu::noinline]] uint8_t* GuardReturnOther(int32_t id, int32_t at, uint8_t* sp, VMExec* exec)
{
    if (exec->depth != 0 && id < g_ArgumentCount) [[likely]] {
        uint32_t kind;
        memcpy(&kind, reinterpret_cast<const uint8_t*>(&g_Arguments[id]) + offsetof(RValue, kind), sizeof kind);
        // A real (the common case) is never unset: one test for both.
        if (kind == VALUE_REAL) [[likely]]
            return ReturnArgumentCopy(id, sp, exec);
        if ((kind & MASK_KIND_RVALUE) != VALUE_UNSET) return ReturnCopyOf(id, sp, exec);
    }
    exec->pc = at;
    exec->nextIndex += 3;
    return sp;
}

// The guard's return, out of line and called last, so that the branch
// road of the guard keeps every value in registers that need no saving.
// The usual one, "if (n < 2) return n" of a one-argument call the inline
// road made, is made here: a real is its own copy and already lies where
// the caller's result goes. Any other is GuardReturnOther's.
[[gnu::noinline]] uint8_t* GuardReturn(int32_t id, int32_t at, uint8_t* sp, VMExec* exec)
{
    if (id != 0 || g_ArgumentCount != 1) [[unlikely]]
        return GuardReturnOther(id, at, sp, exec);
    const uint32_t kind = VM_FirstArgumentKind();
    if (kind != VALUE_REAL || !VM_ReturnIsCommonOfOne(exec, kind)) [[unlikely]]
        return GuardReturnOther(id, at, sp, exec);
    ++g_VMFusedCounters.taken;
    uint64_t position;
    sp = VM_ReturnCommonOfOne(exec, &position);
    return VM_RunReturned(sp, exec, position);
}

// Next: the branch goes to the instruction right after the return, whose
// record is the sixth after the run's first (four of the run, two of the
// return), so neither the target nor its record is looked up.
template <bool Arg, int KS, uint32_t Kind, bool OnTrue, bool Next>
uint8_t* TestReturn(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec)
{
    // The branch count after this branch: one whose count before it ends
    // in 0xFFF services the window's messages.
    const uint64_t branches = g_VMCounters.branches + 1;
    if ((branches & 0xFFF) == 0) [[unlikely]]
        return TestReturnPumping<Arg, KS, Kind>(word, sp, operand, exec);
    // The operand follows the run's first word.
    const uint8_t* run = operand - 4;
    RValue v;
    if (!SourceValue<Arg>(exec, run, &v) || v.kind != VALUE_REAL) return DeclineValue<Arg>(word, sp, operand, exec);
    constexpr int32_t set = 8 + KS, branch = set + 4, push = branch + 4;
    const bool test = VM_CompareReals(Kind, v.val, ConstantAt<KS>(run + 8));
    const uint32_t b = WordAt(run, branch);
    const int32_t at = exec->current;
    // The run's end is written only where the code goes on there: the
    // branch and the return each move the code elsewhere.
    ++g_VMFusedCounters.taken;
    g_VMCounters.branches = branches;
    // The branch's sense was fixed when the run was chosen.
    if (test == OnTrue) {
        // The running record's nextIndex is the run's first record's next.
        if constexpr (Next) return VM_RunAt(sp, exec, exec->nextIndex + 5);
        const int32_t target = at + branch + 4 * VM_BranchWords(b);
        if ((uint32_t)target > (uint32_t)exec->size || (target & 3)) [[unlikely]]
            return BranchFailed(exec, target, sp);
        const int32_t index = exec->indexMap[target >> 2];
        if (index < 0) [[unlikely]]
            return BranchFailed(exec, target, sp);
        return VM_RunAt(sp, exec, index);
    }
    return GuardReturn((int32_t)(RefAt(run, push) & kVarRefIdMask), at + push, sp, exec);
}

// The test of comparison kind 1 to 6: a guard's (with its return) or a
// plain one.
template <bool Arg, int KS, bool OnTrue, bool Next>
VMHandler GuardHandlerOf(uint32_t kind)
{
    switch (kind) {
    case 1: return TestReturn<Arg, KS, 1, OnTrue, Next>;
    case 2: return TestReturn<Arg, KS, 2, OnTrue, Next>;
    case 3: return TestReturn<Arg, KS, 3, OnTrue, Next>;
    case 4: return TestReturn<Arg, KS, 4, OnTrue, Next>;
    case 5: return TestReturn<Arg, KS, 5, OnTrue, Next>;
    default: return TestReturn<Arg, KS, 6, OnTrue, Next>;
    }
}

// Bits 0 to 2 the comparison's kind, bit 4 a branch to right after the
// return.
template <bool Arg, int KS, bool OnTrue>
VMHandler GuardHandler(uint32_t kind)
{
    return kind & 16 ? GuardHandlerOf<Arg, KS, OnTrue, true>(kind & 7) : GuardHandlerOf<Arg, KS, OnTrue, false>(kind & 7);
}

template <bool Arg, int KS>
VMHandler TestHandler(bool guard, uint32_t kind)
{
    if (guard) return kind & 8 ? GuardHandler<Arg, KS, true>(kind & ~8u) : GuardHandler<Arg, KS, false>(kind & ~8u);
    switch (kind) {
    case 1: return ValueTest<Arg, KS, 1>;
    case 2: return ValueTest<Arg, KS, 2>;
    case 3: return ValueTest<Arg, KS, 3>;
    case 4: return ValueTest<Arg, KS, 4>;
    case 5: return ValueTest<Arg, KS, 5>;
    default: return ValueTest<Arg, KS, 6>;
    }
}

// The operator run of operator slot `op` (add, sub or mul), a call after it
// or not.
template <bool Arg, int KS>
VMHandler OperatorHandler(bool call, uint32_t op)
{
    switch (op) {
    case kSlotAdd: return call ? ValueCall<Arg, KS, kSlotAdd> : ValueOp<Arg, KS, kSlotAdd>;
    case kSlotSub: return call ? ValueCall<Arg, KS, kSlotSub> : ValueOp<Arg, KS, kSlotSub>;
    default: return call ? ValueCall<Arg, KS, kSlotMul> : ValueOp<Arg, KS, kSlotMul>;
    }
}

template <bool Arg>
VMHandler ValueHandler(int shape, int kt, uint32_t kind)
{
    if (shape == 1 || shape == 3)
        return kt == VM_TYPE_DOUBLE ? OperatorHandler<Arg, 12>(shape == 3, kind) : OperatorHandler<Arg, 8>(shape == 3, kind);
    return kt == VM_TYPE_DOUBLE ? TestHandler<Arg, 12>(shape == 4, kind) : TestHandler<Arg, 8>(shape == 4, kind);
}

template <int KS>
VMHandler StepHandler(int nt, bool loop)
{
    if (loop) return nt == VM_TYPE_DOUBLE ? CountLoop<KS, 12> : CountLoop<KS, 8>;
    return nt == VM_TYPE_DOUBLE ? CountStep<KS, 12> : CountStep<KS, 8>;
}

}  // namespace

VMHandler VM_ChooseFused(const uint8_t* code, int32_t at, int32_t size)
{
    if (!code || at < 0) return nullptr;
    if (SumTerms(code, at, size) > 0) return LocalSum;
    if (const int ret = ReturnShape(code, at, size)) return ret == 1 ? ReturnArgument : AddReturn;
    const int shape = StepShape(code, at, size);
    if (shape < 0) {
        int kt = 0;
        bool arg = false;
        uint32_t kind = 0;
        const int value = ValueShape(code, at, size, &kt, &arg, &kind);
        if (value == 0) return nullptr;
        return arg ? ValueHandler<true>(value, kt, kind) : ValueHandler<false>(value, kt, kind);
    }
    // Where the branch goes: back over sum runs only, the loop turns in
    // the handler.
    const int ks = (shape >> 4) == VM_TYPE_DOUBLE ? 12 : 8, ns = (shape & 0xF) == VM_TYPE_DOUBLE ? 12 : 8;
    const int32_t branch = at + ks + 4 + 4 + 8 + 8 + ns + 4;
    const int32_t target = branch + 4 * VM_BranchWords(WordAt(code, branch));
    const bool loop = target >= 0 && target <= at && BodyRuns(code, target, at, size) >= 0;
    return ks == 12 ? StepHandler<12>(shape & 0xF, loop) : StepHandler<8>(shape & 0xF, loop);
}
