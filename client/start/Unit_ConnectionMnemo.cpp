// The "-mnemo" start: the Clusters named on the command line, the pause after
// start-up and the countdown to the mnemonic diagram.
#include "Unit_Connection.h"

#include "AppState.h"
#include "CommonTexts.h"
#include "Convert.h"
#include "LinkOutput.h"
#include "Prompts.h"
#include "Unit_container.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QTimer>

#include <algorithm>

// Filled by ReadCommandLine and read on each countdown tick; "-mnemo -2" leaves one entry, 1.
std::vector<int32_t> MnemoClusterList;
int32_t MnemoCountdown = MnemoCountdownSeconds;

namespace {
const QString MnemoOption = QStringLiteral("-mnemo");
} // namespace

void TForm_Connection::ReadCommandLine(const QStringList& commandLine)
{
    // The program's own path may hold the option's letters; only what the
    // operator passed counts.
    MnemoClusterList.clear();
    // Reset on each reading, so a second reading does not keep the numbers or the countdown of the
    // first.
    MnemoCountdown = MnemoCountdownSeconds;
    // For the arguments {program, "-mnemo", "-1-3"} the line is "-mnemo -1-3"; the loop below
    // turns it into the list {0, 2}.
    const QString line = commandLine.mid(1).join(QLatin1Char(' '));
    const qsizetype at = line.indexOf(MnemoOption);
    if (at < 0)
        return;
    mnemoRequested_ = true;
    // The one character after the option is skipped whatever it is, so
    // "-mnemo-1" names no Cluster at all.
    QString rest = line.mid(at + MnemoOption.size() + 1);
    // Only when nothing at all follows the option and its next character. Text with no dash, such
    // as "-mnemo x", leaves this false and the list empty.
    MnemoAllClusters = rest.isEmpty();
    for (;;) {
        const qsizetype dash = rest.indexOf(QLatin1Char('-'));
        if (dash < 0)
            break;
        rest = rest.mid(dash + 1);
        qsizetype end = rest.indexOf(QLatin1Char('-'));
        // A number ends at the next dash, or else at the next space, or else at the end of the
        // text.
        if (end < 0)
            end = rest.indexOf(QLatin1Char(' '));
        if (end < 0)
            end = rest.size();
        const std::optional<int32_t> number = ParseInt(rest.left(end));
        if (!number) {
            // The numbers before it stay.
            mnemoNumberBad_ = true;
            break;
        }
        // The one-based number becomes an index. The subtraction is done in 64 bits, so the lowest
        // int32 number does not overflow in the arithmetic.
        MnemoClusterList.push_back(static_cast<int32_t>(static_cast<int64_t>(*number) - 1));
        // The terminating dash or space stays in rest, so the next search finds it.
        rest = rest.mid(end);
    }
}

void TForm_Connection::StartMnemonicMode()
{
    if (mnemoRequested_)
        Timer_MnemoStartPause->start();
}

void TForm_Connection::Timer_MnemoStartPauseTimer()
{
    // The level is set before the start window's click runs, so whatever that click shows already
    // sees the mnemonic level.
    CurrentAccessLevel = lvlMnemo;
    if (mnemoNumberBad_) {
        const TMessageEntry& entry = Message(QStringLiteral("e049"));
        Prompts().MessageBox(entry.Text, entry.Caption, entry.Flags);
        LinkArchive(entry.Code);
    }
    // The countdown starts before the start window's click hides that window and shows this one.
    TimerMnemoProceed->start();
    if (StartWindowMnemoClick)
        StartWindowMnemoClick();
}

void TForm_Connection::SetCountdownCaption()
{
    setWindowTitle(QCoreApplication::applicationName() + UiTexts::CaptionConnection +
                   QStringLiteral(", ") + QString::number(MnemoCountdown) +
                   UiTexts::ConnCountdownSuffix);
}

void TForm_Connection::TimerMnemoProceedTimer()
{
    // Decremented before the caption is set: from 15, the first tick shows 14 and the switch is
    // tried on the 15th tick.
    --MnemoCountdown;
    SetCountdownCaption();

    bool proceed = false;
    // On every tick, not only the last, any checked box outside the list is unchecked. With the
    // list {0, 2} and boxes 0 and 1 checked, box 1 is unchecked and box 0 makes proceed true.
    if (!MnemoClusterList.empty()) {
        for (int i = 0; i < static_cast<int>(RackList.size()); ++i) {
            TOslRack* r = RackAt(i);
            if (!r || !r->ConnectBox || !r->ConnectBox->isChecked())
                continue;
            if (std::find(MnemoClusterList.begin(), MnemoClusterList.end(), i) !=
                MnemoClusterList.end())
                proceed = true;
            else
                r->ConnectBox->setChecked(false);
        }
    }
    if (MnemoCountdown > 0)
        return;

    TimerMnemoProceed->stop();
    // With no numbers given, any checked box is enough. If the first number was bad, the list is
    // empty and proceed stays false.
    if (MnemoAllClusters) {
        proceed = std::any_of(RackList.begin(), RackList.end(), [](const auto& r) {
            return r && r->ConnectBox && r->ConnectBox->isChecked();
        });
    }
    if (proceed) {
        tb_ToWorkClick();
        return;
    }
    // Nothing to work with: the server state is asked again and a new full countdown starts. This
    // repeats until a wanted Cluster is checked.
    sp_UpdateServerStateClick();
    MnemoCountdown = MnemoCountdownSeconds;
    SetCountdownCaption();
    TimerMnemoProceed->start();
}
