// Fonts: the font object, the installed faces and the faces that stand in for the Windows faces
// that stored styles name.
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QStringList>
#include <cctype>
#include <unordered_map>
#include <unordered_set>

#include "platform/system/Cp932.h"
#include "platform/painting/Graphics.h"

namespace {

// Answers which font faces exist and which installed family draws a stored face name, and holds
// the behaviour of TFont. Face questions go through one shared cache that is filled on demand and
// emptied when the font database or the application object changes; its generation number tells
// holders of derived data to start again. The font database is asked only while a GUI application
// exists. TFont keeps a whole-pixel height beside an unrounded one, and its setters notify only
// when a value really changes.
struct TFaceSubstitute {
  const char* Face;         // the Windows face, code page 932
  const char* Installed[3];  // installed families to try, in order
  bool FixedPitch;
};

// "ＭＳ" faces have fixed-pitch and proportional ("Ｐ") forms; the user-interface faces are
// proportional.
const TFaceSubstitute FaceSubstitutes[] = {
    {"ＭＳ ゴシック", {"IPAGothic", "IPAexGothic", nullptr}, true},
    {"ＭＳ Ｐゴシック", {"IPAPGothic", "IPAexGothic", nullptr}, false},
    {"ＭＳ 明朝", {"IPAMincho", "IPAexMincho", nullptr}, true},
    {"ＭＳ Ｐ明朝", {"IPAPMincho", "IPAexMincho", nullptr}, false},
    {"メイリオ", {"IPAPGothic", "IPAexGothic", nullptr}, false},
    {"Ms UI Gothic", {"IPAPGothic", "IPAexGothic", nullptr}, false},
};

bool SameText(const std::string& A, const std::string& B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(A[i])) != std::tolower(static_cast<unsigned char>(B[i]))) return false;
  }
  return true;
}

// Also false before an application object exists, since qobject_cast passes null through.
bool HasGui() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

bool FamilyInstalled(const QString& Family) { return HasGui() && QFontDatabase::hasFamily(Family); }

const TFaceSubstitute* FindSubstitute(const std::string& Face) {
  for (const TFaceSubstitute& s : FaceSubstitutes) {
    if (SameText(Face, s.Face)) return &s;
  }
  return nullptr;
}

// The first installed family of a substitute entry; empty when none is installed.
QString InstalledSubstitute(const TFaceSubstitute& S) {
  // Unused slots are null and are skipped; the order of the slots decides which family wins.
  for (const char* family : S.Installed) {
    if (family && FamilyInstalled(QString::fromLatin1(family))) return QString::fromLatin1(family);
  }
  return {};
}

std::string LowerAscii(std::string S) {
  for (char& c : S) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return S;
}

std::vector<TFontFace> ListScreenFontFaces();

// Asking the font configuration is slow (each question walks its substitution rules), and every
// measured or drawn text needs its face: the answers are kept until the installed fonts change or
// another application object runs.
struct TFaceCache {
  // A QPointer becomes null when the application is destroyed, so a later one at the same address
  // is not mistaken for it.
  QPointer<QCoreApplication> App;
  int32_t Generation = 0;
  bool FacesKnown = false;
  std::vector<TFontFace> Faces;
  std::unordered_set<std::string> LowerNames;
  std::unordered_map<std::string, std::string> Substitutes;

  void Clear() {
    // Counted up and never reset, so a number remembered from before the clearing no longer
    // matches.
    ++Generation;
    FacesKnown = false;
    Faces.clear();
    LowerNames.clear();
    Substitutes.clear();
  }
};

TFaceCache& FaceCache() {
  static TFaceCache cache;
  QCoreApplication* app = QCoreApplication::instance();
  if (cache.App.data() != app || (app && cache.App.isNull())) {
    cache.Clear();
    cache.App = app;
    // With gui as context the connection ends together with that application, and the next one
    // gets its own. A plain QCoreApplication has no such signal.
    if (auto* gui = qobject_cast<QGuiApplication*>(app))
      QObject::connect(gui, &QGuiApplication::fontDatabaseChanged, gui, [] { FaceCache().Clear(); });
  }
  return cache;
}

const TFaceCache& KnownFaces() {
  TFaceCache& cache = FaceCache();
  // The flag, not an empty list, tells whether the faces were read. Without a GUI application it
  // stays unset, so a later call can still fill the list.
  if (!cache.FacesKnown && HasGui()) {
    cache.Faces = ListScreenFontFaces();
    for (const TFontFace& f : cache.Faces) cache.LowerNames.insert(LowerAscii(f.Name));
    cache.FacesKnown = true;
  }
  return cache;
}

}  // namespace

// Going through FaceCache lets a replaced application object be noticed here, before the number is
// read.
int32_t FontFaceGeneration() { return FaceCache().Generation; }

// ---------------------------------------------------------------------------------------------
// Faces

std::vector<TFontFace> ScreenFontFaces() { return KnownFaces().Faces; }

bool ScreenHasFont(const std::string& Name) {
  const TFaceCache& cache = KnownFaces();
  return cache.LowerNames.count(LowerAscii(Name)) > 0;
}

std::string SubstituteFontFace(const std::string& Name) {
  if (!HasGui()) return !Name.empty() && Name[0] == '@' ? Name.substr(1) : Name;
  TFaceCache& cache = FaceCache();
  const auto known = cache.Substitutes.find(Name);
  if (known != cache.Substitutes.end()) return known->second;
  const std::string face = !Name.empty() && Name[0] == '@' ? Name.substr(1) : Name;
  // The bare face name stands unless it is missing and one of its substitutes is installed. "@Ms
  // UI Gothic" becomes "IPAPGothic" when only that family is there.
  std::string result = face;
  if (!FamilyInstalled(Cp932ToQString(face))) {
    if (const TFaceSubstitute* s = FindSubstitute(face)) {
      const QString installed = InstalledSubstitute(*s);
      if (!installed.isEmpty()) result = QStringToCp932(installed);
    }
  }
  // Stored under the name as asked, "@" included, and also when no substitute was found, so that
  // misses are not looked up again.
  cache.Substitutes.emplace(Name, result);
  return result;
}

