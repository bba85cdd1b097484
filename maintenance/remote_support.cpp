// The remote-support settings and state of /etc/ers.conf: the direct-connect
// lock, the proxy, the solution override, the reset after unregistration and
// the start of a data collection. The record itself is read and written
// through remote_support_settings.cpp.
#include "maintenance/remote_support.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <optional>
#include <string_view>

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

// Appends outside the store's lock, as callers expect of these two.
int append_line(std::string_view text) {
  Fd fd(open(host_path(kErsConf).c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW));
  if (!(fd.get() >= 0)) return -1;
  keep_ers_conf_private();
  return write(fd.get(), text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : -1;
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

}  // namespace zor

using namespace zor;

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
