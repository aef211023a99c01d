// Every text the program shows is stored as code page 936 bytes: check each literal
// against an independent conversion of its UTF-8 form.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "actions/action_texts.h"
#include "app/shell_texts.h"
#include "ui/layout_table.h"

namespace {

// GBK needs at most two bytes per character where UTF-8 needs one to three, so twice the input
// plus four bytes leaves room. A failed conversion returns size_t(-1), which is reported with the
// text.
std::string to_gbk(const std::string& utf8) {
  iconv_t cd = iconv_open("GBK", "UTF-8");
  std::string in = utf8, out(utf8.size() * 2 + 4, '\0');
  // iconv advances both pointers and lowers both counts, so in is a mutable copy of the input.
  char* src = in.data();
  char* dst = out.data();
  size_t src_left = in.size(), dst_left = out.size();
  const size_t rc = iconv(cd, &src, &src_left, &dst, &dst_left);
  iconv_close(cd);
  EXPECT_NE(rc, static_cast<size_t>(-1)) << utf8;
  // dst_left is the room iconv left unwritten, so this keeps exactly the converted bytes.
  out.resize(out.size() - dst_left);
  return out;
}

// The lookup result is dereferenced without a check, so every number passed must be in the layout
// table.
std::string control_text(uint32_t number) { return kestrune::find_control_spec(number)->text; }

TEST(Texts, LiteralsAreTheGbkBytesOfTheirText) {
  using namespace kestrune;
  namespace t = kestrune::texts;
  // stored holds the bytes the program keeps. Each must equal the GBK form of its UTF-8 spelling,
  // trailing spaces and full-width punctuation included.
  const struct {
    std::string stored;
    const char* utf8;
  } cases[] = {
      {t::kWelcome, "欢迎使用"},
      {t::kDefaultBoxTitle, "信息："},
      {t::kFatalTitle, "错误"},
      {t::kFatalHeader, "运行时出错!\r\n\r\n"},
      {t::kFatalCodeLabel, "错误代码："},
      {t::kFatalMessageLabel, "错误信息："},
      {t::kLayoutUnreadable, "载入窗口模板数据段出错!"},
      {t::kMainWindowFailed, "载入启动窗口失败"},
      {t::kDllEntryMissing, "无法找到指定DLL库文件“%s”中的输出命令“%s”"},
      {t::kOutOfMemory, "分配 %d 字节内存失败!"},
      {t::kHintTitle, "Hemlark 提示："},
      {t::kImportDone, "导入头像成功"},
      {t::kImportFailed, "导入头像失败：无法识别的图片文件"},
      {t::kImportSeveralFiles, "导入头像失败：一次只能拖入一个图片文件"},
      {t::kImportUnreadable, "导入头像失败：无法读取文件（文件不存在、正被其他程序使用，或是一个文件夹）"},
      {t::kImportFileTooLarge, "导入头像失败：文件太大，头像图片不能超过 256 MB"},
      {t::kImportPictureTooLarge, "导入头像失败：图片太大，内存不足，无法显示"},
      {t::kSavedTo, "以保存到："},
      {t::kSaveFileName, "\\装逼图片.png"},
      {t::kSaveDoneTitle, "Hemlark 提示：保存成功！"},
      {t::kSaveFailed, "保存失败："},
      {t::kChangeAvatar, "更换头像…"},
      {t::kPasteAvatar, "粘贴图片"},
      {t::kChooseAvatar, "选择头像图片"},
      {t::kPictureFiles, "图片文件"},
      {t::kAllFiles, "所有文件"},
      {t::kAbout, "无聊时编写，仅供装逼，千万别用作非法用途  作者Zorv：Hemlark 有事联系"},
      {main_window_spec().title, "Kestrune   作者：Hemlark   Zorv：Hemlark "},
      {control_text(ids::kButton1), "生成！"},
      {control_text(ids::kButton2), "保存图片"},
      {control_text(ids::kButton3), "  "},
      {control_text(ids::kButton4), "关于程序"},
      {control_text(ids::kLabel1), "提示：头像图片请保存到桌面直接拽拉拖入软件自行替换      "},
      {control_text(ids::kTransLabel1), "1515"},
      {control_text(ids::kTransLabel2), "456123"},
      {control_text(ids::kTransLabel3), "Hemlark "},
      {control_text(ids::kTransLabel4), "Hemlark"},
      {control_text(ids::kTransLabel5), "Zorv号码"},
      {control_text(ids::kTransLabel6), "Zorv币余额："},
      {control_text(ids::kTransLabel7), "积分余额："},
      {control_text(ids::kTransLabel8), "Zorv昵称："},
  };
  // The UTF-8 text is printed on failure to name the mismatching entry.
  for (const auto& c : cases) EXPECT_EQ(c.stored, to_gbk(c.utf8)) << c.utf8;
}

}  // namespace
