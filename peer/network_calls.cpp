// The partner module's network settings: its record for the partner and
// for linked enclosures, and every change of its addressing.
#include <cstdio>
#include <cstring>

#include "network/be_fields.hpp"
#include "peer/frame.hpp"
#include "zor_core.h"
#include "zor_network.h"

namespace {

using namespace zor::peer;

constexpr int kModuleInfoRequest = 100;
constexpr size_t kModuleInfoSize = 336;
constexpr size_t kFirmwareVersionOffset = 200;
constexpr int kOneCallVersion = 828;  // 3.60: setIpConfigStatic
constexpr const char* kZeroIpv6 = "0000:0000:0000:0000:0000:0000:0000:0000/0";

enum xsd__boolean flag(int value) { return static_cast<enum xsd__boolean>(value); }
uint8_t is_true(const char* value) { return value != nullptr && std::strcmp(value, "true") == 0; }
bool given(const char* s) { return s != nullptr && *s != '\0'; }

int address_type(const char* value) {
  if (value == nullptr) return 0;
  if (std::strcmp(value, "STATIC") == 0) return 2;
  if (std::strcmp(value, "DHCP") == 0) return 4;
  if (std::strcmp(value, "LINKLOCAL") == 0) return 1;
  if (std::strcmp(value, "ROUTERADV") == 0) return 3;
  return 0;
}

// One extraData entry into the record; true for "IfUp" and "IpSwap".
bool apply_extra(ModuleNetworkInfoRecord* rec, const char* name, const char* value) {
  if (std::strcmp(name, "IfUp") == 0) return rec->ifState = is_true(value), true;
  if (std::strcmp(name, "IpSwap") == 0) return rec->ipswapFlag = is_true(value), true;
  if (std::strcmp(name, "NICLinkForced") == 0) {
    rec->nicForcedFlag = is_true(value);
  } else if (std::strcmp(name, "NICSpeed") == 0) {
    static const struct { char text[16]; uint32_t speed; } speeds[] = {
        {"NIC_SPEED_10", 10}, {"NIC_SPEED_100", 100}, {"NIC_SPEED_1000", 1000},
        {"NIC_SPEED_10000", 10000}};
    for (const auto& s : speeds)
      if (value != nullptr && std::strcmp(value, s.text) == 0) zor::set_be32(rec->nicSpeed, s.speed);
  } else if (std::strcmp(name, "NICDuplex") == 0) {
    zor::set_be32(rec->nicDuplex, value != nullptr && std::strcmp(value, "NIC_DUPLEX_HALF") == 0 ? 0 : 1);
  } else if (std::strcmp(name, "Ipv6Enabled") == 0) {
    rec->ipv6Enabled = is_true(value);
  } else if (std::strcmp(name, "Ipv6DhcpEnabled") == 0) {
    rec->ipv6DhcpEnabled = is_true(value);
  } else if (std::strcmp(name, "Ipv6RouterAdvEnabled") == 0) {
    rec->ipv6RouterAdvEnabled = is_true(value);
  } else if (std::strcmp(name, "Ipv6DnsStatic1") == 0) {
    copy_text(rec->ipv6Dns1, value);
  } else if (std::strcmp(name, "Ipv6DnsStatic2") == 0) {
    copy_text(rec->ipv6Dns2, value);
  } else if (std::strcmp(name, "Ipv6DynamicDns") == 0) {
    rec->ipv6DyndnsFlag = is_true(value);
  } else if (std::strcmp(name, "dhcp_domain_name") == 0) {
    copy_text(rec->domainName, value);
  } else if (std::strcmp(name, "user_domain_name") == 0) {
    copy_text(rec->userDomainName, value);
  } else if (std::strcmp(name, "overridedhcpdn") == 0) {
    rec->overrideDHCPDN = is_true(value);
  } else if (std::strcmp(name, "Ipv6DefaultGateway") == 0) {
    copy_text(rec->ipv6Gateway, value);
  } else if (std::strcmp(name, "Ipv6StaticDefaultGateway") == 0) {
    copy_text(rec->ipv6StaticGateway, value);
  } else {
    char indexed[32];
    for (int i = 1; i <= EM_NETWORK_NAMESERVERS; ++i) {
      std::snprintf(indexed, sizeof indexed, "Ipv6Dns%d", i);
      if (std::strcmp(name, indexed) == 0) return copy_text(rec->nameservers[i - 1], value), false;
    }
    for (int i = 0; i < EM_NETWORK_IPV6_SLOTS; ++i) {
      std::snprintf(indexed, sizeof indexed, "Ipv6Address%d", i);
      if (std::strcmp(name, indexed) == 0) return copy_text(rec->ipv6Address[i], value), false;
      std::snprintf(indexed, sizeof indexed, "Ipv6AddressType%d", i);
      if (std::strcmp(name, indexed) == 0)
        return zor::set_be32(rec->ipv6Origin[i], static_cast<uint32_t>(address_type(value))), false;
    }
  }
  return false;
}

int network_info(int timeout_class, const char* endpoint, int bay, ModuleNetworkInfoRecord* record) {
  return run<_vekr__getKrelNetworkInfoResponse>(
      timeout_class, endpoint,
      [bay](struct soap* s, const char* ep, auto* r) {
        return soap_call_vekr__getKrelNetworkInfo(s, ep, kAction, bay, r);
      },
      [record](auto& r) { translateEmNetworkInfo(record, &r.krelNetworkInfo); });
}

// A change on the partner with the network class.
template <typename Response, typename Stub>
int change(Stub&& stub) {
  return run<Response>(4, kPartnerService, stub);
}

}  // namespace

