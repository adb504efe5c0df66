// Test runs in the level editor's room: the stage that starts one, and the
// start itself. The level is played from the editor instances as they stand,
// unsaved: each becomes the record text a save would write, the play objects
// are made from those texts, a play-room controller stands at every player,
// and the editor controller leaves. The editor instances stay, untouched, for
// the controller that the end of the run brings back (Editor_TestRun_End.cpp).
#include <string>
#include <vector>

#include "bridge/Bridge_Units_Decl.h"
#include "editor/Editor_Glue.h"
#include "editor/Editor_TestRun.h"
#include "levels/Level_Glue.h"
#include "levels/Level_Instances.h"
#include "levels/Level_Records.h"
#include "runtime/Console.h"

using namespace bridge;
using play::Own;
using play::SetOwn;

namespace editor {

namespace {

const char* const kNoPlayerToTest[] = {"Necesitas un jugador para testear", "You need a player to test",
                                       "Você precisa de um jogador para testar"};

// The four values a play-room controller carries through the run for the
// controller that comes back at its end.
constexpr OwnName kCarriedToCamera[] = {OWN_obj_id_arr, OWN_init_obj_id_arr, OWN_type, OWN_lvl_pass};

CInstance* MakeCamera(CInstance* self, CInstance* player)
{
    CInstance* camera = play::Make(self, play::Var(player, VAR_x), play::Var(player, VAR_y), play::OBJ_CAMERA);
    if (camera)
        for (OwnName v : kCarriedToCamera) Own_Set(camera, v, Own_Ref(self, v));
    return camera;
}

}  // namespace

std::vector<std::string> TestRun_Snapshot(CInstance* self, CInstance** camera)
{
    std::vector<std::string> texts;
    const double n = play::Fn(self, FN_instance_number, {kToolObject});
    for (double i = 0; i < n; ++i) {
        CInstance* e = play::ById(play::Fn(self, FN_instance_find, {kToolObject, i}));
        if (!e) continue;
        if (LevelInstance_IsOfType(e, 1))
            if (CInstance* made = MakeCamera(self, e)) *camera = made;
        if (!LevelInstance_IsMarker(e)) texts.push_back(LevelInstance_RecordText(self, e));
    }
    return texts;
}

namespace {

double ObjectOf(CInstance* self, LevelRecord& r)
{
    Temp object;
    RValue* args[] = {r[REC_OBJ_TYPE]};
    lxs_Script_scr_detect_object(self, self, &object.value, 1, args);
    return object.Real();
}

// The hero takes its record's gravity and the second player's place, and the
// run's camera instead of the first one its Create event found.
void SetHero(CInstance* hero, LevelRecord& r, CInstance* camera)
{
    Own_Set(hero, OWN_grav, r[REC_GR]);
    levelglue::OwnSetPair(hero, OWN_player_2, r[REC_PLAYER_2_X], r[REC_PLAYER_2_Y]);
    Own_Set(hero, OWN_pant_div, r[REC_PANT_DIV]);
    Own_SetReal(hero, OWN_camera_id, camera ? play::Var(camera, VAR_id) : kNoone);
}

void SetLevelObject(CInstance* p, LevelRecord& r, bool ownDepth)
{
    if (!LevelRecord_Is(r.type, -1)) {
        LevelInstance_SetScaleAngle(p, r);
        if (!ownDepth) levelglue::BuiltinSet(p, VAR_depth, r[REC_DEPTH]);
    }
    if (LevelRecord_Is(r.type, 0)) Own_Set(p, OWN_ID, r[REC_ID]);
    LevelInstance_SetTyped(p, r);
    if (LevelInstance_OfType(r.type, {14, 15})) Own_Set(p, OWN_gr, r[REC_GR]);
}

// The record's play object at the record's depth, else the catalogue's
// depth of its type (-257 for the size record); a type the catalogue has no
// depth for keeps its object's own depth (*ownDepth).
CInstance* Create(CInstance* self, LevelRecord& r, bool* ownDepth)
{
    *ownDepth = r[REC_DEPTH]->Kind() == VALUE_UNDEFINED;
    Temp object(ObjectOf(self, r)), depth;
    RValue* objectArgs[] = {&object.value};
    if (*ownDepth) lxs_Script_object_get_depth(self, self, &depth.value, 1, objectArgs);
    return levelglue::CreateInstance(self, r[REC_X], r[REC_Y], *ownDepth ? &depth.value : r[REC_DEPTH],
                                     object.Real());
}

// One record text made into its play object; the size record sizes the room.
void MakePlayObject(CInstance* self, const std::string& text, CInstance* camera)
{
    LevelRecord r;
    std::string why;
    if (LevelRecord_Parse(text.c_str(), false, Own_Ref(self, OWN_dp), &r, &why) != RECORD_VALUES) {
        g_DebugConsole->Output("Test run: an editor instance is left out: %s\n", why.c_str());
        return;
    }
    bool ownDepth = false;
    CInstance* p = Create(self, r, &ownDepth);
    if (LevelRecord_Is(r.type, -1)) {
        levelglue::BuiltinSet(self, VAR_room_width, r[REC_X]);
        levelglue::BuiltinSet(self, VAR_room_height, r[REC_Y]);
    }
    if (!p) return;
    if (LevelRecord_Is(r.type, 1))
        SetHero(p, r, camera);
    else
        SetLevelObject(p, r, ownDepth);
}

}  // namespace

// Stage 1: the test button's request, two steps on.
void Chain_TestStart(CInstance* self)
{
    if (!play::Same(Own(self, OWN_player_nmb), 0)) {
        Temp r;
        lxs_Script_scr_start_new_test(self, self, &r.value, 0, nullptr);
        return;
    }
    Editor_SetStatus(self, kNoPlayerToTest);
    SetOwn(self, OWN_test, 0);
    SetOwn(self, OWN_start_opt, 1);
    play::SetOwnElement(self, OWN_timer, STAGE_CLOSING, 180);
}

}  // namespace editor

using namespace editor;

RValue* lxs_Script_scr_start_new_test(CInstance* self, CInstance* other, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_scr_start_new_test");
    (void)other;
    (void)argc;
    (void)args;
    StartResult(result);
    CInstance* camera = nullptr;
    const std::vector<std::string> snapshot = TestRun_Snapshot(self, &camera);
    frame.SetLine(1);
    for (const std::string& text : snapshot) MakePlayObject(self, text, camera);
    frame.SetLine(2);
    play::Destroy(self);
    return result;
}
