// The library's result-code table read as plain data, for the tests and
// benchmarks that check lookups against it: the buffer rows stand for the
// buffers' initial texts.
#pragma once

namespace testbed::result_table {

// The two rows whose text is a buffer the library fills at run time.
struct Buffer {
  const char* initial;
};
namespace TextBuffer {
constexpr Buffer mavo{"Insert Mavo error here."};
constexpr Buffer rack_name{""};
}  // namespace TextBuffer

struct Row {
  constexpr Row(int c, const char* t) : code(c), text(t) {}
  constexpr Row(int c, Buffer b) : code(c), text(b.initial) {}
  int code;
  const char* text;
};

constexpr Row rows[] = {
#include "core/err_msgs_table.inc"
};

}  // namespace testbed::result_table
