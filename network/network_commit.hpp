// The network commit path's internals shared by the setters of the network
// settings.
#pragma once

namespace zor {

inline constexpr char kNetconf[] = "/etc/netconf";
inline constexpr char kAdvNetconf[] = "/etc/adv_netconf";

// Writes dyndnsFlag (switch 10) or ipv6DyndnsFlag (19) as "1"/"0" and, when
// the update succeeds, runs the full network commit. The update's result;
// -1 for another switch. No authorization: only operations that have
// authorized their caller call it.
int set_em_network_protocol(int protocol, int on);

}  // namespace zor
