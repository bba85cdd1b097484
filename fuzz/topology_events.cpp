// The rack topology (the "# Enclosure Topology" section of /etc/hosts and a
// linked enclosure's own record of its modules) and the stored lists of
// remote-support service events. Entries stay within the record's count,
// the slots past it empty, every text terminated; a line without what an
// entry needs gives none; a list of events written back as the library
// writes it reads again to the same events.
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_module.hpp"
#include "fuzz/fuzz_support.hpp"
#include "maintenance/remote_support.hpp"
#include "schema/generated.hpp"
#include "testbed/soap_service_io.hpp"
#include "zor_maintenance.h"
#include "zor_peer.h"

namespace {

// Feeds arbitrary text to the readers of the rack topology, of a linked enclosure's record and of
// stored service events, and checks the shape of what comes back. The first input byte picks one
// of the three routes and the rest is the text. The topology and event routes write the text to a
// file under the active module's root and let the library read it there, so each run replaces the
// file before reading it. Records filled with 'Z' before a call show any field the reader left
// untouched.
const testbed::Root& root() { return fuzz::active_module(); }

template <size_t N>
bool terminated(const char (&field)[N]) {
  // The search is bounded by the field's own size, so a field without a NUL gives false instead of
  // being read into its neighbour.
  return std::memchr(field, '\0', N) != nullptr;
}

// Compares raw bytes, padding included, so an unused slot passes only when it was cleared as a
// whole.
bool zero(const void* p, size_t n) {
  const auto* b = static_cast<const uint8_t*>(p);
  for (size_t i = 0; i < n; ++i)
    if (b[i] != 0) return false;
  return true;
}

void check_entry(const LinkedEnclosureEntry& e) {
  FUZZ_CHECK(terminated(e.productId) && terminated(e.mfgId) && terminated(e.uuid) &&
             terminated(e.serialNumber) && terminated(e.enclosureName) && terminated(e.productName) &&
             terminated(e.ipAddress) && terminated(e.url) && terminated(e.rackIdentifier) &&
             terminated(e.rackName));
  for (const auto& m : e.modules)
    FUZZ_CHECK(terminated(m.name) && terminated(m.ipAddress) && terminated(m.ipv6Address) &&
               terminated(m.macAddress));
}

void check_topology(const RackTopology& t) {
  // The count is checked first because the loop below uses it as the border between used and empty
  // slots. A full record, where the count equals RACK_MAX_ENCLOSURES, is allowed.
  FUZZ_CHECK(t.count >= 0 && t.count <= RACK_MAX_ENCLOSURES && terminated(t.ruid));
  for (int i = 0; i < RACK_MAX_ENCLOSURES; ++i) {
    if (i >= t.count) {
      FUZZ_CHECK(zero(&t.enclosures[i], sizeof t.enclosures[i]));
      continue;
    }
    const LinkedEnclosureEntry& e = t.enclosures[i];
    check_entry(e);
    FUZZ_CHECK(e.rackPosition != 0 && e.ipAddress[0] != '\0');
    const size_t url = std::strlen(e.url);
    // The two slashes must be separate characters: "/a/" and "//" pass, a lone "/" does not.
    FUZZ_CHECK(url >= 2 && e.url[0] == '/' && e.url[url - 1] == '/');
    // Entries are sorted by position, and equal positions may stand side by side.
    if (i > 0) FUZZ_CHECK(t.enclosures[i - 1].rackPosition <= e.rackPosition);
  }
}

// The section's lines that make entries: two '#' marks, a position that is
// not 0, an address word, and neither of the markers of excluded hosts.
int entry_lines(const std::string& text, bool& exact) {
  int n = 0;
  bool inside = false;
  // Cleared once a line reaches 3000 characters, its newline included; the caller then does not
  // compare the count.
  exact = true;
  size_t at = 0;
  while (at < text.size()) {
    size_t nl = text.find('\n', at);
    std::string line = text.substr(at, nl == std::string::npos ? std::string::npos : nl - at + 1);
    at = nl == std::string::npos ? text.size() : nl + 1;
    exact = exact && line.size() < 3000;
    // Cuts the line at an embedded NUL, as a reader of C strings would see it. The length above is
    // taken before the cut.
    line = line.c_str();
    if (line.find("# Enclosure Topology") != std::string::npos) {
      // The same marker opens and closes the section, so a third one opens it again.
      inside = !inside;
      continue;
    }
    if (!inside || line.find("guestpc") != std::string::npos || line.find("#0.0.0.0") != std::string::npos)
      continue;
    if (line.find_first_not_of(" \t\r\n\v\f") == std::string::npos) continue;
    size_t first = line.find('#');
    size_t second = first == std::string::npos ? first : line.find('#', first + 1);
    if (second == std::string::npos || std::atoi(line.c_str() + second + 1) == 0) continue;
    ++n;
  }
  return n;
}

void hosts(const std::string& text) {
  root().write("/etc/hosts", text);
  auto t = std::make_unique<RackTopology>();
  std::memset(t.get(), 'Z', sizeof *t);
  FUZZ_CHECK(read_rack_topology_hosts(t.get()) == 0);
  check_topology(*t);
  bool exact = true;
  int want = entry_lines(text, exact);
  // Lines beyond the record's capacity are dropped, so three entry lines too many must still give
  // a count of exactly RACK_MAX_ENCLOSURES.
  if (exact) FUZZ_CHECK(t->count == std::min(want, RACK_MAX_ENCLOSURES));
  // The whole reader without asking the linked enclosures: copies of an
  // entry go, this enclosure's own stays.
  auto all = std::make_unique<RackTopology>();
  std::memset(all.get(), 'Z', sizeof *all);
  FUZZ_CHECK(get_rack_topology(all.get(), 0) == 0);
  check_topology(*all);
  FUZZ_CHECK(all->count <= t->count);
}

// A linked enclosure's record of itself, as its answer reads.
void linked_record(const std::string& xml, bool strict) {
  testbed::SoapMemory in(strict ? SOAP_XML_STRICT : SOAP_IO_DEFAULT);
  in.begin_read(xml);
  auto* link = soap_in__vekr__encLink2(in, "vekr:encLink2", nullptr, "");
  // Text that does not read as a record is an ordinary outcome here, not a failure.
  if (link == nullptr) return;
  LinkedEnclosureEntry e;
  // The entry starts as zeros, not 'Z', so a field the translation leaves alone counts as an empty
  // text.
  std::memset(&e, 0, sizeof e);
  translateEncLink2(&e, link);
  check_entry(e);
  // A nonzero active bay must be matched by at least one of the first two modules being marked
  // active.
  FUZZ_CHECK(e.activeModuleBay == 0 || e.modules[0].active || e.modules[1].active);
}

bool same_event(const ErsServiceEvent& a, const ErsServiceEvent& b) {
  // Everything ahead of the first text is compared byte for byte. The texts are compared as
  // strings, since bytes after their NUL carry no meaning.
  return std::memcmp(&a, &b, offsetof(ErsServiceEvent, indicationIdentifier)) == 0 &&
         std::strcmp(a.indicationIdentifier, b.indicationIdentifier) == 0 &&
         std::strcmp(a.deviceSerialNumber, b.deviceSerialNumber) == 0;
}

uint32_t be32(const uint8_t (&w)[4]) {
  // The first byte is the highest: 0, 0, 1, 2 gives 258. It is widened to unsigned before the
  // shift, because a byte of 0x80 or more would not fit a signed int.
  return static_cast<uint32_t>(w[0]) << 24 | w[1] << 16 | w[2] << 8 | w[3];
}

void events(const std::string& value) {
  root().write("/etc/ers.conf", "ersServiceEvents=" + value + "\n");
  auto a = std::make_unique<ErsServiceEventList>();
  std::memset(a.get(), 'Z', sizeof *a);
  int rc = get_ers_service_events_filter(a.get());
  FUZZ_CHECK(rc == 0 || rc == -1);
  if (rc != 0) return;
  const uint32_t n = be32(a->count);
  FUZZ_CHECK(n <= ERS_MAX_SERVICE_EVENTS);
  for (uint32_t i = 0; i < ERS_MAX_SERVICE_EVENTS; ++i) {
    const ErsServiceEvent& e = a->events[i];
    if (i >= n) {
      FUZZ_CHECK(zero(&e, sizeof e));
      continue;
    }
    FUZZ_CHECK(terminated(e.indicationIdentifier) && terminated(e.deviceSerialNumber));
    // A semicolon joins the events when they are written back below, so one inside a text would
    // split its event in two.
    FUZZ_CHECK(std::strchr(e.indicationIdentifier, ';') == nullptr && std::strchr(e.deviceSerialNumber, ';') == nullptr);
  }
  std::string back;
  // Separators go only between events. With no events the value is empty and must read back as a
  // count of 0.
  for (uint32_t i = 0; i < n; ++i) back += (i ? ";" : "") + zor::service_event_text(a->events[i]);
  root().write("/etc/ers.conf", "ersServiceEvents=" + back + "\n");
  auto b = std::make_unique<ErsServiceEventList>();
  // The first read may refuse its text, but this one may not, since the library's own function
  // wrote the events.
  FUZZ_CHECK(get_ers_service_events_filter(b.get()) == 0);
  FUZZ_CHECK(be32(b->count) == n);
  for (uint32_t i = 0; i < n; ++i) {
    // Both events and the joined text are printed before the check below stops the run, as the
    // check alone would not show which field differs.
    if (!same_event(a->events[i], b->events[i])) {
      for (const ErsServiceEvent* e : {&a->events[i], &b->events[i]})
        std::fprintf(stderr, "event %u: [%s]\n", i, zor::service_event_text(*e).c_str());
      std::fprintf(stderr, "written back: [%s]\n", back.c_str());
    }
    FUZZ_CHECK(same_event(a->events[i], b->events[i]));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Written once, before the first input; the three routes write other files, so the name holds
  // for the whole run.
  root().write("/etc/wrexconf", "enclosureName=Lab-Rack_7\n");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 16384) return 0;
  fuzz::Input in(data, size);
  uint8_t kind = in.byte();
  std::string text = in.rest();
  switch (kind % 4) {
    case 0: hosts(text); break;
    case 1:
    case 2: linked_record(text, kind % 4 == 2); break;
    // Passing a C string ends the value at the first NUL of the input.
    default: events(text.c_str()); break;
  }
  return 0;
}
