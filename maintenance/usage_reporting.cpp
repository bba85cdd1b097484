// Usage reporting: the settings of /etc/vyt.conf, the checks that the chosen
// way of sending is configured, the crontab line for /usr/sbin/vyt, the
// outcome of the last report and a test run.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "access/changes.hpp"
#include "core/clock.hpp"
#include "core/codes.hpp"
#include "core/detached.hpp"
#include "core/fd.hpp"
#include "core/platform.hpp"
#include "maintenance/remote_support.hpp"
#include "network/settings_update.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_maintenance.h"

namespace zor {
namespace {

constexpr char kVytConf[] = "/etc/vyt.conf";
constexpr int kVytChanged = 4680;
constexpr int kNeedsBoth = 0xCCD67;
constexpr int kNeedsUrl = 0xCCD65;
constexpr int kNeedsMail = 0xCCD66;

std::string value_of(const char* key, size_t size) {
  std::string buffer(size + 1, '\0');
  int n = find_tag_in_file(kVytConf, key, buffer.data(), size);
  buffer.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return buffer;
}

template <size_t N>
void text_field(char (&field)[N], const char* key) {
  std::string v = value_of(key, N - 1);
  std::memcpy(field, v.data(), std::min(v.size(), N - 1));
}

uint8_t byte_of(const char* key) { return static_cast<uint8_t>(std::atoi(value_of(key, 15).c_str())); }

bool in(int value, int low, int high) { return value >= low && value <= high; }

// A schedule field in its range, or -1 for unused.
bool field_ok(int value, int low, int high) { return value == -1 || in(value, low, high); }

int write_keys(SettingsUpdate& update) { return update.after(commit_vyt_changes).apply(kVytConf); }

int write_one(const char* key, const char* value) {
  if (int rc = gate(PRIVILEGE_OPERATOR, module_requirement(), EM_ROLE_ACTIVE)) return rc;
  SettingsUpdate update;
  update.set(key, value);
  return write_keys(update);
}

// The running cron asks update_cron_vyt for the line.
int refresh_cron() {
  if (run_cron_update() == 0) return 0;
  log(5, "Unable to run /usr/sbin/cron -update\n");
  return -1;
}

// Printable, no blank, within the length; empty clears the value.
int check_text(const char* text, int max) {
  if (text == nullptr) return kStringNull;
  if (int rc = is_valid_string_ex(text, 0, max, 0, nullptr, nullptr, nullptr)) return rc;
  return std::strchr(text, ' ') != nullptr ? kInvalidCharacter : 0;
}

int check_url(const char* url) {
  if (int rc = check_text(url, 128)) return rc;
  if (url[0] == '\0') return 0;
  if (strncasecmp(url, "http://", 7) != 0 && strncasecmp(url, "https://", 8) != 0)
    return kUnsupportedUrlProtocol;
  char host[256];
  if (extract_hostname_from_url(url, host, sizeof host, nullptr) != 0 || host[0] == '\0')
    return kInvalidCharacter;
  if (host[0] == '[') return 0;  // a bracketed IPv6 literal, checked by the extraction
  return is_ip_address(host) || is_ipv6_address_no_prefix(host) || is_domainName(host) == 0
             ? 0
             : kInvalidCharacter;
}

}  // namespace
}  // namespace zor

using namespace zor;

extern "C" int authorize_vyt(void) {
  return authorize_user(module_requirement(), PRIVILEGE_OPERATOR, EM_ROLE_ACTIVE);
}

extern "C" int get_vyt_settings_noauth(VytSettings* s) {
  if (s == nullptr) return -1;
  std::memset(s, 0, sizeof *s);
  s->vytEnabled = std::atoi(value_of("vytEnabled", 15).c_str());
  s->vytInterval = byte_of("vytInterval");
  s->vytMinute = byte_of("vytMinute");
  s->vytHour = byte_of("vytHour");
  s->vytWeekDay = byte_of("vytWeekDay");
  s->vytMonthDay = byte_of("vytMonthDay");
  text_field(s->vytUrl, "vytUrl");
  text_field(s->vytProxyUrl, "vytProxyUrl");
  s->vytLastAttempt = static_cast<int32_t>(std::atol(value_of("vytLastAttempt", 31).c_str()));
  s->vytLastStatus = byte_of("vytLastStatus");
  text_field(s->vytSmtpServer, "vytSmtpServer");
  text_field(s->vytEmailAddress, "vytEmailAddress");
  return 0;
}

extern "C" int get_vyt_settings(VytSettings* s) {
  if (s != nullptr) std::memset(s, 0, sizeof *s);
  int ok = authorize_vyt();
  if (ok != 1) return ok;
  return get_vyt_settings_noauth(s);
}

extern "C" int commit_vyt_changes(void) {
  if (int rc = run_template("/usr/sbin/envput -a > /dev/null 2>&1")) return rc;
  VytSettings s;
  if (int rc = get_vyt_settings_noauth(&s)) {
    log(6, "Failed to get VYT settings, rc=%d", rc);
    return rc;
  }
  if (int rc = generate_event(kVytChanged, 0, &s, sizeof s)) {
    log(6, "Failed to generate EM_EVENT_VYT_INFO event for VYT config changes, rc=%d", rc);
    return rc;
  }
  return 0;
}

extern "C" int set_vyt_url(const char* url) {
  if (int rc = check_url(url)) return rc;
  return write_one("vytUrl", url);
}

