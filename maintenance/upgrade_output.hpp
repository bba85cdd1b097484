// Where the sub-component upgrade's texts go: standard output, or the
// buffer a caller set for the run.
#pragma once

namespace zor {

// True while a caller's output buffer is set.
bool upgrade_output_redirected();
// Appends the text to that buffer, or prints it on standard output.
void upgrade_output_write(const char* text);

}  // namespace zor
