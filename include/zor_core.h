/* libzor core library: request channel, configuration store, commit to
 * flash, child programs and the other shared mechanisms. */
#ifndef ZOR_CORE_H
#define ZOR_CORE_H

#include <fcntl.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <sys/types.h>

#include "zor_export.h"

ZOR_BEGIN_DECLS

/* ---- request channel ---- */

/* Wire records of the enclosure daemon's device nodes. Every word is in the
 * host's byte order: the daemon runs on the same host. */

/* Written before every request payload. */
typedef struct EmRequestHeader {
    int32_t length;    /* 48 + payload length */
    int32_t code;      /* request code */
    uint32_t sequence; /* per-process counter; the first request carries 1 */
    uint32_t checksum; /* 0..255: brings the 48 header bytes to 0 mod 256 */
    char fifo[32];     /* reply FIFO path, NUL-terminated */
} EmRequestHeader;

/* Written by the daemon into the reply FIFO before the reply record. */
typedef struct EmReplyHeader {
    int32_t length;    /* 20 + reply record length */
    uint32_t word1;    /* daemon's own */
    int32_t status;    /* the request's result; 0 is success */
    uint32_t word3;    /* daemon's own */
    uint32_t word4;    /* daemon's own; the 20 bytes sum to 0 mod 256 */
} EmReplyHeader;

#define EM_EVENT_HEADER_SIZE 48
#define EM_EVENT_PAYLOAD_MAX 18432
#define EM_EVENT_RECORD_MAX (EM_EVENT_HEADER_SIZE + EM_EVENT_PAYLOAD_MAX)

/* One event, as generate_event sends it and listeners receive it. */
typedef struct EmEventRecord {
    int32_t length;         /* 48 + payload length */
    int32_t code;           /* event code */
    int32_t location;       /* bay or other object of the event */
    uint8_t reserved1[20];  /* zero when sent */
    uint32_t time_sec;      /* receipt time, written by the receiver */
    uint32_t time_usec;
    uint8_t reserved2[8];   /* zero when sent */
    uint8_t payload[EM_EVENT_PAYLOAD_MAX];
} EmEventRecord;

/* One request session: a device node and a reply FIFO. */
typedef struct EmChannel {
    int32_t device_fd;      /* device node, write-only, non-blocking */
    EmRequestHeader header; /* template: length 48, the reply FIFO path */
    uint32_t own_fifo;      /* 1: the session made the FIFO and removes it */
    int32_t reply_fd;       /* reply FIFO, read-write */
    EmReplyHeader reply;    /* last reply header read */
} EmChannel;

/* Results: -1 for a failure of the channel itself (daemon absent, no reply
 * in time, short or corrupt reply), -6 for a reply whose length does not fit
 * the record asked for while its status claims success; otherwise 0 for
 * one-way calls and the daemon's status word for requests. */

/* Opens a session on a device node ("/dev/enc_req" ...). With fifo NULL the
 * session makes its own reply FIFO under /ramdisk and removes it at close. */
ZOR_EXPORT int em_open_ex(const char *device, EmChannel *channel, const char *fifo);
ZOR_EXPORT int em_open(const char *device, EmChannel *channel);
ZOR_EXPORT int em_close(EmChannel *channel);
ZOR_EXPORT int em_close_ex(EmChannel *channel);

/* One-way command: 0 when the whole frame was written, else -1. */
ZOR_EXPORT int em_set(const char *device, int code, const void *payload, int length);
ZOR_EXPORT int device_command(const char *device, int code, const void *payload, int length);

/* Request with reply: the reply record is copied into reply only when the
 * reply's length is 20 + reply_length; the result is the reply's status. */
ZOR_EXPORT int em_get_ex(const char *device, int code, const void *payload, int length,
                         void *reply, int reply_length, int timeout_ms);
/* No payload, 30,000 ms. */
ZOR_EXPORT int em_get(const char *device, int code, void *reply, int reply_length);
/* One byte (a bay number) as payload, 30,000 ms. */
ZOR_EXPORT int device_request(const char *device, uint8_t arg, int code, void *reply,
                              int reply_length);
/* Four bytes, least significant first, as payload, 30,000 ms. */
ZOR_EXPORT int device_request_ex(const char *device, uint32_t arg, int code, void *reply,
                                 int reply_length);
/* As em_get_ex, printing a '*' on standard output for each second waited;
 * a reply that was read gives 0 whatever its status. */
ZOR_EXPORT int em_get_ex_with_progress(const char *device, int code, const void *payload,
                                       int length, void *reply, int reply_length,
                                       int timeout_ms);

/* Sends an event (command 12 on /dev/enc_cmd) with up to
 * EM_EVENT_PAYLOAD_MAX payload bytes: 0, or 0xCCC22. */
ZOR_EXPORT int generate_event(int code, int location, const void *payload, int length);

/* 8-bit sum of the bytes; 0 for a length of 0 or less. */
ZOR_EXPORT int checksum(const void *data, int length);
/* The byte that brings the range's sum to 0 mod 256. */
ZOR_EXPORT int zerosum(const void *data, int length);

/* em_get on /dev/enc_req; em_set on /dev/enc_cmd. */
ZOR_EXPORT int enc_request(int code, void *reply, int reply_length);
ZOR_EXPORT int enc_command(int code, const void *payload, int length);

/* ---- end request channel ---- */

/* ---- configuration store ---- */

/* Settings files are key/value lines; update_conf reads a file into a buffer
 * of CONF_FILE_SIZE bytes and hands callbacks line buffers of CONF_LINE_SIZE
 * bytes (at most CONF_LINE_SIZE - 1 characters and the NUL). */
#define CONF_FILE_SIZE 10240
#define CONF_LINE_SIZE 3072

/* Change callback: the old line (without its newline), a CONF_LINE_SIZE
 * buffer for the new line, the entry's value. > 0 replaces the line with the
 * buffer, 0 keeps it, < 0 deletes it. */
typedef int (*conf_change_cb)(const char *old_line, char *new_line, const void *value);
/* Add callback: a CONF_LINE_SIZE buffer and the value; nonzero appends the
 * buffer as a new line. */
typedef int (*conf_add_cb)(char *new_line, const void *value);
/* Post-commit callback of the first entry; its result is ignored. */
typedef int (*conf_post_commit_cb)(void);

/* One update entry; the caller zeroes it before filling it. */
typedef struct ConfUpdate {
    const char *key;
    conf_change_cb change;
    const void *value;
    conf_add_cb add;
    conf_post_commit_cb post_commit; /* first entry only; runs after a successful write */
    int32_t priority;                /* system-log priority of the audit text */
    char *audit_text;                /* set by taglog; owned and freed by update_conf */
    int32_t changed;                 /* output: 1 when this entry changed the file */
} ConfUpdate;

/* Clears buf and reads the whole file into it: 0; -1 for a null buffer or a
 * size of 0; 0xCCC59 when the file cannot be read or is not smaller than size. */
ZOR_EXPORT int read_conf(const char *path, char *buf, size_t size);
/* Rewrites the existing file (never creates it) in place: 0 or 0xCCC5A. */
ZOR_EXPORT int write_conf(const char *path, const char *text, size_t length);
/* Rewrites the file under an exclusive flock from the entries; the file is
 * replaced atomically (a same-folder temporary file keeping mode and owner).
 * 0; -1 (missing file, file of CONF_FILE_SIZE bytes or more, result or line
 * over the limits: file unchanged); 0xCCC07 when access is refused; 0xCCC18
 * when a callback produced a line holding CR or LF (file unchanged); 0xCCC5A
 * when the rewrite failed. Audit texts are logged for changed entries on
 * success and freed in every case. */
ZOR_EXPORT int update_conf(const char *path, char delimiter, int count, ConfUpdate *entries);
/* Formats the entry's audit text (at most 254 characters) with its priority;
 * callers whose changes are not audited get no text. 0, or -1 without memory. */
ZOR_EXPORT int taglog(ConfUpdate *entry, int priority, const char *format, ...)
    __attribute__((format(printf, 3, 4)));

/* Value of key K in a text of "K=value" lines (one opening quote dropped; the
 * value ends at a quote or newline, and counts as empty without one). Copies
 * at most n characters and a NUL (dest holds n + 1); the length copied, 0
 * when absent or empty (dest untouched when absent). */
ZOR_EXPORT int dltem_find_tag(const char *text, const char *key, char *dest, size_t n);
/* The value through strtol base 0; 0 when absent. */
ZOR_EXPORT long dltem_find_tag_strtol(const char *text, const char *key);
/* The value through strtoll, cut to its low 32 bits and sign-extended. */
ZOR_EXPORT long dltem_find_tag_strtoll(const char *text, const char *key);
/* The first value found on a line of the file; 0 when unreadable or absent. */
ZOR_EXPORT int find_tag_in_file(const char *path, const char *key, char *dest, size_t n);
ZOR_EXPORT long find_tag_in_file_strtol(const char *path, const char *key);

/* Copies up to a character of delims, the end, or size - 1 characters; the
 * number copied. */
ZOR_EXPORT int getchunk(const char *text, const char *delims, char *dest, size_t size);
/* The same from a stream; the delimiter is consumed, not stored. */
ZOR_EXPORT int getchunk_from_file(FILE *stream, const char *delims, char *dest, size_t size);
/* Splits "key<delim>value" (the value runs to the newline); the characters
 * consumed, 0 for null arguments. */
