// The avatar's menu, apart from its showing: what it holds, for the tests.
#pragma once
#include <windows.h>

namespace kestrune {

inline constexpr UINT kAvatarMenuChange = 1, kAvatarMenuPaste = 2;

// "更换头像…" and "粘贴图片" (disabled while the clipboard holds no picture); the caller
// destroys it.
HMENU make_avatar_menu();

}  // namespace kestrune
