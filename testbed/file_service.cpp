#include "testbed/file_service.hpp"

#include <cstdio>
#include <fstream>
#include <memory>

namespace testbed {

unsigned long module_crc32(const std::string &data)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : data) {
        crc ^= c;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc;
}

void serve_files(SoapService &service, const Root &root, CrcAnswer crc, bool with_token)
{
    // The handler runs in the service's child: the count lives there.
    auto uploads = std::make_shared<int>(0);
    service.on("uploadFile", [&root, crc, with_token, uploads](struct soap *soap, void *out) {
        const struct soap_multipart *attachment = soap->dime.list;
        if (attachment == nullptr)
            return SoapService::fault(soap, "SOAP-ENV:Sender", "no attachment");
        const std::string data(attachment->ptr, attachment->size);
        const std::string logical = "/ramdisk/upload-" + std::to_string(++*uploads);
        std::ofstream(root.path(logical), std::ios::binary) << data;
        auto *response = static_cast<_vekr__uploadFileResponseType *>(out);
        if (with_token)
            response->krelFileToken = soap_strdup(soap, logical.c_str());
        if (crc != CrcAnswer::None) {
            char text[24];
            std::snprintf(text, sizeof text, "%lu",
                          (module_crc32(data) + (crc == CrcAnswer::Wrong ? 1 : 0)) & 0xFFFFFFFFul);
            response->crc32 = soap_strdup(soap, text);
        }
        return SOAP_OK;
    });
}

} // namespace testbed
