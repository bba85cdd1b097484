// Logs, resets, power-on time and host power saver of a blade's management
// processor, and the failed-DIMM text.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/codes.hpp"
#include "core/fd.hpp"
#include "core/platform.hpp"
#include "core/result_codes.hpp"
#include "core/runner.hpp"
#include "core/shared_file.hpp"
#include "core/shared_paths.hpp"
#include "core/text_copy.hpp"
#include "hardware/bay_sets.hpp"
#include "hardware/blade_requests.hpp"
#include "hardware/mp_operations.hpp"
#include "hardware/xvcl.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_hardware.h"

using namespace zor;

namespace {

constexpr char kCurl[] = "/usr/sbin/curl";
constexpr char kLogStart[] = "<EVENT_LOG ";
constexpr char kLogEnd[] = "</EVENT_LOG>";
constexpr char kResetConfirmed[] = "Mavo will reset at the end of the script.";
constexpr size_t kJsonCredentialMax = 80;

// Wipes a string's bytes before it goes.
struct Secret {
  std::string text;
  ~Secret() { em_safe_memset(text.data(), 0, text.size()); }
};

std::vector<char*> argv_of(std::vector<std::string>& argv) {
  std::vector<char*> p;
  for (auto& a : argv) p.push_back(a.data());
  p.push_back(nullptr);
  return p;
}

// Runs curl with body on its standard input (a pipe: the body never lies in
// a file or on the command line) and reads the first line of what it prints
// on either stream; the wait status, or -1 when it did not start.
int run_curl(std::vector<std::string> argv, const std::string& body, std::string& line) {
  line.clear();
  int in[2];
  if (pipe2(in, O_CLOEXEC) != 0) return -1;
  // Bodies are far below a pipe's capacity.
  bool written = write_all(in[1], body.data(), body.size());
  close(in[1]);
  if (!written) {
    close(in[0]);
    return -1;
  }
  std::vector<char*> args = argv_of(argv);
  FILE* out = safe_popen_argv_fd(args.data(), "re", in[0], -1);
  close(in[0]);
  if (out == nullptr) return -1;
  char buf[1024];
  if (std::fgets(buf, sizeof buf, out) != nullptr) line = buf;
  while (std::fgets(buf, sizeof buf, out) != nullptr) {
  }
  em_safe_memset(buf, 0, sizeof buf);
  return safe_pclose(out);
}

std::string json_url(const MpTarget& t, const char* path) {
  return "https://" + std::string(t.ipv6 ? "[" : "") + t.address + (t.ipv6 ? "]" : "") + path;
}

std::vector<std::string> curl_argv(const MpTarget& t) {
  std::vector<std::string> argv{kCurl, "-s", "-S", "-f", "--connect-timeout", "15",
                                "--data-binary", "@-"};
  if (!t.ifname.empty()) {
    argv.emplace_back("--interface");
    argv.push_back("if!" + t.ifname);
  }
  return argv;
}

bool curl_failed(int status, const std::string& line) {
  return status != 0 || line.find("curl: (") != std::string::npos;
}

// The JSON road: login, then the reset with the session's key.
int json_reset(const MpTarget& target, const char* login, const char* password) {
  Secret body;
  body.text = "{\"method\":\"login\", \"user_login\":\"";
  append_json_escaped(body.text, login);
  body.text += "\", \"password\":\"";
  append_json_escaped(body.text, password);
  body.text += "\"}";
  std::vector<std::string> argv = curl_argv(target);
  argv.push_back(json_url(target, "/json/login_session"));
  Secret line;
  int status = run_curl(argv, body.text, line.text);
  if (curl_failed(status, line.text)) return -1;
  static const char kKey[] = "\"session_key\":\"";
  size_t at = line.text.find(kKey);
  if (at == std::string::npos) return -1;
  at += sizeof kKey - 1;
  size_t end = line.text.find('"', at);
  if (end == std::string::npos || end == at) return -1;
  Secret key;
  key.text = line.text.substr(at, end - at);
  for (char c : key.text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == ';') return -1;

  // The key goes to curl in a file only the module may read.
  ScratchFile cookie(shared_path(Shared::mp_cookie));
  if (!cookie.ok() || !cookie.write_all("Cookie: sessionKey=" + key.text + "\n")) return -1;
  cookie.close_fd();
  body.text = "{\"method\":\"reset_mavo\",\"cause\":\"diags\",\"session_key\":\"";
  append_json_escaped(body.text, key.text);
  body.text += "\"}";
  argv = curl_argv(target);
  argv.emplace_back("-H");
  argv.push_back("@" + cookie.host());
  argv.push_back(json_url(target, "/json/mavo_status"));
  status = run_curl(argv, body.text, line.text);
  return curl_failed(status, line.text) ? -1 : 0;
}

// A script under /ramdisk replaces the image's own only when no one but
// root could have put or changed it there, nor swap it before the tool
// reads it by name.
std::string power_saver_script() {
  std::string host = shared_host(Shared::power_saver_script);
  Fd fd(open_kept_file(host, O_RDONLY));
  if (fd.get() >= 0) return host;
  return host_path("/usr/share/Get_Host_Power_Saver.xml");
}

int power_saver_mode(const std::string& word) {
  if (word == "OFF") return 2;
  if (word == "MIN") return 3;
  if (word == "AUTO") return 4;
  if (word == "MAX") return 5;
  return 1;
}

// The set template with its one integer conversion filled; false for a
// template holding any other conversion, which is never handed to printf.
bool fill_template(const std::string& tmpl, int value, std::string& out) {
  out.clear();
  bool filled = false;
  for (size_t i = 0; i < tmpl.size(); ++i) {
    if (tmpl[i] != '%') {
      out += tmpl[i];
      continue;
    }
    if (i + 1 < tmpl.size() && tmpl[i + 1] == '%') {
      out += '%';
      ++i;
    } else if (!filled && i + 1 < tmpl.size() && (tmpl[i + 1] == 'd' || tmpl[i + 1] == 'i')) {
      out += std::to_string(value);
      filled = true;
      ++i;
    } else {
      return false;
    }
  }
  return true;
}

int mp_record_target(int bay, BladeMpInfoRecord& record, MpTarget& target) {
  int rc = get_blade_mp_info(bay, &record);
  if (rc != 0) return rc;
  return mp_target(bay, &record, target);
}

}  // namespace

