// The code table of the daemon stand-in: every row answered with its sizes,
// refused when the payload does not fit, silent when one-way.
#include "testbed/daemon_codes.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "testbed/root.hpp"
#include "zor_core.h"

namespace {

// The node a row addresses, bay 3 for the bay kinds.
std::string node_of(const testbed::DaemonCode& row) {
  std::string node = row.node;
  // A row whose node ends in an underscore stands for a whole kind: "/dev/bay_req_" becomes
  // "/dev/bay_req_3", while "/dev/enc_req" stays as it is.
  if (!node.empty() && node.back() == '_') node += "3";
  return node;
}

TEST(DaemonCodes, RowsAreUniqueAndWellFormed) {
  std::set<std::pair<std::string, uint32_t>> seen;
  for (const auto& row : testbed::daemon_codes()) {
    SCOPED_TRACE(std::string(row.node) + " " + std::to_string(row.code));
    EXPECT_TRUE(seen.insert({row.node, row.code}).second) << "duplicate row";
    EXPECT_TRUE(row.payload >= 0 || row.payload == testbed::DaemonCode::kAny);
    // A negative reply size passes only as a mark for a status-only or a one-way row.
    EXPECT_TRUE(row.reply >= 0 || row.status_only() || row.one_way());
    // This compares addresses, so the lookup has to hand back the table's own entry, not an equal
    // copy.
    EXPECT_EQ(testbed::find_daemon_code(node_of(row), row.code), &row);
  }
  EXPECT_EQ(testbed::find_daemon_code("/dev/bay_req_3", 99999), nullptr);
}

TEST(DaemonCodes, EveryRowIsAnsweredAsTabled) {
  testbed::Root root;
  testbed::Daemon daemon(root);
  testbed::install_daemon_codes(daemon);
  for (const auto& row : testbed::daemon_codes()) {
    std::string node = node_of(row);
    SCOPED_TRACE(node + " " + std::to_string(row.code));
    // A negative payload size is sent as an empty payload; unclamped, it would convert to a huge
    // vector size.
    std::vector<uint8_t> payload(row.payload > 0 ? row.payload : 0, 0xA5);
    int length = static_cast<int>(payload.size());
    if (row.one_way()) {
      EXPECT_EQ(em_set(node.c_str(), row.code, payload.data(), length), 0);
      EXPECT_EQ(em_get_ex(node.c_str(), row.code, payload.data(), length, nullptr, 0, 100), -1)
          << "a one-way code is never answered";
    } else {
      // One guard byte follows the reply: for a tabled size of 8 the buffer has 9 bytes, the call
      // is told 8, and the last must still be 0x5A.
      std::vector<uint8_t> reply(row.reply_size() + 1, 0x5A);
      EXPECT_EQ(em_get_ex(node.c_str(), row.code, payload.data(), length, reply.data(),
                          static_cast<int>(row.reply_size()), 2000),
                0);
      EXPECT_EQ(reply.back(), 0x5A) << "nothing beyond the tabled size";
      if (row.payload != testbed::DaemonCode::kAny) {
        // One byte too many, so a row of 4 is sent 5. Rows that take any size have no wrong one to
        // try.
        std::vector<uint8_t> longer(payload.size() + 1, 0);
        EXPECT_EQ(em_get_ex(node.c_str(), row.code, longer.data(),
                            static_cast<int>(longer.size()), reply.data(),
                            static_cast<int>(row.reply_size()), 2000),
                  -1)
            << "a payload of the wrong size is refused";
      }
    }
  }
  // The log also holds the overlong payloads sent above, so both outcomes of the check are met.
  // The lookup can be dereferenced because the loop sent tabled codes only.
  for (const auto& f : daemon.frames()) {
    bool tabled_size = testbed::find_daemon_code(f.node, f.code)->payload_fits(f.payload.size());
    EXPECT_EQ(testbed::check_daemon_frame(f).empty(), tabled_size) << f.node << " " << f.code;
  }
}

TEST(DaemonCodes, ScriptedRepliesKeepTheTabledSize) {
  testbed::Root root;
  testbed::Daemon daemon(root);
  testbed::install_daemon_codes(daemon);
  // Set after the table is installed, this reply gives a status and no bytes, though the caller
  // below asks for 64.
  daemon.on("/dev/bay_req_", 256, testbed::Reply::with_status(7));
  uint8_t record[64];
  uint8_t ff = 0xFF;
  EXPECT_EQ(em_get_ex("/dev/bay_req_2", 256, &ff, 1, record, sizeof record, 2000), 7);
}

}  // namespace
