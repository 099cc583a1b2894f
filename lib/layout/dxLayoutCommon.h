#pragma once
// What the layout modules share: the side of an item or a frame, the two
// small interfaces of the layout control and its design environment, the
// hot-track colour and the naming of new components.
#include "lib/layout/forward.h"
#include "platform/rtl/classes.h"
#include "platform/ui/colors.h"

namespace layout {

using rtl::String;

enum class TdxLayoutSide { sdLeft, sdRight, sdTop, sdBottom };
using enum TdxLayoutSide;

// Implemented by the layout control: told when its selection changed.
class IdxLayoutComponent {
 public:
  virtual void SelectionChanged() = 0;

 protected:
  ~IdxLayoutComponent() = default;
};

// The design environment's helper; nothing sets it at run time.
class IdxLayoutDesignTimeHelper {
 public:
  virtual bool IsToolSelected() = 0;

 protected:
  ~IdxLayoutDesignTimeHelper() = default;
};

// Empty at run time; cleared when the module stops.
extern IdxLayoutDesignTimeHelper* dxLayoutDesignTimeHelper;

// The system's hot-light colour, as the platform reports it now.
ui::TColor GetHotTrackColor();

// Names a new component ABaseName followed by the first number from 1 that
// no component of its owner holds; without an owner, ABaseName itself.
// Linear over many calls with one base name: the search goes on from where
// the last one stopped while no name of the owner has become free since.
void SetComponentName(rtl::TComponent* AComponent, const String& ABaseName);

void dxLayoutCommonUnitStart();
void dxLayoutCommonUnitStop();

// A layout window that lets a drag of its items begin from outside (the
// framework's begin is the control's own).
class IdxLayoutDragAndDropControl {
 public:
  virtual void BeginLayoutDragAndDrop() = 0;

 protected:
  ~IdxLayoutDragAndDropControl() = default;
};

}  // namespace layout
