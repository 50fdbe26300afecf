// Every form of a mutable global a header can declare at namespace level, beside constants,
// functions, members and look-alikes that are none, for cmake/tests/CheckArchitectureTests.cmake.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#define DECLARE_IN_MACRO extern int InMacro;

// Listed in the map's table of globals.
extern int Listed;

extern std::function<void(const std::string& Message)> OnMessage;
  extern int IndentedCount;
extern
    int SplitOverLines;
extern int FirstOfTwo, SecondOfTwo;
extern int* PointerA, *PointerB, ArrayC[4];
extern const char* PointerToConstText;
extern void (*OnTick)(int Ticks);
static int StaticInHeader = 0;
[[maybe_unused]] static bool AttributedFlag;
inline int InlineCount;
inline std::string InlineName;
inline std::vector<std::pair<int, int>> InlinePairs{{1, 2}, {3, 4}};
inline thread_local int ThreadSlot = 0;
inline std::function<void()> OnIdle = [] { ++InlineCount; };
std::atomic<int> PlainDefinition{0};
struct RPoint {
  int X;
  static int Instances;
} Origin;
extern "C" int CLinkage;
extern "C" {
extern int InCBlock;
}

namespace velmora {
extern int NamespacedCount;
namespace detail::inner {
inline bool NestedFlag = false;
}  // namespace detail::inner
}  // namespace velmora

inline int Twice(int X) { return 2 * X; }
extern int AfterABody;

// None of these is a mutable global.
extern const int ConstCount;
inline constexpr int Limit = 3;
static const std::string ConstName = "extern int InString;";
extern char* const FixedPointer;
extern const char* const FixedText;
extern int Count(int X);
static int Helper();
inline std::function<void()> MakeHook();
extern std::function<void()> HookOf(const std::string& Name, int Times);
using THook = std::function<void()>;
typedef int TCount;
enum class EColor { Red, Green };
class TThing {
public:
  static int Instances;
  int Field = 0;
  inline static int InlineMember = 0;
  void Touch() { static int Calls = 0; ++Calls; }
};
inline void Touch() {
  static int Calls = 0;
  ++Calls;
}
template <class T>
class TBox;
// extern int InComment;
/* inline int InBlockComment; */
int RPoint::Instances = 0;
