// The data-structure built-ins ("DS.." family): the frame, stacks, queues,
// lists, priority queues, maps and grids over their modules, and the
// registration of the whole family.
#include "library/ds/Ds_Builtins.h"

#include <cmath>
#include <cstring>

#include "library/ds/Ds_List.h"
#include "library/ds/Ds_Grid.h"
#include "library/ds/Ds_Main.h"
#include "library/ds/Ds_Map.h"
#include "library/ds/Ds_Priority.h"
#include "library/ds/Ds_Queue.h"
#include "library/ds/Ds_Stack.h"
#include "library/json/Json_Builtins.h"
#include "runtime/Args.h"
#include "runtime/Console.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "runtime/MemoryManager.h"
#include "runtime/Mutex.h"
#include "runtime/Value_Convert.h"

namespace {

// A counted copy of a stored value into the result, marks cleared.
void ReturnCopy(RValue& result, const RValue* v)
{
    RValue_Free(&result);
    RValue_Copy(&result, v);
    result.kind &= ~DS_MARK_BITS;
}

// The text of a writer as a new string result.
void ReturnText(RValue& result, char* text)
{
    RValue_Free(&result);
    result.flags = 0;
    RValue_InitString(&result, text);
    LX_FREE(text);
}

template <class T>
T* ArgStructure(DsKindTable<T>& table, const RValue* args, int index)
{
    T* s = table.Get(Arg_GetInt32(args, index));
    if (!s) Ds_ReportBadIndex();
    return s;
}

// ================================================================ frame

void F_DsSetPrecision(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDs, argc, 1));
    g_DsPrecision = std::fabs(Arg_GetReal(args, 0));
}

void F_DsExists(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDs, argc, 2));
    Result_SetReal(result, Ds_Exists(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1)) ? 1.0 : 0.0);
}

// ================================================================ stacks

void F_StackCreate(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsDs, argc, 0));
    Result_SetReal(result, DsStack_NewIndex());
}

void F_StackDestroy(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDs, argc, 1));
    const int32_t id = Arg_GetInt32(args, 0);
    CDS_Stack* s = g_DsStacks.Get(id);
    if (!s) return Ds_ReportBadIndex();
    g_DsStacks.Release(id);
    delete s;
}

void F_StackClear(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDs, argc, 1));
    if (CDS_Stack* s = ArgStructure(g_DsStacks, args, 0)) s->Clear();
}

void F_StackCopy(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDs, argc, 2));
    CDS_Stack* dest = ArgStructure(g_DsStacks, args, 0);
    if (!dest) return;
    if (CDS_Stack* source = ArgStructure(g_DsStacks, args, 1)) dest->CopyFrom(source);
}

void F_StackSize(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDs, argc, 1));
    if (CDS_Stack* s = ArgStructure(g_DsStacks, args, 0)) Result_SetReal(result, s->m_count);
}

void F_StackEmpty(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDs, argc, 1));
    if (CDS_Stack* s = ArgStructure(g_DsStacks, args, 0)) Result_SetReal(result, s->m_count == 0);
}

void F_StackPush(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc < 2) return Ds_ReportBadIndex();
    if (CDS_Stack* s = ArgStructure(g_DsStacks, args, 0))
        for (int i = 1; i < argc; ++i) s->Push(&args[i]);
}

void F_StackPop(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDs, argc, 1));
    CDS_Stack* s = ArgStructure(g_DsStacks, args, 0);
    if (!s) return;
    if (RValue* v = s->Pop()) ReturnCopy(result, v);
}

void F_StackTop(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDs, argc, 1));
    CDS_Stack* s = ArgStructure(g_DsStacks, args, 0);
    if (!s) return;
    if (RValue* v = s->Top()) ReturnCopy(result, v);
}

void F_StackWrite(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDs, argc, 1));
    if (CDS_Stack* s = ArgStructure(g_DsStacks, args, 0)) ReturnText(result, s->WriteToText());
}

void F_StackRead(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Range(kArgsDs, argc, 2, 3));
    CDS_Stack* s = ArgStructure(g_DsStacks, args, 0);
    if (!s) return;
    const bool legacy = argc > 2 && Arg_GetInt32(args, 2) > 0;
    s->ReadFromText(Arg_GetString(args, 1), legacy);
}

// ================================================================ queues

void F_QueueCreate(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsDs, argc, 0));
    Result_SetReal(result, g_DsQueues.Add(new CDS_Queue()));
}

void F_QueueDestroy(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDs, argc, 1));
    const int32_t id = Arg_GetInt32(args, 0);
    CDS_Queue* q = g_DsQueues.Get(id);
    if (!q) return Ds_ReportBadIndex();
    g_DsQueues.Release(id);
    delete q;
}

void F_QueueClear(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDs, argc, 1));
    if (CDS_Queue* q = ArgStructure(g_DsQueues, args, 0)) q->Clear();
}

void F_QueueCopy(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDs, argc, 2));
    CDS_Queue* dest = ArgStructure(g_DsQueues, args, 0);
    if (!dest) return;
    if (CDS_Queue* source = ArgStructure(g_DsQueues, args, 1)) dest->CopyFrom(source);
}

void F_QueueSize(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDs, argc, 1));
    if (CDS_Queue* q = ArgStructure(g_DsQueues, args, 0)) Result_SetReal(result, q->Size());
}

void F_QueueEmpty(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDs, argc, 1));
    if (CDS_Queue* q = ArgStructure(g_DsQueues, args, 0)) Result_SetReal(result, q->Size() == 0);
}

void F_QueueEnqueue(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc < 1) return Ds_ReportBadIndex();
    if (CDS_Queue* q = ArgStructure(g_DsQueues, args, 0))
        for (int i = 1; i < argc; ++i) q->Enqueue(&args[i]);
}

void F_QueueDequeue(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDs, argc, 1));
    CDS_Queue* q = ArgStructure(g_DsQueues, args, 0);
    if (!q) return;
    if (RValue* v = q->Dequeue()) ReturnCopy(result, v);
}

void F_QueueHead(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDs, argc, 1));
    CDS_Queue* q = ArgStructure(g_DsQueues, args, 0);
    if (!q) return;
    if (RValue* v = q->Head()) ReturnCopy(result, v);
}

