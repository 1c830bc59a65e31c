// The layout of the settings dialog FormConfig: every control with its place and size in twips.
#pragma once

#include "platform/layout.h"

namespace orvak {

// The dialog's background; its labels and option buttons share it.
inline constexpr Color kConfigBack{255, 224, 192};
// The frames' outline and the face of the OK, Cancel and About buttons.
inline constexpr Color kConfigAccent{255, 192, 128};

const FormSpec& FormConfigLayout();

}  // namespace orvak
