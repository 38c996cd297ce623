// The line's posting helpers: an accepted account fills its side and the counter side follows
// it, a changed document type or date reaches both sides, the delivery kind shown beside the
// gross amount, the account settings that open by themselves before a save, and the amount
// labels that follow the line typed in the home currency.

#include "app/booking/dialog/FBuchenD.h"
#include "app/masterdata/BetragEingabe.h"
#include "app/masterdata/StammLesen.h"

#include "datamodel/posting/SyncKontoBew.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/SharedMandantKl.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

TBuchenHlpZeile& TfmBuchenD::GegenkontenVerknuepfen(bool mitLetztenInfos)
{
    if (!fBuchenHlp)
        fBuchenHlp = std::make_unique<TBuchenHlpZeile>(QStringLiteral("BUCHEN"));
    auto* soll = dynamic_cast<TKontoBewegung*>(fSoll.get());
    auto* haben = dynamic_cast<TKontoBewegung*>(fHaben.get());
    fBuchenHlp->Fill(fHeader.get(), soll, haben, nullptr);
    TKontoBewegung* haupt = nullptr;
    if (!DoReset && !NoSplit() && fHeader && fHeader->fID != 0) {
        // The split's lines all stand against its main movement, read once for the voucher.
        if (!FHauptkontobewegung || FHauptkontobewegung->fJouHead_ID != fHeader->fID)
            FHauptkontobewegung = fHeader->CreateHauptKtoBew();
        haupt = dynamic_cast<TKontoBewegung*>(FHauptkontobewegung.get());
    } else {
        FHauptkontobewegung.reset();
    }
    for (TBuchenHlp* h : {fBuchenHlp->GetSoll(), fBuchenHlp->GetHaben()}) {
        if (haupt) {
            h->SetGegenKontoBewegung(haupt);
            h->SetGegenKontoIstInSelberZeile(false);
        } else if (h->KontoBewegung() && mitLetztenInfos) {
            h->InitLastInfos();
        }
    }
    return *fBuchenHlp;
}

void TfmBuchenD::KontoStammdatenAbgleichen(bool soll)
{
    // The helpers read the document type and date of the header as it will be stored.
    if (fHeader) {
        fHeader->fBelegart_ID = fBelegart ? int32_t(fBelegart->fID) : 0;
        if (const QDate d = BelegDatum(); d.isValid())
            fHeader->SBelegdatum(TDateTime::FromDate(d));
    }
    // The helpers compare the new accounts against the sides as they last knew them.
    TBuchenHlpZeile& hlp = GegenkontenVerknuepfen(false);
    TBuchenHlp* eigene = soll ? hlp.GetSoll() : hlp.GetHaben();
    TBuchenHlp* andere = soll ? hlp.GetHaben() : hlp.GetSoll();
    eigene->InitFromStammdaten(false);
    eigene->SyncAfterInitFromStammdaten();
    andere->ValueHasChanged(bhvcGegenkonto);
    hlp.ShowWarnings();
}

void TfmBuchenD::BelegartAbgleichen()
{
    if (!fSoll || !fHaben || !fHeader)
        return;
    fHeader->fBelegart_ID = fBelegart ? int32_t(fBelegart->fID) : 0;
    SollKtoBewInfo.Clear();
    HabenKtoBewInfo.Clear();
    // The helpers compare the new type against the one they last knew.
    TBuchenHlpZeile& hlp = GegenkontenVerknuepfen(false);
    hlp.GetSoll()->ValueHasChanged(bhvcBelegart);
    hlp.GetHaben()->ValueHasChanged(bhvcBelegart);
    // Credit first, as the type's own account usually stands there.
    for (QLineEdit* ed : {edHaben, edSoll})
        if ((ed == edSoll ? fSoll : fHaben)->fKonto_ID != 0)
            if (const auto k = KontoZu(ed))
                adjKontoInfo(ed, k.get());
}

bool TfmBuchenD::BelegdatumAbgleichen()
{
    if (!fSoll || !fHaben)
        return false;
    // The helpers compare the new date against the sides as they last knew them.
    TBuchenHlpZeile& hlp = GegenkontenVerknuepfen(false);
    bool erneuert = false;
    for (bool soll : {true, false}) {
        TBuchenHlp* h = soll ? hlp.GetSoll() : hlp.GetHaben();
        h->SetMustRefresh(false);
        h->ValueHasChanged(bhvcBelegdatum);
    }
    for (bool soll : {true, false}) {
        TBuchenHlp* h = soll ? hlp.GetSoll() : hlp.GetHaben();
        QLineEdit* ed = soll ? edSoll : edHaben;
        if (!h->MustRefresh() || (soll ? fSoll : fHaben)->fKonto_ID == 0)
            continue;
        (soll ? SollKtoBewInfo : HabenKtoBewInfo).Clear();
        if (const auto k = KontoZu(ed))
            erneuert = adjKontoInfo(ed, k.get()) || erneuert;
    }
    return erneuert;
}

