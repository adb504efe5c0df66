#pragma once
// PNG images for the tests: RGBA bytes (red first, rows top first) encoded in
// memory or written to a file, and files read back as RGBA bytes.
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pngfiles {

inline std::string Encode(int width, int height, const std::vector<uint8_t>& rgba)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = uint32_t(width);
    png.height = uint32_t(height);
    png.format = PNG_FORMAT_RGBA;
    size_t size = 0;
    png_image_write_to_memory(&png, nullptr, &size, 0, rgba.data(), 0, nullptr);
    std::string out(size, '\0');
    png_image_write_to_memory(&png, out.data(), &size, 0, rgba.data(), 0, nullptr);
    out.resize(size);
    return out;
}

inline bool Write(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = uint32_t(width);
    image.height = uint32_t(height);
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

// The file's RGBA bytes and size; empty when it cannot be read.
inline std::vector<uint8_t> Read(const std::string& path, int* width, int* height = nullptr)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return {};
    png.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(png));
    *width = int(png.width);
    if (height) *height = int(png.height);
    if (!png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr)) return {};
    return rgba;
}

}  // namespace pngfiles
