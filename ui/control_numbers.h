// The numbers that name the main window and its twenty controls; every handler addresses
// a control by (window number, control number).
#pragma once
#include <cstdint>

namespace kestrune::ids {

inline constexpr uint32_t kMainWindow = 1375797249;      // the window, as a window
inline constexpr uint32_t kMainWindowSelf = 100728832;   // the window, as its own control

inline constexpr uint32_t kButton4 = 369164587;          // 按钮4 "关于程序"
inline constexpr uint32_t kButton3 = 369164585;          // 按钮3 (link)
inline constexpr uint32_t kLabel1 = 369164584;           // 标签1 (red hint)
inline constexpr uint32_t kButton2 = 369164582;          // 按钮2 "保存图片"
inline constexpr uint32_t kDropObject1 = 369164383;      // 拖放对象1
inline constexpr uint32_t kEditBox4 = 369164382;         // 编辑框4 points balance
inline constexpr uint32_t kEditBox3 = 369164381;         // 编辑框3 nickname
inline constexpr uint32_t kTransLabel8 = 369164380;      // 透明标签8 caption of 编辑框3
inline constexpr uint32_t kTransLabel7 = 369164379;      // 透明标签7 caption of 编辑框4
inline constexpr uint32_t kTransLabel3 = 369164378;      // 透明标签3 nickname on the picture
inline constexpr uint32_t kTransLabel4 = 369164377;      // 透明标签4 account number on the picture
inline constexpr uint32_t kTransLabel2 = 369164374;      // 透明标签2 points on the picture
inline constexpr uint32_t kTransLabel1 = 369164373;      // 透明标签1 currency on the picture
inline constexpr uint32_t kPicBox2 = 369164370;          // 图片框2 avatar
inline constexpr uint32_t kEditBox2 = 369164306;         // 编辑框2 currency balance
inline constexpr uint32_t kTransLabel6 = 369164305;      // 透明标签6 caption of 编辑框2
inline constexpr uint32_t kButton1 = 369164301;          // 按钮1 "生成！"
inline constexpr uint32_t kEditBox1 = 369164300;         // 编辑框1 account number
inline constexpr uint32_t kTransLabel5 = 369164299;      // 透明标签5 caption of 编辑框1
inline constexpr uint32_t kPicBox1 = 369164290;          // 图片框1 background picture

}  // namespace kestrune::ids

namespace kestrune::props {

// Common to every kind of control.
inline constexpr int kLeft = 0, kTop = 1, kWidth = 2, kHeight = 3, kTag = 4, kVisible = 5,
                     kDisabled = 6, kMousePointer = 7;
// Edit box and overlay label: the text.
inline constexpr int kText = 8;
// Overlay label settings.
inline constexpr int kLabelEffect = 9, kLabelFont = 10, kLabelColour = 11, kLabelAlign = 12,
                     kLabelWordWrap = 13, kLabelVAlign = 14;
// Picture box settings.
inline constexpr int kPicBorder = 8, kPicBackground = 9, kPicPicture = 10, kPicMode = 11,
                     kPicAnimate = 12;
// Drop target switches.
inline constexpr int kAcceptText = 8, kAcceptHtml = 9, kAcceptLink = 10, kAcceptFiles = 11;

}  // namespace kestrune::props
