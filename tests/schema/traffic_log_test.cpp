// The SOAP traffic log: switched by the switch file, records of every
// block with credentials masked, rotation over two files, the copy of a
// context, and the switch functions.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "testbed/root.hpp"
#include "tests/support/other_user.hpp"
#include "testbed/soap_service.hpp"
#include "testbed/soap_service_io.hpp"
#include "tests/support/own_namespaces.hpp"
#include "zor_schema.h"

namespace {

// Serves on a loopback interface it brings up: only in a network namespace
// of its own.
[[maybe_unused]] const bool in_own_namespaces = (support::require_own_namespaces(), true);

using testbed::SoapMemory;

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty string, so a log
// that was never created reads as one without records.
std::string slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Uses lstat, so a symbolic link counts as existing by itself, even when its target is missing.
bool exists(const std::string &path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

class TrafficLog : public ::testing::Test {
protected:
    // Runs before each test so that the switch and the logs have a directory. The result is
    // ignored, so a directory that is already there does no harm.
    void SetUp() override { ::mkdir(root.path("/ramdisk/www").c_str(), 0755); }

    // The tests call this before soap_init_logs. The first line of the content is the peer prefix
    // and the second the size limit; empty content logs every peer.
    void switch_on(const std::string &content)
    {
        std::ofstream(root.path("/ramdisk/www/SOAPDBG")) << content;
    }

    // The number picks one of the two rotation files; file 0 is the one used as long as it is not
    // full.
    std::string sent(int n = 0) { return slurp(root.path("/ramdisk/www/SENT.log." + std::to_string(n))); }
    std::string received(int n = 0) { return slurp(root.path("/ramdisk/www/RECV.log." + std::to_string(n))); }

    // The data part of every record of a log file, in order.
    static std::vector<std::string> data_of(const std::string &log)
    {
        std::vector<std::string> out;
        const std::string pid = std::to_string(::getpid()) + ":";
        size_t pos = 0;
        // Looks for the time line of the next record of this process. With pid 123 that is
        // "123:UTC " at the start of a line, so a record's first line needs no parsing.
        while ((pos = log.find("\n" + pid + "UTC ", pos)) != std::string::npos) {
            // The search starts at pos + 1 because pos is itself a newline. The sum then steps
            // over the newline that ends the time line and over the "123:" ahead of the data.
            const size_t data = log.find('\n', pos + 1) + 1 + pid.size();
            // The data runs up to the newline before the dashes, so newlines inside the data are
            // kept. For an empty block this newline stands right at the start of the data, and the
            // result is an empty string.
            const size_t end = log.find("\n" + pid + "-------------\n", data);
            out.push_back(log.substr(data, end - data));
            // The search goes on from the closing line. If that line is missing, end is npos: the
            // rest of the log is taken as data and the loop stops.
            pos = end;
        }
        return out;
    }

    testbed::Root root;
};

TEST_F(TrafficLog, NoSwitchFileNoLog)
{
    SoapMemory m;
    // Without a switch, neither a send through the runtime nor a direct call of soap_log may
    // create a file.
    soap_init_logs(m);
    m.write([](soap *s) { soap_send(s, "<x/>"); });
    soap_log(m, SOAP_LOG_SENT, "abc", 3);
    EXPECT_FALSE(exists(root.path("/ramdisk/www/SENT.log.0")));
    EXPECT_FALSE(exists(root.path("/ramdisk/www/RECV.log.0")));
}

TEST_F(TrafficLog, RecordOfEveryBlockWithTheKeyMasked)
{
    switch_on("");
    SoapMemory m;
    soap_init_logs(m);
    // The member is a plain char pointer, hence the cast; the literal must only be read. Token,
    // security and header point to one another on the stack, so they must live until the message
    // is written.
    _vekr__VekrSessionKeyToken token{const_cast<char *>("s3cret-key"), nullptr};
    _wsse__Security security{&token};
    SOAP_ENV__Header header{&security};
    m.get()->header = &header;
    m.begin_write();
    soap_envelope_begin_out(m);
    soap_putheader(m);
    soap_body_begin_out(m);
    soap_body_end_out(m);
    soap_envelope_end_out(m);
    const std::string wire = m.end_write();
    // Makes sure the key really went out in clear. Without this the search of the log below would
    // also succeed if the header had been left out.
    ASSERT_NE(wire.find("s3cret-key"), std::string::npos);

    const std::string log = sent();
    EXPECT_EQ(log.find("s3cret-key"), std::string::npos);
    std::string expected = wire;
    // The mask is eight asterisks whatever the length of the secret: the ten characters of the key
    // become eight, so the logged text is two shorter than the wire.
    expected.replace(expected.find("s3cret-key"), 10, "********");
    // One message can be recorded as several blocks, so their data is joined before it is compared
    // with the whole message.
    auto blocks = data_of(log);
    std::string joined;
    for (const auto &b : blocks)
        joined += b;
    EXPECT_EQ(joined, expected);

    // The four parts of a record, each with the process id.
    const std::string pid = std::to_string(::getpid());
    // The first record starts at offset 0 with no newline ahead of it, so it is compared in place
    // and not searched for like the others.
    EXPECT_EQ(log.compare(0, pid.size() + 1, pid + ":"), 0);
    EXPECT_NE(log.find("\n" + pid + ":UTC "), std::string::npos);
    EXPECT_NE(log.find(" IP \n"), std::string::npos) << "no peer: the empty host text";
    EXPECT_NE(log.find("\n" + pid + ":-------------\n"), std::string::npos);
    struct stat st;
    ASSERT_EQ(::stat(root.path("/ramdisk/www/SENT.log.0").c_str(), &st), 0);
    // The log holds message traffic, so only its owner may read or write it.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Receiving goes to the other log; a receive of 0 bytes is recorded.
    m.begin_read(wire);
    soap_envelope_begin_in(m);
    // This empty block is logged after the envelope was read, so its record must be the last one
    // in the receive log.
    soap_log(m, SOAP_LOG_RECV, "", 0);
    auto got = data_of(received());
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), "");
}

