// Files to the partner module (a DIME attachment streamed from the open
// file and checked by its CRC-32), the partner's firmware flash and
// internal image, and its web certificate.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "core/platform.hpp"
#include "core/shared_paths.hpp"
#include "core/text_copy.hpp"
#include "peer/frame.hpp"
#include "peer/records.hpp"
#include "zor_core.h"
#include "zor_peer.h"

namespace zor {
namespace {

constexpr int kEmptyFile = -7;
constexpr int kCrcMismatch = -1;
constexpr const char* kRamdisk = shared_path(Shared::staged);
constexpr size_t kReadBlock = 1024;  // the file is never held in memory whole

struct FileKind {
  const char* description;
  const char* media_type;
};

FileKind kind_of(int type) {
  switch (type) {
    case PEER_FILE_FIRMWARE: return {"Krel Firmware", "application/vekr-firmware"};
    case PEER_FILE_FIRMWARE_INTERNAL: return {"Krel Firmware Internal", "application/vekr-firmware"};
    case PEER_FILE_LCD_IMAGE: return {"LCD Image", "image/x-ms-bmp"};
    default: return {"Other", "text/plain"};
  }
}

// The stream of the upload this thread is sending: the toolkit calls the
// read callbacks in the calling thread, and a stream its close callback
// did not reach (the attachment was never sent) is closed after the call.
thread_local FILE* sending = nullptr;

// What the partner keeps its uploads under is not part of the token its
// flash operations take: only a leading "/ramdisk/" goes.
const char* file_token(const char* partner_path) {
  const size_t n = std::strlen(kRamdisk);
  if (std::strncmp(partner_path, kRamdisk, n) == 0) return partner_path + n;
  return partner_path;
}

// The answer's file name into the caller's buffer.
void take_name(char* partner_name, const char* token) {
  if (partner_name != nullptr)
    copy_text(partner_name, PEER_FILE_NAME_SIZE, token != nullptr ? token : "");
}

int upload_result(const char* path, char* partner_name, const _vekr__uploadFileResponseType& r) {
  if (r.crc32 == nullptr) {
    // Unchecked, the name is still what the partner kept the file under;
    // without one there is nothing to flash.
    if (r.krelFileToken == nullptr || r.krelFileToken[0] == '\0') return kCrcMismatch;
    take_name(partner_name, r.krelFileToken);
    return 0;
  }
  uint32_t crc = 0;
  getFileCRC32(path, &crc);
  char text[20];
  std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(crc));
  // The texts are compared, as the partner formats the number the same way.
  if (std::strcmp(text, r.crc32) != 0) return kCrcMismatch;
  take_name(partner_name, r.krelFileToken);
  return 0;
}

char* context_copy(struct soap* soap, std::string_view text) {
  return soap_strdup(soap, std::string(text).c_str());
}

}  // namespace
}  // namespace zor

using namespace zor;

