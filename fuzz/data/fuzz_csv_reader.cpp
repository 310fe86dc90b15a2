// Any bytes given as a CSV data file: the reader must neither crash nor hand the replay a
// channel list it cannot show.
#include "data/CsvFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PlaybackVector values{-1};
    const CsvFile::ReadStatus status = CsvFile::parse(
        QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)), values);
    if (status != CsvFile::ReadStatus::Ok) {
        if (values != PlaybackVector{-1})
            std::abort(); // a refused file must leave the vector alone
        return 0;
    }
    if (values.isEmpty())
        std::abort();
    const qint32 n = values[0];
    if (n < 0 || n > CsvFile::kMaxChannels || values.size() < 1 + n)
        std::abort();
    for (qint32 i = 1; i <= n; ++i) {
        if (values[i] < 0 || values[i] >= CsvFile::kMaxChannels)
            std::abort();
    }
    return 0;
}
