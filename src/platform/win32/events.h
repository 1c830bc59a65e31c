// The window procedures of the forms and of their images. The form's messages and its dialog
// keys are Win32Form's own (events.cpp); its painting is the form's window's (form.cpp).
#pragma once

#include "platform/win32/win.h"

namespace orvak::win32 {

// Registered with each form's window class; the form is the window's creation parameter.
LRESULT CALLBACK FormProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
// Registered with the images' window class (kImageClass); the image is the creation parameter.
LRESULT CALLBACK ImageProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace orvak::win32
