#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace quorvik1 {

inline constexpr std::string_view kConverterProgram = "nconvert";

// imagePath + "quorvik1_" + DDMMYYYY + ".bmp"; imagePath is a plain prefix.
std::string snapshotFileName(std::string_view imagePath, std::chrono::year_month_day date);

// Every "bmp" becomes "png", letter case significant.
std::string convertedFileName(std::string_view snapshotFileName);

// The converter's fixed options and the file name, as arguments for starting
// the program without a shell: the file name stays one argument, whatever
// spaces or shell characters it holds.
std::vector<std::string> converterArguments(std::string_view snapshotFileName);

}  // namespace quorvik1