void F_QueueTail(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDs, argc, 1));
    CDS_Queue* q = ArgStructure(g_DsQueues, args, 0);
    if (!q) return;
    if (RValue* v = q->Tail()) ReturnCopy(result, v);
}

void F_QueueWrite(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDs, argc, 1));
    if (CDS_Queue* q = ArgStructure(g_DsQueues, args, 0)) ReturnText(result, q->WriteToText());
}

void F_QueueRead(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Range(kArgsDs, argc, 2, 3));
    CDS_Queue* q = ArgStructure(g_DsQueues, args, 0);
    if (!q) return;
    const bool legacy = argc > 2 && Arg_GetInt32(args, 2) > 0;
    q->ReadFromText(Arg_GetString(args, 1), legacy);
}

// ================================================================ lists

void F_ListCreate(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsDs, argc, 0));
    Result_SetReal(result, DsList_NewIndex());
}

void F_ListDestroy(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDs, argc, 1));
    const int32_t id = Arg_GetInt32(args, 0);
    // An emptied slot inside the table is skipped quietly; outside it is a bad id.
    if (id < 0 || id >= g_DsLists.count) return Ds_ReportBadIndex();
    DsList_Destroy(id);
}

void F_ListClear(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDs, argc, 1));
    if (CDS_List* l = ArgStructure(g_DsLists, args, 0)) l->Clear();
}

void F_ListCopy(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDs, argc, 2));
    CDS_List* dest = ArgStructure(g_DsLists, args, 0);
    if (!dest) return;
    if (CDS_List* source = ArgStructure(g_DsLists, args, 1)) dest->CopyFrom(source);
}

void F_ListSize(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDs, argc, 1));
    CDS_List* l = ArgStructure(g_DsLists, args, 0);
    Result_SetReal(result, l ? l->Size() : 0);
}

void F_ListEmpty(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDs, argc, 1));
    if (CDS_List* l = ArgStructure(g_DsLists, args, 0)) Result_SetReal(result, l->IsEmpty());
}

void F_ListAdd(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc < 2) return Ds_ReportBadIndex();
    if (CDS_List* l = ArgStructure(g_DsLists, args, 0))
        for (int i = 1; i < argc; ++i) l->Add(&args[i]);
}

void F_ListInsert(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDs, argc, 3));
    if (CDS_List* l = ArgStructure(g_DsLists, args, 0)) l->Insert(Arg_GetInt32(args, 1), &args[2]);
}

void F_ListReplace(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDs, argc, 3));
    if (CDS_List* l = ArgStructure(g_DsLists, args, 0)) l->Replace(Arg_GetInt32(args, 1), &args[2]);
}

void F_ListDelete(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDs, argc, 2));
    if (CDS_List* l = ArgStructure(g_DsLists, args, 0)) l->Delete(Arg_GetInt32(args, 1));
}

void F_ListFindIndex(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDs, argc, 2));
    if (CDS_List* l = ArgStructure(g_DsLists, args, 0)) Result_SetReal(result, l->FindIndex(&args[1]));
}

void F_ListFindValue(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDs, argc, 2));
    CDS_List* l = ArgStructure(g_DsLists, args, 0);
    if (!l) return;
    if (RValue* v = l->GetItem(Arg_GetInt32(args, 1))) ReturnCopy(result, v);
}

void MarkElement(RValue& result, int argc, RValue* args, uint32_t mark)
{
    LX_ARGS(Args_Exact(kArgsDs, argc, 2));
    CDS_List* l = ArgStructure(g_DsLists, args, 0);
    if (!l) return;
    RValue* v = l->GetItem(Arg_GetInt32(args, 1));
    if (!v) return;
    v->kind |= mark;
    ReturnCopy(result, v);
}

void F_ListMarkAsList(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    MarkElement(result, argc, args, DS_MARK_LIST);
}

void F_ListMarkAsMap(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    MarkElement(result, argc, args, DS_MARK_MAP);
}

void F_ListSort(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDs, argc, 2));
    if (CDS_List* l = ArgStructure(g_DsLists, args, 0)) l->Sort(Arg_GetBool(args, 1));
}

void F_ListShuffle(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDs, argc, 1));
    if (CDS_List* l = ArgStructure(g_DsLists, args, 0)) l->Shuffle();
}

void F_ListWrite(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDs, argc, 1));
    if (CDS_List* l = ArgStructure(g_DsLists, args, 0)) ReturnText(result, l->WriteToText());
}

void F_ListRead(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Range(kArgsDs, argc, 2, 3));
    CDS_List* l = ArgStructure(g_DsLists, args, 0);
    if (!l) return;
    const bool legacy = argc > 2 && Arg_GetInt32(args, 2) > 0;
    l->ReadFromText(Arg_GetString(args, 1), legacy);
}

void F_ListSet(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDs, argc, 3));
    const int32_t id = Arg_GetInt32(args, 0);
    CDS_List* l = ArgStructure(g_DsLists, args, 0);
    if (!l) return;
    const int32_t position = Arg_GetInt32(args, 1);
    if (position < 0) {
        g_MainConsole->Output("LIST %d index is negative (%d)\n", id, position);
        return;
    }
    l->Set(position, &args[2], nullptr);
}

void F_ListSetPost(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDs, argc, 3));
    CDS_List* l = ArgStructure(g_DsLists, args, 0);
    if (!l) return;
    RValue old;
    RValue_SetUndefined(&old);
    l->Set(Arg_GetInt32(args, 1), &args[2], &old);
    RValue_Free(&result);
    result = old;  // the result takes the copy's reference
}

void F_ListSetPre(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDs, argc, 3));
    CDS_List* l = ArgStructure(g_DsLists, args, 0);
    if (!l) return;
    l->Set(Arg_GetInt32(args, 1), &args[2], nullptr);
    ReturnCopy(result, &args[2]);
}

// ================================================================ priority queues

void F_PriorityCreate(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsDs, argc, 0));
    Result_SetReal(result, g_DsPriorities.Add(new CDS_Priority()));
}

void F_PriorityDestroy(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDs, argc, 1));
    const int32_t id = Arg_GetInt32(args, 0);
    CDS_Priority* p = g_DsPriorities.Get(id);
    if (!p) return Ds_ReportBadIndex();
    g_DsPriorities.Release(id);
    delete p;
}

