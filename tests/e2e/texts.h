// What the program is expected to show, as code page 936 bytes (UTF-8 in the comments):
// its messages from its own headers, and what a user sees elsewhere (titles, control texts,
// the composed error box) as written out here.
#pragma once

#include "actions/action_texts.h"
#include "app/shell_texts.h"

namespace e2e::texts {

// Kestrune   作者：Hemlark   Zorv：Hemlark
inline constexpr char kMainTitle[] = "Kestrune   \xD7\xF7\xD5\xDF\xA3\xBAHemlark   Zorv\xA3\xBAHemlark ";
inline constexpr char kInfoTitle[] = "\xD0\xC5\xCF\xA2\xA3\xBA";  // 信息：
using kestrune::texts::kWelcome;
inline constexpr char kErrorTitle[] = "\xB4\xED\xCE\xF3";           // 错误
// 运行时出错!\r\n\r\n错误信息：无法找到指定DLL库文件“GdiPlus.dll”中的输出命令“GdiplusStartup”\r\n
inline constexpr char kGdiplusMissing[] =
    "\xD4\xCB\xD0\xD0\xCA\xB1\xB3\xF6\xB4\xED!\r\n\r\n"
    "\xB4\xED\xCE\xF3\xD0\xC5\xCF\xA2\xA3\xBA\xCE\xDE\xB7\xA8\xD5\xD2\xB5\xBD\xD6\xB8\xB6\xA8"
    "DLL\xBF\xE2\xCE\xC4\xBC\xFE\xA1\xB0GdiPlus.dll\xA1\xB1\xD6\xD0\xB5\xC4\xCA\xE4\xB3\xF6\xC3\xFC"
    "\xC1\xEE\xA1\xB0GdiplusStartup\xA1\xB1\r\n";
// The program's own messages, whose bytes the native tests check against their UTF-8.
using kestrune::texts::kAbout;
using kestrune::texts::kChangeAvatar;
using kestrune::texts::kChooseAvatar;
using kestrune::texts::kPasteAvatar;
using kestrune::texts::kHintTitle;
using kestrune::texts::kImportDone;
using kestrune::texts::kImportFailed;
using kestrune::texts::kImportFileTooLarge;
using kestrune::texts::kImportPictureTooLarge;
using kestrune::texts::kImportSeveralFiles;
using kestrune::texts::kImportUnreadable;
using kestrune::texts::kSaveDoneTitle;
using kestrune::texts::kOfferSaveElsewhere;
using kestrune::texts::kSaveFailed;
using kestrune::texts::kSaveFileName;
using kestrune::texts::kSavedTo;

// Typed by the scenarios.
inline constexpr char kNickname[] = "\xD0\xA1\xC3\xF7\xCD\xAC\xD1\xA7";   // 小明同学
inline constexpr char kChineseDir[] = "\xB1\xA3\xB4\xE6 \xB2\xE2\xCA\xD4";  // 保存 测试
inline constexpr char kAvatarName[] = "\xCD\xB7\xCF\xF1";                   // 头像
inline constexpr char kMoney[] = "\xC7\xAE";                               // 钱

}  // namespace e2e::texts

namespace e2e::texts {

// Captions as the layout sets them.
inline constexpr char kButton1[] = "\xC9\xFA\xB3\xC9\xA3\xA1";              // 生成！
inline constexpr char kButton2[] = "\xB1\xA3\xB4\xE6\xCD\xBC\xC6\xAC";      // 保存图片
inline constexpr char kButton4[] = "\xB9\xD8\xD3\xDA\xB3\xCC\xD0\xF2";      // 关于程序
inline constexpr char kLabel5[] = "Zorv\xBA\xC5\xC2\xEB";                    // Zorv号码
inline constexpr char kLabel6[] = "Zorv\xB1\xD2\xD3\xE0\xB6\xEE\xA3\xBA";    // Zorv币余额：
inline constexpr char kLabel7[] = "\xBB\xFD\xB7\xD6\xD3\xE0\xB6\xEE\xA3\xBA";  // 积分余额：
inline constexpr char kLabel8[] = "Zorv\xEA\xC7\xB3\xC6\xA3\xBA";            // Zorv昵称：
// 提示：头像图片请保存到桌面直接拽拉拖入软件自行替换 and six blanks
inline constexpr char kHint[] =
    "\xCC\xE1\xCA\xBE\xA3\xBA\xCD\xB7\xCF\xF1\xCD\xBC\xC6\xAC\xC7\xEB\xB1\xA3\xB4\xE6\xB5\xBD\xD7\xC0"
    "\xC3\xE6\xD6\xB1\xBD\xD3\xD7\xA7\xC0\xAD\xCD\xCF\xC8\xEB\xC8\xED\xBC\xFE\xD7\xD4\xD0\xD0\xCC\xE6"
    "\xBB\xBB      ";

}  // namespace e2e::texts
