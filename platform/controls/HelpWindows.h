// The program's own help window: the shipped HTML pages in a text browser, for a desktop whose
// opener cannot show them. One window serves every page; links between the pages and to places in
// them are followed in it.
#pragma once

#include <memory>
#include <string>

#include "platform/system/Classes.h"

class QTextBrowser;

class THelpWindow : public TObject {
public:
  THelpWindow();
  ~THelpWindow() override;

  // Shows the page Path (a native path) at the place Fragment (empty: its top) and brings the
  // window to the front.
  void ShowPage(const std::string& Path, const std::string& Fragment);
  // The window's caption: the application's title followed by "ヘルプ".
  static std::string Caption();
  QTextBrowser* Browser() const { return FBrowser.get(); }

private:
  std::unique_ptr<QTextBrowser> FBrowser;
};

// The help window, made on first use and freed with the application's objects.
THelpWindow* GetHelpWindow();
// The help window when it was made, else null.
THelpWindow* ExistingHelpWindow();