extern "C" {

void translateEmNetworkInfo(ModuleNetworkInfoRecord* rec, const struct _vekr__krelNetworkInfo* info) {
  std::memset(rec, 0, sizeof *rec);
  zor::set_be32(rec->bay, info->bayNumber);
  copy_text(rec->macAddress, info->macAddress);
  rec->dhcpFlag = static_cast<uint8_t>(info->dhcpEnabled);
  rec->dyndnsFlag = static_cast<uint8_t>(info->dynDnsEnabled);
  copy_text(rec->ipAddress, info->ipAddress);
  copy_text(rec->netMask, info->netmask);
  copy_text(rec->gateway, info->gateway);
  if (info->dns.__sizeipAddress > 0) copy_text(rec->dns1, info->dns.ipAddress[0]);
  if (info->dns.__sizeipAddress > 1) copy_text(rec->dns2, info->dns.ipAddress[1]);
  copy_text(rec->elinkbrAddress, info->elinkIpAddress);
  rec->linkState = static_cast<uint8_t>(info->linkActive);
  bool seen = false;
  for (int i = 0; i < info->__sizeextraData; ++i) {
    const _vekr__extraData& e = info->extraData[i];
    if (e.name != nullptr && apply_extra(rec, e.name, e.__item)) seen = true;
  }
  if (!seen) {
    rec->ifState = 1;
    rec->ipswapFlag = 0;
  }
}

int remote_get_em_network_info(int bay, ModuleNetworkInfoRecord* record) {
  return network_info(1, kPartnerService, bay, record);
}

int elink_get_em_network_info(const char* url, int bay, ModuleNetworkInfoRecord* record) {
  return network_info(0, url, bay, record);
}

int remote_set_em_overridedhcpdn(int bay, int enabled) {
  return change<_vekr__setKrelOverrideDHCPDomainNameStateResponse>(
      [=](struct soap* s, const char* ep, auto* r) {
        return soap_call_vekr__setKrelOverrideDHCPDomainNameState(s, ep, kAction, bay, flag(enabled), r);
      });
}

int remote_set_em_domain_name(int bay, const char* name) {
  return change<_vekr__setKrelUserDomainNameResponse>([=](struct soap* s, const char* ep, auto* r) {
    return soap_call_vekr__setKrelUserDomainName(s, ep, kAction, bay, text(name), r);
  });
}

int remote_set_em_dns(int bay, const char* dns1, const char* dns2) {
  return change<_vekr__setKrelDnsResponse>([=](struct soap* s, const char* ep, auto* r) {
    return soap_call_vekr__setKrelDns(s, ep, kAction, bay, text(dns1), text(dns2), r);
  });
}

int remote_set_em_gateway(int bay, const char* gateway) {
  return change<_vekr__setKrelDefaultGatewayResponse>([=](struct soap* s, const char* ep, auto* r) {
    return soap_call_vekr__setKrelDefaultGateway(s, ep, kAction, bay, text(gateway), r);
  });
}

int remote_configure_em_static(int bay, const char* address, const char* mask, const char* gateway,
                               const char* dns1, const char* dns2) {
  uint8_t info[kModuleInfoSize] = {};
  if (device_request("/dev/enc_req", static_cast<uint8_t>(bay), kModuleInfoRequest, info,
                     sizeof info) != 0)
    return kLocalFailure;
  const uint8_t* v = info + kFirmwareVersionOffset;
  const int32_t version = static_cast<int32_t>(uint32_t{v[0]} << 24 | uint32_t{v[1]} << 16 |
                                               uint32_t{v[2]} << 8 | v[3]);
  auto or_empty = [](const char* s) { return text(s != nullptr ? s : ""); };
  if (version >= kOneCallVersion)
    return change<_vekr__setIpConfigStaticResponse>([&](struct soap* s, const char* ep, auto* r) {
      return soap_call_vekr__setIpConfigStatic(s, ep, kAction, bay, text(address), text(mask),
                                               or_empty(gateway), or_empty(dns1), or_empty(dns2), r);
    });
  // Older partners take the address, the gateway and the servers apart;
  // the first failure ends the sequence.
  int rc = change<_vekr__configureKrelStaticResponse>([&](struct soap* s, const char* ep, auto* r) {
    return soap_call_vekr__configureKrelStatic(s, ep, kAction, bay, text(address), text(mask), r);
  });
  if (rc == 0 && given(gateway)) rc = remote_set_em_gateway(bay, gateway);
  if (rc == 0 && given(dns1)) rc = remote_set_em_dns(bay, dns1, given(dns2) ? dns2 : "0.0.0.0");
  return rc;
}

int remote_configure_em_dhcp(int bay, int dynamic_dns) {
  return change<_vekr__configureKrelDhcpResponse>([=](struct soap* s, const char* ep, auto* r) {
    return soap_call_vekr__configureKrelDhcp(s, ep, kAction, bay, flag(dynamic_dns), r);
  });
}

int remote_configure_em_ipv6_dyndns(int bay, int on) {
  return change<_vekr__configureKrelIpv6DyndnsBayResponse>([=](struct soap* s, const char* ep, auto* r) {
    return soap_call_vekr__configureKrelIpv6DyndnsBay(s, ep, kAction, bay, flag(on), r);
  });
}

int remote_set_em_ipv6_address(int bay, const char* address, int prefix_length, int add) {
  return change<_vekr__setStaticIpv6Response>([=](struct soap* s, const char* ep, auto* r) {
    return soap_call_vekr__setStaticIpv6(s, ep, kAction, bay, text(address), prefix_length, add, r);
  });
}

int remote_set_em_ipv6_gateway(int bay, const char* gateway) {
  return change<_vekr__setKrelIpv6StaticDefaultGatewayResponse>(
      [=](struct soap* s, const char* ep, auto* r) {
        return soap_call_vekr__setKrelIpv6StaticDefaultGateway(s, ep, kAction, bay, text(gateway), r);
      });
}

int remote_set_em_dns_ipv6(int bay, const char* dns1, const char* dns2) {
  char first[IPV6_TEXT_SIZE], second[IPV6_TEXT_SIZE];
  copy_text(first, given(dns1) ? dns1 : kZeroIpv6);
  copy_text(second, given(dns2) ? dns2 : kZeroIpv6);
  return change<_vekr__setKrelDnsIpv6Response>([&](struct soap* s, const char* ep, auto* r) {
    return soap_call_vekr__setKrelDnsIpv6(s, ep, kAction, bay, first, second, r);
  });
}

int remote_set_em_network_static_ipv6_addresses(int bay, const char* address1, const char* address2,
                                                const char* address3, const char* dns1,
                                                const char* dns2, int* bad_field) {
  Call call(4);
  if (!call) return kLocalFailure;
  _vekr__setKrelNetworkStaticIpv6Response response{};
  const int rc = call.result(soap_call_vekr__setKrelNetworkStaticIpv6(
      call, partner_endpoint(), kAction, bay, text(address1), text(address2), text(address3),
      text(dns1), text(dns2), &response));
  if (bad_field != nullptr) *bad_field = rc == 0 ? 0 : response.errIndex;
  return rc;
}

int remote_configure_em_nicSettings_auto(int bay) {
  return change<_vekr__configureKrelNicAutoResponse>([=](struct soap* s, const char* ep, auto* r) {
    return soap_call_vekr__configureKrelNicAuto(s, ep, kAction, bay, r);
  });
}

int remote_configure_em_nicSettings_forced(int bay, int speed, int duplex) {
  return change<_vekr__configureKrelNicForcedResponse>([=](struct soap* s, const char* ep, auto* r) {
    return soap_call_vekr__configureKrelNicForced(s, ep, kAction, bay,
                                                  static_cast<enum _vekr__nicSpeed>(speed),
                                                  static_cast<enum _vekr__nicDuplex>(duplex), r);
  });
}

int remote_set_router_advertisement(int bay, int enable) {
  return run<_vekr__setRouterAdvertisementIpv6Response>(
      1, kPartnerService, [=](struct soap* s, const char* ep, auto* r) {
        return soap_call_vekr__setRouterAdvertisementIpv6(s, ep, kAction, bay, flag(enable), r);
      });
}

int remote_set_em_ipv6_enabled(int bay, int enable) {
  return run<_vekr__setIpConfigIpv6Response>(1, kPartnerService,
                                             [=](struct soap* s, const char* ep, auto* r) {
                                               return soap_call_vekr__setIpConfigIpv6(
                                                   s, ep, kAction, bay, flag(enable), r);
                                             });
}

int remote_set_em_ipv6_dhcp_enabled(int bay, int enable) {
  return run<_vekr__setIpConfigDhcpIpv6Response>(1, kPartnerService,
                                                 [=](struct soap* s, const char* ep, auto* r) {
                                                   return soap_call_vekr__setIpConfigDhcpIpv6(
                                                       s, ep, kAction, bay, flag(enable), r);
                                                 });
}

}  // extern "C"
