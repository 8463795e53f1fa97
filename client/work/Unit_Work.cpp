#include "Unit_Work.h"

#include <QMenu>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

TForm_Work* Form_Work = nullptr;

TForm_Work::TForm_Work(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form_Work"));
    MainSplitter = new QSplitter(Qt::Vertical, this);
    MainSplitter->setObjectName(QStringLiteral("MainSplitter"));
    setCentralWidget(MainSplitter);

    scrlB = new QScrollArea(MainSplitter);
    scrlB->setObjectName(QStringLiteral("scrlB"));
    scrlB->setWidgetResizable(true);
    RackArea = new QWidget;
    RackArea->setObjectName(QStringLiteral("RackArea"));
    RackAreaLayout = new QVBoxLayout(RackArea);
    RackAreaLayout->setContentsMargins(0, 0, 0, 0);
    RackAreaLayout->addStretch(1);
    scrlB->setWidget(RackArea);
    PopupMenu_Station = new QMenu(this);
    PopupMenu_Station->setObjectName(QStringLiteral("PopupMenu_Station"));

    LogPanel = new QWidget(MainSplitter);
    LogPanel->setObjectName(QStringLiteral("LogPanel"));
    MainSplitter->addWidget(scrlB);
    MainSplitter->addWidget(LogPanel);

    CreatePanels();
    CreateLog();
}

TForm_Work::~TForm_Work()
{
    if (Form_Work == this)
        Form_Work = nullptr;
}
