// The pages stay the same pixel for pixel: every built-in style drawn over the default data and a
// book of a few dated items, in several states (plain, an item with a time selected, another
// month, the paper preview, the paper at 150 %, smoothed text, the texts turned), and pages of
// calendars and of analog and digital clocks in their variants, with today and the clock held.
// Each page's digest is compared with the one recorded in fixtures/PageDigests.txt.
//
// With VELMORA_DIGEST_DUMP set to a folder, each page is written there as a PNG file; with
// VELMORA_DIGEST_RECORD set, the fixture is written anew from the pages drawn (and the cases pass).
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "foundation/drawing/DrawUtils.h"
#include "foundation/model/ViewInfos.h"
#include "platform/system/Cp932.h"
#include "styleview/layout/LayoutViews.h"
#include "styleview/options/CalendarOptions.h"
#include "styleview/options/DefaultStyles.h"
#include "styleview/options/ScheduleOptions.h"
#include "styleview/options/TextOptions.h"
#include "styleview/parts/CalendarLayouts.h"
#include "styleview/parts/ClockLayouts.h"
#include "styleview/table/LayoutSchedules.h"
#include "styleview/tests/PartTestSupport.h"
#include "styleview/tests/ScheduleControlTestSupport.h"
#include "testsupport/TestSupport.h"

namespace {

const std::filesystem::path DigestFile =
    std::filesystem::path(VELMORA_STYLEVIEW_TESTS_DIR) / "fixtures" / "PageDigests.txt";

// The digest of the pixels' colours, row by row (the unused fourth byte of each pixel cleared).
std::string PixelDigest(const QImage& Image) {
  const QImage image = Image.convertToFormat(QImage::Format_RGB32);
  const std::string size = std::to_string(image.width()) + "x" + std::to_string(image.height()) + ";";
  std::vector<uint32_t> pixels(size.size() + static_cast<size_t>(image.width()) * image.height());
  size_t at = 0;
  for (char c : size) pixels[at++] = static_cast<unsigned char>(c);
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) pixels[at++] = line[x] & 0xFFFFFFu;
  }
  return DigestOf({reinterpret_cast<const char*>(pixels.data()), pixels.size() * sizeof(uint32_t)});
}

// The digests of the pages drawn in this run, written into the fixture at the end when asked to.
class TPageDigests {
public:
  static TPageDigests& Run() {
    static TPageDigests run;
    return run;
  }
  ~TPageDigests() {
    if (!std::getenv("VELMORA_DIGEST_RECORD") || FDrawn.empty()) return;
    std::map<std::string, std::string> all = ReadDigests(DigestFile);
    for (const auto& [name, digest] : FDrawn) all[name] = digest;
    std::ofstream out(DigestFile, std::ios::trunc);
    for (const auto& [name, digest] : all) out << name << " " << digest << "\n";
  }
  void Expect(const std::string& Name, const QImage& Page) {
    if (const char* dump = std::getenv("VELMORA_DIGEST_DUMP"))
      Page.save(QString::fromStdString((std::filesystem::path(dump) / (Name + ".png")).string()));
    const std::string digest = PixelDigest(Page);
    FDrawn[Name] = digest;
    if (std::getenv("VELMORA_DIGEST_RECORD")) return;
    auto it = FRecorded.find(Name);
    ASSERT_NE(it, FRecorded.end()) << "no digest recorded for " << Name << ": " << digest;
    EXPECT_EQ(it->second, digest) << Name << " is drawn otherwise than recorded";
  }

private:
  TPageDigests() : FRecorded(ReadDigests(DigestFile)) {}
  std::map<std::string, std::string> FRecorded;
  std::map<std::string, std::string> FDrawn;
};

// Names in the fixture are plain ASCII: a built-in style by its number and, where it is ASCII,
// its name.
std::string StyleKey(int32_t StyleNo) {
  std::string name = DefaultStyle(StyleNo)->Name;
  for (char c : name)
    if (static_cast<unsigned char>(c) >= 0x80) return "style" + std::to_string(StyleNo);
  return "style" + std::to_string(StyleNo) + "-" + name;
}

// What the control shows: its canvas copied.
QImage Shown(TControl* Control) {
  const TRect r = Control->GetClientRect();
  TBitmap copy;
  copy.SetSize(r.Width(), r.Height());
  copy.GetCanvas()->CopyRect(r, *Control->GetCanvas(), r);
  copy.GetCanvas()->Release();
  return copy.Image().copy();
}

