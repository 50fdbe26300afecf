/*
 * Runs one table of texts through a view and compares the columns that carry a find, keyword, link
 * or mail flag with an expected list. The cases share one host, so the loop clears the keywords
 * and the find text between them. Columns count what is shown: hidden ruby and annotations take
 * none, a full-width character takes two and a tab takes the columns up to its stop.
 */
#include <gtest/gtest.h>

#include "editor/tests/EditorHost.h"

namespace {

// The runs of columns that carry Flag, as "line:first-last" separated by blanks.
std::string FlaggedRuns(TEditorView* View, int32_t Flag) {
  std::string runs;
  for (int32_t y = 0; y < View->GetLines()->GetLineCount(); ++y) {
    TEditorLineStatus* status = View->GetLineStatus(y, std::string(), true);
    const int32_t count = status->FColumns->GetCount();
    // Columns are numbered from 1, so the count is one past the last of them.
    for (int32_t i = 1; i < count; ++i) {
      // Flag is a bit number, not a mask.
      if (!((status->FColumns->GetColumn(i)->FFlags >> Flag) & 1u)) continue;
      int32_t last = i;
      while (last + 1 < count && ((status->FColumns->GetColumn(last + 1)->FFlags >> Flag) & 1u)) ++last;
      if (!runs.empty()) runs += ' ';
      runs += std::to_string(y) + ':' + std::to_string(i) + '-' + std::to_string(last);
      // The column after a run is already known to be unflagged, so the loop may step over it.
      i = last;
    }
  }
  return runs;
}

// A view of 20 half-width cells a line that hides ruby and annotations and shows tabs, links,
// keywords and find matches.
struct TMarkupHost : TEditorHost {
  TMarkupHost() : TEditorHost(400, 400) {
    for (int32_t id : {eiRubi, eiFootNote, eiTab, eiUrl, eiMail, eiKeyWord, eiFind}) Show(Style(), id, true);
    Show(Style(), eiFootNoteMark, false);
    Style()->FTabLength = 4;
    // Comes last so that the layout uses the tab length and elements set above.
    FixedColumns(20);
  }
};

}  // namespace

TEST(EditorViewStatus, MatchesInTheParagraphMarkTheCharactersTheyName) {
  TMarkupHost host;
  TEditorView* v = host.View;
  // In "漢字《かんじ》読み長い" the base takes columns 1-4 and its reading none, so "読み" is at 5-8. A match
  // wholly inside hidden markup gives no run.
  const struct {
    const char* name;
    std::string text;
    int32_t flag;
    std::string search;  // the find text or the keyword
    std::string runs;
  } cases[] = {
      {"after ruby", "漢字《かんじ》読み長い", lfFind, "読み", "0:5-8"},
      {"after barred ruby", "｜漢字《かんじ》読み長い", lfFind, "読み", "0:5-8"},
      {"markup inside the match", "漢字《かんじ》読み長い", lfFind, "字《かんじ》読", "0:3-6"},
      {"the base and its ruby", "漢字《かんじ》読み長い", lfFind, "漢字《かんじ》", "0:1-4"},
      {"only the reading", "漢字《かんじ》読み長い", lfFind, "かんじ", ""},
      {"after an annotation", "本文［＃注記］の後", lfFind, "の後", "0:5-8"},
      {"only the annotation", "本文［＃注記］の後", lfFind, "注記", ""},
      {"after a tab", "a\tbc", lfFind, "bc", "0:5-6"},
      {"the tab itself", "a\tbc", lfFind, "\t", "0:2-4"},
      {"on the second line", "あいうえおかきくけこ漢字《かんじ》読み", lfFind, "読み", "1:5-8"},
      {"across the line end after ruby", "漢字《かんじ》あいうえおかきくけこさし", lfFind, "くけこ", "0:19-20 1:1-4"},
      {"keyword after ruby", "漢字《かんじ》 abc def", lfKeyWord, "abc", "0:6-8"},
      {"link after ruby", "漢字《かんじ》 http://a.jp 後", lfUrl, "", "0:6-16"},
      {"mail after an annotation", "宛先［＃注］ ab@c.jp 後", lfMail, "", "0:6-12"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.Style()->GetKeyWordStrs()->Clear();
    // The keyword has to be listed before the text is set and its lines are examined.
    if (c.flag == lfKeyWord) host.Style()->GetKeyWordStrs()->Add(c.search);
    host.SetText({c.text});
    v->ClearFindText();
    if (c.flag == lfFind) {
      TPoint found;
      v->Find(c.search, true, true, 1, 0, false, found);
    }
    EXPECT_EQ(FlaggedRuns(v, c.flag), c.runs);
  }
}
