// Every path in a folder other users can write (/ramdisk, /ramdisk/www, /tmp)
// that the library opens, creates, reads as trusted input, copies, hands to
// a program, mounts or removes, with the rule root holds it to. The code
// takes its paths from here; a build test finds any such path named
// elsewhere that this table lacks, and one test plants links, FIFOs and
// other users' files at every row.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/fd.hpp"
#include "core/platform.hpp"
#include "core/shared_file.hpp"

namespace zor {

enum class SharedKind : uint8_t {
  platform_folder,  // a shared folder of the platform itself (root's, 01777)
  file,
  link,             // a symbolic link root makes (to a file of its own)
  folder,
  file_template,    // "XXXXXX" at the end: a new name no one can foresee, O_EXCL
  folder_template,
  fifo_prefix,      // the prefix of FIFOs named with the pid and a random number
  files_named,      // every file whose path begins so (a folder's contents: "/" at the end)
  folders_named,
};

// What root does when the name holds something else than the row allows (a
// link, a second name, a FIFO, another user's file or folder).
enum class Otherwise : uint8_t {
  refuse,   // the call fails with its code
  replace,  // the name is given a fresh node of root's own, never reused
  ignore,   // taken as missing: the case the Part gives for a missing one
};

enum class Shared : uint8_t {
  ramdisk, www, tmp, staged,
  // core
  flash_events, reply_fifos, conf_turns, conf_turn_files, trace, crash_log,
  key_check, enc_snapshot, em_snapshot,
  // access
  sessions, session_files, session_debug, vekr_program, vekr_event_program, umap, thumbprints,
  thumbprint_files, ca_folder, saved_issue, banner_link, staged_keys, directory_record,
  server_cert,
  // hardware
  user_bitmap, default_bitmap, sys_clp, mp_cookie, power_saver_script, xvcl, media_folder,
  usb_key, dvd_mount, blades, blade_folders, fru_get, fru_set,
  // network
  vlan_working, vlan_scratch, vlan_pid,
  // maintenance
  fw_progress_lock, transfer_folder, failover_time, krel_logs, staging_folder, staged_microcode,
  staged_language_pack, ers_document, ers_header, ers_results, ers_output, ers_request,
  ers_proxy_config, ers_ca_folder, ers_ca_bundle, ers_url, variable_download, fwcd_mounted,
  fwcd_version, fwcd_package_tool, fwcd_iso, fwcd_krel_images, fwcd_content, fw_daemon_pid,
  staged_image, internal_image, fwcd_local, index_page, fw_logs, fw_module_log, fw_bay_logs,
  fw_save_lock, language_install_lock, language_lock, installed_language,
  // schema
  soap_switch, soap_received, soap_sent,
  count
};

// Texts inline, so the table needs no relocation at load.
struct SharedPath {
  Shared id;
  char path[56];        // logical: under the root when ZOR_ROOT is set
  SharedKind kind;
  SharedOwner owner;    // whose it must be for root to use it
  uint8_t links;        // names a file must have (0: a folder)
  uint16_t mode;        // what root makes it with; 0 when root never makes it
  Otherwise otherwise;
};

// Rows that are handed to another program by name, or trusted through the
// folders above them, also need every folder on the way to keep its names
// (open_kept_folder, open_kept_file): that is said beside the row.
inline constexpr SharedPath kSharedPaths[] = {
    // The platform's shared folders: root's, writable by every user, sticky.
    {Shared::ramdisk, "/ramdisk", SharedKind::platform_folder, SharedOwner::root_or_effective, 0, 01777, Otherwise::refuse},
    {Shared::www, "/ramdisk/www", SharedKind::platform_folder, SharedOwner::root_or_effective, 0, 01777, Otherwise::refuse},
    {Shared::tmp, "/tmp", SharedKind::platform_folder, SharedOwner::root_or_effective, 0, 01777, Otherwise::refuse},
    // A file a caller staged for the module (file:// downloads), and the
    // names of the partner's uploads, which only travel as text.
    {Shared::staged, "/ramdisk/", SharedKind::files_named, SharedOwner::any, 1, 0, Otherwise::refuse},

    {Shared::flash_events, "/ramdisk/flashevents", SharedKind::file, SharedOwner::any, 1, 0666, Otherwise::refuse},
    {Shared::reply_fifos, "/ramdisk/.emcp", SharedKind::fifo_prefix, SharedOwner::effective_user, 1, 0600, Otherwise::refuse},
    {Shared::conf_turns, "/ramdisk/.conf-turns", SharedKind::folder, SharedOwner::root_or_effective_alone, 0, 0755, Otherwise::ignore},
    {Shared::conf_turn_files, "/ramdisk/.conf-turns/", SharedKind::files_named, SharedOwner::effective_user, 1, 0600, Otherwise::ignore},
    {Shared::trace, "/ramdisk/www/libzor.txt", SharedKind::file, SharedOwner::root_or_effective, 1, 0, Otherwise::ignore},
    {Shared::crash_log, "/ramdisk/segvlog", SharedKind::file, SharedOwner::effective_user, 1, 0600, Otherwise::replace},
    {Shared::key_check, "/ramdisk/tmp_keycheckXXXXXX", SharedKind::file_template, SharedOwner::effective_user, 1, 0600, Otherwise::refuse},
    // ftok keys of the daemon's snapshots (a key of a file another user made
    // would name a segment that user made).
    {Shared::enc_snapshot, "/ramdisk/.s_enc_req", SharedKind::file, SharedOwner::root_alone, 1, 0, Otherwise::ignore},
    {Shared::em_snapshot, "/ramdisk/.s_em_req", SharedKind::file, SharedOwner::root_alone, 1, 0, Otherwise::ignore},

    // Root's and sticky; what decides identity there is the session's account.
    {Shared::sessions, "/ramdisk/sessions", SharedKind::folder, SharedOwner::root_or_effective, 0, 0, Otherwise::refuse},
    // Session files are the account's own (0600).
    {Shared::session_files, "/ramdisk/sessions/", SharedKind::files_named, SharedOwner::any, 1, 0600, Otherwise::refuse},
    // Root's or the built-in administrator's (uid 1) trace.
    {Shared::session_debug, "/ramdisk/sessions/SessionDebug", SharedKind::file, SharedOwner::root_or_effective, 1, 0600, Otherwise::ignore},
    // Root's own names (a link of root's too) of root's programs.
    {Shared::vekr_program, "/ramdisk/www/vekr", SharedKind::file, SharedOwner::root_alone, 1, 0, Otherwise::ignore},
    {Shared::vekr_event_program, "/ramdisk/www/vekr_event", SharedKind::file, SharedOwner::root_alone, 1, 0, Otherwise::ignore},
    {Shared::umap, "/ramdisk/umap", SharedKind::file, SharedOwner::root_alone, 1, 0, Otherwise::refuse},
    {Shared::thumbprints, "/ramdisk/thumbprints", SharedKind::folder, SharedOwner::root_alone, 0, 0, Otherwise::ignore},
    {Shared::thumbprint_files, "/ramdisk/thumbprints/", SharedKind::files_named, SharedOwner::any, 1, 0, Otherwise::ignore},
    // Handed to curl and the firmware tools by name: kept.
    {Shared::ca_folder, "/ramdisk/CA", SharedKind::folder, SharedOwner::root_alone, 0, 0, Otherwise::ignore},
    {Shared::saved_issue, "/tmp/issue.org", SharedKind::file, SharedOwner::root_alone, 1, 0, Otherwise::ignore},
    {Shared::banner_link, "/ramdisk/www/bannerfile.txt", SharedKind::link, SharedOwner::root_or_effective, 1, 0777, Otherwise::replace},
    // Handed to the key tools by name: kept.
    {Shared::staged_keys, "/ramdisk/authorized_keys2", SharedKind::file, SharedOwner::effective_user, 1, 0600, Otherwise::replace},
    {Shared::directory_record, "/ramdisk/rtmp", SharedKind::file, SharedOwner::root_alone, 1, 0, Otherwise::ignore},
    {Shared::server_cert, "/ramdisk/server.crt", SharedKind::file, SharedOwner::effective_user, 1, 0600, Otherwise::replace},

    {Shared::user_bitmap, "/ramdisk/UserNote.bmp", SharedKind::file, SharedOwner::root_or_effective_alone, 1, 0644, Otherwise::replace},
    // Read through folders that keep names.
    {Shared::default_bitmap, "/ramdisk/lcd/bmp/DefUserNote.bmp", SharedKind::file, SharedOwner::root_alone, 1, 0, Otherwise::refuse},
    {Shared::sys_clp, "/ramdisk/sysClpXXXXXX", SharedKind::file_template, SharedOwner::effective_user, 1, 0600, Otherwise::refuse},
    {Shared::mp_cookie, "/ramdisk/mpcookieXXXXXX", SharedKind::file_template, SharedOwner::effective_user, 1, 0600, Otherwise::refuse},
    // Handed to mvcfg by name: kept.
    {Shared::power_saver_script, "/ramdisk/Get_Host_Power_Saver.xml", SharedKind::file, SharedOwner::root_alone, 1, 0, Otherwise::ignore},
    {Shared::xvcl, "/ramdisk/xvclXXXXXX", SharedKind::file_template, SharedOwner::effective_user, 1, 0600, Otherwise::refuse},
    {Shared::media_folder, "/ramdisk/www/media", SharedKind::folder, SharedOwner::root_alone, 0, 0755, Otherwise::ignore},
    {Shared::usb_key, "/ramdisk/www/media/usbkey", SharedKind::folder, SharedOwner::root_alone, 0, 0, Otherwise::ignore},
    // Made and mounted by name: kept.
    {Shared::dvd_mount, "/ramdisk/www/media/vlq", SharedKind::folder, SharedOwner::root_alone, 0, 0444, Otherwise::refuse},
    {Shared::blades, "/ramdisk/blades", SharedKind::folder, SharedOwner::root_or_effective_alone, 0, 0755, Otherwise::refuse},
    {Shared::blade_folders, "/ramdisk/blades/blade", SharedKind::folders_named, SharedOwner::root_or_effective_alone, 0, 0755, Otherwise::refuse},
    {Shared::fru_get, "/ramdisk/.dlt_get_fru_XXXXXX", SharedKind::file_template, SharedOwner::effective_user, 1, 0600, Otherwise::refuse},
    {Shared::fru_set, "/ramdisk/.dlt_set_fru_XXXXXX", SharedKind::file_template, SharedOwner::effective_user, 1, 0600, Otherwise::refuse},

    {Shared::vlan_working, "/ramdisk/vlanconf", SharedKind::file, SharedOwner::root_or_effective, 1, 0644, Otherwise::replace},
    {Shared::vlan_scratch, "/ramdisk/vlanconf-temp", SharedKind::file, SharedOwner::root_or_effective, 1, 0644, Otherwise::replace},
    // Names the undo child, signalled only when it is the one started.
    {Shared::vlan_pid, "/ramdisk/vlan_pid", SharedKind::file, SharedOwner::root_alone, 1, 0644, Otherwise::ignore},

    {Shared::fw_progress_lock, "/ramdisk/conf_fw_mgmt.lock", SharedKind::file, SharedOwner::any, 1, 0660, Otherwise::refuse},
    {Shared::transfer_folder, "/ramdisk/.transfer.XXXXXX", SharedKind::folder_template, SharedOwner::effective_user, 0, 0700, Otherwise::refuse},
    {Shared::failover_time, "/ramdisk/failover_time", SharedKind::file, SharedOwner::root_alone, 1, 0644, Otherwise::ignore},
    {Shared::krel_logs, "/ramdisk/krellog", SharedKind::files_named, SharedOwner::root_alone, 1, 0, Otherwise::ignore},
    {Shared::staging_folder, "/ramdisk/www/staging", SharedKind::folder, SharedOwner::root_or_effective_alone, 0, 0755, Otherwise::refuse},
    // Handed to the daemon by name: kept.
    {Shared::staged_microcode, "/ramdisk/www/staging/microFWImage", SharedKind::file, SharedOwner::root_or_effective, 1, 0664, Otherwise::replace},
    {Shared::staged_language_pack, "/ramdisk/www/staging/tmpUploadLangPackXXXXXX", SharedKind::file_template, SharedOwner::root_or_effective, 1, 0600, Otherwise::refuse},
    {Shared::ers_document, "/ramdisk/ersTempXXXXXX", SharedKind::file_template, SharedOwner::effective_user, 1, 0600, Otherwise::refuse},
    {Shared::ers_header, "/ramdisk/ersRetHeaderTempXXXXXX", SharedKind::file_template, SharedOwner::effective_user, 1, 0600, Otherwise::refuse},
    {Shared::ers_results, "/ramdisk/ersResultsTempXXXXXX", SharedKind::file_template, SharedOwner::effective_user, 1, 0600, Otherwise::refuse},
    {Shared::ers_output, "/ramdisk/ersCurlOutputTempXXXXXX", SharedKind::file_template, SharedOwner::effective_user, 1, 0600, Otherwise::refuse},
    {Shared::ers_request, "/ramdisk/ersHttpTempXXXXXX", SharedKind::file_template, SharedOwner::effective_user, 1, 0600, Otherwise::refuse},
    {Shared::ers_proxy_config, "/ramdisk/ersCurlConfigTempXXXXXX", SharedKind::file_template, SharedOwner::effective_user, 1, 0600, Otherwise::refuse},
    {Shared::ers_ca_folder, "/ramdisk/CA-ers", SharedKind::folder, SharedOwner::root_alone, 0, 0, Otherwise::ignore},
    // Handed to curl by name: kept.
    {Shared::ers_ca_bundle, "/ramdisk/CA-bundle.ers.pem", SharedKind::file, SharedOwner::root_alone, 1, 0, Otherwise::ignore},
    {Shared::ers_url, "/ramdisk/ers_url.txt", SharedKind::file, SharedOwner::root_alone, 1, 0, Otherwise::ignore},
    {Shared::variable_download, "/ramdisk/var_dl_XXXXXX", SharedKind::file_template, SharedOwner::effective_user, 1, 0600, Otherwise::refuse},
    // The firmware disc's tree, made and mounted by the firmware tools: kept.
    {Shared::fwcd_mounted, "/ramdisk/fwcd/fs", SharedKind::folder, SharedOwner::root_alone, 0, 0, Otherwise::ignore},
    {Shared::fwcd_version, "/ramdisk/fwcd/fs/velmor/swpackages/_fwdvdver.xml", SharedKind::file, SharedOwner::root_alone, 1, 0, Otherwise::ignore},
    {Shared::fwcd_package_tool, "/ramdisk/fwcd/fs/doltan/swpackages/updex", SharedKind::file, SharedOwner::root_alone, 1, 0, Otherwise::ignore},
    {Shared::fwcd_iso, "/ramdisk/fwcd/iso", SharedKind::folder, SharedOwner::root_alone, 0, 0, Otherwise::ignore},
    {Shared::fwcd_krel_images, "/ramdisk/fwcd/local/krelupgrade", SharedKind::folder, SharedOwner::root_alone, 0, 0, Otherwise::ignore},
    {Shared::fwcd_content, "/ramdisk/fwcd/fs/xml/content.xml", SharedKind::file, SharedOwner::root_alone, 1, 0, Otherwise::ignore},
    {Shared::fw_daemon_pid, "/tmp/fw_mgmtd.pid", SharedKind::file, SharedOwner::root_alone, 1, 0, Otherwise::ignore},
    // Handed to the flash tools by name: kept.
    {Shared::staged_image, "/ramdisk/temp.rom", SharedKind::file, SharedOwner::effective_user, 1, 0600, Otherwise::replace},
    {Shared::internal_image, "/ramdisk/internal.img", SharedKind::file, SharedOwner::root_alone, 1, 0, Otherwise::refuse},
    {Shared::fwcd_local, "/ramdisk/fwcd/local", SharedKind::folder, SharedOwner::root_alone, 0, 0, Otherwise::ignore},
    {Shared::index_page, "/ramdisk/www/index.html", SharedKind::file, SharedOwner::effective_user, 1, 0644, Otherwise::replace},
    // Archived by tar and written to flash: kept.
    {Shared::fw_logs, "/ramdisk/fw_mgmt", SharedKind::folder, SharedOwner::root_or_effective_alone, 0, 0755, Otherwise::refuse},
    {Shared::fw_module_log, "/ramdisk/fw_mgmt/fw_mgmt.log", SharedKind::file, SharedOwner::root_or_effective, 1, 0644, Otherwise::refuse},
    {Shared::fw_bay_logs, "/ramdisk/fw_mgmt/blade", SharedKind::folders_named, SharedOwner::root_or_effective_alone, 0, 0755, Otherwise::refuse},
    {Shared::fw_save_lock, "/ramdisk/.save_fw_mgmt.lock", SharedKind::file, SharedOwner::any, 1, 0660, Otherwise::refuse},
    {Shared::language_install_lock, "/ramdisk/.language_pack_install.lock", SharedKind::file, SharedOwner::any, 1, 0660, Otherwise::refuse},
    {Shared::language_lock, "/ramdisk/.language_pack.lock", SharedKind::file, SharedOwner::any, 1, 0660, Otherwise::refuse},
    {Shared::installed_language, "/ramdisk/installLanguageFile", SharedKind::file, SharedOwner::root_alone, 1, 0, Otherwise::ignore},

    {Shared::soap_switch, "/ramdisk/www/SOAPDBG", SharedKind::file, SharedOwner::root_or_effective_alone, 1, 0600, Otherwise::ignore},
    // The logs and their turns (".0", ".1", ".mv") are the writer's own.
    {Shared::soap_received, "/ramdisk/www/RECV.log", SharedKind::files_named, SharedOwner::effective_user, 1, 0600, Otherwise::replace},
    {Shared::soap_sent, "/ramdisk/www/SENT.log", SharedKind::files_named, SharedOwner::effective_user, 1, 0600, Otherwise::replace},
};

constexpr bool rows_in_order() {
  size_t i = 0;
  for (const SharedPath& row : kSharedPaths)
    if (static_cast<size_t>(row.id) != i++) return false;
  return i == static_cast<size_t>(Shared::count);
}
static_assert(rows_in_order(), "one row per id, in the order of the ids");

constexpr const SharedPath& shared_row(Shared id) { return kSharedPaths[static_cast<size_t>(id)]; }
constexpr const char* shared_path(Shared id) { return shared_row(id).path; }
inline std::string shared_host(Shared id) { return host_path(shared_path(id)); }

// The host path of a folder row for handing to a program by name, or empty
// when another user could change what it holds (open_kept_folder).
inline std::string kept_folder_host(Shared id) {
  std::string host = shared_host(id);
  Fd fd(open_kept_folder(host));
  return fd.get() >= 0 ? host : std::string();
}

}  // namespace zor
