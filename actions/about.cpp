// "关于程序" shows the information message.
#include "actions/action_texts.h"
#include "actions/handlers.h"
#include "app/message_box.h"

namespace kestrune {

void show_about() { message_box(texts::kAbout, 0); }

}  // namespace kestrune
