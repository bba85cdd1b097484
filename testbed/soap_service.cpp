/*
 * Runs a SOAP server in a forked child, answers each operation as the test has arranged, and
 * records the requests in a temporary file that the test's process reads back. The arrangements
 * are ordinary members copied by fork(), so they must be made before start(); later ones take
 * effect after stop() and another start(). Generated operations enter through
 * zor_testbed_soap_answer(), which hands them to ServiceAccess::answer() to be recorded and then
 * answered. A pipe carries the bound port to the parent once, and after that the record file is
 * the only way back from the child.
 */
#include "testbed/soap_service.hpp"

#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <arpa/inet.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <stdexcept>

#include "tests/support/own_namespaces.hpp"
#include "zor_core.h"

extern "C" {
#include "vekr/vekr_service.h"
}

namespace testbed {

void loopback_up()
{
    // Only a network namespace of the test's own has its loopback changed.
    support::require_own_namespaces();
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("loopback_up: socket");
    struct ifreq ifr {};
    std::strncpy(ifr.ifr_name, "lo", IFNAMSIZ - 1);
    // The current flags are read first so that setting IFF_UP keeps the others.
    if (::ioctl(fd, SIOCGIFFLAGS, &ifr) == 0 && (ifr.ifr_flags & IFF_UP) == 0) {
        ifr.ifr_flags |= IFF_UP;
        if (::ioctl(fd, SIOCSIFFLAGS, &ifr) != 0) {
            ::close(fd);
            throw std::runtime_error("loopback_up: SIOCSIFFLAGS");
        }
    }
    ::close(fd);
}

void loopback_address(const std::string &ipv4)
{
    loopback_up();
    struct in_addr addr {};
    if (::inet_pton(AF_INET, ipv4.c_str(), &addr) != 1)
        throw std::runtime_error("loopback_address: not an IPv4 address: " + ipv4);
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("loopback_address: socket");
    // One labelled alias per address; adding one that is there already
    // changes nothing.
    static int next_alias = 1;
    struct ifreq ifr {};
    // A fresh label on each call (lo:1, lo:2) keeps a new address from replacing an earlier one.
    std::snprintf(ifr.ifr_name, IFNAMSIZ, "lo:%d", next_alias++);
    auto *sin = reinterpret_cast<struct sockaddr_in *>(&ifr.ifr_addr);
    sin->sin_family = AF_INET;
    sin->sin_addr = addr;
    bool ok = ::ioctl(fd, SIOCSIFADDR, &ifr) == 0;
    if (ok) {
        // A mask of all ones limits the alias to this one address instead of its whole class
        // network. The request's address and netmask share one union, so writing through sin sets
        // the mask, and the value is the same in either byte order.
        sin->sin_addr.s_addr = 0xFFFFFFFFu;
        ok = ::ioctl(fd, SIOCSIFNETMASK, &ifr) == 0;
    }
    ::close(fd);
    if (!ok)
        throw std::runtime_error("loopback_address: " + ipv4);
}

namespace {

// What a module's service answers without the caller's identity.
const std::set<std::string> &answered_without_identity()
{
    static const std::set<std::string> ops = {"getEncLink2",      "getEnclosureInfo", "getEnclosureStatus",
                                              "getKrelId",        "getKrelNetworkInfo", "setRackName",
                                              "removeKrelSessionsAndProcesses"};
    return ops;
}

} // namespace

// The child's view of the service while it serves.
struct ServiceAccess {
    // The runtime calls plain functions that carry no object, so the serving state is static;
    // serve() sets it up in the child, which holds one service.
    static SoapService *current;
    static std::string received;
    static size_t (*runtime_recv)(struct soap *, char *, size_t);

    static size_t recording_recv(struct soap *soap, char *buf, size_t len)
    {
        const size_t n = runtime_recv(soap, buf, len);
        received.append(buf, n);
        return n;
    }

