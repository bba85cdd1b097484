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

/* ---- event access filter ---- */

struct EmEventRecord; /* zor_core.h */

/* Decides whether the calling process may receive an event just read: 1 to
 * deliver it (a few events come back with their payload reduced to what the
 * caller may see), 0 to drop it. Root receives everything unchanged. */
ZOR_EXPORT int check_event_access(struct EmEventRecord *record);

/* ---- end event access filter ---- */

/* ---- authorization ---- */

#include "zor_hardware.h" /* BaySet */

/* Privilege levels: a lower number carries more rights. The level of a
 * process is the smallest of its group id and its first 32 supplementary
 * group ids. */
typedef uint32_t PrivilegeLevel;
#define PRIVILEGE_ADMINISTRATOR 0
#define PRIVILEGE_OPERATOR 1
#define PRIVILEGE_USER 2
#define PRIVILEGE_ANONYMOUS 3

/* An access requirement (what an operation touches) or grant (what a user or
 * group may touch); passed by value. 12 bytes, the form the bay access lists
 * store. */
typedef struct UserBayAccess {
    BaySet bays;           /* bay number b is index b - 1 */
    uint8_t interconnects; /* bit n - 1: interconnect bay n (1 to 8) */
    uint8_t module;        /* 1: enclosure-wide and module-level rights */
    uint8_t reserved[2];   /* zero */
} UserBayAccess;

#ifdef __cplusplus
static_assert(sizeof(UserBayAccess) == 12, "the access record is 12 bytes");
#endif

/* Below, a NULL output record or level gives -1 where a result is named. */

/* Kinds of get_username_ex. */
#define USER_KIND_LOCAL 0
#define USER_KIND_DIRECTORY 1
#define USER_KIND_SSO 2

/* The one gate of every protected operation: level is the highest level
 * number still allowed to act, roles a mask of EM_ROLE_* in which the
 * operation is allowed. 1 when the caller may proceed; otherwise the code of
 * a failed module-status read, 0xCCC8B/0xCCC8C/0xCCC8D for a role outside the
 * mask, 0xCCD7E while this module has no role yet (neither standby,
 * transition nor active), 0xCCC08 for too high a level or missing bay
 * rights. Root (real or effective uid 0) passes once the role allows. */
ZOR_EXPORT int authorize_user(UserBayAccess requirement, uint32_t level, uint32_t roles);

/* Always 0. */
ZOR_EXPORT int get_current_privilege_level(PrivilegeLevel *level);
/* 1 when the caller's level is at most 0, 1, 2 respectively, else 0. */
ZOR_EXPORT int current_has_admin_rights(void);
ZOR_EXPORT int current_has_operator_rights(void);
ZOR_EXPORT int current_has_user_rights(void);
/* Level of an account: 3 without a password entry; its group id below 4000;
 * for a group id above 5000 the level of that directory group when
 * /etc/ldapgroup has it; else 3. Always 0. */
ZOR_EXPORT int get_uid_privilege_level(uid_t uid, PrivilegeLevel *level);

/* The caller's grant: the stored grant of its uid (4999 and below) or, for a
 * directory user, the union of its groups' grants as the directory login
 * recorded them in /ramdisk/rtmp. Always 0. */
ZOR_EXPORT int get_current_user_bay_access(UserBayAccess *grant);
/* The grant stored in /etc/bayconf for a uid or directory-group gid; every
 * bay for single-sign-on uids (4000 to 4999); empty without a line. 0. */
ZOR_EXPORT int get_bay_access_id(UserBayAccess *grant, uid_t id);
/* 1 when the requirement lies within the grant, else 0. */
ZOR_EXPORT int access_has_access(UserBayAccess grant, UserBayAccess requirement);
ZOR_EXPORT int current_user_has_bay_access(UserBayAccess requirement);
ZOR_EXPORT int has_bay_access_id(UserBayAccess requirement, uid_t id);
/* authorize_user with the module flag alone, level 0, active role only. */
ZOR_EXPORT int current_user_is_KREL_administrator_on_Active(void);
/* 0 when the real uid is 1, else 0xCCC08. */
ZOR_EXPORT int isBuiltInAdministrator(void);
/* 1 when the real uid is 0, else 0xCCC08. */
ZOR_EXPORT int authorize_factory(void);
/* 1 when name is the account name of the real uid, else 0. */
ZOR_EXPORT int is_me(const char *name);

