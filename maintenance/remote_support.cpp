// The remote-support settings and state of /etc/ers.conf: the record every
// other remote-support operation reads, the direct-connect lock, the proxy,
// the solution override, the reset after unregistration and the start of a
// data collection.
#include "maintenance/remote_support.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <optional>
#include <string_view>
#include <syslog.h>

#include "access/changes.hpp"
#include "core/clock.hpp"
#include "core/codes.hpp"
#include "core/detached.hpp"
#include "core/fd.hpp"
#include "core/platform.hpp"
#include "core/result_codes.hpp"
#include "core/text_copy.hpp"
#include "network/be_fields.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_hardware.h"

namespace zor {
namespace {

constexpr int kEnclosureInfoChanged = 4;

void set_be16(uint8_t (&field)[2], uint16_t value) {
  field[0] = static_cast<uint8_t>(value >> 8);
  field[1] = static_cast<uint8_t>(value);
}

std::string value_of(const char* key, size_t size) {
  std::string buffer(size, '\0');
  int n = ers_find_tag_in_file(kErsConf, key, buffer.data(), size);
  buffer.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return buffer;
}

int int_of(const char* key) { return std::atoi(value_of(key, 32).c_str()); }
long time_of(const char* key) { return std::atol(value_of(key, 32).c_str()); }

template <size_t N>
void text_field(char (&field)[N], const char* key) {
  copy_text(field, N, value_of(key, N));
}

void int_field(uint8_t (&field)[4], const char* key) {
  set_be32(field, static_cast<uint32_t>(int_of(key)));
}

void time_field(uint8_t (&field)[4], const char* key) {
  set_be32(field, static_cast<uint32_t>(time_of(key)));
}

bool starts_with_nocase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

int is_locked_or_overridden(const ErsSettings& s) {
  if (be32(s.ersSolutionOverrideStatus) != 0) return kRemoteSupportOverridden;
  if (be32(s.ersLockDirect) != 0) return kInvalidCommand;
  return 0;
}

void log_cron_update() {
  if (run_cron_update() != 0) remSupportLogger(5, "Unable to run /usr/sbin/cron -update\n");
}

// The file holds the proxy password and the service token: root only.
void keep_private() {
  Fd fd(open(host_path(kErsConf).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  struct stat st {};
  if ((fd.get() >= 0) && fstat(fd.get(), &st) == 0 && (st.st_mode & 07777) != 0600) fchmod(fd.get(), 0600);
}

// Appends outside the store's lock, as callers expect of these two.
int append_line(std::string_view text) {
  Fd fd(open(host_path(kErsConf).c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW));
  if (!(fd.get() >= 0)) return -1;
  keep_private();
  return write(fd.get(), text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : -1;
}

// The first line of a file, trailing white space removed; empty when unreadable.
// The service address lies where any user can make names: only root's own
// file counts (never a link, a FIFO or another user's file, which would
// send the registration's credentials where that user chose).
std::string first_line(const char* path) {
  Fd fd(open_shared(host_path(path), O_RDONLY, 0, shared_row(Shared::ers_url).owner));
  if (!(fd.get() >= 0)) return {};
  char buffer[256];
  ssize_t n = read(fd.get(), buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  std::string line(buffer, static_cast<size_t>(n));
  line = line.substr(0, line.find('\n'));
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
  return line;
}

bool has_key(const char* path, const char* key) {
  Fd fd(open(host_path(path).c_str(), O_RDONLY | O_CLOEXEC));
  if (!(fd.get() >= 0)) return false;
  std::string text, line = std::string(key) + "=";
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd.get(), buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  return text.compare(0, line.size(), line) == 0 || text.find("\n" + line) != std::string::npos;
}

}  // namespace

bool is_ers_host(const std::string& host) {
  if (host.empty()) return false;
  if (host.front() == '[' && host.back() == ']')
    return is_ipv6_address_no_prefix(host.substr(1, host.size() - 2).c_str()) == 1;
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

int announce_record(const ErsSettings& record, int code) {
  ErsSettings s = record;
  // Every listener may read the event: the secrets stay in the file.
  std::memset(s.ersProxyPassword, 0, sizeof s.ersProxyPassword);
  std::memset(s.ersToken, 0, sizeof s.ersToken);
  return generate_event(code, 0, &s, sizeof s);
}

int announce_ers_settings(int code) {
  ErsSettings s;
  get_ers_settings_noauth(&s);
  return announce_record(s, code);
}

int apply_ers_update(SettingsUpdate& update, bool announce) {
  keep_private();
  if (int rc = update.apply(kErsConf)) return rc;
  if (commit_config_changes() != 0) return -1;
  return announce ? announce_ers_settings() : 0;
}

}  // namespace zor

using namespace zor;

extern "C" int chomp(char* text) {
  if (text == nullptr) return 0;
  size_t n = std::strlen(text);
  while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r')) text[--n] = '\0';
  return static_cast<int>(n);
}

extern "C" int is_quote(int c) { return c == '\'' || c == '"'; }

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
    if (std::strncmp(line, key, key_len) != 0 || line[key_len] != '=') continue;
    char* value = line + key_len + 1;
    size_t n = static_cast<size_t>(chomp(value));
    if (n > 0 && is_quote(value[0])) {
      ++value;
      --n;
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

extern "C" int ers_str_to_ulong(const char* text, uint32_t* out) {
  if (text == nullptr || out == nullptr) return -1;
  errno = 0;
  char* end = nullptr;
  unsigned long v = std::strtoul(text, &end, 0);
  if (end == text || errno == ERANGE || v > UINT32_MAX) return -1;
  *out = static_cast<uint32_t>(v);
  return 0;
}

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
  va_start(args, format);
  vlog_as("Remote Support", LOG_USER | (priority & 7), format, args);
  va_end(args);
}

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
  copy_text(s->baseUrl, sizeof s->baseUrl, is_ers_url(url) ? url : std::string(kDefaultErsBaseUrl));
  return load_record_service_events(s);
}

extern "C" int authorize_ers(void) { return current_user_is_KREL_administrator_on_Active(); }

extern "C" int get_ers_settings(ErsSettings* s) {
  if (s == nullptr) return -1;
  std::memset(s, 0, sizeof *s);
  int ok = authorize_ers();
  if (ok != 1) return ok;
  return get_ers_settings_noauth(s);
}

namespace {

// The reset values, in the order they are written. Texts inline, so the table
// needs no relocation at load.
struct ResetValue {
  char key[49];
  char value[6];
};
constexpr ResetValue kResetTable[] = {
    {"ersEnabled", "0"}, {"ersProxyUrl", ""}, {"ersProxyPort", "8080"},
    {"ersProxyUsername", ""}, {"ersProxyPassword", ""}, {"ersMode", "0"},
    {"ersLastSuccessInventory", "0"}, {"ersNextScheduledDataCollection", "0"},
    {"ersLastSuccessServiceAlert", "0"}, {"ersNumFailedAttemptsSinceLastSuccessServiceAlert", "0"},
    {"ersLastInventoryErrorStr", ""}, {"ersLastTestAlertErrorStr", ""},
    {"ersNumFailedAttemptsSinceLastSuccessInventory", "0"}, {"ersGdid", ""}, {"ersToken", ""},
    {"ersMaintenanceMode", "0"}, {"ersMaintenanceInterval", "0"},
    {"ersMaintenanceStartTimeStamp", "0"}, {"ersMaintenanceEndTimeStamp", "0"},
    {"ersServiceEvents", ""}, {"ersOtherServiceEvents", ""}, {"ersServiceEventsSeqCounter", "1"},
    {"ersSolutionOverrideStatus", "0"}, {"ersSolutionOverrideProviderStr", "other"},
    {"ersOnlineRegComplete", "0"}, {"ersOnlineIdoraName", "None"},
    {"ersLastInventoryTransmission", "0"}, {"ersLastTestAlertErrorCode", "0"},
    {"ersLastInventoryErrorCode", "0"},
};
constexpr ResetValue kOverrideTable[] = {
    {"ersSolutionOverrideStatus", "0"}, {"ersSolutionOverrideProviderStr", "other"},
    {"ersLastInventoryTransmission", "0"},
};

void log_failure(int rc) {
  const char* text = find_error_text(rc);
  if (rc != 0) remSupportLogger(6, "%s", text != nullptr ? text : "Remote Support settings failed");
}

}  // namespace

extern "C" void default_ers_settings(void) {
  ErsSettings s;
  get_ers_settings_noauth(&s);
  SettingsUpdate update;
  for (const auto& row : kOverrideTable) update.set(row.key, row.value);
  if (be32(s.ersEnabled) == 1 && be32(s.ersMode) == 1)
    for (const auto& row : kResetTable) update.set(row.key, row.value);
  log_failure(apply_ers_update(update, false));
}

extern "C" void reset_ers_conf(const char* message) {
  if (message == nullptr || message[0] == '\0') return;
  ErsSettings s;
  get_ers_settings_noauth(&s);
  if (run_template("/usr/sbin/flashput -factory-ers >/dev/null 2>&1") == 0 && be32(s.ersEnabled) != 0)
    remSupportLogger(5, "%s", message);
}

extern "C" int lock_ers(uint32_t lock) {
  int ok = authorize_ers();
  if (ok != 1) return ok;
  SettingsUpdate update;
  update.set_int("ersLockDirect", static_cast<int>(lock))
      .set("ersProxyPort", "8080")
      .set("ersProxyUrl", "")
      .set("ersProxyUsername", "")
      .set("ersProxyPassword", "");
  if (int rc = apply_ers_update(update)) return rc;
  EnclosureInfoRecord info;
  std::memset(&info, 0, sizeof info);
  get_enc_info_no_auth(&info);
  int rc = generate_event(kEnclosureInfoChanged, 0, &info, sizeof info);
  if (rc != 0)
    remSupportLogger(3, "Failed to generate event(EM_EVENT_ENC_INFO) for %s Remote Support: rc=%d",
                     lock ? "lock" : "unlock", rc);
  return 0;
}

extern "C" int is_ers_locked(void) {
  char value[16];
  if (ers_find_tag_in_file(kErsConf, "ersLockDirect", value, sizeof value) == 0 &&
      !has_key(kErsConf, "ersLockDirect")) {
    if (append_line("ersLockDirect=0\n") == 0 && commit_config_changes() == 0) announce_ers_settings();
    return 0;
  }
  if (std::atoi(value) != 0) lock_ers(0);
  return 0;
}

extern "C" int set_ers_proxy_url(const char* url, uint16_t port, const char* user,
                                 const char* password) {
  ErsSettings s;
  get_ers_settings_noauth(&s);
  if (int rc = is_locked_or_overridden(s)) return rc;
  int ok = authorize_ers();
  if (ok != 1) return ok;
  std::string name = acting_user();
  std::string given = url != nullptr ? url : "";
  std::string stored;
  if (is_ers_host(given)) {
    stored = ("http://" + given).substr(0, 255);
  } else {
    size_t scheme = starts_with_nocase(given, "http://") ? 7 : starts_with_nocase(given, "https://") ? 8 : 0;
    if (scheme == 0) return kUnsupportedUrlProtocol;
    if (!is_ers_host(given.substr(scheme))) return kInvalidCharacter;
    stored = given.substr(0, 255);
  }
  int new_port = port != 0 ? port : (s.ersProxyPort[0] << 8 | s.ersProxyPort[1]);
  for (const char* text : {user, password})
    if (text != nullptr)
      if (int rc = is_valid_string(text, 0, 128, nullptr, nullptr)) return rc;
  SettingsUpdate update;
  update.set("ersProxyUrl", stored)
      .set_int("ersProxyPort", new_port)
      .set("ersProxyUsername", user != nullptr ? user : "")
      .set("ersProxyPassword", password != nullptr ? password : "");
  if (int rc = apply_ers_update(update)) return rc;
  remSupportLogger(6, "Remote Support proxy settings changed by user %s", name.c_str());
  return 0;
}

extern "C" int config_ers_solution_override(int32_t status, const char* provider) {
  if (provider == nullptr) return -1;
  std::string name = acting_user();
  int ok = authorize_ers();
  if (ok != 1) return ok;
  SettingsUpdate update;
  update.set_int("ersSolutionOverrideStatus", status)
      .set("ersSolutionOverrideProviderStr", std::string(provider).substr(0, 128));
  if (int rc = apply_ers_update(update)) return rc;
  remSupportLogger(6, status != 0 ? "Remote Support Solution Override is enabled by user %s"
                                  : "Remote Support Solution Override is disabled by user %s",
                   name.c_str());
  return 0;
}

extern "C" int set_ers_online_reg_complete(void) {
  ErsSettings s;
  get_ers_settings_noauth(&s);
  if (int rc = is_locked_or_overridden(s)) return rc;
  int ok = authorize_ers();
  if (ok != 1) return ok;
  if (be32(s.ersEnabled) == 0 || be32(s.ersMode) != 1) return -1;
  std::string name = acting_user();
  SettingsUpdate update;
  update.set("ersOnlineRegComplete", "1");
  if (int rc = apply_ers_update(update)) return rc;
  remSupportLogger(6, "Velmor Pelora Online registration complete is confirmed by user %s", name.c_str());
  return 0;
}

extern "C" int send_ers_datacollection(uint32_t manual) {
  int ok = authorize_ers();
  if (ok != 1) return ok;
  ErsSettings s;
  get_ers_settings_noauth(&s);
  if (be32(s.ersSolutionOverrideStatus) != 0) return kRemoteSupportOverridden;
  if (be32(s.ersEnabled) != 1) return kRemoteSupportDisabled;
  int rc = start_detached([manual] {
    std::optional<std::string> program = program_path("/usr/sbin/data_collection");
    std::string arg = manual ? "-m" : "";
    char* argv[] = {const_cast<char*>("data_collection"), arg.data(), nullptr};
    if (program) execv(program->c_str(), argv);
    remSupportLogger(3, "Data Collection: Internal System Error: %s", std::strerror(program ? errno : ENOENT));
    return -1;
  });
  if (rc != 0) {
    remSupportLogger(3, "Failed to start data collection.\n");
    return kSystemError;
  }
  return 0;
}

extern "C" int update_data_for_disable_remote_support(ErsSettings* s, ErsReply* holder,
                                                      const char* user, int32_t stamp) {
  (void)user;
  if (s == nullptr) return -1;
  if (stamp == 1) set_be32(s->ersLastSuccessUnreg, static_cast<uint32_t>(clock_now()));
  for (auto* field : {&s->ersEnabled, &s->ersOptin, &s->ersMode, &s->ersLastSuccessInventory,
                      &s->ersLastInventoryTransmission, &s->ersNextScheduledDataCollection,
                      &s->ersLastSuccessServiceAlert, &s->ersNumFailedAttemptsSinceLastSuccessInventory,
                      &s->ersNumFailedAttemptsSinceLastSuccessServiceAlert, &s->ersOnlineRegComplete})
    set_be32(*field, 0);
  std::memset(s->ersToken, 0, sizeof s->ersToken);
  std::memset(s->ersGdid, 0, sizeof s->ersGdid);
  if (holder != nullptr) {
    std::memset(holder->token, 0, sizeof holder->token);
    std::memset(holder->gdid, 0, sizeof holder->gdid);
  }
  copy_text(s->ersOnlineIdoraName, sizeof s->ersOnlineIdoraName, "None");
  std::memset(s->ersProxyUrl, 0, sizeof s->ersProxyUrl);
  std::memset(s->ersProxyUsername, 0, sizeof s->ersProxyUsername);
  std::memset(s->ersProxyPassword, 0, sizeof s->ersProxyPassword);
  set_be16(s->ersProxyPort, 8080);
  SettingsUpdate update;
  update.set("ersEnabled", "0").set("ersOptin", "0").set("ersMode", "0").set("ersToken", "")
      .set("ersGdid", "")
      .set("ersLastSuccessUnreg", std::to_string(static_cast<int32_t>(be32(s->ersLastSuccessUnreg))))
      .set("ersNextScheduledDataCollection", "0")
      .set_int("ersMaintenanceMode", static_cast<int>(be32(s->ersMaintenanceMode)))
      .set_int("ersMaintenanceInterval", static_cast<int>(be32(s->ersMaintenanceInterval)))
      .set("ersNumFailedAttemptsSinceLastSuccessInventory", "0")
      .set("ersLastInventoryErrorStr", "").set("ersLastTestAlertErrorStr", "")
      .set("ersNumFailedAttemptsSinceLastSuccessServiceAlert", "0")
      .set("ersServiceEvents", "").set("ersOtherServiceEvents", "").set("prsHostname", "")
      .set("ersLastSuccessInventory", "0").set("ersLastInventoryTransmission", "0")
      .set("ersLastSuccessServiceAlert", "0").set("ersOnlineRegComplete", "0")
      .set("ersOnlineIdoraName", "None").set("prsPort", "7906")
      .set("ersLastTestAlertErrorCode", "0").set("ersLastInventoryErrorCode", "0")
      .set("ersProxyUrl", "").set("ersProxyPort", "8080").set("ersProxyUsername", "")
      .set("ersProxyPassword", "");
  int rc = apply_ers_update(update);
  log_cron_update();
  return rc;
}

extern "C" int get_ers_token_gdid_from_fs(ErsReply* holder) {
  if (holder == nullptr) return -1;
  ers_find_tag_in_file(kErsConf, "ersToken", holder->token, sizeof holder->token);
  ers_find_tag_in_file(kErsConf, "ersGdid", holder->gdid, sizeof holder->gdid);
  return 0;
}

extern "C" int ers_add_tag_in_config_file(const char* text) {
  if (text == nullptr) return -1;
  return append_line(text);
}
