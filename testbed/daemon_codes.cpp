#include "testbed/daemon_codes.hpp"

#include <cstring>

namespace testbed {

namespace {

// The words the data files use.
constexpr long ANY = DaemonCode::kAny;
constexpr long STATUS_ONLY = DaemonCode::kStatusOnly;
constexpr long ONE_WAY = DaemonCode::kOneWay;

#define DAEMON_CODE(node, code, payload, reply) DaemonCode{node, code, payload, reply},
const std::vector<DaemonCode> kCodes = {
#include "testbed/codes_bay.inc"
#include "testbed/codes_enclosure.inc"
#include "testbed/codes_upgrade.inc"
};
#undef DAEMON_CODE

// The node without its bay number: "/dev/bay_req_7" -> "/dev/bay_req_".
std::string kind_of(const std::string& node) {
  size_t end = node.size();
  while (end > 0 && node[end - 1] >= '0' && node[end - 1] <= '9') --end;
  return node.substr(0, end);
}

}  // namespace

const std::vector<DaemonCode>& daemon_codes() { return kCodes; }

const DaemonCode* find_daemon_code(const std::string& node, uint32_t code) {
  std::string kind = kind_of(node);
  for (const auto& row : kCodes)
    if (row.code == code && (node == row.node || kind == row.node)) return &row;
  return nullptr;
}

void install_daemon_codes(Daemon& daemon) {
  for (const auto& row : kCodes) {
    daemon.set_reply_size(row.node, row.code, row.reply_size());
    if (row.one_way()) {
      daemon.on(row.node, row.code, Reply::no_reply());
      continue;
    }
    DaemonCode copy = row;
    daemon.on(row.node, row.code, [copy](const Frame& f) {
      if (!copy.payload_fits(f.payload.size())) return Reply::header_only(-1);
      return copy.status_only() ? Reply::header_only(0) : Reply::ok();
    });
  }
}

std::string check_daemon_frame(const Frame& frame) {
  const DaemonCode* row = find_daemon_code(frame.node, frame.code);
  if (row == nullptr)
    return "no row for code " + std::to_string(frame.code) + " on " + frame.node;
  if (!frame.complete || !frame.checksum_ok) return "incomplete or corrupt frame";
  if (!row->payload_fits(frame.payload.size()))
    return "code " + std::to_string(frame.code) + " on " + frame.node + ": payload of " +
           std::to_string(frame.payload.size()) + " bytes, the table says " +
           std::to_string(row->payload);
  return {};
}

}  // namespace testbed