extern "C" int set_vyt_proxy_url(const char* url) {
  if (int rc = check_url(url)) return rc;
  return write_one("vytProxyUrl", url);
}

extern "C" int set_vyt_smtp_server(const char* server) {
  if (server == nullptr || (server[0] != '\0' && !is_valid_smtp_server(server)))
    return kInvalidSmtpServer;
  return write_one("vytSmtpServer", server);
}

extern "C" int set_vyt_email_address(const char* address) {
  if (address == nullptr ||
      (address[0] != '\0' && (std::strlen(address) > 64 || is_email_address(address) != 1)))
    return kInvalidEmailAddress;
  return write_one("vytEmailAddress", address);
}

extern "C" int set_vyt_enabled(int32_t mode) {
  if (int rc = gate(PRIVILEGE_OPERATOR, module_requirement(), EM_ROLE_ACTIVE)) return rc;
  if (!in(mode, 0, 3)) return -1;
  VytSettings s;
  if (int rc = get_vyt_settings(&s)) return rc;
  bool url = s.vytUrl[0] != '\0', mail = s.vytSmtpServer[0] != '\0' && s.vytEmailAddress[0] != '\0';
  if (mode == 3 && !(url && mail)) return kNeedsBoth;
  if (mode == 1 && !url) return kNeedsUrl;
  if (mode == 2 && !mail) return kNeedsMail;
  SettingsUpdate update;
  update.set("vytEnabled", std::to_string(mode));
  if (int rc = write_keys(update)) return rc;
  return refresh_cron();
}

extern "C" int set_vyt_interval(int interval, int minute, int hour, int week_day, int month_day) {
  if (int rc = gate(PRIVILEGE_OPERATOR, module_requirement(), EM_ROLE_ACTIVE)) return rc;
  if (!in(interval, 1, 4) || !field_ok(minute, 0, 59) || !field_ok(hour, 0, 23) ||
      !field_ok(week_day, 1, 7) || !field_ok(month_day, 1, 31))
    return -1;
  SettingsUpdate update;
  update.set("vytInterval", std::to_string(interval))
      .set("vytMinute", std::to_string(minute))
      .set("vytHour", std::to_string(hour))
      .set("vytWeekDay", std::to_string(week_day))
      .set("vytMonthDay", std::to_string(month_day));
  if (int rc = write_keys(update)) return rc;
  return refresh_cron();
}

extern "C" int set_vyt_interval_hourly(int minute) {
  return in(minute, 0, 59) ? set_vyt_interval(1, minute, -1, -1, -1) : -1;
}

extern "C" int set_vyt_interval_daily(int hour) {
  return in(hour, 0, 23) ? set_vyt_interval(2, 0, hour, -1, -1) : -1;
}

extern "C" int set_vyt_interval_weekly(int week_day, int hour) {
  return in(week_day, 1, 7) && in(hour, 0, 23) ? set_vyt_interval(3, 0, hour, week_day, -1) : -1;
}

extern "C" int set_vyt_interval_monthly(int month_day, int hour) {
  return in(month_day, 1, 31) && in(hour, 0, 23) ? set_vyt_interval(4, 0, hour, -1, month_day) : -1;
}

extern "C" int set_vyt_last_status(int32_t status) {
  if (!in(status, 0, 99)) return -1;
  SettingsUpdate update;
  update.set("vytLastAttempt", std::to_string(static_cast<unsigned long>(clock_now())))
      .set("vytLastStatus", std::to_string(status));
  int rc = write_keys(update);
  if (status & 3) log(4, "Failed to send VYT message to configured endpoint. Check VYT settings.");
  return rc;
}

extern "C" int test_vyt(void) {
  VytSettings s;
  if (get_vyt_settings(&s) != 0 || s.vytEnabled == 0) return -1;
  int rc = start_detached([] {
    std::optional<std::string> program = program_path("/usr/sbin/vyt");
    if (!program) return 127;
    char* argv[] = {const_cast<char*>("vyt"), nullptr};
    execv(program->c_str(), argv);
    return 127;
  });
  return rc == 0 ? 0 : kSystemError;
}

extern "C" int update_cron_vyt(int fd) {
  VytSettings s;
  get_vyt_settings_noauth(&s);
  if (s.vytEnabled == 0) return 0;
  // A hand-edited file must not put a bad field into the crontab.
  if (!in(s.vytMinute, 0, 59) && s.vytInterval == 1) return 0;
  if (s.vytInterval >= 2 && !in(s.vytHour, 0, 23)) return 0;
  if ((s.vytInterval == 3 && !in(s.vytWeekDay, 1, 7)) || (s.vytInterval == 4 && !in(s.vytMonthDay, 1, 31)))
    return 0;
  char line[128];
  const char* program = "/usr/sbin/vyt";
  switch (s.vytInterval) {
    case 1: std::snprintf(line, sizeof line, "%d * * * * %s\n", s.vytMinute, program); break;
    case 2: std::snprintf(line, sizeof line, "0 %d * * * %s\n", s.vytHour, program); break;
    case 3: std::snprintf(line, sizeof line, "0 %d * * %d %s\n", s.vytHour, s.vytWeekDay - 1, program); break;
    case 4: std::snprintf(line, sizeof line, "0 %d %d * * %s\n", s.vytHour, s.vytMonthDay, program); break;
    default: return 0;
  }
  return write_all(fd, line, std::strlen(line)) ? 0 : -1;
}
