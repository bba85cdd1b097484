// Remote-support service events: which daemon events are reported and how,
// the saving of the two stored lists (read with the settings record), the
// test and clear requests, maintenance mode, the crontab lines of the
// collection schedule and of the end of maintenance, and the privacy filter
// of collected XML.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "access/changes.hpp"
#include "core/clock.hpp"
#include "core/codes.hpp"
#include "core/fd.hpp"
#include "core/platform.hpp"
#include "core/runner.hpp"
#include "core/text_copy.hpp"
#include "maintenance/remote_support.hpp"
#include "network/be_fields.hpp"
#include "zor_core.h"
#include "zor_hardware.h"
#include "zor_maintenance.h"

namespace zor {
namespace {

constexpr int kBadTimeout = 0xCCD75;
// The payload tells the two requests apart: test_ers sends 0 and clear_ers_service_events sends 1.
constexpr int kTestOrClear = 4169;
constexpr int kMaintenanceSet = 4180;
constexpr int kMaintenanceCleared = 4181;
// In seconds: 5 minutes to 14 days, which set_ers_maintenance_mode checks as 5 to 20160 minutes.
constexpr uint32_t kMinTimeout = 300, kMaxTimeout = 1209600;

struct CodeRow {
  int code;
  uint32_t device;
};
// Daemon event codes that can become service events, each with its device type. A code without a
// row is not reported, because get_ers_event_rec stops when the lookup fails.
constexpr CodeRow kCodes[] = {{4169, 6}, {4183, 3}, {16, 3},  {17, 3},  {18, 3},  {48, 2},
                              {4182, 2}, {4184, 1}, {64, 1},  {65, 1},  {70, 1},  {72, 1},
                              {73, 1},   {77, 1},   {4185, 4}, {517, 4}, {520, 4}, {513, 4},
                              {515, 4},  {516, 4},  {512, 4}, {514, 4}};

// Per device type, where the status byte, the bay byte and the diagnostic words lie in the event
// payload, and whether a serial number is to be looked up.
constexpr ErsDeviceInfo kDevices[] = {{3, 160, 8, 4, 0}, {4, 24, 7, 4, 1}, {1, 32, 8, 0, 1},
                                      {2, 16, 4, 2, 1},  {6, 16, 4, 48, 1}};

// Copied byte by byte because the offset in the payload need not be aligned for a uint32_t. The
// word keeps the host's byte order.
uint32_t word_at(const uint8_t* p) {
  uint32_t w;
  std::memcpy(&w, p, 4);
  return w;
}

// A device's serial number from its own record: 20 characters, trailing
// blanks removed; empty when the record cannot be read.
std::string device_serial(uint32_t device, uint32_t bay) {
  std::string raw;
  auto take = [&raw](const void* record, size_t at) {
    // The field may fill all 20 characters without a NUL, so the length is bounded by strnlen.
    raw.assign(static_cast<const char*>(record) + at, strnlen(static_cast<const char*>(record) + at, 20));
  };
  // Device types without a branch here give an empty serial number. Type 6 is the enclosure
  // itself, so its bay is not used.
  if (device == 4) {
    ModuleInfoRecord r{};
    if (get_em_info(static_cast<int>(bay), &r) == 0) take(&r, 90);
  } else if (device == 1) {
    NetTrayInfoRecord r{};
    if (get_net_tray_info(bay, &r) == 0) take(&r, 121);
  } else if (device == 2) {
    uint8_t r[PS_INFO_SIZE] = {};
    if (get_ps_info(bay, r) == 0) take(r, 149);
  } else if (device == 6) {
    EnclosureInfoRecord r{};
    if (get_enc_info_no_auth(&r) == 0) take(&r, offsetof(EnclosureInfoRecord, serialNumber));
  }
  while (!raw.empty() && raw.back() == ' ') raw.pop_back();
  return raw;
}

}  // namespace

// Writes the form that parse_event reads back. Type 101, bay 2 and flags 1 pack to 10265 hex.
// Diagnostic words and severity are left out.
std::string service_event_text(const ErsServiceEvent& e) {
  uint32_t packed = (be32(e.typeOfEvent) & 0xFF) | (be32(e.bayNumber) & 0xFF) << 8 |
                    (be32(e.flags) & 0xFF) << 16;
  char text[160];
  // The longest text is 6 + 8 + 8 hex digits, 3 commas, 36 characters of identifier, 2 of
  // separator and 20 of serial number: 83 in all, below both the buffer size and the cut at 111.
  std::snprintf(text, sizeof text, "%X,%X,%lX,%s :%s", packed, be32(e.sequence),
                static_cast<unsigned long>(be32(e.timeOfEvent)),
                std::string(e.indicationIdentifier, strnlen(e.indicationIdentifier, 36)).c_str(),
                std::string(e.deviceSerialNumber, strnlen(e.deviceSerialNumber, 20)).c_str());
  return std::string(text).substr(0, 111);
}

namespace {

void log_cron_failure_lines() {
  remSupportLogger(6, "Could not update the crontab.");
  remSupportLogger(6, "Cron was not updated with Remote Support information.");
}

}  // namespace

}  // namespace zor

