/*
 * Writes a row as text and compares two rows, both in index order.
 */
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

// Equal rows give an empty list; rows that differ only at 2 and 5 give 2, 5.
std::vector<int> differingServos(const ZeroPointRow &a, const ZeroPointRow &b)
{
    std::vector<int> servos;
    for (int i = 0; i < ServoCount; ++i)
        if (a[std::size_t(i)] != b[std::size_t(i)])
            servos.push_back(i);
    return servos;
}
