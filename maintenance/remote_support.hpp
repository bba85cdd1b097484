// What the remote-support operations share: the settings file, the default
// service address, the one update-commit-announce step and the settings
// record with its service events (remote_support_settings.cpp), beneath the
// settings operations, registration and the service events alike.
#pragma once

#include <cstdint>
#include <string>

#include "core/shared_paths.hpp"
#include "network/settings_update.hpp"
#include "zor_maintenance.h"

namespace zor {

inline constexpr char kErsConf[] = "/etc/ers.conf";
inline constexpr const char* kErsUrlFile = shared_path(Shared::ers_url);
inline constexpr char kDefaultErsBaseUrl[] = "https://remote-support.example.com";
inline constexpr int kErsChanged = 4168;

// The service-event types: the device type and status that select each, and
// its severity; searched in this order.
struct ServiceEventType {
  uint32_t type, device, status, severity;
};
inline constexpr ServiceEventType kServiceEventTypes[] = {
    {1, 6, 0, 1},   {101, 3, 4, 7}, {105, 2, 3, 3}, {106, 2, 4, 7},
    {103, 1, 3, 3}, {104, 1, 4, 7}, {102, 4, 3, 3}};

// A big-endian u16 field of the record (the ports).
inline void set_be16(uint8_t (&field)[2], uint16_t value) {
  field[0] = static_cast<uint8_t>(value >> 8);
  field[1] = static_cast<uint8_t>(value);
}

// The file holds the proxy password and the service token: root only.
void keep_ers_conf_private();

// Has the running cron rebuild its table from the settings: the wait status.
int run_cron_update();

// An IPv4 or IPv6 address (bare or in brackets) or a valid domain name.
bool is_ers_host(const std::string& host);

// An https:// URL whose host is an address or a valid domain name.
bool is_ers_url(const std::string& url);

// The update on the settings file, the commit (-1 when it fails) and, when
// announce, event 4168 with the record read again (its failure returned).
int apply_ers_update(SettingsUpdate& update, bool announce = true);

// The event (4168 unless given) with the record, its secrets left out.
int announce_record(const ErsSettings& record, int code = kErsChanged);
// The same with the record as read now.
int announce_ers_settings(int code = kErsChanged);

// One event as a stored list holds it ("packed,sequence,time,id :serial").
std::string service_event_text(const ErsServiceEvent& e);

}  // namespace zor
