// The login banner: its text in /etc/banner.txt, its state in /etc/wrexconf,
// the pre-login text /etc/issue rebuilt from the saved one while it is on,
// and the web pages' link to it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>

#include "access/changes.hpp"
#include "core/codes.hpp"
#include "core/fd.hpp"
#include "core/platform.hpp"
#include "core/shared_file.hpp"
#include "core/shared_paths.hpp"
#include "hardware/enclosure_requests.hpp"
#include "zor_access.h"
#include "zor_core.h"

namespace zor {
namespace {

// Each setter passes the admin gate, changes the banner file or the stored state, commits, and
// then announces the result with a BannerSettings record. The stored state decides whether a new
// text also reaches /etc/issue. set_login_banner_settings compares a request with what is stored
// and hands the work to set_banner_text and set_banner_conf_state, text first. The banner file
// must exist even when there is no text, because read_settings fails without it.
constexpr int kTextTooLong = 0xCCDAE;
constexpr int kEnterTextFirst = 0xCCDB4;
constexpr int kNothingVisible = 0xCCE00;
constexpr int kEventBannerState = 4193;

constexpr const char* kBannerFile = "/etc/banner.txt";
constexpr const char* kIssue = "/etc/issue";
constexpr const char* kSavedIssue = shared_path(Shared::saved_issue);
constexpr const char* kWebLink = shared_path(Shared::banner_link);

int banner_gate() { return admin_gate(); }

bool write_file(const char* logical, const std::string& text) {
  // O_TRUNC lets an empty text leave an existing, empty file, which is how clear_login_banner
  // removes the text. O_NOFOLLOW makes the open fail if the last path component is a symbolic
  // link.
  Fd fd(open(host_path(logical).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
             0644));
  return fd.get() >= 0 && write_all(fd.get(), text.data(), text.size());
}

// /tmp is everyone's: the saved text counts only as root's own file.
bool saved_issue(std::string& out) {
  Fd fd(open_shared(host_path(kSavedIssue), O_RDONLY, 0, SharedOwner::root_alone));
  out.clear();
  return fd.get() >= 0 && read_all(fd.get(), out);
}

// The saved text is read first, so /etc/issue is left untouched when that copy cannot be had.
bool restore_issue() {
  std::string saved;
  return saved_issue(saved) && write_file(kIssue, saved);
}

bool rebuild_issue() {
  std::string saved, banner;
  // Starting from the saved text, not the current /etc/issue, keeps repeated rebuilds from
  // stacking one banner on another.
  return saved_issue(saved) && read_host_file(host_path(kBannerFile), banner) &&
         write_file(kIssue, saved + banner + "\n\n");
}

// The record from the state and the file; the caller's record only on success.
int read_settings(BannerSettings& out) {
  const std::string host = host_path(kBannerFile);
  struct stat st;
  if (stat(host.c_str(), &st) != 0 || st.st_size > BANNER_TEXT_MAX) return -1;
  std::string text;
  // The size is tested again on the bytes read, since the file can change after stat and the
  // memcpy below relies on the limit.
  if (!read_host_file(host, text) || text.size() > BANNER_TEXT_MAX) return -1;
  BannerSettings rec{};
  rec.enabled = static_cast<uint32_t>(get_banner_state());
  std::memcpy(rec.text, text.data(), text.size());
  out = rec;
  return 0;
}

int store_state(bool on) { return store_setting("bannerEnabled", on ? "1" : "0", commit_banner_changes); }

// True for an empty string as well, so the caller tests for that first.
bool only_white_space(const std::string& text) {
  for (unsigned char c : text)
    if (!std::isspace(c)) return false;
  return true;
}

}  // namespace
}  // namespace zor

using namespace zor;

