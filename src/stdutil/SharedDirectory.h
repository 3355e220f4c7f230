// The folder in which every named interprocess object is a file: one for each user and boot.
// Servers build the same path, so its form is part of the protocol. Boost.Interprocess is
// directed here for every object that it opens or creates.
//
// Every local account may write to the folder and to each level above it, so each level is opened
// below the one above it, and refused when it is a link. Nothing is made or opened below a link.
#pragma once

#include <string>
#include <vector>

#include "stdutil/Handles.h"

namespace Tessaran::StdUtil {

/// The machine's program-data folder followed by "/Tessaran".
std::string GetProgramDataFolder();

/// The text that tells this boot of the machine from earlier ones, as the registry has it now.
std::string ReadBootStamp();

/// The folder, held open level by level for as long as this lives, so that none can be replaced.
class SharedFolder {
public:
    /// Makes the levels that are missing and clears away the folders of other boots. Throws
    /// `boost::interprocess::interprocess_exception`, naming the level when it is a link.
    SharedFolder();

    const std::string& Path() const { return path_; }
    HANDLE Handle() const { return levels_.back().get(); }
    /// As the system reaches it, with a separator behind.
    const std::wstring& RealPath() const { return realPath_; }

private:
    bool OpenKnownStampRoot(const std::string& path);
    void OpenLevel(const std::string& name);

    std::vector<UniqueHandle> levels_;
    std::string path_;
    std::wstring realPath_;
};

/// Creates the folder where it is missing and clears away those of other boots. Callable from any
/// thread. Throws `boost::interprocess::interprocess_exception` when it cannot be created.
void CreateSharedDirectory(std::string& folder);

/// The file of the object `name`, after `CreateSharedDirectory`.
std::string SharedObjectPath(const std::string& name);

}  // namespace Tessaran::StdUtil
