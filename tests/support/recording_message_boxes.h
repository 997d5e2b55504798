#pragma once
#include "app/message_boxes.h"

#include <QEventLoop>
#include <QQueue>
#include <QTimer>
#include <QStringList>
#include <functional>

// Records every box the window shows and answers questions and file dialogs
// from queues, so tests run without modal loops.
class RecordingMessageBoxes : public MessageBoxes {
public:
    QStringList messages;       // ShowMessage texts, in order
    QStringList errors;         // standard error box texts
    QStringList questions;      // "caption|text" of each Yes/No question
    QQueue<bool> answers;       // answers to questions; empty queue answers Yes
    // "text|safe choice|risky choice" of each warning with two choices.
    QStringList riskQuestions;
    QQueue<bool> riskAnswers;   // true takes the risky choice; empty queue takes the default, the safe one
    QQueue<QString> openFiles;  // results of the open dialog; empty queue = cancel
    QQueue<QString> saveFiles;  // results of the save dialog; empty queue = cancel
    QStringList openFilters, saveFilters;
    QStringList openStartFolders, openSidebarFolders; // what each open dialog was given
    // Runs while a message is "on screen", before it is closed.
    std::function<void(const QString &)> onMessage;
    // Runs as any box or dialog opens, with its kind: "message", "question",
    // "risk", "error", "open" or "save".
    std::function<void(const QString &)> onOpen;
    // How long each box stays open, as a user reading it would keep it: its
    // own event loop runs meanwhile, as a real modal box's does.
    int modalMs = 0;

    void ShowMessage(QWidget *, const QString &text) override
    {
        messages.append(text);
        opened(QStringLiteral("message"));
        if (onMessage)
            onMessage(text);
    }
    bool askYesNo(QWidget *, const QString &text, const QString &caption) override
    {
        questions.append(caption + QLatin1Char('|') + text);
        opened(QStringLiteral("question"));
        return answers.isEmpty() ? true : answers.dequeue();
    }
    void showError(QWidget *, const QString &text) override
    {
        errors.append(text);
        opened(QStringLiteral("error"));
    }
    bool confirmRisk(QWidget *, const QString &text, const QString &safeChoice, const QString &riskyChoice) override
    {
        riskQuestions.append(text + QLatin1Char('|') + safeChoice + QLatin1Char('|') + riskyChoice);
        opened(QStringLiteral("risk"));
        return riskAnswers.isEmpty() ? false : riskAnswers.dequeue();
    }
    QString getOpenFileName(QWidget *, const QString &filter, const QString &, const QString &startFolder,
                            const QString &sidebarFolder) override
    {
        openFilters.append(filter);
        openStartFolders.append(startFolder);
        openSidebarFolders.append(sidebarFolder);
        opened(QStringLiteral("open"));
        return openFiles.isEmpty() ? QString() : openFiles.dequeue();
    }
    QString getSaveFileName(QWidget *, const QString &filter) override
    {
        saveFilters.append(filter);
        opened(QStringLiteral("save"));
        return saveFiles.isEmpty() ? QString() : saveFiles.dequeue();
    }

private:
    void opened(const QString &kind)
    {
        if (onOpen)
            onOpen(kind);
        if (modalMs > 0) {
            QEventLoop loop;
            QTimer::singleShot(modalMs, &loop, &QEventLoop::quit);
            loop.exec();
        }
    }
};
