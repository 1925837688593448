#include "app/counters.h"

std::atomic<int32_t> gAllNum[8];
std::atomic<int32_t> gFailNum[8];
