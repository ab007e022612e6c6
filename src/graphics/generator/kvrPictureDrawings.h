// The compiled-in pictures and the desktop icon, drawn for the build-time
// generator: window icon, about header, graph watermark and tool buttons.
// Nothing here is artwork from elsewhere; the output is the same on every run.
#pragma once

#include <string>

#include "kvrPictureCanvas.h"

namespace kvrpic {

// Tool buttons, 16 x 16 (the folder 22 x 22).
Canvas DrawArrow(int quarterTurns);  // pointing up, turned clockwise
Canvas DrawFit(bool vertical);
Canvas DrawZoomOut();
Canvas DrawSave();
Canvas DrawReload();
Canvas DrawFullscreen();
Canvas DrawLock(bool locked);
Canvas DrawOpen();

// Three colours, no anti-aliasing (written as XPM).
Canvas DrawWindowIcon();
Canvas DrawHeader();
Canvas DrawWatermark();

// The desktop icon at any size, and the same geometry as SVG.
Canvas DrawAppIcon(int size);
std::string AppIconSvg();

}  // namespace kvrpic
