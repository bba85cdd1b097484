// zor-daemon <root> [script-file]: the enclosure daemon stand-in as a
// program, serving the root's device nodes until SIGTERM or SIGINT and
// tracing every frame on standard error.
#include <signal.h>

#include <cstdio>
#include <exception>
#include <string>

#include "testbed/daemon.hpp"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s <root> [script-file]\n", argv[0]);
    return 2;
  }
  // Blocked before the serving thread starts, so only sigwait takes them.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  try {
    testbed::DaemonOptions options;
    options.trace = stderr;
    testbed::Daemon daemon(argv[1], options);
    if (argc == 3) {
      std::string error;
      if (!daemon.load_script(argv[2], &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
      }
    }
    std::fprintf(stderr, "zor-daemon: serving %zu nodes under %s\n", daemon.nodes().size(),
                 argv[1]);
    int sig = 0;
    sigwait(&stop, &sig);
    daemon.stop();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zor-daemon: %s\n", e.what());
    return 1;
  }
  return 0;
}
