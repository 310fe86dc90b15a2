// Feeds arbitrary bytes to the project-file reader, then runs what opening a project and
// editing it do with the record: names, channel tables, counts, every edit rule, the check
// before generation and the move to another package.
#include "tuning/ChipDescription.h"
#include "tuning/PinRemap.h"
#include "tuning/ProjectFile.h"
#include "tuning/ProjectRules.h"
#include "tuning/RecordCheck.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstring>
#include <unistd.h>

volatile unsigned g_sink;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path =
        QDir::tempPath() + QStringLiteral("/qx-fuzz-%1.qxtk").arg(::getpid());
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    ProjectFile file;
    ProjectRecord record;
    if (!file.read(path, record).isEmpty())
        return 0;

    unsigned sum = unsigned(record.modelName().size() + record.packageName().size());
    for (int n = 0; n < ProjectRecord::ChannelCount; ++n)
        sum += unsigned(record.fingerValue(n)) + record.longKey(n) + record.channelEnabled(n);
    for (int g = 0; g < ProjectRecord::GroupCount; ++g)
        sum += unsigned(record.comboPin(g, 0));

    const ProjectRules::Counts c = ProjectRules::computeCounts(record);
    sum += unsigned(c.shortKey) + unsigned(c.longKey) + unsigned(c.overZero) + unsigned(c.overLow);
    sum += unsigned(ProjectRules::helpText(ProjectRules::OverLowRow, c).size());

    // Edits with values taken from the tail of the input.
    uint32_t value = 0;
    if (size >= 4)
        std::memcpy(&value, data + size - 4, 4);
    for (int row = ProjectRules::FoscRow; row < ProjectRules::ParameterCount; ++row) {
        ProjectRecord edited = record;
        const ProjectRules::EditContext context{true, int(edited.enabledChannels().size())};
        sum += ProjectRules::applyEdit(edited, row, value, context).ok();
        sum += ProjectRules::applyEdit(edited, row, value % 300, context).ok();
    }
    ProjectRecord clamped = record;
    ProjectRules::recompute(clamped);
    // The check before generation, against a chip whose pins carry channels and ports, and
    // the move of the pin slots to another package.
    static const ChipDescription chip = [] {
        ChipDescription c;
        for (int i = 0; i < ChipDescription::PinCount; ++i)
            c.pins[i] =
                PinInfo::fromLabel(QStringLiteral("P%1.%2/TK%3").arg(i / 8).arg(i % 8).arg(i % 40));
        return c;
    }();
    sum += unsigned(RecordCheck::firstProblem(record, chip, QStringLiteral("LQFP32"),
                                              int(record.enabledChannels().size()))
                        .size());
    ProjectRecord moved = record;
    sum += unsigned(PinRemap::remap(moved, chip, chip, QStringLiteral("SOP16")).size());
    ProjectRecord back;
    back.fromBytes(record.toBytes());
    if (!(back == record))
        __builtin_trap(); // the file image must round-trip
    g_sink = sum;         // keep the reads from being optimised away
    return 0;
}
