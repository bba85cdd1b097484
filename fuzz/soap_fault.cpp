// The SOAP fault reader, SOAP 1.1 and 1.2, lax and strict: a fault it takes
// with a typed detail (or none) writes back as a fault that reads again to
// the same code, subcode, reason and detail.
#include <cstring>
#include <regex>
#include <string>

#include "fuzz/fuzz_support.hpp"
#include "schema/generated.hpp"
#include "testbed/soap_service_io.hpp"

namespace {

// A qualified name whose prefix the namespace table declares: the runtime
// rewrites any other text it finds in a code.
bool qname(const std::string& t) {
  static const std::regex name("([A-Za-z_][A-Za-z0-9_.-]*):[A-Za-z_][A-Za-z0-9_.-]*");
  std::smatch m;
  if (!std::regex_match(t, m, name)) return false;
  for (const struct Namespace* ns = namespaces; ns->id != nullptr; ++ns)
    if (m[1] == ns->id) return true;
  return false;
}

std::string text_of(const char** cell) { return cell && *cell ? *cell : "<null>"; }

struct Seen {
  std::string code, subcode, reason;
  std::string detail;  // literal parts
  int type = 0;
  std::string info;  // the typed detail written back
};

bool read_fault(soap_mode mode, int version, const std::string& xml, Seen& seen, std::string* written) {
  testbed::SoapMemory m(mode);
  m.begin_read(xml);
  m.get()->version = version;
  if (soap_getfault(m) != SOAP_OK || m.get()->fault == nullptr) return false;
  seen.code = text_of(soap_faultcode(m));
  seen.subcode = text_of(soap_faultsubcode(m));
  seen.reason = text_of(soap_faultstring(m));
  const SOAP_ENV__Fault* f = m.get()->fault;
  // Literal parts of either version's detail (a reader takes both).
  for (const SOAP_ENV__Detail* any : {f->detail, f->SOAP_ENV__Detail})
    if (any != nullptr && any->__any != nullptr) seen.detail += any->__any;
  const SOAP_ENV__Detail* d = version == 2 ? f->SOAP_ENV__Detail : f->detail;
  if (d != nullptr && d->fault != nullptr && d->__type == SOAP_TYPE__vekr__faultInfo) {
    seen.type = d->__type;
    testbed::SoapMemory out;
    seen.info = out.write([&](struct soap* s) {
      soap_out__vekr__faultInfo(s, "vekr:faultInfo", -1, static_cast<const _vekr__faultInfo*>(d->fault), "");
    });
  }
  if (written != nullptr) {
    testbed::SoapMemory out;
    out.get()->version = version;
    out.get()->fault = m.get()->fault;
    // As sent, declarations and all: the text of a field may look like one.
    out.begin_write();
    soap_putfault(out);
    *written = out.end_write();
    out.get()->fault = nullptr;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 20000) return 0;
  soap_mode mode = data[0] & 1 ? SOAP_XML_STRICT : SOAP_IO_DEFAULT;
  int version = data[0] & 2 ? 1 : 2;
  std::string xml(reinterpret_cast<const char*>(data + 1), size - 1);
  Seen first, second;
  std::string written;
  if (!read_fault(mode, version, xml, first, &written)) return 0;
  // A literal detail is written back as it came: whatever a lax reader let
  // through (a cut element, a prefix nothing declared) stays in it, so only
  // a fault without one must read again as itself.
  bool again = read_fault(mode, version, written, second, nullptr);
  if (!first.detail.empty()) return 0;
  FUZZ_CHECK(again);
  // Codes are qualified names.
  if (qname(first.code)) FUZZ_CHECK(second.code == first.code);
  if (qname(first.subcode)) FUZZ_CHECK(second.subcode == first.subcode);
  FUZZ_CHECK(second.reason == first.reason);
  FUZZ_CHECK(second.type == first.type && second.info == first.info);
  return 0;
}
