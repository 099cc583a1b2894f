/*
 * Turns an image editor into a still, read-only picture and fills it from an embedded PNG
 * resource. The display settings come first and do not depend on the resource, so an editor whose
 * logo is not found is set up all the same and gets no new value.
 */
#include "app/forms/logo_image.h"

#include <string>

#include "platform/rtl/resources.h"
#include "platform/rtl/variant.h"

namespace integrador {

void SetUpLogoImage(editors_ext::TcxImage* image, const char* name) {
  editors_ext::TcxImageProperties* p = image->Properties();
  p->SetGraphicClassName(u"TdxPNGImage");
  p->SetGraphicTransparency(editors_ext::TcxImageTransparency::gtTransparent);
  p->SetCenter(true);
  p->SetReadOnly(true);
  p->SetShowFocusRect(false);
  image->SetTransparent(true);
  // A picture to look at: Tab passes it by.
  image->SetTabStop(false);
  image->Style()->SetBorderStyle(editors::TcxEditBorderStyle::ebsNone);
  image->Style()->SetHotTrack(false);
  image->Style()->SetTransparentBorder(false);
  image->AnimationOptions()->SetAnimation(core::TdxDefaultBoolean::bFalse);
  image->AnimationOptions()->SetAnimationLoop(core::TdxDefaultBoolean::bFalse);
  const rtl::TResourceEntry* logo = rtl::FindResource(std::string_view("PNG"), std::string_view(name));
  if (!logo) return;
  const auto* bytes = static_cast<const char*>(static_cast<const void*>(logo->Data));
  // Copied by length, as PNG data holds zero bytes that would end a C string early.
  image->SetEditValue(rtl::Variant::FromAnsiString(std::string(bytes, bytes + logo->Size)));
}

}  // namespace integrador
