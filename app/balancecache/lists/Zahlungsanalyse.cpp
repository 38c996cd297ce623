#include "app/balancecache/lists/Zahlungsanalyse.h"

#include "app/balances/KontoPosten.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"

#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSTypes.h"
#include "base/utils/DivUtils.h"
#include "base/values/Validators.h"
#include "base/utils/Rtl.h"

#include <QtCore/QDate>
#include <QtCore/QScopeGuard>

#include <algorithm>
#include <cmath>

namespace {

bool ohneDatum(TDateTime d) { return d.Value() <= NullDateTime + 1.0; }

// Division that truncates towards zero, as the bucket rule counts.
int32_t div0(int32_t a, int32_t b) { return a / b; }

} // namespace

TZahlungsanalyseStatic::TZahlungsanalyseStatic()
    : BasisDatum(NullDateTime), OPDatum_Von(NullDateTime), OPDatum_Bis(NullDateTime), OPStichtag(NullDateTime)
{
}

void TZahlungsanalyseStatic::SMitSkonto(int kontoart, int regel)
{
    if (kontoart < 0 || kontoart > 1 || regel < 0 || regel > 3)
        throw ERangeError(QStringLiteral("Fehler bei Bereichsprüfung"));
    fMitSkonto[size_t(kontoart)] = regel;
}

int TZahlungsanalyseStatic::LMitSkonto(int kontoart) const
{
    if (kontoart < 0 || kontoart > 1)
        throw ERangeError(QStringLiteral("Fehler bei Bereichsprüfung"));
    return fMitSkonto[size_t(kontoart)];
}

void TZahlungsanalyseStatic::DatePruefen()
{
    if (SummeUeberTage <= 0)
        throw EValidationViolation(QStringLiteral("Summe über x Tage muss größer 0 sein!"));
    if (MaxDarunter < 0)
        throw EValidationViolation(QStringLiteral("Untere Grenze muss größer 0 sein!"));
    if (MaxDarueber < 0)
        throw EValidationViolation(QStringLiteral("Obere Grenze muss größer 0 sein!"));
    if (ohneDatum(OPDatum_Von))
        OPDatum_Von = TDateTime::EncodeDate(100, 1, 1);
    if (ohneDatum(OPDatum_Bis))
        OPDatum_Bis = TDateTime::EncodeDate(9999, 12, 31);
    if (OPDatum_Von > OPDatum_Bis)
        std::swap(OPDatum_Von, OPDatum_Bis);
}

int32_t TZahlungsanalyseStatic::RelTage(TDateTime datum) const
{
    const int32_t s = SummeUeberTage;
    int32_t b = int32_t(std::lround(datum.Value() - BasisDatum.Value()));
    b = std::min(b, MaxDarueber);
    b = std::max(b, -MaxDarunter);
    if (s != 1)
        b = b >= 1 ? b - 1 + s : b - s;
    return div0(b, s) * s;
}

QString TZahlungsanalyseStatic::VonBisText(int32_t relTage) const
{
    const int32_t s = SummeUeberTage;
    if (relTage == div0(-MaxDarunter - 1, s) * s)
        return {};
    QString t = QString::number(relTage + 1);
    if (s != 1)
        t += relTage == div0(MaxDarueber - 1, s) * s ? QStringLiteral("->") : QStringLiteral(" -> ") + QString::number(relTage + s);
    return t;
}

TDateTime TZahlungsanalyseStatic::Faelligkeit(int kontoart, const TOPTermine& op, TZAFaelligkeitsArt& art) const
{
    const int regel = LMitSkonto(kontoart);
    const auto plus = [&](int32_t tage) { return TDateTime(op.valuta.Value() + tage); };
    art = zfaNetto;
    if (regel == 3)
        return op.opDatum;
    if (regel == 2 && op.skontoTage2 != 0) {
        art = zfaSkonto2;
        return plus(op.skontoTage2);
    }
    if (regel >= 1 && op.skontoTage1 != 0) {
        art = zfaSkonto1;
        return plus(op.skontoTage1);
    }
    return plus(op.nettoTage);
}

// ---------------------------------------------------------------- forecast

Currency TZahlungsanalyseKonto::LBetragMahnstufe(int stufe) const
{
    if (stufe < 1 || stufe > 9)
        throw ERangeError(QStringLiteral("Fehler bei Bereichsprüfung"));
    return Mahnstufen[size_t(stufe - 1)];
}

Currency TZahlungsanalyseKonto::LBetragMahnsperre(int sperre) const
{
    if (sperre < 0 || sperre > 8)
        throw ERangeError(QStringLiteral("Fehler bei Bereichsprüfung"));
    return Mahnsperren[size_t(sperre)];
}

Currency TZahlungsanalyseKonto::SummeInland(bool skonto, TDateTime bisDatum, TDateTime vonDatum, const TZahlungsanalyseStatic& z) const
{
    int32_t von = z.RelTage(vonDatum), bis = z.RelTage(bisDatum);
    if (von > bis)
        std::swap(von, bis);
    Currency s;
    for (const TZahlungsanalyseItem& i : SummenListe)
        if (i.RelTage >= von && i.RelTage <= bis)
            s += skonto ? i.Skonto : i.Betrag;
    return s;
}

