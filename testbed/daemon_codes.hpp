// The request and command codes the daemon stand-in knows, with the sizes of
// their payloads and replies, gathered in one table so that every test
// talks to a stand-in that answers each code as the daemon does.
//
// Rows live in data files included here (codes_bay.inc, codes_enclosure.inc),
// one DAEMON_CODE(node, code, payload, reply) a line:
//   node     a node ("/dev/enc_req") or a node kind ("/dev/bay_req_": every bay)
//   payload  its size in bytes, or ANY when the caller chooses it
//   reply    the record size in bytes; STATUS_ONLY: a 20-byte header carrying
//            the status; ONE_WAY: no answer at all
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "testbed/daemon.hpp"

namespace testbed {

struct DaemonCode {
  static constexpr long kAny = -1;         // payload of any size
  static constexpr long kStatusOnly = -1;  // reply: the header alone
  static constexpr long kOneWay = -2;      // reply: none

  const char* node;
  uint32_t code;
  long payload;
  long reply;

  bool one_way() const { return reply == kOneWay; }
  bool status_only() const { return reply == kStatusOnly; }
  // Record bytes behind the reply header (0 for status-only and one-way).
  size_t reply_size() const { return reply > 0 ? static_cast<size_t>(reply) : 0; }
  bool payload_fits(size_t size) const {
    return payload == kAny || static_cast<long>(size) == payload;
  }
};

// Every row of both files, bay codes first.
const std::vector<DaemonCode>& daemon_codes();

// The row of a node ("/dev/bay_req_3" finds the "/dev/bay_req_" row) and
// code, or nullptr.
const DaemonCode* find_daemon_code(const std::string& node, uint32_t code);

// Teaches the stand-in every row: replies of the table's size (zeros, status
// 0) for record rows, a header-only status 0 for status-only rows, silence
// for one-way rows. A request whose payload size differs from its row's is
// refused with a header-only status -1, so a malformed frame fails fast.
// Tests script records on top with Daemon::on, by node or node kind; a
// scripted Reply without a record still gets the table's size.
void install_daemon_codes(Daemon& daemon);

// Empty when the frame matches a row of the table (node, code, payload
// size), else what is wrong with it.
std::string check_daemon_frame(const Frame& frame);

}  // namespace testbed
