#include "GdalSupport.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>
#include <gdal.h>
#include <ogr_api.h>

#include <mutex>

namespace mapctl {

void initGdal()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (!CPLGetConfigOption("GDAL_PAM_ENABLED", nullptr))
            CPLSetConfigOption("GDAL_PAM_ENABLED", "NO");
        GDALAllRegister();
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
