#pragma once
// The info file "RCB.DDD" of a database folder: the build number of its dictionary and the
// marker of a pending post-conversion pass.

#include <QtCore/QString>

class TIniFile;

// dir ends with a path separator.
int GetBuildCountInt(const QString& dir);
// The same from an info file the caller has read already (the status list reads it once).
int GetBuildCountInt(const TIniFile& info);
void SetBuildCount(const QString& dir, int build);
void IncBuildCount(const QString& dir);
int GetThirdPass(const QString& dir);
void SetThirdPass(const QString& dir, int value);