ZOR_EXPORT int getkeyvalue(const char *text, const char *delims, char *key, size_t key_size,
                           char *value, size_t value_size);
/* The blank-separated token with that index (from 0); empty when none; the
 * number of characters copied. */
ZOR_EXPORT int get_row_pos_tok(const char *text, int index, char *dest, size_t size);

/* Change callbacks for "=" and blank files: value is a string, or a pointer
 * to an int / unsigned int. Under "=", values holding a blank or ';' (and
 * every lcdUserNotes value) are written between single quotes. */
ZOR_EXPORT int do_change_string(const char *old_line, char *new_line, const void *value);
ZOR_EXPORT int do_change_int(const char *old_line, char *new_line, const void *value);
ZOR_EXPORT int do_change_unsigned_int(const char *old_line, char *new_line, const void *value);

/* Whole-file fcntl record locks, 10 non-blocking tries about 1 s in all:
 * 0, or -1 after the last try. */
ZOR_EXPORT int lock_file_rw(int fd, struct flock *lock);
ZOR_EXPORT int lock_file_ro(int fd, struct flock *lock);
ZOR_EXPORT int unlock_file(int fd, struct flock *lock);

/* ---- end configuration store ---- */

/* ---- commit to flash ---- */

/* Each returns the tool's wait status (0 success), or -1 when it could not
 * be run. */

/* Boot-environment writer with one option "-x" of the options in use
 * (a, e, f, F, n, u); any other option: -1 and nothing runs. */
ZOR_EXPORT int commit_nvram(const char *option);
/* Configuration-partition writer. */
ZOR_EXPORT int commit_config_changes(void);
/* Configuration-partition writer, then commit_nvram("-u"); the first failure. */
ZOR_EXPORT int commit_user_group_changes(void);
/* Boot-environment reader with one option. */
ZOR_EXPORT int get_nvram(const char *option);
/* Storage-partition eraser. */
ZOR_EXPORT int clear_storage_partition(void);
/* Sets the user's MD5-crypt password hash in /etc/passwd and commits the user
 * files: the commit's result, or -1 (null password, no such entry, or the
 * rewrite failed, after the user files were re-read). */
ZOR_EXPORT int update_passwd(const char *user, const char *password);

/* ---- end commit to flash ---- */

/* ---- child programs and processes ---- */

/* Children are started from argument vectors, never through a shell. Results
 * named "status" are waitpid statuses: the exit code is (status >> 8) & 255,
 * and 127 means the program could not be started. */

/* Runs argv[0] with argv and waits. A descriptor above the stream's own number
 * (0, 1, 2) becomes that standard stream; -1 or a lower value leaves it as is.
 * The status, or -1 for an empty list or a failed fork or wait. */
ZOR_EXPORT int safe_system_argv_fd(char *const argv[], int in_fd, int out_fd, int err_fd);
/* The same with optional paths: input opened read-only; output and error
 * written afresh (created 0600, truncated); the same path for both shares
 * one file. -1 when a path cannot be opened. */
ZOR_EXPORT int safe_system_argv(char *const argv[], const char *in_path, const char *out_path,
                                const char *err_path);
/* As above for a command line split at blanks (split_command_line); -1 when
 * the line is NULL or cannot be split. */
ZOR_EXPORT int safe_system_fd(const char *command_line, int in_fd, int out_fd, int err_fd);
ZOR_EXPORT int safe_system(const char *command_line, const char *in_path, const char *out_path,
                           const char *err_path);

/* A pipe to a child: mode "r" reads its standard output ("re" its standard
 * error too), "w" writes its standard input. other_fd, when not -1, becomes
 * the child's other stream (input for "r", output for "w"); err_fd above 2
 * its standard error. NULL with errno EINVAL for bad arguments or a failed
 * pipe, stream or fork, ENOMEM when out of memory. Close with safe_pclose. */
ZOR_EXPORT FILE *safe_popen_argv_fd(char *const argv[], const char *mode, int other_fd,
                                    int err_fd);
/* Paths instead of descriptors: the other path is opened read-only for "r"
 * and written afresh (0600, truncated) for "w"; so is the error path. */
ZOR_EXPORT FILE *safe_popen_argv(char *const argv[], const char *mode, const char *other_path,
                                 const char *err_path);
ZOR_EXPORT FILE *safe_popen_fd(const char *command_line, const char *mode, int other_fd,
                               int err_fd);
ZOR_EXPORT FILE *safe_popen(const char *command_line, const char *mode, const char *other_path,
                            const char *err_path);
/* Closes a stream of the safe_popen family and waits for its child: the
 * status, or -1 for another stream or a failed wait. */
ZOR_EXPORT int safe_pclose(FILE *stream);

/* Splits a copy of the line at runs of blanks into a NULL-terminated array:
 * the number of arguments, or -1 (NULL line, no memory). (*argv)[0] is the
 * start of the copy, so free((*argv)[0]) and free(*argv) release it all. A
 * line that is empty or begins with a blank gives the whole copy as its one
 * argument, which cannot be started (127). */
ZOR_EXPORT int split_command_line(const char *command_line, char ***argv);

/* Launch flags of LaunchAppAndWaitEx. The closed streams are pointed at
 * /dev/null, so the child's own files never take their numbers. */
#define LAUNCH_KILL_ON_TIMEOUT 1
#define LAUNCH_CLOSE_STDIN 2
#define LAUNCH_CLOSE_STDOUT 4
#define LAUNCH_CLOSE_STDERR 8
/* Runs path with argv and waits at most seconds (-1: no limit). The exit
 * code (127 when the program cannot be started); -1 when it ended by a
 * signal or was killed at the limit (LAUNCH_KILL_ON_TIMEOUT); 0 when it is
 * still running at the limit without that flag (it is left running); 8 when
 * no child could be made. */
ZOR_EXPORT int LaunchAppAndWaitEx(const char *path, char *const argv[], int seconds, int flags);
/* LaunchAppAndWaitEx with standard error closed, and the kill flag when
 * kill_on_timeout is set. */
ZOR_EXPORT int LaunchAppAndWait(const char *path, char *const argv[], int seconds,
                                int kill_on_timeout);
/* Moves NULL and empty entries of the first count to the end, keeping the
 * order of the others. */
ZOR_EXPORT void move_empty_args_to_end_of_argv_list(char *argv[], int count);

/* Ending processes. */
/* "/usr/bin/killall -15 name", its output discarded: 0 when it exits 0, else -1. */
ZOR_EXPORT int kill_by_name(const char *name);
/* SIGTERM, a second's grace, then SIGKILL up to five times while
 * /proc/<pid> remains. Always 0. */
ZOR_EXPORT int kill_by_pid(pid_t pid);
/* Ends every process whose real uid (gid) lies in [first, last]; a last id
 * below first means no upper bound. The uid form spares processes whose name
 * contains "sshd". 0, or -1 for a first id of 0. */
ZOR_EXPORT int kill_by_uid_range(uid_t first, uid_t last);
ZOR_EXPORT int kill_by_gid_range(gid_t first, gid_t last);
ZOR_EXPORT int kill_by_uid(uid_t uid);
/* The processes of the password-file account of that name. Always 0. */
ZOR_EXPORT int kill_by_username(const char *name);
/* Sends sig up to tries times, 250 ms apart, while the process of the pid
 * file runs, then removes the file. 0, or -1 when the file holds no pid. */
ZOR_EXPORT int kill_by_pidfile(const char *path, int tries, int sig);

/* Process table (the system's /proc). */
/* The first decimal number in the file, or 0. */
ZOR_EXPORT pid_t read_pid(const char *path);
/* 1 when signal 0 can be sent to the pid, else 0 (also for pid 0). */
ZOR_EXPORT int pid_running(pid_t pid);
/* 1 when the process exists and, with a pattern, its command line (arguments
 * joined by blanks) contains it; else 0. */
ZOR_EXPORT int is_process_running(pid_t pid, const char *pattern);
/* 1 when a line of "ps w" other than the listing's own contains the pattern. */
ZOR_EXPORT int is_process_running_grep(const char *pattern);
/* The pid starting the last line of "ps" (other than its own) that contains
 * the pattern, or -1. */
ZOR_EXPORT pid_t get_pid_for_pattern(const char *pattern);
/* The process's first argument, at most 255 characters and size - 1: 0, or
 * -1 with an empty output when it is not running or unreadable. */
ZOR_EXPORT int get_cmdline_for_pid(pid_t pid, char *output, size_t size);

typedef struct PidEntry {
    int32_t pid;
    int32_t ppid;
    char state;          /* as in /proc/<pid>/stat */
    char name[16];       /* command name, at most 15 characters */
    uint8_t reserved[64]; /* left zero */
    int32_t rss_kib;     /* resident size */
    int32_t nice;
} PidEntry;
/* Fills out with up to max processes that the filter (NULL: every one)
 * returns nonzero for; the number written. */
ZOR_EXPORT int collect_pid_entries(int (*filter)(const PidEntry *entry), int max,
                                   PidEntry *out);

/* Descriptor flags. */
/* 0 when close-on-exec is (now) set as on says; -1 on failure. */
ZOR_EXPORT int set_sock_cloexec(int fd, int on);
/* The close-on-exec flag (0 or 1), or -1 on failure; stored in *flag too
 * when flag is not NULL. */
