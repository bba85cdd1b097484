/*
 * Checks the XML fault documents that the library prints on standard output. Each test runs
 * printFault or printLibzorSoapFault inside capture_stdout and compares the whole text, so the
 * order of elements, the tabs and the line ends all count. printFault takes its fields from the
 * caller, while printLibzorSoapFault is given the operation and the bay and derives the error
 * type, codes and text from one number. A change to the layout therefore shows up in nearly all
 * the expected texts at once.
 */
#include <gtest/gtest.h>

#include <string>

#include "testbed/root.hpp"
#include "tests/core/stdout_capture.hpp"
#include "zor_core.h"

using testing_support::capture_stdout;

namespace {

// Both functions put their fields between these two lines. The header and the stylesheet line,
// when asked for, come before kOpen.
const std::string kOpen = "<vekr:faultType xmlns:vekr=\"vekr.xsd\">\n";
const std::string kClose = "</vekr:faultType>\n";

class FaultDocument : public ::testing::Test {
 protected:
  testbed::Root root;
};

TEST_F(FaultDocument, FullDocumentWithHeaderAndStylesheet) {
  // Starts at -1 so that the 0 checked below must come from the call.
  int result = -1;
  std::string doc = capture_stdout([&] {
    // The arguments do not follow the order of the output: operation and bay are passed before the
    // type and the codes, but are printed after them.
    result = printFault(1, "/xsl/fault.xsl", "setBladeUid", "3", "USER_REQUEST", "31", "0x1F",
                        "The number is not in range for this bay type.");
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(doc,
            "Content-Type:text/xml\r\n\n"
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<?xml-stylesheet href=\"/xsl/fault.xsl\" type=\"text/xsl\"?>\n" +
                kOpen +
                "\t<vekr:errorType>USER_REQUEST</vekr:errorType>\n"
                "\t<vekr:errorCode>31</vekr:errorCode>\n"
                "\t<vekr:internalErrorCode>0x1F</vekr:internalErrorCode>\n"
                "\t<vekr:operationName>setBladeUid</vekr:operationName>\n"
                "\t<vekr:operationBayNumber>3</vekr:operationBayNumber>\n"
                "\t<vekr:errorText>The number is not in range for this bay type.</vekr:errorText>\n" +
                kClose);
}

TEST_F(FaultDocument, MissingFieldsLeaveOutTheirLines) {
  // The error text is the one element written even when it has no value; every other field drops
  // its whole line. Null and the empty string count the same, and a first argument of 0 leaves out
  // the content type and the XML declaration.
  const std::string bare = kOpen + "\t<vekr:errorText></vekr:errorText>\n" + kClose;
  EXPECT_EQ(capture_stdout([] { printFault(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); }),
            bare);
  EXPECT_EQ(capture_stdout([] { printFault(0, "", "", "", "", "", "", ""); }), bare);
  EXPECT_EQ(capture_stdout([] { printFault(0, nullptr, "getFanInfo", nullptr, "KREL", nullptr, nullptr, ""); }),
            kOpen +
                "\t<vekr:errorType>KREL</vekr:errorType>\n"
                "\t<vekr:operationName>getFanInfo</vekr:operationName>\n"
                "\t<vekr:errorText></vekr:errorText>\n" +
                kClose);
}

// Texts from a blade's processor or a linked enclosure cannot add markup to
// the document or break out of the stylesheet attribute.
TEST_F(FaultDocument, FieldValuesAreEscaped) {
  std::string doc = capture_stdout([] {
    // Each value carries characters that would end its element or attribute if printed raw: the
    // quote in the first would close href, and the tag in the second would close operationName.
    // All five special characters occur, and each is replaced once, so 3&4 becomes 3&amp;4.
    printFault(0, "x.xsl\" type=\"text/html\"?><script>", "op</vekr:operationName><evil/>",
               "3&4", "KREL", "<1>", "'q'", "Mavo said: <b>\"fail\" & 'stop'</b>");
  });
  EXPECT_EQ(doc,
            "<?xml-stylesheet href=\"x.xsl&quot; type=&quot;text/html&quot;?&gt;&lt;script&gt;\" "
            "type=\"text/xsl\"?>\n" +
                kOpen +
                "\t<vekr:errorType>KREL</vekr:errorType>\n"
                "\t<vekr:errorCode>&lt;1&gt;</vekr:errorCode>\n"
                "\t<vekr:internalErrorCode>&apos;q&apos;</vekr:internalErrorCode>\n"
                "\t<vekr:operationName>op&lt;/vekr:operationName&gt;&lt;evil/&gt;</vekr:operationName>\n"
                "\t<vekr:operationBayNumber>3&amp;4</vekr:operationBayNumber>\n"
                "\t<vekr:errorText>Mavo said: &lt;b&gt;&quot;fail&quot; &amp; &apos;stop&apos;&lt;/b&gt;</vekr:errorText>\n" +
                kClose);
}

TEST_F(FaultDocument, LibzorSoapFaultFieldsFollowTheCode) {
  // The code's distance from 0xCCC00 decides the fields. From 1 to 1023 it is printed in decimal
  // as errorCode: 0xCCC05 gives 5, 0xCCC3E gives 62 and 0xCCFFF gives 1023. The base itself,
  // 0xCD000 just past the range and -1 are printed whole in hex as internalErrorCode, with -1
  // shown as 32 unsigned bits. No case has both elements, and a code without a text of its own
  // still gets a general one.
  const struct {
    int code;
    const char* fields;
  } cases[] = {
      {0xCCC05,
       "\t<vekr:errorType>USER_REQUEST</vekr:errorType>\n"
       "\t<vekr:errorCode>5</vekr:errorCode>\n"
       "\t<vekr:operationName>addUser</vekr:operationName>\n"
       "\t<vekr:operationBayNumber>2</vekr:operationBayNumber>\n"
       "\t<vekr:errorText>User does not exist.</vekr:errorText>\n"},
      {-1,
       "\t<vekr:errorType>KREL</vekr:errorType>\n"
       "\t<vekr:internalErrorCode>0xFFFFFFFF</vekr:internalErrorCode>\n"
       "\t<vekr:operationName>addUser</vekr:operationName>\n"
       "\t<vekr:operationBayNumber>2</vekr:operationBayNumber>\n"
       "\t<vekr:errorText>Operation failed.</vekr:errorText>\n"},
      {0xCD000,
       "\t<vekr:errorType>KREL</vekr:errorType>\n"
       "\t<vekr:internalErrorCode>0xCD000</vekr:internalErrorCode>\n"
       "\t<vekr:operationName>addUser</vekr:operationName>\n"
       "\t<vekr:operationBayNumber>2</vekr:operationBayNumber>\n"
       "\t<vekr:errorText>An un-documented error occurred.</vekr:errorText>\n"},
      {0xCCC00,
       "\t<vekr:errorType>KREL</vekr:errorType>\n"
       "\t<vekr:internalErrorCode>0xCCC00</vekr:internalErrorCode>\n"
       "\t<vekr:operationName>addUser</vekr:operationName>\n"
       "\t<vekr:operationBayNumber>2</vekr:operationBayNumber>\n"
       "\t<vekr:errorText>Mgmt, System and Misc Error codes start from here on.</vekr:errorText>\n"},
      {0xCCC3E,
       "\t<vekr:errorType>KREL</vekr:errorType>\n"
       "\t<vekr:errorCode>62</vekr:errorCode>\n"
       "\t<vekr:operationName>addUser</vekr:operationName>\n"
       "\t<vekr:operationBayNumber>2</vekr:operationBayNumber>\n"
       "\t<vekr:errorText>Setting enclosure name failed.</vekr:errorText>\n"},
      {0xCCFFF,
       "\t<vekr:errorType>KREL</vekr:errorType>\n"
       "\t<vekr:errorCode>1023</vekr:errorCode>\n"
       "\t<vekr:operationName>addUser</vekr:operationName>\n"
       "\t<vekr:operationBayNumber>2</vekr:operationBayNumber>\n"
       "\t<vekr:errorText>An un-documented error occurred.</vekr:errorText>\n"},
  };
  // The same call serves all cases, so the operation and bay lines stay constant and just the
  // fields derived from the code differ. The single call after the loop adds 0xCCCC8, which is 200
  // above the base, and shows that a null operation and an empty bay leave out their lines here
  // too.
  for (const auto& c : cases) {
    int result = -1;
    std::string doc =
        capture_stdout([&] { result = printLibzorSoapFault(0, nullptr, "addUser", "2", c.code); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(doc, kOpen + c.fields + kClose) << std::hex << c.code;
  }
  // With the header and the rack-name message, whose text starts out empty.
  EXPECT_EQ(capture_stdout([] { printLibzorSoapFault(1, "f.xsl", nullptr, "", 0xCCCC8); }),
            "Content-Type:text/xml\r\n\n<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<?xml-stylesheet href=\"f.xsl\" type=\"text/xsl\"?>\n" +
                kOpen +
                "\t<vekr:errorType>KREL</vekr:errorType>\n"
                "\t<vekr:errorCode>200</vekr:errorCode>\n"
                "\t<vekr:errorText></vekr:errorText>\n" +
                kClose);
}

}  // namespace
