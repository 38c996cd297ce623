#pragma once
// The document archive active with the client's payment release on, for the life of a fixture;
// the client's settings are made when none are loaded and everything is put back afterwards.

#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/services/IGenericBelegArchiv.h"

class TArchivFreigabe {
public:
    TArchivFreigabe()
    {
        if (!MandantDivEinstellung2) {
            CreateMandantEinstellungen();
            fEigeneEinstellungen = true;
        }
        MandantDivEinstellung2->SBelegarchivZahlungsfreigabe(true);
        glbBelegArchivAktiv = true;
    }
    ~TArchivFreigabe()
    {
        glbBelegArchivAktiv = false;
        if (fEigeneEinstellungen) {
            FreeMandantEinstellungen();
        } else if (MandantDivEinstellung2) {
            MandantDivEinstellung2->SBelegarchivZahlungsfreigabe(false);
            MandantDivEinstellung2->SBelegarchivZahlungsfreigabeOhneBelegOK(false);
        }
    }
    TArchivFreigabe(const TArchivFreigabe&) = delete;
    TArchivFreigabe& operator=(const TArchivFreigabe&) = delete;

private:
    bool fEigeneEinstellungen = false;
};
