#pragma once
// A back end on the recording device with textures made from pixels, and
// what reached the device: each draw's vertices read back from the vertex
// buffer the recorder kept.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "render/Draw_State.h"
#include "platform/Gfx_DeviceRecorder.h"
#include "render/GR_Device.h"
#include "render/Graphics_3D.h"
#include "render/Graphics_DisplayM.h"
#include "render/StateManagerM.h"
#include "render/Texture_Table.h"
#include "render/VertexBuilderM.h"
#include "gamedata/Game_Header.h"
#include "render/Window_Views.h"

struct DeviceDraw {
    uint32_t stride = 0;
    std::vector<VertexTextured> v;
};

class QuadFixture : public ::testing::Test {
protected:
    static inline gfx::RecordingDevice* s_made = nullptr;
    static gfx::Device* Make(SDL_Window*, const char**)
    {
        s_made = new gfx::RecordingDevice();
        return s_made;
    }
    gfx::RecordingDevice* rec() { return s_made; }

    void SetUp() override
    {
        GR_SetDeviceFactory(Make);
        ASSERT_TRUE(GR_D3D_Init(nullptr, 64, 48, 0));
        g_GameHeader.version2 = false;
        Draw_ResetDefaults();
        Draw_SetCornerIds(false);
        GR_SetDepth(0);
        GR_SetVisibleArea(0, 0, 64, 48, 0);
        GR_MarkViewChanged();
        rec()->calls.clear();
    }
    void TearDown() override
    {
        Texture_FreeAll();
        GR_Shutdown();
        GR_SetDeviceFactory(nullptr);
        s_made = nullptr;
        g_GameHeader.version2 = false;
        Draw_SetCornerIds(false);
        Draw_ResetDefaults();
    }

    // A w x h texture of opaque white pixels; its id.
    int32_t MakeTexture(int w, int h)
    {
        std::vector<uint32_t> px(size_t(w) * size_t(h), 0xFFFFFFFFu);
        const int32_t id = Texture_CreateFromPixels(w, h, px.data(), uint32_t(px.size() * 4));
        EXPECT_GE(id, 0);
        return id;
    }

    // Flushes the batch and answers every draw that reached the device since
    // the last call, with its vertices.
    std::vector<DeviceDraw> Drawn()
    {
        GR_Batch_Flush();
        std::vector<DeviceDraw> out;
        unsigned buffer = 0, stride = 0, offset = 0;
        for (const std::string& line : rec()->calls) {
            unsigned n = 0, first = 0;
            if (sscanf(line.c_str(), "IASetVertexBuffer %u %u %u", &buffer, &stride, &offset) == 3) continue;
            if (sscanf(line.c_str(), "Draw %u %u", &n, &first) != 2) continue;
            DeviceDraw d;
            d.stride = stride;
            const std::vector<uint8_t>* mem = rec()->Memory(buffer);
            if (mem && stride == sizeof(VertexTextured) && offset + size_t(n) * stride <= mem->size()) {
                d.v.resize(n);
                std::memcpy(d.v.data(), mem->data() + offset, size_t(n) * stride);
            }
            out.push_back(std::move(d));
        }
        rec()->calls.clear();
        return out;
    }
    // Every vertex of every draw, in order.
    std::vector<VertexTextured> Vertices()
    {
        std::vector<VertexTextured> all;
        for (const DeviceDraw& d : Drawn()) all.insert(all.end(), d.v.begin(), d.v.end());
        return all;
    }
};

// A page entry record: source rectangle, target rectangle, bounding size, texture id.
inline TexturePageEntry Entry(int sx, int sy, int sw, int sh, int tx, int ty, int tw, int th, int bw, int bh,
                              int page)
{
    TexturePageEntry e;
    e.sourceX = int16_t(sx), e.sourceY = int16_t(sy), e.sourceWidth = int16_t(sw), e.sourceHeight = int16_t(sh);
    e.targetX = int16_t(tx), e.targetY = int16_t(ty), e.targetWidth = int16_t(tw), e.targetHeight = int16_t(th);
    e.boundingWidth = int16_t(bw), e.boundingHeight = int16_t(bh), e.page = int16_t(page);
    return e;
}

// Positions of the six vertices of a quad as "x,y" texts, for readable failures.
inline std::string Positions(const std::vector<VertexTextured>& v, size_t first = 0, size_t count = 6)
{
    std::string s;
    char buf[64];
    for (size_t i = first; i < first + count && i < v.size(); ++i) {
        snprintf(buf, sizeof buf, "%s%g,%g", i == first ? "" : " ", double(v[i].x), double(v[i].y));
        s += buf;
    }
    return s;
}