ZOR_EXPORT int get_sock_cloexec(int fd, int *flag);
/* Closes *fd and sets it to -1: 0, or -1 for a NULL pointer, a descriptor of
 * -1 or a failed close. The label, source and line name the caller. */
ZOR_EXPORT int _close_sock(int *fd, const char *label, const char *source, int line);

/* A newly allocated copy of text (free it) with shell metacharacters,
 * blanks and unpaired quotes escaped and newlines quoted, so the shell reads
 * it as literal words; quoted parts keep their quoting. NULL for NULL text
 * or no memory. */
ZOR_EXPORT char *escape_shell_script(const char *text);

/* ---- end child programs and processes ---- */

/* ---- daemon snapshots ---- */

#include <sys/ipc.h>    /* key_t */
#include <sys/select.h> /* sigset_t */

/* The enclosure daemon's read-only System V snapshots. Their contents are in
 * the host's byte order except where a record's own layout fixes one. */
#define ENC_SHARED_CACHE_PATH "/ramdisk/.s_enc_req"
#define EM_SHARED_CACHE_PATH "/ramdisk/.s_em_req"

/* Enclosure snapshot, keyed by ftok(ENC_SHARED_CACHE_PATH, 0). */
typedef struct EncSharedCache {
    uint8_t reserved0[72];
    uint8_t encStatus[48];   /* kind 1: enclosure status record */
    uint8_t encInfo[700];    /* kind 2: EnclosureInfoRecord */
    uint8_t encRecord3[72];  /* kind 3 */
    uint8_t reserved1[60];
} EncSharedCache;

/* Module snapshot, keyed by ftok(EM_SHARED_CACHE_PATH, 0). */
typedef struct EmSharedCache {
    uint32_t emId;             /* kind 63: bay (1 or 2) of the module reading it */
    uint8_t localInfo[336];    /* kind 100: ModuleInfoRecord of this module */
    uint8_t reserved0[4];
    uint8_t localStatus[72];   /* kind 99: ModuleStatusRecord of this module */
    uint8_t otherInfo[336];    /* the other module's records */
    uint8_t otherStatus[72];
} EmSharedCache;

#ifdef __cplusplus
static_assert(sizeof(EncSharedCache) == 952, "enclosure snapshot is 952 bytes");
static_assert(offsetof(EncSharedCache, encInfo) == 120, "kind 2 at 120");
static_assert(offsetof(EncSharedCache, encRecord3) == 820, "kind 3 at 820");
static_assert(sizeof(EmSharedCache) == 824, "module snapshot is 824 bytes");
static_assert(offsetof(EmSharedCache, localStatus) == 344, "local status at 344");
static_assert(offsetof(EmSharedCache, otherInfo) == 416, "other info at 416");
static_assert(offsetof(EmSharedCache, otherStatus) == 752, "other status at 752");
#endif

/* Copies one enclosure record: kind 1 (48 bytes), 2 (700, the enclosure
 * information record behind the bay checks) or 3 (72). size must be the
 * kind's size. 0, or -1 (other kind, null buffer, wrong size, snapshot not
 * found or not attachable); the buffer is untouched on failure. */
ZOR_EXPORT int s_enc_request(int kind, void *buffer, size_t size);
/* Copies one module record for module bay 1 or 2: kind 63 (4 bytes, this
 * module's own bay whatever bay is asked), 99 (72, status) or 100 (336,
 * information, with this module's own serial speed). 0, 0xCCC1F for another
 * bay, or -1 (other kind, null buffer, wrong size, unreadable snapshot). */
ZOR_EXPORT int s_em_request(int kind, int bay, void *buffer, size_t size);

/* Shared memory by path (ftok(path, 0)). 0 or -1. */
ZOR_EXPORT int create_shared_mem(const char *path, size_t size, int *shmid);
ZOR_EXPORT int get_shared_mem_id(const char *path, size_t size, int *shmid);
/* Attaches read-write when writable, else read-only; on failure *address
 * is NULL and the result -1. */
ZOR_EXPORT int get_shared_mem(int shmid, int writable, void **address);
ZOR_EXPORT int release_shared_mem(const void *address);
ZOR_EXPORT int del_shmid(int shmid);

/* Shared memory by key. */
ZOR_EXPORT void *shmv_create(key_t key, size_t size); /* created 0666 or opened; NULL */
ZOR_EXPORT void *shmv_open(key_t key, size_t size);   /* existing only; NULL */
ZOR_EXPORT int shmv_close(const void *address);       /* shmdt's result; -1 for NULL */
ZOR_EXPORT int shmv_remove(key_t key);                /* 0 or -errno */

/* The module's shared segment and semaphore set, made by another program. */
#define SYSTEMV_SHM_KEY ((key_t)0x0A0A5554)
#define SYSTEMV_SHM_SIZE 16384
#define SYSTEMV_SEM_KEY ((key_t)0x0A0A5555)
#define SYSTEMV_SEM_COUNT 10
/* The 16384-byte segment, attached read-write once per process; NULL while
 * it cannot be. */
ZOR_EXPORT void *systemv_shm(void);
/* The ten-semaphore set, opened once per process; -1 while it is missing. */
ZOR_EXPORT int systemv_semid(void);

/* Semaphores. Results are 0 or the negated errno unless stated (-EINVAL for
 * a null out argument). Waits and posts take SEM_UNDO and IPC_NOWAIT in
 * flags; an interrupted wait goes on waiting. */
/* Creates the set (0666) with the given initial values, or opens an existing
 * one without touching the values its users hold. The set id or -errno. */
ZOR_EXPORT int semv_create(key_t key, int count, const uint16_t *values);
ZOR_EXPORT int semv_open(key_t key, int count); /* set id or -1 */
ZOR_EXPORT int semv_close(int semid);           /* removes the set */
ZOR_EXPORT int semv_wait_ex(int semid, int num, int flags);
ZOR_EXPORT int semv_post_ex(int semid, int num, int flags);
ZOR_EXPORT int semv_wait(int semid, int num);
ZOR_EXPORT int semv_post(int semid, int num);
/* Takes all listed semaphores in order, or none: on a failure the ones
 * already taken are posted back in reverse order. -1 when out of memory. */
ZOR_EXPORT int semv_wait_multi_ex(int semid, int flags, int count, const int *nums);
/* Posts in order, stopping at the first failure. */
ZOR_EXPORT int semv_post_multi_ex(int semid, int flags, int count, const int *nums);
ZOR_EXPORT int semv_nwaiters(int semid, int num, int *count);
ZOR_EXPORT int semv_values(int semid, int num, uint16_t *value);
ZOR_EXPORT int semv_owner(int semid, int num, pid_t *pid);

/* Signals listed up to the first value below 1; values from SIGRTMIN up are
 * ignored. signalblock and signalunblock store the previous mask in *old and
 * return sigprocmask's result, -1 for a null old. */
ZOR_EXPORT int signalblock(sigset_t *old, ...);
ZOR_EXPORT int signalunblock(sigset_t *old, ...);
ZOR_EXPORT int signalrestore(const sigset_t *mask);

/* A thread gate: closed while its state is positive. */
typedef struct Barrier Barrier;
ZOR_EXPORT Barrier *CreateBarrier(void);          /* open; NULL when no memory */
ZOR_EXPORT int DestroyBarrier(Barrier *barrier);  /* 0, -1 for NULL */
/* Sets state and owner; opening (state 0) wakes every waiter. 0, -1 for
 * NULL. */
ZOR_EXPORT int BarrierSwitch(Barrier *barrier, int state, int owner);
/* Waits while the gate is closed with this state by another owner: 0 when
 * the caller passes at once, else the milliseconds waited + 1; -1 for NULL. */
ZOR_EXPORT int BarrierWait(Barrier *barrier, int state, int owner);

/* ---- end daemon snapshots ---- */

/* ---- result codes ---- */

/* Result codes: 0 success; -1 general failure (-2 to -6 name low-level
 * failures of the request channel); library codes 0xCCC00 + n. */

/* Text of a code: the first table row holding it, else "An un-documented
 * error occurred."; never NULL. The texts of 0xCCC6C (management-processor
 * message) and 0xCCCC8 (rack-name message) are per-thread copies of
 * process-wide buffers, overwritten by the next lookup of that code. */
ZOR_EXPORT const char *interpretError(int code);
/* "\n", the code's text and "\n" (unless the text is empty or ends with one)
 * on standard output; nothing for a code that no row holds. The further
 * arguments are not used. */
ZOR_EXPORT void print_error(int code, ...);
/* "\n", the label, the numbers of the mask's set bits as runs ("1-3, 5"),
 * ":" and the code's text, on standard output. */
ZOR_EXPORT void print_all_error(const char *label, uint32_t mask, int code, ...);
/* The same over a bay set (index i = bay i + 1), bays printed as labels
 * (1-16, 1A-16A, 1B-16B): bays 1, 2 and 17 print as "1-2, 1A". */
ZOR_EXPORT void print_all_error_blade(const char *label, const uint64_t *bays, int code, ...);
/* 1 when the code reports a fault in the user's request, else 0. */
ZOR_EXPORT int blame_user_for_err(int code);

/* The XML fault document on standard output; NULL or empty fields leave out
 * their element (the error text element is always written). Field values
 * are XML-escaped. Returns 0. */
