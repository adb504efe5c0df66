// Region attachments that scripts make at run time from a sprite frame, and
// their remaking when an instance's skeleton is copied. Each lives in a
// one-page, one-region atlas of its own whose page borrows the sprite's
// texture: disposing that atlas leaves the texture alone.
#include <cmath>

#include "assets/Sprite_Class.h"
#include "assets/Sprite_Frame.h"
#include "physics/Skeleton_Instance.h"
#include "render/Texture_Table.h"
#include "runtime/Console.h"

namespace {

// Where a run-time region sits: its page (name, texture, size) and its
// rectangle in texture coordinates with its size in pixels.
struct RegionSource {
    const char* pageName;
    int textureId;
    int pageWidth, pageHeight;
    float u, v, u2, v2;
    int width, height;
};

// How the attachment is placed and tinted.
struct RegionPlacement {
    float x, y, scaleX, scaleY, rotation;
    spColor colour;
};

spAtlas* OneRegionAtlas(const RegionSource& src, const char* name)
{
    auto* atlas = new spAtlas();
    spAtlasPage* page = spAtlasPage_create(atlas, src.pageName);
    page->textureId = src.textureId;
    page->width = src.pageWidth;
    page->height = src.pageHeight;
    spAtlasRegion* region = spAtlasRegion_create();
    region->name = name;
    region->width = region->originalWidth = src.width;
    region->height = region->originalHeight = src.height;
    region->u = src.u;
    region->v = src.v;
    region->u2 = src.u2;
    region->v2 = src.v2;
    region->page = page;
    atlas->regions.push_back(region);
    return atlas;
}

void AddRuntimeRegion(CSkeletonInstance& s, const char* name, const RegionSource& src, const RegionPlacement& at)
{
    spAtlas* atlas = OneRegionAtlas(src, name);
    spAttachmentLoader* loader = spAtlasAttachmentLoader_create(atlas);
    spSkin* skin = s.m_data && !s.m_data->skins.empty() ? s.m_data->skins[0] : nullptr;
    auto* a = static_cast<spRegionAttachment*>(
        spAttachmentLoader_createAttachment(loader, skin, SP_ATTACHMENT_REGION, name, name));
    spAttachmentLoader_dispose(loader);
    if (!a) {
        spAtlas_dispose(atlas);
        return;
    }
    a->name = name;
    a->width = float(src.width);
    a->height = float(src.height);
    a->x = at.x;
    a->y = at.y;
    a->scaleX = at.scaleX;
    a->scaleY = at.scaleY;
    a->rotation = at.rotation;
    a->color = at.colour;
    spRegionAttachment_updateOffset(a);
    s.m_runtimeAttachments.push_back(a);
    s.m_runtimeAtlases.push_back(atlas);
}

}  // namespace

void CSkeletonInstance::SetSpriteAttachment(const char* name, const CSprite* sprite, int32_t frame, float xOrigin,
                                            float yOrigin, float xscale, float yscale, float rotation,
                                            int32_t colour, float alpha)
{
    const char* spriteName = sprite && sprite->m_name ? sprite->m_name : "";
    const int32_t frames = sprite ? sprite->m_frameCount : 0;
    const TexturePageEntry* e = frames > 0 ? Sprite_FrameEntry(sprite, ((frame % frames) + frames) % frames) : nullptr;
    const TexturePage* page = e ? Texture_Get(e->page) : nullptr;
    if (!page) {
        g_MainConsole->Output("ERROR: Sprite '%s' is not valid for use as an attachment\n", spriteName);
        return;
    }
    if (e->sourceWidth != e->boundingWidth || e->sourceHeight != e->boundingHeight)
        g_DebugConsole->Output("WARNING: Sprite '%s' is cropped, sprites used by Spine must be uncropped\n",
                               spriteName);
    const float tw = page->texelWidth, th = page->texelHeight;
    const RegionSource src{spriteName,
                           e->page,
                           page->width,
                           page->height,
                           e->sourceX * tw,
                           e->sourceY * th,
                           (e->sourceX + e->sourceWidth) * tw,
                           (e->sourceY + e->sourceHeight) * th,
                           e->sourceWidth,
                           e->sourceHeight};
    const spColor tint{(colour & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f, ((colour >> 16) & 0xFF) / 255.0f,
                       alpha};
    const RegionPlacement at{xOrigin - e->targetX, yOrigin - e->targetY, xscale, yscale, rotation, tint};
    AddRuntimeRegion(*this, name ? name : "", src, at);
}

void CSkeletonInstance::CopyRuntimeAttachments(const CSkeletonInstance* other)
{
    for (const spRegionAttachment* a : other->m_runtimeAttachments) {
        const spAtlasRegion* r = a->region;
        const spAtlasPage* p = r ? r->page : nullptr;
        if (!p) continue;
        const RegionSource src{p->name.c_str(), p->textureId, p->width, p->height, r->u, r->v, r->u2, r->v2,
                               r->width, r->height};
        const RegionPlacement at{a->x, a->y, a->scaleX, a->scaleY, a->rotation, a->color};
        AddRuntimeRegion(*this, a->name.c_str(), src, at);
    }
}
