#pragma once
// The classic picture mask ("!99/99/0000;1;_"): compiled into one item per
// character position of the edited text, then used to lay a typed or stored
// text into the mask, to turn the display text into the value text and to
// test a text for completeness. No user interface; the masked editor's
// standard mode owns one.
//
// A position holds one character: one outside the basic plane (an emoji,
// two UTF-16 units) takes one position, as it takes one caret step.
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/types.h"

namespace editors {

using rtl::Char;
using rtl::String;
using rtl::StringView;

inline constexpr Char cxDefaultBlank = u'_';

// A text as its characters, one per position (a lone surrogate half is a
// character of its own, so that the way back gives the same units).
using TcxMaskChars = std::u32string;
TcxMaskChars cxMaskChars(StringView AText);
String cxMaskString(const TcxMaskChars& AChars);
// The position of the character unit AIndex belongs to (the low half of a
// pair belongs to the pair); the number of characters at the text's end.
int cxMaskPosOfIndex(StringView AText, int AIndex);
// The unit where the character at APos starts; the text's length past it.
int cxMaskIndexOfPos(StringView AText, int APos);

enum class TcxCaseControl : unsigned char { ccUpperCase, ccLowerCase, ccUserCase };

class TcxStandardMaskCustomItem {
 public:
  virtual ~TcxStandardMaskCustomItem() = default;
  // Tests one character; a many item may change its case in place.
  virtual bool Check(char32_t& AChar) = 0;
};

class TcxStandardMaskLiteralItem : public TcxStandardMaskCustomItem {
 public:
  explicit TcxStandardMaskLiteralItem(char32_t ALiteral) : FLiteral(ALiteral) {}
  bool Check(char32_t& AChar) override { return AChar == FLiteral; }
  char32_t Literal() const { return FLiteral; }

 private:
  char32_t FLiteral;
};

class TcxStandardMaskManyItem : public TcxStandardMaskCustomItem {
 public:
  TcxStandardMaskManyItem(TcxCaseControl ACaseControl, bool AOptional)
      : FCaseControl(ACaseControl), FOptional(AOptional) {}
  // The verdict on the character as given; the case control is applied
  // afterwards whatever the verdict.
  bool Check(char32_t& AChar) override;
  TcxCaseControl CaseControl() const { return FCaseControl; }
  bool Optional() const { return FOptional; }

 protected:
  virtual bool Accepts(char32_t AChar) const = 0;
  void DoCaseControl(char32_t& AChar) const;

 private:
  TcxCaseControl FCaseControl;
  bool FOptional;
};

class TcxStandardMaskAlphaItem : public TcxStandardMaskManyItem {
 public:
  using TcxStandardMaskManyItem::TcxStandardMaskManyItem;

 protected:
  bool Accepts(char32_t AChar) const override;
};

class TcxStandardMaskAlphaNumericItem : public TcxStandardMaskManyItem {
 public:
  using TcxStandardMaskManyItem::TcxStandardMaskManyItem;

 protected:
  bool Accepts(char32_t AChar) const override;
};

// Any character but a NUL: the edit's text would end at one, and every
// position after it would be lost.
class TcxStandardMaskASCIIItem : public TcxStandardMaskManyItem {
 public:
  using TcxStandardMaskManyItem::TcxStandardMaskManyItem;

 protected:
  bool Accepts(char32_t AChar) const override { return AChar != 0; }
};

class TcxStandardMaskNumericItem : public TcxStandardMaskManyItem {
 public:
  using TcxStandardMaskManyItem::TcxStandardMaskManyItem;

 protected:
  bool Accepts(char32_t AChar) const override;
};

// A digit or a sign; always optional.
class TcxStandardMaskNumericSymbolItem : public TcxStandardMaskManyItem {
 public:
  explicit TcxStandardMaskNumericSymbolItem(TcxCaseControl ACaseControl)
      : TcxStandardMaskManyItem(ACaseControl, true) {}

 protected:
  bool Accepts(char32_t AChar) const override;
};

class TcxStandardMask {
 public:
  TcxStandardMask() = default;
  ~TcxStandardMask() { Clear(); }
  TcxStandardMask(const TcxStandardMask&) = delete;
  TcxStandardMask& operator=(const TcxStandardMask&) = delete;

  void Clear();
  // Never fails: every character of any text compiles to something.
  void Compile(StringView AMask);

  // Lays AText into the mask; AText becomes exactly Count() characters.
  void Format(String& AText, bool AChangeCharCase = true, bool AMatchForBlanksAndLiterals = true);
  // The value form of a display text.
  void Format2(String& AText) const;
  bool IsBlank(char32_t AChar) const { return AChar == FBlank || AChar == u' '; }
  // May change the case of AText's characters in place.
  bool IsFullValid(String& AText) const;

  String EmptyString() const;
  String FullEmptyString() const;

  int Count() const { return static_cast<int>(FItems.size()); }
  TcxStandardMaskCustomItem* Items(int Index) const { return FItems[Index].get(); }
  char32_t Blank() const { return FBlank; }
  bool Leading() const { return FLeading; }
  bool SaveLiteralCharacters() const { return FSaveLiteralCharacters; }
  const String& Mask() const { return FMask; }

 private:
  void DoCompileHead(String& AMask);
  void DoCompileBody(const TcxMaskChars& AMask);
  bool IsLiteral(int AIndex) const;

  char32_t FBlank = cxDefaultBlank;
  std::vector<std::unique_ptr<TcxStandardMaskCustomItem>> FItems;
  bool FLeading = false;
  bool FSaveLiteralCharacters = true;
  String FMask;
};

}  // namespace editors
