// Feeds arbitrary bytes to the device-file reader as a .dev file, then uses what it read
// the way the program does: pin kinds, package geometry, path checks.
#include "tuning/ChipDescription.h"
#include "tuning/DeviceFile.h"
#include "tuning/DevicePath.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <unistd.h>

volatile unsigned g_sink;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path =
        QDir::tempPath() + QStringLiteral("/qx-fuzz-%1-QX-SOP8.dev").arg(::getpid());
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    ChipDescription chip;
    DeviceFile::read(path, chip, true);

    unsigned sum = chip.tkSum;
    for (const PinInfo& pin : chip.pins) {
        sum += unsigned(pin.kind()) + unsigned(pin.channel) + unsigned(pin.port);
        const PackageGeometry g = PackageGeometry::fromPackage(pin.label);
        sum += unsigned(g.pinCount);
    }
    for (const QString& rel : chip.filePaths) {
        const DevicePath::Result r =
            DevicePath::resolve(QStringLiteral("/nonexistent/qx-fuzz"), rel);
        if (r.ok() && !r.path.startsWith(QStringLiteral("/nonexistent/qx-fuzz/")))
            __builtin_trap(); // a path that escaped its folder
    }
    if (chip.tkSum > ProjectRecord::ChannelCount)
        __builtin_trap();
    g_sink = sum; // keep the reads from being optimised away
    return 0;
}
