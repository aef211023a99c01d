/*
 * Builds the fatal-error box text and two messages by putting arguments into patterns from
 * shell_texts.
 */
#include "app/fatal_error_text.h"

#include <cstdio>

#include "app/shell_texts.h"

namespace kestrune {

// For code 5 and message "x": the header, the code label, "5", a blank line, the message label,
// "x", and a line end.
std::string fatal_error_text(const std::string& message, int32_t code) {
  std::string text = texts::kFatalHeader;
  if (code != 0) {
    text += texts::kFatalCodeLabel;
    text += std::to_string(code);
    text += "\r\n\r\n";
  }
  if (!message.empty()) {
    text += texts::kFatalMessageLabel;
    text += message;
    text += "\r\n";
  }
  return text;
}

namespace {
// Replaces each "%s" or "%d" of `pattern` in turn by the next argument.
std::string fill_in(const char* pattern, std::initializer_list<std::string> args) {
  std::string out;
  auto next = args.begin();
  for (const char* p = pattern; *p; ++p) {
    // A placeholder with no argument left is copied as written. %d takes a string just as %s does,
    // so numbers arrive already converted with to_string.
    if (p[0] == '%' && (p[1] == 's' || p[1] == 'd') && next != args.end()) {
      out += *next++;
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}
}  // namespace

std::string missing_entry_message(const std::string& library, const std::string& entry) {
  return fill_in(texts::kDllEntryMissing, {library, entry});
}

std::string out_of_memory_message(uint64_t bytes) {
  return fill_in(texts::kOutOfMemory, {std::to_string(bytes)});
}

}  // namespace kestrune
