#pragma once

#include <QString>
#include <cstdint>

// Module globals shared by the whole program: file names, platform code, main screen size
// and the geometry of the window row last found in the position cache.
namespace mCodeBaseGlv {

QString GETpGeneralSettingsFileName();
void SETpGeneralSettingsFileName(const QString& v);
QString GETpLocalCacheFileName();
void SETpLocalCacheFileName(const QString& v);
QString GETpPlatform();
void SETpPlatform(const QString& v);
int32_t GETpMainScreenHeight();
void SETpMainScreenHeight(int32_t v);
int32_t GETpMainScreenWidth();
void SETpMainScreenWidth(int32_t v);
int32_t GETpWinHeight();
void SETpWinHeight(int32_t v);
int32_t GETpWinWidth();
void SETpWinWidth(int32_t v);
int32_t GETpWinLeft();
void SETpWinLeft(int32_t v);
int32_t GETpWinTop();
void SETpWinTop(int32_t v);

// True when the platform code is "M" (ignoring letter case).
bool isMac();

} // namespace mCodeBaseGlv
