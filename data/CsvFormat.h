#pragma once

#include <QByteArrayView>
#include <QList>
#include <optional>

// The text of a CSV data file as this program writes it, shared by the whole-file reader
// and the row stream so both accept exactly the same files.
namespace CsvFormat {

// One line without its line end (LF, and a CR before it); pos moves past it.
QByteArrayView nextLine(QByteArrayView content, qsizetype& pos);

// A field as this program writes it: an optional minus and decimal digits, nothing else.
std::optional<qint32> wholeNumber(QByteArrayView field);

// The header: "TIME", then "TKnn_B,TKnn_R,TKnn_D" per channel position (channel numbers
// 0..35, written with two digits; one is read as well), at most 36 positions. Appends the
// channel numbers; false when the line is no such header.
bool parseHeader(QByteArrayView header, QList<qint32>& channels);

} // namespace CsvFormat