using namespace zor;

// On failure device_type is left as it was.
extern "C" int get_ers_dt_from_eventid(int code, uint32_t* device_type) {
  if (device_type == nullptr) return -1;
  for (const auto& r : kCodes)
    if (r.code == code) {
      *device_type = r.device;
      return 0;
    }
  return -1;
}

// The status must equal the row's exactly, whereas get_ers_event_rec lets a row of status 0 match
// any status. A result of 0 means that no type fits.
extern "C" int get_ers_eventid(int code, int status) {
  uint32_t device = 0;
  if (get_ers_dt_from_eventid(code, &device) != 0) return 0;
  for (const auto& r : kServiceEventTypes)
    if (r.device == device && r.status == static_cast<uint32_t>(status)) return static_cast<int>(r.type);
  return 0;
}

extern "C" const ErsDeviceInfo* get_ers_event_dev_info(uint32_t device_type) {
  for (const auto& d : kDevices)
    if (d.deviceType == device_type) return &d;
  return nullptr;
}

// Falls back to status 1 when the device type has no row or there is no payload. The payload must
// reach as far as the offset in the row.
extern "C" int get_event_status(uint32_t device_type, const uint8_t* payload) {
  const ErsDeviceInfo* d = get_ers_event_dev_info(device_type);
  return d != nullptr && payload != nullptr ? payload[d->statusAt] : 1;
}

// Fills the diagnostic words, the bay and, where the row asks for it, the serial number; the other
// fields of out are left alone.
extern "C" int get_ers_event_rec_info(uint32_t device_type, const uint8_t* payload, ErsServiceEvent* out) {
  const ErsDeviceInfo* d = get_ers_event_dev_info(device_type);
  if (d == nullptr || payload == nullptr || out == nullptr) return -1;
  set_be32(out->diagnostic[0], word_at(payload + d->diagnosticAt));
  set_be32(out->diagnostic[1], word_at(payload + d->diagnosticAt + 4));
  uint32_t bay = payload[d->bayAt];
  set_be32(out->bayNumber, bay);
  if (d->hasSerial)
    copy_text(out->deviceSerialNumber, sizeof out->deviceSerialNumber, device_serial(device_type, bay));
  return 0;
}

// Returns 1 when the event is to be reported and 0 when not. A result of 0 does not mean an
// untouched out, since the diagnostic words are judged after it has been filled. Sequence, time
// and identifier stay zero here.
extern "C" int get_ers_event_rec(const EmEventRecord* event, ErsServiceEvent* out) {
  if (event == nullptr || out == nullptr) return 0;
  uint32_t device = 0;
  if (get_ers_dt_from_eventid(event->code, &device) != 0) return 0;
  std::memset(out, 0, sizeof *out);
  int status = get_event_status(device, event->payload);
  const ServiceEventType* row = nullptr;
  // The first fitting row wins, so the order of kServiceEventTypes matters where a row of status 0
  // shares its device with others.
  for (const auto& r : kServiceEventTypes)
    if (r.device == device && (r.status == 0 || r.status == static_cast<uint32_t>(status))) {
      row = &r;
      break;
    }
  if (row == nullptr) return 0;
  set_be32(out->typeOfEvent, row->type);
  set_be32(out->deviceType, row->device);
  set_be32(out->severityOfEvent, row->severity);
  // Has to come before the checks below, which read the second diagnostic word from out.
  get_ers_event_rec_info(device, event->payload, out);
  // A test event is reported whatever its diagnostic words say.
  if (row->type == 1) return 1;
  uint32_t second = be32(out->diagnostic[1]);
  // Bits 200 and 10 hex together suppress the event; otherwise one bit of the mask below is enough
  // to report it. So 200 is reported, 210 is not, and 10 alone is not, as it lies outside that
  // mask.
  if ((second & 0x210) == 0x210) return 0;
  return (second & 0x40000301) != 0 ? 1 : 0;
}

extern "C" const char* get_eventtype_str(uint32_t type) {
  if (type == 1) return "Test";
  return type >= 101 && type <= 106 ? "System" : "???";
}

