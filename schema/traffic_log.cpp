// The module's SOAP traffic log: every block a context sends or receives,
// credentials masked, stamped with process, time and peer, in two rotating
// files per direction on the RAM disk. It rides on the runtime as a plugin
// (send, receive and close callbacks wrapped; copy and delete follow the
// context) and is switched on by the presence of the switch file.
#include "zor_access.h"
#include "zor_schema.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

#include "core/platform.hpp"
#include "core/shared_file.hpp"
#include "schema/generated.hpp"

extern "C" {
ZOR_EXPORT const char *const dbg_soap_filename[3] = {"/ramdisk/www/SOAPDBG", "/ramdisk/www/RECV.log",
                                                     "/ramdisk/www/SENT.log"};
}

namespace {

constexpr const char *kPluginId = "zor-soap-traffic-log";
constexpr unsigned long kDefaultMaxSize = 15728640;
constexpr int kSlots = 3; // 0 receive, 1 send, 2 test
constexpr int kNotice = 5;
constexpr const char *kMask = "********";

// Masks credentials in a stream of blocks, one byte at a time, so that a
// credential cut by a block's end is masked across both blocks: what is
// masked is never written, and the decision for each byte depends only on
// the bytes before it.
class Masker {
public:
    std::string run(const char *data, size_t n)
    {
        std::string out;
        out.reserve(n + 8);
        for (size_t i = 0; i < n; ++i)
            feed(data[i], out);
        return out;
    }

private:
    enum class Hide { none, content, quoted, quoted_entity, header_value };

    void feed(char c, std::string &out)
    {
        switch (hide_) {
        case Hide::content: // text of a secret element, up to the next tag
            if (c == '<') {
                hide_ = Hide::none;
                break;
            }
            mask_once(out);
            return;
        case Hide::quoted: // attribute value in plain quotes
            if (c == quote_) {
                hide_ = Hide::none;
                break;
            }
            mask_once(out);
            return;
        case Hide::quoted_entity: // attribute value quoted as &quot; in escaped text
            // Held back until the closing &quot; shows where the value ends.
            held_ += c;
            if (held_.size() >= 6 && held_.compare(held_.size() - 6, 6, "&quot;") == 0) {
                if (held_.size() > 6)
                    mask_once(out);
                hide_ = Hide::none;
                held_.clear();
                out += "&quot;";
            }
            return;
        case Hide::header_value: // an HTTP credential header, up to the line end
            if (c == '\r' || c == '\n') {
                hide_ = Hide::none;
                break;
            }
            if (!masked_ && c == ' ')
                break;
            mask_once(out);
            return;
        case Hide::none:
            break;
        }
        out += c;
        watch(c);
    }

    void mask_once(std::string &out)
    {
        if (!masked_) {
            out += kMask;
            masked_ = true;
        }
    }

    void start(Hide h)
    {
        hide_ = h;
        masked_ = false;
        held_.clear();
    }

    static bool ends_with(const std::string &s, const char *tail)
    {
        const size_t n = std::strlen(tail);
        return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
    }

    // Looks at every byte that is written: start tags of the XML, the
    // escaped script text inside it, and the HTTP header lines.
    void watch(char c)
    {
        // A rolling upper-case window for the script passwords and headers.
        window_ += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        if (window_.size() > 32)
            window_.erase(0, window_.size() - 32);
        if (ends_with(window_, "\nAUTHORIZATION:") || ends_with(window_, "\nCOOKIE:") ||
            ends_with(window_, "\nSET-COOKIE:")) {
            start(Hide::header_value);
            return;
        }
        // A script's PASSWORD attribute, or the value of a PASSWORD element.
        if (ends_with(window_, "<PASSWORD") || ends_with(window_, "&LT;PASSWORD"))
            password_element_ = true;
        if (c == '>' || ends_with(window_, "&GT;"))
            password_element_ = false;
        if (ends_with(window_, "PASSWORD=") || (password_element_ && ends_with(window_, "VALUE=")))
            want_value_ = true;
        else if (want_value_) {
            want_value_ = false;
            if (c == '"' || c == '\'') {
                quote_ = c;
                start(Hide::quoted);
                return;
            }
            if (c == '&') {
                entity_ = "&";
                return;
            }
        }
        if (!entity_.empty()) {
            entity_ += c;
            if (entity_ == "&quot;") {
                entity_.clear();
                start(Hide::quoted_entity);
                return;
            }
            if (entity_.size() >= 6 || std::string("&quot;").compare(0, entity_.size(), entity_) != 0)
                entity_.clear();
        }
        // Start tags: their name and namespace declarations decide whether
        // the content that follows is a secret.
        if (in_tag_) {
            if (c == '>') {
                in_tag_ = false;
                if (secret_tag())
                    start(Hide::content);
                return;
            }
            if (tag_.size() < 4096)
                tag_ += c;
            return;
        }
        if (c == '<') {
            in_tag_ = true;
            tag_.clear();
        }
    }

