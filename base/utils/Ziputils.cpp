/*
 * Forwards each zip or unzip call to an implementation object built by a process-wide factory. A
 * TZip object keeps one such object for its lifetime, so the root folder and password set on it
 * hold for its later calls. The free functions build a fresh object per call and share nothing
 * with any TZip.
 */
#include "base/utils/Ziputils.h"

#include "base/utils/ZipUtils_DYNA.h"

#include <QtCore/QMutex>

namespace {

// Guards g_class, which is read and replaced only under this lock.
QMutex g_classLock;
TZipHlpClass g_class;

} // namespace

void TZip::SetZipHlpClass(TZipHlpClass cls)
{
    QMutexLocker lock(&g_classLock);
    // An empty function restores the default, since ZipHlpClass tests g_class before returning it.
    g_class = std::move(cls);
}

TZipHlpClass TZip::ZipHlpClass()
{
    QMutexLocker lock(&g_classLock);
    // Returns a copy, so the factory itself runs after the lock is released.
    if (g_class)
        return g_class;
    // Without a registration the libzip implementation serves.
    return [] { return std::unique_ptr<TZipHlp>(new TZipDyna()); };
}

TZip::TZip() : fImpl(ZipHlpClass()()) { }

void TZip::ZipFiles(const QString& file, const QStringList& list, bool wipe, bool fullPath)
{
    fImpl->ZipFiles(file, list, wipe, fullPath);
}

QString TZip::GetRootDir() const { return fImpl->GetRootDir(); }
void TZip::SetRootDir(const QString& dir) { fImpl->SetRootDir(dir); }
QString TZip::GetZipPassword() const { return fImpl->GetZipPassword(); }
void TZip::SetZipPassword(const QString& password) { fImpl->SetZipPassword(password); }

void ZipFiles(const QString& archive, const QString& rootDir, const QStringList& list, bool wipe, bool fullPath)
{
    TZip::ZipHlpClass()()->QuickZipFiles(archive, rootDir, list, wipe, fullPath);
}

void ZipFiles(const QString& archive, const QString& rootDir, bool wipe, bool fullPath)
{
    TZip::ZipHlpClass()()->QuickZipFiles(archive, rootDir, wipe, fullPath);
}

void UnzipFile(const QString& archive, const QString& targetDir, bool fullPath)
{
    TZip::ZipHlpClass()()->QuickUnzipFile(archive, targetDir, fullPath);
}