extern "C" const char* get_devtype_str(uint32_t device_type) {
  // Indexed by device type. Fifteen bytes just hold "Pelora Display" and its NUL, so a longer name
  // needs a wider array.
  static const char names[][15] = {"Server Blade", "Interconnect",   "Power Supply", "Fan",
                                   "Krel",         "Pelora Display", "Enclosure",    "Krel Tray"};
  return device_type <= 7 ? names[device_type] : "???";
}

// Writes both lists and the alert state in one update, then announces it. Both lists are sorted in
// place and their counts replaced by the number of events whose sequence is not 0, so the caller's
// order and counts are lost.
extern "C" int save_ers_service_events(ErsServiceEventList* a, ErsServiceEventList* b,
                                       const long* last_alert, const char* error_text,
                                       uint32_t failures, int32_t event_code,
                                       uint32_t sequence_counter, int32_t error_code) {
  if (a == nullptr || b == nullptr) return -1;
  std::string texts[2];
  ErsServiceEventList* lists[] = {a, b};
  for (int i = 0; i < 2; ++i) {
    // All slots are sorted, so unused ones must have sequence 0. With how at 0 the highest
    // sequence comes first.
    int n = sort_ers_service_events(ERS_MAX_SERVICE_EVENTS, lists[i]->events, 0);
    set_be32(lists[i]->count, static_cast<uint32_t>(n));
    // The semicolon is the separator at which load_list splits.
    for (int j = 0; j < n; ++j) texts[i] += (j ? ";" : "") + service_event_text(lists[i]->events[j]);
  }
  SettingsUpdate update;
  update.set("ersServiceEvents", texts[0])
      .set("ersOtherServiceEvents", texts[1])
      .set("ersLastSuccessServiceAlert", std::to_string(last_alert != nullptr ? *last_alert : 0))
      .set("ersLastTestAlertErrorStr", error_text != nullptr ? error_text : "")
      .set("ersNumFailedAttemptsSinceLastSuccessServiceAlert", std::to_string(failures))
      .set("ersServiceEventsSeqCounter", std::to_string(sequence_counter))
      .set("ersLastTestAlertErrorCode", std::to_string(error_code));
  if (int rc = apply_ers_update(update, false)) return rc;
  // An event code of 0 selects the general change event.
  return announce_ers_settings(event_code != 0 ? event_code : kErsChanged);
}

// Nothing is removed here: the request goes out as an event, and the result tells only how sending
// it went.
extern "C" int clear_ers_service_events(void) {
  int ok = authorize_ers();
  if (ok != 1) return ok;
  uint32_t one = 1;
  return generate_event(kTestOrClear, 0, &one, sizeof one);
}

// An override is checked before the enabled flag, so it is the one reported when both apply. A
// result of 0 means the request was raised, not that a test alert arrived.
extern "C" int test_ers(void) {
  ErsSettings s;
  if (int rc = get_ers_settings(&s)) return rc;
  if (be32(s.ersSolutionOverrideStatus) != 0) return kRemoteSupportOverridden;
  if (be32(s.ersEnabled) == 0) return kRemoteSupportDisabled;
  uint32_t zero = 0;
  generate_event(kTestOrClear, 0, &zero, sizeof zero);
  return 0;
}

// Takes minutes but stores seconds. When on is 0 the interval and both time stamps are saved as 0;
// minutes may then be 0, but another value must still lie in the range.
extern "C" int set_ers_maintenance_mode(uint32_t on, uint32_t minutes, uint32_t expired) {
  ErsSettings s;
  if (int rc = get_ers_settings(&s)) return rc;
  if (be32(s.ersSolutionOverrideStatus) != 0) return kRemoteSupportOverridden;
  std::string user = acting_user();
  if (be32(s.ersEnabled) == 0) return kRemoteSupportDisabled;
  // Checked in minutes: a large count times 60 would wrap.
  if ((minutes != 0 && (minutes < kMinTimeout / 60 || minutes > kMaxTimeout / 60)) || (on && minutes == 0))
    return kBadTimeout;
  // The range check keeps this product small: 71582789 minutes would wrap to 44 seconds.
  uint32_t timeout = minutes * 60;
  long now = static_cast<long>(clock_now());
  long start = on ? now : 0, end = on ? now + timeout : 0;
  SettingsUpdate update;
  update.set("ersMaintenanceMode", on ? "1" : "0")
      .set("ersMaintenanceInterval", std::to_string(on ? timeout : 0))
      .set("ersMaintenanceStartTimeStamp", std::to_string(start))
      .set("ersMaintenanceEndTimeStamp", std::to_string(end));
  if (int rc = apply_ers_update(update, false)) return rc;
  announce_ers_settings(on ? kMaintenanceSet : kMaintenanceCleared);
  if (expired)
    remSupportLogger(6, "Remote Support Maintenance Timeout has expired");
  else
    remSupportLogger(6, "Remote Support Maintenance Timeout has been %s by user (%s).",
                     on ? "enabled" : "cleared", user.c_str());
  if (on) {
    char when[64];
    get_ers_ts_str(end, when, sizeof when, 2);
    remSupportLogger(6, "Maintenance End Time: %s", when);
  }
  // Runs after the save because update_cron_ers_maintenance takes the mode and end time from the
  // file. If it fails, its status is returned although the new mode is already stored and
  // announced.
  int status = run_cron_update();
  if (status != 0) {
    log_cron_failure_lines();
    return status;
  }
  return 0;
}

