#pragma once

// Bounds of graphic layout on values from documents and graphic files, in
// one place: sizes and scale factors stay finite and no larger than the
// largest page (100000 mm), so that no content-width, image-resolution or
// picture header makes an area of unbounded size.
namespace RynEngine::GraphicLimits {

// 100000 mm in points: the largest extent of a graphic or of a page made
// for a graphic shown as a document.
inline constexpr float MAX_EXTENT = 100000.0f * 72.0f / 25.4f;

// The largest image resolution taken from a document (dots per inch).
inline constexpr float MAX_RESOLUTION = 1000000.0f;

} // namespace RynEngine::GraphicLimits
