// Stand-in for the tools that carry documents to a blade's management
// processor (mvcfg, curl). Beyond what the recorder keeps (argument list and
// standard input, in the same place so Root::calls reads them) it keeps a
// copy and the mode of every file named on its command line (after -f, or
// as "@path"), since the library removes those files when the run ends. The
// answer is scripted per run or for every run; with "-l file" it is written
// into that file instead of standard output, as mvcfg's file form does.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "stand_in_run.hpp"  // the stand-ins build apart from zor_testbed

namespace {

using namespace testbed;

// The run's own script file when there is one, else the common one.
std::string scripted(const std::string& base, int seq, const char* file) {
  std::string text;
  if (read_stand_in_file(base + "/" + std::to_string(seq) + "/" + file, text)) return text;
  read_stand_in_file(base + "/" + file, text);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const char* root = getenv("ZOR_ROOT");
  if (!root) return 126;
  std::string name = program_name(argv);

  std::string dir;
  int seq = make_run_dir(root, name, dir);
  if (seq == 0) return 125;
  std::string answer_file;
  for (int i = 0; i < argc; ++i) {
    std::string a = argv[i];
    std::string named;
    if (a == "-l" && i + 1 < argc) answer_file = argv[i + 1];
    if ((a == "-f" || a == "-l") && i + 1 < argc)
      named = argv[i + 1];
    else if (a.size() > 1 && a[0] == '@' && a != "@-")
      named = a.substr(1);
    struct stat st;
    std::string text;
    if (named.empty() || lstat(named.c_str(), &st) != 0 || !read_stand_in_file(named, text))
      continue;
    int at = a[0] == '@' ? i : i + 1;
    char mode[16];
    std::snprintf(mode, sizeof mode, "%o", st.st_mode & 07777);
    write_file(dir + "/file." + std::to_string(at), text);
    write_file(dir + "/mode." + std::to_string(at), mode);
  }
  write_file(dir + "/argv", joined_args(argc, argv));
  write_file(dir + "/stdin", read_input(false));

  std::string base = std::string(root) + "/.testbed/script/" + name;
  std::string out = scripted(base, seq, "stdout");
  if (!answer_file.empty()) {
    int fd = open(answer_file.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd >= 0) {
      write_all(fd, out);
      close(fd);
    }
  } else {
    write_all(1, out);
  }
  write_all(2, scripted(base, seq, "stderr"));
  return atoi(scripted(base, seq, "exit").c_str());
}
