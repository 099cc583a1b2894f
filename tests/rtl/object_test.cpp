// Object model: metaclasses, the class registry, method pointers and the
// published-property table with its accessors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/except.h"
#include "platform/rtl/object.h"
#include "platform/rtl/variant.h"

namespace {

using namespace rtl;

// --- a small hierarchy ----------------------------------------------------------

class TAnimal : public TObject {
  // The macro arguments give the class and its parent; the tests read both back through
  // classInfo(). They have to agree with the C++ base for the parent chain to be right.
  RTL_CLASS(TAnimal, TObject)

 public:
  // Being pure virtual, this makes TAnimal abstract, which is why its class info can offer no
  // factory.
  virtual String Sound() const = 0;
};

// The concrete class most tests create. Its default constructor is what allows creation through
// class info.
class TDog : public TAnimal {
  RTL_CLASS(TDog, TAnimal)

 public:
  TDog() = default;
  String Sound() const override { return u"woof"; }
  // The flag is set here and not in the constructor, so a true value proves that the creating code
  // called this hook after construction.
  void AfterConstruction() override { constructed = true; }
  bool constructed = false;
};

// Adds no behaviour; it makes the chain TPuppy, TDog, TAnimal, TObject long enough to test more
// than one step up.
class TPuppy : public TDog {
  RTL_CLASS(TPuppy, TDog)
};

// A sibling of TDog, used where a cast or an ancestry check has to fail although both share
// TAnimal.
class TCat : public TAnimal {
  RTL_CLASS(TCat, TAnimal)

 public:
  String Sound() const override { return u"meow"; }
};

// A plain interface outside the TObject hierarchy, so reaching it from a TObject pointer needs a
// run-time lookup on the actual object.
struct IBarks {
  virtual String Bark() = 0;

 protected:
  // Protected, so nobody can delete an object through an IBarks pointer; ownership stays with
  // whoever holds the object itself.
  virtual ~IBarks() = default;
};

// Has both a TObject base and an interface base. The IBarks part may lie at a different address
// from the TObject part, so a pointer to one can't simply be reinterpreted as the other.
class TBarkingDog : public TDog, public IBarks {
  RTL_CLASS(TBarkingDog, TDog)

