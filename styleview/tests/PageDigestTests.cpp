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
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/drawing/DrawUtils.h"
#include "foundation/drawing/Prints.h"
#include "foundation/model/ViewInfos.h"
#include "foundation/text/Strs.h"
#include "platform/painting/Printers.h"
#include "platform/system/Cp932.h"
#include "styleview/layout/LayoutViews.h"
#include "styleview/options/CalendarOptions.h"
#include "styleview/options/DefaultStyles.h"
#include "styleview/options/ScheduleOptions.h"
#include "styleview/options/TextOptions.h"
#include "styleview/parts/CalendarLayouts.h"
#include "styleview/parts/ClockLayouts.h"
#include "styleview/parts/ImageLayouts.h"
#include "styleview/parts/MemoLayouts.h"
#include "styleview/parts/TextLayouts.h"
#include "styleview/table/LayoutSchedules.h"
#include "styleview/tests/PartTestSupport.h"
#include "testsupport/DesktopSessions.h"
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
    WriteFileBytes(Data.Path() / "page.vld", PageBook());
    TOwned<TStringList> names(New<TStringList>());
    for (const auto& entry : std::filesystem::directory_iterator(Data.Path())) {
      const std::string name = Utf8ToCp932(entry.path().filename().string());
      if (entry.is_regular_file() && entry.path().extension() == ".vld" && name != "AddPropertys.vld" &&
          (WithDefaultBooks() || name == "page.vld"))
        names->Add(name);
    }
    names->Sort();
    Control->OpenBooks(names.get());
    ASSERT_GE(Control->GetBooks()->Count(), WithDefaultBooks() ? 6 : 1);
  }
  // The book of dated items the pages show, and whether the default data's books show beside it.
  virtual std::string PageBook() const {
    return "=?/?/? \"page\"\r\n"
           "2026/5/13 10:00~11:30 \"会議|資料を持参\"\r\n"
           "2026/5/12~2026/5/15 \"出張\"\r\n"
           "A:2026/5/13 \"重要な連絡\"\r\n"
           "#2026/5/14 \"やること\"\r\n"
           "2026/5/20 14:00 \"歯医者\"\r\n"
           "2026/8/20 9:00~17:00 \"夏の催し\"\r\n";
  }
  virtual bool WithDefaultBooks() const { return true; }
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
  // The places of the page's parts of any of the kinds Kinds.
  template <class... Kinds>
  std::vector<TRect> PartRects() const {
    std::vector<TRect> rects;
    for (int32_t i = 0; i < View()->GetLayouts()->GetCount(); ++i) {
      TLayout* part = View()->GetLayouts()->Layouts(i);
      if ((dynamic_cast<Kinds*>(part) || ...)) rects.push_back(part->GetRect());
    }
    return rects;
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

void RecordPageText(TCanvas& Canvas, int32_t X, int32_t Y, const std::string& Text, const TRect&, const int32_t*) {
  const RPageTextRecord& r = PageTextRecord;
  if (!r.Texts) return;
  if (&Canvas == r.Canvas) {
    r.Texts->push_back({Text, {X - r.Origin.X, Y - r.Origin.Y}, Canvas.TextHeight(Text)});
  } else if (const RCanvasScale* s = Canvas.GetScale()) {
    // The preview draws the paper through a scale: its dots land on the view's pixels.
    r.Texts->push_back({Text,
                        {static_cast<int32_t>(std::lround(s->OriginX + X * s->Scale)) - r.Origin.X,
                         static_cast<int32_t>(std::lround(s->OriginY + Y * s->Scale)) - r.Origin.Y},
                        static_cast<int32_t>(std::lround(Canvas.TextHeight(Text) * s->Scale))});
  }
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

// A thin line of a page: a straight run, across or down, of pixels of one colour at least 16
// long, at most two pixels thick, with other colours on both its sides, both lighter or both
// darker.
struct RPageLine {
  bool Down;       // a line running down (a column line), else across
  int32_t At;      // its column (Down) or row
  int32_t From, To;  // where it runs, To exclusive
  QRgb Color, Before, After;  // its colour and those of its two sides
};

int32_t ColorDistance(QRgb A, QRgb B) {
  return std::max({std::abs(qRed(A) - qRed(B)), std::abs(qGreen(A) - qGreen(B)), std::abs(qBlue(A) - qBlue(B))});
}

// The thin lines of Page, leaving out the rectangles of Skip (in Page's coordinates).
std::vector<RPageLine> ThinLines(const QImage& Page, const std::vector<TRect>& Skip) {
  constexpr int32_t run = 16;
  std::vector<RPageLine> lines;
  auto skipped = [&](int32_t X, int32_t Y) {
    return std::any_of(Skip.begin(), Skip.end(), [&](const TRect& R) { return PointInRect({X, Y}, R); });
  };
  for (bool down : {false, true}) {
    const int32_t along = down ? Page.height() : Page.width(), across = down ? Page.width() : Page.height();
    auto pixel = [&](int32_t A, int32_t C) { return (down ? Page.pixel(C, A) : Page.pixel(A, C)) & 0xFFFFFFu; };
    // Whether the pixel at A along and C across is the first pixel across of a line at most two
    // thick, and the colours of its sides.
    auto thin = [&](int32_t A, int32_t C, QRgb& Before, QRgb& After) {
      if (C < 1 || (down ? skipped(C, A) : skipped(A, C))) return false;
      const QRgb c = pixel(A, C);
      if (pixel(A, C - 1) == c) return false;
      const int32_t end = C + 1 < across && pixel(A, C + 1) == c ? C + 2 : C + 1;
      if (end >= across) return false;
      Before = pixel(A, C - 1);
      After = pixel(A, end);
      // Not the edge of a fill smoothed, whose colour lies between the colours of its sides.
      auto light = [](QRgb P) { return qRed(P) + qGreen(P) + qBlue(P); };
      const bool between = (light(Before) - light(c)) * (light(After) - light(c)) < 0;
      return !between && ColorDistance(Before, c) > 40 && ColorDistance(After, c) > 40;
    };
    for (int32_t c = 1; c + 1 < across; ++c) {
      int32_t start = -1;
      QRgb before = 0, after = 0;
      for (int32_t a = 0; a <= along; ++a) {
        QRgb b = 0, f = 0;
        const bool on = a < along && thin(a, c, b, f);
        if (on && start >= 0 && pixel(a, c) == pixel(start, c)) continue;
        if (start >= 0 && a - start >= run) lines.push_back({down, c, start, a, pixel(start, c), before, after});
        start = on ? a : -1;
        before = b;
        after = f;
      }
    }
  }
  return lines;
}

// The lines of Base (the page at 100 %) that Zoomed (the page at Ratio) lacks: at each of a line's
// points scaled, within Reach pixels across, no pixel lies on the way from either side's colour to
// the line's colour (a line drawn one pixel wide, or blended lighter). The runs of one colour in
// one row or column make one line (a column line is cut where row lines cross it), and a line
// counts as lacking when fewer than half its points show it; a line of fewer than 48 pixels in
// all (a frame around a small mark, an edge under an item's text) is left out.
std::string MissingLines(const std::vector<RPageLine>& Base, const QImage& Zoomed, double Ratio, int32_t Reach) {
  auto toward = [](QRgb P, QRgb Side, QRgb Line) {
    return ColorDistance(P, Side) >= std::max(8, ColorDistance(Line, Side) / 5);
  };
  struct RCount {
    int32_t Length = 0, Points = 0, Shown = 0;
  };
  std::map<std::tuple<bool, int32_t, QRgb>, RCount> counts;
  for (const RPageLine& line : Base) {
    RCount& count = counts[{line.Down, line.At, line.Color}];
    count.Length += line.To - line.From;
    for (int32_t a = line.From + 2; a < line.To - 2; a += 2) {
      const int32_t za = static_cast<int32_t>(std::floor((a + 0.5) * Ratio));
      const int32_t zc = static_cast<int32_t>(std::floor((line.At + 0.5) * Ratio));
      ++count.Points;
      bool found = false;
      for (int32_t d = -Reach; d <= Reach && !found; ++d) {
        const int32_t x = line.Down ? zc + d : za, y = line.Down ? za : zc + d;
        if (x < 0 || y < 0 || x >= Zoomed.width() || y >= Zoomed.height()) continue;
        const QRgb p = Zoomed.pixel(x, y) & 0xFFFFFFu;
        found = toward(p, line.Before, line.Color) && toward(p, line.After, line.Color);
      }
      if (found) ++count.Shown;
    }
  }
  std::string out;
  int32_t missing = 0;
  for (const auto& [key, count] : counts) {
    if (count.Length < 48 || count.Points == 0 || count.Shown * 2 >= count.Points) continue;
    if (++missing > 5) continue;
    const auto& [down, at, color] = key;
    out += std::string(down ? "the column line at x " : "the row line at y ") + std::to_string(at) + ", " +
           std::to_string(count.Length) + " pixels long: shown at " + std::to_string(count.Shown) + " of " +
           std::to_string(count.Points) + " points\n";
  }
  if (missing > 5) out += "and " + std::to_string(missing - 5) + " more\n";
  return out;
}

}  // namespace

// Every thin line of the preview at 100 % (borders, row and column lines) shows in the preview at
// 50 % and at 25 %: a line thinner than a pixel there is drawn a pixel wide or blended lighter.
TEST_F(PageZoom, EveryBuiltInStyleKeepsItsLinesWhenZoomedOut) {
  SetTextSmoothing(false);
  for (int32_t styleNo = 0; styleNo < DefaultStyleCount; ++styleNo) {
    if (UnderSanitizer && styleNo % 3 != 1) continue;
    SCOPED_TRACE(StyleKey(styleNo));
    std::vector<RPageLine> base;
    for (int32_t percent : {100, 50, 25}) {
      ShowStyle(styleNo);
      View()->SetPrintView(true);
      EditStyle([percent](TScheduleStyle* S) { S->SetRatioValue(percent); });
      const QImage shown = Page();
      TRect paper;
      View()->GetPaperRect(0, paper);
      // Inside the paper's frame; the clocks and pictures left out.
      const TRect inner{paper.Left + 1, paper.Top + 1, paper.Right - 1, paper.Bottom - 1};
      const QImage page = shown.copy(ToQRect(inner));
      std::vector<TRect> skip;
      for (const TRect& r : PartRects<TLayoutAnalogClock, TLayoutDigitalClock, TLayoutImage>())
        skip.push_back({r.Left - inner.Left, r.Top - inner.Top, r.Right - inner.Left, r.Bottom - inner.Top});
      View()->SetPrintView(false);
      if (const char* dump = std::getenv("VELMORA_DIGEST_DUMP"))
        page.save(QString::fromStdString(std::string(dump) + "/" + StyleKey(styleNo) + "-lines" +
                                         std::to_string(percent) + ".png"));
      if (percent == 100) {
        base = ThinLines(page, skip);
        EXPECT_FALSE(base.empty());
        continue;
      }
      // Heights measured from texts round otherwise at each zoom: a line may lie up to three pixels
      // from its place scaled.
      EXPECT_EQ(MissingLines(base, page, percent / 100.0, 3), "") << "at " << percent << " %";
    }
  }
}

// BlockMonthly's borders between the days, wavy or plain, show in the preview at every zoom as
// every other style's lines: along each border between two day cells, nearly every pixel row
// crosses a pixel darker than the cells on both sides.
TEST_F(PageZoom, BlockMonthlysBordersShowAtEveryZoom) {
  SetTextSmoothing(false);
  auto light = [](QRgb P) { return qRed(P) + qGreen(P) + qBlue(P); };
  for (const char* name : {"BlockMonthly", "BlockMonthly2", "BlockMonthly4"}) {
    const int32_t styleNo = IndexOfDefaultStyleName(name);
    ASSERT_GE(styleNo, 0);
    for (int32_t percent : {100, 50, 25}) {
      SCOPED_TRACE(std::string(name) + " at " + std::to_string(percent) + " %");
      ShowStyle(styleNo);
      View()->SetPrintView(true);
      EditStyle([percent](TScheduleStyle* S) { S->SetRatioValue(percent); });
      const QImage page = Page();
      if (const char* dump = std::getenv("VELMORA_DIGEST_DUMP"))
        page.save(QString::fromStdString(std::string(dump) + "/" + name + "-borders" + std::to_string(percent) + ".png"));
      TLayoutSchedule* table = View()->GetScheduleLayout();
      ASSERT_NE(table, nullptr);
      // Each day cell and the next one to its right in the same row, whether in one block or two.
      std::vector<TRect> cells;
      for (const auto& column : table->Block().FRects)
        for (const TXYRects& block : column)
          for (const TRects& cellColumn : block) cells.insert(cells.end(), cellColumn.begin(), cellColumn.end());
      int32_t rows = 0, shown = 0;
      for (const TRect& left : cells) {
        const TRect* right = nullptr;
        for (const TRect& c : cells)
          if (c.Top == left.Top && c.Left >= left.Right && (!right || c.Left < right->Left)) right = &c;
        if (!right || right->Left - left.Right > 8) continue;
        for (int32_t y = left.Top + 2; y < left.Bottom - 2; ++y) {
          if (left.Right - 5 < 0 || right->Left + 4 >= page.width() || y >= page.height()) continue;
          // Each side's lightest of three pixels: the cell's colour, where a text may start close by.
          auto side = [&](int32_t X) {
            return std::max({light(page.pixel(X, y)), light(page.pixel(X + 1, y)), light(page.pixel(X + 2, y))});
          };
          const int32_t sides = std::min(side(left.Right - 5), side(right->Left + 2));
          bool line = false;
          for (int32_t x = left.Right - 1; x <= right->Left && !line; ++x) line = light(page.pixel(x, y)) + 60 < sides;
          ++rows;
          if (line) ++shown;
        }
      }
      ASSERT_GT(rows, 0);
      EXPECT_GE(shown * 10, rows * 9) << "the borders show at " << shown << " of " << rows << " pixel rows";
      View()->SetPrintView(false);
    }
  }
}

namespace {

// A printer whose pages are images: the paper, printable area and resolution are the PDF printer's
// (pages are printed in its dots), what is printed is drawn on one image a page.
class TImagePrinter : public TNkPrinter {
public:
  explicit TImagePrinter(const std::string& FileName) { SetOutputFileName(FileName); }
  // One canvas for the whole document, as the printer's: the view keeps it while it prints.
  TCanvas* Canvas() override {
    if (!FCanvas) FCanvas.reset(New<TCanvas>(Pages.empty() ? nullptr : static_cast<QPaintDevice*>(&Pages.back())));
    FCanvas->Font.SetPixelsPerInch(DPI().Y);
    return FCanvas.get();
  }
  void BeginDoc(const std::string&) override {
    Pages.clear();
    NewPage();
  }
  void NewPage() override {
    const TPoint size = PageExtent();
    QImage page(size.X, size.Y, QImage::Format_RGB32);
    page.setDotsPerMeterX(static_cast<int>(std::lround(DPI().X / 0.0254)));
    page.setDotsPerMeterY(static_cast<int>(std::lround(DPI().Y / 0.0254)));
    page.fill(Qt::white);
    Pages.push_back(page);
    Canvas()->SetDevice(&Pages.back());
  }
  void EndDoc() override {
    if (OnEndDoc) OnEndDoc();
    Canvas()->Release();
  }

  std::deque<QImage> Pages;
  // Told at the document's end, while the view is still laid out on the paper.
  std::function<void()> OnEndDoc;

private:
  TOwned<TCanvas> FCanvas;
};

// Paper seen at the screen's resolution, Factor dots a pixel: each pixel the darkest dot of its
// block, so that a line one dot wide stays a line one pixel wide.
QImage Darkest(const QImage& Paper, int32_t Factor) {
  QImage small(Paper.width() / Factor, Paper.height() / Factor, QImage::Format_RGB32);
  for (int32_t y = 0; y < small.height(); ++y)
    for (int32_t x = 0; x < small.width(); ++x) {
      QRgb dark = qRgb(255, 255, 255);
      for (int32_t dy = 0; dy < Factor; ++dy)
        for (int32_t dx = 0; dx < Factor; ++dx) {
          const QRgb c = Paper.pixel(x * Factor + dx, y * Factor + dy);
          if (qRed(c) + qGreen(c) + qBlue(c) < qRed(dark) + qGreen(dark) + qBlue(dark)) dark = c;
        }
      small.setPixel(x, y, dark);
    }
  return small;
}

// The share of the pixels of Region of Preview (its top-left corner at Paper's (0, 0)) whose colour
// differs on Paper by more than a slight shade, leaving out the rectangles of Skip; each pixel may
// match its neighbours, so that a text or line placed one pixel away counts as the same.
// Differing pixels are marked red on Marks when given (Paper's copy).
double DifferingShare(const QImage& Preview, const TRect& Region, const QImage& Paper, const std::vector<TRect>& Skip,
                      QImage* Marks = nullptr) {
  auto near = [](QRgb A, QRgb B) {
    return std::abs(qRed(A) - qRed(B)) <= 48 && std::abs(qGreen(A) - qGreen(B)) <= 48 &&
           std::abs(qBlue(A) - qBlue(B)) <= 48;
  };
  int64_t counted = 0, differing = 0;
  for (int32_t y = 0; y < Region.Height() && y < Paper.height(); ++y) {
    for (int32_t x = 0; x < Region.Width() && x < Paper.width(); ++x) {
      const TPoint at{Region.Left + x, Region.Top + y};
      if (std::any_of(Skip.begin(), Skip.end(), [&](const TRect& R) { return PointInRect(at, R); })) continue;
      const QRgb shown = Preview.pixel(at.X, at.Y);
      ++counted;
      bool found = false;
      for (int32_t dy = -1; dy <= 1 && !found; ++dy)
        for (int32_t dx = -1; dx <= 1 && !found; ++dx) {
          const int32_t px = x + dx, py = y + dy;
          found = px >= 0 && py >= 0 && px < Paper.width() && py < Paper.height() && near(shown, Paper.pixel(px, py));
        }
      if (found) continue;
      ++differing;
      if (Marks) Marks->setPixel(x, y, qRgb(255, 0, 0));
    }
  }
  return counted ? static_cast<double>(differing) / counted : 1.0;
}

// The share of the lines and edges of Region of Preview (pixels of straight runs of one colour,
// across or down, at least 16 pixels long, with another colour on one side: borders, row lines,
// the edges of fills) that Paper lacks within two pixels (a line of the screen two pixels wide may
// be one on paper), leaving out the rectangles of Skip.
double MissingLineShare(const QImage& Preview, const TRect& Region, const QImage& Paper, const std::vector<TRect>& Skip,
                        QImage* Marks = nullptr) {
  constexpr int32_t run = 16;
  auto same = [](QRgb A, QRgb B) { return (A & 0xFFFFFF) == (B & 0xFFFFFF); };
  auto near = [](QRgb A, QRgb B) {
    return std::abs(qRed(A) - qRed(B)) <= 48 && std::abs(qGreen(A) - qGreen(B)) <= 48 &&
           std::abs(qBlue(A) - qBlue(B)) <= 48;
  };
  const int32_t w = std::min(Region.Width(), Paper.width()), h = std::min(Region.Height(), Paper.height());
  auto at = [&](int32_t X, int32_t Y) { return Preview.pixel(Region.Left + X, Region.Top + Y); };
  // Whether (X, Y) lies on a run of its colour along (DX, DY) with another colour beside it.
  auto onLine = [&](int32_t X, int32_t Y, int32_t DX, int32_t DY) {
    const QRgb c = at(X, Y);
    const int32_t sx = DY, sy = DX;  // the side
    auto edged = [&](int32_t PX, int32_t PY) {
      const bool before = PX - sx >= 0 && PY - sy >= 0 && !same(at(PX - sx, PY - sy), c);
      const bool after = PX + sx < w && PY + sy < h && !same(at(PX + sx, PY + sy), c);
      return before || after;
    };
    int32_t length = 1;
    for (int32_t k = 1; length < run; ++k) {
      const int32_t px = X + DX * k, py = Y + DY * k;
      if (px >= w || py >= h || !same(at(px, py), c) || !edged(px, py)) break;
      ++length;
    }
    for (int32_t k = 1; length < run; ++k) {
      const int32_t px = X - DX * k, py = Y - DY * k;
      if (px < 0 || py < 0 || !same(at(px, py), c) || !edged(px, py)) break;
      ++length;
    }
    return length >= run && edged(X, Y);
  };
  int64_t lines = 0, missing = 0;
  for (int32_t y = 1; y < h - 1; ++y) {
    for (int32_t x = 1; x < w - 1; ++x) {
      const TPoint p{Region.Left + x, Region.Top + y};
      if (std::any_of(Skip.begin(), Skip.end(), [&](const TRect& R) { return PointInRect(p, R); })) continue;
      if (!onLine(x, y, 1, 0) && !onLine(x, y, 0, 1)) continue;
      ++lines;
      bool found = false;
      for (int32_t dy = -2; dy <= 2 && !found; ++dy)
        for (int32_t dx = -2; dx <= 2 && !found; ++dx) {
          const int32_t px = x + dx, py = y + dy;
          found = px >= 0 && py >= 0 && px < Paper.width() && py < Paper.height() && near(at(x, y), Paper.pixel(px, py));
        }
      if (found) continue;
      ++missing;
      if (Marks) Marks->setPixel(x, y, qRgb(255, 0, 0));
    }
  }
  return lines ? static_cast<double>(missing) / lines : 1.0;
}

// The suite runs apart, in a process of its own.
class PaperPage : public PageDigest {};

}  // namespace

// Every built-in style's page on paper holds what its print preview shows at 100 %: every border
// (wavy, cell, row lines), text, picture and line, the clocks left out (a clock is never printed).
// The paper is printed through the view and the printer layer into an image at the printer's
// resolution, and seen at the screen's.
TEST_F(PaperPage, EveryBuiltInStyleOnPaperIsItsPreview) {
  SetTextSmoothing(false);
  ASSERT_EQ(PrintDotsPerInch % ScreenDpi, 0) << "the screen of the tests has 96 pixels an inch";
  const int32_t factor = PrintDotsPerInch / ScreenDpi;
  // Room for the largest built-in paper.
  Window->SetBounds(0, 0, 1300, 1300);
  Control->SetBounds(0, 0, 1300, 1300);
  TTempDir dir;
  for (int32_t styleNo = 0; styleNo < DefaultStyleCount; ++styleNo) {
    if (UnderSanitizer && styleNo % 3 != 0) continue;
    SCOPED_TRACE(StyleKey(styleNo));
    TOwned<TImagePrinter> printer(New<TImagePrinter>(dir.File("page.pdf")));
    TAppPrinterSet set(printer.get());
    ShowStyle(styleNo);
    View()->SetPrintView(true);
    EditStyle([](TScheduleStyle* S) { S->SetRatioValue(100); });
    const QImage preview = Page();
    TRect paper;
    View()->GetPaperRect(0, paper);
    const std::vector<TRect> clocks = PartRects<TLayoutAnalogClock, TLayoutDigitalClock>();
    View()->Print("印刷", 1, 1, 0, 0);
    // A dot drawn on paper is a line a person sees: a tenth of a millimetre or more.
    EXPECT_LE(PrinterDpi, 254);
    ASSERT_FALSE(printer->Pages.empty());
    const QImage printed = Darkest(printer->Pages.front(), factor);
    const TPoint offset = printer->Offset();
    const TRect region{paper.Left + offset.X / factor, paper.Top + offset.Y / factor,
                       paper.Left + offset.X / factor + printed.width(), paper.Top + offset.Y / factor + printed.height()};
    ASSERT_LE(region.Right, preview.width());
    ASSERT_LE(region.Bottom, preview.height());
    if (const char* dump = std::getenv("VELMORA_DIGEST_DUMP")) {
      const std::string name = std::string(dump) + "/" + StyleKey(styleNo);
      preview.copy(ToQRect(region)).save(QString::fromStdString(name + "-preview.png"));
      printer->Pages.front().save(QString::fromStdString(name + "-paper.png"));
      QImage marks = printed.copy();
      DifferingShare(preview, region, printed, clocks, &marks);
      marks.save(QString::fromStdString(name + "-differing.png"));
      QImage lineMarks = printed.copy();
      MissingLineShare(preview, region, printed, clocks, &lineMarks);
      lineMarks.save(QString::fromStdString(name + "-lines.png"));
    }
    // Texts are drawn at each resolution's own font sizes: their edges differ a little, and a frame
    // two pixels wide on the screen may be thinner on paper; a border lost is many times more.
    EXPECT_LT(DifferingShare(preview, region, printed, clocks), 0.02);
    EXPECT_LT(MissingLineShare(preview, region, printed, clocks), 0.1);
    View()->SetPrintView(false);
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

namespace {

// The page as the print preview window shows it: the white paper within the grey around it.
QImage ShownPage(const QImage& Window) {
  int32_t left = Window.width(), top = Window.height(), right = -1, bottom = -1;
  for (int32_t y = 0; y < Window.height(); ++y)
    for (int32_t x = 0; x < Window.width(); ++x)
      if ((Window.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  return right < 0 ? QImage() : Window.copy(left, top, right - left + 1, bottom - top + 1);
}

// How the ink (text, lines, dark fills) of Page is spread over a grid of 4 by 4 parts: each part's
// share of it.
std::vector<double> InkSpread(const QImage& Page) {
  std::vector<double> parts(16, 0.0);
  double all = 0;
  for (int32_t y = 0; y < Page.height(); ++y)
    for (int32_t x = 0; x < Page.width(); ++x) {
      if (qGray(Page.pixel(x, y)) >= 200) continue;
      parts[(y * 4 / Page.height()) * 4 + x * 4 / Page.width()] += 1;
      all += 1;
    }
  for (double& p : parts) p = all > 0 ? p / all : 0;
  return parts;
}

}  // namespace

// The print preview window that 印刷 opens shows the page as it is printed: the ink of these
// styles' pages lies there where it lies on the paper seen at the same size.
TEST_F(PaperPage, ThePrintPreviewWindowShowsThePageAsPrinted) {
  SetTextSmoothing(false);
  TTempDir dir;
  for (const char* name : {"4Weekly", "BlockMonthly", "Yearly"}) {
    SCOPED_TRACE(name);
    const int32_t styleNo = IndexOfDefaultStyleName(name);
    ASSERT_GE(styleNo, 0);
    ShowStyle(styleNo);
    View()->SetPrintView(true);
    TOwned<TImagePrinter> paper(New<TImagePrinter>(dir.File("paper.pdf")));
    {
      TAppPrinterSet set(paper.get());
      View()->Print("印刷", 1, 1, 0, 0);
    }
    ASSERT_FALSE(paper->Pages.empty());
    QImage sheet(paper->PaperExtent().X, paper->PaperExtent().Y, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    {
      QPainter painter(&sheet);
      painter.drawImage(QPoint(paper->Offset().X, paper->Offset().Y), paper->Pages.front());
    }
    TOwned<TNkPrinter> printer(New<TNkPrinter>());
    printer->SetOutputFileName(dir.File("shown.pdf"));
    TAppPrinterSet set(printer.get());
    QImage shown;
    WhenModalShown([&](QWidget* Window) {
      Window->resize(1200, 1000);
      QCoreApplication::processEvents();
      shown = ShownPage(Window->findChild<QPrintPreviewWidget*>()->grab().toImage());
      Window->close();
    });
    printer->Preview("印刷", [this](int32_t FromPage, int32_t ToPage) { View()->Print("印刷", FromPage, ToPage, 0, 0); });
    View()->SetPrintView(false);
    ASSERT_FALSE(shown.isNull());
    const std::vector<double> printed = InkSpread(sheet.scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    const std::vector<double> previewed = InkSpread(shown);
    // The window smooths what it shows smaller, the paper is shrunk smoothly: the shares differ by
    // little; a text or line the window loses moves them by more.
    for (size_t i = 0; i < printed.size(); ++i) EXPECT_NEAR(previewed[i], printed[i], 0.035) << "part " << i;
  }
}

// A PDF file printed through the program's own print path holds what the same page printed into an
// image holds: every border, line and text, seen at the screen's resolution from the PDF as a
// PDF reader draws it.
TEST_F(PaperPage, APdfFileHoldsThePageAsPrinted) {
  SetTextSmoothing(false);
  const int32_t factor = PrintDotsPerInch / ScreenDpi;
  TTempDir dir;
  for (const char* name : {"BlockMonthly", "Yearly", "4Weekly"}) {
    SCOPED_TRACE(name);
    const int32_t styleNo = IndexOfDefaultStyleName(name);
    ASSERT_GE(styleNo, 0);
    ShowStyle(styleNo);
    View()->SetPrintView(true);
    TOwned<TImagePrinter> image(New<TImagePrinter>(dir.File("image.pdf")));
    {
      TAppPrinterSet set(image.get());
      View()->Print("印刷", 1, 1, 0, 0);
    }
    ASSERT_FALSE(image->Pages.empty());
    const std::string pdf = dir.File(std::string(name) + ".pdf");
    {
      TOwned<TNkPrinter> printer(New<TNkPrinter>());
      printer->SetOutputFileName(pdf);
      TAppPrinterSet set(printer.get());
      View()->Print("印刷", 1, 1, 0, 0);
    }
    View()->SetPrintView(false);
    const std::string raster = dir.File(name);
    QProcess reader;
    reader.start("pdftoppm", {"-r", QString::number(PrintDotsPerInch), "-png", "-singlefile",
                              QString::fromStdString(pdf), QString::fromStdString(raster)});
    ASSERT_TRUE(reader.waitForFinished(120000)) << "pdftoppm (poppler-utils) does not run";
    ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    const QImage sheet(QString::fromStdString(raster + ".png"));
    ASSERT_FALSE(sheet.isNull());
    // The printable area of the sheet, where the image printer's page lies.
    const QImage page = sheet.convertToFormat(QImage::Format_RGB32)
                            .copy(image->Offset().X, image->Offset().Y, image->Pages.front().width(),
                                  image->Pages.front().height());
    const QImage printed = Darkest(image->Pages.front(), factor);
    const QImage read = Darkest(page, factor);
    const TRect region{0, 0, printed.width(), printed.height()};
    EXPECT_LT(DifferingShare(printed, region, read, {}), 0.02);
    EXPECT_LT(MissingLineShare(printed, region, read, {}), 0.1);
  }
}

namespace {

// A printer into a PDF file that tells the document's end while the view is still laid out on the
// paper.
class TPdfPrinter : public TNkPrinter {
public:
  explicit TPdfPrinter(const std::string& FileName) { SetOutputFileName(FileName); }
  void EndDoc() override {
    if (OnEndDoc) OnEndDoc();
    TNkPrinter::EndDoc();
  }
  std::function<void()> OnEndDoc;
};

// A separator of the grid in printer dots: the band between two cells (or a cell and the table's
// side), running down or across.
struct RGridBand {
  TRect Band;
  bool Down;
};

// The bands of the schedule table's grid with room (a dot or more): between each day cell and its
// neighbours to the right and below, along the table's left and top sides, and between the
// headings of a band with its lines shown.
std::vector<RGridBand> GridBands(TLayoutSchedule& Table) {
  const TScheduleBlock& block = Table.Block();
  std::vector<TRect> cells;
  for (const auto& column : block.FRects)
    for (const TXYRects& b : column)
      for (const TRects& cellColumn : b) cells.insert(cells.end(), cellColumn.begin(), cellColumn.end());
  std::vector<RGridBand> bands;
  const TRect& table = block.FTableRect;
  for (const TRect& c : cells) {
    for (const TRect& d : cells) {
      if (d.Top == c.Top && d.Bottom == c.Bottom && d.Left > c.Right && d.Left - c.Right <= 8)
        bands.push_back({{c.Right, c.Top, d.Left, c.Bottom}, true});
      if (d.Left == c.Left && d.Right == c.Right && d.Top > c.Bottom && d.Top - c.Bottom <= 8)
        bands.push_back({{c.Left, c.Bottom, c.Right, d.Top}, false});
    }
    if (c.Left > table.Left && c.Left - table.Left <= 8) bands.push_back({{table.Left, c.Top, c.Left, c.Bottom}, true});
    if (c.Top > table.Top && c.Top - table.Top <= 8) bands.push_back({{c.Left, table.Top, c.Right, c.Top}, false});
  }
  TScheduleOption* o = Table.GetOption();
  if (o && o->GetColumnLineVisible()) {
    for (bool level : {true, false}) {
      if (!IsInfoShown(level ? o->GetColumnLevelInfo() : o->GetColumnVerticalInfo())) continue;
      const TRects& heads = level ? block.FColumnRects : block.FRowRects;
      const TRect& area = level ? block.FColumnArea : block.FRowArea;
      for (size_t i = 0; i + 1 < heads.size(); ++i) {
        if (level && heads[i + 1].Left > heads[i].Right)
          bands.push_back({{heads[i].Right, area.Top, heads[i + 1].Left, area.Bottom}, true});
        if (!level && heads[i + 1].Top > heads[i].Bottom)
          bands.push_back({{area.Left, heads[i].Bottom, area.Right, heads[i + 1].Top}, false});
      }
    }
  }
  return bands;
}

// The longest stretch (in pixels of Sheet, read at Scale pixels a dot, the page at Offset dots from
// the sheet's corner) along Band, its ends left out, where no pixel across the band is clearly
// darker than the lighter ground on both its sides: where the line is not seen.
int32_t LongestGap(const QImage& Sheet, const RGridBand& Band, double Scale, const TPoint& Offset) {
  auto light = [](QRgb P) { return qRed(P) + qGreen(P) + qBlue(P); };
  auto at = [&](int32_t Along, int32_t Across) {
    const int32_t x = Band.Down ? Across : Along, y = Band.Down ? Along : Across;
    return x >= 0 && y >= 0 && x < Sheet.width() && y < Sheet.height() ? light(Sheet.pixel(x, y)) : 765;
  };
  const TRect& b = Band.Band;
  const int32_t o1 = Band.Down ? Offset.Y : Offset.X, o2 = Band.Down ? Offset.X : Offset.Y;
  const int32_t from = static_cast<int32_t>(std::ceil(((Band.Down ? b.Top : b.Left) + o1 + 4) * Scale));
  const int32_t to = static_cast<int32_t>(std::floor(((Band.Down ? b.Bottom : b.Right) + o1 - 4) * Scale));
  const int32_t c1 = static_cast<int32_t>(std::floor(((Band.Down ? b.Left : b.Top) + o2) * Scale));
  const int32_t c2 = static_cast<int32_t>(std::ceil(((Band.Down ? b.Right : b.Bottom) + o2) * Scale));
  int32_t gap = 0, longest = 0;
  for (int32_t a = from; a < to; ++a) {
    // Each side's lightest of six pixels: the ground, where a text may come close (a bar's
    // caption cut at the cell's edge lies against the line).
    int32_t before = 0, after = 0;
    for (int32_t k = 0; k < 6; ++k) {
      before = std::max(before, at(a, c1 - 3 - k));
      after = std::max(after, at(a, c2 + 2 + k));
    }
    int32_t darkest = 765;
    for (int32_t c = c1 - 1; c <= c2; ++c) darkest = std::min(darkest, at(a, c));
    gap = darkest + 90 < std::min(before, after) ? 0 : gap + 1;
    longest = std::max(longest, gap);
  }
  return longest;
}

}  // namespace

// The grid of the tables that print their day numbers and day grounds beside their lines is whole
// in the PDF file as a reader draws it at 300 dpi: along no line between two days, along the
// table's sides or between two headings is there a stretch of a millimetre without the line.
TEST_F(PaperPage, TheGridIsWholeInThePdfBesideEveryDayNumber) {
  SetTextSmoothing(false);
  TTempDir dir;
  constexpr int32_t readDpi = 300;
  const double scale = static_cast<double>(readDpi) / PrintDotsPerInch;
  for (const char* name : {"5Daily", "Weekly", "Weekly2", "4Weekly", "VerticalMonthly", "3YearsDaily", "印刷用カレンダー"}) {
    SCOPED_TRACE(Cp932ToUtf8(name));
    const int32_t styleNo = IndexOfDefaultStyleName(name);
    ASSERT_GE(styleNo, 0);
    ShowStyle(styleNo);
    View()->SetPrintView(true);
    const std::string pdf = dir.File("grid.pdf");
    std::vector<RGridBand> bands;
    TPoint offset;
    {
      TOwned<TPdfPrinter> printer(New<TPdfPrinter>(pdf));
      printer->OnEndDoc = [&] {
        bands = GridBands(*View()->GetScheduleLayout());
        offset = printer->Offset();
      };
      TAppPrinterSet set(printer.get());
      View()->Print("印刷", 1, 1, 0, 0);
    }
    View()->SetPrintView(false);
    ASSERT_FALSE(bands.empty());
    const std::string raster = dir.File("grid");
    QProcess reader;
    reader.start("pdftoppm", {"-r", QString::number(readDpi), "-png", "-singlefile", QString::fromStdString(pdf),
                              QString::fromStdString(raster)});
    ASSERT_TRUE(reader.waitForFinished(120000)) << "pdftoppm (poppler-utils) does not run";
    ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    const QImage sheet = QImage(QString::fromStdString(raster + ".png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(sheet.isNull());
    const int32_t millimetre = readDpi * 10 / 254;
    int32_t reported = 0;
    for (const RGridBand& band : bands) {
      const int32_t gap = LongestGap(sheet, band, scale, offset);
      if (gap > millimetre && ++reported <= 5)
        ADD_FAILURE() << (band.Down ? "the line down at dot " : "the line across at dot ")
                      << (band.Down ? band.Band.Left : band.Band.Top) << " from " << (band.Down ? band.Band.Top : band.Band.Left)
                      << " to " << (band.Down ? band.Band.Bottom : band.Band.Right) << " is missing over " << gap
                      << " pixels";
    }
  }
}

namespace {

// A text put on the printer's canvas: the text, its corner and its extent.
struct RDrawnText {
  std::string Text;
  TRect Box;
};
std::vector<RDrawnText>* DrawnTexts = nullptr;

void RecordDrawnText(TCanvas& Canvas, int32_t X, int32_t Y, const std::string& Text, const TRect&, const int32_t*) {
  if (!DrawnTexts) return;
  const TPoint size = Canvas.TextExtent(Text);
  DrawnTexts->push_back({Text, {X, Y, X + size.X, Y + size.Y}});
}

// Prints the view's first page, recording the texts put on the printer's canvas.
std::vector<RDrawnText> PrintRecordingTexts(TBaseView* View) {
  std::vector<RDrawnText> texts;
  DrawnTexts = &texts;
  TCanvas::TextDrawn = RecordDrawnText;
  View->Print("印刷", 1, 1, 0, 0);
  TCanvas::TextDrawn = nullptr;
  DrawnTexts = nullptr;
  return texts;
}

// Qt's warnings while it is alive.
class TQtWarnings {
public:
  TQtWarnings() { FSaved = qInstallMessageHandler(Record); }
  ~TQtWarnings() { qInstallMessageHandler(FSaved); }
  static inline std::vector<std::string> Seen;

private:
  static void Record(QtMsgType Type, const QMessageLogContext&, const QString& Message) {
    if (Type != QtDebugMsg && Type != QtInfoMsg) Seen.push_back(Message.toStdString());
  }
  QtMessageHandler FSaved = nullptr;
};

}  // namespace

// 4Weekly on Letter paper, portrait, narrower than the page was made for: no font is asked for at a
// size of zero or below, and the mini calendars' day numbers keep apart, each within its day.
TEST_F(PaperPage, NarrowPaperKeepsTheMiniCalendarsDigitsApart) {
  SetTextSmoothing(false);
  TTempDir dir;
  const int32_t styleNo = IndexOfDefaultStyleName("4Weekly");
  ASSERT_GE(styleNo, 0);
  ShowStyle(styleNo);
  EditStyle([](TScheduleStyle* S) {
    S->SetPaperSize(DMPAPER_LETTER);
    S->SetOrientation(false);
  });
  View()->SetPrintView(true);
  TOwned<TImagePrinter> printer(New<TImagePrinter>(dir.File("letter.pdf")));
  TAppPrinterSet set(printer.get());
  std::vector<RDrawnText> texts;
  // The calendars' places on the paper.
  std::vector<TRect> calendars;
  printer->OnEndDoc = [&] {
    const std::vector<TRect> shown = PartRects<TLayoutCalendar>();
    calendars.insert(calendars.end(), shown.begin(), shown.end());
  };
  TQtWarnings::Seen.clear();
  {
    TQtWarnings warnings;
    DrawnTexts = &texts;
    TCanvas::TextDrawn = RecordDrawnText;
    View()->Print("印刷", 1, 1, 0, 0);
    TCanvas::TextDrawn = nullptr;
    DrawnTexts = nullptr;
  }
  {
    // And into a PDF file, as the print dialog prints.
    TQtWarnings warnings;
    TOwned<TNkPrinter> pdf(New<TNkPrinter>());
    pdf->SetOutputFileName(dir.File("letter-file.pdf"));
    TAppPrinterSet set(pdf.get());
    View()->Print("印刷", 1, 1, 0, 0);
  }
  View()->SetPrintView(false);
  ASSERT_FALSE(printer->Pages.empty());
  EXPECT_LT(printer->Pages.front().width(), printer->Pages.front().height()) << "not portrait";
  for (const std::string& w : TQtWarnings::Seen) ADD_FAILURE() << "Qt warns: " << w;
  // The day numbers of the calendars: texts of one or two digits in a calendar part's place.
  ASSERT_EQ(calendars.size(), 2u);
  int32_t days = 0;
  for (const TRect& calendar : calendars) {
    std::vector<RDrawnText> row;
    for (const RDrawnText& t : texts) {
      const bool number = !t.Text.empty() && t.Text.size() <= 2 &&
                          std::all_of(t.Text.begin(), t.Text.end(), [](char c) { return c >= '0' && c <= '9'; });
      if (number && PointInRect({t.Box.Left, t.Box.Top}, calendar)) row.push_back(t);
    }
    days += static_cast<int32_t>(row.size());
    for (size_t i = 0; i < row.size(); ++i)
      for (size_t j = i + 1; j < row.size(); ++j) {
        EXPECT_FALSE(RectsOverlap(row[i].Box, row[j].Box))
            << "\"" << row[i].Text << "\" and \"" << row[j].Text << "\" run together";
      }
  }
  EXPECT_GE(days, 2 * 28);
}

// 印刷用カレンダー, its day numbers beside the entries, breaks its item texts in the print preview at
// every zoom into the lines the paper prints.
TEST_F(PaperPage, TheDayNumbersBandLeavesTheEntriesTheLinesOfThePaper) {
  SetTextSmoothing(false);
  TTempDir dir;
  const int32_t styleNo = IndexOfDefaultStyleName("印刷用カレンダー");
  ASSERT_GE(styleNo, 0);
  ShowStyle(styleNo);
  // Texts small enough that each day holds all its lines, in the preview and on paper alike.
  EditStyle([](TScheduleStyle* S) {
    ForEachOption<TScheduleOption>(S, [](TScheduleOption* O) { O->GetScheduleInfo()->SetFontSize(5); });
  });
  View()->SetPrintView(true);
  // Room for the page at 100 %.
  Window->SetBounds(0, 0, 1300, 1300);
  Control->SetBounds(0, 0, 1300, 1300);
  // The texts drawn but the day numbers, in no order.
  const auto sorted = [](const std::vector<RDrawnText>& Drawn) {
    std::vector<std::string> texts;
    for (const RDrawnText& t : Drawn)
      if (t.Text.find_first_not_of("0123456789") != std::string::npos) texts.push_back(t.Text);
    std::sort(texts.begin(), texts.end());
    return texts;
  };
  TOwned<TImagePrinter> printer(New<TImagePrinter>(dir.File("page.pdf")));
  std::vector<std::string> paper;
  {
    TAppPrinterSet set(printer.get());
    paper = sorted(PrintRecordingTexts(View()));
  }
  ASSERT_FALSE(paper.empty());
  for (int32_t percent : {25, 100}) {
    EditStyle([percent](TScheduleStyle* S) { S->SetRatioValue(percent); });
    std::vector<RDrawnText> shown;
    DrawnTexts = &shown;
    TCanvas::TextDrawn = RecordDrawnText;
    Page();
    TCanvas::TextDrawn = nullptr;
    DrawnTexts = nullptr;
    EXPECT_EQ(sorted(shown), paper) << "at " << percent << " %";
  }
  View()->SetPrintView(false);
}

// Paper shows the page as it is, not as it is being edited: a print with the parts being placed
// (design mode, the active part's handles shown) is the same print as without.
TEST_F(PaperPage, DesignModeLeavesNoFrameOnPaper) {
  SetTextSmoothing(false);
  TTempDir dir;
  for (const char* name : {"Calendars", "4Weekly"}) {
    SCOPED_TRACE(name);
    const int32_t styleNo = IndexOfDefaultStyleName(name);
    ASSERT_GE(styleNo, 0);
    ShowStyle(styleNo);
    View()->SetPrintView(true);
    std::vector<QImage> prints;
    for (const bool design : {false, true}) {
      Control->SetDesignMode(design);
      if (design) View()->SetActiveLayout(0);
      TOwned<TImagePrinter> printer(New<TImagePrinter>(dir.File("page.pdf")));
      TAppPrinterSet set(printer.get());
      View()->Print("印刷", 1, 1, 0, 0);
      ASSERT_FALSE(printer->Pages.empty());
      prints.push_back(printer->Pages.front());
      if (const char* dump = std::getenv("VELMORA_DIGEST_DUMP"))
        prints.back().save(QString::fromStdString(std::string(dump) + "/" + name + (design ? "-design" : "-plain") + ".png"));
    }
    Control->SetDesignMode(false);
    View()->SetPrintView(false);
    EXPECT_TRUE(prints[0] == prints[1]) << "the print in design mode differs";
  }
}

// The memo part on paper holds the selected item's memo in the part's font (its size on paper as
// on the screen at 100 %), within the part, with its ruled lines. The same while the page's parts
// are being placed: print makes the parts anew, and in design mode their editors stay empty.
TEST_F(PaperPage, TheMemoPartPrintsTheSelectedItemsMemo) {
  SetTextSmoothing(false);
  TTempDir dir;
  const int32_t styleNo = IndexOfDefaultStyleName("Daily");
  ASSERT_GE(styleNo, 0);
  ShowStyle(styleNo);
  ASSERT_FALSE(PartRects<TLayoutMemo>().empty()) << "Daily has a memo part";
  TScheduleItem* item = FindItem("会議");
  ASSERT_NE(item, nullptr);
  for (const bool design : {false, true}) {
    SCOPED_TRACE(design ? "design mode" : "plain");
    View()->RefreshScheduleLayouts(item);
    // As the print command does it: the print view first, then the print.
    Control->SetDesignMode(design);
    View()->SetPrintView(true);
    TOwned<TImagePrinter> printer(New<TImagePrinter>(dir.File("memo.pdf")));
    TAppPrinterSet set(printer.get());
    std::vector<TRect> memos;
    // The part's font size and line colour, read while the parts stand as printed.
    double points = 0;
    TColor lineColor = clNone;
    printer->OnEndDoc = [&] {
      memos = PartRects<TLayoutMemo>();
      for (int32_t i = 0; i < View()->GetLayouts()->GetCount(); ++i)
        if (auto* memo = dynamic_cast<TLayoutMemo*>(View()->GetLayouts()->Layouts(i))) {
          points = memo->GetOption()->GetViewInfoView()->GetFontSize();
          lineColor = memo->GetOption()->GetViewInfoView()->GetDecorateColor();
        }
    };
    const std::vector<RDrawnText> texts = PrintRecordingTexts(View());
    View()->SetPrintView(false);
    Control->SetDesignMode(false);
    ASSERT_EQ(memos.size(), 1u);
    const TRect memo = memos[0];
    const auto found = std::find_if(texts.begin(), texts.end(), [&memo](const RDrawnText& T) {
      return T.Text == "資料を持参" && PointInRect({T.Box.Left, T.Box.Top}, memo);
    });
    ASSERT_NE(found, texts.end()) << "the memo is not on paper in its part";
    EXPECT_NEAR(found->Box.Height(), points * PrintDotsPerInch / 72, points * PrintDotsPerInch / 72 * 0.5);
    // The ruled lines: rows of the part's line colour across it, below the text too.
    ASSERT_FALSE(printer->Pages.empty());
    const QImage& page = printer->Pages.front();
    if (const char* dump = std::getenv("VELMORA_DIGEST_DUMP"))
      page.save(QString::fromStdString(std::string(dump) + "/memo-paper" + (design ? "-design" : "") + ".png"));
    const QRgb line = ColorToRGB(lineColor);
    int32_t ruled = 0;
    for (int32_t y = std::max(0, memo.Top); y < std::min(memo.Bottom, page.height()); ++y) {
      int32_t inLine = 0;
      for (int32_t x = std::max(0, memo.Left); x < std::min(memo.Right, page.width()); ++x) {
        const QRgb p = page.pixel(x, y);
        if (qRed(p) == qBlue(line) && qGreen(p) == qGreen(line) && qBlue(p) == qRed(line)) ++inLine;
      }
      if (inLine * 3 >= memo.Width()) ++ruled;
    }
    EXPECT_GE(ruled, 3) << "no ruled lines";
  }
}

// The print preview shows the memo part's lines as the paper prints them, at 100 % and at 50 %: the
// same lines in the same order, a paragraph that starts with a tab indented alike, at a font size
// that no zoom scales to whole pixels.
TEST_F(PaperPage, ThePreviewShowsTheMemosLinesAsThePaperPrintsThem) {
  SetTextSmoothing(false);
  Window->SetBounds(0, 0, 1300, 1300);
  Control->SetBounds(0, 0, 1300, 1300);
  TTempDir dir;
  const int32_t styleNo = IndexOfDefaultStyleName("Daily");
  ASSERT_GE(styleNo, 0);
  ShowStyle(styleNo);
  EditStyle([](TScheduleStyle* S) {
    ForEachOption<TMemoOption>(S, [](TMemoOption* O) { O->GetViewInfoView()->SetFontSize(11); });
  });
  TScheduleItem* item = FindItem("会議");
  ASSERT_NE(item, nullptr);
  item->SetMemo("\t資料を持参。Meeting notes と予定を書き写す、The quick brown fox jumps over the lazy dog.\r\n"
                "今日は朝から雨が降っていた。\t締め切りは2026年12月25日、資料は第3章の12ページにある。\r\n"
                "\t\t買い物：牛乳、パン、卵、りんご、Coffee beans and bread for the weekend trip.");
  View()->SelectItemRow(item);
  View()->SetPrintView(true);
  struct RMemoLine {
    std::string Text;
    double Indent;  // from the part's left, in printer dots
  };
  struct RDrawn {
    std::string Text;
    TPoint At;
  };
  static std::vector<RDrawn>* drawn = nullptr;
  static TCanvas* drawnOn = nullptr;
  TCanvas::TextDrawn = [](TCanvas& Canvas, int32_t X, int32_t Y, const std::string& Text, const TRect&,
                         const int32_t*) {
    if (drawn && (!drawnOn || &Canvas == drawnOn)) drawn->push_back({Text, {X, Y}});
  };
  // The texts drawn within the memo part, their indent in printer dots.
  const auto memoLines = [](const std::vector<RDrawn>& Texts, const TRect& Part, double DotsPerPixel) {
    std::vector<RMemoLine> lines;
    for (const RDrawn& t : Texts)
      if (PointInRect({t.At.X + 1, t.At.Y + 1}, Part)) lines.push_back({t.Text, (t.At.X - Part.Left) * DotsPerPixel});
    return lines;
  };
  const auto memoRect = [this] {
    const std::vector<TRect> rects = PartRects<TLayoutMemo>();
    return rects.empty() ? TRect{} : rects.front();
  };
  std::vector<RMemoLine> paper;
  TRect part;
  {
    TOwned<TImagePrinter> printer(New<TImagePrinter>(dir.File("memo.pdf")));
    TAppPrinterSet set(printer.get());
    printer->OnEndDoc = [&] { part = memoRect(); };
    std::vector<RDrawn> texts;
    drawn = &texts;
    drawnOn = printer->Canvas();
    View()->Print("印刷", 1, 1, 0, 0);
    drawn = nullptr;
    paper = memoLines(texts, part, 1);
  }
  ASSERT_GE(paper.size(), 4u) << "the memo is not on paper in lines";
  for (const int32_t percent : {100, 50}) {
    SCOPED_TRACE(std::to_string(percent) + " %");
    EditStyle([percent](TScheduleStyle* S) { S->SetRatioValue(percent); });
    View()->PaintRect(View()->GetClientRect());
    std::vector<RDrawn> texts;
    drawn = &texts;
    // The preview draws the paper as printed through a scale: its texts stand in the paper's dots.
    drawnOn = nullptr;
    View()->PaintRect(View()->GetClientRect());
    drawn = nullptr;
    const std::vector<RMemoLine> shown = memoLines(texts, part, 1);
    std::string listed;
    for (const RMemoLine& l : paper) listed += "\npaper: " + Cp932ToUtf8(l.Text) + " @" + std::to_string(l.Indent);
    for (const RMemoLine& l : shown) listed += "\nshown: " + Cp932ToUtf8(l.Text) + " @" + std::to_string(l.Indent);
    ASSERT_EQ(shown.size(), paper.size()) << listed;
    for (size_t i = 0; i < shown.size(); ++i) {
      EXPECT_EQ(Cp932ToUtf8(shown[i].Text), Cp932ToUtf8(paper[i].Text)) << "line " << i;
      EXPECT_NEAR(shown[i].Indent, paper[i].Indent, 1.5 * PrinterPerScreen / View()->GetRatio()) << "line " << i;
    }
  }
  TCanvas::TextDrawn = nullptr;
  View()->SetPrintView(false);
}

// On paper narrower than the page was made for, each text of a text or date part stays within its
// part along its lines: it shrinks rather than run into the texts beside it.
TEST_F(PaperPage, NarrowPaperKeepsTheTextsWithinTheirParts) {
  SetTextSmoothing(false);
  TTempDir dir;
  const struct {
    const char* Style;
    int32_t Paper;
  } cases[] = {{"Yearly", DMPAPER_LETTER}, {"Yearly", DMPAPER_A5}, {"Monthly", DMPAPER_A5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Style) + " on paper " + std::to_string(c.Paper));
    const int32_t styleNo = IndexOfDefaultStyleName(c.Style);
    ASSERT_GE(styleNo, 0);
    ShowStyle(styleNo);
    EditStyle([&c](TScheduleStyle* S) {
      S->SetPaperSize(c.Paper);
      S->SetOrientation(false);
    });
    View()->SetPrintView(true);
    TOwned<TImagePrinter> printer(New<TImagePrinter>(dir.File("narrow.pdf")));
    TAppPrinterSet set(printer.get());
    // Each horizontal text part's place and text on the paper.
    std::vector<std::pair<TRect, std::string>> parts;
    printer->OnEndDoc = [&] {
      for (int32_t i = 0; i < View()->GetLayouts()->GetCount(); ++i) {
        auto* part = dynamic_cast<TLayoutText*>(View()->GetLayouts()->Layouts(i));
        if (!part || part->GetOption()->GetVertical() || part->GetOption()->GetReturn()) continue;
        std::string text;
        part->GetDrawText(text);
        if (!text.empty() && text.find("\\n") == std::string::npos) parts.emplace_back(part->GetRect(), text);
      }
    };
    const std::vector<RDrawnText> texts = PrintRecordingTexts(View());
    View()->SetPrintView(false);
    if (const char* dump = std::getenv("VELMORA_DIGEST_DUMP"))
      printer->Pages.front().save(QString::fromStdString(std::string(dump) + "/" + c.Style + "-narrow" +
                                                         std::to_string(c.Paper) + ".png"));
    ASSERT_FALSE(parts.empty());
    // Each part's text as drawn: of the texts of its words, the one lying most within the part.
    std::vector<std::pair<TRect, std::string>> boxes;
    for (const auto& [place, text] : parts) {
      const RDrawnText* best = nullptr;
      int64_t bestArea = 0;
      for (const RDrawnText& t : texts) {
        TRect common;
        IntersectRects(t.Box, place, common);
        const int64_t area = IsRectValid(common) ? int64_t{common.Width()} * common.Height() : 0;
        if (t.Text == text && area > bestArea) {
          best = &t;
          bestArea = area;
        }
      }
      ASSERT_NE(best, nullptr) << "\"" << text << "\" is not on paper";
      EXPECT_GE(best->Box.Left, place.Left - 1) << "\"" << text << "\" leaves its part";
      EXPECT_LE(best->Box.Right, place.Right + 1) << "\"" << text << "\" leaves its part";
      boxes.emplace_back(best->Box, text);
    }
    // The months' headings of the table ("10月").
    for (const RDrawnText& t : texts)
      if (t.Text.ends_with("月") && t.Text.size() <= 4 && std::isdigit(static_cast<unsigned char>(t.Text[0])))
        boxes.emplace_back(t.Box, t.Text);
    // Two texts side by side keep a gap between them.
    for (size_t i = 0; i < boxes.size(); ++i)
      for (size_t j = i + 1; j < boxes.size(); ++j) {
        const TRect &a = boxes[i].first, &b = boxes[j].first;
        const int32_t lower = std::min(a.Height(), b.Height());
        if (std::min(a.Bottom, b.Bottom) - std::max(a.Top, b.Top) < lower / 2) continue;
        EXPECT_GE(std::max(a.Left, b.Left) - std::min(a.Right, b.Right), lower / 8)
            << "\"" << boxes[i].second << "\" and \"" << boxes[j].second << "\" touch";
      }
    // A day's information ("旧暦 ..." of the day headings) keeps clear of the day's number.
    for (const RDrawnText& t : texts)
      if (t.Text.find("旧暦") != std::string::npos || (t.Text.find("/") != std::string::npos && t.Text.size() <= 5))
        boxes.emplace_back(t.Box, t.Text);
    // No two texts run into each other (a text's cell may reach a little into the next line's).
    for (size_t i = 0; i < boxes.size(); ++i)
      for (size_t j = i + 1; j < boxes.size(); ++j) {
        TRect common;
        IntersectRects(boxes[i].first, boxes[j].first, common);
        if (!IsRectValid(common) || common.Width() <= 2 || common.Height() <= 2) continue;
        const int32_t lower = std::min(boxes[i].first.Height(), boxes[j].first.Height());
        EXPECT_LT(common.Height(), lower / 4) << "\"" << boxes[i].second << "\" and \"" << boxes[j].second
                                             << "\" run together";
      }
  }
}

// The print preview shows the paper: no clock (a clock is not printed), whether it follows the time
// or shows a selected item's, and the memo as printed, its text on ruled paper without the
// editor's frame and scroll bar; back on the screen the editor shows again.
TEST_F(PaperPage, ThePreviewLeavesOutWhatIsNotPrinted) {
  SetTextSmoothing(false);
  for (const char* name : {"Daily", "4Weekly", "BlockMonthly"}) {
    SCOPED_TRACE(name);
    const int32_t styleNo = IndexOfDefaultStyleName(name);
    ASSERT_GE(styleNo, 0);
    for (bool selected : {false, true}) {
      ShowStyle(styleNo);
      if (selected) {
        TScheduleItem* item = FindItem("会議");
        ASSERT_NE(item, nullptr);
        View()->RefreshScheduleLayouts(item);
      }
      View()->SetPrintView(true);
      const QImage preview = Page();
      const std::vector<TRect> clocks = PartRects<TLayoutAnalogClock, TLayoutDigitalClock>();
      ASSERT_FALSE(clocks.empty());
      for (const TRect& c : clocks) {
        // The middle of the clock's place is the page's ground alone.
        const TRect middle{c.Left + c.Width() / 4, c.Top + c.Height() / 4, c.Right - c.Width() / 4,
                           c.Bottom - c.Height() / 4};
        std::set<QRgb> colours;
        for (int32_t y = middle.Top; y < middle.Bottom; ++y)
          for (int32_t x = middle.Left; x < middle.Right; ++x) colours.insert(preview.pixel(x, y) & 0xFFFFFF);
        EXPECT_EQ(colours.size(), 1u) << "a clock shows in the preview" << (selected ? " with an item selected" : "");
      }
      // The page makes its parts anew as it goes into the preview and back.
      auto memoEditorsShown = [this] {
        std::vector<bool> shown;
        for (int32_t i = 0; i < View()->GetLayouts()->GetCount(); ++i)
          if (auto* memo = dynamic_cast<TLayoutMemo*>(View()->GetLayouts()->Layouts(i)))
            shown.push_back(memo->GetEditor()->GetVisible());
        return shown;
      };
      const std::vector<bool> previewed = memoEditorsShown();
      View()->SetPrintView(false);
      const std::vector<bool> screen = memoEditorsShown();
      EXPECT_EQ(previewed, std::vector<bool>(screen.size(), false)) << "the memo's editor shows in the preview";
      EXPECT_EQ(screen, std::vector<bool>(screen.size(), true));
    }
  }
}

namespace {

// The captions of the book the line check prints: times early, late and without an end, a block
// shorter than a line, a long caption, a two-day bar and a day with more items than fit. No
// caption holds a character of the pages' own texts (weekdays, months, old-calendar days), so
// that a line of an item is told by its characters.
const char* const LineCaptions[] = {
    "深夜0時15分の予定", "早朝2時45分の予定", "夜23時30分の予定", "定例の打ち合わせ",
    "来期の計画についての長い相談と資料の読み合わせ", "研修旅行", "会議", "電話で連絡", "書類の送付",
    "買い物", "散髪の予約", "銀行の手続き", "荷物の受け取り", "歯医者", "図書館へ返却",
    "掃除当番", "夕食の支度", "ごみ捨て"};

// A line of an item's text as a page shows it, in pixels of the preview at 100 % from the page's
// corner: its text, its cell, the cell's extent across the line and how much of that lies inside
// the rectangle the line is cut to (none when that rectangle misses the line), the least share of
// a character cut along the line that shows (1 when none is cut), and the size of one pixel of the
// page's device.
struct RShownLine {
  std::string Text;
  double Left, Top;
  double Across, Shown;
  double CharShown;
  double Pixel;
};

struct RShownLineRecord {
  std::vector<RShownLine>* Lines = nullptr;
  TCanvas* Canvas = nullptr;
  TPoint Origin;
  double Scale = 1;  // pixels at 100 % a device pixel
  // The preview: the paper drawn through a scale onto Canvas's device, by a canvas of its own.
  bool Preview = false;
} ShownLineRecord;

// The advance of every character of Text as drawn: from the advances of its bytes, or the font's.
std::vector<int32_t> CharAdvances(TCanvas& Canvas, const std::string& Text, const int32_t* Dx) {
  std::vector<int32_t> advances;
  for (size_t i = 0; i < Text.size();) {
    const size_t len = IsLeadByteValue(static_cast<unsigned char>(Text[i])) && i + 1 < Text.size() ? 2 : 1;
    advances.push_back(Dx ? Dx[i] + (len == 2 ? Dx[i + 1] : 0) : Canvas.TextWidth(Text.substr(i, len)));
    i += len;
  }
  return advances;
}

// The double-byte characters of Text in order, without those of a day's number in a run of days
// ("（2日目）").
std::string WideCharsOf(const std::string& Text) {
  std::string wide;
  for (size_t i = 0; i < Text.size();) {
    if (IsLeadByteValue(static_cast<unsigned char>(Text[i])) && i + 1 < Text.size()) {
      const std::string c = Text.substr(i, 2);
      if (c != "（" && c != "）" && c != "日" && c != "目") wide += c;
      i += 2;
    } else {
      ++i;
    }
  }
  return wide;
}

// Whether Text is a line of one of the book's captions.
bool IsCaptionLine(const std::string& Text) {
  const std::string wide = WideCharsOf(Text);
  if (wide.empty()) return false;
  return std::any_of(std::begin(LineCaptions), std::end(LineCaptions),
                     [&wide](const char* C) { return WideCharsOf(C).find(wide) != std::string::npos; });
}

void RecordShownLine(TCanvas& Canvas, int32_t X, int32_t Y, const std::string& Text, const TRect& Clip,
                     const int32_t* Dx) {
  const RShownLineRecord& r = ShownLineRecord;
  const RCanvasScale* scaled = Canvas.GetScale();
  if (!r.Lines || (&Canvas != r.Canvas && !(r.Preview && scaled)) || !IsCaptionLine(Text)) return;
  const std::vector<int32_t> advances = CharAdvances(Canvas, Text, Dx);
  TPoint size = Canvas.TextExtent(Text);
  size.X = std::accumulate(advances.begin(), advances.end(), 0);
  // The cell as the font turns it: vertical writing runs down with the cell left of X (270
  // degrees) or up with the cell right of it (90).
  TRect cell{X, Y, X + size.X, Y + size.Y};
  bool down = false;
  const int32_t escapement = Canvas.Font.GetEscapement();
  if (escapement == 2700 || escapement == -900) {
    cell = {X - size.Y, Y, X, Y + size.X};
    down = true;
  } else if (escapement == 900) {
    cell = {X, Y - size.X, X + size.Y, Y};
    down = true;
  }
  TRect shown;
  IntersectRects(cell, Clip, shown);
  const bool seen = IsRectValid(shown) && shown.Width() > 0 && shown.Height() > 0;
  // The characters one after the other along the line, each as much of it as the clip leaves.
  double charShown = 1;
  int32_t at = down && escapement == 900 ? cell.Bottom : (down ? cell.Top : cell.Left);
  const int32_t from = down ? Clip.Top : Clip.Left, to = down ? Clip.Bottom : Clip.Right;
  for (size_t k = 0; seen && k < advances.size(); ++k) {
    const int32_t w = advances[k];
    const int32_t start = escapement == 900 ? at - w : at;
    const int32_t inside = std::min(start + w, to) - std::max(start, from);
    if (w > 0 && inside > 0 && inside < w) charShown = std::min(charShown, static_cast<double>(inside) / w);
    at += escapement == 900 ? -w : w;
  }
  // A scaled canvas's units land Scale device pixels apart from its origin.
  const double unit = scaled ? scaled->Scale : 1.0;
  const double originX = scaled ? scaled->OriginX : 0, originY = scaled ? scaled->OriginY : 0;
  const double across = (down ? cell.Width() : cell.Height()) * unit;
  r.Lines->push_back({Text, (originX + cell.Left * unit - r.Origin.X) * r.Scale,
                      (originY + cell.Top * unit - r.Origin.Y) * r.Scale, across * r.Scale,
                      seen ? (down ? shown.Width() : shown.Height()) * unit * r.Scale : 0.0, charShown,
                      r.Scale * unit});
}

// Where the lines Shown of a page differ from the lines Paper of the same page on paper, as
// "Where" shows them: a line shown on one and not on the other, or cut otherwise, and on either a
// sliver of a line (less than a quarter of its height) or of a character cut along a line. The
// cells of a table lie on whole device pixels, each edge a few roundings (the part's place, the
// heading band, the grid's lines) from its unrounded place: a line cut at a cell's edge may show
// two device pixels more or less on each, and a line whose half lies there may show on one and not
// on the other.
std::string LinesDiffering(const std::vector<RShownLine>& Shown, const std::vector<RShownLine>& Paper,
                           const std::string& Where) {
  std::string out;
  int32_t count = 0;
  auto report = [&](const std::string& Line) {
    if (++count <= 8) out += Line + "\n";
  };
  auto share = [](const RShownLine* L) { return L ? L->Shown / L->Across : 0.0; };
  auto describe = [&share](const RShownLine* L) -> std::string {
    if (!L || L->Shown <= 0) return "hidden";
    if (L->Shown >= L->Across - L->Pixel) return "whole";
    return std::to_string(static_cast<int32_t>(std::lround(100 * share(L)))) + " % shown";
  };
  auto nearest = [](const RShownLine& L, const std::vector<RShownLine>& In) {
    const RShownLine* best = nullptr;
    double distance = 0;
    for (const RShownLine& u : In) {
      if (u.Text != L.Text) continue;
      const double d = std::hypot(u.Left - L.Left, u.Top - L.Top);
      if (!best || d < distance) {
        best = &u;
        distance = d;
      }
    }
    return best && distance <= 4 + 1.5 * L.Across ? best : nullptr;
  };
  auto at = [](const RShownLine& L) {
    return "\"" + Cp932ToUtf8(L.Text) + "\" at (" + std::to_string(std::lround(L.Left)) + ", " +
           std::to_string(std::lround(L.Top)) + ")";
  };
  auto slivers = [&](const RShownLine& L, const std::string& On) {
    if (L.Shown > 0 && L.Shown < L.Across / 4) report(at(L) + ": a sliver" + On + " (" + describe(&L) + ")");
    if (L.Shown > 0 && L.CharShown < 0.25) report(at(L) + ": a sliver of a character" + On);
  };
  // Whether the line A of one page and B of the other (null: not drawn) show alike.
  auto alike = [&](const RShownLine& A, const RShownLine* B) {
    const double slack = 2 * (A.Pixel + (B ? B->Pixel : A.Pixel)) / A.Across + 0.05;
    const double a = share(&A), b = share(B);
    // A line not drawn is one less than half of which lies in its room.
    if (a == 0 || b == 0) return std::max(a, b) <= 0.5 + slack;
    return std::abs(a - b) <= slack;
  };
  for (const RShownLine& p : Paper) {
    slivers(p, " on paper");
    const RShownLine* s = nearest(p, Shown);
    if (!alike(p, s)) report(at(p) + ": " + describe(&p) + " on paper, " + describe(s) + Where);
  }
  for (const RShownLine& s : Shown) {
    slivers(s, Where);
    if (!nearest(s, Paper) && !alike(s, nullptr)) report(at(s) + ": " + describe(&s) + Where + ", not on paper");
  }
  if (count > 8) out += "and " + std::to_string(count - 8) + " more\n";
  return out;
}

// A page of the check's book, with every text of the tables drawn plainly: a smoothed text is
// drawn on a work bitmap, where the record of texts does not see it, in the same place and cut by
// the same rectangle.
class PaperLines : public PageDigest {
public:
  std::string PageBook() const override {
    std::string book =
        "=?/?/? \"lines\"\r\n"
        "2026/12/17 00:15 \"深夜0時15分の予定\"\r\n"
        "2026/12/17 02:45~03:15 \"早朝2時45分の予定\"\r\n"
        "2026/12/17 23:30 \"夜23時30分の予定\"\r\n"
        "2026/12/17 09:30~10:00 \"定例の打ち合わせ\"\r\n"
        "2026/12/18 \"来期の計画についての長い相談と資料の読み合わせ\"\r\n"
        "2026/12/17~2026/12/18 \"研修旅行\"\r\n"
        "2026/12/16 10:00~11:30 \"会議\"\r\n";
    for (size_t i = 7; i < std::size(LineCaptions); ++i) book += std::string("2026/12/16 \"") + LineCaptions[i] + "\"\r\n";
    return book;
  }
  bool WithDefaultBooks() const override { return false; }

  void ShowPlainly(int32_t StyleNo, int32_t Paper) {
    ShowStyle(StyleNo);
    Control->SetDate({2026, 12, 17});
    EditStyle([Paper](TScheduleStyle* S) {
      S->SetPaperSize(Paper);
      ForEachOption<TScheduleOption>(S, [](TScheduleOption* O) {
        O->SetScheduleAntiArius(1);
        O->SetArrowAntiArius(1);
        O->SetTimeScaleAntiArius(1);
      });
    });
    View()->SetPrintView(true);
  }
  // The item lines of the preview at Percent.
  std::vector<RShownLine> PreviewLines(int32_t Percent) {
    EditStyle([Percent](TScheduleStyle* S) { S->SetRatioValue(Percent); });
    TRect page;
    View()->CalcPageClientRect(0, page);
    std::vector<RShownLine> lines;
    ShownLineRecord = {&lines, View()->GetDrawCanvas(), {page.Left, page.Top}, 100.0 / Percent, true};
    TCanvas::TextDrawn = RecordShownLine;
    View()->PaintRect(View()->GetClientRect());
    TCanvas::TextDrawn = nullptr;
    ShownLineRecord = {};
    return lines;
  }
  // The item lines on paper.
  std::vector<RShownLine> PaperLinesPrinted(TImagePrinter* Printer) {
    std::vector<RShownLine> lines;
    TAppPrinterSet set(Printer);
    TRect page;
    std::vector<RShownLine> recorded;
    ShownLineRecord = {&recorded, Printer->Canvas(), {0, 0}, static_cast<double>(ScreenDpi) / PrintDotsPerInch};
    Printer->OnEndDoc = [&] { View()->CalcPageClientRect(0, page); };
    TCanvas::TextDrawn = RecordShownLine;
    View()->Print("印刷", 1, 1, 0, 0);
    TCanvas::TextDrawn = nullptr;
    ShownLineRecord = {};
    for (RShownLine l : recorded) {
      l.Left -= page.Left * l.Pixel;
      l.Top -= page.Top * l.Pixel;
      lines.push_back(l);
    }
    return lines;
  }
};

}  // namespace

// Every built-in style prints the lines of its items that its print preview shows at 100 % and at
// 50 %, on A4 and on the smaller A5 paper: each line of each item shown whole or cut at the same
// place (within a device pixel at the edge), no item shown on one and not on the other, and no
// sliver of a line anywhere.
TEST_F(PaperLines, EveryBuiltInStylePrintsTheLinesItsPreviewShows) {
  SetTextSmoothing(false);
  Window->SetBounds(0, 0, 1300, 1300);
  Control->SetBounds(0, 0, 1300, 1300);
  TTempDir dir;
  const struct {
    const char* Name;
    int32_t Paper;
  } papers[] = {{"A4", DMPAPER_A4}, {"A5", DMPAPER_A5}};
  for (const auto& p : papers) {
    for (int32_t styleNo = 0; styleNo < DefaultStyleCount; ++styleNo) {
      SCOPED_TRACE(StyleKey(styleNo) + " (" + Cp932ToUtf8(DefaultStyle(styleNo)->Name) + ") on " + p.Name);
      ShowPlainly(styleNo, p.Paper);
      TOwned<TImagePrinter> printer(New<TImagePrinter>(dir.File("lines.pdf")));
      const std::vector<RShownLine> paper = PaperLinesPrinted(printer.get());
      for (int32_t percent : {100, 50}) {
        const std::vector<RShownLine> shown = PreviewLines(percent);
        if (const char* dump = std::getenv("VELMORA_DIGEST_DUMP")) {
          const std::string name = std::string(dump) + "/" + StyleKey(styleNo) + "-" + p.Name + "-lines";
          Page().save(QString::fromStdString(name + std::to_string(percent) + ".png"));
          printer->Pages.front().save(QString::fromStdString(name + "-paper.png"));
        }
        const std::string differing =
            LinesDiffering(shown, paper, " in the preview at " + std::to_string(percent) + " %");
        if (!differing.empty()) ADD_FAILURE() << differing;
      }
      View()->SetPrintView(false);
    }
  }
}

namespace {

// The captions of the desktop check's book, of mixed widths: words without a break, full-width
// and half-width kana, long runs of digits, at the times of a day's edges and five at one time.
const char* const DesktopCaptions[] = {
    "Item01_LongNoBreakToken_ABCDEFGHIJKLMNOPQRSTUV",
    "全角の見出しと少し長い説明文の予定",
    "ﾊﾝｶｸｶﾅﾉﾖﾃｲﾃﾞｽﾖﾐﾆｸｸﾅｲﾖｳﾆﾅｶﾞｸ",
    "同時1 0123456789012345678901234567890123",
    "同時2 Meeting with the team about checked plans",
    "同時3 0123456789012345678901234567890123",
    "同時4 山田花子の誕生日 36歳のお祝い",
    "同時5 overlapping entries, last of five",
    "夜の予定 before midnight 23:59",
    "深夜 just after midnight",
    "昼前 ﾐｰﾃｨﾝｸﾞ before noon",
    "正午 lunch 0123456789012345678901234",
    "予定 mixed ｶﾀｶﾅ and ひらがな 12345678901234567890",
};

// One line of an entry's text as drawn: its text, how many of its characters show (at least half
// of each inside the rectangle it is cut to, along the line), and whether a character that shows
// follows one that does not.
struct REntryLine {
  std::string Text;
  int32_t Chars = 0;
  int32_t Shown = 0;
  bool Gap = false;
};

// The lines of one entry's text, in the order they were drawn, with the caption they hold.
struct REntryText {
  std::string Caption;
  std::string Body;  // the lines joined, a time before the caption left out
  std::vector<REntryLine> Lines;
};

struct REntryTextRecord {
  std::vector<REntryText>* Texts = nullptr;
  // Only texts on this canvas, or (Scaled) on a canvas that draws through a scale; any canvas when
  // neither is set.
  TCanvas* Canvas = nullptr;
  bool Scaled = false;
  bool Open = false;  // the last entry may go on
} EntryTextRecord;

// The caption that Body begins, or null.
const char* CaptionBegun(const std::string& Body) {
  for (const char* c : DesktopCaptions)
    if (!Body.empty() && std::string(c).starts_with(Body)) return c;
  return nullptr;
}

void RecordEntryLine(TCanvas& Canvas, int32_t X, int32_t Y, const std::string& Text, const TRect& Clip,
                     const int32_t* Dx) {
  REntryTextRecord& r = EntryTextRecord;
  if (!r.Texts || (r.Canvas && &Canvas != r.Canvas) || (r.Scaled && !Canvas.GetScale())) return;
  // The characters along the line, each its advance from the last.
  const int32_t escapement = Canvas.Font.GetEscapement();
  const bool down = escapement == 2700 || escapement == -900, up = escapement == 900;
  const int32_t from = down || up ? Clip.Top : Clip.Left, to = down || up ? Clip.Bottom : Clip.Right;
  REntryLine line{Text};
  int32_t at = down ? Y : (up ? Y : X);
  bool hidden = false;
  for (const int32_t w : CharAdvances(Canvas, Text, Dx)) {
    const int32_t start = up ? at - w : at;
    const int32_t inside = std::min(start + w, to) - std::max(start, from);
    const bool shows = w <= 0 || 2 * inside >= w;
    ++line.Chars;
    if (shows) {
      ++line.Shown;
      line.Gap = line.Gap || hidden;
    } else {
      hidden = true;
    }
    at += up ? -w : w;
  }
  if (r.Open && !r.Texts->empty()) {
    REntryText& last = r.Texts->back();
    const std::string body = last.Body + Text;
    if (std::string(last.Caption).starts_with(body)) {
      last.Body = body;
      last.Lines.push_back(line);
      return;
    }
  }
  // A new entry's first line, perhaps with its time before the caption.
  std::string body = Text;
  const size_t time = body.find_first_not_of("0123456789: ");
  if (time != std::string::npos && time > 0 && CaptionBegun(body.substr(time))) body = body.substr(time);
  const char* caption = CaptionBegun(body);
  r.Open = caption != nullptr;
  if (caption) r.Texts->push_back({caption, body, {line}});
}

// The texts drawn while Draw runs, as Record says.
std::vector<REntryText> EntryTextsDrawn(REntryTextRecord Record, const std::function<void()>& Draw) {
  std::vector<REntryText> texts;
  Record.Texts = &texts;
  EntryTextRecord = Record;
  TCanvas::TextDrawn = RecordEntryLine;
  Draw();
  TCanvas::TextDrawn = nullptr;
  EntryTextRecord = {};
  return texts;
}

// An entry's text in words: "caption: line [shown of chars] | line ...".
std::string Described(const REntryText& T) {
  std::string out = Cp932ToUtf8(T.Caption) + ":";
  for (const REntryLine& l : T.Lines)
    out += " \"" + Cp932ToUtf8(l.Text) + "\" [" + std::to_string(l.Shown) + " of " + std::to_string(l.Chars) + "] |";
  return out;
}

// Where an entry's text hides a character inside it: every line but the last one drawn shows all
// its characters, and the last shows those up to where it is cut.
std::string CharactersHidden(const std::vector<REntryText>& Texts, const std::string& Where) {
  std::string out;
  for (const REntryText& t : Texts) {
    bool hides = false;
    for (size_t i = 0; i < t.Lines.size(); ++i)
      hides = hides || t.Lines[i].Gap || (i + 1 < t.Lines.size() && t.Lines[i].Shown < t.Lines[i].Chars);
    if (hides) out += "a character hidden inside the text" + Where + ": " + Described(t) + "\n";
  }
  return out;
}

// The entries' texts that the preview shows otherwise than the paper (each once, as many times as
// it differs).
std::string TextsDiffering(const std::vector<REntryText>& Shown, const std::vector<REntryText>& Paper,
                           const std::string& Where) {
  std::multiset<std::string> shown, paper;
  for (const REntryText& t : Shown) shown.insert(Described(t));
  for (const REntryText& t : Paper) paper.insert(Described(t));
  std::string out;
  int32_t count = 0;
  for (const std::string& p : paper)
    if (shown.count(p) < paper.count(p) && ++count <= 6) out += "on paper, not" + Where + ": " + p + "\n";
  for (const std::string& s : shown)
    if (paper.count(s) < shown.count(s) && ++count <= 12) out += Where.substr(1) + ", not on paper: " + s + "\n";
  return out;
}

// The desktop check's book, on and around 17 December 2026.
class PaperLinesDesktop : public PaperLines {
public:
  std::string PageBook() const override {
    const char* const times[] = {"00:00", "00:05", "11:55", "12:00", "12:00", "12:00", "12:00",
                                 "12:00", "23:59", "00:05", "11:55", "12:00"};
    std::string book = "=?/?/? \"desk\"\r\n";
    for (size_t i = 0; i < std::size(times); ++i)
      book += std::string(i < 9 ? "2026/12/17 " : "2026/12/18 ") + times[i] + " \"" + DesktopCaptions[i] + "\"\r\n";
    for (const char* day : {"2026/12/19", "2026/12/16"})
      for (size_t i : {0, 1, 2, 3, 5, 12}) book += std::string(day) + " \"" + DesktopCaptions[i] + "\"\r\n";
    book += "2026/12/30~2027/1/3 \"Cross-month 年末年始の旅行\"\r\n";
    return book;
  }
};

}  // namespace

// Run by the desktop check below, on its X server: every built-in style with the check's book, as
// the program draws it there (xcb, the installed fonts, the desktop's font settings, text smoothed
// as the style says). Each entry's text shows every character of its lines on the screen page, in
// the preview at 100 % and 50 % and on paper (the PDF printer the print dialog uses), but at the
// end of its last line shown; and the preview shows the lines of the paper, broken and cut alike,
// on A4, A5 and B5, upright and turned.
TEST_F(PaperLinesDesktop, EveryBuiltInStyleDrawsTheCharactersOfItsLinesAndThePreviewIsThePaper) {
  if (!std::getenv("VELMORA_TEST_DISPLAY")) GTEST_SKIP() << "runs in the desktop check, on its own X server";
  SetTextSmoothing(true);
  Window->SetBounds(0, 0, 1300, 1300);
  Control->SetBounds(0, 0, 1300, 1300);
  TTempDir dir;
  TOwned<TNkPrinter> printer(New<TNkPrinter>());
  printer->SetOutputFileName(dir.File("desk.pdf"));
  TAppPrinterSet set(printer.get());
  const struct {
    const char* Name;
    int32_t Paper;
  } papers[] = {{"A4", DMPAPER_A4}, {"A5", DMPAPER_A5}, {"B5", DMPAPER_B5}};
  const int32_t digits = IndexOfDefaultStyleName("VerticalWeekly2");
  ASSERT_GE(digits, 0);
  size_t texts = 0;
  int32_t papersChecked = 0;
  for (const auto& p : papers) {
    for (const bool turned : {false, true}) {
      for (int32_t styleNo = 0; styleNo < DefaultStyleCount; ++styleNo) {
        // Under the sanitizer a page costs many times more: there every other style is checked on
        // one of the papers in turn, and VerticalWeekly2 on A4.
        const bool here = styleNo % 2 == 0 && (styleNo / 2) % 6 == papersChecked;
        if (UnderSanitizer && !here && !(styleNo == digits && papersChecked == 0)) continue;
        const std::string where = StyleKey(styleNo) + " (" + Cp932ToUtf8(DefaultStyle(styleNo)->Name) + ") on " +
                                  p.Name + (turned ? " turned" : "");
        SCOPED_TRACE(where);
        ShowStyle(styleNo);
        Control->SetDate({2026, 12, 17});
        // The page without paper, at its zooms: the fonts' whole pixels run wider or narrower
        // than their exact sizes.
        for (int32_t percent : {100, 90, 110}) {
          if (p.Paper != DMPAPER_A4 || turned) break;
          EditStyle([percent](TScheduleStyle* S) {
            S->SetPaperVisible(false);
            S->SetRatioValue(percent);
          });
          const std::vector<REntryText> page = EntryTextsDrawn({}, [&] { Page(); });
          const std::string hidden = CharactersHidden(page, " on the page at " + std::to_string(percent) + " %");
          if (!hidden.empty()) ADD_FAILURE() << hidden;
        }
        EditStyle([&](TScheduleStyle* S) {
          S->SetPaperSize(p.Paper);
          S->SetOrientation(turned);
        });
        const std::vector<REntryText> paper =
            EntryTextsDrawn({.Canvas = printer->Canvas()}, [&] { View()->Print("印刷", 1, 1, 0, 0); });
        texts += paper.size();
        std::string faults = CharactersHidden(paper, " on paper");
        View()->SetPrintView(true);
        for (int32_t percent : {100, 50}) {
          EditStyle([percent](TScheduleStyle* S) { S->SetRatioValue(percent); });
          const std::string at = " in the preview at " + std::to_string(percent) + " %";
          const std::vector<REntryText> shown =
              EntryTextsDrawn({}, [&] { View()->PaintRect(View()->GetClientRect()); });
          faults += CharactersHidden(shown, at) + TextsDiffering(shown, paper, at);
        }
        View()->SetPrintView(false);
        if (!faults.empty()) ADD_FAILURE() << faults;
      }
      ++papersChecked;
    }
  }
  // The check saw the entries' texts: the book's captions were found in what was drawn.
  EXPECT_GT(texts, 20u);
}

// The check as people meet it: the case above run again in a program of its own on a desktop's X
// server, where the screen's fonts are hinted and smoothed as the desktop says and the paper is
// the print dialog's PDF printer.
TEST(PaperLinesOnADesktop, EveryBuiltInStyleDrawsTheCharactersOfItsLinesAndThePreviewIsThePaper) {
  EnsureQtApp();
  TDesktopSession desktop(1280, 900);
  if (!desktop.Failure().empty()) GTEST_SKIP() << desktop.Failure();
  QProcessEnvironment env = desktop.Environment(QProcessEnvironment::systemEnvironment());
  env.insert("VELMORA_TEST_DISPLAY", QString::fromStdString(desktop.Display()));
  QProcess run;
  run.setProcessEnvironment(env);
  run.setProcessChannelMode(QProcess::MergedChannels);
  run.start(QCoreApplication::applicationFilePath(),
            {"--gtest_filter=PaperLinesDesktop.EveryBuiltInStyleDrawsTheCharactersOfItsLinesAndThePreviewIsThePaper"});
  ASSERT_TRUE(run.waitForStarted());
  run.waitForFinished(-1);
  const std::string out = run.readAll().toStdString();
  EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << out;
  EXPECT_EQ(run.exitCode(), 0) << out;
  EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
}
