/*
 * Tests of UniqueHandle, using traits whose close appends each handle to the shared closed vector,
 * so each test can check which handles were closed and in what order. The fixture clears that
 * vector before every test.
 */
#include "base/unique_handle.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace sw {
namespace {

// Handles are small integers; 0 is a valid one (as fd 0 is) and -1 holds nothing. Every close
// is recorded.
std::vector<int> closed;

struct CountedTraits {
  using Handle = int;
  // -1 is the empty value, so 0 counts as a held handle and is closed.
  static Handle invalid() noexcept { return -1; }
  static void close(Handle handle) noexcept { closed.push_back(handle); }
};
using Counted = UniqueHandle<CountedTraits>;

class UniqueHandleTest : public testing::Test {
 protected:
  // closed is global across tests, so clearing it keeps each test's expectations its own.
  void SetUp() override { closed.clear(); }
};

TEST_F(UniqueHandleTest, ClosesWhatItHoldsOnce) {
  {
    const Counted none;
    EXPECT_FALSE(none);
    EXPECT_EQ(none.get(), -1);
    const Counted zero(0);
    EXPECT_TRUE(zero);
    EXPECT_EQ(zero.get(), 0);
  }
  EXPECT_EQ(closed, std::vector<int>{0});
}

TEST_F(UniqueHandleTest, MovesHandTheHandleOn) {
  {
    Counted a(3);
    Counted b(std::move(a));
    EXPECT_FALSE(a);
    EXPECT_EQ(b.get(), 3);
    Counted c(5);
    c = std::move(b);  // c's own handle is closed first
    EXPECT_EQ(closed, std::vector<int>{5});
    EXPECT_FALSE(b);
    EXPECT_EQ(c.get(), 3);
    Counted& same = c;
    // Self move-assignment keeps 3 and closes nothing; closed is still {5} here.
    c = std::move(same);
    EXPECT_EQ(c.get(), 3);
    Counted empty;
    // Moving an empty handle in closes c's 3 and leaves c empty.
    c = std::move(empty);
    EXPECT_EQ(closed, (std::vector<int>{5, 3}));
    EXPECT_FALSE(c);
  }
  EXPECT_EQ(closed, (std::vector<int>{5, 3}));
}

TEST_F(UniqueHandleTest, ReleaseGivesUpAndResetReplaces) {
  {
    Counted h(4);
    // release hands out 4 without closing it, so the reset below may adopt it again.
    const int raw = h.release();
    EXPECT_EQ(raw, 4);
    EXPECT_FALSE(h);
    EXPECT_TRUE(closed.empty());
    h.reset(raw);
    EXPECT_EQ(h.get(), 4);
    h.reset(6);
    EXPECT_EQ(closed, std::vector<int>{4});
    h.reset();
    EXPECT_FALSE(h);
    EXPECT_EQ(closed, (std::vector<int>{4, 6}));
    h.reset(7);
  }
  // The scope's end closes 7, the one handle still held.
  EXPECT_EQ(closed, (std::vector<int>{4, 6, 7}));
}

}  // namespace
}  // namespace sw
