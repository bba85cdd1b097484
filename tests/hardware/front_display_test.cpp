// The front display: PIN, notes, button lock, bitmap and chat with their
// settings and events, the button and KVM events, the register command,
// and the configuration broadcast compared byte for byte.
#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/hardware/enclosure_fixture.hpp"
#include "tests/support/own_namespaces.hpp"
#include "zor_access.h"
#include "zor_hardware.h"

namespace {

using namespace enclosure_test;

constexpr int kPinFailed = 0xCCC6A, kNotesFailed = 0xCCC70, kPinInFips = 0xCCDB2;
constexpr int kNewPinFirst = 0xCCDB8, kTooLong = 0xCCC1A, kBadChar = 0xCCC18;

struct Display : EnclosureTest {
  void SetUp() override {
    EnclosureTest::SetUp();
    module_status(EM_ROLE_ACTIVE, false);
    status_answer(false);
  }
  LcdStatusRecord status{};
  void status_answer(bool new_pin_required) {
    auto fill = pattern(sizeof status, 9);
    std::memcpy(&status, fill.data(), sizeof status);
    status.newPinRequired = new_pin_required ? 1 : 0;
    answer("/dev/enc_req", 96, bytes_of(status));
  }
  std::string conf() const { return root.read("/etc/wrexconf"); }
  // The payload of the event with the code as a listener of the account
  // receives it, once raise() ran as root: empty when it never came.
  std::vector<uint8_t> heard(uid_t uid, gid_t level, int32_t code,
                             const std::function<void()>& raise) {
    constexpr int32_t kLast = 9999;  // reaches every listener: the end of the wait
    int out[2];
    EXPECT_EQ(pipe(out), 0);
    size_t before = daemon.registrations().size();
    testbed::UserChild listener(uid, level, [&] {
      close(out[0]);
      EmEventRegistration reg;
      if (em_register(&reg) != 0) return 2;
      int got = 0;
      while (got == 0 && em_wait_for_event(&reg) == 0) {
        if (reg.event->code == code) {
          size_t n = reg.event->length - EM_EVENT_HEADER_SIZE;
          got = write(out[1], reg.event->payload, n) == static_cast<ssize_t>(n) ? 1 : 3;
        } else if (reg.event->code == kLast) {
          got = 1;
        }
      }
      em_deregister(&reg);
      return got == 1 ? 0 : 4;
    });
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (daemon.registrations().size() == before && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    raise();
    generate_event(kLast, 0, nullptr, 0);
    int rc = listener.wait();
    close(out[1]);
    std::vector<uint8_t> payload;
    uint8_t buf[256];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) payload.insert(payload.end(), buf, buf + n);
    close(out[0]);
    EXPECT_EQ(rc, 0) << "listener " << uid;
    clear();  // the listeners' registrations have no row of the code table
    return payload;
  }
  std::vector<Event> events_of(int32_t code) {
    std::vector<Event> out;
    for (const auto& e : events())
      if (e.code == code) out.push_back(e);
    return out;
  }
};

TEST_F(Display, Pin) {
  ASSERT_EQ(set_lcdpin("A1b2C3"), 0);
  EXPECT_EQ(conf(), "baudRate=9600\nlcdPin=A1b2C3\nlcdForceNewPinCode=0\n");
  auto ev = events_of(EVENT_LCDPIN);
  ASSERT_EQ(ev.size(), 1u);
  LcdStatusRecord want = status;
  std::memcpy(want.pin, "A1b2C3", 6);
  want.newPinRequired = 0;
  EXPECT_EQ(ev[0].payload, bytes_of(want));
  char pin[LCD_PIN_SIZE];
  ASSERT_EQ(get_lcdpin(pin), 0);
  EXPECT_STREQ(pin, "A1b2C3");
  uint32_t on = 9;
  ASSERT_EQ(lcdpin_enabled(&on), 0);
  EXPECT_EQ(on, 1u);

  // The display carries six characters: a seventh is refused, not cut.
  EXPECT_EQ(set_lcdpin("A1b2C3d"), kTooLong);
  EXPECT_EQ(set_lcdpin("12-4"), kBadChar);
  EXPECT_EQ(testbed::as_user(kOper, 1, [] {
              char p[LCD_PIN_SIZE];
              return get_lcdpin(p) == kInsufficient;
            }),
            1);

  ASSERT_EQ(set_lcdpin(""), 0);  // removed outside FIPS mode
  ASSERT_EQ(lcdpin_enabled(&on), 0);
  EXPECT_EQ(on, 0u);
  root.write("/etc/ssl/openssl.cnf", "# openssl\nfips_mode = yes\n");
  EXPECT_EQ(set_lcdpin(""), kPinInFips);
  fail("/dev/enc_req", 96);
  EXPECT_EQ(set_lcdpin("1234"), kPinFailed);
}

// The PIN is the Administrator's (get_lcdpin): the display status record
// carries it, and neither the status read nor the events that carry the
// record hand it to callers below.
TEST_F(Display, PinReachesOnlyThoseWhoMayReadIt) {
  root.write("/etc/bayconf", std::to_string(kAdmin) + "=" + grant(true) + "\n" +
                                 std::to_string(kOper) + "=" + grant(true) + "\n" +
                                 std::to_string(kUser) + "=" + grant(true) + "\n");
  ASSERT_NE(std::vector<uint8_t>(status.pin, status.pin + 6), std::vector<uint8_t>(6, 0));
  LcdStatusRecord hidden = status;
  std::memset(hidden.pin, 0, sizeof hidden.pin);
  struct Reader {
    uid_t uid;
    gid_t level;
    bool sees_pin;
  } readers[] = {{0, 0, true}, {kAdmin, 0, true}, {kOper, 1, false}, {kUser, 2, false}};
  for (const auto& r : readers) {
    SCOPED_TRACE(r.uid);
    int rc = testbed::as_user(r.uid, r.level, [&] {
      LcdStatusRecord got{};
      if (get_lcd_status(&got) != 0) return 2;
      return std::memcmp(&got, r.sees_pin ? &status : &hidden, sizeof got) == 0 ? 0 : 1;
    });
    EXPECT_EQ(rc, 0);
  }

  LcdStatusRecord with_pin = status;
  std::memcpy(with_pin.pin, "Zx9Qw1", 6);
  with_pin.newPinRequired = 0;
  LcdStatusRecord without_pin = with_pin;
  std::memset(without_pin.pin, 0, sizeof without_pin.pin);
  EXPECT_EQ(heard(kOper, 1, EVENT_LCDPIN, [] { ASSERT_EQ(set_lcdpin("Zx9Qw1"), 0); }),
            bytes_of(without_pin));
  EXPECT_EQ(heard(kAdmin, 0, EVENT_LCDPIN, [] { ASSERT_EQ(set_lcdpin("Zx9Qw1"), 0); }),
            bytes_of(with_pin));
  // The lock event carries the record as the daemon gave it.
  LcdStatusRecord locked = hidden;
  locked.buttonsLocked = 1;
  EXPECT_EQ(heard(kUser, 2, EVENT_LCD_BUTTONS_LOCKED, [] { ASSERT_EQ(set_lcd_button_lock(1), 0); }),
            bytes_of(locked));
}

TEST_F(Display, Notes) {
  struct Case {
    const char* text;
    const char* stored;
    const char* shown;
  } cases[] = {
      {"a\tb\n@c", "a~b^@@c", "a~b^@c"},
      {"line1\r\nline2", "line1^line2", "line1^line2"},
      {"x|y z", "x||y z", "x|y z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    clear();
    ASSERT_EQ(set_lcd_user_notes(c.text), 0);
    EXPECT_EQ(conf(), "baudRate=9600\nlcdUserNotes='" + std::string(c.stored) + "'\n");
    char notes[LCD_NOTES_SIZE];
    ASSERT_EQ(get_usernotes(notes), 0);
    EXPECT_STREQ(notes, c.stored);
    ASSERT_EQ(get_lcd_user_notes(notes), 0);
    EXPECT_STREQ(notes, c.shown);
    auto ev = events_of(EVENT_LCD_USER_NOTES_CHANGED);
    ASSERT_EQ(ev.size(), 1u);
    auto shown = field(c.shown, LCD_NOTES_SIZE);
    shown.pop_back();  // 222 bytes
    EXPECT_EQ(ev[0].payload, shown);
  }
  const std::string before = conf();
  for (const char* bad : {"say \"hi\"", "it's", "`cmd`"})
    EXPECT_EQ(set_lcd_user_notes(bad), kNotesFailed) << bad;
  // Below Operator the notes are refused, unchanged.
  EXPECT_EQ(testbed::as_user(kUser, 2, [] { return set_lcd_user_notes("mine") == kInsufficient; }), 1);
  EXPECT_EQ(conf(), before);
  ASSERT_EQ(reset_lcd_user_notes(), 0);
  char notes[LCD_NOTES_SIZE];
  ASSERT_EQ(get_usernotes(notes), 0);
  EXPECT_STREQ(notes,
               "Upload up to^six lines of^text information and your^320x240 bitmap using the^"
               "Krel^web user interface");
}

TEST_F(Display, ButtonLock) {
  ASSERT_EQ(set_lcd_button_lock(1), 0);
  EXPECT_EQ(conf(), "baudRate=9600\nlcdButtonLock=1\n");
  uint8_t lock = 0;
  ASSERT_EQ(get_lcd_button_lock(&lock), 0);
  EXPECT_EQ(lock, 1);
  auto ev = events_of(EVENT_LCD_BUTTONS_LOCKED);
  ASSERT_EQ(ev.size(), 1u);
  LcdStatusRecord want = status;
  want.buttonsLocked = 1;
  EXPECT_EQ(ev[0].payload, bytes_of(want));
  status_answer(true);
  EXPECT_EQ(set_lcd_button_lock(0), kNewPinFirst);
  EXPECT_EQ(conf(), "baudRate=9600\nlcdButtonLock=1\n");
  uint8_t force = 7;
  ASSERT_EQ(get_lcd_force_new_pin_code(&force), 0);
  EXPECT_EQ(force, 0);
  EXPECT_EQ(testbed::as_user(kUser, 2, [] { return set_lcd_button_lock(1) == kInsufficient; }), 1);
}

TEST_F(Display, Chat) {
  struct Case {
    const char* choices;
    uint32_t input;
    const char* field;
    uint32_t type;
  } cases[] = {
      {"a-b^c", 0, "|$12:a_b-c|", 2},
      {"x:y", 0, "|$12:x;y-x;y|", 2},
      {"", 0, "", 1},
      {"", 1, "", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.choices);
    clear();
    testing::internal::CaptureStderr();
    ASSERT_EQ(do_lcd_screen_chat("Question", "Replace the fan?", c.choices, c.input), 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("Chat Text:Replace the fan?\nChoice:" + std::string(c.choices), 0), 0u);
    auto ev = events_of(EVENT_LCD_SCREEN_CHAT_REQUESTED);
    ASSERT_EQ(ev.size(), 1u);
    LcdChatRequest want{};
    want.type = c.type;
    std::strcpy(want.title, "Question");
    std::strcpy(want.text, "Replace the fan?");
    std::strcpy(want.choices, c.field);
    want.input = c.input;
    EXPECT_EQ(ev[0].payload, bytes_of(want));
  }
  clear();
  const std::string long_title(40, 't');
  ASSERT_EQ(do_lcd_screen_chat_answer(7, long_title.c_str(), "yes", nullptr), 0);
  ASSERT_EQ(do_lcd_screen_chat_withdraw(), 0);
  auto ans = events_of(EVENT_LCD_SCREEN_CHAT_ANSWERED);
  ASSERT_EQ(ans.size(), 1u);
  LcdChatAnswer want{};
  want.value = 7;
  std::memcpy(want.first, long_title.data(), 31);
  std::strcpy(want.second, "yes");
  EXPECT_EQ(ans[0].payload, bytes_of(want));
  auto gone = events_of(EVENT_LCD_SCREEN_CHAT_WITHDRAWN);
  ASSERT_EQ(gone.size(), 1u);
  EXPECT_TRUE(gone[0].payload.empty());
}

TEST_F(Display, ButtonsAndRegisters) {
  ASSERT_EQ(do_button_press(5, 9), 0);
  ASSERT_EQ(do_button_press(3, 4), 0);
  auto ev = events_of(EVENT_LCD_BUTTON);
  ASSERT_EQ(ev.size(), 3u);
  auto rec = [](uint8_t action, uint8_t state, uint32_t button) {
    LcdButtonRecord r{};
    r.action = action;
    r.privilegeMask = 0x81;  // root: level 0
    r.state = state;
    r.word8 = button;
    return bytes_of(r);
  };
  EXPECT_EQ(ev[0].payload, rec(2, 0, 9));
  EXPECT_EQ(ev[1].payload, rec(3, 1, 9));
  EXPECT_EQ(ev[2].payload, rec(3, 1, 4));

  ASSERT_EQ(set_lcd_register(1, 2, 0x1234, 5), 0);
  ASSERT_EQ(set_lcd_kvmstate(6, 7), 0);
  auto cmds = sent("/dev/enc_cmd", 98);
  ASSERT_EQ(cmds.size(), 2u);
  std::vector<uint8_t> reg(38, 0), kvm(38, 0);
  reg[1] = 1, reg[2] = 2, reg[3] = 0x34, reg[4] = 0x12, reg[5] = 1, reg[6] = 5;
  kvm[0] = 1, kvm[1] = 6, kvm[2] = 7;
  EXPECT_EQ(cmds[0].payload, reg);
  EXPECT_EQ(cmds[1].payload, kvm);
  EXPECT_EQ(testbed::as_user(kOper, 1, [] { return set_lcd_register(0, 0, 0, 0) == kInsufficient; }),
            1);
}

TEST_F(Display, Kvm) {
  // The board type is read once per process: each case in a child.
  root.write("/etc/gpio_states", "KRELBOARDTYPE=2\n");
  EXPECT_EQ(testbed::in_child([] { return IsKvmCapable(); }), 1);
  root.write("/etc/gpio_states", "KRELBOARDTYPE=0\n");
  EXPECT_EQ(testbed::in_child([] { return IsKvmCapable(); }), 0);
  EXPECT_EQ(testbed::in_child([] { return switch_kvm_mode(1, 3) == -1; }), 1);
  root.write("/etc/gpio_states", "KRELBOARDTYPE=1\n");
  KvmInfoRecord kvm{};
  kvm.presence = 3;
  answer("/dev/enc_req", 113, bytes_of(kvm));
  EXPECT_EQ(testbed::in_child([] { return IsKvmCapable(); }), 1);
  EXPECT_EQ(testbed::in_child([] { return switch_kvm_mode(1, 99) == 0xCCC1F; }), 1);
  clear();
  EXPECT_EQ(testbed::in_child([] { return switch_kvm_mode(1, 3); }), 0);
  EXPECT_EQ(testbed::in_child([] { return switch_kvm_mode(0, 3); }), 0);
  auto ev = events_of(EVENT_LCD_BUTTON);
  ASSERT_EQ(ev.size(), 2u);
  LcdButtonRecord on{}, off{};
  on.action = off.action = 24;
  on.word4 = off.word4 = 3;
  on.word8 = 1;
  on.word12 = 3;
  EXPECT_EQ(ev[0].payload, bytes_of(on));
  EXPECT_EQ(ev[1].payload, bytes_of(off));
  kvm.presence = 1;
  answer("/dev/enc_req", 113, bytes_of(kvm));
  EXPECT_EQ(testbed::in_child([] { return IsKvmCapable(); }), 0);
}

TEST_F(Display, Propagation) {
  support::require_own_namespaces();
  // Without the linked-enclosure interface nothing can be sent.
  testing::internal::CaptureStderr();
  EXPECT_EQ(propagate_configuration(1, 2, 3, 4, "a", "b"), -1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Constructing request\nCreateSocket\nSocket: "), std::string::npos) << err;
  EXPECT_NE(err.find("Cannot create udp socket\n"), std::string::npos);

  ASSERT_EQ(system("ip link add elinkbr type veth peer name elinkpeer && "
                   "ip addr add 10.77.0.1/24 dev elinkbr && ip link set elinkbr up && "
                   "ip link set elinkpeer up && ip link set lo up"),
            0);
  int listener = socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(listener, 0);
  int yes = 1;
  setsockopt(listener, SOL_SOCKET, SO_BROADCAST, &yes, sizeof yes);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(49153);
  at.sin_addr.s_addr = htonl(INADDR_ANY);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);

  testing::internal::CaptureStderr();
  ASSERT_EQ(propagate_configuration(0x11, 0x22, 0x33, 0x01020304, "ABCDEFGHIJKLMNOPQRST",
                                    "uvwxyz12"),
            0);
  testing::internal::GetCapturedStderr();
  pollfd p{listener, POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 2000), 1);
  uint8_t got[64];
  ssize_t n = recv(listener, got, sizeof got, 0);
  close(listener);
  ASSERT_EQ(n, 32);
  std::vector<uint8_t> want = {0x11, 0x22, 0x33, 0, 1, 2, 3, 4};
  for (char ch : std::string("ABCDEFGHIJKLMNOP")) want.push_back(static_cast<uint8_t>(ch));
  want.push_back(0);
  for (char ch : std::string("uvwxyz")) want.push_back(static_cast<uint8_t>(ch));
  want.push_back(0);
  EXPECT_EQ(std::vector<uint8_t>(got, got + n), want);
  EXPECT_EQ(testbed::as_user(kOper, 1, [] {
              return propagate_configuration(0, 0, 0, 0, "", "") == kInsufficient;
            }),
            1);
}

TEST_F(Display, Bitmap) {
  root.write("/ramdisk/lcd/bmp/DefUserNote.bmp", "BMdefault");
  ASSERT_EQ(reset_lcd_user_bitmap(), 0);
  EXPECT_EQ(root.read("/ramdisk/UserNote.bmp"), "BMdefault");
  auto puts = root.calls("config");
  ASSERT_EQ(puts.size(), 1u);
  EXPECT_EQ(puts[0].argv.at(1), "-put");
  auto ev = events_of(EVENT_LCD_USER_NOTES_IMAGE_CHANGED);
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].payload.size(), 88u);
  clear();
  unlink(root.path("/ramdisk/UserNote.bmp").c_str());
  ASSERT_EQ(commit_lcd_user_bitmap_change(), 0);
  EXPECT_TRUE(events_of(EVENT_LCD_USER_NOTES_IMAGE_CHANGED).empty());
}

}  // namespace
