// Stand-in body for the service-event lists of the remote-support record
// until the service events are built; replaced whole by the real one.
#include "maintenance/remote_support.hpp"

namespace zor {

// INTERIM(remote support service events: loading ersServiceEvents and
// ersOtherServiceEvents into the record): the record carries no events.
int load_record_service_events(ErsSettings* settings) {
  (void)settings;
  return 0;
}

}  // namespace zor
