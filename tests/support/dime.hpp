// The records of a DIME message as a test reads them off the wire.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace support {

struct DimeRecord {
    unsigned flags;  // first byte: version and the begin, end and chunk bits
    unsigned format; // the type name format
    std::string options, id, type, data;
};

inline uint32_t big_endian(const std::string &b, size_t at, size_t n)
{
    uint32_t v = 0;
    for (size_t i = 0; i < n; ++i)
        v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

// The records of a DIME message; stops at a truncated record.
inline std::vector<DimeRecord> dime_records(const std::string &message)
{
    std::vector<DimeRecord> records;
    size_t at = 0;
    auto padded = [](size_t n) { return (n + 3) & ~size_t(3); };
    while (at + 12 <= message.size()) {
        DimeRecord r;
        r.flags = static_cast<unsigned char>(message[at]);
        r.format = static_cast<unsigned char>(message[at + 1]) >> 4;
        const size_t options = big_endian(message, at + 2, 2), id = big_endian(message, at + 4, 2),
                     type = big_endian(message, at + 6, 2), data = big_endian(message, at + 8, 4);
        at += 12;
        if (at + padded(options) + padded(id) + padded(type) + data > message.size())
            break;
        r.options = message.substr(at, options);
        at += padded(options);
        r.id = message.substr(at, id);
        at += padded(id);
        r.type = message.substr(at, type);
        at += padded(type);
        r.data = message.substr(at, data);
        at += padded(data);
        records.push_back(r);
        if (r.flags & 0x02)
            break;
    }
    return records;
}

}  // namespace support
