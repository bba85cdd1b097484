// The staging rules of the transfers, shared with the features that take a
// file a caller put on the module.
#pragma once

#include <string>
#include <string_view>

namespace zor {

// A file a caller staged for the module: an absolute path under /ramdisk
// with no "..", whose canonical form is itself (no link on the way), naming
// a regular file with one link.
bool is_staged_file(const std::string& logical);

// A new folder under /ramdisk that only root can enter (mkdtemp); its
// logical path in folder.
bool private_folder(std::string& folder);

// A value in a curl configuration file: quoted, with the backslash escapes
// curl reads there.
std::string curl_quoted(std::string_view text);

}  // namespace zor
