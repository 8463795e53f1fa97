// The category buttons of the work window: the selection criteria, the
// commands with "Квит.", and one show/hide button per Cluster panel.
#include "CategoryButtons.h"
#include "ImageLists.h"
#include "RackPanel.h"
#include "Unit_Work.h"
#include "WorkEntryPoints.h"
#include "SelectionCriteria.h"

#include "Unit_Login.h"
#include "Unit_container.h"

#include <QAction>
#include <QCheckBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <iterator>

namespace {

// Pictures the selection buttons show in the layout (their inactive forms).
constexpr int SelectionLayoutImages[22] = {0,  23, 24, 25, 26, 27, 28, 29, 30, 31, 32,
                                           22, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42};

// What each selection button runs, by position.
const char* const SelectionItems[22] = {
    "miUnselect",         "miSelectByFreqErr",     "miCharge2",          "miCharge1",
    "miCharge0",          "miPressure2",           "miPressure1",        "miPressure0",
    "miFreeMem2",         "miFreeMem1",            "miFreeMem0",         "miSelectByNumber",
    "miStateCharging",    "miStateNotCharging",    "miStateRegging",     "miStateNotRegging",
    "miStateDownloading", "miStateNotDownloading", "miStateTesting",      "miStateNotTesting",
    "miStateGenCorrection", "miStateNotGenCorrection"};

// Pairs the object name of the menu item that a command button triggers with that button's
// tooltip.
struct TCommand {
    const char* item;
    const char* hint;
};

// Command buttons 1 to 17.
const TCommand Commands[CommandButtonCount] = {
    {"mi_RegStart", "Запуск регистрации для выбранных Станций"},
    {"mi_DataTransfer", "Запуск скачивания для выбранных Станций"},
    {"mi_StartTestGen", "Запуск теста АЦП для выбранных Станций"},
    {"mi_StartTestGenSens", "Запуск теста датчиков для выбранных Станций"},
    {"mi_StartGenCorr", "Запуск настройки генератора для выбранных Станций"},
    {"mi_ShowReggedData", "Просмотр информации для выбранных Станций"},
    {"mi_DeleteOldestFile", "Стереть самый старый файл выбранных Станций"},
    {"mi_DeleteInclinData", "Стереть данные угломеров выбранных Станций"},
    {"mi_StationFind", "Поиск в стойках выбранных Станций"},
    {"mi_RegStop", "Остановка регистрации выбранных Станций"},
    {"mi_StopDataTransfer", "Остановка скачивания выбранных Станций"},
    {"mi_StartTestRes", "Запуск теста SNR для выбранных Станций"},
    {"mi_StartInclinCalib", "Запуск калибровки угломера выбранных Станций"},
    {"mi_StopGenCorr", "Остановка настройки генератора выбранных Станций"},
    {"mi_ShowChargeCurves", "Просмотр кривых заряда выбранных Станций"},
    {"mi_DeleteAllFiles", "Стереть все файлы выбранных Станций"},
    {"mi_PowerOff", "Выключить питание выбранных Станций"},
};

// The two commands that only the full right keeps, by position, and the
// pictures it gives them until "К работе" renumbers the commands' pictures.
constexpr int FindCommand = 9;
// ApplyCommandButtonRights gives commands 9 (mi_StationFind, Commands[8]) and 15
// (mi_ShowChargeCurves, Commands[14]) these pictures under the full right. Without it they get -1,
// which makes cat_ButtonsClick treat them as Cluster buttons.
constexpr int FindCommandImage = 68;
constexpr int ChargeCurvesCommand = 15;
constexpr int ChargeCurvesCommandImage = 74;

// Finds the action by object name through MenuItem and triggers it. An unknown name, or a call
// before the window exists, does nothing.
void Trigger(const QString& name)
{
    if (!Form_Work)
        return;
    if (QAction* item = Form_Work->MenuItem(name))
        item->trigger();
}

// A Cluster's show/hide button: hides or shows its panel.
void ToggleClusterPanel(QAbstractButton* button)
{
    // Every Cluster is checked, but only one whose ConnectBox is checked, whose CategoryButton is
    // this button and which still has a panel gets toggled. A command button with picture -1
    // matches none of them, so its click changes nothing.
    for (int i = 0; i < static_cast<int>(RackList.size()); ++i) {
        TOslRack* r = RackAt(i);
        if (!r || !r->ConnectBox || !r->ConnectBox->isChecked() || r->CategoryButton != button ||
            !r->RackPanel)
            continue;
        const QString number = ClusterNumberText(i);
        // The visibility is read before it is flipped. A shown panel gets the "hidden" caption
        // with the "show" hint, and a hidden one gets the reverse.
        const bool shown = !r->RackPanel->isHidden();
        if (shown)
            SetCategoryButtonText(i, UiTexts::PanelButtonHidden + number,
                                  UiTexts::PanelHintShow + number);
        else
            SetCategoryButtonText(i, UiTexts::PanelButtonShown + number,
                                  UiTexts::PanelHintHide + number);
        // The owner's layout keeps every panel in its Cluster's place, hidden
        // or not, so a panel shown again needs no placing.
        r->RackPanel->setVisible(!shown);
        ApplyMnemoSelection();
    }
}

} // namespace

