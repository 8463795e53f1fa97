// "К работе" and the polling tick: the permitted Clusters' panels, the
// station-state request kept in every send queue, and the link-lost alarm.
#include "Unit_Connection.h"

#include "AppState.h"
#include "ClusterSocket.h"
#include "CommonTexts.h"
#include "LinkOutput.h"
#include "LinkSettings.h"
#include "LogView.h"
#include "Protocol.h"
#include "StationDetails.h"
#include "SelectionCriteria.h"
#include "StationPicture.h"
#include "StationTablePage.h"
#include "Unit_Mnemo.h"
#include "Unit_Work.h"
#include "Unit_container.h"
#include "Unit_protocol.h"
#include "WorkEntryPoints.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QMenuBar>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>

namespace {

bool Permitted(const TOslRack* r)
{
    return r && r->ConnectBox && r->ConnectBox->isChecked();
}

TErrorType WorstAlarm(const TOslStation& s)
{
    TErrorType worst = etNone;
    for (TErrorType code : s.Alarms)
        worst = std::max(worst, code);
    return worst;
}

// A reply came: the link-lost alarm leaves every station, and each picture
// shows the worst alarm the station still holds, so a held critical alarm
// keeps its colour.
void WithdrawLinkLost(TOslRack& r)
{
    bool held = false;
    for (TOslStation& s : r.Stations) {
        const auto it = std::find(s.Alarms.begin(), s.Alarms.end(), etLinkLost);
        if (it != s.Alarms.end()) {
            s.Alarms.erase(it);
            held = true;
        }
    }
    if (!held)
        return;
    for (TOslStation& s : r.Stations)
        if (s.Picture)
            s.Picture->SetColor(AlarmColour(WorstAlarm(s)));
}

// Each frame once, in queue order; one-shot frames leave the queue after it.
void ResendQueue(TOslRack& r)
{
    for (size_t q = 0; q < r.SendQueue.size();) {
        if (r.ControlSocket)
            (void)r.ControlSocket->Send(r.SendQueue[q].Buffer);
        if (r.SendQueue[q].OneShot)
            r.SendQueue.erase(r.SendQueue.begin() + static_cast<std::ptrdiff_t>(q));
        else
            ++q;
    }
}

} // namespace

void TForm_Connection::BuildPanels()
{
    QWidget* owner = nullptr;
    if (MnemoMode == 1)
        owner = Form_Mnemo ? Form_Mnemo->xGP : nullptr;
    else
        owner = Form_Work ? Form_Work->RackArea : nullptr;
    for (int i = 0; i < static_cast<int>(RackList.size()); ++i) {
        TOslRack* r = RackAt(i);
        if (!r)
            continue;
        if (!Permitted(r))
            DestroyRackPanel(i);
        else if (!r->RackPanel && owner)
            BuildRackPanel(i, owner);
    }
}

void TForm_Connection::PlacePanelsInClusterOrder()
{
    auto* box = Form_Work ? qobject_cast<QBoxLayout*>(Form_Work->RackAreaLayout) : nullptr;
    if (!box)
        return;
    int at = 0;
    for (const auto& r : RackList) {
        if (!Permitted(r.get()) || !r->RackPanel || box->indexOf(r->RackPanel.data()) < 0)
            continue;
        box->removeWidget(r->RackPanel.data());
        box->insertWidget(at++, r->RackPanel.data());
    }
}

void TForm_Connection::PrepareWorkWindow()
{
    if (!Form_Work)
        return;
    Form_Work->ShowFirstTab();
    // The mnemonic level sees the panels only: no menus, details, log or table.
    const bool above = CurrentAccessLevel != lvlMnemo;
    Form_Work->MainMenu_Work->setVisible(above);
    Form_Work->MnemoPanel->setVisible(above);
    Form_Work->m_Msgs->setVisible(above);
    {
        // Hiding the current tab moves to another: that is no operator's choice.
        const QSignalBlocker block(Form_Work->pc_ShowMode);
        Form_Work->pc_ShowMode->setTabVisible(TableTabIndex, above);
    }
    Form_Work->GridPanel1->SetLastStateRowsVisible(CurrentAccessLevel == lvlDeveloper);
}

void TForm_Connection::tb_ToWorkClick()
{
    TimerMnemoProceed->stop();
    BuildPanels();
    if (MnemoMode == 0)
        PlacePanelsInClusterOrder();
    if (TStationTablePage* table = StationTablePage())
        table->PrepareForWork(static_cast<int>(RackList.size()), MaxStationNumber());
    PrepareWorkWindow();
    StartRackWork();

    // Kept in the send queue, so every polling tick asks again; a second
    // "К работе" finds it queued and adds nothing.
    for (int i = 0; i < static_cast<int>(RackList.size()); ++i)
        if (Permitted(RackAt(i)))
            SendServerMessage(i, true, cmdGetStationStates, false, 0, nullptr);

    Timer_SynchroQuant->start();
    Timer_NotCriticalMsgs->start();
    if (MnemoMode == 1) {
        if (Form_Mnemo)
            Form_Mnemo->show();
    } else if (Form_Work) {
        Form_Work->showMaximized();
    }
    hide();
    if (TSelectionCriteria* criteria = SelectionCriteria())
        criteria->miUnselect->trigger();
}

void TForm_Connection::Timer_NotCriticalMsgsTimer()
{
    bool anyChecked = false;
    for (int k = 0; k < static_cast<int>(RackList.size()); ++k) {
        TOslRack* r = RackAt(k);
        if (!Permitted(r))
            continue;
        QPointer<ClusterSocket> socket = r->ControlSocket;
        if (socket && socket->ReceiveLength() > 0) {
            ReadClusterFrames(socket.data());
            // A reply handler may run events: find the Cluster again.
            r = RackAt(RackIndexBySocket(socket));
            if (!r)
                continue;
        }
        ResendQueue(*r);
        anyChecked = true;
        if (!r->Stations.empty()) {
            if (r->Answered) {
                WithdrawLinkLost(*r);
            } else {
                for (int j = 0; j < static_cast<int>(r->Stations.size()); ++j)
                    AddStationAlarm(k, j, etLinkLost, false);
            }
        }
        r->Answered = false;
    }
    if (!anyChecked) {
        Timer_NotCriticalMsgs->stop();
        LinkLogLine(UiTexts::ConnPollingStopped, false, LogBlack);
    }
}
