#pragma once
// The text colour of a control, from a colour value 0x00BBGGRR.
#include <cstdint>

class QWidget;

constexpr uint32_t clBlack = 0x000000;
constexpr uint32_t clGray = 0x808080;

void SetFontColour(QWidget* control, uint32_t colour);
// The colour last given, as 0x00BBGGRR.
uint32_t FontColour(const QWidget* control);