/* The caller's display name: the single-sign-on name for uids 4000 to 4999,
 * "at the Pelora Display" (buffers over 22 bytes) or "at the LCD" (11 to 22)
 * for root, else the account name. 0; -1 for a root buffer of 10 bytes or
 * less (or no buffer); without a password entry the partner's answer when a
 * partner is present, else the empty text and 0xCCCC7. */
ZOR_EXPORT int get_username(char *buffer, size_t size);
/* Name, directory-group name and kind (USER_KIND_*) of a uid; uid
 * (uid_t)-1 means the caller. The group buffer may be NULL; gid is the
 * directory group to name when a directory user has no password entry.
 * 0, or 0xCCCC7 when the name is empty. */
ZOR_EXPORT int get_username_ex(gid_t gid, uid_t uid, char *name, size_t name_size, char *group,
                               size_t group_size, uint32_t *kind);
/* The service-account tests on the caller's name; 0 when it cannot be had. */
ZOR_EXPORT int user_is_qnmuser(void);
ZOR_EXPORT int user_is_zgmuser(void);

/* 0 when logins are allowed; else 0xCCCD8, 0xCCCE7 or 0xCCCEB by the text
 * /etc/nologin begins with, or -1. */
ZOR_EXPORT int is_login_allowed(void);

/* For the management programs: saved receives the real, effective and saved
 * uids, then all three become 0 (at least one must be 0 already). 0, -1, or
 * the system call's negative result. */
ZOR_EXPORT int acquire_root(uid_t saved[3]);
/* Restores the three uids acquire_root saved (all three current uids must be
 * 0). 0, -1, or the system call's negative result. */
ZOR_EXPORT int relinquish_root(const uid_t saved[3]);

/* 1 when the FQDN link is on and the running program is the management
 * service (/ramdisk/www/vekr) or the event service (vekr_event in the
 * service or system program folders), judged by the executable image and
 * not by the command line; 0 for the service accounts and everyone else. */
ZOR_EXPORT int authorize_for_fqdn_info(void);

/* The arguments after the first two of a process's command line, NUL
 * separators kept, at most size - 1 bytes and always followed by a NUL. 0, or
 * -1 when the command line cannot be opened. */
ZOR_EXPORT int get_connected_user(pid_t pid, char *buffer, size_t size);

/* "Administrator", "Operator", "User", "Anonymous"; "" for other values. */
ZOR_EXPORT const char *privilege_level_name(PrivilegeLevel level);

/* Single-sign-on identity of the session this process resumed: user name
 * (255 characters kept) and trusted server name (511). Filled once per
 * process; later calls leave it as it is, so pointers handed out keep
 * naming the same identity. */
#define SSO_USER_NAME_SIZE 256
#define SSO_SERVER_NAME_SIZE 512
ZOR_EXPORT void em_session_set_dravo_username(const char *user, const char *server);
/* The stored texts; "" until the identity is set. */
ZOR_EXPORT const char *em_session_get_dravo_un(void);
ZOR_EXPORT const char *em_session_get_dravo_zo(void);
/* Writes "Velmor SSO <user>" into the buffer, cut to size - 1. 0, or -1
 * without a buffer. */
ZOR_EXPORT int em_session_get_dravo_username(const char *user, char *buffer, size_t size);

/* ---- end authorization ---- */

/* ---- sessions ---- */

#include <sys/stat.h>
#include <time.h>

/* Session files live in /ramdisk/sessions, named by the session id (1 to 16
 * letters or digits); owner and group are the user's uid and level, the
 * modification time is the uptime at creation and the access time the
 * uptime of the last use. Results: 0 or a system error number (22 for an
 * invalid id) unless said otherwise. */
#define EM_SESSION_ID_SIZE 17

/* A new session of the calling process's effective ids with a fresh id (16
 * hexadecimal digits written to id); address may be NULL ("[Unknown]");
 * type one of F, H, K, L, S, T marks the content, anything else leaves U. */
ZOR_EXPORT int em_session_create(char *id, const char *address, int type);
ZOR_EXPORT int em_session_create_ex(char *id, const char *address, int type, const char *extra);
/* The same for a caller-chosen id; an existing file of that name is never
 * reused (EEXIST). */
ZOR_EXPORT int em_session_create_manual(const char *id, const char *address, int type,
                                        const char *extra);
/* 1 when the id is valid, not reserved and names a session file, else 0;
 * st (may be NULL) receives its status. */
ZOR_EXPORT int em_session_exists(const char *id, struct stat *st);
/* As em_session_exists, reserved names included. */
ZOR_EXPORT int em_session_file_exists(const char *id, struct stat *st);
/* Takes on the session's user (groups, group id, user id): 0; 22 after a
 * 10-second pause when the session is missing, expired or any step fails. */
