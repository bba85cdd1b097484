// The remote-support settings record of /etc/ers.conf as every
// remote-support operation reads it, with the stored service events it
// carries, and the one update-commit-announce step they all write through.
#include <fcntl.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "core/fd.hpp"
#include "core/platform.hpp"
#include "core/runner.hpp"
#include "core/shared_file.hpp"
#include "core/text_copy.hpp"
#include "maintenance/remote_support.hpp"
#include "network/be_fields.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_hardware.h"
#include "zor_maintenance.h"

namespace zor {
namespace {

// An absent key, an unreadable file and an empty value all give an empty string, because
// ers_find_tag_in_file returns 0 for each of them. The size counts the ending NUL, so 32 yields at
// most 31 characters.
std::string value_of(const char* key, size_t size) {
  std::string buffer(size, '\0');
  int n = ers_find_tag_in_file(kErsConf, key, buffer.data(), size);
  buffer.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return buffer;
}

// atoi turns an empty string into 0, so a number missing from the file reads as 0.
int int_of(const char* key) { return std::atoi(value_of(key, 32).c_str()); }
long time_of(const char* key) { return std::atol(value_of(key, 32).c_str()); }

// N comes from the field itself, so the value is already cut to N - 1 characters when it reaches
// copy_text.
template <size_t N>
void text_field(char (&field)[N], const char* key) {
  copy_text(field, N, value_of(key, N));
}

// A negative number is kept as two's complement: -1 is stored as FFFFFFFF, and
// calculate_ers_schedule casts ersInterval back to int32_t to see the sign.
void int_field(uint8_t (&field)[4], const char* key) {
  set_be32(field, static_cast<uint32_t>(int_of(key)));
}

void time_field(uint8_t (&field)[4], const char* key) {
  set_be32(field, static_cast<uint32_t>(time_of(key)));
}

// The first line of a file, trailing white space removed; empty when unreadable.
// The service address lies where any user can make names: only root's own
// file counts (never a link, a FIFO or another user's file, which would
// send the registration's credentials where that user chose).
std::string first_line(const char* path) {
  Fd fd(open_shared(host_path(path), O_RDONLY, 0, shared_row(Shared::ers_url).owner));
  if (!(fd.get() >= 0)) return {};
  char buffer[256];
  // At most 255 bytes are looked at, so a longer first line is cut there.
  ssize_t n = read(fd.get(), buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  std::string line(buffer, static_cast<size_t>(n));
  line = line.substr(0, line.find('\n'));
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
  return line;
}

// A null result means the type is not in the table; load_list takes that as an error.
const ServiceEventType* type_row(uint32_t type) {
  for (const auto& r : kServiceEventTypes)
    if (r.type == type) return &r;
  return nullptr;
}

// One stored event: "packed,sequence,time,identifier :serial". An empty
// identifier stays empty (the caller makes one).
bool parse_event(std::string_view piece, ErsServiceEvent& e, uint32_t& packed) {
  std::string text(piece);
  unsigned int p = 0, seq = 0;
  unsigned long when = 0;
  int used = 0;
  // sscanf does not count %n in its result and reaches it only after the third comma, so used == 0
  // reveals a piece that ends before that comma. For "10165,5,60,ab :cd" used becomes 11 and the
  // rest is "ab :cd".
  if (std::sscanf(text.c_str(), "%X,%X,%lX,%n", &p, &seq, &when, &used) < 3 || used == 0) return false;
  std::string rest = text.substr(static_cast<size_t>(used));
  size_t colon = rest.find(':');
  // Without a colon the whole rest is the identifier, and the serial number field stays as the
  // caller left it.
  std::string id = rest.substr(0, colon);
  while (!id.empty() && (id.back() == ' ' || id.back() == '\t')) id.pop_back();
  size_t lead = id.find_first_not_of(" \t");
  id = lead == std::string::npos ? "" : id.substr(lead);
  id.resize(std::min<size_t>(id.size(), 36));
  while (!id.empty() && (id.back() == ' ' || id.back() == '\t')) id.pop_back();  // the cut may end on one
  copy_text(e.indicationIdentifier, sizeof e.indicationIdentifier, id);
  if (colon != std::string::npos) {
    // Without trailing blanks, as a serial is taken from its record, so
    // that the last event of a list (whose blanks the line loses) reads
    // as any other.
    std::string serial = rest.substr(colon + 1, 20);
    while (!serial.empty() && (serial.back() == ' ' || serial.back() == '\t' || serial.back() == '\r'))
      serial.pop_back();
    copy_text(e.deviceSerialNumber, sizeof e.deviceSerialNumber, serial);
  }
  packed = p;
  set_be32(e.sequence, seq);
  set_be32(e.timeOfEvent, static_cast<uint32_t>(when));
  return true;
}

// Returns 0 with the list filled, possibly with no events, or non-zero with its count at 0. The
// diagnostic words are not part of the stored text, so they read as zero.
int load_list(const char* key, ErsServiceEventList* list) {
  if (list == nullptr) return -1;
  // Zeroed first because ers_find_tag_in_file leaves the buffer untouched when it finds no such
  // key.
  char value[4096] = {};
  ers_find_tag_in_file(kErsConf, key, value, sizeof value);
  std::memset(list, 0, sizeof *list);
  EnclosureInfoRecord enc{};
  // The enclosure's uuid is needed to make identifiers for events stored without one. The list is
  // already zeroed here, so a failure leaves it empty.
  if (int rc = get_enc_info_no_auth(&enc)) return rc;
  std::string_view text(value);
  uint32_t n = 0;
  while (!text.empty() && n < ERS_MAX_SERVICE_EVENTS) {
    size_t end = text.find(';');
    std::string_view piece = text.substr(0, end);
    ErsServiceEvent& e = list->events[n];
    uint32_t packed = 0;
    // The first piece that does not parse ends the list, and the events before it are kept.
    if (!parse_event(piece, e, packed)) break;
    if (e.indicationIdentifier[0] == '\0')
      get_ers_indication_identifier(enc.uuid, be32(e.sequence), e.indicationIdentifier);
    const ServiceEventType* row = type_row(packed & 0xFF);
    // Unlike a piece that does not parse, an unknown type fails the whole list; the count has not
    // been set yet.
    if (row == nullptr) return -1;
    set_be32(e.typeOfEvent, packed & 0xFF);
    // The packed number holds the type in its low byte, then the bay, then the flags: 10265 hex is
    // type 101, bay 2, flags 1.
    set_be32(e.bayNumber, packed >> 8 & 0xFF);
    set_be32(e.flags, packed >> 16 & 0xFF);
    set_be32(e.deviceType, row->device);
    // The severity is not stored either but derived from the status of the type's row: 3 gives 3,
    // 4 gives 7, anything else 1.
    set_be32(e.severityOfEvent, row->status == 3 ? 3 : row->status == 4 ? 7 : 1);
    ++n;
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  set_be32(list->count, n);
  return 0;
}

// Events of sequence 0 last; then, when bit is set, events without that
// flag bit first; then descending sequence.
bool comes_first(const ErsServiceEvent& x, const ErsServiceEvent& y, uint32_t bit) {
  uint32_t sx = be32(x.sequence), sy = be32(y.sequence);
  if ((sx == 0) != (sy == 0)) return sy == 0;
  // Two events of sequence 0 compare as equal, which a sort needs for a consistent order; the
  // stable sort then leaves them as they stood.
  if (sx == 0) return false;
  bool fx = (be32(x.flags) & bit) != 0, fy = (be32(y.flags) & bit) != 0;
  // When bit is 0 both sides are false here and the sequence alone decides.
  if (fx != fy) return fy;
  return sx > sy;
}

// The record's service events: both stored lists merged, ordered, cut.
int load_record_service_events(ErsSettings* s) {
  std::vector<ErsServiceEventList> lists(2);
  if (int rc = get_ers_service_events_filter(&lists[0])) return rc;
  if (int rc = get_ers_service_events_nonfilter(&lists[1])) return rc;
  // Both arrays are copied whole, unused slots included. Those have sequence 0, so the sort moves
  // them to the back and does not count them.
  std::vector<ErsServiceEvent> all(lists[0].events, lists[0].events + ERS_MAX_SERVICE_EVENTS);
  all.insert(all.end(), lists[1].events, lists[1].events + ERS_MAX_SERVICE_EVENTS);
  int n = sort_ers_service_events(static_cast<int>(all.size()), all.data(), 1);
  if (n > ERS_MAX_SERVICE_EVENTS) n = ERS_MAX_SERVICE_EVENTS;
  // The sort put events without flag bit 1 first, so the first flagged one ends the part to keep.
  // With flags 0, 0, 0, 1, 1 n is 5 and kept stops at 3.
  int kept = 0;
  while (kept < n && (be32(all[kept].flags) & 1) == 0) ++kept;
  std::memcpy(s->serviceEvents, all.data(), sizeof(ErsServiceEvent) * static_cast<size_t>(kept));
  set_be32(s->numServiceEvents, static_cast<uint32_t>(kept));
  return 0;
}

}  // namespace

// The file carries the proxy password and the token, so its mode is brought to owner-only. Check
// and change use one descriptor and so concern the same file, and O_NOFOLLOW declines a link.
// Failures are not reported.
void keep_ers_conf_private() {
  Fd fd(open(host_path(kErsConf).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  struct stat st {};
  if ((fd.get() >= 0) && fstat(fd.get(), &st) == 0 && (st.st_mode & 07777) != 0600) fchmod(fd.get(), 0600);
}

bool is_ers_host(const std::string& host) {
  if (host.empty()) return false;
  // An address in brackets, as a URL writes IPv6, must be IPv6; the brackets come off before the
  // check.
  if (host.front() == '[' && host.back() == ']')
    return is_ipv6_address_no_prefix(host.substr(1, host.size() - 2).c_str()) == 1;
  // The results differ in sense: the two address checks accept with 1, is_domainName with 0.
  return is_ip_address(host.c_str()) == 1 || is_ipv6_address_no_prefix(host.c_str()) == 1 ||
         is_domainName(host.c_str()) == 0;
}

bool is_ers_url(const std::string& url) {
  constexpr std::string_view scheme = "https://";
  if (url.compare(0, scheme.size(), scheme) != 0) return false;
  std::string rest = url.substr(scheme.size());
  std::string host = rest.substr(0, rest.find('/'));
  return is_ers_host(host);
}

int run_cron_update() { return run_template("/usr/sbin/cron -update > /dev/null 2>&1"); }

// Works on a copy, so the caller's record keeps its password and token.
int announce_record(const ErsSettings& record, int code) {
  ErsSettings s = record;
  // Every listener may read the event: the secrets stay in the file.
  std::memset(s.ersProxyPassword, 0, sizeof s.ersProxyPassword);
  std::memset(s.ersToken, 0, sizeof s.ersToken);
  return generate_event(code, 0, &s, sizeof s);
}

// Reads the file again, so a call after a save announces what was stored. The result of the read
// is not used: the plain fields are filled before the service events are loaded.
int announce_ers_settings(int code) {
  ErsSettings s;
  get_ers_settings_noauth(&s);
  return announce_record(s, code);
}

// The announcement comes last, so listeners hear of a change only after it has been written and
// committed. Callers that need their own event code or record pass announce as false and announce
// afterwards.
int apply_ers_update(SettingsUpdate& update, bool announce) {
  keep_ers_conf_private();
  if (int rc = update.apply(kErsConf)) return rc;
  if (commit_config_changes() != 0) return -1;
  return announce ? announce_ers_settings() : 0;
}

}  // namespace zor

using namespace zor;

// Removes line feeds and carriage returns from the end in place and returns the length that is
// left.
extern "C" int chomp(char* text) {
  if (text == nullptr) return 0;
  size_t n = std::strlen(text);
  while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r')) text[--n] = '\0';
  return static_cast<int>(n);
}

extern "C" int is_quote(int c) { return c == '\'' || c == '"'; }

// Copies the value of the first line "key=value" and returns its length after any cut to size - 1.
// A result of 0 can mean an empty value or no such key; in the second case the buffer is not
// written.
extern "C" int ers_find_tag_in_file(const char* path, const char* key, char* buffer, size_t size) {
  if (path == nullptr || key == nullptr || buffer == nullptr || size == 0) return 0;
  Fd fd(open(host_path(path).c_str(), O_RDONLY | O_CLOEXEC));
  if (!(fd.get() >= 0)) return 0;
  FILE* f = fdopen(fd.release(), "r");
  if (f == nullptr) return 0;
  size_t key_len = std::strlen(key);
  char line[4096];
  int found = 0;
  while (std::fgets(line, sizeof line, f) != nullptr) {
    // The key must open the line and '=' must follow directly, so "ersMode" does not match
    // "ersModeX=1". After a match of key_len characters, line[key_len] is at worst the ending NUL.
    if (std::strncmp(line, key, key_len) != 0 || line[key_len] != '=') continue;
    char* value = line + key_len + 1;
    size_t n = static_cast<size_t>(chomp(value));
    if (n > 0 && is_quote(value[0])) {
      ++value;
      --n;
      // Blanks inside quotes belong to the value, while those at the end of an unquoted value are
      // dropped.
      if (n > 0 && is_quote(value[n - 1])) value[--n] = '\0';
    } else {
      while (n > 0 && (value[n - 1] == ' ' || value[n - 1] == '\t')) value[--n] = '\0';
    }
    if (n > size - 1) n = size - 1;
    std::memcpy(buffer, value, n);
    buffer[n] = '\0';
    found = static_cast<int>(n);
    break;
  }
  std::fclose(f);
  return found;
}

// Base 0 lets the prefix choose the base: "0x10" is 16 and "010" is 8. Text after the number is
// ignored. On failure out keeps its old value, which get_ers_settings_noauth relies on for its
// default of 0.
extern "C" int ers_str_to_ulong(const char* text, uint32_t* out) {
  if (text == nullptr || out == nullptr) return -1;
  errno = 0;
  char* end = nullptr;
  unsigned long v = std::strtoul(text, &end, 0);
  if (end == text || errno == ERANGE || v > UINT32_MAX) return -1;
  *out = static_cast<uint32_t>(v);
  return 0;
}

// Form 2 writes local time with its zone name, form 1 GMT with slashes, any other form ISO style
// with a Z. Time 0 stands for no time and is written as zeros, not as 1970.
extern "C" int get_ers_ts_str(long t, char* buffer, size_t size, uint32_t form) {
  if (buffer == nullptr || size < 64) return -1;
  time_t when = static_cast<time_t>(t);
  struct tm tm {};
  if (form == 2) {
    if (t == 0) {
      std::snprintf(buffer, size, "0000-00-00T00:00:00");
      return 0;
    }
    localtime_r(&when, &tm);
    std::strftime(buffer, size, "%Y-%m-%dT%T %Z", &tm);
    return 0;
  }
  int year = 0, month = 0;
  if (t != 0) {
    gmtime_r(&when, &tm);
    year = tm.tm_year + 1900;
    month = tm.tm_mon + 1;
  }
  const char* format = form == 1 ? "%04d/%02d/%02d %02d:%02d:%02d GMT" : "%04d-%02d-%02dT%02d:%02d:%02dZ";
  std::snprintf(buffer, size, format, year, month, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return 0;
}

extern "C" void remSupportLogger(int priority, const char* format, ...) {
  va_list args;
  // The mask keeps the three severity bits, so a caller cannot change the facility.
  va_start(args, format);
  vlog_as("Remote Support", LOG_USER | (priority & 7), format, args);
  va_end(args);
}

// Fills the record without asking who the caller is. Absent keys become 0 or empty, except where a
// default is set below. It includes the password and the token, so announce_record blanks them
// before sending.
extern "C" int get_ers_settings_noauth(ErsSettings* s) {
  if (s == nullptr) return -1;
  std::memset(s, 0, sizeof *s);
  text_field(s->ersProxyUrl, "ersProxyUrl");
  set_be16(s->ersProxyPort, static_cast<uint16_t>(int_of("ersProxyPort")));
  text_field(s->ersProxyUsername, "ersProxyUsername");
  text_field(s->ersProxyPassword, "ersProxyPassword");
  int_field(s->ersInterval, "ersInterval");
  int_field(s->ersEnabled, "ersEnabled");
  int_field(s->ersOptin, "ersOptin");
  int_field(s->ersMode, "ersMode");
  int_field(s->ersCertInstalled, "ersCertInstalled");
  time_field(s->ersLastSuccessReg, "ersLastSuccessReg");
  time_field(s->ersLastSuccessUnreg, "ersLastSuccessUnreg");
  time_field(s->ersLastSuccessInventory, "ersLastSuccessInventory");
  time_field(s->ersLastInventoryTransmission, "ersLastInventoryTransmission");
  time_field(s->ersNextScheduledDataCollection, "ersNextScheduledDataCollection");
  int_field(s->ersNumFailedAttemptsSinceLastSuccessInventory,
            "ersNumFailedAttemptsSinceLastSuccessInventory");
  time_field(s->ersLastSuccessServiceAlert, "ersLastSuccessServiceAlert");
  text_field(s->ersLastInventoryErrorStr, "ersLastInventoryErrorStr");
  int_field(s->ersNumFailedAttemptsSinceLastSuccessServiceAlert,
            "ersNumFailedAttemptsSinceLastSuccessServiceAlert");
  text_field(s->ersLastTestAlertErrorStr, "ersLastTestAlertErrorStr");
  text_field(s->prsHostname, "prsHostname");
  set_be16(s->prsPort, static_cast<uint16_t>(int_of("prsPort")));
  int_field(s->ersMaintenanceMode, "ersMaintenanceMode");
  int_field(s->ersMaintenanceInterval, "ersMaintenanceInterval");
  time_field(s->ersMaintenanceStartTimeStamp, "ersMaintenanceStartTimeStamp");
  time_field(s->ersMaintenanceEndTimeStamp, "ersMaintenanceEndTimeStamp");
  text_field(s->ersToken, "ersToken");
  text_field(s->ersGdid, "ersGdid");
  // Parsed as unsigned because a counter above 2147483647 does not fit the int that int_of
  // returns.
  uint32_t counter = 0;
  ers_str_to_ulong(value_of("ersServiceEventsSeqCounter", 32).c_str(), &counter);
  set_be32(s->ersServiceEventsSeqCounter, counter);
  int_field(s->ersLockDirect, "ersLockDirect");
  int_field(s->ersSolutionOverrideStatus, "ersSolutionOverrideStatus");
  text_field(s->ersSolutionOverrideProviderStr, "ersSolutionOverrideProviderStr");
  if (s->ersSolutionOverrideProviderStr[0] == '\0') copy_text(s->ersSolutionOverrideProviderStr, 129, "other");
  int_field(s->ersOnlineRegComplete, "ersOnlineRegComplete");
  text_field(s->ersOnlineIdoraName, "ersOnlineIdoraName");
  if (s->ersOnlineIdoraName[0] == '\0') copy_text(s->ersOnlineIdoraName, 129, "None");
  int_field(s->ersLastTestAlertErrorCode, "ersLastTestAlertErrorCode");
  int_field(s->ersLastInventoryErrorCode, "ersLastInventoryErrorCode");

  std::string url = first_line(kErsUrlFile);
  // An address that is missing or not an https URL with a valid host gives way to the default.
  copy_text(s->baseUrl, sizeof s->baseUrl, is_ers_url(url) ? url : std::string(kDefaultErsBaseUrl));
  return load_record_service_events(s);
}

// Only 1 grants access; get_ers_settings and clear_ers_service_events hand any other value back as
// their result.
extern "C" int authorize_ers(void) { return current_user_is_KREL_administrator_on_Active(); }

extern "C" int get_ers_settings(ErsSettings* s) {
  if (s == nullptr) return -1;
  // Cleared before the access check, so a refused caller finds no old data in the record.
  std::memset(s, 0, sizeof *s);
  int ok = authorize_ers();
  if (ok != 1) return ok;
  return get_ers_settings_noauth(s);
}

extern "C" int get_ers_service_events_filter(ErsServiceEventList* list) {
  return load_list("ersServiceEvents", list);
}

extern "C" int get_ers_service_events_nonfilter(ErsServiceEventList* list) {
  return load_list("ersOtherServiceEvents", list);
}

// Sorts in place and returns how many events have a sequence other than 0: sequences 0, 7, 9
// become 9, 7, 0 and give 2.
extern "C" int sort_ers_service_events(int count, ErsServiceEvent* events, uint32_t how) {
  if (events == nullptr || count <= 0) return 0;
  // Bit 1 of how wins over bit 2 when both are set; with neither, flags play no part.
  uint32_t bit = (how & 1) ? 1 : (how & 2) ? 2 : 0;
  std::stable_sort(events, events + count,
                   [bit](const ErsServiceEvent& x, const ErsServiceEvent& y) { return comes_first(x, y, bit); });
  int n = 0;
  while (n < count && be32(events[n].sequence) != 0) ++n;
  return n;
}

// The sequence is padded to ten digits, so 42 adds "0000000042" to the uuid. The text is cut to 36
// characters, and out must have room for 37 bytes.
extern "C" int get_ers_indication_identifier(const char* uuid, uint32_t sequence, char* out) {
  if (out == nullptr) return -1;
  char text[64];
  std::snprintf(text, sizeof text, "%s%010u", uuid != nullptr ? uuid : "", sequence);
  copy_text(out, 37, std::string(text).substr(0, 36));
  return 0;
}