void F_PriorityClear(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDs, argc, 1));
    if (CDS_Priority* p = ArgStructure(g_DsPriorities, args, 0)) p->Clear();
}

void F_PriorityCopy(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDs, argc, 2));
    CDS_Priority* dest = ArgStructure(g_DsPriorities, args, 0);
    if (!dest) return;
    if (CDS_Priority* source = ArgStructure(g_DsPriorities, args, 1)) dest->CopyFrom(source);
}

void F_PrioritySize(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDs, argc, 1));
    if (CDS_Priority* p = ArgStructure(g_DsPriorities, args, 0)) Result_SetReal(result, p->m_count);
}

void F_PriorityEmpty(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDs, argc, 1));
    if (CDS_Priority* p = ArgStructure(g_DsPriorities, args, 0)) Result_SetReal(result, p->m_count == 0);
}

void F_PriorityAdd(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDs, argc, 3));
    if (CDS_Priority* p = ArgStructure(g_DsPriorities, args, 0)) p->Add(&args[1], &args[2]);
}

void F_PriorityChangePriority(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDs, argc, 3));
    if (CDS_Priority* p = ArgStructure(g_DsPriorities, args, 0)) p->ChangePriority(&args[1], &args[2]);
}

void F_PriorityFindPriority(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDs, argc, 2));
    CDS_Priority* p = ArgStructure(g_DsPriorities, args, 0);
    if (!p) return;
    if (RValue* v = p->FindPriority(&args[1])) ReturnCopy(result, v);
}

void F_PriorityDeleteValue(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDs, argc, 2));
    if (CDS_Priority* p = ArgStructure(g_DsPriorities, args, 0)) p->DeleteValue(&args[1]);
}

void DeleteBest(RValue& result, int argc, RValue* args, bool max)
{
    LX_ARGS(Args_Exact(kArgsDs, argc, 1));
    CDS_Priority* p = ArgStructure(g_DsPriorities, args, 0);
    if (!p) return;
    RValue out;
    RValue_SetUndefined(&out);
    if (max ? p->DeleteMax(&out) : p->DeleteMin(&out)) {
        RValue_Free(&result);
        result = out;
    } else {
        Result_SetReal(result, 0.0);
    }
}

void FindBest(RValue& result, int argc, RValue* args, bool max)
{
    LX_ARGS(Args_Exact(kArgsDs, argc, 1));
    CDS_Priority* p = ArgStructure(g_DsPriorities, args, 0);
    if (!p) return;
    if (RValue* v = max ? p->FindMax() : p->FindMin()) ReturnCopy(result, v);
}

void F_PriorityDeleteMin(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    DeleteBest(result, argc, args, false);
}
void F_PriorityFindMin(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    FindBest(result, argc, args, false);
}
void F_PriorityDeleteMax(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    DeleteBest(result, argc, args, true);
}
void F_PriorityFindMax(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    FindBest(result, argc, args, true);
}

void F_PriorityWrite(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDs, argc, 1));
    if (CDS_Priority* p = ArgStructure(g_DsPriorities, args, 0)) ReturnText(result, p->WriteToText());
}

void F_PriorityRead(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Range(kArgsDs, argc, 2, 3));
    CDS_Priority* p = ArgStructure(g_DsPriorities, args, 0);
    if (!p) return;
    const bool legacy = argc > 2 && Arg_GetBool(args, 2);
    p->ReadFromText(Arg_GetString(args, 1), legacy);
}

// ================================================================ maps

// A counted copy of a map's value into the result, its kind bits cleared.
void ReturnMapCopy(RValue& result, const RValue* v)
{
    Result_SetCopy(result, v);
    result.kind &= MASK_KIND_RVALUE;
}

// The map named by an argument; a bad index is reported.
CDS_Map* ArgMap(const RValue* args, int index)
{
    CDS_Map* m = g_DsMaps.Get(Arg_GetInt32(args, index));
    if (!m) Ds_ReportBadIndex();
    return m;
}

// The value of ds_map_add_list / ds_map_add_map: a plain real naming a live
// structure, re-marked; false (reported) otherwise.
bool MarkedAddArgument(const RValue* arg, bool isMap, RValue* out)
{
    const char* error = isMap ? "Invalid map index for value" : "Invalid list index for value";
    if (arg->kind != VALUE_REAL) {
        Error_ReportRuntime(error, false);
        return false;
    }
    const int32_t id = Value_TruncToInt32(arg->val);
    const bool live = isMap ? g_DsMaps.Get(id) != nullptr : g_DsLists.Get(id) != nullptr;
    if (!live) {
        Error_ReportRuntime(error, false);
        return false;
    }
    *out = *arg;
    out->kind = isMap ? DS_MARK_MAP : DS_MARK_LIST;
    return true;
}

// The value of ds_map_replace_list / ds_map_replace_map: any number kind.
bool MarkedReplaceArgument(const RValue* args, bool isMap, RValue* out)
{
    const int32_t id = Arg_GetInt32(args, 2);
    const bool live = isMap ? g_DsMaps.Get(id) != nullptr : g_DsLists.Get(id) != nullptr;
    if (!live) {
        Error_ReportRuntime(isMap ? "Invalid map index for value" : "Invalid list index for value", false);
        return false;
    }
    *out = args[2];
    out->kind = (out->kind & 0x0FFFFFFFu) | (isMap ? DS_MARK_MAP : DS_MARK_LIST);
    return true;
}

void F_DsMapCreate(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Range(kArgsDsMap, argc, 0, 1));
    const int32_t buckets = argc == 1 ? Arg_GetInt32(args, 0) : kDsMapDefaultBuckets;
    Result_SetReal(result, DsMap_NewIndex(buckets));
}

void F_DsMapDestroy(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsMap, argc, 1));
    MutexLock lock(Ds_Mutex());
    const int32_t id = Arg_GetInt32(args, 0);
    if (id < 0 || id >= g_DsMaps.count) return Ds_ReportBadIndex();
    DsMap_DestroyNested(id);  // an empty slot inside the table is quietly ignored
}

void F_DsMapClear(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsMap, argc, 1));
    MutexLock lock(Ds_Mutex());
    if (CDS_Map* m = ArgMap(args, 0)) m->Clear();
}

