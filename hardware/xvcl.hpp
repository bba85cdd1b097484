// Shared mechanics of the management-processor roads: request documents,
// the link password setting, scratch files and the processor's address.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/fd.hpp"  // read_host_file for the answers
#include "core/scratch_file.hpp"
#include "core/xml_escape.hpp"

struct BladeMpInfoRecord;

namespace zor {

inline constexpr int kXvclCreateFailed = 0xCCC6B;  // "Could not create the XVCL request."
inline constexpr int kXvclNoElement = 0xCCC63;
inline constexpr int kXvclNoAttribute = 0xCCC64;
inline constexpr int kXvclNoStart = 0xCCC65;
inline constexpr int kXvclNoEnd = 0xCCC66;
inline constexpr int kMavoConnectFailed = 0xCCC61;  // "Connecting to Blade Mavo failed."
inline constexpr int kMavoNoAddress = 0xCCC67;
inline constexpr int kMavoNoComm = 0xCCD10;

inline constexpr char kMvcfg[] = "/usr/sbin/mvcfg";

// The value the library's own callers hand check_mavo_comm without a
// comparison; any other value is refused.
inline constexpr uint16_t kMavoCommPass = 0x4D43;

// Where the processors' login password lives: root's alone (mode 0600), a
// "key=value" file; the default stands while the file or key is absent.
inline constexpr char kMpCredentialsFile[] = "/etc/mpcredentials";
inline constexpr char kMpPasswordKey[] = "mpLoginPassword";
inline constexpr char kMpPasswordDefault[] = "mavolinkey";

// The login password: 0, or kXvclCreateFailed when the settings file exists
// but cannot be trusted or read (never the default then: a module whose
// password was changed must not fall back to the factory one).
int mp_login_password(std::string& out);

// Appends a JSON string's content with \" \\ and control characters escaped.
void append_json_escaped(std::string& out, std::string_view text);

// Puts a copy of text into an XML holder, freeing what it held: 0, or -1
// without memory (the holder then left as it was).
int holder_put(char** holder, std::string_view text);
// Frees the holder's text and leaves the cell holding NULL.
void holder_clear(char** holder);

// How the module reaches a blade's processor: the chosen address (IPv6
// without its prefix length) and, for a link-local address, the interface.
struct MpTarget {
  std::string address;
  std::string ifname;  // empty when none is needed or none was found
  bool ipv6 = false;
  bool link_local = false;
  bool ifname_missing() const { return link_local && ifname.empty(); }
};

// 0 with the target, or -1 when the record holds no address to use.
int mp_target(int bay, BladeMpInfoRecord* record, MpTarget& target);

// mvcfg's argument vector: the tool, the given arguments, then "-I" and the
// interface when the target has one.
std::vector<std::string> mvcfg_argv(const MpTarget& target,
                                    std::initializer_list<std::string> middle);

}  // namespace zor
