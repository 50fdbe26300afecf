// Fast search of a fixed pattern in byte text: a byte scan for one-byte patterns, Boyer-Moore for
// longer ones, and for double-byte text ignoring case a backward automaton over the pattern's
// lower-case and upper-case forms.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/system/Classes.h"

enum TStringSearchOption : uint8_t {
  ssIgnoreCase = 1,  // letters match regardless of case
  ssAnsi = 2,        // double-byte text: no match starts on a trail byte; locale case folding
  ssFileName = 4,    // with both above: fold as file names are folded
};
using TStringSearchOptions = uint8_t;

// One state of the double-byte ignore-case automaton: it accepts ch[0] (going to Trans[0]) or
// ch[1] (going to Trans[1]). The states of the pattern's first byte have no links (-1).
struct TAnsiStringSearchState {
  int32_t Next = 0;  // shift of the text pointer after a mismatch in this state
  std::array<unsigned char, 2> ch{};
  std::array<int32_t, 2> Trans{-1, -1};
  int32_t Depth = 0;  // pattern bytes matched from the end before this state
};
// Two states per depth, lower-case form first, up to the final pair.
using TAnsiNextTable = std::vector<TAnsiStringSearchState>;

// Each byte to itself except "a".."z" to "A".."Z".
extern const std::array<unsigned char, 256> UpperTable;

class TStringSearch : public TObject {
public:
  // Searches the bytes from StrStart up to, not including, StrEnd; returns the first byte of the
  // first match that lies wholly inside, or null.
  using TSearchProc = const char* (TStringSearch::*)(const char* StrStart, const char* StrEnd) const;

  TStringSearch(const std::string& Pattern, TStringSearchOptions Options);
  TStringSearch(const TStringSearch&) = delete;
  TStringSearch& operator=(const TStringSearch&) = delete;

  const char* Search(const char* StrStart, const char* StrEnd) const { return (this->*FSearch)(StrStart, StrEnd); }

private:
  void BuildTables();
  void BuildAnsiTables();
  const char* SearchNone(const char* StrStart, const char* StrEnd) const;
  const char* SearchChar(const char* StrStart, const char* StrEnd) const;
  const char* SearchCharIgnoreCase(const char* StrStart, const char* StrEnd) const;
  const char* SearchBM(const char* StrStart, const char* StrEnd) const;
  const char* SearchBMIgnoreCase(const char* StrStart, const char* StrEnd) const;
  const char* SearchAnsiIgnoreCase(const char* StrStart, const char* StrEnd) const;
  const char* SearchAnsi(const char* StrStart, const char* StrEnd) const;
  template <bool Fold>
  const char* BoyerMoore(const char* StrStart, const char* StrEnd) const;

  std::string FPattern;
  TStringSearchOptions FOptions;
  std::array<int32_t, 256> FSkipTable{};
  std::vector<int32_t> FNextTable;
  TAnsiNextTable FAnsiNextTable;
  TSearchProc FInnerSearch = nullptr;
  TSearchProc FSearch = nullptr;
};

// One walk over the occurrences of a pattern in a text.
struct TStringSearchRec {
  std::string Text;
  std::string Pattern;
  int32_t Index = 0;  // 1-based position of the current match, 0 after the last
  TOwned<TStringSearch> StringSearch;
};

// Starts a walk and finds the first match.
bool StringSearchFirst(const std::string& Text, const std::string& Pattern, TStringSearchOptions Options,
                       TStringSearchRec& Rec);
// Finds the next match behind the current one (matches never overlap); false and the walk closed
// when there is none.
bool StringSearchNext(TStringSearchRec& Rec);
// Ends the walk; harmless when it is over.
void StringSearchClose(TStringSearchRec& Rec);
