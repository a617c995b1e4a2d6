#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Locale-free number text: the global C locale never changes what is written or read.
namespace engine {

std::string FormatInt(int64_t value);
// Fixed notation with `decimals` digits after '.', rounding half away from zero.
std::string FormatFixed(double value, int decimals);
// Thousands grouped with ',' (e.g. "1,200"), rounding half away from zero.
std::string FormatGrouped(int64_t value);
// Shortest text that reads back to the same float ("0.1", "1", "2.5").
std::string FormatShortest(float value);

std::optional<int64_t> ParseInt(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);

}  // namespace engine
