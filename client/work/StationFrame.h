#pragma once
// Which picture of a bank a station shows, and how each picture looks. The
// banks are drawn here from the frame number rather than stored: a frame
// number carries everything the picture tells (see StationFrameIndex).
#include "CommonTexts.h"
#include "StationState.h"

#include <QImage>
#include <QString>

#include <vector>

// A bank holds 16 blocks of 210 frames, each block 10 groups of 21 frames,
// each group three runs of seven charge frames (unmarked, selected, hovered).
constexpr int FramesPerBank = 3360;
constexpr int FramesPerBlock = 210;
constexpr int FramesPerGroup = 21;
constexpr int ChargeFrames = 7;

// The mark of a tile: the mouse over it wins over its selection.
enum TTileMark : int {
    tmNone = 0,
    tmSelected = 1,
    tmHovered = 2,
};
int TileMark(bool hovered, bool selected);

// The frame (from 1) that shows the station; blinkPhase is 0 or 1 and makes
// charging and transferring stations alternate between two frames.
int StationFrameIndex(const TStationState& state, const std::vector<TErrorType>& alarms,
                      int mark, int blinkPhase);

// Frame n of a bank (WorkPictureBank 66 x 123, MnemoPictureBank 59 x 82) as an
// ARGB image, transparent wherever the picture's background colour is to show:
// always a 2-pixel margin and the band the selection box covers. A number
// outside 1..FramesPerBank gives a fully transparent image.
QImage DrawStationFrame(const QString& bank, int n);
// The size of a bank's frames.
QSize StationFrameSize(const QString& bank);
