// Remote-support service events: the classification of daemon events, the
// two stored lists and their order, maintenance mode, the crontab lines of
// the schedules and the privacy filter, checked on the file, the events and
// the lines written.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/network/network_fixture.hpp"
#include "zor_hardware.h"
#include "zor_maintenance.h"

namespace {

using network_test::be32_at;
using network_test::has;
using network_test::with;

// Baseline configuration that SetUp writes anew for each test. SaveWritesBothListsAndTheAlertState
// also builds its expected file from this text, so keys that a save does not touch have to keep
// both their place and their value.
const char* const kErsConf =
    "ersEnabled=1\nersOptin=1\nersMode=1\nersInterval=7\nersNextScheduledDataCollection=0\n"
    "ersLastSuccessServiceAlert=0\nersLastTestAlertErrorStr=\n"
    "ersNumFailedAttemptsSinceLastSuccessServiceAlert=0\nersLastTestAlertErrorCode=0\n"
    "ersServiceEvents=\nersOtherServiceEvents=\nersServiceEventsSeqCounter=1\n"
    "ersMaintenanceMode=0\nersMaintenanceInterval=0\nersMaintenanceStartTimeStamp=0\n"
    "ersMaintenanceEndTimeStamp=0\nersSolutionOverrideStatus=0\nersLockDirect=0\n";

constexpr char kUuid[] = "09F1E2D3-0000-4000-8000-0000000000AB";  // 36 characters

// The record fields read through this are four-byte arrays with the high byte first, so they are
// decoded here before being compared with plain numbers.
uint32_t be(const uint8_t (&b)[4]) { return be32_at(b, 0); }

struct ServiceEvents : network_test::NetworkTest {
  void SetUp() override {
    NetworkTest::SetUp();
    for (const char* p : {"/usr/sbin/flashput", "/usr/sbin/cron", "/usr/sbin/data_collection"})
      root.stand_in(p);
    root.write("/etc/ers.conf", kErsConf, 0600);
    // The blank after the serial is deliberate: Classification expects it to be gone from
    // deviceSerialNumber.
    enclosure("ZR00000001 ", kUuid);
    setenv("TZ", "UTC", 1);
  }
  // Replaces the answer to request 2 on the enclosure device. The record starts zeroed and each
  // copy stops one byte short of its field, so both strings stay terminated whatever their length.
  void enclosure(const char* serial, const char* uuid) {
    EnclosureInfoRecord r{};
    std::strncpy(r.serialNumber, serial, sizeof r.serialNumber - 1);
    std::strncpy(r.uuid, uuid, sizeof r.uuid - 1);
    std::vector<uint8_t> bytes(sizeof r);
    std::memcpy(bytes.data(), &r, sizeof r);
    answer("/dev/enc_req", 2, bytes);
  }
  // Changes one key in the file as it stands now, so earlier changes in the same test stay in
  // force until they are overwritten.
  void ers(const std::string& key, const std::string& value) {
    root.write("/etc/ers.conf", with(root.read("/etc/ers.conf"), key, value), 0600);
  }
  std::string ers_text() const { return root.read("/etc/ers.conf"); }
  // A daemon event with a payload of bytes set at offsets.
  static EmEventRecord event(int code, std::vector<std::pair<size_t, uint8_t>> bytes,
                             std::vector<std::pair<size_t, uint32_t>> words = {}) {
    // Bytes not listed stay zero. Words are copied in the host's byte order after the single
    // bytes, so a word wins where the two overlap.
    EmEventRecord e{};
    e.code = code;
    for (auto [at, v] : bytes) e.payload[at] = v;
    for (auto [at, v] : words) std::memcpy(e.payload + at, &v, 4);
    return e;
  }
  // The file is truncated on each call, so the text returned is what this one writer produced. A
  // writer with nothing to schedule must still return 0 and leave the file empty.
  std::string written(int (*writer)(int)) {
    std::string path = root.path("/tmp/crontab");
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    EXPECT_EQ(writer(fd), 0);
    close(fd);
    return root.read("/tmp/crontab");
  }
};

TEST_F(ServiceEvents, Classification) {
  // A result of 1 means the event is to be reported. A result of 0 can still come with a filled
  // record: 0x211 has bits 0, 4 and 9 set, so bit 0 asks for a report, the other two suppress it,
  // and the type is 105 all the same. Rows with type 0 match no known event, and only their result
  // is compared.
  struct {
    EmEventRecord e;
    int result;
    uint32_t type, device, severity;
  } cases[] = {
      // power supply status 3 (byte 4), diagnostic words at 16: bit 0 reports
      {event(48, {{4, 3}, {2, 5}}, {{20, 0x1}}), 1, 105, 2, 3},
      {event(48, {{4, 3}}, {{20, 0x211}}), 0, 105, 2, 3},  // bits 4 and 9 hold it back
      {event(48, {{4, 4}}, {{20, 0x40000000}}), 1, 106, 2, 7},
      {event(48, {{4, 4}}, {{16, 0xFFFFFFFF}}), 0, 106, 2, 7},  // the first word never decides
      {event(4169, {}, {}), 1, 1, 6, 1},                         // the test request
      {event(16, {{8, 4}}, {{164, 0x100}}), 1, 101, 3, 7},       // fan
      {event(16, {{8, 3}}, {{164, 0x100}}), 0, 0, 0, 0},         // no fan row for degraded
      {event(999, {{4, 3}}, {{20, 1}}), 0, 0, 0, 0},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    ErsServiceEvent out;
    // The fill pattern shows that the fields compared below were written by the call and did not
    // just happen to be zero.
    std::memset(&out, 0x5a, sizeof out);
    EXPECT_EQ(get_ers_event_rec(&cases[i].e, &out), cases[i].result) << i;
    if (cases[i].type == 0) continue;
    EXPECT_EQ(be(out.typeOfEvent), cases[i].type) << i;
    EXPECT_EQ(be(out.deviceType), cases[i].device) << i;
    EXPECT_EQ(be(out.severityOfEvent), cases[i].severity) << i;
  }
  ErsServiceEvent out;
  // Byte 48 of the test request carries the bay number, which comes back as 3 in the record.
  EmEventRecord test = event(4169, {{48, 3}});
  ASSERT_EQ(get_ers_event_rec(&test, &out), 1);
  EXPECT_EQ(be(out.bayNumber), 3u);
  EXPECT_STREQ(out.deviceSerialNumber, "ZR00000001");  // trailing blank removed

  EXPECT_EQ(get_ers_eventid(48, 3), 105);
  EXPECT_EQ(get_ers_eventid(520, 3), 102);
  EXPECT_EQ(get_ers_eventid(4169, 5), 0);  // exact status only
  // Starts at a value the lookup does not give, so the 1 below must have been stored by the call.
  uint32_t device = 99;
  EXPECT_EQ(get_ers_dt_from_eventid(77, &device), 0);
  EXPECT_EQ(device, 1u);
  EXPECT_EQ(get_ers_dt_from_eventid(78, &device), -1);
  EXPECT_EQ(get_ers_dt_from_eventid(77, nullptr), -1);
  ASSERT_NE(get_ers_event_dev_info(4), nullptr);
  EXPECT_EQ(get_ers_event_dev_info(4)->statusAt, 7u);
  EXPECT_EQ(get_ers_event_dev_info(0), nullptr);
  // Event 4 keeps its status at offset 7, so the 9 is read from there. For event 5 the answer is 1
  // although the payload holds nothing but zeros and that 9, so it is a default and not a byte of
  // the payload.
  uint8_t payload[64] = {};
  payload[7] = 9;
  EXPECT_EQ(get_event_status(4, payload), 9);
  EXPECT_EQ(get_event_status(5, payload), 1);
  EXPECT_EQ(get_ers_event_rec_info(5, payload, &out), -1);
  EXPECT_STREQ(get_eventtype_str(1), "Test");
  EXPECT_STREQ(get_eventtype_str(104), "System");
  EXPECT_STREQ(get_eventtype_str(107), "???");
  EXPECT_STREQ(get_devtype_str(7), "Krel Tray");
  EXPECT_STREQ(get_devtype_str(8), "???");
}

TEST_F(ServiceEvents, StoredLists) {
  // Packed: type | bay << 8 | flags << 16.
  ers("ersServiceEvents",
      "'10569,5,6553F100,id-one :ZR0001;10465,7,6553F200, :ZR0002;1,3,6553F300,id-three :'");
  // The packed number is hexadecimal text: 10569 is 0x10569, which gives type 0x69 = 105, bay 5
  // and flags 1. Device and severity are not part of the stored text. They follow from the type,
  // so 105 yields device 2 and severity 3, as in Classification.
  ErsServiceEventList list;
  ASSERT_EQ(get_ers_service_events_filter(&list), 0);
  ASSERT_EQ(be(list.count), 3u);
  const ErsServiceEvent& a = list.events[0];
  EXPECT_EQ(be(a.typeOfEvent), 105u);
  EXPECT_EQ(be(a.bayNumber), 5u);
  EXPECT_EQ(be(a.flags), 1u);
  EXPECT_EQ(be(a.sequence), 5u);
  EXPECT_EQ(be(a.timeOfEvent), 0x6553F100u);
  EXPECT_EQ(be(a.deviceType), 2u);
  EXPECT_EQ(be(a.severityOfEvent), 3u);
  EXPECT_STREQ(a.indicationIdentifier, "id-one");
  EXPECT_STREQ(a.deviceSerialNumber, "ZR0001");
  // An empty identifier is made from the UUID (36 characters leave no room
  // for the sequence); the serial after it is not taken for one.
  EXPECT_STREQ(list.events[1].indicationIdentifier, kUuid);
  EXPECT_STREQ(list.events[1].deviceSerialNumber, "ZR0002");
  EXPECT_EQ(be(list.events[1].severityOfEvent), 7u);
  EXPECT_EQ(be(list.events[2].severityOfEvent), 1u);

  // Room for 36 characters and the terminator. The sequence is padded to ten digits, so 42 after
  // "ABCD" becomes 0000000042.
  char id[37];
  ASSERT_EQ(get_ers_indication_identifier("ABCD", 42, id), 0);
  EXPECT_STREQ(id, "ABCD0000000042");
  EXPECT_EQ(get_ers_indication_identifier("ABCD", 42, nullptr), -1);

  // 41 events load as 40; an unknown type fails; a piece that does not scan ends the list.
  std::string many;
  // The type field is hexadecimal here too: 101 is 0x101, which is type 1 in bay 1.
  for (int i = 1; i <= 41; ++i) many += (i > 1 ? ";" : "") + std::to_string(101) + "," + std::to_string(i) + ",0,x :";
  ers("ersOtherServiceEvents", "'" + many + "'");
  ASSERT_EQ(get_ers_service_events_nonfilter(&list), 0);
  EXPECT_EQ(be(list.count), 40u);
  ers("ersOtherServiceEvents", "'65,1,0,x :;zz;65,2,0,y :'");
  // The load still succeeds with what came before "zz", and the valid piece after it is not
  // reached. An unknown type, tried further down, fails the whole load instead.
  ASSERT_EQ(get_ers_service_events_nonfilter(&list), 0);
  EXPECT_EQ(be(list.count), 1u);
  // A serial reads the same wherever its event stands in the list, and an
  // identifier cut to its 36 characters keeps no blank at its end.
  ers("ersOtherServiceEvents", "65,1,0,x :SER1 \r;65,2,0," + std::string(35, 'i') + " j :SER2 ");
  ASSERT_EQ(get_ers_service_events_nonfilter(&list), 0);
  ASSERT_EQ(be(list.count), 2u);
  EXPECT_STREQ(list.events[0].deviceSerialNumber, "SER1");
  EXPECT_STREQ(list.events[1].deviceSerialNumber, "SER2");
  // The stored identifier is 35 letters, a blank and a "j", 37 characters in all. The cut to 36
  // drops the "j", and trimming then removes the blank that has become the last character.
  EXPECT_EQ(list.events[1].indicationIdentifier, std::string(35, 'i'));
  ers("ersOtherServiceEvents", "7,1,0,x :");
  EXPECT_EQ(get_ers_service_events_nonfilter(&list), -1);
  ErsSettings s;
  // One list that does not load is enough to fail the whole settings record.
  EXPECT_EQ(get_ers_settings_noauth(&s), -1);

  // The record: both lists merged, events without flag bit 0 first by
  // descending sequence, cut before the first flagged one.
  ers("ersOtherServiceEvents", "'65,9,0,b9 :;10065,8,0,b8 :'");
  // The first list still holds sequences 5 and 7 with flag bit 0 set and 3 without it; the second
  // adds 9 without and 8 with (0x10065). What remains is 9 and then 3, so the count is 2 and the
  // next slot reads as zero.
  ASSERT_EQ(get_ers_settings_noauth(&s), 0);
  ASSERT_EQ(be(s.numServiceEvents), 2u);
  EXPECT_STREQ(s.serviceEvents[0].indicationIdentifier, "b9");
  EXPECT_EQ(be(s.serviceEvents[1].sequence), 3u);
  EXPECT_EQ(be(s.serviceEvents[2].sequence), 0u);
}

TEST_F(ServiceEvents, Order) {
  auto make = [](uint32_t seq, uint32_t flags) {
    ErsServiceEvent e{};
    // Only the low byte of each big-endian field is set, which is enough for the small numbers
    // used here.
    e.sequence[3] = static_cast<uint8_t>(seq);
    e.flags[3] = static_cast<uint8_t>(flags);
    return e;
  };
  // Mode 0 sorts by descending sequence alone. Mode 1 puts events without flag bit 0 first, so 5,
  // 4, 2 come before 6, 3. Mode 2 does the same with bit 1, so 6, 3, 2 come before 5, 4. Within
  // each group the sequence still descends.
  struct {
    uint32_t how;
    std::vector<uint32_t> sequences;
  } cases[] = {{0, {6, 5, 4, 3, 2}}, {1, {5, 4, 2, 6, 3}}, {2, {6, 3, 2, 5, 4}}};
  for (const auto& c : cases) {
    std::vector<ErsServiceEvent> v = {make(3, 1), make(0, 0), make(5, 2), make(6, 1), make(2, 0),
                                      make(4, 2)};
    // Six entries go in and 5 is returned: sequence 0 marks an empty slot, which is not counted
    // and ends up behind the real events.
    EXPECT_EQ(sort_ers_service_events(static_cast<int>(v.size()), v.data(), c.how), 5);
    std::vector<uint32_t> got;
    for (size_t i = 0; i < 5; ++i) got.push_back(v[i].sequence[3]);
    EXPECT_EQ(got, c.sequences) << c.how;
    EXPECT_EQ(v[5].sequence[3], 0);
  }
}

TEST_F(ServiceEvents, SaveWritesBothListsAndTheAlertState) {
  ErsServiceEventList a{}, b{};
  auto fill = [](ErsServiceEvent& e, uint32_t packed_type, uint32_t seq, const char* id, const char* serial) {
    e.typeOfEvent[3] = static_cast<uint8_t>(packed_type);
    e.bayNumber[3] = 4;
    e.sequence[3] = static_cast<uint8_t>(seq);
    e.timeOfEvent[3] = 0x10;
    std::strcpy(e.indicationIdentifier, id);
    std::strcpy(e.deviceSerialNumber, serial);
  };
  fill(a.events[0], 101, 2, "first", "ZR0001");
  fill(a.events[1], 102, 9, "second", "");
  long when = 1700000000;
  // The sixth argument picks the event that is sent: 0 gives 4168 here, and 4190 further down is
  // sent as itself.
  ASSERT_EQ(save_ers_service_events(&a, &b, &when, "Sent", 3, 0, 10, -2), 0);
  std::string expect = kErsConf;
  // Type 102 in bay 4 is written as hexadecimal 466, and time 0x10 as 10. Sequence 9 comes before
  // 2 although it was filled in second. The empty second list leaves its line bare, without
  // quotes.
  for (auto [k, v] : std::vector<std::pair<const char*, std::string>>{
           {"ersServiceEvents", "'466,9,10,second :;465,2,10,first :ZR0001'"},
           {"ersLastSuccessServiceAlert", "1700000000"}, {"ersLastTestAlertErrorStr", "Sent"},
           {"ersNumFailedAttemptsSinceLastSuccessServiceAlert", "3"},
           {"ersServiceEventsSeqCounter", "10"}, {"ersLastTestAlertErrorCode", "-2"}})
    expect = with(expect, k, v);
  EXPECT_EQ(ers_text(), expect);
  // The test does not set the count; the save works it out from the filled slots and stores it in
  // the caller's list.
  EXPECT_EQ(be(a.count), 2u);
  EXPECT_EQ(events_of(4168).size(), 1u);
  // Read back as written.
  ErsServiceEventList again;
  ASSERT_EQ(get_ers_service_events_filter(&again), 0);
  EXPECT_STREQ(again.events[1].deviceSerialNumber, "ZR0001");
  EXPECT_EQ(save_ers_service_events(nullptr, &b, &when, "", 0, 0, 0, 0), -1);
  ASSERT_EQ(save_ers_service_events(&a, &b, &when, "", 0, 4190, 10, 0), 0);
  EXPECT_EQ(events_of(4190).size(), 1u);
}

TEST_F(ServiceEvents, TestAndClearRequests) {
  EXPECT_EQ(test_ers(), 0);
  EXPECT_EQ(clear_ers_service_events(), 0);
  // Both requests travel as event 4169 and differ only in the four payload bytes, 0 for a test and
  // 1 in host byte order for a clear.
  auto sent = events_of(4169);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].payload, (std::vector<uint8_t>{0, 0, 0, 0}));
  uint32_t one = 1;
  EXPECT_EQ(sent[1].payload, std::vector<uint8_t>(reinterpret_cast<uint8_t*>(&one), reinterpret_cast<uint8_t*>(&one) + 4));
  ers("ersEnabled", "0");
  EXPECT_EQ(test_ers(), 0xCCD74);
  // ersEnabled is still 0 at this point, so the different code shows that the override is checked
  // before the enabled switch.
  ers("ersSolutionOverrideStatus", "1");
  EXPECT_EQ(test_ers(), 0xCCDFE);
  EXPECT_EQ(testbed::as_user(enclosure_test::kOper, 1,
                             [] { return clear_ers_service_events() == 0xCCC08 ? 0 : 1; }),
            0);
}

