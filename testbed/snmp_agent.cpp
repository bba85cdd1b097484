#include "testbed/snmp_agent.hpp"

#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "testbed/root.hpp"

namespace fs = std::filesystem;

namespace testbed {

void install_snmp_agent(const Root& root) {
  std::string program =
      (fs::path(TESTBED_RECORDER).parent_path() / "zor-snmp-agent-stand-in").string();
  std::string p = root.path("/etc/restart-snmp");
  fs::create_directories(fs::path(p).parent_path());
  // symlink() fails on a name that exists, so an earlier entry goes first.
  unlink(p.c_str());
  if (symlink(program.c_str(), p.c_str()) != 0) throw std::runtime_error("snmp agent " + p);
}

}  // namespace testbed
