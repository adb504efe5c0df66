#pragma once
// The skeleton runtime: texture atlases, skeleton data read from JSON, posed
// skeletons with bones, slots, skins and attachments, IK, transform and path
// constraints, animations mixed on tracks, clipping and bounding polygons. Skeletal sprites and instances are
// built on these operations, which keep the names of the runtime interface
// the sprites were designed against (sp* types and spType_verb functions).
// The skeleton data is y-up; with y-down set, world y is mirrored so the
// skeleton appears upright in the engine's y-down room.
#include <cstdint>
#include <string>
#include <vector>

// ---- atlas ----------------------------------------------------------------

struct spAtlas;

struct spAtlasPage {
    std::string name;
    int width = 0, height = 0;
    // The engine texture id of the page (-1 without one), set by the texture hook.
    void* rendererObject = nullptr;
    int textureId = -1;
    spAtlas* atlas = nullptr;
};

struct spAtlasRegion {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
    float u = 0, v = 0, u2 = 0, v2 = 0;
    int offsetX = 0, offsetY = 0, originalWidth = 0, originalHeight = 0;
    int index = -1;
    // Stored turned 90 degrees clockwise in the page.
    bool rotate = false;
    spAtlasPage* page = nullptr;
};

struct spAtlas {
    std::vector<spAtlasPage*> pages;
    std::vector<spAtlasRegion*> regions;
    void* rendererObject = nullptr;
};

// Reads an atlas text; null when it is malformed. Every page is handed to
// _spAtlasPage_createTexture in page order, its path being dir + page name.
spAtlas* spAtlas_create(const char* data, int length, const char* dir, void* rendererObject);
void spAtlas_dispose(spAtlas* atlas);
spAtlasRegion* spAtlas_findRegion(const spAtlas* atlas, const char* name);
spAtlasPage* spAtlasPage_create(spAtlas* atlas, const char* name);
spAtlasRegion* spAtlasRegion_create();

// Provided by the engine (the sprite glue): makes and frees a page's texture.
void _spAtlasPage_createTexture(spAtlasPage* page, const char* path);
void _spAtlasPage_disposeTexture(spAtlasPage* page);

// ---- colours and data -----------------------------------------------------

struct spBone;

struct spColor {
    float r = 1, g = 1, b = 1, a = 1;
};

enum spBlendMode { SP_BLEND_MODE_NORMAL = 0, SP_BLEND_MODE_ADDITIVE, SP_BLEND_MODE_MULTIPLY, SP_BLEND_MODE_SCREEN };

// What a bone's axes take from its parent's world transform. Its origin
// always follows the parent whole; the axes keep the parent's rotation,
// scale and reflection as the mode names them, within the skeleton's own
// placement (its mirroring and y-down flip reach every bone).
enum spTransformMode {
    SP_TRANSFORMMODE_NORMAL,
    SP_TRANSFORMMODE_ONLYTRANSLATION,
    SP_TRANSFORMMODE_NOROTATIONORREFLECTION,
    SP_TRANSFORMMODE_NOSCALE,
    SP_TRANSFORMMODE_NOSCALEORREFLECTION
};

struct spBoneData {
    int index = 0;
    std::string name;
    spBoneData* parent = nullptr;
    float length = 0, x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    spTransformMode transformMode = SP_TRANSFORMMODE_NORMAL;
    // Posed only while the skeleton's skin lists the bone.
    bool skinRequired = false;
};

struct spSlotData {
    int index = 0;
    std::string name;
    spBoneData* boneData = nullptr;
    std::string attachmentName;
    bool hasAttachmentName = false;
    spColor color;
    spColor darkColor;
    bool hasDarkColor = false;
    spBlendMode blendMode = SP_BLEND_MODE_NORMAL;
};

struct spEventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

struct spEvent {
    const spEventData* data = nullptr;
    float time = 0;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
    bool hasString = false;
};

enum spAttachmentType {
    SP_ATTACHMENT_REGION,
    SP_ATTACHMENT_BOUNDING_BOX,
    SP_ATTACHMENT_MESH,
    SP_ATTACHMENT_CLIPPING,
    SP_ATTACHMENT_POINT,
    SP_ATTACHMENT_PATH,
};

struct spAttachment {
    std::string name;
    spAttachmentType type = SP_ATTACHMENT_REGION;
    virtual ~spAttachment() = default;
};

