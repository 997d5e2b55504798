#include "core/zero_point_row.h"

#include <QString>
#include <QStringList>

QString zeroPointRowText(const ZeroPointRow &row, QChar separator)
{
    QStringList numbers;
    for (std::uint8_t value : row)
        numbers.append(QString::number(value));
    return numbers.join(separator);
}
