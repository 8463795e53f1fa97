/*
 * Converts between a 0x00BBGGRR colour value and a control's palette. SetFontColour writes all
 * three text roles in every colour group. FontColour reads back only the active window-text role.
 */
#include "FontColour.h"

#include <QPalette>
#include <QWidget>

void SetFontColour(QWidget* control, uint32_t colour)
{
    if (!control)
        return;
    // Red is the low byte, so 0x0000FF gives pure red and 0xFF0000 pure blue.
    const QColor c(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    QPalette p = control->palette();
    // All three groups are set, so the colour holds while the window is inactive or the control is
    // disabled.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(g, QPalette::WindowText, c);
        p.setColor(g, QPalette::Text, c);
        p.setColor(g, QPalette::ButtonText, c);
    }
    control->setPalette(p);
}

uint32_t FontColour(const QWidget* control)
{
    const QColor c = control->palette().color(QPalette::Active, QPalette::WindowText);
    return static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
           (static_cast<uint32_t>(c.blue()) << 16);
}
