#include "platform/Platform_Library.h"

#include <cerrno>
#include <dlfcn.h>

NativeLibrary NativeLibrary_Open(const char* path, int* errorCode, std::string* message)
{
    errno = 0;
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (library) return library;
    // errno first: reading the loader's text may change it.
    const int code = errno;
    const char* text = dlerror();
    if (errorCode) *errorCode = code;
    if (message) *message = text ? text : "";
    return nullptr;
}

void* NativeLibrary_Find(NativeLibrary library, const char* name)
{
    if (!library || !name) return nullptr;
    return dlsym(library, name);
}

void NativeLibrary_Close(NativeLibrary library)
{
    if (library) dlclose(library);
}