TEST_F(TrafficLog, CredentialsOfEveryKind)
{
    switch_on("");
    SoapMemory m;
    soap_init_logs(m);
    // Elements count by namespace: q:password is masked where q is bound to vekr.xsd, while
    // other:password in urn:o is kept. Names match as a whole, so ro is masked and roles is not.
    // An empty element gets no asterisks. In an escaped script the value ends at the closing
    // &quot;, so the &amp; inside a password does not cut the mask short.
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {"POST / HTTP/1.1\r\nAuthorization: Basic YWRtaW46cHc=\r\nCookie: sid=42\r\nHost: h\r\n\r\n",
         "POST / HTTP/1.1\r\nAuthorization: ********\r\nCookie: ********\r\nHost: h\r\n\r\n"},
        {R"(<a xmlns:q="vekr.xsd"><q:password>pw</q:password><vekr:passwd>x</vekr:passwd></a>)",
         R"(<a xmlns:q="vekr.xsd"><q:password>********</q:password><vekr:passwd>x</vekr:passwd></a>)"},
        {R"(<b xmlns:vekr="vekr.xsd"><vekr:community>public</vekr:community><vekr:user>u</vekr:user>)"
         R"(<vekr:rwCommunity></vekr:rwCommunity><other:password xmlns:other="urn:o">kept</other:password></b>)",
         R"(<b xmlns:vekr="vekr.xsd"><vekr:community>********</vekr:community><vekr:user>u</vekr:user>)"
         R"(<vekr:rwCommunity></vekr:rwCommunity><other:password xmlns:other="urn:o">kept</other:password></b>)"},
        // The SNMP communities of the set requests and the SNMPv3 pass phrases.
        {"<vekr:ro>public</vekr:ro><vekr:rw>private</vekr:rw><vekr:authPassword>auth phrase</vekr:authPassword>"
         "<vekr:privPassword>priv phrase</vekr:privPassword><vekr:engineid>0x80</vekr:engineid><vekr:roles>r</vekr:roles>",
         "<vekr:ro>********</vekr:ro><vekr:rw>********</vekr:rw><vekr:authPassword>********</vekr:authPassword>"
         "<vekr:privPassword>********</vekr:privPassword><vekr:engineid>0x80</vekr:engineid><vekr:roles>r</vekr:roles>"},
        {"<vekr:script>&lt;LOGIN USER_LOGIN=&quot;mptoys&quot; PASSWORD=&quot;p&amp;amp;w&quot;&gt;"
         "&lt;ADD_USER USER_NAME=&quot;u&quot; PASSWORD=&quot;x&quot;&gt;&lt;PASSWORD VALUE=&quot;y&quot;/&gt;"
         "</vekr:script>",
         "<vekr:script>&lt;LOGIN USER_LOGIN=&quot;mptoys&quot; PASSWORD=&quot;********&quot;&gt;"
         "&lt;ADD_USER USER_NAME=&quot;u&quot; PASSWORD=&quot;********&quot;&gt;&lt;PASSWORD VALUE=&quot;********&quot;/&gt;"
         "</vekr:script>"},
    };
    // All cases go through one context and one file, so the record just written is the last one.
    for (const Case &c : cases) {
        soap_log(m, SOAP_LOG_SENT, c.in.data(), c.in.size());
        EXPECT_EQ(data_of(sent()).back(), c.out);
    }
    // A credential cut by the end of a block is masked in both halves.
    const std::string whole = R"(<c xmlns:vekr="vekr.xsd"><vekr:krelSessionKey>abcdefgh</vekr:krelSessionKey></c>)";
    // The first block ends in "abc" and the second begins with "defgh". The joined records show a
    // single mask, so the state of the masking has to last from one call to the next.
    const size_t cut = whole.find("defgh");
    soap_log(m, SOAP_LOG_RECV, whole.data(), cut);
    soap_log(m, SOAP_LOG_RECV, whole.data() + cut, whole.size() - cut);
    auto blocks = data_of(received());
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0] + blocks[1], R"(<c xmlns:vekr="vekr.xsd"><vekr:krelSessionKey>********</vekr:krelSessionKey></c>)");
    // Looks for a mere piece of the second half, since a search for the whole key would miss a key
    // split over two records.
    EXPECT_EQ(received().find("def"), std::string::npos);
}

