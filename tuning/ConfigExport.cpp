/*
 * Writes imported values back into a header line by line. Only #define lines are touched. On each
 * of them a known key, a numbered threshold and the hysteresis number are each looked up and
 * replaced when found. writeBack wraps this between HeaderRewriter reading and writing, and stops
 * at a read failure.
 */
#include "tuning/ConfigExport.h"

#include "tuning/HeaderRewriter.h"

namespace ConfigExport {

namespace {

// Only the number's own text is replaced: a plain text replacement of the old value would
// also hit digits inside macro names and comments.
void replaceNumber(QByteArray& line, const std::optional<ConfigImport::Number>& number,
                   int64_t value)
{
    // start and end are offsets into the line. A number that was not found leaves the line
    // unchanged.
    if (number)
        line.replace(number->start, number->end - number->start, QByteArray::number(value));
}

} // namespace

void writeBackLines(QList<QByteArray>& lines, const ChannelFlags& tkEn,
                    const ImportedConfig& config)
{
    for (QByteArray& line : lines) {
        if (!line.contains("#define"))
            continue;
        // The lookups run one after another on the line as already edited. Each search therefore
        // finds fresh offsets, even when an earlier replacement changed the line's length.
        if (const int key = ConfigImport::keyIndex(line); key >= 0) {
            const qsizetype at = line.indexOf(ConfigImport::kKeys[key]);
            replaceNumber(line,
                          ConfigImport::numberAfter(line, at + ConfigImport::kKeys[key].size()),
                          config.params[key]);
        }
        if (const auto t = ConfigImport::thresholdLine(line, tkEn)) {
            // Whether the second or the finger threshold table is used depends on the line, as
            // reported by thresholdLine.
            const auto& table = t->second ? config.second : config.finger;
            replaceNumber(line, t->number, table[t->channel]);
        }
        if (const auto h = ConfigImport::hysteresisNumber(line))
            replaceNumber(line, h, config.hysteresis);
    }
}

Result writeBack(const QString& path, const ChannelFlags& tkEn, const ImportedConfig& config)
{
    ResultWith<QList<QByteArray>> lines = HeaderRewriter::readLines(path);
    // A read failure is returned as it is, and nothing is written.
    if (!lines)
        return lines;
    writeBackLines(lines.value(), tkEn, config);
    return HeaderRewriter::writeLines(path, lines.value());
}

} // namespace ConfigExport
