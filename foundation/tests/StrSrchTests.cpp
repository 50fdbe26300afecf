#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <random>

#include "foundation/text/StrSrch.h"
#include "foundation/text/Strs.h"

namespace {

std::vector<int32_t> Walk(const std::string& text, const std::string& pattern, TStringSearchOptions options) {
  std::vector<int32_t> found;
  TStringSearchRec rec;
  for (bool ok = StringSearchFirst(text, pattern, options, rec); ok; ok = StringSearchNext(rec))
    found.push_back(rec.Index);
  EXPECT_EQ(rec.Index, 0);
  EXPECT_FALSE(rec.StringSearch);
  return found;
}

}  // namespace

TEST(StringSearch, Walks) {
  struct Case { std::string text, pattern; TStringSearchOptions options; std::vector<int32_t> found; };
  const Case cases[] = {
      {"abc", "", 0, {}},
      {"", "a", ssAnsi, {}},
      {"bAa", "a", ssIgnoreCase, {2, 3}},
      {"!1", "1", ssIgnoreCase, {2}},  // a digit folds to nothing else ("!" is 0x21, "1" 0x31)
      {"aaa", "aa", 0, {1}},           // matches never overlap
      {"aaaa", "aa", ssAnsi, {1, 3}},
      {"ア", "A", ssAnsi, {}},          // ア is 0x83 0x41
      {"アA", "A", ssAnsi, {3}},
      {"ア", "A", 0, {2}},              // without ssAnsi a trail byte is a byte like any other
      {"ＡＢａｂａＢ", "ａｂ", ssIgnoreCase | ssAnsi, {1, 5, 9}},
      {"ＡＢ", "ａｂ", ssIgnoreCase, {}},  // ASCII folding leaves full-width letters alone
      {"表示表\\", "\\", ssAnsi, {7}},      // 表 is 0x95 0x5C
      {"xABCabcAbC", "abc", ssIgnoreCase, {2, 5, 8}},
      {"xABCabcAbC", "abc", ssIgnoreCase | ssAnsi, {2, 5, 8}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Walk(c.text, c.pattern, c.options), c.found) << c.pattern << " in " << c.text << " " << int(c.options);
}

TEST(StringSearch, MatchLiesWhollyInsideTheSpan) {
  const std::string text = "abcabc";
  TStringSearch search("bc", 0);
  EXPECT_EQ(search.Search(text.data(), text.data() + 2), nullptr);
  EXPECT_EQ(search.Search(text.data(), text.data() + 3), text.data() + 1);
  EXPECT_EQ(search.Search(text.data() + 2, text.data() + 2), nullptr);
  TStringSearchRec rec;
  StringSearchClose(rec);  // harmless on a walk that never began
  EXPECT_FALSE(StringSearchNext(rec));
}

// Generated code page 932 texts over a small alphabet that mixes letters of both cases and
// widths with double-byte characters whose trail bytes look like ASCII ("ア" 0x83 0x41, "ソ" and
// "表" with 0x5C) or like lead bytes ("ｂ" 0x82 0x82). Every walk must find what a plain scan over
// the character boundaries finds.
namespace {

const std::vector<std::string> Alphabet = {"a", "A", "b", "B", "L", "\\", "@", " ", "ア", "ソ", "表",
                                           "ａ", "Ａ", "ｂ", "Ｂ", "ポ", "α", "Α", "ｱ", "あ"};
const std::vector<std::pair<std::string, std::string>> CasePairs = {
    {"ａ", "Ａ"}, {"ｂ", "Ｂ"}, {"α", "Α"}};

std::string OtherCase(const std::string& ch) {
  if (ch.size() == 1 && std::isalpha(static_cast<unsigned char>(ch[0]))) {
    const char c = ch[0];
    return std::string(1, std::islower(static_cast<unsigned char>(c)) ? std::toupper(c) : std::tolower(c));
  }
  for (const auto& [lower, upper] : CasePairs) {
    if (ch == lower) return upper;
    if (ch == upper) return lower;
  }
  return ch;
}

std::vector<std::string> Chars(const std::string& text) {
  std::vector<std::string> chars;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t len = IsLeadByteValue(static_cast<unsigned char>(text[i])) ? 2 : 1;
    chars.push_back(text.substr(i, len));
    i += len;
  }
  return chars;
}

bool MatchesAt(const std::string& text, std::size_t pos, const std::string& pattern, TStringSearchOptions options) {
  if (!(options & ssIgnoreCase)) return text.compare(pos, pattern.size(), pattern) == 0;
  if (!(options & ssAnsi)) {
    for (std::size_t i = 0; i < pattern.size(); ++i)
      if (std::toupper(static_cast<unsigned char>(text[pos + i])) != std::toupper(static_cast<unsigned char>(pattern[i])))
        return false;
    return true;
  }
  for (const std::string& ch : Chars(pattern)) {
    if (text.compare(pos, ch.size(), ch) != 0 && text.compare(pos, ch.size(), OtherCase(ch)) != 0) return false;
    pos += ch.size();
  }
  return true;
}

std::vector<int32_t> NaiveScan(const std::string& text, const std::string& pattern, TStringSearchOptions options) {
  std::vector<int32_t> found;
  if (pattern.empty()) return found;
  std::vector<bool> boundary(text.size() + 1, false);
  for (std::size_t i = 0; i < text.size(); i += IsLeadByteValue(static_cast<unsigned char>(text[i])) ? 2 : 1)
    boundary[i] = true;
  std::size_t pos = 0;
  while (pos + pattern.size() <= text.size()) {
    if ((!(options & ssAnsi) || boundary[pos]) && MatchesAt(text, pos, pattern, options)) {
      found.push_back(static_cast<int32_t>(pos + 1));
      pos += pattern.size();
    } else {
      ++pos;
    }
  }
  return found;
}

}  // namespace

TEST(StringSearch, AgreesWithPlainScanOnGeneratedText) {
  std::mt19937 random(932);
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  const TStringSearchOptions optionSets[] = {0, ssAnsi, ssIgnoreCase, ssIgnoreCase | ssAnsi,
                                             ssIgnoreCase | ssAnsi | ssFileName};
  for (int round = 0; round < 400; ++round) {
    // Small alphabets make repeats, and so shifts over partial matches, frequent.
    const std::size_t letters = 2 + pick(Alphabet.size() - 1);
    std::vector<std::string> chars;
    for (std::size_t i = 0, n = pick(60); i < n; ++i) chars.push_back(Alphabet[pick(letters)]);
    std::string text;
    for (const std::string& ch : chars) text += ch;
    std::string pattern;
    const std::size_t length = 1 + pick(6);
    const bool fromText = chars.size() >= length && pick(3) > 0;
    const std::size_t first = fromText ? pick(chars.size() - length + 1) : 0;
    for (std::size_t i = 0; i < length; ++i) {
      const std::string ch = fromText ? chars[first + i] : Alphabet[pick(letters)];
      pattern += pick(2) ? OtherCase(ch) : ch;
    }
    for (TStringSearchOptions options : optionSets)
      ASSERT_EQ(Walk(text, pattern, options), NaiveScan(text, pattern, options))
          << "pattern \"" << pattern << "\" text \"" << text << "\" options " << int(options);
  }
}