TEST_F(ServiceEvents, MaintenanceMode) {
  struct {
    uint32_t on, minutes;
    int rc;
  } limits[] = {{1, 4, 0xCCD75}, {1, 0, 0xCCD75}, {1, 20161, 0xCCD75},
                {1, 71582789, 0xCCD75},  // times 60 would wrap to a valid count
                {0, 3, 0xCCD75}, {1, 20160, 0}, {1, 5, 0}};
  // The order of the rows matters: the last accepted one leaves the mode on for 5 minutes, which
  // is the 300 seconds checked below. The two accepted rows account for the two 4180 events.
  for (const auto& l : limits) EXPECT_EQ(set_ers_maintenance_mode(l.on, l.minutes, 0), l.rc) << l.minutes;
  long now = time(nullptr);
  ErsSettings s;
  ASSERT_EQ(get_ers_settings_noauth(&s), 0);
  EXPECT_EQ(be(s.ersMaintenanceMode), 1u);
  EXPECT_EQ(be(s.ersMaintenanceInterval), 300u);
  long end = be(s.ersMaintenanceEndTimeStamp);
  EXPECT_EQ(end - static_cast<long>(be(s.ersMaintenanceStartTimeStamp)), 300);
  // The clock is read after the mode was set, so a difference of two seconds is allowed.
  EXPECT_LE(std::labs(end - 300 - now), 2);
  EXPECT_EQ(get_ers_maintenance_mode(), 1);
  EXPECT_EQ(get_ers_maintenance_timeout(), 300);
  EXPECT_EQ(events_of(4180).size(), 2u);
  auto lines = logged();
  EXPECT_TRUE(has(lines, "Remote Support Maintenance Timeout has been enabled by user (at the Pelora Display)."));
  char when[64];
  get_ers_ts_str(end, when, sizeof when, 2);
  EXPECT_TRUE(has(lines, std::string("Maintenance End Time: ") + when));
  EXPECT_EQ(check_ers_maintenance(), 0);

  tm t{};
  time_t e = end;
  localtime_r(&e, &t);
  // The line names the minute, hour, day and month of the end time. Months in tm count from 0
  // while crontab counts from 1, hence the added 1.
  EXPECT_EQ(written(update_cron_ers_maintenance),
            std::to_string(t.tm_min) + " " + std::to_string(t.tm_hour) + " " + std::to_string(t.tm_mday) +
                " " + std::to_string(t.tm_mon + 1) + " * /usr/sbin/ers_maintenance -c > /dev/null 2>&1\n");

  // Past the end it is due.
  ers("ersMaintenanceEndTimeStamp", std::to_string(now - 10));
  EXPECT_EQ(check_ers_maintenance(), 1);

  // A cron program that exits with 3 makes the call fail, but the mode is not rolled back: the
  // four maintenance keys are zeroed and event 4181 is sent all the same. The last argument, 1,
  // logs an expiry where 0 logged a user's action.
  root.script("cron", "", 3);
  EXPECT_NE(set_ers_maintenance_mode(0, 0, 1), 0);
  lines = logged();
  EXPECT_TRUE(has(lines, "Remote Support Maintenance Timeout has expired"));
  EXPECT_TRUE(has(lines, "Cron was not updated with Remote Support information."));
  EXPECT_EQ(events_of(4181).size(), 1u);
  EXPECT_NE(ers_text().find("ersMaintenanceMode=0\nersMaintenanceInterval=0\nersMaintenanceStartTimeStamp=0\n"
                            "ersMaintenanceEndTimeStamp=0\n"),
            std::string::npos);
  EXPECT_EQ(written(update_cron_ers_maintenance), "");
  EXPECT_EQ(check_ers_maintenance(), 0);
  ers("ersEnabled", "0");
  EXPECT_EQ(set_ers_maintenance_mode(1, 10, 0), 0xCCD74);
}

