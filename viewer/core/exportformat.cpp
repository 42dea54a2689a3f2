/*
 * Picks the export format by comparing the end of a file name with a table of endings.
 */
#include "exportformat.h"

#include <algorithm>
#include <cctype>

std::optional<ExportFormat> exportFormatOf(std::string_view fileName)
{
    const struct {
        std::string_view ending;
        ExportFormat format;
    } endings[] = {{".png", ExportFormat::Png}, {".svg", ExportFormat::Svg}, {".csv", ExportFormat::Csv}};
    for (const auto &e : endings) {
        // A bare ".png" has nothing before its ending and gives no format; the check also keeps
        // the substr offset from wrapping.
        if (fileName.size() <= e.ending.size())
            continue;
        const std::string_view tail = fileName.substr(fileName.size() - e.ending.size());
        // Only the name is lowered, so the table's endings must be in lower case.
        if (std::equal(tail.begin(), tail.end(), e.ending.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == b;
            }))
            return e.format;
    }
    return std::nullopt;
}