    // A plain text search, not a parser: it finds the first element written with the literal
    // SOAP-ENV prefix and returns an empty string when that is absent or unclosed.
    static std::string element(const std::string &text, const std::string &name, bool content_only)
    {
        const std::string open = "<SOAP-ENV:" + name;
        const std::string close = "</SOAP-ENV:" + name + ">";
        size_t start = text.find(open);
        if (start == std::string::npos)
            return "";
        const size_t open_end = text.find('>', start);
        if (open_end == std::string::npos)
            return "";
        if (text[open_end - 1] == '/')
            return content_only ? "" : text.substr(start, open_end + 1 - start);
        const size_t end = text.find(close, open_end);
        if (end == std::string::npos)
            return "";
        // In "<SOAP-ENV:Body>ab</SOAP-ENV:Body>" open_end is 14 and end is 17, so two characters
        // are taken from 15: "ab".
        if (content_only)
            return text.substr(open_end + 1, end - open_end - 1);
        return text.substr(start, end + close.size() - start);
    }

    static void append_field(FILE *f, const std::string &v)
    {
        // The length comes first so a field may hold line feeds or zero bytes: "getKrelId" is
        // stored as 9, a line feed, then the nine bytes.
        std::fprintf(f, "%zu\n", v.size());
        std::fwrite(v.data(), 1, v.size(), f);
    }

    static int answer(struct soap *soap, const char *op, void *response);

