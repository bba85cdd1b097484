// The partner's events: subscribing, fetching one event at a time as the
// library's own event record, and ending the subscription.
#include <cstring>

#include "peer/frame.hpp"
#include "zor_core.h"

namespace {

using namespace zor::peer;

constexpr int kClass = 1;
constexpr int32_t kTranslatedLength = EM_EVENT_HEADER_SIZE + 1;

// The last partner event of the process. A whole record, so a caller that
// reads the pointer as one never reads past it.
EmEventRecord last_event;

bool keeps_payload(int32_t code) {
  return code == EVENT_KREL_REBOOT || code == EVENT_FLASH_PENDING || code == EVENT_FLASH_PROGRESS ||
         code == EVENT_FLASH_COMPLETE;
}

}  // namespace

extern "C" {

void translateEvent(EmEventRecord* record, const _vekr__eventInfo* info) {
  std::memset(record, 0, static_cast<size_t>(kTranslatedLength));
  record->length = kTranslatedLength;
  record->code = static_cast<int32_t>(info->event);
  // Only a numeric payload has a number to take the byte from; any other
  // choice of the union would be read as bits of a pointer.
  if (keeps_payload(record->code) && info->__union_data == SOAP_UNION__vekr__data_numValue)
    record->payload[0] = static_cast<uint8_t>(info->data.numValue);
}

int remote_em_register(EmEventRegistration* registration) {
  if (registration == nullptr) return kLocalFailure;
  return run<_vekr__eventPid>(
      kClass, kPartnerService,
      [](struct soap* s, const char* ep, auto* r) {
        return soap_call_vekr__subscribeForEvents(s, ep, kAction, r);
      },
      [registration](auto& r) { registration->fd = r.pid; });
}

int remote_em_wait_for_event(EmEventRegistration* registration) {
  if (registration == nullptr) return kLocalFailure;
  return run<_vekr__getEventResponse>(
      kClass, kPartnerService,
      [registration](struct soap* s, const char* ep, auto* r) {
        // Cleared before asking, so a failed wait leaves no earlier event.
        std::memset(&last_event, 0, sizeof last_event);
        registration->event = &last_event;
        return soap_call_vekr__getEvent(s, ep, kAction, registration->fd, xsd__boolean__true_,
                                        xsd__boolean__true_, r);
      },
      [](auto& r) { translateEvent(&last_event, &r.eventInfo); });
}

int remote_em_deregister(EmEventRegistration* registration) {
  if (registration == nullptr) return kLocalFailure;
  const int pid = registration->fd;
  return run<_vekr__unSubscribeForEventsResponse>(
      kClass, kPartnerService, [pid](struct soap* s, const char* ep, auto* r) {
        return soap_call_vekr__unSubscribeForEvents(s, ep, kAction, pid, r);
      });
}

}  // extern "C"
