// The program's own version: shown in the about box and the window caption, and compared
// with the version that the update service names.
#pragma once

namespace hyetra {

inline constexpr const char *ProgramVersion = "2.02";

} // namespace hyetra
