#include "runtime/Code_Descriptor.h"

#include <cstring>

namespace {
CompiledCodeFiller s_filler = nullptr;
}

void CompiledCode_SetFiller(CompiledCodeFiller filler) { s_filler = filler; }

void CompiledCode_Fill(CompiledCodeDescriptor* descriptor)
{
    std::memset(descriptor, 0, sizeof *descriptor);
    if (s_filler) s_filler(descriptor);
}
