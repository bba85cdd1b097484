// Stand-in for the module's programs: records its argument list and its
// standard input under the root, then answers as the test scripted.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "stand_in_run.hpp"  // the stand-ins build apart from zor_testbed

namespace {

using namespace testbed;

// A script file's text, empty when the test scripted none.
std::string read_all(const std::string& path) {
  std::string out;
  read_stand_in_file(path, out);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const char* root = getenv("ZOR_ROOT");
  if (!root) return 126;
  std::string name = program_name(argv);

  std::string dir;
  if (make_run_dir(root, name, dir) == 0) return 125;
  std::string args = joined_args(argc, argv);
  std::string input = read_input(true);
  record_run(dir, args, input);

  std::string script = std::string(root) + "/.testbed/script/" + name;
  int delay = atoi(read_all(script + "/delay_ms").c_str());
  if (delay > 0) usleep(static_cast<useconds_t>(delay) * 1000);
  // A tool that writes a file it is named: the scripted data goes to the
  // argument after the scripted option.
  std::string option = read_all(script + "/file_option");
  for (int i = 1; !option.empty() && i + 1 < argc; ++i)
    if (option == argv[i]) write_file(argv[i + 1], read_all(script + "/file_data"));
  write_all(1, read_all(script + "/stdout"));
  write_all(2, read_all(script + "/stderr"));
  return atoi(read_all(script + "/exit").c_str());
}
