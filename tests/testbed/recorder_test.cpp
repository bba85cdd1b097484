#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "testbed/root.hpp"

// The recorder stand-in logs what it was given and answers as scripted.
TEST(Recorder, RecordsArgumentsAndInputAndAnswersAsScripted) {
  testbed::Root root;
  root.script("envput", "done\n", 3);
  std::string cmd = "echo secret | " + root.path("/usr/sbin/envput") + " -u 'a b' > " +
                    root.path("/tmp/out");
  int status = system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_EQ(root.read("/tmp/out"), "done\n");
  auto calls = root.calls("envput");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].argv, (std::vector<std::string>{root.path("/usr/sbin/envput"), "-u", "a b"}));
  EXPECT_EQ(calls[0].input, "secret\n");
}

// A run is seen only once it is recorded whole: a test that reads the calls
// while a detached child's run is still reading its input sees none.
TEST(Recorder, ARunStillBeingRecordedIsNotSeen) {
  testbed::Root root;
  int input[2];
  ASSERT_EQ(pipe(input), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(input[0], 0);
    close(input[0]);
    close(input[1]);
    std::string program = root.path("/usr/sbin/envput");
    execl(program.c_str(), program.c_str(), "-u", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(input[0]);
  // The run's folder is made before the input is read.
  for (int i = 0; i < 500 && !root.exists("/.testbed/calls/envput/1"); ++i) usleep(2000);
  ASSERT_TRUE(root.exists("/.testbed/calls/envput/1"));
  EXPECT_TRUE(root.calls("envput").empty());
  ASSERT_EQ(write(input[1], "late\n", 5), 5);
  close(input[1]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  auto calls = root.calls("envput");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].argv.at(1), "-u");
  EXPECT_EQ(calls[0].input, "late\n");
}
