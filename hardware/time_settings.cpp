// Module-wide settings that change how this module runs: the clock and time
// zone (the POSIX rule in /etc/TZ is derived from the compiled zone file),
// the FIPS encryption mode, the USB port mode and the serial console speed.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

#include "core/clock.hpp"
#include "core/codes.hpp"
#include "core/fd.hpp"
#include "core/platform.hpp"
#include "core/runner.hpp"
#include "hardware/enclosure_requests.hpp"
#include "maintenance/factory_defaults.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_hardware.h"
#include "zor_maintenance.h"
#include "zor_network.h"
#include "zor_peer.h"

namespace zor {

namespace {

constexpr int kTimezoneFailed = 0xCCC80;
constexpr int kBadTimezone = 0xCCCB7;
constexpr int kTooEarly = 0xCCCD5;
constexpr int kNtpEnabled = 0xCCCDC;
constexpr int kNotLeapYear = 0xCCCF9;

constexpr int kEventTimeChange = 4101;
constexpr int kEventNetworkInfo = 4097;
constexpr int kEventFipsLeft = 4167;
constexpr int kEventFipsChanged = 4198;
constexpr int kEventBaudRate = 527;

const char* const kDateWrapper = "/usr/sbin/dateWrapper";
const char* const kLocaltime = "/etc/localtime";
const char* const kTzRule = "/etc/TZ";
const char* const kZoneinfo = "/usr/share/zoneinfo/";
const char* const kOpensslConf = "/etc/ssl/openssl.cnf";
const char* const kOpensslDefault = "/etc/ssl/openssl.cnf.default";
const char* const kAdministrator = "Administrator";

constexpr size_t kZoneNameMax = 39;
constexpr size_t kRuleSize = 32;
constexpr uint32_t kFipsPasswordMin = 8;
constexpr unsigned kRestartWait = 200;

// The zone state: process-wide, guarded for callers with threads.
struct ZoneState {
  int32_t offset = 0;
  uint32_t daylight = 0;
  char abbreviation[16] = "GMT";
  char rule[kRuleSize] = {};
};
std::mutex zone_mutex;
ZoneState zone;

uint32_t be32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}

std::string rule_of(const ZoneState& z) {
  std::string abbr(z.abbreviation, strnlen(z.abbreviation, sizeof z.abbreviation));
  if (abbr.find_first_of("+-") != std::string::npos)
    return abbr.back() == '\n' || abbr.find('\n') != std::string::npos ? abbr : abbr + "\n";
  const char* sign = z.offset < 0 ? "+" : "-";
  long magnitude = z.offset < 0 ? -static_cast<long>(z.offset) : z.offset;
  long h = magnitude / 3600, m = magnitude % 3600 / 60, s = magnitude % 60;
  char out[64];
  if (s != 0)
    std::snprintf(out, sizeof out, "%s%s%ld:%02ld:%02ld\n", abbr.c_str(), sign, h, m, s);
  else if (m != 0)
    std::snprintf(out, sizeof out, "%s%s%ld:%02ld\n", abbr.c_str(), sign, h, m);
  else if (h == 0)
    std::snprintf(out, sizeof out, "%s+0\n", abbr.c_str());
  else
    std::snprintf(out, sizeof out, "%s%s%ld\n", abbr.c_str(), sign, h);
  return out;
}

// Exit status of the wrapper, or -1 when it did not exit normally, or 127
// when it could not be started.
int date_wrapper(const char* mode, const std::string& text) {
  Fd in(open_null(O_RDONLY)), out(open_null(O_WRONLY));
  int status = run_program({kDateWrapper, mode, text}, in.get(), out.get(), out.get());
  if (status == -1) return 127;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool is_leap(long year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

long year_of(const std::string& text) {
  if (text.size() == 10) return std::strtol(("20" + text.substr(8)).c_str(), nullptr, 10);
  if (text.size() == 12) return std::strtol(text.substr(8).c_str(), nullptr, 10);
  time_t now = clock_now();
  struct tm local {};
  localtime_r(&now, &local);
  return local.tm_year + 1900L;
}

// The text as the wrapper takes it (MMDDhhmm[[CC]YY]), or empty when it is
// not a date and time.
std::string wrapper_text(const char* text) {
  std::string t(text);
  bool iso = t.size() == 19 && t.find('T') != std::string::npos &&
             t.find('-') != std::string::npos && t.find(':') != std::string::npos &&
             std::isdigit(static_cast<unsigned char>(t[0]));
  for (char c : t)
    if (iso && !std::isdigit(static_cast<unsigned char>(c)) && c != 'T' && c != ':' && c != '-')
      iso = false;
  if (iso) {
    // YYYY-MM-DDThh:mm:ss; each field must be its digits
    for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u, 11u, 12u, 14u, 15u, 17u, 18u})
      if (!std::isdigit(static_cast<unsigned char>(t[i]))) return {};
    if (t[4] != '-' || t[7] != '-' || t[10] != 'T' || t[13] != ':' || t[16] != ':') return {};
    t = t.substr(5, 2) + t.substr(8, 2) + t.substr(11, 2) + t.substr(14, 2) + t.substr(0, 4);
  } else {
    if (t.empty() || t.size() > 12) return {};
    for (char c : t)
      if (!std::isdigit(static_cast<unsigned char>(c))) return {};
  }
  if (t.size() < 8 || t.compare(0, 2, "00") == 0 || t.compare(2, 2, "00") == 0) return {};
  return t;
}

int announce_time(time_t now) {
  EncTimeRecord rec;
  build_xml_datetime(static_cast<uint32_t>(now), &rec);
  return generate_event(kEventTimeChange, 0, &rec, sizeof rec);
}

int write_openssl_key(const char* path, int index, const char* key) {
  if (key == nullptr || (index != 0 && index != 1)) return -1;
  ConfUpdate entry{};
  entry.key = key;
  entry.change = do_change_string;
  entry.value = index ? "yes" : "no";
  entry.post_commit = commit_config_changes;
  return update_conf(path != nullptr ? path : kOpensslConf, '=', 1, &entry);
}

// The password policy as it stood before FIPS mode asked for its own; -1
// where it could not be read.
struct SavedPolicy {
  int64_t strict = -1;
  int64_t length = -1;
  void save() {
    uint32_t v = 0;
    if (get_strict_passwords_enabled_no_auth(&v) == 0) strict = v;
    if (get_min_password_length_no_auth(&v) == 0) length = v;
  }
  void put_back() const {
    if (strict < 0 ||
        (strict != 1 && set_strict_passwords_enabled(static_cast<uint32_t>(strict)) != 0))
      log(3, "Could not restore the strict passwords setting.");
    if (length < 0 || (length != kFipsPasswordMin &&
                       set_min_password_length(static_cast<uint32_t>(length)) != 0))
      log(3, "Could not restore the minimum password length.");
  }
};

// Strict passwords, a minimum of 8 and the Administrator's new password.
int demand_fips_passwords(const char* password, const SavedPolicy& saved) {
  int rc = set_strict_passwords_enabled(1);
  if (rc != 0 && rc != kSettingAlreadyEnabled) return rc;
  if ((rc = set_min_password_length(kFipsPasswordMin)) != 0) {
    if (saved.strict >= 0) set_strict_passwords_enabled(static_cast<uint32_t>(saved.strict));
    return rc;
  }
  if ((rc = set_user_password(kAdministrator, password)) != 0) {
    if (saved.strict >= 0) set_strict_passwords_enabled(static_cast<uint32_t>(saved.strict));
    if (saved.length >= 0) set_min_password_length(static_cast<uint32_t>(saved.length));
    return rc == kPasswordTooShort || rc == kPasswordTooLong ? kFipsPasswordLength : rc;
  }
  return 0;
}

bool in_qn_mode() {
  QnmModeRecord rec{};
  return get_em_qnm_mode_ex(&rec) == 0 && rec.isQnmMode != 0;
}

void restart_after_restore() {
  pause_seconds(kRestartWait);
  run_template("killall watchdog");
}

int fips_change(uint32_t current, uint32_t mode) {
  int rc = em_update_fips_conf(nullptr, current, mode);
  if (rc != 0) return rc;
  if ((rc = generate_event(kEventFipsChanged, 0, nullptr, 0)) != 0) return rc;
  pause_seconds(15);
  if ((rc = authorize_set_factory()) != 0) return rc;
  if ((rc = restore_factory_defaults_for_fips()) == 0) {
    std::fputs("\nRestoring factory default settings.\n", stderr);
    restart_after_restore();
    return 0;
  }
  log(3, "Error restoring factory default settings. Restoring FIPS mode...");
  if (int back = em_update_fips_conf(nullptr, mode, current)) {
    log(3, "Could not restore FIPS mode (error code: %d).", back);
  } else if (generate_event(kEventFipsChanged, 0, nullptr, 0) == 0) {
    log(6, "FIPS mode restored successfully.");
  } else {
    log(6, "FIPS mode restored successfully for active Krel.");
    if (remote_em_reboot(get_em_id() == 1 ? 2 : 1, 5) == 0)
      log(6, "FIPS mode restored successfully for standby Krel.");
    else
      log(3, "Failed to restore FIPS mode for standby Krel.");
  }
  return rc;
}

void console_line(FILE* console, const char* text) {
  std::fputs(text, console);
  std::fflush(console);
}

// The process ids of running getty programs on the first serial line, as
// the system's process list names them, each checked against the process
// itself: its program must be a getty (or the multi-call binary run as one)
// and its arguments must name ttyS0.
bool is_console_getty(const std::string& pid) {
  std::string dir = "/proc/" + pid;
  char exe[4096];
  ssize_t n = readlink(host_path(dir + "/exe").c_str(), exe, sizeof exe - 1);
  if (n <= 0) return false;
  std::string program(exe, static_cast<size_t>(n));
  std::string base = program.substr(program.rfind('/') + 1);
  std::string cmdline;
  {
    Fd fd(open(host_path(dir + "/cmdline").c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (fd.get() < 0) return false;
    char buf[1024];
    ssize_t r;
    while ((r = read(fd.get(), buf, sizeof buf)) > 0) cmdline.append(buf, static_cast<size_t>(r));
  }
  std::vector<std::string> args;
  for (size_t at = 0; at < cmdline.size();) {
    size_t end = cmdline.find('\0', at);
    if (end == std::string::npos) end = cmdline.size();
    args.push_back(cmdline.substr(at, end - at));
    at = end + 1;
  }
  if (args.empty()) return false;
  std::string arg0 = args[0].substr(args[0].rfind('/') + 1);
  bool getty = base.find("getty") != std::string::npos ||
               (base == "busybox" && arg0.find("getty") != std::string::npos);
  bool console = false;
  for (size_t i = 1; i < args.size(); ++i)
    console = console || args[i] == "ttyS0" || args[i] == "/dev/ttyS0";
  return getty && console;
}

}  // namespace

}  // namespace zor

using namespace zor;

extern "C" {

int build_xml_datetime(uint32_t t, EncTimeRecord* rec) {
  if (rec == nullptr) return -1;
  std::memset(rec, 0, sizeof *rec);
  rec->time = t;
  char name[kZoneNameMax + 1] = {};
  if (find_tag_in_file(kWrexconf, "TZ", name, kZoneNameMax) > 0)
    std::memcpy(rec->timeZone, name, sizeof name);
  time_t when = static_cast<time_t>(t);
  struct tm local {};
  localtime_r(&when, &local);
  size_t n = std::strftime(rec->dateTime, sizeof rec->dateTime, "%Y-%m-%dT%T", &local);
  char z[16] = {};
  std::strftime(z, sizeof z, "%z", &local);
  if (z[0] == '+' || z[0] == '-') {
    if (std::strcmp(z + 1, "0000") == 0)
      std::snprintf(rec->dateTime + n, sizeof rec->dateTime - n, "Z");
    else
      std::snprintf(rec->dateTime + n, sizeof rec->dateTime - n, "%c%.2s:%.2s", z[0], z + 1,
                    z + 3);
  }
  return 0;
}

int get_enc_time(EncTimeRecord* rec) {
  if (int rc = authorize(no_access_needed(), PRIVILEGE_USER,
                         EM_ROLE_STANDBY | EM_ROLE_TRANSITION | EM_ROLE_ACTIVE))
    return rc;
  return build_xml_datetime(static_cast<uint32_t>(clock_now()), rec);
}

int set_enc_time(const char* text) {
  if (int rc = authorize(module_access(), PRIVILEGE_OPERATOR, EM_ROLE_ACTIVE)) return rc;
  NetworkInfo net;
  if (int rc = get_network_info_no_auth(&net)) return rc;
  if (net.ntpFlag) return kNtpEnabled;
  if (text == nullptr || std::strlen(text) < 8 || std::strlen(text) > 19) return kInvalidDateTime;
  std::string t = wrapper_text(text);
  if (t.empty()) return kInvalidDateTime;
  switch (date_wrapper("--check", t)) {
    case 0:
      break;
    case 2:
      return t.compare(0, 4, "0229") == 0 && !is_leap(year_of(t)) ? kNotLeapYear : kInvalidDateTime;
    case 3:
      return kTooEarly;
    case 127:
      return kSystemError;
    default:
      return -1;
  }
  if (date_wrapper("--set", t) != 0) return -1;
  uint32_t now = static_cast<uint32_t>(clock_now());
  if (examine_tzfile(kLocaltime, &now) == 0) {
    write_TZfile(kTzRule, 1);
    date_wrapper("--set", t);
  }
  log_acting_user("Time changed");
  return announce_time(clock_now());
}

int examine_tzfile(const char* path, uint32_t* t) {
  if (path == nullptr || t == nullptr) return -1;
  std::string data;
  {
    Fd fd(open(host_path(path).c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return -1;
    char buf[8192];
    ssize_t n;
    while ((n = read(fd.get(), buf, sizeof buf)) > 0) data.append(buf, static_cast<size_t>(n));
    if (n < 0) return -1;
  }
  if (data.size() < 44 || data.compare(0, 4, "TZif") != 0) return -1;
  auto* p = reinterpret_cast<const unsigned char*>(data.data());
  uint64_t timecnt = be32(p + 32), typecnt = be32(p + 36), charcnt = be32(p + 40);
  uint64_t types_at = 44 + timecnt * 5, chars_at = types_at + typecnt * 6;
  if (typecnt == 0 || chars_at + charcnt > data.size()) return -1;
  // The last transition at or before the time gives its type; before the
  // first transition the zone keeps its first standard-time type.
  size_t type = 0;
  int64_t when = *t;
  int64_t last = -1;
  for (uint64_t i = 0; i < timecnt; ++i)
    if (static_cast<int32_t>(be32(p + 44 + 4 * i)) <= when) last = static_cast<int64_t>(i);
  if (last >= 0) {
    type = p[44 + timecnt * 4 + static_cast<uint64_t>(last)];
  } else {
    for (size_t k = 0; k < typecnt; ++k)
      if (p[types_at + 6 * k + 4] == 0) {
        type = k;
        break;
      }
  }
  if (type >= typecnt) return -1;
  const unsigned char* entry = p + types_at + 6 * type;
  int32_t offset = static_cast<int32_t>(be32(entry));
  size_t abbr_at = entry[5];
  std::lock_guard<std::mutex> hold(zone_mutex);
  zone.offset = offset;
  zone.daylight = entry[4];
  std::memset(zone.abbreviation, 0, sizeof zone.abbreviation);
  if (abbr_at < charcnt) {
    const char* a = data.data() + chars_at + abbr_at;
    size_t len = strnlen(a, charcnt - abbr_at);
    std::memcpy(zone.abbreviation, a, std::min(len, sizeof zone.abbreviation - 1));
  }
  *t = static_cast<uint32_t>(when + offset);
  return 0;
}

int generate_TZfile(char* out, uint32_t size) {
  if (out == nullptr || size == 0) return -1;
  std::string rule;
  {
    std::lock_guard<std::mutex> hold(zone_mutex);
    rule = rule_of(zone);
  }
  std::snprintf(out, size, "%s", rule.c_str());
  return 0;
}

int write_TZfile(const char* path, int32_t force) {
  if (path == nullptr) return -1;
  std::string old, fresh;
  {
    std::lock_guard<std::mutex> hold(zone_mutex);
    old.assign(zone.rule, strnlen(zone.rule, sizeof zone.rule));
    fresh = rule_of(zone).substr(0, kRuleSize - 1);
    std::memset(zone.rule, 0, sizeof zone.rule);
    std::memcpy(zone.rule, fresh.data(), fresh.size());
  }
  if (!force && !old.empty() && old == fresh) return 0;
  FILE* f = std::fopen(host_path(path).c_str(), "w");
  bool ok = f != nullptr && std::fputs(fresh.c_str(), f) >= 0;
  if (f != nullptr && std::fclose(f) != 0) ok = false;
  if (!force) {
    if (old.empty())
      log(2, "Time zone changed to %s", fresh.c_str());
    else
      log(2, "Time zone changed from %sto %s", old.c_str(), fresh.c_str());
  }
  // A rule that did not reach the file is reported, not passed over.
  return ok ? 0 : -1;
}

int set_enc_timezone(const char* name) {
  if (int rc = authorize(module_access(), PRIVILEGE_OPERATOR, EM_ROLE_ACTIVE)) return rc;
  return set_enc_timezone_no_auth(name, 0);
}

int set_enc_timezone_no_auth(const char* name, int32_t force) {
  time_t now = clock_now();
  if (name == nullptr) return -1;
  size_t len = std::strlen(name);
  bool ok = len >= 1 && len <= kZoneNameMax;
  for (size_t i = 0; ok && i < len; ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    ok = std::isalnum(c) || c == '-' || c == '_' || c == '/' || c == '+';
  }
  // ".." would leave the zone folder; no zone name holds it.
  ok = ok && std::strstr(name, "..") == nullptr;
  std::string zone_file = std::string(kZoneinfo) + name;
  struct stat st {};
  if (!ok || stat(host_path(zone_file).c_str(), &st) != 0 || S_ISDIR(st.st_mode))
    return kBadTimezone;
  if (!force) {
    char stored[kZoneNameMax + 1] = {};
    find_tag_in_file(kWrexconf, "TZ", stored, kZoneNameMax);
    if (std::strcmp(stored, name) == 0) return 0;
  }
  int stored = store_setting("TZ", name, commit_enc_changes);
  if (stored == 0) {
    // A link at /etc/localtime (as hosts keep it) is replaced, never
    // written through into the zone file it names.
    unlink(host_path(kLocaltime).c_str());
    copy_file(zone_file.c_str(), kLocaltime);
    log_acting_user("Time zone changed");
    announce_time(now);
  }
  uint32_t local = static_cast<uint32_t>(now);
  if (examine_tzfile(kLocaltime, &local) != 0) return -1;
  if (write_TZfile(kTzRule, 1) != 0) return kTimezoneFailed;
  int status = run_template("/usr/sbin/cron -update > /dev/null 2>&1");
  if (status != 0) log(5, "Unable to run /usr/sbin/cron -update, Internal error: %d", status);
  // A zone name that did not reach the settings is reported.
  return stored;
}

int get_encryption_mode(uint32_t* mode) {
  if (int rc = authorize(module_access(), PRIVILEGE_USER,
                         EM_ROLE_STANDBY | EM_ROLE_TRANSITION | EM_ROLE_ACTIVE))
    return rc;
  return get_encryption_mode_no_auth(mode);
}

int em_update_fips_mode_conf(const char* path, int32_t index, const char* key) {
  return write_openssl_key(path, index, key);
}

int em_update_fips_conf(const char* path, uint32_t old_mode, uint32_t new_mode) {
  int rc = write_openssl_key(kOpensslDefault, new_mode != 0, "fips_mode");
  if (rc == 0 && (old_mode == 2 || new_mode == 2))
    rc = write_openssl_key(kOpensslDefault, new_mode == 2, "fips_debug");
  return rc;
}

int set_fips_mode(uint32_t mode, const char* password) {
  if (int rc = authorize_set_fips_mode()) return rc;
  return set_fips_mode_no_auth(mode, password);
}

int set_fips_mode_no_auth(uint32_t mode, const char* password) {
  uint32_t current = 0;
  if (int rc = get_encryption_mode_no_auth(&current)) return rc;
  if (current == mode) return 0;
  if (mode > 2) return -1;
  if (in_qn_mode()) return kInQnMode;
  SavedPolicy saved;
  bool strict_mode = mode == 1 || mode == 2;
  if (strict_mode) {
    if (password == nullptr) return -1;
    saved.save();
    if (int rc = demand_fips_passwords(password, saved)) return rc;
  }
  int rc = fips_change(current, mode);
  if (rc != 0 && strict_mode) {
    saved.put_back();
    log(3, "Could not restore the password for user %s.", kAdministrator);
  }
  return rc;
}

int set_fips_mode_off_fail_no_auth(void) {
  uint32_t current = 0;
  if (int rc = get_encryption_mode_no_auth(&current)) return rc;
  if (current == 0) return 0;
  if (int rc = em_update_fips_conf(nullptr, current, 0)) return rc;
  if (int rc = write_openssl_key(kOpensslDefault, 1, "leave_fips_mode_kat_fail")) return rc;
  NetworkInfo net;
  if (get_network_info_no_auth(&net) == 0)
    generate_event(kEventNetworkInfo, 0, &net, sizeof net);
  generate_event(kEventFipsLeft, 0, nullptr, 0);
  if (int rc = authorize_set_factory()) return rc;
  if (int rc = clear_em_qnm_mode()) return rc;
  FILE* console = std::fopen(host_path("/dev/console").c_str(), "a");
  if (console == nullptr) return -1;
  console_line(console,
               "\n\rToo many Known Answer Tests erros occurred. Will leave FIPS mode now...\n");
  restore_start_page();
  int rc = 0;
  for (int attempt = 0; attempt < 21; ++attempt) {
    if ((rc = restore_factory_defaults_for_fips()) == 0) {
      std::fclose(console);
      restart_after_restore();
      return 0;
    }
    if (attempt == 20) break;
    int fd = open(host_path("/etc/nologin").c_str(),
                  O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) close(fd);
    pause_seconds(30);
    run_program({"/usr/sbin/wall", "-k", "12", "-p", std::to_string(getpid()), "-p",
                 std::to_string(getppid()), "-m",
                 "Still trying to contact standby module to leave FIPS mode..."});
    console_line(console, "\n\rStill trying to contact standby module to leave FIPS mode...\n");
    std::fprintf(console, "\rWill try again %d times (next in %d seconds)...\n", 19 - attempt,
                 30);
    std::fflush(console);
  }
  console_line(console, "\n\r *************************************************** \n");
  console_line(console, "\r *** Failed to contact standby module. Please,   *** \n");
  console_line(console, "\r *** perform a flash recovery in both Krel modules *** \n");
  console_line(console, "\r *** present in the enclosure. Will reboot in    *** \n");
  std::fprintf(console, "\r *** (%d) seconds.                               *** \n", 30);
  console_line(console, "\r *************************************************** \n");
  std::fclose(console);
  pause_seconds(30);
  return rc;
}

int get_enc_usb_no_auth(uint32_t* mode, uint32_t* capable) {
  if (capable != nullptr) {
    *capable = 0;
    KvmInfoRecord kvm;
    if (int rc = get_kvm_info(1, &kvm)) return rc;
    ModuleInfoRecord info;
    if (int rc = get_em_info(get_em_id(), &info)) return rc;
    const char* hw = info.hwVersion;
    bool known = std::memcmp(hw, "A0", 3) == 0 || std::memcmp(hw, "B0", 3) == 0 ||
                 std::memcmp(hw, "X1", 3) == 0 || std::memcmp(hw, "X3", 3) == 0;
    uint32_t first = 0;
    std::memcpy(&first, info.boardVersion, sizeof first);
    if (kvm.presence == EM_PRESENCE_PRESENT && first == 1 && known) *capable = 1;
  }
  if (mode != nullptr) {
    char value[16] = {};
    *mode = find_tag_in_file(kWrexconf, "usbMode", value, sizeof value - 1) > 0
                ? static_cast<uint32_t>(std::strtoul(value, nullptr, 10))
                : 0;
  }
  return 0;
}

int get_enc_usb(uint32_t* mode, uint32_t* capable) {
  if (int rc = authorize(module_access(), PRIVILEGE_OPERATOR, EM_ROLE_ACTIVE)) return rc;
  return get_enc_usb_no_auth(mode, capable);
}

int set_enc_usb_no_auth(uint32_t mode) {
  uint32_t current = 0;
  if (int rc = get_enc_usb_no_auth(&current, nullptr)) return rc;
  if (current == mode) return 0;
  if (mode > 2) return -1;
  static const char names[][6] = {"BOTH", "BACK", "FRONT"};
  char audit[64];
  std::snprintf(audit, sizeof audit, "USB enable changed to %s.  Rebooting...", names[mode]);
  std::string text = audit;
  int rc = store_setting("usbMode", std::to_string(mode), commit_enc_changes, 5, &text);
  if (rc == 0) enc_reboot_no_auth(5);
  return rc;
}

int set_enc_usb(uint32_t mode) {
  if (int rc = authorize(module_access(), PRIVILEGE_OPERATOR, EM_ROLE_ACTIVE)) return rc;
  return set_enc_usb_no_auth(mode);
}

int set_krel_baudrate_info_no_auth(int32_t speed) {
  if (validate_baudrate(speed) != 0) return -1;
  return store_setting("baudRate", std::to_string(speed), nullptr);
}

int set_krel_baudrate_info(uint32_t speed) {
  ModuleStatusRecord status;
  if (int rc = get_em_status(get_em_id(), &status)) return rc;
  if (status.role == EM_ROLE_STANDBY) return kNotInStandby;
  uint32_t current = 0;
  if (get_krel_baudrate_info(&current) != 0) return -1;
  if (speed > INT32_MAX || validate_baudrate(static_cast<int32_t>(speed)) != 0) return -1;
  if (authorize(no_access_needed(), PRIVILEGE_ADMINISTRATOR,
                EM_ROLE_STANDBY | EM_ROLE_TRANSITION | EM_ROLE_ACTIVE) != 0)
    return kInsufficientPrivileges;
  if (speed == current) return 0;
  int rc = set_krel_baudrate_info_no_auth(static_cast<int32_t>(speed));
  commit_enc_changes();
  sendKillSignalToGetty();
  generate_event(kEventBaudRate, 0, nullptr, 0);
  if (rc != 0) return rc;
  log(5, "Krel serial port baud rate was configured successfully from %u bps to %u bps by user %s.",
      current, speed, caller_name().c_str());
  return 0;
}

int sendKillSignalToGetty(void) {
  std::string pipeline = rooted_template(
      "/bin/busybox ps -ef | /bin/busybox grep getty | /bin/busybox awk '/ttyS0/{print$1}'");
  char sh[] = "/bin/sh", dash_c[] = "-c";
  char* argv[] = {sh, dash_c, pipeline.data(), nullptr};
  FILE* list = safe_popen_argv(argv, "r", nullptr, nullptr);
  if (list == nullptr) return -1;
  char line[33] = {};
  bool got = std::fgets(line, sizeof line, list) != nullptr;
  safe_pclose(list);
  if (!got) return -1;
  std::string pid(line);
  if (!pid.empty() && pid.back() == '\n') pid.pop_back();
  if (pid.empty()) return -1;
  for (char c : pid)
    if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
  // The list is only text: the process it names is checked before it is
  // signalled, so a process that merely mentions the words is left alone.
  if (!is_console_getty(pid)) return -1;
  int status = run_program({"/bin/busybox", "kill", "-9", pid});
  run_program({"/bin/busybox", "init", "-q"});
  return status;
}

}  // extern "C"
