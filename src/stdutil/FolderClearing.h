#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace Tessaran::StdUtil {

/// Empties `folder`, but for its entry `keep` and those whose names begin with a dot. What cannot be
/// deleted stays. Callable from any thread.
///
/// Other accounts may change everything in it at any moment, so no link there is followed. The caller
/// keeps `folder` and the levels above it from being replaced meanwhile.
void ClearFolder(HANDLE folder, const std::string& keep);

/// Deletes the files of `folder` whose names end in `suffix`, where the system lets it: not while anybody
/// maps one. Follows no link. Callable from any thread, once for each handle of a folder: a handle lists
/// its folder only once.
void DeleteFilesEndingWith(HANDLE folder, std::wstring_view suffix);

}  // namespace Tessaran::StdUtil
