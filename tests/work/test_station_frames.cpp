/*
 * Checks the picture chosen for a station tile and the drawing of those pictures.
 * StationFrameIndex turns a state, an alarm list, a tile mark and a blink phase into one frame
 * number built as 210 b + 21 g + 7 m + c. DrawStationFrame renders such a number for the work or
 * the mnemo picture bank. The drawing tests check size, transparency, repeatability and that each
 * part of the number changes the image.
 */
#include "StationFrame.h"
#include "StationPicture.h"

#include <gtest/gtest.h>

#include <QImage>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// A full, stopped station that is not charging: with no mark this selects frame 4, the base of
// most expectations below.
TStationState Idle()
{
    TStationState s;
    s.SetStationNumber(1);
    s.SetChargeLevel(100);
    s.SetCharging(0);
    s.SetRecordingState(0);
    return s;
}

// alarms lists the alarm types passed in alongside the state. mark is tmNone, tmSelected or
// tmHovered. phase is the blink phase, 0 or 1.
struct FrameCase {
    std::string name;
    std::function<void(TStationState&)> setup;
    std::vector<TErrorType> alarms;
    int mark;
    int phase;
    int expected;
};

TStationState Charge(int level, int charging)
{
    TStationState s = Idle();
    s.SetChargeLevel(level);
    s.SetCharging(static_cast<uint8_t>(charging));
    return s;
}

// The whole state is replaced by a fresh Charge state, so Level cannot be combined with other
// setup steps.
auto Level(int level, int charging)
{
    return [=](TStationState& s) { s = Charge(level, charging); };
}

auto Transfer(int progress)
{
    return [=](TStationState& s) {
        s.SetDownloading(1);
        s.SetDownloadProgress(progress);
    };
}

auto Recording(int state)
{
    return [=](TStationState& s) { s.SetRecordingState(static_cast<int8_t>(state)); };
}

// Channel 5 enabled in mode 2 makes a test channel, which counts only when the recording state is
// one that records.
auto TestChannel(int recording)
{
    return [=](TStationState& s) {
        s.SetRecordingState(static_cast<int8_t>(recording));
        s.SetChannelEnabled(5, 1);
        s.SetChannelMode(5, 2);
    };
}

const auto Nothing = [](TStationState&) {};

