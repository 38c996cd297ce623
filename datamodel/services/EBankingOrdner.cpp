/*
 * Builds the e-banking folders from the installation's base or a folder set at the start, ending
 * in a separator so that a file name can be appended directly. Only strings are computed; no
 * folder is created or tested. The client's number is read at the call, so a result holds for the
 * client open then.
 */
#include "datamodel/services/EBankingOrdner.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>

namespace EBankingOrdner {

namespace {

QString mitTrenner(const QString& ordner)
{
    // An empty name stays empty; a separator added to it would turn it into the root.
    return ordner.isEmpty() || ordner.endsWith(u'/') ? ordner : ordner + u'/';
}

// 0 when no client is open, which leads to the folder "EBanking/0/".
int32_t offenerMandant() { return FibuInfo && FibuInfo->Mandant() ? int32_t(FibuInfo->Mandant()->fCode) : 0; }

// A folder the start set, or the installation's one of that name when it set none.
QString ordnerOder(const QString& gesetzt, const char* name)
{
    return gesetzt.isEmpty() ? Installation() + QLatin1String(name) + u'/' : mitTrenner(QDir::cleanPath(gesetzt));
}

} // namespace

QString Installation() { return mitTrenner(QDir::cleanPath(ProgBasisOrdnerINST.isEmpty() ? QDir::currentPath() : ProgBasisOrdnerINST)); }

QString VollerPfad(const QString& name)
{
    QString n = name.trimmed();
    n.replace(u'\\', u'/');
    if (n.isEmpty() || !QDir::isRelativePath(n))
        return n;
    // cleanPath drops a trailing separator, so whether the name meant a folder is noted first.
    const bool ordner = n.endsWith(u'/');
    const QString voll = QDir::cleanPath(QDir(Installation()).absoluteFilePath(n));
    return ordner ? mitTrenner(voll) : voll;
}

QString Relativ(const QString& pfad)
{
    const QString voll = VollerPfad(pfad), basis = Installation();
    // The base ends in a separator: with "C:/Prog/", "C:/Prog/Export/a.xml" gives
    // "./Export/a.xml", while "C:/Prog2/a.xml" stays absolute.
    return voll.startsWith(basis) ? QStringLiteral("./") + voll.mid(basis.size()) : voll;
}

QString SepaSchemas() { return Installation() + QStringLiteral("FBXML/SEPA/"); }

QString Export() { return Export(offenerMandant()); }

QString Export(int32_t mandantCode)
{
    return ordnerOder(ProgExportOrdner, "Export") + QStringLiteral("EBanking/") + QString::number(mandantCode) + u'/';
}

QString Import() { return ordnerOder(ProgImportOrdnerUSR, "Import") + QStringLiteral("EBanking/"); }

QString ImportMandant() { return Import() + QString::number(offenerMandant()) + u'/'; }

QString KontoauszugVorschlag(bool camt) { return ImportMandant() + (camt ? QStringLiteral("CAMT/") : QString()); }

} // namespace EBankingOrdner
