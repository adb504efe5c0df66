#pragma once
// Fixture of the loader tests: data files built with the builder and handed to
// the loader (see Built_Game.h), with the compiled code the test program
// registers, the Script_Error texts and the quiet console's lines apart.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "runtime/Code_Descriptor.h"
#include "support/Built_Game.h"

// The descriptor the test program's registered compiled-code filler hands over.
extern CompiledCodeDescriptor g_TestDescriptor;

struct LoaderTest : BuiltGameTest {
    std::vector<std::string> errors;  // Script_Error texts

    LoaderTest() : BuiltGameTest(kQuietApart) {}
    void SetUp() override;
    void TearDown() override;

    uint32_t Word(uint32_t fileOffset) const;
    std::string QuietText() const { return quiet->Text(); }
};

// Little-endian byte code from instruction words.
inline std::vector<uint8_t> Words(std::initializer_list<uint32_t> words)
{
    std::vector<uint8_t> out;
    for (uint32_t w : words)
        for (int i = 0; i < 4; ++i) out.push_back((uint8_t)(w >> (8 * i)));
    return out;
}