    bool secret_tag()
    {
        if (tag_.empty() || tag_[0] == '/' || tag_[0] == '?' || tag_[0] == '!' || tag_.back() == '/')
            return false;
        collect_declarations();
        const size_t name_end = tag_.find_first_of(" \t\r\n");
        const std::string name = tag_.substr(0, name_end);
        const size_t colon = name.find(':');
        const std::string prefix = colon == std::string::npos ? "" : name.substr(0, colon);
        const std::string local = colon == std::string::npos ? name : name.substr(colon + 1);
        auto ns = bindings_.find(prefix);
        if (ns == bindings_.end() || ns->second != "vekr.xsd")
            return false;
        static const char secrets[][18] = {"krelSessionKey", "password",   "passwd",         "authPassword",
                                           "privPassword",   "challengePassword", "ersProxyPassword",
                                           "community",      "roCommunity", "rwCommunity",
                                           "ro",             "rw",             "lcdPin"};
        for (const char *s : secrets)
            if (local == s)
                return true;
        return false;
    }

    // xmlns declarations of the tag; their scope is taken as the rest of
    // the stream, which serves the messages this library exchanges.
    void collect_declarations()
    {
        size_t pos = 0;
        while ((pos = tag_.find("xmlns", pos)) != std::string::npos) {
            size_t p = pos + 5;
            std::string prefix;
            if (p < tag_.size() && tag_[p] == ':') {
                const size_t eq = tag_.find('=', p);
                if (eq == std::string::npos)
                    return;
                prefix = tag_.substr(p + 1, eq - p - 1);
                p = eq;
            }
            while (p < tag_.size() && (tag_[p] == ' ' || tag_[p] == '='))
                ++p;
            if (p >= tag_.size() || (tag_[p] != '"' && tag_[p] != '\'')) {
                pos = p;
                continue;
            }
            const char q = tag_[p];
            const size_t close = tag_.find(q, p + 1);
            if (close == std::string::npos)
                return;
            bindings_[prefix] = tag_.substr(p + 1, close - p - 1);
            pos = close;
        }
    }

