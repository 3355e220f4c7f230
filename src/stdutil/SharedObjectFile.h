// The file of one named interprocess object. Whoever shares the folder can swap a name for a link at
// any moment, so the file is opened as itself, checked to be a plain file of the folder, and from then
// on used only through its handle: written, mapped, renamed and deleted. A handle got anew, by reopening
// or by the name, is used only once it has been shown to be the very file that was meant.
#pragma once

#include <memory>
#include <string>

#include <boost/interprocess/detail/os_file_functions.hpp>
#include <boost/interprocess/permissions.hpp>

#include <Tessaran/ILogger.h>

#include "stdutil/Handles.h"
#include "stdutil/SharedDirectory.h"

namespace Tessaran::StdUtil {

struct SharedObjectFile {
    UniqueHandle handle;
    /// Whether this very open made the file, which is then all zeros.
    bool created = false;

    /// What `mapped_region` asks of a file.
    boost::interprocess::mapping_handle_t get_mapping_handle() const { return {handle.get(), false}; }
};

enum class Creation { OpenExisting, OpenOrCreate };

/// Opens the file of the object `name` in `folder`. A link in its place is refused, or replaced by a new
/// file when it is to be created and that leaves alone what the link leads to; where another process
/// has replaced it first, its file is used. Callable from any thread. Throws
/// `boost::interprocess::interprocess_exception`, with `not_found_error` when there is no such object.
SharedObjectFile OpenSharedObject(const SharedFolder& folder, const std::string& name, ACCESS_MASK access,
                                  Creation creation,
                                  const boost::interprocess::permissions& permissions = {});

/// The same, in the folder as it is now.
SharedObjectFile OpenSharedObject(const std::string& name, ACCESS_MASK access, Creation creation,
                                  const boost::interprocess::permissions& permissions = {});

/// Frees the name of an object. Those who have the object open keep it. A link in its place stays
/// where it cannot be removed without what it leads to.
bool RemoveSharedObject(const std::string& name);

/// Frees the name of an object from what cannot be one: a folder, or a link where the system removes the
/// link itself. A file stays, since somebody may hold it.
bool RemoveObstruction(const std::string& name);

/// Takes the name `name` of `folder` from `file`, which must have it. The file is deleted once nobody
/// maps it any longer, by the last to let it go (`DeleteRemovedObjects`).
bool RemoveSharedObject(const SharedFolder& folder, HANDLE file, const std::string& name);

/// Deletes the files of removed objects in `folder` that nobody maps any longer. Once for each
/// `SharedFolder`.
void DeleteRemovedObjects(const SharedFolder& folder) noexcept;

/// Where the objects report a file that they leave alone because it is no longer the one that was meant.
/// None until set. Callable from any thread.
void SetInterprocessLogger(std::shared_ptr<Log::ILogger> logger);

}  // namespace Tessaran::StdUtil
