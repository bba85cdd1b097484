// The rules every record, request and response of a theme follows, checked
// over a table of samples: each sample read in lax and strict mode and
// written back exactly; each member left out in turn (required ones fail a
// strict read, nothing fails a lax one); members in reverse order; unknown
// members. And the small helpers the themes' record tests share.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/schema/blades_samples.hpp"

namespace record_checks {

using blades::Codec;
using blades::root_tag;
using testbed::SoapMemory;

struct Record {
    std::string xml;
    Codec codec;
    std::set<std::string> optional; // members beside extraData that a strict reader lets go missing
};

// The child elements of an element, in order.
struct Split {
    std::string open, close;
    std::vector<std::pair<std::string, std::string>> children; // local name, whole element
};

inline Split split(const std::string &xml)
{
    Split s;
    const size_t open_end = xml.find('>');
    if (xml[open_end - 1] == '/') {
        s.open = xml;
        return s;
    }
    s.open = xml.substr(0, open_end + 1);
    const size_t close = xml.rfind("</");
    s.close = xml.substr(close);
    size_t pos = open_end + 1, start = pos;
    int depth = 0;
    while (pos < close) {
        const size_t lt = xml.find('<', pos), gt = xml.find('>', lt);
        if (xml[lt + 1] == '/')
            --depth;
        else if (xml[gt - 1] != '/')
            ++depth;
        if (depth == 0) {
            const std::string child = xml.substr(start, gt + 1 - start);
            const size_t name = child.find(':') + 1;
            s.children.emplace_back(child.substr(name, child.find_first_of(" />", name) - name), child);
            start = gt + 1;
        }
        pos = gt + 1;
    }
    return s;
}

// Reads xml as the codec's type; on success writes it back into *written.
inline int round_trip(const Codec &codec, soap_mode mode, const std::string &xml, std::string *written = nullptr)
{
    SoapMemory in(mode);
    in.begin_read(xml);
    const std::string tag = root_tag(xml);
    void *record = codec.read(in, tag.c_str());
    if (record == nullptr)
        return in.get()->error ? in.get()->error : -1;
    if (written) {
        SoapMemory out;
        *written = out.write([&](soap *s) { codec.write(s, tag.c_str(), record); });
    }
    return SOAP_OK;
}

// The sample with its first occurrence of from replaced.
inline std::string with(std::string xml, const std::string &from, const std::string &to)
{
    const size_t at = xml.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        xml.replace(at, from.size(), to);
    return xml;
}

template <typename T>
T *read_as(SoapMemory &m, const std::string &xml, T *(*in)(soap *, const char *, T *, const char *))
{
    m.begin_read(xml);
    return in(m, root_tag(xml).c_str(), nullptr, "");
}

inline void every_sample_read_and_written_back_exactly(const std::vector<Record> &table)
{
    for (const Record &r : table) {
        for (soap_mode mode : {SOAP_IO_DEFAULT, SOAP_XML_STRICT}) {
            std::string written;
            ASSERT_EQ(round_trip(r.codec, mode, r.xml, &written), SOAP_OK) << mode << " " << r.xml;
            EXPECT_EQ(written, r.xml) << mode;
        }
    }
}

inline void each_member_left_out_in_turn(const std::vector<Record> &table)
{
    for (const Record &r : table) {
        const Split s = split(r.xml);
        std::set<std::string> names;
        for (const auto &c : s.children)
            names.insert(c.first);
        for (const std::string &name : names) {
            std::string without = s.open;
            for (const auto &c : s.children)
                if (c.first != name)
                    without += c.second;
            without += s.close;
            const bool optional = name == "extraData" || r.optional.count(name) > 0;
            EXPECT_EQ(round_trip(r.codec, SOAP_XML_STRICT, without), optional ? SOAP_OK : SOAP_OCCURS)
                << "strict, without " << name << ": " << without;
            EXPECT_EQ(round_trip(r.codec, SOAP_IO_DEFAULT, without), SOAP_OK) << "lax, without " << name;
        }
        // Every optional member the table names occurs in the sample.
        for (const std::string &name : r.optional)
            EXPECT_EQ(names.count(name), 1u) << name << " missing from " << r.xml;
    }
}

inline void members_in_reverse_order_and_unknown_members(const std::vector<Record> &table)
{
    for (const Record &r : table) {
        const Split s = split(r.xml);
        if (s.close.empty())
            continue;
        // Runs of one name stay together: a list's items keep their order.
        std::vector<std::string> runs;
        std::string last;
        for (const auto &c : s.children) {
            if (runs.empty() || c.first != last)
                runs.emplace_back();
            runs.back() += c.second;
            last = c.first;
        }
        std::reverse(runs.begin(), runs.end());
        std::string reversed = s.open;
        for (const std::string &run : runs)
            reversed += run;
        reversed += s.close;
        std::string written;
        for (soap_mode mode : {SOAP_IO_DEFAULT, SOAP_XML_STRICT}) {
            ASSERT_EQ(round_trip(r.codec, mode, reversed, &written), SOAP_OK) << mode << " " << reversed;
            EXPECT_EQ(written, r.xml);
        }

        const std::string unknown = s.open + "<vekr:unknownMember><vekr:x>1</vekr:x></vekr:unknownMember>" +
                                    r.xml.substr(s.open.size());
        ASSERT_EQ(round_trip(r.codec, SOAP_IO_DEFAULT, unknown, &written), SOAP_OK) << unknown;
        EXPECT_EQ(written, r.xml);
        EXPECT_EQ(round_trip(r.codec, SOAP_XML_STRICT, unknown), SOAP_TAG_MISMATCH) << unknown;
    }
}

} // namespace record_checks
