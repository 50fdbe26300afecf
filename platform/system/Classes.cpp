/*
 * Holds lists of strings, each with an object pointer beside it, turns them into line text,
 * delimited text and files and back, and reads whole files into one buffer. Parsers such as
 * SetText and SetDelimitedText clear the list and refill it through Add between BeginUpdate and
 * EndUpdate, so that a refill counts as one change. Loading runs from TFileBytes through
 * LoadFileText to SetText. A sorted TStringList finds places by binary search, which works only
 * while its items stay in CompareStrings order.
 */
#include "platform/system/Classes.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/system/BlockStores.h"
#include "platform/system/Cp932.h"
#include "platform/system/Nls.h"

void TObject::Free() {
  // Runs while the object is still whole; inside a destructor the derived parts would already be
  // gone.
  BeforeDestruction();
  delete this;
}

// ---------------------------------------------------------------------------------------------
// TStrings

void TStrings::CheckIndex(int32_t Index, bool AllowEnd) const {
  // With three items 0 to 2 pass, and with AllowEnd also 3, the place where an insertion appends.
  const int32_t limit = GetCount() + (AllowEnd ? 1 : 0);
  if (Index < 0 || Index >= limit)
    throw EStringListError("リストのインデックスが範囲を超えています (" + std::to_string(Index) + ")");
}

// The reference points into FItems, so it must not be kept across a change to the list.
const std::string& TStrings::Get(int32_t Index) const {
  CheckIndex(Index);
  return FItems[Index].S;
}

void TStrings::Put(int32_t Index, const std::string& S) {
  // Checked before Changing, so that a bad index throws without a change having been announced.
  CheckIndex(Index);
  Changing();
  FItems[Index].S = S;
  Changed();
}

TObject* TStrings::GetObject(int32_t Index) const {
  CheckIndex(Index);
  return FItems[Index].Obj;
}

void TStrings::PutObject(int32_t Index, TObject* Obj) {
  CheckIndex(Index);
  Changing();
  FItems[Index].Obj = Obj;
  Changed();
}

int32_t TStrings::Add(const std::string& S) {
  const int32_t index = GetCount();
  Insert(index, S);
  return index;
}

int32_t TStrings::AddObject(const std::string& S, TObject* Obj) {
  const int32_t index = Add(S);
  // The object is set after Add has returned, so a change handler that ran within Add saw the item
  // without it. Where Add returns the index of an equal item already there, as TStringList::Add
  // does for dupIgnore, that item's object is replaced.
  if (index >= 0) FItems[index].Obj = Obj;
  return index;
}

void TStrings::Insert(int32_t Index, const std::string& S) {
  CheckIndex(Index, true);
  Changing();
  FItems.insert(FItems.begin() + Index, TItem{S, nullptr});
  Changed();
}

void TStrings::InsertObject(int32_t Index, const std::string& S, TObject* Obj) {
  Insert(Index, S);
  FItems[Index].Obj = Obj;
}

void TStrings::Delete(int32_t Index) {
  CheckIndex(Index);
  Changing();
  FItems.erase(FItems.begin() + Index);
  Changed();
}

void TStrings::Clear() {
  if (FItems.empty()) return;
  Changing();
  FItems.clear();
  Changed();
}

void TStrings::Exchange(int32_t Index1, int32_t Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  Changing();
  std::swap(FItems[Index1], FItems[Index2]);
  Changed();
}

// NewIndex counts in the list without the moved item, so it is the item's final index: Move(0, 2)
// on a, b, c, d first leaves b, c, d and then gives b, c, a, d.
void TStrings::Move(int32_t CurIndex, int32_t NewIndex) {
  if (CurIndex == NewIndex) return;
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  BeginUpdate();
  // A copy, because Delete destroys the item; Insert then puts back only the string, and the
  // object follows by hand.
  TItem item = FItems[CurIndex];
  Delete(CurIndex);
  Insert(NewIndex, item.S);
  FItems[NewIndex].Obj = item.Obj;
  EndUpdate();
}

void TStrings::AddStrings(const TStrings& Strings) {
  BeginUpdate();
  const std::vector<TItem> copy = Strings.FItems;  // Strings may be this list
  for (const TItem& item : copy) AddObject(item.S, item.Obj);
  EndUpdate();
}

void TStrings::Assign(const TStrings& Source) {
  // Without this the Clear below would empty the source as well.
  if (&Source == this) return;
  BeginUpdate();
  Clear();
  // AddStrings opens an update of its own inside this one; only the outer EndUpdate brings the
  // count to zero.
  AddStrings(Source);
  EndUpdate();
}