    Hide hide_ = Hide::none;
    bool masked_ = false;
    char quote_ = '"';
    std::string held_;
    std::string window_;
    bool password_element_ = false;
    bool want_value_ = false;
    std::string entity_;
    bool in_tag_ = false;
    std::string tag_;
    std::map<std::string, std::string> bindings_;
};

struct LogState {
    char *names[kSlots] = {};
    FILE *files[kSlots] = {};
    char prefix[47] = {};
    unsigned long max_size = 0;
    Masker maskers[kSlots];
    int (*fsend)(struct soap *, const char *, size_t) = nullptr;
    size_t (*frecv)(struct soap *, char *, size_t) = nullptr;
    int (*fclose)(struct soap *) = nullptr;
};

// The contexts the log is attached to. The runtime calls the slot setters
// from inside soap_init, while the context's plugin list is not set up yet,
// so a context's log state is found here and not through that list.
// Made on first use: loading the library runs no constructor for it.
std::mutex registry_lock;
std::unordered_map<const struct soap *, LogState *> &registry_map()
{
    static std::unordered_map<const struct soap *, LogState *> map;
    return map;
}

LogState *state_of(struct soap *soap)
{
    if (soap == nullptr)
        return nullptr;
    std::lock_guard<std::mutex> hold(registry_lock);
    auto &registry = registry_map();
    auto it = registry.find(soap);
    return it == registry.end() ? nullptr : it->second;
}

void attach(struct soap *soap, LogState *st)
{
    std::lock_guard<std::mutex> hold(registry_lock);
    registry_map()[soap] = st;
}

void detach(struct soap *soap, LogState *st)
{
    std::lock_guard<std::mutex> hold(registry_lock);
    auto &registry = registry_map();
    auto it = registry.find(soap);
    if (it != registry.end() && it->second == st)
        registry.erase(it);
}

int log_send(struct soap *soap, const char *data, size_t n)
{
    LogState *st = state_of(soap);
    soap_log(soap, 1, data, n);
    return st && st->fsend ? st->fsend(soap, data, n) : SOAP_EOF;
}

size_t log_recv(struct soap *soap, char *data, size_t n)
{
    LogState *st = state_of(soap);
    const size_t got = st && st->frecv ? st->frecv(soap, data, n) : 0;
    soap_log(soap, 0, data, got);
    return got;
}

// The end of an exchange: the socket is closed, then the log files, so
// that the next exchange decides the rotation anew.
int log_close(struct soap *soap)
{
    LogState *st = state_of(soap);
    const int result = st && st->fclose ? st->fclose(soap) : SOAP_OK;
    soap_close_logfiles(soap);
    return result;
}

void free_slots(LogState *st)
{
    for (int i = 0; i < kSlots; ++i) {
        if (st->files[i])
            std::fclose(st->files[i]);
        st->files[i] = nullptr;
        std::free(st->names[i]);
        st->names[i] = nullptr;
    }
}

void plugin_delete(struct soap *soap, struct soap_plugin *p)
{
    auto *st = static_cast<LogState *>(p->data);
    detach(soap, st);
    free_slots(st);
    delete st;
}

void set_name(LogState *st, int slot, const char *name)
{
    if (st->files[slot])
        std::fclose(st->files[slot]);
    st->files[slot] = nullptr;
    std::free(st->names[slot]);
    st->names[slot] = name ? strdup(name) : nullptr;
}

// A copied context takes the prefix and the size limit and its own copies
// of the names; it opens files of its own.
int plugin_copy(struct soap *soap, struct soap_plugin *dst, struct soap_plugin *src)
{
    const auto *from = static_cast<const LogState *>(src->data);
    auto *to = new LogState;
    std::memcpy(to->prefix, from->prefix, sizeof to->prefix);
    to->max_size = from->max_size;
    to->fsend = from->fsend;
    to->frecv = from->frecv;
    to->fclose = from->fclose;
    for (int i = 0; i < kSlots; ++i)
        set_name(to, i, from->names[i]);
    dst->data = to;
    attach(soap, to);
    return SOAP_OK;
}

int plugin_create(struct soap *soap, struct soap_plugin *p, void *)
{
    auto *st = new LogState;
    st->fsend = soap->fsend;
    st->frecv = soap->frecv;
    st->fclose = soap->fclose;
    soap->fsend = log_send;
    soap->frecv = log_recv;
    soap->fclose = log_close;
    p->id = kPluginId;
    p->data = st;
    p->fcopy = plugin_copy;
    p->fdelete = plugin_delete;
    attach(soap, st);
    return SOAP_OK;
}

LogState *ensure_state(struct soap *soap)
{
    if (soap == nullptr)
        return nullptr;
    if (LogState *st = state_of(soap))
        return st;
    if (soap_register_plugin_arg(soap, plugin_create, nullptr) != SOAP_OK)
        return nullptr;
    return state_of(soap);
}

// Log files are ours alone: appended to only while they are regular files
// of the effective user's with one name, never through a symbolic link;
// anything else at the name (another user's file, a link, a second name)
// is replaced by a fresh file, 0600.
FILE *open_log(const std::string &logical, bool truncate)
{
    const int fd = zor::open_own(zor::host_path(logical), O_WRONLY | O_APPEND | (truncate ? O_TRUNC : 0), 0600);
    if (fd < 0)
        return nullptr;
    FILE *f = ::fdopen(fd, "a");
    if (f == nullptr)
        ::close(fd);
    return f;
}

std::string peer_of(struct soap *soap)
{
    if (soap->host[0] != '\0')
        return soap->host;
    if (const char *remote = std::getenv("REMOTE_ADDR"))
        return remote;
    return "";
}

bool exists(const char *logical)
{
    struct stat st;
    return ::lstat(zor::host_path(logical).c_str(), &st) == 0;
}

} // namespace