// Every part option of the style of type T.
template <class T>
void ForEachOption(TScheduleStyle* Style, const std::function<void(T*)>& Change) {
  for (int32_t i = 0; i < Style->GetLayoutOptionList()->GetCount(); ++i)
    if (auto* o = dynamic_cast<T*>(Style->GetLayoutOption(i))) Change(o);
}

class PageDigest : public testing::Test, public TScheduleWindow {
public:
  void SetUp() override {
    CreateLayoutViewBitmaps();
    const std::filesystem::path source = std::filesystem::path(VELMORA_DATA_DIR) / "Source";
    std::filesystem::copy(source, Data.Path(), std::filesystem::copy_options::recursive);
    WriteFileBytes(Data.Path() / "page.vld",
                   "=?/?/? \"page\"\r\n"
                   "2026/5/13 10:00~11:30 \"会議|資料を持参\"\r\n"
                   "2026/5/12~2026/5/15 \"出張\"\r\n"
                   "A:2026/5/13 \"重要な連絡\"\r\n"
                   "#2026/5/14 \"やること\"\r\n"
                   "2026/5/20 14:00 \"歯医者\"\r\n"
                   "2026/8/20 9:00~17:00 \"夏の催し\"\r\n");
    TOwned<TStringList> names(New<TStringList>());
    for (const auto& entry : std::filesystem::directory_iterator(Data.Path())) {
      const std::string name = Utf8ToCp932(entry.path().filename().string());
      if (entry.is_regular_file() && entry.path().extension() == ".vld" && name != "AddPropertys.vld")
        names->Add(name);
    }
    names->Sort();
    Control->OpenBooks(names.get());
    ASSERT_GE(Control->GetBooks()->Count(), 6);
  }
  void TearDown() override {
    Window.reset();
    SetTextSmoothing(false);
    FreeLayoutViewBitmaps();
  }

  TScheduleView* View() const { return Control->View(); }

  // The built-in style StyleNo as it comes (made anew, as choosing it makes it), on 13 May 2026
  // with nothing selected.
  void ShowStyle(int32_t StyleNo) {
    View()->SetPrintView(false);
    View()->BeginUpdate();
    EditStyle([StyleNo](TScheduleStyle* S) {
      S->Clear();
      S->SetDefaultIndex(-1);
      S->SetDefaultIndex(StyleNo);
    });
    View()->EndUpdate(true);
    Control->SetDate({2026, 5, 13});
  }
  void EditStyle(const std::function<void(TScheduleStyle*)>& Edit) {
    Control->Style()->BeginSeting();
    Edit(Control->Style());
    Control->Style()->EndSeting();
  }
  TScheduleItem* FindItem(const std::string& Caption) const {
    for (int32_t b = 0; b < Control->GetBooks()->Count(); ++b) {
      TScheduleList* book = Control->GetBooks()->GetList(b);
      for (int32_t i = 0; i < book->GetCount(); ++i)
        if (book->GetItem(i)->Caption() == Caption) return book->GetItem(i);
    }
    return nullptr;
  }
  QImage Page() {
    View()->PaintRect(View()->GetClientRect());
    return Shown(View());
  }

  // The time the clocks show, with seconds and milliseconds for the hands.
  TFixedClock Held{TDateTime{2026, 5, 13, 10, 8, 37, 250}};
  TAppPrinterSet NoPrinter{nullptr};
};

// A change from a built-in style as it comes, before its page is drawn.
struct RPageState {
  const char* Name;
  std::function<void(PageDigest&)> Set;
};

// Every built-in style in each of States, each from the style as it comes. Under the sanitizer a
// page costs many times more: there each suite draws every third style, those whose number leaves
// Third when divided by three, so that the three suites draw each style in the states of one.
void ExpectEveryStyleIn(PageDigest& T, const std::vector<RPageState>& States, int32_t Third) {
  for (int32_t styleNo = 0; styleNo < DefaultStyleCount; ++styleNo) {
    if (UnderSanitizer && styleNo % 3 != Third) continue;
    for (const RPageState& state : States) {
      SCOPED_TRACE(StyleKey(styleNo) + " " + state.Name);
      T.ShowStyle(styleNo);
      state.Set(T);
      TPageDigests::Run().Expect(StyleKey(styleNo) + "-" + state.Name, T.Page());
      T.View()->SetPrintView(false);
      SetTextSmoothing(false);
    }
  }
}

