/*
 * Gives the work window back its picture and message timers and its input, skipping any window or
 * timer not yet created.
 */
#include "StationDataCallbacks.h"

#include "Unit_Connection.h"
#include "Unit_Work.h"

#include <QTimer>

void RestoreWorkAfterStationData()
{
    if (Form_Work) {
        if (QTimer* pictures = Form_Work->Timer_StationAnim)
            pictures->start();
        Form_Work->setEnabled(true);
    }
    if (Form_Connection && Form_Connection->Timer_NotCriticalMsgs)
        Form_Connection->Timer_NotCriticalMsgs->start();
}
