// The help pages of data/Help: every link the program makes leads to a page and to a section that
// tells what the setting does, and every link and anchor of the pages themselves holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/view/BaseStyles.h"
#include "app/tests/ControlHosts.h"
#include "platform/system/Cp932.h"
#include "foundation/model/Files.h"
#include "app/sidebars/ScheduleEditFrames.h"
#include "app/sidebars/ScheduleStyleFrames.h"
#include "app/sidebars/ScheduleStyleValues.h"
#include "styleview/options/ScheduleStyles.h"
#include "app/dialogs/VelmoraOptionDialogs.h"
#include "app/editors/DateSetEditors.h"
#include "app/editors/TimeSetEditors.h"

namespace {

const std::string HelpFolder = std::string(VELMORA_DATA_DIR) + "/Help/";
const std::string HelpIndex = HelpFolder + "index.html";

std::string PercentDecoded(const std::string& Text) {
  std::string out;
  for (size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == '%' && i + 2 < Text.size()) {
      out += static_cast<char>(std::stoi(Text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += Text[i];
    }
  }
  return out;
}

std::string FileText(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A caption of the program (code page 932) as the pages write it: UTF-8, HTML-escaped.
std::string Html(const std::string& Caption) {
  std::string out;
  for (char c : Cp932ToUtf8(Caption)) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// A caption without its accelerator "(&X)" and its closing colon.
std::string Bare(std::string Caption) {
  if (!Caption.empty() && Caption.back() == ':') Caption.pop_back();
  const size_t open = Caption.rfind("(&");
  if (open != std::string::npos && Caption.back() == ')') Caption.erase(open);
  return Caption;
}

// The section of a page with the anchor Id: from its opening to its "</section>"; empty when the
// page has none.
std::string Section(const std::string& Page, const std::string& Id) {
  const size_t at = Page.find("<section id=\"" + Id + "\">");
  if (at == std::string::npos) return "";
  const size_t end = Page.find("</section>", at);
  return Page.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// Of a section shared by several part kinds, the part that tells of one kind; the whole section
// when it has no such parts.
std::string KindPart(const std::string& Section, const std::string& KindCaption) {
  const size_t at = Section.find("<h4>" + KindCaption + "</h4>");
  if (at == std::string::npos) return Section.find("<h4>") == std::string::npos ? Section : "";
  const size_t next = Section.find("<h4>", at + 4);
  return Section.substr(at, next == std::string::npos ? std::string::npos : next - at);
}

// The pages are UTF-8; the literals here are code page 932 like every literal of the program.
// Empty when Section has a heading naming Caption and Part (the section, or its part about one
// part kind) a sentence of its own that says what the setting does; else what is missing.
std::string Explained(const std::string& Section, const std::string& Part, const std::string& Caption) {
  if (Section.empty()) return "no section";
  std::smatch m;
  if (!std::regex_search(Section, m, std::regex("<h3>([^<]*)</h3>"))) return "no heading";
  // The captions of a section that several part kinds share stand in one heading, parted by "／".
  const std::string slash = Cp932ToUtf8("／");
  bool named = false;
  for (std::string rest = m[1].str(); !named;) {
    const size_t at = rest.find(slash);
    named = rest.substr(0, at) == Caption;
    if (at == std::string::npos) break;
    rest = rest.substr(at + slash.size());
  }
  if (!named) return "heading \"" + m[1].str() + "\" does not name \"" + Caption + "\"";
  if (Part.empty()) return "no part for this kind";
  if (!std::regex_search(Part, m, std::regex("<p class=\"what\">([^<]+)"))) return "no sentence telling what it does";
  const std::string sentence = m[1].str();
  // What the value table alone could say: the caption, or its choices or range.
  for (const char* stock : {"を次から選びます", "を一覧から選びます", "を数値で指定します", "を文字で入力します",
                            "の表示を設定します", "選択肢：", "範囲："})
    if (sentence.find(Cp932ToUtf8(stock)) != std::string::npos) return "only the restatement: " + sentence;
  if (sentence == Caption || sentence == Caption + "。") return "only the caption";
  return "";
}

// The page and section a help link of the program leads to: empty when the page exists and has
// the anchor; else what is missing. Page and Id receive the page's text and the anchor.
std::string Missing(const std::string& Topic, const std::string& Anchor, std::string* Page = nullptr,
                    std::string* Id = nullptr) {
  const std::string url = HelpTopicTarget(HelpIndex, Topic, Anchor);
  const std::string prefix = "file://";
  if (url.compare(0, prefix.size(), prefix) != 0) return "not a file link: " + url;
  const size_t hash = url.find('#');
  const std::string path = PercentDecoded(url.substr(prefix.size(), hash - prefix.size()));
  const std::string page = FileText(path);
  if (page.empty()) return "no page " + path;
  if (Page) *Page = page;
  if (hash == std::string::npos) return "";
  const std::string id = PercentDecoded(url.substr(hash + 1));
  if (Id) *Id = id;
  if (!id.empty() && page.find("id=\"" + id + "\"") == std::string::npos) return "no anchor " + id + " in " + path;
  return "";
}

std::vector<std::string> HelpPages() {
  std::vector<std::string> pages;
  for (const auto& entry : std::filesystem::directory_iterator(HelpFolder))
    if (entry.path().extension() == ".html") pages.push_back(entry.path().filename().string());
  return pages;
}

std::vector<std::string> Matches(const std::string& Text, const std::regex& Pattern) {
  std::vector<std::string> found;
  for (std::sregex_iterator i(Text.begin(), Text.end(), Pattern), end; i != end; ++i) found.push_back((*i)[1].str());
  return found;
}

}  // namespace

// A style with one part of every kind: each value of the settings tree (the page values, the
// style's own and every part's) opens a section of its page that tells what it does.
TEST(HelpPages, EveryStyleValueOpensASectionThatTellsWhatItDoes) {
  TControlHost host{220, 700};
  auto* frame = host.Add<TScheduleStyleFrame>();
  frame->Show();
  TOwned<TScheduleStyle> style(New<TScheduleStyle>());
  for (int32_t kind = 0; kind < PartKindCount; ++kind)
    style->GetLayoutOptionList()->Add(style->GetOptionClass(kind))->SetLayoutKind(kind);
  frame->SetStyle(style.get());

  ASSERT_EQ(frame->TreeView->TopLevelCount(), 2 + PartKindCount);
  int32_t values = 0;
  for (int32_t g = 0; g < frame->TreeView->TopLevelCount(); ++g) {
    TTreeNode* group = frame->TreeView->TopLevel(g);
    const std::string kind = g >= 2 ? Html(style->GetLayoutKindNames()[static_cast<size_t>(g - 2)]) : "";
    for (int32_t i = 0; i < group->GetCount(); ++i) {
      TTreeNode* node = group->GetItem(i);
      frame->TreeView->SetSelected(node);
      std::string topic, anchor, page, id;
      frame->GetHelpTopic(topic);
      frame->GetHelpAnchor(node, anchor);
      const std::string where = group->GetText() + " / " + node->GetText() + " #" + anchor;
      EXPECT_EQ(topic, g >= 2 ? "stylecustbar.html" : "style.html") << where;
      ASSERT_FALSE(anchor.empty()) << where;
      ASSERT_EQ(Missing(topic, "#" + anchor, &page, &id), "") << where;
      const std::string section = Section(page, id);
      const std::string part = kind.empty() || i < 3 ? section : KindPart(section, kind);
      EXPECT_EQ(Explained(section, part, Html(node->GetText())), "") << where;
      ++values;
    }
  }
  int32_t expected = 0;
  for (int32_t id = 0; id < BaseStyleValueIDCount; ++id) expected += BaseStyleValueInfo(id).GP >= 0;
  expected += 2;  // the background picture and colour of the whole page
  for (int32_t kind = 0; kind < PartKindCount; ++kind) expected += 3 + PartValueRowCount(kind);
  EXPECT_EQ(values, expected);

  // A group opens the top of its page, where its sections are listed.
  std::string topic, anchor;
  frame->TreeView->SetSelected(frame->TreeView->TopLevel(0));
  frame->GetHelpTopic(topic);
  frame->GetHelpAnchor(frame->TreeView->TopLevel(0), anchor);
  EXPECT_EQ(topic + "#" + anchor, "style.html#");
}

// Every setting of the option dialog, found on its pages as the person sees it, has its section.
TEST(HelpPages, EveryOptionSettingHasASectionThatTellsWhatItDoes) {
  EnsureQtApp();
  TOwned<TVelmoraOptionDialog> dialog(New<TVelmoraOptionDialog>());
  const std::string page = FileText(HelpFolder + "option.html");
  ASSERT_FALSE(page.empty());
  const std::vector<std::string> ids = Matches(page, std::regex("<section id=\"([^\"]+)\">"));
  int32_t settings = 0;
  TPageControl* pages = dialog->GetPageControl();
  for (int32_t p = 0; p < pages->PageCount(); ++p) {
    TTabSheet* sheet = pages->Page(p);
    EXPECT_NE(page.find("\">" + Html(sheet->GetCaption()) + "</h2>"), std::string::npos) << sheet->GetCaption();
    for (int32_t c = 0; c < sheet->ControlCount(); ++c) {
      TControl* control = sheet->GetControl(c);
      const std::string caption = control->GetCaption();
      // Check boxes, and the labels that name a box beside them.
      const bool setting = dynamic_cast<TCheckBox*>(control) || (dynamic_cast<TLabel*>(control) && caption.ends_with(":"));
      if (!setting) continue;
      ++settings;
      const std::string name = Html(Bare(caption));
      std::string found = "no section";
      for (const std::string& id : ids) {
        const std::string section = Section(page, id);
        if (section.find("<h3>" + name + "</h3>") == std::string::npos) continue;
        found = Explained(section, section, name);
      }
      EXPECT_EQ(found, "") << caption;
    }
  }
  EXPECT_EQ(settings, 10);
}

TEST(HelpPages, EveryItemEditorKeyFindsItsPlace) {
  for (const char* key : ScheduleEditHelpKeys) EXPECT_EQ(Missing("editbar.html", std::string("#") + key), "") << key;
}

// The entries of the item editor's "予告" page say what their dialogs do, in the words the dialogs
// show: the time list's add opens the time dialog on a clock time, and a notice some minutes
// before the item's time is a negative minute under "相対指定"; the date list's add starts at the
// item's first day less seven days.
TEST(HelpPages, TheNoticeEntriesTellWhatTheirDialogsMake) {
  EnsureQtApp();
  const std::string page = FileText(HelpFolder + "editbar.html");
  ASSERT_FALSE(page.empty());

  TOwned<TTimeSetDialog> times(New<TTimeSetDialog>());
  times->SetStartOnly(true);
  times->SetUseRelative(true);
  times->NewTimeSet();
  TComboBox* form = times->StartTimePartsFrame->ComboBoxAmPm;
  ASSERT_EQ(form->ItemCount(), 4);
  const std::string timeSection = Section(page, "disptime");
  for (const std::string& word : {times->GetCaption(), form->Item(0), form->Item(3), Bare(times->CheckBoxAlarm->GetCaption())})
    EXPECT_NE(timeSection.find(Html(word)), std::string::npos) << word;
  // The clock time the dialog opens on, and the minutes before that make five minutes before.
  EXPECT_EQ(form->GetText(), form->Item(0));
  EXPECT_EQ(times->StartTimePartsFrame->UpdownNumberEditMinute->GetValue(), 0);
  EXPECT_NE(timeSection.find(Html("-5")), std::string::npos);
  EXPECT_EQ(timeSection.find(Html("何分前から知らせるかを一覧に加えます")), std::string::npos);

  TOwned<TDateSetDialog> dates(New<TDateSetDialog>());
  dates->SetEditMode(dmNoticeDates);
  dates->SetNoticePreset();
  TDatePartsFrame* parts = dates->DateSetFrame->DatePartsFrame;
  const std::string dateSection = Section(page, "dispdate");
  for (const std::string& word : {dates->GetCaption(), parts->ComboBoxDay->GetText(),
                                  dates->DateSetFrame->ComboBoxEndDateKind->Item(1)})
    EXPECT_NE(dateSection.find(Html(word)), std::string::npos) << word;
  EXPECT_EQ(parts->UpdownNumberEditDayIcmt->GetValue(), -7);
  EXPECT_NE(dateSection.find(Html("-7")), std::string::npos);
}

// The row of a part's font and colours reads alike in every kind, so its help section and the
// index name it as the sidebar does.
TEST(HelpPages, EveryPartsFontRowReadsFontAndColour) {
  for (int32_t kind = 0; kind < PartKindCount; ++kind)
    for (int32_t id = FirstKindValueID; id < FirstKindValueID + PartValueRowCount(kind); ++id)
      if (const RPartValueRow* row = PartValueRow(kind, id); row && std::string(row->Key) == "View")
        EXPECT_EQ(row->Info.NM, "フォントと色") << kind;
  for (const std::string& name : HelpPages())
    EXPECT_EQ(FileText(HelpFolder + name).find(Cp932ToUtf8("フォトと色")), std::string::npos) << name;
}

// Every link of every page leads to a page of the folder and to an anchor in it; no anchor is
// given twice; the index lists every page and every section of it, and every page leads back.
TEST(HelpPages, EveryLinkAndAnchorOfThePagesHolds) {
  const std::regex href("href=\"([^\"]*)\"");
  const std::regex anchorId("id=\"([^\"]*)\"");
  std::map<std::string, std::set<std::string>> anchors;
  std::map<std::string, std::vector<std::string>> links;
  for (const std::string& name : HelpPages()) {
    const std::string text = FileText(HelpFolder + name);
    anchors[name];
    for (const std::string& id : Matches(text, anchorId)) EXPECT_TRUE(anchors[name].insert(id).second) << name << "#" << id;
    links[name] = Matches(text, href);
  }
  ASSERT_TRUE(anchors.count("index.html"));
  std::set<std::string> fromIndex;
  for (const auto& [name, targets] : links) {
    if (name != "index.html") {
      EXPECT_NE(std::find(targets.begin(), targets.end(), "index.html"), targets.end()) << name << " leads not back";
    }
    for (const std::string& target : targets) {
      const size_t hash = target.find('#');
      const std::string file = hash == 0 ? name : target.substr(0, hash);
      ASSERT_TRUE(anchors.count(file)) << name << ": " << target;
      if (hash != std::string::npos) {
        EXPECT_TRUE(anchors[file].count(target.substr(hash + 1))) << name << ": " << target;
      }
      if (name == "index.html") fromIndex.insert(target);
    }
  }
  for (const auto& [name, ids] : anchors) {
    if (name == "index.html") continue;
    EXPECT_TRUE(fromIndex.count(name)) << name << " is not in the index";
    for (const std::string& id : Matches(FileText(HelpFolder + name), std::regex("<section id=\"([^\"]+)\">")))
      EXPECT_TRUE(fromIndex.count(name + "#" + id)) << name << "#" << id << " is not in the index";
  }
}
