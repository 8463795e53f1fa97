#include "WorkSelection.h"

#include "Unit_container.h"

#include <QCheckBox>

// No criteria exist yet, so only the part that concerns hidden panels applies.
void ApplyMnemoSelection()
{
    for (const auto& r : RackList) {
        if (!r || !r->RackPanel || !r->RackPanel->isHidden())
            continue;
        for (TOslStation& s : r->Stations)
            if (s.SelectBox)
                s.SelectBox->setChecked(false);
    }
}
