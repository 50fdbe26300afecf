// The program's own help window.
#include <gtest/gtest.h>

#include <QTextBrowser>
#include <filesystem>
#include <fstream>

#include "platform/controls/HelpWindows.h"
#include "testsupport/TestSupport.h"

// Esc closes the help window as it closes the program's dialogs; another key leaves it open.
TEST(HelpWindow, EscClosesIt) {
  EnsureQtApp();
  const std::filesystem::path page = std::filesystem::temp_directory_path() / "help.html";
  std::ofstream(page) << "<html><body><p>help</p></body></html>";
  THelpWindow window;
  window.ShowPage(page.string(), "");
  QTextBrowser* browser = window.Browser();
  ASSERT_TRUE(browser->isVisible());
  DesktopKey(browser, Qt::Key_Down);
  EXPECT_TRUE(browser->isVisible());
  DesktopKey(browser, Qt::Key_Escape);
  EXPECT_FALSE(browser->isVisible());
  std::filesystem::remove(page);
}
