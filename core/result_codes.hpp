// Result codes inside the library: the two message buffers whose texts
// stand for codes 0xCCC6C and 0xCCCC8, and the table lookup.
#pragma once

#include "core/message_buffer.hpp"

namespace zor {

// Last error text of a blade management processor; the text of 0xCCC6C.
extern MessageBuffer<512> mavoErRoRmSg;
// Message of a failed rack-name change; the text of 0xCCCC8.
extern MessageBuffer<1024> RaCkNaMeErRoRmSg;

// The text of the first table row holding the code, or nullptr when no row
// does. A buffer's text is a copy in per-thread storage that the next
// lookup of the same code in that thread overwrites.
const char* find_error_text(int code);

}  // namespace zor
