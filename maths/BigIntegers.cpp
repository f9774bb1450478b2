#include "BigIntegers.h"

namespace BigIntegers {

void Initialize() {}

void Finalize() {}

} // namespace BigIntegers
