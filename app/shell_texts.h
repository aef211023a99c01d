// Texts of the application shell, as code page 936 (GBK) bytes; the UTF-8 form is in
// each comment (tools/gbk_literal.py writes these literals).
#pragma once

namespace kestrune::texts {

inline constexpr char kWelcome[] = "\xBB\xB6\xD3\xAD\xCA\xB9\xD3\xC3";  // 欢迎使用
inline constexpr char kDefaultBoxTitle[] = "\xD0\xC5\xCF\xA2\xA3\xBA";  // 信息：
inline constexpr char kFatalTitle[] = "\xB4\xED\xCE\xF3";               // 错误
// 运行时出错!\r\n\r\n
inline constexpr char kFatalHeader[] = "\xD4\xCB\xD0\xD0\xCA\xB1\xB3\xF6\xB4\xED!\r\n\r\n";
inline constexpr char kFatalCodeLabel[] = "\xB4\xED\xCE\xF3\xB4\xFA\xC2\xEB\xA3\xBA";     // 错误代码：
inline constexpr char kFatalMessageLabel[] = "\xB4\xED\xCE\xF3\xD0\xC5\xCF\xA2\xA3\xBA";  // 错误信息：
// 载入窗口模板数据段出错!
inline constexpr char kLayoutUnreadable[] =
    "\xD4\xD8\xC8\xEB\xB4\xB0\xBF\xDA\xC4\xA3\xB0\xE5\xCA\xFD\xBE\xDD\xB6\xCE\xB3\xF6\xB4\xED!";
// 载入启动窗口失败
inline constexpr char kMainWindowFailed[] = "\xD4\xD8\xC8\xEB\xC6\xF4\xB6\xAF\xB4\xB0\xBF\xDA\xCA\xA7\xB0\xDC";
// 无法找到指定DLL库文件“%s”中的输出命令“%s”
inline constexpr char kDllEntryMissing[] =
    "\xCE\xDE\xB7\xA8\xD5\xD2\xB5\xBD\xD6\xB8\xB6\xA8" "DLL\xBF\xE2\xCE\xC4\xBC\xFE\xA1\xB0%s\xA1\xB1"
    "\xD6\xD0\xB5\xC4\xCA\xE4\xB3\xF6\xC3\xFC\xC1\xEE\xA1\xB0%s\xA1\xB1";
// 分配 %d 字节内存失败!
inline constexpr char kOutOfMemory[] = "\xB7\xD6\xC5\xE4 %d \xD7\xD6\xBD\xDA\xC4\xDA\xB4\xE6\xCA\xA7\xB0\xDC!";

}  // namespace kestrune::texts
