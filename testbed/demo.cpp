// A short demonstration of libzor against the testbed: the enclosure daemon
// stand-in in a scratch root answers a request, a setting is changed with
// update_conf, and the audit line it wrote is read back from the root's log.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "include/zor_core.h"
#include "testbed/daemon.hpp"
#include "testbed/root.hpp"

int main() {
  testbed::Root root;
  std::printf("scratch root: %s\n\n", root.dir().c_str());

  testbed::Daemon daemon(root);
  std::vector<uint8_t> record(32, 0);
  const char name[] = "Demo Enclosure";
  std::memcpy(record.data(), name, sizeof name);
  daemon.on("/dev/enc_req", 2, testbed::Reply::with(0, record));

  char reply[32] = {};
  int status = em_get_ex("/dev/enc_req", 2, nullptr, 0, reply, sizeof reply, 30000);
  auto frames = daemon.wait_frames(1);
  std::printf("request 2 on /dev/enc_req: status %d, record \"%s\"\n", status, reply);
  if (!frames.empty())
    std::printf("  frame: length %u, sequence %u, checksum byte 0x%02x, reply FIFO %s\n",
                frames[0].length, frames[0].sequence, frames[0].checksum, frames[0].fifo.c_str());

  root.write("/etc/wrexconf", "enclosureName=OldName\nbaudRate=9600\n");
  testbed::SyslogReader log(root);
  ConfUpdate entry;
  std::memset(&entry, 0, sizeof entry);
  const char* value = "Demo-Rack-7";
  entry.key = "enclosureName";
  entry.change = do_change_string;
  entry.value = value;
  taglog(&entry, 5, "Enclosure Name was changed to %s by user %s", value, "Administrator");
  int rc = update_conf("/etc/wrexconf", '=', 1, &entry);
  std::printf("\nupdate_conf of enclosureName: result %d, changed %d\n", rc, entry.changed);
  std::printf("/etc/wrexconf now holds:\n%s", root.read("/etc/wrexconf").c_str());
  for (const auto& line : log.messages(300)) std::printf("audit line: %s\n", line.c_str());

  return status == 0 && rc == 0 ? 0 : 1;
}