// Compares strings byte for byte, so letter case counts here, unlike in IndexOf; the objects are
// not compared.
bool TStrings::Equals(const TStrings& Other) const {
  if (GetCount() != Other.GetCount()) return false;
  for (int32_t i = 0; i < GetCount(); ++i)
    if (FItems[i].S != Other.FItems[i].S) return false;
  return true;
}

namespace {

// Equal letter case aside; a text that is not code page 932 (a name made elsewhere, a damaged
// setting) cannot be compared so and is the same only as the same bytes.
bool SameTextLocale(const std::string& A, const std::string& B) {
  const int r = CompareStringLocale(A, B, true);
  return r == 0 || (r == -2 && A == B);
}

}  // namespace

int32_t TStrings::IndexOf(const std::string& S) const {
  for (int32_t i = 0; i < GetCount(); ++i)
    if (SameTextLocale(FItems[i].S, S)) return i;
  return -1;
}

// The name ends at the first '=', so "a=b=c" has the name "a" and the value "b=c". Items without
// '=' are passed over, and the first match wins.
int32_t TStrings::IndexOfName(const std::string& Name) const {
  for (int32_t i = 0; i < GetCount(); ++i) {
    const std::string::size_type eq = FItems[i].S.find('=');
    if (eq != std::string::npos && SameTextLocale(FItems[i].S.substr(0, eq), Name)) return i;
  }
  return -1;
}

int32_t TStrings::IndexOfObject(const TObject* Obj) const {
  for (int32_t i = 0; i < GetCount(); ++i)
    if (FItems[i].Obj == Obj) return i;
  return -1;
}

std::string TStrings::Names(int32_t Index) const {
  const std::string& s = Get(Index);
  const std::string::size_type eq = s.find('=');
  return eq == std::string::npos ? std::string() : s.substr(0, eq);
}

std::string TStrings::ValueFromIndex(int32_t Index) const {
  const std::string& s = Get(Index);
  const std::string::size_type eq = s.find('=');
  return eq == std::string::npos ? std::string() : s.substr(eq + 1);
}

std::string TStrings::GetValue(const std::string& Name) const {
  const int32_t i = IndexOfName(Name);
  // A missing name and an empty value both give an empty string; IndexOfName tells them apart.
  return i < 0 ? std::string() : ValueFromIndex(i);
}

void TStrings::SetValue(const std::string& Name, const std::string& Value) {
  const int32_t i = IndexOfName(Name);
  // Setting an empty value removes the first item of that name, or does nothing when there is
  // none.
  if (Value.empty()) {
    if (i >= 0) Delete(i);
  } else if (i < 0) {
    Add(Name + "=" + Value);
  } else {
    // The name is written as the caller spells it, which may change its letter case; Put leaves
    // the item's object alone.
    Put(i, Name + "=" + Value);
  }
}

std::string TStrings::GetText() const {
  std::string result;
  for (const TItem& item : FItems) {
    result += item.S;
    // The last line gets a break too, so a list with one empty item gives one LineBreak, while an
    // empty list gives an empty text.
    result += LineBreak;
  }
  return result;
}

namespace {
std::vector<std::string> SplitLines(const std::string& S) {
  std::vector<std::string> lines;
  ForEachLine(S, [&lines](const char* Line, size_t Length) { lines.emplace_back(Line, Length); });
  return lines;
}

}  // namespace

void TStrings::SetText(const std::string& S) {
  BeginUpdate();
  Clear();
  for (const std::string& line : SplitLines(S)) Add(line);
  EndUpdate();
}

std::string TStrings::GetCommaText() const {
  // GetDelimitedText reads both signs from the list itself, so they are switched there and put
  // back afterwards: this const call does write to the list for a while. StrictDelimiter keeps the
  // caller's setting.
  TStrings& self = const_cast<TStrings&>(*this);
  const char oldDelim = self.Delimiter, oldQuote = self.QuoteChar;
  self.Delimiter = ',';
  self.QuoteChar = '"';
  std::string result = GetDelimitedText();
  self.Delimiter = oldDelim;
  self.QuoteChar = oldQuote;
  return result;
}

void TStrings::SetCommaText(const std::string& S) {
  const char oldDelim = Delimiter, oldQuote = QuoteChar;
  Delimiter = ',';
  QuoteChar = '"';
  SetDelimitedText(S);
  Delimiter = oldDelim;
  QuoteChar = oldQuote;
}