void F_DsMapCopy(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsMap, argc, 2));
    MutexLock lock(Ds_Mutex());
    CDS_Map* dest = ArgMap(args, 0);
    if (!dest) return;
    if (CDS_Map* source = ArgMap(args, 1)) dest->CopyFrom(source);
}

void F_DsMapSize(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsMap, argc, 1));
    MutexLock lock(Ds_Mutex());
    if (CDS_Map* m = ArgMap(args, 0)) Result_SetReal(result, m->Size());
}

void F_DsMapEmpty(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsMap, argc, 1));
    MutexLock lock(Ds_Mutex());
    if (CDS_Map* m = ArgMap(args, 0)) Result_SetReal(result, m->Empty() ? 1.0 : 0.0);
}

void F_DsMapAdd(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsMap, argc, 3));
    MutexLock lock(Ds_Mutex());
    Result_SetReal(result, 0.0);
    if (CDS_Map* m = ArgMap(args, 0)) Result_SetReal(result, m->Add(&args[1], &args[2]) ? 1.0 : 0.0);
}

void F_DsMapSet(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsMap, argc, 3));
    MutexLock lock(Ds_Mutex());
    if (CDS_Map* m = ArgMap(args, 0)) m->Set(&args[1], &args[2]);
}

void F_DsMapSetPre(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsMap, argc, 3));
    MutexLock lock(Ds_Mutex());
    RValue_Free(&result);
    RValue_Copy(&result, &args[2]);
    if (CDS_Map* m = ArgMap(args, 0)) m->Set(&args[1], &args[2]);
}

void F_DsMapSetPost(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsMap, argc, 3));
    MutexLock lock(Ds_Mutex());
    if (CDS_Map* m = ArgMap(args, 0)) m->Set(&args[1], &args[2], &result);
}

void AddMarked(RValue& result, int argc, RValue* args, bool isMap)
{
    LX_ARGS(Args_Exact(kArgsDsMap, argc, 3));
    MutexLock lock(Ds_Mutex());
    Result_SetReal(result, 0.0);
    const int32_t id = Arg_GetInt32(args, 0);
    CDS_Map* m = ArgMap(args, 0);
    if (!m) return;
    RValue v;
    if (!MarkedAddArgument(&args[2], isMap, &v)) return;
    // A map that marked itself would be destroyed while its own entries are
    // being released: refused.
    if (isMap && Value_TruncToInt32(v.val) == id) {
        Error_ReportRuntime("Invalid map index for value", false);
        return;
    }
    Result_SetReal(result, m->Add(&args[1], &v) ? 1.0 : 0.0);
}

void ReplaceMarked(RValue& result, int argc, RValue* args, bool isMap)
{
    LX_ARGS(Args_Exact(kArgsDsMap, argc, 3));
    MutexLock lock(Ds_Mutex());
    Result_SetReal(result, 0.0);
    CDS_Map* m = ArgMap(args, 0);
    if (!m) return;
    if (isMap && Arg_GetInt32(args, 2) == Arg_GetInt32(args, 0)) {
        Error_ReportRuntime("Unable to use same map for replace", false);
        return;
    }
    RValue v;
    if (!MarkedReplaceArgument(args, isMap, &v)) return;
    Result_SetReal(result, m->Replace(&args[1], &v) ? 1.0 : 0.0);
}

void F_DsMapAddList(RValue& result, CInstance*, CInstance*, int argc, RValue* args) { AddMarked(result, argc, args, false); }
void F_DsMapAddMap(RValue& result, CInstance*, CInstance*, int argc, RValue* args) { AddMarked(result, argc, args, true); }

void F_DsMapReplace(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsMap, argc, 3));
    MutexLock lock(Ds_Mutex());
    Result_SetReal(result, 0.0);
    if (CDS_Map* m = ArgMap(args, 0)) Result_SetReal(result, m->Replace(&args[1], &args[2]) ? 1.0 : 0.0);
}

void F_DsMapReplaceList(RValue& result, CInstance*, CInstance*, int argc, RValue* args) { ReplaceMarked(result, argc, args, false); }
void F_DsMapReplaceMap(RValue& result, CInstance*, CInstance*, int argc, RValue* args) { ReplaceMarked(result, argc, args, true); }

void F_DsMapDelete(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsMap, argc, 2));
    MutexLock lock(Ds_Mutex());
    if (CDS_Map* m = ArgMap(args, 0)) m->Delete(&args[1]);
}

void F_DsMapExists(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsMap, argc, 2));
    MutexLock lock(Ds_Mutex());
    if (CDS_Map* m = ArgMap(args, 0)) Result_SetReal(result, m->Exists(&args[1]) ? 1.0 : 0.0);
}

void F_DsMapFindValue(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsMap, argc, 2));
    MutexLock lock(Ds_Mutex());
    CDS_Map* m = ArgMap(args, 0);
    if (!m) return;
    if (CDS_MapEntry* e = m->Find(&args[1])) ReturnMapCopy(result, &e->value);
    else {
        RValue_Free(&result);
        RValue_SetUndefined(&result);
    }
}

void ReturnKey(RValue& result, const CDS_MapEntry* e)
{
    if (e) return ReturnMapCopy(result, &e->key);
    RValue_Free(&result);
    RValue_SetUndefined(&result);
}

void F_DsMapFindPrevious(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsMap, argc, 2));
    MutexLock lock(Ds_Mutex());
    if (CDS_Map* m = ArgMap(args, 0)) ReturnKey(result, m->FindPrevious(&args[1]));
}

void F_DsMapFindNext(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsMap, argc, 2));
    MutexLock lock(Ds_Mutex());
    if (CDS_Map* m = ArgMap(args, 0)) ReturnKey(result, m->FindNext(&args[1]));
}

void F_DsMapFindFirst(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsMap, argc, 1));
    MutexLock lock(Ds_Mutex());
    if (CDS_Map* m = ArgMap(args, 0)) ReturnKey(result, m->FindFirst());
}

void F_DsMapFindLast(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsMap, argc, 1));
    MutexLock lock(Ds_Mutex());
    if (CDS_Map* m = ArgMap(args, 0)) ReturnKey(result, m->FindLast());
}

