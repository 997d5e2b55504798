/*
 * Keeps the plain port name as each entry's text and stores the details in separate item data,
 * which a delegate puts in place of the name in the drop-down only. Changing the list or the
 * selection also rewrites the text of an editable box, so the functions here save that text first
 * or set it last. Once the entries are in place, the drop-down's width is fitted again.
 */
#include "app/port_box.h"

#include "link/adapter_identity.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QStyledItemDelegate>

namespace {

// The details of an entry, kept beside its plain name.
constexpr int DetailsRole = Qt::UserRole + 1;

// Draws an entry of the drop-down with its details instead of the bare name.
class PortDetailsDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QString details = index.data(DetailsRole).toString();
        // Without details the option keeps the plain name that the base class filled in.
        if (!details.isEmpty())
            option->text = details;
    }
};

void setDetails(QComboBox *box, int index, const SerialPortEntry &entry)
{
    const QString details = portDetails(entry);
    // Details equal to the name add nothing, so both roles are then cleared, which also removes
    // what an earlier call stored.
    const bool known = details != entry.name;
    box->setItemData(index, known ? details : QVariant(), DetailsRole);
    box->setItemData(index, known ? details : QVariant(), Qt::ToolTipRole);
}

// The drop-down as wide as its widest entry, never narrower than the box.
void fitDropDown(QComboBox *box)
{
    QAbstractItemView *view = box->view();
    view->setMinimumWidth(0);
    const int wanted = view->sizeHintForColumn(0) + view->frameWidth() * 2 + 24;
    view->setMinimumWidth(wanted > box->width() ? wanted : 0);
}

} // namespace

void installPortDetails(QComboBox *box)
{
    box->setItemDelegate(new PortDetailsDelegate(box));
}

void setPortEntries(QComboBox *box, const QList<SerialPortEntry> &ports)
{
    const QString text = box->currentText();
    box->clear();
    for (const SerialPortEntry &entry : ports) {
        box->addItem(entry.name);
        setDetails(box, box->count() - 1, entry);
    }
    // The first item added to an empty box becomes the current one, so the selection is dropped
    // here. The text follows, because changing the index overwrites it.
    box->setCurrentIndex(-1);
    box->setEditText(text);
    fitDropDown(box);
}

void describePortEntries(QComboBox *box, const QList<SerialPortEntry> &ports)
{
    for (int i = 0; i < box->count(); ++i) {
        const int at = indexOfPort(ports, box->itemText(i));
        // An entry whose port is not in the list keeps the details it had.
        if (at >= 0)
            setDetails(box, i, ports[at]);
    }
    fitDropDown(box);
}

void showPortName(QComboBox *box, const QString &name)
{
    // A name that is not found gives -1, which deselects; the text is set afterwards so that the
    // name shows either way.
    box->setCurrentIndex(box->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive));
    box->setEditText(name);
}

void listStartPorts(QComboBox *box, const QList<SerialPortEntry> &ports, PortPlatform platform)
{
    if (platform != PortPlatform::Windows) {
        setPortEntries(box, ports);
        return;
    }
    for (const SerialPortEntry &entry : ports)
        if (box->findText(entry.name, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
            box->addItem(entry.name);
    // One pass describes both the entries that were there and those just added.
    describePortEntries(box, ports);
}

QString portWithoutSettings(const QList<SerialPortEntry> &ports, PortPlatform platform)
{
    if (platform == PortPlatform::Windows)
        return QStringLiteral("COM1");
    for (const SerialPortEntry &entry : ports)
        if (entry.isUsb())
            return entry.name;
    return QString();
}

void keepPortEntry(QComboBox *box, const QString &name)
{
    if (name.isEmpty() || box->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
        return;
    const QString text = box->currentText();
    // Read before the insertion shifts it: current entry 2 is set to 3 below, and -1 stays -1.
    const int current = box->currentIndex();
    box->insertItem(0, name);
    // Inserting moves the selection along; the text stays as it was.
    box->setCurrentIndex(current < 0 ? -1 : current + 1);
    box->setEditText(text);
    fitDropDown(box);
}