// Settings that cannot be read, for want of rights as well, also give 0, the same as mode off.
extern "C" int get_ers_maintenance_mode(void) {
  ErsSettings s;
  return get_ers_settings(&s) == 0 ? static_cast<int>(be32(s.ersMaintenanceMode)) : 0;
}

extern "C" int get_ers_maintenance_timeout(void) {
  ErsSettings s;
  return get_ers_settings(&s) == 0 ? static_cast<int>(be32(s.ersMaintenanceInterval)) : 0;
}

extern "C" int check_ers_maintenance(void) {
  ErsSettings s;
  if (int rc = get_ers_settings(&s)) return rc;
  uint32_t end = be32(s.ersMaintenanceEndTimeStamp);
  // The subtraction is unsigned, so an end that has passed wraps to a huge number. Ten seconds
  // past gives 4294967286, more than an interval of 600, and the result is 1; with 500 seconds
  // left it is 0. No end time gives 0.
  uint32_t left = end != 0 ? end - static_cast<uint32_t>(clock_now()) : 0;
  return be32(s.ersMaintenanceInterval) < left ? 1 : 0;
}

// Returns seconds: 1 day and 2 hours make 93600. The sum is unsigned 32-bit and wraps beyond that.
extern "C" uint32_t ers_calculate_interval(uint32_t minutes, uint32_t hours, uint32_t days,
                                           uint32_t weeks) {
  return minutes * 60 + hours * 3600 + days * 86400 + weeks * 604800;
}

// A length of 0 counts as success whatever write_all returns.
extern "C" int write_to_file(int fd, const void* buffer, size_t length) {
  if (buffer == nullptr) return -1;
  return write_all(fd, buffer, length) || length == 0 ? 0 : -1;
}

extern "C" int update_cron_ers_maintenance(int fd) {
  ErsSettings s;
  // Unreadable settings are logged but return 0, as if there were no line to write.
  if (get_ers_settings_noauth(&s) != 0) {
    remSupportLogger(6, "Could not get Remote Support settings.");
    return 0;
  }
  time_t end = static_cast<time_t>(be32(s.ersMaintenanceEndTimeStamp));
  if (be32(s.ersMaintenanceMode) == 0 || end == 0) return 0;
  struct tm tm {};
  localtime_r(&end, &tm);
  char line[128];
  // An end at 14:05 on 9 March gives "5 14 9 3 *". tm_mon counts from 0, hence the + 1.
  std::snprintf(line, sizeof line, "%d %d %d %d * %s\n", tm.tm_min, tm.tm_hour, tm.tm_mday,
                tm.tm_mon + 1, "/usr/sbin/ers_maintenance -c > /dev/null 2>&1");
  return write_to_file(fd, line, std::strlen(line));
}

// Compares whole minutes, the step in which cron starts jobs: 1 for the current minute, 2 for an
// earlier one, 3 for a later one. At 12:00:50 a time of 12:00:05 still gives 1.
extern "C" int ers_verify_sched_time(long t) {
  long now = static_cast<long>(clock_now()) / 60, then = t / 60;
  return then == now ? 1 : then < now ? 2 : 3;
}

// Moves t forward in steps of ersInterval days until it lies after now; a t in the future is kept.
// Only the record changes, and 0 stands for no schedule.
extern "C" int calculate_ers_schedule(ErsSettings* s, long t) {
  if (s == nullptr) return -1;
  long next = 0;
  int days = static_cast<int32_t>(be32(s->ersInterval));
  // Without a positive interval the advance never passes now: no schedule.
  if (be32(s->ersEnabled) != 0 && days > 0) {
    time_t now = clock_now();
    time_t when = static_cast<time_t>(t);
    while (when <= now) {
      struct tm tm {};
      localtime_r(&when, &tm);
      // mktime carries an overlong day into the next month, so 30 January plus 7 becomes 6
      // February. Setting tm_isdst to -1 makes it work out summer time anew, which keeps the hour
      // of day across a change.
      tm.tm_mday += days;
      tm.tm_isdst = -1;
      when = mktime(&tm);
      if (when == static_cast<time_t>(-1)) break;
    }
    next = when == static_cast<time_t>(-1) ? 0 : static_cast<long>(when);
  }
  set_be32(s->ersNextScheduledDataCollection, static_cast<uint32_t>(next));
  return 0;
}

