// The XML fault document that web programs print for a failed operation.
#include <cstdio>
#include <string>
#include <string_view>

#include "core/codes.hpp"
#include "core/xml_escape.hpp"
#include "zor_core.h"

namespace zor {
namespace {

bool given(const char* field) { return field && *field; }

void add_element(std::string& doc, const char* name, const char* value) {
  if (!given(value)) return;
  doc += "\t<vekr:";
  doc += name;
  doc += '>';
  // Field values may come from a blade's management processor or a linked
  // enclosure and the document goes to browsers: escape all markup characters.
  append_xml_escaped(doc, value);
  doc += "</vekr:";
  doc += name;
  doc += ">\n";
}

}  // namespace
}  // namespace zor

extern "C" {

int printFault(int header, const char* stylesheet, const char* operation_name,
               const char* operation_bay_number, const char* error_type, const char* error_code,
               const char* internal_error_code, const char* error_text) {
  std::string doc;
  if (header) {
    doc += "Content-Type:text/xml\r\n\n";
    doc += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  }
  if (zor::given(stylesheet)) {
    doc += "<?xml-stylesheet href=\"";
    zor::append_xml_escaped(doc, stylesheet);
    doc += "\" type=\"text/xsl\"?>\n";
  }
  doc += "<vekr:faultType xmlns:vekr=\"vekr.xsd\">\n";
  zor::add_element(doc, "errorType", error_type);
  zor::add_element(doc, "errorCode", error_code);
  zor::add_element(doc, "internalErrorCode", internal_error_code);
  zor::add_element(doc, "operationName", operation_name);
  zor::add_element(doc, "operationBayNumber", operation_bay_number);
  if (zor::given(error_text))
    zor::add_element(doc, "errorText", error_text);
  else
    doc += "\t<vekr:errorText></vekr:errorText>\n";
  doc += "</vekr:faultType>\n";
  fputs(doc.c_str(), stdout);
  return 0;
}

int printLibzorSoapFault(int header, const char* stylesheet, const char* operation_name,
                         const char* operation_bay_number, int code) {
  const char* error_type = blame_user_for_err(code) == 1 ? "USER_REQUEST" : "KREL";
  char error_code[16] = "";
  char internal_error_code[16] = "";
  if (code > zor::kCodeBase && code <= 0xCCFFF)
    std::snprintf(error_code, sizeof error_code, "%d", code - zor::kCodeBase);
  else
    std::snprintf(internal_error_code, sizeof internal_error_code, "0x%X",
                  static_cast<unsigned>(code));
  return printFault(header, stylesheet, operation_name, operation_bay_number, error_type,
                    error_code, internal_error_code, interpretError(code));
}

}  // extern "C"
