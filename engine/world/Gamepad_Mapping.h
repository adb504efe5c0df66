#pragma once
// Controller mappings: lines in the SDL game-controller mapping format that
// turn a joystick's raw buttons, axes and hats into the standard layout of 17
// buttons and 4 axes. The list is newest first, so a mapping added later wins
// over an earlier one for the same controller.
#include <cstdint>
#include <string>
#include <vector>

enum GamepadElementKind : int32_t { PAD_ELEMENT_NONE = 0, PAD_ELEMENT_AXIS = 1, PAD_ELEMENT_BUTTON = 2, PAD_ELEMENT_HAT = 3 };
// Element flags: parsed and kept, not used when values are read.
enum GamepadElementFlag : int32_t { PAD_FLAG_POSITIVE = 1, PAD_FLAG_NEGATIVE = 2, PAD_FLAG_INVERTED = 4 };

constexpr int kPadElements = 21;
// Platform codes of a mapping line.
constexpr int32_t kPadPlatformWindows = 0, kPadPlatformMac = 1, kPadPlatformAndroid = 4, kPadPlatformLinux = 6;
// The platform code mappings are looked up for.
constexpr int32_t kPadRunningPlatform = kPadPlatformWindows;

struct GamepadElement {
    int32_t kind = PAD_ELEMENT_NONE;
    int32_t index = -1;
    int32_t hatMask = -1;
    int32_t flags = 0;
};

struct GamepadMapping {
    GamepadMapping* next = nullptr;
    std::string guid;
    std::string name;
    int32_t platform = kPadRunningPlatform;
    bool listed = false;
    GamepadElement elements[kPadElements];
};

// Element names in element order ("a" 0 ... "back" 20).
extern const char* const kPadElementNames[kPadElements];

// Parses one line; null when it is refused (fewer than two commas). Element
// values that cannot be read are reported and left unset. Not listed.
GamepadMapping* Mapping_Parse(const char* line);
// The mapping as a mapping string (no line end).
std::string Mapping_ToString(const GamepadMapping* mapping);
// Deletes a mapping that is not in the list; listed ones stay.
void Mapping_DeleteIfOwn(GamepadMapping* mapping);

// Parses every line of a text; lines starting with "#" are skipped, refused
// ones reported. Each mapping goes to the head of the list. The count added.
int Mapping_ParseAll(const char* text, size_t length);
// Puts a parsed mapping at the head of the list.
void Mapping_AddToList(GamepadMapping* mapping);
// The first mapping in the list for the GUID (case ignored) on the running
// platform; null when none.
GamepadMapping* Mapping_Find(const char* guid);
// Every listed mapping, newest first, each followed by "\n".
std::string Mapping_ListText();
const GamepadMapping* Mapping_ListHead();
// Frees the list.
void Mapping_FreeAll();

// The built-in mapping text: a comment line and 47 lines for common
// controllers in the vendor and product form of Mapping_GuidOf.
extern const char* const kBuiltinMappings;
// The 32 hex digits of a controller's GUID in that form: vendor and product as
// 16-bit little-endian values, six zero bytes and "PIDVID".
std::string Mapping_GuidOf(uint16_t vendor, uint16_t product);

// Applies the mapping to raw values: the 17 standard buttons then the unused
// raw buttons, the 4 standard axes then the unused raw axes.
void Mapping_Apply(const GamepadMapping* mapping, const std::vector<float>& rawButtons,
                   const std::vector<float>& rawAxes, const std::vector<int32_t>& rawHats,
                   std::vector<float>& buttons, std::vector<float>& axes);
