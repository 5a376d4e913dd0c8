#pragma once

// The tag of an embedded subset font: six capital letters and "+", derived
// from what the subset holds (the font's name and the codes it keeps, each
// with the character it stands for), so that equal input gives equal tags
// in every run and distinct subsets distinct tags.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace PdfSubsetTag {

// The tag of a subset of the font named name that keeps the given values
// (in a fixed order: a set's order, not the order of use).
std::string of(std::string_view name, const std::vector<uint32_t>& kept);

} // namespace PdfSubsetTag