struct spRegionAttachment : spAttachment {
    std::string path;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
    spColor color;
    float offset[8] = {};
    float uvs[8] = {};
    spAtlasRegion* region = nullptr;
};

// Vertices local to one bone (bones empty), or weighted over several bones:
// per vertex a bone count, then (bone index, x, y, weight) for each.
struct spVertexAttachment : spAttachment {
    std::vector<int> bones;
    std::vector<float> vertices;
    int worldVerticesLength = 0;
};

struct spBoundingBoxAttachment : spVertexAttachment {};

struct spMeshAttachment : spVertexAttachment {
    std::string path;
    std::vector<float> regionUVs, uvs;
    std::vector<unsigned short> triangles;
    spColor color;
    spAtlasRegion* region = nullptr;
    // A linked mesh: the parent's geometry on its own region; with
    // inheritDeform the parent's deform keys move it too.
    spMeshAttachment* parentMesh = nullptr;
    bool inheritDeform = false;
};
// The attachment whose deform keys apply to a, which is a itself unless a is
// a linked mesh that inherits its parent's.
const spVertexAttachment* spVertexAttachment_deformSource(const spAttachment* a);
bool spAttachment_isVertex(const spAttachment* a);

struct spClippingAttachment : spVertexAttachment {
    spSlotData* endSlot = nullptr;
};

// A position and direction on a bone, for scripts to place things at.
struct spPointAttachment : spAttachment {
    float x = 0, y = 0, rotation = 0;
    spColor color;
};
void spPointAttachment_computeWorldPosition(const spPointAttachment* self, const spBone* bone, float* x, float* y);
// Degrees, measured like the bone's world angle (atan2 of its world x axis).
float spPointAttachment_computeWorldRotation(const spPointAttachment* self, const spBone* bone);

// Cubic Bezier curves through the vertices, each point stored as (in handle,
// point, out handle); lengths holds the setup length at the end of each curve.
struct spPathAttachment : spVertexAttachment {
    std::vector<float> lengths;
    bool closed = false, constantSpeed = true;
    spColor color;
};

struct spSkinEntry {
    int slotIndex;
    std::string name;
    spAttachment* attachment;
};

struct spIkConstraintData;
struct spTransformConstraintData;
struct spPathConstraintData;

struct spSkin {
    std::string name;
    std::vector<spSkinEntry> entries;
    // The skin-required bones and constraints this skin switches on.
    std::vector<const spBoneData*> bones;
    std::vector<const spIkConstraintData*> ikConstraints;
    std::vector<const spTransformConstraintData*> transformConstraints;
    std::vector<const spPathConstraintData*> pathConstraints;
};
spAttachment* spSkin_getAttachment(const spSkin* skin, int slotIndex, const char* name);

struct spSkeleton;
struct spAnimation;
struct spTimeline;

struct spAnimation {
    std::string name;
    float duration = 0;
    std::vector<spTimeline*> timelines;
};

// ---- constraints (setup data) ----------------------------------------------

// Turns one bone, or a parent and its child, so the chain's tip reaches the
// target bone.
struct spIkConstraintData {
    std::string name;
    int order = 0;
    bool skinRequired = false;
    std::vector<spBoneData*> bones;
    spBoneData* target = nullptr;
    int bendDirection = 1;
    bool compress = false, stretch = false, uniform = false;
    float mix = 1, softness = 0;
};

// Moves the bones toward the target bone's transform plus the offsets.
struct spTransformConstraintData {
    std::string name;
    int order = 0;
    bool skinRequired = false;
    std::vector<spBoneData*> bones;
    spBoneData* target = nullptr;
    float rotateMix = 1, translateMix = 1, scaleMix = 1, shearMix = 1;
    float offsetRotation = 0, offsetX = 0, offsetY = 0, offsetScaleX = 0, offsetScaleY = 0, offsetShearY = 0;
    bool relative = false, local = false;
};

enum spPositionMode { SP_POSITION_MODE_FIXED, SP_POSITION_MODE_PERCENT };
enum spSpacingMode { SP_SPACING_MODE_LENGTH, SP_SPACING_MODE_FIXED, SP_SPACING_MODE_PERCENT };
enum spRotateMode { SP_ROTATE_MODE_TANGENT, SP_ROTATE_MODE_CHAIN, SP_ROTATE_MODE_CHAIN_SCALE };