 public:
  String Bark() override { return u"WOOF"; }
};

TEST(ClassInfo, NamesAndParents) {
  EXPECT_EQ(TPuppy::classInfo().ClassName(), u"TPuppy");
  EXPECT_EQ(TPuppy::classInfo().ClassParent(), &TDog::classInfo());
  EXPECT_EQ(TObject::classInfo().ClassParent(), nullptr);

  TPuppy puppy;
  // Going through a base reference shows that the class comes from the object's run-time type, not
  // from the type of the expression.
  TObject& asObject = puppy;
  EXPECT_EQ(asObject.ClassType(), &TPuppy::classInfo());
  EXPECT_EQ(asObject.ClassName(), u"TPuppy");
  EXPECT_EQ(asObject.ClassParent(), &TDog::classInfo());
}

// A class counts as its own ancestor. The relation is one-way, siblings are unrelated, and a null
// ancestor gives false instead of failing.
TEST(ClassInfo, InheritsFromWalksTheParentChain) {
  struct Case {
    const ClassInfo* cls;
    const ClassInfo* ancestor;
    bool expected;
  } cases[] = {
      {&TPuppy::classInfo(), &TPuppy::classInfo(), true},
      {&TPuppy::classInfo(), &TDog::classInfo(), true},
      {&TPuppy::classInfo(), &TAnimal::classInfo(), true},
      {&TPuppy::classInfo(), &TObject::classInfo(), true},
      {&TDog::classInfo(), &TPuppy::classInfo(), false},
      {&TCat::classInfo(), &TDog::classInfo(), false},
      {&TPuppy::classInfo(), nullptr, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.cls->InheritsFrom(c.ancestor), c.expected)
        << c.cls->ClassName().size() << " vs " << (c.ancestor ? c.ancestor->ClassName().size() : 0);

  TPuppy puppy;
  EXPECT_TRUE(puppy.InheritsFrom(TAnimal::classInfo()));
  EXPECT_TRUE(puppy.Is<TDog>());
  EXPECT_FALSE(puppy.Is<TCat>());
}

TEST(ClassInfo, VirtualConstructorsRunAfterConstruction) {
  // The reference is typed on the abstract TAnimal but holds TDog, so Create returns a TAnimal
  // pointer to a real TDog. That is also what makes the static_cast below valid.
  ClassRef<TAnimal> cls = TDog::classInfo();
  ASSERT_TRUE(cls->CanCreateDefault());
  TAnimal* animal = cls.Create();
  ASSERT_NE(animal, nullptr);
  EXPECT_EQ(animal->Sound(), u"woof");
  EXPECT_TRUE(static_cast<TDog*>(animal)->constructed);
  // Create hands the object to the caller, who has to release it.
  animal->Free();

  auto* viaHelper = rtl::Create<TDog>();
  EXPECT_TRUE(viaHelper->constructed);
  // Takes the variable itself, since it must both free the object and reset the pointer.
  FreeAndNil(viaHelper);
  EXPECT_EQ(viaHelper, nullptr);
}

// Callers can ask CanCreateDefault first; calling Create without a factory raises
// EInvalidOperation. TDog has only a default constructor, so it can't be created as a component.
TEST(ClassInfo, AbstractClassesHaveNoFactory) {
  EXPECT_FALSE(TAnimal::classInfo().CanCreateDefault());
  EXPECT_THROW(TAnimal::classInfo().Create(), EInvalidOperation);
  EXPECT_FALSE(TDog::classInfo().CanCreateComponent());
}

TEST(ClassInfo, ClassRefRejectsUnrelatedClasses) {
  // A ClassInfo carries no static type, so the constructor has to check ancestry at run time and
  // throws for a class outside TDog.
  EXPECT_THROW(ClassRef<TDog>{TCat::classInfo()}, EInvalidCast);
  // Widening from TDog to TAnimal changes only the static bound. The reference still names TPuppy
  // exactly.
  ClassRef<TAnimal> widened = ClassRef<TDog>::of<TPuppy>();
  EXPECT_EQ(widened.get(), &TPuppy::classInfo());
}

// --- the registry ------------------------------------------------------------------

class TRegWidget : public TObject {
  RTL_CLASS(TRegWidget, TObject)
};
class TRegGadget : public TRegWidget {
  RTL_CLASS(TRegGadget, TRegWidget)
};

TEST(ClassRegistry, FindsRegisteredClassesByNameIgnoringCase) {
  // The registry outlives a test, so what is registered here is removed again at the end; the next
  // tests rely on these names being free.
  RegisterClasses({&TRegWidget::classInfo(), &TRegGadget::classInfo()});
  EXPECT_EQ(GetClass(u"TRegWidget"), &TRegWidget::classInfo());
  EXPECT_EQ(&FindClass(u"tregGADGET"), &TRegGadget::classInfo());
  RegisterClass(TRegWidget::classInfo());  // twice is harmless

  // Registrations are not counted: TRegWidget was registered twice, yet one removal is enough for
  // GetClass to return null.
  UnRegisterClasses({&TRegWidget::classInfo(), &TRegGadget::classInfo()});
  EXPECT_EQ(GetClass(u"TRegWidget"), nullptr);
}

// The two lookups differ in how they report a miss: GetClass returns null for the caller to test,
// FindClass throws with the name in the message.
TEST(ClassRegistry, UnknownNameRaisesClassNotFound) {
  EXPECT_EQ(GetClass(u"TNoSuchThing"), nullptr);
  try {
    FindClass(u"TNoSuchThing");
    FAIL() << "no exception";
  } catch (const EClassNotFound& e) {
    EXPECT_EQ(e.Message(), u"Class TNoSuchThing not found");
  }
}

TEST(ClassRegistry, AnotherClassUnderATakenNameIsRefused) {
  RegisterClass(TRegWidget::classInfo());
  // Carries the same name as TRegWidget but is a separate ClassInfo object. Classes are told apart
  // by that identity, so both registering it and unregistering it must leave the real entry alone.
  ClassInfo impostor("TRegWidget", &TObject::classInfo(), nullptr, nullptr, nullptr, nullptr);
  EXPECT_THROW(RegisterClass(impostor), EFilerError);
  UnRegisterClass(impostor);  // not the registered one: no effect
  EXPECT_EQ(GetClass(u"TRegWidget"), &TRegWidget::classInfo());
  UnRegisterClass(TRegWidget::classInfo());
}

TEST(ObjectCasts, SupportsAndAs) {
  TBarkingDog barker;
  TCat cat;
  IBarks* intf = nullptr;
  // The cast to TObject* hides the static type, so the answer must come from the object. On
  // success intf points at the IBarks part.
  EXPECT_TRUE(Supports(static_cast<TObject*>(&barker), intf));
  EXPECT_EQ(intf->Bark(), u"WOOF");
  // intf still points into barker at this moment. A failed query has to clear it, or callers would
  // go on using the interface of another object.
  EXPECT_FALSE(Supports(static_cast<TObject*>(&cat), intf));
  EXPECT_EQ(intf, nullptr);

  EXPECT_EQ(As<TDog>(static_cast<TObject*>(&barker)), &barker);
  // Null passes through As unchanged; only a real object of the wrong class raises EInvalidCast.
  EXPECT_EQ(As<TDog>(nullptr), nullptr);
  EXPECT_THROW(As<TDog>(static_cast<TObject*>(&cat)), EInvalidCast);
}

// --- method pointers -------------------------------------------------------------------

struct Listener {
  // Two handlers with separate counters, so a test can tell which code ran as well as on which
  // object.
  void OnA(TObject*) { ++a; }
  void OnB(TObject*) { ++b; }
  int a = 0;
  int b = 0;
};

// Global because a plain function has no object to count in. A test that checks it has to reset it
// first.
int freeCalls = 0;
void FreeHandler(TObject*) { ++freeCalls; }
void OtherFreeHandler(TObject*) {}

// Two events are equal when both the code and the object match; changing either one breaks
// equality. Default-constructed and nullptr events are the same empty value.
TEST(Method, EqualityMeansSameCodeAndSameObject) {
  Listener x, y;
  TNotifyEvent xa = TNotifyEvent::bind<&Listener::OnA>(&x);
  EXPECT_EQ(xa, TNotifyEvent::bind<&Listener::OnA>(&x));
  EXPECT_NE(xa, TNotifyEvent::bind<&Listener::OnB>(&x));
  EXPECT_NE(xa, TNotifyEvent::bind<&Listener::OnA>(&y));
  EXPECT_NE(xa, TNotifyEvent());
  EXPECT_EQ(TNotifyEvent(), TNotifyEvent(nullptr));

  EXPECT_EQ(TNotifyEvent::fromFunction(&FreeHandler), TNotifyEvent::fromFunction(&FreeHandler));
  EXPECT_NE(TNotifyEvent::fromFunction(&FreeHandler),
            TNotifyEvent::fromFunction(&OtherFreeHandler));

  // Closures are compared by the key address given with them. The two lambdas using token1 are of
  // different types and still compare equal, so distinct closures need distinct keys.
  int token1 = 0, token2 = 0;
  auto c1 = TNotifyEvent::fromClosure(&token1, [](TObject*) {});
  EXPECT_EQ(c1, TNotifyEvent::fromClosure(&token1, [](TObject*) {}));
  EXPECT_NE(c1, TNotifyEvent::fromClosure(&token2, [](TObject*) {}));
}

TEST(Method, CallsAndAssigned) {
  Listener x;
  TNotifyEvent ev;
  // An event starts out unassigned; Assigned is the test to make before calling one.
  EXPECT_FALSE(Assigned(ev));
  ev = TNotifyEvent::bind<&Listener::OnB>(&x);
  ASSERT_TRUE(Assigned(ev));
  ev(nullptr);
  EXPECT_EQ(x.b, 1);
  EXPECT_EQ(x.a, 0);

  freeCalls = 0;
  TNotifyEvent::fromFunction(&FreeHandler)(nullptr);
  EXPECT_EQ(freeCalls, 1);

  int seen = 0;
  // The address of seen is the closure's identity, while the lambda reaches the same variable
  // through its own capture.
  TNotifyEvent::fromClosure(&seen, [&](TObject*) { ++seen; })(nullptr);
  EXPECT_EQ(seen, 1);
}

TEST(Method, RawPairRoundTrips) {
  Listener x;
  TNotifyEvent ev = TNotifyEvent::bind<&Listener::OnA>(&x);
  // The raw form is an untyped pair whose Data is the bound object. fromRaw has to give back an
  // event that is equal to the first one and still callable.
  TMethod raw = ev.toRaw();
  EXPECT_EQ(raw.Data, &x);
  EXPECT_TRUE(SameMethods(raw, TNotifyEvent::bind<&Listener::OnA>(&x).toRaw()));
  EXPECT_FALSE(SameMethods(raw, TNotifyEvent::bind<&Listener::OnB>(&x).toRaw()));
  TNotifyEvent back = TNotifyEvent::fromRaw(raw);
  EXPECT_EQ(back, ev);
  back(nullptr);
  EXPECT_EQ(x.a, 1);
}

// --- published properties ------------------------------------------------------------

enum class TShapeKind { skRectangle, skCircle, skTriangle };
// A name's position is its ordinal, so the order must follow the enumerators: skCircle is at index
// 1 in both.
const EnumInfo kShapeKindInfo{u"TShapeKind", {u"skRectangle", u"skCircle", u"skTriangle"}};

// Each ordinal is also a bit position in a TBorders value: bLeft is 1, bTop 2, bRight 4 and
// bBottom 8.
enum class TBorder { bLeft, bTop, bRight, bBottom };
using TBorders = Set<TBorder, 4>;
const EnumInfo kBorderInfo{u"TBorder", {u"bLeft", u"bTop", u"bRight", u"bBottom"}};

// Declares no Published table, so its property list is empty. It also serves as the class of the
// Pen property.
class TPen : public TObject {
  RTL_CLASS(TPen, TObject)
};
// A descendant of TPen, for checking that an object property accepts subclasses of its declared
// class.
class TThickPen : public TPen {
  RTL_CLASS(TThickPen, TPen)
};

class TShape : public TObject {
  RTL_CLASS(TShape, TObject)

 public:
  // Declares the properties through getter and setter methods or directly through fields. The
  // order of the calls is the order in which the list is returned, so moving a line changes the
  // result.
  static void Published(PropTable<TShape>& p) {
    // Default only records a value to compare with; it does not set the field. It has to agree
    // with the initializer of width below, or a new shape would not count as unchanged.
    p.Int("Width", &TShape::GetWidth, &TShape::SetWidth).Default(100);
    p.Enum("Kind", &TShape::kind, &TShape::kind, kShapeKindInfo).Default(TShapeKind::skCircle);
    p.SetOf("Borders", &TShape::borders, &TShape::borders, kBorderInfo)
        .Default(TBorders{TBorder::bLeft, TBorder::bTop});
    // No default is declared for strings, floats, objects and events here; an empty, zero, null or
    // unassigned value counts as the default.
    p.Str("Caption", &TShape::GetCaption, &TShape::SetCaption);
    p.Float("Ratio", &TShape::ratio, &TShape::ratio);
    p.Bool("Visible", &TShape::visible, &TShape::visible).Default(true);
    p.Object("Pen", &TShape::GetPen, &TShape::SetPen);
    p.Int("Area", &TShape::Area);  // read-only
    p.Event("OnClick", &TShape::onClick, &TShape::onClick);
    // The predicate decides whether the property is stored. With no Default declared, no value of
    // Serial counts as a default, not even its initial 0.
    p.Int64("Serial", &TShape::serial, &TShape::serial).Stored(&TShape::IsSerialStored);
  }

  int GetWidth() const { return width; }
  void SetWidth(int value) { width = value; }
  const String& GetCaption() const { return caption; }
  void SetCaption(const String& value) { caption = value; }
  TPen* GetPen() const { return pen; }
  // Keeps the bare pointer and takes no ownership, so tests may pass pens that live on the stack.
  void SetPen(TPen* value) { pen = value; }
  int Area() const { return width * width; }
  // 7 is the one value that turns storing off, which lets a test switch the predicate by changing
  // serial.
  bool IsSerialStored() const { return serial != 7; }

  int width = 100;
  TShapeKind kind = TShapeKind::skCircle;
  TBorders borders = {TBorder::bLeft, TBorder::bTop};
  String caption;
  double ratio = 0;
  bool visible = true;
  TPen* pen = nullptr;
  TNotifyEvent onClick;
  Int64 serial = 0;
};

class TSquare : public TShape {
  RTL_CLASS(TSquare, TShape)

 public:
  // The inherited initializer leaves width at 100, so the constructor must set 10 to match the
  // default redeclared below.
  TSquare() { width = 10; }
  static void Published(PropTable<TSquare>& p) {
    p.Int("Depth", &TSquare::depth, &TSquare::depth).Default(1);
    p.Int("Width", &TSquare::GetWidth, &TSquare::SetWidth).Default(10);  // new default
  }
  int depth = 1;
};

// Has no table of its own, so lookups must fall back to the one TSquare declares.
class TPlainSquare : public TSquare {
  RTL_CLASS(TPlainSquare, TSquare)
};

// Reduces a property list to its names, keeping the order, so that lists can be compared in one
// step.
std::vector<String> names(const PropList& list) {
  std::vector<String> result;
  for (const PropInfo* p : list) result.push_back(p->Name);
  return result;
}

TEST(PropertyTable, ListsInDeclarationOrderWithInheritedFirst) {
  std::vector<String> base = {u"Width",   u"Kind", u"Borders", u"Caption", u"Ratio",
                              u"Visible", u"Pen",  u"Area",    u"OnClick", u"Serial"};
  EXPECT_EQ(names(GetPropList(TShape::classInfo())), base);

  // A redeclared property keeps its place; new ones follow the parent's.
  std::vector<String> derived = base;
  derived.push_back(u"Depth");
  EXPECT_EQ(names(GetPropList(TSquare::classInfo())), derived);
  // The lookup ignores case and finds the redeclared entry: default 10 instead of 100, with
  // TSquare as its declarer.
  EXPECT_EQ(GetPropInfo(TSquare::classInfo(), u"width")->Default, 10);
  EXPECT_EQ(GetPropInfo(TSquare::classInfo(), u"width")->Declarer, &TSquare::classInfo());

  // A class without its own table shows its parent's.
  EXPECT_EQ(names(GetPropList(TPlainSquare::classInfo())), derived);
  EXPECT_TRUE(GetPropList(TPen::classInfo()).empty());
}

TEST(PropertyTable, FiltersByKind) {
  EXPECT_EQ(names(GetPropList(TShape::classInfo(), tkMethods)), std::vector<String>{u"OnClick"});
  PropList props = GetPropList(TShape::classInfo(), tkProperties);
  // Ten properties are declared and OnClick is the one event, which leaves nine.
  EXPECT_EQ(props.size(), 9u);
  EXPECT_EQ(names(GetPropList(TShape::classInfo(), TTypeKinds{TTypeKind::tkClass})),
            std::vector<String>{u"Pen"});
}

// Bool properties are reported as enumerations with the shared Boolean names. Code that branches
// on kind must therefore look at Enum to tell Visible from Kind.
TEST(PropertyTable, KindsAndTypeData) {
  struct Case {
    const char16_t* name;
    TTypeKind kind;
    const EnumInfo* names;
  } cases[] = {
      {u"Width", TTypeKind::tkInteger, nullptr},
      {u"Kind", TTypeKind::tkEnumeration, &kShapeKindInfo},
      {u"Borders", TTypeKind::tkSet, &kBorderInfo},
      {u"Caption", TTypeKind::tkUString, nullptr},
      {u"Ratio", TTypeKind::tkFloat, nullptr},
      {u"Visible", TTypeKind::tkEnumeration, &BooleanEnumInfo()},
      {u"Pen", TTypeKind::tkClass, nullptr},
      {u"OnClick", TTypeKind::tkMethod, nullptr},
      {u"Serial", TTypeKind::tkInt64, nullptr},
  };
  TShape shape;
  for (const Case& c : cases) {
    const PropInfo* p = GetPropInfo(&shape, c.name);
    // ASSERT stops the test here, because the checks after it dereference p.
    ASSERT_NE(p, nullptr) << std::u16string(c.name).size();
    EXPECT_EQ(p->Kind, c.kind);
    EXPECT_EQ(p->Enum, c.names);
  }
  EXPECT_EQ(GetObjectPropClass(GetPropInfo(&shape, u"Pen")), &TPen::classInfo());
  EXPECT_EQ(PropType(&shape, u"Ratio"), TTypeKind::tkFloat);
  EXPECT_FALSE(IsPublishedProp(&shape, u"Nope"));
}

TEST(PropertyAccess, ReadsAndWritesByKind) {
  TShape shape;
  SetOrdProp(&shape, u"Width", 42);
  EXPECT_EQ(shape.width, 42);
  EXPECT_EQ(GetOrdProp(&shape, u"WIDTH"), 42);
  EXPECT_EQ(GetOrdProp(&shape, u"Area"), 42 * 42);

  SetStrProp(&shape, u"Caption", u"Olá");
  EXPECT_EQ(GetStrProp(&shape, u"Caption"), u"Olá");

  SetFloatProp(&shape, u"Ratio", 1.5);
  EXPECT_DOUBLE_EQ(GetFloatProp(&shape, u"Ratio"), 1.5);

  // 2^40 does not fit in 32 bits, so a narrowing step on the way to the setter would show up as 0.
  SetInt64Prop(&shape, GetPropInfo(&shape, u"Serial"), Int64{1} << 40);
  EXPECT_EQ(shape.serial, Int64{1} << 40);

  // Names are matched without regard to case, and reading returns the declared spelling.
  SetEnumProp(&shape, u"Kind", u"SKTRIANGLE");
  EXPECT_EQ(shape.kind, TShapeKind::skTriangle);
  EXPECT_EQ(GetEnumProp(&shape, u"Kind"), u"skTriangle");

  SetEnumProp(&shape, u"Visible", u"False");
  EXPECT_FALSE(shape.visible);
  EXPECT_EQ(GetEnumProp(&shape, u"Visible"), u"False");
  SetOrdProp(&shape, u"Visible", 1);
  EXPECT_TRUE(shape.visible);

  // Brackets and spaces are optional on input. Output has no spaces, and brackets appear only when
  // the last argument asks for them. bRight and bBottom are bits 2 and 3, hence 0b1100.
  SetSetProp(&shape, u"Borders", u"[bRight, bBottom]");
  EXPECT_EQ(shape.borders, (TBorders{TBorder::bRight, TBorder::bBottom}));
  EXPECT_EQ(GetSetProp(&shape, u"Borders"), u"bRight,bBottom");
  EXPECT_EQ(GetSetProp(&shape, u"Borders", true), u"[bRight,bBottom]");
  EXPECT_EQ(GetOrdProp(&shape, u"Borders"), 0b1100);
}

TEST(PropertyAccess, ObjectPropertiesCheckTheClass) {
  TShape shape;
  TThickPen pen;
  TDog dog;
  SetObjectProp(&shape, u"Pen", &pen);
  EXPECT_EQ(shape.pen, &pen);
  EXPECT_EQ(GetObjectProp(&shape, u"Pen"), &pen);
  EXPECT_EQ(GetObjectProp(&shape, u"Pen", &TThickPen::classInfo()), &pen);
  // Asking for a minimum class that the stored pen does not have returns null, whereas writing an
  // object of the wrong class throws.
  EXPECT_EQ(GetObjectProp(&shape, u"Pen", &TDog::classInfo()), nullptr);
  EXPECT_THROW(SetObjectProp(&shape, u"Pen", &dog), EInvalidCast);
  // The class check comes before the setter runs, so a refused write leaves the former pen in
  // place.
  EXPECT_EQ(shape.pen, &pen);
  SetObjectProp(&shape, u"Pen", nullptr);
  EXPECT_EQ(shape.pen, nullptr);
}

TEST(PropertyAccess, EventsGoThroughTheRawPair) {
  TShape shape;
  Listener x;
  const PropInfo* prop = GetPropInfo(&shape, u"OnClick");
  // An event is written as an untyped pair and has to arrive as an equal, callable TNotifyEvent.
  SetMethodProp(&shape, prop, TNotifyEvent::bind<&Listener::OnA>(&x).toRaw());
  EXPECT_EQ(shape.onClick, TNotifyEvent::bind<&Listener::OnA>(&x));
  shape.onClick(&shape);
  EXPECT_EQ(x.a, 1);
  EXPECT_TRUE(SameMethods(GetMethodProp(&shape, prop), shape.onClick.toRaw()));
}

TEST(PropertyAccess, ErrorsNameTheProblem) {
  TShape shape;
  // Each case holds a call that must fail and the exact message expected, so changing a message
  // text means changing this table.
  struct Case {
    const char* what;
    std::function<void()> call;
    std::u16string message;
  } cases[] = {
      {"unknown", [&] { GetOrdProp(&shape, u"Height"); }, u"Property Height does not exist"},
      {"wrong kind", [&] { GetStrProp(&shape, u"Width"); }, u"Invalid property type: Width"},
      {"read-only", [&] { SetOrdProp(&shape, u"Area", 1); }, u"Property is read-only"},
      {"bad enum", [&] { SetEnumProp(&shape, u"Kind", u"skSquare"); },
       u"Invalid property element: skSquare"},
      {"bad set element", [&] { SetSetProp(&shape, u"Borders", u"[bLeft,bMiddle]"); },
       u"Invalid property element: bMiddle"},
  };
  for (const Case& c : cases) {
    try {
      c.call();
      // Records the failure without leaving the function, so the remaining cases still run.
      ADD_FAILURE() << c.what << ": no exception";
    } catch (const EPropertyError& e) {
      EXPECT_EQ(e.Message(), c.message) << c.what;
    }
  }
}

TEST(EnumText, NamesValuesAndSetTexts) {
  EXPECT_EQ(GetEnumName(kShapeKindInfo, 1), u"skCircle");
  // An ordinal past the last name gives an empty string, and an unknown name gives -1; neither
  // throws. Parsing a set is stricter and raises an error for an unknown or empty element.
  EXPECT_EQ(GetEnumName(kShapeKindInfo, 3), u"");
  EXPECT_EQ(GetEnumValue(kShapeKindInfo, u"skcircle"), 1);
  EXPECT_EQ(GetEnumValue(kShapeKindInfo, u"nope"), -1);
  EXPECT_EQ(GetEnumValue(BooleanEnumInfo(), u"true"), 1);

  struct Case {
    std::u16string text;
    Int64 bits;
  } cases[] = {
      {u"[]", 0}, {u"", 0}, {u"[bLeft]", 1}, {u"bTop,bBottom", 0b1010}, {u" [ bLeft , bRight ] ", 0b101},
  };
  // An empty text is an empty set, with or without brackets. In the last case bLeft and bRight are
  // bits 0 and 2, which gives 0b101.
  for (const Case& c : cases) EXPECT_EQ(StringToSet(kBorderInfo, c.text), c.bits) << c.bits;
  EXPECT_EQ(SetToString(kBorderInfo, 0, true), u"[]");
  EXPECT_EQ(SetToString(kBorderInfo, 0b1111, true), u"[bLeft,bTop,bRight,bBottom]");
  EXPECT_THROW(StringToSet(kBorderInfo, u"[bLeft,,bTop]"), EPropertyError);
}

TEST(PropertyStorage, DefaultValuesPerKind) {
  TShape shape;
  TPen pen;
  Listener x;
  struct Case {
    const char16_t* prop;
    std::function<void()> change;
  } cases[] = {
      {u"Width", [&] { shape.width = 99; }},
      {u"Kind", [&] { shape.kind = TShapeKind::skRectangle; }},
      {u"Borders", [&] { shape.borders = {}; }},
      {u"Caption", [&] { shape.caption.push_back(u'x'); }},
      {u"Ratio", [&] { shape.ratio = 0.1; }},
      {u"Visible", [&] { shape.visible = false; }},
      {u"Pen", [&] { shape.pen = &pen; }},
      {u"OnClick", [&] { shape.onClick = TNotifyEvent::bind<&Listener::OnA>(&x); }},
  };
  // Every property is checked before and after its own change. The changes pile up on one shape,
  // which does no harm because each touches a different property.
  for (const Case& c : cases) {
    const PropInfo* p = GetPropInfo(&shape, c.prop);
    EXPECT_TRUE(IsDefaultPropValue(&shape, p)) << p->Name.size();
    c.change();
    EXPECT_FALSE(IsDefaultPropValue(&shape, p)) << p->Name.size();
  }
  // Without a declared default an ordinal is never "default".
  EXPECT_FALSE(IsDefaultPropValue(&shape, GetPropInfo(&shape, u"Serial")));
  // The redeclared default applies to the descendant.
  TSquare square;
  EXPECT_TRUE(IsDefaultPropValue(&square, GetPropInfo(&square, u"Width")));
  // 100 is the default of TShape, but for a TSquare the redeclared 10 counts.
  square.width = 100;
  EXPECT_FALSE(IsDefaultPropValue(&square, GetPropInfo(&square, u"Width")));
}

TEST(PropertyStorage, StoredPredicate) {
  TShape shape;
  // Width has no predicate and is stored although it still holds its default: being stored and
  // being default are separate questions.
  EXPECT_TRUE(IsStoredProp(&shape, u"Width"));
  EXPECT_TRUE(IsStoredProp(&shape, u"Serial"));
  shape.serial = 7;
  EXPECT_FALSE(IsStoredProp(&shape, u"Serial"));
}

class TCell : public TObject {
  RTL_CLASS(TCell, TObject)

 public:
  // The single property is a Variant, so reading and writing must keep the value's own type as
  // well as its content.
  static void Published(PropTable<TCell>& p) { p.Var("Value", &TCell::value, &TCell::value); }
  Variant value;
};

TEST(PropertyAccess, VariantProperties) {
  TCell cell;
  const PropInfo* prop = GetPropInfo(&cell, u"Value");
  ASSERT_EQ(prop->Kind, TTypeKind::tkVariant);
  // An empty variant counts as the default. Once it holds 42 it does not, and GetOrdProp still
  // refuses the property because its kind is tkVariant, whatever the variant holds.
  EXPECT_TRUE(IsDefaultPropValue(&cell, prop));
  SetVariantProp(&cell, prop, Variant(42));
  EXPECT_EQ(cell.value.Type(), varInteger);
  EXPECT_EQ(GetVariantProp(&cell, prop).Type(), varInteger);
  EXPECT_FALSE(IsDefaultPropValue(&cell, prop));
  EXPECT_THROW(GetOrdProp(&cell, prop), EPropertyError);
}

// --- class groups ------------------------------------------------------------------
// Classes of their own: the groups are process-wide and never emptied.

class TGrpControl : public TObject {
  RTL_CLASS(TGrpControl, TObject)
};
class TGrpButton : public TGrpControl {
  // Not grouped itself, so its group has to be found through TGrpControl.
  RTL_CLASS(TGrpButton, TGrpControl)
};
class TGrpItem : public TObject {
  RTL_CLASS(TGrpItem, TObject)
};
class TGrpDateItem : public TGrpItem {
  RTL_CLASS(TGrpDateItem, TGrpItem)
};
class TGrpReport : public TObject {
  RTL_CLASS(TGrpReport, TObject)
};
class TGrpReportBand : public TGrpReport {
  RTL_CLASS(TGrpReportBand, TGrpReport)
};
class TGrpLoose : public TObject {
  // Stays out of every grouping call, to show that a class with no grouped ancestor yields null.
  RTL_CLASS(TGrpLoose, TObject)
};
class TGrpOrphan : public TObject {
  RTL_CLASS(TGrpOrphan, TObject)
};
class TGrpHost : public TObject {
  RTL_CLASS(TGrpHost, TObject)
};

TEST(ClassGroups, DescendantsFollowTheGroupTheirNearestGroupedAncestorJoined) {
  StartClassGroup(TGrpControl::classInfo());
  StartClassGroup(TGrpControl::classInfo());  // twice changes nothing
  // Has to come before the StartClassGroup call for TGrpDateItem, which starts no group only
  // because its parent is already in one.
  GroupDescendentsWith(TGrpItem::classInfo(), TGrpControl::classInfo());
  StartClassGroup(TGrpReport::classInfo());
  // A class inside a group starts no group of its own.
  StartClassGroup(TGrpDateItem::classInfo());
  // Grouping with a class that has no group starts one for it.
  GroupDescendentsWith(TGrpOrphan::classInfo(), TGrpHost::classInfo());

  // The group is named by the class that started it. TGrpDateItem, for example, goes up to
  // TGrpItem, which joined TGrpControl, so the answer is TGrpControl.
  const struct {
    const ClassInfo* cls;
    const ClassInfo* group;
  } cases[] = {
      {&TGrpControl::classInfo(), &TGrpControl::classInfo()},
      {&TGrpButton::classInfo(), &TGrpControl::classInfo()},
      {&TGrpItem::classInfo(), &TGrpControl::classInfo()},
      {&TGrpDateItem::classInfo(), &TGrpControl::classInfo()},
      {&TGrpReport::classInfo(), &TGrpReport::classInfo()},
      {&TGrpReportBand::classInfo(), &TGrpReport::classInfo()},
      {&TGrpOrphan::classInfo(), &TGrpHost::classInfo()},
      {&TGrpHost::classInfo(), &TGrpHost::classInfo()},
      {&TGrpLoose::classInfo(), nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(ClassGroupOf(*c.cls), c.group) << StringToUtf8(c.cls->ClassName());

  // A nearer grouping wins over the ancestor's.
  GroupDescendentsWith(TGrpReportBand::classInfo(), TGrpButton::classInfo());
  // TGrpButton is itself a member of TGrpControl's group, so the band ends up under TGrpControl
  // and not under the button. This step follows the table because it changes the band's group for
  // good.
  EXPECT_EQ(ClassGroupOf(TGrpReportBand::classInfo()), &TGrpControl::classInfo());
  EXPECT_EQ(ClassGroupOf(TGrpReport::classInfo()), &TGrpReport::classInfo());
}

// --- property values as variants -------------------------------------------------------

TEST(GetPropValue, EachKindAsItsVariantAndNamesOnlyWhenStringsArePreferred) {
  // Borders is left alone, so it still holds bLeft and bTop, that is 1 + 2 = 3 in the table.
  TShape shape;
  shape.width = 42;
  shape.kind = TShapeKind::skTriangle;
  shape.caption = u"box";
  shape.ratio = 1.5;
  shape.visible = false;
  shape.serial = Int64{1} << 40;
  // Asking for strings changes enumerations and sets from ordinal or mask to names. Visible is the
  // exception: it stays a Boolean variant either way.
  const struct {
    const char16_t* name;
    bool preferStrings;
    TVarType type;
    const char16_t* text;
  } cases[] = {
      {u"Width", false, varInteger, u"42"},
      {u"Kind", false, varInteger, u"2"},
      {u"Kind", true, varUString, u"skTriangle"},
      {u"Borders", false, varInteger, u"3"},
      {u"Borders", true, varUString, u"bLeft,bTop"},
      {u"Caption", false, varUString, u"box"},
      {u"Ratio", false, varDouble, u"1.5"},
      {u"Visible", false, varBoolean, u"False"},
      {u"Visible", true, varBoolean, u"False"},
      {u"Serial", false, varInt64, u"1099511627776"},
  };
  for (const auto& c : cases) {
    const Variant value = GetPropValue(&shape, GetPropInfo(&shape, c.name), c.preferStrings);
    EXPECT_EQ(value.Type(), c.type) << StringToUtf8(c.name) << " " << c.preferStrings;
    EXPECT_EQ(value.AsString(), c.text) << StringToUtf8(c.name) << " " << c.preferStrings;
  }
  // Objects and events have no variant form here, so reading them raises an error instead of
  // returning an empty value.
  EXPECT_THROW(GetPropValue(&shape, GetPropInfo(&shape, u"Pen")), EPropertyError);
  EXPECT_THROW(GetPropValue(&shape, GetPropInfo(&shape, u"OnClick")), EPropertyError);
}

}  // namespace
