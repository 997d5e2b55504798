#pragma once
#include "app/message_boxes.h"

#include <QQueue>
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
    QQueue<QString> openFiles;  // results of the open dialog; empty queue = cancel
    QQueue<QString> saveFiles;  // results of the save dialog; empty queue = cancel
    QStringList openFilters, saveFilters;
    QStringList openStartFolders, openSidebarFolders; // what each open dialog was given
    // Runs while a message is "on screen", before it is closed.
    std::function<void(const QString &)> onMessage;

    void ShowMessage(QWidget *, const QString &text) override
    {
        messages.append(text);
        if (onMessage)
            onMessage(text);
    }
    bool askYesNo(QWidget *, const QString &text, const QString &caption) override
    {
        questions.append(caption + QLatin1Char('|') + text);
        return answers.isEmpty() ? true : answers.dequeue();
    }
    void showError(QWidget *, const QString &text) override { errors.append(text); }
    QString getOpenFileName(QWidget *, const QString &filter, const QString &, const QString &startFolder,
                            const QString &sidebarFolder) override
    {
        openFilters.append(filter);
        openStartFolders.append(startFolder);
        openSidebarFolders.append(sidebarFolder);
        return openFiles.isEmpty() ? QString() : openFiles.dequeue();
    }
    QString getSaveFileName(QWidget *, const QString &filter) override
    {
        saveFilters.append(filter);
        return saveFiles.isEmpty() ? QString() : saveFiles.dequeue();
    }
};
