// Escaping of text placed in XML element content or attribute values.
#pragma once

#include <string>
#include <string_view>

namespace zor {

// Appends text with & < > " ' written as XML entities.
void append_xml_escaped(std::string& out, std::string_view text);

}  // namespace zor
