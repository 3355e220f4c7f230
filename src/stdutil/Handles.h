// Owners for the platform's handles.
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

namespace Tessaran::StdUtil {

template <auto Release>
struct ReleaseWith {
    template <class Pointer>
    void operator()(Pointer pointer) const {
        Release(pointer);
    }
};

/// Owns a pointer-typed `Handle` and gives it to `Release` in the end.
template <class Handle, auto Release>
using Unique = std::unique_ptr<std::remove_pointer_t<Handle>, ReleaseWith<Release>>;

using UniqueHandle = Unique<HANDLE, CloseHandle>;
using UniqueRegistryKey = Unique<HKEY, RegCloseKey>;

inline constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

/// For the calls that report failure with `INVALID_HANDLE_VALUE`.
inline HANDLE NullIfInvalid(HANDLE handle) {
    return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

}  // namespace Tessaran::StdUtil