// The suites run apart, each in a process of its own.
class PageDigestScreen : public PageDigest {};
class PageDigestPaper : public PageDigest {};
class PageDigestTurned : public PageDigest {};

}  // namespace

// As the page comes, and with an item with a time selected: the clocks show its time.
TEST_F(PageDigestScreen, EveryBuiltInStyleAsItComesAndWithAnItemSelected) {
  ExpectEveryStyleIn(*this, {{"plain", [](PageDigest&) {}},
                             {"selected", [](PageDigest& T) {
                                TScheduleItem* item = T.FindItem("会議");
                                ASSERT_NE(item, nullptr);
                                T.View()->RefreshScheduleLayouts(item);
                                T.View()->LayoutItemSelect(T.View()->GetScheduleLayout(), item);
                              }}}, 0);
}

// The paper preview of another month, and the paper shown at 150 %.
TEST_F(PageDigestPaper, EveryBuiltInStyleOnPaper) {
  ExpectEveryStyleIn(*this, {{"august-preview",
                              [](PageDigest& T) {
                                T.Control->SetDate({2026, 8, 20});
                                T.View()->SetPrintView(true);
                              }},
                             {"paper150", [](PageDigest& T) {
                                T.EditStyle([](TScheduleStyle* S) {
                                  S->SetPaperVisible(true);
                                  S->SetRatioValue(150);
                                });
                              }}}, 1);
}

// Every text smoothed, and every text that can be turned turned the other way.
TEST_F(PageDigestTurned, EveryBuiltInStyleSmoothedAndTurned) {
  ExpectEveryStyleIn(*this, {{"smooth",
                              [](PageDigest& T) {
                                SetTextSmoothing(true);
                                T.EditStyle([](TScheduleStyle* S) {
                                  ForEachOption<TTextOption>(S, [](TTextOption* O) { O->SetAntiArius(4); });
                                  ForEachOption<TScheduleOption>(S, [](TScheduleOption* O) {
                                    O->SetColumnLevelAntiArius(4);
                                    O->SetColumnVerticalAntiArius(4);
                                    O->SetDateDayAntiArius(4);
                                  });
                                  ForEachOption<TAnalogClockOption>(S, [](TAnalogClockOption* O) {
                                    O->SetAntiArius(4);
                                    O->SetSmooth(true);
                                  });
                                  ForEachOption<TDigitalClockOption>(S,
                                                                     [](TDigitalClockOption* O) { O->SetAntiArius(2); });
                                });
                              }},
                             {"turned", [](PageDigest& T) {
                                T.EditStyle([](TScheduleStyle* S) {
                                  ForEachOption<TTextOption>(S,
                                                             [](TTextOption* O) { O->SetVertical(!O->GetVertical()); });
                                  ForEachOption<TScheduleOption>(S, [](TScheduleOption* O) {
                                    O->SetScheduleVertical(!O->GetScheduleVertical());
                                    O->SetTimeScheduleVertical(!O->GetTimeScheduleVertical());
                                    O->SetDateInfoVertical(!O->GetDateInfoVertical());
                                    O->SetColumnLevelVertical(!O->GetColumnLevelVertical());
                                  });
                                });
                              }}}, 2);
}

namespace {

// A text put on the view's canvas: the text, its cell's corner from the page's client area, and
// the height of its cell.
struct RPageText {
  std::string Text;
  TPoint At;
  int32_t Height;
};

struct RPageTextRecord {
  std::vector<RPageText>* Texts = nullptr;
  TCanvas* Canvas = nullptr;
  TPoint Origin;
} PageTextRecord;

void RecordPageText(TCanvas& Canvas, int32_t X, int32_t Y, const std::string& Text) {
  const RPageTextRecord& r = PageTextRecord;
  if (r.Texts && &Canvas == r.Canvas)
    r.Texts->push_back({Text, {X - r.Origin.X, Y - r.Origin.Y}, Canvas.TextHeight(Text)});
}

// The print preview at a zoom in a window that holds the whole paper at 200 %.
class PageZoom : public PageDigest {
public:
  void SetUp() override {
    PageDigest::SetUp();
    Window->SetBounds(0, 0, 2400, 2400);
    Control->SetBounds(0, 0, 2400, 2400);
  }

