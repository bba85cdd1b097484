// The front display: its PIN, notes, button lock, bitmap and chat, the
// button and KVM events the display program acts on, its registers, and
// the configuration broadcast to linked enclosures.
#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/codes.hpp"
#include "core/conf_store.hpp"
#include "core/fd.hpp"
#include "core/platform.hpp"
#include "core/runner.hpp"
#include "core/shared_paths.hpp"
#include "hardware/enclosure_requests.hpp"
#include "zor_access.h"
#include "zor_core.h"
#include "zor_hardware.h"
#include "zor_maintenance.h"

namespace zor {
namespace {

constexpr int kPinFailed = 0xCCC6A;
constexpr int kNotesReadFailed = 0xCCC6F;
constexpr int kNotesFailed = 0xCCC70;
constexpr int kLockReadFailed = 0xCCC73;
constexpr int kLockFailed = 0xCCC74;
constexpr int kInfoFailed = 0xCCC7D;
constexpr int kStatusFailed = 0xCCC7E;
constexpr int kPinNeededInFips = 0xCCDB2;
constexpr int kNewPinFirst = 0xCCDB8;

constexpr int kReqStatus = 96;
constexpr int kReqInfo = 97;
constexpr int kCmdRegister = 98;
constexpr size_t kRegisterCommandSize = 38;
constexpr uint16_t kPropagationPort = 49153;
constexpr const char* kPropagationInterface = "elinkbr";
constexpr size_t kNotesMax = LCD_NOTES_SIZE - 1;
constexpr size_t kStatRecordSize = 88;

const char* const kDefaultNotes =
    "Upload up to^six lines of^text information and your^320x240 bitmap using the^Krel^web "
    "user interface";

int alnum_only(int c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

UserBayAccess display_requirement() { return module_access(); }

int display_gate(uint32_t level) {
  return authorize(display_requirement(), level, EM_ROLE_ACTIVE);
}

int read_status(LcdStatusRecord& out) {
  return staged_request(kEncReqNode, kReqStatus, nullptr, 0, &out, sizeof out);
}

// Keys written in one edit through the store's string rule (which quotes
// the notes), each appended when missing.
struct Entry {
  std::string key;
  std::string value;
  mutable bool seen = false;
};

int change_entry(const char* old_line, char* new_line, const void* value) {
  const auto* e = static_cast<const Entry*>(value);
  e->seen = true;
  return do_change_string(old_line, new_line, e->value.c_str());
}

int add_entry(char* new_line, const void* value) {
  const auto* e = static_cast<const Entry*>(value);
  if (e->seen) return 0;
  do_change_string((e->key + "=").c_str(), new_line, e->value.c_str());
  return 1;
}

int store(std::vector<Entry>& entries, conf_post_commit_cb post_commit) {
  std::vector<ConfUpdate> updates(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    std::memset(&updates[i], 0, sizeof updates[i]);
    updates[i].key = entries[i].key.c_str();
    updates[i].change = change_entry;
    updates[i].add = add_entry;
    updates[i].value = &entries[i];
  }
  if (!updates.empty()) updates[0].post_commit = post_commit;
  return update_conf(kWrexconf, '=', static_cast<int>(updates.size()), updates.data());
}

std::string display_form(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\t') out += '~';
    else if (c == '\n') out += '^';
    else if (c == '@' || c == '|') out += std::string(2, c);
    else out += c;
  }
  return out;
}

std::string undoubled(const std::string& stored) {
  std::string out;
  for (size_t i = 0; i < stored.size(); ++i) {
    out += stored[i];
    if ((stored[i] == '@' || stored[i] == '|') && i + 1 < stored.size() && stored[i + 1] == stored[i])
      ++i;
  }
  return out;
}

int commit_notes_change() {
  commit_enc_changes();
  char notes[LCD_NOTES_SIZE] = {};
  if (get_lcd_user_notes(notes) == 0)
    generate_event(EVENT_LCD_USER_NOTES_CHANGED, 0, notes, static_cast<int>(kNotesMax));
  return 0;
}

int send_register_command(uint8_t selector, uint8_t a, uint8_t b, const uint8_t* rest,
                          size_t rest_size) {
  uint8_t cmd[kRegisterCommandSize] = {};
  cmd[0] = selector;
  cmd[1] = a;
  cmd[2] = b;
  if (rest != nullptr) std::memcpy(cmd + 3, rest, rest_size);
  return enc_command(kCmdRegister, cmd, static_cast<int>(sizeof cmd));
}

uint8_t privilege_mask() {
  PrivilegeLevel level = 0;
  get_current_privilege_level(&level);
  return level <= 7 ? static_cast<uint8_t>(0x80 | (1u << level)) : 0x80;
}

int button_event(const LcdButtonRecord& rec) {
  return generate_event(EVENT_LCD_BUTTON, 0, &rec, static_cast<int>(sizeof rec));
}

}  // namespace
}  // namespace zor

