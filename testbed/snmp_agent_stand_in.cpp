// Stand-in for the SNMP agent's restart script: records its run as the
// recorder does, then takes the createUser lines of the agent's persistent
// file over as usmUser lines, the way the agent does when it starts.
#include <cstdlib>
#include <string>

#include "stand_in_run.hpp"

namespace {

using namespace testbed;

// The blank-separated fields of a line; a double-quoted field keeps its
// backslash escapes and loses its quotes.
std::string next_field(const std::string& s, size_t& at) {
  while (at < s.size() && s[at] == ' ') ++at;
  std::string out;
  if (at < s.size() && s[at] == '"') {
    for (++at; at < s.size() && s[at] != '"'; ++at) {
      if (s[at] == '\\' && at + 1 < s.size()) ++at;
      out += s[at];
    }
    ++at;
    return out;
  }
  while (at < s.size() && s[at] != ' ') out += s[at++];
  return out;
}

std::string usm_line(const std::string& value) {
  size_t at = 0;
  std::string engine, field = next_field(value, at);
  if (field == "-e") {
    engine = next_field(value, at);
    field = next_field(value, at);
  }
  std::string name = field;
  std::string auth = next_field(value, at);
  next_field(value, at);
  std::string priv = next_field(value, at);
  const char* auth_oid = auth == "SHA" ? ".1.3.6.1.6.3.10.1.1.3" : ".1.3.6.1.6.3.10.1.1.2";
  const char* priv_oid = priv == "AES" ? ".1.3.6.1.6.3.10.1.2.4" : ".1.3.6.1.6.3.10.1.2.2";
  return "usmUser 1 3 " + engine + " \"" + name + "\" \"" + name + "\" NULL " + auth_oid +
         " 0x5a5a " + priv_oid + " 0x5a5a \"\"";
}

}  // namespace

int main(int argc, char** argv) {
  const char* root = getenv("ZOR_ROOT");
  if (!root) return 126;
  std::string name = program_name(argv);
  std::string dir;
  if (make_run_dir(root, name, dir) == 0) return 125;
  record_run(dir, joined_args(argc, argv), "");

  std::string path = std::string(root) + "/var/net-snmp/snmpd.conf";
  std::string text, out;
  if (!read_stand_in_file(path, text)) return 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    start = nl == std::string::npos ? text.size() : nl + 1;
    if (line.rfind("createUser ", 0) == 0) line = usm_line(line.substr(11));
    out += line + "\n";
  }
  write_file(path, out);
  return 0;
}