ZOR_EXPORT int printFault(int header, const char *stylesheet, const char *operation_name,
                          const char *operation_bay_number, const char *error_type,
                          const char *error_code, const char *internal_error_code,
                          const char *error_text);
/* printFault with the fields of a code: USER_REQUEST or KREL, errorCode
 * "%d" of code - 0xCCC00 for 0xCCC01..0xCCFFF, else internalErrorCode
 * "0x%X", errorText interpretError(code). Returns 0. */
ZOR_EXPORT int printLibzorSoapFault(int header, const char *stylesheet,
                                    const char *operation_name,
                                    const char *operation_bay_number, int code);

/* Corrective-action text of a hardware condition for a device kind (0 blade,
 * 1 interconnect, 2 power supply, 3 fan, 4 management module), cut to
 * size - 1 characters: 0, or -1 for a NULL buffer, size 0 or a bad kind. */
ZOR_EXPORT int get_help_str(char *buffer, size_t size, uint32_t category, uint32_t condition,
                            int kind);
/* Memory-error text of an index 0 to 2; other indexes give index 0. */
ZOR_EXPORT const char *getDimmErrorString(int index);
/* One line (at most 255 characters) to the system log under the identity,
 * user facility, at the priority. */
ZOR_EXPORT void cgi_logger(const char *ident, int priority, const char *format, ...)
    __attribute__((format(printf, 3, 4)));

/* Process-wide system-test error record; nothing in the library reads it.
 * Texts are cut to 127, 127 and 31 characters; a code of 0 or less is kept
 * as -1. */
ZOR_EXPORT void register_em_sys_test_error(const char *first, const char *second, int code,
                                           const char *third, uint32_t value);
ZOR_EXPORT void unregister_em_sys_test_error(void);
/* Always 0. */
ZOR_EXPORT int is_em_sys_test_enabled(void);

/* ---- end result codes ---- */

/* ---- validators ---- */

/* Character predicates for the string checker: nonzero accepts c. Letters
 * and digits are the ASCII ones; "printable" is 0x20 to 0x7E; any int may be
 * passed. */
typedef int (*char_predicate)(int c);
ZOR_EXPORT int isalnum_dash(int c);
ZOR_EXPORT int isalnum_period(int c);
ZOR_EXPORT int isalnum_dash_period(int c);
ZOR_EXPORT int isalnum_dash_period_colon(int c);
ZOR_EXPORT int isalnum_dash_uscore(int c);
ZOR_EXPORT int isalnum_space_dash_uscore(int c);
ZOR_EXPORT int isalnum_dash_period_uscore(int c);
ZOR_EXPORT int isalnum_dash_uscore_atsign_dot(int c);
ZOR_EXPORT int isalnum_dash_uscore_slash_plus(int c);
ZOR_EXPORT int isnot_newline_quote(int c);       /* printable, not " or ' */
ZOR_EXPORT int isnot_newline_quote_colon(int c); /* the same, not : either */
ZOR_EXPORT int isnot_space(int c);
ZOR_EXPORT int is_banner_text(int c);            /* printable or newline, not %\<>()#& */
ZOR_EXPORT int is_idora(int c);                  /* printable ASCII, not & * | " */

/* Reserved names, compared with the whole string: switch1 to switch8, ALL and
 * ADMINISTRATOR in any case, exactly wrex, ldapuser, nobody, zgmuser_,
 * qnmuser_. 1 or 0. */
ZOR_EXPORT int is_reserved(const char *s);
/* Built-in accounts: hidden ones are never listed or found as users;
 * protected ones users may not change. 1 or 0. */
ZOR_EXPORT int user_is_hidden(const char *name);
ZOR_EXPORT int user_is_protected(const char *name);
ZOR_EXPORT int uid_is_nobody(uid_t uid);

/* The general checker: 0 valid, or 0xCCC21 null, 0xCCC16 reserved, 0xCCC18
 * bad character, 0xCCC1A too long, 0xCCC19 too short, 0xCCC17 bad first
 * character, 0xCCD73 bad last character (checked in that order). With min 0
 * a null or empty string is valid. A null predicate means printable for
 * every character and no rule for the first and last. */
ZOR_EXPORT int is_valid_string_ex(const char *s, int min, int max, int check_reserved,
                                  char_predicate first, char_predicate each,
                                  char_predicate last);
/* Reserved names checked, no last-character rule. */
ZOR_EXPORT int is_valid_string(const char *s, int min, int max, char_predicate first,
                               char_predicate each);

/* Field checkers: 0 or a code of the general checker. */
ZOR_EXPORT int is_user_name(const char *s);
ZOR_EXPORT int is_timezone(const char *s);
ZOR_EXPORT int is_snmpv3_user_name(const char *s);
ZOR_EXPORT int is_snmpv3_password(const char *s);
ZOR_EXPORT int is_domain_name(const char *s, int max);
ZOR_EXPORT int is_full_name(const char *s, int max);
ZOR_EXPORT int is_lgroup_name(const char *s);
ZOR_EXPORT int is_lgroup_desc(const char *s);
ZOR_EXPORT int is_contact_info(const char *s);
ZOR_EXPORT int is_valid_snmp_trap_co(const char *s);
ZOR_EXPORT int is_snmpv3_engineid_str(const char *s);
/* "0x" (any case) and an even number, 2 to 64, of hexadecimal digits. */
ZOR_EXPORT int is_snmpv3_engineid_hex(const char *s);
ZOR_EXPORT int check_banner_text(const char *s);
/* From the configured minimum (at least 3) to 40 printable characters, not
 * reserved (0xCCE18 too short, 0xCCE19 too long), and under strict passwords
 * is_strict_password; a strict-password setting that is not stored counts as
 * off, an unreadable settings file gives its read code. */
ZOR_EXPORT int is_password(const char *s);
/* 0 with at least three of upper-case, lower-case, digit, punctuation; else
 * 0xCCD15. */
ZOR_EXPORT int is_strict_password(const char *s);
/* 1 when the code is one of the password-rule codes, else 0. */
ZOR_EXPORT int is_password_rc(int code);

/* Password policy of /etc/wrexconf. The value is written through the out
 * argument: 0 for a missing key, a stored minimum below 3 as 3. 0; the read
 * code when the file cannot be read; -1 for a missing key or null out. */
ZOR_EXPORT int get_strict_passwords_enabled_no_auth(uint32_t *enabled);
ZOR_EXPORT int get_min_password_length_no_auth(uint32_t *length);

/* Yes (1) or no (0) checkers. */
ZOR_EXPORT int is_varName(const char *s, int max);
ZOR_EXPORT int is_valid_string_list_variable_name_or_value_length(const char *name,
                                                                  const char *value);
ZOR_EXPORT int has_no_spaces(const char *s);
ZOR_EXPORT int is_group_name(const char *s);
ZOR_EXPORT int is_group_description(const char *s);
ZOR_EXPORT int is_email_address(const char *s);
ZOR_EXPORT int is_valid_number(int value, int low, int high);
ZOR_EXPORT int is_port_number(const char *s);
ZOR_EXPORT int is_hostname(const char *s);
ZOR_EXPORT int is_valid_smtp_server(const char *s);
/* A dotted quad that /usr/bin/ntpupdate -w accepts (exit status 0). */
ZOR_EXPORT int is_valid_ntpserver(const char *s);
ZOR_EXPORT int is_valid_b64(const char *s);
/* No blank after the last '/'; with a non-empty suffix, that part holds the
 * suffix and its first occurrence ends the text. */
ZOR_EXPORT int is_filename(const char *path, const char *suffix);
/* Begins with "month day hh:mm:ss". */
ZOR_EXPORT int starts_with_date(const char *s);
/* Begins with format printed with module bay 1 or 2 (one %d). */
ZOR_EXPORT int is_module_link_url(const char *s, const char *format);
ZOR_EXPORT int is_dvd_url(const char *s);
ZOR_EXPORT int is_usb_url(const char *s);
/* Outside FIPS mode 1; in FIPS mode 1 when the file begins with a key size
 * of at least 2048 bits. */
ZOR_EXPORT int is_valid_ksz_in_fips(const char *path);
/* Bay-type letters (either case): B device bay (1-48 with sides), E module
 * (1-2), F fan, I interconnect, M module bay, P power supply, S sensor, Z fan
 * zone; the counts come from the enclosure snapshot, read once per process.
 * 1 or 0 (also when the snapshot cannot be read). */
ZOR_EXPORT int is_bay_number(int number, int letter);
ZOR_EXPORT int user_exists(const char *name);
ZOR_EXPORT int lgroup_exists(const char *name);

/* Device-bay and interconnect-bay counts of the enclosure; 0 while the
 * snapshot cannot be read. */
ZOR_EXPORT int get_max_blades(void);
ZOR_EXPORT int get_max_switches(void);

/* 1 for a key file that ssh-keygen reads and whose size suits the FIPS mode;
 * 0 not a key; 0xCCE33 too weak in FIPS mode; 0xCCC9B no scratch file; -1
 * for a null or empty path. */
ZOR_EXPORT int is_valid_ssh_keyfile(const char *path);