TEST_F(TrafficLog, PeerPrefixAndSize)
{
    // The prefix ends at the first space and the rest of that line is ignored. The size on the
    // second line may be hexadecimal: 0x10 is 16 bytes.
    switch_on("192.168.1 more text\n0x10\n");
    SoapMemory m;
    soap_init_logs(m);
    // This address contains the prefix, but not at its start, so it must not be logged.
    std::strcpy(m.get()->host, "10.192.168.1");
    soap_log(m, SOAP_LOG_SENT, "x", 1);
    EXPECT_FALSE(exists(root.path("/ramdisk/www/SENT.log.0")));
    std::strcpy(m.get()->host, "192.168.1.7");
    soap_log(m, SOAP_LOG_SENT, "x", 1);
    EXPECT_NE(sent().find(" IP 192.168.1.7\n"), std::string::npos);

    // A peer that logs nothing never rotates a full log.
    soap_close_logfiles(m);
    // The files are closed first so that the next record has to open them again. At 17 bytes both
    // are one over the limit, so a peer that is logged would have one of them emptied.
    std::ofstream(root.path("/ramdisk/www/SENT.log.0"), std::ios::trunc) << std::string(17, 'a');
    std::ofstream(root.path("/ramdisk/www/SENT.log.1"), std::ios::trunc) << std::string(17, 'b');
    std::strcpy(m.get()->host, "10.0.0.1");
    soap_log(m, SOAP_LOG_SENT, "x", 1);
    EXPECT_EQ(sent(0), std::string(17, 'a'));
    EXPECT_EQ(sent(1), std::string(17, 'b'));
}

