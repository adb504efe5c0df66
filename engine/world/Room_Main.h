#pragma once
// Rooms: a template per room of the game data and a live room per entered
// room, with its settings, legacy backgrounds, views, instance and tile
// records, its instances and its live legacy tiles.
#include <cstdint>

#include "runtime/GC_Main.h"
#include "world/Instance.h"

class CCode;

struct RoomBackground {
    bool visible = false;
    bool foreground = false;
    int32_t index = -1;
    float x = 0, y = 0;
    bool tileH = true, tileV = true;
    float hspeed = 0, vspeed = 0;
    float xscale = 1, yscale = 1;
    uint32_t blend = 0xFFFFFF;
    float alpha = 1;
};

struct RoomView {
    bool visible = false;
    float x = 0, y = 0, width = 640, height = 480;
    int32_t portX = 0, portY = 0, portWidth = 640, portHeight = 480;
    float angle = 0;
    int32_t borderX = 32, borderY = 32;
    int32_t speedX = -1, speedY = -1;
    int32_t object = -1;
    int32_t surfaceId = -1;
    int32_t cameraId = -1;
};

// An instance record of a room, as read from the data file; the code fields
// hold code-table slots (-1: no code).
struct RoomInstanceRecord {
    int32_t x, y;
    int32_t object;
    int32_t id;
    int32_t creationSlot;
    float xscale, yscale;
    float imageSpeed;
    int32_t imageIndex;
    uint32_t colour;
    float rotation;
    int32_t preCreateSlot;
};

struct RoomTileRecord {
    int32_t x, y;
    int32_t background;
    int32_t left, top, width, height;
    int32_t depth;
    int32_t id;
    float xscale, yscale;
    uint32_t colour;
};

struct RoomTile {
    float x, y;
    int32_t background;
    int32_t left, top, width, height;
    float depth;
    int32_t id;
    float xscale, yscale;
    uint32_t blend;
    float alpha;
    bool visible;
};

// The instance and tile records of a room: shared by a template and its live
// rooms, private to rooms made by room_add and room_duplicate.
struct RoomRecords {
    RoomInstanceRecord* instances = nullptr;
    int32_t instanceCount = 0;
    RoomTileRecord* tiles = nullptr;
    int32_t tileCount = 0;
    int32_t speed = 30;
    bool hasInstanceList = false;
    bool hasTileList = false;
};

class CPhysicsWorld;

class CRoom {
public:
    CRoom();
    ~CRoom();
    CRoom(const CRoom&) = delete;
    CRoom& operator=(const CRoom&) = delete;
    static void* operator new(size_t size);
    static void operator delete(void* p);

    // Back to the defaults; deletes the room's instances and live tiles.
    void Init();
    void DeleteActiveInstances();
    void DeleteDeactivatedInstances();
    // Fills this room from a source: settings, views and backgrounds, the
    // source's records (shared, or copied when this room owns its records),
    // with createInstances its instances in record order, then copies of the
    // source's own instances.
    void CreateFromData(CRoom* source, bool clear, bool createInstances);
    // instance_create: a new instance with the next id, added to the room.
    CInstance* CreateInstance(float x, float y, int32_t objectIndex);
    CInstance* CreateInstanceAtDepth(float x, float y, int32_t depth, int32_t objectIndex);
    // An instance made elsewhere joins the room.
    void AddExistingInstance(CInstance* instance);
    void UnlinkInstance(CInstance* instance);
    // Deletes the instances marked for destruction.
    void RemoveDeadInstances();
    // Moves instances whose deactivated flag changed between the two lists.
    void UpdateActivation();
    // Clean Up for every persistent active instance (game end).
    void CleanUpPersistent();
    // The legacy background slots move by their speeds (last stage of a step).
    void ScrollBackgrounds();
    void SetName(const char* text);
    // room_instance_add: a record with no creation code; answers its id.
    int32_t AddInstanceToData(float x, float y, int32_t objectIndex);
    // The room's own record (room_add, room_duplicate).
    void MakeOwnRecords(const RoomRecords* from);

