// The OpenGL device on the offscreen video driver. A missing GL context is a
// failure, never a skip.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Gfx_DeviceGL.h"

using namespace gfx;

namespace {
const char kVS[] =
    "#version 330 core\n"
    "in vec3 in_POSITION0;\n"
    "in vec4 in_COLOR0;\n"
    "in vec2 in_TEXCOORD0;\n"
    "layout(std140) uniform Offset_vs1 { vec4 offset; };\n"
    "out vec4 v_colour;\n"
    "out vec2 v_uv;\n"
    "void main() {\n"
    "    gl_Position = vec4(in_POSITION0 + offset.xyz, 1.0);\n"
    "    v_colour = in_COLOR0;\n"
    "    v_uv = in_TEXCOORD0;\n"
    "}\n";
const char kPSColour[] =
    "#version 330 core\n"
    "in vec4 v_colour;\n"
    "in vec2 v_uv;\n"
    "out vec4 target;\n"
    "void main() { target = v_colour; }\n";
const char kPSTexture[] =
    "#version 330 core\n"
    "in vec4 v_colour;\n"
    "in vec2 v_uv;\n"
    "uniform sampler2D image_s1;\n"
    "out vec4 target;\n"
    "void main() { target = texture(image_s1, v_uv) * v_colour; }\n";

struct Vertex {
    float x, y, z;
    uint32_t colour;  // R in the low byte
    float u, v;
};

const InputElement kLayout[] = {
    {"POSITION", 0, Format::Float3, 0},
    {"COLOR", 0, Format::UByte4Norm, 12},
    {"TEXCOORD", 0, Format::Float2, 16},
};

class DeviceGLTest : public ::testing::Test {
protected:
    SDL_Window* window = nullptr;
    std::unique_ptr<Device> dev;
    Handle vs = 0, psColour = 0, psTexture = 0, layout = 0, vb = 0, cb = 0;
    Handle target = 0, rtv = 0, depth = 0, dsv = 0, staging = 0, noDepth = 0;
    static constexpr uint32_t W = 64, H = 64;

