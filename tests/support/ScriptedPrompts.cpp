/*
 * Stands in for the program's prompts during a test. The constructor installs this object through
 * SetPrompts and the destructor puts the previous one back, so instances must end in the reverse
 * order of their creation. The Expect methods queue expectations in order. Every prompt is first
 * recorded in records_, then must match the front of the queue, which it consumes; a mismatch adds
 * a non-fatal test failure.
 */
#include "ScriptedPrompts.h"

#include <gtest/gtest.h>

ScriptedPrompts::ScriptedPrompts()
{
    previous_ = SetPrompts(this);
}

ScriptedPrompts::~ScriptedPrompts()
{
    SetPrompts(previous_);
}

ScriptedPrompts& ScriptedPrompts::ExpectBox(const QString& caption, int answer)
{
    expected_.push_back({PromptKind::MessageBox, caption, answer, {}});
    return *this;
}

ScriptedPrompts& ScriptedPrompts::ExpectNotice()
{
    expected_.push_back({PromptKind::Notice, {}, IDOK, {}});
    return *this;
}

ScriptedPrompts& ScriptedPrompts::ExpectException()
{
    expected_.push_back({PromptKind::Exception, {}, IDOK, {}});
    return *this;
}

ScriptedPrompts& ScriptedPrompts::ExpectBalloon()
{
    expected_.push_back({PromptKind::Balloon, {}, IDOK, {}});
    return *this;
}

ScriptedPrompts& ScriptedPrompts::ExpectFolder(const QString& answer)
{
    expected_.push_back({PromptKind::ChooseFolder, {}, IDOK, answer});
    return *this;
}

size_t ScriptedPrompts::Count(PromptKind kind) const
{
    size_t n = 0;
    for (const auto& r : records_)
        n += r.Kind == kind;
    return n;
}

bool ScriptedPrompts::Take(PromptKind kind, const QString& caption, const QString& text,
                           Expected& out)
{
    // An empty expected caption matches any caption.
    if (expected_.empty() || expected_.front().Kind != kind ||
        (!expected_.front().Caption.isEmpty() && expected_.front().Caption != caption)) {
        ADD_FAILURE() << "unexpected prompt: caption \"" << caption.toStdString() << "\" text \""
                      << text.toStdString() << "\"";
        return false;
    }
    out = expected_.front();
    expected_.pop_front();
    return true;
}

int ScriptedPrompts::MessageBox(const QString& text, const QString& caption, unsigned flags)
{
    records_.push_back({PromptKind::MessageBox, caption, text, flags});
    Expected e;
    if (!Take(PromptKind::MessageBox, caption, text, e))
        return (flags & MB_BUTTONMASK) == MB_OK ? IDOK : IDNO;
    return e.Answer;
}

void ScriptedPrompts::Notice(const QString& text)
{
    records_.push_back({PromptKind::Notice, {}, text, 0});
    Expected e;
    Take(PromptKind::Notice, {}, text, e);
}

void ScriptedPrompts::Balloon(const QString& title, const QString& text, int)
{
    records_.push_back({PromptKind::Balloon, title, text, 0});
    // With balloons allowed, they are recorded but never checked against the queue.
    if (allowBalloons_)
        return;
    Expected e;
    Take(PromptKind::Balloon, title, text, e);
}

QString ScriptedPrompts::ChooseFolder(const QString& caption, const QString&)
{
    records_.push_back({PromptKind::ChooseFolder, caption, {}, 0});
    Expected e;
    // Only the kind is checked here; the prompt's caption goes in as the text, so it shows in a
    // failure message.
    if (!Take(PromptKind::ChooseFolder, {}, caption, e))
        return {};
    return e.Folder;
}

void ScriptedPrompts::ShowException(const QString& text)
{
    records_.push_back({PromptKind::Exception, {}, text, 0});
    // Checked without Take: only the kind matters, and a failure's message is the exception text.
    if (!expected_.empty() && expected_.front().Kind == PromptKind::Exception) {
        expected_.pop_front();
        return;
    }
    ADD_FAILURE() << "exception box: " << text.toStdString();
}