using namespace zor;

extern "C" {

int get_lcd_info(LcdInfoRecord* info) {
  if (int rc = authorize(no_access_needed(), PRIVILEGE_USER, EM_ROLE_ACTIVE)) return rc;
  if (info == nullptr) return -1;
  return staged_request(kEncReqNode, kReqInfo, nullptr, 0, info, sizeof *info) == 0 ? 0
                                                                                 : kInfoFailed;
}

int get_lcd_status(LcdStatusRecord* status) {
  if (int rc = authorize(no_access_needed(), PRIVILEGE_USER, EM_ROLE_ACTIVE)) return rc;
  if (status == nullptr) return -1;
  if (read_status(*status) != 0) return kStatusFailed;
  // The daemon fills in the PIN, which only get_lcdpin's callers may read.
  if (display_gate(PRIVILEGE_ADMINISTRATOR) != 0) std::memset(status->pin, 0, sizeof status->pin);
  return 0;
}

int get_lcdpin(char pin[LCD_PIN_SIZE]) {
  // The PIN unlocks the panel: only an Administrator or the display program.
  if (int rc = display_gate(PRIVILEGE_ADMINISTRATOR)) return rc;
  if (pin == nullptr) return -1;
  int rc = 0;
  std::string value = wrexconf_value("lcdPin", LCD_PIN_SIZE - 1, rc);
  if (rc == 0) put_field(pin, LCD_PIN_SIZE, value);
  return rc;
}

int lcdpin_enabled(uint32_t* enabled) {
  if (int rc = display_gate(PRIVILEGE_USER)) return rc;
  if (enabled == nullptr) return -1;
  int rc = 0;
  std::string value = wrexconf_value("lcdPin", LCD_PIN_SIZE - 1, rc);
  if (rc != 0) return rc;
  *enabled = value.empty() ? 0 : 1;
  return 0;
}

int set_lcdpin(const char* pin) {
  if (int rc = display_gate(PRIVILEGE_ADMINISTRATOR)) return rc;
  LcdStatusRecord status;
  if (read_status(status) != 0) return kPinFailed;
  uint32_t mode = 0;
  if (int rc = get_encryption_mode_no_auth(&mode)) return rc;
  if ((pin == nullptr || *pin == '\0') && mode != 0) return kPinNeededInFips;
  if (int rc = is_valid_string_ex(pin, 0, LCD_PIN_MAX, 0, alnum_only, alnum_only, nullptr))
    return rc;
  const std::string text = pin != nullptr ? pin : "";
  std::vector<Entry> entries{{"lcdPin", text}, {"lcdForceNewPinCode", "0"}};
  if (store(entries, nullptr) != 0) return kPinFailed;
  std::memset(status.pin, 0, sizeof status.pin);
  std::memcpy(status.pin, text.data(), std::min(text.size(), sizeof status.pin));
  status.newPinRequired = 0;
  commit_enc_changes();
  int rc = 0;
  wrexconf_value("lcdPin", LCD_PIN_SIZE - 1, rc);
  if (rc == 0) generate_event(EVENT_LCDPIN, 0, &status, static_cast<int>(sizeof status));
  return 0;
}

int get_lcd_force_new_pin_code(uint8_t* force) {
  int rc = 0;
  std::string value = wrexconf_value("lcdForceNewPinCode", 2, rc);
  if (rc != 0) return -1;
  if (force != nullptr) *force = static_cast<uint8_t>(std::strtol(value.c_str(), nullptr, 10));
  return 0;
}

int get_usernotes(char notes[LCD_NOTES_SIZE]) {
  if (notes == nullptr) return -1;
  int rc = 0;
  std::string value = wrexconf_value("lcdUserNotes", kNotesMax, rc);
  if (rc == 0) put_field(notes, LCD_NOTES_SIZE, value);
  return rc;
}

int get_lcd_user_notes(char notes[LCD_NOTES_SIZE]) {
  if (int rc = display_gate(PRIVILEGE_USER)) return rc;
  if (notes == nullptr) return -1;
  char stored[LCD_NOTES_SIZE] = {};
  if (get_usernotes(stored) != 0) return kNotesReadFailed;
  put_field(notes, LCD_NOTES_SIZE, undoubled(stored));
  return 0;
}

int set_lcd_user_notes(const char* text) {
  if (int rc = display_gate(PRIVILEGE_OPERATOR)) return rc;
  if (text != nullptr && std::strpbrk(text, "'\"`") != nullptr) return kNotesFailed;
  const std::string notes = text != nullptr ? display_form(text) : kDefaultNotes;
  std::vector<Entry> entries{{"lcdUserNotes", notes}};
  return store(entries, commit_notes_change) == 0 ? 0 : kNotesFailed;
}

int reset_lcd_user_notes(void) { return set_lcd_user_notes(nullptr); }

int get_lcd_button_lock(uint8_t* lock) {
  int rc = 0;
  std::string value = wrexconf_value("lcdButtonLock", 8, rc);
  if (rc != 0) return kLockReadFailed;
  if (lock != nullptr) *lock = static_cast<uint8_t>(std::strtol(value.c_str(), nullptr, 10));
  return 0;
}

int set_lcd_button_lock(uint32_t lock) {
  if (int rc = display_gate(PRIVILEGE_OPERATOR)) return rc;
  LcdStatusRecord status;
  if (read_status(status) != 0) return kLockFailed;
  if (lock == 0 && status.newPinRequired != 0) return kNewPinFirst;
  std::vector<Entry> entries{{"lcdButtonLock", std::to_string(static_cast<int>(lock))}};
  if (store(entries, nullptr) != 0) return kLockFailed;
  status.buttonsLocked = static_cast<uint8_t>(lock);
  commit_enc_changes();
  if (get_lcd_button_lock(nullptr) == 0)
    generate_event(EVENT_LCD_BUTTONS_LOCKED, 0, &status, static_cast<int>(sizeof status));
  return 0;
}

int commit_lcd_user_bitmap_change(void) {
  run_program({"/etc/config", "-put"});
  // The record of the bitmap itself: never of a file a link names, nor of
  // a file another user put there.
  Fd fd(open_shared(shared_host(Shared::user_bitmap), O_RDONLY, 0,
                    shared_row(Shared::user_bitmap).owner));
  struct stat st;
  if (fd.get() >= 0 && fstat(fd.get(), &st) == 0) {
    uint8_t record[kStatRecordSize] = {};
    std::memcpy(record, &st, std::min(sizeof st, sizeof record));
    generate_event(EVENT_LCD_USER_NOTES_IMAGE_CHANGED, 0, record, static_cast<int>(sizeof record));
  }
  return 0;
}

int reset_lcd_user_bitmap(void) {
  if (int rc = display_gate(PRIVILEGE_OPERATOR)) return rc;
  // Copied in process, not by cp: the factory image only as root's own, in
  // folders no other user can change; the bitmap a fresh file of its own,
  // renamed over whatever held the name, never written through it.
  std::string image;
  Fd from(open_kept_file(shared_host(Shared::default_bitmap), O_RDONLY));
  struct stat like;
  if (from.get() >= 0 && fstat(from.get(), &like) == 0 && read_all(from.get(), image)) {
    like.st_uid = geteuid();
    like.st_gid = getegid();
    replace_file(shared_host(Shared::user_bitmap), image, like);
  }
  return commit_lcd_user_bitmap_change();
}

int do_lcd_screen_chat(const char* title, const char* text, const char* choices, uint32_t input) {
  if (int rc = display_gate(PRIVILEGE_OPERATOR)) return rc;
  const char* t = text != nullptr ? text : "";
  const char* ch = choices != nullptr ? choices : "";
  std::fprintf(stderr, "Chat Text:%s\nChoice:%s\nInput:%d\n", t, ch, static_cast<int>(input));
  LcdChatRequest rec;
  std::memset(&rec, 0, sizeof rec);
  put_field(rec.title, sizeof rec.title, title != nullptr ? title : "");
  put_field(rec.text, sizeof rec.text, t);
  if (*ch != '\0') {
    std::string field = std::strchr(ch, '^') != nullptr
                            ? "|$12:" + std::string(ch) + "|"
                            : "|$12:" + std::string(ch) + "^" + std::string(ch) + "|";
    if (field.size() > sizeof rec.choices - 2) field.resize(sizeof rec.choices - 2);
    for (const auto& [from, to] : {std::pair{':', ';'}, std::pair{'-', '_'}, std::pair{'^', '-'}})
      for (size_t i = 5; i < field.size(); ++i)
        if (field[i] == from) field[i] = to;
    put_field(rec.choices, sizeof rec.choices, field);
  }
  rec.input = input;
  rec.type = rec.choices[0] != '\0' || input != 0 ? 2 : 1;
  std::fprintf(stderr, "Chat Text:%s\nChoice:%s\nInput:%d\n", rec.text, rec.choices,
               static_cast<int>(rec.input));
  generate_event(EVENT_LCD_SCREEN_CHAT_REQUESTED, 0, &rec, static_cast<int>(sizeof rec));
  return 0;
}

int do_lcd_screen_chat_withdraw(void) {
  if (int rc = display_gate(PRIVILEGE_OPERATOR)) return rc;
  generate_event(EVENT_LCD_SCREEN_CHAT_WITHDRAWN, 0, nullptr, 0);
  return 0;
}

int do_lcd_screen_chat_answer(uint32_t value, const char* first, const char* second,
                              const char* third) {
  if (int rc = display_gate(PRIVILEGE_OPERATOR)) return rc;
  LcdChatAnswer rec;
  std::memset(&rec, 0, sizeof rec);
  rec.value = value;
  put_field(rec.first, sizeof rec.first, first != nullptr ? first : "");
  put_field(rec.second, sizeof rec.second, second != nullptr ? second : "");
  put_field(rec.third, sizeof rec.third, third != nullptr ? third : "");
  generate_event(EVENT_LCD_SCREEN_CHAT_ANSWERED, 0, &rec, static_cast<int>(sizeof rec));
  return 0;
}

int do_button_press(int32_t action, uint32_t button) {
  if (int rc = display_gate(PRIVILEGE_USER)) return rc;
  LcdButtonRecord rec{};
  rec.privilegeMask = privilege_mask();
  rec.word8 = button;
  if (action != 3) {
    rec.action = 2;
    rec.state = 0;
    button_event(rec);
  }
  if (action != 2) {
    rec.action = 3;
    rec.state = 1;
    button_event(rec);
  }
  return 0;
}

int IsKvmCapable(void) {
  int type = get_em_type();
  if (type == 2) return 1;
  if (type == 0) return 0;
  KvmInfoRecord kvm;
  std::memset(&kvm, 0, sizeof kvm);
  return get_kvm_info(1, &kvm) == 0 && kvm.presence == 3 ? 1 : 0;
}

int switch_kvm_mode(int32_t on, uint32_t bay) {
  if (int rc = authorize_factory(); rc != 1) return rc;
  if (!IsKvmCapable()) return -1;
  if (on != 0 && bay != 0 && !is_bay_number(static_cast<int>(bay), 'B')) return kBadBayNumber;
  LcdButtonRecord rec{};
  rec.action = 24;
  rec.word4 = 3;
  rec.word8 = on != 0 ? 1 : 0;
  rec.word12 = on != 0 ? bay : 0;
  return button_event(rec);
}

int set_lcd_register(int32_t a, int32_t b, int32_t value, int32_t d) {
  if (int rc = authorize(no_access_needed(), PRIVILEGE_ADMINISTRATOR, EM_ROLE_ACTIVE)) return rc;
  const uint8_t rest[] = {static_cast<uint8_t>(value & 0xFF),
                          static_cast<uint8_t>((value >> 8) & 0xFF), 1, static_cast<uint8_t>(d)};
  return send_register_command(0, static_cast<uint8_t>(a), static_cast<uint8_t>(b), rest,
                               sizeof rest);
}

int set_lcd_kvmstate(uint32_t a, int32_t b) {
  if (int rc = authorize(no_access_needed(), PRIVILEGE_ADMINISTRATOR, EM_ROLE_ACTIVE)) return rc;
  return send_register_command(1, static_cast<uint8_t>(a), static_cast<uint8_t>(b), nullptr, 0);
}

int propagate_configuration(int32_t a, int32_t b, int32_t c, uint32_t d, const char* text1,
                            const char* text2) {
  if (int rc = display_gate(PRIVILEGE_ADMINISTRATOR)) return rc;
  std::fputs("Constructing request\n", stderr);
  ConfigPropagationMessage msg;
  std::memset(&msg, 0, sizeof msg);
  msg.a = static_cast<uint8_t>(a);
  msg.b = static_cast<uint8_t>(b);
  msg.c = static_cast<uint8_t>(c);
  msg.d = htonl(d);
  if (text1 != nullptr) std::memcpy(msg.text1, text1, strnlen(text1, sizeof msg.text1));
  if (text2 != nullptr) std::memcpy(msg.text2, text2, strnlen(text2, sizeof msg.text2));
  std::fputs("CreateSocket\n", stderr);
  Fd sock(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  int yes = 1;
  if (sock.get() < 0 ||
      setsockopt(sock.get(), SOL_SOCKET, SO_BROADCAST, &yes, sizeof yes) != 0 ||
      setsockopt(sock.get(), SOL_SOCKET, SO_BINDTODEVICE, kPropagationInterface,
                 static_cast<socklen_t>(std::strlen(kPropagationInterface) + 1)) != 0) {
    std::perror("Socket");
    std::fputs("Cannot create udp socket\n", stderr);
    return -1;
  }
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(kPropagationPort);
  to.sin_addr.s_addr = htonl(INADDR_BROADCAST);
  if (sendto(sock.get(), &msg, sizeof msg, 0, reinterpret_cast<const sockaddr*>(&to),
             sizeof to) != static_cast<ssize_t>(sizeof msg)) {
    std::fputs("sendto: send failed\n", stderr);
    return -1;
  }
  return 0;
}

}  // extern "C"
