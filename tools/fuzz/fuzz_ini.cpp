// Any settings file: every key the program reads, as the program reads them,
// then one write back.
#include "FuzzInput.h"
#include "IniFile.h"
#include "ProgramSettings.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzInput::Bytes(data, size);
    int value = 0;
    IniFile::parseInteger(FuzzInput::Utf8(bytes), &value);
    IniFile ini(FuzzInput::AsFile(bytes, ".ini"));
    ProgramSettings settings;
    settings.read(ini);
    try {
        settings.write(ini);
    } catch (const std::runtime_error &) {
        // A file that cannot be written is reported by the program, not a fault.
    }
    return 0;
}
