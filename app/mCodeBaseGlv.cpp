/*
 * Keeps program-wide values in file-local variables behind plain get and set functions: two file
 * names, the platform code, the main screen size and one window's height, width, left and top.
 * Texts start empty and numbers at zero until set, and no setter checks its value. isMac reads the
 * platform code directly, so it stays false until SETpPlatform stores "M" or "m".
 */
#include "app/mCodeBaseGlv.h"

namespace mCodeBaseGlv {

namespace {
QString pGeneralSettingsFileName;
QString pLocalCacheFileName;
QString pPlatform;
int32_t pMainScreenHeight = 0;
int32_t pMainScreenWidth = 0;
int32_t pWinHeight = 0;
int32_t pWinWidth = 0;
int32_t pWinLeft = 0;
int32_t pWinTop = 0;
} // namespace

QString GETpGeneralSettingsFileName() {
    return pGeneralSettingsFileName;
}
void SETpGeneralSettingsFileName(const QString& v) {
    pGeneralSettingsFileName = v;
}
QString GETpLocalCacheFileName() {
    return pLocalCacheFileName;
}
void SETpLocalCacheFileName(const QString& v) {
    pLocalCacheFileName = v;
}
QString GETpPlatform() {
    return pPlatform;
}
void SETpPlatform(const QString& v) {
    pPlatform = v;
}
int32_t GETpMainScreenHeight() {
    return pMainScreenHeight;
}
void SETpMainScreenHeight(int32_t v) {
    pMainScreenHeight = v;
}
int32_t GETpMainScreenWidth() {
    return pMainScreenWidth;
}
void SETpMainScreenWidth(int32_t v) {
    pMainScreenWidth = v;
}
int32_t GETpWinHeight() {
    return pWinHeight;
}
void SETpWinHeight(int32_t v) {
    pWinHeight = v;
}
int32_t GETpWinWidth() {
    return pWinWidth;
}
void SETpWinWidth(int32_t v) {
    pWinWidth = v;
}
int32_t GETpWinLeft() {
    return pWinLeft;
}
void SETpWinLeft(int32_t v) {
    pWinLeft = v;
}
int32_t GETpWinTop() {
    return pWinTop;
}
void SETpWinTop(int32_t v) {
    pWinTop = v;
}

bool isMac() {
    return pPlatform.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0;
}

} // namespace mCodeBaseGlv
