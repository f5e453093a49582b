// A resource kind for testing the owners of system resources: numbers stand for resources, 0
// for none, and each release is recorded.
#pragma once

#include <vector>

namespace testing_support {

struct RecordedTraits {
    using Type = int;
    static inline std::vector<int> released;
    static Type none() { return 0; }
    static bool owns(Type value) { return value != 0; }
    static void release(Type value) { released.push_back(value); }
};

}  // namespace testing_support