void F_DsMapWrite(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsMap, argc, 1));
    MutexLock lock(Ds_Mutex());
    CDS_Map* m = ArgMap(args, 0);
    if (!m) return;
    char* text = m->WriteToText();
    RValue_Free(&result);
    result.flags = 0;
    RValue_InitString(&result, text);
    LX_FREE(text);
}

void F_DsMapRead(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Range(kArgsDsMap, argc, 2, 3));
    MutexLock lock(Ds_Mutex());
    CDS_Map* m = ArgMap(args, 0);
    if (!m) return;
    if (argc > 2) (void)Arg_GetReal(args, 2);  // read, no effect on maps
    m->ReadFromText(Arg_GetString(args, 1));
}

// ================================================================ grids

CDS_Grid* ArgGrid(const RValue* args, int index)
{
    CDS_Grid* g = g_DsGrids.Get(Arg_GetInt32(args, index));
    if (!g) Ds_ReportBadIndex();
    return g;
}

void CheckedOp(int operation, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 4));
    if (CDS_Grid* g = ArgGrid(args, 0))
        g->ApplyChecked(Arg_GetInt32(args, 0), operation, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), &args[3]);
}

void RegionOp(int operation, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 6));
    if (CDS_Grid* g = ArgGrid(args, 0))
        g->ApplyRegion(operation, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3),
                       Arg_GetInt32(args, 4), &args[5]);
}

void DiskOp(int operation, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 5));
    if (CDS_Grid* g = ArgGrid(args, 0))
        g->ApplyDisk(operation, Arg_GetReal(args, 1), Arg_GetReal(args, 2), Arg_GetReal(args, 3), &args[4]);
}

void GridRegionOp(int operation, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 8));
    CDS_Grid* g = ArgGrid(args, 0);
    if (!g) return;
    CDS_Grid* s = ArgGrid(args, 1);
    if (!s) return;
    g->ApplyGridRegion(operation, s, Arg_GetInt32(args, 2), Arg_GetInt32(args, 3), Arg_GetInt32(args, 4),
                       Arg_GetInt32(args, 5), Arg_GetInt32(args, 6), Arg_GetInt32(args, 7));
}

// Best cell of a shape; the warning line names the built-in.
template <typename Walk>
void Extreme(RValue& result, bool maximum, const char* warning, Walk&& walk)
{
    RValue* best = nullptr;
    bool mixed = false;
    walk([&](int32_t, int32_t, RValue* c) {
        if (!best) {
            best = c;
            return true;
        }
        if (g_DsGridWarnings) {
            const bool bs = best->kind == VALUE_STRING, cs = c->kind == VALUE_STRING;
            if ((cs && !bs) || (bs && c->kind != best->kind)) mixed = true;
        }
        const int cmp = Ds_Compare(best, c);
        if (maximum ? cmp < 0 : cmp > 0) best = c;
        return true;
    });
    if (best) Result_SetCopy(result, best);
    if (mixed && warning) g_MainConsole->Output("%s", warning);
}

// Mean (or sum) of the cells that are reals.
template <typename Walk>
void RealCells(RValue& result, bool mean, Walk&& walk)
{
    double sum = 0;
    int64_t n = 0;
    walk([&](int32_t, int32_t, RValue* c) {
        if (c->kind == VALUE_REAL) {
            sum += c->val;
            ++n;
        }
        return true;
    });
    Result_SetReal(result, mean ? (n ? sum / double(n) : 0.0) : sum);
}

enum SearchAnswer { eExists, eX, eY };
template <typename Walk>
void Search(RValue& result, SearchAnswer answer, const RValue* value, Walk&& walk)
{
    int32_t fx = -1, fy = -1;
    walk([&](int32_t x, int32_t y, RValue* c) {
        if (Ds_Compare(c, value) != 0) return true;
        fx = x;
        fy = y;
        return false;
    });
    Result_SetReal(result, answer == eExists ? (fx >= 0 ? 1.0 : 0.0) : answer == eX ? fx : fy);
}

#define REGION_WALK(g, args) \
    [&](auto&& v) { g->WalkRegion(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3), Arg_GetInt32(args, 4), v); }
#define DISK_WALK(g, args) \
    [&](auto&& v) { g->WalkDisk(Arg_GetReal(args, 1), Arg_GetReal(args, 2), Arg_GetReal(args, 3), v); }

void F_DsGridCreate(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 2));
    Result_SetReal(result, DsGrid_Create(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1)));
}

void F_DsGridDestroy(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 1));
    const int32_t id = Arg_GetInt32(args, 0);
    CDS_Grid* g = g_DsGrids.Get(id);
    if (!g) return Ds_ReportBadIndex();
    g_DsGrids.Release(id);
    delete g;
}

void F_DsGridCopy(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 2));
    CDS_Grid* g = ArgGrid(args, 0);
    if (!g) return;
    if (CDS_Grid* s = ArgGrid(args, 1)) g->CopyFrom(s);
}

void F_DsGridResize(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 3));
    if (CDS_Grid* g = ArgGrid(args, 0)) g->ResizeKeep(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2));
}

void F_DsGridWidth(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 1));
    CDS_Grid* g = ArgGrid(args, 0);
    Result_SetReal(result, g ? g->m_width : 0);
}

void F_DsGridHeight(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 1));
    CDS_Grid* g = ArgGrid(args, 0);
    Result_SetReal(result, g ? g->m_height : 0);
}

void F_DsGridClear(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 2));
    if (CDS_Grid* g = ArgGrid(args, 0)) g->Clear(&args[1]);
}

void F_DsGridGet(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 3));
    const int32_t id = Arg_GetInt32(args, 0);
    CDS_Grid* g = ArgGrid(args, 0);
    if (!g) return;
    const int32_t x = Arg_GetInt32(args, 1), y = Arg_GetInt32(args, 2);
    if (!g->Inside(x, y)) {
        DsGrid_ReportOutOfBounds(id, x, y, g);
        RValue_Free(&result);
        RValue_SetUndefined(&result);
        return;
    }
    Result_SetCopy(result, g->Cell(x, y));
}

// ds_grid_set and its variants: `pre` answers the new value, `post` the old.
void SetCellBuiltin(RValue* result, bool post, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 4));
    const int32_t id = Arg_GetInt32(args, 0);
    CDS_Grid* g = ArgGrid(args, 0);
    if (!g) return;
    const int32_t x = Arg_GetInt32(args, 1), y = Arg_GetInt32(args, 2);
    if (!g->Inside(x, y)) return DsGrid_ReportOutOfBounds(id, x, y, g);
    if (result) Result_SetCopy(*result, post ? g->Cell(x, y) : &args[3]);
    g->SetCell(x, y, &args[3]);
}

