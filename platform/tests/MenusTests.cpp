/*
 * Checks menu entries, the Qt menu that mirrors them, and the actions that drive them. Entries
 * form a tree whose changes must reach a QMenu already handed out, while an action passes its
 * caption, enabled state and check mark on to the entries linked to it. Shortcut lookup in an
 * action list, the refusal of misplaced entries and the spreading of accelerator keys are tested
 * on their own.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "platform/controls/ActionLists.h"
#include "platform/system/Cp932.h"
#include "platform/controls/Menus.h"
#include "testsupport/TestSupport.h"

namespace {

TMenuItem* AddEntry(TMenuItem* Menu, const std::string& Caption) {
  TMenuItem* item = New<TMenuItem>();
  item->SetCaption(Caption);
  Menu->Add(item);
  return item;
}

// Gives one string per Qt action in menu order, converted to code page 932 so that it compares
// directly with the literals here. A separator gives just "-", whatever its state.
std::vector<std::string> QtTexts(QMenu* Menu) {
  std::vector<std::string> texts;
  for (QAction* a : Menu->actions()) {
    // A hidden action counts as disabled in Qt, so its enabled state shows only while visible.
    const std::string state = !a->isVisible() ? " (hidden)" : !a->isEnabled() ? " (disabled)" : "";
    texts.push_back(a->isSeparator() ? "-" : QStringToCp932(a->text()) + state);
  }
  return texts;
}

}  // namespace

TEST(MenusTest, TheQtMenuFollowsTheEntries) {
  EnsureQtApp();
  TOwned<TMenuItem> menu(New<TMenuItem>());
  AddEntry(menu.get(), "&Open");
  TMenuItem* sub = AddEntry(menu.get(), "履歴");
  // The QMenu is fetched before most of the changes below, so the later checks prove that it is
  // updated in place and not just built correctly once.
  QMenu* qmenu = menu->GetQMenu();
  AddEntry(sub, "a.vld");
  EXPECT_EQ(sub->GetQAction()->menu(), sub->GetQMenu());
  TMenuItem* line = New<TMenuItem>();
  line->SetCaption("-");
  menu->Insert(1, line);
  // The desktop's style would draw a separator's text before its line.
  EXPECT_TRUE(line->GetQAction()->text().isEmpty());
  TMenuItem* last = AddEntry(menu.get(), "Close");
  last->SetEnabled(false);
  menu->GetItem(0)->SetVisible(false);
  EXPECT_EQ(QtTexts(qmenu), (std::vector<std::string>{"&Open (hidden)", "-", "履歴", "Close (disabled)"}));

  menu->Delete(1);
  // Remove only detaches the entry: its parent becomes null and it stays alive, so the test has to
  // free it itself.
  menu->Remove(last);
  EXPECT_EQ(QtTexts(qmenu), (std::vector<std::string>{"&Open (hidden)", "履歴"}));
  EXPECT_EQ(last->GetParent(), nullptr);
  last->Free();

  std::vector<std::string> clicked;
  sub->GetItem(0)->OnClick = [&clicked](TObject* S) { clicked.push_back(static_cast<TMenuItem*>(S)->GetCaption()); };
  // Triggering the Qt action stands for the user's click; the handler gets the entry itself as
  // sender, which the cast relies on.
  sub->GetItem(0)->GetQAction()->trigger();
  EXPECT_EQ(clicked, std::vector<std::string>{"a.vld"});
}

TEST(MenusTest, EntriesFollowTheirAction) {
  TOwned<TMenuItem> menu(New<TMenuItem>());
  auto* action = New<TAction>();
  action->SetCaption("保存(&S)");
  int executed = 0;
  action->OnExecute = [&executed](TObject*) { ++executed; };
  TMenuItem* a = AddEntry(menu.get(), "");
  TMenuItem* b = AddEntry(menu.get(), "");
  a->SetAction(action);
  b->SetAction(action);
  action->SetEnabled(false);
  EXPECT_EQ(a->GetCaption(), "保存(&S)");
  EXPECT_FALSE(a->GetEnabled());
  EXPECT_FALSE(b->GetEnabled());
  b->Click();
  EXPECT_EQ(executed, 1);
  // The check mark follows the action; an entry with a caption of its own keeps it.
  b->OwnCaption = true;
  // From here the action's new caption reaches only a, while the check mark still reaches both
  // entries.
  b->SetCaption("別名");
  action->SetChecked(true);
  action->SetCaption("保存");
  EXPECT_TRUE(a->GetChecked());
  EXPECT_TRUE(b->GetChecked());
  EXPECT_EQ(a->GetCaption(), "保存");
  EXPECT_EQ(b->GetCaption(), "別名");
  // Freeing the action clears the link in its entries, so the click below finds no action and the
  // count stays at 1.
  action->Free();
  EXPECT_EQ(a->GetAction(), nullptr);
  a->Click();
  EXPECT_EQ(executed, 1);
}

TEST(MenusTest, AKeyRunsTheEnabledActionWithThatShortCut) {
  TActionList list;
  int runs = 0;
  TAction* save = list.Add("保存", "");
  save->ShortCut = scCtrl | 'S';
  save->OnExecute = [&runs](TObject*) { ++runs; };
  bool allowed = false;
  // The update handler runs during the key lookup, before the enabled state is tested, so changing
  // allowed is enough to switch the action on for the next key press.
  save->OnUpdate = [&allowed](TObject* Sender) { static_cast<TAction*>(Sender)->SetEnabled(allowed); };
  // The key is the action's even while it is off; it runs once its update allows it.
  EXPECT_TRUE(list.IsShortCut('S', TShiftState{ssCtrl}));
  EXPECT_EQ(runs, 0);
  allowed = true;
  EXPECT_TRUE(list.IsShortCut('S', TShiftState{ssCtrl}));
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(list.IsShortCut('S', TShiftState()));
  // The modifiers must match exactly: an additional Shift makes it another key, just as a missing
  // Ctrl does.
  EXPECT_FALSE(list.IsShortCut('S', TShiftState{ssCtrl, ssShift}));
  EXPECT_EQ(ShortCut(VK_F1, TShiftState{ssShift, ssAlt}), scShift | scAlt | VK_F1);
}

TEST(MenusTest, MisplacedEntriesAreRefused) {
  TOwned<TMenuItem> menu(New<TMenuItem>());
  TOwned<TMenuItem> other(New<TMenuItem>());
  TMenuItem* item = AddEntry(menu.get(), "a");
  // An entry has one parent at a time; it would have to be removed from menu before other could
  // take it.
  EXPECT_THROW(other->Add(item), EMenuError);
  EXPECT_THROW(menu->GetItem(1), EMenuError);
  TOwned<TMenuItem> loose(New<TMenuItem>());
  // With one entry in the menu, position 3 lies past the end. The refused entry still belongs to
  // loose, and the count below shows that the menu did not change.
  EXPECT_THROW(menu->Insert(3, loose.get()), EMenuError);
  EXPECT_EQ(menu->GetCount(), 1);
}

TEST(MenusTest, AcceleratorsAreMadeDistinct) {
  struct TCase {
    const char* Name;
    std::vector<std::string> Before;
    std::vector<std::string> After;
  };
  // A key already taken moves to the next free letter, as in "O&ptions", or is dropped when none
  // is left, as for "&A". Keys set by hand go before those handed out: "&Run" holds R, so the
  // earlier "R&&D" gets D. The second byte of ア is the code of the letter A, so a search byte by
  // byte would put the mark inside the character.
  const std::vector<TCase> cases = {
      {"duplicate key", {"&Open", "&Options"}, {"&Open", "O&ptions"}},
      {"keyless entries", {"Save", "Save as"}, {"&Save", "S&ave as"}},
      {"letter case does not matter", {"&a", "&A"}, {"&a", "A"}},
      {"double-byte characters are not split", {"アA", "アイ"}, {"ア&A", "アイ"}},
      {"shown ampersands are no keys", {"R&&D", "&Run"}, {"R&&&D", "&Run"}},
      {"lines are left alone", {"-", "-"}, {"-", "-"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TOwned<TMenuItem> menu(New<TMenuItem>());
    for (const std::string& s : c.Before) AddEntry(menu.get(), s);
    menu->RethinkHotkeys();
    std::vector<std::string> after;
    for (int32_t i = 0; i < menu->GetCount(); ++i) after.push_back(menu->GetItem(i)->GetCaption());
    EXPECT_EQ(after, c.After);
  }
}
