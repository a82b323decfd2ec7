#pragma once

#include <string>
#include <string_view>

namespace orvantis {

// The run walks a book twice: pass 1 rewrites the user entries, pass 2 revises the groups.
inline constexpr int kUserPass = 1;
inline constexpr int kGroupPass = 2;
// After the passes, the changed books are written back, one after the other.
inline constexpr int kWriteBackPass = 3;

// Where a run is, as the window's status bar and the terminal's progress line say it:
// "Work: pass 1 of 2 (user entries), entry 5 of 30", "Work: pass 2 of 2 (groups), group 3 of
// 12", "writing back Work (2 of 3)".
[[nodiscard]] std::string ProgressText(std::string_view bookName, int pass, int entry, int count);

// What a run shows while a call waits for a busy peer: "waiting for the mail client, which is
// busy (Item)".
[[nodiscard]] std::string WaitingText(std::string_view call);

}  // namespace orvantis
