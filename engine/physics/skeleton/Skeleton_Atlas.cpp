// The atlas text: pages (a file name line, then "key: value" lines) and the
// regions of each page (a name line, then indented "key: value" lines),
// a blank line before each new page.
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "physics/skeleton/Skeleton_Runtime.h"

namespace {

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Up to four comma-separated integers of a value; the count read.
int ReadInts(std::string_view value, int* out, int max)
{
    int n = 0;
    while (n < max) {
        value = Trim(value);
        if (value.empty()) break;
        const size_t comma = value.find(',');
        const std::string part(Trim(value.substr(0, comma)));
        char* end = nullptr;
        const long v = strtol(part.c_str(), &end, 10);
        if (part.empty() || *end != '\0') return -1;
        out[n++] = static_cast<int>(v < -1000000000 ? -1000000000 : (v > 1000000000 ? 1000000000 : v));
        if (comma == std::string_view::npos) break;
        value.remove_prefix(comma + 1);
    }
    return n;
}

bool SplitField(std::string_view line, std::string_view* key, std::string_view* value)
{
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return false;
    *key = Trim(line.substr(0, colon));
    *value = Trim(line.substr(colon + 1));
    return true;
}

struct AtlasReader {
    spAtlas* atlas;
    std::string dir;
    spAtlasPage* page = nullptr;
    spAtlasRegion* region = nullptr;

    bool PageField(std::string_view key, std::string_view value)
    {
        if (key == "size") {
            int v[2];
            if (ReadInts(value, v, 2) != 2) return false;
            page->width = v[0];
            page->height = v[1];
        }
        // format, filter, repeat and pma do not change how we draw.
        return true;
    }

    bool RegionField(std::string_view key, std::string_view value)
    {
        int v[4];
        if (key == "rotate") {
            region->rotate = value == "true" || value == "90";
        } else if (key == "xy" || key == "size" || key == "orig" || key == "offset") {
            if (ReadInts(value, v, 2) != 2) return false;
            if (key == "xy") region->x = v[0], region->y = v[1];
            if (key == "size") region->width = v[0], region->height = v[1];
            if (key == "orig") region->originalWidth = v[0], region->originalHeight = v[1];
            if (key == "offset") region->offsetX = v[0], region->offsetY = v[1];
        } else if (key == "bounds" || key == "offsets") {
            if (ReadInts(value, v, 4) != 4) return false;
            if (key == "bounds") region->x = v[0], region->y = v[1], region->width = v[2], region->height = v[3];
            else region->offsetX = v[0], region->offsetY = v[1], region->originalWidth = v[2], region->originalHeight = v[3];
        } else if (key == "index") {
            if (ReadInts(value, v, 1) != 1) return false;
            region->index = v[0];
        }
        return true;
    }

    void FinishRegion()
    {
        if (!region) return;
        if (region->originalWidth == 0 && region->originalHeight == 0) {
            region->originalWidth = region->width;
            region->originalHeight = region->height;
        }
        const float w = page->width > 0 ? static_cast<float>(page->width) : 1.0f;
        const float h = page->height > 0 ? static_cast<float>(page->height) : 1.0f;
        region->u = region->x / w;
        region->v = region->y / h;
        const int across = region->rotate ? region->height : region->width;
        const int down = region->rotate ? region->width : region->height;
        region->u2 = (region->x + across) / w;
        region->v2 = (region->y + down) / h;
        region = nullptr;
    }

    void StartPage(std::string_view name)
    {
        FinishRegion();
        page = spAtlasPage_create(atlas, std::string(name).c_str());
        pageFieldsOpen = true;
    }

    // The page's texture is made once its fields are known, before its regions.
    void FinishPageFields()
    {
        if (!pageFieldsOpen) return;
        pageFieldsOpen = false;
        _spAtlasPage_createTexture(page, (dir + page->name).c_str());
    }

    bool pageFieldsOpen = false;
};

}  // namespace

spAtlasPage* spAtlasPage_create(spAtlas* atlas, const char* name)
{
    spAtlasPage* page = new spAtlasPage();
    page->name = name ? name : "";
    page->atlas = atlas;
    if (atlas) atlas->pages.push_back(page);
    return page;
}

spAtlasRegion* spAtlasRegion_create() { return new spAtlasRegion(); }

spAtlas* spAtlas_create(const char* data, int length, const char* dir, void* rendererObject)
{
    if (!data || length < 0) return nullptr;
    spAtlas* atlas = new spAtlas();
    atlas->rendererObject = rendererObject;
    AtlasReader r{atlas, dir ? dir : ""};
    std::string_view text(data, static_cast<size_t>(length));
    bool ok = true;
    bool expectPage = true;
    while (ok && !text.empty()) {
        const size_t eol = text.find('\n');
        const std::string_view raw = text.substr(0, eol);
        text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
        const std::string_view line = Trim(raw);
        if (line.empty()) {
            r.FinishPageFields();
            r.FinishRegion();
            expectPage = true;
            continue;
        }
        std::string_view key, value;
        const bool field = SplitField(line, &key, &value);
        if (expectPage) {
            r.StartPage(line);
            expectPage = false;
        } else if (!field) {
            r.FinishPageFields();
            r.FinishRegion();
            r.region = spAtlasRegion_create();
            r.region->name = std::string(line);
            r.region->page = r.page;
            atlas->regions.push_back(r.region);
        } else if (r.region) {
            ok = r.RegionField(key, value);
        } else {
            ok = r.PageField(key, value);
        }
    }
    if (ok) {
        r.FinishPageFields();
        r.FinishRegion();
    }
    if (!ok) {
        spAtlas_dispose(atlas);
        return nullptr;
    }
    return atlas;
}

void spAtlas_dispose(spAtlas* atlas)
{
    if (!atlas) return;
    for (spAtlasPage* page : atlas->pages) {
        _spAtlasPage_disposeTexture(page);
        delete page;
    }
    for (spAtlasRegion* region : atlas->regions) delete region;
    delete atlas;
}

spAtlasRegion* spAtlas_findRegion(const spAtlas* atlas, const char* name)
{
    if (!atlas || !name) return nullptr;
    for (spAtlasRegion* region : atlas->regions)
        if (region->name == name) return region;
    return nullptr;
}
