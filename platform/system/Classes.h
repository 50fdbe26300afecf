// Object roots, exceptions and string lists: the small class library the system is built on.
#pragma once

#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Root of the system's objects. Objects are made with New<T>(...) and released with Free():
// New runs AfterConstruction once the whole object exists, and Free runs BeforeDestruction while
// it still does, so both may call virtual operations of the most derived class.
class TObject {
public:
  virtual ~TObject() = default;
  virtual void AfterConstruction() {}
  virtual void BeforeDestruction() {}
  // Runs BeforeDestruction, then deletes the object. Safe on null.
  void Free();

protected:
  TObject() = default;
  TObject(const TObject&) = default;
  TObject& operator=(const TObject&) = default;
};

// The second step of making an object: AfterConstruction, with the object deleted should it fail.
template <class T>
T* AfterConstructed(T* obj) {
  try {
    static_cast<TObject*>(obj)->AfterConstruction();
  } catch (...) {
    delete obj;
    throw;
  }
  return obj;
}

template <class T, class... A>
T* New(A&&... args) {
  return AfterConstructed(new T(std::forward<A>(args)...));
}

template <class T>
void FreeAndNil(T*& obj) {
  T* p = obj;
  obj = nullptr;
  if (p) p->Free();
}

// Deleter for unique_ptr of TObject descendants: releases through Free().
struct TObjectDeleter {
  void operator()(TObject* obj) const {
    if (obj) obj->Free();
  }
};
template <class T>
using TOwned = std::unique_ptr<T, TObjectDeleter>;

template <class T, class... A>
TOwned<T> MakeOwned(A&&... args) {
  return TOwned<T>(New<T>(std::forward<A>(args)...));
}

using TNotifyEvent = std::function<void(TObject* Sender)>;

// Base of the system's exceptions: a code page 932 message and a help-context number.
class Exception : public std::exception {
public:
  explicit Exception(std::string Message, int32_t HelpContext = 0)
      : FMessage(std::move(Message)), FHelpContext(HelpContext) {}
  const char* what() const noexcept override { return FMessage.c_str(); }
  const std::string& Message() const { return FMessage; }
  void SetMessage(const std::string& S) { FMessage = S; }
  int32_t HelpContext() const { return FHelpContext; }
  void SetHelpContext(int32_t N) { FHelpContext = N; }

private:
  std::string FMessage;
  int32_t FHelpContext;
};

// Raised when a text cannot be converted to a number, colour or date.
class EConvertError : public Exception {
public:
  using Exception::Exception;
};

// Raised for an index outside a string list.
class EStringListError : public Exception {
public:
  using Exception::Exception;
};

enum class TDuplicates { dupIgnore, dupAccept, dupError };

// Calls Line(start, length) for every line of S: lines end at CR LF, CR or LF, and a final line
// break adds no empty line. A NUL byte is kept as an ordinary character, so a file holding one
// loses nothing when it is read and written back.
template <class F>
void ForEachLine(std::string_view S, F&& Line) {
  // An empty text may have no room at all.
  if (S.empty()) return;
  const char* p = S.data();
  const char* const end = p + S.size();
  // The next CR and the next LF, each looked for again only once passed: a file with one kind of
  // line end is not searched to its end for the other kind at every line.
  const auto next = [end](const char* From, char C) {
    const void* found = std::memchr(From, C, static_cast<size_t>(end - From));
    return found ? static_cast<const char*>(found) : end;
  };
  const char* cr = next(p, '\r');
  const char* lf = next(p, '\n');
  while (p < end) {
    if (cr < p) cr = next(p, '\r');
    if (lf < p) lf = next(p, '\n');
    const char* const stop = cr < lf ? cr : lf;
    Line(p, static_cast<size_t>(stop - p));
    if (stop == end) break;
    p = stop + 1;
    if (*stop == '\r' && p < end && *p == '\n') ++p;
  }
}

// The whole content of a file, read into room of its own that is not cleared before the read; a
// large file's room takes huge pages, so that reading a large book faults a page per two megabytes
// rather than one per four kilobytes. Raises Exception when the file cannot be opened or a read of
// it fails on the way.
class TFileBytes {
public:
  explicit TFileBytes(const std::string& FileName);
  ~TFileBytes();
  TFileBytes(const TFileBytes&) = delete;
  TFileBytes& operator=(const TFileBytes&) = delete;

  std::string_view Text() const { return {FRoom, FSize}; }

private:
  void Read(std::ifstream& In, bool Sized);
  void Append(const char* Bytes, size_t Count);