void F_DsGridSet(RValue&, CInstance*, CInstance*, int argc, RValue* args) { SetCellBuiltin(nullptr, false, argc, args); }
void F_DsGridSetPre(RValue& result, CInstance*, CInstance*, int argc, RValue* args) { SetCellBuiltin(&result, false, argc, args); }
void F_DsGridSetPost(RValue& result, CInstance*, CInstance*, int argc, RValue* args) { SetCellBuiltin(&result, true, argc, args); }

// Release mode: no messages. A bad id or a cell outside the grid still does
// nothing rather than touch memory outside the table or the storage.
void F_DsGridGetUnchecked(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 3));
    CDS_Grid* g = g_DsGrids.Get(Arg_GetInt32(args, 0));
    const int32_t x = Arg_GetInt32(args, 1), y = Arg_GetInt32(args, 2);
    if (g && g->Inside(x, y)) Result_SetCopy(result, g->Cell(x, y));
}

void F_DsGridSetUnchecked(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 4));
    CDS_Grid* g = g_DsGrids.Get(Arg_GetInt32(args, 0));
    const int32_t x = Arg_GetInt32(args, 1), y = Arg_GetInt32(args, 2);
    if (g && g->Inside(x, y)) g->SetCell(x, y, &args[3]);
}

void F_DsGridAdd(RValue&, CInstance*, CInstance*, int argc, RValue* args) { CheckedOp(eDsGrid_Add, argc, args); }
void F_DsGridMultiply(RValue&, CInstance*, CInstance*, int argc, RValue* args) { CheckedOp(eDsGrid_Multiply, argc, args); }
void F_DsGridSetRegion(RValue&, CInstance*, CInstance*, int argc, RValue* args) { RegionOp(eDsGrid_Set, argc, args); }
void F_DsGridAddRegion(RValue&, CInstance*, CInstance*, int argc, RValue* args) { RegionOp(eDsGrid_Add, argc, args); }
void F_DsGridMultiplyRegion(RValue&, CInstance*, CInstance*, int argc, RValue* args) { RegionOp(eDsGrid_Multiply, argc, args); }
void F_DsGridSetDisk(RValue&, CInstance*, CInstance*, int argc, RValue* args) { DiskOp(eDsGrid_Set, argc, args); }
void F_DsGridAddDisk(RValue&, CInstance*, CInstance*, int argc, RValue* args) { DiskOp(eDsGrid_Add, argc, args); }
void F_DsGridMultiplyDisk(RValue&, CInstance*, CInstance*, int argc, RValue* args) { DiskOp(eDsGrid_Multiply, argc, args); }
void F_DsGridSetGridRegion(RValue&, CInstance*, CInstance*, int argc, RValue* args) { GridRegionOp(eDsGrid_Set, argc, args); }
void F_DsGridAddGridRegion(RValue&, CInstance*, CInstance*, int argc, RValue* args) { GridRegionOp(eDsGrid_Add, argc, args); }
void F_DsGridMultiplyGridRegion(RValue&, CInstance*, CInstance*, int argc, RValue* args) { GridRegionOp(eDsGrid_Multiply, argc, args); }

void F_DsGridGetSum(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 5));
    CDS_Grid* g = ArgGrid(args, 0);
    if (!g) return;
    double sum = 0;
    g->WalkRegion(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3), Arg_GetInt32(args, 4),
                  [&](int32_t, int32_t, RValue* c) {
                      // Converted as argument 1 of the built-in, with its errors.
                      sum += Arg_GetReal(c, 0);
                      return true;
                  });
    Result_SetReal(result, sum);
}

void F_DsGridGetMean(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 5));
    if (CDS_Grid* g = ArgGrid(args, 0)) RealCells(result, true, REGION_WALK(g, args));
}

void F_DsGridGetMax(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 5));
    if (CDS_Grid* g = ArgGrid(args, 0))
        Extreme(result, true, "Warning:: ds_grid_get_max called on grid with mix of strings and numerical values\n",
                REGION_WALK(g, args));
}

void F_DsGridGetMin(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 5));
    if (CDS_Grid* g = ArgGrid(args, 0))
        Extreme(result, false, "Warning:: ds_grid_get_min called on grid with mix of strings and numerical values\n",
                REGION_WALK(g, args));
}

void F_DsGridGetDiskSum(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 4));
    if (CDS_Grid* g = ArgGrid(args, 0)) RealCells(result, false, DISK_WALK(g, args));
}

void F_DsGridGetDiskMean(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 4));
    if (CDS_Grid* g = ArgGrid(args, 0)) RealCells(result, true, DISK_WALK(g, args));
}

void F_DsGridGetDiskMax(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 4));
    if (CDS_Grid* g = ArgGrid(args, 0))
        Extreme(result, true,
                "Warning:: ds_grid_get_disk_max called on grid with mix of strings and numerical values\n",
                DISK_WALK(g, args));
}

void F_DsGridGetDiskMin(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 4));
    if (CDS_Grid* g = ArgGrid(args, 0))
        Extreme(result, false,
                "Warning:: ds_grid_get_disk_min called on grid with mix of strings and numerical values\n",
                DISK_WALK(g, args));
}

void F_DsGridValueExists(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 6));
    if (CDS_Grid* g = ArgGrid(args, 0)) Search(result, eExists, &args[5], REGION_WALK(g, args));
}
void F_DsGridValueX(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 6));
    if (CDS_Grid* g = ArgGrid(args, 0)) Search(result, eX, &args[5], REGION_WALK(g, args));
}
void F_DsGridValueY(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 6));
    if (CDS_Grid* g = ArgGrid(args, 0)) Search(result, eY, &args[5], REGION_WALK(g, args));
}
void F_DsGridValueDiskExists(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 5));
    if (CDS_Grid* g = ArgGrid(args, 0)) Search(result, eExists, &args[4], DISK_WALK(g, args));
}
void F_DsGridValueDiskX(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 5));
    if (CDS_Grid* g = ArgGrid(args, 0)) Search(result, eX, &args[4], DISK_WALK(g, args));
}
void F_DsGridValueDiskY(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 5));
    if (CDS_Grid* g = ArgGrid(args, 0)) Search(result, eY, &args[4], DISK_WALK(g, args));
}

