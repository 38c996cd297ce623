/*
 * Holds the program-wide folder texts and switches next to one shared state manager, and turns ini
 * names into paths. CreateProgIni opens what GetProgIniName resolves, and that depends on the
 * folder variables, so these have to be filled first.
 */
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>

QString ProgOrdnerINST;
QString ProgBasisOrdnerINST;
QString ProgExportOrdner;
QString ProgImportOrdnerSTD;
QString ProgImportOrdnerUSR;
QString ProgBinOrdner;
uint64_t ProgVersion = 0;
QString ProgProductCode;
QString AltZASURL;
bool InternerAdmin = false;
bool InternerAdminAdresseNummer = false;

namespace {
// The function-local static is built on first use, so even a call from another file's static
// initialiser finds a constructed pointer.
std::shared_ptr<IDBStateMgr>& veltaraUtilsStateMgr()
{
    static std::shared_ptr<IDBStateMgr> mgr;
    return mgr;
}
} // namespace

void SetStdDBStageMgr(std::shared_ptr<IDBStateMgr> mgr)
{
    veltaraUtilsStateMgr() = std::move(mgr);
}

std::shared_ptr<IDBStateMgr> StdDBStateMgr()
{
    return veltaraUtilsStateMgr();
}

TLogHeader& StdLog()
{
    return TLogHeader::GlobalLog();
}

QString GetProgIniName(const QString& name)
{
    QString file = name;
    // Names are handed over in the installation's notation with a leading separator.
    while (file.startsWith(u'\\') || file.startsWith(u'/'))
        file.remove(0, 1);
    file.replace(u'\\', u'/');
    if (file.isEmpty()) {
        // applicationFilePath needs a live application object; without one the result is just
        // ".ini", while a program Abc.exe gives "Abc.ini".
        const QString exe = QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                         : QString();
        file = QFileInfo(exe).completeBaseName() + QStringLiteral(".ini");
    }
    // Plain joining relies on the folder ending with a separator.
    const QString userCopy = ProgBasisOrdnerINST + QStringLiteral("FBUser/") + file;
    if (QFileInfo::exists(userCopy))
        return userCopy;
    if (!ProgOrdnerINST.isEmpty())
        return ProgOrdnerINST + file;
    return ProgBasisOrdnerINST + QStringLiteral("RADare/") + file;
}

std::unique_ptr<TIniFile> CreateProgIni(const QString& name)
{
    return std::make_unique<TIniFile>(GetProgIniName(name));
}

void FinalizeVeltaraUtils()
{
    // The version number and the two switches keep their values.
    for (QString* text : {&ProgOrdnerINST, &ProgBasisOrdnerINST, &ProgExportOrdner, &ProgImportOrdnerSTD,
                          &ProgImportOrdnerUSR, &ProgBinOrdner, &ProgProductCode, &AltZASURL})
        text->clear();
    veltaraUtilsStateMgr().reset();
}
