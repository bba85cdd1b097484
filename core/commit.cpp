// Making settings persistent: the module's flash and boot-environment tools,
// and the local password change that ends in a commit of the user files.
#include <crypt.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "core/conf_store.hpp"
#include "core/platform.hpp"
#include "zor_access.h"
#include "zor_core.h"

namespace zor {

namespace {

// The boot-environment writer's options that the system uses.
constexpr char kEnvputOptions[] = "aefnuF";

// Runs a program from an argument vector and waits: its wait status, or -1
// when no child could be made. Quiet children write to the null device.
int run_and_wait(const char* program, const char* name, const char* option, bool quiet) {
  std::string arg0(name), arg1(option);
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (quiet) {
      int null = open("/dev/null", O_RDWR);
      if (null >= 0) {
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        if (null > STDERR_FILENO) close(null);
      }
    }
    exec_child(program, argv);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return status;
}

bool is_envput_option(const char* option) {
  return option != nullptr && option[0] == '-' && option[1] != '\0' && option[2] == '\0' &&
         std::strchr(kEnvputOptions, option[1]) != nullptr;
}

// Change callback for an account line: field 2 (the hash) becomes the value,
// every other field stays as it was.
int replace_hash_field(const char* old_line, char* new_line, const void* value) {
  ConfLineWriter out(new_line);
  const char* name_end = std::strchr(old_line, ':');
  if (name_end == nullptr) {
    out.put(old_line);
    return 0;
  }
  const char* rest = std::strchr(name_end + 1, ':');
  out.put(std::string_view(old_line, static_cast<size_t>(name_end - old_line) + 1));
  out.put(static_cast<const char*>(value));
  if (rest != nullptr) out.put(rest);
  return 1;
}

// Sets the hash of the user's /etc/passwd entry: true when the entry changed.
bool store_password_hash(const char* user, const char* password) {
  // A name holding ':' would match another account's line.
  if (*user == '\0' || std::strpbrk(user, ":\r\n") != nullptr) return false;
  char salt[12];
  if (em_openssl_make_salt(salt, sizeof salt) != 0) return false;
  auto data = std::make_unique<crypt_data>();
  const char* hash = crypt_r(password, salt, data.get());
  bool ok = false;
  if (hash != nullptr && std::strncmp(hash, "$1$", 3) == 0) {
    ConfUpdate entry{};
    entry.key = user;
    entry.change = replace_hash_field;
    entry.value = hash;
    ok = update_conf("/etc/passwd", ':', 1, &entry) == 0 && entry.changed;
  }
  explicit_bzero(data.get(), sizeof *data);
  return ok;
}

}  // namespace

}  // namespace zor

extern "C" int commit_nvram(const char* option) {
  // One fixed option, never shell text: nothing but the letters in use runs.
  if (!zor::is_envput_option(option)) return -1;
  return zor::run_and_wait("/usr/sbin/envput", "envput", option, true);
}

extern "C" int commit_config_changes(void) {
  return zor::run_template("/usr/sbin/flashput -config > /dev/null 2>&1");
}

extern "C" int commit_user_group_changes(void) {
  int config = commit_config_changes();
  int nvram = commit_nvram("-u");
  return config != 0 ? config : nvram;
}

extern "C" int get_nvram(const char* option) {
  if (option == nullptr) return -1;
  return zor::run_and_wait("/usr/sbin/envget", "envget", option, false);
}

extern "C" int clear_storage_partition(void) {
  return zor::run_template("/usr/sbin/flashput -clear-storage > /dev/null 2>&1");
}

extern "C" int update_passwd(const char* user, const char* password) {
  if (user == nullptr || password == nullptr) return -1;
  // Hashed here rather than by the password program, whose command line
  // every local user could read.
  if (!zor::store_password_hash(user, password)) {
    get_nvram("-u");
    return -1;
  }
  return commit_user_group_changes();
}
