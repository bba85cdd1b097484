/* libzor management-interface schema (vekr): the generated families and
 * client stubs, the namespace table and the SOAP traffic log.
 *
 * The generated declarations (soap_in__vekr__faultInfo,
 * soap_call_vekr__getSoapInterfaceInfo, the SOAP_TYPE_ numbers ...) live in
 * vekr/soapH.h, generated into the build tree's schema folder and installed
 * beside this header: it needs the runtime's stdsoap2.h, which under strict
 * C99 needs POSIX 2008 (define _POSIX_C_SOURCE 200809L first), so this
 * header stays thin. From C include <stdsoap2.h> and then <vekr/soapH.h>;
 * from C++ include schema/generated.hpp. Compile with
 * `pkg-config --cflags zor`, which carries gsoap's flags (the runtime's
 * struct layout depends on them). */
#ifndef ZOR_SCHEMA_H
#define ZOR_SCHEMA_H

#include <stddef.h>
#include <stdint.h>

#include "zor_export.h"

ZOR_BEGIN_DECLS

struct soap;

/* ---- SOAP traffic log ---- */

/* The three files that switch the log on, in this order: the switch file
 * (line 1 the peer-address prefix, line 2 the largest size of one log
 * file), the base names of the receive and the send log. */
ZOR_EXPORT extern const char *const dbg_soap_filename[3];

/* Log slots of a context. */
#define SOAP_LOG_RECV 0
#define SOAP_LOG_SENT 1
#define SOAP_LOG_TEST 2

/* Attaches the log to a context (once) and names its logs from the switch
 * file: no switch file, no log. Call it after creating the context. */
ZOR_EXPORT void soap_init_logs(struct soap *soap);
/* Opens the file of one slot, choosing and rotating its pair of files. */
ZOR_EXPORT void soap_open_logfile(struct soap *soap, int slot);
/* One record for a block of traffic, credentials masked. */
ZOR_EXPORT void soap_log(struct soap *soap, int slot, const char *data, size_t length);
/* Closes the open files of all three slots. */
ZOR_EXPORT void soap_close_logfiles(struct soap *soap);
/* Renames a slot's log of a context the log is attached to (null turns
 * the slot off). */
ZOR_EXPORT void soap_set_recv_logfile(struct soap *soap, const char *name);
ZOR_EXPORT void soap_set_sent_logfile(struct soap *soap, const char *name);
ZOR_EXPORT void soap_set_test_logfile(struct soap *soap, const char *name);

/* Switches the log on: the three files created empty; -1 when a mode
 * could not be set. */
ZOR_EXPORT int create_dbg_soap_log(void);
/* Switches the log off: the three files renamed with ".mv" added; -1 when
 * any rename failed. */
ZOR_EXPORT int cleanup_dbg_soap_log(void);
/* 1 when at least one of the three files exists. */
ZOR_EXPORT int _soap_dbg_log_file_exists(void);
/* Switches the log off and returns 1 when free memory is at or below
 * min_free_kb kilobytes; else 0. */
ZOR_EXPORT int check_sentinel_files(unsigned int min_free_kb);
/* Renames path to path".mv"; -1 for a null, empty or too long path. */
ZOR_EXPORT int _rename_dbg_soap_log(const char *path);

/* ---- end SOAP traffic log ---- */

ZOR_END_DECLS

#endif
