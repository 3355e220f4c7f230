#include <windows.h>

#include "shared/tslog/tslogimp.h"
#include "stdutil/NamedLock.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, void* /*reserved*/) {
    if (reason == DLL_PROCESS_ATTACH) {
        // Our threads, our hook and the objects that hosts hold may all outlive a FreeLibrary, and
        // no thread can be joined under the loader's lock. So the library stays until the process ends.
        HMODULE pinned = nullptr;
        return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                                  reinterpret_cast<const wchar_t*>(module), &pinned);
    }
    if (reason == DLL_PROCESS_DETACH) {
        Tessaran::StdUtil::HeldLock::UnlockAllForProcessExit();
        LoggerImp::PrepareForProcessExit();
    }
    return TRUE;
}
