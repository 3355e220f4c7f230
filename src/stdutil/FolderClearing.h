#pragma once

#include <string>
#include <vector>

namespace Tessaran::StdUtil {

/// Empties the folder that `levels` lead to from `base`, but for its entry `keep` and those whose names
/// begin with a dot. What cannot be deleted stays. Callable from any thread.
///
/// Other accounts may change everything below `base` at any moment, so no link there is followed, and
/// nothing is cleared when one of the levels is a link.
void ClearFolder(const std::string& base, const std::vector<std::string>& levels, const std::string& keep);

}  // namespace Tessaran::StdUtil
