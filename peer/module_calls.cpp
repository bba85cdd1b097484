// The partner module's information, status, logs and control, and the
// translations that give a caller the same records from either module.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "network/be_fields.hpp"
#include "peer/frame.hpp"
#include "zor_core.h"
#include "zor_maintenance.h"

namespace {

using namespace zor::peer;

constexpr int kEventSyslogCleared = 4099;
constexpr uint32_t kDefaultBaud = 9600;

void set_be16(uint8_t (&field)[2], uint32_t value) {
  field[0] = static_cast<uint8_t>(value >> 8);
  field[1] = static_cast<uint8_t>(value);
}

// How much of a log answer may be copied: no more than it says and no more
// than it holds.
size_t log_length(const _vekr__syslog& log) {
  if (log.logContents == nullptr || log.syslogStrlen <= 0) return 0;
  return strnlen(log.logContents, static_cast<size_t>(log.syslogStrlen));
}

}  // namespace

extern "C" {

void translateManInfo(ModuleInfoRecord* info, const _vekr__krelInfo* k) {
  std::memset(info, 0, sizeof *info);
  const auto extra = [k](const char* name) { return extra_item(k->extraData, k->__sizeextraData, name); };
  zor::set_be32(info->boardVersion, leading_number(extra("BoardVersion")));
  info->bayNumber = k->bayNumber;
  const bool own = k->bayNumber == get_em_id();
  info->pairPosition = is_redundant() && !own ? 3 : 2;
  info->youarehere = own ? 1 : 0;
  copy_text(info->hwVersion, k->hwVersion);
  copy_text(info->productName, k->name);
  copy_text(info->productPartNumber, k->partNumber);
  copy_text(info->productSerialNumber, k->serialNumber);
  copy_text(info->assetTag, k->assetTag);
  copy_text(info->productManufacturer, k->manufacturer);
  copy_text(info->sparePartNumber, k->sparePartNumber);
  set_be16(info->mmHeight, static_cast<uint16_t>(k->mmHeight));
  set_be16(info->mmWidth, static_cast<uint16_t>(k->mmWidth));
  set_be16(info->mmDepth, static_cast<uint16_t>(k->mmDepth));
  uint32_t version = 0;
  translateVersionNo(&version, k->fwVersion);
  zor::set_be32(info->fwVersion, version);
  copy_text(info->uuid, k->uuid);
  copy_text(info->build, extra("Build"));
  zor::set_be32(info->boardType, leading_number(extra("BoardType")));
  const char* baud = extra("BaudRate");
  zor::set_be32(info->baudRate, baud != nullptr ? leading_number(baud) : kDefaultBaud);
  copy_text(info->loaderVersion, extra("loaderVersion"));
}

void translateManSysInfo(ModuleSysInfoRecord* info, const _vekr__krelSysInfo* k) {
  std::memset(info, 0, sizeof *info);
  info->bayNumber = k->bayNumber;
  zor::set_be32(info->uptime, static_cast<uint32_t>(k->uptime));
  zor::set_be32(info->loads[0], k->loads0);
  zor::set_be32(info->loads[1], k->loads1);
  zor::set_be32(info->loads[2], k->loads2);
  zor::set_be32(info->totalram, k->totalram);
  zor::set_be32(info->freeram, k->freeram);
  zor::set_be32(info->sharedram, k->sharedram);
  zor::set_be32(info->bufferram, k->bufferram);
  zor::set_be32(info->totalswap, k->totalswap);
  zor::set_be32(info->freeswap, k->freeswap);
  set_be16(info->procs, k->procs);
  zor::set_be32(info->totalhigh, k->totalhigh);
  zor::set_be32(info->freehigh, k->freehigh);
  zor::set_be32(info->memUnit, k->mem_unit);
}

void translateManStatus(ModuleStatusRecord* status, const _vekr__krelStatus* k) {
  std::memset(status, 0, sizeof *status);
  status->number = 2;
  status->role = static_cast<uint8_t>(k->krelRole);
  status->status = 1;
  status->operationalStatus = static_cast<uint8_t>(k->operationalStatus);
  status->uid = static_cast<uint8_t>(k->uid);
  status->restartCause = k->restartCause;
  copy_text(status->emName, k->krelName);
}

void translateEmUpTime(ModuleUptimeRecord* uptime, const _vekr__krelUpTime* k) {
  std::memset(uptime, 0, sizeof *uptime);
  set_be16(uptime->mgmtCnt, static_cast<uint32_t>(k->mgmt_cnt));
  set_be16(uptime->rebootCnt, static_cast<uint32_t>(k->reboot_cnt));
  set_be16(uptime->startupCnt, static_cast<uint32_t>(k->startup_cnt));
  zor::set_be32(uptime->currUptime, static_cast<uint32_t>(k->curr_uptime));
  zor::set_be32(uptime->currDowntime, static_cast<uint32_t>(k->curr_downtime));
  zor::set_be32(uptime->shelftime, static_cast<uint32_t>(k->shelftime));
  zor::set_be32(uptime->krelUptime, static_cast<uint32_t>(k->krel_uptime));
  zor::set_be32(uptime->krelDowntime, static_cast<uint32_t>(k->krel_downtime));
  zor::set_be32(uptime->krelShelftime, static_cast<uint32_t>(k->krel_shelftime));
}

void translateSyslog(char* buffer, size_t size, const _vekr__syslog* log) {
  if (buffer == nullptr || size == 0) return;
  const size_t n = std::min(log_length(*log), size - 1);
  if (n > 0) std::memcpy(buffer, log->logContents, n);
  std::memset(buffer + n, 0, size - n);
}

int remote_get_em_info(int bay, ModuleInfoRecord* info) {
  return run<_vekr__getKrelInfoResponse>(
      1, kPartnerService,
      [bay](struct soap* s, const char* ep, auto* r) {
        return soap_call_vekr__getKrelInfo(s, ep, kAction, bay, r);
      },
      [info](auto& r) { translateManInfo(info, &r.krelInfo); });
}

int remote_get_em_sysinfo(int bay, ModuleSysInfoRecord* info) {
  return run<_vekr__getKrelSysInfoResponse>(
      1, kPartnerService,
      [bay](struct soap* s, const char* ep, auto* r) {
        return soap_call_vekr__getKrelSysInfo(s, ep, kAction, bay, r);
      },
      [info](auto& r) { translateManSysInfo(info, &r.krelSysInfo); });
}

int remote_get_em_status(int bay, ModuleStatusRecord* status) {
  return run<_vekr__getKrelStatusResponse>(
      1, kPartnerService,
      [bay](struct soap* s, const char* ep, auto* r) {
        return soap_call_vekr__getKrelStatus(s, ep, kAction, bay, r);
      },
      [status](auto& r) { translateManStatus(status, &r.krelStatus); });
}

int remote_get_em_uptime(int bay, ModuleUptimeRecord* uptime) {
  return run<_vekr__getKrelUpTimeResponse>(
      1, kPartnerService,
      [bay](struct soap* s, const char* ep, auto* r) {
        return soap_call_vekr__getKrelUpTime(s, ep, kAction, bay, r);
      },
      [uptime](auto& r) { translateEmUpTime(uptime, &r.krelUpTime); });
}

int remote_get_em_syslog(int bay, char* buffer, size_t size) {
  return run<_vekr__getSyslogResponse>(
      1, kPartnerService,
      [bay, size](struct soap* s, const char* ep, auto* r) {
        return soap_call_vekr__getKrelSyslog(s, ep, kAction, bay, static_cast<int>(size), r);
      },
      [buffer, size](auto& r) { translateSyslog(buffer, size, &r.syslog); });
}

int remote_get_extended_syslog(int bay, char** text) {
  int local = 0;
  const int rc = run<_vekr__getSyslogResponse>(
      1, kPartnerService,
      [bay](struct soap* s, const char* ep, auto* r) {
        return soap_call_vekr__getKrelSyslogExtended(s, ep, kAction, bay, r);
      },
      [text, &local](auto& r) {
        const size_t n = log_length(r.syslog);
        char* copy = static_cast<char*>(std::calloc(n + 1, 1));
        if (copy == nullptr)
          local = kLocalFailure;
        else if (n > 0)
          std::memcpy(copy, r.syslog.logContents, n);
        if (text != nullptr)
          *text = copy;
        else
          std::free(copy);
      });
  return rc != 0 ? rc : local;
}

int remote_clear_em_syslog(int bay) {
  const int rc = run<_vekr__clearKrelSyslogResponse>(
      1, kPartnerService, [bay](struct soap* s, const char* ep, auto* r) {
        return soap_call_vekr__clearKrelSyslog(s, ep, kAction, bay, r);
      });
  if (rc == 0) {
    uint32_t payload = static_cast<uint32_t>(bay);
    generate_event(kEventSyslogCleared, 0, &payload, sizeof payload);
  }
  return rc;
}

int remote_set_em_name(int bay, const char* name) {
  return run<_vekr__setKrelNameResponse>(
      4, kPartnerService, [bay, name](struct soap* s, const char* ep, auto* r) {
        return soap_call_vekr__setKrelName(s, ep, kAction, bay, text(name), r);
      });
}

int remote_set_em_uid(int bay, int command) {
  return run<_vekr__setKrelUidResponse>(
      1, kPartnerService, [bay, command](struct soap* s, const char* ep, auto* r) {
        return soap_call_vekr__setKrelUid(s, ep, kAction, bay,
                                          static_cast<enum _vekr__uidControl>(command), r);
      });
}

int remote_em_reboot(int bay, int delay_seconds) {
  return run<_vekr__resetKrelResponse>(
      1, kPartnerService, [bay, delay_seconds](struct soap* s, const char* ep, auto* r) {
        return soap_call_vekr__resetKrel(s, ep, kAction, bay, delay_seconds, r);
      });
}

int remote_save_config(void) {
  return run<_vekr__saveConfigResponse>(1, kPartnerService,
                                        [](struct soap* s, const char* ep, auto* r) {
                                          return soap_call_vekr__saveConfig(s, ep, kAction, r);
                                        });
}

int remote_restore_factory_defaults(int mode) {
  // A FIPS restore takes the partner longer.
  return run<_vekr__restoreFactoryDefaultsResponse>(
      mode == 0 ? 2 : 3, kPartnerService, [](struct soap* s, const char* ep, auto* r) {
        return soap_call_vekr__restoreFactoryDefaults(s, ep, kAction, r);
      });
}

}  // extern "C"
