// A short demonstration of libzor against the testbed: the enclosure daemon
// stand-in in a scratch root answers a request, a setting is changed with
// update_conf, and the audit line it wrote is read back from the root's log.
// zor-demo [--keep]: --keep leaves the scratch root in place.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/lines.hpp"
#include "include/zor_core.h"
#include "include/zor_hardware.h"
#include "testbed/daemon.hpp"
#include "testbed/root.hpp"

namespace {

// What a step does and what the lines under it show.
void step(int number, const char* what) { std::printf("\n%d. %s\n", number, what); }

}  // namespace

int main(int argc, char** argv) {
  const bool keep = argc == 2 && std::strcmp(argv[1], "--keep") == 0;
  if (argc > 2 || (argc == 2 && !keep)) {
    std::fprintf(stderr, "usage: %s [--keep]\n", argv[0]);
    return 2;
  }
  testbed::Root root;
  if (keep) root.keep();
  std::printf("Scratch root %s: this run's /etc, /ramdisk and /dev (ZOR_ROOT), the daemon\n"
              "stand-in serving its /dev nodes; %s.\n",
              root.dir().c_str(),
              keep ? "kept afterwards" : "removed afterwards (--keep keeps it)");

  testbed::Daemon daemon(root);
  EnclosureInfoRecord record;
  std::memset(&record, 0, sizeof record);
  std::strcpy(record.name, "Model 4-2");
  record.bladeBays = 16;
  record.moduleBays = 2;
  const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
  daemon.on("/dev/enc_req", 2, testbed::Reply::with(0, {bytes, bytes + sizeof record}));

  step(1, "em_get_ex sends request 2 (enclosure information) on /dev/enc_req; shown: the "
          "reply's status (0 success), two fields of its record, the frame the daemon got.");
  EnclosureInfoRecord reply;
  std::memset(&reply, 0, sizeof reply);
  int status = em_get_ex("/dev/enc_req", 2, nullptr, 0, &reply, sizeof reply, 30000);
  auto frames = daemon.wait_frames(1);
  std::printf("   status %d, product \"%s\", %u device bays\n", status, reply.name,
              static_cast<unsigned>(reply.bladeBays));
  if (!frames.empty())
    std::printf("   frame: length %u (header, no payload), sequence %u (first of this process), "
                "checksum byte 0x%02x,\n          reply FIFO %s (removed once read)\n",
                frames[0].length, frames[0].sequence, frames[0].checksum, frames[0].fifo.c_str());

  root.write("/etc/wrexconf", "enclosureName=OldName\nbaudRate=9600\n");
  testbed::SyslogReader log(root);
  step(2, "update_conf changes enclosureName in /etc/wrexconf with an audit text; shown: its "
          "result (0 success), the file afterwards, the audit line /dev/log received.");
  ConfUpdate entry;
  std::memset(&entry, 0, sizeof entry);
  const char* value = "Demo-Rack-7";
  entry.key = "enclosureName";
  entry.change = do_change_string;
  entry.value = value;
  taglog(&entry, 5, "Enclosure Name was changed to %s by user %s", value, "Administrator");
  int rc = update_conf("/etc/wrexconf", '=', 1, &entry);
  std::printf("   result %d, changed %d\n", rc, entry.changed);
  std::string settings = root.read("/etc/wrexconf");
  zor::LineReader lines(settings);
  for (std::string_view line; lines.next(line);)
    std::printf("   /etc/wrexconf: %.*s\n", static_cast<int>(line.size()), line.data());
  for (const auto& line : log.messages(300)) std::printf("   audit line: %s\n", line.c_str());

  daemon.stop();
  if (keep)
    std::printf("\nScratch root kept: %s\n", root.dir().c_str());
  return status == 0 && rc == 0 ? 0 : 1;
}