ZOR_EXPORT int em_session_resume(const char *id);
/* 1 when expired or missing, else 0. */
ZOR_EXPORT int em_session_is_expired(const char *id);
/* Logs the logout and removes the file; 0 when there is no such session. */
ZOR_EXPORT int em_session_delete(const char *id);
ZOR_EXPORT int em_session_touch(const char *id);
ZOR_EXPORT int em_session_set_atime(const char *id, time_t atime);
/* A value below 1 keeps the current time. */
ZOR_EXPORT int em_session_set_amtime(const char *id, time_t atime, time_t mtime);
/* Uptime at creation / at the last use; 0 when there is no such file. */
ZOR_EXPORT time_t em_session_age(const char *id);
ZOR_EXPORT time_t em_session_idle(const char *id);
/* Entries of the folder other than the two reserved names; 0 when it
 * cannot be read. */
ZOR_EXPORT int em_session_count(void);
/* Deletes every expired session. */
ZOR_EXPORT void em_session_clean_up(void);
/* Delete the sessions whose owner uid (gid) lies in [low, high]; a high
 * below the low means no upper limit. Sessions of uid 0 and 1 are never
 * removed this way. 0. */
ZOR_EXPORT int em_session_remove_uid(uid_t uid);
ZOR_EXPORT int em_session_remove_uid_range(uid_t low, uid_t high);
ZOR_EXPORT int em_session_remove_gid_range(gid_t low, gid_t high);
/* Ends the sessions that the network access rules no longer allow: with
 * the trusted-hosts switch on, those whose client address is none of the
 * count texts (47 bytes apart); those of a service that is switched off.
 * 0, or the network record's read code. */
ZOR_EXPORT int em_session_remove_ip(const char *addresses, int count);
/* Administrator with module rights on the active module: ends sessions and
 * processes of a uid range (low above 1), of directory groups (gid low
 * above 4999) and by address (at most 5). 0 or the authorization code. */
ZOR_EXPORT int em_remove_sessions_and_processes(uid_t uid_low, uid_t uid_high, gid_t gid_low,
                                                gid_t gid_high, char *const *addresses,
                                                int count);
/* The single-sign-on user and server names recorded in the session;
 * empty when absent. 0, or the error number when it cannot be read. */
ZOR_EXPORT int em_session_load_dravo_info(const char *id, char *user, size_t user_size,
                                          char *server, size_t server_size);
/* 1 for the single-sign-on uids 4000 to 4999. */
ZOR_EXPORT int is_dravo_uid(uid_t uid);
/* Seconds since boot, also stored in seconds when given; 0 when unknown. */
ZOR_EXPORT long getUpTime(long *seconds);

/* Tracing into /ramdisk/sessions/SessionDebug while it exists; start and
 * stop are for uids 0 and 1 only (others: nothing happens). 0. */
ZOR_EXPORT int em_session_start_debug(void);
ZOR_EXPORT int em_session_stop_debug(void);
#define LSDBG_ERROR 1
#define LSDBG_INFO 2
ZOR_EXPORT void LsDbgOutput(const char *file, int line, int level, const char *format, ...)
    __attribute__((format(printf, 4, 5)));
ZOR_EXPORT void LsDbgOutputFunction(const char *file, int line, int level, const char *function);
ZOR_EXPORT void LsDbgOutputSessionTime(const char *file, int line, int level, const char *id);

/* ---- end sessions ---- */

/* ---- local user accounts ---- */

/* Fills count bytes from the system's random source: 1, or -1 when it
 * cannot be opened or read. */
ZOR_EXPORT int LIBZOR_RAND_bytes(unsigned char *buffer, int count);
/* An MD5-crypt salt, "$1$" and eight characters of "./0-9A-Za-z" (size at
 * least 12): 0, or -1 for a small buffer or a failed random source. */
ZOR_EXPORT int em_openssl_make_salt(char *buffer, size_t size);
/* A random password of size - 1 lower-case hexadecimal digits: 0, or -1 for
 * a missing buffer, a size below 4 or a failed random source. */
ZOR_EXPORT int get_rand_password(char *buffer, size_t size);
/* Fills count bytes with the byte in a way the compiler keeps; for wiping
 * passwords. Returns buffer. */
ZOR_EXPORT void *em_safe_memset(void *buffer, int byte, size_t count);

/* The account record: payload of the user events. 92 bytes. */
typedef struct UserInfo {
    char name[41];
    char fullName[21];
    char contact[21];
    uint8_t enabled;      /* 1 unless the hash begins with "!" */
    uint8_t reserved[4];  /* zero */
    uint32_t level;       /* PrivilegeLevel */
} UserInfo;

