// The message-box service: titles, texts, icons, no owner, and the main window blocked
// while a box is open.
#include <gtest/gtest.h>

#include "app/message_box.h"
#include "app/shell_texts.h"
#include "support/app_window.h"
#include "support/box_watcher.h"

using namespace kestrune;

TEST(MessageBoxService, OmittedTitleIsInformationAndNoOwner) {
  AppWindow app;
  std::vector<SeenBox> seen;
  {
    BoxWatcher watcher(app.hwnd());
    EXPECT_EQ(message_box("hello", 0), 0);
    EXPECT_EQ(message_box(nullptr, 64, "Given title"), 0);
    seen = watcher.seen();
  }
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].title, texts::kDefaultBoxTitle);
  EXPECT_EQ(seen[0].text, "hello");
  EXPECT_FALSE(seen[0].has_owner);
  EXPECT_FALSE(seen[0].has_icon);
  // Task-modal without an owner: the main window takes no input while the box is open.
  EXPECT_FALSE(seen[0].main_window_enabled);
  EXPECT_EQ(seen[1].title, "Given title");
  EXPECT_EQ(seen[1].text, "");  // an absent text shows an empty message
  EXPECT_TRUE(seen[1].has_icon);
  EXPECT_TRUE(IsWindowEnabled(app.hwnd()));
}