/* IPv6 address origins. */
#define IPV6_TYPE_LINK_LOCAL 1
#define IPV6_TYPE_STATIC 2
#define IPV6_TYPE_SLAAC 3
#define IPV6_TYPE_DHCPV6 4
#define IPV6_TYPE_EBIPA 5
/* "LL", "Static", "SLAAC", "DHCPv6", "EBIPA" or "Unknown". */
ZOR_EXPORT const char *get_ipv6_type_name(int type);

/* ---- end validators ---- */

/* ---- address text ---- */

/* IPv6 address texts: at most 43 characters (39 of address, "/" and up to
 * three digits of prefix) in IPV6_TEXT_SIZE-byte buffers. */
#define IPV6_TEXT_SIZE 44

/* The module network record (1536 bytes, fixed layout, integers big-endian);
 * only its addressing fields are read here. */
struct ModuleNetworkInfoRecord;

/* Checks: 1 or 0. */
/* Dotted quad: four groups of 1 to 3 digits, each at most 255. */
ZOR_EXPORT int is_ip_address(const char *s);
/* 128.0.0.0 to 255.255.255.254 with contiguous ones. */
ZOR_EXPORT int is_net_mask(const char *s);
/* The all-zero address of AF_INET or AF_INET6. */
ZOR_EXPORT int is_address_any(int family, const char *s);
/* NULL, empty or a dotted quad of value 0. */
ZOR_EXPORT int is_ipv4_address_zero(const char *s);
/* Optionally "/" and a prefix of 0 to 128 (0 only on the all-zero address). */
ZOR_EXPORT int is_ipv6_address(const char *s);
ZOR_EXPORT int is_ipv6_address_no_prefix(const char *s);
/* NULL, empty or the all-zero address, prefix or not. */
ZOR_EXPORT int is_ipv6_address_zero(const char *s);
ZOR_EXPORT int is_ipv4or6_address(const char *s);
/* In fe80::/10, prefix ignored. */
ZOR_EXPORT int is_link_local_address(const char *s);
/* 0 valid; 1 empty; -1 NULL, ".." or an all-digit last label; else a code
 * of is_valid_string_ex. */
ZOR_EXPORT int is_domainName(const char *s);

/* Conversions. Outputs are written only on success. */
/* 1 with the 16 bytes (and the prefix when the text has one), else 0. */
ZOR_EXPORT int get_ipv6_bytes(const char *s, uint8_t *bytes, uint8_t *prefix);
/* Compressed text with "/prefix" (or without) into IPV6_TEXT_SIZE bytes:
 * 1, or 0 when the result is not a valid address. */
ZOR_EXPORT int get_ipv6_str(const uint8_t *bytes, uint8_t prefix, char *out);
ZOR_EXPORT int get_ipv6_str_no_prefix(const uint8_t *bytes, char *out);
/* The same returning out, or NULL. */
ZOR_EXPORT char *str_from_ipv6(const uint8_t *bytes, uint8_t prefix, char *out);
ZOR_EXPORT char *str_from_ipv6_no_prefix(const uint8_t *bytes, char *out);
/* Cuts the text at its "/" in place; returns it. */
ZOR_EXPORT char *remove_prefix_length(char *s);
/* Canonical lower-case compressed form, prefix kept as a plain number: 1, or
 * 0 (unreadable, over 43 characters, or not fitting size). */
ZOR_EXPORT int compress_ipv6_address(char *out, size_t size, const char *s);
/* Drops leading zeros of every group and of the prefix, in place. */
ZOR_EXPORT void compress_ipv6_leading_zeros(char *s);
/* "::" written out as zero groups, groups without leading zeros, prefix
 * kept: 1 when the result is a valid address (written), else 0. */
ZOR_EXPORT int expand_ipv6_address_ext(char *out, size_t size, const char *s);
ZOR_EXPORT int expand_ipv6_address(char *out, const char *s);
/* Eight four-digit groups and the prefix as "/%03d". */
ZOR_EXPORT int expand_ipv6_address_all_zeros(char *out, const char *s);
/* The next address inside the text's prefix (1 to 127), compressed with
 * "/prefix": 1, or 0 when there is none. */
ZOR_EXPORT int calc_next_ipv6_address(const char *s, char *out);

/* Comparisons: 1, 0, -1; -2 (first unreadable) and -3 (second). */
ZOR_EXPORT int compare_ipv4_addresses(const char *a, const char *b);
/* NULL or empty counts as "::"; -2 for an unreadable address or prefix, -3
 * for equal addresses with a prefix on one side only (prefixes compared). */
ZOR_EXPORT int compare_ipv6_addresses(const char *a, const char *b, int ignore_prefix);
/* 0 when both records hold the same (origin, address) pairs, else 1. */
ZOR_EXPORT int compare_network_ipv6_addresses(const struct ModuleNetworkInfoRecord *a,
                                              const struct ModuleNetworkInfoRecord *b);
/* 0 same; 1 addresses differ; 2 only the IPv6, DHCPv6 or SLAAC switches
 * differ; 3 a NULL record. */
ZOR_EXPORT int compare_em_network_info_ipv6(const struct ModuleNetworkInfoRecord *a,
                                            const struct ModuleNetworkInfoRecord *b);
ZOR_EXPORT int numberOfNonzeroEmIPv6Addresses(const struct ModuleNetworkInfoRecord *record);
/* The first entry of a list of IPV6_TEXT_SIZE-byte texts that is neither
 * empty nor all-zero, or NULL. */
ZOR_EXPORT const char *get_a_valid_ipv6_address(const char *list, int count);
/* The record's first non-zero address of that origin, or NULL. */
ZOR_EXPORT const char *get_krel_valid_ipv6_address(int origin,
                                                   const struct ModuleNetworkInfoRecord *record);
/* The address the module is reached by: its IPv4 address, else (IPv6 on)
 * SLAAC, DHCPv6, static, link-local, each only when switched on where it has
 * a switch. Returns it (inside the record) or NULL; copied into out when out
 * is given (empty when none). */
ZOR_EXPORT const char *get_em_valid_ip_addr(const struct ModuleNetworkInfoRecord *record,
                                            char *out, size_t size);
/* Index of the first entry whose compressed form equals the address's, or
 * -1. */
ZOR_EXPORT int find_ipv6_address(const char *list, int count, const char *s);

/* ---- end address text ---- */

/* ---- event listening ---- */

/* One event subscription, in storage the caller provides. A partner
 * subscription uses only the first word (its subscription id) and the event
 * pointer. */
typedef struct EmEventRegistration {
    int32_t fd;           /* event FIFO, read-write; -1 when closed */
    char fifo[32];        /* event FIFO path, NUL-terminated */
    EmEventRecord *event; /* EM_EVENT_RECORD_MAX bytes owned by the registration:
                             the last event read */
} EmEventRegistration;

/* Creates an event FIFO under /ramdisk and registers it with the daemon
 * (request 8): 0, or -1 with nothing left behind. */
ZOR_EXPORT int em_register(EmEventRegistration *registration);
/* Blocks until an event that the calling user may see arrives; 0 with it in
 * registration->event, -1 when reading failed. */
ZOR_EXPORT int em_wait_for_event(EmEventRegistration *registration);
/* Request 9, then closes and removes the FIFO and frees the buffer: 0, or -1
 * for a null registration. */
ZOR_EXPORT int em_deregister(EmEventRegistration *registration);
/* Request 9 and the FIFO removed; the descriptor and buffer stay. 0, or -1
 * for a null registration or an empty path. */
ZOR_EXPORT int em_weak_deregister(EmEventRegistration *registration);

/* ---- end event listening ---- */

/* ---- checksums and encodings ---- */

/* CRC-32 of IEEE 802.3 (reflected, polynomial 0xEDB88320) started with
 * 0xFFFFFFFF and not complemented at the end: "abc" gives 0xCADBBE3D. */
/* The file's CRC: 0; or -1 with *crc 0x80000001 (cannot open), 0x80000002
 * (first read failed) or 0x80000003 (a later read failed), with a message on
 * standard error. An empty file gives 0xFFFFFFFF. */
ZOR_EXPORT int getFileCRC32(const char *path, uint32_t *crc);
/* One table step of the running CRC. */
ZOR_EXPORT void CalcCrc32(uint8_t byte, uint32_t *crc);
/* The running CRC over data from start; a length of -1 runs to the NUL. */
ZOR_EXPORT uint32_t Hash(const void *data, int length, uint32_t start);

/* Base64 of RFC 4648 with "=" padding. */
/* One group of count (1 to 3) bytes into four characters. */
ZOR_EXPORT void b64_encode(const uint8_t *in, char *out, int count);
/* Group by group while input remains and a further group fits the output;
 * no NUL is written. The number of characters written. */
ZOR_EXPORT int b64_encode_buffer(const uint8_t *in, size_t length, char *out, size_t size);
/* One group of four characters into three bytes; characters outside the
 * alphabet and padding count as 0 bits. */
ZOR_EXPORT void b64_decode(const char *in, uint8_t *out);
/* Group by group until the input ends (a NUL or length) or the output is
 * full; padding shortens the last group. The number of bytes written. */
ZOR_EXPORT int b64_decode_buffer(const char *in, size_t length, uint8_t *out, size_t size);
/* The number of bytes the text decodes to; 0 for NULL or empty. */
ZOR_EXPORT int b64_binlen(const char *text);