// Announces the caller's record, not one read back from the file, so s must already hold the
// current settings.
extern "C" int ers_update_datacoll_sched(ErsSettings* s, long t) {
  if (s == nullptr) return -1;
  calculate_ers_schedule(s, t);
  SettingsUpdate update;
  update.set("ersNextScheduledDataCollection",
             std::to_string(static_cast<int32_t>(be32(s->ersNextScheduledDataCollection))));
  if (int rc = apply_ers_update(update, false)) return rc;
  return announce_record(*s);
}

// Acts on the time stored in the file, not on the one in s. A missing key reads as 0, which counts
// as past.
extern "C" int ers_verify_datacoll_sched_trigger(ErsSettings* s) {
  if (s == nullptr) return -1;
  char value[32] = {};
  ers_find_tag_in_file(kErsConf, "ersNextScheduledDataCollection", value, sizeof value);
  long next = std::atol(value);
  switch (ers_verify_sched_time(next)) {
    case 1:
      // A failed send returns before the schedule moves, so the stored time stays as it was.
      if (int rc = send_ers_datacollection(0)) return rc;
      return ers_update_datacoll_sched(s, next);
    // A time that was missed is moved on without sending a collection.
    case 2: return ers_update_datacoll_sched(s, next);
    default: return 0;
  }
}

extern "C" int update_cron_ers(int fd) {
  ErsSettings s;
  if (int rc = get_ers_settings_noauth(&s)) return rc;
  if (be32(s.ersEnabled) != 1 || be32(s.ersMode) != 1) return 0;
  if (ers_verify_datacoll_sched_trigger(&s) != 0) return 1;
  char value[32] = {};
  // Read again because the trigger check above may have stored a new time; s is not the source
  // here.
  ers_find_tag_in_file(kErsConf, "ersNextScheduledDataCollection", value, sizeof value);
  time_t next = static_cast<time_t>(std::atol(value));
  struct tm tm {};
  localtime_r(&next, &tm);
  char line[128];
  // Only minute and hour are given, so the job starts daily; the date remains in the stored time.
  std::snprintf(line, sizeof line, "%d %d * * * %s\n", tm.tm_min, tm.tm_hour,
                "/usr/sbin/cron -ers-send-data-collection");
  return write_to_file(fd, line, std::strlen(line));
}

// Rewrites the file in place, one sed run per rule, so "<RACK>lab3</RACK>" becomes
// "<RACK>private</RACK>". The results of the runs are not looked at: 0 says only that a path was
// given.
extern "C" int filter_xml_reply_tags(const char* path) {
  if (path == nullptr || path[0] == '\0') return -1;
  struct Rule {
    std::string tag, with;
  };
  // Addresses are replaced by zero addresses of their own kind, other texts by a word. The pattern
  // includes the opening '<', so the rule for ADDR does not touch MGMTIPADDR.
  std::vector<Rule> rules = {{"MGMTIPADDR", "0.0.0.0"}};
  for (const char* t : {"MGMTDNSNAME", "RACK", "ASSET", "MGMTURL", "qnmUrl", "qnmDomainName",
                        "USERNOTES", "ADDR"})
    rules.push_back({t, "private"});
  for (int i = 1; i <= 16; ++i) rules.push_back({"MGMTIPv6ADDR" + std::to_string(i), "0:0:0:0:0:0:0:0"});
  std::string file = host_path(path);
  int null_fd = open_null(O_WRONLY);
  for (const auto& r : rules)
    run_program({"/bin/sed", "-i", "s/<" + r.tag + ">.*<\\/" + r.tag + ">/<" + r.tag + ">" + r.with +
                                       "<\\/" + r.tag + ">/g",
                 "--", file},
                -1, null_fd, null_fd);
  // NAME is replaced only in the lines from MANAGER to its closing tag, so NAME elements elsewhere
  // keep their text.
  run_program({"/bin/sed", "-i",
               "/<MANAGER>/,/<\\/MANAGER>/s/<NAME>.*<\\/NAME>/<NAME>private<\\/NAME>/g", "--", file},
              -1, null_fd, null_fd);
  if (null_fd >= 0) close(null_fd);
  return 0;
}
