// The picture area's menu, apart from its showing: what it holds, for the tests.
#pragma once
#include <windows.h>

namespace kestrune {

inline constexpr UINT kPictureMenuCopy = 1, kPictureMenuSaveAs = 2;

// "复制图片" and "另存为…"; the caller destroys it.
HMENU make_picture_menu();

}  // namespace kestrune
