#include "unique_resource.h"

#include <gtest/gtest.h>

#include "recorded_resource.h"

namespace velmora {
namespace {

using testing_support::RecordedTraits;

TEST(UniqueResource, ReleasesEachResourceOnceWhereverItIsMoved) {
    RecordedTraits::released.clear();
    {
        UniqueResource<RecordedTraits> first(1);
        UniqueResource<RecordedTraits> second(std::move(first));
        UniqueResource<RecordedTraits> third(2);
        third = std::move(second);
        EXPECT_EQ(RecordedTraits::released, std::vector<int>{2});  // the one it held before
        EXPECT_EQ(third.get(), 1);
    }
    EXPECT_EQ(RecordedTraits::released, (std::vector<int>{2, 1}));
}

}  // namespace
}  // namespace velmora
