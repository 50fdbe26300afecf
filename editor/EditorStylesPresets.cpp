// The 30 built-in editor styles.
#include <array>

#include "EditorStyles.h"
#include "Fonts.h"

namespace {

constexpr int32_t HeaderID = 32;
constexpr int32_t FooterID = 33;
constexpr int32_t PaperDivideLineID = 34;

const std::array<std::string, EditorPresetCount> PresetNames = {
    "標準スタイル", "Ａ４縦（横書き）", "大学ノート", "黒板", "原稿用紙", "原稿用紙印刷", "シナリオ", "シナリオ印刷",
    "台本", "台本印刷", "英文", "読書", "背景画像付き", "青空文庫入力校正", "シンプル", "Ａ４横（横書き二段組）",
    "Ａ４縦（縦書き三段組）", "袋とじ（横書き）", "袋とじ（縦書き）", "便箋（横書き）", "便箋（縦書き）",
    "台本印刷（Ａ４袋とじ）", "台本印刷（Ａ４４分割）", "Ａ４縦４分割", "白紙", "旧標準スタイル", "キッズ", "メモ",
    "メール本文", "TALVERO"};

// Settings of the built-in styles, written as the styles list them.
class TPresetBuilder {
public:
  explicit TPresetBuilder(TEditorStyle& Style) : S(Style) {}

  TViewInfo* V(int32_t ID) const { return S.GetViewInfoByID(ID); }
  void Margins(double L, double T, double R, double B) {
    S.SetMarginLeft(L);
    S.SetMarginTop(T);
    S.SetMarginRight(R);
    S.SetMarginBottom(B);
  }
  // All values: text, back and decoration colours (clDefault: that colour is not set).
  void Colors(TColor Text, TColor Back, TColor Deco = clDefault) {
    if (Text != clDefault) S.SetColorAll(0, Text);
    if (Back != clDefault) S.SetColorAll(1, Back);
    if (Deco != clDefault) S.SetColorAll(2, Deco);
  }
  void Status(std::initializer_list<int32_t> IDs, int32_t Value) {
    for (int32_t id : IDs) V(id)->SetStatus(Value);
  }
  void DecoColor(std::initializer_list<int32_t> IDs, TColor Color) {
    for (int32_t id : IDs) V(id)->SetDecorateColor(Color);
  }
  // Text and decoration colour alike.
  void TextAndDeco(int32_t ID, TColor Color) {
    V(ID)->SetTextColor(Color);
    V(ID)->SetDecorateColor(Color);
  }
  TColor NormalText() const { return V(eiNormal)->GetTextColor(); }
  TColor NormalBack() const { return V(eiNormal)->GetBackColor(); }
  // The ruled lines and line numbers of the print-oriented script styles, from GapLine on.
  void ScriptPrintLines(double Width) {
    V(eiGapLine)->SetStatus(1);
    V(eiGapLine)->SetLineWidth(Width);
    V(eiLineInfo)->SetStatus(1);
    V(eiLineInfo)->SetFontName("ＭＳ 明朝");
    Status({eiShootedLineInfo, eiDontShootLineInfo}, 1);
    V(eiShootedLineInfo)->SetBackColor(0x6666FF);
    V(eiDontShootLineInfo)->SetTextColor(NormalBack());
    V(eiDontShootLineInfo)->SetBackColor(0x666666);
    V(eiLineInfoTailLine)->SetStatus(1);
    V(eiLineInfoTailLine)->SetLineWidth(Width);
    V(eiLineInfoTailLine)->SetDecorateColor(V(eiGapLine)->GetDecorateColor());
    V(eiVerticalRow)->SetStatus(1);
    V(eiVerticalRow)->SetFontName("ＭＳ 明朝");
  }
  // The header's font and the size of header and footer of the script-print styles.
  void HeaderFooterFont(double Size) {
    V(HeaderID)->SetFontName("ＭＳ Ｐ明朝");
    V(HeaderID)->SetFontSize(Size);
    V(FooterID)->SetFontSize(Size);
  }
  // The script-page keys shared by styles 8, 9, 21 and 22.
  void ScriptKeys(int32_t LineInfoStyle) {
    S.FVertical = true;
    S.FLineInfoVerticalRow = true;
    S.FSerifuNameRestore = true;
    S.FColumnCountAuto = false;
    S.FColumnCount = 58;
    S.FLineCountInPage = 17;
    S.FViewIndent = 2;
    S.FLineInfoStyle = LineInfoStyle;
    S.FGapLineStyle = 2;
    S.FSerifuIndentCount = 8;
    S.FTogakiIndentCount = 12;
  }

