// The image viewers of the Windows benchmark.
#pragma once

#include <string>

// Runs the thread's messages until the window ends the loop, then ends the process at once, as
// the program's show does.
int EndWithTheLoop();

// A full-screen window that decodes the next JPEG of `folder` at its size every second and
// draws it: on its window thread, or with `on_worker` on a thread of its own that posts it back.
// Ends the process when a key is pressed.
int ViewerWindow(const std::wstring& folder, bool on_worker);
