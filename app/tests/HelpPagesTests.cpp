// Every help link the sidebars can make leads to a page of data/Help and to a place in it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ControlHosts.h"
#include "Files.h"
#include "ScheduleEditFrames.h"
#include "ScheduleStyleFrames.h"
#include "ScheduleStyleValues.h"
#include "ScheduleStyles.h"

namespace {

const std::string HelpIndex = std::string(VELMORA_DATA_DIR) + "/Help/index.html";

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

// Empty when the link's page exists and holds its anchor; else what is missing.
std::string Missing(const std::string& Topic, const std::string& Anchor) {
  const std::string url = HelpTopicTarget(HelpIndex, Topic, Anchor);
  const std::string prefix = "file://";
  if (url.compare(0, prefix.size(), prefix) != 0) return "not a file link: " + url;
  const size_t hash = url.find('#');
  const std::string path = PercentDecoded(url.substr(prefix.size(), hash - prefix.size()));
  const std::string page = FileText(path);
  if (page.empty()) return "no page " + path;
  if (hash == std::string::npos) return "";
  const std::string id = PercentDecoded(url.substr(hash + 1));
  if (page.find("id=\"" + id + "\"") == std::string::npos) return "no anchor " + id + " in " + path;
  return "";
}

}  // namespace

// A style with one part of every kind: each value node of the settings tree links to its place.
TEST(HelpPages, EveryStyleValueLinkFindsItsPageAndAnchor) {
  TControlHost host{220, 700};
  auto* frame = host.Add<TScheduleStyleFrame>();
  frame->Show();
  TOwned<TScheduleStyle> style(New<TScheduleStyle>());
  for (int32_t kind = 0; kind < PartKindCount; ++kind)
    style->GetLayoutOptionList()->Add(style->GetOptionClass(kind))->SetLayoutKind(kind);
  frame->SetStyle(style.get());

  std::string topic;
  frame->GetHelpTopic(topic);
  ASSERT_EQ(frame->TreeView->TopLevelCount(), 2 + PartKindCount);
  int32_t anchors = 0;
  for (int32_t g = 0; g < frame->TreeView->TopLevelCount(); ++g) {
    TTreeNode* group = frame->TreeView->TopLevel(g);
    for (int32_t i = 0; i < group->GetCount(); ++i) {
      std::string anchor;
      frame->GetHelpAnchor(group->GetItem(i), anchor);
      anchors += !anchor.empty();
      EXPECT_EQ(Missing(topic, "#" + anchor), "") << group->GetText() << " / " << group->GetItem(i)->GetText();
    }
  }
  // Every part value has an anchor of its own: three common ones for each part and its kind's rows.
  int32_t partValues = 0;
  for (int32_t kind = 0; kind < PartKindCount; ++kind) partValues += 3 + PartValueRowCount(kind);
  EXPECT_EQ(anchors, partValues);
}

TEST(HelpPages, EveryItemEditorKeyFindsItsPlace) {
  for (const char* key : ScheduleEditHelpKeys) EXPECT_EQ(Missing("editbar.html", std::string("#") + key), "") << key;
  EXPECT_EQ(Missing("style.html", "#"), "");
}
