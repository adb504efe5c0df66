// The start-up splash: the engine's own title card (built-in image 17) when
// the header asks for it, else the game folder's "splash.png", shown for
// five frames letterboxed over opaque black with the texture filter on.
#include "shell/Runner_Splash.h"

#include <cstdio>
#include <string>
#include <vector>

#include "gamedata/Game_Header.h"
#include "library/file/LoadSave.h"
#include "platform/Platform_Files.h"
#include "platform/Platform_Paths.h"
#include "render/Graphics_DisplayM.h"
#include "render/Matrix_Main.h"
#include "render/StateManagerM.h"
#include "render/Texture_Builtin.h"
#include "render/TexturesM.h"
#include "render/VertexBuilderM.h"
#include "runtime/Timing.h"
#include "shell/Runner_CommandLine.h"
#include "shell/Runner_Messages.h"

namespace {

constexpr int32_t kSplashImage = 17;
constexpr int64_t kPauseMicroseconds = 500000;

struct SplashState {
    D3DTexture* texture = nullptr;
    bool builtin = false;
    bool tried = false;          // the picture was looked for (found or not)
    int draws = 0;               // draws since the last release
    std::vector<uint8_t> file;   // splash.png, kept while its texture lives
    int32_t width = 0, height = 0;
};
SplashState s_splash;

std::string SplashFile() { return std::string(Paths_GameFolder()) + "splash.png"; }

bool ReadFile(const std::string& path, std::vector<uint8_t>* bytes)
{
    FILE* f = File_OpenUtf8(path.c_str(), "rb");
    if (!f) return false;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(f) : -1;
    ok = size > 0 && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        bytes->resize(size_t(size));
        ok = std::fread(bytes->data(), 1, bytes->size(), f) == bytes->size();
    }
    std::fclose(f);
    return ok;
}

// The picture, made once per show; null when it cannot be had.
D3DTexture* Picture()
{
    SplashState& s = s_splash;
    if (s.tried) return s.texture;
    s.tried = true;
    s.builtin = (g_GameHeader.optionFlags & kHeaderFlagSplash) != 0;
    if (s.builtin) {
        s.texture = D3DTexture_CreateBuiltin(kSplashImage);
        if (s.texture) {
            s.width = s.texture->width;
            s.height = s.texture->height;
        }
        return s.texture;
    }
    TextureSize size{};
    if (ReadFile(SplashFile(), &s.file))
        s.texture = D3DTexture_CreateFromBlob(s.file.data(), uint32_t(s.file.size()), &size);
    if (s.texture) {
        s.width = size.width;
        s.height = size.height;
    } else {
        s.file.clear();
    }
    return s.texture;
}

// The picture's share of the window on each axis, centred: the axis where
// the window is relatively wider keeps bars on both sides.
void Letterbox(float windowW, float windowH, float pictureW, float pictureH, float* spanX, float* spanY)
{
    *spanX = *spanY = 1.0f;
    if (windowH <= 0 || pictureH <= 0 || pictureW <= 0) return;
    const float a = windowW / windowH, p = pictureW / pictureH;
    if (a > p)
        *spanX = p / a;
    else if (a < p)
        *spanY = a / p;
}

void Release()
{
    SplashState& s = s_splash;
    // The built-in image stays for the rest of the run.
    if (s.texture && !s.builtin) D3DTexture_Free(s.texture);
    s = SplashState();
}

}  // namespace

bool Splash_Available()
{
    if (g_GameHeader.optionFlags & kHeaderFlagSplash) return true;
    return Files_KindOf(SplashFile().c_str()) == FILE_KIND_REGULAR;
}

void Runner_ShowSplash()
{
    if (g_CommandLine.headless || !Splash_Available()) return;
    const bool filter = GR_GetTextureInterpolation();
    GR_SetTextureFilter(true);
    for (int i = 0; i < 5; ++i) {
        Start_Frame();
        GR_D3D_Clear(0xFF000000u, 1.0f, 0, 7);
        Splash_Draw(i);
        End_Frame(true);
        ProcessMessages();
    }
    GR_SetTextureFilter(filter);
    Splash_Draw(-1);
}

void Splash_Draw(int step)
{
    if (step < 0) {
        Release();
        return;
    }
    D3DTexture* picture = Picture();
    if (!picture) return;
    const float w = float(GR_GetWindowWidth()), h = float(GR_GetWindowHeight());
    Matrix projection, identity;
    Matrix_BuildOrtho(&projection, w, h, 1.0f, 32000.0f);
    Matrix_SetIdentity(&identity);
    GR_SetMatrices(&identity, &identity, &projection);

    float spanX, spanY;
    Letterbox(w, h, float(s_splash.width), float(s_splash.height), &spanX, &spanY);
    // Window-centred coordinates, y up; the picture's top row at the top.
    const float x = spanX * w / 2, y = spanY * h / 2, z = 1000.0f;
    const VertexTextured quad[4] = {
        {0, 1, 0xFFFFFFFFu, -x, -y, z},
        {0, 0, 0xFFFFFFFFu, -x, y, z},
        {1, 1, 0xFFFFFFFFu, x, -y, z},
        {1, 0, 0xFFFFFFFFu, x, y, z},
    };
    auto* v = static_cast<VertexTextured*>(GR_Batch_Alloc(PR_TRIANGLESTRIP, picture, kVertexTextured, 4));
    if (v) {
        for (int i = 0; i < 4; ++i) v[i] = quad[i];
    }
    if (s_splash.draws++ > 0) Timing_Sleep(kPauseMicroseconds);
}
