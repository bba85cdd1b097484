// The partner's sessions and users: the calling user as the partner knows
// it, its session list, removing one session, and ending the sessions and
// processes of uid ranges, directory groups or addresses.
#include <cstring>
#include <vector>

#include "peer/frame.hpp"
#include "zor_maintenance.h"

namespace {

using namespace zor::peer;

constexpr size_t kAddressStride = 47;
constexpr size_t kKeyChars = EM_SESSION_KEY_SIZE - 1;
constexpr int kNoSuchSession = -1;

}  // namespace

extern "C" {

int peer_remove_sessions(int this_module, int uid_start, int uid_end, int lgroup_start,
                         int lgroup_end, const struct _vekr__ipAddressArray* allow) {
  if (this_module == 0 && !is_redundant()) return 0;
  Call call(0);
  if (!call) return kLocalFailure;
  // The serving module acts for the identity it is given; the removal
  // carries the caller's, with the short time-outs of its class.
  if (add_identity(call) != 0) return kLocalFailure;
  _vekr__ipAddressArray none{};
  _vekr__removeKrelSessionsAndProcessesResponse response;
  // The loopback endpoint serves this one call; the partner's stays as it is.
  const char* endpoint = this_module ? own_endpoint() : partner_endpoint();
  return call.result(soap_call_vekr__removeKrelSessionsAndProcesses(
      call, endpoint, kAction, uid_start, uid_end, lgroup_start, lgroup_end,
      allow != nullptr ? *allow : none, &response));
}

int remote_kill_users(uid_t low, uid_t high) {
  return peer_remove_sessions(0, static_cast<int>(low), static_cast<int>(high), 0, 0, nullptr);
}

int remote_kill_user(uid_t uid) { return remote_kill_users(uid, uid); }

int remote_kill_lgroups(gid_t low, gid_t high) {
  return peer_remove_sessions(0, 0, 0, static_cast<int>(low), static_cast<int>(high), nullptr);
}

int remote_kill_lgroup(gid_t gid) { return remote_kill_lgroups(gid, gid); }

int remote_kill_ip_sessions(int local, const char* addresses, int count) {
  if (count < 0 || (count > 0 && addresses == nullptr)) return kLocalFailure;
  std::vector<std::string> copies;
  std::vector<char*> list;
  try {
    for (int i = 0; i < count; ++i)
      copies.emplace_back(addresses + static_cast<size_t>(i) * kAddressStride,
                          strnlen(addresses + static_cast<size_t>(i) * kAddressStride, kAddressStride));
    for (auto& c : copies) list.push_back(c.data());
  } catch (...) {
    return kLocalFailure;
  }
  _vekr__ipAddressArray allow{};
  allow.__sizeipAddress = count;
  allow.ipAddress = list.empty() ? nullptr : list.data();
  return peer_remove_sessions(local == 1, 0, 0, 0, 0, &allow);
}

int remote_get_username(char* buffer, size_t size, uint32_t* user_type, uint32_t* privilege) {
  return run<_vekr__getCurrentUserInfoResponse>(
      1, kPartnerService,
      [](struct soap* s, const char* ep, auto* r) {
        return soap_call_vekr__getCurrentUserInfo(s, ep, kAction, r);
      },
      [=](auto& r) {
        if (buffer != nullptr && size > 0) {
          const char* name = r.username != nullptr ? r.username : "";
          const size_t n = strnlen(name, size - 1);
          std::memcpy(buffer, name, n);
          buffer[n] = '\0';
        }
        if (user_type != nullptr) *user_type = r.userType;
        if (privilege != nullptr) *privilege = static_cast<uint32_t>(r.acl);
      });
}

int remote_get_em_session_list(int bay, EmSessionList* list) {
  return run<_vekr__getKrelSessionArrayResponse>(
      1, kPartnerService,
      [bay](struct soap* s, const char* ep, auto* r) {
        return soap_call_vekr__getKrelSessionArray(s, ep, kAction, bay, r);
      },
      [list](auto& r) {
        // The record holds EM_SESSION_MAX ids; more are not listed.
        const int n = r.__size < 0 ? 0 : r.__size > EM_SESSION_MAX ? EM_SESSION_MAX : r.__size;
        std::memset(list, 0, sizeof *list);
        list->count = static_cast<uint32_t>(n);
        for (int i = 0; i < n; ++i) {
          const char* id = r.krelSession[i].session;
          if (id != nullptr) std::strncpy(list->keys[i], id, kKeyChars);
        }
      });
}

int remote_get_em_session_info(int bay, const char* key, EmSessionInfoRecord* info) {
  bool found = false;
  const int rc = run<_vekr__getKrelSessionArrayResponse>(
      1, kPartnerService,
      [bay](struct soap* s, const char* ep, auto* r) {
        return soap_call_vekr__getKrelSessionArray(s, ep, kAction, bay, r);
      },
      [&](auto& r) {
        for (int i = 0; i < r.__size && key != nullptr; ++i) {
          const char* id = r.krelSession[i].session;
          if (id == nullptr || std::strcmp(id, key) != 0) continue;
          // The partner gives no details; the record carries the id, so it
          // reads as a session that exists.
          std::memset(info, 0, sizeof *info);
          std::strncpy(reinterpret_cast<char*>(info->bytes), id, kKeyChars);
          found = true;
        }
      });
  if (rc != 0) return rc;
  return found ? 0 : kNoSuchSession;
}

int remote_remove_em_session(int bay, const char* key) {
  return run<_vekr__removeKrelSessionResponse>(
      1, kPartnerService, [bay, key](struct soap* s, const char* ep, auto* r) {
        return soap_call_vekr__removeKrelSession(s, ep, kAction, bay, text(key), r);
      });
}

int getOTHERKrelSessionArray(struct soap* soap, int bay,
                             struct _vekr__getKrelSessionArrayResponse* out) {
  out->__size = 0;
  out->krelSession = nullptr;
  if (!is_redundant()) return 0;
  return run<_vekr__getKrelSessionArrayResponse>(
      1, kPartnerService,
      [bay](struct soap* s, const char* ep, auto* r) {
        return soap_call_vekr__getKrelSessionArray(s, ep, kAction, bay, r);
      },
      [soap, out](auto& r) {
        if (r.__size <= 0) return;
        auto* list = static_cast<_vekr__krelSession*>(
            soap_malloc(soap, sizeof(_vekr__krelSession) * static_cast<size_t>(r.__size)));
        if (list == nullptr) return;  // the answer stays empty
        for (int i = 0; i < r.__size; ++i) {
          const _vekr__krelSession& from = r.krelSession[i];
          _vekr__krelSession& to = list[i];
          std::memset(&to, 0, sizeof to);
          to.session = soap_strdup(soap, from.session);
          to.username = soap_strdup(soap, from.username);
          to.ipAddress = soap_strdup(soap, from.ipAddress);
          to.idleTime = soap_strdup(soap, from.idleTime);
          to.ageTime = soap_strdup(soap, from.ageTime);
          to.userType = from.userType;
          to.idle = from.idle;
          to.age = from.age;
          if (from.__sizeextraData > 0) {
            auto* items = static_cast<_vekr__extraData*>(soap_malloc(
                soap, sizeof(_vekr__extraData) * static_cast<size_t>(from.__sizeextraData)));
            if (items != nullptr) {
              for (int j = 0; j < from.__sizeextraData; ++j) {
                items[j].__item = soap_strdup(soap, from.extraData[j].__item);
                items[j].name = soap_strdup(soap, from.extraData[j].name);
              }
              to.__sizeextraData = from.__sizeextraData;
              to.extraData = items;
            }
          }
        }
        out->__size = r.__size;
        out->krelSession = list;
      });
}

}  // extern "C"
