// Declares HWND just as <windows.h> does, so that hosts need not include that first, or at all.
#pragma once

struct HWND__;
using HWND = HWND__*;
