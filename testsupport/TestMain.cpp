#include <gtest/gtest.h>

#include "Graphics.h"
#include "TestSandbox.h"
#include "TestSupport.h"

// The FFmpeg libraries under Qt's sound playback keep a few small blocks for the life of the
// process; they are not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libavutil.so\nleak:libavformat.so\n"; }

namespace {

// What a case leaves behind in the test helpers ends with it.
class TCaseEnd : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo&) override {
    EndModalWatches();
    ClearFilesMessages();
  }
};

}  // namespace

int main(int argc, char** argv) {
  // The sandbox was entered before the program's static objects were made (TestSandbox.cpp).
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new TCaseEnd);
  // Tests compare exact text pixels; the few that look at smoothed text switch it on.
  SetTextSmoothing(false);
  // What would show in the program's error box is kept for the cases to look at.
  RecordFilesMessages();
  const int result = RUN_ALL_TESTS();
  ReleaseQtApp();
  LeaveTestSandbox();
  return result;
}
