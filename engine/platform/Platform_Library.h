#pragma once
// Native libraries loaded at run time: the one place that opens shared
// objects and looks up their exports (dlopen, dlsym, dlclose).
#include <string>

// An open library; null when none.
using NativeLibrary = void*;

// Opens the library (RTLD_NOW | RTLD_LOCAL): a path holding "/" is opened as
// it is, a bare name goes through the system search. On failure answers null
// with errno at the failure in *errorCode and the loader's text in *message.
NativeLibrary NativeLibrary_Open(const char* path, int* errorCode, std::string* message);

// The address of the export, or null when the library has none of that name.
void* NativeLibrary_Find(NativeLibrary library, const char* name);

// Drops one reference of the library; null is ignored.
void NativeLibrary_Close(NativeLibrary library);
