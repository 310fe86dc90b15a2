// Any bytes given as an INI file: reading never crashes, an unedited text gives back the
// same bytes, and a written value reads back.
#include "platform/PrivateProfile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    IniText text = IniText::parse(bytes);
    if (text.toBytes() != bytes)
        std::abort();
    for (const QString& section : text.sections()) {
        for (const QString& key : text.keys(section)) {
            if (!text.value(section, key))
                std::abort();
        }
    }
    text.setValue(QStringLiteral("Fuzz"), QStringLiteral("key"), QStringLiteral("值 1"));
    const IniText again = IniText::parse(text.toBytes());
    if (again.value(QStringLiteral("fuzz"), QStringLiteral("KEY")) != QStringLiteral("值 1"))
        std::abort();
    text.removeSection(QStringLiteral("Fuzz"));
    if (IniText::parse(text.toBytes()).value(QStringLiteral("Fuzz"), QStringLiteral("key")))
        std::abort();
    return 0;
}
