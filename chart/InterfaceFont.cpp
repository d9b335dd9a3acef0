/*
 * Builds the interface fonts from ordered family lists, so that Qt uses the first one installed.
 * It also runs fontconfig's FcInit on a thread of its own, which wait() joins.
 */
#include "chart/InterfaceFont.h"

#include <QApplication>

#include <fontconfig/fontconfig.h>

namespace hyetra {

QFont SongFont(int pixelSize)
{
    QFont font;
    font.setFamilies({"SimSun", "宋体", "Noto Serif CJK SC", "Noto Sans CJK SC"});
    font.setPixelSize(pixelSize);
    return font;
}

QFont ChartSansFont(int pixelSize, bool bold)
{
    QFont font;
    font.setFamilies({"Noto Sans CJK SC", "WenQuanYi Micro Hei", "Source Han Sans SC", "sans-serif"});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void UseInterfaceFont() { QApplication::setFont(SongFont(12)); }

// The thread starts at construction; as a std::jthread it is also joined when the object is
// destroyed.
TFontConfigurationLoad::TFontConfigurationLoad() : mThread([] { FcInit(); }) {}

void TFontConfigurationLoad::wait()
{
    // The joinable check makes a second wait return at once.
    if (mThread.joinable())
        mThread.join();
}

} // namespace hyetra
