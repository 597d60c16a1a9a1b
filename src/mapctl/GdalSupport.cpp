#include "GdalSupport.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>
#include <gdal.h>
#include <gdal_frmts.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>
#include <ogrsf_frmts.h>

#include <mutex>

namespace mapctl {

const char *const *rasterDrivers()
{
    static const char *const drivers[] = {"GTiff", "BMP", "PNG", nullptr};
    return drivers;
}

const char *const *shapefileDrivers()
{
    static const char *const drivers[] = {"ESRI Shapefile", nullptr};
    return drivers;
}

bool isVirtualPath(const QString &path)
{
    // GDAL takes every name beginning so as one of its virtual file systems
    // ("/vsicurl/", "/vsizip/" ...); no data file of ours is one.
    return path.startsWith(QLatin1String("/vsi")) || path.startsWith(QLatin1String("\\vsi"));
}

void initGdal()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (!CPLGetConfigOption("GDAL_PAM_ENABLED", nullptr))
            CPLSetConfigOption("GDAL_PAM_ENABLED", "NO");
        // Images are copied out of GDAL's block cache as they are read; a
        // row of blocks (at most kMaxBlockRowBytes) is all it needs to hold.
        if (!CPLGetConfigOption("GDAL_CACHEMAX", nullptr))
            CPLSetConfigOption("GDAL_CACHEMAX", "128");
        // No plug-in drivers, no side files looked up on a server, no
        // downloads of projection grids: the program reads local files only.
        CPLSetConfigOption("GDAL_DRIVER_PATH", "disable");
        // Remote files of the network file systems must end in one of these
        // extensions; no file does.
        CPLSetConfigOption("CPL_VSIL_CURL_ALLOWED_EXTENSIONS", ".gelvo-no-remote-files");
        CPLSetConfigOption("PROJ_NETWORK", "OFF");
        OSRSetPROJEnableNetwork(FALSE);
        // Only the formats a figure or a layer can be.
        GDALRegister_GTiff();
        GDALRegister_BMP();
        GDALRegister_PNG();
        RegisterOGRShape();
    });
}

GdalErrors::GdalErrors()
{
    CPLPushErrorHandlerEx(
        [](CPLErr errorClass, CPLErrorNum code, const char *message) {
            auto *self = static_cast<GdalErrors *>(CPLGetErrorHandlerUserData());
            if (self && (errorClass == CE_Failure || errorClass == CE_Fatal))
                self->m_failures.append(QString::fromUtf8(message ? message : ""));
            Q_UNUSED(code);
        },
        this);
}

GdalErrors::~GdalErrors()
{
    CPLPopErrorHandler();
}

QString decodeAttribute(const char *text, bool declaredEncoding)
{
    if (!text || !*text)
        return QString();
    if (declaredEncoding)
        return QString::fromUtf8(text);
    char *utf8 = CPLRecode(text, "CP1252", CPL_ENC_UTF8);
    const QString s = QString::fromUtf8(utf8);
    CPLFree(utf8);
    return s;
}

} // namespace mapctl
