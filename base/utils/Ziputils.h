#pragma once
// Zip archives as the rest of the system asks for them: zip a list of files (or a whole folder)
// below a root folder, unzip an archive into a folder. The facade forwards to the implementation
// class registered process-wide (by default the libzip one of ZipUtils_DYNA).

#include "base/utils/Rtl.h"

#include <QtCore/QStringList>

#include <functional>
#include <memory>

// A failed zip or unzip; the enclosing transaction is to be rolled back like on an abort.
QK_DECLARE_EXCEPTION(EZipError, Exception);

class TZipHlp {
public:
    virtual ~TZipHlp() = default;
    virtual void SetRootDir(const QString& dir) = 0;
    virtual void SetZipPassword(const QString& password) = 0;
    virtual QString GetRootDir() const = 0;
    virtual QString GetZipPassword() const = 0;
    virtual void QuickZipFiles(const QString& file, const QString& rootDir, const QStringList& list, bool wipe, bool fullPath) = 0;
    virtual void QuickZipFiles(const QString& file, const QString& rootDir, bool wipe, bool fullPath) = 0;
    virtual void QuickUnzipFile(const QString& file, const QString& targetDir, bool fullPath) = 0;
    virtual void ZipFiles(const QString& file, const QStringList& list, bool wipe, bool fullPath) = 0;
};

using TZipHlpClass = std::function<std::unique_ptr<TZipHlp>()>;

// The facade: one instance of the registered class per facade object.
class TZip {
public:
    TZip();
    static void SetZipHlpClass(TZipHlpClass cls);
    static TZipHlpClass ZipHlpClass();

    void ZipFiles(const QString& file, const QStringList& list, bool wipe, bool fullPath);
    QString GetRootDir() const;
    void SetRootDir(const QString& dir);
    QString GetZipPassword() const;
    void SetZipPassword(const QString& password);

private:
    std::unique_ptr<TZipHlp> fImpl;
};

void ZipFiles(const QString& archive, const QString& rootDir, const QStringList& list, bool wipe, bool fullPath);
// Every file below the root folder.
void ZipFiles(const QString& archive, const QString& rootDir, bool wipe, bool fullPath);
void UnzipFile(const QString& archive, const QString& targetDir, bool fullPath);
