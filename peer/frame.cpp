// The peer call frame: contexts, the identity header, endpoints, fault
// interpretation and the conversions every answer translation shares.
#include "peer/frame.hpp"

#include <arpa/inet.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstring>

#include "core/codes.hpp"
#include "zor_access.h"
#include "zor_maintenance.h"

namespace zor::peer {
namespace {

constexpr const char* kBay2Endpoint = "http://169.254.255.2:9910";
constexpr const char* kBay2FileEndpoint = "http://169.254.0.2:9911";
constexpr const char* kBay1Endpoint = "http://169.254.255.1:9910";
constexpr const char* kBay1FileEndpoint = "http://169.254.0.1:9911";

// Written only at context creation and only with the values this module's
// bay gives, so concurrent calls always read the same endpoint.
std::atomic<const char*> g_partner{kBay2Endpoint};
std::atomic<const char*> g_partner_file{kBay2FileEndpoint};

constexpr int kUnclassedTimeout = 5;
constexpr size_t kTokenSize = 1024;
constexpr uid_t kFirstSsoUid = 4000, kLastSsoUid = 4999;

int timeout_of(int timeout_class) {
  return timeout_class == 0 ? kUnclassedTimeout : timeout_class * 30 + 3;
}

// The real ids, unless a root process acts for a saved session user (a
// saved uid above 3999 or gid above 4999): then the saved ids.
void caller_ids(unsigned& uid, unsigned& gid) {
  uid_t ruid = 0, euid = 0, suid = 0;
  gid_t rgid = 0, egid = 0, sgid = 0;
  getresuid(&ruid, &euid, &suid);
  getresgid(&rgid, &egid, &sgid);
  uid = ruid;
  gid = rgid;
  if ((ruid == 0 || rgid == 0) && (suid > 3999u || sgid > 4999u)) {
    uid = suid;
    gid = sgid;
  }
}

// A single-sign-on name that would end its field early can forge the
// fields after it; such a pair is not sent.
bool field_safe(const char* text) { return std::strchr(text, ':') == nullptr; }

}  // namespace

const char* partner_endpoint() { return g_partner.load(std::memory_order_relaxed); }
const char* partner_file_endpoint() { return g_partner_file.load(std::memory_order_relaxed); }
const char* own_endpoint() { return "http://127.0.0.1:9910"; }

bool is_ip_literal(const char* address) {
  if (address == nullptr || *address == '\0') return false;
  unsigned char bytes[16];
  return inet_pton(AF_INET, address, bytes) == 1 || inet_pton(AF_INET6, address, bytes) == 1;
}

std::string endpoint_of(const char* address, int port) {
  if (!is_ip_literal(address)) return {};
  const bool v6 = std::strchr(address, ':') != nullptr;
  return std::string("http://") + (v6 ? "[" : "") + address + (v6 ? "]" : "") + ":" +
         std::to_string(port);
}

std::string identity_token() {
  unsigned uid = 0, gid = 0;
  caller_ids(uid, gid);
  char token[kTokenSize];
  const char* un = em_session_get_dravo_un();
  const char* zo = em_session_get_dravo_zo();
  if (un == nullptr) un = "";
  if (zo == nullptr) zo = "";
  if (uid >= kFirstSsoUid && uid <= kLastSsoUid && field_safe(un) && field_safe(zo))
    std::snprintf(token, sizeof token, "gid-%d-uid-%d-:UN:%s:ZO:%s:", static_cast<int>(gid),
                  static_cast<int>(uid), un, zo);
  else
    std::snprintf(token, sizeof token, "gid-%d-uid-%d-", static_cast<int>(gid),
                  static_cast<int>(uid));
  return token;
}

int add_identity(struct soap* soap) {
  if (soap == nullptr) return kLocalFailure;
  auto* header = static_cast<SOAP_ENV__Header*>(soap_malloc(soap, sizeof(SOAP_ENV__Header)));
  auto* security = static_cast<_wsse__Security*>(soap_malloc(soap, sizeof(_wsse__Security)));
  auto* token = static_cast<_vekr__VekrSessionKeyToken*>(
      soap_malloc(soap, sizeof(_vekr__VekrSessionKeyToken)));
  if (header == nullptr || security == nullptr || token == nullptr) return kLocalFailure;
  soap_default_SOAP_ENV__Header(soap, header);
  soap_default__wsse__Security(soap, security);
  soap_default__vekr__VekrSessionKeyToken(soap, token);
  token->krelSessionKey = soap_strdup(soap, identity_token().c_str());
  if (token->krelSessionKey == nullptr) return kLocalFailure;
  token->wsu__Id = nullptr;
  security->vekr__VekrSessionKeyToken = token;
  header->wsse__Security = security;
  soap->header = header;
  return 0;
}

const char* extra_item(const struct _vekr__extraData* items, int count, const char* name) {
  const char* found = nullptr;
  for (int i = 0; items != nullptr && i < count; ++i)
    if (items[i].name != nullptr && std::strcmp(items[i].name, name) == 0) found = items[i].__item;
  return found;
}

uint32_t leading_number(const char* text) {
  uint64_t value = 0;
  for (const char* p = text; p != nullptr && *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + static_cast<uint64_t>(*p - '0');
    if (value > UINT32_MAX) return UINT32_MAX;
  }
  return static_cast<uint32_t>(value);
}

}  // namespace zor::peer

using namespace zor::peer;

