// The users-and-security records as choices of the event payload union:
// their choice numbers, each written under its own element and read back in
// place, and strict reading of the record inside.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/schema/users_samples.hpp"

namespace {

using namespace users;
using testbed::SoapMemory;

// The choices whose first member is required.
std::vector<Choice> choices_with_required_first_member()
{
    return {
        {21, el("userInfo", user_info1), THEME_CODEC(_vekr__userInfo)},
        {22, el("ldapInfo", ldap_info), THEME_CODEC(_vekr__ldapInfo)},
        {23, el("ldapGroupInfo", group1), THEME_CODEC(_vekr__ldapGroupInfo)},
        {30, el("passwordSettings", password_settings), THEME_CODEC(_vekr__passwordSettings)},
        {37, el("dravoInfo", dravo_info), THEME_CODEC(_vekr__dravoInfo)},
        {47, el("caCertsInfo", el("certificates", certificates)), THEME_CODEC(_vekr__caCertsInfo)},
        {50, el("userCertificateInfo", el("fingerprint", "01:23")), THEME_CODEC(_vekr__userCertificateInfo)},
        {60, el("bannerConfigInfo", banner), THEME_CODEC(_vekr__bannerConfigInfo)},
    };
}

std::vector<Choice> choices()
{
    std::vector<Choice> v = choices_with_required_first_member();
    v.push_back({20, el("userInfoArray", el("userInfo", user_info1) + el("userInfo", user_info2)),
                 THEME_CODEC(_vekr__userInfoArray)});
    return v;
}

TEST(UsersUnion, ChoiceNumbers)
{
    EXPECT_EQ(SOAP_UNION__vekr__data_userInfoArray, 20);
    EXPECT_EQ(SOAP_UNION__vekr__data_userInfo, 21);
    EXPECT_EQ(SOAP_UNION__vekr__data_ldapInfo, 22);
    EXPECT_EQ(SOAP_UNION__vekr__data_ldapGroupInfo, 23);
    EXPECT_EQ(SOAP_UNION__vekr__data_passwordSettings, 30);
    EXPECT_EQ(SOAP_UNION__vekr__data_dravoInfo, 37);
    EXPECT_EQ(SOAP_UNION__vekr__data_caCertsInfo, 47);
    EXPECT_EQ(SOAP_UNION__vekr__data_userCertificateInfo, 50);
    EXPECT_EQ(SOAP_UNION__vekr__data_bannerConfigInfo, 60);
}

TEST(UsersUnion, EachChoiceReadInPlaceAndWrittenBack)
{
    expect_choices_read_in_place_and_written_back(choices());
}

TEST(UsersUnion, StrictReadOfTheRecordInside)
{
    expect_strict_read_of_the_record_inside(choices_with_required_first_member());
}

} // namespace
