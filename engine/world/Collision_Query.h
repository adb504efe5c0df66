#pragma once
// Which instances occupy a shape or a place. Targets: -3 every instance,
// 100000 and above an instance id, any other value an object index with its
// descendants (self and other keywords match nothing here). Destroyed and
// deactivated instances never count, except that the scans of place_free and
// place_empty without the tree still see an instance deactivated since the
// active lists were last updated.
//
// Each query that can name a rectangle uses the collision tree when it is in
// use; its results then come in the tree's search order, else in the order of
// the room's or the object's instance list. A list form (non-null `hits`)
// collects every hit in that order and answers the first.
#include <cstdint>

#include "world/Instance_Pending.h"

class CInstance;
class CDS_List;

enum CollisionQueryPlan : int32_t {
    QUERY_LINEAR = 0,   // walk the room's or the object's list, or look the id up
    QUERY_TREE = 1,     // search the tree
    QUERY_NOTHING = 2,  // nothing can be found
};

// How a tree-capable query runs for the target; objects first named here get
// their instances into the tree.
CollisionQueryPlan CollisionTree_PrepareQuery(int32_t target);

CInstance* Collision_QueryPoint(CInstance* caller, float x, float y, int32_t target, bool precise, bool notMe,
                                InstanceArray* hits);
CInstance* Collision_QueryRectangle(CInstance* caller, float x1, float y1, float x2, float y2, int32_t target,
                                    bool precise, bool notMe, InstanceArray* hits);
// The ellipse inscribed in the rectangle (circles too).
CInstance* Collision_QueryEllipse(CInstance* caller, float x1, float y1, float x2, float y2, int32_t target,
                                  bool precise, bool notMe, InstanceArray* hits);
CInstance* Collision_QueryLine(CInstance* caller, float x1, float y1, float x2, float y2, int32_t target,
                               bool precise, bool notMe, InstanceArray* hits);

// The instances containing the point (precise masks tested).
CInstance* Instance_Position(float x, float y, int32_t target, InstanceArray* hits);
// The instances the caller would meet placed at (x, y); the caller keeps its place.
CInstance* Instance_Place(CInstance* caller, float x, float y, int32_t target, InstanceArray* hits);
bool Place_Empty(CInstance* caller, float x, float y, int32_t target);
// No solid instance meets the caller placed at (x, y).
bool Place_Free(CInstance* caller, float x, float y);
bool Place_Meeting(CInstance* caller, int32_t target, float x, float y);
bool Position_Meeting(float x, float y, int32_t target);
// No instance at all contains the point.
bool Position_Empty(float x, float y);
// Destroys (with events) every instance containing the point.
void Position_Destroy(float x, float y);
// Changes every instance containing the point into the object.
void Position_Change(float x, float y, int32_t objectIndex, bool performEvents);
bool Place_Snapped(const CInstance* caller, double hsnap, double vsnap);

// Appends the ids of the hits to the ds_list: in collection order, or
// ordered by squared distance from (refX, refY). Answers the number of hits.
// The hits are reordered in place when ordered.
int32_t Instance_FillList(InstanceArray* hits, CDS_List* list, float refX, float refY, bool ordered);
