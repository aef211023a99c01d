/*
 * Builds the control object for one layout row by switching on its kind. Only the drop target is
 * wired to an event: the main window's files-dropped handler is assigned to it.
 */
#include "ui/control_factory.h"

#include "ui/button.h"
#include "ui/edit_box.h"
#include "ui/exchange/drop_target.h"
#include "ui/label.h"
#include "ui/overlay/trans_label.h"
#include "ui/picture/pic_box.h"

namespace kestrune {

std::unique_ptr<Control> make_control(const ControlSpec& row, const MainWindowEvents& events) {
  switch (row.kind) {
    case ControlKind::Button: return std::make_unique<Button>(row);
    case ControlKind::EditBox: return std::make_unique<EditBox>(row);
    case ControlKind::Label: return std::make_unique<Label>(row);
    case ControlKind::TransLabel: return std::make_unique<TransLabel>(row);
    case ControlKind::PicBox: return std::make_unique<PicBox>(row);
    case ControlKind::DropTarget: {
      auto target = std::make_unique<DropTarget>(row);
      target->on_files_dropped = events.files_dropped;
      return target;
    }
  }
  // A kind not named in the switch yields null.
  return nullptr;
}

}  // namespace kestrune