#define MAX_EM_USERS 30
typedef struct UserList {
    uint32_t count;
    UserInfo users[MAX_EM_USERS];
} UserList;

/* The password policy: payload of event 4659. */
typedef struct PasswordSettings {
    uint32_t strictEnabled;
    uint32_t minLength;
} PasswordSettings;

/* The fields of a new password-file line. */
typedef struct PasswdEntry {
    char name[41];
    char hash[128];      /* MD5-crypt text, or "x" without a password */
    uint32_t uid;        /* picked when the line is written */
    uint32_t level;
    char details[44];
    char home[2];
    char shell[13];
} PasswdEntry;

/* One field of a password-file line to replace (change_pw_fld). */
typedef struct PasswdFieldChange {
    int32_t field;       /* 1-based */
    const char *text;    /* never holding ':' */
} PasswdFieldChange;

#ifdef __cplusplus
static_assert(sizeof(UserInfo) == 92, "account record is 92 bytes");
static_assert(offsetof(UserInfo, enabled) == 83, "enabled at 83");
static_assert(offsetof(UserInfo, level) == 88, "level at 88");
static_assert(sizeof(PasswordSettings) == 8, "password settings are 8 bytes");
#endif

/* Changes need an Administrator with module rights on the active module
 * (own details and password: any level up to User); each is audited and
 * announced. Results: 0xCCC05 for a missing, hidden or service account,
 * 0xCCC08 for a protected one, else as named. */

/* 0, 0xCCC03 when 30 accounts exist, the name rule's code, 0xCCC01 when it
 * exists. */
ZOR_EXPORT int add_user_name_chk(const char *name);
/* Adds the account at the lowest free uid of 500-529 with level 2 and no
 * bay rights; password may be NULL or empty ("x"). 0xCCC01 when the name
 * exists, 0xCCC03 when no uid is free; nothing changes then. */
ZOR_EXPORT int add_user_ex2(const char *name, const char *password);
ZOR_EXPORT int add_user(const char *name, const char *password);
/* One account, "ALL", or "!" and the one account to keep: the accounts,
 * their sessions and processes go (0xCCCB6 for the caller's own). */
ZOR_EXPORT int delete_user(const char *name);
/* 0xCCC07 above 3; the account's sessions and processes end. */
ZOR_EXPORT int assign_user_privilege_level(const char *name, PrivilegeLevel level);
/* 0xCCC0A / 0xCCC0B when already so; disabling ends the sessions. */
ZOR_EXPORT int enable_user(const char *name);
ZOR_EXPORT int disable_user(const char *name);
/* Up to 20 letters, digits, blanks, '-' and '_'. */
ZOR_EXPORT int set_user_fullname(const char *name, const char *full_name);
ZOR_EXPORT int set_user_contact(const char *name, const char *contact);
/* A disabled account stays disabled; 0xCCD9B for directory and
 * single-sign-on callers changing their own. */
ZOR_EXPORT int set_user_password(const char *name, const char *password);
/* The caller's own account or an Administrator's request (0xCCC08). */
ZOR_EXPORT int get_user_info(const char *name, UserInfo *info);
/* Every account for an Administrator, the own one for other local users,
 * sorted by name. */
ZOR_EXPORT int get_users(UserList *list);
ZOR_EXPORT int get_user_privilege_level(const char *name, PrivilegeLevel *level);
/* 1 when the account's level is at most 0, 1, 2; else 0; or 0xCCC05. */
ZOR_EXPORT int user_has_admin_rights(const char *name);
ZOR_EXPORT int user_has_operator_rights(const char *name);
ZOR_EXPORT int user_has_user_rights(const char *name);
ZOR_EXPORT int user_has_bay_access(UserBayAccess requirement, const char *name);
/* user_exists; the authorization code negated when refused. */
ZOR_EXPORT int user_exists_with_auth(const char *name);
/* Entries of uid 1 and 500 to 530. */
ZOR_EXPORT int count_users(void);
ZOR_EXPORT int count_users_with_auth(void);
ZOR_EXPORT int max_em_users(void);
ZOR_EXPORT int set_strict_passwords_enabled(uint32_t enabled);
ZOR_EXPORT int set_min_password_length(uint32_t length);
ZOR_EXPORT int get_pw_settings(PasswordSettings *settings);
/* Do nothing: 0. */
ZOR_EXPORT int set_user_info(const char *name, const UserInfo *info);
ZOR_EXPORT int set_user_access(const char *name, const UserBayAccess *access);
/* Fills the record from an account entry. 0, or -1. */
ZOR_EXPORT int fill_user_info(const struct passwd *entry, UserInfo *info);
/* A new line's fields; hash with a fresh salt, or "x" without password. */
ZOR_EXPORT int create_passwd_entry(const char *name, const char *password, uid_t uid,
                                   PasswdEntry *entry);
