#pragma once
// File names inside import files, configurations and formats: resolved against the folder of
// the file that names them, never against the process's current folder.

#include <QtCore/QString>

// The name inside baseDir; empty for an absolute name, a drive name or one that climbs out with
// "..". Backslashes count as separators, as files from other systems write them.
QString ResolveInside(const QString& baseDir, const QString& name);

// The folder of the engine file being read, for the objects its lines create (formats name
// converter files relative to it); empty outside a reader.
QString FormatBaseDir();

class TImpExpBaseDirScope {
public:
    explicit TImpExpBaseDirScope(const QString& dir);
    ~TImpExpBaseDirScope();
    TImpExpBaseDirScope(const TImpExpBaseDirScope&) = delete;
    TImpExpBaseDirScope& operator=(const TImpExpBaseDirScope&) = delete;

private:
    QString m_previous;
};