// Places the bones one after another along the path attachment of a slot.
struct spPathConstraintData {
    std::string name;
    int order = 0;
    bool skinRequired = false;
    std::vector<spBoneData*> bones;
    spSlotData* target = nullptr;
    spPositionMode positionMode = SP_POSITION_MODE_PERCENT;
    spSpacingMode spacingMode = SP_SPACING_MODE_LENGTH;
    spRotateMode rotateMode = SP_ROTATE_MODE_TANGENT;
    float offsetRotation = 0, position = 0, spacing = 0, rotateMix = 1, translateMix = 1;
};

struct spSkeletonData {
    std::vector<spBoneData*> bones;
    std::vector<spSlotData*> slots;
    std::vector<spSkin*> skins;
    spSkin* defaultSkin = nullptr;
    std::vector<spEventData*> events;
    std::vector<spAnimation*> animations;
    std::vector<spIkConstraintData*> ikConstraints;
    std::vector<spTransformConstraintData*> transformConstraints;
    std::vector<spPathConstraintData*> pathConstraints;
};
void spSkeletonData_dispose(spSkeletonData* data);
spBoneData* spSkeletonData_findBone(const spSkeletonData* data, const char* name);
spSlotData* spSkeletonData_findSlot(const spSkeletonData* data, const char* name);
int spSkeletonData_findSlotIndex(const spSkeletonData* data, const char* name);
spSkin* spSkeletonData_findSkin(const spSkeletonData* data, const char* name);
spEventData* spSkeletonData_findEvent(const spSkeletonData* data, const char* name);
spAnimation* spSkeletonData_findAnimation(const spSkeletonData* data, const char* name);
spIkConstraintData* spSkeletonData_findIkConstraint(const spSkeletonData* data, const char* name);
spTransformConstraintData* spSkeletonData_findTransformConstraint(const spSkeletonData* data, const char* name);
spPathConstraintData* spSkeletonData_findPathConstraint(const spSkeletonData* data, const char* name);

// ---- the JSON reader and attachment loading ------------------------------

struct spAttachmentLoader {
    spAtlas* atlas = nullptr;
    std::string error;
};
spAttachmentLoader* spAtlasAttachmentLoader_create(spAtlas* atlas);
void spAttachmentLoader_dispose(spAttachmentLoader* loader);
// An attachment of any kind; a region or mesh takes its atlas region by path
// (null and an error when the atlas lacks it).
spAttachment* spAttachmentLoader_createAttachment(spAttachmentLoader* loader, spSkin* skin, spAttachmentType type,
                                                  const char* name, const char* path);
void spAttachment_dispose(spAttachment* attachment);

struct spSkeletonJson {
    spAttachmentLoader* loader = nullptr;
    float scale = 1;
    std::string error;
};
spSkeletonJson* spSkeletonJson_create(spAtlas* atlas);
void spSkeletonJson_dispose(spSkeletonJson* json);
// The skeleton data of a JSON text, or null with the reason in json->error.
spSkeletonData* spSkeletonJson_readSkeletonData(spSkeletonJson* json, const char* text);

// ---- posed skeletons -------------------------------------------------------

void spBone_setYDown(bool yDown);
bool spBone_isYDown();

struct spBone {
    const spBoneData* data = nullptr;
    spSkeleton* skeleton = nullptr;
    spBone* parent = nullptr;
    // The local pose the animation sets.
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    // The local pose after the constraints, which the world transform is made of.
    float ax = 0, ay = 0, appliedRotation = 0, ascaleX = 1, ascaleY = 1, ashearX = 0, ashearY = 0;
    float a = 1, b = 0, worldX = 0, c = 0, d = 1, worldY = 0;
    bool active = true;
};
void spBone_setToSetupPose(spBone* bone);
// The world transform from the given local values, which become the applied ones.
void spBone_updateWorldTransformWith(spBone* bone, float x, float y, float rotation, float scaleX, float scaleY,
                                     float shearX, float shearY);