/* Add step of update_conf (value: PasswdEntry): the line at the first free
 * uid of 500-529; nothing when none is free. */
ZOR_EXPORT int format_user_passwd_line(char *line, const void *entry);
/* The first uid of [start, start + count) no entry of the file has;
 * start + count when all are taken. */
ZOR_EXPORT uid_t find_avail_uid(const char *path, uid_t start, int count);
/* Change step of update_conf (value: PasswdFieldChange). */
ZOR_EXPORT int change_pw_fld(const char *old_line, char *new_line, const void *change);
ZOR_EXPORT int generate_user_event(const char *name, int code);
ZOR_EXPORT void sort_users(UserList *list);

/* ---- end local user accounts ---- */

/* ---- user certificates ---- */

/* The two-factor configuration: each flag 1 on or 0 off. */
typedef struct TfaConf {
    uint8_t twoFactor;      /* twofactor in /etc/netconf */
    uint8_t crl;            /* crl in /etc/netconf: the revocation check */
    uint8_t subjectAltName; /* subjectAltName in /etc/ldapconf: owner from the SAN (1) or subject */
} TfaConf;

#define USER_CERT_TEXT_SIZE 192
#define CLIENT_CERT_SIZE 8192

/* authorize_user for an Administrator with module rights on the active module. */
ZOR_EXPORT int authorize_twofactor(void);
/* Applies the whole configuration; a change of the two-factor flag
 * restarts both modules, turning it on switches Telnet and SSH off. */
ZOR_EXPORT int enable_two_factor_authentication(const TfaConf *conf);
/* Single flags: no restart, no protocol change; 0xCCD0B when unchanged. */
ZOR_EXPORT int disable_tfa(void);
ZOR_EXPORT int disable_crl(void);
ZOR_EXPORT int set_certificate_owner_field(int san);
/* 0, or -1 when a key is missing. */
ZOR_EXPORT int get_tfa_conf(TfaConf *conf);
/* The ".crt" entries of the folder (logical path); -1 when unreadable. */
ZOR_EXPORT int get_num_CA_certs(const char *folder);

/* Removes the account's certificate mapping (kind 0 both, 1 SHA-1, 2
 * SHA-256); re-files its SHA-1 mapping under a new level. 0xCCD09 when the
 * account has none. */
ZOR_EXPORT int delete_user_certificate(const char *name, int kind);
ZOR_EXPORT int set_user_fingerprint_file_ownership(const char *name, PrivilegeLevel level);
/* The account's SHA-1 fingerprint as pairs of digits parted by ':'. */
ZOR_EXPORT int get_user_certificate_info(const char *name, char text[USER_CERT_TEXT_SIZE]);
/* The first mapping file (in name order) of the uid and kind (0 any, 1
 * SHA-1, 2 SHA-256): 0, or 0xCCD09. */
ZOR_EXPORT int get_user_cert_fingerprint_file_by_uid(uid_t uid, char *name, size_t size, int kind);
/* The text without ':' (at most size characters read, the copy always
 * terminated); -1 for missing arguments or a size below 1. */
ZOR_EXPORT int trim_fingerprint(const char *text, char *out, size_t size);
/* SSL_CLIENT_CERT (at most 8191 characters); -1 when it is not set. */
ZOR_EXPORT int get_current_user_certificate(char buffer[CLIENT_CERT_SIZE]);
/* Removes every 64-digit mapping: 0 when one went, else -1. */
ZOR_EXPORT int remove_subject_hash_fingerprints(void);
/* Restarts the web server from a detached child after 10 seconds, the
 * sessions of uid 3 and above ended first; 0, or 0xCCC10. */
ZOR_EXPORT int restart_apache(void);
struct dirent;
ZOR_EXPORT int ca_filter(const struct dirent *entry);
ZOR_EXPORT int user_filter(const struct dirent *entry);
ZOR_EXPORT int filter(const struct dirent *entry);

/* ---- end user certificates ---- */

/* ---- bay access lists ---- */

/* One /etc/bayconf line being built: the id and the two numbers. */
typedef struct BayAccessLine {
    char key[16];
    uint32_t a; /* bays 1-16, interconnect bays (16-23), module flag (24) */
    uint32_t b; /* sides 1A-16A (0-15), 1B-16B (16-31) */
} BayAccessLine;

