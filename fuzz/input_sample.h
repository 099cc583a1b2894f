#pragma once
// Which inputs get a target's slow checks (painting a view in every mode,
// a long replay): chosen by the input's own bytes, never by a counter, so
// that an input found replays alone exactly as it ran in the campaign.
#include <cstddef>
#include <cstdint>

namespace fuzzsample {

// FNV-1a over the bytes: cheap, and a mutation anywhere changes the choice.
inline std::uint32_t InputHash(const std::uint8_t* AData, std::size_t ASize) {
  std::uint32_t h = 2166136261u;
  for (std::size_t i = 0; i < ASize; ++i) h = (h ^ AData[i]) * 16777619u;
  return h;
}

// True for about one input in AEvery.
inline bool Sampled(const std::uint8_t* AData, std::size_t ASize, std::uint32_t AEvery) {
  return AEvery <= 1 || InputHash(AData, ASize) % AEvery == 0;
}

}  // namespace fuzzsample
