// The folder in which every named interprocess object is a file: one for each user and boot.
// Servers build the same path, so its form is part of the protocol. Boost.Interprocess is
// directed here for every object that it opens or creates.
#pragma once

#include <string>

namespace Tessaran::StdUtil {

/// The machine's program-data folder followed by "/Tessaran".
std::string GetProgramDataFolder();

/// The text that tells this boot of the machine from earlier ones, as the registry has it now.
std::string ReadBootStamp();

/// Creates the folder where it is missing and clears away those of other boots. Callable from any
/// thread. Throws `boost::interprocess::interprocess_exception` when it cannot be created.
void CreateSharedDirectory(std::string& folder);

/// The file of the object `name`, after `CreateSharedDirectory`.
std::string SharedObjectPath(const std::string& name);

/// Frees the name of an object. Those who have the object open keep it.
bool RemoveSharedObject(const std::string& name);

}  // namespace Tessaran::StdUtil
