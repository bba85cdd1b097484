/* libzor users, sessions and access control. */
#ifndef ZOR_ACCESS_H
#define ZOR_ACCESS_H

#include <pwd.h>
#include <stddef.h>
#include <stdint.h>
#include <sys/types.h>

#include "zor_export.h"

ZOR_BEGIN_DECLS

/* ---- account lookups ---- */

/* Password-file entries of /etc/passwd, read under a shared flock and never
 * through the system's name service. The entry lives in per-thread storage
 * that the next call of either function in the same thread overwrites.
 * NULL when absent. */
ZOR_EXPORT struct passwd *file_getpwnam(const char *name);
ZOR_EXPORT struct passwd *file_getpwuid(uid_t uid);

/* Directory-group entries of /etc/ldapgroup (name, "x", group id, level,
 * description, "/", shell), read under a shared flock. The group id lands in
 * pw_uid and the level in pw_gid; the strings of the entry point into buf,
 * which should hold LDAP_PW_BUFSIZE bytes. The result is entry, or NULL when
 * no group matches or buf is too small. */
#define LDAP_PW_BUFSIZE 1536
ZOR_EXPORT struct passwd *ldap_getpwuid_r(gid_t gid, struct passwd *entry, char *buf,
                                          size_t buflen);
/* Matches the name ignoring case; on a match name is overwritten with the
 * spelling stored in the file (the same length). */
ZOR_EXPORT struct passwd *ldap_getpwnam_r(char *name, struct passwd *entry, char *buf,
                                          size_t buflen);

/* Service accounts: 1 when the name is that account, else 0.
 * username_is_qnmuser: any name beginning with "qnmuser".
 * username_is_zgmuser: "zgmuser_" or "zgmuser".
 * user_is_qnm: exactly "qnmuser_" or "qnmuser"; user_is_zgm: exactly "zgmuser_". */
ZOR_EXPORT int username_is_qnmuser(const char *name);
ZOR_EXPORT int username_is_zgmuser(const char *name);
ZOR_EXPORT int user_is_qnm(const char *name);
ZOR_EXPORT int user_is_zgm(const char *name);
/* The same tests on the password-file name of a uid; 0 when it has none. */
ZOR_EXPORT int uid_is_qnmuser(uid_t uid);
ZOR_EXPORT int uid_is_zgmuser(uid_t uid);

/* ---- end account lookups ---- */

/* ---- audit logger ---- */

/* Writes one audit line with the given system-log priority on the caller's
 * log connection, formatted exactly as the format says. Nothing is written
 * for uid 101 or the interconnect-manager service account ("qnmuser_",
 * "qnmuser"). Always 0. */
ZOR_EXPORT int krel_syslog(int priority, const char *format, ...)
    __attribute__((format(printf, 2, 3)));

/* ---- end audit logger ---- */

ZOR_END_DECLS

#endif