extern "C" {

int get_blade_mp_logs(int kind, int bay, char* out, size_t size) {
  if (out == nullptr || size == 0) return -1;
  int rc = authorize_blade(bay, PRIVILEGE_USER);
  if (rc != 1) return rc;
  BladeMpInfoRecord record{};
  rc = get_blade_mp_info(bay, &record);
  if (rc != 0) return rc;
  char element[] = "GET_EVENT_LOG";
  XvclItem items[] = {{element, 0, {}}};
  XvclItemList list{1, items};
  std::string request, answer;
  rc = mp_document(request, [&](char** holder) {
    return kind == 1 ? createXvbInfoReqXml(holder, nullptr, &list)
                     : createServerInfoReqXml(holder, nullptr, &list);
  });
  if (rc == 0) rc = mp_exchange(bay, request, answer);
  if (rc != 0) return rc;
  size_t start = answer.find(kLogStart);
  if (start == std::string::npos) return kXvclNoStart;
  size_t end = answer.find(kLogEnd, start);
  if (end == std::string::npos) return kXvclNoEnd;
  copy_text(out, size, std::string_view(answer).substr(start, end + sizeof kLogEnd - 1 - start));
  return 0;
}

int get_blade_mp_event_log(int bay, char* out, size_t size) {
  return get_blade_mp_logs(1, bay, out, size);
}

int get_blade_mp_iml(int bay, char* out, size_t size) { return get_blade_mp_logs(2, bay, out, size); }

int get_blade_syslog(int bay, char* out, size_t size) { return get_blade_mp_iml(bay, out, size); }

int get_blade_mp_iml_ex(int bay, char** holder) {
  if (holder == nullptr) return -1;
  return run_mvcfg_capture(bay, holder, "/usr/share/Get_IML.xml", kLogStart, kLogEnd);
}

int get_blade_mp_event_log_ex(int bay, char** holder) {
  if (holder == nullptr) return -1;
  return run_mvcfg_capture(bay, holder, "/usr/share/Get_Mavo_Log.xml", kLogStart, kLogEnd);
}

int get_blade_syslog_ex(int bay, char** holder) { return get_blade_mp_iml_ex(bay, holder); }

int reset_mavo_xvcl(int bay, char** holder) {
  static const char kScript[] = "/usr/share/Reset_Mavo.xml";
  if (holder == nullptr) return run_mvcfg_capture(bay, nullptr, kScript, nullptr, nullptr);
  char* text = nullptr;
  int rc = run_mvcfg_capture(bay, &text, kScript, nullptr, nullptr);
  if (rc == 0 && (text == nullptr || std::strstr(text, kResetConfirmed) == nullptr)) rc = -1;
  std::free(text);
  return rc;
}

int reset_mavo_json(int bay, const char* login, const char* password) {
  BladeMpInfoRecord record{};
  MpTarget target;
  int rc = get_blade_mp_info(bay, &record);
  if (rc != 0) return rc;
  if (mp_target(bay, &record, target) != 0) return kInvalidIpAddress;
  if (target.ifname_missing()) return -1;
  if (login != nullptr && password != nullptr) {
    if (std::strlen(login) > kJsonCredentialMax || std::strlen(password) > kJsonCredentialMax)
      return -1;
    return json_reset(target, login, password);
  }
  char name[BLADE_MP_CREDENTIAL_SIZE] = {}, secret[BLADE_MP_CREDENTIAL_SIZE] = {};
  BladeMpCredentials credentials{BLADE_MP_CREDENTIALS_VERSION, name, secret};
  rc = get_blade_mp_credentials(bay, &credentials);
  if (rc == 0) rc = json_reset(target, name, secret);
  em_safe_memset(secret, 0, sizeof secret);
  return rc;
}

int get_blade_poweron_time(int bay, uint32_t* minutes) {
  if (minutes == nullptr) return -1;
  *minutes = 0;
  BladeMpInfoRecord record{};
  MpTarget target;
  int rc = mp_record_target(bay, record, target);
  if (rc != 0) return rc;
  ScratchFile answer(shared_path(Shared::xvcl));
  if (!answer.ok()) return -1;
  answer.close_fd();
  run_program(mvcfg_argv(target, {"-x", "-s", target.address, "-f",
                                  host_path("/usr/share/Get_Poweron_Time.xml"), "-l",
                                  answer.host()}));
  std::string text;
  static const char kKey[] = "SERVER_POWER_ON_MINUTES VALUE=\"";
  size_t at;
  if (!read_host_file(answer.host(), text) || (at = text.find(kKey)) == std::string::npos)
    return -1;
  *minutes = static_cast<uint32_t>(std::strtoul(text.c_str() + at + sizeof kKey - 1, nullptr, 10));
  return 0;
}

int get_host_power_saver_status(int bay, uint8_t* mode) {
  if (mode == nullptr) return -1;
  int rc = authorize_blade(bay, PRIVILEGE_USER);
  if (rc != 1) return rc;
  rc = _require_flags(bay, BLADE_REQUIRE_TORVIN, nullptr);
  if (rc != 0) return rc;
  BladeMpInfoRecord record{};
  MpTarget target;
  rc = mp_record_target(bay, record, target);
  if (rc != 0) return rc;
  ScratchFile answer(shared_path(Shared::xvcl));
  if (!answer.ok()) return -1;
  answer.close_fd();
  if (target.ifname_missing())
    std::fprintf(stderr, "Could not get interface for blade %X\n", bay_label(bay));
  int status = run_program(mvcfg_argv(target, {"-s", target.address, "-t", "30000", "-f",
                                               power_saver_script(), "-l", answer.host()}));
  if (status != 0) return -1;
  FILE* in = std::fopen(answer.host().c_str(), "re");
  if (in == nullptr) return -1;
  char line[256];
  while (std::fgets(line, sizeof line, in) != nullptr) {
    const char* key = std::strstr(line, "HOST_POWER_SAVER=");
    if (key == nullptr) continue;
    const char* quote = std::strchr(key, '"');
    std::string word;
    for (const char* p = quote ? quote + 1 : ""; *p && *p != '"' && word.size() < 5; ++p)
      if (*p >= 0x20 && *p < 0x7F) word += *p;
    while (!word.empty() && word.back() == ' ') word.pop_back();
    *mode = static_cast<uint8_t>(power_saver_mode(word));
    break;
  }
  std::fclose(in);
  return 0;
}

int set_host_power_saver(int bay, int mode) {
  int rc = authorize_blade(bay, PRIVILEGE_OPERATOR);
  if (rc != 1) return rc;
  rc = _require_flags(bay, BLADE_REQUIRE_TORVIN, nullptr);
  if (rc != 0) return rc;
  BladeMpInfoRecord record{};
  if (blade_request(bay, 268, &record, sizeof record) != 0) return -1;
  MpTarget target;
  std::string tmpl, doc;
  if (mp_target(bay, &record, target) != 0 ||
      !read_host_file(host_path("/usr/share/Set_Host_Power_Saver.xml"), tmpl) ||
      !fill_template(tmpl, mode - 1, doc))
    return -1;
  ScratchFile request(shared_path(Shared::xvcl));
  if (!request.ok() || !request.write_all(doc)) return -1;
  request.close_fd();
  int status = run_quietly(
      mvcfg_argv(target, {"-s", target.address, "-t", "30000", "-f", request.host()}));
  return status == 0 ? 0 : -1;
}

int build_bad_dimm_list(const void* record, size_t size, char* out) {
  if (record == nullptr || out == nullptr || size == 0) return -1;
  const auto* r = static_cast<const uint8_t*>(record);
  constexpr size_t kEntry = 156, kRecord = BLADE_DIMM_ERRORS_SIZE;
  int32_t count;
  std::memcpy(&count, r + 8, 4);
  std::string text;
  for (int32_t i = 0; i < count && (i + 1) * kEntry <= kRecord; ++i) {
    const uint8_t* e = r + i * kEntry;
    for (int j = 0; j < e[144] && 145 + j < 152 && i * kEntry + 152 + 4 * j + 4 <= kRecord; ++j) {
      uint8_t kind = e[145 + j];
      const uint8_t* loc = e + 152 + 4 * j;
      if (kind == 0) continue;
      if (i > 0) text += "; ";
      if (kind == 15) {
        uint32_t offset;
        std::memcpy(&offset, loc, 4);
        text += "Serial Number ";
        for (size_t k = i * kEntry + size_t{offset} + 16; k < kRecord && r[k] && r[k] != ','; ++k)
          text += static_cast<char>(r[k]);
        continue;
      }
      static const char* const kParts[] = {"Bank ", "Slot ", "Processor ", "Memory Module "};
      bool first = true;
      for (int b = 0; b < 4; ++b) {
        if (!(kind & (1 << b))) continue;
        char piece[32];
        std::snprintf(piece, sizeof piece, "%s%s%X", first ? "" : ", ", kParts[b], loc[b]);
        text += piece;
        first = false;
      }
    }
  }
  copy_text(out, size, text);
  return 0;
}

}  // extern "C"
