#pragma once
// What the value editors' form-stream tests share: a component holding one
// properties object, as an editor does, and a write-then-read round trip.
#include <cstddef>
#include <string>

#include "platform/rtl/classes.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/streams.h"
#include "tests/editors/editors_fixture.h"

namespace editors_ext::testing {

template <class P>
class ValueEditorStreamHost : public rtl::TComponent {
 public:
  explicit ValueEditorStreamHost(rtl::TComponent* AOwner)
      : rtl::TComponent(AOwner), FProperties(rtl::Create<P>(this)) {}
  P* Properties() const { return FProperties.get(); }
  void SetProperties(P* Value) { FProperties->Assign(Value); }

 private:
  Owned<P> FProperties;
};

// Writes ARoot as a form stream, reads it into AFresh and gives the bytes.
inline std::string valueEditorRoundTrip(rtl::TComponent* ARoot, rtl::TComponent* AFresh) {
  rtl::TMemoryStream stream;
  {
    rtl::TWriter writer(&stream);
    writer.WriteRootComponent(ARoot);
  }
  std::string bytes(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
  stream.SetPosition(0);
  rtl::TReader reader(&stream);
  reader.ReadRootComponent(AFresh);
  return bytes;
}

}  // namespace editors_ext::testing