  TEditorStyle& S;
};

}  // namespace

const std::string& TEditorStyle::PresetName(int32_t Index) {
  static const std::string none;
  return Index >= 0 && Index < EditorPresetCount ? PresetNames[Index] : none;
}

void TEditorStyle::ApplyPreset(int32_t Index, bool NameOnly) {
  if (Index >= 0 && Index < EditorPresetCount) {
    SetName(PresetNames[Index]);
    if (NameOnly) return;
    ApplyPresetValues(Index);
  }
  if (FPaperVisible) SetPaperTileVertical(FOrientation);
}

void TEditorStyle::PrintBase() {
  SetPaperVisible(true);
  SetPageRoll(true);
  SetLineSpace(2.5);
  SetTextLeftMargin(0);
  for (int32_t id = EditorFirstViewInfoID; id <= EditorLastValueID; ++id) {
    TViewInfo* v = Info(id);
    const bool shown = id == eiNormal || id == eiKeyWord || id == eiConnectKeisen;
    v->SetStatus(shown ? 1 : id == eiSelect || id == eiFind ? 2 : 0);
    if (id == eiFind) continue;
    if (v->GetLineWidth() >= 0) v->SetLineWidth(v->GetLineWidth() * 0.3);
    if (v->GetTextColor() != clDefault) v->SetTextColor(0x000000);
    if (v->GetDecorateColor() != clDefault) v->SetDecorateColor(0x000000);
  }
  SetColorAll(1, 0xFFFFFF);
  Info(eiFind)->SetLineWidth(1);
}

