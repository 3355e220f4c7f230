// Paths as wide strings. The generic form has "/" for every separator. Platform failures give the
// empty text, and everything here is callable from any thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Tessaran::StdUtil {

std::wstring GenericPathString(std::wstring path);

/// The generic form of `name` appended to `folder`.
std::wstring AppendPath(const std::wstring& folder, const std::wstring& name);

/// The last element; "." for a path that ends in a separator.
std::wstring FileNameOf(const std::wstring& path);

/// False also for a path that cannot be examined.
bool PathExists(const std::wstring& path);

/// The generic form without leading, trailing or doubled separators, but for those of a drive root
/// ("C:/") and of a network path ("//server").
std::wstring NormalizePath(const std::wstring& path);

std::wstring GetExePath();
std::wstring GetExeDirectory();
std::wstring GetExeFileName();
std::wstring GetExeBaseName();

/// Of a module that is already loaded.
std::wstring GetModuleFilePath(const std::wstring& moduleName);
std::wstring GetModuleDirectory(const std::wstring& moduleName);

/// As the shell gives them.
std::wstring GetLocalAppDataFolder();
std::wstring GetKnownProgramDataFolder();

/// The value of ProgramFiles, ExePath, AppPath, AppData or LocalAppData, in any letter case.
std::wstring ResolvePathVariable(const std::wstring& name);

using VariableResolver = std::function<bool(const std::wstring& name, std::wstring& value)>;

/// Replaces each %Name% that `resolver` knows. Gives the number of names met, known or not.
int ExpandVariables(std::wstring& text, const VariableResolver& resolver);

/// Expands the path variables in each path and normalises it.
void ExpandPathVariables(std::vector<std::wstring>& paths);

/// Finds `fileName` in the first folder that holds it. An empty folder is the current directory.
bool FindFileInDirectories(const std::wstring& fileName, const std::vector<std::wstring>& folders,
                           std::wstring& found);

/// Keeps the first of equal entries; gives the number removed.
size_t RemoveDuplicates(std::vector<std::wstring>& list);

std::string GetBuildConfiguration();

}  // namespace Tessaran::StdUtil
