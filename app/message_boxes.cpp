#include "app/message_boxes.h"

#include <QApplication>
#include <QFileDialog>
#include <QUrl>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeView>

namespace {

// The file model's columns: name, size, type, date modified.
constexpr int DateModifiedColumn = 3;

} // namespace

void QtMessageBoxes::ShowMessage(QWidget *owner, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text, QMessageBox::Ok, owner);
    box.exec();
}

bool QtMessageBoxes::askYesNo(QWidget *owner, const QString &text, const QString &caption)
{
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Yes | QMessageBox::No, owner);
    // Every question here would throw something away on Yes (unwritten
    // trims, a file's zero points): Enter keeps it.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void QtMessageBoxes::showError(QWidget *owner, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), text, QMessageBox::Ok, owner);
    box.exec();
}

bool QtMessageBoxes::confirmRisk(QWidget *owner, const QString &text, const QString &safeChoice,
                                 const QString &riskyChoice)
{
    QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), text, QMessageBox::NoButton, owner);
    QPushButton *safe = box.addButton(safeChoice, QMessageBox::RejectRole);
    QPushButton *risky = box.addButton(riskyChoice, QMessageBox::DestructiveRole);
    box.setDefaultButton(safe);
    box.setEscapeButton(safe);
    box.exec();
    return box.clickedButton() == risky;
}

QString QtMessageBoxes::getOpenFileName(QWidget *owner, const QString &filter, const QString &defaultSuffix,
                                        const QString &startFolder, const QString &sidebarFolder)
{
    QFileDialog dialog(owner, QString(), startFolder, filter);
    // Qt's own dialog, so the sidebar can list the folder on every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Newest first: the backup a user looks for is usually the latest. The
    // detail view's sort orders the model that both views show.
    if (auto *details = dialog.findChild<QTreeView *>(QStringLiteral("treeView")))
        details->sortByColumn(DateModifiedColumn, Qt::DescendingOrder);
    QList<QUrl> places = dialog.sidebarUrls();
    const QUrl sidebar = QUrl::fromLocalFile(sidebarFolder);
    if (!sidebarFolder.isEmpty() && !places.contains(sidebar)) {
        places.append(sidebar);
        dialog.setSidebarUrls(places);
    }
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString QtMessageBoxes::getSaveFileName(QWidget *owner, const QString &filter)
{
    QFileDialog dialog(owner, QString(), QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The caller may write another name than the one chosen (the extension is
    // replaced), so the caller asks before replacing, naming the real file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
