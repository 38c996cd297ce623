/*
 * Takes over a plug-in's description of a document and finds the archive function that belongs to
 * a code letter.
 */
#include "datamodel/services/IGenericBelegArchiv.h"

const std::array<QString, bcsfStammdatenbelege + 1> BelegarchivConfigurationSupportedFunctionsAsStr = {
    QString(),
    QStringLiteral("A"),
    QStringLiteral("Z"),
    QStringLiteral("Ä"),
    QStringLiteral("S"),
    QStringLiteral("B"),
    QStringLiteral("M"),
    QStringLiteral("F"),
    QStringLiteral("D"),
    QStringLiteral("L"),
    QStringLiteral("W"),
    QStringLiteral("I"),
    QStringLiteral("X"),
};

bool glbBelegArchivAktiv = false;

// The pages are taken over as a bare pointer and not freed here, so GetSeitenIG is usable only
// while the source's pages live.
TGenericBeleg::TGenericBeleg(IGenericBeleg& source)
    : fBarcode(source.GetBarcode()),
      fSeitenAnzahl(source.GetSeitenAnzahl()),
      fSeiten(source.GetSeitenIG()),
      fUID(source.GetUID()),
      fZuordenbar(source.Getzuordenbar()),
      fZuordenbarMehrfach(source.GetzuordenbarMehrfachbuchung())
{
}

TBelegarchivConfigurationSupportedFunctions BelegarchivConfigurationSupportedFunctionsToStr(const QString& code)
{
    if (code.isEmpty())
        return bcsfNULL;
    // Starts at 1 because entry 0 is the empty code; "Z" matches at 2, bcsfBelegZuordnungsmodus.
    for (size_t i = 1; i < BelegarchivConfigurationSupportedFunctionsAsStr.size(); ++i)
        if (BelegarchivConfigurationSupportedFunctionsAsStr[i] == code)
            return TBelegarchivConfigurationSupportedFunctions(i);
    return bcsfNULL;
}
