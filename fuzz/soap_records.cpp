// SOAP record readers of each schema theme, lax and strict: whatever a
// reader takes writes back as XML that a lax reader takes again, to a
// record that writes back to the same XML. (A strict reader takes an empty
// element as defaults, whose null members are then left out of what is
// written: only a lax reader must take every record written.)
#include <string>

#include "fuzz/fuzz_support.hpp"
#include "schema/generated.hpp"
#include "testbed/soap_service_io.hpp"

namespace {

struct Codec {
  const char* tag;
  void* (*read)(struct soap*, const char*);
  int (*write)(struct soap*, const char*, const void*);
};

template <typename T, T* (*In)(struct soap*, const char*, T*, const char*),
          int (*Out)(struct soap*, const char*, int, const T*, const char*)>
constexpr Codec codec(const char* tag) {
  return Codec{tag, [](struct soap* s, const char* t) -> void* { return In(s, t, nullptr, ""); },
               [](struct soap* s, const char* t, const void* r) {
                 return Out(s, t, -1, static_cast<const T*>(r), "");
               }};
}

#define CODEC(T) codec<T, soap_in_##T, soap_out_##T>

// The shared core's records, then the blade theme's, then the power,
// cooling and interconnect theme's, then the enclosure and module theme's
// that the peer client reads from partner answers (new themes append, so
// that the seeds keep their records). Records holding a calendar time are
// left out: the year 1 is written as "1-..." and read back as 1970, as the
// interface has it.
const Codec kCodecs[] = {
    CODEC(_vekr__bayArray)("vekr:bayArray"),
    CODEC(_vekr__enclosureBaysSelection)("vekr:enclosureBaysSelection"),
    CODEC(_vekr__syslog)("vekr:syslog"),
    CODEC(_vekr__diagnosticChecks)("vekr:diagnosticChecks"),
    CODEC(_vekr__faultInfo)("vekr:faultInfo"),
    CODEC(_vekr__bladeInfo)("vekr:bladeInfo"),
    CODEC(_vekr__bladeStatus)("vekr:bladeStatus"),
    CODEC(_vekr__bladeMpEv)("vekr:bladeMpEv"),
    CODEC(_vekr__bladeMezzInfoEx)("vekr:bladeMezzInfoEx"),
    CODEC(_vekr__enclosurePowerRecords)("vekr:enclosurePowerRecords"),
    CODEC(_vekr__enclosurePowerSummary)("vekr:enclosurePowerSummary"),
    CODEC(_vekr__interconnectTrayPortMap)("vekr:interconnectTrayPortMap"),
    CODEC(_vekr__powerCapConfigInfo)("vekr:powerCapConfigInfo"),
    CODEC(_vekr__krelInfo)("vekr:krelInfo"),
    CODEC(_vekr__krelStatus)("vekr:krelStatus"),
    CODEC(_vekr__lcdStatus)("vekr:lcdStatus"),
    CODEC(_vekr__krelSysInfo)("vekr:krelSysInfo"),
    CODEC(_vekr__enclosureInfo)("vekr:enclosureInfo"),
    CODEC(_vekr__powerdelaySettings)("vekr:powerdelaySettings"),
    CODEC(_vekr__encLink2)("vekr:encLink2"),
    CODEC(_vekr__rackTopology)("vekr:rackTopology"),
    CODEC(_vekr__getQnmIpv6UrlListResponse)("vekr:getQnmIpv6UrlListResponse"),
    CODEC(_vekr__domainInfo)("vekr:domainInfo"),
};

// The record read from xml written back, or false when it did not read.
bool read_and_write(const Codec& c, soap_mode mode, const std::string& xml, std::string& written) {
  testbed::SoapMemory in(mode);
  in.begin_read(xml);
  void* record = c.read(in, c.tag);
  if (record == nullptr) return false;
  testbed::SoapMemory out;
  written = out.write([&](struct soap* s) { c.write(s, c.tag, record); });
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 20000) return 0;
  const Codec& c = kCodecs[(data[0] >> 1) % (sizeof kCodecs / sizeof kCodecs[0])];
  soap_mode mode = data[0] & 1 ? SOAP_XML_STRICT : SOAP_IO_DEFAULT;
  std::string xml(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string once, twice;
  if (!read_and_write(c, mode, xml, once)) return 0;
  FUZZ_CHECK(read_and_write(c, SOAP_IO_DEFAULT, once, twice));
  FUZZ_CHECK(twice == once);
  return 0;
}