std::string TStrings::GetDelimitedText() const {
  // A lone empty item is written as two quotes; otherwise it would look the same as an empty list.
  if (GetCount() == 1 && FItems[0].S.empty()) return std::string(2, QuoteChar);
  std::string result;
  for (int32_t i = 0; i < GetCount(); ++i) {
    const std::string& s = FItems[i].S;
    bool quote = false;
    for (std::string::size_type p = 0; p < s.size(); ++p) {
      const unsigned char c = static_cast<unsigned char>(s[p]);
      if (c == 0) break;
      // The second byte of a two-byte character can equal an ASCII sign, such as '|' (0x7C), so it
      // is skipped and never taken for a delimiter or quote.
      if (Cp932CharSize(s, p) == 2) {
        ++p;
        continue;
      }
      // Without StrictDelimiter the reader splits at blanks and control characters, so an item
      // holding one must be quoted to come back whole.
      if ((!StrictDelimiter && c <= ' ') || c == static_cast<unsigned char>(QuoteChar) ||
          c == static_cast<unsigned char>(Delimiter)) {
        quote = true;
        break;
      }
    }
    if (i > 0) result += Delimiter;
    if (!quote) {
      result += s;
      continue;
    }
    result += QuoteChar;
    for (std::string::size_type p = 0; p < s.size(); ++p) {
      const unsigned char c = static_cast<unsigned char>(s[p]);
      if (Cp932CharSize(s, p) == 2) {
        result += s[p];
        result += s[++p];
        continue;
      }
      // A quote inside a quoted item is doubled: with '"' as QuoteChar, a"b becomes "a""b".
      if (c == static_cast<unsigned char>(QuoteChar)) result += QuoteChar;
      result += s[p];
    }
    result += QuoteChar;
  }
  return result;
}

