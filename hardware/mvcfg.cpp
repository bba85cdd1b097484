// The mvcfg runner: XVCL exchanges through request and answer files, fixed
// scripts with captured output, and the reachability check of a processor.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/fd.hpp"
#include "core/platform.hpp"
#include "core/result_codes.hpp"
#include "core/runner.hpp"
#include "core/shared_paths.hpp"
#include "core/text_copy.hpp"
#include "hardware/blade_requests.hpp"
#include "hardware/xvcl.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_hardware.h"

namespace zor {

int mp_target(int bay, BladeMpInfoRecord* record, MpTarget& target) {
  target = MpTarget{};
  char address[IPV6_TEXT_SIZE + 4] = {};
  if (get_blade_valid_ip_addr_internal(record, address, sizeof address) == nullptr ||
      address[0] == '\0')
    return -1;
  if (is_ipv6_address(address)) {
    remove_prefix_length(address);
    target.ipv6 = true;
    target.link_local = is_link_local_address(address) != 0;
  } else if (!is_ip_address(address)) {
    return -1;  // only address text may reach the tool's command line
  }
  target.address = address;
  if (target.link_local) {
    char ifname[32] = {};
    if (blade_get_ifname(bay, ifname, sizeof ifname) == 0) target.ifname = ifname;
  }
  return 0;
}

std::vector<std::string> mvcfg_argv(const MpTarget& target, std::initializer_list<std::string> middle) {
  std::vector<std::string> argv{kMvcfg};
  argv.insert(argv.end(), middle);
  if (!target.ifname.empty()) {
    argv.emplace_back("-I");
    argv.push_back(target.ifname);
  }
  return argv;
}

int run_exchange(int bay, const char* request, char** answer, char* message) {
  if (answer == nullptr) return -1;
  int rc = _require_flags(bay, 7, nullptr);
  if (rc != 0) return rc;
  BladeMpInfoRecord record{};
  rc = get_blade_mp_info(bay, &record);
  if (rc != 0) return rc;
  const char* doc = request ? std::strstr(request, "<XVCL VERSION") : nullptr;
  if (doc == nullptr) return -1;
  ScratchFile req(shared_path(Shared::xvcl));
  ScratchFile ans(shared_path(Shared::xvcl));
  if (!req.ok() || !ans.ok() || !req.write_all(doc)) return -1;
  req.close_fd();
  ans.close_fd();
  MpTarget target;
  if (mp_target(bay, &record, target) != 0) return -1;
  int status = run_program(mvcfg_argv(target, {"-x", "-s", target.address, "-f", req.host(),
                                               "-l", ans.host()}));
  std::string text;
  if (status != 0 || !read_host_file(ans.host(), text) || text.empty()) return -1;
  if (holder_put(answer, text) != 0) return -1;
  return parseMavoXvclErrStatus(answer, message);
}

}  // namespace zor

using namespace zor;

extern "C" {

int issueCommandToMavoXvcl_noauth(int bay, const char* request, char** answer, char* message) {
  return run_exchange(bay, request, answer, message);
}

int getResXml(char** answer, const char* request, int bay, void* record, int flag,
              char* message) {
  return run_exchange(bay, request, answer, message);
}

int submit_mp_xvcl_request(int bay, const char* request, char* out, size_t size) {
  int rc = authorize_blade(bay, PRIVILEGE_ADMINISTRATOR);
  if (rc != 1) return rc;
  BladeMpInfoRecord record{};
  rc = get_blade_mp_info(bay, &record);
  if (rc != 0) return rc;
  mavoErRoRmSg.clear();
  char* text = nullptr;
  rc = run_exchange(bay, request, &text, nullptr);
  if (rc == 0) copy_text(out, size, text);
  std::free(text);
  return rc;
}

int run_mvcfg_capture(int bay, char** holder, const char* script, const char* start,
                      const char* end) {
  if ((start != nullptr && end != nullptr && holder == nullptr) || script == nullptr ||
      *script == '\0')
    return -1;
  BladeMpInfoRecord record{};
  BladeStatusRecord status{};
  int rc = check_mavo_comm(bay, kMavoCommPass, 0, &record, &status);
  if (rc != 0) return rc;
  MpTarget target;
  if (mp_target(bay, &record, target) != 0 || target.ifname_missing()) {
    holder_clear(holder);
    return -1;
  }
  std::vector<std::string> argv = mvcfg_argv(
      target, {"-x", "-s", target.address, "-f", host_path(script), "-t", "30000"});
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  FILE* out = safe_popen_argv(args.data(), "r", nullptr, nullptr);
  if (out == nullptr) {
    holder_clear(holder);
    return -1;
  }
  std::string text;
  text.reserve(2048);
  bool collecting = start == nullptr, done = false;
  char line[1024];
  while (std::fgets(line, sizeof line, out) != nullptr) {
    // Past the end marker the rest is read and dropped, so the tool never
    // fails on a closed pipe.
    if (holder == nullptr || done) continue;
    if (!collecting && std::strstr(line, start) != nullptr) collecting = true;
    if (!collecting) continue;
    if (text.size() + std::strlen(line) >= text.capacity()) text.reserve(text.capacity() + 2048);
    text += line;
    if (end != nullptr && std::strstr(line, end) != nullptr) done = true;
  }
  errno = 0;
  int wait_status = safe_pclose(out);
  if (holder == nullptr) return (wait_status >> 8 & 255) == 127 ? -1 : 0;
  bool ok = wait_status == 0 || (wait_status == -1 && errno == ECHILD);
  if (!ok || holder_put(holder, text) != 0) {
    holder_clear(holder);
    return -1;
  }
  return 0;
}

int check_mavo_comm(int bay, uint16_t value, int compare, BladeMpInfoRecord* mp,
                    BladeStatusRecord* status) {
  if (!compare && value != kMavoCommPass) return kMavoConnectFailed;
  BladeStatusRecord local_status{};
  BladeStatusRecord* st = status ? status : &local_status;
  if (st->filled == 0) {
    int rc = get_blade_status(bay, st);
    if (rc != 0) return rc;
  }
  BladeMpInfoRecord local_mp{};
  BladeMpInfoRecord* rec = mp ? mp : &local_mp;
  if (rec->bayNumber == 0) {
    int rc = get_blade_mp_info(bay, rec);
    if (rc != 0) return rc;
  }
  char address[IPV6_TEXT_SIZE + 4] = {};
  if (get_blade_valid_ip_addr_internal(rec, address, sizeof address) == nullptr ||
      !is_ipv4or6_address(address) || (is_ipv6_address(address) && is_ipv6_address_zero(address)) ||
      std::strcmp(address, "0.0.0.0") == 0 || std::strcmp(address, "127.0.0.1") == 0)
    return kMavoNoAddress;
  if (compare && rec->mpId != value) return kMavoConnectFailed;
  if (st->diagnosticFlags & BLADE_DIAG_NO_MP_COMMUNICATION) return kMavoNoComm;
  return _require_flags(bay, 7, nullptr);
}

}  // extern "C"
