// Stand-in for the tools that carry documents to a blade's management
// processor (mvcfg, curl). Beyond what the recorder keeps (argument list and
// standard input, in the same place so Root::calls reads them) it keeps a
// copy and the mode of every file named on its command line (after -f, or
// as "@path"), since the library removes those files when the run ends. The
// answer is scripted per run or for every run; with "-l file" it is written
// into that file instead of standard output, as mvcfg's file form does.
// As curl it also answers an HTTP exchange when one is scripted: the
// document into --output (with the request's MessageID put in), the headers
// into --dump-header, and the --write-out tags on standard output.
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

// The MessageID of a SOAP request document, "" when it has none.
std::string message_id(const std::string& document) {
  const std::string open = "<a:MessageID>urn:uuid:", close = "</a:MessageID>";
  size_t at = document.find(open);
  if (at == std::string::npos) return {};
  at += open.size();
  size_t end = document.find(close, at);
  return end == std::string::npos ? std::string() : document.substr(at, end - at);
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

// The HTTP side of a curl run, when the test scripted a document for it.
void answer_http(int argc, char** argv, const std::string& base, int seq) {
  std::string probe;
  if (!read_stand_in_file(base + "/" + std::to_string(seq) + "/document", probe) &&
      !read_stand_in_file(base + "/document", probe))
    return;
  std::string request, output, headers, write_out;
  for (int i = 1; i + 1 < argc; ++i) {
    std::string a = argv[i];
    if (a == "--data" && argv[i + 1][0] == '@') read_stand_in_file(argv[i + 1] + 1, request);
    if (a == "--output") output = argv[i + 1];
    if (a == "--dump-header") headers = argv[i + 1];
    if (a == "--write-out") write_out = argv[i + 1];
  }
  std::string document = replaced(scripted(base, seq, "document"), "{{MessageID}}", message_id(request));
  if (!output.empty()) write_file(output, document);
  if (!headers.empty()) write_file(headers, scripted(base, seq, "headers"));
  std::string tags = replaced(write_out, "\\n", "\n");
  tags = replaced(tags, "%{http_code}", scripted(base, seq, "http_code"));
  tags = replaced(tags, "%{http_connect}", scripted(base, seq, "http_connect"));
  write_all(1, tags);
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
    if ((a == "-f" || a == "-l" || a == "--config") && i + 1 < argc)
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
  record_run(dir, joined_args(argc, argv), read_input(false));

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
  answer_http(argc, argv, base, seq);
  write_all(2, scripted(base, seq, "stderr"));
  return atoi(scripted(base, seq, "exit").c_str());
}
