// Accounts of a blade's management processor: the single-sign-on accounts
// the module makes for its users, the account operations behind them, and
// the daemon-held credentials of qrx blades.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/result_codes.hpp"
#include "hardware/blade_requests.hpp"
#include "hardware/mp_operations.hpp"
#include "hardware/xvcl.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_hardware.h"

namespace zor {

int mp_exchange(int bay, const std::string& request, std::string& answer) {
  mavoErRoRmSg.clear();
  char* text = nullptr;
  int rc = issueCommandToMavoXvcl_noauth(bay, request.c_str(), &text, nullptr);
  answer = text ? text : "";
  std::free(text);
  return rc;
}

int mp_document(std::string& out, const std::function<int(char**)>& build) {
  char* text = nullptr;
  int rc = build(&text);
  if (rc == 0) out = text;
  if (text) em_safe_memset(text, 0, std::strlen(text));
  std::free(text);
  return rc;
}

int mp_values(const std::string& answer, const char* key, int maximum, char* out, size_t size) {
  if (out == nullptr || size < 2) return -1;
  std::memset(out, 0, size);
  size_t at = answer.find("<GET_");
  if (at == std::string::npos) return 0;
  size_t used = 0;
  const size_t key_len = std::strlen(key);
  for (int n = 0; n < maximum; ++n) {
    at = answer.find(key, at);
    if (at == std::string::npos) break;
    size_t open = answer.find('"', at + key_len);
    if (open == std::string::npos) return kXvclNoStart;
    size_t close = answer.find('"', open + 1);
    if (close == std::string::npos) return kXvclNoEnd;
    size_t len = close - open - 1;
    if (len > BLADE_MP_LOGIN_SIZE) len = BLADE_MP_LOGIN_SIZE;
    // Room for this text, its NUL and the list's closing NUL.
    if (used + len + 2 > size) break;
    std::memcpy(out + used, answer.data() + open + 1, len);
    used += len + 1;
    at = close + 1;
  }
  return 0;
}

}  // namespace zor

using namespace zor;

namespace {

constexpr char kTempPrefix[] = "Kreltmp";
constexpr int kMaxTempAccounts = 4;
constexpr int kListMax = 12;

bool is_temp_login(const char* login) {
  return login != nullptr && std::strncmp(login, kTempPrefix, sizeof kTempPrefix - 1) == 0;
}

bool credentials_usable(const BladeMpCredentials* c) {
  return c != nullptr && c->version == BLADE_MP_CREDENTIALS_VERSION && c->username != nullptr &&
         c->password != nullptr;
}

void copy_credential(char* out, const char* text) {
  size_t n = strnlen(text, BLADE_MP_CREDENTIAL_SIZE - 1);
  std::memcpy(out, text, n);
  out[n] = '\0';
}

// The level the caller passes for this bay: 0, 1, 2, or 3 for none of them.
int caller_level(int bay) {
  for (int level = 0; level <= 2; ++level)
    if (authorize_blade(bay, static_cast<uint32_t>(level)) == 1) return level;
  return 3;
}

bool need_level(int bay, int level, int& rc) {
  rc = authorize_blade(bay, static_cast<uint32_t>(level));
  return rc == 1;
}

// The SOAP service's own processes are not tied to one caller's lifetime.
uint32_t qrx_pid() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  std::string line = s.str();
  for (char& c : line)
    if (c == '\0') c = ' ';
  bool service = line.find("vekr") != std::string::npos && line.find("cli") == std::string::npos &&
                 line.find("mgmt") == std::string::npos;
  return service ? 0xFFFFFFFFu : static_cast<uint32_t>(getpid());
}

void put_u32(uint8_t* at, uint32_t v) { std::memcpy(at, &v, 4); }

// The temporary login: "Kreltmp-" and the user's name, 30 characters in all,
// then "-" and the time in hexadecimal.
std::string temp_login() {
  char name[256] = {};
  get_username_ex(getgid(), static_cast<uid_t>(-1), name, sizeof name, nullptr, 0, nullptr);
  std::string user = std::strcmp(name, "wrex") == 0 ? "Pelora Display" : name;
  for (char& c : user)
    if (c == '\\') c = '-';
  std::string login = std::string(kTempPrefix) + "-" + user;
  if (login.size() > 30) login.resize(30);
  char stamp[24];
  std::snprintf(stamp, sizeof stamp, "-%lX", static_cast<unsigned long>(std::time(nullptr)));
  return login + stamp;
}