// The applied local values that give the bone's current world transform.
void spBone_updateAppliedTransform(spBone* bone);
// The matrix and origin that place the bone's local values in the world: its
// parent's world transform, or the skeleton's for the root.
void spBone_parentTransform(const spBone* bone, float m[6]);
// The matrix that places the bone's local axes (its rotation, scale and
// shear) in the world: its parent's world axes less what the bone's
// transform mode leaves out. The same as the parent transform's matrix for a
// bone that inherits fully.
void spBone_inheritedAxes(const spBone* bone, float m[4]);
void spBone_worldToLocal(const spBone* bone, float worldX, float worldY, float* localX, float* localY);
void spBone_localToWorld(const spBone* bone, float localX, float localY, float* worldX, float* worldY);
float spBone_getWorldRotationX(const spBone* bone);
float spBone_getWorldScaleX(const spBone* bone);

struct spSlot {
    const spSlotData* data = nullptr;
    spBone* bone = nullptr;
    spColor color;
    spColor darkColor;
    bool hasDarkColor = false;
    spAttachment* attachment = nullptr;
    // Deform offsets of the current vertex attachment (empty: none).
    std::vector<float> deform;
};
void spSlot_setAttachment(spSlot* slot, spAttachment* attachment);
void spSlot_setToSetupPose(spSlot* slot);

struct spIkConstraint {
    const spIkConstraintData* data = nullptr;
    std::vector<spBone*> bones;
    spBone* target = nullptr;
    int bendDirection = 1;
    bool compress = false, stretch = false;
    float mix = 1, softness = 0;
    bool active = true;
};

struct spTransformConstraint {
    const spTransformConstraintData* data = nullptr;
    std::vector<spBone*> bones;
    spBone* target = nullptr;
    float rotateMix = 1, translateMix = 1, scaleMix = 1, shearMix = 1;
    bool active = true;
};

struct spPathConstraint {
    const spPathConstraintData* data = nullptr;
    std::vector<spBone*> bones;
    spSlot* target = nullptr;
    float position = 0, spacing = 0, rotateMix = 1, translateMix = 1;
    bool active = true;
};

// One constraint in the order the skeleton applies them.
struct spConstraintRef {
    enum Kind : uint8_t { IK, TRANSFORM, PATH } kind;
    int index;
};

struct spSkeleton {
    const spSkeletonData* data = nullptr;
    std::vector<spBone*> bones;
    std::vector<spSlot*> slots;
    std::vector<spSlot*> drawOrder;
    std::vector<spIkConstraint*> ikConstraints;
    std::vector<spTransformConstraint*> transformConstraints;
    std::vector<spPathConstraint*> pathConstraints;
    std::vector<spConstraintRef> constraintOrder;
    spSkin* skin = nullptr;
    spColor color;
    float x = 0, y = 0, scaleX = 1, scaleY = 1;
    spBone* root = nullptr;
};
spSkeleton* spSkeleton_create(const spSkeletonData* data);
void spSkeleton_dispose(spSkeleton* skeleton);
// Bones from their local pose, parents first, then each active constraint in
// the data's order, each followed by the bones below the ones it moved.
void spSkeleton_updateWorldTransform(spSkeleton* skeleton);
// Bones and constraints back to their setup values.
void spSkeleton_setBonesToSetupPose(spSkeleton* skeleton);
void spSkeleton_setSlotsToSetupPose(spSkeleton* skeleton);
// The named skin (null: none); attachments of the old skin that the new one
// also has are swapped over, and with no old skin the setup attachments are
// taken from the new one. False when the name is unknown.
bool spSkeleton_setSkinByName(spSkeleton* skeleton, const char* name);
void spSkeleton_setSkin(spSkeleton* skeleton, spSkin* skin);
spAttachment* spSkeleton_getAttachmentForSlotIndex(const spSkeleton* skeleton, int slotIndex, const char* name);
spBone* spSkeleton_findBone(const spSkeleton* skeleton, const char* name);
spSlot* spSkeleton_findSlot(const spSkeleton* skeleton, const char* name);
spIkConstraint* spSkeleton_findIkConstraint(const spSkeleton* skeleton, const char* name);
spTransformConstraint* spSkeleton_findTransformConstraint(const spSkeleton* skeleton, const char* name);
spPathConstraint* spSkeleton_findPathConstraint(const spSkeleton* skeleton, const char* name);

// ---- constraints (Skeleton_Constraints.cpp, Skeleton_Path.cpp) --------------