void TEditorStyle::ApplyPresetValues(int32_t Index) {
  TPresetBuilder b(*this);
  const auto V = [&b](int32_t ID) { return b.V(ID); };
  switch (Index) {
    case 1:
      PrintBase();
      break;
    case 2:
      FProportionalFont = true;
      FBigCaret = true;
      FLineSpace = 12;
      FTextLeftMargin = 8;
      V(eiCaret)->SetStatus(2);
      if (AppFont) SetFont(AppFont);
      b.Colors(clDefault, 0xFFFFFF);
      V(eiLineInfo)->SetStatus(0);
      V(eiLineInfo)->SetTextColor(0x000000);
      V(eiHeading)->SetTextColor(0x000000);
      V(eiGapLine)->SetStatus(1);
      V(eiGapLine)->SetDecorateColor(0xEBD7A9);
      b.Status({eiUnfilled, eiCaretLine}, 0);
      b.DecoColor({eiReturn, eiTab, eiEof}, 0x997755);
      break;
    case 3:
      V(eiCaret)->SetStatus(2);
      for (int32_t id = eiNormal; id <= eiMarkLineInfo; ++id) V(id)->SetFontSize(14);
      b.Colors(0xF6FFFC, 0x335540);
      V(eiConnectKeisen)->SetDecorateColor(b.NormalText());
      b.TextAndDeco(eiMail, 0x99FF99);
      b.TextAndDeco(eiUrl, 0xFF9999);
      FTextLeftMargin = 20;
      V(eiLineInfo)->SetStatus(0);
      V(eiCaretLine)->SetDecorate(1);
      V(eiCaretLine)->SetDecorateColor(0x7799CC);
      V(eiUnfilled)->SetStatus(0);
      V(eiCaret)->SetDecorateColor(0x6688DD);
      break;
    case 4:
      SetOrientation(true);
      b.Margins(25, 20, 25, 20);
      SetHeaderStr("< &p >&b");
      SetFooterStr("");
      FVertical = FFreeCaret = FFontSizeAuto = true;
      FWordWrap = false;
      FColumnCountAuto = false;
      FLineCountInPage = 20;
      FColumnCount = 40;
      FLineSpace = 20;
      FColumnSpace = 2;
      FTextLeftMargin = 12;
      FLineInfoStyle = 2;
      FGapLineStyle = 1;
      SetShownValues({eiNormal, eiSelect, eiFind, eiConnectKeisen, eiGapLine, eiEof});
      SetFontAll("@ＭＳ 明朝", 0);
      b.Colors(0x633F2E, 0xFCFCFF);
      V(eiSelect)->SetBackColor(0x9AE4BF);
      V(eiGapLine)->SetDecorateColor(0x97D8F0);
      V(eiConnectKeisen)->SetDecorateColor(b.NormalText());
      break;
    case 5:
      PrintBase();
      b.Margins(25, 18, 25, 18);
      SetOrientation(true);
      SetHeaderStr("< &p >&b");
      SetFooterStr("");
      V(HeaderID)->SetTextColor(b.NormalText());
      V(FooterID)->SetTextColor(b.NormalText());
      FVertical = FFreeCaret = true;
      FTextLeftMargin = 4;
      FColumnCountAuto = FWordWrap = false;
      FColumnCount = 40;
      FLineSpace = 6;
      FColumnSpace = 1;
      FLineCountInPage = 20;
      FGapLineStyle = 1;
      SetFontAll("@ＭＳ 明朝", 18);
      b.Colors(0x462C20, clDefault);
      V(eiGapLine)->SetStatus(1);
      V(eiGapLine)->SetDecorateColor(0x97D8F0);
      V(eiSelect)->SetBackColor(0x9AE4BF);
      V(eiConnectKeisen)->SetDecorateColor(b.NormalText());
      V(eiConnectKeisen)->SetLineWidth(0.2);
      break;
    case 6:
      SetOrientation(true);
      b.Margins(25, 70, 25, 30);
      FVertical = true;
      FColumnCountAuto = FWordWrap = false;
      FLineCountInPage = 10;
      FColumnCount = 40;
      FLineSpace = 12;
      FLineInfoStyle = 3;
      FViewIndent = 2;
      FExts->SetCommaText("snr");
      SetShownValues({eiNormal, eiSelect, eiFind, eiHeading, eiSerifu, eiUrl, eiMail, eiKeyWord, eiVerticalRow,
                      eiConnectKeisen, eiLineInfo, eiCaretLineInfo, eiMarkLineInfo, eiPageDivideLine,
                      eiColumnTailLine, eiReturn, eiEof});
      SetFontAll("@ＭＳ ゴシック", 14);
      for (int32_t id : {eiLineInfo, eiCaretLineInfo, eiMarkLineInfo}) V(id)->SetFontSize(12);
      b.Colors(clDefault, 0xF8FEFE);
      V(eiHeading)->SetTextColor(0x554422);
      V(eiHeading)->SetBackColor(0xE0DDCF);
      V(eiLineInfo)->SetTextColor(0xE0DDCF);
      V(eiLineInfo)->SetBackColor(0x735335);
      V(eiCaretLineInfo)->SetTextColor(0x735335);
      V(eiCaretLineInfo)->SetBackColor(0xC0FAF7);
      V(eiMarkLineInfo)->SetTextColor(0x735335);
      V(eiMarkLineInfo)->SetBackColor(0xDDCFE0);
      V(eiColumnTailLine)->SetDecorateColor(0xE0DDCF);
      b.DecoColor({eiReturn, eiTab, eiEof}, 0x997755);
      V(PaperDivideLineID)->SetStatus(2);
      V(PaperDivideLineID)->SetDecorateColor(0xE0DDCF);
      break;
    case 7:
      PrintBase();
      SetOrientation(true);
      b.Margins(25, 70, 25, 30);
      FVertical = true;
      FColumnCountAuto = false;
      FLineInfoVerticalRow = true;
      FViewIndent = 2;
      FColumnCount = 40;
      FLineSpace = 3;
      FTextLeftMargin = 5;
      SetFontAll("@ＭＳ 明朝", 0);
      V(eiHeading)->SetStatus(1);
      V(eiHeading)->SetFontName("ＭＳ ゴシック");
      V(eiHeading)->SetFontStyleEx(feNormal);
      V(eiVerticalRow)->SetStatus(1);
      V(eiVerticalRow)->SetFontName("ＭＳ 明朝");
      break;
    case 8:
      SetOrientation(true);
      b.Margins(18, 30, 18, 23);
      b.ScriptKeys(4);
      FHashiraIndentCount = 4;
      FTextLeftMargin = 8;
      SetFontAll("@ＭＳ ゴシック", 0);
      b.Colors(0x443333, 0xFAF4EA, 0xD0C0B0);
      V(eiCaret)->SetStatus(2);
      V(eiCaret)->SetDecorateColor(0x0000FF);
      V(eiCaretLine)->SetStatus(0);
      V(eiHeading)->SetTextColor(b.NormalText());
      V(eiHeading)->SetFontStyleEx(feNormal);
      V(eiGapLine)->SetStatus(1);
      V(eiGapLine)->SetDecorateColor(0x607080);
      V(eiLineInfoTailLine)->SetStatus(1);
      V(eiLineInfoTailLine)->SetLineWidth(0);
      V(eiLineInfoTailLine)->SetDecorateColor(V(eiGapLine)->GetDecorateColor());
      V(eiLineInfo)->SetFontName("ＭＳ 明朝");
      V(eiLineInfo)->SetFontSize(11);
      V(eiLineInfo)->SetTextColor(V(eiGapLine)->GetDecorateColor());
      V(eiMarkLineInfo)->SetBackColor(0xFAE4E0);
      b.Status({eiShootedLineInfo, eiDontShootLineInfo}, 1);
      V(eiShootedLineInfo)->SetTextColor(V(eiGapLine)->GetDecorateColor());
      V(eiShootedLineInfo)->SetBackColor(0x6666FF);
      V(eiDontShootLineInfo)->SetTextColor(b.NormalBack());
      V(eiDontShootLineInfo)->SetBackColor(0x666666);
      V(eiCaretLineInfo)->SetStatus(0);
      V(eiVerticalRow)->SetStatus(1);
      V(eiUnfilled)->SetBackColor(0xC0D0D9);
      V(PaperDivideLineID)->SetStatus(2);
      V(PaperDivideLineID)->SetDecorateColor(V(eiUnfilled)->GetBackColor());
      V(PaperDivideLineID)->SetDecorate(2);
      V(eiConnectKeisen)->SetDecorateColor(b.NormalText());
      break;
    case 9:
      PrintBase();
      SetPaperSize(13);
      SetPageLevelReverse(true);
      b.Margins(16.2, 83, 16.2, 23);
      SetHeaderStr("&h&b&b&F &D版");
      V(HeaderID)->SetFontSize(8);
      b.ScriptKeys(4);
      FBigCaret = true;
      FLineSpace = 4.2;
      FHashiraIndentCount = 4;
      FTextLeftMargin = 4.5;
      SetFontAll("@ＭＳ 明朝", 0);
      V(HeaderID)->SetFontName("ＭＳ Ｐ明朝");
      b.ScriptPrintLines(0.2);
      break;
    case 10:
      FProportionalFont = FWordWrap = true;
      FAntiArius = 2;
      FTextLeftMargin = 8;
      SetFontAll("Times New Roman", 0);
      b.Colors(0x554433, 0xFFEEDD);
      V(eiCaretLine)->SetDecorate(0);
      for (int32_t id : {eiLineInfo, eiCaretLineInfo}) {
        V(id)->SetFontName("Arial");
        V(id)->SetFontStyleEx(feBold);
      }
      V(eiLineInfo)->SetTextColor(0xFFFBF8);
      V(eiLineInfo)->SetBackColor(0x887766);
      V(eiCaretLineInfo)->SetTextColor(0x665588);
      V(eiCaretLineInfo)->SetBackColor(0xEEDDFF);
      V(eiShootedLineInfo)->SetBackColor(0x6666FF);
      V(eiDontShootLineInfo)->SetBackColor(0x666666);
      b.TextAndDeco(eiMail, 0x227722);
      b.TextAndDeco(eiUrl, 0x772222);
      break;
    case 11:
      SetOrientation(true);
      FVertical = true;
      FLineSpace = 16;
      FTextLeftMargin = 16;
      FReadOnly = FWordWrap = true;
      FAntiArius = 4;
      SetShownValues({eiNormal, eiSelect, eiFind, eiHeading, eiSerifu, eiUrl, eiMail, eiKeyWord, eiConnectKeisen,
                      eiRubi, eiBoten, eiFootNote});
      SetFontAll("@ＭＳ 明朝", 0);
      for (int32_t id : {int32_t(eiVerticalRow), HeaderID, FooterID}) V(id)->SetFontName("ＭＳ 明朝");
      b.Colors(0x000000, 0xECFFFE);
      for (int32_t id = eiNormal; id <= eiEof; ++id) {
        if (id <= eiMarkLineInfo) {
          V(id)->SetFontSize(16);
          V(id)->SetFontStyleEx(feBold);
        }
        V(id)->SetDecorate(0);
      }
      V(eiSelect)->SetTextColor(clDefault);
      V(eiConnectKeisen)->SetDecorateColor(b.NormalText());
      V(eiConnectKeisen)->SetDecorate(1);
      V(eiRubi)->SetFontSize(9);
      V(eiRubi)->SetFontStyleEx(feBold);
      V(eiFind)->SetTextColor(V(eiFind)->GetDecorateColor());
      V(eiFind)->SetFontStyleEx(feBold);
      V(eiFootNote)->SetStatus(2);
      V(eiFootNote)->SetFontName("@ＭＳ Ｐゴシック");
      V(eiFootNoteMark)->SetStatus(2);
      V(eiFootNoteMark)->SetFontSize(11);
      V(eiBoten)->SetFontSize(7);
      V(eiBoten)->SetDecorate(1);
      break;
    case 12:
      SetBackBmp("Back.jpg");
      b.Colors(0xFFFFFF, 0x664A42, 0xFFFFFF);
      V(eiCaretLine)->SetTextColor(clDefault);
      V(eiCaretLine)->SetDecorateColor(0xDFC9BD);
      b.TextAndDeco(eiFind, 0x775599);
      b.TextAndDeco(eiHeading, 0x80FFFF);
      b.TextAndDeco(eiUrl, 0xFF8080);
      b.TextAndDeco(eiMail, 0x8CFFC6);
      b.TextAndDeco(eiKeyWord, 0xBFBFFB);
      V(eiLineInfo)->SetTextColor(0x808080);
      V(eiLineInfo)->SetBackColor(0x000000);
      V(eiLineInfo)->SetDecorateColor(0x808080);
      V(eiCaretLineInfo)->SetTextColor(0xFFFFFF);
      V(eiCaretLineInfo)->SetBackColor(0x808080);
      V(eiCaretLineInfo)->SetDecorateColor(0xFFFFFF);
      V(eiMarkLineInfo)->SetBackColor(0x808080);
      V(eiUnfilled)->SetStatus(-1);
      for (int32_t c = 0; c < 3; ++c) V(eiUnfilled)->SetColor(c, 0x000000);
      V(eiCaret)->SetStatus(2);
      V(eiCaret)->SetDecorateColor(0x0000FF);
      break;
    case 13:
      SetOrientation(true);
      FVertical = true;
      FLineSpace = 16;
      FColumnSpace = 3;
      FLineInfoStyle = 2;
      FLineCountInPage = 20;
      FTextLeftMargin = 12;
      FViewIndent = 0;
      FGapLineStyle = 1;
      SetShownValues({eiNormal, eiSelect, eiFind, eiVerticalRow, eiLineInfo, eiCaretLineInfo, eiMarkLineInfo,
                      eiRubi, eiBoten, eiFootNote, eiFootNoteMark, eiGapLine, eiReturn, eiEof});
      SetFontAll("@ＭＳ ゴシック", 16);
      for (int32_t id : {eiCaretLineInfo, eiMarkLineInfo}) V(id)->SetFontSize(11);
      b.Colors(clDefault, 0xF3FAF8);
      for (int32_t id : {eiUrl, eiMail}) V(id)->SetDecorate(0);
      V(eiLineInfo)->SetFontSize(11);
      V(eiLineInfo)->SetBackColor(0x66BFA7);
      V(eiCaretLineInfo)->SetBackColor(0x388772);
      V(eiMarkLineInfo)->SetBackColor(0x5B417C);
      V(eiFootNoteMark)->SetTextColor(0x5577EE);
      V(eiFootNoteMark)->SetFontSize(9);
      V(eiFootNoteMark)->SetFontStyleEx(feBold);
      V(eiFootNote)->SetTextColor(0xFFFFFF);
      V(eiFootNote)->SetBackColor(0x6051B5);
      V(eiGapLine)->SetDecorateColor(0xC8DDD2);
      V(eiFootNote)->SetFontName("@ＭＳ Ｐゴシック");
      V(eiFootNote)->SetFontSize(10);
      V(eiBoten)->SetFontSize(8);
      V(eiRubi)->SetFontSize(8);
      break;
    case 14:
      FExts->SetCommaText("html,htm,kes,kmw");
      FColumnCountAuto = FTailHang = FEditIndent = false;
      FColumnCount = 0;
      FViewIndent = 0;
      FWordWrap = false;
      FLineSpace = 6;
      SetShownValues({eiNormal, eiSelect, eiLineInfo, eiMarkLineInfo, eiLineInfoTailLine, eiZenkakuSpace,
                      eiHankakuSpace, eiReturn, eiTab, eiEof});
      b.Colors(0xDDDDDD, 0x000000, 0x99B699);
      V(eiLineInfo)->SetTextColor(0x99B699);
      V(eiMarkLineInfo)->SetTextColor(0x444833);
      V(eiMarkLineInfo)->SetBackColor(0x889966);
      V(eiSelect)->SetTextColor(0xDDDDDD);
      V(eiSelect)->SetBackColor(0x337755);
      b.DecoColor({eiHankakuSpace, eiZenkakuSpace}, 0x445544);
      break;
    case 15:
      PrintBase();
      SetOrientation(true);
      SetFooterDistanceY(7);
      FPartationCount = 2;
      break;
    case 16:
      PrintBase();
      FVertical = true;
      FPartationCount = 3;
      FPartationMargin = 6;
      V(eiPartationDivideLine)->SetStatus(1);
      SetFontAll("@ＭＳ ゴシック", 0);
      break;
    case 17:
    case 18:
      PrintBase();
      SetOrientation(true);
      SetPaperLevelDivide(2);
      SetFooterDistanceY(7);
      SetFooterStr(Index == 17 ? "&e&b&b&o" : "&o&b&b&e");
      if (Index == 18) {
        FVertical = true;
        SetFontAll("@ＭＳ ゴシック", 0);
      }
      break;
    case 19:
      PrintBase();
      SetPaperSize(13);
      FProportionalFont = true;
      FColumnSpace = 0.3;
      FLineSpace = 4;
      FTextLeftMargin = 3;
      V(eiGapLine)->SetStatus(1);
      V(eiGapLine)->SetLineWidth(0.15);
      V(eiGapLine)->SetDecorateColor(0xACD9BD);
      V(eiRubi)->SetStatus(1);
      SetHeaderStr("&b&b< &p >");
      SetFooterStr("");
      SetFontAll("ＭＳ Ｐ明朝", 0);
      V(HeaderID)->SetFontSize(8);
      V(FooterID)->SetFontSize(8);
      break;
    case 20:
      PrintBase();
      SetOrientation(true);
      SetPaperSize(13);
      SetMarginLeft(25);
      SetMarginRight(25);
      SetFooterDistanceX(7);
      SetFooterDistanceY(7);
      SetFooterStr("< &p >&b");
      FProportionalFont = FVertical = true;
      FAntiArius = 2;
      FLineSpace = 4;
      FTextLeftMargin = 3;
      FColumnSpace = 0.2;
      V(eiGapLine)->SetStatus(1);
      V(eiGapLine)->SetLineWidth(0.15);
      V(eiGapLine)->SetDecorateColor(0xACD9BD);
      SetFontAll("@ＭＳ Ｐ明朝", 0);
      break;
    case 21:
      PrintBase();
      SetOrientation(true);
      SetPageLevelReverse(true);
      SetPaperLevelDivide(2);
      SetPaperMarginLeft(13.5);
      SetPaperMarginRight(13.5);
      b.Margins(7, 45, 7, 20);
      SetFooterDistanceY(10);
      SetHeaderStr("&h&b&b");
      b.ScriptKeys(4);
      FBigCaret = true;
      FLineSpace = 3;
      FTextLeftMargin = 4.5;
      SetFontAll("@ＭＳ 明朝", 11);
      V(HeaderID)->SetStatus(2);
      b.HeaderFooterFont(8);
      V(PaperDivideLineID)->SetStatus(0);
      b.ScriptPrintLines(0);
      break;
    case 22:
      PrintBase();
      SetPaperLevelDivide(2);
      SetPaperVerticalDivide(2);
      b.Margins(5, 27, 5, 13);
      SetFooterDistanceY(6);
      SetHeaderStr("&b&b&F  &D");
      b.ScriptKeys(4);
      FBigCaret = true;
      FLineSpace = 2.2;
      FTextLeftMargin = 2;
      SetFontAll("@ＭＳ 明朝", 9);
      b.HeaderFooterFont(6);
      b.ScriptPrintLines(0);
      break;
    case 23:
      PrintBase();
      SetPaperLevelDivide(2);
      SetPaperVerticalDivide(2);
      b.Margins(7, 7, 7, 10);
      SetFooterDistanceY(7);
      FLineSpace = 1;
      SetFontAll("ＭＳ Ｐゴシック", 8);
      break;
    case 24:
      b.Status({eiCaretLine, eiLineInfo, eiReturn, eiEof}, 0);
      FTextLeftMargin = 8;
      b.Colors(0x000000, 0xFFFFFF, 0x000000);
      V(eiSelect)->SetBackColor(0x8DC5F1);
      break;
    case 25:
      FEofOverUnfilled = true;
      b.Colors(0x000000, 0xFCFFFA);
      V(eiLineInfo)->SetTextColor(0xFFFFFF);
      V(eiLineInfo)->SetBackColor(0x997755);
      V(eiCaretLine)->SetDecorateColor(0x4499CC);
      V(eiCaretLineInfo)->SetTextColor(0xFFFFFF);
      V(eiCaretLineInfo)->SetBackColor(0x4499CC);
      V(eiHeading)->SetBackColor(0x558866);
      V(eiHeading)->SetTextColor(0xFFFFFF);
      V(eiUnfilled)->SetBackColor(0xAACCBB);
      b.DecoColor({eiReturn, eiTab, eiEof}, 0x997755);
      break;
    case 26:
      FAntiArius = 2;
      FColumnSpace = 1;
      FTextLeftMargin = 20;
      SetFontAll("ＭＳ 明朝", 16);
      b.Colors(0x002211, 0xDAF0E8);
      V(eiNormal)->SetFontStyleEx(feBold);
      b.Status({eiLineInfo, eiCaretLine}, 0);
      V(eiSelect)->SetTextColor(b.NormalText());
      V(eiSelect)->SetBackColor(0x88FFFF);
      V(eiGapLine)->SetStatus(1);
      V(eiGapLine)->SetDecorate(5);
      V(eiGapLine)->SetDecorateColor(0xEEBBBB);
      V(eiGapLine)->SetLineWidth(5);
      b.TextAndDeco(eiUrl, 0xAA0000);
      V(eiMail)->SetTextColor(0x008000);
      V(eiUnfilled)->SetStatus(0);
      V(eiReturn)->SetDecorateColor(0x4444DD);
      b.DecoColor({eiTab, eiEof}, V(eiReturn)->GetDecorateColor());
      break;
    case 27:
      SetVScrollBarVisible(false);
      SetHScrollBarVisible(false);
      FProportionalFont = FTailHang = FWordWrap = true;
      FTailAdjust = true;
      FTextLeftMargin = 0;
      FViewIndent = 0;
      FLineSpace = 4;
      SetFontAll("メイリオ", 9);
      b.Colors(0x333333, 0xFFFFFF);
      for (int32_t id = eiNormal; id <= eiEof; ++id) {
        V(id)->SetStatus(id == eiNormal ? 1 : id == eiSelect ? 2 : 0);
        V(id)->SetFontStyleEx(feNormal);
      }
      V(eiSelect)->SetTextColor(clHighlightText);
      V(eiSelect)->SetBackColor(clHighlight);
      V(eiGapLine)->SetStatus(2);
      break;
    case 28:
      FReadOnly = FProportionalFont = true;
      FLineSpace = 6;
      FTextLeftMargin = 8;
      FHeadingStrs->Add("> ");
      if (AppFont) SetFont(AppFont);
      b.Colors(clDefault, 0xFCFDFF);
      V(eiLineInfo)->SetStatus(0);
      V(eiLineInfo)->SetTextColor(0x000000);
      V(eiHeading)->SetTextColor(0x336650);
      V(eiHeading)->SetBackColor(0xDDEEDF);
      V(eiHeading)->SetFontStyleEx(feNormal);
      V(eiFind)->SetDecorate(0);
      V(eiFind)->SetBackColor(0xBBAADD);
      V(eiGapLine)->SetStatus(1);
      V(eiGapLine)->SetDecorateColor(0xCCCCCC);
      b.Status({eiUnfilled, eiCaretLine, eiReturn, eiEof}, 0);
      break;
    default:
      break;
  }
}