/* Changes need an Administrator with module rights, or one whose own grant
 * holds what is handed out or taken (never the module flag); active module
 * only. Each raises event 6 (accounts) or 4136 (groups). */
ZOR_EXPORT int add_user_bay_access(UserBayAccess grant, const char *name);
ZOR_EXPORT int remove_user_bay_access(UserBayAccess grant, const char *name);
ZOR_EXPORT int add_lgroup_bay_access(UserBayAccess grant, const char *name);
ZOR_EXPORT int remove_lgroup_bay_access(UserBayAccess grant, const char *name);
/* The grant as the caller may see it: the own account or group, or an
 * Administrator; without module rights only what the caller holds too. */
ZOR_EXPORT int get_user_bay_access(UserBayAccess *grant, const char *name);
ZOR_EXPORT int get_lgroup_bay_access(UserBayAccess *grant, const char *name);
ZOR_EXPORT int fill_data(BayAccessLine *line, UserBayAccess grant, const char *name);
ZOR_EXPORT int ldap_fill_data(BayAccessLine *line, UserBayAccess grant, const char *name);
/* update_conf steps (value: BayAccessLine). */
ZOR_EXPORT int add_bay_access_userid(char *new_line, const void *line);
ZOR_EXPORT int remove_bay_access_userid(char *new_line, const void *line);
ZOR_EXPORT int merge_bay_access_line(const char *old_line, char *new_line, const void *line);
ZOR_EXPORT int clear_bay_access_line(const char *old_line, char *new_line, const void *line);

/* ---- end bay access lists ---- */

/* ---- directory settings and groups ---- */

/* A directory group: payload of the group events. 324 bytes. */
typedef struct LgroupInfo {
    char description[59];
    char name[256];
    uint8_t reserved[5];
    uint32_t level;
} LgroupInfo;

#define MAX_EM_LGROUPS 30
typedef struct LgroupList {
    uint32_t count;
    LgroupInfo groups[MAX_EM_LGROUPS];
} LgroupList;

#ifdef __cplusplus
static_assert(sizeof(LgroupInfo) == 324, "group record is 324 bytes");
static_assert(offsetof(LgroupInfo, level) == 320, "level at 320");
#endif

/* Group lookups ignore letter case; 0xCCC79 for a missing group. */
ZOR_EXPORT int get_lgroup_privilege_level(const char *name, PrivilegeLevel *level);
ZOR_EXPORT int lgroup_has_admin_rights(const char *name);
ZOR_EXPORT int lgroup_has_operator_rights(const char *name);
ZOR_EXPORT int lgroup_has_user_rights(const char *name);
ZOR_EXPORT int lgroup_has_bay_access(UserBayAccess requirement, const char *name);
/* Level 2 with module rights, every role; name receives the stored
 * spelling. */
ZOR_EXPORT int get_lgroup_info(char *name, LgroupInfo *info);
/* Up to 30 groups sorted by name; -1 when the file cannot be opened. */
ZOR_EXPORT int get_lgroups(LgroupList *list);
ZOR_EXPORT int lgroup_exists_with_auth(const char *name);
ZOR_EXPORT int count_lgroups(void);
ZOR_EXPORT int count_lgroups_with_auth(void);
ZOR_EXPORT int max_em_lgroups(void);
ZOR_EXPORT void sort_lgroups(LgroupList *list);
/* 1 when /ramdisk/rtmp records the caller in the group. */
ZOR_EXPORT int is_my_lgroup(const char *name);
ZOR_EXPORT int generate_lgroup_event(const char *name, int code);
ZOR_EXPORT void print_ldap_group(const LgroupInfo *info);

/* Changes need an Administrator with module rights on the active module
 * (descriptions: in every role); each is audited and announced. */
/* 0xCCC7B when 30 exist, the name rule's code, 0xCCC7A when it exists
 * (any case); the lowest free gid of 5001-5030, level 2, no bay rights. */
ZOR_EXPORT int add_lgroup(const char *name);
/* One group or "ALL" (0xCCD55 when there are none); the groups' users lose
 * their sessions and processes. */
ZOR_EXPORT int delete_lgroup(const char *name);
ZOR_EXPORT int assign_lgroup_privilege_level(const char *name, PrivilegeLevel level);
ZOR_EXPORT int set_lgroup_desc(const char *name, const char *description);
/* Add step of update_conf for /etc/ldapgroup (value: the group name). */
ZOR_EXPORT int format_lgroup_passwd_line(char *line, const void *name);

