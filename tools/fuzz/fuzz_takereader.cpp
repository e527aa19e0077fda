// Any file given as a take: the waveform reader and the check of SoX outputs.
#include "FuzzInput.h"
#include "SoxOutputCheck.h"
#include "TakeReader.h"

using namespace lexivo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = FuzzInput::AsFile(FuzzInput::Bytes(data, size), ".wav");
    QString error;
    const TakeAudio take = TakeReader::read(path, &error);
    if (error.isEmpty() && take.channels > 0 && take.samples.size() % size_t(take.channels) != 0)
        __builtin_trap();
    SoxOutputCheck::DecodedSeconds(path);
    return 0;
}
