// What the remote-support operations share: the settings file, the default
// service address, the one update-commit-announce step and the service-event
// lists of the settings record.
#pragma once

#include <string>

#include "core/shared_paths.hpp"
#include "network/settings_update.hpp"
#include "zor_maintenance.h"

namespace zor {

inline constexpr char kErsConf[] = "/etc/ers.conf";
inline constexpr const char* kErsUrlFile = shared_path(Shared::ers_url);
inline constexpr char kDefaultErsBaseUrl[] = "https://remote-support.example.com";
inline constexpr int kErsChanged = 4168;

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

// The record's service events: both stored lists merged, ordered, cut;
// the result of loading them.
int load_record_service_events(ErsSettings* settings);

// One event as a stored list holds it ("packed,sequence,time,id :serial").
std::string service_event_text(const ErsServiceEvent& e);

}  // namespace zor
