/*
 * Maps a station's state to a picture frame number, and draws any frame of a bank from its number.
 * StationFrameIndex adds four parts, each scaled by its stride: activity block, transfer group,
 * mark and charge frame. DrawStationFrame takes the same parts back from n - 1 and draws each into
 * the top or bottom area that LayoutOf gives for the bank. The two must change together, or states
 * will draw as the wrong pictures. The blink phase moves the charge gauge and the transfer arrow
 * to alternate frames.
 */
#include "StationFrame.h"

#include "StationPicture.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr int ChannelCount = 16;

// A linear search through the station's current alarms.
bool Holds(const std::vector<TErrorType>& alarms, TErrorType code)
{
    return std::find(alarms.begin(), alarms.end(), code) != alarms.end();
}

// The same recording states as the details panel's test rows.
bool Recording(int8_t state)
{
    switch (state) {
    case 1:
    case 2:
    case 3:
    case 5:
    case 6:
    case 7:
        return true;
    default:
        return false;
    }
}

// Any enabled channel with a non-zero mode counts, or else a running inclinometer calibration.
bool Testing(const TStationState& s)
{
    for (int c = 0; c < ChannelCount; ++c)
        if (s.ChannelEnabled(c) == 1 && s.ChannelMode(c) != 0)
            return true;
    return s.InclinometerCalibration() == 1;
}

// Gives 1..7: 4 above the full level; while charging, 1 + band + phase; otherwise 5 + band. A
// charging station between the low and high levels (band 1) in phase 1 gets 3.
int ChargeFrame(const TStationState& s, int phase)
{
    // Compared as numbers with the shared band levels; -1 (unknown) is low.
    const float level = static_cast<float>(s.ChargeLevel());
    if (level > ChargeFullLevel)
        return 4;
    const int band = level > ChargeHighLevel ? 2 : level > ChargeLowLevel ? 1 : 0;
    if (s.Charging() != 0)
        return 1 + band + phase;
    return 5 + band;
}

// A failed download gives 9 even while downloading; an idle station gives 0. Otherwise progress
// picks a quarter: 60 % is band 2, so phase 0 gives 5 and phase 1 gives 6.
int TransferGroup(const TStationState& s, const std::vector<TErrorType>& alarms, int phase)
{
    if (Holds(alarms, etDownloadFailed))
        return 9;
    if (s.Downloading() == 0)
        return 0;
    const int progress = s.DownloadProgress();
    const int band = progress < 25 ? 0 : progress < 50 ? 1 : progress < 75 ? 2 : 3;
    return 1 + 2 * band + phase;
}

// Recording and stuck samples are summed into the two low bits. Either alone gives 1 and both give
// 2. Generator state 2 adds 4, and a test during recording adds 8.
int Block(const TStationState& s, const std::vector<TErrorType>& alarms)
{
    const int r = Recording(s.RecordingState()) ? 1 : 0;
    const int stuck = Holds(alarms, etSamplesStuck) ? 1 : 0;
    const int g = s.GeneratorState() == 2 ? 1 : 0;
    const int t = r == 1 && Testing(s) ? 1 : 0;
    return r + stuck + 4 * g + 8 * t;
}

// Where the parts of a picture go. The selection box covers the band between
// the two halves, so nothing there may matter.
struct TFrameLayout {
    QSize size;
    QRect top;    // battery, recording, tuning, test
    QRect bottom; // transfer
    int band0;    // first and last row of the selection box's band
    int band1;
};

// Any bank other than MnemoPictureBank gets the tile layout.
TFrameLayout LayoutOf(const QString& bank)
{
    if (bank == MnemoPictureBank)
        return {QSize(MnemoTileWidth, MnemoTileHeight), QRect(2, 2, 55, 32), QRect(2, 57, 55, 23),
                35, 55};
    return {QSize(TileWidth, TileHeight), QRect(2, 2, 62, 58), QRect(2, 83, 62, 38), 61, 81};
}

const QColor Outline(40, 40, 40);
const QColor ChargeGreen(30, 160, 60);
const QColor NotChargingColours[3] = {QColor(200, 30, 30), QColor(230, 140, 20),
                                      QColor(170, 170, 40)};
const QColor RecordRed(210, 20, 20);
const QColor TransferBlue(20, 90, 210);
const QColor SelectedBlue(0, 70, 220);
const QColor HoveredOrange(255, 140, 0);