    void SetUp() override
    {
        const char* driver = getenv("SDL_VIDEODRIVER");
        if (!driver) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        PrepareWindowAttributes();
        window = SDL_CreateWindow("gfx", 0, 0, 32, 32, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        const char* error = nullptr;
        dev.reset(CreateDeviceGL(window, &error));
        ASSERT_NE(dev, nullptr) << "no GL device: " << error << " / " << SDL_GetError();

        ASSERT_EQ(dev->CreateVertexShader(kVS, sizeof kVS - 1, &vs), Result::Ok) << LastShaderLog(dev.get());
        ASSERT_EQ(dev->CreatePixelShader(kPSColour, sizeof kPSColour - 1, &psColour), Result::Ok)
            << LastShaderLog(dev.get());
        ASSERT_EQ(dev->CreatePixelShader(kPSTexture, sizeof kPSTexture - 1, &psTexture), Result::Ok)
            << LastShaderLog(dev.get());
        ASSERT_EQ(dev->CreateInputLayout(kLayout, 3, vs, &layout), Result::Ok);
        BufferDesc bd;
        bd.bytes = 64 * sizeof(Vertex);
        bd.usage = Usage::Dynamic;
        bd.bind = BindVertexBuffer;
        bd.cpuAccess = CpuWrite;
        ASSERT_EQ(dev->CreateBuffer(bd, nullptr, &vb), Result::Ok);
        BufferDesc cd;
        cd.bytes = 16;
        cd.bind = BindConstantBuffer;
        float zero[4] = {0, 0, 0, 0};
        ASSERT_EQ(dev->CreateBuffer(cd, zero, &cb), Result::Ok);

        Texture2DDesc td;
        td.width = W;
        td.height = H;
        td.bind = BindShaderResource | BindRenderTarget;
        ASSERT_EQ(dev->CreateTexture2D(td, nullptr, &target), Result::Ok);
        ASSERT_EQ(dev->CreateRenderTargetView(target, &rtv), Result::Ok);
        Texture2DDesc dd = td;
        dd.format = Format::D24S8;
        dd.bind = BindDepthStencil;
        ASSERT_EQ(dev->CreateTexture2D(dd, nullptr, &depth), Result::Ok);
        ASSERT_EQ(dev->CreateDepthStencilView(depth, &dsv), Result::Ok);
        Texture2DDesc sd = td;
        sd.usage = Usage::Staging;
        sd.bind = 0;
        sd.cpuAccess = CpuRead;
        ASSERT_EQ(dev->CreateTexture2D(sd, nullptr, &staging), Result::Ok);

        dev->OMSetRenderTargets(1, &rtv, dsv);
        dev->RSSetViewport({0, 0, float(W), float(H), 0, 1});
        dev->IASetInputLayout(layout);
        dev->VSSetShader(vs);
        dev->PSSetShader(psColour);
        dev->VSSetConstantBuffers(1, 1, &cb);
        // Draws overwrite unless a test turns the depth test on.
        DepthStencilDesc none;
        none.depthEnable = false;
        ASSERT_EQ(dev->CreateDepthStencilState(none, &noDepth), Result::Ok);
        dev->OMSetDepthStencilState(noDepth, 0);
        Clear(0, 0, 0, 1);
    }

    void TearDown() override
    {
        dev.reset();
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void Clear(float r, float g, float b, float a)
    {
        float c[4] = {r, g, b, a};
        dev->ClearRenderTargetView(rtv, c);
        dev->ClearDepthStencilView(dsv, ClearDepth | ClearStencil, 1.0f, 0);
    }

    void Draw(const std::vector<Vertex>& v, Topology t = Topology::TriangleList)
    {
        Mapped m;
        ASSERT_EQ(dev->Map(vb, 0, MapMode::WriteDiscard, &m), Result::Ok);
        std::memcpy(m.data, v.data(), v.size() * sizeof(Vertex));
        dev->Unmap(vb, 0);
        dev->IASetVertexBuffer(vb, sizeof(Vertex), 0);
        dev->IASetPrimitiveTopology(t);
        dev->Draw(uint32_t(v.size()), 0);
    }

    // A quad over the whole target at depth z.
    std::vector<Vertex> Quad(float z, uint32_t colour, float x0 = -1, float y0 = -1, float x1 = 1, float y1 = 1)
    {
        return {{x0, y1, z, colour, 0, 0}, {x1, y1, z, colour, 1, 0}, {x0, y0, z, colour, 0, 1},
                {x1, y1, z, colour, 1, 0}, {x1, y0, z, colour, 1, 1}, {x0, y0, z, colour, 0, 1}};
    }

    std::vector<uint32_t> Read(Handle tex = 0)
    {
        dev->CopySubresourceRegion(staging, 0, 0, 0, tex ? tex : target, 0, nullptr);
        Mapped m;
        EXPECT_EQ(dev->Map(staging, 0, MapMode::Read, &m), Result::Ok);
        std::vector<uint32_t> px(W * H);
        for (uint32_t y = 0; y < H; ++y) std::memcpy(&px[y * W], static_cast<uint8_t*>(m.data) + y * m.rowPitch, W * 4);
        dev->Unmap(staging, 0);
        return px;
    }
    static uint32_t At(const std::vector<uint32_t>& px, uint32_t x, uint32_t y) { return px[y * W + x]; }
    // A depth state that tests "less" and writes (0 when it cannot be made).
    Handle DepthLess()
    {
        DepthStencilDesc dd;
        dd.depthEnable = true;
        dd.depthWrite = true;
        dd.depthFunc = Compare::Less;
        Handle ds = 0;
        return dev->CreateDepthStencilState(dd, &ds) == Result::Ok ? ds : 0;
    }
};

constexpr uint32_t RED = 0xFF0000FF, GREEN = 0xFF00FF00, BLUE = 0xFFFF0000, BLACK = 0xFF000000;
}  // namespace

TEST_F(DeviceGLTest, ClearAndReadBack)
{
    Clear(1, 0, 0, 1);
    auto px = Read();
    EXPECT_EQ(At(px, 0, 0), RED);
    EXPECT_EQ(At(px, W - 1, H - 1), RED);
}

TEST_F(DeviceGLTest, TriangleLandsTopRowFirst)
{
    // A triangle over the upper half of clip space covers the first rows.
    Draw({{-1, 1, 0.5f, GREEN, 0, 0}, {3, 1, 0.5f, GREEN, 0, 0}, {-1, 0, 0.5f, GREEN, 0, 0}});
    auto px = Read();
    EXPECT_EQ(At(px, 1, 1), GREEN);
    EXPECT_EQ(At(px, 1, H - 2), BLACK);
    EXPECT_EQ(At(px, W - 2, 1), GREEN);
}

TEST_F(DeviceGLTest, ConstantBufferReachesTheVertexStage)
{
    float offset[4] = {1, 0, 0, 0};  // moves the quad half out to the right
    dev->UpdateSubresource(cb, 0, nullptr, offset, 16);
    Draw(Quad(0.5f, BLUE));
    auto px = Read();
    EXPECT_EQ(At(px, 1, 10), BLACK);
    EXPECT_EQ(At(px, W - 2, 10), BLUE);
}

TEST_F(DeviceGLTest, ViewportAndScissorCountFromTheTop)
{
    dev->RSSetViewport({0, 0, float(W / 2), float(H / 2), 0, 1});
    Draw(Quad(0.5f, RED));
    auto px = Read();
    EXPECT_EQ(At(px, 2, 2), RED);
    EXPECT_EQ(At(px, 2, H - 3), BLACK);
    EXPECT_EQ(At(px, W - 3, 2), BLACK);

    Clear(0, 0, 0, 1);
    dev->RSSetViewport({0, 0, float(W), float(H), 0, 1});
    RasterizerDesc rd;
    rd.cull = Cull::None;
    rd.scissor = true;
    Handle rs;
    ASSERT_EQ(dev->CreateRasterizerState(rd, &rs), Result::Ok);
    dev->RSSetState(rs);
    dev->RSSetScissorRect({W / 2, H / 2, W, H});
    Draw(Quad(0.5f, GREEN));
    px = Read();
    EXPECT_EQ(At(px, W - 2, H - 2), GREEN);
    EXPECT_EQ(At(px, 2, 2), BLACK);
    // A clear ignores the scissor rectangle.
    Clear(0, 0, 1, 1);
    px = Read();
    EXPECT_EQ(At(px, 2, 2), BLUE);
}

TEST_F(DeviceGLTest, BlendStateAddsAndMasks)
{
    Clear(0, 0, 1, 1);
    BlendDesc bd;
    bd.enable = true;
    bd.src = Blend::One;
    bd.dest = Blend::One;
    bd.srcAlpha = Blend::One;
    bd.destAlpha = Blend::Zero;
    Handle bs;
    ASSERT_EQ(dev->CreateBlendState(bd, &bs), Result::Ok);
    dev->OMSetBlendState(bs, nullptr, 0xFFFFFFFF);
    Draw(Quad(0.5f, RED));
    EXPECT_EQ(At(Read(), 5, 5), 0xFFFF00FFu);  // red + blue

    bd.enable = false;
    bd.writeMask = 2;  // green only
    Handle masked;
    ASSERT_EQ(dev->CreateBlendState(bd, &masked), Result::Ok);
    dev->OMSetBlendState(masked, nullptr, 0xFFFFFFFF);
    Clear(0, 0, 1, 1);
    Draw(Quad(0.5f, 0xFFFFFFFF));
    EXPECT_EQ(At(Read(), 5, 5), 0xFFFFFF00u);  // blue kept, green written
}

TEST_F(DeviceGLTest, DepthAndStencilStates)
{
    const Handle ds = DepthLess();
    ASSERT_NE(ds, 0u);
    dev->OMSetDepthStencilState(ds, 0);
    Draw(Quad(0.2f, RED));
    Draw(Quad(0.8f, GREEN));  // farther: hidden
    EXPECT_EQ(At(Read(), 5, 5), RED);
    Draw(Quad(0.1f, BLUE, -1, -1, 0, 1));  // nearer, left half
    auto px = Read();
    EXPECT_EQ(At(px, 5, 5), BLUE);
    EXPECT_EQ(At(px, W - 5, 5), RED);

    // Stencil: write 1 in the left half, then draw only where it is 1.
    Clear(0, 0, 0, 1);
    DepthStencilDesc sd;
    sd.depthEnable = false;
    sd.stencilEnable = true;
    sd.front.func = sd.back.func = Compare::Always;
    sd.front.pass = sd.back.pass = StencilOp::Replace;
    Handle write;
    ASSERT_EQ(dev->CreateDepthStencilState(sd, &write), Result::Ok);
    dev->OMSetDepthStencilState(write, 1);
    Draw(Quad(0.5f, RED, -1, -1, 0, 1));
    sd.front.func = sd.back.func = Compare::Equal;
    sd.front.pass = sd.back.pass = StencilOp::Keep;
    Handle test;
    ASSERT_EQ(dev->CreateDepthStencilState(sd, &test), Result::Ok);
    dev->OMSetDepthStencilState(test, 1);
    Draw(Quad(0.5f, GREEN));
    px = Read();
    EXPECT_EQ(At(px, 5, 5), GREEN);
    EXPECT_EQ(At(px, W - 5, 5), BLACK);
}

TEST_F(DeviceGLTest, RasterizerCullsByWinding)
{
    // Clockwise on screen: front.
    std::vector<Vertex> cw = {{-1, 1, 0.5f, RED, 0, 0}, {1, 1, 0.5f, RED, 0, 0}, {-1, -1, 0.5f, RED, 0, 0}};
    std::vector<Vertex> ccw = {{-1, 1, 0.5f, GREEN, 0, 0}, {-1, -1, 0.5f, GREEN, 0, 0}, {1, 1, 0.5f, GREEN, 0, 0}};
    RasterizerDesc rd;
    rd.cull = Cull::Back;
    Handle rs;
    ASSERT_EQ(dev->CreateRasterizerState(rd, &rs), Result::Ok);
    dev->RSSetState(rs);
    Draw(ccw);
    EXPECT_EQ(At(Read(), 2, 2), BLACK);
    Draw(cw);
    EXPECT_EQ(At(Read(), 2, 2), RED);
    rd.fill = Fill::Wireframe;
    rd.cull = Cull::None;
    Handle wire;
    ASSERT_EQ(dev->CreateRasterizerState(rd, &wire), Result::Ok);
    dev->RSSetState(wire);
    Clear(0, 0, 0, 1);
    Draw(Quad(0.5f, GREEN, -0.5f, -0.5f, 0.5f, 0.5f));
    auto px = Read();
    EXPECT_EQ(At(px, W / 2, H / 2 + 3), BLACK);  // inside the outline
}

TEST_F(DeviceGLTest, SamplersFilterAndAddress)
{
    // A 2 x 1 texture, red then blue, one level, sampled with mip filters on.
    uint32_t pixels[2] = {RED, BLUE};
    Texture2DDesc td;
    td.width = 2;
    td.height = 1;
    SubresourceData init{pixels, 8};
    Handle tex, srv;
    ASSERT_EQ(dev->CreateTexture2D(td, &init, &tex), Result::Ok);
    ASSERT_EQ(dev->CreateShaderResourceView(tex, &srv), Result::Ok);
    dev->PSSetShader(psTexture);
    dev->PSSetShaderResources(1, 1, &srv);
    SamplerDesc point;
    point.minLinear = point.magLinear = point.mipLinear = false;
    point.u = point.v = Address::Clamp;
    Handle ps;
    ASSERT_EQ(dev->CreateSamplerState(point, &ps), Result::Ok);
    dev->PSSetSamplers(1, 1, &ps);
    Draw(Quad(0.5f, 0xFFFFFFFF));
    auto px = Read();
    EXPECT_EQ(At(px, 2, 5), RED);
    EXPECT_EQ(At(px, W - 3, 5), BLUE);

    SamplerDesc linear;
    linear.u = linear.v = Address::Clamp;
    Handle ls;
    ASSERT_EQ(dev->CreateSamplerState(linear, &ls), Result::Ok);
    dev->PSSetSamplers(1, 1, &ls);
    Draw(Quad(0.5f, 0xFFFFFFFF));
    uint32_t mid = At(Read(), W / 2, 5);
    EXPECT_GT(mid & 0xFF, 0x40u);          // some red
    EXPECT_GT((mid >> 16) & 0xFF, 0x40u);  // and some blue

    // Wrap repeats the texture: u from 0 to 2 shows red at the start of each half.
    std::vector<Vertex> q = Quad(0.5f, 0xFFFFFFFF);
    for (Vertex& v : q) v.u *= 2;
    SamplerDesc wrap = point;
    wrap.u = Address::Wrap;
    Handle ws;
    ASSERT_EQ(dev->CreateSamplerState(wrap, &ws), Result::Ok);
    dev->PSSetSamplers(1, 1, &ws);
    Draw(q);
    px = Read();
    EXPECT_EQ(At(px, W / 2 + 2, 5), RED);
    dev->PSSetSamplers(1, 1, &ps);  // clamp: the right half is all blue
    Draw(q);
    EXPECT_EQ(At(Read(), W / 2 + 2, 5), BLUE);
}

TEST_F(DeviceGLTest, RefusesWhatItCannotUse)
{
    Handle h = 0;
    const char dxbc[] = "DXBC\x01\x02";
    EXPECT_EQ(dev->CreateVertexShader(dxbc, sizeof dxbc, &h), Result::NotCompatible);
    EXPECT_EQ(h, 0u);
    const char broken[] = "#version 330 core\nvoid main() { nonsense; }\n";
    EXPECT_EQ(dev->CreatePixelShader(broken, sizeof broken - 1, &h), Result::NotCompatible);
    EXPECT_STRNE(LastShaderLog(dev.get()), "");
    // The layout must supply every input of the shader.
    EXPECT_EQ(dev->CreateInputLayout(kLayout, 2, vs, &h), Result::InvalidArg);
    Texture2DDesc big;
    big.width = dev->MaxTextureSize() + 1;
    big.height = 1;
    EXPECT_EQ(dev->CreateTexture2D(big, nullptr, &h), Result::InvalidArg);
}

TEST_F(DeviceGLTest, UpdateAndCopyRegions)
{
    uint32_t block[4] = {RED, GREEN, BLUE, 0xFFFFFFFF};
    Box box{10, 20, 12, 22};
    dev->UpdateSubresource(target, 0, &box, block, 8);
    auto px = Read();
    EXPECT_EQ(At(px, 10, 20), RED);
    EXPECT_EQ(At(px, 11, 20), GREEN);
    EXPECT_EQ(At(px, 10, 21), BLUE);
    EXPECT_EQ(At(px, 12, 20), BLACK);
    // A region of one texture into another at an offset.
    Texture2DDesc td;
    td.width = W;
    td.height = H;
    td.bind = BindShaderResource | BindRenderTarget;
    Handle other;
    ASSERT_EQ(dev->CreateTexture2D(td, nullptr, &other), Result::Ok);
    Box src{10, 20, 12, 22};
    dev->CopySubresourceRegion(other, 0, 0, 0, target, 0, &src);
    px = Read(other);
    EXPECT_EQ(At(px, 0, 0), RED);
    EXPECT_EQ(At(px, 1, 1), 0xFFFFFFFFu);
}

TEST_F(DeviceGLTest, WindowTargetPresentsAndReadsBack)
{
    ASSERT_EQ(dev->CreateSwapChain(32, 32, true), Result::Ok);
    Handle back, backView;
    ASSERT_EQ(dev->GetBuffer(&back), Result::Ok);
    ASSERT_EQ(dev->CreateRenderTargetView(back, &backView), Result::Ok);
    float c[4] = {0, 1, 0, 1};
    dev->ClearRenderTargetView(backView, c);
    dev->OMSetRenderTargets(1, &backView, 0);
    dev->RSSetViewport({0, 0, 32, 16, 0, 1});  // the top half of the window
    Draw(Quad(0.5f, RED));
    Texture2DDesc sd;
    sd.width = 32;
    sd.height = 32;
    sd.format = Format::BGRA8;
    sd.usage = Usage::Staging;
    sd.bind = 0;
    Handle st;
    ASSERT_EQ(dev->CreateTexture2D(sd, nullptr, &st), Result::Ok);
    dev->CopySubresourceRegion(st, 0, 0, 0, back, 0, nullptr);
    Mapped m;
    ASSERT_EQ(dev->Map(st, 0, MapMode::Read, &m), Result::Ok);
    const uint8_t* row0 = static_cast<const uint8_t*>(m.data);
    const uint8_t* row31 = row0 + 31 * m.rowPitch;
    EXPECT_EQ(row0[2], 0xFF);   // red (B, G, R, A order)
    EXPECT_EQ(row31[1], 0xFF);  // green clear below
    EXPECT_EQ(row31[2], 0x00);
    dev->Unmap(st, 0);
    EXPECT_TRUE(Succeeded(dev->Present(1)));
    // The offscreen display tells no refresh rate: no blanks to wait for.
    EXPECT_EQ(dev->GetContainingOutput(), Result::NotFound);
    int64_t waited = -1;
    EXPECT_EQ(dev->WaitForVBlank(&waited), Result::NotFound);
    EXPECT_EQ(waited, 0);
    EXPECT_EQ(dev->ResizeBuffers(1, 40, 30), Result::Ok);
}

// A texture copied into the window lands texel for pixel where a draw of it
// one texel a pixel (point sampled) puts its texels, rows top first, alpha
// and all: the whole texture, a region at an offset, and a region cut at the
// window's edge. Pixels the copy does not reach keep the clear.
TEST_F(DeviceGLTest, CopyIntoTheWindowGivesWhatAOneToOneDrawGives)
{
    constexpr uint32_t S = 32;
    ASSERT_EQ(dev->CreateSwapChain(S, S, true), Result::Ok);
    Handle back, backView;
    ASSERT_EQ(dev->GetBuffer(&back), Result::Ok);
    ASSERT_EQ(dev->CreateRenderTargetView(back, &backView), Result::Ok);
    // Every texel different, alpha included; a render target, as the
    // screen texture is (stored blue first).
    std::vector<uint32_t> texels(S * S);
    for (uint32_t i = 0; i < S * S; ++i) texels[i] = (i * 2654435761u) ^ (i << 24);
    Texture2DDesc td;
    td.width = td.height = S;
    td.bind = BindShaderResource | BindRenderTarget;
    SubresourceData init{texels.data(), S * 4};
    Handle tex, srv, point;
    ASSERT_EQ(dev->CreateTexture2D(td, &init, &tex), Result::Ok);
    ASSERT_EQ(dev->CreateShaderResourceView(tex, &srv), Result::Ok);
    SamplerDesc sd;
    sd.minLinear = sd.magLinear = sd.mipLinear = false;
    sd.u = sd.v = Address::Clamp;
    ASSERT_EQ(dev->CreateSamplerState(sd, &point), Result::Ok);
    Texture2DDesc rd;
    rd.width = rd.height = S;
    rd.format = Format::BGRA8;
    rd.usage = Usage::Staging;
    rd.bind = 0;
    Handle st;
    ASSERT_EQ(dev->CreateTexture2D(rd, nullptr, &st), Result::Ok);
    const float clear[4] = {0.25f, 0.5f, 0.75f, 1};
    const auto window = [&] {
        dev->CopySubresourceRegion(st, 0, 0, 0, back, 0, nullptr);
        Mapped m;
        EXPECT_EQ(dev->Map(st, 0, MapMode::Read, &m), Result::Ok);
        std::vector<uint32_t> px(S * S);
        for (uint32_t y = 0; y < S; ++y) std::memcpy(&px[y * S], static_cast<uint8_t*>(m.data) + y * m.rowPitch, S * 4);
        dev->Unmap(st, 0);
        return px;
    };
    dev->ClearRenderTargetView(backView, clear);
    const std::vector<uint32_t> cleared = window();
    dev->OMSetRenderTargets(1, &backView, 0);
    dev->RSSetViewport({0, 0, float(S), float(S), 0, 1});
    dev->PSSetShader(psTexture);
    dev->PSSetShaderResources(1, 1, &srv);
    dev->PSSetSamplers(1, 1, &point);
    Draw(Quad(0.5f, 0xFFFFFFFF));
    const std::vector<uint32_t> drawn = window();
    ASSERT_NE(drawn, cleared);

    const struct {
        const char* name;
        bool whole;
        Box box;
        uint32_t x, y;
    } cases[] = {
        {"whole texture", true, {}, 0, 0},
        {"region at an offset", false, {4, 6, 20, 14}, 10, 3},
        {"region cut at the window's edge", false, {0, 0, S, S}, 24, 28},
    };
    for (const auto& c : cases) {
        dev->ClearRenderTargetView(backView, clear);
        dev->CopySubresourceRegion(back, 0, c.x, c.y, tex, 0, c.whole ? nullptr : &c.box);
        const std::vector<uint32_t> copied = window();
        const Box b = c.whole ? Box{0, 0, S, S} : c.box;
        for (uint32_t y = 0; y < S; ++y)
            for (uint32_t x = 0; x < S; ++x) {
                const bool reached = x >= c.x && y >= c.y && x - c.x < b.right - b.left && y - c.y < b.bottom - b.top;
                const uint32_t want = reached ? drawn[(b.top + y - c.y) * S + b.left + x - c.x] : cleared[y * S + x];
                ASSERT_EQ(copied[y * S + x], want) << c.name << " at " << x << ", " << y;
            }
    }
}

// A draw without depth or stencil test (drawn without the depth view) leaves
// the depth values for the next depth-tested draw.
TEST_F(DeviceGLTest, DepthSurvivesDrawsThatDoNotTestIt)
{
    const Handle ds = DepthLess();
    ASSERT_NE(ds, 0u);
    dev->OMSetDepthStencilState(ds, 0);
    Draw(Quad(0.2f, RED, -1, -1, 0, 1));  // left half, depth 0.2
    dev->OMSetDepthStencilState(noDepth, 0);
    Draw(Quad(0.9f, GREEN, 0, -1, 1, 1));  // right half, untested
    dev->OMSetDepthStencilState(ds, 0);
    Draw(Quad(0.5f, BLUE));  // behind the left half only
    auto px = Read();
    EXPECT_EQ(At(px, 5, 5), RED);
    EXPECT_EQ(At(px, W - 5, 5), BLUE);
}

// A triangle list longer than one run of the device draws every triangle
// from its first vertex on, and nothing before it.
TEST_F(DeviceGLTest, LongTriangleListsDrawEveryTriangle)
{
    constexpr uint32_t kCols = 32, kRows = 16;  // 512 cells of 2 x 4 pixels
    std::vector<Vertex> v = Quad(0.5f, BLUE);   // not drawn: before the first vertex
    auto colourOf = [](uint32_t i) { return 0xFF000000u | (i * 0x010307u & 0xFFFFFFu) | 0x80u; };
    for (uint32_t i = 0; i < kCols * kRows; ++i) {
        const float x0 = -1 + 2.0f * float(i % kCols) / kCols, y0 = 1 - 2.0f * float(i / kCols) / kRows;
        const auto q = Quad(0.5f, colourOf(i), x0, y0 - 2.0f / kRows, x0 + 2.0f / kCols, y0);
        v.insert(v.end(), q.begin(), q.end());
    }
    BufferDesc bd;
    bd.bytes = uint32_t(v.size() * sizeof(Vertex));
    bd.bind = BindVertexBuffer;
    Handle big;
    ASSERT_EQ(dev->CreateBuffer(bd, v.data(), &big), Result::Ok);
    dev->IASetVertexBuffer(big, sizeof(Vertex), 0);
    dev->IASetPrimitiveTopology(Topology::TriangleList);
    dev->Draw(uint32_t(v.size() - 6), 6);
    auto px = Read();
    int wrong = 0;
    for (uint32_t i = 0; i < kCols * kRows; ++i)
        if (At(px, (i % kCols) * 2 + 1, (i / kCols) * 4 + 2) != colourOf(i)) ++wrong;
    EXPECT_EQ(wrong, 0);
}

// The device hands its queued draws to the rasteriser every few thousand
// vertices. Handed over after any number of vertices (a run of 1020, a
// triangle, a quad) or never, a frame of blended, depth-tested and
// overlapping triangles after a waiting clear draws the same bytes, since
// the hand-over falls in the middle of one draw, between draws and between
// the clear and the first draw.
TEST_F(DeviceGLTest, DrawsHandedToTheRasteriserEarlyDrawTheSame)
{
    BlendDesc bd;
    bd.enable = true;
    bd.src = Blend::SrcAlpha;
    bd.dest = Blend::InvSrcAlpha;
    Handle blend = 0;
    ASSERT_EQ(dev->CreateBlendState(bd, &blend), Result::Ok);
    const Handle less = DepthLess();
    ASSERT_NE(less, 0u);
    // 400 quads of 2,400 vertices, each a little nearer than the last and
    // shifted, in colours of alpha 0x80.
    std::vector<Vertex> v;
    for (uint32_t i = 0; i < 400; ++i) {
        const float x = -1 + float(i % 20) / 12, y = -1 + float(i / 20) / 12, z = 0.9f - float(i) / 500;
        const uint32_t colour = 0x80000000u | ((i * 0x2F1B07u) & 0xFFFFFFu);
        const auto q = Quad(z, colour, x, y, x + 0.5f, y + 0.6f);
        v.insert(v.end(), q.begin(), q.end());
    }
    BufferDesc desc;
    desc.bytes = uint32_t(v.size() * sizeof(Vertex));
    desc.bind = BindVertexBuffer;
    Handle big = 0;
    ASSERT_EQ(dev->CreateBuffer(desc, v.data(), &big), Result::Ok);
    auto frame = [&](uint32_t every) {
        SetSubmitVertices(dev.get(), every);
        Clear(0.2f, 0.4f, 0.6f, 1);
        dev->IASetVertexBuffer(big, sizeof(Vertex), 0);
        dev->IASetPrimitiveTopology(Topology::TriangleList);
        dev->OMSetBlendState(blend, nullptr, 0xFFFFFFFF);
        dev->OMSetDepthStencilState(less, 0);
        dev->Draw(1500, 0);
        dev->OMSetDepthStencilState(noDepth, 0);
        dev->Draw(600, 1500);
        dev->OMSetDepthStencilState(less, 0);
        dev->Draw(uint32_t(v.size()) - 2100, 2100);
        // What the depth holds shows where a last full quad behind them all is drawn.
        dev->OMSetBlendState(0, nullptr, 0xFFFFFFFF);
        dev->IASetVertexBuffer(vb, sizeof(Vertex), 0);
        Draw(Quad(0.5f, GREEN));
        return Read();
    };
    const auto general = frame(0);
    for (uint32_t every : {1u, 3u, 6u, 1020u, 4080u}) {
        const auto early = frame(every);
        ASSERT_EQ(early.size(), general.size());
        EXPECT_EQ(std::memcmp(early.data(), general.data(), general.size() * 4), 0) << "handed over every " << every;
    }
    SetSubmitVertices(dev.get(), 4080);
    dev->OMSetDepthStencilState(noDepth, 0);
    for (Handle h : {blend, less, big}) dev->Release(h);
}

// A colour clear made on the texture itself writes the bytes a clear through
// a framebuffer writes, however the waiting clear comes to be made: by a
// copy of the target, folded into a draw to it (blended over it, so the draw
// must come after), or before a draw elsewhere that samples it. Colours off
// the 1/255 steps go the framebuffer's way both times.
TEST_F(DeviceGLTest, ClearsMadeOnTheTextureWriteWhatFramebufferClearsWrite)
{
    ASSERT_TRUE(SetTextureClears(dev.get(), true)) << "the offscreen context clears textures";
    BlendDesc bd;
    bd.enable = true;
    bd.src = Blend::SrcAlpha;
    bd.dest = Blend::InvSrcAlpha;
    Handle blend = 0, other = 0, otherView = 0, srv = 0;
    ASSERT_EQ(dev->CreateBlendState(bd, &blend), Result::Ok);
    Texture2DDesc td;
    td.width = W;
    td.height = H;
    td.bind = BindShaderResource | BindRenderTarget;
    ASSERT_EQ(dev->CreateTexture2D(td, nullptr, &other), Result::Ok);
    ASSERT_EQ(dev->CreateRenderTargetView(other, &otherView), Result::Ok);
    ASSERT_EQ(dev->CreateShaderResourceView(target, &srv), Result::Ok);
    const float black[4] = {0, 0, 0, 1};
    struct Colour {
        float c[4];
    };
    const Colour colours[] = {
        {{0, 0, 0, 1}},
        {{1, 1, 1, 1}},
        {{0.2f, 0.4f, 0.6f, 1}},                                  // distinct channels: the order shows
        {{1 / 255.0f, 127 / 255.0f, 128 / 255.0f, 254 / 255.0f}},  // next to the ends and the middle
        {{18 * (1 / 255.0f), 22 * (1 / 255.0f), 30 * (1 / 255.0f), 0}},
        {{0.5f, 0.25f, 0.75f, 0.5f}},                             // between steps
        {{0.1234f, 0.9876f, 0.3333f, 0.6667f}},
    };
    const auto ways = {"a copy of it", "a blended draw to it", "a draw elsewhere sampling it"};
    auto run = [&](bool onTexture, const Colour& colour, const std::string& way) {
        SetTextureClears(dev.get(), onTexture);
        dev->OMSetRenderTargets(1, &rtv, dsv);
        dev->PSSetShader(psColour);
        dev->PSSetShaderResources(1, 1, nullptr);
        dev->OMSetBlendState(0, nullptr, 0xFFFFFFFF);
        Draw(Quad(0.5f, GREEN));
        dev->ClearRenderTargetView(rtv, colour.c);
        if (way == "a blended draw to it") {
            dev->OMSetBlendState(blend, nullptr, 0xFFFFFFFF);
            Draw(Quad(0.5f, 0x80FF4020u, -0.5f, -0.5f, 0.5f, 0.5f));
        } else if (way == "a draw elsewhere sampling it") {
            dev->ClearRenderTargetView(otherView, black);
            dev->OMSetRenderTargets(1, &otherView, 0);
            dev->PSSetShader(psTexture);
            dev->PSSetShaderResources(1, 1, &srv);
            Draw(Quad(0.5f, 0xFFFFFFFF));
            return Read(other);
        }
        return Read();
    };
    for (const Colour& colour : colours)
        for (const std::string way : ways) {
            const auto general = run(false, colour, way), onTexture = run(true, colour, way);
            ASSERT_EQ(onTexture.size(), general.size());
            EXPECT_EQ(std::memcmp(onTexture.data(), general.data(), general.size() * 4), 0)
                << way << ", colour " << colour.c[0] << " " << colour.c[1] << " " << colour.c[2] << " " << colour.c[3]
                << ": " << std::hex << At(onTexture, W / 2, H / 2) << " against " << At(general, W / 2, H / 2);
        }
    SetTextureClears(dev.get(), true);
    dev->PSSetShaderResources(1, 1, nullptr);
    for (Handle h : {blend, srv, otherView, other}) dev->Release(h);
}

// Render targets and plain textures keep their channels through copies
// either way.
TEST_F(DeviceGLTest, PlainTexturesAndTargetsCopyBothWays)
{
    Texture2DDesc td;
    td.width = W;
    td.height = H;
    td.bind = BindShaderResource;
    std::vector<uint32_t> pixels(W * H, GREEN);
    pixels[0] = RED;
    pixels[1] = BLUE;
    SubresourceData init{pixels.data(), W * 4};
    Handle plain;
    ASSERT_EQ(dev->CreateTexture2D(td, &init, &plain), Result::Ok);
    Box corner{0, 0, 2, 1};
    dev->CopySubresourceRegion(target, 0, 5, 6, plain, 0, &corner);
    auto px = Read();
    EXPECT_EQ(At(px, 5, 6), RED);
    EXPECT_EQ(At(px, 6, 6), BLUE);
    EXPECT_EQ(At(px, 7, 6), BLACK);
    Box back{5, 6, 7, 7};
    dev->CopySubresourceRegion(plain, 0, 10, 0, target, 0, &back);
    px = Read(plain);
    EXPECT_EQ(At(px, 10, 0), RED);
    EXPECT_EQ(At(px, 11, 0), BLUE);
    EXPECT_EQ(At(px, 12, 0), GREEN);
}

// A colour clear waits for the next draw and is made on that draw's own
// framebuffer when the draw goes to the cleared view alone. Whatever comes
// between or instead must see the clear as if it had been made at once: each
// case clears the target red, does one thing, and reads the target and a
// second texture back.
TEST_F(DeviceGLTest, AWaitingClearIsMadeBeforeWhatComesAfterIt)
{
    Texture2DDesc td;
    td.width = W;
    td.height = H;
    td.bind = BindShaderResource | BindRenderTarget;
    Handle other = 0, otherView = 0, srv = 0, point = 0, scissored = 0, greenOnly = 0, opaque = 0;
    ASSERT_EQ(dev->CreateTexture2D(td, nullptr, &other), Result::Ok);
    ASSERT_EQ(dev->CreateRenderTargetView(other, &otherView), Result::Ok);
    ASSERT_EQ(dev->CreateShaderResourceView(target, &srv), Result::Ok);
    SamplerDesc sd;
    sd.minLinear = sd.magLinear = sd.mipLinear = false;
    sd.u = sd.v = Address::Clamp;
    ASSERT_EQ(dev->CreateSamplerState(sd, &point), Result::Ok);
    RasterizerDesc rd;
    rd.cull = Cull::None;
    rd.scissor = true;
    ASSERT_EQ(dev->CreateRasterizerState(rd, &scissored), Result::Ok);
    BlendDesc bd;
    ASSERT_EQ(dev->CreateBlendState(bd, &opaque), Result::Ok);
    bd.writeMask = 2;
    ASSERT_EQ(dev->CreateBlendState(bd, &greenOnly), Result::Ok);
    const uint32_t block[4] = {GREEN, GREEN, GREEN, GREEN};
    const float blue[4] = {0, 0, 1, 1}, green[4] = {0, 1, 0, 1};

    const auto scissor = [&] {
        dev->RSSetState(scissored);
        dev->RSSetScissorRect({W / 4, H / 4, W - W / 4, H - H / 4});
    };
    const auto maskGreen = [&] { dev->OMSetBlendState(greenOnly, nullptr, 0xFFFFFFFF); };
    const auto nothing = [] {};
    struct Case {
        const char* what;
        std::function<void()> before;  // the state of the draw before the clear
        std::function<void()> then;
        uint32_t corner, centre;  // the target at (1, 1) and at the centre
        uint32_t otherCorner;     // the second texture at (1, 1)
    };
    // The state the draw before the clear leaves is the state the device has
    // when the clear is made: the clear must reach past its scissor and mask.
    const Case cases[] = {
        {"a scissored draw to it", scissor, [&] { Draw(Quad(0.5f, GREEN)); }, RED, GREEN, BLACK},
        {"a draw to it writing green alone", maskGreen, [&] { Draw(Quad(0.5f, 0xFFFFFFFF)); }, 0xFF00FFFFu,
         0xFF00FFFFu, BLACK},
        {"an update of a block", nothing, [&] {
             Box box{W / 2, H / 2, W / 2 + 2, H / 2 + 2};
             dev->UpdateSubresource(target, 0, &box, block, 8);
         }, RED, GREEN, BLACK},
        {"a copy into another texture", nothing,
         [&] { dev->CopySubresourceRegion(other, 0, 0, 0, target, 0, nullptr); }, RED, RED, RED},
        {"a draw elsewhere sampling it", nothing, [&] {
             dev->OMSetRenderTargets(1, &otherView, 0);
             dev->PSSetShader(psTexture);
             dev->PSSetShaderResources(1, 1, &srv);
             dev->PSSetSamplers(1, 1, &point);
             Draw(Quad(0.5f, 0xFFFFFFFF));
         }, RED, RED, RED},
        {"a draw elsewhere", nothing, [&] {
             dev->OMSetRenderTargets(1, &otherView, 0);
             Draw(Quad(0.5f, GREEN));
         }, RED, RED, GREEN},
        {"a draw elsewhere, then one to it", nothing, [&] {
             dev->OMSetRenderTargets(1, &otherView, 0);
             Draw(Quad(0.5f, GREEN));
             dev->OMSetRenderTargets(1, &rtv, dsv);
             Draw(Quad(0.5f, BLUE, -0.5f, -0.5f, 0.5f, 0.5f));
         }, RED, BLUE, GREEN},
        {"a draw to it and another texture at once", nothing, [&] {
             const Handle both[2] = {rtv, otherView};
             dev->OMSetRenderTargets(2, both, 0);
             Draw(Quad(0.5f, GREEN, -0.5f, -0.5f, 0.5f, 0.5f));
         }, RED, GREEN, BLACK},
        {"a state object made and released, then a draw to it", nothing, [&] {
             Handle state = 0;
             ASSERT_EQ(dev->CreateBlendState(BlendDesc(), &state), Result::Ok);
             dev->Release(state);
             Draw(Quad(0.5f, BLUE, -0.5f, -0.5f, 0.5f, 0.5f));
         }, RED, BLUE, BLACK},
        {"a clear through a second view that is then released", nothing, [&] {
             Handle second = 0;
             ASSERT_EQ(dev->CreateRenderTargetView(target, &second), Result::Ok);
             dev->ClearRenderTargetView(second, green);
             dev->Release(second);
         }, GREEN, GREEN, BLACK},
        {"a clear of another view", nothing, [&] { dev->ClearRenderTargetView(otherView, blue); }, RED, RED, BLUE},
        // Clears of several targets wait side by side.
        {"a clear of another view, then a draw to it", nothing, [&] {
             dev->ClearRenderTargetView(otherView, blue);
             Draw(Quad(0.5f, GREEN, -0.5f, -0.5f, 0.5f, 0.5f));
         }, RED, GREEN, BLUE},
        {"a clear of another view, then a draw there", nothing, [&] {
             dev->ClearRenderTargetView(otherView, blue);
             dev->OMSetRenderTargets(1, &otherView, 0);
             Draw(Quad(0.5f, GREEN, -0.5f, -0.5f, 0.5f, 0.5f));
         }, RED, RED, BLUE},
        {"a clear of another view, then a draw there sampling it", nothing, [&] {
             dev->ClearRenderTargetView(otherView, blue);
             dev->OMSetRenderTargets(1, &otherView, 0);
             dev->PSSetShader(psTexture);
             dev->PSSetShaderResources(1, 1, &srv);
             dev->PSSetSamplers(1, 1, &point);
             Draw(Quad(0.5f, 0xFFFFFFFF));
         }, RED, RED, RED},
        {"a clear through a second view, then a draw to the first", nothing, [&] {
             Handle second = 0;
             ASSERT_EQ(dev->CreateRenderTargetView(target, &second), Result::Ok);
             dev->ClearRenderTargetView(second, green);
             Draw(Quad(0.5f, BLUE, -0.5f, -0.5f, 0.5f, 0.5f));
             dev->Release(second);
         }, GREEN, BLUE, BLACK},
        {"a second clear of it", nothing, [&] { dev->ClearRenderTargetView(rtv, green); }, GREEN, GREEN, BLACK},
        {"a flush", nothing, [&] { dev->Flush(); }, RED, RED, BLACK},
        // Copies and updates of other textures leave it waiting.
        {"a copy of another texture", nothing, [&] { dev->CopySubresourceRegion(staging, 0, 0, 0, other, 0, nullptr); },
         RED, RED, BLACK},
        {"a copy into another texture of a third", nothing, [&] {
             dev->CopySubresourceRegion(other, 0, 0, 0, depth, 0, nullptr);
             Box box{0, 0, 2, 2};
             dev->UpdateSubresource(other, 0, &box, block, 8);
         }, RED, RED, GREEN},
    };
    const float red[4] = {1, 0, 0, 1}, black[4] = {0, 0, 0, 1};
    for (const Case& c : cases) {
        dev->ClearRenderTargetView(otherView, black);
        dev->ClearRenderTargetView(rtv, black);
        dev->OMSetRenderTargets(1, &rtv, dsv);
        dev->OMSetBlendState(opaque, nullptr, 0xFFFFFFFF);
        dev->RSSetState(0);
        dev->PSSetShader(psColour);
        dev->PSSetShaderResources(1, 1, nullptr);
        c.before();
        Draw(Quad(0.5f, BLACK));
        dev->ClearRenderTargetView(rtv, red);
        c.then();
        const auto px = Read(), otherPx = Read(other);
        EXPECT_EQ(At(px, 1, 1), c.corner) << c.what;
        EXPECT_EQ(At(px, W / 2, H / 2), c.centre) << c.what;
        EXPECT_EQ(At(otherPx, 1, 1), c.otherCorner) << c.what;
    }
    for (Handle h : {srv, otherView, other, point, scissored, greenOnly, opaque}) dev->Release(h);
}

// A clear of depth and stencil waits for the first draw that attaches its
// view and is made on that draw's framebuffer, past the scissor and the
// depth write mask the device has then. Each case leaves depth 0.2 behind,
// clears to 1 and draws a full quad at 0.5 under "less" (drawn only where
// the clear reached), after the case's own steps.
TEST_F(DeviceGLTest, AWaitingDepthClearIsMadeBeforeTheDrawThatTestsIt)
{
    const Handle less = DepthLess();
    ASSERT_NE(less, 0u);
    DepthStencilDesc noWrite;
    noWrite.depthEnable = true;
    noWrite.depthWrite = false;
    noWrite.depthFunc = Compare::Always;
    Handle lessNoWrite = 0, scissored = 0, blend = 0;
    ASSERT_EQ(dev->CreateDepthStencilState(noWrite, &lessNoWrite), Result::Ok);
    BlendDesc bd;
    bd.enable = true;
    bd.src = Blend::SrcAlpha;
    bd.dest = Blend::InvSrcAlpha;
    ASSERT_EQ(dev->CreateBlendState(bd, &blend), Result::Ok);
    RasterizerDesc rd;
    rd.cull = Cull::None;
    rd.scissor = true;
    ASSERT_EQ(dev->CreateRasterizerState(rd, &scissored), Result::Ok);
    const float black[4] = {0, 0, 0, 1};
    struct Case {
        const char* what;
        std::function<void()> before;  // the state of the draw before the clear
        std::function<void()> between;
    };
    const Case cases[] = {
        {"straight after", [] {}, [] {}},
        {"after a scissored draw", [&] {
             dev->RSSetState(scissored);
             dev->RSSetScissorRect({W / 4, H / 4, W - W / 4, H - H / 4});
         }, [&] { dev->RSSetState(0); }},
        {"after a draw that does not write depth", [&] { dev->OMSetDepthStencilState(lessNoWrite, 0); }, [] {}},
        {"after a draw that does not attach it", [] {}, [&] {
             dev->OMSetDepthStencilState(noDepth, 0);
             Draw(Quad(0.5f, BLUE, -1, -1, -0.5f, -0.5f));
         }},
        {"after a copy of the target", [] {}, [&] { Read(); }},
        {"after a blended draw that tests neither depth nor stencil", [] {}, [&] {
             dev->OMSetDepthStencilState(noDepth, 0);
             dev->OMSetBlendState(blend, nullptr, 0xFFFFFFFF);
             Draw(Quad(0.9f, BLUE, -1, -1, -0.5f, -0.5f));
             dev->OMSetBlendState(0, nullptr, 0xFFFFFFFF);
         }},
    };
    for (const Case& c : cases) {
        dev->ClearRenderTargetView(rtv, black);
        dev->OMSetDepthStencilState(less, 0);
        dev->RSSetState(0);
        dev->ClearDepthStencilView(dsv, ClearDepth | ClearStencil, 1.0f, 0);
        Draw(Quad(0.2f, BLACK));  // depth 0.2 everywhere
        c.before();
        Draw(Quad(0.1f, BLACK, -0.5f, -0.5f, 0.5f, 0.5f));
        dev->ClearDepthStencilView(dsv, ClearDepth | ClearStencil, 1.0f, 0);
        c.between();
        dev->RSSetState(0);
        dev->OMSetDepthStencilState(less, 0);
        Draw(Quad(0.5f, GREEN));
        const auto px = Read();
        EXPECT_EQ(At(px, W / 2, H / 2), GREEN) << c.what;
        EXPECT_EQ(At(px, W - 2, 1), GREEN) << c.what;
    }
    dev->OMSetDepthStencilState(noDepth, 0);
    for (Handle h : {less, lessNoWrite, scissored, blend}) dev->Release(h);
}

// Clears of two depth textures wait side by side, each made before the
// first draw that tests against it; a later clear of the same texture through
// another view hides an earlier one. Each draw is "less" at 0.5 over depth
// left at 0.2, so it shows only where its clear to 1 was made first.
TEST_F(DeviceGLTest, DepthClearsOfTwoTexturesWaitSideBySide)
{
    const Handle less = DepthLess();
    ASSERT_NE(less, 0u);
    Texture2DDesc dd;
    dd.width = W;
    dd.height = H;
    dd.format = Format::D24S8;
    dd.bind = BindDepthStencil;
    Handle depth2 = 0, dsv2 = 0, dsvB = 0;
    ASSERT_EQ(dev->CreateTexture2D(dd, nullptr, &depth2), Result::Ok);
    ASSERT_EQ(dev->CreateDepthStencilView(depth2, &dsv2), Result::Ok);
    ASSERT_EQ(dev->CreateDepthStencilView(depth, &dsvB), Result::Ok);
    const float black[4] = {0, 0, 0, 1};
    dev->OMSetDepthStencilState(less, 0);
    for (Handle d : {dsv, dsv2}) {
        dev->OMSetRenderTargets(1, &rtv, d);
        dev->ClearDepthStencilView(d, ClearDepth | ClearStencil, 1.0f, 0);
        Draw(Quad(0.2f, BLACK));
    }
    dev->Flush();  // nothing left waiting from before
    dev->ClearDepthStencilView(dsv, ClearDepth | ClearStencil, 0.0f, 0);
    dev->ClearDepthStencilView(dsv2, ClearDepth | ClearStencil, 1.0f, 0);
    dev->ClearDepthStencilView(dsvB, ClearDepth | ClearStencil, 1.0f, 0);  // hides the clear to 0
    struct Case {
        const char* what;
        Handle view;
        uint32_t colour;
    };
    for (const Case& c : {Case{"the second texture", dsv2, GREEN}, Case{"the first, cleared again", dsv, BLUE}}) {
        dev->ClearRenderTargetView(rtv, black);
        dev->OMSetRenderTargets(1, &rtv, c.view);
        Draw(Quad(0.5f, c.colour));
        const auto px = Read();
        EXPECT_EQ(At(px, W / 2, H / 2), c.colour) << c.what;
        EXPECT_EQ(At(px, 1, H - 2), c.colour) << c.what;
    }
    dev->OMSetRenderTargets(1, &rtv, dsv);
    dev->OMSetDepthStencilState(noDepth, 0);
    for (Handle h : {less, dsvB, dsv2, depth2}) dev->Release(h);
}

// Blended draws that test neither depth nor stencil leave a waiting clear of
// both waiting; a draw that tests stencil alone makes it. Stencil 1 is
// written everywhere, cleared to 0, then a draw "equal 0" must reach every
// pixel, and one "equal 1" none.
TEST_F(DeviceGLTest, AWaitingDepthClearIsMadeBeforeADrawThatTestsStencilAlone)
{
    DepthStencilDesc sd;
    sd.depthEnable = false;
    sd.stencilEnable = true;
    sd.front.func = sd.back.func = Compare::Always;
    sd.front.pass = sd.back.pass = StencilOp::Replace;
    Handle write = 0, test = 0, blend = 0;
    ASSERT_EQ(dev->CreateDepthStencilState(sd, &write), Result::Ok);
    sd.front.func = sd.back.func = Compare::Equal;
    sd.front.pass = sd.back.pass = StencilOp::Keep;
    ASSERT_EQ(dev->CreateDepthStencilState(sd, &test), Result::Ok);
    BlendDesc bd;
    bd.enable = true;
    bd.src = Blend::SrcAlpha;
    bd.dest = Blend::InvSrcAlpha;
    ASSERT_EQ(dev->CreateBlendState(bd, &blend), Result::Ok);
    for (uint32_t ref : {0u, 1u}) {
        dev->OMSetDepthStencilState(write, 1);
        Draw(Quad(0.5f, BLACK));
        dev->ClearDepthStencilView(dsv, ClearDepth | ClearStencil, 1.0f, 0);
        dev->OMSetDepthStencilState(noDepth, 0);
        dev->OMSetBlendState(blend, nullptr, 0xFFFFFFFF);
        Draw(Quad(0.5f, 0x80FF0000u, -1, -1, 0, 0));
        dev->OMSetBlendState(0, nullptr, 0xFFFFFFFF);
        dev->OMSetDepthStencilState(test, ref);
        Draw(Quad(0.5f, GREEN));
        const auto px = Read();
        const uint32_t want = ref == 0 ? GREEN : BLACK;
        EXPECT_EQ(At(px, W / 2, H / 2), want) << "equal " << ref;
        EXPECT_EQ(At(px, W - 2, 1), want) << "equal " << ref;
    }
    dev->OMSetDepthStencilState(noDepth, 0);
    for (Handle h : {write, test, blend}) dev->Release(h);
}

// The device hands its work over where the driver ends a pass anyway (a
// change of target, a copy or read, a flush) and nowhere else, and holds each
// hand-over only until a later one is complete: what it holds stays bounded
// however many passes a run makes, and once everything is complete only the
// newest is held.
TEST_F(DeviceGLTest, WorkIsHandedOverWhereAPassEndsAndHeldUntilALaterOneIsComplete)
{
    Texture2DDesc td;
    td.width = W;
    td.height = H;
    td.bind = BindShaderResource | BindRenderTarget;
    Handle other = 0, otherView = 0;
    ASSERT_EQ(dev->CreateTexture2D(td, nullptr, &other), Result::Ok);
    ASSERT_EQ(dev->CreateRenderTargetView(other, &otherView), Result::Ok);
    const auto toTarget = [&] { dev->OMSetRenderTargets(1, &rtv, dsv); };
    const auto toOther = [&] { dev->OMSetRenderTargets(1, &otherView, 0); };
    const auto drawRed = [&] { Draw(Quad(0.5f, RED)); };
    const auto drawGreen = [&] { Draw(Quad(0.5f, GREEN)); };
    dev->Flush();
    struct Step {
        const char* what;
        std::function<void()> run;
        uint64_t handOvers;
    };
    const Step steps[] = {
        {"a draw", drawRed, 0},
        {"a second draw to the same target", drawRed, 0},
        {"the same targets set again", [&] { toTarget(); drawRed(); }, 0},
        {"a draw to another target", [&] { toOther(); drawGreen(); }, 1},
        {"and back", [&] { toTarget(); drawRed(); }, 1},
        {"a read of the target", [&] { Read(); }, 1},
        {"a draw after the read", drawRed, 0},
        {"a flush", [&] { dev->Flush(); }, 1},
        {"a flush with nothing drawn", [&] { dev->Flush(); }, 0},
        {"a copy between textures", [&] { dev->CopySubresourceRegion(other, 0, 0, 0, target, 0, nullptr); }, 0},
        {"a draw after the copy", drawRed, 1},
    };
    for (const Step& s : steps) {
        const uint64_t before = HandOvers(dev.get()).made;
        s.run();
        EXPECT_EQ(HandOvers(dev.get()).made - before, s.handOvers) << s.what;
    }
    // What each target holds is what was drawn last into it.
    EXPECT_EQ(At(Read(), 5, 5), RED);
    EXPECT_EQ(At(Read(other), 5, 5), RED);  // the copy's

    for (int i = 0; i < 300; ++i) {
        if (i % 2) toTarget();
        else toOther();
        Draw(Quad(0.5f, i % 2 ? RED : GREEN));
        EXPECT_LE(HandOvers(dev.get()).held, 64u) << i;
    }
    // Once what was handed over is complete, a new hand-over lets go of all
    // but the newest; the newest is held even when it is complete itself (a
    // copy made on the calling thread leaves no pass of its own, so the
    // hand-over after it holds what the one before held).
    toOther();
    drawGreen();
    dev->Finish();
    dev->Flush();  // nothing drawn: no hand-over
    dev->CopySubresourceRegion(target, 0, 0, 0, other, 0, nullptr);
    dev->Flush();
    EXPECT_EQ(HandOvers(dev.get()).held, 1u);
    EXPECT_EQ(At(Read(), 5, 5), GREEN);
    EXPECT_EQ(At(Read(other), 5, 5), GREEN);
    toTarget();
    dev->Release(otherView);
    dev->Release(other);
}
