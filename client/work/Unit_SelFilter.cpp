/*
 * A fixed-size from-to dialog with two spin boxes and an OK button that ends it with SelFilterOk.
 * Both boxes start with the range 0..0, so nothing can be entered until the caller sets the
 * limits. An event filter on both boxes turns a focus loss into a bound on the other box. Each
 * show centres the dialog on the primary screen.
 */
#include "Unit_SelFilter.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>

TForm_SelFilter* Form_SelFilter = nullptr;

namespace {
constexpr int ClientWidth = 224;
constexpr int ClientHeight = 66;
} // namespace

TForm_SelFilter::TForm_SelFilter(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form_SelFilter"));
    setWindowTitle(QStringLiteral("Ввод фильтра"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(ClientWidth, ClientHeight);

    se_Beg = new QSpinBox(this);
    se_Beg->setObjectName(QStringLiteral("se_Beg"));
    se_Beg->setRange(0, 0);
    se_End = new QSpinBox(this);
    se_End->setObjectName(QStringLiteral("se_End"));
    se_End->setRange(0, 0);
    b_OK = new QPushButton(QStringLiteral("OK"), this);
    b_OK->setObjectName(QStringLiteral("b_OK"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(new QLabel(QStringLiteral("С"), this));
    layout->addWidget(se_Beg, 1);
    layout->addWidget(new QLabel(QStringLiteral("по"), this));
    layout->addWidget(se_End, 1);
    layout->addWidget(b_OK);

    // exec() then returns 1, while the close button or Escape rejects the dialog and gives 0.
    connect(b_OK, &QPushButton::clicked, this, [this] { done(SelFilterOk); });
    se_Beg->installEventFilter(this);
    se_End->installEventFilter(this);
}

void TForm_SelFilter::se_BegExit()
{
    // Leaving se_Beg at 5 makes 5 the least value se_End can take; if se_End held 3, QSpinBox
    // raises it to 5.
    se_End->setMinimum(se_Beg->value());
}

void TForm_SelFilter::se_EndExit()
{
    se_Beg->setMaximum(se_End->value());
}

bool TForm_SelFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == se_Beg)
            se_BegExit();
        else if (watched == se_End)
            se_EndExit();
    }
    // The event is passed on, not consumed, so the boxes still finish their own editing.
    return QDialog::eventFilter(watched, event);
}

void TForm_SelFilter::showEvent(QShowEvent* event)
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}
