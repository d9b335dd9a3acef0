// Switching a typed formula between its two forms, i = A1(1 + C·L(P))/(t + b)^n in mm/min and
// q = Aq(1 + C·L(P))/(t + b)^n in L/(s·hm²), with Aq = QFactor·A1: the first parameter is
// converted so that the formula stays the same. Used by the window's new-model dialog and the
// browser page's form.
#pragma once

#include <string>
#include <string_view>

namespace hyetra {

// The first parameter's text after switching to the q form (toQForm: A1 → Aq, times QFactor)
// or to the i form (Aq → A1, divided by it), in the general format. A text that is not a
// number (empty, half typed) stays as it is, for the form's own check to report.
std::string SwitchedFirstParameterText(std::string_view typed, bool toQForm, char decimalSeparator);

} // namespace hyetra