/* Diagnostic dumps of raw bytes. */
ZOR_EXPORT void hexdump(FILE *stream, const void *data, size_t length);
ZOR_EXPORT void hexdump2(FILE *stream, const void *data, size_t length);
/* One system-log line per 16 bytes; runs of equal lines are folded. */
ZOR_EXPORT void hexdump_syslog(int priority, const void *data, size_t length);
ZOR_EXPORT void bindump(FILE *stream, const void *data, size_t length);
/* Each non-empty name with its value; two equal names in a row are printed
 * once, their values as bits 0 and 1. */
ZOR_EXPORT void print_strings(FILE *stream, int count, const char *const *names,
                              const int *values);

/* Tokenizer with one process-wide cursor: a text starts a scan, NULL goes
 * on. The token is copied into output (size bytes, always terminated). 0 at
 * the end or without a scan; 3 for a token in double quotes (copied without
 * them); otherwise the token is read as hexadecimal into *number (may be
 * NULL) and the result is 1 when all of it is hexadecimal, else 2. */
ZOR_EXPORT int nextToken(const char *text, char *output, size_t size, uint32_t *number);

/* fips_mode and fips_debug values ("yes" or "no") to the encryption mode:
 * 0 with *mode 0 (off), 1 (FIPS) or 2 (FIPS debug); -1 for other values. */
ZOR_EXPORT int getFipsModeFromStr(const char *fips_mode, const char *fips_debug, uint32_t *mode);
/* Seeds the random generator and switches the process's OpenSSL library to
 * the FIPS provider: 0; -1 when the encryption mode cannot be read; -2 when
 * FIPS mode is off in the configuration; -3 when already in FIPS mode. When
 * the switch fails the process exits at once with status -1. */
ZOR_EXPORT int em_enter_fips_mode(void);
/* Overwrites a regular file or block device with zeros (fsynced) and
 * removes a regular file: 0 or -1. */
ZOR_EXPORT int em_zeroize(const char *path);

/* ---- end checksums and encodings ---- */

/* ---- file and list utilities ---- */

/* Whole files. Paths are platform paths. */
/* The file in a new buffer (free it) with a NUL after its length bytes: 0,
 * or -1 with *buffer NULL. */
ZOR_EXPORT int read_file(const char *path, char **buffer, size_t *length);
/* The buffer of read_file, or NULL. */
ZOR_EXPORT char *load_file(const char *path);
/* Creates or truncates (mode 0666 less the mask) and writes: 0 when every
 * byte was written, else -1. */
ZOR_EXPORT int write_file(const char *path, const void *data, size_t length);
/* Writes from the start without truncating (created 0644): the bytes
 * written, 0 for no data, -1 when it cannot be opened. */
ZOR_EXPORT int save_file(const char *path, size_t length, const void *data);
ZOR_EXPORT int copy_file(const char *source, const char *destination);
/* Copies into an existing destination keeping its mode, or a new one
 * created with mode (the source's mode for 0); owner and group when not -1.
 * Failures are logged (local0, informational). 0 or -1. */
ZOR_EXPORT int copy_file_ex(const char *source, const char *destination, mode_t mode, uid_t owner,
                            gid_t group);
/* The size in bytes, or 0xFFFFFFFF for a missing file or NULL. */
ZOR_EXPORT uint32_t get_file_size(const char *path);
/* Clears the buffer and reads at most size - 1 bytes, so the text is always
 * terminated: 0, or 1 on any failure. */
ZOR_EXPORT int read_config_file(const char *path, char *buffer, size_t size);
/* 0 when the file holds exactly these bytes, else nonzero. */
ZOR_EXPORT int compare_config_file(const char *path, const void *data, size_t length);

/* Locks. */
/* Opens (mode 0666) with the open flags and waits for the flock: operation
 * 1 shared, 2 exclusive. 0, or -1 with *fd -1. */
ZOR_EXPORT int open_lock_file(const char *path, int *fd, int flags, int operation);
/* Syncs, unlocks, closes and sets *fd to -1: 0, or the last error number;
 * -1 for NULL. */
ZOR_EXPORT int unlock_close_file(int *fd);
/* The two counters of /ramdisk/flashevents ("first:second"), read under a
 * shared lock: 0 (an empty file gives 0 and 0), nonzero when the file holds
 * no pair, -1 for NULL. */
ZOR_EXPORT int GetFlashEventsCount(int *first, int *second);
/* Reads up to 63 bytes and splits them at ':': 0 when both numbers were
 * found, else the result of the read. */
ZOR_EXPORT int ReadFlashEventsCount(int fd, int *first, int *second);
/* Creates the lock file exclusively (mode 0660), up to tries times with
 * seconds of sleep after each failure: its descriptor, or -1. */
ZOR_EXPORT int acquire_lock(const char *path, int tries, int seconds);
/* Closes the descriptor and removes the file: the result of the removal. */
ZOR_EXPORT int release_lock(const char *path, int fd);
/* flock with LOCK_SH, LOCK_EX or LOCK_UN on the stream, again while
 * interrupted; -1 for another operation or NULL. */
ZOR_EXPORT int em_flock(FILE *stream, int operation);

/* Folders. */
/* Removes the folder and everything below it without following symbolic
 * links: 0, or -1 when a folder cannot be read or holds something that is
 * neither a file nor a folder (the walk ends there). */
ZOR_EXPORT int rmdir_recurse(const char *dir);
/* The first entry whose name begins with prefix into name (size bytes): 0
 * whether found or not, -1 when the folder cannot be read. */
ZOR_EXPORT int dir_search_filename(const char *dir, const char *prefix, char *name, size_t size);
/* 1 when an entry has exactly that name, else 0. */
ZOR_EXPORT int opendir_search(const char *dir, const char *name);
/* The part after the last '/' (the path itself without one). */
ZOR_EXPORT const char *get_filename_from_path(const char *path);

/* Processes and settings. */
/* 1 when some process's first argument contains the text, else 0. */
ZOR_EXPORT int isProcessRunning(const char *text);
/* Always 1. */
ZOR_EXPORT int is_additional_syslog_enabled(void);

/* Strings. */
ZOR_EXPORT void reverse_string(char *text);
/* 0 when text ends with suffix, case ignored (also for a NULL suffix); -1
 * for a NULL or shorter text; else nonzero. */
ZOR_EXPORT int string_compare_end_nocase(const char *text, const char *suffix);
/* Leading white space, then trailing white space, removed in place. */
ZOR_EXPORT void trimSpaces(char *text);
ZOR_EXPORT void truncateSpaces(char *text);
/* Removes one *delimiter at position 0 and one at length - 1, in place. */
ZOR_EXPORT void trim_delimiter_string(const char *delimiter, char *text, size_t length);
/* Comma-separated items (of the first 255 characters) beginning with prefix. */
ZOR_EXPORT int leadSubstringCount(const char *text, const char *prefix);

/* String list with a cursor; entries hold heap copies. */
typedef struct ListObject {
    struct ListObject *next;
    char *text;
} ListObject;
typedef struct StringList {
    ListObject *first;
    ListObject *current;
} StringList;
ZOR_EXPORT StringList *StringList_new(void);
ZOR_EXPORT void StringList_delete(StringList *list);
/* Appends a copy; the copy, or NULL. */
ZOR_EXPORT char *StringList_AddTail(StringList *list, const char *text);
/* Move the cursor (or read it): the entry's text, NULL at the end. */
ZOR_EXPORT char *StringList_GetFirst(StringList *list);
ZOR_EXPORT char *StringList_GetNext(StringList *list);
ZOR_EXPORT char *StringList_GetCurrent(StringList *list);
/* The list's copy of an equal text (the cursor then on it), or NULL. */
ZOR_EXPORT char *StringList_FindInList(StringList *list, const char *text);
/* 1 when the first entry was removed, 0 for an empty list. */
ZOR_EXPORT int StringList_delete_head(StringList *list);
/* Removes the entry under the cursor; the cursor moves to the next one. */
ZOR_EXPORT void StringList_delete_current_object(StringList *list);
ZOR_EXPORT ListObject *ListObject_new(void);
/* Frees an entry of ListObject_new and its text. */
ZOR_EXPORT void ListObject_delete(ListObject *entry);
ZOR_EXPORT void DebugDumpBuffer(void);

/* Variable list of script substitution. */
#define STRING_LIST_NAME_SIZE 49   /* 48 characters */
#define STRING_LIST_VALUE_SIZE 257 /* 256 characters */
typedef struct string_list_entry {
    char name[STRING_LIST_NAME_SIZE];
    char value[STRING_LIST_VALUE_SIZE];
    struct string_list_entry *next;
} string_list_entry;
#define STRING_LIST_BY_NAME 1
#define STRING_LIST_BY_VALUE 2
#define STRING_LIST_BY_BOTH 3
/* Appends a new entry when name and value are valid: the list (the new
 * entry when it was empty). */
ZOR_EXPORT string_list_entry *string_list_add(string_list_entry *list, const char *name,
                                              const char *value);
ZOR_EXPORT string_list_entry *string_list_add_list(string_list_entry *list,
                                                   string_list_entry *entry);
/* *out the matching entry or NULL: 0; 0xCCD8B for a second match by name or
 * value alone; 0xCCD8C bad mode; 0xCCD8D bad name; 0xCCD8E bad value; -1
 * for a NULL out. */
ZOR_EXPORT int string_list_search(string_list_entry *list, const char *name, const char *value,
                                  int mode, string_list_entry **out);
