// The fonts of the interface. 宋体 (SimSun) is rarely installed on Linux; a CJK face that
// is (the Noto CJK fonts the set-up installs) stands in for it.
#pragma once

#include <QFont>

#include <thread>

namespace hyetra {

// 宋体 at the given pixel size, for the windows' texts and the formula.
QFont SongFont(int pixelSize);

// A bold or regular CJK sans face, for the chart's axes and labels.
QFont ChartSansFont(int pixelSize, bool bold);

// Makes 宋体 at 12 pixels the application's font.
void UseInterfaceFont();

// Reads the font configuration (fontconfig's files and its font caches) on a thread of its own.
// Made before the application, it runs while the application connects to the display instead of
// holding up the first text that is measured.
class TFontConfigurationLoad {
public:
    TFontConfigurationLoad();
    // Returns once the configuration is read. Call it before the first font is used: reading it
    // there too would be done twice over.
    void wait();

private:
    std::jthread mThread;
};

} // namespace hyetra