  // The texts of the built-in style's first page in the preview at Percent, every text drawn
  // plainly (a smoothed text is drawn elsewhere first) and unbroken (the widths of characters do
  // not follow the zoom exactly, and a text broken into lines may break elsewhere).
  std::vector<RPageText> PreviewTexts(int32_t StyleNo, int32_t Percent) {
    ShowStyle(StyleNo);
    View()->SetPrintView(true);
    EditStyle([Percent](TScheduleStyle* S) {
      S->SetRatioValue(Percent);
      ForEachOption<TTextOption>(S, [](TTextOption* O) {
        O->SetAntiArius(1);
        O->SetReturn(false);
      });
      ForEachOption<TAnalogClockOption>(S, [](TAnalogClockOption* O) { O->SetAntiArius(1); });
      ForEachOption<TDigitalClockOption>(S, [](TDigitalClockOption* O) { O->SetAntiArius(1); });
      ForEachOption<TScheduleOption>(S, [](TScheduleOption* O) {
        O->SetColumnLevelAntiArius(1);
        O->SetColumnVerticalAntiArius(1);
        O->SetDateDayAntiArius(1);
        O->SetDateInfoAntiArius(1);
        O->SetScheduleAntiArius(1);
        O->SetArrowAntiArius(1);
        O->SetTimeScaleAntiArius(1);
        O->SetScheduleReturn(false);
      });
    });
    TRect page;
    View()->CalcPageClientRect(0, page);
    EXPECT_TRUE(RectInside(page, View()->GetClientRect())) << Percent << " %: the page is not shown whole";
    std::vector<RPageText> texts;
    PageTextRecord = {&texts, View()->GetDrawCanvas(), {page.Left, page.Top}};
    TCanvas::TextDrawn = RecordPageText;
    View()->PaintRect(View()->GetClientRect());
    TCanvas::TextDrawn = nullptr;
    PageTextRecord = {};
    View()->SetPrintView(false);
    return texts;
  }
};

// Where Zoomed (the page at Ratio) differs from Base (the page at 100 %) scaled by Ratio: a text
// of Base that is not found near its scaled place, or is found at another height than its scaled
// one. Empty when the page is Base scaled.
std::string ScaledDifferences(const std::vector<RPageText>& Base, const std::vector<RPageText>& Zoomed, double Ratio) {
  std::string out;
  int32_t count = 0;
  for (const RPageText& t : Base) {
    const double x = t.At.X * Ratio, y = t.At.Y * Ratio, h = t.Height * Ratio;
    const RPageText* nearest = nullptr;
    double distance = 0;
    for (const RPageText& u : Zoomed) {
      if (u.Text != t.Text) continue;
      const double d = std::hypot(u.At.X - x, u.At.Y - y);
      if (!nearest || d < distance) {
        nearest = &u;
        distance = d;
      }
    }
    // Rounding moves a text by a few pixels, and each line of a list by its share.
    const bool placed = nearest && distance <= 4 + 1.5 * h;
    const bool sized = nearest && std::abs(nearest->Height - h) <= 1 + 0.15 * h;
    if (placed && sized) continue;
    if (++count > 5) continue;
    out += "\"" + Cp932ToUtf8(t.Text) + "\" of height " + std::to_string(t.Height) + " at (" +
           std::to_string(t.At.X) + ", " + std::to_string(t.At.Y) + "): ";
    out += nearest ? "height " + std::to_string(nearest->Height) + " at (" + std::to_string(nearest->At.X) + ", " +
                         std::to_string(nearest->At.Y) + ")\n"
                   : "not drawn\n";
  }
  if (count > 5) out += "and " + std::to_string(count - 5) + " more\n";
  return out;
}

}  // namespace

// Every text of the preview at 50 % and at 200 % is the text of the page at 100 % scaled: the
// place and the height, whatever view info it takes (the part's, the item's, a holiday's).
TEST_F(PageZoom, EveryBuiltInStyleScalesItsTextsWithTheZoom) {
  for (int32_t styleNo = 0; styleNo < DefaultStyleCount; ++styleNo) {
    SCOPED_TRACE(StyleKey(styleNo));
    const std::vector<RPageText> base = PreviewTexts(styleNo, 100);
    EXPECT_FALSE(base.empty());
    for (int32_t percent : {50, 200}) {
      const std::vector<RPageText> zoomed = PreviewTexts(styleNo, percent);
      EXPECT_EQ(ScaledDifferences(base, zoomed, percent / 100.0), "") << "at " << percent << " %";
    }
  }
}

