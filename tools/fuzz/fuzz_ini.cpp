// Any settings file: every key the program reads, then a write back.
#include "FuzzInput.h"
#include "IniFile.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzInput::Bytes(data, size);
    int value = 0;
    IniFile::parseInteger(FuzzInput::Utf8(bytes), &value);
    IniFile ini(FuzzInput::AsFile(bytes, ".ini"));
    for (const char *section :
         {"Utilities", "Format", "Improvements", "Effects", "Save parameters", "Session"})
        for (const char *key : {"SOX", "Bits", "Channels", "Rate", "Noise", "Pitch", "Tempo",
                                "Speed", "Bitrate", "Quality", "x"}) {
            ini.readString(QString::fromLatin1(section), QString::fromLatin1(key), QString());
            ini.readInteger(QString::fromLatin1(section), QString::fromLatin1(key), 7);
            ini.readBool(QString::fromLatin1(section), QString::fromLatin1(key), true);
        }
    try {
        ini.writeString(QStringLiteral("Utilities"), QStringLiteral("SOX"), QStringLiteral("/x"));
        ini.writeInteger(QStringLiteral("Format"), QStringLiteral("Bits"), 16);
    } catch (const std::runtime_error &) {
        // A file that cannot be written is reported by the program, not a fault.
    }
    return 0;
}
