// The layout of the About box.
#pragma once

#include <string_view>

#include "platform/layout.h"

namespace orvak {

inline constexpr std::string_view kVersionText = "Version 1.0.3";
// The maker's web page, shown by Label1 and opened by a click on it.
std::string_view WebAddress();

const FormSpec& AboutLayout();

}  // namespace orvak
