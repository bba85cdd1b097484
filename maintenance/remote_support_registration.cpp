// Registration with the remote-support service and its undoing: the two SOAP
// 1.2 documents, the device identifiers they carry, the account password's
// encryption, the post through curl and the reading of the answer.
#define OPENSSL_SUPPRESS_DEPRECATED  // single DES is the service's cipher
#include <dirent.h>
#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/des.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <syslog.h>
#include <unistd.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "access/changes.hpp"
#include "core/clock.hpp"
#include "core/codes.hpp"
#include "core/fd.hpp"
#include "core/platform.hpp"
#include "core/result_codes.hpp"
#include "core/runner.hpp"
#include "core/scratch_file.hpp"
#include "core/shared_file.hpp"
#include "core/shared_paths.hpp"
#include "core/text_copy.hpp"
#include "core/xml_escape.hpp"
#include "maintenance/remote_support.hpp"
#include "maintenance/transfers.hpp"
#include "network/be_fields.hpp"
#include "zor_hardware.h"
#include "zor_network.h"

namespace zor {
namespace {

// These result codes are kept apart from curl's and the service's own numbers: callers see values
// of this range, and find_error_text turns them into words.
constexpr int kUuidMismatch = 0xCCD7C;
constexpr int kNoDocument = 0xCCD6D;
constexpr int kBadCredentials = 0xCCD79;
constexpr int kRegistered = 0xCCD7A;
constexpr int kUnregNotProcessed = 0xCCDBE;
// The catch-all for a refusal whose code has no mapping. Its value follows directly on the last
// one get_local_ers_error_code derives for the 200 range, 0xCCDBF + 25 = 0xCCDD8.
constexpr int kUnhandled = 0xCCDD9;

// Both paths are relative and have no leading slash; the URL and the a:To header each put one in
// front.
constexpr char kDirectPath[] = "DCRegistration/DCRegistrationService.svc";
constexpr char kPrsPath[] = "DeviceRegistration/DeviceRegistration.svc";
constexpr char kRegisterAction[] = "reg/Registration/RegisterDevice";
// get_ers_header compares its action with this text to choose the form of the authentication
// header, so an unregister request has to pass exactly this string.
constexpr char kUnregisterAction[] = "reg/Registration/UnregisterDevice";

// The service's shared key and namespace base are the system's settings,
// root's alone: the key has no built-in value, so an unset key fails the
// encryption rather than using one known to every reader of the library.
constexpr char kServiceConf[] = "/etc/ers_service.conf";
// Used when the settings file gives no namespace or an empty one. Unlike the key, the namespace
// has a fallback.
constexpr char kDefaultNamespace[] = "http://schemas.remote-support.example.com";

// curl prints these two lines to its standard output after the transfer. send_ers_http_message
// looks the tags up by name in the captured output, so the names here and there must stay the
// same.
constexpr char kWriteOut[] =
    "KREL_TAG_HTTP_RESPONSE_CODE=%{http_code}\nKREL_TAG_HTTP_CONNECT_CODE=%{http_connect}\n";

// Reads one "key=value" line from the service's settings. No value comes back when the file can't
// be opened, fails the ownership test or lacks the key; an empty value comes back as an empty
// string, so callers test for that separately.
std::optional<std::string> service_setting(const char* key) {
  Fd fd(open(host_path(kServiceConf).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  struct stat st {};
  // The test is made on the open descriptor, not the path, so the file judged is the file read.
  // Mode 0600 passes; 0640 leaves 0040 under the 077 mask and the file is refused.
  if (fd.get() < 0 || fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != 0 ||
      (st.st_mode & 077) != 0)
    return std::nullopt;
  std::string text, line;
  char buffer[1024];
  ssize_t n;
  while ((n = read(fd.get(), buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  // The file can hold the service key, so the read buffer and, further down, the collected text
  // are wiped once they have served.
  OPENSSL_cleanse(buffer, sizeof buffer);
  std::optional<std::string> value;
  // The equals sign belongs to the prefix, so a key that merely begins with the wanted name
  // doesn't match.
  const std::string prefix = std::string(key) + "=";
  size_t at = 0;
  while (at < text.size()) {
    // A last line without a newline ends at the end of the text and is still read.
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    // The match is made at the very start of a line, so an indented key is passed over. The loop
    // goes on after a match: with the same key given twice, the later line wins.
    if (text.compare(at, prefix.size(), prefix) == 0)
      value = text.substr(at + prefix.size(), end - at - prefix.size());
    at = end + 1;
  }
  OPENSSL_cleanse(text.data(), text.size());
  return value;
}

// Trailing slashes are dropped because callers append "/it/sa/..." themselves; a base ending in
// "/" would otherwise give a double slash and a different namespace name, since XML compares
// namespaces character by character.
std::string namespace_base() {
  std::optional<std::string> ns = service_setting("ersNamespace");
  std::string base = ns && !ns->empty() ? *ns : kDefaultNamespace;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

// A random (version 4) UUID in lower-case text.
bool new_uuid(char (&out)[37]) {
  unsigned char b[16];
  if (RAND_bytes(b, sizeof b) != 1) return false;
  // The high four bits of byte 6 become 4, the version, and the top two bits of byte 8 become 10,
  // the variant. A random 0xA7 in byte 6 turns into 0x47, and 0xFF in byte 8 into 0xBF.
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
  // Sixteen bytes make 32 digits, and four hyphens bring them to 36, so with the terminator the
  // 37-character array is filled exactly.
  std::snprintf(out, sizeof out,
                "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14],
                b[15]);
  return true;
}

// Drops unprintable characters before escaping, since most control characters are not allowed in
// XML even in escaped form. Newlines go as well, so a value written through here stays on one
// line.
std::string escaped(std::string_view text) {
  std::string printable;
  for (char c : text)
    if (std::isprint(static_cast<unsigned char>(c))) printable += c;
  std::string out;
  append_xml_escaped(out, printable);
  return out;
}

// The write's result is not looked at here: stdio keeps the stream's error flag set, and
// written_in_full reads it once at the end.
void put(FILE* f, std::string_view text) { std::fwrite(text.data(), 1, text.size(), f); }

// One property of the identifier block: a document of its own, carried as
// text, so its value is escaped for that document and again for this one.
void property(FILE* f, const char* name, std::string_view value) {
  // The markup is escaped once and the value twice. A value "A&B" becomes "A&amp;amp;B" here;
  // reading the outer document gives "A&amp;B", and reading the inner one gives "A&B" again. The
  // name is written as it stands, so it must need no escaping.
  put(f, std::string("&lt;Property name=\"") + name + "\" value=\"" + escaped(escaped(value)) +
             "\"/&gt;\n");
}

// Joins the two bytes of a stored field, high byte first: 0x01 and 0xBB give 443.
uint16_t be16(const uint8_t (&field)[2]) { return static_cast<uint16_t>(field[0] << 8 | field[1]); }

// The flush comes first so that text still in the buffer reaches the file and can fail there;
// ferror then also reports an earlier write that failed.
bool written_in_full(FILE* f) { return std::fflush(f) == 0 && std::ferror(f) == 0; }

// Writes a document through body into a scratch file and reads it back.
template <class Body>
char* build_document(Body body) {
  // Gives back malloc'ed text that the caller must free, or null when the file, the body or the
  // reading back fails.
  ScratchFile file(shared_path(Shared::ers_document));
  if (!file.ok()) return nullptr;
  // The stream gets its own duplicate of the descriptor, because fclose closes what it was given
  // and the ScratchFile still holds the first one.
  int fd = dup(file.fd());
  FILE* f = fd >= 0 ? fdopen(fd, "w") : nullptr;
  if (f == nullptr) {
    if (fd >= 0) close(fd);
    return nullptr;
  }
  bool ok = body(f) && written_in_full(f);
  // fclose stands to the left of the && so that it runs even when ok is already false; the other
  // way round, a failed body would leave the stream open.
  ok = std::fclose(f) == 0 && ok;
  char* text = nullptr;
  // Reading back goes by the logical name, because copy_xmldata_to_buf applies host_path itself.
  // The stream is closed by then, so the file holds the whole document.
  if (!ok || copy_xmldata_to_buf(file.logical().c_str(), &text) != 0) return nullptr;
  return text;
}

// Declares the prefixes s and a, which the header, the body and their closing tags rely on. The
// envelope is left open: each document's body function writes the end tag.
void envelope_start(FILE* f) {
  put(f,
      "<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\" "
      "xmlns:a=\"http://www.w3.org/2005/08/addressing\">\n");
}

void body_start(FILE* f) {
  put(f,
      "<s:Body xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n");
}

// The inner document travels as text inside <identifiers>, which is why its tags are written as
// &lt; and &gt;. If the identifiers can't be gathered, the false result makes build_document drop
// the half-written text.
bool identifiers_block(FILE* f) {
  put(f, "<identifiers>\n&lt;DeviceIdentifiers&gt;\n");
  if (get_ers_sys_nw_identifiers(f) != 0) return false;
  put(f, "&lt;/DeviceIdentifiers&gt;\n</identifiers>\n");
  return true;
}

// A mode other than PRS gets the direct path here without complaint; curl_argv is where a mode
// with no service is turned away.
const char* mode_path(uint32_t mode) { return mode == ERS_MODE_PRS ? kPrsPath : kDirectPath; }

// The hosting server's installed CA certificates: only root's, in a folder
// no other user can fill; another user's bundle or folder is taken as
// none, and curl checks the server against its own store.
bool has_installed_ca() {
  Fd d(open_kept_folder(shared_host(Shared::ers_ca_folder)));
  if (d.get() < 0) return false;
  for (const auto& name : folder_names(d.get()))
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".crt") == 0) return true;
  return false;
}

// The bundle is handed to curl by name: only root's own, where no other
// user can swap it.
bool installed_bundle() {
  Fd bundle(open_kept_file(shared_host(Shared::ers_ca_bundle), O_RDONLY));
  // Both are needed: a bundle left in place when the folder holds no .crt file is not handed to
  // curl.
  return bundle.get() >= 0 && has_installed_ca();
}

// Maps curl's exit status to a result code. Some statuses depend on the mode, since a failed
// connection (7) means the hosting server in PRS mode and the service or its proxy in direct mode.
// A new value here also has to go into is_curl_error, which repeats the full set.
int curl_code(uint32_t exit, uint32_t mode) {
  const bool prs = mode == ERS_MODE_PRS;
  switch (exit) {
    case 1: case 4: case 22: case 35: return 0xCCE10;
    case 5: return 0xCCE11;
    case 6: return prs ? 0xCCD80 : 0xCCDDA;
    case 7: return prs ? 0xCCE12 : 0xCCE13;
    case 28: case 55: return 0xCCD81;
    case 51: case 58: case 60: return 0xCCE14;
    case 52: return 0xCCE31;
    case 56: return 0xCCE32;
    default: return prs ? 0xCCD7F : 0xCCD70;
  }
}

// The attribute lets the compiler check callers' arguments against the format, which it can't do
// for a variadic function by itself.
void local0_log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void local0_log(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vlog_as("Remote Support", LOG_LOCAL0 | LOG_INFO, format, args);
  va_end(args);
}

// curl's own account of a failed post, for whoever reads the log; the
// lines that carry credentials stay out.
void log_curl_output(const std::string& logical, uint32_t exit) {
  char* text = nullptr;
  local0_log("****************Start of Remote Support log*********************");
  // The two frame lines and the exit status are logged even when the output can't be read back.
  if (copy_xmldata_to_buf(logical.c_str(), &text) == 0) {
    std::string_view all(text);
    size_t at = 0;
    while (at < all.size()) {
      size_t end = all.find('\n', at);
      if (end == std::string_view::npos) end = all.size();
      std::string line(all.substr(at, end - at));
      // The search runs on a lower-case copy because header names may come in either case; the
      // line itself is logged unchanged. "Proxy-Authorization:" contains the same text, so it is
      // held back too.
      std::string lower = line;
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      // The line is passed as an argument and not as the format, since a percent sign in curl's
      // output would otherwise be taken as a conversion.
      if (lower.find("authorization:") == std::string::npos) local0_log("%s", line.c_str());
      at = end + 1;
    }
    std::free(text);
  }
  local0_log("curl error code = %d", static_cast<int>(exit));
  local0_log("****************End of Remote Support log***********************");
}

// The argument list of the post; empty for a mode without a service.
std::vector<std::string> curl_argv(const ErsSettings& s, const std::string& path,
                                   const char* extra_header, const ScratchFile& header,
                                   const ScratchFile& results, const ScratchFile& document,
                                   const ScratchFile* proxy_config) {
  // With --fail, an HTTP status of 400 or above ends as exit status 22, which
  // send_ers_http_message relies on to look for the HTTP code. --globoff keeps curl from reading
  // brackets in a URL as a pattern. --data with "@" posts the file's contents, and curl leaves out
  // carriage returns and newlines while reading it.
  std::vector<std::string> argv = {
      "/usr/sbin/curl", "--max-time", "45", "--connect-timeout", "10", "--retry", "3",
      "--retry-delay", "2", "--retry-max-time", "50", "--fail", "--verbose", "--header",
      "Content-Type: application/soap+xml", "--globoff", "--write-out", kWriteOut,
      "--dump-header", header.host(), "--output", results.host(), "--data", "@" + document.host()};
  if (extra_header != nullptr) argv.insert(argv.end(), {"--header", extra_header});
  const uint32_t mode = be32(s.ersMode);
  if (mode == ERS_MODE_DIRECT) {
    // In direct mode the server is checked against this certificate file; PRS mode names a bundle
    // only if one was installed and otherwise leaves curl its default store.
    argv.insert(argv.end(), {"--cacert", host_path("/usr/share/ersCert.pem")});
    if (s.ersProxyUrl[0] != '\0') {
      char proxy[300];
      // A proxy address that can't be formed yields an empty list, so nothing is posted, instead
      // of a post that goes round the configured proxy.
      if (generate_url(proxy, sizeof proxy, nullptr, s.ersProxyUrl, be16(s.ersProxyPort), nullptr,
                       nullptr) != 0)
        return {};
      argv.insert(argv.end(), {"--proxy", proxy});
      // The credentials themselves are in the config file; the argument list names just its path.
      if (proxy_config != nullptr)
        argv.insert(argv.end(), {"--proxy-basic", "--config", proxy_config->host()});
      // Asks curl to reach the service through a CONNECT tunnel. The proxy's answer to CONNECT is
      // what the second --write-out tag reports.
      argv.push_back("--proxytunnel");
    }
    argv.push_back(std::string(s.baseUrl) + "/" + path);
  } else if (mode == ERS_MODE_PRS) {
    if (installed_bundle()) argv.insert(argv.end(), {"--cacert", shared_host(Shared::ers_ca_bundle)});
    char url[512];
    // The scheme is fixed to https here, and the service path gets its leading slash, because the
    // path constants have none.
    if (generate_url(url, sizeof url, "https://", s.prsHostname, be16(s.prsPort),
                     ("/" + path).c_str(), nullptr) != 0)
      return {};
    argv.push_back(url);
  } else {
    return {};
  }
  return argv;
}

// Folds a wait status into one number, in the shell's manner: a curl killed by signal 9 gives 137.
// That is no case in curl_code, so it ends in the default code.
int exit_of(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

// Zero is the checker's answer for acceptable text. The null test comes first, so a missing
// credential is refused without reaching the checker.
bool valid_credential(const char* text) {
  return text != nullptr && is_valid_string_ex(text, 1, 127, 0, nullptr, nullptr, nullptr) == 0;
}

// Record fields may fill their array to the last byte with no terminator; strnlen bounds the
// length so the copy doesn't run past the field.
std::string field_text(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

}  // namespace
}  // namespace zor

using namespace zor;

// Writes text as XML character data, through the same filter as the other values. A null stream or
// text writes nothing.
extern "C" void print_escaped_xml(FILE* stream, const char* text) {
  if (stream == nullptr || text == nullptr) return;
  put(stream, escaped(text));
}

// Returns 0 for an acceptable address, and also for an empty one, so a caller that needs an
// address has to test for emptiness itself, as get_ers_header does. Null gives -1.
extern "C" int is_ers_url(const char* text, const char* prefix) {
  if (text == nullptr) return -1;
  std::string_view rest(text);
  if (rest.empty()) return 0;
  if (prefix != nullptr) {
    size_t n = std::strlen(prefix);
    if (rest.size() < n || strncasecmp(text, prefix, n) != 0) return kUnsupportedUrlProtocol;
    rest.remove_prefix(n);
  }
  // Only the host is judged: a service path may follow it.
  std::string host(rest.substr(0, rest.find('/')));
  return is_ers_host(host) ? 0 : kInvalidCharacter;
}

// Writes the SOAP header and hands the new message ID back through message_id. That ID is what the
// answer must refer to, so a caller that posts the document needs to keep it. Both output buffers
// must have room for 37 characters.
extern "C" int get_ers_header(FILE* stream, const char* action, const char* service_path,
                              const ErsSettings* s, char* message_id, char* guid) {
  if (stream == nullptr || action == nullptr || service_path == nullptr || s == nullptr) return -1;
  char guid_text[37], id_text[37];
  // Both identifiers are made before the first write, so a failure of the random source leaves the
  // stream untouched.
  if (!new_uuid(guid_text) || !new_uuid(id_text)) return -1;
  if (guid != nullptr) copy_text(guid, 37, guid_text);
  if (message_id != nullptr) copy_text(message_id, 37, id_text);
  const std::string ns = escaped(namespace_base());
  const std::string gdid = escaped(field_text(s->ersGdid, sizeof s->ersGdid));
  const std::string token = escaped(field_text(s->ersToken, sizeof s->ersToken));
  put(stream, "<s:Header>\n");
  put(stream, "<a:Action s:mustUnderstand=\"1\">" + ns + "/it/sa/" + escaped(action) + "</a:Action>\n");
  // The authentication elements appear only for a device already enabled. A first registration has
  // no token yet, and enable_ers sets ersEnabled after the post, so its document goes out without
  // them.
  if (be32(s->ersEnabled) != 0) {
    // The unregister action wraps the GDID and token in one element of the reg namespace; other
    // actions carry three separate elements of the dpr namespace, including the fresh GUID.
    if (std::strcmp(action, kUnregisterAction) == 0) {
      put(stream, "<h:AuthenticationHeader xmlns:h=\"" + ns + "/it/sa/reg/\">\n");
      put(stream, "<h:Gdid>" + gdid + "</h:Gdid>\n");
      put(stream, "<h:RegistrationToken>" + token + "</h:RegistrationToken>\n");
      put(stream, "</h:AuthenticationHeader>\n");
    } else {
      // Holds the rest of each opening tag, the closing ">" included, so each element declares the
      // h prefix for itself.
      const std::string h = " xmlns:h=\"" + ns + "/it/sa/dpr/\">";
      put(stream, "<h:gdid" + h + gdid + "</h:gdid>\n");
      put(stream, "<h:guid" + h + guid_text + "</h:guid>\n");
      put(stream, "<h:registrationToken" + h + token + "</h:registrationToken>\n");
    }
  }
  put(stream, std::string("<a:MessageID>urn:uuid:") + id_text + "</a:MessageID>\n");
  put(stream, "<a:ReplyTo>\n<a:Address>http://www.w3.org/2005/08/addressing/anonymous</a:Address>\n"
              "</a:ReplyTo>\n");
  std::string base = field_text(s->baseUrl, sizeof s->baseUrl);
  // An empty base has to be tested apart, because is_ers_url accepts empty text. An address that
  // isn't https falls back to the default as well.
  if (base.empty() || ::is_ers_url(base.c_str(), "https://") != 0) base = kDefaultErsBaseUrl;
  put(stream, "<a:To s:mustUnderstand=\"1\">" + escaped(base) + "/" + escaped(service_path) + "</a:To>\n");
  put(stream, "</s:Header>\n");
  return 0;
}

// Writes the sections that identify the enclosure and this module. The checks for the module and
// enclosure records come before any output, so -1 from them means nothing was written.
extern "C" int get_ers_sys_nw_identifiers(FILE* stream) {
  if (stream == nullptr) return -1;
  const int bay = get_em_id();
  ModuleStatusRecord status;
  ModuleInfoRecord info;
  EnclosureInfoRecord enc;
  std::memset(&enc, 0, sizeof enc);
  if (get_em_status(bay, &status) != 0 || status.presence != EM_PRESENCE_PRESENT ||
      get_em_info(bay, &info) != 0 || get_enc_info_no_auth(&enc) != 0)
    return -1;
  char version[64], stamp[64];
  // The minor number is padded to two digits: 4 and 5 with the build "x" read "4.05 x". The build
  // field goes through field_text because it may lack a terminator.
  std::snprintf(version, sizeof version, "%d.%02d %s", info.fwVersion[2], info.fwVersion[3],
                field_text(info.build, sizeof info.build).c_str());
  get_ers_ts_str(static_cast<long>(clock_now()), stamp, sizeof stamp, 1);
  auto text = [](const char* field, size_t size) { return field_text(field, size); };
  // The serial, part number and model are each sent under two names, once as the hardware's and
  // once as the product's, so they are read once here.
  const std::string serial = text(enc.serialNumber, sizeof enc.serialNumber);
  const std::string part = text(enc.partNumber, sizeof enc.partNumber);
  const std::string model = text(enc.name, sizeof enc.name);
  put(stream, "&lt;Section name=\"SYSTEM_IDENTIFIERS\"&gt;\n");
  property(stream, "CollectorType", "Krel Embedded Remote Support");
  property(stream, "CollectorVersion", version);
  property(stream, "TimestampGenerated", stamp);
  property(stream, "HardwareSerialNumber", serial);
  property(stream, "HardwareProductNumber", part);
  property(stream, "HardwareModel", model);
  property(stream, "Manufacturer", text(enc.manufacturer, sizeof enc.manufacturer));
  property(stream, "ProductSerialNumber", serial);
  property(stream, "ProductNumber", part);
  property(stream, "ProductModel", model);
  property(stream, "EnclosureName", text(enc.enclosureName, sizeof enc.enclosureName));
  put(stream, "&lt;/Section&gt;\n");
  ModuleNetworkInfoRecord net;
  get_em_network_info_no_auth(bay, &net);
  put(stream, "&lt;Section name=\"NETWORK_INTERFACE_IDENTIFIERS\"&gt;\n");
  property(stream, "InterfaceAddress", text(net.ipAddress, sizeof net.ipAddress));
  property(stream, "InterfaceMacAddress", text(net.macAddress, sizeof net.macAddress));
  put(stream, "&lt;/Section&gt;\n");
  return 0;
}

// Builds the registration document; the caller frees the text. In direct mode it holds the
// password, so enable_ers also wipes it before freeing.
extern "C" char* get_ers_reg_xml(ErsSettings* s, const char* user_id, const char* password,
                                 char* message_id, int32_t clear_text) {
  if (s == nullptr) return nullptr;
  const bool direct = be32(s->ersMode) == ERS_MODE_DIRECT;
  return build_document([&](FILE* f) {
    envelope_start(f);
    // The action and path must suit the mode already set in s, so enable_ers puts the new mode in
    // its copy of the settings before calling this.
    if (get_ers_header(f, kRegisterAction, mode_path(be32(s->ersMode)), s, message_id, nullptr) != 0)
      return false;
    body_start(f);
    put(f, "<RegisterDevice xmlns=\"" + escaped(namespace_base()) + "/it/sa/reg/\">\n");
    if (!identifiers_block(f)) return false;
    put(f, "<userId>");
    // The account, password and locale are filled in for direct mode only. In PRS mode the
    // elements are still written, but empty.
    if (direct && user_id != nullptr) print_escaped_xml(f, user_id);
    put(f, "</userId>\n");
    // The attribute marks a password sent as it was typed; without it the element holds the
    // encrypted, base64 form.
    put(f, clear_text == 1 ? "<password pwct=\"true\">" : "<password>");
    // An encrypted password comes with line breaks from ers_base64. They are unprintable, so the
    // escaping removes them and the element carries one unbroken run of base64.
    if (direct && password != nullptr) print_escaped_xml(f, password);
    put(f, "</password>\n");
    put(f, "<locale>" + (direct ? escaped(field_text(s->ersLocale, sizeof s->ersLocale)) : "") +
               "</locale>\n");
    put(f, "<optIn>" + std::to_string(static_cast<int32_t>(be32(s->ersOptin))) + "</optIn>\n");
    put(f, "</RegisterDevice>\n</s:Body>\n</s:Envelope>\n");
    return true;
  });
}

// Builds the unregistration document from the stored settings; the caller frees the text. A GDID
// in reply replaces both the stored GDID and the stored token, so the two come from the same
// source.
extern "C" char* get_ers_unreg_xml(ErsReply* reply, char* message_id) {
  ErsSettings s;
  if (get_ers_settings(&s) != 0) return nullptr;
  // The holder carries the stored token and GDID the service knows us by.
  if (reply != nullptr && reply->gdid[0] != '\0') {
    // This changes the local copy alone; the stored settings keep their values.
    copy_text(s.ersGdid, sizeof s.ersGdid, field_text(reply->gdid, sizeof reply->gdid));
    copy_text(s.ersToken, sizeof s.ersToken, field_text(reply->token, sizeof reply->token));
  }
  return build_document([&](FILE* f) {
    envelope_start(f);
    if (get_ers_header(f, kUnregisterAction, mode_path(be32(s.ersMode)), &s, message_id, nullptr) != 0)
      return false;
    body_start(f);
    put(f, "<UnregisterDeviceRequest xmlns=\"" + escaped(namespace_base()) + "/it/sa/reg/\">\n");
    if (!identifiers_block(f)) return false;
    put(f, "</UnregisterDeviceRequest>\n</s:Body>\n</s:Envelope>\n");
    return true;
  });
}

// Reads a whole file into malloc'ed, terminated text that the caller frees. *out is null after a
// failure that gets past the argument check. An empty file succeeds and gives an empty string.
extern "C" int copy_xmldata_to_buf(const char* path, char** out) {
  if (path == nullptr || out == nullptr) return -1;
  *out = nullptr;
  Fd fd(open_shared(host_path(path), O_RDONLY));
  if (fd.get() < 0) return -1;
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd.get(), buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  // A read error gives up what was collected, so a cut-off document is never passed on as a
  // complete one.
  if (n < 0) return -1;
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy == nullptr) return -1;
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  *out = copy;
  return 0;
}

// Finds the first <name>...</name> by plain text search and copies what lies between. The opening
// tag must match exactly, its prefix included and without attributes; entities are not decoded.
// Returns the copied length, so 0 means either absent or empty.
extern "C" int get_xml_element(const char* text, const char* name, char* buffer, size_t size) {
  if (buffer == nullptr || size == 0) return 0;
  // The buffer reads "0" when the element is missing but is an empty string when the element is
  // there and empty. Callers that test the buffer rather than the result must allow for this, as
  // get_ers_error_message does.
  copy_text(buffer, size, "0");
  if (text == nullptr || name == nullptr) return 0;
  const std::string open = std::string("<") + name + ">", close = std::string("</") + name + ">";
  const char* start = std::strstr(text, open.c_str());
  if (start == nullptr) return 0;
  start += open.size();
  const char* end = std::strstr(start, close.c_str());
  if (end == nullptr) return 0;
  // One byte is kept for the terminator, so a longer value is cut: with a 16-byte buffer at most
  // 15 characters are copied.
  size_t n = std::min(static_cast<size_t>(end - start), size - 1);
  std::memcpy(buffer, start, n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

// Takes the message ID the answer refers to, which send_ers_http_message then compares with the
// one it was given.
extern "C" int get_ers_uuid(const char* text, ErsReply* reply) {
  if (reply == nullptr) return -1;
  char relates[64];
  if (get_xml_element(text, "a:RelatesTo", relates, sizeof relates) == 0) {
    remSupportLogger(7, "Could not find Remote Support <uuid> Tag");
    return -1;
  }
  // After "urn:uuid:".
  std::string_view id(relates);
  // "urn:uuid:" is nine characters and a UUID 36, so 45 characters matter and the 64-byte buffer
  // holds them. A text of nine characters or fewer leaves an empty ID.
  copy_text(reply->relatesTo, sizeof reply->relatesTo, id.size() > 9 ? id.substr(9, 36) : "");
  return 0;
}

extern "C" int get_ers_reg_status(const char* text, ErsReply* reply) {
  if (reply == nullptr) return -1;
  char status[16];
  if (get_xml_element(text, "Status", status, sizeof status) == 0) return -1;
  // The order carries meaning: the index is stored as the status, so Success is 0, SenderError 1
  // and ReceiverError 2, and get_ers_results tests for 1 and 2.
  const char* names[] = {"Success", "SenderError", "ReceiverError"};
  for (uint32_t i = 0; i < 3; ++i)
    if (std::strncmp(status, names[i], std::strlen(names[i])) == 0) {
      set_be32(reply->status, i);
      return 0;
    }
  return -1;
}

extern "C" int get_ers_error_code(const char* text, ErsReply* reply) {
  if (reply == nullptr) return -1;
  // Room for three digits and the terminator, which covers the codes get_local_ers_error_code
  // knows, 100 to 713.
  char code[4];
  if (get_xml_element(text, "ErrorCode", code, sizeof code) == 0) return -1;
  set_be32(reply->errorCode, static_cast<uint32_t>(std::atoi(code)));
  return 0;
}

extern "C" int get_ers_error_message(const char* text, ErsReply* reply) {
  if (reply == nullptr) return -1;
  // Clears the "0" that get_xml_element leaves for a missing element. A message that isn't empty
  // is taken later as the sign of a refusal, so the placeholder must not stay.
  if (get_xml_element(text, "Message", reply->message, sizeof reply->message) == 0) {
    reply->message[0] = '\0';
    return -1;
  }
  // The message ends up in a log line, so line breaks are turned into spaces.
  for (char* p = reply->message; *p != '\0'; ++p)
    if (*p == '\r' || *p == '\n') *p = ' ';
  return 0;
}

extern "C" int get_tokenid_gdid(const char* text, ErsReply* reply) {
  if (reply == nullptr) return -1;
  // Token and GDID count as a pair: if either is missing or empty both are wiped, so no half
  // registration is stored.
  if (get_xml_element(text, "RegistrationToken", reply->token, sizeof reply->token) == 0 ||
      get_xml_element(text, "Gdid", reply->gdid, sizeof reply->gdid) == 0) {
    std::memset(reply->token, 0, sizeof reply->token);
    std::memset(reply->gdid, 0, sizeof reply->gdid);
    return -1;
  }
  return 0;
}

// Fills reply from the answer in the file. The message reference and a known status are required;
// what else is required depends on the status. Returning 0 means the answer was understood, not
// that the service agreed.
extern "C" int get_ers_results(ErsReply* reply, const char* path, const char* expected_result) {
  if (reply == nullptr || path == nullptr) return -1;
  char* text = nullptr;
  if (copy_xmldata_to_buf(path, &text) != 0) return -1;
  int rc = get_ers_uuid(text, reply) == 0 && get_ers_reg_status(text, reply) == 0 ? 0 : -1;
  if (rc == 0) {
    uint32_t status = be32(reply->status);
    // A refusal must bring both a code and a message. With that, an understood refusal leaves
    // reply->message filled, which send_ers_http_message uses to recognise it.
    if (status == 1 || status == 2) {
      if (get_ers_error_code(text, reply) != 0 || get_ers_error_message(text, reply) != 0) rc = -1;
    } else if (expected_result != nullptr && std::strcmp(expected_result, "RegisterDeviceResult") == 0) {
      rc = get_tokenid_gdid(text, reply);
    }
  }
  std::free(text);
  return rc;
}

// Maps the service's error code to a result code, keeping the offset within a range: 203 gives
// 0xCCDBF + 3 = 0xCCDC2, and 713 gives 0xCCE02 + 13 = 0xCCE0F. Codes outside the ranges give
// kUnhandled, which makes the log show the service's own number.
extern "C" int get_local_ers_error_code(int32_t code) {
  if (code >= 100 && code <= 102) return 0xCCDBD;
  if (code == 103) return kUnregNotProcessed;
  if (code >= 200 && code <= 225) return 0xCCDBF + (code - 200);
  if (code >= 700 && code <= 713) return 0xCCE02 + (code - 700);
  return kUnhandled;
}

// Tells whether a result code came from curl_code. The cases repeat the values that function
// returns, so the two lists must be changed together.
extern "C" int is_curl_error(int code) {
  switch (code) {
    case 0xCCE10: case 0xCCE11: case 0xCCD80: case 0xCCDDA: case 0xCCE12: case 0xCCE13:
    case 0xCCD81: case 0xCCE14: case 0xCCE31: case 0xCCE32: case 0xCCD7F: case 0xCCD70:
      return 1;
    default:
      return 0;
  }
}

// Gives null for a status without a text of its own, and the caller logs the bare number instead.
// 22 is absent because its log line carries the HTTP code.
extern "C" const char* get_ers_curl_err_str(uint32_t exit) {
  switch (exit) {
    case 1: case 4: return "Specified protocol is not supported by Krel.";
    case 28: return "Operation timed out.";
    case 35:
      return "A problem occurred in the SSL/TLS handshake. Possible certificate issue such as key "
             "size too small, current Krel date falls outside certificate validity period, etc.";
    case 51: return "SSL certificate or SSH fingerprint could not verified successfully.";
    case 52: return "No data was returned.";
    case 55: return "Failed sending network data.";
    case 56: return "Failed receiving network data.";
    case 58: return "Error occurred with local certificate.";
    case 60: return "Failed to authenticate remote certificate with known CA certificates.";
    default: return nullptr;
  }
}

// Statuses 5 to 7 are an unresolved proxy, an unresolved host and a failed connection. curl_code
// gives each its own result code, so the error text is logged without a detail from curl.
extern "C" int is_ers_special_curl_code(uint32_t exit) { return exit >= 5 && exit <= 7 ? 1 : 0; }

// Names the curl failures for which the log says more. The codes for exits 5 to 7 are left out.
extern "C" const char* ers_append_syslog_msg(int code) {
  switch (code) {
    case 0xCCD70: case 0xCCD7F: case 0xCCD81: case 0xCCE10: case 0xCCE14: case 0xCCE31: case 0xCCE32:
      return "See the Krel system log for more information.";
    default:
      return nullptr;
  }
}

// Writes one log line for a failed post, and nothing for code 0. The order of the tests matters:
// the service's own message comes first, then the HTTP code, and the general curl texts last.
extern "C" void ers_log_curl_and_interpret_error(int code, uint32_t exit, uint32_t http_code,
                                                 const ErsReply* reply) {
  if (code == 0) return;
  const char* found = find_error_text(code);
  const char* text = found != nullptr ? found : "";
  // The message is trusted only after a curl exit of 0, when there was an answer to read.
  if (exit == 0 && reply != nullptr && reply->message[0] != '\0') {
    if (code == kUnhandled)
      remSupportLogger(6, "%s (error code: %d)\n", reply->message, static_cast<int32_t>(be32(reply->errorCode)));
    else
      remSupportLogger(6, "%s\n", reply->message);
  } else if (exit == 22) {
    remSupportLogger(6, "%s(HTTP error code %d was returned.)", text, static_cast<int>(http_code));
  } else if (is_ers_special_curl_code(exit)) {
    remSupportLogger(6, "%s", text);
  } else if (const char* curl = get_ers_curl_err_str(exit)) {
    remSupportLogger(6, "%s(%s)", text, curl);
  } else {
    remSupportLogger(6, "%s(Unexpected error %d occurred.)", text, static_cast<int>(exit));
  }
}

// Posts the document and judges the answer. Returns 0 when the service accepted, a mapped code for
// a curl failure or a refusal, and -1 for missing arguments or an answer that can't be understood.
// curl_exit and http_code may be null.
extern "C" int send_ers_http_message(const ErsSettings* s, const char* document,
                                     const char* service_path, const char* extra_header,
                                     ErsReply* reply, const char* expected_result,
                                     const char* message_id, uint32_t* curl_exit,
                                     uint32_t* http_code) {
  if (s == nullptr || document == nullptr || service_path == nullptr || reply == nullptr ||
      message_id == nullptr)
    return -1;
  // The reply and both counters are cleared before anything can fail further on, so a caller that
  // logs an early failure doesn't read values from before.
  std::memset(reply, 0, sizeof *reply);
  if (curl_exit != nullptr) *curl_exit = 0;
  if (http_code != nullptr) *http_code = 0;
  // These four live to the end of the function, since curl's output and the answer are read from
  // them after it has finished.
  ScratchFile header(shared_path(Shared::ers_header));
  ScratchFile results(shared_path(Shared::ers_results));
  ScratchFile output(shared_path(Shared::ers_output));
  ScratchFile data(shared_path(Shared::ers_request));
  if (!header.ok() || !results.ok() || !output.ok() || !data.ok()) return kNoNewFile;
  if (!data.write_all(document)) return kSystemError376;
  // The document is written through this descriptor and then read by curl by name, so it is closed
  // before curl starts.
  data.close_fd();

  // The proxy credentials reach curl through a private file, never its
  // argument list, which every user of the module can read.
  std::optional<ScratchFile> proxy_config;
  const uint32_t mode = be32(s->ersMode);
  // Without a user name and a password no config file is made, and curl uses the proxy without
  // credentials.
  if (mode == ERS_MODE_DIRECT && s->ersProxyUrl[0] != '\0' && s->ersProxyUsername[0] != '\0' &&
      s->ersProxyPassword[0] != '\0') {
    proxy_config.emplace(shared_path(Shared::ers_proxy_config));
    if (!proxy_config->ok()) return kNoNewFile;
    std::string line = "proxy-user = " +
                       curl_quoted(field_text(s->ersProxyUsername, sizeof s->ersProxyUsername) + ":" +
                                   field_text(s->ersProxyPassword, sizeof s->ersProxyPassword)) +
                       "\n";
    bool written = proxy_config->write_all(line);
    // The line is wiped before the result of the write is tested, so the failure path doesn't
    // leave the password in memory either.
    OPENSSL_cleanse(line.data(), line.size());
    if (!written) return kSystemError376;
    proxy_config->close_fd();
  }
  std::vector<std::string> argv =
      curl_argv(*s, service_path, extra_header, header, results, data,
                proxy_config ? &*proxy_config : nullptr);
  // An empty list means a mode without a service or an address that couldn't be formed; in both
  // cases nothing has been sent. disable_ers treats this code as its own case.
  if (argv.empty()) return kRemoteSupportDisabled;

  // curl's standard output and error share one file: it collects the --verbose account for the log
  // and the --write-out tags.
  int status = run_program(argv, -1, output.fd(), output.fd());
  if (status == -1) return kSystemError;
  const uint32_t exit = static_cast<uint32_t>(exit_of(status));
  if (exit != 0) {
    if (curl_exit != nullptr) *curl_exit = exit;
    // The HTTP code is looked up for exit 22 alone, the status --fail produces; for other failures
    // *http_code stays 0.
    if (exit == 22 && http_code != nullptr) {
      char value[16];
      if (ers_find_tag_in_file(output.logical().c_str(), "KREL_TAG_HTTP_RESPONSE_CODE", value, sizeof value) > 0)
        *http_code = static_cast<uint32_t>(std::atoi(value));
      // If no response code was found or it was 000, the code of the proxy's answer to CONNECT is
      // used in its place.
      if (*http_code == 0 &&
          ers_find_tag_in_file(output.logical().c_str(), "KREL_TAG_HTTP_CONNECT_CODE", value, sizeof value) > 0)
        *http_code = static_cast<uint32_t>(std::atoi(value));
    }
    log_curl_output(output.logical(), exit);
    return curl_code(exit, mode);
  }
  if (get_ers_results(reply, results.logical().c_str(), expected_result) != 0) return -1;
  // The answer must refer to the message just posted. This comes before the refusal check, so the
  // error code of an answer to some other message is not reported as this one's.
  if (std::strncmp(reply->relatesTo, message_id, sizeof reply->relatesTo) != 0) return kUuidMismatch;
  // A refusal can arrive with a curl exit of 0; the message that get_ers_results requires for one
  // is what marks it here.
  if (reply->message[0] != '\0') return get_local_ers_error_code(static_cast<int32_t>(be32(reply->errorCode)));
  return 0;
}

// Encrypts whole 8-byte blocks with the service key; a length that isn't a multiple of 8 is
// refused. Each block is copied out before its result is written, so output may be the same buffer
// as the input, which ers_des_base64_encrypt makes use of.
extern "C" int ers_ecb_encrypt(const unsigned char* buffer, size_t length, unsigned char* output,
                               size_t output_size) {
  if (buffer == nullptr || output == nullptr || length % 8 != 0 || output_size < length) return -1;
  std::optional<std::string> key = service_setting("ersServiceKey");
  // The key must be exactly eight bytes, the size of a DES key. A missing, short or long one fails
  // the encryption, and a key of the wrong length is wiped before returning.
  if (!key || key->size() != 8) {
    if (key) OPENSSL_cleanse(key->data(), key->size());
    return -1;
  }
  DES_cblock block;
  std::memcpy(block, key->data(), 8);
  OPENSSL_cleanse(key->data(), key->size());
  // DES leaves the low bit of each key byte out of the encryption, so setting parity doesn't
  // change the result.
  DES_set_odd_parity(&block);
  DES_key_schedule schedule;
  DES_set_key_unchecked(&block, &schedule);
  for (size_t at = 0; at < length; at += 8) {
    DES_cblock in, out;
    std::memcpy(in, buffer + at, 8);
    DES_ecb_encrypt(&in, &out, &schedule, DES_ENCRYPT);
    std::memcpy(output + at, out, 8);
  }
  // The block holds the key and the schedule is derived from it, so both are wiped when the last
  // block is done.
  OPENSSL_cleanse(&block, sizeof block);
  OPENSSL_cleanse(&schedule, sizeof schedule);
  return 0;
}

// Encodes to base64 in lines of 64 characters, with no newline after the last. Fails without
// touching output if the text and its terminator don't fit.
extern "C" int ers_base64(const unsigned char* buffer, size_t length, char* output, size_t output_size) {
  if (buffer == nullptr || output == nullptr) return -1;
  // Each three bytes, or part of three, become four characters, and EVP_EncodeBlock adds a
  // terminator, hence the extra byte. 128 bytes give 4 * 43 = 172 characters.
  std::string plain(4 * ((length + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(plain.data()), buffer, static_cast<int>(length));
  if (n < 0) return -1;
  plain.resize(static_cast<size_t>(n));
  std::string lines;
  for (size_t at = 0; at < plain.size(); at += 64) {
    if (at != 0) lines += '\n';
    lines.append(plain, at, 64);
  }
  // The size is checked after the line breaks are in: 172 characters take two newlines, so with
  // the terminator 175 bytes are needed.
  if (lines.size() + 1 > output_size) return -1;
  std::memcpy(output, lines.c_str(), lines.size() + 1);
  return 0;
}

// Pads, encrypts and encodes the text in buffer. The padding and the ciphertext go into buffer
// itself, so it must be writable, have up to eight bytes to spare after the text, and no longer
// holds the text after success.
extern "C" int ers_des_base64_encrypt(char* buffer, size_t size, char* output, size_t output_size) {
  if (buffer == nullptr || output == nullptr) return -1;
  em_enter_fips_mode();
  const size_t n = strnlen(buffer, size);
  // The padding is 1 to 8 bytes, never 0: 5 characters get 3 bytes and 8 characters get a full
  // block of 8. The last byte can thus always be read as the padding's length.
  const size_t pad = 8 - n % 8;
  if (n + pad > size) return -1;
  auto* bytes = reinterpret_cast<unsigned char*>(buffer);
  // The bytes before the length byte are random. With a padding of 1 there are none, and the call
  // is skipped.
  if (pad > 1 && RAND_bytes(bytes + n, static_cast<int>(pad - 1)) != 1) return -1;
  bytes[n + pad - 1] = static_cast<unsigned char>(pad);
  if (ers_ecb_encrypt(bytes, n + pad, bytes, n + pad) != 0) return -1;
  return ers_base64(bytes, n + pad, output, output_size);
}

// Registers the device and stores the result. Changes are made to the local copy s until the
// service has accepted; a refusal or failed post returns before apply_ers_update, so the stored
// settings stay as they were.
extern "C" int enable_ers(int32_t mode, const char* user_id, const char* password, const char* host,
                          uint16_t port, uint32_t opt_in, const char* locale, ErsReply* reply) {
  ErsSettings s;
  if (int rc = get_ers_settings(&s)) return rc;
  if (be32(s.ersSolutionOverrideStatus) != 0) return kRemoteSupportOverridden;
  // A mode other than 0 means a registration is in place, so it has to be undone before another is
  // made.
  if (be32(s.ersMode) != 0) return kRegistered;
  if (reply == nullptr) return -1;
  const std::string name = acting_user();
  set_be32(s.ersOptin, opt_in);
  // Set before the document is built, because get_ers_reg_xml and send_ers_http_message take the
  // mode from s.
  set_be32(s.ersMode, static_cast<uint32_t>(mode));

  char secret[272] = {};
  int32_t clear_text = 0;
  const char* sent_user = nullptr;
  if (mode == ERS_MODE_DIRECT) {
    if (be32(s.ersLockDirect) != 0) return kInvalidCommand;
    // A user name equal to the password is refused as well. valid_credential rules out null first,
    // so strcmp gets two real strings.
    if (!valid_credential(user_id) || !valid_credential(password) || std::strcmp(user_id, password) == 0)
      return kBadCredentials;
    copy_text(s.ersOnlineIdoraName, sizeof s.ersOnlineIdoraName, user_id);
    // The locale is cut to five characters, the length of "en_US"; null becomes empty text.
    copy_text(s.ersLocale, sizeof s.ersLocale, std::string_view(locale != nullptr ? locale : "").substr(0, 5));
    uint32_t encryption = 0;
    get_encryption_mode_no_auth(&encryption);
    // In these two encryption modes the password goes into the document as typed and clear_text
    // has it marked so; otherwise it is encrypted first.
    if (encryption == 1 || encryption == 2) {
      copy_text(secret, sizeof secret, password);
      clear_text = 1;
    } else {
      // The encryption works in place and needs room for the padding, so the password is copied
      // into a larger buffer. 127 characters pad to 128 bytes, and their 175 bytes of base64 with
      // terminator fit in secret.
      char plain[136] = {};
      copy_text(plain, sizeof plain, password);
      int rc = ers_des_base64_encrypt(plain, sizeof plain, secret, sizeof secret);
      OPENSSL_cleanse(plain, sizeof plain);
      if (rc != 0) {
        remSupportLogger(6, "Internal error: Failed to encrypt the credentials");
        return rc;
      }
    }
    sent_user = user_id;
    // A hosting server's name and port left from earlier are cleared, so that the update below
    // stores none for direct mode.
    s.prsHostname[0] = '\0';
    s.prsPort[0] = s.prsPort[1] = 0;
  } else if (mode == ERS_MODE_PRS) {
    if (host == nullptr || !is_ers_host(host)) return kInvalidCharacter;
    copy_text(s.prsHostname, sizeof s.prsHostname, host);
    if (port == 0) return -1;
    // The port is stored high byte first, as be16 reads it: 443 becomes 0x01 and 0xBB.
    s.prsPort[0] = static_cast<uint8_t>(port >> 8);
    s.prsPort[1] = static_cast<uint8_t>(port);
    copy_text(s.ersLocale, sizeof s.ersLocale, "en_US");
  } else {
    return -1;
  }

  char message_id[37] = {};
  char* document = get_ers_reg_xml(&s, sent_user, secret, message_id, clear_text);
  // The document has its own copy by now, so this one is wiped before the result is tested.
  OPENSSL_cleanse(secret, sizeof secret);
  if (document == nullptr) {
    remSupportLogger(6, "Internal error: Failed to get Remote Support registration xml data");
    return kNoDocument;
  }
  uint32_t curl_exit = 0, http = 0;
  int rc = send_ers_http_message(&s, document, mode_path(static_cast<uint32_t>(mode)), nullptr, reply,
                                 "RegisterDeviceResult", message_id, &curl_exit, &http);
  // The text holds the password in one form or the other. It is wiped up to its terminator, so
  // this must come before free.
  OPENSSL_cleanse(document, std::strlen(document));
  std::free(document);
  // A refusal the service gave without a known code is still a refusal.
  if (rc == 0 && be32(reply->status) != 0) rc = kUnhandled;
  if (rc != 0) {
    ers_log_curl_and_interpret_error(rc, curl_exit, http, reply);
    return rc;
  }

  const time_t now = clock_now();
  set_be32(s.ersLastSuccessReg, static_cast<uint32_t>(now));
  if (mode == ERS_MODE_DIRECT) {
    struct tm tm {};
    // The next collection is set ersInterval days ahead at the same minute. mktime normalises a
    // day past the month's end: 30 January plus 7 is day 37, which becomes 6 February.
    localtime_r(&now, &tm);
    tm.tm_sec = 0;
    tm.tm_mday += static_cast<int>(be32(s.ersInterval));
    set_be32(s.ersNextScheduledDataCollection, static_cast<uint32_t>(mktime(&tm)));
  }
  // Set after the post and not before: with ersEnabled set, get_ers_header would have put
  // authentication elements into the registration.
  set_be32(s.ersEnabled, 1);
  copy_text(s.ersToken, sizeof s.ersToken, field_text(reply->token, sizeof reply->token));
  copy_text(s.ersGdid, sizeof s.ersGdid, field_text(reply->gdid, sizeof reply->gdid));
  SettingsUpdate update;
  // The changes are gathered first and stored through one call. Token and GDID go in together,
  // since a later unregister request needs both.
  update.set("ersEnabled", "1")
      .set_int("ersOptin", static_cast<int>(opt_in))
      .set_int("ersMode", mode)
      .set("prsHostname", field_text(s.prsHostname, sizeof s.prsHostname))
      .set_int("prsPort", mode == ERS_MODE_PRS ? port : 0)
      .set("ersToken", field_text(s.ersToken, sizeof s.ersToken))
      .set("ersGdid", field_text(s.ersGdid, sizeof s.ersGdid))
      .set("ersLastSuccessReg", std::to_string(static_cast<int32_t>(be32(s.ersLastSuccessReg))))
      .set("ersLastTestAlertErrorStr", "")
      .set("ersNextScheduledDataCollection",
           std::to_string(static_cast<int32_t>(be32(s.ersNextScheduledDataCollection))))
      .set("ersOnlineIdoraName", field_text(s.ersOnlineIdoraName, sizeof s.ersOnlineIdoraName));
  if (int failed = apply_ers_update(update)) return failed;

  remSupportLogger(6, "Remote Support is enabled by user %s", name.c_str());
  // The first data collection and the cron update below belong to direct mode alone.
  if (mode == ERS_MODE_PRS) return 0;
  remSupportLogger(6, "Performing data collection operation on successful registration operation");
  // From here on the registration is stored, so a failure is logged and the call still returns 0.
  if (send_ers_datacollection(0) != 0)
    remSupportLogger(3, "Failed to send Remote Support data collection after registration");
  if (run_cron_update() != 0) remSupportLogger(5, "Unable to run /usr/sbin/cron -update\n");
  return 0;
}

// Tells the service and resets the local state. The reset runs whatever became of the request, so
// an unreachable service can't keep the feature enabled on the device; the result then says that
// the service didn't process it.
extern "C" int disable_ers(ErsReply* reply) {
  int ok = authorize_ers();
  // Here 1 is the answer that lets the caller go on; any other value is returned unchanged.
  if (ok != 1) return ok;
  if (reply == nullptr) return -1;
  const std::string name = acting_user();
  ErsSettings s;
  get_ers_settings_noauth(&s);
  if (be32(s.ersSolutionOverrideStatus) != 0) return kRemoteSupportOverridden;

  // The reply serves first as the holder of the stored token and GDID that get_ers_unreg_xml puts
  // in the document, and afterwards for the service's answer.
  std::memset(reply, 0, sizeof *reply);
  get_ers_token_gdid_from_fs(reply);
  char message_id[37] = {};
  char* document = get_ers_unreg_xml(reply, message_id);
  int rc;
  if (document == nullptr) {
    // Nothing reached the service: the state is reset all the same, and the
    // caller learns that the service was not told.
    remSupportLogger(6, "Internal error: Failed to get Remote Support Un-registration xml data");
    rc = kNoDocument;
  } else {
    // The identifiers are in the document by now. Clearing them keeps the old registration from
    // being taken for part of the answer.
    std::memset(reply, 0, sizeof *reply);
    set_be32(s.ersMaintenanceMode, 0);
    set_be32(s.ersMaintenanceInterval, 0);
    uint32_t curl_exit = 0, http = 0;
    rc = send_ers_http_message(&s, document, mode_path(be32(s.ersMode)), nullptr, reply,
                               "UnregisterDeviceResult", message_id, &curl_exit, &http);
    std::free(document);
    // kRemoteSupportDisabled means nothing was posted, so there is no curl or service error to
    // log.
    if (rc != 0 && rc != kRemoteSupportDisabled)
      ers_log_curl_and_interpret_error(rc, curl_exit, http, reply);
  }
  // Runs before rc is judged, so the early returns below can't skip it.
  int reset = update_data_for_disable_remote_support(&s, reply, name.c_str(), 1);
  if (rc != 0) {
    // A failed reset is reported ahead of the service's error. Other failures of the request are
    // returned as the single code kUnregNotProcessed, their detail having gone to the log.
    if (reset != 0) return reset;
    if (rc == kRemoteSupportDisabled) return rc;
    remSupportLogger(6, "%s", find_error_text(kUnregNotProcessed));
    return kUnregNotProcessed;
  }
  if (reset != 0) return reset;
  remSupportLogger(6, "Remote Support is disabled by user %s", name.c_str());
  return 0;
}
