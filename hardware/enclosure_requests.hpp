// Mechanics shared by the enclosure, fan, power, sensor and tray operations:
// staged requests to the daemon, the access requirements they authorize
// with, single-key settings edits, and the acting-user line.
#pragma once

#include <cstdint>
#include <string>

#include "core/codes.hpp"
#include "zor_access.h"
#include "zor_core.h"

namespace zor {

inline constexpr const char* kEncReqNode = "/dev/enc_req";
inline constexpr const char* kEncCmdNode = "/dev/enc_cmd";
inline constexpr const char* kTrayCmdNode = "/dev/tray_cmd";
inline constexpr const char* kWrexconf = "/etc/wrexconf";
inline constexpr int kRequestTimeoutMs = 30000;

inline constexpr int kTrayNotPresent = 0xCCCB4;    // "The interconnect tray is not present."

// A request whose reply record lands in out only when the daemon reports
// success, so a failed request leaves the caller's record as it was. The
// request channel's result.
int staged_request(const char* node, int code, const void* payload, int length, void* out,
                   int size, int timeout_ms = kRequestTimeoutMs);
// One payload byte on /dev/enc_req.
int staged_request_byte(int code, uint8_t arg, void* out, int size);

// A command on /dev/enc_cmd sent as a request without reply record: the
// daemon's status word, or -1.
int status_command(int code, const void* payload, int length);

// Access requirements.
UserBayAccess no_access_needed();
UserBayAccess module_access();
UserBayAccess bay_access(int bay);    // device bay 1-48
UserBayAccess tray_access(int tray);  // interconnect bay 1-8

// authorize_user's answer as a result: 0 to go on, else its code.
int authorize(const UserBayAccess& requirement, uint32_t level, uint32_t roles);

// The caller's name for audit lines (get_username); empty when it has none.
std::string caller_name();

// Stores key=value in /etc/wrexconf with update_conf, appending the line
// when the key is missing and leaving the file alone when the value is the
// same. audit, when given, is logged at priority if the file changed;
// post_commit runs once it did. changed receives whether it did.
int store_setting(const char* key, const std::string& value, conf_post_commit_cb post_commit,
                  int priority = 0, const std::string* audit = nullptr, bool* changed = nullptr);
// The same in another "=" settings file (logical path).
int store_setting_in(const char* path, const char* key, const std::string& value,
                     conf_post_commit_cb post_commit, int priority = 0,
                     const std::string* audit = nullptr, bool* changed = nullptr);

// A value of /etc/wrexconf (at most max characters), empty when the key is
// absent; rc receives the settings read's result.
std::string wrexconf_value(const char* key, size_t max, int& rc);

// The acting-user line: "<sentence> by <user>." at priority 2 through the
// audit logger, unless real, effective and saved uids are all 0; the name
// is "Unknown" when it cannot be had.
void log_acting_user(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Copies a field of a daemon record (not always terminated) as text.
std::string field_text(const char* field, size_t width);

// A bounded copy into a fixed text field, always terminated, zero-filled.
void put_field(char* field, size_t width, const std::string& text);

}  // namespace zor
