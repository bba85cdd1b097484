// The network commit path's internals shared by the setters of the network
// settings.
#pragma once

#include "zor_network.h"

namespace zor {

inline constexpr char kNetconf[] = "/etc/netconf";
inline constexpr char kAdvNetconf[] = "/etc/adv_netconf";

// Writes dyndnsFlag (switch 10) or ipv6DyndnsFlag (19) as "1"/"0" and, when
// the update succeeds, runs the full network commit. The update's result;
// -1 for another switch. No authorization: only operations that have
// authorized their caller call it.
int set_em_network_protocol(int protocol, int on);

// Ends the sessions, here and on the partner, from addresses not among the
// record's trusted hosts; what the calls answer changes nothing.
void end_untrusted_sessions(const NetworkInfo& info);

}  // namespace zor
