/*
 * A stay-on-top window that shows the server time-out while an operation waits and lets the
 * operator give up the wait. Each programmatic show clears WaitAborted, refreshes the text and
 * centres the window on the login window. The stop button, and every close that EndWait did not
 * start, set WaitAborted, log the abort in the work window and show a tray balloon, leaving the
 * window open. Only EndWait closes it, through the endingWait_ flag.
 */
#include "Unit_Timeout.h"

#include "CommonTexts.h"
#include "LinkOutput.h"
#include "LinkSettings.h"
#include "Prompts.h"
#include "Unit_Login.h"
#include "Unit_Work.h"
#include "WorkEntryPoints.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

TForm_Timeout* Form_Timeout = nullptr;

namespace {
const QString TimeoutCaption = QStringLiteral("Ожидается подтверждение");
const QString StopCaption = QStringLiteral("Прервать ожидание");
const QString TimeoutTextHead = QStringLiteral("Таймаут на выполение запрошенной операции ");
const QString TimeoutTextTail = QStringLiteral(" секунд");
} // namespace

TForm_Timeout::TForm_Timeout(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Form_Timeout"));
    setWindowTitle(TimeoutCaption);
    setFixedSize(TimeoutClientWidth, TimeoutClientHeight);

    lbl_Timeout = new QLabel(this);
    lbl_Timeout->setObjectName(QStringLiteral("lbl_Timeout"));
    lbl_Timeout->setGeometry(8, 8, TimeoutClientWidth - 16, 16);
    b_TimeoutStop = new QPushButton(StopCaption, this);
    b_TimeoutStop->setObjectName(QStringLiteral("b_TimeoutStop"));
    b_TimeoutStop->setGeometry((TimeoutClientWidth - 160) / 2, 32, 160, 27);
    connect(b_TimeoutStop, &QPushButton::clicked, this, &TForm_Timeout::b_TimeoutStopClick);
    // FormShow also runs here, so the label has text and WaitAborted is cleared before the first
    // show.
    FormShow();
}

void TForm_Timeout::FormShow()
{
    WaitAborted = false;
    // The waits take the setting as it is now, so the text does too.
    lbl_Timeout->setText(TimeoutTextHead + QString::number(ServerTimeOutSeconds()) +
                         TimeoutTextTail);
}

void TForm_Timeout::b_TimeoutStopClick()
{
    WaitAborted = true;
    const QString& text = UiTexts::WaitAbortedByOperator;
    AddLogLine(Form_Work, text, true, LogBlack);
    // The balloon sets the tray icon's tool tip to the title and the text.
    Prompts().Balloon(QApplication::applicationName(), text, BalloonTimeoutMs);
}

void TForm_Timeout::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        FormShow();
        // Centred on the main window.
        if (Form_Login)
            move(Form_Login->frameGeometry().center() - rect().center());
    }
    QWidget::showEvent(event);
}

void TForm_Timeout::EndWait()
{
    // close() runs closeEvent before it returns, so closeEvent sees the flag and it can be cleared
    // straight after.
    endingWait_ = true;
    close();
    endingWait_ = false;
}

void TForm_Timeout::closeEvent(QCloseEvent* event)
{
    if (!endingWait_) {
        // A title-bar or system close counts as pressing the stop button, and the window stays up.
        event->ignore();
        b_TimeoutStopClick();
        return;
    }
    QWidget::closeEvent(event);
}
