// Tests with an application object and a settings folder of their own.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/controls/Applications.h"
#include "testsupport/TestSupport.h"
#include "app/options/VelmoraOptions.h"

class AppFixture : public testing::Test {
protected:
  AppFixture() {
    EnsureQtApp();
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    FHadConfig = saved != nullptr;
    if (saved) FSavedConfig = saved;
    setenv("XDG_CONFIG_HOME", FConfig.Path().c_str(), 1);
    App.reset(New<TApplication>());
  }
  ~AppFixture() override {
    Option.reset();
    App.reset();
    if (FHadConfig) setenv("XDG_CONFIG_HOME", FSavedConfig.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
  }
  // New options in place of the test's earlier ones (which write their file as they go).
  TVelmoraOption* MakeOption() {
    Option.reset(New<TVelmoraOption>());
    return Option.get();
  }

  TTempDir FConfig;
  TOwned<TApplication> App;
  TOwned<TVelmoraOption> Option;

private:
  std::string FSavedConfig;
  bool FHadConfig = false;
};