TEST(StationFrameIndex, FollowsChargeTransferRecordingAlarmsAndMark)
{
    // Charge part c: while charging, up to 20 (and unknown) gives 1 + phase and 21..50 gives 2 +
    // phase. 51..99 gives 3 + phase, and 100 stays 4. While not charging, the three bands give 5,
    // 6 and 7, and 100 gives 4. Mark m is 1 when selected and 2 when hovered, so hovered idle is 7
    // × 2 + 4 = 18.
    const std::vector<FrameCase> cases = {
        // Charge frames, not charging and charging, both phases.
        {"full idle", Nothing, {}, 0, 0, 4},
        {"full idle hovered", Nothing, {}, tmHovered, 0, 18},
        {"full idle selected", Nothing, {}, tmSelected, 0, 11},
        {"charging 20", Level(20, 1), {}, 0, 0, 1},
        {"charging 20 phase 1", Level(20, 1), {}, 0, 1, 2},
        {"charging 21", Level(21, 1), {}, 0, 0, 2},
        {"charging 50", Level(50, 1), {}, 0, 1, 3},
        {"charging 51", Level(51, 1), {}, 0, 0, 3},
        {"charging 60 phase 1", Level(60, 1), {}, 0, 1, 4},
        {"charging 99", Level(99, 1), {}, 0, 1, 4},
        {"charging 100", Level(100, 1), {}, 0, 0, 4},
        {"charging 100 phase 1", Level(100, 1), {}, 0, 1, 4},
        {"charging unknown", Level(-1, 1), {}, 0, 0, 1},
        {"not charging 20", Level(20, 0), {}, 0, 1, 5},
        {"not charging 21", Level(21, 0), {}, 0, 0, 6},
        {"not charging 50", Level(50, 0), {}, 0, 1, 6},
        {"not charging 51", Level(51, 0), {}, 0, 0, 7},
        {"not charging 99", Level(99, 0), {}, 0, 1, 7},
        {"not charging 100", Level(100, 0), {}, 0, 0, 4},
        {"not charging unknown", Level(-1, 0), {}, 0, 0, 5},
        // Transfer bands: group 1 + 2 * band + phase.
        {"transfer 24", Transfer(24), {}, 0, 0, 21 + 4},
        {"transfer 24 phase 1", Transfer(24), {}, 0, 1, 42 + 4},
        {"transfer 25", Transfer(25), {}, 0, 0, 63 + 4},
        {"transfer 30 phase 1", Transfer(30), {}, 0, 1, 84 + 4},
        {"transfer 49", Transfer(49), {}, 0, 0, 63 + 4},
        {"transfer 50", Transfer(50), {}, 0, 0, 105 + 4},
        {"transfer 74", Transfer(74), {}, 0, 0, 105 + 4},
        {"transfer 75", Transfer(75), {}, 0, 0, 147 + 4},
        {"transfer 75 phase 1", Transfer(75), {}, 0, 1, 168 + 4},
        {"transfer failed overrides transfer", Transfer(60), {etDownloadFailed}, 0, 1, 189 + 4},
        {"transfer failed while idle", Nothing, {etDownloadFailed}, 0, 0, 189 + 4},
        // Recording states: 1, 2, 3, 5, 6, 7 record; -1, 0, 4, 8 do not.
        {"recording -1", Recording(-1), {}, 0, 0, 4},
        {"recording 0", Recording(0), {}, 0, 0, 4},
        {"recording 4", Recording(4), {}, 0, 0, 4},
        {"recording 8", Recording(8), {}, 0, 0, 4},
        {"recording 1", Recording(1), {}, 0, 0, 214},
        {"recording 2", Recording(2), {}, 0, 0, 214},
        {"recording 3", Recording(3), {}, 0, 0, 214},
        {"recording 5", Recording(5), {}, 0, 0, 214},
        {"recording 6", Recording(6), {}, 0, 0, 214},
        {"recording 7", Recording(7), {}, 0, 0, 214},
        {"stopped with samples stuck keeps block 1", Nothing, {etSamplesStuck}, 0, 0, 214},
        {"recording with samples stuck", Recording(1), {etSamplesStuck}, 0, 0, 424},
        {"tuning", [](TStationState& s) { s.SetGeneratorState(2); }, {}, 0, 0, 844},
        // A test counts only while recording.
        {"test channel while recording", TestChannel(1), {}, 0, 0, 1890 + 4},
        {"test channel while stopped", TestChannel(0), {}, 0, 0, 4},
        {"calibration while recording",
         [](TStationState& s) {
             // Calibration while recording lands in block 9, the same as a test channel: 9 × 210 +
             // 4 = 1894.
             s.SetRecordingState(1);
             s.SetInclinometerCalibration(1);
         },
         {}, 0, 0, 1890 + 4},
        {"disabled channel with a mode", [](TStationState& s) {
             s.SetRecordingState(1);
             // Channel 3 gets a mode but stays disabled, so it is no test and the frame stays in
             // the recording block, 214.
             s.SetChannelMode(3, 1);
         },
         {}, 0, 0, 214},
        {"recording tuning test stuck: block 14",
         [](TStationState& s) {
             // The test channel plus tuning plus the stuck alarm give block 14, and selection adds
             // 7. So the frame is 14 × 210 + 7 + 4 = 2951.
             TestChannel(2)(s);
             s.SetGeneratorState(2);
         },
         {etSamplesStuck}, tmSelected, 0, 2940 + 11},
    };
    for (const FrameCase& c : cases) {
        // Every case starts from Idle so that only its own setup decides the frame.
        TStationState s = Idle();
        c.setup(s);
        EXPECT_EQ(StationFrameIndex(s, c.alarms, c.mark, c.phase), c.expected) << c.name;
    }
}

TEST(StationFrameIndex, HoverWinsOverSelection)
{
    // A tile both hovered and selected takes the hover mark.
    EXPECT_EQ(TileMark(true, true), tmHovered);
    EXPECT_EQ(TileMark(true, false), tmHovered);
    EXPECT_EQ(TileMark(false, true), tmSelected);
    EXPECT_EQ(TileMark(false, false), tmNone);
}

