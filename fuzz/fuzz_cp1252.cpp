// Windows-1252 text of the data files: decoding keeps every byte.
#include "Cp1252.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = Cp1252::decode(bytes);
    if (text.size() != bytes.size() || Cp1252::encode(text) != bytes)
        std::abort();
    return 0;
}
