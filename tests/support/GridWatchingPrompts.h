#pragma once
// Scripted prompts that also note the station-data window's row statuses at
// every prompt: the window collects its rows again after a run, so what a run
// left in them is read here. For the client's tests only.
#include "ScriptedPrompts.h"
#include "Unit_StationData.h"

#include <QStringList>
#include <QTableWidget>

#include <vector>

class GridWatchingPrompts : public ScriptedPrompts {
public:
    int MessageBox(const QString& text, const QString& caption, unsigned flags) override
    {
        Snap();
        return ScriptedPrompts::MessageBox(text, caption, flags);
    }
    void Notice(const QString& text) override
    {
        Snap();
        ScriptedPrompts::Notice(text);
    }
    // Column 2 of every row, one list per prompt.
    std::vector<QStringList> Statuses;

private:
    void Snap()
    {
        QStringList row;
        if (Form_StationData)
            for (int r = 1; r < Form_StationData->sg_StartStopStatus->rowCount(); ++r)
                row << Form_StationData->StatusCell(scState, r);
        Statuses.push_back(row);
    }
};
