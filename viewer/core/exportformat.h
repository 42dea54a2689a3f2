// exportformat.h - the files Gainscope writes, told by their names.
#pragma once

#include <optional>
#include <string_view>

// The picture as PNG or SVG, or the values as comma-separated text.
enum class ExportFormat { Png, Svg, Csv };

// The format a file name ends in: ".png", ".svg" or ".csv", in any case.
std::optional<ExportFormat> exportFormatOf(std::string_view fileName);
