#include "BigIntegers.h"

namespace BigIntegers {

std::int32_t CurrentBase = WorkingBase;
std::int32_t CurrentDigitsPerWord = 5;
std::deque<TInteger> ScratchPads;
std::int32_t ScratchPadsInUse = 0;
std::mt19937 RandomGenerator;

void Initialize() {
}

void Finalize() {
}

} // namespace BigIntegers