extern "C" {

void* peer_dime_open(struct soap* soap, void* handle, const char* id, const char* type,
                     const char* options) {
  return handle;
}

size_t peer_dime_read(struct soap* soap, void* handle, char* buffer, size_t length) {
  if (handle == nullptr || buffer == nullptr) return 0;
  return std::fread(buffer, 1, std::min(length, kReadBlock), static_cast<FILE*>(handle));
}

void peer_dime_close(struct soap* soap, void* handle) {
  if (handle == nullptr) return;
  if (handle == sending) sending = nullptr;
  std::fclose(static_cast<FILE*>(handle));
}

int remote_file_transfer(const char* path, char* partner_name, int type) {
  if (path == nullptr) return EINVAL;
  FILE* file = std::fopen(host_path(path).c_str(), "rbe");
  if (file == nullptr) {
    int err = errno;
    std::fprintf(stderr, "I could not find a valid file in %s.\n", path);
    return err;
  }
  struct stat st;
  if (fstat(fileno(file), &st) != 0) {
    int err = errno;
    std::fprintf(stderr, "I could not stat file %s.\n", path);
    std::fclose(file);
    return err;
  }
  if (st.st_size <= 0) {
    std::fprintf(stderr, "Cannot handle zero file size for %s.\n", path);
    std::fclose(file);
    return kEmptyFile;
  }
  int rc = peer::kLocalFailure;
  {
    peer::Call call(PEER_CLASS_DEFAULT);
    if (call) {
      struct soap* soap = call.get();
      soap->fdimereadopen = peer_dime_open;
      soap->fdimeread = peer_dime_read;
      soap->fdimereadclose = peer_dime_close;
      // Without the DIME mode the runtime writes the attachment inline as
      // base64 from its data pointer, which here is the stream.
      soap->omode |= SOAP_ENC_DIME;
      const FileKind kind = kind_of(type);
      xsd__base64Binary_ attachment{};
      attachment.__ptr = reinterpret_cast<unsigned char*>(file);
      attachment.__size = static_cast<int>(st.st_size);
      attachment.type = peer::text(kind.media_type);
      attachment.options = soap_dime_option(soap, 0, kind.description);
      _vekr__uploadFileResponseType response;
      sending = file;
      rc = call.result(soap_call_vekr__uploadFile(soap, peer::partner_file_endpoint(), peer::kAction,
                                                  static_cast<enum _vekr__fileType>(type),
                                                  attachment, &response));
      if (rc == 0) rc = upload_result(path, partner_name, response);
    }
  }
  if (sending == file) std::fclose(file);
  sending = nullptr;
  return rc;
}

int remote_update_firmware(const char* partner_path) {
  if (partner_path == nullptr) return peer::kLocalFailure;
  return peer::run<_vekr__flashKrelRomResponse>(
      PEER_CLASS_DEFAULT, peer::kPartnerService,
      [partner_path](struct soap* s, const char* ep, _vekr__flashKrelRomResponse* r) {
        return soap_call_vekr__flashKrelRom(s, ep, peer::kAction, peer::text(file_token(partner_path)),
                                            xsd__boolean__false_, r);
      });
}

int remote_update_firmware_ex(const char* partner_path, int reset, int force) {
  if (partner_path == nullptr) return peer::kLocalFailure;
  return peer::run<_vekr__flashKrelRomEnhancedResponse>(
      PEER_CLASS_DEFAULT, peer::kPartnerService,
      [&](struct soap* s, const char* ep, _vekr__flashKrelRomEnhancedResponse* r) {
        return soap_call_vekr__flashKrelRomEnhanced(
            s, ep, peer::kAction, peer::text(file_token(partner_path)),
            reset != 0 ? xsd__boolean__true_ : xsd__boolean__false_,
            force != 0 ? xsd__boolean__true_ : xsd__boolean__false_, r);
      });
}

int remote_write_firmware_internal(int bay) {
  return peer::run<_vekr__writeFirmwareInternalResponse>(
      PEER_CLASS_DEFAULT, peer::kPartnerService,
      [bay](struct soap* s, const char* ep, _vekr__writeFirmwareInternalResponse* r) {
        return soap_call_vekr__writeFirmwareInternal(s, ep, peer::kAction, bay, r);
      });
}

int remote_request_firmware_image(int bay) {
  return peer::run<_vekr__requestFirmwareImageResponse>(
      PEER_CLASS_DEFAULT, peer::kPartnerService,
      [bay](struct soap* s, const char* ep, _vekr__requestFirmwareImageResponse* r) {
        return soap_call_vekr__requestFirmwareImage(s, ep, peer::kAction, bay, r);
      });
}

int remote_set_em_cert_ex(int bay, const char* certificate) {
  return peer::run<_vekr__setCertificateExResponse>(
      PEER_CLASS_DEFAULT, peer::kPartnerService,
      [&](struct soap* s, const char* ep, _vekr__setCertificateExResponse* r) {
        return soap_call_vekr__setCertificateEx(s, ep, peer::kAction, bay, peer::text(certificate), r);
      });
}

int remote_download_certificate_ex(int bay, const char* url) {
  return peer::run<_vekr__downloadCertificateExResponse>(
      PEER_CLASS_DEFAULT, peer::kPartnerService,
      [&](struct soap* s, const char* ep, _vekr__downloadCertificateExResponse* r) {
        return soap_call_vekr__downloadCertificateEx(s, ep, peer::kAction, bay, peer::text(url), r);
      });
}

int remote_get_ssl_cert_info_ex(int bay, CertificateInfoRecord* info, CertificateDataRecord* data) {
  if (info == nullptr || data == nullptr) return peer::kLocalFailure;
  return peer::run<_vekr__getSslCertificateInfoExResponse>(
      PEER_CLASS_DEFAULT, peer::kPartnerService,
      [bay](struct soap* s, const char* ep, _vekr__getSslCertificateInfoExResponse* r) {
        return soap_call_vekr__getSslCertificateInfoEx(s, ep, peer::kAction, bay, r);
      },
      [&](_vekr__getSslCertificateInfoExResponse& r) { translate_cert_info_ex(info, data, &r); });
}

void build_cert_data_ex(struct soap* soap, struct _vekr__x509CertificateDataEx* out,
                        const CertificateDataRecord* data) {
  if (out == nullptr) return;
  std::memset(out, 0, sizeof *out);
  if (soap == nullptr || data == nullptr) return;
  // The subject's name, organization and place always travel, empty or
  // not; every other text only when it is set.
  auto always = [soap](const auto& field) { return context_copy(soap, peer::field_view(field)); };
  auto when_set = [soap](const auto& field) {
    return field[0] != '\0' ? context_copy(soap, peer::field_view(field)) : nullptr;
  };
  out->subjectCommonName = always(data->subjectCommonName);
  out->subjectAlternativeName = when_set(data->subjectAlternativeName);
  out->organizationName = always(data->organizationName);
  out->cityOrLocality = always(data->cityOrLocality);
  out->stateOrProvince = always(data->stateOrProvince);
  out->country = always(data->country);
  out->organizationalUnit = when_set(data->organizationalUnit);
  out->contactPerson = when_set(data->contactPerson);
  out->emailAddress = when_set(data->emailAddress);
  out->surname = when_set(data->surname);
  out->givenName = when_set(data->givenName);
  out->initials = when_set(data->initials);
  out->dnQualifier = when_set(data->dnQualifier);
  out->challengePassword = when_set(data->challengePassword);
  out->unstructuredName = when_set(data->unstructuredName);
}

int remote_generate_csr_ex(int bay, const CertificateDataRecord* data, char* request, size_t size) {
  if (data == nullptr) return peer::kLocalFailure;
  return peer::run<_vekr__generateCsrResponseEx>(
      PEER_CLASS_DEFAULT, peer::kPartnerService,
      [&](struct soap* s, const char* ep, _vekr__generateCsrResponseEx* r) {
        _vekr__x509CertificateDataEx subject;
        build_cert_data_ex(s, &subject, data);
        return soap_call_vekr__generateCsrEx(s, ep, peer::kAction, bay, &subject, r);
      },
      [&](_vekr__generateCsrResponseEx& r) {
        copy_text(request, size, r.certificateRequest != nullptr ? r.certificateRequest : "");
      });
}

int remote_generate_selfsigned_ex(int bay, const CertificateDataRecord* data) {
  if (data == nullptr) return peer::kLocalFailure;
  return peer::run<_vekr__generateSelfSignedCertificateExResponse>(
      PEER_CLASS_DEFAULT, peer::kPartnerService,
      [&](struct soap* s, const char* ep, _vekr__generateSelfSignedCertificateExResponse* r) {
        _vekr__x509CertificateDataEx subject;
        build_cert_data_ex(s, &subject, data);
        return soap_call_vekr__generateSelfSignedCertificateEx(s, ep, peer::kAction, bay, &subject, r);
      });
}

}  // extern "C"
