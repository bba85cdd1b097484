// Building blocks of the schema themes' sample messages and the checks
// every theme's records, requests and responses go through: samples in the
// exact form the writers give them, read in lax and strict mode and written
// back, members left out in turn, in reverse order and unknown ones.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "testbed/soap_service_io.hpp"

namespace theme {

using testbed::SoapMemory;

inline std::string el(const std::string &name, const std::string &content)
{
    return "<vekr:" + name + ">" + content + "</vekr:" + name + ">";
}

// An empty text, as the writer gives it.
inline std::string empty(const std::string &name) { return "<vekr:" + name + "/>"; }

inline std::string extra(const char *name, const char *value)
{
    return std::string("<vekr:extraData vekr:name=\"") + name + "\">" + value + "</vekr:extraData>";
}

// The qualified name of the first element of a sample.
inline std::string root_tag(const std::string &xml)
{
    const size_t start = xml.find('<') + 1;
    return xml.substr(start, xml.find_first_of(" />", start) - start);
}

// ---- the families of one type, behind one interface

// Reads an element with the type's reader and writes the record back with
// its writer, as the message body would hold it. Plain functions made per
// type: a theme has hundreds of types, and a wrapper object per function
// costs the tests minutes of compiling.
struct Codec {
    void *(*read)(struct soap *, const char *tag) = nullptr;
    int (*write)(struct soap *, const char *tag, const void *record) = nullptr;
    void *(*make_default)(struct soap *) = nullptr;
    size_t size = 0;
};

template <typename T, T *(*In)(struct soap *, const char *, T *, const char *),
          int (*Out)(struct soap *, const char *, int, const T *, const char *), void (*Def)(struct soap *, T *)>
struct CodecOf {
    static void *read(struct soap *s, const char *tag) { return In(s, tag, nullptr, ""); }
    static int write(struct soap *s, const char *tag, const void *r) { return Out(s, tag, -1, static_cast<const T *>(r), ""); }
    static void *make_default(struct soap *s)
    {
        T *r = static_cast<T *>(soap_malloc(s, sizeof(T)));
        Def(s, r);
        return r;
    }
    static constexpr Codec codec{read, write, make_default, sizeof(T)};
};

#define THEME_CODEC(T) (::theme::CodecOf<T, soap_in_##T, soap_out_##T, soap_default_##T>::codec)

// ---- operations: each request as the stub writes it for the arguments
// the stub test passes, and a full response

inline std::string bays(std::initializer_list<int> list)
{
    std::string s;
    for (int b : list)
        s += el("bay", std::to_string(b));
    return el("bayArray", s);
}

inline std::string bay(int n) { return el("bayNumber", std::to_string(n)); }

struct Operation {
    const char *op;
    std::string request;
    std::string response;
    Codec request_codec;
    Codec response_codec;
    std::set<std::string> optional_request; // request members that may be missing in strict mode
    std::set<std::string> optional_response;
};

// An operation whose records are named after it: vekr__<op> and
// _vekr__<op>Response; the sets are the optional request and response members.
#define THEME_OP(op, request, response, ...)                                                                    \
    ::theme::Operation { #op, request, response, THEME_CODEC(vekr__##op), THEME_CODEC(_vekr__##op##Response),   \
                         __VA_ARGS__ }

// An operation whose answer record is named apart from the operation: its
// response element and record are _vekr__<response>.
#define THEME_OP_AS(op, response, request, answer, ...)                                                  \
    ::theme::Operation { #op, request, answer, THEME_CODEC(vekr__##op), THEME_CODEC(_vekr__##response), __VA_ARGS__ }

// A set operation answered with returnCodeOk, whose request holds members;
// the rest are the request members that may be missing.
#define THEME_SET(op, members, ...) THEME_OP(op, el(#op, members), ok(#op), {__VA_ARGS__}, {"returnCodeOk"})

inline std::string ok(const char *op) { return el(std::string(op) + "Response", el("returnCodeOk", "done")); }

// The operations but the named ones: a theme's stubbed ones, leaving out
// those that have records only.
inline std::vector<Operation> without(const std::vector<Operation> &operations, const std::vector<std::string> &names)
{
    std::vector<Operation> v;
    for (const Operation &op : operations)
        if (std::find(names.begin(), names.end(), op.op) == names.end())
            v.push_back(op);
    return v;
}

// The thirteen diagnostic flags, one of them raised.
inline std::string diagnostic_checks(const char *raised)
{
    std::string s;
    for (const char *n : {"internalDataError", "managementProcessorError", "thermalWarning", "thermalDanger",
                          "ioConfigurationError", "devicePowerRequestError", "insufficientCooling",
                          "deviceLocationError", "deviceFailure", "deviceDegraded", "acFailure", "i2cBuses",
                          "redundancy"})
        s += el(n, std::string(n) == raised ? "ERROR" : "NO_ERROR");
    return s;
}

// The shared system-log response of the log operations.
inline std::string syslog_response(int bay_number, const char *log)
{
    return el("getSyslogResponse", el("syslog", el("bayNumber", std::to_string(bay_number)) +
                                                    el("syslogStrlen", std::to_string(std::string(log).size())) +
                                                    el("logContents", log)));
}

// ---- checks every theme's samples go through

// A record, request or response sample and the members beside extraData
// that a strict reader lets go missing.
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

// The requests and responses of the operations, as records.
inline void append_operations(std::vector<Record> &records, const std::vector<Operation> &operations)
{
    for (const Operation &op : operations) {
        records.push_back({op.request, op.request_codec, op.optional_request});
        records.push_back({op.response, op.response_codec, op.optional_response});
    }
}

// Every sample reads in lax and strict mode and is written back exactly.
inline void expect_read_and_written_back(const std::vector<Record> &records)
{
    for (const Record &r : records) {
        for (soap_mode mode : {SOAP_IO_DEFAULT, SOAP_XML_STRICT}) {
            std::string written;
            ASSERT_EQ(round_trip(r.codec, mode, r.xml, &written), SOAP_OK) << mode << " " << r.xml;
            EXPECT_EQ(written, r.xml) << mode;
        }
    }
}

// Each member left out in turn: required ones fail a strict read, nothing
// fails a lax one.
inline void expect_members_left_out_in_turn(const std::vector<Record> &records)
{
    for (const Record &r : records) {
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

// Members in reverse order are all read; an unknown member is skipped out
// of strict mode and fails a strict read.
inline void expect_members_in_any_order_and_unknown_ones_skipped(const std::vector<Record> &records)
{
    for (const Record &r : records) {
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

// The success marker defaults to an empty text: written as an empty element,
// and read as one when it is missing.
inline void expect_success_markers_default_to_empty_text(const std::vector<Operation> &operations)
{
    SoapMemory m;
    auto written_default = [&](const Codec &codec, const std::string &tag) {
        void *r = codec.make_default(m);
        return m.write([&](soap *s) { codec.write(s, tag.c_str(), r); });
    };
    for (const Operation &op : operations) {
        if (op.optional_response.count("returnCodeOk") == 0)
            continue;
        const std::string tag = root_tag(op.response);
        EXPECT_EQ(written_default(op.response_codec, tag), "<" + tag + "><vekr:returnCodeOk/></" + tag + ">")
            << op.op;
        for (soap_mode mode : {SOAP_IO_DEFAULT, SOAP_XML_STRICT}) {
            SoapMemory in(mode);
            in.begin_read("<" + tag + "/>");
            void *r = op.response_codec.read(in, tag.c_str());
            ASSERT_NE(r, nullptr) << op.op;
            std::string back = m.write([&](soap *s) { op.response_codec.write(s, tag.c_str(), r); });
            EXPECT_EQ(back, "<" + tag + "><vekr:returnCodeOk/></" + tag + ">") << op.op;
        }
    }
}

// A record at its defaults, as its writer gives it.
inline std::string written_default(const Codec &codec, const std::string &tag)
{
    SoapMemory m;
    void *r = codec.make_default(m);
    return m.write([&](soap *s) { codec.write(s, tag.c_str(), r); });
}

// An element read where another record or member is expected: what a strict
// read gives, and what a lax read writes back.
struct Misread {
    const char *what;
    std::string xml;
    Codec codec;
    int strict;
    std::string lax;
};

inline void expect_misreads(const std::vector<Misread> &cases)
{
    for (const Misread &c : cases) {
        EXPECT_EQ(round_trip(c.codec, SOAP_XML_STRICT, c.xml), c.strict) << c.what;
        std::string written;
        ASSERT_EQ(round_trip(c.codec, SOAP_IO_DEFAULT, c.xml, &written), SOAP_OK) << c.what;
        EXPECT_EQ(written, c.lax) << c.what;
    }
}

// ---- records that are choices of the event payload union

struct Choice {
    int number;
    std::string xml;
    Codec codec; // the record's own families, to compare with
};

// Each choice is read in place, with its number, and written back under its
// own element, also by the record's own writer.
inline void expect_choices_read_in_place_and_written_back(const std::vector<Choice> &choices)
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

// The record inside is read strictly: without its first member, required in
// each of them, a strict read fails and a lax one takes the choice.
inline void expect_strict_read_of_the_record_inside(const std::vector<Choice> &choices)
{
    for (const Choice &c : choices) {
        const size_t first = c.xml.find('>') + 1;
        const std::string name = c.xml.substr(first + 1, c.xml.find('>', first) - first - 1);
        const size_t end = c.xml.find("</" + name + ">", first) + name.size() + 3;
        const std::string without = c.xml.substr(0, first) + c.xml.substr(end);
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

} // namespace theme
