#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/system/Cp932.h"
#include "plugins/tests/PluginTestSupport.h"
#include "foundation/model/ScheduleItems.h"
#include "foundation/model/ScheduleLists.h"
#include "plugins/birthday/VelmoraAddBirthdayMains.h"

namespace fs = std::filesystem;

namespace {

// Every icon name that the shipped books and templates carry, and that the plug-ins write, names
// a picture of the default data's Icon/: an item the user makes from them never shows no icon.
TEST(DefaultIcons, EveryIconNameTheDefaultDataAndPluginsWriteIsShipped) {
  EnsureQtApp();
  const fs::path source = fs::path(VELMORA_DATA_DIR) / "Source";
  std::set<std::string> names{BirthdayIcon};
  int books = 0;
  for (const auto& e : fs::directory_iterator(source)) {
    if (e.path().extension() != ".vld") continue;
    ++books;
    TOwned<TScheduleLists> lists(New<TScheduleLists>());
    lists->SetPath(SystemFileName(source.string()) + "/");
    ASSERT_TRUE(lists->OpenFile(SystemFileName(e.path().filename().string()), false, ""));
    TScheduleList* book = lists->GetList(0);
    if (TScheduleItem* header = book->FileProperty(); header && !header->IconFileName().empty())
      names.insert(header->IconFileName());
    for (int32_t i = 0; i < book->GetCount(); ++i)
      if (!book->Items(i)->IconFileName().empty()) names.insert(book->Items(i)->IconFileName());
  }
  EXPECT_GT(books, 0);
  // The templates' icons and the birthday plug-in's are among them.
  EXPECT_GE(names.size(), 4u);
  const std::string icons = SystemFileName((source / "Icon").string()) + "/";
  for (const std::string& name : names) EXPECT_TRUE(fs::is_regular_file(NativeFileName(icons + name))) << Cp932ToUtf8(name);
}

}  // namespace