// c 1-4: a charging gauge in quarters; 5-7: not charging, low to high.
void DrawBattery(QPainter& p, const QRect& area, int c)
{
    const int w = area.width() * 5 / 8;
    // The battery body is at least 10 px high even in the short mnemo area.
    const int h = std::max(10, area.height() * 3 / 8);
    const QRect body(area.left() + 3, area.top() + 3, w, h);
    const QRect tip(body.right() + 1, body.top() + h / 3, 3, h / 3 + 1);
    p.setPen(QPen(Outline, 1));
    p.setBrush(Qt::white);
    p.drawRect(body);
    p.fillRect(tip, Outline);
    const bool charging = c <= 4;
    // Charging frames fill c quarters in green; not-charging frames 5..7 fill 1..3 quarters in the
    // colour picked by c - 5.
    const int quarters = charging ? c : c - 4;
    const QColor fill = charging ? ChargeGreen : NotChargingColours[c - 5];
    const int inner = body.width() - 3;
    // In the 62 px tile area the body is 38 px wide, so two quarters fill 35 * 2 / 4 = 17 px.
    const int filled = inner * quarters / 4;
    p.fillRect(QRect(body.left() + 2, body.top() + 2, filled, body.height() - 3), fill);
    if (charging) {
        // A bolt on the body says the station charges.
        QPainterPath bolt;
        const QPointF o(body.center());
        const double s = h / 10.0;
        bolt.moveTo(o + QPointF(1 * s, -4 * s));
        bolt.lineTo(o + QPointF(-2 * s, 0.5 * s));
        bolt.lineTo(o + QPointF(0, 0.5 * s));
        bolt.lineTo(o + QPointF(-1 * s, 4 * s));
        bolt.lineTo(o + QPointF(2 * s, -0.5 * s));
        bolt.lineTo(o + QPointF(0, -0.5 * s));
        bolt.closeSubpath();
        p.setPen(QPen(Outline, 0.8));
        p.setBrush(QColor(255, 230, 0));
        p.drawPath(bolt);
    } else {
        // Not charging: the plug is crossed out below the battery.
        const int x = body.left() + 1;
        const int y = body.bottom() + 3;
        p.setPen(QPen(fill, 2));
        p.drawLine(x, y, x + 6, y + 6);
        p.drawLine(x, y + 6, x + 6, y);
    }
}

// b: bits 0-1 recording plus stuck samples, bit 2 generator tuning, bit 3 test.
void DrawActivity(QPainter& p, const QRect& area, int b)
{
    const int rec = b & 3;
    const int d = std::max(7, area.height() / 6);
    const int x = area.right() - d - 2;
    int y = area.top() + 3;
    p.setPen(QPen(Outline, 1));
    // Two dots for 3, one dot for 1 or 2, none for 0.
    for (int k = 0; k < (rec == 3 ? 2 : rec > 0 ? 1 : 0); ++k) {
        p.setBrush(RecordRed);
        p.drawEllipse(QRect(x - k * (d + 1), y, d, d));
    }
    if (rec >= 2) {
        // Samples stand still: a warning triangle beside the recording dot.
        QPolygon tri;
        const int tx = area.left() + area.width() / 2;
        const int ty = area.bottom() - d - 2;
        tri << QPoint(tx, ty) << QPoint(tx - d / 2 - 1, ty + d) << QPoint(tx + d / 2 + 1, ty + d);
        p.setBrush(QColor(255, 210, 0));
        p.drawPolygon(tri);
        p.drawLine(tx, ty + 3, tx, ty + d - 3);
    }
    y += d + 3;
    if (b & 4) {
        // Generator tuning: a sine wave.
        QPainterPath wave;
        const int w = std::min(area.width() / 2, 24);
        const int wx = area.right() - w - 2;
        wave.moveTo(wx, y + d / 2);
        wave.cubicTo(wx + w / 4.0, y - 1, wx + w / 4.0, y - 1, wx + w / 2.0, y + d / 2);
        wave.cubicTo(wx + 3 * w / 4.0, y + d + 1, wx + 3 * w / 4.0, y + d + 1, wx + w, y + d / 2);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(120, 0, 160), 2));
        p.drawPath(wave);
    }
    y += d + 3;
    if (b & 8) {
        // A test runs: a small square with a tick.
        const QRect box(area.right() - d - 2, std::min(y, area.bottom() - d), d, d);
        p.setPen(QPen(QColor(0, 120, 120), 1));
        p.setBrush(QColor(180, 240, 240));
        p.drawRect(box);
        p.drawLine(box.left() + 1, box.center().y(), box.center().x(), box.bottom() - 1);
        p.drawLine(box.center().x(), box.bottom() - 1, box.right() - 1, box.top() + 1);
    }
}

