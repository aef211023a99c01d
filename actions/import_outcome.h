// What became of a dropped avatar file, and what the program says about it.
#pragma once

namespace kestrune {

enum class ImportOutcome {
  Shown,           // the picture is the new avatar
  SeveralFiles,    // more than one file was dropped at once
  Unreadable,      // missing, held by another program without sharing, a folder, empty
  FileTooLarge,    // over kMaxReadFileSize
  NotAPicture,     // no format the program shows, or damaged or cut short
  PictureTooLarge, // too many pixels, or no memory to hold or draw them
};

// The message box text for the outcome (code page 936 bytes).
const char* import_outcome_text(ImportOutcome outcome);

}  // namespace kestrune
