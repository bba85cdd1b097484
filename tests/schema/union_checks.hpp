// The rules every record that is a choice of the event payload union
// follows, over a theme's table of choices: each written under its own
// element and read back in place, and strict reading of the record inside.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "tests/schema/blades_samples.hpp"

namespace union_checks {

using blades::Codec;
using blades::root_tag;
using testbed::SoapMemory;

struct Choice {
    int number;
    std::string xml;
    Codec codec;          // the record's own families, to compare with
    std::string required; // a required member; empty: the first member
};

inline void each_choice_read_in_place_and_written_back(const std::vector<Choice> &choices)
{
    for (const Choice &c : choices) {
        for (soap_mode mode : {SOAP_IO_DEFAULT, SOAP_XML_STRICT}) {
            SoapMemory m(mode);
            _vekr__data data;
            int choice = -7;
            m.begin_read(c.xml);
            ASSERT_EQ(soap_in__vekr__data(m, &choice, &data), &data) << c.xml << " " << m.get()->error;
            EXPECT_EQ(choice, c.number);
            // The record sits at the start of the union, as the record's
            // own writer sees it.
            SoapMemory out;
            EXPECT_EQ(out.write([&](soap *s) { soap_out__vekr__data(s, choice, &data); }), c.xml);
            EXPECT_EQ(out.write([&](soap *s) { c.codec.write(s, root_tag(c.xml).c_str(), &data); }), c.xml);
        }
    }
}

inline void strict_read_of_the_record_inside(const std::vector<Choice> &choices)
{
    for (const Choice &c : choices) {
        // The record without a required member.
        std::string without;
        if (c.required.empty()) {
            const size_t first = c.xml.find('>') + 1;
            const std::string name = c.xml.substr(first + 1, c.xml.find('>', first) - first - 1);
            const size_t end = c.xml.find("</" + name + ">", first) + name.size() + 3;
            without = c.xml.substr(0, first) + c.xml.substr(end);
        } else {
            const size_t at = c.xml.find(c.required);
            EXPECT_NE(at, std::string::npos) << c.required;
            without = c.xml;
            if (at != std::string::npos)
                without.erase(at, c.required.size());
        }
        _vekr__data data;
        int choice = -7;
        SoapMemory strict(SOAP_XML_STRICT);
        strict.begin_read(without);
        EXPECT_EQ(soap_in__vekr__data(strict, &choice, &data), nullptr) << without;
        EXPECT_EQ(choice, 0) << without;
        EXPECT_EQ(strict.get()->error, SOAP_OCCURS) << without;
        SoapMemory lax;
        lax.begin_read(without);
        EXPECT_EQ(soap_in__vekr__data(lax, &choice, &data), &data) << without;
        EXPECT_EQ(choice, c.number);
    }
}

} // namespace union_checks
