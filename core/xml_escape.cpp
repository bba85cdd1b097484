/*
 * Works byte by byte, so UTF-8 sequences pass through unchanged; input that is already escaped
 * gets escaped again: "&amp;" becomes "&amp;amp;".
 */
#include "core/xml_escape.hpp"

namespace zor {

void append_xml_escaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
}

}  // namespace zor
