// Release of the XML text holders that the management-processor calls fill.
#include <cstdlib>

#include "zor_peer.h"

extern "C" int freeXml(char** holder) {
  if (holder == nullptr) return 0;
  std::free(*holder);
  std::free(holder);
  return 0;
}
