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

/* ---- end child programs and processes ---- */

ZOR_END_DECLS

#endif
