/*
 * Checks the helpers that build menus from string lists and tidy them before they are shown. The
 * tests make a menu, run one helper on it and compare the captions read back by Captions or
 * VisibleCaptions. Filling replaces the entries, adding appends to them and replacing swaps a
 * range, with shared options for cutting, escaping and numbering. UpdateMenuItems then decides
 * visibility and access keys from the enabled state of the entries.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/view/MenuUtils.h"
#include "testsupport/TestSupport.h"

namespace {

TOwned<TStringList> Lines(const std::vector<std::string>& Texts) {
  TOwned<TStringList> list(New<TStringList>());
  for (const std::string& t : Texts) list->Add(t);
  return list;
}

std::vector<std::string> Captions(const TMenuItem* Menu) {
  std::vector<std::string> captions;
  for (int32_t i = 0; i < Menu->GetCount(); ++i) captions.push_back(Menu->GetItem(i)->GetCaption());
  return captions;
}

std::vector<std::string> VisibleCaptions(const TMenuItem* Menu) {
  std::vector<std::string> captions;
  for (int32_t i = 0; i < Menu->GetCount(); ++i) {
    if (Menu->GetItem(i)->GetVisible()) captions.push_back(Menu->GetItem(i)->GetCaption());
  }
  return captions;
}

// The item is handed to the menu, and the returned pointer only lets a test change it further;
// callers do not release it.
TMenuItem* AddEntry(TMenuItem* Menu, const std::string& Caption, bool Enabled = true) {
  TMenuItem* item = New<TMenuItem>();
  item->SetCaption(Caption);
  item->SetEnabled(Enabled);
  Menu->Add(item);
  return item;
}

}  // namespace

TEST(MenuUtilsTest, CaptionsAreCutEscapedAndNumbered) {
  struct TCase {
    const char* Name;
    std::string Line;
    int32_t MaxChars;
    bool EscapeLines, KeepAmpersands, Numbered;
    std::string Caption;
  };
  // MaxChars counts bytes, and 0 sets no limit. "a予定表です" takes 1 + 5 * 2 = 11 bytes, so a cut at
  // 10 would split the last character; it is dropped whole, leaving 9 bytes. An ampersand is
  // doubled so that the menu shows it instead of taking it as an access key, but the one before
  // the number stays single.
  const std::vector<TCase> cases = {
      {"plain", "R&D", 0, false, false, false, "R&&D"},
      {"ampersands kept", "R&D", 0, false, true, false, "R&D"},
      {"five double-byte characters", "予定表です abc", 10, false, false, false, "予定表です"},
      {"a double-byte character across the limit", "a予定表です", 10, false, false, false, "a予定表で"},
      {"line breaks escaped", "一行目\r\n二行目", 0, true, false, false, "一行目\\n二行目"},
      {"line breaks kept", "a\r\nb", 0, false, false, false, "a\r\nb"},
      {"numbered", "R&D", 0, false, false, true, "&1  R&&D"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TOwned<TMenuItem> menu(New<TMenuItem>());
    // The temporary list lives until the end of this statement, which is long enough for the call
    // to read it.
    FillMenuFromStrings(menu.get(), Lines({c.Line}).get(),
                        {.ImageIndex = 0,
                         .MaxChars = c.MaxChars,
                         .EscapeLines = c.EscapeLines,
                         .KeepAmpersands = c.KeepAmpersands,
                         .Numbered = c.Numbered});
    EXPECT_EQ(Captions(menu.get()), std::vector<std::string>{c.Caption});
  }
}

TEST(MenuUtilsTest, NumberedEntriesGetDigitsThenLetters) {
  // 80 entries run past the last usable key, so the tail without numbers is covered too.
  std::vector<std::string> texts(80, "x");
  texts[2] = "R&D";
  TOwned<TMenuItem> menu(New<TMenuItem>());
  FillMenuFromStrings(menu.get(), Lines(texts).get(), {.ImageIndex = 0, .Numbered = true});
  const std::vector<std::string> captions = Captions(menu.get());
  const std::vector<std::string> first12(captions.begin(), captions.begin() + 12);
  EXPECT_EQ(first12, (std::vector<std::string>{"&1  x", "&2  x", "&3  R&&D", "&4  x", "&5  x", "&6  x", "&7  x",
                                               "&8  x", "&9  x", "&0  x", "&A  x", "&B  x"}));
  // Keys run 1 to 9, then 0, then upwards from "A" by character code. Index 35 is "A" + 25 = "Z",
  // and index 71 is "A" + 61 = "~", code 126.
  EXPECT_EQ(captions[35], "&Z  x");
  EXPECT_EQ(captions[71], "&~  x");
  // Past "~" a key would be a control code or the lead byte of a double-byte character.
  EXPECT_EQ(captions[72], "x");
  EXPECT_EQ(captions[79], "x");
}

TEST(MenuUtilsTest, FillingReplacesTheEntriesAndSharesClickAndImage) {
  TOwned<TMenuItem> menu(New<TMenuItem>());
  AddEntry(menu.get(), "old");
  std::vector<intptr_t> clicked;
  std::vector<bool> attachedWhenSeen;
  const TNotifyEvent onClick = [&clicked](TObject* Sender) { clicked.push_back(static_cast<TMenuItem*>(Sender)->Tag); };
  FillMenuFromStrings(
      menu.get(), Lines({"a", "b", "c"}).get(),
      {.MaxCount = 2, .OnClick = onClick, .ImageIndex = 7, .OnItem = [&attachedWhenSeen](TMenuItem* Item) {
         attachedWhenSeen.push_back(Item->GetParent() != nullptr);
       }});
  EXPECT_EQ(Captions(menu.get()), (std::vector<std::string>{"a", "b"}));
  // OnItem runs for each new item before it joins the menu, so a handler cannot rely on a parent.
  EXPECT_EQ(attachedWhenSeen, (std::vector<bool>{false, false}));
  for (int32_t i = 0; i < menu->GetCount(); ++i) {
    EXPECT_EQ(menu->GetItem(i)->Tag, i);
    EXPECT_EQ(menu->GetItem(i)->ImageIndex, 7);
  }
  // The entries share one handler, which tells them apart by Tag, the position in the list.
  menu->GetItem(1)->Click();
  EXPECT_EQ(clicked, std::vector<intptr_t>{1});
}

TEST(MenuUtilsTest, AddingKeepsTheExistingEntries) {
  TOwned<TMenuItem> menu(New<TMenuItem>());
  AddEntry(menu.get(), "fixed");
  AddMenuItems(menu.get(), Lines({"x&y", "z", "w"}).get(), {.KeepAmpersands = true, .Numbered = true});
  EXPECT_EQ(Captions(menu.get()), (std::vector<std::string>{"fixed", "&1  x&y", "&2  z", "&3  w"}));
  // Numbers and tags count from the start of the list, not of the menu: "w" is the fourth entry
  // but has key 3 and tag 2.
  EXPECT_EQ(menu->GetItem(3)->Tag, 2);
}

TEST(MenuUtilsTest, ReplacingDeletesARangeAndInsertsInListOrder) {
  struct TCase {
    const char* Name;
    int32_t From, To;
    std::vector<std::string> Lines;  // empty: no list
    int32_t MaxCount;
    std::vector<std::string> Captions;
  };
  // From and To are both included, and To may lie past the end. Replacing 1 to 2 with at most two
  // lines removes m1 and m2 and puts x and y in their place. With To below From nothing is removed
  // and the lines go in before From.
  const std::vector<TCase> cases = {
      {"to beyond the end", 2, 100, {"R&D", "y"}, 0, {"m0", "m1", "R&D", "y"}},
      {"in the middle", 1, 2, {"x", "y", "z"}, 2, {"m0", "x", "y", "m3", "m4"}},
      {"without a list", 1, 3, {}, 0, {"m0", "m4"}},
      {"nothing deleted", 3, 2, {"x"}, 0, {"m0", "m1", "m2", "x", "m3", "m4"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TOwned<TMenuItem> menu(New<TMenuItem>());
    for (int i = 0; i < 5; ++i) AddEntry(menu.get(), "m" + std::to_string(i));
    TOwned<TStringList> lines = Lines(c.Lines);
    ReplaceMenuItems(menu.get(), c.From, c.To, c.Lines.empty() ? nullptr : lines.get(),
                     {.MaxCount = c.MaxCount, .ImageIndex = 0});
    EXPECT_EQ(Captions(menu.get()), c.Captions);
  }
}

TEST(MenuUtilsTest, UpdatingShowsEnabledEntriesAndHidesEmptySubmenus) {
  TOwned<TMenuItem> menu(New<TMenuItem>());
  TAction action;
  action.SetCaption("保存(&S)");
  bool canSave = false;
  // Runs during UpdateMenuItems, so the action's enabled state is fresh when visibility is
  // decided.
  action.OnUpdate = [&canSave](TObject* Sender) { static_cast<TAction*>(Sender)->SetEnabled(canSave); };
  AddEntry(menu.get(), "-");
  AddEntry(menu.get(), "&Open");
  TMenuItem* save = AddEntry(menu.get(), "");
  // The item was added without a caption; it shows the one of the action.
  save->SetAction(&action);
  AddEntry(menu.get(), "-");
  AddEntry(menu.get(), "-");
  AddEntry(menu.get(), "&Options");
  AddEntry(menu.get(), "Disabled", false);
  TMenuItem* allDisabled = AddEntry(menu.get(), "Recent");
  AddEntry(allDisabled, "a", false);
  AddEntry(allDisabled, "b", false);
  // It has no entries below it, so it counts as an ordinary command and stays, unlike "Recent",
  // whose entries are all disabled.
  AddEntry(menu.get(), "Empty");
  AddEntry(menu.get(), "-");

  UpdateMenuItems(menu.get());
  // Lines at the ends and doubled lines are hidden; the second "&O" loses its key and takes the
  // next free letter.
  EXPECT_EQ(VisibleCaptions(menu.get()), (std::vector<std::string>{"&Open", "-", "O&ptions", "&Empty"}));
  EXPECT_FALSE(save->GetVisible());
  EXPECT_FALSE(allDisabled->GetVisible());
  EXPECT_TRUE(menu->GetVisible());

  canSave = true;
  UpdateMenuItems(menu.get());
  // The second pass shows what the first had hidden, so earlier visibility does not stick. The
  // line before "O&ptions" is still single and the new keys are unchanged.
  EXPECT_EQ(VisibleCaptions(menu.get()), (std::vector<std::string>{"&Open", "保存(&S)", "-", "O&ptions", "&Empty"}));
}

TEST(MenuUtilsTest, AMenuWithoutEnabledEntriesHidesItselfUnlessItIsACommand) {
  struct TCase {
    const char* Name;
    bool HasEntries, HasClick;
    bool Visible;
  };
  // Only a menu that has entries, none of them enabled, and no click event is hidden; an empty one
  // is treated as a command.
  for (const TCase& c : {TCase{"only disabled entries", true, false, false}, TCase{"no entries", false, false, true},
                         TCase{"a click event of its own", true, true, true}}) {
    SCOPED_TRACE(c.Name);
    TOwned<TMenuItem> menu(New<TMenuItem>());
    if (c.HasEntries) AddEntry(menu.get(), "a", false);
    if (c.HasClick) menu->OnClick = [](TObject*) {};
    UpdateMenuItems(menu.get());
    EXPECT_EQ(menu->GetVisible(), c.Visible);
  }
}
