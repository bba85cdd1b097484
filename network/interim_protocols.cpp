// Stand-ins for the protocol switches until the network commit path exists;
// each is replaced whole by the real one.
#include "zor_network.h"

extern "C" {

// INTERIM(network protocol switches): nothing can be switched yet.
int disable_telnet(void) { return -1; }

// INTERIM(network protocol switches): nothing can be switched yet.
int disable_ssh(void) { return -1; }

}  // extern "C"
