// Bay numbering shared inside the library.
#pragma once

namespace zor {

// The value whose "%X" reads as the bay's label: 12 for bay 12, 0x1A for
// bay 17 (1A), 0x12B for bay 44 (12B).
unsigned bay_label(int bay);

}  // namespace zor