TEST_F(ServiceEvents, CollectionSchedule) {
  long now = time(nullptr);
  // Times are compared by the minute: the start of the current minute counts as now (1), an
  // earlier minute as past (2) and a later one as still to come (3).
  EXPECT_EQ(ers_verify_sched_time(now - now % 60), 1);
  EXPECT_EQ(ers_verify_sched_time(now - 120), 2);
  EXPECT_EQ(ers_verify_sched_time(now + 120), 3);
  EXPECT_EQ(ers_calculate_interval(1, 1, 1, 1), 60u + 3600 + 86400 + 604800);

  // Seven days at a time until after now.
  ErsSettings s;
  ASSERT_EQ(get_ers_settings_noauth(&s), 0);
  // Steps of seven days from here land 13 days and then 6 days before now, each plus an hour. The
  // third step, 21 days on, is the first one after now.
  long start = now - 20 * 86400 + 3600;
  ASSERT_EQ(ers_update_datacoll_sched(&s, start), 0);
  long next = be(s.ersNextScheduledDataCollection);
  EXPECT_EQ(next, start + 21 * 86400);
  EXPECT_NE(ers_text().find("ersNextScheduledDataCollection=" + std::to_string(next) + "\n"), std::string::npos);
  EXPECT_EQ(events_of(4168).size(), 1u);
  // No positive interval: no schedule rather than a loop without end.
  ers("ersInterval", "0");
  ASSERT_EQ(get_ers_settings_noauth(&s), 0);
  ASSERT_EQ(calculate_ers_schedule(&s, start), 0);
  EXPECT_EQ(be(s.ersNextScheduledDataCollection), 0u);
  ers("ersInterval", "7");

  // A due collection runs and moves the schedule; the line names the next one.
  long due = now - now % 60;
  ers("ersNextScheduledDataCollection", std::to_string(due));
  tm t{};
  time_t then = due + 7 * 86400;
  localtime_r(&then, &t);
  // Writing the line has a side effect: a stored time in the current minute starts the collection
  // and moves the schedule on by seven days. The line takes only the minute and hour from the new
  // time and leaves the date fields open.
  EXPECT_EQ(written(update_cron_ers), std::to_string(t.tm_min) + " " + std::to_string(t.tm_hour) +
                                          " * * * /usr/sbin/cron -ers-send-data-collection\n");
  EXPECT_EQ(wait_calls("data_collection", 1).size(), 1u);
  // A later one is left as it is (nothing collected, nothing moved);
  // hosting-server mode writes no line.
  ers("ersNextScheduledDataCollection", std::to_string(now + 3 * 3600));
  std::string before = ers_text();
  written(update_cron_ers);
  EXPECT_EQ(ers_text(), before);
  // One event came from ers_update_datacoll_sched and one from the due collection. Neither
  // calculate_ers_schedule nor the writer with a later time adds another.
  EXPECT_EQ(events_of(4168).size(), 2u);
  ers("ersMode", "2");
  EXPECT_EQ(written(update_cron_ers), "");

  char bytes[] = "abc";
  EXPECT_EQ(write_to_file(-1, bytes, 3), -1);
  EXPECT_EQ(write_to_file(1, nullptr, 3), -1);
}

