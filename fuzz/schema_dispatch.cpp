// The whole-schema reader, lax and strict, over any partner answer: an
// element of any theme (its records, its responses, the built-in types it
// names) that reads writes back through the whole-schema writer as XML
// that a lax reader takes again, as the same type, to a record that writes
// back to the same XML. (A strict reader takes an empty element as
// defaults, whose null members are then left out of what is written: only
// a lax reader must take every record written; calendar times before 1970
// do not come back, as the interface has them.)
#include <cctype>
#include <string>

#include "fuzz/fuzz_support.hpp"
#include "schema/generated.hpp"
#include "testbed/soap_service_io.hpp"

namespace {

// Whether the XML holds a calendar time before 1970: the interface writes
// the year 1 as "1-..." and reads it back as 1970, as soap_records notes.
bool early_time(const std::string& xml) {
  for (size_t at = xml.find('>'); at != std::string::npos; at = xml.find('>', at + 1)) {
    size_t p = at + 1;
    bool negative = p < xml.size() && xml[p] == '-';
    if (negative) ++p;
    size_t digits = p;
    while (digits < xml.size() && std::isdigit(static_cast<unsigned char>(xml[digits]))) ++digits;
    if (digits == p || digits - p > 9 || xml.compare(digits, 1, "-") != 0) continue;
    const std::string rest = xml.substr(digits, 7);  // "-MM-DDT"
    if (rest.size() < 7 || rest[3] != '-' || rest[6] != 'T') continue;
    if (negative || std::stol(xml.substr(p, digits - p)) < 1970) return true;
  }
  return false;
}

// The element read through the dispatch written back, or false when
// nothing was read.
bool read_and_write(soap_mode mode, const std::string& xml, int& type, std::string& written) {
  testbed::SoapMemory in(mode);
  in.begin_read(xml);
  type = 0;
  void* record = soap_getelement(in, nullptr, &type);
  if (record == nullptr) return false;
  testbed::SoapMemory out;
  written = out.write([&](struct soap* s) { soap_putelement(s, record, "vekr:item", 0, type); });
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 20000) return 0;
  soap_mode mode = data[0] & 1 ? SOAP_XML_STRICT : SOAP_IO_DEFAULT;
  std::string xml(reinterpret_cast<const char*>(data + 1), size - 1);
  int type = 0, again = 0;
  std::string once, twice;
  if (!read_and_write(mode, xml, type, once) || early_time(once)) return 0;
  // Binary data read without its content writes no element, as the schema
  // rules for a null __ptr.
  if (once.empty() && type == SOAP_TYPE_xsd__base64Binary_) return 0;
  if (!read_and_write(SOAP_IO_DEFAULT, once, again, twice)) {
    std::fprintf(stderr, "type %d wrote what reads as nothing:\n%s\n", type, once.c_str());
    FUZZ_CHECK(false);
  }
  FUZZ_CHECK(again == type);
  if (twice != once) std::fprintf(stderr, "type %d:\n%s\n%s\n", type, once.c_str(), twice.c_str());
  FUZZ_CHECK(twice == once);
  return 0;
}
