// Helpers shared by the management-processor operations.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace zor {

// One XVCL exchange with the bay's processor after clearing the processor
// message: the exchange's result, the answer text (empty when none).
int mp_exchange(int bay, const std::string& request, std::string& answer);

// Runs a document builder on a fresh holder: its result, the document in
// out on success; the holder's copy is wiped (documents hold the password).
int mp_document(std::string& out, const std::function<int(char**)>& build);

// From the answer's first "<GET_": the quoted values after up to maximum
// occurrences of key, each cut to 40 characters, as consecutive
// NUL-terminated texts and one more NUL within size bytes. 0, -1 for a bad
// buffer, 0xCCC65 / 0xCCC66 for a value without its opening / closing quote.
int mp_values(const std::string& answer, const char* key, int maximum, char* out, size_t size);

}  // namespace zor