namespace {

// A page of calendars and clocks, as Build lays it out, drawn at 10:08:37.250 on 13 May 2026
// (and again in the afternoon and while the clocks show an item's time being edited).
struct RPartsPage {
  const char* Name;
  std::function<void(TPartPage&)> Build;
};

void CalendarParts(TPartPage& P) {
  auto* plain = P.Add<TCalendarOption>(lkCalendar, {0, 0, 50, 50});
  plain->SetColCount(0);
  plain->SetRowCount(0);
  auto* grid = P.Add<TCalendarOption>(lkCalendar, {50, 0, 50, 50});
  grid->SetColCount(2);
  grid->SetRowCount(2);
  grid->SetTopWeek(1);
  grid->SetAllYearVisible(true);
  grid->SetExceptDayVisible(true);
  grid->SetStartMonth(12);
  grid->SetYearStyle(2);
  grid->SetMonthStyle(1);
  grid->SetMonth2Style(2);
  grid->SetWeekStyle(1);
  grid->GetMonth2Info()->SetStatus(1);
  auto* clear = P.Add<TCalendarOption>(lkCalendar, {0, 50, 100, 50});
  clear->SetTransparent(true);
  clear->SetColCount(3);
  clear->SetRowCount(1);
  clear->SetAddMonth(-1);
  clear->SetMargin(0.08);
  clear->GetBackInfo()->SetDecorate(1);
}

// Analog clocks: every shape of hand, mark and number, each smoothing, framed or clear.
void AnalogParts(TPartPage& P) {
  for (int32_t i = 0; i < 13; ++i) {
    auto* o = P.Add<TAnalogClockOption>(lkAnalogClock, {(i % 5) * 20.0, (i / 5) * 33.0, 20, 33});
    o->SetAntiArius(i % 3 == 0 ? 1 : i % 3 == 1 ? 2 : 4);
    o->SetHourSpokeStyle(i % 6);
    o->SetMinSpokeStyle((i + 2) % 6);
    o->SetSecSpokeStyle((i + 4) % 6);
    o->SetScaleStyle(i % 13);
    o->SetScaleTextStyle((i + 6) % 13);
    o->SetSmooth(i % 2 == 1);
    o->SetTransparent(i == 4 || i == 9);
    o->SetFrameGradation(i % 4 != 2);
    o->SetScaleText24Hour(i % 5 == 3);
    o->SetCenterCircleOutlinePercent(i == 7 ? 40 : 0);
  }
}

// Digital clocks: 24 and 12 hours, with and without seconds, dim digits or none, clear, smoothed.
void DigitalParts(TPartPage& P) {
  for (int32_t i = 0; i < 8; ++i) {
    auto* o = P.Add<TDigitalClockOption>(lkDigitalClock, {(i % 2) * 50.0, (i / 2) * 25.0, 50, 25});
    o->SetHour24(i % 2 == 0);
    o->SetSecVisible(i % 4 < 2);
    o->SetDrawGray(i % 3 != 1);
    o->SetTransparent(i == 5);
    o->SetAntiArius(i < 3 ? 1 : i < 6 ? 2 : 4);
  }
}

}  // namespace

// The calendars and the clocks in their variants, in the morning, in the afternoon and while the
// clocks show an item's time.
TEST(PageDigestParts, CalendarsAndClocks) {
  TToday today(RDate{2026, 5, 13});
  const std::vector<RPartsPage> pages = {
      {"calendars", CalendarParts}, {"analog", AnalogParts}, {"digital", DigitalParts}};
  struct RClockTime {
    const char* Name;
    TDateTime At;
    bool Editing;
  };
  const RClockTime times[] = {{"morning", {2026, 5, 13, 10, 8, 37, 250}, false},
                         {"afternoon", {2026, 5, 13, 15, 47, 5, 800}, false},
                         {"editing", {2026, 5, 13, 10, 8, 37, 250}, true}};
  for (const RPartsPage& page : pages) {
    for (const RClockTime& time : times) {
      SCOPED_TRACE(std::string(page.Name) + " " + time.Name);
      TFixedClock clock(time.At);
      TPartPage p(700, 450);
      p.Style()->GetBackAllInfo()->SetBackColor(0xE8F0F4);
      page.Build(p);
      p.Build();
      if (time.Editing) {
        for (int32_t i = 0; i < p.View->GetLayouts()->GetCount(); ++i)
          if (auto* c = p.Part<TLayoutClock>(i)) {
            c->SetEditing(true);
            c->SetTime({21, 45});
          }
      }
      p.Paint();
      TPageDigests::Run().Expect(std::string("parts-") + page.Name + "-" + time.Name, Shown(p.View));
    }
  }
}
