#pragma once

#include <QString>
#include <QStringList>

namespace mapctl {

// Registers GDAL's drivers once and keeps GDAL from writing side files
// (".aux.xml") beside the data it reads.
void initGdal();

// Collects GDAL's failures while it lives, instead of printing them.
class GdalErrors
{
public:
    GdalErrors();
    ~GdalErrors();
    GdalErrors(const GdalErrors &) = delete;
    GdalErrors &operator=(const GdalErrors &) = delete;

    bool failed() const { return !m_failures.isEmpty(); }
    QStringList failures() const { return m_failures; }
    void clear() { m_failures.clear(); }

private:
    QStringList m_failures;
};

// Texts of GDAL's attribute values: UTF-8 when the file declares its code
// page (GDAL recodes it then), else the raw bytes in Windows-1252.
QString decodeAttribute(const char *text, bool declaredEncoding);

} // namespace mapctl