TEST_F(ServiceEvents, PrivacyFilter) {
  root.write("/tmp/collect.xml",
             "<RIMP>\n<MGMTIPADDR>192.0.2.20</MGMTIPADDR>\n<RACK>Rack 7</RACK><ASSET>tag</ASSET>\n"
             "<MGMTIPv6ADDR16>2001:db8::20</MGMTIPv6ADDR16>\n<NAME>Model 4-2</NAME>\n<MANAGER>\n"
             "<NAME>krel-a</NAME>\n</MANAGER>\n<SERIAL>ZR0001</SERIAL>\n</RIMP>\n");
  EXPECT_EQ(filter_xml_reply_tags("/tmp/collect.xml"), 0);
  // The file is rewritten in place. Addresses become the zero address of their own family, other
  // private tags become "private", and two tags on one line are both replaced. NAME is private
  // only inside MANAGER, so "Model 4-2" stays, as does the serial.
  EXPECT_EQ(root.read("/tmp/collect.xml"),
            "<RIMP>\n<MGMTIPADDR>0.0.0.0</MGMTIPADDR>\n<RACK>private</RACK><ASSET>private</ASSET>\n"
            "<MGMTIPv6ADDR16>0:0:0:0:0:0:0:0</MGMTIPv6ADDR16>\n<NAME>Model 4-2</NAME>\n<MANAGER>\n"
            "<NAME>private</NAME>\n</MANAGER>\n<SERIAL>ZR0001</SERIAL>\n</RIMP>\n");
  EXPECT_EQ(filter_xml_reply_tags(""), -1);
  EXPECT_EQ(filter_xml_reply_tags(nullptr), -1);
}

}  // namespace