extern "C" {

int get_banner_state(void) {
  char text[CONF_FILE_SIZE];
  if (read_conf(kWrexconf, text, sizeof text) != 0) return 0;
  // A missing tag or a value other than 1 counts as off, as does an unreadable file above.
  return dltem_find_tag_strtol(text, "bannerEnabled") == 1 ? 1 : 0;
}

int get_login_banner_settings(BannerSettings* settings) {
  if (int rc = banner_gate()) return rc;
  if (settings == nullptr) return -1;
  return read_settings(*settings);
}

int commit_banner_changes(void) {
  if (commit_config_changes() != 0) return -1;
  commit_nvram("-a");
  return 0;
}

// Bit 1 of the mask sends the whole record, bit 2 only the enabled word, and 3 sends both. The
// second event is still tried when the first fails.
int send_banner_events(int mask, const BannerSettings* settings) {
  if (settings == nullptr) return -1;
  int rc = 0;
  if (mask & 1)
    rc = generate_event(EVENT_KREL_LOGIN_BANNER_SETTINGS_CHANGED, 0, settings,
                        static_cast<int>(sizeof *settings));
  if (mask & 2)
    rc = first_failure(rc, generate_event(kEventBannerState, 0, &settings->enabled,
                                          static_cast<int>(sizeof settings->enabled)));
  return rc;
}

void strip_cr(char* text) {
  if (text == nullptr) return;
  size_t length = std::strlen(text), kept = 0;
  for (size_t i = 0; i < length; ++i)
    if (text[i] != '\r') text[kept++] = text[i];
  // Clears the freed tail: "a\r\nb" has length 4 and keeps 3, so one byte is zeroed.
  std::memset(text + kept, 0, length - kept);
  // A text that was only "\r\n" becomes empty, while a lone "\n" that lost no carriage return
  // stays.
  if (kept < length && kept == 1 && text[0] == '\n') text[0] = '\0';
}

int set_banner_conf_state(int on) {
  if (int rc = banner_gate()) return rc;
  if (on != 0 && on != 1) return -1;
  const std::string user = acting_user_or_unknown();
  BannerSettings rec;
  if (int rc = read_settings(rec)) return rc;
  // A stored text that fails the check blocks enabling but not disabling; after a successful
  // disable its code is still returned at the end.
  const bool stored_valid = check_banner_text(rec.text) == 0;
  if (on == 1) {
    if (rec.enabled == 1) return kSettingAlreadyEnabled;
    if (rec.text[0] == '\0') return kEnterTextFirst;
    if (!stored_valid) return check_banner_text(rec.text);
    if (int rc = store_state(true)) return rc;
    if (!rebuild_issue()) return -1;
    (void)replace_with_link(host_path(kBannerFile), host_path(kWebLink));
    rec.enabled = 1;
    krel_syslog(6, "Login Banner Text option enabled by %s", user.c_str());
  } else {
    if (rec.enabled == 0) return kSettingAlreadyDisabled;
    if (int rc = store_state(false)) return rc;
    if (!restore_issue()) return -1;
    // A link already gone is what this step wants.
    if (unlink(host_path(kWebLink).c_str()) != 0 && errno != ENOENT) return -1;
    rec.enabled = 0;
    krel_syslog(6, "Login Banner Text option disabled by %s", user.c_str());
  }
  if (commit_banner_changes() != 0) return -1;
  int rc = send_banner_events(1, &rec);
  return rc == 0 && !stored_valid ? check_banner_text(rec.text) : rc;
}

int set_banner_text(const char* text, int choice) {
  if (text == nullptr) return -1;
  if (std::strlen(text) > BANNER_TEXT_MAX) return kTextTooLong;
  if (int rc = check_banner_text(text)) return rc;
  if (int rc = banner_gate()) return rc;
  if (!write_file(kBannerFile, text)) return -1;
  if (commit_banner_changes() != 0) return -1;
  BannerSettings rec;
  if (int rc = read_settings(rec)) return rc;
  // While the banner is off, /etc/issue stays as it is; enabling later rebuilds it from the file
  // written here.
  if (rec.enabled == 1) {
    if (!rebuild_issue()) return -1;
    if (commit_banner_changes() != 0) return -1;
  }
  return send_banner_events(choice != 0 ? 3 : 2, &rec);
}

int clear_login_banner(void) {
  if (int rc = banner_gate()) return rc;
  if (!write_file(kBannerFile, "")) return -1;
  if (commit_banner_changes() != 0) return -1;
  BannerSettings rec;
  if (int rc = read_settings(rec)) return rc;
  if (rec.enabled == 0) {
    int rc = send_banner_events(3, &rec);
    commit_banner_changes();
    return rc;
  }
  if (!restore_issue()) return -1;
  if (int rc = set_banner_conf_state(0)) return rc;
  if (commit_banner_changes() != 0) return -1;
  // rec was read before the state changed and still says 1, so it is corrected before the state
  // event goes out.
  rec.enabled = 0;
  return send_banner_events(2, &rec);
}

int set_login_banner_settings(int on, const char* text) {
  if (int rc = banner_gate()) return rc;
  if (text == nullptr) return -1;
  std::string copy(text);
  strip_cr(copy.data());
  // strip_cr shortens the text in place without changing the string's size, which the length test
  // and the comparison below depend on.
  copy.resize(std::strlen(copy.c_str()));
  if (copy.size() > BANNER_TEXT_MAX) return kTextTooLong;
  if (copy.empty() && on == 1) return kStringTooShort;
  if (!copy.empty() && only_white_space(copy)) return kNothingVisible;

  BannerSettings rec;
  if (int rc = read_settings(rec)) return rc;
  // A value of on other than 0 or 1 means the state is left alone and only the text may change.
  const bool two_states = on == 0 || on == 1;
  const bool same_state = two_states && rec.enabled == static_cast<uint32_t>(on);
  const bool same_text = copy == rec.text;
  if (same_text) {
    if (same_state) return on == 0 ? kSettingAlreadyDisabled : kSettingAlreadyEnabled;
    if (!two_states) return 0;
    if (on == 1)
      if (int rc = check_banner_text(rec.text)) return rc;
    return set_banner_conf_state(on);
  }
  if (int rc = check_banner_text(copy.c_str())) return rc;
  if (same_state || !two_states) return set_banner_text(copy.c_str(), 1);
  // The text goes first because enabling reads it back from the file and refuses an empty one.
  // Choice 0 sends just the state event here; set_banner_conf_state then sends the full record
  // with the new state.
  if (int rc = set_banner_text(copy.c_str(), 0)) return rc;
  return set_banner_conf_state(on);
}

}  // extern "C"
