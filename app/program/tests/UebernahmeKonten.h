#pragma once
// The accounts of the open client a takeover's export names: the collective accounts of area 1, the VAT
// accounts of VAT area 1 and the opening-balance account the year's result opens on, as the first
// start set them up.

#include "app/services/HBBase.h"
#include "datamodel/records/DMandantKlBereich.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/LiesID.h"

#include <QtCore/QString>

namespace uebernahmekonten {

struct TMandantKonten {
    QString kuSammel, liSammel, ust, vst, gewinn;
};

inline QString sammelkonto(bool kunde)
{
    TBereich b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyCode(kunde, 1);
    b.GetPB()->Curr();
    TSachkonto s;
    return b.GetPB()->status() == 0 && LiesID(s, b.fSammelkonto_ID) ? s.LKtonr().trimmed() : QString();
}

inline QString steuerkonto(TSteuerkontoart art)
{
    TBaseMwstSammelkonto m;
    m.GetPB()->SetStatusFilter({4, 9});
    for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next()) {
        TSachkonto s;
        if (m.LSteuer_Art_Nr() == art && m.fMwst_Bereich_Code == 1 && LiesID(s, m.fSachkonto_ID))
            return s.LKtonr().trimmed();
    }
    return {};
}

inline TMandantKonten MandantKonten()
{
    TSachkonto eb;
    const bool mitEB = firmenStamm && LiesID(eb, firmenStamm->fEB_Konto_ID);
    return {sammelkonto(true), sammelkonto(false), steuerkonto(suUmsatzsteuer), steuerkonto(svVorsteuer), mitEB ? eb.LKtonr().trimmed() : QString()};
}

} // namespace uebernahmekonten
