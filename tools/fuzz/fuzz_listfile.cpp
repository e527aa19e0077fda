// Any word list file in each of the six encodings, as the main window and the
// editor read it.
#include "FuzzInput.h"
#include "TextEncoding.h"
#include "TextFile.h"

using namespace lexivo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzInput::Bytes(data, size);
    const QString path = FuzzInput::AsFile(bytes, ".txt");
    for (const TextEncoding encoding :
         {TextEncoding::Ansi, TextEncoding::Ascii, TextEncoding::Utf16LE, TextEncoding::Utf16BE,
          TextEncoding::Utf8, TextEncoding::Utf7}) {
        // A converter that cannot be opened is reported, not a fault.
        if (const std::optional<QString> text = TextEncodings::Decode(bytes, encoding)) {
            TextEncodings::SplitLines(*text);
            TextEncodings::Encode(*text, encoding);
        }
        TextFile::Read(path, encoding);
    }
    return 0;
}
