#pragma once
// A back end started on the recording device: every device call is a line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Gfx_DeviceRecorder.h"
#include "render/GR_Device.h"
#include "render/Graphics_DisplayM.h"
#include "render/StateManagerM.h"
#include "support/Kept_Pacing.h"

class RecordedBackEnd : public ::testing::Test {
protected:
    KeptPacing keptPacing;
    static gfx::RecordingDevice* s_made;
    // How many devices the back end has asked for: a freed device's address
    // can come back for the next one, so a new device is told by this count.
    static inline int s_madeCount = 0;
    static gfx::Device* Make(SDL_Window*, const char**)
    {
        ++s_madeCount;
        s_made = new gfx::RecordingDevice();
        return s_made;
    }
    gfx::RecordingDevice* rec() { return s_made; }

    void SetUp() override
    {
        GR_SetDeviceFactory(Make);
        ASSERT_TRUE(GR_D3D_Init(nullptr, 64, 48, 0));
        rec()->calls.clear();
    }
    void TearDown() override
    {
        GR_Shutdown();
        GR_SetDeviceFactory(nullptr);
        s_made = nullptr;
    }
    // Index of the first line starting with `prefix` at or after `from`, -1 if none.
    int IndexOf(const std::string& prefix, int from = 0)
    {
        const auto& c = rec()->calls;
        for (size_t i = size_t(from); i < c.size(); ++i)
            if (c[i].compare(0, prefix.size(), prefix) == 0) return int(i);
        return -1;
    }
};