void F_DsGridShuffle(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 1));
    if (CDS_Grid* g = ArgGrid(args, 0)) g->Shuffle();
}

void F_DsGridWrite(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 1));
    CDS_Grid* g = ArgGrid(args, 0);
    if (!g) return;
    char* text = g->WriteToText();
    RValue_Free(&result);
    result.flags = 0;
    RValue_InitString(&result, text);
    LX_FREE(text);
}

void F_DsGridRead(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Range(kArgsDsGrid, argc, 2, 3));
    CDS_Grid* g = ArgGrid(args, 0);
    if (!g) return;
    const bool legacy = argc > 2 && Arg_GetInt32(args, 2) > 0;
    g->ReadFromText(Arg_GetString(args, 1), legacy);
}

void F_DsGridSort(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsDsGrid, argc, 3));
    if (CDS_Grid* g = ArgGrid(args, 0)) g->SortByColumn(Arg_GetInt32(args, 1), Arg_GetBool(args, 2) ? 1 : -1);
}

// The whole family in its registration order.
const BuiltinTableRow kEntries[] = {
    {"ds_set_precision", F_DsSetPrecision, 1},
    {"ds_exists", F_DsExists, 2},

    {"ds_stack_create", F_StackCreate, 0},
    {"ds_stack_destroy", F_StackDestroy, 1},
    {"ds_stack_clear", F_StackClear, 1},
    {"ds_stack_copy", F_StackCopy, 2},
    {"ds_stack_size", F_StackSize, 1},
    {"ds_stack_empty", F_StackEmpty, 1},
    {"ds_stack_push", F_StackPush, -1},
    {"ds_stack_pop", F_StackPop, 1},
    {"ds_stack_top", F_StackTop, 1},
    {"ds_stack_write", F_StackWrite, 1},
    {"ds_stack_read", F_StackRead, 2},

    {"ds_queue_create", F_QueueCreate, 0},
    {"ds_queue_destroy", F_QueueDestroy, 1},
    {"ds_queue_clear", F_QueueClear, 1},
    {"ds_queue_copy", F_QueueCopy, 2},
    {"ds_queue_size", F_QueueSize, 1},
    {"ds_queue_empty", F_QueueEmpty, 1},
    {"ds_queue_enqueue", F_QueueEnqueue, -1},
    {"ds_queue_dequeue", F_QueueDequeue, 1},
    {"ds_queue_head", F_QueueHead, 1},
    {"ds_queue_tail", F_QueueTail, 1},
    {"ds_queue_write", F_QueueWrite, 1},
    {"ds_queue_read", F_QueueRead, 2},

    {"ds_list_create", F_ListCreate, 0},
    {"ds_list_destroy", F_ListDestroy, 1},
    {"ds_list_clear", F_ListClear, 1},
    {"ds_list_copy", F_ListCopy, 2},
    {"ds_list_size", F_ListSize, 1},
    {"ds_list_empty", F_ListEmpty, 1},
    {"ds_list_add", F_ListAdd, -1},
    {"ds_list_insert", F_ListInsert, 3},
    {"ds_list_replace", F_ListReplace, 3},
    {"ds_list_delete", F_ListDelete, 2},
    {"ds_list_find_index", F_ListFindIndex, 2},
    {"ds_list_find_value", F_ListFindValue, 2},
    {"ds_list_mark_as_list", F_ListMarkAsList, 2},
    {"ds_list_mark_as_map", F_ListMarkAsMap, 2},
    {"ds_list_sort", F_ListSort, 2},
    {"ds_list_shuffle", F_ListShuffle, 1},
    {"ds_list_write", F_ListWrite, 1},
    {"ds_list_read", F_ListRead, 2},
    {"ds_list_set", F_ListSet, 3},
    {"ds_list_set_post", F_ListSetPost, 3},
    {"ds_list_set_pre", F_ListSetPre, 3},

    {"ds_map_create", F_DsMapCreate, 0},
    {"ds_map_destroy", F_DsMapDestroy, 1},
    {"ds_map_clear", F_DsMapClear, 1},
    {"ds_map_copy", F_DsMapCopy, 2},
    {"ds_map_size", F_DsMapSize, 1},
    {"ds_map_empty", F_DsMapEmpty, 1},
    {"ds_map_add", F_DsMapAdd, 3},
    {"ds_map_set", F_DsMapSet, 3},
    {"ds_map_set_pre", F_DsMapSetPre, 3},
    {"ds_map_set_post", F_DsMapSetPost, 3},
    {"ds_map_add_list", F_DsMapAddList, 3},
    {"ds_map_add_map", F_DsMapAddMap, 3},
    {"ds_map_replace", F_DsMapReplace, 3},
    {"ds_map_replace_list", F_DsMapReplaceList, 3},
    {"ds_map_replace_map", F_DsMapReplaceMap, 3},
    {"ds_map_delete", F_DsMapDelete, 2},
    {"ds_map_exists", F_DsMapExists, 2},
    {"ds_map_find_value", F_DsMapFindValue, 2},
    {"ds_map_find_previous", F_DsMapFindPrevious, 2},
    {"ds_map_find_next", F_DsMapFindNext, 2},
    {"ds_map_find_first", F_DsMapFindFirst, 1},
    {"ds_map_find_last", F_DsMapFindLast, 1},
    {"ds_map_write", F_DsMapWrite, 1},
    {"ds_map_read", F_DsMapRead, 2},
    {"ds_map_secure_save", F_DsMapSecureSave, 2},
    {"ds_map_secure_load", F_DsMapSecureLoad, 1},
    {"ds_map_secure_load_buffer", F_DsMapSecureLoadBuffer, 1},
    {"ds_map_secure_save_buffer", F_DsMapSecureSaveBuffer, 2},

    {"ds_priority_create", F_PriorityCreate, 0},
    {"ds_priority_destroy", F_PriorityDestroy, 1},
    {"ds_priority_clear", F_PriorityClear, 1},
    {"ds_priority_copy", F_PriorityCopy, 2},
    {"ds_priority_size", F_PrioritySize, 1},
    {"ds_priority_empty", F_PriorityEmpty, 1},
    {"ds_priority_add", F_PriorityAdd, 3},
    {"ds_priority_change_priority", F_PriorityChangePriority, 3},
    {"ds_priority_find_priority", F_PriorityFindPriority, 2},
    {"ds_priority_delete_value", F_PriorityDeleteValue, 2},
    {"ds_priority_delete_min", F_PriorityDeleteMin, 1},
    {"ds_priority_find_min", F_PriorityFindMin, 1},
    {"ds_priority_delete_max", F_PriorityDeleteMax, 1},
    {"ds_priority_find_max", F_PriorityFindMax, 1},
    {"ds_priority_write", F_PriorityWrite, 1},
    {"ds_priority_read", F_PriorityRead, 2},

    {"ds_grid_create", F_DsGridCreate, 2},
    {"ds_grid_destroy", F_DsGridDestroy, 1},
    {"ds_grid_copy", F_DsGridCopy, 2},
    {"ds_grid_resize", F_DsGridResize, 3},
    {"ds_grid_width", F_DsGridWidth, 1},
    {"ds_grid_height", F_DsGridHeight, 1},
    {"ds_grid_clear", F_DsGridClear, 2},
    {"ds_grid_set", F_DsGridSet, 4},
    {"ds_grid_set_pre", F_DsGridSetPre, 4},
    {"ds_grid_set_post", F_DsGridSetPost, 4},
    {"ds_grid_add", F_DsGridAdd, 4},
    {"ds_grid_multiply", F_DsGridMultiply, 4},
    {"ds_grid_set_region", F_DsGridSetRegion, 6},
    {"ds_grid_add_region", F_DsGridAddRegion, 6},
    {"ds_grid_multiply_region", F_DsGridMultiplyRegion, 6},
    {"ds_grid_set_disk", F_DsGridSetDisk, 5},
    {"ds_grid_add_disk", F_DsGridAddDisk, 5},
    {"ds_grid_multiply_disk", F_DsGridMultiplyDisk, 5},
    {"ds_grid_set_grid_region", F_DsGridSetGridRegion, 8},
    {"ds_grid_add_grid_region", F_DsGridAddGridRegion, 8},
    {"ds_grid_multiply_grid_region", F_DsGridMultiplyGridRegion, 8},
    {"ds_grid_get", F_DsGridGet, 3},
    {"ds_grid_get_sum", F_DsGridGetSum, 5},
    {"ds_grid_get_max", F_DsGridGetMax, 5},
    {"ds_grid_get_min", F_DsGridGetMin, 5},
    {"ds_grid_get_mean", F_DsGridGetMean, 5},
    {"ds_grid_get_disk_sum", F_DsGridGetDiskSum, 4},
    {"ds_grid_get_disk_max", F_DsGridGetDiskMax, 4},
    {"ds_grid_get_disk_min", F_DsGridGetDiskMin, 4},
    {"ds_grid_get_disk_mean", F_DsGridGetDiskMean, 4},
    {"ds_grid_value_exists", F_DsGridValueExists, 6},
    {"ds_grid_value_x", F_DsGridValueX, 6},
    {"ds_grid_value_y", F_DsGridValueY, 6},
    {"ds_grid_value_disk_exists", F_DsGridValueDiskExists, 5},
    {"ds_grid_value_disk_x", F_DsGridValueDiskX, 5},
    {"ds_grid_value_disk_y", F_DsGridValueDiskY, 5},
    {"ds_grid_shuffle", F_DsGridShuffle, 1},
    {"ds_grid_write", F_DsGridWrite, 1},
    {"ds_grid_read", F_DsGridRead, 2},
    {"ds_grid_sort", F_DsGridSort, 3},
};

}  // namespace

