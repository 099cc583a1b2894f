/*
 * Introduces the class names of the lists area as incomplete types and holds no code of its own. A
 * header that sees only these lines can declare pointers, references and function signatures with
 * them. Deriving from one, holding one by value, calling a member or taking its size needs the
 * full definition, which the source file has to include.
 */
#pragma once
// Declarations of the lists area's classes, so that headers can name them
// without including each other.

namespace lists {

class IcxTabControl;
class TcxCustomTabControl;
class TcxCustomTabControlProperties;
class TcxCustomTabControlViewInfo;
class TcxCustomTabControlController;
class TcxCustomTabControlHitTest;
class TcxTabs;
class TcxTab;
class TcxPCNewButton;
class TcxTabsViewInfo;
class TcxTabViewInfo;
class TcxPCNewButtonViewInfo;
class TcxPCImageList;
class TcxPCButton;
class TcxPCButtons;
class TcxPCCustomButtons;
class TcxTabSlants;
class TcxPCCustomPainter;
class TcxPCPaintersFactory;
// Declared with struct where its neighbours use class. Keep the keyword equal to the one at the
// definition: the language accepts a mix, but the Microsoft ABI encodes it in mangled names.
struct TcxPCPainterClassInfo;
class TcxPCCustomElementViewInfo;
class TcxPCCustomButtonViewInfo;
class TcxPCCustomTabButtonViewInfo;
class TcxPCTabButtonViewInfo;
class TcxPCTabCloseButtonViewInfo;
class TcxPCCustomHeaderButtonViewInfo;
class TcxPCHeaderButtonViewInfo;
class TcxPCNavigatorButtonViewInfo;
class TcxPCButtonViewInfos;
class TcxPageControl;
class TcxPageControlProperties;
class TcxPageControlViewInfo;
class TcxTabSheet;
class TcxPCCustomGoDialog;
class TcxPCGoDialog;
class TcxTabControlDragAndDropObject;
class TdxCustomBuiltInPopupMenuAdapter;
class TdxStandardBuiltInPopupMenuAdapter;
class TdxCustomListBox;
class TdxCustomListBoxItem;
class TdxCustomListBoxItems;
class TdxCustomDropDownInnerListBox;
class TdxCustomDropDownListBox;
class IcxFilterControl;
class IcxFilterControlDialog;
class TcxFilterControlCriteria;
class TcxFilterControlCriteriaItem;
class TcxCustomRowViewInfo;
class TcxGroupViewInfo;
class TcxConditionViewInfo;
class TcxValuesViewInfo;
class TcxValueInfo;
class TcxCustomFilterControl;
class TcxFilterControl;
class TcxFilterControlViewInfo;
class TcxFilterControlPainter;
class TcxFilterControlDropDownMenu;
class TcxFilterControlDropDownMenuInnerListBox;
class TcxFilterDialog;
class TfmFilterControlDialog;

}  // namespace lists
