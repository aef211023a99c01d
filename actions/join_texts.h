// Joining ANSI texts; an absent text counts as empty.
#pragma once
#include <initializer_list>
#include <optional>
#include <string>

namespace kestrune {

std::string join_texts(std::initializer_list<std::optional<std::string>> parts);

}  // namespace kestrune