TEST_F(TrafficLog, RotationOverTwoFiles)
{
    // The first line is left empty, which sets no prefix, so these contexts without a peer are
    // logged.
    switch_on("\n0x10\n"); // a file is full above 16 bytes
    const std::string f0 = root.path("/ramdisk/www/SENT.log.0");
    const std::string f1 = root.path("/ramdisk/www/SENT.log.1");
    // Uses a new context for each record, so the choice between the two files is made afresh every
    // time.
    auto write_one = [&] {
        SoapMemory m;
        soap_init_logs(m);
        soap_log(m, SOAP_LOG_SENT, "r", 1);
    };
    // Sets the modification time by hand, so that which file is older does not depend on how fast
    // the test runs.
    auto set_mtime = [](const std::string &path, time_t t) {
        struct utimbuf times {t, t};
        ::utime(path.c_str(), &times);
    };
    std::ofstream(f0) << std::string(16, '#');
    write_one();
    EXPECT_GT(slurp(f0).size(), 16u) << "exactly the largest size is still used";
    EXPECT_FALSE(exists(f1));

    // One byte more than the limit: file 0 stays as it is and the record goes to file 1, which is
    // created.
    std::ofstream(f0, std::ios::trunc) << std::string(17, '#');
    write_one();
    EXPECT_EQ(slurp(f0), std::string(17, '#'));
    EXPECT_TRUE(exists(f1));

    // Both full: the older is emptied and used; on equal times file 0.
    std::ofstream(f1, std::ios::trunc) << std::string(17, '%');
    set_mtime(f0, 2000000000);
    set_mtime(f1, 1000000000);
    write_one();
    EXPECT_EQ(slurp(f0), std::string(17, '#'));
    EXPECT_EQ(slurp(f1).find('%'), std::string::npos);
    std::ofstream(f1, std::ios::trunc) << std::string(17, '%');
    // The times are set after the file is rewritten, because writing would move its modification
    // time to now.
    set_mtime(f0, 1500000000);
    set_mtime(f1, 1500000000);
    write_one();
    EXPECT_EQ(slurp(f0).find('#'), std::string::npos);
    EXPECT_EQ(slurp(f1), std::string(17, '%'));

    // A link in place of a log file is never followed.
    ::unlink(f0.c_str());
    ::unlink(f1.c_str());
    // The target does not exist. An open that followed the link would create it, which is what the
    // last check looks for.
    const std::string target = root.path("/ramdisk/target");
    ::symlink(target.c_str(), f0.c_str());
    write_one();
    EXPECT_FALSE(exists(target));
}

TEST_F(TrafficLog, CopiedContextLogsIntoItsOwnFiles)
{
    switch_on("");
    SoapMemory m;
    soap_init_logs(m);
    soap_log(m, SOAP_LOG_SENT, "one", 3);
    struct soap *copy = soap_copy(m);
    ASSERT_NE(copy, nullptr);
    soap_log(copy, SOAP_LOG_SENT, "two", 3);
    // The two contexts write in turn, and all three records must appear in call order: neither may
    // overwrite what the other has written.
    soap_log(m, SOAP_LOG_SENT, "three", 5);
    auto blocks = data_of(sent());
    EXPECT_EQ(blocks, (std::vector<std::string>{"one", "two", "three"}));
    // A null name turns the sent log off for the copy, so "four" leaves the count at three.
    soap_set_sent_logfile(copy, nullptr);
    soap_log(copy, SOAP_LOG_SENT, "four", 4);
    EXPECT_EQ(data_of(sent()).size(), 3u);
    soap_free(copy);
}