    // ---- legacy tiles (Room_Tiles.cpp). A tile layer is the tiles of one
    // depth; a tile's rectangle is half-open, its left and top edges inside.
    // Appends a live tile with the next tile id; answers its index.
    int32_t AddTile(const RoomTile& tile);
    // The index of the tile with that id, or -1; the cached last hit first.
    int32_t FindTile(int32_t id);
    void DeleteTile(int32_t index);
    void DeleteTilesAtDepth(float depth);
    void DeleteTilesAtPoint(float depth, float x, float y);
    // Of the tiles of the depth holding the point, the one whose centre is
    // nearest (the earlier of equals); its index or -1.
    int32_t FindTileAtPoint(float depth, float x, float y);
    void ShiftTiles(float depth, float dx, float dy);
    void ShowTiles(float depth);
    void HideTiles(float depth);
    void SetTileDepth(float depth, float newDepth);
    // room_tile_add: a tile record with the next tile id in the room's own
    // records; answers the id.
    int32_t AddTileToData(int32_t background, int32_t left, int32_t top, int32_t width, int32_t height, int32_t x,
                          int32_t y, int32_t depth, float xscale, float yscale, uint32_t colour);
    // room_tile_clear: no tile records any more.
    void ClearTileData();

    int32_t m_lastFoundTile = -1;
    char* m_caption = nullptr;
    char* m_codeText = nullptr;     // room_set_code's text, kept as given
    int32_t m_speed = 30;         // steps per second wanted (legacy games)
    int32_t m_width = 640, m_height = 480;
    bool m_persistent = false;
    uint32_t m_colour = 0xC0C0C0;
    bool m_showColour = true;
    RoomBackground m_backgrounds[8];
    bool m_viewsEnabled = false;
    bool m_clearWindow = false;
    bool m_clearDisplay = false;
    RoomView m_views[8];
    CCode* m_creationCode = nullptr;   // shared with the template's live rooms
    bool m_ownsCreationCode = false;
    bool m_physicsWorld = false;
    CPhysicsWorld* m_physics = nullptr;  // owned; the physics folder's
    int32_t m_gravityX = 0, m_gravityY = 0;
    float m_pixelsToMetres = 0;
    CInstanceList m_Active;       // depth order
    CInstanceList m_Deactive;
    int32_t* m_createdIds = nullptr;  // ids created from the records, in order
    int32_t m_createdCount = 0;
    RoomRecords* m_records = nullptr;
    bool m_ownsRecords = false;
    RoomTile* m_tiles = nullptr;
    int32_t m_tileCount = 0, m_tileCapacity = 0;
    char* m_name = nullptr;
    // The layer list of a room with layers: its file offset and count, kept
    // for the layer builder.
    int16_t m_format = 0;
    uint32_t m_layerListOffset = 0;
    int32_t m_layerCount = 0;
};

// The room the step acts on; null before the first room.
extern CRoom* g_RunRoom;
// Raised at the start of every event pass; new instances take it as their stamp.
extern int64_t g_EventPassCounter;
// The cached lists of active and of deactivated instances must be rebuilt.
extern bool g_ActiveListDirty;
extern bool g_DeactiveListDirty;
// Instances marked for destruction since the last removal: whatever marks an
// instance for destruction raises it.
extern int32_t g_InstanceDestroyCount;
// The last instance id handed out; new ids are one above it.
extern int32_t g_RoomInstanceIdCounter;
extern int32_t g_RoomTileIdCounter;

// Makes a room current (null: none).
void Room_SetCurrent(CRoom* room);
// Marks an instance for destruction (no events) and counts it.
void Instance_MarkDead(CInstance* instance);

// The collector's roots (its root walk): every instance of the running room,
// the active ones then the deactivated ones, and the instances that run layer
// and camera scripts, which live outside the room's lists but hold script
// values too. False, with nothing visited, when no room runs.
bool Room_WalkCollectorRoots(GCObjectVisit visit, void* context);
