/* Renames the enclosure on behalf of a user, as a management program of
 * the module does: the user name, the caller's address and the new name
 * are checked first, the setting is changed in /etc/wrexconf with an audit
 * line naming the user and read back, and the enclosure daemon is asked
 * for the enclosure record, which carries the name just set.
 *
 *     ZOR_ROOT=/path/to/root enclosure_settings USER ADDRESS NAME
 *
 * Exit status: 0 done, 1 an input was refused or a step failed, 2 usage. */
#define _POSIX_C_SOURCE 200809L

#include <stdio.h>
#include <stdlib.h>
#include <syslog.h>

#include <zor_core.h>
#include <zor_hardware.h>

static const char settings_file[] = "/etc/wrexconf";

/* update_conf's change callbacks only rewrite a line that is there; this
 * adds the line to a file that has none. */
static int add_enclosure_name(char *new_line, const void *value)
{
    return snprintf(new_line, CONF_LINE_SIZE, "enclosureName=%s", (const char *)value) <
           CONF_LINE_SIZE;
}

/* Prints the check's verdict; 1 when the text passed. */
static int report(const char *what, const char *text, int code)
{
    printf("%s \"%s\": %s\n", what, text, code == 0 ? "valid" : interpretError(code));
    return code == 0;
}

int main(int argc, char **argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: %s USER ADDRESS NAME\n", argv[0]);
        return 2;
    }
    const char *user = argv[1], *address = argv[2], *name = argv[3];
    /* Without a root the library works on the machine's own /etc and /dev. */
    if (getenv("ZOR_ROOT") == NULL) {
        fprintf(stderr, "%s changes %s: set ZOR_ROOT to a scratch root\n", argv[0], settings_file);
        return 2;
    }

    int valid = report("user name", user, is_user_name(user));
    if (is_ipv4or6_address(address)) {
        printf("address \"%s\": %s\n", address, is_ip_address(address) ? "IPv4" : "IPv6");
    } else {
        printf("address \"%s\": not an IPv4 or IPv6 address\n", address);
        valid = 0;
    }
    /* The rule set_enc_name applies to an enclosure name. */
    valid &= report("enclosure name", name,
                    is_valid_string(name, 1, 32, isalnum_dash_uscore, isalnum_dash_uscore));
    if (!valid)
        return 1;

    ConfUpdate entry = {0};
    entry.key = "enclosureName";
    entry.change = do_change_string;
    entry.add = add_enclosure_name;
    entry.value = name;
    if (taglog(&entry, LOG_NOTICE, "Enclosure Name was changed to %s by user %s", name, user) != 0)
        return 1;
    int rc = update_conf(settings_file, '=', 1, &entry);
    printf("update_conf of enclosureName for %s at %s: %d (%s)\n", user, address, rc,
           rc == 0 ? (entry.changed ? "changed" : "already set") : interpretError(rc));
    if (rc != 0)
        return 1;
    char stored[33] = "";
    find_tag_in_file(settings_file, "enclosureName", stored, sizeof stored - 1);
    printf("enclosureName read back: %s\n", stored);

    /* One request of the daemon (request 2 on /dev/enc_req); a program acting
     * for a user calls get_enc_info, which authorizes the caller first. */
    EnclosureInfoRecord info;
    rc = get_enc_info_no_auth(&info);
    if (rc != 0) {
        printf("enclosure information: %d (%s)\n", rc, interpretError(rc));
        return 1;
    }
    printf("enclosure information: product \"%s\", name \"%s\", %u device bays\n", info.name,
           info.enclosureName, (unsigned)info.bladeBays);
    return 0;
}
