#include "datafile/Image.h"

#include "datafile/DataFile.h"

#include <png.h>

namespace datafile {

bool Image_DecodePng(const std::vector<uint8_t>& png, uint32_t& width, uint32_t& height, std::vector<uint8_t>& rgba,
                     std::string& error)
{
    if (!Blob_IsPng(png)) {
        error = "not a PNG image";
        return false;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) {
        error = std::string("bad PNG image: ") + image.message;
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    const size_t size = PNG_IMAGE_SIZE(image);
    std::vector<uint8_t> pixels(size);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        error = std::string("bad PNG image: ") + image.message;
        png_image_free(&image);
        return false;
    }
    width = image.width;
    height = image.height;
    rgba = std::move(pixels);
    return true;
}

std::vector<uint8_t> Image_ToB5G6R5(const std::vector<uint8_t>& rgba)
{
    std::vector<uint8_t> out;
    out.reserve(rgba.size() / 2);
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const uint16_t v = static_cast<uint16_t>((rgba[i] >> 3) << 11 | (rgba[i + 1] >> 2) << 5 | (rgba[i + 2] >> 3));
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    }
    return out;
}

} // namespace datafile
