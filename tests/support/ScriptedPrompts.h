#pragma once
// Test prompts: a queue of expected prompts with their answers. Every prompt is
// recorded; one nobody expected fails the test. Nothing ever blocks.
#include "Prompts.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <vector>

enum class PromptKind { MessageBox, Notice, Balloon, ChooseFolder, Exception };

struct PromptRecord {
    PromptKind Kind;
    QString Caption; // the balloon's title
    QString Text;
    unsigned Flags = 0;
};

class ScriptedPrompts : public IPrompts {
public:
    // Installs itself for its lifetime.
    ScriptedPrompts();
    ~ScriptedPrompts() override;

    // Expect a message box whose caption equals caption (any caption when empty);
    // it is answered with answer.
    ScriptedPrompts& ExpectBox(const QString& caption, int answer);
    ScriptedPrompts& ExpectNotice();
    ScriptedPrompts& ExpectBalloon();
    // The error box of an exception; one nobody expected fails the test.
    ScriptedPrompts& ExpectException();
    ScriptedPrompts& ExpectFolder(const QString& answer);
    // Balloons often come unasked; with this they are recorded but not checked.
    void AllowBalloons(bool allow = true) { allowBalloons_ = allow; }

    const std::vector<PromptRecord>& Records() const { return records_; }
    bool AllExpectedShown() const { return expected_.empty(); }
    size_t Count(PromptKind kind) const;

    int MessageBox(const QString& text, const QString& caption, unsigned flags) override;
    void Notice(const QString& text) override;
    void Balloon(const QString& title, const QString& text, int timeoutMs) override;
    QString ChooseFolder(const QString& caption, const QString& start) override;
    void ShowException(const QString& text) override;

private:
    struct Expected {
        PromptKind Kind;
        QString Caption;
        int Answer = IDOK;
        QString Folder;
    };
    bool Take(PromptKind kind, const QString& caption, const QString& text, Expected& out);

    IPrompts* previous_ = nullptr;
    std::deque<Expected> expected_;
    std::vector<PromptRecord> records_;
    bool allowBalloons_ = false;
};