/* The directory login settings of /etc/ldapconf. 840 bytes. */
#define LDAP_CONTEXT_SIZE 128
typedef struct LdapInfo {
    uint8_t enableFlag;
    uint8_t enableLocalUsers;
    uint8_t ntNameMapping;
    char directoryServerIPAddress[65];
    uint16_t directoryServerSSLPort;
    uint16_t directoryServerGCPort;
    char searchContext[6][LDAP_CONTEXT_SIZE];
} LdapInfo;

#ifdef __cplusplus
static_assert(sizeof(LdapInfo) == 840, "directory settings are 840 bytes");
static_assert(offsetof(LdapInfo, directoryServerSSLPort) == 68, "SSL port at 68");
#endif

/* No authorization; the read code of /etc/ldapconf. Local login reads as
 * on while directory login is off and nothing says otherwise. */
ZOR_EXPORT int get_ldap_info(LdapInfo *info);
/* Root may switch even when refused. Enabling needs a server and an SSL
 * port (0xCCC90); disabling turns local login on. Sessions of the login
 * kind switched off end. */
ZOR_EXPORT int enable_ldap(int enable, int local_users);
/* kind 1: a DNS name (64 characters), else an IPv4 or IPv6 address
 * (0xCCD77); empty: 0xCCD64 while directory login is on. */
ZOR_EXPORT int set_ldap_server(const char *address, int kind);
/* 0 while on: 0xCCD64; above 65535: 0xCCCF8. */
ZOR_EXPORT int set_ldap_port(uint32_t port);
/* Above 65535: 0xCCE01. */
ZOR_EXPORT int set_ldap_gcport(uint32_t port);
/* number 1-6 (0xCCD52); up to 127 characters, no line end or quote. */
ZOR_EXPORT int set_ldap_search_context(int number, const char *context);
ZOR_EXPORT int set_ldap_nt_name_mapping(int on);
/* Everything at once; only values that differ are written. */
ZOR_EXPORT int set_ldap_info_ex(const char *address, uint32_t port,
                                const char contexts[6][LDAP_CONTEXT_SIZE], int nt_mapping);
/* Contexts 4 to 6 cleared. */
ZOR_EXPORT int set_ldap_info(const char *address, uint32_t port,
                             const char contexts[3][LDAP_CONTEXT_SIZE], int nt_mapping);
ZOR_EXPORT void print_ldap_info(const LdapInfo *info);
/* The directory server's certificate against the stored ones of
 * /etc/ldapcerts ("*.pem"): 0 when one is equal byte for byte or none is
 * stored; 1 when the settings cannot be read; 2 when the server's
 * certificate cannot be had; 3 when none is equal (the stored ones kept). */
ZOR_EXPORT int chk_ldap_cert(void);

/* Ends the sessions and processes of the directory users that
 * /ramdisk/rtmp records in a group whose gid lies in [low, high] (a high
 * below the low: no upper limit), never the calling process itself. 0, or
 * -1 for a low below 5000. */
ZOR_EXPORT int eradicate_lgroup_range(gid_t low, gid_t high);
ZOR_EXPORT int eradicate_lgroup(gid_t gid);

/* ---- end directory settings and groups ---- */

/* ---- login banner ---- */

#define BANNER_TEXT_MAX 1500

/* The banner's state and text; the payload of event 4196. */
typedef struct BannerSettings {
    uint32_t enabled;                  /* 1 on, 0 off */
    char text[BANNER_TEXT_MAX + 1];    /* NUL-terminated */
    uint8_t reserved[3];
} BannerSettings;

#ifdef __cplusplus
static_assert(sizeof(BannerSettings) == 1508, "banner settings are 1508 bytes");
#endif

/* 1 when bannerEnabled is 1 in /etc/wrexconf, else 0 (also unreadable). */
ZOR_EXPORT int get_banner_state(void);
/* Administrator on the active module. The state and /etc/banner.txt; -1 when
 * the file cannot be examined or read or holds more than 1500 bytes (the
 * record is then left as it was). */
ZOR_EXPORT int get_login_banner_settings(BannerSettings *settings);
/* Sets state (0 or 1) and text together; carriage returns are dropped. */
ZOR_EXPORT int set_login_banner_settings(int on, const char *text);
/* Replaces the text; events 4196 and 4193 when choice is non-zero, else 4193. */
ZOR_EXPORT int set_banner_text(const char *text, int choice);
/* Switches the banner on (1) or off (0); -1 for other values. */
ZOR_EXPORT int set_banner_conf_state(int on);
ZOR_EXPORT int clear_login_banner(void);
/* The configuration partition and boot environment written: 0, or -1. */
ZOR_EXPORT int commit_banner_changes(void);
/* mask 1: event 4196 with the record; mask 2: event 4193 with its state word.
 * The first failure. */
