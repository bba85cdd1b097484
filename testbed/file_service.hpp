// The partner's file service on a SOAP service stand-in: each uploaded
// attachment is kept under the test's root, and the answer names the kept
// file and carries its CRC-32 as the module's file service does.
#pragma once

#include <string>

#include "testbed/root.hpp"
#include "testbed/soap_service.hpp"

namespace testbed {

enum class CrcAnswer {
    Right, // the kept file's CRC-32, unsigned decimal
    None,  // no crc32 element
    Wrong, // the right number plus one
};

// Before start(): uploads land at /ramdisk/upload-<n> under root (n counts
// from 1 per service). with_token false leaves krelFileToken out.
void serve_files(SoapService &service, const Root &root, CrcAnswer crc = CrcAnswer::Right,
                 bool with_token = true);

// The CRC-32 as the module computes it (no final complement), written apart
// from the library's so that a fault there shows.
unsigned long module_crc32(const std::string &data);

} // namespace testbed