// The position of each button carries its meaning. The selection category holds the 22 buttons in
// SelectionItems order. The commands category holds "Квит." at position 0 and command k at
// position k, matching Commands[k - 1]. The Clusters category starts empty and BuildRackPanel
// fills it. The bar is inserted first in MnemoPanelLayout with stretch 1, so the details panel
// stays at its right.
void TForm_Work::CreateCategoryButtons()
{
    ImageList_MnemoToolButtons = MakeMnemoToolButtonImages(this);
    cat_Buttons = new TCategoryButtons(MnemoPanel);
    cat_Buttons->setObjectName(QStringLiteral("cat_Buttons"));
    cat_Buttons->SetImages(ImageList_MnemoToolButtons);
    MnemoPanelLayout->insertWidget(0, cat_Buttons, 1);

    const int selection = cat_Buttons->AddCategory(UiTexts::CategorySelection);
    for (int image : SelectionLayoutImages)
        cat_Buttons->AddButton(selection, QString(), QString(), image);
    const int commands = cat_Buttons->AddCategory(UiTexts::CategoryCommands);
    cat_Buttons->AddButton(commands, UiTexts::AcknowledgeCaption, UiTexts::AcknowledgeHint,
                           ToolImageAcknowledge);
    // Command k starts with its active picture, ToolImageCommandFirst + k - 1. StartRackWork and
    // UpdateSelectionSummary later switch it between that picture and the grey one.
    for (int k = 1; k <= CommandButtonCount; ++k)
        cat_Buttons->AddButton(commands, QString(),
                               QString::fromUtf8(Commands[k - 1].hint),
                               ToolImageCommandFirst + k - 1);
    cat_Buttons->AddCategory(UiTexts::CategoryClusters);

    connect(cat_Buttons, &TCategoryButtons::ButtonClicked, this, &TForm_Work::cat_ButtonsClick);
    connect(cat_Buttons, &TCategoryButtons::MouseEnter, this, &TForm_Work::cat_ButtonsMouseEnter);
    connect(cat_Buttons, &TCategoryButtons::MouseLeave, this, &TForm_Work::cat_ButtonsMouseLeave);
}

// Does nothing before CreateCategoryButtons has run. Picture -1 also makes StartRackWork and
// UpdateSelectionSummary skip the button, so a withdrawn command stays without a picture.
void TForm_Work::ApplyCommandButtonRights(bool full)
{
    if (!cat_Buttons)
        return;
    TCategoryButtons* bar = cat_Buttons;
    bar->SetImageIndex(bar->Button(cbCommands, FindCommand), full ? FindCommandImage : -1);
    bar->SetImageIndex(bar->Button(cbCommands, ChargeCurvesCommand),
                       full ? ChargeCurvesCommandImage : -1);
}

// The anim timer stops while the pointer is over the bar. The leave handler restarts it even when
// this handler returned early for a disabled window.
void TForm_Work::cat_ButtonsMouseEnter()
{
    // The mouse also enters the buttons of a disabled window, while the
    // station-data window is open.
    if (!isEnabled())
        return;
    Timer_StationAnim->stop();
    cat_Buttons->setFocus();
}

void TForm_Work::cat_ButtonsMouseLeave()
{
    Timer_StationAnim->start();
}

// Cluster buttons are added with picture -1, so the -1 test runs before the category test and
// sends them to ToggleClusterPanel. "Квит." at position 0 is handled before the grey test, so it
// works with nothing selected. For example, position 3 with its active picture triggers
// Commands[2], "mi_StartTestGen".
void TForm_Work::cat_ButtonsClick(QAbstractButton* button)
{
    const auto [category, position] = cat_Buttons->Locate(button);
    if (category < 0)
        return;
    if (category == cbSelection) {
        if (position < static_cast<int>(std::size(SelectionItems)))
            Trigger(QString::fromLatin1(SelectionItems[position]));
        return;
    }
    const int image = TCategoryButtons::ImageIndex(button);
    if (image == -1) {
        // A Cluster button, or a command the access level took away, which
        // matches no Cluster.
        ToggleClusterPanel(button);
        return;
    }
    if (category != cbCommands)
        return;
    if (position == 0) {
        AcknowledgeAllAlarms();
        return;
    }
    // Greyed: nothing is selected.
    if (image >= ToolImageCommandGreyFirst || position > CommandButtonCount)
        return;
    Trigger(QString::fromLatin1(Commands[position - 1].item));
}

// Does nothing if the Cluster or its category button is missing.
void SetCategoryButtonText(int rackIndex, const QString& caption, const QString& hint)
{
    TOslRack* r = RackAt(rackIndex);
    if (!r || !r->CategoryButton)
        return;
    r->CategoryButton->setText(caption);
    r->CategoryButton->setToolTip(hint);
}

// Greys every command from position 1 onward that still has a picture, using picture k +
// ToolImageCommandGreyFirst - 1 (k = 1 gives ToolImageCommandGreyFirst). Position 0, "Квит.",
// keeps its picture. It relies on cat_Buttons and Timer_StationAnim existing once Form_Work does.
void StartRackWork()
{
    if (!Form_Work)
        return;
    TCategoryButtons* bar = Form_Work->cat_Buttons;
    for (int k = 1; k < bar->ButtonCount(cbCommands); ++k) {
        QToolButton* b = bar->Button(cbCommands, k);
        if (TCategoryButtons::ImageIndex(b) != -1)
            bar->SetImageIndex(b, k + ToolImageCommandGreyFirst - 1);
    }
    Form_Work->HoveredStation = -1;
    Form_Work->Timer_StationAnim->start();
}
