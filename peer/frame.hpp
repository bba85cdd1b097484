// The frame every call to a module's management service goes through: one
// context per call with its time-out class and the caller's identity, the
// endpoints, and the conversions the translations of answers share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "schema/generated.hpp"
#include "zor_peer.h"

namespace zor::peer {

// Every call uses the empty SOAP action.
inline constexpr const char* kAction = "";

inline constexpr int kCallFailed = 0xCCC92;      // "An error occurred while communicating with the other Krel."
inline constexpr int kLocalFailure = -1;         // a local allocation failed

inline constexpr int kPartnerPort = 9910;
inline constexpr int kPartnerFilePort = 9911;
inline constexpr int kElinkPort = 9912;

// The partner's SOAP and file service URLs: those of bay 2 until a context
// is made in a process of the module in bay 2, those of bay 1 from then on.
const char* partner_endpoint();
const char* partner_file_endpoint();
// This module's own service on the loopback host.
const char* own_endpoint();

// 1 for a numeric IPv4 or IPv6 address text (no host name, no port).
bool is_ip_literal(const char* address);
// The URL of the service on port of an address that is an IP literal
// ("http://192.0.2.7:9912", "http://[2001:db8::7]:9912"); empty for anything
// else, so text from a file or an answer never becomes a host name or path.
std::string endpoint_of(const char* address, int port = kElinkPort);

// Puts the caller's identity into the security header of a context that
// does not have one yet (a class-0 context whose operation lets the header
// travel). 0, or kLocalFailure when it cannot be allocated.
int add_identity(struct soap* soap);
// The identity token of the calling process (what the header carries).
std::string identity_token();

// One call's context: made by peer_soap_new, released by cleanSoap and
// freed on destruction. Everything of the answer lives in it, so a
// translation copies what it keeps before the call ends.
class Call {
 public:
  explicit Call(int timeout_class) : soap_(peer_soap_new(timeout_class)) {}
  ~Call() {
    if (soap_ != nullptr) {
      cleanSoap(soap_);
      std::free(soap_);
    }
  }
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;

  explicit operator bool() const { return soap_ != nullptr; }
  struct soap* get() const { return soap_; }
  operator struct soap*() const { return soap_; }

  // 0 for a stub result of 0, else the library code of the failed call.
  int result(int stub_result) const {
    return stub_result == SOAP_OK ? 0 : parseSoapFaultError(soap_, stub_result);
  }

 private:
  struct soap* soap_;
};

// The endpoint argument of run() for the partner's SOAP service: read once
// the context exists, since making it may move the partner's endpoints.
inline constexpr const char* kPartnerService = nullptr;

// One whole call on a fresh context of the class: stub(soap, endpoint,
// &response) and, on success, done(response) while the context lives.
// 0, the failure's code, or kLocalFailure when no context can be made.
template <typename Response, typename Stub, typename Done>
int run(int timeout_class, const char* endpoint, Stub&& stub, Done&& done) {
  Call call(timeout_class);
  if (!call) return kLocalFailure;
  Response response;
  const char* to = endpoint != kPartnerService ? endpoint : partner_endpoint();
  const int rc = call.result(stub(call.get(), to, &response));
  if (rc == 0) done(response);
  return rc;
}
template <typename Response, typename Stub>
int run(int timeout_class, const char* endpoint, Stub&& stub) {
  return run<Response>(timeout_class, endpoint, stub, [](Response&) {});
}

// The stubs take request texts as char *; they only read them.
inline char* text(const char* s) { return const_cast<char*>(s); }

// The text of the extraData item of that exact name (the later of two
// wins), or nullptr.
const char* extra_item(const struct _vekr__extraData* items, int count, const char* name);
// The leading decimal number of a text (0 for none or nullptr), saturated.
uint32_t leading_number(const char* text);

template <size_t N>
void copy_text(char (&field)[N], const char* text) {
  copy_soap_string(field, text, N);
}

}  // namespace zor::peer
