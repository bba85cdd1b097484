// The user information of URLs, for the library's own code: taken out before
// a URL reaches a command line, and hidden wherever a URL is logged.
#pragma once

#include <string>
#include <string_view>

namespace zor {

// The parts of "scheme://user:password@host...": user and password as the
// URL gives them, percent-decoded, and the URL without them.
struct UrlUserInfo {
  std::string user;
  std::string password;
  std::string rest;  // the URL with "user:password@" taken out
};

// 1 when the URL carries user information (split into info), 0 when it
// carries none, -1 when it decodes to a NUL.
int split_user_info(std::string_view url, UrlUserInfo& info);

// The text as logs and audit lines show it: the password of every URL in it
// replaced by "****".
std::string masked_url(std::string_view text);

}  // namespace zor
