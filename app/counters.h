#pragma once
// The production counters of the eight camera slots: total and NG results.
// The result-image thread counts, the GUI thread shows and resets them; each
// entry is atomic so that any thread may read or change it. count.txt keeps
// a copy (ZuZeWizard::CountRead / CountWrite).

#include <atomic>
#include <cstdint>

extern std::atomic<int32_t> gAllNum[8];
extern std::atomic<int32_t> gFailNum[8];
