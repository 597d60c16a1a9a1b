// The shipped setup.exe is a 32-bit Windows program, like the map control it
// installs, and needs nothing beyond Windows' own DLLs. Its file is read as
// the Windows loader reads it: the PE headers and the import directory.
#include <QtTest>

#include <QFile>
#include <QtEndian>

namespace {

// What the headers of a PE file say, or why they could not be read.
struct PeFile
{
    QString error;
    quint16 machine = 0;
    quint16 optionalMagic = 0;
    QStringList imports; // DLL names as written in the import directory
};

quint16 u16(const QByteArray &b, qint64 at)
{
    return at >= 0 && at + 2 <= b.size() ? qFromLittleEndian<quint16>(b.constData() + at) : 0;
}

quint32 u32(const QByteArray &b, qint64 at)
{
    return at >= 0 && at + 4 <= b.size() ? qFromLittleEndian<quint32>(b.constData() + at) : 0;
}

PeFile readPe(const QByteArray &b)
{
    PeFile pe;
    if (b.size() < 64 || !b.startsWith("MZ")) {
        pe.error = QStringLiteral("no MZ header");
        return pe;
    }
    const qint64 nt = u32(b, 0x3C);
    if (nt + 24 > b.size() || b.mid(nt, 4) != QByteArray("PE\0\0", 4)) {
        pe.error = QStringLiteral("no PE signature");
        return pe;
    }
    const qint64 fileHeader = nt + 4;
    pe.machine = u16(b, fileHeader);
    const int sectionCount = u16(b, fileHeader + 2);
    const int optionalSize = u16(b, fileHeader + 16);
    const qint64 optional = fileHeader + 20;
    pe.optionalMagic = u16(b, optional);
    // The data directories follow the fixed part: 96 bytes for PE32, 112 for PE32+.
    const qint64 directories = optional + (pe.optionalMagic == 0x20B ? 112 : 96);
    const quint32 importRva = u32(b, directories + 8);
    const qint64 sections = optional + optionalSize;

    auto offsetOf = [&](quint32 rva) -> qint64 {
        for (int i = 0; i < sectionCount; ++i) {
            const qint64 s = sections + 40 * i;
            const quint32 virtualSize = u32(b, s + 8);
            const quint32 virtualAddress = u32(b, s + 12);
            const quint32 rawSize = u32(b, s + 16);
            const quint32 rawOffset = u32(b, s + 20);
            if (rva >= virtualAddress && rva < virtualAddress + qMax(virtualSize, rawSize))
                return qint64(rva - virtualAddress) + rawOffset;
        }
        return -1;
    };

    if (importRva == 0)
        return pe;
    qint64 descriptor = offsetOf(importRva);
    if (descriptor < 0) {
        pe.error = QStringLiteral("import directory outside every section");
        return pe;
    }
    for (int n = 0; n < 256; ++n, descriptor += 20) {
        if (descriptor + 20 > b.size()) {
            pe.error = QStringLiteral("import directory runs past the file");
            return pe;
        }
        const quint32 nameRva = u32(b, descriptor + 12);
        if (nameRva == 0 && u32(b, descriptor) == 0 && u32(b, descriptor + 16) == 0)
            return pe;
        const qint64 name = offsetOf(nameRva);
        if (name < 0 || name >= b.size()) {
            pe.error = QStringLiteral("import name outside the file");
            return pe;
        }
        const qint64 end = b.indexOf('\0', name);
        pe.imports << QString::fromLatin1(b.mid(name, end < 0 ? -1 : end - name));
    }
    pe.error = QStringLiteral("import directory without end");
    return pe;
}

} // namespace

class TestSetupPe : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void thirtyTwoBitWindowsProgram();
    void importsOnlySystemLibraries();

private:
    PeFile m_pe;
};

void TestSetupPe::initTestCase()
{
    if (QStringLiteral(SETUP_EXE).isEmpty())
        QSKIP("setup.exe was not built: GELVO_BUILD_SETUP_EXE is off or no 32-bit mingw-w64 compiler was found");
    QFile file(QStringLiteral(SETUP_EXE));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    m_pe = readPe(file.readAll());
    QVERIFY2(m_pe.error.isEmpty(), qPrintable(m_pe.error));
}

void TestSetupPe::thirtyTwoBitWindowsProgram()
{
    QCOMPARE(m_pe.machine, quint16(0x14C)); // IMAGE_FILE_MACHINE_I386
    QCOMPARE(m_pe.optionalMagic, quint16(0x10B)); // PE32, not PE32+
}

void TestSetupPe::importsOnlySystemLibraries()
{
    // DLLs that every Windows has in its system folder; a compiler's runtime
    // DLL (libstdc++, libgcc, winpthread) would be missing on the user's machine.
    const QStringList system = {"kernel32.dll", "user32.dll", "shell32.dll", "ole32.dll",
                                "advapi32.dll", "msvcrt.dll"};
    QVERIFY(!m_pe.imports.isEmpty());
    for (const QString &dll : m_pe.imports)
        QVERIFY2(system.contains(dll.toLower()), qPrintable(dll + QStringLiteral(" is not a Windows system DLL")));
    QVERIFY(m_pe.imports.contains(QStringLiteral("KERNEL32.dll"), Qt::CaseInsensitive));
    QVERIFY(m_pe.imports.contains(QStringLiteral("SHELL32.dll"), Qt::CaseInsensitive));
}

QTEST_APPLESS_MAIN(TestSetupPe)
#include "test_setup_pe.moc"