    static void record(struct soap *soap, const char *op)
    {
        SoapRequest r;
        r.op = op;
        r.raw = received;
        r.header = element(received, "Header", false);
        r.body = element(received, "Body", true);
        if (soap->header && soap->header->wsse__Security && soap->header->wsse__Security->vekr__VekrSessionKeyToken &&
            soap->header->wsse__Security->vekr__VekrSessionKeyToken->krelSessionKey)
            r.session_key = soap->header->wsse__Security->vekr__VekrSessionKeyToken->krelSessionKey;
        // Opened and closed for each request, so the record is in the file before the answer
        // leaves and outlives the SIGKILL in stop(). The field order must match requests().
        FILE *f = std::fopen(current->record_path_.c_str(), "ab");
        if (f == nullptr)
            return;
        for (const std::string *field : {&r.op, &r.raw, &r.header, &r.body, &r.session_key})
            append_field(f, *field);
        std::fclose(f);
    }
};

// The first match decides: unknown operation, missing identity, raw bytes, handler. With none of
// them the operation succeeds with the response as it was passed in.
int ServiceAccess::answer(struct soap *soap, const char *op, void *response)
{
    record(soap, op);
    // Worked out before the header is dropped below. A key only has to be present; its value is
    // not compared with anything.
    const bool has_identity = soap->header && soap->header->wsse__Security &&
                              soap->header->wsse__Security->vekr__VekrSessionKeyToken &&
                              soap->header->wsse__Security->vekr__VekrSessionKeyToken->krelSessionKey;
    // The caller's security header is never echoed back.
    soap->header = nullptr;
    if (current->unknown_.count(op) != 0)
        return SoapService::fault(soap, "SOAP-ENV:Sender", SoapService::unknown_text(op).c_str());
    if (current->require_identity_ && !has_identity && answered_without_identity().count(op) == 0)
        return SoapService::library_fault(soap, 0xCCC08);
    if (auto raw = current->raw_.find(op); raw != current->raw_.end()) {
        const std::string &bytes = raw->second;
        size_t done = 0;
        while (done < bytes.size()) {
            // send() may take only part of the bytes, hence the loop; MSG_NOSIGNAL keeps a caller
            // that has hung up from killing the child with SIGPIPE.
            const ssize_t n = ::send(soap->socket, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
        // Tells the runtime that the reply has already been sent, so it adds no envelope of its
        // own.
        return SOAP_STOP;
    }
    if (auto h = current->handlers_.find(op); h != current->handlers_.end())
        return h->second(soap, response);
    return SOAP_OK;
}

SoapService *ServiceAccess::current = nullptr;
std::string ServiceAccess::received;
size_t (*ServiceAccess::runtime_recv)(struct soap *, char *, size_t) = nullptr;

} // namespace testbed

// Every generated server operation lands here.
extern "C" int zor_testbed_soap_answer(struct soap *soap, const char *op, int response_type, void *response)
{
    (void)response_type;
    return testbed::ServiceAccess::answer(soap, op, response);
}

namespace testbed {

SoapService::SoapService()
{
    char path[] = "/tmp/zor-soap-service-XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0)
        throw std::runtime_error("SoapService: mkstemp");
    ::close(fd);
    // The file is kept by name because both processes open it themselves. Nothing empties it, so
    // records add up over several starts.
    record_path_ = path;
}

SoapService::~SoapService()
{
    stop();
    ::unlink(record_path_.c_str());
}

// The handler runs in the child: changes it makes to captured variables never reach the test.
void SoapService::on(const std::string &op, Handler handler) { handlers_[op] = std::move(handler); }

void SoapService::raw(const std::string &op, const std::string &bytes) { raw_[op] = bytes; }

void SoapService::fail(const std::string &op, int code)
{
    // Stored as a handler, so the later of fail() and on() for the same operation wins.
    on(op, [code](struct soap *soap, void *) { return library_fault(soap, code); });
}

// Only the key counts; answer() does not look at the value.
void SoapService::unknown(const std::string &op) { unknown_[op] = true; }

void SoapService::require_identity() { require_identity_ = true; }

void SoapService::bind(const std::string &host, int port)
{
    // Takes effect at the next start(). Port 0 lets the system choose a free one.
    host_ = host;
    port_ = port;
}

void SoapService::start()
{
    loopback_up();
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0)
        throw std::runtime_error("SoapService: pipe");
    child_ = ::fork();
    if (child_ < 0)
        throw std::runtime_error("SoapService: fork");
    if (child_ == 0) {
        ::close(ready[0]);
        // serve() does not return, and it leaves by _exit() when binding fails, so the child never
        // runs the test's destructors, one of which would delete the record file.
        serve(ready[1]);
        ::_exit(0);
    }
    ::close(ready[1]);
    int port = 0;
    // Blocks until the child reports. If the child dies first, the read gives 0 bytes, because the
    // parent has closed its own write end; a failed bind arrives as port 0.
    const ssize_t n = ::read(ready[0], &port, sizeof port);
    ::close(ready[0]);
    if (n != sizeof port || port <= 0)
        throw std::runtime_error("SoapService: the service did not start");
    // endpoint() needs the real port, and a restart binds this same one again unless bind()
    // changes it.
    port_ = port;
}

void SoapService::stop()
{
    if (child_ > 0) {
        ::kill(child_, SIGKILL);
        ::waitpid(child_, nullptr, 0);
        // Makes a second stop(), such as the destructor's, do nothing.
        child_ = -1;
    }
}

std::string SoapService::endpoint() const { return "http://" + host_ + ":" + std::to_string(port_); }

void SoapService::serve(int ready_fd)
{
    struct soap *soap = soap_new();
    soap_set_namespaces(soap, namespaces);
    // Lets a restarted service take its old port while earlier connections still linger in
    // TIME_WAIT.
    soap->bind_flags = SO_REUSEADDR;
    int port = 0;
    if (soap_valid_socket(soap_bind(soap, host_.c_str(), port_, 16))) {
        struct sockaddr_in addr {};
        socklen_t len = sizeof addr;
        if (::getsockname(soap->master, reinterpret_cast<struct sockaddr *>(&addr), &len) == 0)
            port = ntohs(addr.sin_port);
    }
    (void)!::write(ready_fd, &port, sizeof port);
    ::close(ready_fd);
    if (port == 0)
        ::_exit(1);
    ServiceAccess::current = this;
    // Saved once, before the loop installs recording_recv; saving it later would make that
    // function call itself.
    ServiceAccess::runtime_recv = soap->frecv;
    // Connections are served one at a time, so a handler that waits holds up the next caller.
    for (;;) {
        if (!soap_valid_socket(soap_accept(soap)))
            continue;
        // Emptied for each connection, so one caller's bytes do not show up in the next one's
        // record.
        ServiceAccess::received.clear();
        soap->frecv = &ServiceAccess::recording_recv;
        soap_serve(soap);
        soap_force_closesock(soap);
        // C++ objects are destroyed before soap_end() frees the remaining memory of the request.
        soap_destroy(soap);
        soap_end(soap);
    }
}

std::vector<SoapRequest> SoapService::requests() const
{
    std::vector<SoapRequest> out;
    FILE *f = std::fopen(record_path_.c_str(), "rb");
    if (f == nullptr)
        return out;
    auto field = [f](std::string &v) {
        size_t n = 0;
        // The size line ends at its one line feed; the field's own leading
        // white space is data.
        if (std::fscanf(f, "%zu", &n) != 1 || std::fgetc(f) != '\n')
            return false;
        v.assign(n, '\0');
        // An empty field has n equal to 0 and still counts as read.
        return std::fread(v.data(), 1, n, f) == n;
    };
    for (;;) {
        SoapRequest r;
        // The loop ends at the end of the file or at a record cut short, which is left out.
        if (!field(r.op) || !field(r.raw) || !field(r.header) || !field(r.body) || !field(r.session_key))
            break;
        out.push_back(std::move(r));
    }
    std::fclose(f);
    return out;
}

std::string SoapService::http(const std::string &body, int status)
{
    // Meant as the whole reply for raw(), which adds no head: http("ab", 500) begins "HTTP/1.1 500
    // Error" and has Content-Length 2.
    return "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Error") +
           "\r\nContent-Type: application/soap+xml; charset=utf-8\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

int SoapService::fault(struct soap *soap, const char *code, const char *text, const _vekr__faultInfo *info)
{
    // Sets up the fault structure that the code and string pointers below lead into.
    soap_fault(soap);
    *soap_faultcode(soap) = soap_strdup(soap, code);
    *soap_faultstring(soap) = soap_strdup(soap, text);
    if (info != nullptr) {
        // The fault is written out after this returns, so the details go into the soap context's
        // memory. The copy is shallow: strings in info must live as long, which is why
        // library_fault() duplicates them.
        auto *copy = static_cast<_vekr__faultInfo *>(soap_malloc(soap, sizeof(_vekr__faultInfo)));
        *copy = *info;
        auto *detail = static_cast<SOAP_ENV__Detail *>(soap_malloc(soap, sizeof(SOAP_ENV__Detail)));
        soap_default_SOAP_ENV__Detail(soap, detail);
        detail->fault = copy;
        detail->__type = SOAP_TYPE__vekr__faultInfo;
        // SOAP 1.2 and 1.1 keep the detail in different members of the fault.
        if (soap->version == 2)
            soap->fault->SOAP_ENV__Detail = detail;
        else
            soap->fault->detail = detail;
    }
    return SOAP_FAULT;
}

int SoapService::library_fault(struct soap *soap, int code)
{
    // The module's fault document: library codes as errorCode beside their
    // blame, any other code as internalErrorCode.
    char error_code[16] = "";
    char internal[16] = "";
    _vekr__faultInfo info {};
    info.errorType = blame_user_for_err(code) == 1 ? _vekr__errorType__USER_REQUEST : _vekr__errorType__KREL;
    // 0xCCC08 gives errorCode "8". 0xCCC00 lies just outside the range and gives internalErrorCode
    // "0xCCC00". The member not chosen stays null from the initialisation.
    if (code >= 0xCCC01 && code <= 0xCCFFF) {
        std::snprintf(error_code, sizeof error_code, "%d", code - 0xCCC00);
        info.errorCode = soap_strdup(soap, error_code);
    } else {
        std::snprintf(internal, sizeof internal, "0x%X", static_cast<unsigned>(code));
        info.internalErrorCode = soap_strdup(soap, internal);
    }
    info.errorText = soap_strdup(soap, interpretError(code));
    return fault(soap, "SOAP-ENV:Receiver", interpretError(code), &info);
}

std::string SoapService::unknown_text(const std::string &op)
{
    return "Method 'vekr:" + op + "' not implemented: method name or namespace not recognized";
}

} // namespace testbed
