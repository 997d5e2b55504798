#pragma once
#include <QString>

class QWidget;

// Every modal box the window shows goes through here, so tests can record the
// messages and answer the questions without a real modal loop.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // A message with one OK button.
    virtual void ShowMessage(QWidget *owner, const QString &text) = 0;
    // The Yes/No question; true for Yes.
    virtual bool askYesNo(QWidget *owner, const QString &text, const QString &caption) = 0;
    // The standard error box, showing an error's own text.
    virtual void showError(QWidget *owner, const QString &text) = 0;
    // A warning that offers a safe and a risky choice. The safe one is the
    // default: Enter, Escape and closing the box all take it. True only when
    // the user took the risky one.
    virtual bool confirmRisk(QWidget *owner, const QString &text, const QString &safeChoice,
                             const QString &riskyChoice) = 0;
    // File dialogs; an empty result means cancelled. The save dialog asks no
    // question about an existing file.
    // The open dialog starts in startFolder (empty: the dialog's own choice)
    // and lists sidebarFolder among its places.
    virtual QString getOpenFileName(QWidget *owner, const QString &filter, const QString &defaultSuffix,
                                    const QString &startFolder, const QString &sidebarFolder) = 0;
    virtual QString getSaveFileName(QWidget *owner, const QString &filter) = 0;
};

// The real boxes and dialogs.
class QtMessageBoxes : public MessageBoxes {
public:
    void ShowMessage(QWidget *owner, const QString &text) override;
    bool askYesNo(QWidget *owner, const QString &text, const QString &caption) override;
    void showError(QWidget *owner, const QString &text) override;
    bool confirmRisk(QWidget *owner, const QString &text, const QString &safeChoice,
                     const QString &riskyChoice) override;
    QString getOpenFileName(QWidget *owner, const QString &filter, const QString &defaultSuffix,
                            const QString &startFolder, const QString &sidebarFolder) override;
    QString getSaveFileName(QWidget *owner, const QString &filter) override;
};
