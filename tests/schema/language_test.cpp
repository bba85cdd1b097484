// The language-pack theme: its records, requests and responses read in lax
// and strict mode and written back exactly, members left out in turn, in
// reverse order and unknown ones; the list as an event payload choice; the
// one stub against the partner service stand-in; the exported families and
// no stub for adding or removing a pack.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testbed/soap_service.hpp"
#include "tests/schema/language_samples.hpp"
#include "tests/schema/theme_stubs.hpp"
#include "tests/support/own_namespaces.hpp"
#include "zor_schema.h"

namespace {

// Serves on a loopback interface it brings up: only in a network namespace
// of its own.
[[maybe_unused]] const bool in_own_namespaces = (support::require_own_namespaces(), true);

using namespace language;
using testbed::SoapMemory;

std::vector<Record> records()
{
    std::vector<Record> v = {
        {el("langInfo", german), THEME_CODEC(_vekr__langInfo), {}},
        {el("languagesInfo", languages), THEME_CODEC(_vekr__languagesInfo), {"language"}},
    };
    append_operations(v, operations());
    return v;
}

TEST(LanguageRecords, EverySampleReadAndWrittenBackExactly)
{
    expect_read_and_written_back(records());
}

TEST(LanguageRecords, EachMemberLeftOutInTurn)
{
    expect_members_left_out_in_turn(records());
}

TEST(LanguageRecords, MembersInReverseOrderAndUnknownMembers)
{
    expect_members_in_any_order_and_unknown_ones_skipped(records());
}

TEST(LanguageRecords, ListsAndEntries)
{
    const Codec response = THEME_CODEC(_vekr__getLanguagesResponse);
    std::string back;
    // An empty list written back as an empty element, in strict mode too.
    EXPECT_EQ(round_trip(response, SOAP_XML_STRICT, el("getLanguagesResponse", el("languages", "")), &back), SOAP_OK);
    EXPECT_EQ(back, el("getLanguagesResponse", el("languages", "")));
    // Without the list: an empty one outside strict mode.
    EXPECT_EQ(round_trip(response, SOAP_IO_DEFAULT, el("getLanguagesResponse", el("other", "x")), &back), SOAP_OK);
    EXPECT_EQ(back, el("getLanguagesResponse", el("languages", "")));
    // An entry with only its code, and in strict mode the whole list fails.
    const std::string partial = el("getLanguagesResponse", el("languages", el("language", el("code", "fr"))));
    SoapMemory lax;
    lax.begin_read(partial);
    auto *r = soap_in__vekr__getLanguagesResponse(lax, "vekr:getLanguagesResponse", nullptr, "");
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->languages.__sizelanguage, 1);
    EXPECT_STREQ(r->languages.language[0].code, "fr");
    EXPECT_EQ(r->languages.language[0].filename, nullptr);
    EXPECT_EQ(r->languages.language[0].localized, nullptr);
    EXPECT_EQ(round_trip(response, SOAP_XML_STRICT, partial), SOAP_OCCURS);
}

TEST(LanguageRecords, ListAsEventPayload)
{
    EXPECT_EQ(SOAP_UNION__vekr__data_languages, 61);
    expect_choices_read_in_place_and_written_back({{61, el("languages", languages), THEME_CODEC(_vekr__languagesInfo)}});
}

TEST(LanguageRecords, Defaults)
{
    expect_success_markers_default_to_empty_text(without(operations(), {"getLanguages"}));
}

TEST(LanguageStubs, GetLanguagesSendsItsRequestAndReadsItsResponse)
{
    const Calls calls = {{"getLanguages", THEME_CALL(_vekr__getLanguagesResponse,
                                                     soap_call_vekr__getLanguages(s, ep, "", r))}};
    expect_every_stub_sends_and_reads(calls, stubbed());
    expect_answers_without_members_read_as_defaults(calls, stubbed());
    expect_answers_refused(calls, {{"getLanguages", el("getLanguagesResponseType", el("languages", languages))}});
    expect_fault_in_place_of_the_response(calls, stubbed()[0]);
    expect_families_exported("language", 12, stubbed(), record_only, {"_vekr__languagesInfo", "vekr__getLanguages"});
}

} // namespace
