// 3-D model text reader: any bytes are either refused (an empty model) or read
// into records without reading outside them; a read model saves to a text
// that reads back into as many records.
#include <cstddef>
#include <cstdint>
#include <string>

#include "render/Model_3D.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Model3D model;
    if (!model.LoadText(reinterpret_cast<const char*>(data), size)) {
        if (!model.records.empty()) __builtin_trap();
        return 0;
    }
    const std::string text = model.SaveText(true);
    Model3D again;
    if (!again.LoadText(text.data(), text.size()) || again.records.size() != model.records.size()) __builtin_trap();
    return 0;
}