// g 1-8: transfer under way, band (g - 1) / 2 of its progress, phase (g - 1) % 2;
// 9: the transfer could not start.
void DrawTransfer(QPainter& p, const QRect& area, int g)
{
    if (g == 0)
        return;
    const int aw = std::min(area.width() / 3, 18);
    const int ax = area.left() + 3;
    const int ay = area.top() + 2;
    const int ah = area.height() - 5;
    const bool failed = g == 9;
    // A failed transfer uses neither phase nor band: the arrow stands still and the bar stays
    // empty.
    const int phase = failed ? 0 : (g - 1) % 2;
    const int band = failed ? 0 : (g - 1) / 2;
    // The arrow points down into the Cluster; it steps with the phase.
    const int shift = phase * (ah / 5);
    QPolygon arrow;
    const int shaftTop = ay + shift;
    const int headTop = ay + ah * 3 / 5;
    arrow << QPoint(ax + aw / 3, shaftTop) << QPoint(ax + 2 * aw / 3, shaftTop)
          << QPoint(ax + 2 * aw / 3, headTop) << QPoint(ax + aw, headTop)
          << QPoint(ax + aw / 2, ay + ah) << QPoint(ax, headTop) << QPoint(ax + aw / 3, headTop);
    p.setPen(QPen(Outline, 1));
    p.setBrush(failed ? QColor(160, 160, 160) : TransferBlue);
    p.drawPolygon(arrow);
    // Progress in quarters.
    const QRect bar(ax + aw + 4, area.top() + area.height() / 2 - 4, area.right() - ax - aw - 7, 8);
    p.setBrush(Qt::white);
    p.drawRect(bar);
    if (!failed)
        p.fillRect(QRect(bar.left() + 1, bar.top() + 1, (bar.width() - 1) * (band + 1) / 4,
                         bar.height() - 1),
                   TransferBlue);
    if (failed) {
        p.setPen(QPen(RecordRed, 3));
        p.drawLine(ax, ay, ax + aw, ay + ah);
        p.drawLine(ax, ay + ah, ax + aw, ay);
    }
}

// m 1: selected, 2: under the mouse. The frame runs round the picture inside
// the margin; across the selection box's band only its sides show.
void DrawMark(QPainter& p, const TFrameLayout& l, int m)
{
    if (m == 0)
        return;
    const QColor colour = m == 1 ? SelectedBlue : HoveredOrange;
    const int width = m == 1 ? 2 : 3;
    // The frame sits 2 px inside the picture on every side.
    const QRect outer(2, 2, l.size.width() - 4, l.size.height() - 4);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRect(QRect(outer.left(), outer.top(), outer.width(), width));
    p.drawRect(QRect(outer.left(), outer.bottom() - width + 1, outer.width(), width));
    p.drawRect(QRect(outer.left(), outer.top(), width, outer.height()));
    p.drawRect(QRect(outer.right() - width + 1, outer.top(), width, outer.height()));
}

void DrawBody(QPainter& p, const TFrameLayout& l)
{
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(l.top.adjusted(1, 1, -1, -1), 4, 4);
    p.drawRoundedRect(l.bottom.adjusted(1, 1, -1, -1), 4, 4);
}

} // namespace

int TileMark(bool hovered, bool selected)
{
    if (hovered)
        return tmHovered;
    return selected ? tmSelected : tmNone;
}

int StationFrameIndex(const TStationState& state, const std::vector<TErrorType>& alarms,
                      int mark, int blinkPhase)
{
    // Any non-zero blink phase counts as phase 1.
    const int phase = blinkPhase != 0 ? 1 : 0;
    return FramesPerBlock * Block(state, alarms) +
           FramesPerGroup * TransferGroup(state, alarms, phase) + ChargeFrames * mark +
           ChargeFrame(state, phase);
}

QSize StationFrameSize(const QString& bank)
{
    return LayoutOf(bank).size;
}

QImage DrawStationFrame(const QString& bank, int n)
{
    const TFrameLayout l = LayoutOf(bank);
    QImage image(l.size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // A number outside 1..FramesPerBank gives a transparent picture of the bank's size.
    if (n < 1 || n > FramesPerBank)
        return image;
    const int k = n - 1;
    const int c = k % ChargeFrames + 1;
    // The mark and group are taken modulo their counts, 3 and 10, as StationFrameIndex builds
    // them.
    const int m = k / ChargeFrames % 3;
    const int g = k / FramesPerGroup % 10;
    const int b = k / FramesPerBlock;

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    DrawBody(p, l);
    DrawBattery(p, l.top, c);
    DrawActivity(p, l.top, b);
    DrawTransfer(p, l.bottom, g);
    DrawMark(p, l, m);
    p.end();

    // Whatever a drawing spilled into the selection box's band is cleared,
    // except the mark's sides at the far edges.
    const int keep = m == 0 ? 0 : 5;
    for (int y = l.band0; y <= l.band1; ++y) {
        // In this premultiplied format a pixel of 0 is fully transparent.
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = keep; x < l.size.width() - keep; ++x)
            row[x] = 0;
    }
    return image;
}
