// The fonts of the interface. 宋体 (SimSun) is rarely installed on Linux; a CJK face that
// is (the Noto CJK fonts the set-up installs) stands in for it.
#pragma once

#include <QFont>

namespace hyetra {

// 宋体 at the given pixel size, for the windows' texts and the formula.
QFont SongFont(int pixelSize);

// A bold or regular CJK sans face, for the chart's axes and labels.
QFont ChartSansFont(int pixelSize, bool bold);

// Makes 宋体 at 12 pixels the application's font.
void UseInterfaceFont();

} // namespace hyetra
