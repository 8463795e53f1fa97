#include "StationDataCallbacks.h"

#include "Unit_Connection.h"
#include "Unit_Work.h"

#include <QTimer>

void RestoreWorkAfterStationData()
{
    if (Form_Work) {
        // The picture timer is the work window's own; found by name so this
        // does not depend on how the window keeps it.
        if (auto* pictures = Form_Work->findChild<QTimer*>(QStringLiteral("Timer_StationAnim")))
            pictures->start();
        Form_Work->setEnabled(true);
    }
    if (Form_Connection && Form_Connection->Timer_NotCriticalMsgs)
        Form_Connection->Timer_NotCriticalMsgs->start();
}
