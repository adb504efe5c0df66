// PNG decoding of a texture page: our decoder against libpng called directly.
#include <benchmark/benchmark.h>

#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "render/Image_Codecs.h"

namespace {

constexpr int kPageSize = 2048;

// A 2048 x 2048 RGBA page packed like a real one: sprites of gradients, flat
// areas, noisy areas, soft alpha edges and empty space between them.
const std::vector<uint8_t>& PagePng()
{
    static const std::vector<uint8_t> png = [] {
        std::vector<uint8_t> px(size_t(kPageSize) * kPageSize * 4, 0);
        std::mt19937 rng(12345);
        for (int cellY = 0; cellY < kPageSize; cellY += 128) {
            for (int cellX = 0; cellX < kPageSize; cellX += 128) {
                const int kind = int(rng() % 4);
                const int size = 64 + int(rng() % 60);
                const uint8_t base[3] = {uint8_t(rng()), uint8_t(rng()), uint8_t(rng())};
                for (int y = 0; y < size; ++y) {
                    for (int x = 0; x < size; ++x) {
                        uint8_t* p = &px[(size_t(cellY + y) * kPageSize + cellX + x) * 4];
                        const float dx = x - size / 2.0f, dy = y - size / 2.0f;
                        const float r = std::sqrt(dx * dx + dy * dy) / (size / 2.0f);
                        switch (kind) {
                        case 0:  // gradient
                            p[0] = uint8_t(base[0] + x * 2);
                            p[1] = uint8_t(base[1] + y * 2);
                            p[2] = uint8_t(base[2] + x + y);
                            p[3] = 255;
                            break;
                        case 1:  // flat with a round soft edge
                            p[0] = base[0];
                            p[1] = base[1];
                            p[2] = base[2];
                            p[3] = r >= 1 ? 0 : uint8_t(255 * (1 - r * r));
                            break;
                        case 2:  // noise (photographic detail)
                            p[0] = uint8_t(base[0] + rng() % 48);
                            p[1] = uint8_t(base[1] + rng() % 48);
                            p[2] = uint8_t(base[2] + rng() % 48);
                            p[3] = 255;
                            break;
                        default:  // shaded disc
                            p[0] = uint8_t(base[0] * (1 - r * 0.5f));
                            p[1] = uint8_t(base[1] * (1 - r * 0.5f));
                            p[2] = uint8_t(base[2] * (1 - r * 0.5f));
                            p[3] = r >= 1 ? 0 : 255;
                            break;
                        }
                    }
                }
            }
        }
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = kPageSize;
        image.height = kPageSize;
        image.format = PNG_FORMAT_RGBA;
        png_alloc_size_t size = 0;
        png_image_write_get_memory_size(image, size, 0, px.data(), 0, nullptr);
        std::vector<uint8_t> out(size);
        if (!png_image_write_to_memory(&image, out.data(), &size, 0, px.data(), 0, nullptr)) std::abort();
        out.resize(size);
        return out;
    }();
    return png;
}

void BM_PngDecode_Ours(benchmark::State& state)
{
    const std::vector<uint8_t>& png = PagePng();
    for (auto _ : state) {
        int32_t w = 0, h = 0;
        uint8_t* px = LoadPNGFromMemory(png.data(), png.size(), &w, &h, false);
        if (!px || w != kPageSize || h != kPageSize) {
            state.SkipWithError("decode failed");
            break;
        }
        benchmark::DoNotOptimize(px[size_t(w) * h * 4 - 1]);
        ReadPNG_Free();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kPageSize * kPageSize * 4);
}
BENCHMARK(BM_PngDecode_Ours)->Unit(benchmark::kMillisecond);

void BM_PngDecode_Anchor(benchmark::State& state)
{
    const std::vector<uint8_t>& png = PagePng();
    for (auto _ : state) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) {
            state.SkipWithError("begin failed");
            break;
        }
        image.format = PNG_FORMAT_RGBA;
        uint8_t* px = static_cast<uint8_t*>(std::malloc(PNG_IMAGE_SIZE(image)));
        if (!png_image_finish_read(&image, nullptr, px, 0, nullptr)) {
            std::free(px);
            state.SkipWithError("finish failed");
            break;
        }
        benchmark::DoNotOptimize(px[PNG_IMAGE_SIZE(image) - 1]);
        std::free(px);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kPageSize * kPageSize * 4);
}
BENCHMARK(BM_PngDecode_Anchor)->Unit(benchmark::kMillisecond);

}  // namespace
