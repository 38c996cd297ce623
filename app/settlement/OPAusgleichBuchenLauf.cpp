// Posting a whole settlement: the selected entries one after the other inside one transaction.

#include "app/settlement/OPAusgleich.h"

#include "datamodel/posting/OPUtils.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlUVAKopf.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/records/SSMkAccPB.h"
#include "base/utils/IniFiles.h"
#include "platform/WaitIndicator.h"

namespace {

// From this many items on (besides the main one) a settlement always works with a rebooking.
int opLaufUmbuchungAb()
{
    return TIniFile(GetProgIniName(QString())).ReadInteger(QStringLiteral("Config"), QStringLiteral("OPAusgleichMitUmbuchungAb"), 20);
}

bool opLaufNichtNull(const TbetragRec* b) { return b && !b->CompareAllZero(); }

} // namespace

bool TOPZusammenfuehrung::MitUmbuchung() const
{
    if (!FHauptOPItem)
        return false;
    if (firmenStamm && firmenStamm->fEinAus_Modus)
        return true;
    if (int(FSelectedList.size()) - 1 >= opLaufUmbuchungAb())
        return true;
    for (TOPBerechnungItem* e : FSelectedList) {
        if (e == FHauptOPItem)
            continue;
        if ((FHauptOPItem->ListAkontoZahlung() && e->ListAkontoZahlung())
            || (FHauptOPItem->ListVereinnahmt() && e->ListVereinnahmt()))
            return true;
    }
    return false;
}

void TOPZusammenfuehrung::ErstelleBuchungen(bool restIstNull, bool isRev)
{
    frestIstNull = restIstNull;
    FAnzahlSchonGebucht = 0;
    const std::vector<TOPBerechnungItem*> auswahl = FSelectedList;

    // Refused before anything is written: these runs need postings that do not exist yet.
    if (MitUmbuchung())
        throw Exception(QStringLiteral("Ein OP-Ausgleich mit Umbuchung über das Personenkonto kann noch nicht gebucht werden."));
    for (TOPBerechnungItem* e : auswahl)
        if (e->LIstFremdwaehrungsOP())
            throw Exception(QStringLiteral("Offene Posten in Fremdwährung können noch nicht ausgeglichen werden."));

    auto ueberRueckZusammenfuehrung = [&](TOPBerechnungItem* e) {
        if (isRev || !FHauptOPItem || !e->LOPHeader() || !FHauptOPItem->LOPHeader())
            return false;
        TOPHeader& oph = *e->LOPHeader();
        if (int(oph.LArt_Nr()) == FHauptHeaderArt && oph.LOP_Datum().Value() > FHauptOPItem->LOPHeader()->LOP_Datum().Value())
            return true;
        if (FHauptHeaderArt != ohaRechnung)
            return false;
        if (oph.LArt_Nr() == opZahlung)
            return true;
        const TbetragRec* nachher = e->LAktSummeOffen();
        return e != FHauptOPItem && (!nachher || nachher->CompareAllZero()) && oph.LArt_Nr() != opGutschrift;
    };
    for (TOPBerechnungItem* e : auswahl)
        if (ueberRueckZusammenfuehrung(e))
            throw Exception(QStringLiteral("Ein OP-Ausgleich über eine Rückzusammenführung kann noch nicht gebucht werden."));

    WaitIndicator().Init(0, int64_t(auswahl.size()), QStringLiteral("OPs und Skontobuchungen werden erstellt..."));
    try {
        // Everything of the run is one write: a failure at any entry takes back the earlier ones.
        RunInTransaction([&] {
            hauptUVAAngleichen();
            int64_t schritt = 0;
            for (const bool gegenverrechnung : {true, false}) {
                for (TOPBerechnungItem* e : auswahl) {
                    if (e->LIstGegenverrechnung() != gegenverrechnung)
                        continue;
                    RunInTransaction([&] {
                        WaitIndicator().Info(++schritt, QString());
                        e->ErstelleSkontoBuchung(false, nullptr);
                        if (e->LSofortFaelligSetzten() && e->LOPHeader()) {
                            TOPHeader oph;
                            if (OPLiesID(oph, e->LOPHeader()->fID) && !oph.fSofortFaellig) {
                                oph.fSofortFaellig = true;
                                oph.GetPB()->Update();
                            }
                        }
                        ++FAnzahlSchonGebucht;
                    });
                }
            }
            if (restIstNull && opLaufNichtNull(FRestBetrag.get()))
                RunInTransaction([&] { restAlsKursdifferenz(); });
        });
    } catch (...) {
        for (TOPBerechnungItem* e : auswahl)
            e->SBereitsGebucht(false);
        throw;
    }
}

void TOPZusammenfuehrung::hauptUVAAngleichen()
{
    TOPBerechnungJHItem* hauptJH = FHauptOPItem ? FHauptOPItem->LSelectedJH() : nullptr;
    if (!hauptJH || !hauptJH->LUVA())
        return;
    const int32_t finanzamt = hauptJH->LUVA()->fHausfinanzamt_ID;
    TUVA* spaeteste = nullptr;
    for (TOPBerechnungItem* e : FSelectedList) {
        TOPBerechnungJHItem* jh = e->LSelectedJH();
        TUVA* uva = jh ? jh->LUVA() : nullptr;
        if (uva && uva->fHausfinanzamt_ID == finanzamt && (!spaeteste || uva->fMwst_Periode > spaeteste->fMwst_Periode))
            spaeteste = uva;
    }
    if (!spaeteste)
        return;
    // The setters copy: the source may be the main entry's own period.
    TUVA periode;
    spaeteste->AssignTo(&periode);
    hauptJH->SUVA(&periode);
    hauptJH->SUVAAkonto(&periode);
    hauptJH->SUVAAkontoAusgleich(&periode);
    hauptJH->SUVAVereinnahmt(&periode);
    hauptJH->SUVABereitsAusgewaehlt(true);
}

void TOPZusammenfuehrung::restAlsKursdifferenz()
{
    if (fHauptOP) {
        TOPHeader oph;
        if (!OPLiesID(oph, fHauptOP->fID))
            throw Exception(QStringLiteral("Offener Posten %1 fehlt.").arg(fHauptOP->fID));
        TOPBewegung* entstehung = FHauptOPItem ? FHauptOPItem->LEntstehung() : nullptr;
        if (!entstehung)
            throw Exception(QStringLiteral("Der Haupt-OP hat keine Entstehungsbewegung; der Restbetrag kann nicht gebucht werden."));
        BucheOPKursdiff(nullptr, *FRestBetrag, Currency(1), entstehung, true, false);
        oph.ClearCache();
        if (!OPLiesID(oph, fHauptOP->fID))
            throw Exception(QStringLiteral("Offener Posten %1 fehlt.").arg(fHauptOP->fID));
        if (oph.UpdateBezahlt(true, false))
            oph.GetPB()->Update();
        return;
    }
    TOPBerechnungJHItem* jh = LHauptJHItem();
    if (!jh || !jh->LKontoBewegung() || !fZahlungsKB)
        throw Exception(QStringLiteral("Der OP-Ausgleich hat keine Zahlung; der Restbetrag kann nicht gebucht werden."));
    TKontoBewegung kb;
    if (!OPLiesID(kb, jh->LKontoBewegung()->fID))
        throw Exception(QStringLiteral("Kontobewegung %1 fehlt.").arg(jh->LKontoBewegung()->fID));
    const Currency faktor(kb.LOPVorzeichen() * fZahlungsKB->LOPVorzeichen());
    BucheOPKursdiff(&kb, *FRestBetrag, faktor, nullptr, false, false);
}