void spIkConstraint_apply(spIkConstraint* self);
void spTransformConstraint_apply(spTransformConstraint* self);
void spPathConstraint_apply(spPathConstraint* self);
// Points along a path attachment's world curves at world distances from its
// start: x, y and the tangent angle in radians per distance. Past an open
// path's ends the points carry on along the end tangents; a closed path
// wraps round.
void spPathAttachment_pointsAt(const spPathAttachment* path, const spSlot* slot, const std::vector<float>& distances,
                               std::vector<float>* out);
// The world length of a path attachment's curves.
float spPathAttachment_worldLength(const spPathAttachment* path, const spSlot* slot);

// Region corners in the order bottom-left, top-left, top-right, bottom-right
// of the picture, as x, y pairs.
void spRegionAttachment_setUVs(spRegionAttachment* self, float u, float v, float u2, float v2, bool rotate);
void spRegionAttachment_updateOffset(spRegionAttachment* self);
void spRegionAttachment_computeWorldVertices(const spRegionAttachment* self, const spBone* bone, float* out,
                                             int offset, int stride);
// Vertices [start, start + count) of the attachment (count in floats) posed on
// the slot's bone or, weighted, on its skeleton's bones.
void spVertexAttachment_computeWorldVertices(const spVertexAttachment* self, const spSlot* slot, int start, int count,
                                             float* out, int offset, int stride);

// ---- animation -------------------------------------------------------------

struct spAnimationStateData {
    const spSkeletonData* skeletonData = nullptr;
    float defaultMix = 0;
    struct Mix {
        const spAnimation* from;
        const spAnimation* to;
        float duration;
    };
    std::vector<Mix> mixes;
};
spAnimationStateData* spAnimationStateData_create(const spSkeletonData* data);
void spAnimationStateData_dispose(spAnimationStateData* data);
void spAnimationStateData_setMix(spAnimationStateData* data, const spAnimation* from, const spAnimation* to,
                                 float duration);
// False when either name is not an animation of the data.
bool spAnimationStateData_setMixByName(spAnimationStateData* data, const char* from, const char* to, float duration);
float spAnimationStateData_getMix(const spAnimationStateData* data, const spAnimation* from, const spAnimation* to);

struct spTrackEntry {
    spAnimation* animation = nullptr;
    int trackIndex = 0;
    bool loop = false;
    float trackTime = 0;
    // The track time at the last apply (-1 before the first, so keys at 0 fire).
    float trackLast = -1;
    float mixTime = 0, mixDuration = 0;
    spTrackEntry* mixingFrom = nullptr;
};

enum spEventType {
    SP_ANIMATION_START = 0,
    SP_ANIMATION_INTERRUPT,
    SP_ANIMATION_END,
    SP_ANIMATION_COMPLETE,
    SP_ANIMATION_DISPOSE,
    SP_ANIMATION_EVENT
};

struct spAnimationState;
typedef void (*spAnimationStateListener)(spAnimationState* state, spEventType type, spTrackEntry* entry,
                                         spEvent* event);

struct spAnimationState {
    spAnimationStateData* data = nullptr;
    std::vector<spTrackEntry*> tracks;
    spAnimationStateListener listener = nullptr;
    void* rendererObject = nullptr;
    float timeScale = 1;
};
spAnimationState* spAnimationState_create(spAnimationStateData* data);
void spAnimationState_dispose(spAnimationState* state);
spTrackEntry* spAnimationState_setAnimation(spAnimationState* state, int trackIndex, spAnimation* animation, bool loop);
spTrackEntry* spAnimationState_setAnimationByName(spAnimationState* state, int trackIndex, const char* name, bool loop);
void spAnimationState_clearTrack(spAnimationState* state, int trackIndex);
spTrackEntry* spAnimationState_getCurrent(const spAnimationState* state, int trackIndex);
void spAnimationState_update(spAnimationState* state, float delta);
// Poses the skeleton from every track (mixing from the previous animation of a
// track over its mix duration) and fires the keyed events passed since the
// last apply through the listener (kind SP_ANIMATION_EVENT).
void spAnimationState_apply(spAnimationState* state, spSkeleton* skeleton);

// One keyed property of an animation. Keys are sorted by time; the curve of a
// key shapes the way to the next one.
struct spCurve {
    enum Kind : uint8_t { LINEAR, STEPPED, BEZIER } kind = LINEAR;
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;
};
float spCurve_apply(const spCurve& curve, float percent);