int user_info_request(const char* login, const char* command, XvclItemList* items,
                      std::string& request) {
  std::vector<char> cmd(command, command + std::strlen(command) + 1);
  return mp_document(request, [&](char** holder) {
    return createUserInfoReqXml(holder, login, cmd.data(), items);
  });
}

}  // namespace

extern "C" {

int find_oldest_user(const char* logins, int count) {
  if (logins == nullptr) return -1;
  int oldest = -1;
  unsigned long best = 0;
  const char* p = logins;
  for (int i = 0; i < count && *p; p += std::strlen(p) + 1, ++i) {
    if (!is_temp_login(p)) continue;
    const char* dash = std::strrchr(p, '-');
    unsigned long t = dash ? std::strtoul(dash + 1, nullptr, 16)
                           : std::strtoul(p + sizeof kTempPrefix - 1, nullptr, 10);
    if (oldest < 0 || t < best) {
      oldest = i;
      best = t;
    }
  }
  return oldest;
}

int add_blade_mp_user(BladeMpInfoRecord* mp, const char* login, const char* password,
                      const char* user_name, int admin, int remote_console, int reset_server,
                      int virtual_media, int configure) {
  if (mp == nullptr || login == nullptr || password == nullptr || user_name == nullptr) return -1;
  int bay = mp->bayNumber, rc;
  if (!need_level(bay, PRIVILEGE_USER, rc)) return rc;
  if (!is_temp_login(login) && !need_level(bay, PRIVILEGE_ADMINISTRATOR, rc)) return rc;
  if (is_temp_login(login)) {
    if (admin && !need_level(bay, PRIVILEGE_ADMINISTRATOR, rc)) return rc;
    if ((reset_server || configure) && !need_level(bay, PRIVILEGE_OPERATOR, rc)) return rc;
  }
  char n_user[] = "USER_NAME", n_pass[] = "PASSWORD", n_admin[] = "ADMIN_PRIV",
       n_cons[] = "REMOTE_CONS_PRIV", n_reset[] = "RESET_SERVER_PRIV",
       n_media[] = "VIRTUAL_MEDIA_PRIV", n_conf[] = "CONFIG_MAVO_PRIV";
  XvclItem items[] = {
      {n_user, 1, {{"VALUE", user_name}}},
      {n_pass, 1, {{"VALUE", password}}},
      {n_admin, 1, {{"VALUE", bool2String(admin)}}},
      {n_cons, 1, {{"VALUE", bool2String(remote_console)}}},
      {n_reset, 1, {{"VALUE", bool2String(reset_server)}}},
      {n_media, 1, {{"VALUE", bool2String(virtual_media)}}},
      {n_conf, 1, {{"VALUE", bool2String(configure)}}},
  };
  XvclItemList list{7, items};
  std::string request, answer;
  rc = user_info_request(login, "ADD_USER", &list, request);
  if (rc == 0) rc = mp_exchange(bay, request, answer);
  em_safe_memset(request.data(), 0, request.size());
  return rc;
}

int get_blade_mp_user(BladeMpInfoRecord* mp, const char* login, BladeMpUserRecord* user) {
  if (mp == nullptr || login == nullptr || user == nullptr) return -1;
  int rc = authorize_blade(mp->bayNumber, PRIVILEGE_USER);
  if (rc != 1) return rc;
  std::string request, answer;
  rc = user_info_request(login, "GET_USER", nullptr, request);
  if (rc == 0) rc = mp_exchange(mp->bayNumber, request, answer);
  if (rc != 0) return rc;
  BladeMpUserRecord got{};
  const char* a = answer.c_str();
  rc = parseXmlResponseCopyValue(a, "GET_USER", "USER_NAME=", '"', sizeof got.userName,
                                 got.userName);
  if (rc == 0)
    rc = parseXmlResponseCopyValue(a, "GET_USER", "USER_LOGIN=", '"', sizeof got.login, got.login);
  const struct {
    const char* attribute;
    uint8_t* flag;
  } privileges[] = {{"ADMIN_PRIV=", &got.adminPriv},
                    {"REMOTE_CONS_PRIV=", &got.remoteConsPriv},
                    {"RESET_SERVER_PRIV=", &got.resetServerPriv},
                    {"VIRTUAL_MEDIA_PRIV=", &got.virtualMediaPriv},
                    {"CONFIG_MAVO_PRIV=", &got.configMavoPriv}};
  for (const auto& p : privileges) {
    if (rc != 0) break;
    char value[6];
    rc = parseXmlResponseCopyValue(a, "GET_USER", p.attribute, '"', sizeof value, value);
    *p.flag = static_cast<uint8_t>(bool2Char(value));
  }
  if (rc == 0) *user = got;
  return rc;
}

int delete_blade_mp_user(BladeMpInfoRecord* mp, const char* login) {
  if (mp == nullptr || login == nullptr) return -1;
  int bay = mp->bayNumber, rc;
  BladeMpUserRecord user{};
  rc = get_blade_mp_user(mp, login, &user);
  if (rc != 0) return rc;
  if (is_temp_login(login)) {
    if (user.adminPriv && !need_level(bay, PRIVILEGE_ADMINISTRATOR, rc)) return rc;
    if ((user.resetServerPriv || user.configMavoPriv) && !need_level(bay, PRIVILEGE_OPERATOR, rc))
      return rc;
    if (!need_level(bay, PRIVILEGE_USER, rc)) return rc;
  } else if (!need_level(bay, PRIVILEGE_ADMINISTRATOR, rc)) {
    return rc;
  }
  std::string request, answer;
  rc = user_info_request(login, "DELETE_USER", nullptr, request);
  return rc == 0 ? mp_exchange(bay, request, answer) : rc;
}

int get_blade_mp_userlist(BladeMpInfoRecord* mp, int maximum, char* out, size_t size) {
  if (mp == nullptr || out == nullptr || size < 2) return -1;
  int rc = authorize_blade(mp->bayNumber, PRIVILEGE_USER);
  if (rc != 1) return rc;
  std::string request, answer;
  rc = user_info_request(nullptr, "GET_ALL_USERS", nullptr, request);
  if (rc == 0) rc = mp_exchange(mp->bayNumber, request, answer);
  return rc == 0 ? mp_values(answer, "USER_LOGIN", maximum, out, size) : rc;
}

int get_blade_mp_reallist(BladeMpInfoRecord* mp, int count, const char* logins, char* out,
                          size_t size) {
  if (mp == nullptr || logins == nullptr || out == nullptr || size < 2) return -1;
  int rc = authorize_blade(mp->bayNumber, PRIVILEGE_USER);
  if (rc != 1) return rc;
  std::vector<std::string> names;
  for (const char* p = logins; static_cast<int>(names.size()) < count;) {
    size_t len = std::strcspn(p, ",");
    if (len == 0) break;
    names.emplace_back(p, len);
    if (p[len] == '\0') break;
    p += len + 1;
  }
  if (names.empty()) {
    out[0] = out[1] = '\0';
    return 0;
  }
  std::string body;
  for (const auto& n : names) {
    body += "   <GET_USER USER_LOGIN=\"";
    append_xml_escaped(body, n);
    body += "\"/>\n";
  }
  std::string request, answer;
  char command[] = "USER_INFO";
  rc = mp_document(request, [&](char** holder) { return writeReqXml(holder, command, body.c_str()); });
  if (rc == 0) rc = mp_exchange(mp->bayNumber, request, answer);
  return rc == 0 ? mp_values(answer, "USER_NAME", count, out, size) : rc;
}

// The do_ forms are exported too: each holds the gate of its public form,
// or a caller without rights to the bay would get the login and password.
int do_get_blade_mp_qrx_credentials(int bay, BladeMpCredentials* credentials) {
  if (!credentials_usable(credentials)) return -1;
  if (int rc = authorize_blade(bay, PRIVILEGE_USER); rc != 1) return rc;
  uint8_t payload[72] = {};
  put_u32(payload, static_cast<uint32_t>(bay));
  uint32_t mask = 1;
  if (authorize_blade(bay, PRIVILEGE_ADMINISTRATOR) == 1)
    mask = 63;
  else if (authorize_blade(bay, PRIVILEGE_OPERATOR) == 1)
    mask = 39;
  put_u32(payload + 4, mask);
  put_u32(payload + 8, qrx_pid());
  char name[256] = {};
  get_username(name, sizeof name);
  std::memcpy(payload + 30, name, strnlen(name, 39));
  uint8_t reply[72] = {};
  int rc = em_get_ex("/dev/enc_req", 402, payload, sizeof payload, reply, sizeof reply,
                     kBladeWaitMs);
  if (rc != 0) return rc;
  static const uint8_t kNone[4] = {};
  if (std::memcmp(reply + 12, kNone, 4) == 0) return -1;
  // Login from 12 and password from 19: each text ends within the reply.
  char login[8] = {}, password[54] = {};
  std::memcpy(login, reply + 12, 7);
  std::memcpy(password, reply + 19, sizeof reply - 19);
  copy_credential(credentials->username, login);
  copy_credential(credentials->password, password);
  em_safe_memset(password, 0, sizeof password);
  em_safe_memset(reply, 0, sizeof reply);
  return 0;
}

int do_delete_blade_mp_qrx_credentials(int bay, BladeMpCredentials* credentials) {
  if (!credentials_usable(credentials)) return -1;
  if (int rc = authorize_blade(bay, PRIVILEGE_USER); rc != 1) return rc;
  uint8_t payload[16] = {};
  put_u32(payload, static_cast<uint32_t>(bay));
  std::memcpy(payload + 4, credentials->username, strnlen(credentials->username, 6));
  put_u32(payload + 12, qrx_pid());
  return enc_command(403, payload, sizeof payload);
}

int get_blade_mp_credentials(int bay, BladeMpCredentials* credentials) {
  if (!credentials_usable(credentials)) return -1;
  BladeMpInfoRecord mp{};
  int rc = get_blade_mp_info(bay, &mp);
  if (rc != 0) return rc;
  uint32_t flags = 0;
  rc = _require_flags(bay, BLADE_REQUIRE_SERVER, &flags);
  if (rc != 0) return rc;
  if ((flags & BLADE_REQUIRE_QRX) == BLADE_REQUIRE_QRX)
    return do_get_blade_mp_qrx_credentials(bay, credentials);

  char list[kListMax * (BLADE_MP_LOGIN_SIZE + 1) + 1];
  rc = get_blade_mp_userlist(&mp, kListMax, list, sizeof list);
  if (rc != 0) return rc;
  int temps = 0, count = 0;
  for (const char* p = list; *p; p += std::strlen(p) + 1, ++count)
    if (is_temp_login(p)) ++temps;
  if (temps >= kMaxTempAccounts) {
    int oldest = find_oldest_user(list, count);
    const char* victim = list;
    for (int i = 0; i < oldest; ++i) victim += std::strlen(victim) + 1;
    rc = delete_blade_mp_user(&mp, victim);
    if (rc == 0) rc = get_blade_mp_userlist(&mp, kListMax, list, sizeof list);
    if (rc != 0) return rc;
  }
  std::string login = temp_login();
  int level = caller_level(bay);
  bool admin = level == 0, operate = level <= 1;
  char password[BLADE_MP_CREDENTIAL_SIZE];
  if (get_rand_password(password, sizeof password) != 0) return -1;
  rc = add_blade_mp_user(&mp, login.c_str(), password, login.c_str(), admin, operate, operate,
                         operate, admin);
  if (rc == 0) {
    copy_credential(credentials->username, login.c_str());
    copy_credential(credentials->password, password);
  }
  em_safe_memset(password, 0, sizeof password);
  return rc;
}

int delete_blade_mp_credentials(int bay, BladeMpCredentials* credentials) {
  if (!credentials_usable(credentials)) return -1;
  int rc = authorize_blade(bay, PRIVILEGE_USER);
  if (rc != 1) return rc;
  uint32_t flags = 0;
  rc = _require_flags(bay, BLADE_REQUIRE_SERVER, &flags);
  if (rc != 0) return rc;
  if ((flags & BLADE_REQUIRE_TORVIN) != BLADE_REQUIRE_TORVIN)
    return do_delete_blade_mp_qrx_credentials(bay, credentials);
  BladeMpInfoRecord mp{};
  rc = get_blade_mp_info(bay, &mp);
  return rc == 0 ? delete_blade_mp_user(&mp, credentials->username) : rc;
}

}  // extern "C"
