// The blade side of the request channel for the library's own code: device
// node names, the gate every protected blade operation passes, the presence
// check, and requests answered on the command node.
#pragma once

#include <cstdint>
#include <string>

#include "core/codes.hpp"

namespace zor {

inline constexpr int kBladeWaitMs = 30000;

// "/dev/bay_req_" or "/dev/bay_cmd_" with the decimal bay number.
std::string bay_request_node(int bay);
std::string bay_command_node(int bay);

// The common gate: the bay must be a device bay (kBadBayNumber), then
// authorize_user for this bay alone, active module only. 1 to go on, else the
// code to return.
int authorize_blade(int bay, uint32_t level);

// 0 when the bay holds a blade; blade_present's failure, or kBladeNotPresent.
int require_blade_present(int bay);

// A request with a reply on /dev/bay_cmd_<bay> (30,000 ms): the status.
// reply_length 0 asks for a status-only answer.
int blade_command_request(int bay, int code, const void* payload, int length, void* reply,
                          int reply_length);

}  // namespace zor