ZOR_EXPORT int send_banner_events(int mask, const BannerSettings *settings);
/* Drops every carriage return in place (freed bytes zeroed); a text left as
 * a single line feed after dropping some becomes empty. */
ZOR_EXPORT void strip_cr(char *text);

/* ---- end login banner ---- */

/* ---- single sign-on trust and uid map ---- */

#define SSO_TRUST_DISABLED 0
#define SSO_TRUST_NAME 1
#define SSO_TRUST_CERTIFICATE 2
#define SSO_TRUST_ALL 3
#define UMAP_RECORD_SIZE 128
#define UMAP_NO_UID 99

/* Operator with module rights in any role: the stored mode (0-3) and 0, or
 * 0xCCCB1 with mode -1 when it cannot be read. */
ZOR_EXPORT int em_get_trust_mode(int32_t *mode);
/* Administrator with module rights on the active module; only 0 and 2 can
 * be set (0xCCCB2). Leaving mode 3 ends the single-sign-on sessions here
 * and on the partner; event 4112 with the mode. */
ZOR_EXPORT int em_set_trust_mode(int32_t mode);
/* 0 when /etc/sso holds the entry name + ".tzo", else 0xCCC85. */
ZOR_EXPORT int em_verify_SSO_zoname_trusted(const char *name);
/* Administrator with module rights on the active module. -1 for an empty
 * name, one over 114 characters or one holding '/'; 0xCCC84 when a stored
 * name begins with it; 0xCCC87 with five stored; 0xCCCC5 when the file
 * cannot be made; event 4208. */
ZOR_EXPORT int em_add_to_zoname_trusted_list(const char *name);
/* 0xCCCC4 when the name holds '/' or is not stored; event 4209. */
ZOR_EXPORT int em_remove_from_zoname_trusted_list(const char *name);
/* The uid (4000-4999) of the name's record in /ramdisk/umap, a record made
 * when it has none; 99 when the map cannot be used, is full or the name is
 * longer than a record. */
ZOR_EXPORT uid_t umap_getuid(const char *name);
/* The name of a uid's record in a process-wide buffer, or NULL. */
ZOR_EXPORT const char *umap_getname(uid_t uid);
/* Frees the record of the name (or, without a match, of the uid): 0 done or
 * nothing to do, 1 map cannot be opened, 2 read error, 3 write error. */
ZOR_EXPORT int umap_delete(uid_t uid, const char *name);

/* ---- end single sign-on trust and uid map ---- */

/* ---- SSH keys ---- */

/* Kinds of generate_new_keys. */
#define NEW_KEYS_ALL 0
#define NEW_KEYS_SSH 1
#define NEW_KEYS_WEB 2

/* User level with module rights, standby or active: the host key's
 * fingerprint without its line end; -1 for no buffer or size below 2;
 * 0xCCC51 when it cannot be read. */
ZOR_EXPORT int get_ssh_fingerprint(char *buffer, size_t size);
/* The built-in Administrator alone (else 0xCCC08). The authorized keys (at
 * most size - 1 bytes); 0xCCC52 unreadable, 0xCCCA8 none installed. */
ZOR_EXPORT int get_sshkey(char *buffer, size_t size);
/* Checks the key text and has the firmware tool install it; event 4153. */
ZOR_EXPORT int add_sshkey(const char *keys);
/* Empties the authorized keys; 0xCCCAE when already empty, 0xCCCAF when it
 * fails; event 4160. */
ZOR_EXPORT int clear_sshkey(void);
/* Administrator with module rights, standby or active: new keys of the kind
 * with the size (0: the tool's default) and hash number, then event 4871 and
 * a restart of this module; -1 for a bad kind or hash or a failed tool. */
ZOR_EXPORT int generate_new_keys(int kind, int size, int hash);
/* 0 for 1024 or 2048, else 0xCCDB0. */
ZOR_EXPORT int is_valid_key_strength(int size);
/* 0 for SHA1, SHA-224, SHA-256, SHA-384 or SHA-512 in any case, possibly
 * followed by more text; else 0xCCDB7. */
ZOR_EXPORT int is_valid_hash_algorithm(const char *text);
/* 1 to 5 for those, 0 for none or another text. */
ZOR_EXPORT int convert_hash_string_to_enum(const char *text);

/* ---- end SSH keys ---- */

ZOR_END_DECLS

#endif