void TfmBuchenD::BruttoInfoAnzeigen()
{
    if (!lbBruttoInfo)
        return;
    QString text;
    if (fSoll && fHaben && (fSoll->fKonto_ID != 0 || fHaben->fKonto_ID != 0))
        text = GegenkontenVerknuepfen().GetLieferartAsText();
    lbBruttoInfo->setText(text);
}

void TfmBuchenD::BetragLabelsZuordnen()
{
    // With a foreign currency the first line is typed in it; the labels name the home-currency line.
    const bool fremd = fFremdwaehrung.has_value();
    const std::pair<QLabel*, TBetragEingabeComp*> paare[] = {{lbNetto, beNetto}, {lbMwst, beMwst}, {lbBrutto, beBrutto}};
    for (const auto& [label, be] : paare) {
        QLineEdit* zeile = fremd ? ZweiteZeile(be) : ErsteZeile(be);
        label->setBuddy(zeile);
        label->setContentsMargins(0, fremd ? zeile->y() : 0, 0, 0);
    }
    TfmBetragEingabe* f = beBrutto->betragEingabeForm();
    if (!f)
        return;
    const TWaehrungDaten* inland = mandantInland ? mandantInland->Waehrung_Inland() : nullptr;
    for (QLabel* l : {f->lbFirstLine, f->lbSecondLine}) {
        if (!l)
            continue;
        // Outside the euro area a line in another currency than the one typed reads in grey.
        const bool grau = inland && !inland->EU_Waehrung && l->text().trimmed() != beBrutto->waehrung().trimmed();
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, grau ? QColor(128, 128, 128) : QColor(Qt::black));
        l->setPalette(p);
    }
}

void TfmBuchenD::ZahlungsbedingungenAbfragen(bool kurz)
{
    if (!ZahlbedAbfragen || !KontoEinstellungenMoeglich())
        return;
    TBuchenHlpZeile& hlp = GegenkontenVerknuepfen();
    const bool sollMuss = hlp.GetSoll()->KontoBewegung() && hlp.GetSoll()->MustShowKontoEinst();
    const bool habenMuss = hlp.GetHaben()->KontoBewegung() && hlp.GetHaben()->MustShowKontoEinst();
    if (sollMuss || habenMuss) {
        KontoEinstellungenZeigen(true, true, false, sollMuss);
        return;
    }
    if (kurz || !fBelegart || fBelegart->LOP_Bearbeitung_Nr() == opAusgleich)
        return;
    const auto immerAbfragen = [](int32_t zbID) {
        const auto zb = StammLiesID<TBaseZahlungsbedingung>(zbID);
        return zb && bool(zb->fImmer_Abfragen);
    };
    for (bool soll : {true, false}) {
        QLineEdit* ed = soll ? edSoll : edHaben;
        if (!SeiteNimmtTeil(ed))
            continue;
        const auto k = KontoZu(ed);
        if (!k)
            continue;
        if (k->LKontoart_Nr() == kaLieferantenkonto) {
            TBaseLieferant l;
            l.GetPB()->SetStatusFilter({4, 9});
            l.SetKeyAdresseID(k->fLieferant_Adresse_ID);
            l.GetPB()->Curr();
            if (l.GetPB()->status() != 0)
                continue;
            if (immerAbfragen(l.fZahlungsbed_ID)) {
                KontoEinstellungenZeigen(true, false, false, soll);
                return;
            }
            if (l.fZahlungsref_Abfragen) {
                KontoEinstellungenZeigen(true, false, true, soll);
                return;
            }
        } else if (k->LKontoart_Nr() == kaKundenkonto) {
            TBaseKunde ku;
            ku.GetPB()->SetStatusFilter({4, 9});
            ku.SetKeyAdresseID(k->fKunde_Adresse_ID);
            ku.GetPB()->Curr();
            if (ku.GetPB()->status() == 0 && immerAbfragen(ku.fZahlungsbed_ID)) {
                KontoEinstellungenZeigen(true, false, false, soll);
                return;
            }
        }
    }
}
