// The file of one named interprocess object. Whoever shares the folder can swap a name for a link at
// any moment, so the file is opened as itself, checked to be a plain file of the folder, and from then
// on used only through its handle: written, mapped, renamed and deleted.
#pragma once

#include <string>

#include <boost/interprocess/detail/os_file_functions.hpp>
#include <boost/interprocess/permissions.hpp>

#include "stdutil/Handles.h"

namespace Tessaran::StdUtil {

struct SharedObjectFile {
    UniqueHandle handle;
    /// Whether this very open made the file, which is then all zeros.
    bool created = false;

    /// What `mapped_region` asks of a file.
    boost::interprocess::mapping_handle_t get_mapping_handle() const { return {handle.get(), false}; }
};

enum class Creation { OpenExisting, OpenOrCreate };

/// Opens the file of the object `name`. A link in its place is refused, or replaced by a new file when
/// it is to be created and that leaves alone what the link leads to. Callable from any thread. Throws
/// `boost::interprocess::interprocess_exception`, with `not_found_error` when there is no such object.
SharedObjectFile OpenSharedObject(const std::string& name, ACCESS_MASK access, Creation creation,
                                  const boost::interprocess::permissions& permissions = {});

/// Frees the name of an object. Those who have the object open keep it. A link in its place stays
/// where it cannot be removed without what it leads to.
bool RemoveSharedObject(const std::string& name);

/// Takes the name `name` from `file`, which must have it, and deletes the file once nobody has it open
/// any longer.
bool RemoveSharedObject(HANDLE file, const std::string& name);

}  // namespace Tessaran::StdUtil
