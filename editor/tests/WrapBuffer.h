// Test buffers that wrap at 20 half-width cells on a measuring canvas.
#pragma once

#include "editor/EditLists.h"

inline void ConfigureWrap(TEditList& List, TCanvas* Canvas) {
  List.FCanvas = Canvas;
  List.FMaxWidth = 1000;
  List.FWrapCount = 20;
  TEditorStyle* s = List.GetStyle();
  s->FColumnCountAuto = false;
  s->FColumnCount = 20;
  s->FTailHang = false;
}

// The buffer holding Paragraphs, laid out.
inline void SetParagraphs(TEditList& List, const std::vector<std::string>& Paragraphs) {
  List.Clear();
  for (const std::string& p : Paragraphs) List.Add(p);
  List.Reformat();
}