ZOR_EXPORT int string_list_length(const string_list_entry *list);
ZOR_EXPORT void free_string_list(string_list_entry *list);
ZOR_EXPORT void print_string_list(const string_list_entry *list);

/* URLs and hosts. IPv6 literals travel in brackets; link-local ones carry
 * the module's external interface as their scope. */
/* prefix, host ("[host%scope]" for IPv6), ":port" for a port other than 0,
 * path and query: 0, or -1 for NULL output or host, size 0 or a URL that
 * does not fit (output then empty). */
ZOR_EXPORT int generate_url(char *out, size_t size, const char *prefix, const char *host,
                            unsigned int port, const char *path, const char *query);
/* prefix, the host (IPv6 "[addr%scope]" when link-local, else "[addr]";
 * IPv4 and names as they are; anything else left out), ":port" for 1 to
 * 65535, then as much of the suffix as fits: 0, or -1 for NULL out or size 0. */
ZOR_EXPORT int format_url(char *out, size_t size, const char *prefix, const char *host, int port,
                          const char *suffix, const char *scope);
/* Copies (size - 1 characters) with the hexadecimal letters between the
 * first "[" and "]" lower-cased: 0 or -1. */
ZOR_EXPORT int copy_url(char *out, const char *in, size_t size);
/* As copy_url, adding "%<external interface>" to a link-local literal that
 * has no scope. */
ZOR_EXPORT int copy_url_with_scope(char *out, const char *in, size_t size);
ZOR_EXPORT void downcase(char *url);
/* The host after "://" up to "/" without its port (*port, may be NULL, 0
 * when none): 0, or -1 without "://", host or a valid port. */
ZOR_EXPORT int extract_hostname_from_url(const char *url, char *out, size_t size, int *port);
/* Cuts the port off a host text and returns it; 0 without one or for an
 * unbracketed IPv6 address; -1 for an empty text, a trailing ':' or an
 * invalid address or port. */
ZOR_EXPORT int extract_port(char *host);
/* The text inside the first brackets (IPV6_TEXT_SIZE bytes): 0, or -1 for a
 * URL longer than max, no brackets, an over-long or all-zero address. */
ZOR_EXPORT int extract_ipv6_address_from_url(const char *url, size_t max, char *out);
/* The first dotted quad of the text into 16 bytes: 0 or -1. */
ZOR_EXPORT int extract_ipv4_address(const char *text, char *out);
/* 1 when the URL's host is an IPv4 or bracketed IPv6 literal, 0 for a name,
 * -1 for an empty URL, no "://" or an unclosed "[". */
ZOR_EXPORT int check_ipaddr_url(const char *url);
/* The URL with its host replaced by the name (scheme, port and path kept):
 * 0, or -1 without a host or when it does not fit. */
ZOR_EXPORT int convert_ipaddrUrl_to_fqdnUrl(const char *url, const char *hostname, char *out,
                                            size_t size);
/* IPv4 as twelve digits (10.0.0.1: 010000000001), IPv6 as 32 hexadecimal
 * digits; 0, or -1 with an empty output for anything else. */
ZOR_EXPORT int gen_file_name_from_ip(const char *address, char *out, size_t size);
/* "eth1", or "eth1.<id>" while the module is on a VLAN: the length written. */
ZOR_EXPORT int get_external_if_name(char *out, size_t size);
/* The first address of the name that answers ping_hostname: 0 with its text
 * and AF_INET or AF_INET6, else -1. The second form skips link-local ones. */
ZOR_EXPORT int resolve_hostname(const char *name, char *out, size_t size, int *family);
ZOR_EXPORT int resolve_fqdn_excl_linklocal(const char *name, char *out, size_t size, int *family);
/* 1 for an address in 169.254.0.0/16 (AF_INET) or fe80::/10 (AF_INET6), 0
 * for others, -1 for NULL or empty. */
ZOR_EXPORT int is_ipaddr_linklocal(const char *address, int family);
/* The name of an address by reverse lookup (prefix ignored): 0 when it
 * fits, else -1. */
ZOR_EXPORT int resolve_host_from_ipaddr(const char *address, int family, char *out, size_t size);
/* The text of a resolver error (h_errno). */
ZOR_EXPORT const char *h_errno_string(int error);

/* ---- end file and list utilities ---- */

/* ---- crash handler and debug logs ---- */

/* Installs the crash handler for SIGSEGV, SIGABRT and SIGXFSZ (once: the
 * default comes back on delivery) and keeps the callback, which the handler
 * calls first with the signal number. The handler writes the time, the
 * signal, the faulting address, the registers, up to eight return addresses
 * and the memory map to standard output and /ramdisk/segvlog, saves the
 * debug log (/etc/debugconf), logs "Internal System Firmware Error.
 * Rebooting." and runs /sbin/reboot. The result of the last sigaction. */
ZOR_EXPORT int catchSegvEx(void (*callback)(int signal));
ZOR_EXPORT int catchSegv(void);

/* Size-capped logs of 5 MiB: the room left (5 MiB less the size, 5 MiB for
 * a missing file), or -1 when it is full. */
#define DBG_LOG_MAX_SIZE 0x500000
ZOR_EXPORT int allowToWriteToFile(const char *path);
/* Appends one entry "time:source:line:function::message" under an exclusive
 * flock, first moving a nearly full log to its ".1" name (the text from the
 * last '.' of the file name replaced, or ".1" appended). The format carries
 * its own newline. 0, or -1 (NULL path or format, the log cannot be opened
 * or locked, no memory). */
ZOR_EXPORT int writeDbgMsgToLogFile(const char *path, const char *source, int line,
                                    const char *function, const char *format, ...)
    __attribute__((format(printf, 5, 6)));

/* Trace lines appended to /ramdisk/www/libzor.txt only while that file
 * exists (it is never created here, and is kept private to its owner). The
 * result of stat (nonzero without the file) or of the close. */
ZOR_EXPORT int _dprintf(const char *source, const char *function, int line, const char *format,
                        ...) __attribute__((format(printf, 4, 5)));
/* The same for an argument list up to its NULL, one line per argument; the
 * value of an argument that follows a password-like option, or of a
 * password-like name=value argument, is written as "********". */
ZOR_EXPORT int _dprintf_argv(const char *source, const char *function, int line,
                             char *const argv[]);

/* ---- end crash handler and debug logs ---- */

/* ---- event codes ---- */