void Ds_RegisterBuiltins()
{
    Ds_InstallCollectorWalks();
    Function_AddTable(kEntries, 1);
    Json_RegisterBuiltins();
}

void Ds_SetGridAccessors(bool checked)
{
    g_DsGridWarnings = checked;
    Function_Replace("ds_grid_set", checked ? F_DsGridSet : F_DsGridSetUnchecked);
    Function_Replace("ds_grid_get", checked ? F_DsGridGet : F_DsGridGetUnchecked);
}

// ================================================================ native code

// Native code that fills and empties maps through the built-ins, so that
// what it reports is what the built-ins report.
namespace {
void CallBuiltin(PFUNC_BUILTIN routine, int argc, RValue* args)
{
    RValue result;
    RValue_SetUndefined(&result);
    routine(result, nullptr, nullptr, argc, args);
    RValue_Free(&result);
    for (int i = 0; i < argc; ++i) RValue_Free(&args[i]);
}

void AddThroughBuiltin(int32_t map, const char* key, const RValue& value, PFUNC_BUILTIN routine)
{
    RValue args[3];
    RValue_InitReal(&args[0], map);
    args[1].flags = 0;
    RValue_InitString(&args[1], key);
    args[2] = value;
    CallBuiltin(routine, 3, args);
}
}  // namespace

void DsMap_AddReal(int32_t map, const char* key, double real)
{
    RValue v;
    RValue_InitReal(&v, real);
    AddThroughBuiltin(map, key, v, F_DsMapAdd);
}

void DsMap_AddInt(int32_t map, const char* key, int32_t value) { DsMap_AddReal(map, key, value); }

void DsMap_AddInt64(int32_t map, const char* key, int64_t value)
{
    RValue v;
    RValue_InitInt64(&v, value);
    AddThroughBuiltin(map, key, v, F_DsMapAdd);
}

void DsMap_AddString(int32_t map, const char* key, const char* text)
{
    RValue v;
    v.flags = 0;
    RValue_InitString(&v, text);
    AddThroughBuiltin(map, key, v, F_DsMapAdd);
}

void DsMap_AddList(int32_t map, const char* key, int32_t list)
{
    RValue v;
    RValue_InitReal(&v, list);
    AddThroughBuiltin(map, key, v, F_DsMapAddList);
}

void DsMap_ClearIndex(int32_t map)
{
    RValue arg;
    RValue_InitReal(&arg, map);
    CallBuiltin(F_DsMapClear, 1, &arg);
}

void DsMap_DestroyIndex(int32_t map)
{
    RValue arg;
    RValue_InitReal(&arg, map);
    CallBuiltin(F_DsMapDestroy, 1, &arg);
}