// Another user (uid 500) shares /ramdisk/www: a switch it made or could
// change turns no root log on.
TEST_F(TrafficLog, SwitchCountsOnlyWhenNoOtherUserCouldMakeIt)
{
    const std::string sw = root.path("/ramdisk/www/SOAPDBG");
    // The directory was made with 0755, in which uid 500 could create nothing. The sticky bit lets
    // every user add files but not remove those of others.
    ASSERT_EQ(::chmod(root.path("/ramdisk/www").c_str(), 01777), 0);
    struct Case {
        const char *name;
        uid_t owner;
        mode_t mode;
        // True makes the switch a hard link to another file, so its link count is 2 although owner
        // and mode are fine.
        bool second_name;
        bool logs;
    } cases[] = {
        {"root's, 0644", 0, 0644, false, true},
        {"root's, 0600", 0, 0600, false, true},
        {"another user's", 500, 0644, false, false},
        {"writable by others", 0, 0666, false, false},
        {"writable by the group", 0, 0664, false, false},
        {"a second name of another file", 0, 0644, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ::unlink(sw.c_str());
        ::unlink(root.path("/ramdisk/www/SENT.log.0").c_str());
        // Returns 0 when the switch is in place, 1 when the link failed and 2 when the mode could
        // not be set, so a failed assertion tells which step went wrong.
        auto make = [&] {
            if (c.second_name) {
                std::ofstream(root.path("/ramdisk/www/other")) << "";
                if (::link(root.path("/ramdisk/www/other").c_str(), sw.c_str()) != 0)
                    return 1;
            } else {
                std::ofstream(sw) << "";
            }
            // The mode is set explicitly because the umask applies at creation: with a umask of
            // 022, a file meant to be 0666 would come out as 0644.
            return ::chmod(sw.c_str(), c.mode) == 0 ? 0 : 2;
        };
        // Root's cases call make directly, so the test itself has to run as root.
        ASSERT_EQ(c.owner == 0 ? make() : testbed::as_user(c.owner, c.owner, make), 0);
        SoapMemory m;
        soap_init_logs(m);
        soap_log(m, SOAP_LOG_SENT, "block", 5);
        EXPECT_EQ(exists(root.path("/ramdisk/www/SENT.log.0")), c.logs);
    }
}

// A log file at root's name that another user made, linked or gave a
// second name: root's records go to a fresh file of its own, never into
// theirs.
TEST_F(TrafficLog, LogFilesOfAnotherUserAreReplaced)
{
    switch_on("");
    const std::string log = root.path("/ramdisk/www/SENT.log.0");
    const std::string theirs = root.path("/ramdisk/www/theirs");
    // Lies outside the shared directory, and its content shows whether a record was written
    // through the planted link.
    const std::string target = root.path("/etc/target");
    std::ofstream(target) << "keep";
    struct Case {
        const char *name;
        std::function<int()> plant;
    } cases[] = {
        {"their own file", [&] { return ::close(::open(log.c_str(), O_WRONLY | O_CREAT, 0666)); }},
        {"their file under a second name",
         [&] {
             // A failed open gives -1, and closing -1 fails too, so one comparison covers both
             // calls.
             if (::close(::open(theirs.c_str(), O_WRONLY | O_CREAT, 0666)) != 0)
                 return -1;
             return ::link(theirs.c_str(), log.c_str());
         }},
        {"a link to root's file", [&] { return ::symlink(target.c_str(), log.c_str()); }},
    };
    tests::in_each_sharing(root, "/ramdisk/www", cases, [&](const Case &c) {
        ::unlink(log.c_str());
        ::unlink(theirs.c_str());
        ASSERT_EQ(tests::as_other_user([&] { return c.plant() == 0 ? 0 : 1; }), 0);
        SoapMemory m;
        soap_init_logs(m);
        soap_log(m, SOAP_LOG_SENT, "POST / HTTP/1.1", 15);
        struct stat st;
        // With lstat a link left in place shows up as a link and fails the check for a regular
        // file; stat would report its target.
        ASSERT_EQ(::lstat(log.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_uid, 0u);
        EXPECT_EQ(st.st_nlink, 1u);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(data_of(sent()), std::vector<std::string>{"POST / HTTP/1.1"});
        EXPECT_EQ(slurp(target), "keep");
        // Only the case with a second name creates this file. It must still be empty, which shows
        // that the record did not go through the shared inode.
        if (exists(theirs)) {
            EXPECT_EQ(slurp(theirs), "");
        }
    });
}

TEST_F(TrafficLog, SwitchFunctions)
{
    // Set up before the switch is created, since that call writes the message looked for below.
    testbed::SyslogReader syslog(root);
    EXPECT_EQ(_soap_dbg_log_file_exists(), 0);
    // Only the receive log exists beforehand: creating the logs must move it aside, and must also
    // succeed without an old sent log.
    std::ofstream(root.path("/ramdisk/www/RECV.log")) << "old";
    ASSERT_EQ(create_dbg_soap_log(), 0);
    for (const char *p : {"/ramdisk/www/SOAPDBG", "/ramdisk/www/RECV.log", "/ramdisk/www/SENT.log"}) {
        struct stat st;
        ASSERT_EQ(::stat(root.path(p).c_str(), &st), 0) << p;
        EXPECT_EQ(st.st_size, 0) << p;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << p;
    }
    EXPECT_EQ(slurp(root.path("/ramdisk/www/RECV.log.mv")), "old");
    auto lines = syslog.messages();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Soap dbg file created: /ramdisk/www/SOAPDBG\n"), lines.end());
    EXPECT_EQ(_soap_dbg_log_file_exists(), 1);

    // Contexts created now log every peer.
    {
        SoapMemory m;
        soap_init_logs(m);
        soap_log(m, SOAP_LOG_SENT, "on", 2);
        EXPECT_EQ(data_of(sent()).back(), "on");
    }

    EXPECT_EQ(cleanup_dbg_soap_log(), 0);
    EXPECT_EQ(_soap_dbg_log_file_exists(), 0);
    EXPECT_TRUE(exists(root.path("/ramdisk/www/SOAPDBG.mv")));
    // The first cleanup has already renamed the files, so a second one finds nothing to move.
    EXPECT_EQ(cleanup_dbg_soap_log(), -1) << "missing files fail the rename";

    EXPECT_EQ(_rename_dbg_soap_log(nullptr), -1);
    EXPECT_EQ(_rename_dbg_soap_log(""), -1);
    // Nine characters of directory and 116 of name make 125. The file is really created, so the
    // refusal comes from the length of the path and not from a missing file.
    const std::string long_path = "/ramdisk/" + std::string(116, 'x');
    ASSERT_EQ(long_path.size(), 125u);
    std::ofstream(root.path(long_path)) << "x";
    EXPECT_EQ(_rename_dbg_soap_log(long_path.c_str()), -1);
    EXPECT_TRUE(exists(root.path(long_path)));
}

TEST_F(TrafficLog, MemoryGuard)
{
    // Even the highest threshold reports nothing while the log is off.
    EXPECT_EQ(check_sentinel_files(UINT_MAX), 0) << "nothing switched on";
    ASSERT_EQ(create_dbg_soap_log(), 0);
    // A threshold of 0 is never undercut, so logging stays on; UINT_MAX below forces the other
    // result whatever memory the machine has.
    EXPECT_EQ(check_sentinel_files(0), 0);
    EXPECT_EQ(_soap_dbg_log_file_exists(), 1);
    // Set up after the switch is created, which logs a message of its own; the checks below expect
    // the guard's notice as the first line.
    testbed::SyslogReader syslog(root);
    EXPECT_EQ(check_sentinel_files(UINT_MAX), 1);
    EXPECT_EQ(_soap_dbg_log_file_exists(), 0);
    auto lines = syslog.messages();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "System does not have enough resources to keep logging SOAP. Please retrieve the files and "
                        "delete them.");
    // Only the start of the line is compared, because the figures after it depend on the machine.
    EXPECT_EQ(lines[1].rfind("Max Threshold: ", 0), 0u);
}

TEST_F(TrafficLog, StubCallIsRecordedBothWays)
{
    // The service is reached over loopback, so this prefix matches the peer of the client's
    // context.
    switch_on("127.0.0.1\n");
    testbed::SoapService service;
    service.start();
    struct soap *client = soap_new();
    soap_set_namespaces(client, namespaces);
    soap_init_logs(client);
    _vekr__VekrSessionKeyToken token{const_cast<char *>("k-e-y-1234"), nullptr};
    _wsse__Security security{&token};
    SOAP_ENV__Header header{&security};
    // The header is on the stack of this test and must outlive the call, which sends it with the
    // request.
    client->header = &header;
    _vekr__getSoapInterfaceInfoResponse resp;
    ASSERT_EQ(soap_call_vekr__getSoapInterfaceInfo(client, service.endpoint().c_str(), "", &resp), SOAP_OK);

    const std::string out = sent();
    EXPECT_NE(out.find("POST / HTTP/1.1"), std::string::npos);
    EXPECT_NE(out.find("<vekr:krelSessionKey>********</vekr:krelSessionKey>"), std::string::npos);
    EXPECT_EQ(out.find("k-e-y-1234"), std::string::npos);
    EXPECT_NE(out.find(" IP 127.0.0.1\n"), std::string::npos);
    EXPECT_NE(received().find("vekr:getSoapInterfaceInfoResponse"), std::string::npos);
    // The order matters: first the objects and then the data managed by the context are released,
    // and the context itself goes last.
    soap_destroy(client);
    soap_end(client);
    soap_free(client);
}

} // namespace