// Transparent everywhere outside the drawing: the margin always, the
// selection box's band apart from the mark's sides.
bool ClearWhereTheBackgroundShows(const QImage& image, int band0, int band1)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // The outer two pixels on every side must always stay transparent.
            const bool margin = x < 2 || y < 2 || x >= image.width() - 2 || y >= image.height() - 2;
            // Rows band0..band1 inclusive must be transparent except for five pixels at each side,
            // where the mark's sides are drawn.
            const bool band = y >= band0 && y <= band1 && x >= 5 && x < image.width() - 5;
            if ((margin || band) && qAlpha(image.pixel(x, y)) != 0)
                return false;
        }
    return true;
}

TEST(StationFrameDrawing, EveryFrameOfBothBanksHasItsSizeAndClearMarginAndBand)
{
    struct Bank {
        QString name;
        QSize size;
        int band0;
        int band1;
    };
    // The work bank draws 66 by 123 pixels and the mnemo bank 59 by 82, each with its own band
    // rows.
    const Bank banks[] = {{WorkPictureBank, QSize(66, 123), 61, 81},
                          {MnemoPictureBank, QSize(59, 82), 35, 55}};
    for (const Bank& bank : banks) {
        for (int n = 1; n <= FramesPerBank; ++n) {
            const QImage image = DrawStationFrame(bank.name, n);
            ASSERT_EQ(image.size(), bank.size) << n;
            ASSERT_TRUE(image.hasAlphaChannel());
            ASSERT_TRUE(ClearWhereTheBackgroundShows(image, bank.band0, bank.band1))
                << bank.name.toStdString() << " frame " << n;
        }
    }
}

TEST(StationFrameDrawing, NumbersOutsideTheBankShowOnlyTheColour)
{
    // Zero, negative and too-large numbers must still give a work-sized image, but one with no
    // opaque pixel.
    for (int n : {0, -1, FramesPerBank + 1, 100000}) {
        const QImage image = DrawStationFrame(WorkPictureBank, n);
        ASSERT_EQ(image.size(), QSize(66, 123));
        bool clear = true;
        for (int y = 0; y < image.height() && clear; ++y)
            for (int x = 0; x < image.width() && clear; ++x)
                clear = qAlpha(image.pixel(x, y)) == 0;
        EXPECT_TRUE(clear) << n;
    }
}

TEST(StationFrameDrawing, SameNumberSamePixels)
{
    // The same number must give equal images each time, so drawing depends on nothing but the bank
    // and the number.
    for (int n : {1, 4, 11, 18, 193, 2951, 3360})
        for (const QString& bank : {WorkPictureBank, MnemoPictureBank})
            EXPECT_EQ(DrawStationFrame(bank, n), DrawStationFrame(bank, n)) << n;
}

// n = 210 b + 21 g + 7 m + c: each part alone must change the picture.
TEST(StationFrameDrawing, EachPartOfTheNumberAloneChangesThePicture)
{
    const auto number = [](int b, int g, int m, int c) { return 210 * b + 21 * g + 7 * m + c; };
    struct Part {
        const char* name;
        int count;
        std::function<int(int)> frame;
    };
    // Each part varies over its full range while the others stay fixed. Charge takes 1..7, mark
    // 0..2, transfer group 0..9 and block 0..15.
    const Part parts[] = {
        {"charge", 7, [&](int v) { return number(5, 3, 0, v + 1); }},
        {"mark", 3, [&](int v) { return number(5, 3, v, 2); }},
        {"transfer group", 10, [&](int v) { return number(5, v, 1, 2); }},
        {"block", 16, [&](int v) { return number(v, 3, 1, 2); }},
    };
    for (const QString& bank : {WorkPictureBank, MnemoPictureBank}) {
        for (const Part& part : parts) {
            std::set<QByteArray> seen;
            for (int v = 0; v < part.count; ++v) {
                const QImage image = DrawStationFrame(bank, part.frame(v));
                // The raw pixel bytes are the set key, so the count of distinct images equals the
                // count only if every value draws differently.
                seen.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()),
                                       static_cast<qsizetype>(image.sizeInBytes())));
            }
            EXPECT_EQ(static_cast<int>(seen.size()), part.count)
                << bank.toStdString() << " " << part.name;
        }
    }
}

} // namespace
