// The overview's extent template "mapextnt.shp", read to write "x.shp".
#include "ExtentFile.h"
#include "FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString path = fuzzsupport::scratchDir() + QStringLiteral("/mapextnt.shp");
    if (!fuzzsupport::writeFile(path, bytes))
        return 0;
    // The extent comes from the input's last bytes where there are enough,
    // so that odd values (NaN, infinity, huge) are tried too.
    MapRectangle extent{3500000.0, 5600000.0, 20000.0, 15000.0};
    if (size >= 32)
        std::memcpy(&extent, data + size - 32, 32);
    QString error;
    const QByteArray written = ExtentFile::fromTemplate(path, extent, &error);
    if (written.isEmpty() == error.isEmpty())
        std::abort(); // either a file or a reason
    if (!written.isEmpty()) {
        if (written.size() != ExtentFile::kFileBytes || written.left(108) != bytes.left(108) || written.mid(112, 32) != bytes.mid(112, 32))
            std::abort();
        const QByteArray again = ExtentFile::compose(bytes, extent, &error);
        if (again != written)
            std::abort();
    }
    return 0;
}
