// A test program of the test main whose cases end in every way a case can, for the tests of the
// group runner and its records (testsupport/tests/RunGroupTests.cpp). Its cases are run by those
// tests only, never as tests of their own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace {

// A static initialiser that takes the program down before it can list its cases, when asked to.
[[maybe_unused]] const bool CrashedAtStart = std::getenv("VELMORA_SAMPLE_CRASH_AT_START") && (std::abort(), true);

[[noreturn]] void Hang() {
  for (;;) pause();
}

}  // namespace

TEST(Sample, Passes) {}
TEST(Sample, Fails) { EXPECT_EQ(1 + 1, 3); }
TEST(Sample, Crashes) { std::abort(); }
TEST(Sample, Hangs) { Hang(); }
TEST(Sample, Skips) { GTEST_SKIP() << "nothing to do here"; }
TEST(Sample, Throws) { throw std::runtime_error("thrown"); }
TEST(Sample, PassesAfterTheOthers) {}

// Its last case hangs, as does the first of the suite after it: no hang the two suites share.
TEST(EndsInAHang, Hangs) { Hang(); }

// Every case of the suite hangs in the set-up they share.
class HangingSetUp : public testing::Test {
protected:
  void SetUp() override { Hang(); }
};

TEST_F(HangingSetUp, First) {}
TEST_F(HangingSetUp, Second) {}
TEST_F(HangingSetUp, Third) {}

// The set-up of the whole suite takes the process down before its first case.
class CrashingSuiteSetUp : public testing::Test {
protected:
  static void SetUpTestSuite() { std::abort(); }
};

TEST_F(CrashingSuiteSetUp, First) {}
TEST_F(CrashingSuiteSetUp, Second) {}

TEST(Later, Passes) {}
