// Test items holding one text value: the text form is the value, the display name "<value>".
#pragma once

#include <string>

#include "foundation/model/DataLists.h"

template <class Base>
class TValueItemOf : public Base {
public:
  using Base::Base;
  std::string GetText() override { return FValue; }
  std::string GetDisplayName() override { return "<" + FValue + ">"; }
  void SetValue(const std::string& V) {
    if (V == FValue) return;
    this->Changing(0);
    FValue = V;
    this->Changed(0);
  }

protected:
  void ReadText(const std::string& S) override { SetValue(S); }
  void AssignData(TDataItem* Source) override {
    Base::AssignData(Source);
    SetValue(Source->GetText());
  }

private:
  std::string FValue;
};

using TValueItem = TValueItemOf<TDataItem>;
