/*
 * Maps each import outcome to its message text, with one text per outcome.
 */
#include "actions/import_outcome.h"

#include "actions/action_texts.h"

namespace kestrune {

const char* import_outcome_text(ImportOutcome outcome) {
  switch (outcome) {
    case ImportOutcome::Shown: return texts::kImportDone;
    case ImportOutcome::SeveralFiles: return texts::kImportSeveralFiles;
    case ImportOutcome::Unreadable: return texts::kImportUnreadable;
    case ImportOutcome::FileTooLarge: return texts::kImportFileTooLarge;
    case ImportOutcome::NotAPicture: return texts::kImportFailed;
    case ImportOutcome::PictureTooLarge: return texts::kImportPictureTooLarge;
  }
  // Reached only for a value outside the listed outcomes; it falls back to the failure text, as
  // NotAPicture does.
  return texts::kImportFailed;
}

}  // namespace kestrune
