/*
 * Orders two code page 932 texts by converting them to UTF-8 and comparing them with a Japanese
 * ICU collator.
 */
#include "Nls.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>

#include "Cp932.h"

namespace {

icu::Collator* JapaneseCollator(bool ignoreCase) {
  // One collator per strength, made on first use and kept; after a failure the slot stays empty,
  // so the next call tries again.
  static std::unique_ptr<icu::Collator> tertiary, secondary;
  std::unique_ptr<icu::Collator>& slot = ignoreCase ? secondary : tertiary;
  if (!slot) {
    UErrorCode status = U_ZERO_ERROR;
    slot.reset(icu::Collator::createInstance(icu::Locale::getJapanese(), status));
    if (U_FAILURE(status)) {
      slot.reset();
      return nullptr;
    }
    // Secondary strength ignores case, so "A" equals "a", but also other tertiary differences such
    // as full against half width.
    slot->setStrength(ignoreCase ? icu::Collator::SECONDARY : icu::Collator::TERTIARY);
  }
  return slot.get();
}

}  // namespace

int CompareStringLocale(const std::string& A, const std::string& B, bool IgnoreCase) {
  std::string a, b;
  if (!Cp932ToUtf8(A, a) || !Cp932ToUtf8(B, b)) return -2;
  icu::Collator* coll = JapaneseCollator(IgnoreCase);
  if (!coll) return -2;
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult r = coll->compareUTF8(a, b, status);
  if (U_FAILURE(status)) return -2;
  if (r == UCOL_LESS) return -1;
  if (r == UCOL_GREATER) return 1;
  return 0;
}
