// <windows.h> for the backend, without the macros that clash with the program's own names
// (Desktop::MessageBox).
#pragma once

#include <windows.h>

#undef MessageBox