extern "C" {

void soap_init_logs(struct soap *soap)
{
    LogState *st = ensure_state(soap);
    if (st == nullptr)
        return;
    free_slots(st);
    std::memset(st->prefix, 0, sizeof st->prefix);
    st->max_size = 0;
    // The switch counts only when no one but root or the caller could have
    // made or changed it: another user must not turn root's log on.
    const int fd = zor::open_shared(zor::host_path(dbg_soap_filename[0]), O_RDONLY, 0,
                                    zor::SharedOwner::root_or_effective_alone);
    FILE *f = fd >= 0 ? ::fdopen(fd, "r") : nullptr;
    if (f == nullptr) {
        if (fd >= 0)
            ::close(fd);
        return; // logging off: no names
    }
    // Line 1: the peer prefix, cut at the first blank; line 2: the size.
    if (std::fgets(st->prefix, 46, f) == nullptr)
        st->prefix[0] = '\0';
    st->prefix[std::strcspn(st->prefix, " \r\n\t")] = '\0';
    char size_text[16] = {};
    if (std::fgets(size_text, sizeof size_text, f) == nullptr)
        size_text[0] = '\0';
    std::fclose(f);
    st->max_size = std::strtoul(size_text, nullptr, 0);
    if (st->max_size == 0)
        st->max_size = kDefaultMaxSize;
    set_name(st, 0, dbg_soap_filename[1]);
    set_name(st, 1, dbg_soap_filename[2]);
    set_name(st, 2, nullptr);
}

void soap_open_logfile(struct soap *soap, int slot)
{
    LogState *st = state_of(soap);
    if (st == nullptr || slot < 0 || slot >= kSlots || st->names[slot] == nullptr || st->files[slot])
        return;
    if (slot == 2) {
        st->files[slot] = open_log(st->names[slot], false);
        return;
    }
    // File 0 until it is full, then file 1; both full: the one modified
    // longer ago is emptied (file 0 on equal times).
    std::string chosen;
    std::string older;
    time_t older_time = 0;
    for (int n = 0; n < 2 && chosen.empty(); ++n) {
        char name[258];
        std::snprintf(name, sizeof name, "%s.%d", st->names[slot], n);
        struct stat sb;
        if (::lstat(zor::host_path(name).c_str(), &sb) != 0 || static_cast<unsigned long>(sb.st_size) <= st->max_size) {
            chosen = name;
            break;
        }
        if (n == 0 || sb.st_mtime < older_time) {
            older = name;
            older_time = sb.st_mtime;
        }
    }
    st->files[slot] = chosen.empty() ? open_log(older, true) : open_log(chosen, false);
}

void soap_log(struct soap *soap, int slot, const char *data, size_t length)
{
    LogState *st = state_of(soap);
    if (st == nullptr || slot < 0 || slot >= kSlots || st->names[slot] == nullptr)
        return;
    // The prefix is checked before any file is opened or rotated, so a peer
    // that is not logged never empties a full log.
    const std::string peer = peer_of(soap);
    if (peer.compare(0, std::strlen(st->prefix), st->prefix) != 0)
        return;
    if (st->files[slot] == nullptr)
        soap_open_logfile(soap, slot);
    FILE *f = st->files[slot];
    if (f == nullptr)
        return;
    const std::string masked = st->maskers[slot].run(data ? data : "", data ? length : 0);
    const int pid = static_cast<int>(::getpid());
    const time_t now = std::time(nullptr);
    char when[64];
    if (::ctime_r(&now, when) == nullptr)
        std::strcpy(when, "\n");
    std::fprintf(f, "%d:%s", pid, when);
    std::fprintf(f, "%d:UTC %lu IP %s\n", pid, static_cast<unsigned long>(now), peer.c_str());
    std::fprintf(f, "%d:", pid);
    std::fwrite(masked.data(), 1, masked.size(), f);
    std::fputc('\n', f);
    std::fprintf(f, "%d:-------------\n", pid);
    std::fflush(f);
}

void soap_close_logfiles(struct soap *soap)
{
    LogState *st = state_of(soap);
    if (st == nullptr)
        return;
    for (FILE *&f : st->files) {
        if (f)
            std::fclose(f);
        f = nullptr;
    }
}

// The runtime calls these while it sets a context up, before the log is
// attached: without the log they do nothing.
void soap_set_recv_logfile(struct soap *soap, const char *name)
{
    if (LogState *st = state_of(soap))
        set_name(st, 0, name);
}

void soap_set_sent_logfile(struct soap *soap, const char *name)
{
    if (LogState *st = state_of(soap))
        set_name(st, 1, name);
}

void soap_set_test_logfile(struct soap *soap, const char *name)
{
    if (LogState *st = state_of(soap))
        set_name(st, 2, name);
}

int _rename_dbg_soap_log(const char *path)
{
    if (path == nullptr || *path == '\0' || std::strlen(path) > 124)
        return -1;
    char moved[128];
    std::snprintf(moved, sizeof moved, "%s.mv", path);
    const int result = ::rename(zor::host_path(path).c_str(), zor::host_path(moved).c_str());
    if (result != 0 && errno != ENOENT) {
        const int e = errno;
        krel_syslog(kNotice, "Could not rename file '%s': %d - %s\n", path, e, std::strerror(e));
    }
    return result;
}

// The switch and log files are created 0600 (a world-writable switch would
// let anyone turn logging on and choose its limits).
int create_dbg_soap_log(void)
{
    int result = 0;
    for (const char *path : dbg_soap_filename) {
        _rename_dbg_soap_log(path);
        const std::string host = zor::host_path(path);
        const int fd = ::open(host.c_str(), O_CREAT | O_EXCL | O_TRUNC | O_RDONLY | O_NOFOLLOW | O_CLOEXEC, 0600);
        int create_error = 0;
        if (fd >= 0) {
            krel_syslog(kNotice, "Soap dbg file created: %s\n", path);
        } else {
            create_error = errno;
            krel_syslog(kNotice, "Could not create file %s. %d - %s\n", path, create_error,
                        std::strerror(create_error));
        }
        // The mode is set on the file made, never on whatever holds the name.
        const bool moded = fd >= 0 && ::fchmod(fd, 0600) == 0;
        const int e = moded ? 0 : fd >= 0 ? errno : create_error;
        if (fd >= 0)
            ::close(fd);
        if (!moded) {
            krel_syslog(kNotice, "Could not change file permissions for %s - %d - %s\n", path, e, std::strerror(e));
            result = -1;
        }
    }
    return result;
}

int cleanup_dbg_soap_log(void)
{
    int result = 0;
    for (const char *path : dbg_soap_filename)
        if (_rename_dbg_soap_log(path) != 0)
            result = -1;
    return result;
}

int _soap_dbg_log_file_exists(void)
{
    for (const char *path : dbg_soap_filename)
        if (exists(path))
            return 1;
    return 0;
}

int check_sentinel_files(unsigned int min_free_kb)
{
    if (!_soap_dbg_log_file_exists())
        return 0;
    struct sysinfo info;
    if (::sysinfo(&info) != 0)
        return 0;
    const unsigned long unit = info.mem_unit ? info.mem_unit : 1;
    const unsigned long total = static_cast<unsigned long>(info.totalram) * unit / 1024;
    const unsigned long used = total - static_cast<unsigned long>(info.freeram) * unit / 1024;
    if (total - used > min_free_kb)
        return 0;
    krel_syslog(kNotice, "System does not have enough resources to keep logging SOAP. Please retrieve the files and "
                         "delete them.");
    krel_syslog(kNotice, "Max Threshold: %lu. Current_sz: %lu. Min Left: %lu", total - min_free_kb, used,
                static_cast<unsigned long>(min_free_kb));
    cleanup_dbg_soap_log();
    return 1;
}

} // extern "C"
