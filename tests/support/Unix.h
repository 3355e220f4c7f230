// For what other programs can do to files on Windows, but under Wine only those of the system below.
#pragma once

#include <gtest/gtest.h>

#include <map>

#include "support/Import.h"
#include "support/Sandbox.h"

namespace Testing {

/// Quoted for a shell.
inline std::string UnixName(const fs::path& path) {
    const auto convert =
        Import<char*(const wchar_t*)>(GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name");
    return "'"s + convert(path.c_str()) + "'";
}

/// Wine gives no handle to a Unix process, so a file tells when it is done.
inline void RunUnix(const std::string& script) {
    const fs::path done = ScratchFolder() / "done";
    std::string command = "Z:\\bin\\sh -c \"" + script + " && touch " + UnixName(done) + '"';
    STARTUPINFOA startup{};
    PROCESS_INFORMATION started{};
    CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started);
    ASSERT_TRUE(Eventually([&] { return fs::remove(done); }));
}

/// Wine can make no junction, but shows a Unix symbolic link as one.
inline void MakeLink(const fs::path& link, const fs::path& target) {
    RunUnix("ln -s " + UnixName(target) + " " + UnixName(link));
}

/// Every file below `folder`, with its bytes, for showing that nothing there has changed.
inline std::map<fs::path, std::string> FilesBelow(const fs::path& folder) {
    std::map<fs::path, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        files[entry.path()] = entry.is_directory() ? "(folder)" : ReadFile(entry.path());
    }
    return files;
}

}  // namespace Testing
