// File transfers: downloads of files named by a user's URL (curl, tftp, a
// staged local file or a USB-key file) and uploads of the module's files
// (ftpput, tftp). URLs are never handed to a shell.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/codes.hpp"
#include "core/fd.hpp"
#include "core/files.hpp"
#include "core/platform.hpp"
#include "core/runner.hpp"
#include "core/shared_file.hpp"
#include "core/urls.hpp"
#include "core/shared_paths.hpp"
#include "hardware/enclosure_requests.hpp"
#include "maintenance/transfers.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_maintenance.h"

namespace zor {

namespace {

constexpr int kDownloadFailed = 0xCCC4A;
constexpr int kUploadFailed = 0xCCCA3;
constexpr int kBadUploadUrl = 0xCCE1E;
constexpr int kEventSshKeysInstalled = 4153;

constexpr size_t kUrlMax = 999;  // URLs this long or longer count as empty
constexpr long kDownloadMax = 0x2000000;
constexpr int kFirmwareMax = 0x1200000;
constexpr size_t kBlock = 8192;
constexpr int kFipsExtraSeconds = 30;

const char* const kCurl = "/usr/sbin/curl";
const char* const kTftp = "/usr/bin/tftp";
const char* const kFtpput = "/usr/bin/ftpput";
const char* const kAuthorizedKeys = shared_path(Shared::staged_keys);

bool has_space(const char* s) {
  for (; *s; ++s)
    if (std::isspace(static_cast<unsigned char>(*s))) return true;
  return false;
}

bool starts_with(const std::string& s, const char* prefix) {
  return s.compare(0, std::strlen(prefix), prefix) == 0;
}

// The working copy of a URL; empty for one that is too long or missing.
std::string working_copy(const char* url) {
  if (url == nullptr || std::strlen(url) >= kUrlMax) return {};
  char buf[kUrlMax + 1] = {};
  if (copy_url(buf, url, sizeof buf) != 0) return {};
  return buf;
}

bool zero_address(const std::string& url) {
  char quad[16] = {};
  return extract_ipv4_address(url.c_str(), quad) == 0 && is_ipv4_address_zero(quad);
}

// "--interface if!<name>" only for a bracketed link-local IPv6 host.
std::vector<std::string> interface_option(const std::string& url) {
  char address[IPV6_TEXT_SIZE] = {};
  if (extract_ipv6_address_from_url(url.c_str(), url.size() + 1, address) != 0 ||
      is_link_local_address(address) != 1)
    return {};
  char name[32] = {};
  get_external_if_name(name, sizeof name);
  return {"--interface", std::string("if!") + name};
}

// With user information in the URL, the user name and password go to curl
// as its configuration on standard input (config_in), never on its command
// line; the URL keeps the rest. 0, kBadDownloadUrl or kDownloadFailed.
int curl_argv(const std::string& url, int timeout, const char* output,
              std::vector<std::string>& argv, Fd& config_in) {
  UrlUserInfo info;
  int has_info = split_user_info(url, info);
  if (has_info < 0) return kInvalidDownloadUrl;
  if (has_info == 1) {
    config_in.reset(input_holding("user = " + curl_quoted(info.user + ":" + info.password) + "\n"));
    if (config_in.get() < 0) return kDownloadFailed;
  }
  const std::string& target = has_info == 1 ? info.rest : url;
  argv = {kCurl, "--url", target};
  if (timeout > 0) {
    std::string t = std::to_string(timeout);
    argv.insert(argv.end(), {"--connect-timeout", t, "--max-time", t});
  }
  // A CA folder another user could have made or filled is no trust anchor:
  // curl then checks against its own store, as when the folder is missing.
  if (std::string ca = kept_folder_host(Shared::ca_folder); !ca.empty())
    argv.insert(argv.end(), {"--capath", ca});
  if (output != nullptr) argv.insert(argv.end(), {"--output", host_path(output)});
  for (auto& word : interface_option(target)) argv.push_back(word);
  argv.insert(argv.end(), {"--silent"});
  if (output != nullptr) argv.insert(argv.end(), {"--fail", "--location"});
  argv.push_back("--globoff");
  if (has_info == 1) argv.insert(argv.end(), {"--config", "-"});
  return 0;
}

// tftp takes its host as an operand and has no user information: a host
// holding a password would put it on tftp's command line.
bool tftp_host_ok(const std::string& host) {
  return plain_operands({host}) && host.find('@') == std::string::npos;
}

// Host and remote file of a tftp URL (the scope added to a link-local
// literal); false when the URL has no such parts.
bool tftp_parts(const std::string& url, std::string& host, std::string& file) {
  char scoped[kUrlMax + 1] = {};
  if (copy_url_with_scope(scoped, url.c_str(), sizeof scoped) != 0) return false;
  char* h = nullptr;
  char* f = nullptr;
  if (extract_tftp_parameters(scoped, &h, &f) != 0) return false;
  host = h;
  file = f;
  return !file.empty() && tftp_host_ok(host);
}

bool is_regular_file(const std::string& logical) {
  struct stat st {};
  return lstat(host_path(logical).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int file_size(const std::string& logical, long& size) {
  struct stat st {};
  if (stat(host_path(logical).c_str(), &st) != 0) return -1;
  size = static_cast<long>(st.st_size);
  return 0;
}

// A rejected transfer leaves nothing behind.
bool rejected_answer(const char* logical) {
  long size = 0;
  if (file_size(logical, size) != 0 || size == 0 || size > kDownloadMax) return true;
  FILE* f = std::fopen(host_path(logical).c_str(), "r");
  if (f == nullptr) return true;
  char line[80] = {};
  bool got = std::fgets(line, sizeof line, f) != nullptr;
  std::fclose(f);
  if (!got) return false;
  for (const char* bad : {"tftp: timeout", "tftp: server says: File not found",
                          "tftp: send: Network is unreachable"})
    if (std::strncmp(line, bad, std::strlen(bad) - 1) == 0) return true;
  return std::strstr(line, "Unknown host") != nullptr;
}

// A fresh, empty destination of the library's, so the tool never writes
// through a name planted in a shared folder.
bool fresh_destination(const char* logical) {
  // The program writes it by name: only where no other user can swap the name.
  if (!name_kept(host_path(logical))) return false;
  int fd = create_fresh(host_path(logical), O_WRONLY, 0600);
  if (fd < 0) return false;
  close(fd);
  return true;
}

// A plain stream of a local file or a pipe from a child.
struct Source {
  FILE* stream = nullptr;
  bool pipe = false;
  void close() {
    if (stream == nullptr) return;
    if (pipe)
      safe_pclose(stream);
    else
      std::fclose(stream);
    stream = nullptr;
  }
};

FILE* popen_words(const std::vector<std::string>& words, int in_fd) {
  std::vector<char*> argv;
  for (const auto& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  Fd null_err(open_null(O_WRONLY));
  return safe_popen_argv_fd(argv.data(), "r", in_fd, null_err.get());
}

// Runs the program in the folder with the standard input given: the wait
// status, or -1 when no child starts.
int run_in_folder(const std::vector<std::string>& words, const std::string& host_folder,
                  int in_fd) {
  std::vector<char*> argv;
  for (const auto& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(host_folder.c_str()) != 0) _exit(127);
    if (in_fd >= 0 && dup2(in_fd, 0) < 0) _exit(127);
    exec_child(argv[0], argv.data());
  }
  if (pid < 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return status;
}

}  // namespace

bool is_staged_file(const std::string& logical) {
  if (logical.empty() || logical[0] != '/' || logical.find("..") != std::string::npos ||
      logical.find("//") != std::string::npos)
    return false;
  if (!starts_with(logical, "/ramdisk/")) return false;
  std::string host = host_path(logical);
  char real[PATH_MAX];
  if (realpath(host.c_str(), real) == nullptr || host != real) return false;
  struct stat st {};
  return lstat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1;
}

std::string curl_quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  return out + "\"";
}

bool private_folder(std::string& logical) {
  char name[] = "/ramdisk/.transfer.XXXXXX";
  std::string host = host_path(name);
  std::vector<char> buf(host.begin(), host.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data()) == nullptr) return false;
  std::string made(buf.data());
  logical = std::string("/ramdisk/") + made.substr(made.rfind('/') + 1);
  return true;
}

}  // namespace zor

using namespace zor;

extern "C" {

int max_file_size(void) { return kFirmwareMax; }

int extract_tftp_parameters(char* url, char** host, char** file) {
  if (url == nullptr || host == nullptr || file == nullptr) return -1;
  if (strncasecmp(url, "tftp://", 7) != 0) return -1;
  char* p = url + 7;
  char* slash = std::strchr(p, '/');
  if (slash == nullptr) return -1;
  *slash = '\0';
  char* close = std::strchr(p, ']');
  if (close != nullptr) {
    if (p[0] != '[') return -1;
    *close = '\0';
    ++p;
  } else if (std::strchr(p, ':') != nullptr && is_ipv6_address_no_prefix(p)) {
    return -1;  // an IPv6 host must be bracketed
  }
  *host = p;
  *file = slash + 1;
  return 0;
}

int download(const char* url, const char* destination, int timeout) {
  std::string work = working_copy(url);
  if (work.empty() || destination == nullptr || has_space(work.c_str()) ||
      has_space(destination) || zero_address(work))
    return kInvalidDownloadUrl;
  std::string lower = work;
  for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (starts_with(lower, "file://")) {
    // Only a file the caller staged for the module is taken, and it is
    // copied: the caller's file is never moved away or replaced.
    // What is copied is what was checked: read through one descriptor.
    std::string path = work.substr(7);
    Fd staged(is_staged_file(path) ? open_staged(host_path(path)) : -1);
    if (staged.get() < 0) return kInvalidDownloadUrl;
    unlink(host_path(destination).c_str());
    return copy_open_file(staged.get(), destination, 0600, static_cast<uid_t>(-1),
                          static_cast<gid_t>(-1));
  }
  if (starts_with(lower, "usb://")) {
    if (!check_usb_url(work.c_str())) return kInvalidDownloadUrl;
    char path[kUrlMax + 64] = {};
    if (usb_to_file_url(path, work.c_str(), sizeof path, 0) != 0) return kInvalidDownloadUrl;
    unlink(host_path(destination).c_str());
    return copy_file_ex(path, destination, 0600, static_cast<uid_t>(-1), static_cast<gid_t>(-1)) ==
                   0
               ? 0
               : kInvalidDownloadUrl;
  }
  int entered = em_enter_fips_mode();
  bool fips = entered == 0 || entered == -3;  // entered now, or before
  std::vector<std::string> argv;
  Fd in;
  if (starts_with(lower, "http://") || starts_with(lower, "https://") ||
      starts_with(lower, "ftp://")) {
    if (int rc = curl_argv(work, timeout > 0 && fips ? timeout + kFipsExtraSeconds : timeout,
                           destination, argv, in))
      return rc;
  } else if (starts_with(lower, "tftp://")) {
    std::string host, file;
    if (!tftp_parts(work, host, file)) return kInvalidDownloadUrl;
    argv = {kTftp, "-g", host, "-r", file, "-l", host_path(destination)};
  } else {
    return kInvalidDownloadUrl;
  }
  if (!fresh_destination(destination)) return kDownloadFailed;
  std::vector<char*> words;
  for (auto& w : argv) words.push_back(w.data());
  words.push_back(nullptr);
  int rc = launch_and_wait(words[0], words.data(), timeout > 0 ? timeout : -1,
                           LAUNCH_CLOSE_STDERR | LAUNCH_KILL_ON_TIMEOUT, in.get());
  if (rc != 0 || rejected_answer(destination)) {
    unlink(host_path(destination).c_str());
    return kDownloadFailed;
  }
  return 0;
}

FILE* download_stream(const char* url, int timeout) {
  std::string work = working_copy(url);
  if (work.empty() || has_space(work.c_str())) return nullptr;
  std::string lower = work;
  for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::vector<std::string> argv;
  Fd in;
  if (starts_with(lower, "file://")) {
    // cat reads the file the library opened, never a name it could be led
    // through.
    std::string path = work.substr(7);
    in.reset(is_staged_file(path) ? open_staged(host_path(path)) : -1);
    if (in.get() < 0) return nullptr;
    argv = {"/bin/cat"};
  } else if (starts_with(lower, "usb://")) {
    char path[kUrlMax + 64] = {};
    if (!check_usb_url(work.c_str()) ||
        usb_to_file_url(path, work.c_str(), sizeof path, 0) != 0 || !is_regular_file(path))
      return nullptr;
    argv = {"/bin/cat", host_path(path)};
  } else if (starts_with(lower, "http://") || starts_with(lower, "ftp://")) {
    if (curl_argv(work, timeout, nullptr, argv, in) != 0) return nullptr;
  } else if (starts_with(lower, "https://")) {
    if (curl_argv(work, timeout + kFipsExtraSeconds, nullptr, argv, in) != 0) return nullptr;
  } else if (starts_with(lower, "tftp://")) {
    std::string host, file;
    if (!tftp_parts(work, host, file)) return nullptr;
    argv = {kTftp, "-g", host, "-r", file, "-l", "-"};
    if (timeout >= 1) argv.insert(argv.end(), {"-T", std::to_string(timeout)});
  } else {
    return nullptr;
  }
  return popen_words(argv, in.get());
}

int download_partial(const char* url, const char* destination, int timeout, int max_bytes) {
  if (url == nullptr || *url == '\0') return -1;
  bool is_url = std::strstr(url, "://") != nullptr;
  int failed = is_url ? kInvalidDownloadUrl : kDownloadFailed;
  if (destination == nullptr) return failed;
  Source src;
  if (is_url) {
    src.stream = download_stream(url, timeout);
    src.pipe = true;
  } else if (is_staged_file(url)) {
    Fd staged(open_staged(host_path(url)));
    if (staged.get() >= 0) src.stream = fdopen(staged.get(), "r");
    if (src.stream != nullptr) staged.release();
  }
  if (src.stream == nullptr) return failed;
  Fd out(create_fresh(host_path(destination), O_WRONLY, 0600));
  if (out.get() < 0) {
    src.close();
    return kDownloadFailed;
  }
  std::vector<char> block(kBlock + 1);
  long copied = 0;
  bool ok = true, first = true, not_found = false;
  while (copied < max_bytes) {
    size_t want = std::min<long>(kBlock, max_bytes - copied);
    size_t got = std::fread(block.data(), 1, want, src.stream);
    if (std::ferror(src.stream) || (first && got == 0)) {
      ok = false;
      break;
    }
    first = false;
    if (got > 0 && !write_all(out.get(), block.data(), got)) {
      ok = false;
      break;
    }
    copied += static_cast<long>(got);
    block[got] = '\0';
    not_found = std::strstr(block.data(), "404 Not Found") != nullptr;
    if (got < want) break;
  }
  src.close();
  return ok && !not_found ? 0 : failed;
}

int download_sshkey(const char* url) {
  if (int rc = authorize(module_access(), PRIVILEGE_ADMINISTRATOR, EM_ROLE_ACTIVE)) return rc;
  if (int rc = download(url, kAuthorizedKeys, 30)) return rc;
  int rc = 0;
  if (!is_regular_file(kAuthorizedKeys)) {
    rc = kKeysNotSaved;
  } else {
    int valid = is_valid_ssh_keyfile(kAuthorizedKeys);
    if (valid == 0) {
      rc = kNotAnSshKey;
    } else if (valid == 1) {
      int status = run_program({"/etc/genkeys", "-save_authkeys"});
      if (status != 0) rc = kKeysNotSaved;
    } else {
      rc = valid;
    }
  }
  if (rc != 0) {
    unlink(host_path(kAuthorizedKeys).c_str());
    return rc;
  }
  krel_syslog(5, "New SSH key installed by user %s", caller_name().c_str());
  generate_event(kEventSshKeysInstalled, 0, nullptr, 0);
  return 0;
}

int upload_ftp(const char* url, const char* local_file) {
  if (url == nullptr || local_file == nullptr) return kUploadFailed;
  size_t len = std::strlen(url);
  if (len < 6 || len > 127) return kUploadFailed;
  std::string rest(url + 6);
  std::string user, password, hostpart = rest;
  size_t at = rest.find('@');
  if (at != std::string::npos) {
    std::string userpart = rest.substr(0, at);
    hostpart = rest.substr(at + 1);
    size_t colon = userpart.find(':');
    if (colon == std::string::npos) return kUploadFailed;
    user = userpart.substr(0, colon);
    password = userpart.substr(colon + 1);
  }
  size_t slash = hostpart.find('/');
  if (slash == std::string::npos) return kUploadFailed;
  std::string host = hostpart.substr(0, slash);
  std::string path = hostpart.substr(slash).substr(0, 79);
  if (host.find(']') != std::string::npos) {
    if (host[0] != '[') return kUploadFailed;
    host = host.substr(1, host.find(']') - 1);
  }
  size_t last = path.rfind('/');
  std::string directory = last == 0 ? "." : path.substr(0, last);
  std::string name = path.substr(last + 1);
  if (name == "." || name == ".." || !plain_operands({host, directory, name}))
    return kUploadFailed;
  // The caller's file goes out under the remote name from a folder of the
  // library's own, so no other file of that name can be sent in its place,
  // and the password reaches the tool on its standard input.
  std::string folder;
  if (!private_folder(folder)) return kUploadFailed;
  std::string staged = folder + "/" + name;
  int rc = kUploadFailed;
  if (copy_file_ex(local_file, staged.c_str(), 0600, static_cast<uid_t>(-1),
                   static_cast<gid_t>(-1)) == 0) {
    std::vector<std::string> argv{kFtpput};
    Fd in;
    if (at != std::string::npos) {
      in.reset(input_holding(password));
      argv.insert(argv.end(), {"-u", user, "-p", "-"});
    }
    if (at == std::string::npos || in.get() >= 0) {
      argv.insert(argv.end(), {host, directory, name});
      int status = run_in_folder(argv, host_path(folder), in.get());
      if (status == 0) rc = 0;
    }
  }
  unlink(host_path(staged).c_str());
  rmdir(host_path(folder).c_str());
  return rc;
}

int upload_tftp(const char* url, const char* local_file) {
  if (url == nullptr || local_file == nullptr) return kUploadFailed;
  size_t len = std::strlen(url);
  if (len < 6 || len > 127 || strncasecmp(url, "tftp://", 7) != 0) return kUploadFailed;
  std::string rest(url + 7);
  size_t slash = rest.find('/');
  if (slash == std::string::npos) return kUploadFailed;
  std::string host = rest.substr(0, slash);
  std::string remote = rest.substr(slash + 1);
  if (host.find(']') != std::string::npos) {
    if (host[0] != '[') return kUploadFailed;
    host = host.substr(1, host.find(']') - 1);
  }
  if (remote.empty() || !tftp_host_ok(host)) return kUploadFailed;
  int status = run_program({kTftp, "-p", host, "-r", remote, "-l", host_path(local_file)});
  return status == 0 ? 0 : kUploadFailed;
}

int url_is_valid_for_upload(const char* url) {
  if (url == nullptr) return kBadUploadUrl;
  std::string u(url, strnlen(url, 255));
  if (strncasecmp(u.c_str(), "usb://", 6) == 0) {
    bool ok = u.size() > 9 && u[6] == 'd' && u[7] >= '1' && u[7] <= '4' && u[8] == '/';
    return ok ? 0 : kBadUsbUrl;
  }
  size_t start;
  if (strncasecmp(u.c_str(), "ftp://", 6) == 0)
    start = 6;
  else if (strncasecmp(u.c_str(), "tftp://", 7) == 0)
    start = 7;
  else
    return kBadUploadUrl;
  std::string rest = u.substr(start);
  size_t at = rest.find('@');
  if (at != std::string::npos) rest = rest.substr(at + 1);
  std::string host;
  size_t end;
  if (!rest.empty() && rest[0] == '[') {
    end = rest.find(']');
    if (end == std::string::npos) return kBadUploadUrl;
    host = rest.substr(1, end - 1);
    ++end;
  } else {
    end = rest.find_first_of(":/");
    if (end == std::string::npos) return kBadUploadUrl;
    host = rest.substr(0, end);
  }
  bool host_ok = (is_ip_address(host.c_str()) && !is_ipv4_address_zero(host.c_str())) ||
                 is_ipv6_address(host.c_str()) ||
                 (!is_ip_address(host.c_str()) && is_domainName(host.c_str()) == 0);
  size_t path = rest.find('/', end);
  if (!host_ok || path == std::string::npos || path + 1 >= rest.size()) return kBadUploadUrl;
  return 0;
}

}  // extern "C"
