// Feeds arbitrary header text to the configuration import, then checks what the import and
// the write-back promise each other: writing values back and importing again gives exactly
// the values written, wherever the header carries them. The line rewriter runs on the same
// text and must keep the line count and the debug-port level lines.
#include "tuning/ConfigExport.h"
#include "tuning/ConfigImport.h"
#include "tuning/HeaderRewriter.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first bytes choose the TK_EN flags, the rest is the header.
    ChannelFlags tkEn{};
    uint64_t mask = 0;
    const size_t maskBytes = size < 5 ? size : 5;
    std::memcpy(&mask, data, maskBytes);
    for (int n = 0; n < 36; ++n)
        tkEn[n] = (mask >> n) & 1;
    const QByteArray text(reinterpret_cast<const char*>(data + maskBytes),
                          qsizetype(size - maskBytes));

    // Two imports from different starting values tell which values the header carries:
    // a carried value overwrites both alike.
    const auto filled = [](int32_t base) {
        ImportedConfig c;
        for (int i = 0; i < ImportedConfig::KeyCount; ++i)
            c.params[i] = base + i;
        for (int n = 0; n < ImportedConfig::ChannelCount; ++n) {
            c.finger[n] = uint16_t(base + 100 + n);
            c.second[n] = uint16_t(base + 200 + n);
        }
        c.hysteresis = base + 300;
        return c;
    };
    const ImportedConfig startA = filled(1);
    const ImportedConfig startB = filled(2);
    ImportedConfig a = startA;
    ImportedConfig b = startB;
    ConfigImport::importText(text, tkEn, a);
    ConfigImport::importText(text, tkEn, b);

    // Values unlike anything either start holds, so a number that was not replaced shows.
    const ImportedConfig written = filled(-30000);
    QList<QByteArray> lines = HeaderRewriter::splitLines(text);
    const qsizetype lineCount = lines.size();
    ConfigExport::writeBackLines(lines, tkEn, written);
    check(lines.size() == lineCount);
    QByteArray back;
    for (const QByteArray& l : lines)
        back += l + "\r\n";

    // Writing back then importing gives the written value exactly where the header
    // carried one, and leaves every other value alone.
    ImportedConfig after = startA;
    ConfigImport::importText(back, tkEn, after);
    for (int i = 0; i < ImportedConfig::KeyCount; ++i)
        check(after.params[i] ==
              (a.params[i] == b.params[i] ? written.params[i] : startA.params[i]));
    for (int n = 0; n < ImportedConfig::ChannelCount; ++n) {
        check(after.finger[n] ==
              (a.finger[n] == b.finger[n] ? written.finger[n] : startA.finger[n]));
        check(after.second[n] ==
              (a.second[n] == b.second[n] ? written.second[n] : startA.second[n]));
    }
    check(after.hysteresis ==
          (a.hysteresis == b.hysteresis ? written.hysteresis : startA.hysteresis));

    // The rewriter: a key taken from the text, a value with line breaks.
    QList<QByteArray> rewritten = HeaderRewriter::splitLines(text);
    const QByteArray key = text.left(12);
    HeaderRewriter::rewriteLines(rewritten, {{QString::fromLatin1(key), 2, "a\r\nb"},
                                             {"#define QXTouchLib_DSCR", 17, "20"}});
    check(rewritten.size() == lineCount);
    const QList<QByteArray> original = HeaderRewriter::splitLines(text);
    for (qsizetype i = 0; i < lineCount; ++i) {
        check(!rewritten[i].contains('\n') && !rewritten[i].contains('\r'));
        if (original[i].contains("TouchUartDebugLib_TXD_PORT_Levelx") ||
            original[i].contains("TouchUartDebugLib_RXD_PORT_Levelx"))
            check(rewritten[i] == original[i]);
    }
    return 0;
}