// Without StrictDelimiter blanks separate items as the delimiter does. With a comma and '"', the
// text a, "b c", gives three items: a, then b c with its blank kept by the quotes, then an empty
// one for the comma at the end.
void TStrings::SetDelimitedText(const std::string& S) {
  // Text past an embedded NUL is not part of the value.
  const std::string text = S.substr(0, S.find('\0'));
  const std::size_t n = text.size();
  // Reads as 0 past the end; isBlank does not count 0, so the loops that skip blanks stop there.
  auto at = [&](std::size_t p) -> unsigned char {
    return p < n ? static_cast<unsigned char>(text[p]) : 0;
  };
  auto next = [&](std::size_t p) -> std::size_t {
    return p < n ? p + Cp932CharSize(text, p) : p + 1;
  };
  auto isBlank = [&](unsigned char c) { return c >= 1 && c <= ' ' && !StrictDelimiter; };
  const unsigned char quote = static_cast<unsigned char>(QuoteChar);
  const unsigned char delim = static_cast<unsigned char>(Delimiter);

  BeginUpdate();
  Clear();
  std::size_t p = 0;
  while (isBlank(at(p))) p = next(p);
  while (p < n) {
    std::string entry;
    if (at(p) == quote) {
      p = next(p);
      while (p < n) {
        if (at(p) == quote) {
          // Two quotes in a row stand for one; a single quote ends the item. If no closing quote
          // comes, the item runs to the end of the text.
          if (at(p + 1) == quote) {
            entry += text[p];
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        const std::size_t q = next(p);
        entry.append(text, p, q - p);
        p = q;
      }
    } else {
      const std::size_t start = p;
      while (p < n && (StrictDelimiter ? true : at(p) > ' ') && at(p) != delim) p = next(p);
      entry = text.substr(start, p - start);
    }
    Add(entry);
    while (isBlank(at(p))) p = next(p);
    if (p < n && at(p) == delim) {
      // A delimiter as the very last character has an empty item after it, which the outer loop
      // would never reach.
      if (p + 1 >= n) Add(std::string());
      do {
        p = next(p);
      } while (isBlank(at(p)));
    }
  }
  EndUpdate();
}

void TStrings::BeginUpdate() {
  // Updates nest: only the outermost BeginUpdate reports the start, and only the matching
  // EndUpdate the end.
  if (FUpdateCount++ == 0) SetUpdateState(true);
}

void TStrings::EndUpdate() {
  // An EndUpdate without a BeginUpdate is ignored, so the count never drops below zero here.
  if (FUpdateCount > 0 && --FUpdateCount == 0) SetUpdateState(false);
}

TFileBytes::TFileBytes(const std::string& FileName) {
  const std::string native = NativeFileName(FileName);
  std::ifstream in(native, std::ios::binary);
  if (!in) throw Exception("ファイル \"" + FileName + "\" を開けません");
  // Only a plain file's size tells what is coming; a folder or a device is read piece by piece.
  std::error_code error;
  const bool plain = std::filesystem::is_regular_file(native, error);
  try {
    Read(in, plain);
    // A read that broke off gives part of the file: taken for the whole, it would be saved back
    // over the rest.
    if (in.bad()) throw Exception("ファイル \"" + FileName + "\" を読み込めません");
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the room is given
    // back here.
    GiveLargeRoom(FRoom, FCapacity);
    throw;
  }
}

void TFileBytes::Read(std::ifstream& In, bool Sized) {
  // Room for the whole file at once, so that a large file is not copied over and over as it grows;
  // whatever the file gained since its size was read still comes in after it.
  if (Sized) {
    In.seekg(0, std::ios::end);
    const std::streamoff size = In.tellg();
    In.seekg(0, std::ios::beg);
    // tellg gives -1 on failure; then, as for an empty file, no room is taken ahead and the loop
    // below does the reading.
    if (size > 0 && In) {
      FRoom = static_cast<char*>(TakeLargeRoom(static_cast<size_t>(size)));
      FCapacity = static_cast<size_t>(size);
      In.read(FRoom, size);
      // The count really read, which is smaller than size if the file shrank in the meantime.
      FSize = static_cast<size_t>(In.gcount());
    }
    // A short read or a failed seek leaves flags that would end the loop below at once. A bad
    // stream keeps its flag, so that the constructor throws.
    if (!In && !In.bad()) In.clear();
  }
  // The last piece is usually short, and read then reports failure, so gcount decides as well:
  // 70000 bytes read this way come as 65536 and then 4464.
  char buffer[65536];
  while (In.read(buffer, sizeof buffer) || In.gcount() > 0) Append(buffer, static_cast<size_t>(In.gcount()));
}

// GiveLargeRoom chooses between heap and unmapping by the byte count, so it must get the count the
// room was taken with: FCapacity, not FSize.
TFileBytes::~TFileBytes() { GiveLargeRoom(FRoom, FCapacity); }

void TFileBytes::Append(const char* Bytes, size_t Count) {
  if (FSize + Count > FCapacity) {
    // At least doubling keeps the copying low over many calls: a full room of 100000 bytes that
    // gets 65536 more grows to 200000, not 165536.
    const size_t capacity = std::max(FSize + Count, FCapacity * 2);
    // Taken before the old room goes, so that if this throws, the bytes read so far and their
    // capacity still belong together.
    auto* room = static_cast<char*>(TakeLargeRoom(capacity));
    if (FSize > 0) std::memcpy(room, FRoom, FSize);
    GiveLargeRoom(FRoom, FCapacity);
    FRoom = room;
    FCapacity = capacity;
  }
  std::memcpy(FRoom + FSize, Bytes, Count);
  FSize += Count;
}

// The bytes are copied into the string before the temporary TFileBytes gives its room back at the
// end of the statement.
std::string LoadFileText(const std::string& FileName) { return std::string(TFileBytes(FileName).Text()); }

void TStrings::LoadFromFile(const std::string& FileName) { SetText(LoadFileText(FileName)); }

void TStrings::SaveToFile(const std::string& FileName) const {
  std::ofstream out(NativeFileName(FileName), std::ios::binary | std::ios::trunc);
  if (!out) throw Exception("ファイル \"" + FileName + "\" を作成できません");
  const std::string text = GetText();
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Pushes buffered bytes out now, so that a failure such as a full disk shows in the check below;
  // the stream's destructor would not report it.
  out.flush();
  if (!out) throw Exception("ファイル \"" + FileName + "\" に書き込めません");
}

const std::vector<std::string> TStrings::Strings() const {
  std::vector<std::string> result;
  result.reserve(FItems.size());
  for (const TItem& item : FItems) result.push_back(item.S);
  return result;
}

// ---------------------------------------------------------------------------------------------
// TStringList

void TStringList::Changing() {
  if (FUpdateCount == 0 && OnChanging) OnChanging(this);
}

void TStringList::Changed() {
  if (FUpdateCount == 0 && OnChange) OnChange(this);
}

// Calls the handlers directly, because BeginUpdate has already raised FUpdateCount and Changing
// would stay silent.
void TStringList::SetUpdateState(bool Updating) {
  if (Updating) {
    if (OnChanging) OnChanging(this);
  } else {
    if (OnChange) OnChange(this);
  }
}

int TStringList::CompareStrings(const std::string& A, const std::string& B) const {
  const int r = CompareStringLocale(A, B, !CaseSensitive);
  if (r != -2) return r;
  // Text that cannot be compared by locale falls back to byte order, so that sorting and searching
  // still get an answer.
  return A < B ? -1 : (A > B ? 1 : 0);
}

// Items must be in CompareStrings order. Index becomes the place of a match or, without one, where
// S belongs: looking for b in a, c gives false and 1.
bool TStringList::Find(const std::string& S, int32_t& Index) const {
  int32_t lo = 0, hi = GetCount() - 1;
  bool found = false;
  while (lo <= hi) {
    const int32_t mid = (lo + hi) / 2;
    const int c = CompareStrings(FItems[mid].S, S);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (c == 0) {
        found = true;
        // Unless duplicates are accepted, one match is enough, and lo = mid with hi = mid - 1 ends
        // the loop. With dupAccept the search goes on to the left for the first equal item: b in
        // a, b, b, c gives 1.
        if (Duplicates != TDuplicates::dupAccept) lo = mid;
      }
    }
  }
  Index = lo;
  return found;
}

int32_t TStringList::Add(const std::string& S) {
  if (!FSorted) return TStrings::Add(S);
  int32_t index = 0;
  if (Find(S, index)) {
    // The item already there stays, and no change is announced.
    if (Duplicates == TDuplicates::dupIgnore) return index;
    if (Duplicates == TDuplicates::dupError)
      throw EStringListError("文字列リストは重複を許可していません");
  }
  Changing();
  // Put straight into FItems, since Insert refuses a sorted list. An accepted duplicate lands
  // before the items equal to it.
  FItems.insert(FItems.begin() + index, TItem{S, nullptr});
  Changed();
  return index;
}

void TStringList::Insert(int32_t Index, const std::string& S) {
  // In a sorted list Add alone chooses the place; a position given by the caller could break the
  // order Find relies on.
  if (FSorted) throw EStringListError("ソートされたリストでは操作できません");
  TStrings::Insert(Index, S);
}

void TStringList::Put(int32_t Index, const std::string& S) {
  if (FSorted) throw EStringListError("ソートされたリストでは操作できません");
  TStrings::Put(Index, S);
}

void TStringList::Delete(int32_t Index) { TStrings::Delete(Index); }

void TStringList::Clear() { TStrings::Clear(); }

void TStringList::SetText(const std::string& S) { TStrings::SetText(S); }

int32_t TStringList::IndexOf(const std::string& S) const {
  if (!FSorted) return TStrings::IndexOf(S);
  int32_t index = 0;
  // The sorted search compares with CompareStrings and so follows CaseSensitive; the unsorted one
  // above goes through SameTextLocale.
  return Find(S, index) ? index : -1;
}

void TStringList::Sort() {
  CustomSort([](const TStringList& list, int32_t a, int32_t b) {
    return list.CompareStrings(list.FItems[a].S, list.FItems[b].S);
  });
}

// Compare gets two positions and returns a negative number when the first belongs before the
// second. On a sorted list its order must agree with CompareStrings, or Find will miss items.
void TStringList::CustomSort(const std::function<int(const TStringList&, int32_t, int32_t)>& Compare) {
  if (GetCount() < 2) return;
  Changing();
  // Sort positions, then rebuild, so the compare function always sees the list unchanged.
  std::vector<int32_t> order(FItems.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int32_t>(i);
  // Stable, so items that compare equal keep their order. For c, a, b the positions become 1, 2,
  // 0, and the rebuilt list is a, b, c.
  std::stable_sort(order.begin(), order.end(),
                   [&](int32_t a, int32_t b) { return Compare(*this, a, b) < 0; });
  std::vector<TItem> sorted;
  sorted.reserve(FItems.size());
  for (int32_t i : order) sorted.push_back(FItems[i]);
  FItems.swap(sorted);
  Changed();
}

void TStringList::SetSorted(bool Value) {
  if (FSorted == Value) return;
  // Sorted before the flag is set, so a change handler run by Sort still sees the list as
  // unsorted. Duplicates already present stay, whatever Duplicates says, and switching the flag
  // off leaves the order as it is.
  if (Value) Sort();
  FSorted = Value;
}
