/* A management program that does nothing but start: built once linked with
 * libzor and once with libzor's dependencies alone. */
#ifdef WITH_LIBZOR
#include "zor_core.h"
#else
/* The one datum the SOAP runtime takes from the program at load time (libzor
 * gives its own); the runtime's callbacks stay unbound until called. */
struct Namespace {
  const char *id, *ns, *in, *out;
};
__attribute__((visibility("default"))) struct Namespace namespaces[] = {{0, 0, 0, 0}};
#endif

int main(void) {
#ifdef WITH_LIBZOR
  return checksum("", 0);
#else
  return 0;
#endif
}
