// The end-to-end scenarios: each starts a copy of Kestrune.exe (or the program given) and
// uses it as a person would. Each returns 0; failed checks are counted (support.h), and a
// Failure thrown ends the scenario.
#pragma once
#include <string>

namespace e2e {

int scenario_startup(const std::string& exe);
int scenario_missing_gdiplus(const std::string& exe, const std::string& stand_in);
int scenario_save(const std::string& exe);
int scenario_save_at_root(const std::string& exe, const std::string& drive);
int scenario_save_elsewhere(const std::string& exe, const std::string& elsewhere);
int scenario_soak(const std::string& exe);
int scenario_about(const std::string& exe);
int scenario_drop_images(const std::string& exe, const std::string& data);
int scenario_drop_formats(const std::string& exe, const std::string& data);
int scenario_drop_rejects(const std::string& exe, const std::string& data);
int scenario_drop_huge(const std::string& exe, const std::string& data);
int scenario_drop_on_buttons(const std::string& exe, const std::string& data, int rounds);
int scenario_closing(const std::string& exe, const std::string& data);
int scenario_wide_names(const std::string& exe, const std::string& data);
int scenario_drop_data(const std::string& exe, const std::string& data);
int scenario_paste_and_dialog(const std::string& exe, const std::string& data);
int scenario_copy_out(const std::string& exe);
int scenario_drag_out(const std::string& exe);
int scenario_drop_long_list(const std::string& exe, const std::string& data);
int scenario_paste_held(const std::string& exe);
int scenario_demo(const std::string& exe, const std::string& picture, const std::string& out_dir);

}  // namespace e2e
