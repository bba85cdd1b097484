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
