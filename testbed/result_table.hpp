// The library's result-code table read as plain data, for the tests and
// benchmarks that check lookups against it: the buffer rows stand for the
// buffers' initial texts.
#pragma once

namespace testbed::result_table {

struct Buffer {
  const char* initial;
  constexpr const char* storage() const { return initial; }
};
constexpr Buffer mavoErRoRmSg{"Insert Mavo error here."};
constexpr Buffer RaCkNaMeErRoRmSg{""};

struct Row {
  int code;
  const char* text;
};

constexpr Row rows[] = {
#include "core/err_msgs_table.inc"
};

}  // namespace testbed::result_table
