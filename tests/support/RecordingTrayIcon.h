#pragma once
// A notification-area icon that writes down the steps a balloon takes on it.
#include "Prompts.h"

#include <QString>
#include <QStringList>

class RecordingTrayIcon : public ITrayIcon {
public:
    void Hide() override { Steps.push_back(QStringLiteral("hide")); }
    void SetToolTip(const QString& text) override { Steps.push_back(QStringLiteral("tip:") + text); }
    void Show() override { Steps.push_back(QStringLiteral("show")); }
    void ShowMessage(const QString& title, const QString& text, int timeoutMs) override
    {
        Steps.push_back(QStringLiteral("balloon:%1|%2|%3").arg(title, text).arg(timeoutMs));
    }
    QStringList Steps;
};
