#include "unique_resource.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmora {
namespace {

// Numbers stand for resources, 0 for none; each release is recorded.
struct RecordedTraits {
    using Type = int;
    static inline std::vector<int> released;
    static Type none() { return 0; }
    static bool owns(Type value) { return value != 0; }
    static void release(Type value) { released.push_back(value); }
};
using Recorded = UniqueResource<RecordedTraits>;

TEST(UniqueResource, ReleasesEachResourceOnceWhereverItIsMoved) {
    RecordedTraits::released.clear();
    {
        Recorded first(1);
        Recorded second(std::move(first));
        Recorded third(2);
        third = std::move(second);
        EXPECT_EQ(RecordedTraits::released, std::vector<int>{2});  // the one it held before
        EXPECT_EQ(third.get(), 1);
    }
    EXPECT_EQ(RecordedTraits::released, (std::vector<int>{2, 1}));
}

}  // namespace
}  // namespace velmora
