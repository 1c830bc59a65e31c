// The layout of the show window: black, borderless, maximised, 103 tiles and two messages.
#pragma once

#include "platform/layout.h"

namespace orvak {

inline constexpr int kDisplayImages = 103;  // Image1(0) .. Image1(102)

const FormSpec& FormDisplayLayout();

}  // namespace orvak
