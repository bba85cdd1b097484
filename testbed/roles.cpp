#include "testbed/roles.hpp"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "include/zor_access.h"

namespace testbed {

namespace {

// The library keeps the role here (access/authorize.cpp); the name is in its
// symbol table but not exported.
const char* const kKeptRole = "zor_kept_module_role";

struct Loaded {
  std::string path;
  ElfW(Addr) base = 0;
};

// The loaded libzor: its file and the address it is loaded at.
Loaded find_library() {
  Loaded found;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) {
        const char* name = info->dlpi_name ? info->dlpi_name : "";
        const char* base = std::strrchr(name, '/');
        base = base ? base + 1 : name;
        if (std::strncmp(base, "libzor.so", 9) != 0) return 0;
        auto* loaded = static_cast<Loaded*>(out);
        loaded->path = name;
        loaded->base = info->dlpi_addr;
        return 1;
      },
      &found);
  return found;
}

bool read_at(int fd, void* into, size_t size, off_t at) {
  return pread(fd, into, size, at) == static_cast<ssize_t>(size);
}

// A symbol of the loaded library by its symbol table, which holds the
// hidden ones too; null when the library or the name is not found.
void* library_symbol(const char* wanted) {
  Loaded lib = find_library();
  if (lib.path.empty()) return nullptr;
  int fd = open(lib.path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  void* at = nullptr;
  ElfW(Ehdr) header;
  std::vector<ElfW(Shdr)> sections;
  if (read_at(fd, &header, sizeof header, 0) && header.e_shentsize == sizeof(ElfW(Shdr))) {
    sections.resize(header.e_shnum);
    if (!read_at(fd, sections.data(), sections.size() * sizeof(ElfW(Shdr)), header.e_shoff))
      sections.clear();
  }
  for (const ElfW(Shdr)& table : sections) {
    if (table.sh_type != SHT_SYMTAB || table.sh_link >= sections.size()) continue;
    const ElfW(Shdr)& names = sections[table.sh_link];
    std::vector<char> text(names.sh_size + 1, '\0');
    std::vector<ElfW(Sym)> symbols(table.sh_size / sizeof(ElfW(Sym)));
    if (!read_at(fd, text.data(), names.sh_size, names.sh_offset) ||
        !read_at(fd, symbols.data(), symbols.size() * sizeof(ElfW(Sym)), table.sh_offset))
      break;
    for (const ElfW(Sym)& s : symbols) {
      if (s.st_name < names.sh_size && s.st_shndx != SHN_UNDEF &&
          std::strcmp(text.data() + s.st_name, wanted) == 0) {
        at = reinterpret_cast<void*>(lib.base + s.st_value);
        break;
      }
    }
  }
  close(fd);
  return at;
}

}  // namespace

uint8_t library_role() {
  for (uint8_t role : {EM_ROLE_STANDBY, EM_ROLE_TRANSITION, EM_ROLE_ACTIVE})
    if (authorize_user(UserBayAccess{}, PRIVILEGE_ANONYMOUS, role) == 1) return role;
  return 0;
}

bool enter_role(Snapshots& snaps, uint8_t role) {
  snaps.status(static_cast<int>(snaps.em.emId)).role = role;
  snaps.publish_em();
  static void* const kept = library_symbol(kKeptRole);
  if (kept == nullptr) return false;
  __atomic_store_n(static_cast<uint8_t*>(kept), 0, __ATOMIC_SEQ_CST);
  const bool settled = role == EM_ROLE_STANDBY || role == EM_ROLE_TRANSITION || role == EM_ROLE_ACTIVE;
  return library_role() == (settled ? role : 0);
}

int in_role(Snapshots& snaps, uint8_t role, const std::function<int()>& fn) {
  const bool published = snaps.em_id() >= 0;
  int rc = in_child([&] { return enter_role(snaps, role) ? fn() : kNotInRole; });
  // This process's copy of the snapshot still holds the role it had.
  snaps.publish_em();
  if (!published) snaps.remove_em();
  return rc;
}

}  // namespace testbed