extern "C" {

struct soap* peer_soap_new(int timeout_class) {
  struct soap* soap = soap_new1(SOAP_XML_INDENT);
  if (soap == nullptr) return nullptr;
  soap_set_namespaces(soap, namespaces);
  const int timeout = timeout_of(timeout_class);
  soap->recv_timeout = timeout;
  soap->send_timeout = timeout;
  // Left at the runtime's default, a short class could hang for minutes on
  // a partner that does not answer the connection.
  soap->connect_timeout = timeout;
  if (get_em_id() == 2) {
    g_partner.store(kBay1Endpoint, std::memory_order_relaxed);
    g_partner_file.store(kBay1FileEndpoint, std::memory_order_relaxed);
  }
  if (timeout_class != 0 && add_identity(soap) != 0) {
    cleanSoap(soap);
    std::free(soap);
    return nullptr;
  }
  return soap;
}

void cleanSoap(struct soap* soap) {
  if (soap == nullptr) return;
  soap_delete(soap, nullptr);
  soap_end(soap);
  soap_done(soap);
}

int parseSoapFaultError(struct soap* soap, int result) {
  (void)result;
  if (soap == nullptr) return kCallFailed;
  const SOAP_ENV__Fault* fault = soap->fault;
  const SOAP_ENV__Detail* detail = fault != nullptr ? fault->SOAP_ENV__Detail : nullptr;
  if (detail != nullptr && detail->__type == SOAP_TYPE__vekr__faultInfo && detail->fault != nullptr) {
    const auto* info = static_cast<const _vekr__faultInfo*>(detail->fault);
    int value = 0;
    if (info->errorCode != nullptr) {
      value = static_cast<int>(leading_number(info->errorCode));
      if (value != 0 && (info->errorType == _vekr__errorType__USER_REQUEST ||
          info->errorType == _vekr__errorType__KREL))
        value += zor::kCodeBase;
    } else {
      unsigned internal = 0;
      if (info->internalErrorCode != nullptr &&
          std::sscanf(info->internalErrorCode, "0x%X", &internal) == 1)
        value = static_cast<int>(internal);
    }
    // A fault is a failure whatever its detail says.
    return value != 0 ? value : kCallFailed;
  }
  const char** reason = soap_faultstring(soap);
  const char* text = reason != nullptr ? *reason : nullptr;
  if (text != nullptr && std::strncmp(text, "Method", 6) == 0 &&
      std::strstr(text, " not implemented: method name or namespace not recognized") != nullptr)
    return zor::kOtherKrelTooOld;
  return kCallFailed;
}

void copy_soap_string(char* field, const char* text, size_t n) {
  if (field == nullptr || n == 0) return;
  if (text == nullptr || *text == '\0') {
    std::memset(field, 0, n);
    return;
  }
  std::strncpy(field, text, n);
  if (n >= 2) field[n - 1] = '\0';
}

void translateVersionNo(uint32_t* version, const char* text) {
  if (version == nullptr) return;
  *version = 0;
  if (text == nullptr || std::strlen(text) < 3) return;
  const char* dot = std::strchr(text, '.');
  if (dot == nullptr) return;
  *version = (leading_number(text) << 8) + leading_number(dot + 1);
}

void translate_cert_info(CertificateInfoRecord* info, const struct _vekr__x509CertificateInfo* c) {
  if (info == nullptr) return;
  std::memset(info, 0, sizeof *info);
  if (c == nullptr) return;
  info->version = c->certificateVersion;
  copy_text(info->validFrom, c->validFrom);
  copy_text(info->validTo, c->validTo);
  copy_text(info->issuerOrganization, c->issuerOrganization);
  copy_text(info->issuerOrganizationalUnit, c->issuerOrganizationalUnit);
  copy_text(info->issuerCommonName, c->issuerCommonName);
  copy_text(info->subjectOrganization, c->subjectOrganization);
  copy_text(info->subjectOrganizationalUnit, c->subjectOrganizationalUnit);
  copy_text(info->subjectCommonName, c->subjectCommonName);
  copy_text(info->serialNumber, c->serialNumber);
  info->extensionCount = c->extensionCount;
  copy_text(info->md5Fingerprint, c->md5Fingerprint);
  copy_text(info->sha1Fingerprint, c->sha1Fingerprint);
  copy_text(info->algorithm, extra_item(c->extraData, c->__sizeextraData, "algorithm"));
  info->keyStrength =
      static_cast<int32_t>(leading_number(extra_item(c->extraData, c->__sizeextraData, "keyStrength")));
}

void translate_cert_info_ex(CertificateInfoRecord* info, CertificateDataRecord* data,
                            const struct _vekr__getSslCertificateInfoExResponse* response) {
  if (data != nullptr) std::memset(data, 0, sizeof *data);
  translate_cert_info(info, response != nullptr ? &response->sslCertificateInfo : nullptr);
  if (data == nullptr || response == nullptr) return;
  const _vekr__x509CertificateDataEx& d = response->certData;
  copy_text(data->subjectCommonName, d.subjectCommonName);
  copy_text(data->subjectAlternativeName, d.subjectAlternativeName);
  copy_text(data->organizationName, d.organizationName);
  copy_text(data->cityOrLocality, d.cityOrLocality);
  copy_text(data->stateOrProvince, d.stateOrProvince);
  copy_text(data->country, d.country);
  copy_text(data->organizationalUnit, d.organizationalUnit);
  copy_text(data->contactPerson, d.contactPerson);
  copy_text(data->emailAddress, d.emailAddress);
  copy_text(data->surname, d.surname);
  copy_text(data->givenName, d.givenName);
  copy_text(data->initials, d.initials);
  copy_text(data->dnQualifier, d.dnQualifier);
  copy_text(data->challengePassword, d.challengePassword);
  copy_text(data->unstructuredName, d.unstructuredName);
}

}  // extern "C"
