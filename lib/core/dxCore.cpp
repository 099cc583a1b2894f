/*
 * Resolves library texts through a table of replacements before falling back to the string table,
 * and finds text references by name in a repository of products. A translation is looked up by
 * name across the products, stored by reference, and announced to the repository's listeners.
 * Beside it, a units loader runs start procedures as units are added and stop procedures in
 * reverse. Repository, replacements, loader and the started flag are process-wide state, made on
 * first use and cleared by dxCoreFinalization. The remaining functions are mostly stateless
 * helpers for streams, 8-bit and wide text, variants and memory.
 */
#include "lib/core/dxCore.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "lib/core/dxThemeEngine.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/except.h"
#include "platform/rtl/hex.h"
#include "platform/rtl/lists.h"
#include "platform/rtl/locale.h"
#include "platform/rtl/ustring.h"
#include "platform/win/shell.h"

namespace core {

// --- library texts ----------------------------------------------------------------
namespace {

// A localizer would fill these; nothing in the program does, so every text
// comes from the string table. The lookup keeps its order all the same:
// replacement by the chosen mode first, then the table.
struct ResourceOverrides {
  TcxResourceStringsModificationMode mode = TcxResourceStringsModificationMode::rmmUndefined;
  // The three vectors are parallel: one index names the original text, its reference and its
  // replacement, so an entry must be added to all of them together.
  std::vector<String> originalTexts;
  std::vector<TcxResourceStringID> originalIDs;  // index for index with originalTexts
  std::vector<String> replacements;
};
ResourceOverrides& overrides() {
  static ResourceOverrides state;
  return state;
}

// A null reference or an entry without text gives an empty string, so callers need no check of
// their own.
String loadResString(TcxResourceStringID resString) {
  return resString && resString->Text ? String(resString->Text) : String();
}

// Answers the position in replacements for this text, or -1 when the string table applies, which
// is also the answer while no mode is chosen.
int overrideIndex(TcxResourceStringID resString) {
  const ResourceOverrides& o = overrides();
  switch (o.mode) {
    // Matches by content, so two table entries with equal text share the first replacement found.
    // The mode below compares addresses and keeps them apart.
    case TcxResourceStringsModificationMode::rmmByResStringValue: {
      const String text = loadResString(resString);
      auto it = std::find(o.originalTexts.begin(), o.originalTexts.end(), text);
      return it == o.originalTexts.end() ? -1 : static_cast<int>(it - o.originalTexts.begin());
    }
    case TcxResourceStringsModificationMode::rmmByResStringID: {
      auto it = std::find(o.originalIDs.begin(), o.originalIDs.end(), resString);
      return it == o.originalIDs.end() ? -1 : static_cast<int>(it - o.originalIDs.begin());
    }
    default:
      return -1;
  }
}

}  // namespace

String cxGetResourceString(TcxResourceStringID resString) {
  const int index = overrideIndex(resString);
  // The upper bound is checked as well, because the index comes from a search in a different
  // vector than the one it is used on.
  if (index < 0 || index >= static_cast<int>(overrides().replacements.size()))
    return loadResString(resString);
  return overrides().replacements[index];
}

// --- products ------------------------------------------------------------------------
TdxProductResourceStrings::TdxProductResourceStrings(const String& name,
                                                     TdxLocalizerInitializeProc initializeProc)
    : FName(name) {
  // Runs the procedure while the product is still under construction and not yet in the
  // repository. The procedure must therefore work on the pointer it receives; looking the product
  // up by name would not find it.
  AddProcedure(initializeProc);
}

TdxProductResourceStrings::~TdxProductResourceStrings() = default;

void TdxProductResourceStrings::AddProcedure(TdxLocalizerInitializeProc proc) {
  if (!proc) return;
  if (std::find(FInitializeProcedures.begin(), FInitializeProcedures.end(), proc) !=
      FInitializeProcedures.end())
    return;
  // Listed before it runs, so a procedure that adds itself again from inside the call stops at the
  // duplicate check instead of recursing.
  FInitializeProcedures.push_back(proc);
  proc(this);
}

// Only the procedure is forgotten. Names it added to the product stay until the product itself is
// freed.
void TdxProductResourceStrings::RemoveProcedure(TdxLocalizerInitializeProc proc) {
  auto it = std::find(FInitializeProcedures.begin(), FInitializeProcedures.end(), proc);
  if (it != FInitializeProcedures.end()) FInitializeProcedures.erase(it);
}

namespace {
// The ordering behind the sorted name list. Add and FindResString must use the same comparison, or
// the binary search would miss entries.
bool nameLess(StringView a, StringView b) { return rtl::CompareText(a, b) < 0; }
}  // namespace

void TdxProductResourceStrings::Add(const String& name, TcxResourceStringID resString) {
  // Finds the first entry not less than the name. That is either the equal entry or the place
  // where inserting keeps the list sorted, so no separate sort is needed.
  auto it = std::lower_bound(FResStringNames.begin(), FResStringNames.end(), name,
                             [](const Entry& e, const String& n) { return nameLess(e.name, n); });
  if (it != FResStringNames.end() && rtl::CompareText(it->name, name) == 0) return;
  FResStringNames.insert(it, Entry{name, resString});
}

TcxResourceStringID TdxProductResourceStrings::FindResString(StringView name) const {
  auto it = std::lower_bound(FResStringNames.begin(), FResStringNames.end(), name,
                             [](const Entry& e, StringView n) { return nameLess(e.name, n); });
  if (it != FResStringNames.end() && rtl::CompareText(it->name, name) == 0) return it->resString;
  return nullptr;
}

// --- repository ------------------------------------------------------------------------
TdxResourceStringsRepository::~TdxResourceStringsRepository() {
  // The repository owns its products and frees them newest first.
  for (auto it = FProducts.rbegin(); it != FProducts.rend(); ++it) delete *it;
}

void TdxResourceStringsRepository::RegisterProduct(const String& productName,
                                                   TdxLocalizerInitializeProc initializeProc) {
  const int index = GetProductIndexByName(productName);
  if (index >= 0) {
    // A second registration under the same name extends the existing product, so several units can
    // contribute texts to one product.
    FProducts[index]->AddProcedure(initializeProc);
    return;
  }
  auto product = std::make_unique<TdxProductResourceStrings>(productName, initializeProc);
  FProducts.push_back(product.release());
}

void TdxResourceStringsRepository::UnRegisterProduct(const String& productName,
                                                     TdxLocalizerInitializeProc initializeProc) {
  const int index = GetProductIndexByName(productName);
  if (index < 0) return;
  TdxProductResourceStrings* product = FProducts[index];
  if (initializeProc) {
    product->RemoveProcedure(initializeProc);
    // Other procedures still rely on the product, so it stays. With a null procedure this test is
    // skipped and the product goes whatever is listed.
    if (product->ProcedureCount() > 0) return;
  }
  // Taken out of the list before it is deleted, so the repository does not hold a pointer to a
  // freed product.
  FProducts.erase(FProducts.begin() + index);
  delete product;
}

int TdxResourceStringsRepository::GetProductIndexByName(StringView name) const {
  for (std::size_t i = 0; i < FProducts.size(); ++i)
    if (FProducts[i]->Name() == name) return static_cast<int>(i);
  return -1;
}

void TdxResourceStringsRepository::AddListener(IdxLocalizerListener* listener) {
  if (std::find(FListeners.begin(), FListeners.end(), listener) == FListeners.end())
    FListeners.push_back(listener);
}

void TdxResourceStringsRepository::RemoveListener(IdxLocalizerListener* listener) {
  auto it = std::find(FListeners.begin(), FListeners.end(), listener);
  if (it != FListeners.end()) FListeners.erase(it);
}

namespace {
std::unique_ptr<TdxResourceStringsRepository>& repositoryInstance() {
  static std::unique_ptr<TdxResourceStringsRepository> instance;
  return instance;
}
// Freed by the core unit's stop, never by the process's exit: the stop
// procedures it lists reach objects that static destructors may have freed
// already, so a program that ends without stopping the library leaves them.
std::unique_ptr<TdxUnitsLoader>& loaderInstance() {
  static auto* instance = new std::unique_ptr<TdxUnitsLoader>;
  return *instance;
}
// Shared by every loader object rather than kept in one: AddUnit sets it when it runs a start
// procedure, and Finalize clears it.
bool unitsInitialized = false;
}  // namespace

TdxResourceStringsRepository* dxResourceStringsRepository() {
  auto& instance = repositoryInstance();
  // Once the core unit's stop has emptied the pointer, another call builds a new repository
  // without products or listeners. Pointers obtained earlier must not be kept past that stop.
  if (!instance) instance = std::make_unique<TdxResourceStringsRepository>();
  return instance.get();
}

namespace {
void tellTranslationChanged() {
  TdxResourceStringsRepository* repository = dxResourceStringsRepository();
  // A listener may remove listeners while it is being told, so the index is checked again before
  // use. With three listeners, if the one at 2 removes all of them, 1 and 0 are passed over.
  for (int i = repository->ListenerCount() - 1; i >= 0; --i)
    if (i < repository->ListenerCount()) repository->Listeners(i)->TranslationChanged();
}
}  // namespace

bool cxSetResourceStringTranslation(StringView name, const String& text) {
  TdxResourceStringsRepository* repository = dxResourceStringsRepository();
  TcxResourceStringID id = nullptr;
  // Products are asked in order of registration and the first one that knows the name wins.
  // Nothing has been changed yet, so an unknown name leaves the translations as they were and
  // tells nobody.
  for (int i = 0; i < repository->ProductsCount() && !id; ++i) id = repository->Products(i)->FindResString(name);
  if (!id) return false;
  ResourceOverrides& o = overrides();
  // The first translation switches the lookup from "table only" to matching by reference, and
  // starts with empty lists so that the parallel indexes agree.
  if (o.mode == TcxResourceStringsModificationMode::rmmUndefined) {
    o.mode = TcxResourceStringsModificationMode::rmmByResStringID;
    o.originalTexts.clear();
    o.originalIDs.clear();
    o.replacements.clear();
  }
  // Both keys are kept, so the entry serves whichever mode is chosen.
  auto it = std::find(o.originalIDs.begin(), o.originalIDs.end(), id);
  if (it != o.originalIDs.end()) {
    // Translating the same text again overwrites its entry, which keeps one entry per reference.
    o.replacements[static_cast<size_t>(it - o.originalIDs.begin())] = text;
  } else {
    o.originalIDs.push_back(id);
    o.originalTexts.push_back(loadResString(id));
    o.replacements.push_back(text);
  }
  // Told last, when the new text is already in place, so a listener that calls cxGetResourceString
  // at once receives it.
  tellTranslationChanged();
  return true;
}

void cxClearResourceStringTranslations() {
  ResourceOverrides& o = overrides();
  // Resets the mode along with the lists, so lookups go straight to the string table. Listeners
  // are told even when there was nothing to drop.
  o = ResourceOverrides{};
  tellTranslationChanged();
}

// --- units loader -------------------------------------------------------------------------
TdxUnitsLoader::~TdxUnitsLoader() { Finalize(); }

bool TdxUnitsLoader::IsInitialized() { return unitsInitialized; }

void TdxUnitsLoader::AddUnit(TdxUnitProc initializeProc, TdxUnitProc finalizeProc) {
  if (initializeProc) {
    if (dxIsDLL()) {
      InitializeList.push_back(initializeProc);
    } else {
      // Set before the call, so the start procedure already sees IsInitialized as true.
      unitsInitialized = true;
      initializeProc();
    }
  }
  // Listed only after the start procedure has returned. If A's start adds unit B, the list becomes
  // B, A and the stop runs A before B, so A can still use B while stopping. A start procedure that
  // throws leaves its stop unlisted.
  if (finalizeProc) FinalizeList.push_back(finalizeProc);
}

void TdxUnitsLoader::RemoveUnit(TdxUnitProc finalizeProc) {
  auto it = std::find(FinalizeList.begin(), FinalizeList.end(), finalizeProc);
  if (it == FinalizeList.end()) return;
  // Erased before it is run, so the same entry cannot be run again by a later Finalize.
  FinalizeList.erase(it);
  if (unitsInitialized) CallProc(finalizeProc);
}

void TdxUnitsLoader::Finalize() {
  if (unitsInitialized) {
    // A stop procedure may remove further units; walk by index from the end.
    for (int i = static_cast<int>(FinalizeList.size()) - 1; i >= 0; --i) {
      if (i >= static_cast<int>(FinalizeList.size())) continue;
      CallProc(FinalizeList[i]);
    }
  }
  // Cleared after the loop, so that RemoveUnit called from a stop procedure still runs what it
  // removes. A further Finalize, such as the destructor's, then finds the flag off and the list
  // empty.
  unitsInitialized = false;
  FinalizeList.clear();
}

TdxUnitsLoader* dxUnitsLoader() {
  auto& instance = loaderInstance();
  if (!instance) instance = std::make_unique<TdxUnitsLoader>();
  return instance.get();
}

// --- streams ---------------------------------------------------------------------------------
namespace {
// Exactly six characters with no terminating zero, so the markers are compared and written by
// length and must not be passed as C strings.
constexpr char kUnicodeMarker[6] = {'D', 'X', 'U', 'F', 'M', 'T'};
constexpr char kAnsiMarker[6] = {'D', 'X', 'A', 'F', 'M', 'T'};
}  // namespace

bool dxIsUnicodeStream(rtl::TStream* stream) {
  if (stream->Remaining() < 6) return false;
  char marker[6];
  const rtl::Int64 got = stream->Read(marker, 6);
  if (got == 6 && std::memcmp(marker, kUnicodeMarker, 6) == 0) return true;
  if (got == 6 && std::memcmp(marker, kAnsiMarker, 6) == 0) return false;
  // Steps back by what was really read, which may be fewer than six bytes, so unmarked data is
  // read from its first byte.
  stream->Seek(-got, rtl::soCurrent);
  return false;
}

void dxWriteStreamType(rtl::TStream* stream) { stream->WriteBuffer(kUnicodeMarker, 6); }

// The marker is read through the parameter because FIsUnicode is declared, and so initialized,
// before FStream. Building the wrapper moves the stream past a marker if there is one.
TdxStream::TdxStream(rtl::TStream* stream) : FIsUnicode(dxIsUnicodeStream(stream)), FStream(stream) {}

rtl::Int64 TdxStream::Read(void* buffer, rtl::Int64 count) { return FStream->Read(buffer, count); }
rtl::Int64 TdxStream::Write(const void* buffer, rtl::Int64 count) {
  return FStream->Write(buffer, count);
}
// Positions are those of the wrapped stream, marker included. After a marker at the very start the
// position is 6, and seeking to 0 lands in front of the marker again.
rtl::Int64 TdxStream::Seek(rtl::Int64 offset, rtl::TSeekOrigin origin) {
  return FStream->Seek(offset, origin);
}
rtl::Int64 TdxStream::Size() { return FStream->Size(); }

void WriteIntegerToStream(rtl::TStream* stream, rtl::Integer value) { stream->WriteInt32(value); }

// No length is stored. ReadStringFromStream takes everything up to the end, so a string that is
// followed by other data needs its length written separately.
void WriteStringToStream(rtl::TStream* stream, const AnsiString& s) {
  if (!s.empty()) stream->WriteBuffer(s.data(), static_cast<rtl::Int64>(s.size()));
}

AnsiString ReadStringFromStream(rtl::TStream* stream) {
  // Only what lies after the position: asking for the whole size from a
  // later position would read past the end.
  const rtl::Int64 left = stream->Remaining();
  AnsiString result(static_cast<std::size_t>(left), '\0');
  if (left > 0) stream->ReadBuffer(result.data(), left);
  return result;
}

rtl::Variant dxStreamToVariant(rtl::TStream* stream) {
  // Rewinds to read from the first byte, including any text marker, and then puts the caller's
  // position back.
  const rtl::Int64 saved = stream->Position();
  stream->SetPosition(0);
  AnsiString bytes = ReadStringFromStream(stream);
  stream->SetPosition(saved);
  return rtl::Variant::FromAnsiString(std::move(bytes));
}

rtl::Variant dxStreamToVariant(rtl::TStream* stream, rtl::Int64 count) {
  count = std::min(count, stream->Remaining());
  // At the end of the stream the result is an Empty variant, whereas the overload without a count
  // gives an empty string for an empty stream.
  if (count <= 0) return rtl::Variant();
  const rtl::Int64 start = stream->Position();
  AnsiString bytes(static_cast<std::size_t>(count), '\0');
  stream->ReadBuffer(bytes.data(), count);
  stream->SetPosition(start);
  return rtl::Variant::FromAnsiString(std::move(bytes));
}

bool dxVarIsBlob(const rtl::Variant& v) {
  // Arrays of more dimensions are refused, in line with dxVariantToAnsiString, which takes bytes
  // from one-dimensional arrays only.
  return rtl::VarIsStr(v) || (rtl::VarIsArray(v) && rtl::VarArrayDimCount(v) == 1);
}

// --- text and variants -------------------------------------------------------------------------
namespace {
unsigned conversionFlags(unsigned codePage) {
  // The Windows conversion call rejects MB_PRECOMPOSED for UTF-8, so that code page gets no flags.
  return codePage == rtl::CP_UTF8 ? 0 : rtl::MB_PRECOMPOSED;
}
}  // namespace

String dxAnsiStringToString(const AnsiString& s, unsigned codePage) {
  if (s.empty()) return {};
  return rtl::MultiByteToWideChar(codePage, conversionFlags(codePage), s);
}

AnsiString dxStringToAnsiString(StringView s, unsigned codePage) {
  if (s.empty()) return {};
  return rtl::WideCharToMultiByte(codePage, conversionFlags(codePage), s);
}

// Tries the forms from raw to converted: array elements become bytes, an 8-bit string is returned
// without conversion, and anything else is turned into text first.
AnsiString dxVariantToAnsiString(const rtl::Variant& v) {
  if (rtl::VarIsArray(v) && rtl::VarArrayDimCount(v) == 1) {
    const int low = rtl::VarArrayLowBound(v, 1);
    const int high = rtl::VarArrayHighBound(v, 1);
    AnsiString bytes;
    // An empty array has its high bound one below the low one, so the size is worked out only when
    // high is at least low.
    bytes.reserve(high >= low ? static_cast<std::size_t>(high - low + 1) : 0);
    // Each element keeps its lowest eight bits: 321 is 0x141 and becomes 0x41, and -1 becomes
    // 0xFF.
    for (int i = low; i <= high; ++i)
      bytes.push_back(static_cast<char>(rtl::VarArrayGet(v, i).AsInteger() & 0xFF));
    return bytes;
  }
  if (rtl::VarIsType(v, rtl::varString)) return v.AsAnsiString();
  return dxStringToAnsiString(rtl::VarToStr(v), 0);
}

String dxVariantToString(const rtl::Variant& v) {
  // Wide text is returned directly. Going through 8-bit text could lose characters that the code
  // page lacks.
  if (const String* text = v.StringPtr()) return *text;
  return dxAnsiStringToString(dxVariantToAnsiString(v), 0);
}

String dxShortStringToString(const AnsiString& s) { return dxAnsiStringToString(s, 0); }

bool dxCharInSet(rtl::Char c, StringView set) { return set.find(c) != StringView::npos; }

bool dxGetStringTypeW(unsigned infoType, const rtl::Char* text, int count, rtl::Word* charType) {
  return rtl::GetStringTypeW(infoType, text, count, charType);
}

rtl::Word dxGetWideCharCType1(rtl::Char c) {
  rtl::Word type = 0;
  // A failed query gives no type bits, so the letter and digit tests both answer false.
  if (!rtl::GetStringTypeW(rtl::CT_CTYPE1, &c, 1, &type)) return 0;
  return type;
}

// Looks at a single UTF-16 unit, so each half of a surrogate pair is classified separately;
// dxCodePointIsAlpha takes the whole character.
bool dxWideIsAlpha(rtl::Char c) { return (dxGetWideCharCType1(c) & rtl::C1_ALPHA) != 0; }
bool dxCharIsAlpha(rtl::Char c) { return dxWideIsAlpha(c); }
bool dxWideIsNumeric(rtl::Char c) { return (dxGetWideCharCType1(c) & rtl::C1_DIGIT) != 0; }
bool dxCharIsNumeric(rtl::Char c) { return dxWideIsNumeric(c); }
bool dxCodePointIsAlpha(char32_t c) { return (rtl::CodePointCType1(c) & rtl::C1_ALPHA) != 0; }
bool dxCodePointIsNumeric(char32_t c) { return (rtl::CodePointCType1(c) & rtl::C1_DIGIT) != 0; }

String dxBinToHex(const void* buffer, int size) {
  if (size <= 0) return {};
  // Two digits per byte, so 3 bytes need 6 characters; the buffer must have its full length before
  // BinToHex writes into it.
  String text(static_cast<std::size_t>(size) * 2, u'0');
  rtl::BinToHex(buffer, text.data(), size);
  return text;
}

String dxBinToHex(const AnsiString& s) { return dxBinToHex(s.data(), static_cast<int>(s.size())); }

String dxGetLocaleInfo(std::uint32_t locale, std::uint32_t localeType, StringView defaultValue) {
  // Called without a buffer, this asks for the length needed, terminating zero included.
  const int size = rtl::GetLocaleInfoW(locale, localeType, nullptr, 0);
  if (size <= 0) return String(defaultValue);
  String text(static_cast<std::size_t>(size), u'\0');
  const int got = rtl::GetLocaleInfoW(locale, localeType, text.data(), size);
  if (got <= 0) return String(defaultValue);
  // Drops the terminating zero that the count includes: "en" is reported as 3 and kept as 2. An
  // item with empty text is reported as 1 and gives an empty string, not the default.
  text.resize(static_cast<std::size_t>(got - 1));
  return text;
}

AnsiString dxHexToBin(StringView text) {
  AnsiString bytes(text.size() / 2, '\0');
  const int got = rtl::HexToBin(text.data(), text.size(), bytes.data(), static_cast<int>(bytes.size()));
  // Cuts the unused zero bytes after the last decoded pair: "12G4" has room for two bytes but
  // keeps one, 0x12.
  bytes.resize(static_cast<std::size_t>(got));
  return bytes;
}

AnsiString dxHexToBin(const AnsiString& text) {
  AnsiString bytes(text.size() / 2, '\0');
  const int got = rtl::HexToBin(text.data(), text.size(), bytes.data(), static_cast<int>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(got));
  return bytes;
}

// --- small helpers -------------------------------------------------------------------------------
void dxCallNotify(const rtl::TNotifyEvent& notify, rtl::TObject* sender) {
  if (notify.assigned()) notify(sender);
}

bool dxDefaultBooleanToBoolean(TdxDefaultBoolean value, bool defaultValue) {
  switch (value) {
    case TdxDefaultBoolean::bFalse: return false;
    case TdxDefaultBoolean::bTrue: return true;
    default: return defaultValue;
  }
}

// Compares instead of subtracting, since the difference of two 64-bit values can overflow and
// would not fit the int result.
int dxCompareValues(rtl::Int64 a, rtl::Int64 b) { return a < b ? -1 : (a > b ? 1 : 0); }

int dxCompareValues(const void* a, const void* b) {
  // Ordering unrelated pointers with < is unspecified in C++, so the addresses are compared as
  // integers.
  const auto x = reinterpret_cast<std::uintptr_t>(a);
  const auto y = reinterpret_cast<std::uintptr_t>(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

void ExchangeLongWords(rtl::LongWord& a, rtl::LongWord& b) { std::swap(a, b); }
void ExchangeLongWords(rtl::Integer& a, rtl::Integer& b) { std::swap(a, b); }

win::LPARAM dxPointToLParam(const gdi::POINT& p) {
  // Narrowed to 16 bits before widening, so the sign bits of a negative x cannot spill into y's
  // half. The point (-1, 2) gives 0x0002FFFF.
  const auto low = static_cast<std::uint32_t>(static_cast<std::uint16_t>(p.x));
  const auto high = static_cast<std::uint32_t>(static_cast<std::uint16_t>(p.y));
  return static_cast<win::LPARAM>(low | (high << 16));
}

bool dxShellExecute(win::HWND handle, const String& fileName, int showCmd) {
  const win::HINSTANCE r = win::ShellExecuteW(handle, u"open", fileName.c_str(), nullptr, nullptr,
                                              showCmd);
  return reinterpret_cast<win::UINT_PTR>(r) >= 32;
}

bool dxShellExecute(const String& fileName, int showCmd) {
  return dxShellExecute(nullptr, fileName, showCmd);
}

void cxZeroMemory(void* destination, int count) {
  // A negative count would turn into a huge size_t, so it is treated as nothing to do.
  if (count > 0) std::memset(destination, 0, static_cast<std::size_t>(count));
}

void* cxAllocMem(int size) {
  // At least one byte is requested because calloc may return null for size 0. A null result
  // therefore means that memory ran out.
  return std::calloc(static_cast<std::size_t>(std::max(size, 1)), 1);
}

void cxFreeMem(void* p) { std::free(p); }

void cxCopyData(const void* source, void* destination, int count) {
  // memmove allows the two ranges to overlap. The source comes first here, the reverse of
  // memmove's own order.
  if (count > 0) std::memmove(destination, source, static_cast<std::size_t>(count));
}

void dxCopyList(const rtl::TList* source, rtl::TList* destination) {
  // The count is set first so that each Put has a slot to write to; the destination's former items
  // are overwritten or cut off.
  destination->SetCount(source->Count());
  for (int i = 0; i < source->Count(); ++i) destination->Put(i, source->Get(i));
}

void dxTestCheck(bool, const String&) {}

void dxAbstractError() { dxTestCheck(false, rtl::S("Abstract Error")); }

// --- unit start and stop ---------------------------------------------------------------------------
void dxCoreInitialization() {
  // The platform flags are constants here. The visual-styles binding gets
  // our own engine, so "themes active" follows the engine's switch.
  dxInstallThemeEngine();
}

void dxCoreFinalization() {
  repositoryInstance().reset();
  ResourceOverrides& o = overrides();
  // Assigned directly rather than through cxClearResourceStringTranslations, which would create
  // the repository anew just to tell its listeners.
  o = ResourceOverrides{};
  auto& loader = loaderInstance();
  // Checked before the reset below, since destroying the loader empties the list. With dxIsDLL
  // constantly false the condition does not hold in this program.
  if (dxIsDLL() && loader && loader->FinalizeCount() > 0)
    throw rtl::Exception(rtl::S("Need call dxFinalize before free library!"));
  // The loader's destructor calls Finalize, so the stop procedures still listed run here, after
  // the repository and the translations have gone.
  loader.reset();
}

}  // namespace core
