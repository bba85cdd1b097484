// SSH keys: the built-in Administrator's authorized keys, the host key's
// fingerprint, and new host and web keys from the firmware key tool.
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "access/changes.hpp"
#include "core/codes.hpp"
#include "core/fd.hpp"
#include "core/platform.hpp"
#include "core/runner.hpp"
#include "core/shared_file.hpp"
#include "core/shared_paths.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_maintenance.h"

namespace zor {
namespace {

constexpr int kNoFingerprint = 0xCCC51;
constexpr int kKeysUnreadable = 0xCCC52;
constexpr int kNoKeyInstalled = 0xCCCA8;
constexpr int kAlreadyClear = 0xCCCAE;
constexpr int kClearFailed = 0xCCCAF;
constexpr int kBadKeySize = 0xCCDB0;
constexpr int kBadHash = 0xCCDB7;
constexpr int kEventNewKeys = 4871;
constexpr int kRebootDelay = 10;

constexpr const char* kAuthorizedKeys = "/.ssh/authorized_keys2";
constexpr const char* kStagedKeys = shared_path(Shared::staged_keys);
constexpr const char* kFingerprint = "/etc/ssh/ssh_host_key.pub.fingerprint";

// Texts inline, so the table needs no relocation at load.
struct Hash {
  char text[8];
  char flag[8];
};
constexpr Hash kHashes[] = {{"SHA1", "-sha1"},       {"SHA-224", "-sha224"}, {"SHA-256", "-sha256"},
                            {"SHA-384", "-sha384"}, {"SHA-512", "-sha512"}};
const char kKindFlags[][9] = {"-newkeys", "-newssh", "-newweb"};

int administrator_only() { return isBuiltInAdministrator(); }

// Reads at most size - 1 bytes of the file into buffer, terminated.
bool read_into(const char* logical, char* buffer, size_t size, off_t* file_size) {
  Fd fd(open(host_path(logical).c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st;
  if (fd.get() < 0 || fstat(fd.get(), &st) != 0) return false;
  if (file_size != nullptr) *file_size = st.st_size;
  size_t n = read_at_most(fd.get(), buffer, size - 1);
  buffer[n] = '\0';
  return true;
}

int genkeys(const std::vector<std::string>& args) {
  std::vector<std::string> argv{"/etc/genkeys"};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_quietly(argv);
}

}  // namespace
}  // namespace zor

using namespace zor;

extern "C" {

int is_valid_key_strength(int size) { return size == 1024 || size == 2048 ? 0 : kBadKeySize; }

int convert_hash_string_to_enum(const char* text) {
  if (text == nullptr) return 0;
  for (size_t i = 0; i < std::size(kHashes); ++i)
    if (strncasecmp(text, kHashes[i].text, std::strlen(kHashes[i].text)) == 0)
      return static_cast<int>(i) + 1;
  return 0;
}

int is_valid_hash_algorithm(const char* text) {
  return convert_hash_string_to_enum(text) != 0 ? 0 : kBadHash;
}

int get_ssh_fingerprint(char* buffer, size_t size) {
  if (int rc = gate(PRIVILEGE_USER, module_requirement(), EM_ROLE_ACTIVE | EM_ROLE_STANDBY))
    return rc;
  if (buffer == nullptr || size < 2) return -1;
  if (!read_into(kFingerprint, buffer, size, nullptr)) return kNoFingerprint;
  size_t n = std::strlen(buffer);
  while (n > 0 && (buffer[n - 1] == '\n' || buffer[n - 1] == '\r')) buffer[--n] = '\0';
  return 0;
}

int get_sshkey(char* buffer, size_t size) {
  if (int rc = administrator_only()) return rc;
  if (buffer == nullptr || size < 2) return -1;
  off_t file_size = 0;
  if (!read_into(kAuthorizedKeys, buffer, size, &file_size)) return kKeysUnreadable;
  return file_size == 0 ? kNoKeyInstalled : 0;
}

int add_sshkey(const char* keys) {
  if (int rc = administrator_only()) return rc;
  if (keys == nullptr) return -1;
  const std::string staged = host_path(kStagedKeys);
  // The key tool reads it by name: only where no other user can swap it.
  if (!name_kept(staged)) return kKeysNotSaved;
  {
    // A fresh file of our own: nothing another user left under the name is
    // checked and then handed to the key tool.
    Fd fd(create_fresh(staged, O_WRONLY, 0600));
    if (fd.get() < 0 || !write_all(fd.get(), keys, std::strlen(keys))) {
      unlink(staged.c_str());
      return kKeysNotSaved;
    }
  }
  int valid = is_valid_ssh_keyfile(kStagedKeys);
  if (valid != 1) {
    unlink(staged.c_str());
    return valid == 0 ? kNotAnSshKey : valid;
  }
  if (genkeys({"-save_authkeys"}) != 0) return kKeysNotSaved;
  unlink(staged.c_str());
  krel_syslog(5, "Secure Shell authorized key file added by %s", acting_user_or_unknown().c_str());
  generate_event(EVENT_SSHKEYS_INSTALLED, 0, nullptr, 0);
  return 0;
}

int clear_sshkey(void) {
  if (int rc = administrator_only()) return rc;
  const std::string host = host_path(kAuthorizedKeys);
  struct stat st;
  if (stat(host.c_str(), &st) == 0 && st.st_size == 0) return kAlreadyClear;
  Fd fd(open(host.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) return kClearFailed;
  fd.reset();
  if (genkeys({"-clear_authkeys"}) != 0) return kClearFailed;
  krel_syslog(5, "Secure Shell authorized key file cleared by %s", acting_user_or_unknown().c_str());
  generate_event(EVENT_SSHKEYS_CLEARED, 0, nullptr, 0);
  return 0;
}

int generate_new_keys(int kind, int size, int hash) {
  if (int rc = gate(PRIVILEGE_ADMINISTRATOR, module_requirement(),
                    EM_ROLE_ACTIVE | EM_ROLE_STANDBY))
    return rc;
  if (kind < 0 || kind > 2 || hash < 0 || hash > 5) return -1;
  if (size != 0)
    if (int rc = is_valid_key_strength(size)) return rc;
  std::vector<std::string> args{kKindFlags[kind], std::to_string(size)};
  // No hash: the tool's own choice, as with no argument at all.
  if (hash > 0) args.push_back(kHashes[hash - 1].flag);
  if (genkeys(args) != 0) return -1;
  generate_event(kEventNewKeys, 0, nullptr, 0);
  em_reboot(get_em_id(), kRebootDelay);
  return 0;
}

}  // extern "C"
