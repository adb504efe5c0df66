#include "world/Motion_Builtins.h"

#include "library/ds/Ds_Grid.h"
#include "runtime/Args.h"
#include "runtime/Error_Report.h"
#include "runtime/RValue.h"
#include "world/Instance.h"
#include "world/Instance_Commands.h"
#include "world/Instance_Walk.h"
#include "world/Motion_Grid.h"
#include "world/Motion_Planning.h"
#include "world/Object_Main.h"
#include "world/Path_Main.h"

namespace {
bool Count(int argc, int want, RValue& result) { return Args_Exact(kArgsGame, argc, want, nullptr, &result); }

void Answer(RValue& result, bool yes) { Result_SetReal(result, yes ? 1.0 : 0.0); }

// The *_path rows first need an existing path.
CPath* TargetPath(const RValue* args, int index)
{
    CPath* path = Path_Get(Arg_GetInt32(args, index));
    if (!path) Error_ReportRuntime("Trying to assign to a non-existing path.", false);
    return path;
}

CGrid* GridArg(const RValue* args) { return Grid_Get(Arg_GetInt32(args, 0)); }

// A step row: (xgoal, ygoal, stepsize, checkall) or (..., obj).
template <bool (*Step)(CInstance*, float, float, float, int32_t, bool)>
void StepRow(RValue& result, CInstance* self, const RValue* args, bool byObject)
{
    CInstance* caller = Instance_FromSelf(self);
    const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1), step = Arg_GetFloat(args, 2);
    const int32_t obj = byObject ? Arg_GetInt32(args, 3) : -3;
    const bool checkall = byObject ? false : Arg_GetBool(args, 3);
    if (caller) Answer(result, Step(caller, x, y, step, obj, checkall));
}
}  // namespace

// ---------------------------------------------------------------- linear and potential

void F_MpLinearStep(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 4, result));
    StepRow<Motion_LinearStep>(result, self, args, false);
}

void F_MpLinearStepObject(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 4, result));
    StepRow<Motion_LinearStep>(result, self, args, true);
}

void F_MpPotentialStep(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 4, result));
    StepRow<Motion_PotentialStep>(result, self, args, false);
}

void F_MpPotentialStepObject(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 4, result));
    StepRow<Motion_PotentialStep>(result, self, args, true);
}

namespace {
// (path, xgoal, ygoal, stepsize, checkall | obj)
void LinearPathRow(RValue& result, CInstance* self, const RValue* args, bool byObject)
{
    CPath* path = TargetPath(args, 0);
    CInstance* caller = Instance_FromSelf(self);
    if (!path || !caller) return;
    const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2), step = Arg_GetFloat(args, 3);
    const int32_t obj = byObject ? Arg_GetInt32(args, 4) : -3;
    const bool checkall = byObject ? false : Arg_GetBool(args, 4);
    Answer(result, Motion_LinearPath(caller, path, x, y, step, obj, checkall));
}

// (path, xgoal, ygoal, stepsize, factor, checkall | obj)
void PotentialPathRow(RValue& result, CInstance* self, const RValue* args, bool byObject)
{
    CPath* path = TargetPath(args, 0);
    CInstance* caller = Instance_FromSelf(self);
    if (!path || !caller) return;
    const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2), step = Arg_GetFloat(args, 3);
    const float factor = Arg_GetFloat(args, 4);
    const int32_t obj = byObject ? Arg_GetInt32(args, 5) : -3;
    const bool checkall = byObject ? false : Arg_GetBool(args, 5);
    Answer(result, Motion_PotentialPath(caller, path, x, y, step, factor, obj, checkall));
}
}  // namespace

void F_MpLinearPath(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 5, result));
    LinearPathRow(result, self, args, false);
}

void F_MpLinearPathObject(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 5, result));
    LinearPathRow(result, self, args, true);
}

void F_MpPotentialPath(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 6, result));
    PotentialPathRow(result, self, args, false);
}

