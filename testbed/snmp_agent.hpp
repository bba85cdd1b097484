// The SNMP agent's restart script in a root: a stand-in that records its
// runs and takes createUser lines over as usmUser lines (their pass phrases
// gone), as the agent does when it starts.
#pragma once

#include <string_view>

namespace testbed {

class Root;

// Installs it at /etc/restart-snmp; Root::calls("restart-snmp") reads its runs.
void install_snmp_agent(const Root& root);

}  // namespace testbed
