#pragma once
// The shared, read-only part of a skeletal-animation sprite: its atlas with
// the page textures, the skeleton data and the JSON reader, loaded from the
// skeleton block of a sprite in the game data file or from an atlas and JSON
// file pair.
#include <cstdint>
#include <string>
#include <vector>

#include "physics/skeleton/Skeleton_Runtime.h"

class CInstance;
class CSkeletonInstance;

// The fixed start of the running key that scrambles the block's two texts
// (shared with the tool that writes them).
constexpr uint8_t kSkeletonScrambleKey = 0x5B;

// Unscrambles in place: each byte reduced by the key, then key = key x (key + 1).
void Skeleton_Unscramble(uint8_t* text, size_t length);
// The inverse, for the writer.
void Skeleton_Scramble(uint8_t* text, size_t length);

// The name lists of the skeleton data a script can ask for.
enum class SkeletonNames { Animations, Bones, Skins, Slots };

// The page table texture creation takes pages from, in page order.
struct SkeletonPage {
    const uint8_t* data;
    uint32_t size;
    int32_t width, height;
};
class CSkeletonSprite {
public:
    CSkeletonSprite() = default;
    ~CSkeletonSprite();
    CSkeletonSprite(const CSkeletonSprite&) = delete;
    CSkeletonSprite& operator=(const CSkeletonSprite&) = delete;

    // Version 2: `texts` holds the JSON text, the atlas text, then the page
    // records (width, height, blob size, blob); `available` bytes in all.
    // The texts are unscrambled in place. False when a page record runs past
    // the available bytes (nothing is loaded then).
    bool LoadFromDataPages(uint8_t* texts, uint32_t jsonLength, uint32_t atlasLength, uint32_t pageCount,
                           uint64_t available);
    // Versions 0 and 1: one page blob of pageSize bytes right after the texts.
    bool LoadFromDataSingle(uint8_t* texts, uint32_t jsonLength, uint32_t atlasLength, uint32_t pageSize,
                            uint32_t pageWidth, uint32_t pageHeight);
    // The atlas and JSON files beside the path (its extension dropped), each
    // from the save area, else the bundle. True when the skeleton data was read.
    bool LoadFromFile(const char* path);

    bool IsLoaded() const { return m_json && m_atlas && m_data; }
    const char* GetError() const { return m_json ? m_json->error.c_str() : ""; }
    int GetPageCount() const;
    int GetPageTexture(int n) const;

    // Names in the data's order.
    std::vector<std::string> AnimationNames() const;
    std::vector<std::string> BoneNames() const;
    std::vector<std::string> SkinNames() const;
    std::vector<std::string> SlotNames() const;
    // Into a script list (false without it or without data): the names as
    // strings in the data's order, or per slot a new map of its name, bone
    // and setup attachment ("(none)").
    bool AppendNames(SkeletonNames which, int32_t list) const;
    bool AppendSlotData(int32_t list) const;

    // Drawing (Skeleton_Draw.cpp). DrawInstance poses the current skeleton
    // instance's own skeleton when it has one, else draws as Draw with no
    // names and no instance. Draw uses the instance's skeleton or a
    // temporary one; names (null: none) choose the animation and skin.
    void DrawInstance(float frame, float x, float y, float xscale, float yscale, float angle, int32_t colour,
                      float alpha);
    void Draw(const char* animation, const char* skin, float frame, float x, float y, float xscale, float yscale,
              float angle, int32_t colour, float alpha, CInstance* instance);
    // With a temporary skeleton each: posed at a time in seconds; a copy of
    // another instance's skeleton showing only the source's attachments
    // (the frame truncated); the bounding polygons of a pose.
    void DrawTime(const char* animation, const char* skin, float time, float x, float y, float xscale, float yscale,
                  float angle, int32_t colour, float alpha);
    void DrawCopy(const CSkeletonInstance* source, const char* animation, const char* skin, float frame, float x,
                  float y, float xscale, float yscale, float angle, int32_t colour, float alpha);
    void DrawCollision(const char* animation, float frame, float x, float y, float xscale, float yscale,
                       float angle);
    // The posed skeleton (colour 0x00BBGGRR, alpha 0..1) and its bounding polygons.
    void DrawPosed(CSkeletonInstance* skeleton, int32_t colour, float alpha);
    void DrawBounds(const CSkeletonInstance* skeleton);
    // Names of the slots (topmost first) whose region, bounding-box or mesh
    // attachment holds the point, posed as given.
    std::vector<std::string> FindSlotsAt(CInstance* instance, const char* animation, const char* skin, float frame,
                                         float x, float y, float xscale, float yscale, float angle, float px,
                                         float py);

    spSkeletonJson* m_json = nullptr;
    spSkeletonData* m_data = nullptr;
    spAtlas* m_atlas = nullptr;
    spSkeletonClipping* m_clipper = nullptr;
    bool m_premultiplied = false;

private:
    // Fills the page table, unscrambles the texts and builds from them.
    bool BuildFromBlock(uint8_t* texts, uint32_t jsonLength, uint32_t atlasLength,
                        const std::vector<SkeletonPage>& pages);
    bool Build(const char* atlasText, uint32_t atlasLength, const char* jsonText, const char* dir);
};

void SkeletonPages_Set(const std::vector<SkeletonPage>& pages);
int SkeletonPages_Count();
