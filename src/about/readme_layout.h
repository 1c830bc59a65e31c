// The layout of the Read Me window: fixed texts and one OK button.
#pragma once

#include "platform/layout.h"

namespace orvak {

const FormSpec& ReadMeLayout();

}  // namespace orvak
