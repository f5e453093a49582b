/*
 * Checks that Owned releases each held value exactly once while values move between objects by
 * move construction and move assignment, reading RecordedTraits' static list of released values.
 */
#include "owned.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "recorded_resource.h"

namespace swapcfg {
namespace {

using testing_support::RecordedTraits;

TEST(Owned, ReleasesEachResourceOnceWhereverItIsMoved) {
    RecordedTraits::released.clear();
    {
        Owned<RecordedTraits> first(1);
        Owned<RecordedTraits> second(std::move(first));
        Owned<RecordedTraits> third(2);
        third = std::move(second);  // hands 2 to `second`, which releases it
        EXPECT_EQ(third.get(), 1);
    }
    // Destruction order decides the order of releases, so sorting makes the check depend only on
    // which values were released.
    std::sort(RecordedTraits::released.begin(), RecordedTraits::released.end());
    // A double release would show as a repeated value and a missed one as a shorter list.
    EXPECT_EQ(RecordedTraits::released, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace swapcfg
