// An editor view of a chosen size on a shown window, its style set up by the test.
#pragma once

#include <string>
#include <vector>

#include "editor/EditorViews.h"
#include "testsupport/TestSupport.h"

// Shows or hides the part of the editor that ValueID names.
inline void Show(TEditorStyle* Style, int32_t ValueID, bool Shown) { Style->Info(ValueID)->SetStatus(Shown ? 1 : 0); }

struct TEditorHost {
  TEditorHost(int32_t Width, int32_t Height) {
    EnsureQtApp();
    Host.reset(New<TWinControl>(nullptr));
    Host->SetBounds(0, 0, Width, Height);
    Host->Show();
    View = New<TEditorView>(Host.get());
    View->SetParent(Host.get());
    View->SetBounds(0, 0, Width, Height);
  }
  TEditorStyle* Style() const { return View->EditorStyle(); }
  // Lines of Cells half-width cells whatever the window's size.
  void FixedColumns(int32_t Cells) const {
    Style()->FColumnCountAuto = false;
    Style()->FColumnCount = Cells;
    Relayout();
  }
  // Lays the view out again after the test changed plain style values.
  void Relayout() const { View->StyleChange(nullptr, -1); }
  void SetText(const std::vector<std::string>& Paragraphs) const {
    TEditList* lines = View->GetLines();
    lines->Clear();
    for (const std::string& p : Paragraphs) lines->Add(p);
    View->DocumentReset(nullptr);
  }

  TOwned<TWinControl> Host;
  TEditorView* View = nullptr;
};