namespace {
const QString kNichtVerfuegbar = QStringLiteral("%1 der Zahlungsanalyse ist noch nicht verfügbar.");
Currency primaer(const TbetragRec* b) { return b ? b->LBetragPrimaer() : Currency(); }
} // namespace

TZahlungsanalyseKonto TZahlungsanalyseStatic::konto(int32_t kontoID, int kontoart)
{
    TZahlungsanalyseKonto k;
    k.Konto_ID = kontoID;
    k.KontoArt = kontoart;
    std::map<int32_t, TZahlungsanalyseItem> laeufe;
    for (int32_t id : Bilanzlisten::PostenDesKontos(kontoID)) {
        TOPHeader h;
        if (!OPLiesID(h, id))
            continue;
        const Currency offen = primaer(h.LSummeOffen());
        if (offen == Currency())
            continue;
        if (h.LRatenkonfiguration() && LMitSkonto(kontoart) != 3)
            throw EValidationViolation(kNichtVerfuegbar.arg(QStringLiteral("Die Aufteilung in Raten")));
        TOPTermine t {h.LOP_Datum(), h.LValuta(), int32_t(h.fNettotage), int32_t(h.fSkontotage_1), int32_t(h.fSkontotage_2)};
        TZAFaelligkeitsArt art = zfaNetto;
        TDateTime faellig = Faelligkeit(kontoart, t, art);
        // A credit note is due on its value date.
        if (offen < Currency())
            faellig = h.LValuta();
        TZahlungsanalyseOPItem e;
        e.OPHeader_ID = id;
        e.Datum = faellig;
        e.FaelligkeitsArt = art;
        if (art != zfaNetto && offen > Currency()) {
            const double prozent = art == zfaSkonto2 ? double(Currency(h.fSkontoprozent_2).ToDouble()) : double(Currency(h.fSkontoprozent_1).ToDouble());
            e.Skonto = RoundExtC(Currency::FromDouble(offen.ToDouble() * prozent / 100.0), 2);
        }
        e.Betrag = offen - e.Skonto;
        if (e.Skonto == Currency())
            e.FaelligkeitsArt = zfaNetto;
        e.Zahlung = -primaer(h.LSummeZahlungen());
        const int32_t rel = RelTage(faellig);
        TZahlungsanalyseItem& lauf = laeufe[rel];
        if (lauf.OPListe.empty()) {
            lauf.RelTage = rel;
            lauf.Datum = TDateTime(BasisDatum.Value() + rel);
            lauf.VonBis_Text = VonBisText(rel);
        }
        ++lauf.Anzahl_OP;
        ++k.Anzahl_OP;
        lauf.Betrag += e.Betrag;
        lauf.Skonto += e.Skonto;
        lauf.Zahlung += e.Zahlung;
        k.Betrag += e.Betrag;
        k.Skonto += e.Skonto;
        k.Zahlung += e.Zahlung;
        // Without a block the amount counts for its dunning level (0 for none); a blocked
        // item counts for its block.
        int sperre = int(h.LMahnsperre_Nr());
        if (sperre < 0 || sperre > int(msRahmenvereinbarung))
            sperre = msKeineSperre;
        if (sperre == msKeineSperre) {
            const int stufe = int(h.fMahnstufe);
            if (stufe != 0)
                k.Mahnstufen[size_t(std::clamp(stufe, 1, 9) - 1)] += e.Betrag;
        } else {
            k.Mahnsperren[size_t(sperre)] += e.Betrag;
        }
        lauf.OPListe.push_back(e);
    }
    for (auto& [rel, lauf] : laeufe)
        k.SummenListe.push_back(std::move(lauf));
    return k;
}

void TZahlungsanalyseStatic::BerechneListe()
{
    if (Zahlungsanalyse != zaVorschau)
        throw EValidationViolation(kNichtVerfuegbar.arg(Zahlungsanalyse == zaAnalyse ? QStringLiteral("Die Analyse des Zahlungsverhaltens")
                                                                                      : QStringLiteral("Die Zahlungsliste")));
    if (!NachKonten)
        throw EValidationViolation(kNichtVerfuegbar.arg(QStringLiteral("Die Summe je Kontoart")));
    if (!ohneDatum(OPStichtag))
        throw EValidationViolation(kNichtVerfuegbar.arg(QStringLiteral("Der Stichtag")));
    fKonten.clear();
    WaitStart();
    const auto warten = qScopeGuard([] { WaitStop(); });
    WaitInit(int32_t(0), int32_t(0), QStringLiteral("Berechne Daten..."));
    BeginSnapshot();
    bool fertig = false;
    const auto schnappschuss = qScopeGuard([&fertig] {
        if (!fertig)
            AbortSnapshot();
    });
    const int kontoart = FuerKunden ? 0 : 1;
    const TKontoart art = FuerKunden ? kaKundenkonto : kaLieferantenkonto;
    TBaseKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKontoart(art, QString());
    int n = 0;
    for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.LKontoart_Nr() == art; k.GetPB()->Next()) {
        if (++n % 10 == 0)
            WaitInfo(int32_t(n), k.LKtonr().trimmed());
        TZahlungsanalyseKonto e = konto(int32_t(k.fID), kontoart);
        if (!e.SummenListe.empty())
            fKonten.push_back(std::move(e));
    }
    EndSnapshot();
    fertig = true;
}