void F_MpPotentialPathObject(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 6, result));
    PotentialPathRow(result, self, args, true);
}

void F_MpPotentialSettings(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 4, result));
    Motion_SetPotential(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetBool(args, 3));
}

// ---------------------------------------------------------------- grids

void F_MpGridCreate(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 6, result));
    Result_SetReal(result, Grid_Create(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2),
                                       Arg_GetInt32(args, 3), Arg_GetInt32(args, 4), Arg_GetInt32(args, 5)));
}

void F_MpGridDestroy(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1, result));
    Grid_Destroy(Arg_GetInt32(args, 0));
}

void F_MpGridClearAll(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1, result));
    if (CGrid* g = GridArg(args)) g->ClearAll();
}

void F_MpGridClearCell(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 3, result));
    if (CGrid* g = GridArg(args)) g->SetCell(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), CGrid::kFree);
}

void F_MpGridAddCell(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 3, result));
    if (CGrid* g = GridArg(args)) g->SetCell(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), CGrid::kBlocked);
}

namespace {
void RectangleRow(const RValue* args, int32_t value)
{
    if (CGrid* g = GridArg(args))
        g->SetRectangle(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3), Arg_GetInt32(args, 4),
                        value);
}

struct AddVisit {
    CGrid* grid;
    bool precise;
};

bool AddOne(CInstance* instance, void* context)
{
    auto* visit = static_cast<AddVisit*>(context);
    if (instance->IsActive()) visit->grid->AddInstance(instance, visit->precise);
    return true;
}
}  // namespace

void F_MpGridClearRectangle(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 5, result));
    RectangleRow(args, CGrid::kFree);
}

void F_MpGridAddRectangle(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 5, result));
    RectangleRow(args, CGrid::kBlocked);
}

// The instances of a target: all (-3), one instance by id, or an object's
// instances with its descendants'.
void F_MpGridAddInstances(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 3, result));
    CGrid* g = GridArg(args);
    if (!g) return;
    const int32_t target = Arg_GetInt32(args, 1);
    AddVisit visit{g, Arg_GetBool(args, 2)};
    if (target == -3) {
        Instance_ForEachInRoom(AddOne, &visit);
    } else if (target == -1 || target >= 100000) {
        CInstance* one = target == -1 ? Instance_FromSelf(self) : Instance_FindById(target);
        if (one) AddOne(one, &visit);
    } else {
        Object_ForEachInstance(target, AddOne, &visit);
    }
}

void F_MpGridGetCell(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 3, result));
    const CGrid* g = GridArg(args);
    Result_SetReal(result, g ? g->GetCell(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2)) : -1);
}

void F_MpGridPath(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 7, result));
    CPath* path = TargetPath(args, 1);
    if (!path) return;
    CGrid* g = GridArg(args);
    if (!g) return;
    Answer(result, g->FindPath(path, Arg_GetInt32(args, 2), Arg_GetInt32(args, 3), Arg_GetInt32(args, 4),
                               Arg_GetInt32(args, 5), Arg_GetBool(args, 6)));
}

void F_MpGridDraw(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1, result));
    Grid_Draw(GridArg(args));
}

// Registered with one argument; its calls carry the source and destination.
void F_MpGridToDsGrid(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2, result));
    const CGrid* g = GridArg(args);
    CDS_Grid* ds = g_DsGrids.Get(Arg_GetInt32(args, 1));
    if (!g || !ds) {
        Error_ReportRuntime("Invalid source or destination grid", false);
        return;
    }
    if (ds->m_width != g->HCells() || ds->m_height != g->VCells()) {
        Error_ReportRuntime("Error, grid sizes do not match (mp_grid_to_ds_grid) ", false);
        return;
    }
    for (int32_t h = 0; h < g->HCells(); ++h) {
        for (int32_t v = 0; v < g->VCells(); ++v) {
            RValue value;
            RValue_InitReal(&value, g->GetCell(h, v));
            ds->SetCell(h, v, &value);
        }
    }
}