  char* FRoom = nullptr;
  size_t FSize = 0;
  size_t FCapacity = 0;
};

// The whole content of a file; raises Exception when it cannot be opened or read whole.
std::string LoadFileText(const std::string& FileName);

// A list of code page 932 strings with an optional object per string.
class TStrings : public TObject {
public:
  TStrings() = default;
  ~TStrings() override = default;

  int32_t GetCount() const { return static_cast<int32_t>(FItems.size()); }
  int32_t Count() const { return GetCount(); }
  // The string at Index; Index outside the list raises EStringListError.
  const std::string& Get(int32_t Index) const;
  std::string operator[](int32_t Index) const { return Get(Index); }
  virtual void Put(int32_t Index, const std::string& S);
  TObject* GetObject(int32_t Index) const;
  void PutObject(int32_t Index, TObject* Obj);

  virtual int32_t Add(const std::string& S);
  int32_t AddObject(const std::string& S, TObject* Obj);
  virtual void Insert(int32_t Index, const std::string& S);
  void InsertObject(int32_t Index, const std::string& S, TObject* Obj);
  virtual void Delete(int32_t Index);
  virtual void Clear();
  void Exchange(int32_t Index1, int32_t Index2);
  void Move(int32_t CurIndex, int32_t NewIndex);
  void AddStrings(const TStrings& Strings);
  void Assign(const TStrings& Source);
  bool Equals(const TStrings& Other) const;

  virtual int32_t IndexOf(const std::string& S) const;
  int32_t IndexOfName(const std::string& Name) const;
  int32_t IndexOfObject(const TObject* Obj) const;

  // Name=Value entries.
  std::string Names(int32_t Index) const;
  std::string ValueFromIndex(int32_t Index) const;
  std::string GetValue(const std::string& Name) const;
  void SetValue(const std::string& Name, const std::string& Value);

  // Every string followed by CR LF; setting splits at CR LF, CR or LF.
  std::string GetText() const;
  virtual void SetText(const std::string& S);
  // Comma text: entries separated by ",", quoted with '"' when they hold a blank, a control
  // character, a comma or a double quote.
  std::string GetCommaText() const;
  void SetCommaText(const std::string& S);
  // The same with Delimiter and QuoteChar.
  std::string GetDelimitedText() const;
  void SetDelimitedText(const std::string& S);

  char Delimiter = ',';
  char QuoteChar = '"';
  // When set, only Delimiter separates entries (blanks stay inside them).
  bool StrictDelimiter = false;
  std::string LineBreak = "\r\n";

  void BeginUpdate();
  void EndUpdate();
  bool Updating() const { return FUpdateCount > 0; }

  // Files hold code page 932 text; lines end in CR LF (LF alone is read too).
  void LoadFromFile(const std::string& FileName);
  void SaveToFile(const std::string& FileName) const;

  const std::vector<std::string> Strings() const;

protected:
  struct TItem {
    std::string S;
    TObject* Obj = nullptr;
  };
  virtual void Changing() {}
  virtual void Changed() {}
  virtual void SetUpdateState(bool /*Updating*/) {}
  void CheckIndex(int32_t Index, bool AllowEnd = false) const;

  std::vector<TItem> FItems;
  int32_t FUpdateCount = 0;
};

// String list with change events, sorting and duplicate handling.
class TStringList : public TStrings {
public:
  TStringList() = default;

  int32_t Add(const std::string& S) override;
  void Insert(int32_t Index, const std::string& S) override;
  void Put(int32_t Index, const std::string& S) override;
  void Delete(int32_t Index) override;
  void Clear() override;
  void SetText(const std::string& S) override;
  int32_t IndexOf(const std::string& S) const override;

  // Binary search in a sorted list; Index gets the position found or the place to insert.
  bool Find(const std::string& S, int32_t& Index) const;
  void Sort();
  void CustomSort(const std::function<int(const TStringList&, int32_t, int32_t)>& Compare);

  bool GetSorted() const { return FSorted; }
  void SetSorted(bool Value);
  bool CaseSensitive = false;
  TDuplicates Duplicates = TDuplicates::dupIgnore;

  TNotifyEvent OnChanging;
  TNotifyEvent OnChange;

protected:
  void Changing() override;
  void Changed() override;
  void SetUpdateState(bool Updating) override;
  int CompareStrings(const std::string& A, const std::string& B) const;

private:
  bool FSorted = false;
};
