// The partner's events against the stand-in: what subscribing, waiting and
// ending send, and the record each fetched event becomes.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/peer/partner_fixture.hpp"
#include "zor_core.h"

namespace {

using namespace peertest;

using Fill = std::function<void(struct soap*, _vekr__getEventResponse&)>;

Fill numeric(_vekr__eventType code, int value) {
  return [=](struct soap*, _vekr__getEventResponse& r) {
    r.eventInfo.event = code;
    r.eventInfo.queueSize = 3;
    r.eventInfo.__union_data = SOAP_UNION__vekr__data_numValue;
    r.eventInfo.data.numValue = value;
  };
}

bool all_zero(const void* p, size_t n) {
  const auto* b = static_cast<const uint8_t*>(p);
  for (size_t i = 0; i < n; ++i)
    if (b[i] != 0) return false;
  return true;
}

const std::string kIdentity = "gid-0-uid-0-";

TEST_F(PartnerTest, EventsArriveInTurnInOneRecord) {
  struct Case {
    const char* name;
    Fill fill;
    int32_t code;
    uint8_t payload;
  } cases[] = {
      {"progress", numeric(_vekr__eventType__EVENT_FLASH_PROGRESS, 57), 4611, 57},
      {"low byte only", numeric(_vekr__eventType__EVENT_FLASH_PROGRESS, 300), 4611, 44},
      {"started drops its payload", numeric(_vekr__eventType__EVENT_FLASH_STARTED, 99), 4610, 0},
      {"reboot", numeric(_vekr__eventType__EVENT_KREL_REBOOT, 3), 4118, 3},
      {"pending", numeric(_vekr__eventType__EVENT_FLASH_PENDING, 1), 4609, 1},
      {"complete", numeric(_vekr__eventType__EVENT_FLASH_COMPLETE, 100), 4612, 100},
      {"other code", numeric(_vekr__eventType__EVENT_SYSLOG_CLEARED, 5), 4099, 0},
      {"text payload has no number",
       [](struct soap* s, _vekr__getEventResponse& r) {
         r.eventInfo.event = _vekr__eventType__EVENT_FLASH_PROGRESS;
         r.eventInfo.__union_data = SOAP_UNION__vekr__data_string;
         r.eventInfo.data.string = soap_strdup(s, "57");
       },
       4611, 0},
  };
  std::vector<Fill> fills;
  for (const auto& c : cases) fills.push_back(c.fill);
  partner.respond_in_turn<_vekr__getEventResponse>("getEvent", fills);
  partner.respond<_vekr__eventPid>("subscribeForEvents", [](struct soap*, auto& r) { r.pid = 31; });
  partner.start();

  EmEventRegistration reg{};
  reg.fd = -1;
  ASSERT_EQ(remote_em_register(&reg), 0);
  EXPECT_EQ(reg.fd, 31);
  EXPECT_EQ(reg.event, nullptr);  // only a wait sets it

  const EmEventRecord* first = nullptr;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(remote_em_wait_for_event(&reg), 0);
    ASSERT_NE(reg.event, nullptr);
    if (first == nullptr) first = reg.event;
    EXPECT_EQ(reg.event, first);  // every wait overwrites the one record
    EXPECT_EQ(reg.event->length, 49);
    EXPECT_EQ(reg.event->code, c.code);
    EXPECT_EQ(reg.event->location, 0);
    EXPECT_TRUE(all_zero(reinterpret_cast<const uint8_t*>(reg.event) + 12, 36));
    EXPECT_EQ(reg.event->payload[0], c.payload);
    EXPECT_TRUE(all_zero(reg.event->payload + 1, 64));
  }
  // The queue is empty: the wait fails and leaves the record cleared.
  EXPECT_EQ(remote_em_wait_for_event(&reg), kCallFailed);
  EXPECT_EQ(reg.event, first);
  EXPECT_TRUE(all_zero(reg.event, EM_EVENT_HEADER_SIZE + 64));
  EXPECT_EQ(reg.fd, 31);

  auto requests = partner.requests();
  ASSERT_EQ(requests.size(), std::size(cases) + 2);
  EXPECT_EQ(requests[0].op, "subscribeForEvents");
  EXPECT_EQ(requests[0].body, body("subscribeForEvents", {}));
  for (size_t i = 1; i < requests.size(); ++i) {
    EXPECT_EQ(requests[i].op, "getEvent");
    EXPECT_EQ(requests[i].body, body("getEvent", {"<vekr:pid>31</vekr:pid>",
                                                  "<vekr:waitTilEventHappens>true</vekr:waitTilEventHappens>",
                                                  "<vekr:lcdEvents>true</vekr:lcdEvents>"}));
  }
  for (const auto& r : requests) EXPECT_EQ(r.session_key, kIdentity) << r.op;
}

TEST_F(PartnerTest, EndingTheSubscriptionNamesIt) {
  partner.start();
  EmEventRegistration reg{};
  reg.fd = 31;
  EXPECT_EQ(remote_em_deregister(&reg), 0);
  auto r = only_request();
  EXPECT_EQ(r.op, "unSubscribeForEvents");
  EXPECT_EQ(r.body, body("unSubscribeForEvents", {"<vekr:pid>31</vekr:pid>"}));
  EXPECT_EQ(r.session_key, kIdentity);
}

// A refused call returns the partner's code; a failed registration keeps
// the caller's id.
TEST_F(PartnerTest, RefusedEventCallsKeepTheRegistration) {
  partner.fail("subscribeForEvents", 0xCCC1F);
  partner.fail("unSubscribeForEvents", 0xCCC2A);
  partner.fail("getEvent", 0xCCC5E);
  partner.start();
  EmEventRegistration reg{};
  reg.fd = 42;
  EXPECT_EQ(remote_em_register(&reg), 0xCCC1F);
  EXPECT_EQ(reg.fd, 42);
  EXPECT_EQ(reg.event, nullptr);
  EXPECT_EQ(remote_em_deregister(&reg), 0xCCC2A);
  EXPECT_EQ(remote_em_wait_for_event(&reg), 0xCCC5E);
  ASSERT_NE(reg.event, nullptr);
  EXPECT_EQ(reg.event->code, 0);
  EXPECT_TRUE(all_zero(reg.event, EM_EVENT_HEADER_SIZE + 64));
  EXPECT_EQ(reg.fd, 42);

  // Without a registration nothing is asked.
  EXPECT_EQ(remote_em_register(nullptr), -1);
  EXPECT_EQ(remote_em_wait_for_event(nullptr), -1);
  EXPECT_EQ(remote_em_deregister(nullptr), -1);
  EXPECT_EQ(partner.requests().size(), 3u);
}

}  // namespace
