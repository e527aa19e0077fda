// Any settings file: every key the program reads, as the program reads them,
// then one write back.
#include "FuzzInput.h"
#include "IniFile.h"
#include "ProgramSettings.h"

using namespace lexivo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzInput::Bytes(data, size);
    int value = 0;
    IniFile::parseInteger(FuzzInput::Utf8(bytes), &value);
    IniFile ini(FuzzInput::AsFile(bytes, ".ini"));
    ProgramSettings settings;
    settings.read(ini);
    // A file that cannot be written is reported by the program, not a fault.
    settings.write(ini, nullptr);
    return 0;
}
