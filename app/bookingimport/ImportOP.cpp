#include "app/bookingimport/ImportOP.h"

#include "app/settlement/OPAusgleich.h"
#include "app/settlement/OPBerechnungItem.h"
#include "app/exchange/engine/ImpExpBase.h"

#include "datamodel/posting/OPUtils.h"
#include "datamodel/records/DMandantKlKonto.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/LiesID.h"

#include "base/values/Validators.h"

#include <cmath>

namespace ImportOP {

namespace {

QString ohneAt(const QString& teil)
{
    if (teil == QLatin1String("@E_"))
        return teil;
    QString t = teil;
    return t.remove(u'@');
}

} // namespace

QString OPNummerSollTeil(const QString& nummer)
{
    const qsizetype i = nummer.indexOf(u'|');
    return ohneAt(i < 0 ? nummer : nummer.left(i));
}

QString OPNummerHabenTeil(const QString& nummer)
{
    const qsizetype i = nummer.indexOf(u'|');
    return ohneAt(i < 0 ? nummer : nummer.mid(i + 1));
}

bool NummerNachBeleg(const QString& nummer) { return nummer != QLatin1String("@E_") && nummer.contains(u'@'); }

bool NummerPasst(TOPHeader& vorhanden, const QString& nummer, bool nachBeleg)
{
    if (vorhanden.LOP_Nummer().trimmed() == nummer.trimmed())
        return true;
    if (!nachBeleg)
        return false;
    TOPBewegung* entstehung = vorhanden.LEntstehung();
    return entstehung && entstehung->LBelegnummer().trimmed() == nummer.trimmed();
}

void ZahlungsbedingungAnwenden(TOPHeader& op, const QString& code)
{
    bool ok = false;
    int32_t nr = code.trimmed().toInt(&ok);
    if (!ok)
        nr = 0;
    TBaseZahlungsbedingung zb;
    zb.GetPB()->SetStatusFilter({4, 9});
    zb.SetKeyCode(op.LKontoart_Nr() == kaKundenkonto, nr);
    zb.GetPB()->Curr();
    if (zb.GetPB()->status() != 0)
        throw Exception(op.IdText() + QStringLiteral(" Zahlungsbedingung ") + code.trimmed() + QStringLiteral(" nicht gefunden!"));
    TOPHeader::CopyZahlBedInfoFromZB(zb, op);
}

void AusgleichBuchen(TOPHeader& op, TKontoBewegung& zahlung, Currency skonto, Currency toleranz)
{
    const TbetragRec* kb = zahlung.LKonto_Betrag();
    if (!kb)
        return;
    // The payment as the item sees it: the movement's amount with its open-item sign, turned round.
    auto r = kb->CreateCopy();
    r->Multiplikation(-zahlung.LOPVorzeichen(), false);
    auto s = r->CreateCopy();
    s->SetZero();
    double kurs = 0;
    if (skonto != Currency())
        s->SchreibeBetraege(r->LWaehrungPrimaer(), nullptr, skonto, Currency(), kurs, true, zahlung.LBelegdatum());

    op.ClearCache();
    const TbetragRec* offen = op.LSummeOffen();
    // What would stay open goes to the discount when the tolerance covers it.
    const Currency rest = (offen ? offen->LBetragPrimaer() : Currency()) - r->LBetragPrimaer() - s->LBetragPrimaer();
    if (rest != Currency() && std::abs(rest.Raw()) <= std::abs(toleranz.Raw())) {
        auto restBetrag = s->CreateCopy();
        restBetrag->SetZero();
        kurs = 0;
        restBetrag->SchreibeBetraege(r->LWaehrungPrimaer(), nullptr, rest, Currency(), kurs, true, zahlung.LBelegdatum());
        s->Addition(restBetrag.get());
    }

    TOPZusammenfuehrung opz;
    opz.SZahlungsKB(&zahlung);
    TOPBerechnungItem* e = opz.AddNeuenOP(&op);
    e->SNeuerOP(false);
    opz.SGesamtBetrag(r.get());
    e->SZahlbetrag(r.get());
    e->SSkontoBetrag(s.get());
    e->SInZahlungsvorschlag(true);
    opz.ErstelleBuchungen(false, false);
    op.ClearCache();
}

namespace {

bool gegeben(const QString& v) { return !v.trimmed().isEmpty() && v != QLatin1String("@E_"); }

// The stored item of the account, project number, number and date, searched forwards from the
// number; with nachBeleg every item of the account is looked at.
bool suchen(TOPHeader& op, int32_t konto, const QString& projekt, const QString& nummer, TDateTime datum, bool nachBeleg)
{
    TOPHeader s;
    s.GetPB()->SetStatusFilter({4, 9});
    s.SetKeyKontoIDProjektnummerOPNummerOPDatum(konto, projekt, nachBeleg ? QString() : nummer, nachBeleg ? TDateTime() : datum);
    for (s.GetPB()->Get(9); s.GetPB()->status() == 0 && s.fKonto_ID == konto && s.LProjektnummer().trimmed() == projekt.trimmed();
         s.GetPB()->Next()) {
        if (NummerPasst(s, nummer, nachBeleg) && std::floor(double(s.LOP_Datum())) == std::floor(double(datum))) {
            s.AssignTo(&op);
            return true;
        }
        if (!nachBeleg && s.LOP_Nummer().trimmed() != nummer.trimmed())
            break;
    }
    return false;
}

} // namespace

int32_t OffenenPostenBuchen(TKontoBewegung& m, const TOPImportVorlage& v, const QString& headerText,
                            const std::function<void(int, const QString&)>& melden)
{
    TKonto* konto = m.LKonto();
    if (!konto || !konto->LmitOP())
        return 0;
    TBaseJournalHeader jh;
    const bool mitKopf = LiesID(jh, m.fJouHead_ID);
    TBaseBelegart art;
    const bool mitArt = mitKopf && LiesID(art, jh.fBelegart_ID);
    const TOPBearbeitung bearbeitung = mitArt ? art.LOP_Bearbeitung_Nr() : opBildung;
    const bool ausgleich = bearbeitung == opAusgleich;

    // Number and date of the side.
    const bool nachBeleg = NummerNachBeleg(v.OPNummer);
    QString nummer = m.fSollbuchung ? OPNummerSollTeil(v.OPNummer) : OPNummerHabenTeil(v.OPNummer);
    if (!gegeben(nummer))
        nummer = m.LBelegnummer().trimmed();
    const TDateTime seitenDatum = m.fSollbuchung ? v.SollOPDatum : v.HabenOPDatum;
    const TDateTime datum = double(seitenDatum) != 0 ? seitenDatum : m.LBelegdatum();

    TOPHeader op;
    op.Init();
    const bool gefunden = suchen(op, konto->fID, QString(), nummer, datum, nachBeleg);
    if (gefunden) {
        if (op.fWaehrung_ID != m.fWaehrung_1_ID) {
            TBaseWaehrung w;
            const QString bez = LiesID(w, op.fWaehrung_ID) ? w.LBezeichnung().trimmed() : QString();
            throw EValidationViolation(op.IdText() + QStringLiteral(" existierte bereits in der Währung ") + bez);
        }
        if (!v.SplitFortsetzung && bearbeitung != opAusgleich && !v.OhneOPWarnung) {
            const QString text = QStringLiteral("Warnung:") + op.IdText() + QStringLiteral(" existierte bereits!");
            if (melden)
                melden(6, text);
            else
                ImpExpMsg(6, text);
        }
    } else {
        op.SKonto(konto);
        op.SOP_Nummer(nummer);
        op.SOP_Datum(datum);
        op.SValuta(datum);
        op.fWaehrung_ID = m.fWaehrung_1_ID;
        if (v.KonditionenGegeben) {
            op.fNettotage = v.Nettotage;
            op.fSkontotage_1 = v.Skontotage1;
            op.fSkontotage_2 = v.Skontotage2;
            op.fSkontoprozent_1 = v.Skontoprozent1;
            op.fSkontoprozent_2 = v.Skontoprozent2;
        } else if (!gegeben(v.Zahlungsbedingung)) {
            op.InitFromStammdaten(true);
        }
        if (double(v.Valuta) != 0)
            op.SValuta(v.Valuta);
        op.GetPB()->Insert();
        if (op.GetPB()->status() != 0)
            throw Exception(headerText + QStringLiteral(": ") + op.IdText() + QStringLiteral(" konnte nicht angelegt werden!"));
    }
    if (gegeben(v.Zahlungsbedingung)) {
        ZahlungsbedingungAnwenden(op, v.Zahlungsbedingung);
        op.GetPB()->Update();
    }

    if (ausgleich && gefunden) {
        AusgleichBuchen(op, m, v.Skonto, v.Toleranz);
    } else {
        auto r = m.LKonto_Betrag()->CreateCopy();
        r->Multiplikation(m.LOPVorzeichen(), false);
        ErstelleOPBewegungenDirekt(op, &m, r.get(), nullptr, nullptr, nullptr);
    }
    // The paid state follows the open sum.
    TOPHeader neu;
    if (LiesID(neu, op.fID)) {
        neu.ClearCache();
        const bool null = neu.LSummeOffen() && neu.LSummeOffen()->LBetragPrimaer() == Currency();
        if (bool(neu.fBezahlt) != null) {
            neu.fBezahlt = null;
            neu.GetPB()->Update();
        }
    }
    return op.fID;
}

} // namespace ImportOP
