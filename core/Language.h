// The language a person reads Hyetra's texts in. Chinese is the default and the source of every
// text; files, file keys and INI keys never change with it. Used by the text options and the
// front ends that let the user choose.
#pragma once

namespace hyetra {

enum class TLanguage { Chinese, English };

} // namespace hyetra
