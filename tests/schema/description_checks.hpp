// The built service description as a test sees it: where it lies, a
// program run with its output caught, and envelopes validated against the
// description with xmllint.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace theme {

inline std::string description(const char *file) { return std::string(ZOR_BINARY_DIR) + "/schema/vekr/" + file; }

// Runs argv[0] with the arguments; its output and errors into *output, its
// exit status back (-1 when it did not exit).
inline int run_program(const std::vector<std::string> &args, std::string *output)
{
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return -1;
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    char buf[4096];
    ssize_t n;
    while ((n = ::read(out[0], buf, sizeof buf)) > 0)
        output->append(buf, static_cast<size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Every message (an HTTP message or a bare envelope) validates against the
// description.
inline void expect_envelopes_valid(const std::vector<std::string> &messages)
{
    char dir[] = "/tmp/zor-envelopes-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    std::vector<std::string> args = {"/usr/bin/xmllint", "--noout", "--schema", description("vekr_envelope.xsd")};
    for (size_t i = 0; i < messages.size(); ++i) {
        const size_t body = messages[i].find("\r\n\r\n");
        args.push_back(std::string(dir) + "/" + std::to_string(i) + ".xml");
        std::ofstream(args.back()) << (body == std::string::npos ? messages[i] : messages[i].substr(body + 4));
    }
    std::string output;
    EXPECT_EQ(run_program(args, &output), 0) << output;
    size_t valid = 0;
    for (size_t at = 0; (at = output.find(" validates\n", at)) != std::string::npos; ++at)
        ++valid;
    EXPECT_EQ(valid, messages.size()) << output;
    for (size_t i = 4; i < args.size(); ++i)
        ::unlink(args[i].c_str());
    ::rmdir(dir);
}

} // namespace theme