namespace {

std::vector<TFontFace> ListScreenFontFaces() {
  std::vector<TFontFace> faces;
  std::vector<std::string> vertical;
  for (const QString& family : QFontDatabase::families()) {
    std::string name;
    // Families that cannot be written in code page 932 are left out, as are "@" names, because the
    // vertical entries are made below.
    if (!Utf8ToCp932(family.toStdString(), name) || name.empty() || name[0] == '@') continue;
    faces.push_back({name, QFontDatabase::isSmoothlyScalable(family), QFontDatabase::isFixedPitch(family)});
    if (QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese)) vertical.push_back(name);
  }
  for (const TFaceSubstitute& s : FaceSubstitutes) {
    const QString installed = InstalledSubstitute(s);
    if (installed.isEmpty()) continue;
    // The pitch comes from the table, not from the installed family: IPAexGothic can stand for
    // both the fixed and the proportional Gothic face.
    faces.push_back({s.Face, QFontDatabase::isSmoothlyScalable(installed), s.FixedPitch});
    vertical.push_back(s.Face);
  }
  // Taken before the "@" entries are appended, so the search covers horizontal faces only. Indexes
  // stay valid when push_back moves the storage.
  const size_t horizontal = faces.size();
  for (const std::string& name : vertical) {
    for (size_t i = 0; i < horizontal; ++i) {
      if (faces[i].Name == name) faces.push_back({"@" + name, faces[i].TrueType, faces[i].FixedPitch});
    }
  }
  return faces;
}

}  // namespace

namespace {
int32_t PixelsPerInchOverride = 0;
}  // namespace

// Fonts already constructed keep their resolution; TFont reads this value only in its constructor.
void SetScreenPixelsPerInch(int32_t Value) { PixelsPerInchOverride = Value > 0 ? Value : 0; }

int32_t ScreenPixelsPerInch() {
  if (PixelsPerInchOverride > 0) return PixelsPerInchOverride;
  if (!HasGui() || !QGuiApplication::primaryScreen()) return 96;
  return RoundEven(QGuiApplication::primaryScreen()->logicalDotsPerInch());
}

// ---------------------------------------------------------------------------------------------
// TFont

TFont::TFont() : FName("ＭＳ Ｐゴシック"), FPixelsPerInch(ScreenPixelsPerInch()) {
  // Set in the body because FPixelsPerInch is declared after both heights and is therefore
  // initialised after them. Nine points at 96 pixels per inch give -12.
  FHeight = -MulDiv(9, FPixelsPerInch, 72);
  FExactHeight = -9.0 * FPixelsPerInch / 72;
}

// Called after the new values are stored, so a handler reads the changed font.
void TFont::Changed() {
  if (OnChange) OnChange(this);
}

void TFont::SetName(const std::string& Value) {
  if (FName == Value) return;
  FName = Value;
  Changed();
}

// A character height of -12 at 96 pixels per inch gives 9 points; a positive cell height gives a
// negative size.
int32_t TFont::GetSize() const { return -MulDiv(FHeight, 72, FPixelsPerInch); }

void TFont::SetSize(int32_t Points) {
  // Ten points at 96 pixels per inch store -13 with an exact height of about -13.33; GetSize turns
  // -13 back into 10.
  SetHeight(-MulDiv(Points, FPixelsPerInch, 72), -static_cast<double>(Points) * FPixelsPerInch / 72);
}

void TFont::SetHeight(int32_t Value) { SetHeight(Value, Value); }

void TFont::SetHeight(int32_t Value, double Exact) {
  // Both heights must match. Setting a plain -13 over that ten-point size leaves FHeight alone but
  // makes the exact height -13, which counts as a change.
  if (FHeight == Value && FExactHeight == Exact) return;
  FHeight = Value;
  FExactHeight = Exact;
  Changed();
}

void TFont::SetPixelsPerInch(int32_t Value) {
  // Zero and negative values are ignored because GetSize and Assign divide by the resolution.
  if (Value <= 0 || FPixelsPerInch == Value) return;
  FPixelsPerInch = Value;
  Changed();
}

void TFont::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  Changed();
}

void TFont::SetStyle(TFontStyles Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Changed();
}

void TFont::SetEscapement(int32_t Value) {
  if (FEscapement == Value) return;
  FEscapement = Value;
  Changed();
}

// The target keeps its own resolution and OnChange handler. A height of -12 from a font at 96
// becomes -24 in one at 192, and the handler runs once, even if all values were equal.
void TFont::Assign(const TFont& Source) {
  if (&Source == this) return;
  FName = Source.FName;
  const bool same = Source.FPixelsPerInch == FPixelsPerInch;
  FHeight = same ? Source.FHeight : MulDiv(Source.FHeight, FPixelsPerInch, Source.FPixelsPerInch);
  // Scaled from the exact height rather than the rounded one, so the rounding of FHeight does not
  // carry over.
  FExactHeight = same ? Source.FExactHeight : Source.FExactHeight * FPixelsPerInch / Source.FPixelsPerInch;
  FColor = Source.FColor;
  FStyle = Source.FStyle;
  FEscapement = Source.FEscapement;
  Changed();
}