enum spTimelineType {
    SP_TIMELINE_ROTATE,
    SP_TIMELINE_TRANSLATE,
    SP_TIMELINE_SCALE,
    SP_TIMELINE_SHEAR,
    SP_TIMELINE_ATTACHMENT,
    SP_TIMELINE_COLOR,
    SP_TIMELINE_TWOCOLOR,
    SP_TIMELINE_DEFORM,
    SP_TIMELINE_DRAWORDER,
    SP_TIMELINE_EVENT,
    SP_TIMELINE_IKCONSTRAINT,
    SP_TIMELINE_TRANSFORMCONSTRAINT,
    SP_TIMELINE_PATHCONSTRAINTPOSITION,
    SP_TIMELINE_PATHCONSTRAINTSPACING,
    SP_TIMELINE_PATHCONSTRAINTMIX
};

struct spTimeline {
    spTimelineType type = SP_TIMELINE_ROTATE;
    // The bone, slot or constraint index the timeline keys.
    int index = 0;
    std::vector<float> times;
    // Per key: the values (1 rotate; 2 translate, scale, shear; 4 colour;
    // 7 two-colour; for deform the key's whole offset list; IK: mix,
    // softness, bend direction, compress, stretch; transform: the four mixes;
    // path: 1 position or spacing, 2 mixes).
    int valuesPerKey = 0;
    std::vector<float> values;
    std::vector<spCurve> curves;
    // Attachment keys (empty name with hasName false: none), deform keys' attachment.
    std::vector<std::string> names;
    std::vector<char> hasName;
    spVertexAttachment* attachment = nullptr;
    // Draw-order keys: the slot order at each key (empty: the setup order).
    std::vector<std::vector<int>> drawOrders;
    std::vector<spEvent*> events;
};
void spTimeline_dispose(spTimeline* timeline);

// Poses the skeleton at a time, keyed events passed since lastTime appended to
// events (null: none wanted); alpha mixes from the current pose (1: replace).
void spAnimation_apply(const spAnimation* animation, spSkeleton* skeleton, float lastTime, float time, bool loop,
                       std::vector<spEvent*>* events, float alpha);

// ---- clipping and bounds -------------------------------------------------

struct spSkeletonClipping {
    spClippingAttachment* clipAttachment = nullptr;
    // Convex parts of the clipping polygon, each counter-clockwise (x, y pairs).
    std::vector<std::vector<float>> convexParts;
    std::vector<float> clippedVertices, clippedUVs;
    std::vector<unsigned short> clippedTriangles;
};
spSkeletonClipping* spSkeletonClipping_create();
void spSkeletonClipping_dispose(spSkeletonClipping* clipping);
// Starts clipping with the attachment's polygon; returns the part count.
int spSkeletonClipping_clipStart(spSkeletonClipping* self, spSlot* slot, spClippingAttachment* clip);
void spSkeletonClipping_clipEnd(spSkeletonClipping* self, spSlot* slot);
void spSkeletonClipping_clipEnd2(spSkeletonClipping* self);
bool spSkeletonClipping_isClipping(const spSkeletonClipping* self);
// Clips the triangles (indices into vertices and uvs, stride 2) into
// clippedVertices, clippedUVs and clippedTriangles.
void spSkeletonClipping_clipTriangles(spSkeletonClipping* self, const float* vertices, int verticesLength,
                                      const unsigned short* triangles, int trianglesLength, const float* uvs,
                                      int stride);
// Splits a simple polygon (x, y pairs) into convex counter-clockwise parts.
std::vector<std::vector<float>> spSkeletonClipping_decompose(const std::vector<float>& polygon);

struct spSkeletonBounds {
    std::vector<spBoundingBoxAttachment*> boundingBoxes;
    std::vector<std::vector<float>> polygons;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
};
spSkeletonBounds* spSkeletonBounds_create();
void spSkeletonBounds_dispose(spSkeletonBounds* bounds);
void spSkeletonBounds_update(spSkeletonBounds* self, const spSkeleton* skeleton, bool updateAabb);
// The bounding box whose polygon holds the point (even-odd), or null.
spBoundingBoxAttachment* spSkeletonBounds_containsPoint(const spSkeletonBounds* self, float x, float y);
// The bounding box whose polygon an edge of crosses the segment, or null.
spBoundingBoxAttachment* spSkeletonBounds_intersectsSegment(const spSkeletonBounds* self, float x1, float y1, float x2,
                                                            float y2);
