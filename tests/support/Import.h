#pragma once

#include <windows.h>

namespace Testing {

/// The function `name` of a loaded DLL.
template <class Function>
Function* Import(HMODULE dll, const char* name) {
    return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(GetProcAddress(dll, name)));
}

}  // namespace Testing
