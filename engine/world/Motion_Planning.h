#pragma once
// Step-wise motion planning for one instance: straight-line steps towards a
// goal, potential-field steps that turn around obstacles, and the paths both
// plan by trying their steps ahead and putting the instance back. Obstacles
// are the instances of a target (-3 all: solid ones only unless checkall).
#include <cstdint>

class CInstance;
class CPath;

// The process-wide settings of the potential steps.
struct PotentialSettings {
    float maxRotation = 30;
    float rotationStep = 10;
    float ahead = 3;
    bool onSpot = true;
};
PotentialSettings& Motion_Potential();
// mp_potential_settings: each of the first three raised to at least 1.
void Motion_SetPotential(float maxRotation, float rotationStep, float ahead, bool onSpot);
void Motion_ResetPotential();

// Direction in degrees from (x1, y1) to (x2, y2), screen y pointing down.
float Motion_Direction(float x1, float y1, float x2, float y2);
bool Motion_PlaceFree(CInstance* caller, float x, float y, int32_t obj, bool checkall);

bool Motion_LinearStep(CInstance* caller, float xgoal, float ygoal, float stepsize, int32_t obj, bool checkall);
bool Motion_LinearPath(CInstance* caller, CPath* path, float xgoal, float ygoal, float stepsize, int32_t obj,
                       bool checkall);
bool Motion_PotentialStep(CInstance* caller, float xgoal, float ygoal, float stepsize, int32_t obj, bool checkall);
bool Motion_PotentialPath(CInstance* caller, CPath* path, float xgoal, float ygoal, float stepsize, float factor,
                          int32_t obj, bool checkall);