/* Codes of the events the daemon delivers and the library raises. */
#define EVENT_HEARTBEAT 0
#define EVENT_ENC_STATUS 1
#define EVENT_ENC_UID 2
#define EVENT_ENC_SHUTDOWN 3
#define EVENT_ENC_INFO 4
#define EVENT_ENC_NAMES 5
#define EVENT_USER_PERMISSION 6
#define EVENT_ADMIN_RIGHTS_CHANGED 7
#define EVENT_ENC_SHUTDOWN_PENDING 8
#define EVENT_ENC_TOPOLOGY 9
#define EVENT_FAN_STATUS 16
#define EVENT_FAN_INSERTED 17
#define EVENT_FAN_REMOVED 18
#define EVENT_FAN_GROUP_STATUS 19
#define EVENT_ENC_GRP_CAP 22
#define EVENT_THERMAL_STATUS 32
#define EVENT_COOLING_STATUS 33
#define EVENT_FAN_ZONE_STATUS 34
#define EVENT_PS_STATUS 48
#define EVENT_PS_INSERTED 49
#define EVENT_PS_REMOVED 50
#define EVENT_PS_REDUNDANT 51
#define EVENT_PS_OVERLOAD 52
#define EVENT_AC_FAILURE 53
#define EVENT_PS_INFO 54
#define EVENT_PS_SUBSYSTEM_STATUS 55
#define EVENT_SERVER_POWER_REDUCTION_STATUS 56
#define EVENT_INTERCONNECT_STATUS 64
#define EVENT_INTERCONNECT_RESET 65
#define EVENT_INTERCONNECT_UID 66
#define EVENT_INTERCONNECT_INSERTED 67
#define EVENT_INTERCONNECT_REMOVED 68
#define EVENT_INTERCONNECT_INFO 69
#define EVENT_INTERCONNECT_HEALTH_LED 70
#define EVENT_INTERCONNECT_THERMAL 71
#define EVENT_INTERCONNECT_CPUFAULT 72
#define EVENT_INTERCONNECT_POWER 73
#define EVENT_INTERCONNECT_PORTMAP 74
#define EVENT_BLADE_PORTMAP 75
#define EVENT_INTERCONNECT_VENDOR_BLOCK 76
#define EVENT_INTERCONNECT_HEALTH_STATE 77
#define EVENT_PS_OVERLOAD_REPAIRED 78
#define EVENT_DEMO_MODE 80
#define EVENT_BLADE_STATUS 256
#define EVENT_BLADE_INSERTED 257
#define EVENT_BLADE_REMOVED 258
#define EVENT_BLADE_POWER_STATE 259
#define EVENT_BLADE_POWER_MGMT 260
#define EVENT_BLADE_UID 261
#define EVENT_BLADE_SHUTDOWN 262
#define EVENT_BLADE_FAULT 263
#define EVENT_BLADE_THERMAL 264
#define EVENT_BLADE_INFO 272
#define EVENT_BLADE_MP_INFO 273
#define EVENT_MAVO_READY 274
#define EVENT_LCD_BUTTON 275
#define EVENT_KEYING_ERROR 276
#define EVENT_MAVO_HAS_IPADDRESS 277
#define EVENT_POWER_INFO 278
#define EVENT_LCD_STATUS 279
#define EVENT_LCD_INFO 280
#define EVENT_REDUNDANCY 281
#define EVENT_MAVO_DEAD 282
#define EVENT_RACK_SERVICE_STARTED 283
#define EVENT_LCD_SCREEN_REFRESH 284
#define EVENT_MAVO_ALIVE 285
#define EVENT_PERSONALITY_CHECK 286
#define EVENT_BLADE_POST_COMPLETE 287
#define EVENT_BLADE_SIGNATURE_CHANGED 304
#define EVENT_BLADE_PERSONALITY_CHANGED 305
#define EVENT_BLADE_TOO_LOW_POWER 306
#define EVENT_BLADE_ESI_CHANGED 307
#define EVENT_BLADE_GRP_CAP_TIMEOUT 308
#define EVENT_VIRTUAL_MEDIA_STATUS 384
#define EVENT_MEDIA_DRIVE_INSERTED 385
#define EVENT_MEDIA_DRIVE_REMOVED 386
#define EVENT_MEDIA_INSERTED 387
#define EVENT_MEDIA_REMOVED 388
#define EVENT_KREL_NAMES 512
#define EVENT_KREL_STATUS 513
#define EVENT_KREL_UID 514
#define EVENT_KREL_INSERTED 515
#define EVENT_KREL_REMOVED 516
#define EVENT_KREL_INFO 518
#define EVENT_KREL_FAILOVER 519
#define EVENT_KREL_TRANSITION_COMPLETE 520
#define EVENT_KREL_QNM 523
#define EVENT_QNM_IPV6_URL_CHANGED 528
#define EVENT_QNM_MIN_KREL_FW_VER_CHANGED 529
#define EVENT_NETWORK_INFO_CHANGED 4097
#define EVENT_SNMP_INFO_CHANGED 4098
#define EVENT_SNMPV3_INFO_CHANGED 4211
#define EVENT_SYSLOG_CLEARED 4099
#define EVENT_SESSION_CLEARED 4100
#define EVENT_TIME_CHANGE 4101
#define EVENT_SESSION_STARTED 4102
#define EVENT_BLADE_CONNECT 4103
#define EVENT_BLADE_DISCONNECT 4104
#define EVENT_SWITCH_CONNECT 4105
#define EVENT_SWITCH_DISCONNECT 4106
#define EVENT_BLADE_CLEARED 4107
#define EVENT_SWITCH_CLEARED 4108
#define EVENT_ALERTMAIL_INFO_CHANGED 4109
#define EVENT_LDAP_INFO_CHANGED 4110
#define EVENT_EBIPA_INFO_CHANGED 4111
#define EVENT_DRAVO_TRUST_MODE_CHANGED 4112
#define EVENT_DRAVO_CERTIFICATE_ADDED 4113
#define EVENT_DRAVO_CERTIFICATE_REMOVED 4114
#define EVENT_USER_INFO_CHANGED 4115
#define EVENT_BAY_CHANGED 4116
#define EVENT_GROUP_CHANGED 4117
#define EVENT_KREL_REBOOT 4118
#define EVENT_KREL_LOGOFF_REQUEST 4119
#define EVENT_USER_ADDED 4120
#define EVENT_USER_DELETED 4121
#define EVENT_USER_ENABLED 4128
#define EVENT_USER_DISABLED 4129
#define EVENT_GROUP_ADDED 4130
#define EVENT_GROUP_DELETED 4131
#define EVENT_LDAPGROUP_ADDED 4132
#define EVENT_LDAPGROUP_DELETED 4133
#define EVENT_LDAPGROUP_ADMIN_RIGHTS_CHANGED 4134
#define EVENT_LDAPGROUP_INFO_CHANGED 4135
#define EVENT_LDAPGROUP_PERMISSION 4136
#define EVENT_BLADE_FQDN_INFO_REFRESH 4137
#define EVENT_TRAY_FQDN_INFO_REFRESH 4138
#define EVENT_QNM_FQDN_INFO_REFRESH 4139
#define EVENT_LCDPIN 4144
#define EVENT_LCD_USER_NOTES_CHANGED 4145
#define EVENT_LCD_BUTTONS_LOCKED 4146
#define EVENT_LCD_SCREEN_CHAT_REQUESTED 4147
#define EVENT_LCD_SCREEN_CHAT_WITHDRAWN 4148
#define EVENT_LCD_SCREEN_CHAT_ANSWERED 4149
#define EVENT_LCD_USER_NOTES_IMAGE_CHANGED 4151
#define EVENT_ENC_WIZARD_STATUS 4152
#define EVENT_SSHKEYS_INSTALLED 4153
#define EVENT_SSHKEYS_CLEARED 4160
#define EVENT_LDAP_DIRECTORY_SERVER_CERTIFICATE_ADDED 4161
#define EVENT_LDAP_DIRECTORY_SERVER_CERTIFICATE_REMOVED 4162
#define EVENT_BLADE_BOOT_CONFIG 4163
#define EVENT_KREL_NETWORK_CONFIG_CHANGED 4166
#define EVENT_KREL_ERS_CONFIG_CHANGED 4168
#define EVENT_KREL_ERS_TEST_MANUAL 4176
#define EVENT_KREL_ERS_DATACOLLECTION_MANUAL 4177
#define EVENT_KREL_ERS_DATACOLLECTION_SUCCESS 4178
#define EVENT_KREL_ERS_DATACOLLECTION_FAILURE 4179
#define EVENT_KREL_ERS_MAINTENANCE_SET 4180
#define EVENT_KREL_ERS_MAINTENANCE_CLEARED 4181
#define EVENT_KREL_ERS_STATUS 4192
#define EVENT_KREL_LOGIN_BANNER_SETTINGS_CHANGED 4196
#define EVENT_KREL_ERS_EVENTS_CLEARED 4197
#define EVENT_DRAVO_ZONAME_ADDED 4208
#define EVENT_DRAVO_ZONAME_REMOVED 4209
#define EVENT_ENC_TOPOLOGY_2 4210
#define EVENT_ERS_CA_CERT_ADDED 4212
#define EVENT_ERS_CA_CERT_REMOVED 4213
#define EVENT_FLASH_PENDING 4609
#define EVENT_FLASH_STARTED 4610
#define EVENT_FLASH_PROGRESS 4611
#define EVENT_FLASH_COMPLETE 4612
#define EVENT_STANDBY_FLASH_STARTED 4613
#define EVENT_STANDBY_FLASH_PROGRESS 4614
#define EVENT_STANDBY_FLASH_COMPLETE 4615
#define EVENT_STANDBY_FLASH_BOOTING 4616
#define EVENT_STANDBY_FLASH_BOOTED 4617
#define EVENT_STANDBY_FLASH_FAILED 4624
#define EVENT_FLASHSYNC_BUILD 4625
#define EVENT_FLASHSYNC_BUILDDONE 4626
#define EVENT_FLASHSYNC_FAILED 4627
#define EVENT_FLASHSYNC_STANDBY_BUILD 4628
#define EVENT_FLASHSYNC_STANDBY_BUILDDONE 4629
#define EVENT_FLASHSYNC_STANDBY_FAILED 4630
#define EVENT_NONMAVO_EBIPA 4640
#define EVENT_FACTORY_RESET 4643
#define EVENT_BLADE_INSERT_COMPLETED 4644
#define EVENT_TFA_CA_CERT_ADDED 4645
#define EVENT_TFA_CA_CERT_REMOVED 4646
#define EVENT_USER_CERT_ADDED 4648
#define EVENT_USER_CERT_REMOVED 4649
#define EVENT_EBIPA_INFO_CHANGED_EX 8207
#define EVENT_VLAN_INFO_CHANGED 8208
#define EVENT_EBIPAV6_INFO_CHANGED_EX 8216
#define EVENT_PW_SETTINGS_CHANGED 4659
#define EVENT_SYSLOG_SETTINGS_CHANGED 4660
#define EVENT_POWERDELAY_SETTINGS_CHANGED 4661
#define EVENT_USB_KREL_FW_FILES 4662
#define EVENT_USB_KREL_CONFIG_SCRIPTS 4663
#define EVENT_SESSION_TIMEOUT_CHANGED 4664
#define EVENT_WXN_DOMAIN_INFO_CHANGED 4665
#define EVENT_FW_MGMT_SETTINGS_CHANGED 4672
#define EVENT_FW_DISCOVERY 4673
#define EVENT_FW_UPDATE 4674
#define EVENT_NET_SERVICE_RESTART 4675
#define EVENT_FW_MGMT_LOG_CLEARED 4676
#define EVENT_FW_MGMT_ISO_STATUS 4678
#define EVENT_LANG_PACK_ADDED 4689
#define EVENT_LANG_PACK_REMOVED 4690
#define EVENT_MEDIA_DRIVE_INSERTED2 4691
#define EVENT_MEDIA_DRIVE_REMOVED2 4692
#define EVENT_MEDIA_INSERTED2 4693
#define EVENT_MEDIA_REMOVED2 4694
#define EVENT_TCP_TIMEOUT_CHANGED 4695

/* ---- end event codes ---- */

ZOR_END_DECLS

#endif
