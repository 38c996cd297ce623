#include "app/consolidation/Konsolidierung.h"

#include "app/costtools/UmlageLauf.h"
#include "app/masterdata/FSachkontoD.h"
#include "app/structures/EAGliederungEx.h"
#include "app/services/HBBase.h"

#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/layouts/DFibuBase.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlDiverse.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/DMandantKlKoreMonat.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/VeltaraUtilsBank.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/DivUtils.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QDir>
#include <QtCore/QScopeGuard>

#include <algorithm>
#include <limits>
#include <array>

namespace {

constexpr int16_t StNichtGefunden = 4;
constexpr int16_t StDateiende = 9;

// Keys compare without regard to case, as the lists of the consolidation always did.
QString schluessel(const QString& s) { return s.trimmed().toUpper(); }

// A date as a sortable key part.
QString datumText(TDateTime d) { return QString::number(qint64(d.DatePart())).rightJustified(8, u'0'); }

TDateTime monatsErster(int jahr, int monat) { return TDateTime::EncodeDate(jahr, monat, 1); }
TDateTime monatsLetzter(int jahr, int monat) { return TDateTime::EncodeDate(jahr, monat, QDate(jahr, monat, 1).daysInMonth()); }

// The currency names of the open client by ID, and back.
struct TWaehrungsTabelle {
    std::map<int32_t, QString> namen;
    std::map<QString, int32_t> ids;
    void lesen()
    {
        namen.clear();
        ids.clear();
        TBaseWaehrung w;
        w.GetPB()->SetStatusFilter({StDateiende});
        for (w.GetPB()->First(); w.GetPB()->status() == 0; w.GetPB()->Next()) {
            namen[w.fID] = w.LBezeichnung().trimmed();
            ids[schluessel(w.LBezeichnung())] = w.fID;
        }
    }
    QString name(int32_t id) const
    {
        const auto it = namen.find(id);
        return it == namen.end() ? QString() : it->second;
    }
    int32_t id(const QString& name) const
    {
        const auto it = ids.find(schluessel(name));
        return it == ids.end() ? 0 : it->second;
    }
};

} // namespace

namespace Konsolidierung {

void Melden(const QString& text) { TBroadcastMessage::QuickSend(TBroadcastKlasse::Log, 7, text); }

} // namespace Konsolidierung

// One fiscal year of the consolidation client.
struct TKonsJahr {
    TDateTime von, bis;
};

// A general-ledger account as it goes into the consolidation client: a copy of the first
// client's record that had its mapped number, with its currency by name.
struct TKonsKonto {
    std::unique_ptr<TBaseSachkonto> rec;
    QString waehrung;
    QString origKtonr;
    // True exactly for accounts that no member has (the consolidation client's own ones).
    bool konsMandant = false;
    // The tax data by their codes: the tax office's country, the VAT area, the VAT percentage.
    QString hausfinanzamtNation, mwstProzentNation;
    int32_t mwstBereichCode = -1, mwstProzentCode = -1;
    // Where the first member that has the account keeps it in its basis structure: the GUID and
    // name of its group and the GUID of that group's group.
    QString gld1, gld1Bez, gld2;
};

struct TKonsMonatssaldo {
    QString ktonr, fremdwaehrung, waehrung1;
    int16_t jahr = 0, monat = 0;
    int32_t waehrungAuto = 0;
    TKonsBetrag soll, haben;
    Currency budget1, budget2;
};

struct TKonsJahressaldo {
    QString ktonr, fremdwaehrung, waehrung1, sachEBKtonr;
    TDateTime bis;
    int32_t waehrungAuto = 0, budgetaufteilung = 0, fristigkeit = 0;
    TKonsBetrag eb, soll, haben;
};

// A master record of cost accounting as it goes into the consolidation client: a copy of the
// first client's record with its key, and what names other records by their codes.
template <class D, class Zeile, class B>
Zeile zeileVon(const TTableLayout<D, Zeile, B>*);
// The stored fields of a record class.
template <class R>
using TZeile = decltype(zeileVon(static_cast<const R*>(nullptr)));

template <class R>
struct TKonsStamm {
    // The record's fields only: a record object read in a member must not outlive its database.
    TZeile<R> zeile {};
    // The unit's short name of a cost type; the mapped allocation cost type of a cost centre.
    QString bezug;
    // A later member changed the kept copy (a cost type's unit or quantity entry).
    bool geaendert = false;
};
template <class R>
using TStammListe = std::map<QString, TKonsStamm<R>>;

// A cost-accounting month balance with its cost centre, cost object, cost type (mapped) and
// profit centre by code.
struct TKonsKoreSaldo {
    TBaseKoreSaldoMonatRow row {};
    QString kst, ktr, koart, prof;
};

struct TKonsolidierungsHelper::TDaten {
    TStammListe<TBaseWaehrung> waehrungsListe;
    TStammListe<TBaseMwstBereich> mwstBereiche;
    TStammListe<TBaseMwstProzent> mwstProzente;
    // Tax offices by country and number; the client's own tax offices by country, each with the
    // number of its tax office (`bezug`) and its tax number as the members leave them.
    TStammListe<TBaseFinanzamt> finanzaemter;
    TStammListe<TBaseHausfinanzamt> hausfinanzaemter;
    TStammListe<TBaseUVADetail> uvaDetails;
    TStammListe<TBaseMengeneinheit> einheiten;
    TStammListe<TBaseKostenart> kostenarten;
    TStammListe<TBaseHierarchie> hierarchien;
    TStammListe<TBaseKostenstelle> kostenstellen;
    TStammListe<TBaseProfitcenter> profitcenter;
    TStammListe<TBaseKostentraeger> kostentraeger;
    // Keyed by year, month, profit centre, cost centre, cost object and mapped cost type.
    std::map<QString, TKonsKoreSaldo> koreSalden;
    // The basis structure of the open client: its root's ID and GUID (0 and empty without one).
    int32_t basisID = 0;
    QString basisUID;
    // The structure keys by ID and the account assignments with their accounts' mapped numbers.
    std::map<int32_t, TBaseGliederschluesselRow> gliederschluessel;
    std::vector<std::pair<TBaseSachkontoGliederungRow, QString>> sachGld;
    std::vector<std::pair<TBaseSachkontoKennzahlenRow, QString>> kennzGld;
    // The open client's mapped account numbers by G/L account ID.
    std::map<int32_t, QString> sachkontoNrNachSK;
    // The open client's cost codes by ID (cost types mapped).
    std::map<int32_t, QString> kstCode, ktrCode, koartCode, profCode;

    // Keyed by the end date.
    std::map<QString, TKonsJahr> jahre;
    // Keyed by the mapped account number.
    std::map<QString, TKonsKonto> konten;
    // Keyed by year, month, mapped number and foreign currency.
    std::map<QString, TKonsMonatssaldo> monate;
    // Keyed by the fiscal year's end, mapped number and foreign currency.
    std::map<QString, TKonsJahressaldo> jahresSalden;
    // The open member's currencies by name, with their dated rates.
    std::map<QString, TWaehrungDaten> waehrungsDaten;
    TWaehrungsTabelle waehrungen;
    // The open client's account numbers by account ID (general-ledger accounts only).
    std::map<int32_t, QString> sachkontoNr;

    bool inJahren(TDateTime d) const
    {
        return std::any_of(jahre.begin(), jahre.end(), [d](const auto& j) { return j.second.von <= d && d <= j.second.bis; });
    }
};

TKonsolidierungsHelper::TKonsolidierungsHelper() : d(std::make_unique<TDaten>())
{
    umrechnen = [this](Currency betrag, const QString& von, const QString& nach, TDateTime datum) {
        const auto q = d->waehrungsDaten.find(schluessel(von));
        const auto z = d->waehrungsDaten.find(schluessel(nach));
        if (q == d->waehrungsDaten.end() || z == d->waehrungsDaten.end())
            throw Exception(QStringLiteral("Mandant %1: die Währung %2 fehlt, die Beträge können nicht in %3 umgerechnet werden!")
                                .arg(aktMitglied ? aktMitglied->code : 0)
                                .arg(q == d->waehrungsDaten.end() ? von : nach, nach));
        // The rate of the period, not one rate for every month.
        return WaehrungUmrechnenAnkauf(betrag, &q->second, &z->second, datum);
    };
}

TKonsolidierungsHelper::~TKonsolidierungsHelper() = default;

int TKonsolidierungsHelper::AnzahlKonten() const { return int(d->konten.size()); }
int TKonsolidierungsHelper::AnzahlMonatssalden() const { return int(d->monate.size()); }
int TKonsolidierungsHelper::AnzahlJahressalden() const { return int(d->jahresSalden.size()); }
int TKonsolidierungsHelper::AnzahlKoreSalden() const { return int(d->koreSalden.size()); }
int TKonsolidierungsHelper::AnzahlKostenarten() const { return int(d->kostenarten.size()); }

QString TKonsolidierungsHelper::KostenartCode(const QString& code) const
{
    const QString c = code.trimmed();
    if (!aktMitglied)
        return c;
    const QString r = c + aktMitglied->kostenartPostfix.trimmed().toUpper();
    // A cut code would merge cost types that differ.
    if (r.size() > 12)
        throw Exception(QStringLiteral("Mandant %1: die Kostenart %2 ist mit der Erweiterung %3 länger als 12 Zeichen!")
                            .arg(aktMitglied->code)
                            .arg(c, aktMitglied->kostenartPostfix.trimmed().toUpper()));
    return r;
}

QString TKonsolidierungsHelper::KontoNummer(const QString& ktonr, const QString& konzernKtonr) const
{
    const QString n = ktonr.trimmed();
    if (!aktMitglied)
        return n;
    const QString basis = mitKonzernKtonr && !konzernKtonr.trimmed().isEmpty() ? konzernKtonr.trimmed() : n;
    // The opening-balance and P&L accounts of the members stay one account each.
    if ((!ebKonto.isEmpty() && n == ebKonto) || (!guvKonto.isEmpty() && n == guvKonto))
        return basis;
    return basis + aktMitglied->sachkontoPostfix.trimmed().toUpper();
}

TKonsBetrag TKonsolidierungsHelper::Umrechnen(const TKonsBetrag& b, TDateTime datum) const
{
    const TKonsWaehrungen& m = mitgliedWaehrungen;
    const TKonsWaehrungen& k = konsWaehrungen;
    const auto gleich = [](const QString& a, const QString& b) { return schluessel(a) == schluessel(b); };
    if (!aktMitglied || (gleich(m.primaer, k.primaer) && gleich(m.sekundaer, k.sekundaer)))
        return b;
    TKonsBetrag r = b;
    if (!gleich(m.primaer, k.primaer))
        r.buch = gleich(m.sekundaer, k.primaer) ? b.euro : RoundExtC(umrechnen(b.buch, m.primaer, k.primaer, datum), 2);
    if (!gleich(m.sekundaer, k.sekundaer) && !k.sekundaer.isEmpty())
        r.euro = gleich(m.primaer, k.sekundaer) ? b.buch : RoundExtC(umrechnen(b.buch, m.primaer, k.sekundaer, datum), 2);
    else if (k.sekundaer.isEmpty())
        r.euro = Currency();
    // Same secondary currency: the transaction part is kept in it.
    if (!gleich(m.primaer, k.primaer) && gleich(m.sekundaer, k.sekundaer) && !m.sekundaer.isEmpty())
        r.fremd = r.euro;
    return r;
}

void TKonsolidierungsHelper::waehrungenLesen(TKonsWaehrungen& w)
{
    d->waehrungen.lesen();
    d->waehrungsDaten.clear();
    for (const auto& [id, name] : d->waehrungen.namen)
        if (const std::optional<TWaehrungDaten> daten = TMandantInlandDatenbank::Waehrung(id))
            d->waehrungsDaten[schluessel(name)] = *daten;
    TBaseFirma f;
    f.GetPB()->SetStatusFilter({StDateiende});
    f.GetPB()->First();
    if (f.GetPB()->status() != 0)
        throw Exception(QStringLiteral("Firmenstamm Fehlt!"));
    w.primaer = d->waehrungen.name(f.fWaehrung_Pri_ID);
    w.sekundaer = d->waehrungen.name(f.fWaehrung_Sek_ID);
}

void TKonsolidierungsHelper::firmaLesen()
{
    TBaseFirma f;
    f.GetPB()->SetStatusFilter({StDateiende});
    f.GetPB()->First();
    if (f.GetPB()->status() != 0)
        throw Exception(QStringLiteral("Firmenstamm Fehlt!"));
    const auto nummer = [](int32_t sachkontoID) {
        if (sachkontoID == 0)
            return QString();
        TBaseSachkonto s;
        s.GetPB()->SetStatusFilter({StNichtGefunden});
        s.SetKeyID(sachkontoID);
        s.GetPB()->Curr();
        return s.GetPB()->status() == 0 ? s.LKtonr().trimmed() : QString();
    };
    if (const QString eb = nummer(f.fEB_Konto_ID); !eb.isEmpty())
        ebKonto = eb;
    if (const QString ed = nummer(f.fEuroDiv_Konto_ID); !ed.isEmpty())
        euroDiffKonto = ed;
    const QString guv = nummer(f.fGuV_Konto_ID);
    if (!guvKonto.isEmpty() && !guv.isEmpty() && guv != guvKonto && aktMitglied)
        Konsolidierung::Melden(QStringLiteral("Mandant %1 G.u.V.-Konten unterschiedlich: %2 / %3 !").arg(aktMitglied->code).arg(guvKonto, guv));
    if (!guv.isEmpty())
        guvKonto = guv;
}

void TKonsolidierungsHelper::JahreSammeln()
{
    TBaseBuchungsjahr bj;
    bj.GetPB()->SetStatusFilter({StDateiende});
    for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next()) {
        const QString key = datumText(bj.LBis_Datum());
        if (!aktMitglied) {
            d->jahre[key] = TKonsJahr {bj.LVon_Datum(), bj.LBis_Datum()};
            continue;
        }
        // A member's year that ends with one of ours but starts elsewhere is reported.
        const auto it = d->jahre.find(key);
        if (it != d->jahre.end() && it->second.von.DatePart() != bj.LVon_Datum().DatePart())
            Konsolidierung::Melden(QStringLiteral("Mandant %1 Buchungsjahr %2 - %3 unterschiedlich!")
                                       .arg(aktMitglied->code)
                                       .arg(bj.LVon_Datum().ToDate().toString(QStringLiteral("dd.MM.yyyy")),
                                            bj.LBis_Datum().ToDate().toString(QStringLiteral("dd.MM.yyyy"))));
    }
}

namespace {

// The codes of an account's tax data in the open client.
void steuerCodesLesen(const TBaseSachkonto& s, TKonsKonto& k)
{
    if (s.fHausfinanzamt_ID != 0) {
        TBaseHausfinanzamt h;
        h.GetPB()->SetStatusFilter({StNichtGefunden});
        h.SetKeyID(s.fHausfinanzamt_ID);
        h.GetPB()->Curr();
        if (h.GetPB()->status() == 0)
            k.hausfinanzamtNation = h.LNation_Code().trimmed();
    }
    if (s.fMwst_Bereich_ID != 0) {
        TBaseMwstBereich b;
        b.GetPB()->SetStatusFilter({StNichtGefunden});
        b.SetKeyID(s.fMwst_Bereich_ID);
        b.GetPB()->Curr();
        if (b.GetPB()->status() == 0)
            k.mwstBereichCode = b.fCode;
    }
    if (s.fMwst_Prozent_ID != 0) {
        TBaseMwstProzent p;
        p.GetPB()->SetStatusFilter({StNichtGefunden});
        p.SetKeyID(s.fMwst_Prozent_ID);
        p.GetPB()->Curr();
        if (p.GetPB()->status() == 0) {
            k.mwstProzentCode = p.fCode;
            k.mwstProzentNation = p.LNation_Code().trimmed();
        }
    }
}

// The same tax data in the open consolidation client; an account whose data it lacks is written
// without tax, since the record refuses a tax kind without them.
void steuerDatenSetzen(TSachkonto& s, const TKonsKonto& k)
{
    s.fHausfinanzamt_ID = s.fMwst_Bereich_ID = s.fMwst_Prozent_ID = 0;
    if (!k.hausfinanzamtNation.isEmpty()) {
        TBaseHausfinanzamt h;
        h.GetPB()->SetStatusFilter({StNichtGefunden});
        h.SetKeyNationCode(k.hausfinanzamtNation);
        h.GetPB()->Curr();
        if (h.GetPB()->status() == 0)
            s.fHausfinanzamt_ID = h.fID;
    }
    if (k.mwstBereichCode >= 0) {
        TBaseMwstBereich b;
        b.GetPB()->SetStatusFilter({StNichtGefunden});
        b.SetKeyCode(k.mwstBereichCode);
        b.GetPB()->Curr();
        if (b.GetPB()->status() == 0)
            s.fMwst_Bereich_ID = b.fID;
    }
    if (k.mwstProzentCode >= 0) {
        TBaseMwstProzent p;
        p.GetPB()->SetStatusFilter({StNichtGefunden});
        p.SetKeyCode(k.mwstProzentCode, k.mwstProzentNation);
        p.GetPB()->Curr();
        if (p.GetPB()->status() == 0)
            s.fMwst_Prozent_ID = p.fID;
    }
    const bool steuer = s.fMwst_Art_ID != -1 && s.LMwst_Art_Nr() != maKeine;
    if (steuer && (s.fHausfinanzamt_ID == 0 || s.fMwst_Bereich_ID == 0 || s.fMwst_Prozent_ID == 0)) {
        s.SMwst_Art_Nr(maKeine);
        Konsolidierung::Melden(QStringLiteral("Sachkonto %1: die Steuerdaten fehlen im Konsolidierungsmandanten, es wird ohne Steuer angelegt.")
                                   .arg(s.LKtonr().trimmed()));
    }
}

} // namespace

namespace {

bool knotenLesen(TBaseEAGliederung& g, int32_t id)
{
    if (id == 0)
        return false;
    g.GetPB()->SetStatusFilter({StNichtGefunden});
    g.SetKeyID(id);
    g.GetPB()->Curr();
    return g.GetPB()->status() == 0;
}

// The account's node in the structure with the root.
bool kontoKnoten(TBaseEAGliederung& g, int32_t rootID, int32_t kontoID)
{
    if (rootID == 0 || kontoID == 0)
        return false;
    g.GetPB()->SetStatusFilter({StNichtGefunden});
    g.SetKeyRootIDKontoID(rootID, kontoID);
    g.GetPB()->Curr();
    return g.GetPB()->status() == 0;
}

// The open client's basis structure: its root, or none.
void basisLesen(int32_t& id, QString& uid)
{
    TBaseEAGliederung g;
    g.GetPB()->SetStatusFilter({StNichtGefunden, StDateiende});
    g.SetKeyCode(gtBasis, 0, true);
    g.GetPB()->Get(9);
    const bool basis = g.GetPB()->status() == 0 && g.fIstRoot && g.LArt_Nr() == gtBasis;
    id = basis ? int32_t(g.fID) : 0;
    uid = basis ? g.LGUID().trimmed() : QString();
}

// The group of the member's account in its basis structure, for the first member that has it.
void platzMerken(TKonsKonto& k, int32_t basisID, int32_t kontoID)
{
    TBaseEAGliederung n, eltern, grosseltern;
    if (!k.gld1.isEmpty() || !kontoKnoten(n, basisID, kontoID) || !knotenLesen(eltern, n.fVorgaenger_ID))
        return;
    k.gld1 = eltern.LGUID().trimmed();
    k.gld1Bez = eltern.LBezeichnung().trimmed();
    if (knotenLesen(grosseltern, eltern.fVorgaenger_ID))
        k.gld2 = grosseltern.LGUID().trimmed();
}

// Puts the written account into the consolidation client's basis structure where the member had
// it, unless it already sits two levels below a group there.
void platzieren(const TKonsKonto& k, int32_t basisID, const QString& basisUID, int32_t kontoID)
{
    if (!((basisID != 0 && !k.gld1.isEmpty()) || !k.gld2.isEmpty()))
        return;
    TBaseEAGliederung knoten;
    const bool da = kontoKnoten(knoten, basisID, kontoID);
    if (da) {
        TBaseEAGliederung eltern, grosseltern;
        if (knotenLesen(eltern, knoten.fVorgaenger_ID) && knotenLesen(grosseltern, eltern.fVorgaenger_ID) && !grosseltern.fIstRoot)
            return;
    }
    TBaseEAGliederung ziel;
    ziel.GetPB()->SetStatusFilter({StNichtGefunden, StDateiende});
    bool gefunden = false;
    if (!k.gld1.isEmpty()) {
        ziel.SetKeyAlle_GUID(basisUID, k.gld1);
        ziel.GetPB()->Curr();
        gefunden = ziel.GetPB()->status() == 0;
    }
    if (!gefunden && !k.gld2.isEmpty()) {
        // The member's group by its name below the group above it.
        TBaseEAGliederung oben;
        oben.GetPB()->SetStatusFilter({StNichtGefunden});
        oben.SetKeyAlle_GUID(basisUID, k.gld2);
        oben.GetPB()->Curr();
        if (oben.GetPB()->status() == 0) {
            ziel.SetKeyVorgaengerIDPosIndexID(oben.fID, std::numeric_limits<int32_t>::min(), 0);
            for (ziel.GetPB()->Get(9); ziel.GetPB()->status() == 0 && ziel.fVorgaenger_ID == oben.fID; ziel.GetPB()->Next())
                if (ziel.LBezeichnung().trimmed() == k.gld1Bez) {
                    gefunden = true;
                    break;
                }
        }
    }
    if (!gefunden)
        return;
    int32_t letzte = 0;
    {
        TBaseEAGliederung kind;
        kind.GetPB()->SetStatusFilter({StNichtGefunden, StDateiende});
        kind.SetKeyVorgaengerIDPosIndexID(ziel.fID, std::numeric_limits<int32_t>::min(), 0);
        for (kind.GetPB()->Get(9); kind.GetPB()->status() == 0 && kind.fVorgaenger_ID == ziel.fID; kind.GetPB()->Next())
            if (kind.fID != knoten.fID || !da)
                letzte = std::max(letzte, int32_t(kind.fPosIndex));
    }
    TBaseEAGliederung root;
    const bool mitRoot = knotenLesen(root, ziel.fRoot_ID != 0 ? int32_t(ziel.fRoot_ID) : int32_t(ziel.fID));
    if (!da) {
        knoten.Init();
        knoten.SGUID(NeueEAGldGUID());
        knoten.fArt_ID = mitRoot ? root.fArt_ID : ziel.fArt_ID;
        knoten.fIstDaten = true;
        knoten.fIstEnduser = true;
        knoten.SRoot_Base_GUID(ziel.LRoot_Base_GUID());
    }
    const int32_t pos = letzte + 1;
    knoten.fPosIndex = pos;
    knoten.fRoot_ID = mitRoot ? int32_t(root.fID) : int32_t(ziel.fRoot_ID);
    knoten.fVorgaenger_ID = ziel.fID;
    knoten.fKonto_ID = kontoID;
    knoten.SLinearSort(ziel.LLinearSort().trimmed() + EAGldSortCode(pos));
    if (da)
        knoten.GetPB()->Update();
    else
        knoten.GetPB()->Insert();
}

} // namespace

void TKonsolidierungsHelper::KontenSammeln()
{
    d->sachkontoNr.clear();
    d->sachkontoNrNachSK.clear();
    TSachkonto s;
    s.GetPB()->SetStatusFilter({StDateiende});
    const int32_t anzahl = s.GetPB()->GetRecCount();
    WaitIndicator().Init(0, anzahl, QStringLiteral("Sachkonten"));
    int32_t pos = 0;
    // The account row of each general-ledger account, read here and not from the process-wide
    // cache, which belongs to the client the program has open.
    std::map<int32_t, int32_t> kontoZuSachkonto;
    {
        TBaseKonto k;
        k.GetPB()->SetStatusFilter({StDateiende});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            if (k.LKontoart_Nr() == kaSachkonto && k.fSachkonto_ID != 0)
                kontoZuSachkonto[k.fSachkonto_ID] = k.fID;
    }
    for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next()) {
        WaitIndicator().InfoLazy(QStringLiteral("Sachkonten"), ++pos);
        // The group account of the group-wide chart, with its name.
        TBaseKonzernSachkonto g;
        bool mitKonzern = false;
        if (s.fKonzSachkonto_ID != 0) {
            g.GetPB()->SetStatusFilter({StNichtGefunden});
            g.SetKeyID(s.fKonzSachkonto_ID);
            g.GetPB()->Curr();
            mitKonzern = g.GetPB()->status() == 0;
        }
        const QString konzern = mitKonzern ? g.LKtonr().trimmed() : s.LKonzern_Ktonr().trimmed();
        const QString nr = KontoNummer(s.LKtonr(), konzern);
        const QString key = schluessel(nr);
        d->sachkontoNrNachSK[s.fID] = nr;
        const auto kz = kontoZuSachkonto.find(s.fID);
        const int32_t kontoID = kz == kontoZuSachkonto.end() ? 0 : kz->second;
        if (kontoID != 0)
            d->sachkontoNr[kontoID] = nr;
        auto it = d->konten.find(key);
        const bool konzernName = aktMitglied && mitKonzernKtonr && !konzern.isEmpty();
        QString bezeichnung = s.LBezeichnung().trimmed(), matchcode = s.LMatchcode().trimmed();
        if (konzernName && mitKonzern) {
            bezeichnung = g.LBezeichnung().trimmed();
            matchcode = g.LMatchcode().trimmed();
        }
        const bool erweitern = aktMitglied && aktMitglied->sachkontoBezErweiten && !aktMitglied->sachkontoPostfix.trimmed().isEmpty();
        if (it == d->konten.end()) {
            TKonsKonto k;
            k.rec = std::make_unique<TBaseSachkonto>();
            k.rec->Assign(&s);
            k.rec->SKtonr(nr);
            k.rec->SBezeichnung(erweitern ? bezeichnung + u' ' + aktMitglied->sachkontoPostfix.trimmed() : bezeichnung);
            k.rec->SMatchcode(matchcode);
            k.rec->fKonzSachkonto_ID = 0;
            k.rec->SKonzern_Ktonr(QString());
            k.rec->SEAGliederungWieKtonr(QString());
            k.waehrung = d->waehrungen.name(s.fWaehrung_1_ID);
            steuerCodesLesen(s, k);
            k.origKtonr = s.LKtonr().trimmed();
            k.konsMandant = !aktMitglied;
            if (aktMitglied)
                platzMerken(k, d->basisID, kontoID);
            d->konten.emplace(key, std::move(k));
            continue;
        }
        TKonsKonto& k = it->second;
        if (aktMitglied) {
            platzMerken(k, d->basisID, kontoID);
            k.konsMandant = false;
            if (mitSachkontoCleanUP) {
                k.rec->SBezeichnung(erweitern ? bezeichnung + u' ' + aktMitglied->sachkontoPostfix.trimmed() : bezeichnung);
                k.rec->SMatchcode(matchcode);
            }
            if (k.rec->fArt_ID != s.fArt_ID)
                Konsolidierung::Melden(QStringLiteral("Mandant %1 Sachkonto %2 Art (GuV/Bilanzkonto) unterschiedlich!")
                                           .arg(aktMitglied->code)
                                           .arg(s.LKtonr().trimmed()));
        }
        k.rec->SEAGliederungWieKtonr(QString());
    }
}

void TKonsolidierungsHelper::SaldenSammeln()
{
    if (!aktMitglied)
        return;
    const auto betrag = [](const TCurrencyField& b, const TCurrencyField& e, const TCurrencyField& f) {
        return TKonsBetrag {Currency(b), Currency(e), Currency(f)};
    };
    // The foreign currency of a converted amount: none when it is the consolidation's own.
    const auto fremd = [this](int32_t id) {
        const QString n = d->waehrungen.name(id);
        return schluessel(n) == schluessel(konsWaehrungen.primaer) ? QString() : n;
    };
    {
        TBaseSaldoMonat m;
        m.GetPB()->SetStatusFilter({StDateiende});
        const int32_t anzahl = m.GetPB()->GetRecCount();
        WaitIndicator().Init(0, anzahl, QStringLiteral("Saldo-Monate"));
        int32_t pos = 0;
        for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next()) {
            WaitIndicator().InfoLazy(QStringLiteral("Saldo-Monate"), ++pos);
            const auto nr = d->sachkontoNr.find(m.fKonto_ID);
            if (nr == d->sachkontoNr.end())
                continue;
            if (!d->inJahren(monatsErster(m.fJahr, m.fMonat)) && !d->inJahren(monatsLetzter(m.fJahr, m.fMonat)))
                continue;
            const TDateTime stichtag = monatsLetzter(m.fJahr, m.fMonat);
            const QString fw = fremd(m.fFremdwaehrung_ID);
            const QString key = QStringLiteral("%1%2%3|%4")
                                    .arg(m.fJahr, 4, 10, QLatin1Char('0'))
                                    .arg(m.fMonat, 2, 10, QLatin1Char('0'))
                                    .arg(schluessel(nr->second), schluessel(fw));
            const TKonsBetrag soll = Umrechnen(betrag(m.fSoll_Umsatz, m.fSoll_Umsatz_Euro, m.fSoll_Umsatz_Fremd), stichtag);
            const TKonsBetrag haben = Umrechnen(betrag(m.fHaben_Umsatz, m.fHaben_Umsatz_Euro, m.fHaben_Umsatz_Fremd), stichtag);
            const TKonsBetrag budget = Umrechnen(TKonsBetrag {Currency(m.fBudget_1), Currency(m.fBudget_2), Currency()}, stichtag);
            auto it = d->monate.find(key);
            if (it == d->monate.end()) {
                TKonsMonatssaldo s;
                s.ktonr = nr->second;
                s.jahr = m.fJahr;
                s.monat = m.fMonat;
                s.fremdwaehrung = fw;
                s.waehrung1 = d->waehrungen.name(m.fWaehrung_1_ID);
                s.waehrungAuto = m.fWaehrung_Auto_ID;
                it = d->monate.emplace(key, std::move(s)).first;
            }
            it->second.soll += soll;
            it->second.haben += haben;
            it->second.budget1 = it->second.budget1 + budget.buch;
            it->second.budget2 = it->second.budget2 + budget.euro;
        }
    }
    std::map<int32_t, TDateTime> jahresEnde;
    {
        TBaseBuchungsjahr bj;
        bj.GetPB()->SetStatusFilter({StDateiende});
        for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next())
            jahresEnde[bj.fID] = bj.LBis_Datum();
    }
    TBaseSaldoJahr j;
    j.GetPB()->SetStatusFilter({StDateiende});
    const int32_t anzahl = j.GetPB()->GetRecCount();
    WaitIndicator().Init(0, anzahl, QStringLiteral("Saldojahre"));
    int32_t pos = 0;
    for (j.GetPB()->First(); j.GetPB()->status() == 0; j.GetPB()->Next()) {
        WaitIndicator().InfoLazy(QStringLiteral("Saldojahre"), ++pos);
        const auto nr = d->sachkontoNr.find(j.fKonto_ID);
        const auto ende = jahresEnde.find(j.fBuchungsjahr_ID);
        if (nr == d->sachkontoNr.end() || ende == jahresEnde.end() || !d->inJahren(ende->second))
            continue;
        const QString fw = fremd(j.fFremdwaehrung_ID);
        const QString key = datumText(ende->second) + schluessel(nr->second) + u'|' + schluessel(fw);
        auto it = d->jahresSalden.find(key);
        if (it == d->jahresSalden.end()) {
            TKonsJahressaldo s;
            s.ktonr = nr->second;
            s.bis = ende->second;
            s.fremdwaehrung = fw;
            s.waehrung1 = d->waehrungen.name(j.fWaehrung_1_ID);
            s.waehrungAuto = j.fWaehrung_Auto_ID;
            s.budgetaufteilung = j.fBudgetaufteilung_ID;
            s.fristigkeit = j.fFristigkeit_ID;
            if (j.fSach_EBKonto_ID != 0)
                if (const auto eb = d->sachkontoNr.find(j.fSach_EBKonto_ID); eb != d->sachkontoNr.end())
                    s.sachEBKtonr = eb->second;
            it = d->jahresSalden.emplace(key, std::move(s)).first;
        }
        it->second.eb += Umrechnen(betrag(j.fEB, j.fEB_Euro, j.fEB_Fremd), ende->second);
        it->second.soll += Umrechnen(betrag(j.fSoll_Umsatz, j.fSoll_Umsatz_Euro, j.fSoll_Umsatz_Fremd), ende->second);
        it->second.haben += Umrechnen(betrag(j.fHaben_Umsatz, j.fHaben_Umsatz_Euro, j.fHaben_Umsatz_Fremd), ende->second);
    }
}

namespace {

using TKoreRow = TBaseKoreSaldoMonatRow;
// The ten amounts of a cost balance, each in the primary and the secondary currency.
constexpr std::array<std::pair<TCurrencyField TKoreRow::*, TCurrencyField TKoreRow::*>, 10> koreBetraege {{
    {&TKoreRow::fSaldo_HF_1, &TKoreRow::fSaldo_HF_2},
    {&TKoreRow::fSaldo_BF_1, &TKoreRow::fSaldo_BF_2},
    {&TKoreRow::fSaldo_UF_1, &TKoreRow::fSaldo_UF_2},
    {&TKoreRow::fSaldo_WF_1, &TKoreRow::fSaldo_WF_2},
    {&TKoreRow::fSaldo_HV_1, &TKoreRow::fSaldo_HV_2},
    {&TKoreRow::fSaldo_BV_1, &TKoreRow::fSaldo_BV_2},
    {&TKoreRow::fSaldo_UV_1, &TKoreRow::fSaldo_UV_2},
    {&TKoreRow::fSaldo_WV_1, &TKoreRow::fSaldo_WV_2},
    {&TKoreRow::fBudget_1, &TKoreRow::fBudget_2},
    {&TKoreRow::fBudget_W_1, &TKoreRow::fBudget_W_2},
}};
// Its quantities, which are added up as they are.
constexpr std::array<TCurrencyField TKoreRow::*, 10> koreMengen {
    &TKoreRow::fMenge_HF, &TKoreRow::fMenge_BF, &TKoreRow::fMenge_UF, &TKoreRow::fMenge_WF, &TKoreRow::fMenge_HV,
    &TKoreRow::fMenge_BV, &TKoreRow::fMenge_UV, &TKoreRow::fMenge_WV, &TKoreRow::fMenge_Budget, &TKoreRow::fMenge_Budget_W,
};

template <class R, class F>
void alleLesen(const QString& text, F&& f)
{
    R r;
    r.GetPB()->SetStatusFilter({StDateiende});
    const int32_t anzahl = r.GetPB()->GetRecCount();
    WaitIndicator().Init(0, anzahl, text);
    int32_t pos = 0;
    for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next()) {
        WaitIndicator().InfoLazy(text, ++pos);
        f(r);
    }
}

// Keeps a copy of the first record of a key; answers the kept entry and whether it is new.
template <class R>
std::pair<TKonsStamm<R>*, bool> merken(TStammListe<R>& liste, const QString& key, R& r)
{
    auto [it, neu] = liste.try_emplace(schluessel(key));
    if (neu)
        it->second.zeile = static_cast<const TZeile<R>&>(r);
    return {&it->second, neu};
}

QString nachID(const std::map<int32_t, QString>& codes, int32_t id)
{
    const auto it = codes.find(id);
    return id == 0 || it == codes.end() ? QString() : it->second;
}

} // namespace

void TKonsolidierungsHelper::KoreStammSammeln()
{
    d->kstCode.clear();
    d->ktrCode.clear();
    d->koartCode.clear();
    d->profCode.clear();
    std::map<int32_t, QString> einheitKurz;
    alleLesen<TBaseMengeneinheit>(QStringLiteral("Mengeneinheit"), [&](TBaseMengeneinheit& r) {
        const QString kurz = r.LKurzbezeichnung().trimmed();
        einheitKurz[r.fID] = kurz;
        if (!kurz.isEmpty())
            merken(d->einheiten, kurz, r);
    });
    const QString postfix = aktMitglied ? aktMitglied->kostenartPostfix.trimmed() : QString();
    const bool erweitern = aktMitglied && aktMitglied->kostenartBezErweiten && !postfix.isEmpty();
    alleLesen<TBaseKostenart>(QStringLiteral("Kostenarten"), [&](TBaseKostenart& r) {
        const QString code = KostenartCode(r.LCode());
        d->koartCode[r.fID] = code;
        const QString einheit = nachID(einheitKurz, r.fMengeneinheit_ID);
        auto [k, neu] = merken(d->kostenarten, code, r);
        if (neu) {
            TBaseKostenart kopie;
            static_cast<TZeile<TBaseKostenart>&>(kopie) = k->zeile;
            kopie.SCode(code);
            if (erweitern)
                kopie.SBezeichnung(r.LBezeichnung().trimmed() + u' ' + postfix);
            k->zeile = static_cast<const TZeile<TBaseKostenart>&>(kopie);
            k->bezug = einheit;
            return;
        }
        // A later client completes the unit and the quantity entry of the kept cost type.
        if (k->bezug.isEmpty() && !einheit.isEmpty()) {
            k->bezug = einheit;
            k->geaendert = true;
        }
        if (r.fMengeneingabe && !k->zeile.fMengeneingabe) {
            k->zeile.fMengeneingabe = true;
            k->geaendert = true;
        }
    });
    alleLesen<TBaseHierarchie>(QStringLiteral("Hierarchie"), [&](TBaseHierarchie& r) { merken(d->hierarchien, QString::number(r.fCode), r); });
    alleLesen<TBaseKostenstelle>(QStringLiteral("Kostenstellen"), [&](TBaseKostenstelle& r) {
        const QString code = r.LCode().trimmed();
        d->kstCode[r.fID] = code;
        auto [k, neu] = merken(d->kostenstellen, code, r);
        if (neu)
            k->bezug = nachID(d->koartCode, r.fUmlageKoart_ID);
    });
    alleLesen<TBaseProfitcenter>(QStringLiteral("Profitcenter"), [&](TBaseProfitcenter& r) {
        d->profCode[r.fID] = r.LCode().trimmed();
        merken(d->profitcenter, r.LCode().trimmed(), r);
    });
    alleLesen<TBaseKostentraeger>(QStringLiteral("Kostenträger"), [&](TBaseKostentraeger& r) {
        d->ktrCode[r.fID] = r.LCode().trimmed();
        merken(d->kostentraeger, r.LCode().trimmed(), r);
    });
}

void TKonsolidierungsHelper::SteuerStammSammeln()
{
    alleLesen<TBaseWaehrung>(QStringLiteral("Währungen"), [&](TBaseWaehrung& r) {
        if (!r.LBezeichnung().trimmed().isEmpty())
            merken(d->waehrungsListe, r.LBezeichnung().trimmed(), r);
    });
    alleLesen<TBaseHausfinanzamt>(QStringLiteral("Hausfinanzamt"), [&](TBaseHausfinanzamt& r) {
        const QString land = r.LNation_Code().trimmed();
        auto [k, neu] = merken(d->hausfinanzaemter, land, r);
        if (r.fFinanzamt_ID == 0)
            return;
        TBaseFinanzamt fa;
        fa.GetPB()->SetStatusFilter({StNichtGefunden});
        fa.SetKeyID(r.fFinanzamt_ID);
        fa.GetPB()->Curr();
        if (fa.GetPB()->status() != 0)
            return;
        // The last client whose office names a tax office gives it and its tax number.
        k->bezug = fa.LFA_Nummer().trimmed();
        std::copy(std::begin(r.fSteuernummer), std::end(r.fSteuernummer), std::begin(k->zeile.fSteuernummer));
        k->geaendert = k->geaendert || aktMitglied != nullptr;
        merken(d->finanzaemter, fa.LNation_Code().trimmed() + u'|' + fa.LFA_Nummer().trimmed(), fa);
    });
    alleLesen<TBaseMwstBereich>(QStringLiteral("Mwst-Bereich"), [&](TBaseMwstBereich& r) { merken(d->mwstBereiche, QString::number(r.fCode), r); });
    // Keyed as their index is: a code may stand for both VAT kinds of a country.
    alleLesen<TBaseUVADetail>(QStringLiteral("Uva-Detail"), [&](TBaseUVADetail& r) {
        merken(d->uvaDetails, r.LNation_Code().trimmed() + u'|' + QString::number(r.fMwst_Art_ID) + u'|' + QString::number(r.fCode), r);
    });
    alleLesen<TBaseMwstProzent>(QStringLiteral("Mwst-Prozent"), [&](TBaseMwstProzent& r) {
        merken(d->mwstProzente, r.LNation_Code().trimmed() + u'|' + QString::number(r.fCode), r);
    });
}

void TKonsolidierungsHelper::GliederungSammeln()
{
    if (!aktMitglied || !mitGliederung)
        return;
    // Each list from the first member whose table has records.
    if (d->gliederschluessel.empty())
        alleLesen<TBaseGliederschluessel>(QStringLiteral("Gliederschlüssel"), [&](TBaseGliederschluessel& r) {
            if (const TGliederkopfart art = r.LArt_Nr(); art == gkBilanz || art == gkGuV || art == gkKennzahlen)
                d->gliederschluessel[r.fID] = static_cast<const TBaseGliederschluesselRow&>(r);
        });
    if (d->sachGld.empty())
        alleLesen<TBaseSachkontoGliederung>(QStringLiteral("Gliederschlüssel Sachkontozuordnungen"), [&](TBaseSachkontoGliederung& r) {
            d->sachGld.emplace_back(static_cast<const TBaseSachkontoGliederungRow&>(r), nachID(d->sachkontoNrNachSK, r.fSachkonto_ID));
        });
    if (d->kennzGld.empty())
        alleLesen<TBaseSachkontoKennzahlen>(QStringLiteral("Gliederschlüssel Sachkontozuordnungen"), [&](TBaseSachkontoKennzahlen& r) {
            d->kennzGld.emplace_back(static_cast<const TBaseSachkontoKennzahlenRow&>(r), nachID(d->sachkontoNrNachSK, r.fSachkonto_ID));
        });
}

void TKonsolidierungsHelper::KoreSaldenSammeln()
{
    if (!aktMitglied || !mitKore)
        return;
    alleLesen<TBaseKoreSaldoMonat>(QStringLiteral("KoreSaldoMonate"), [&](TBaseKoreSaldoMonat& m) {
        if (m.fMonat < 1 || m.fMonat > 12)
            return;
        if (!d->inJahren(monatsErster(m.fJahr, m.fMonat)) && !d->inJahren(monatsLetzter(m.fJahr, m.fMonat)))
            return;
        const QString kst = nachID(d->kstCode, m.fKst_ID), ktr = nachID(d->ktrCode, m.fKtr_ID),
                      koart = nachID(d->koartCode, m.fKoart_ID), prof = nachID(d->profCode, m.fProfitcenter_ID);
        const QString key = QStringLiteral("%1%2|%3|%4|%5|%6")
                                .arg(m.fJahr, 4, 10, QLatin1Char('0'))
                                .arg(m.fMonat, 2, 10, QLatin1Char('0'))
                                .arg(schluessel(prof), schluessel(kst), schluessel(ktr), schluessel(koart));
        auto [it, neu] = d->koreSalden.try_emplace(key);
        TKonsKoreSaldo& s = it->second;
        if (neu) {
            s.row.fJahr = m.fJahr;
            s.row.fMonat = m.fMonat;
            s.row.fBudgetaufteilung_ID = m.fBudgetaufteilung_ID;
            s.kst = kst;
            s.ktr = ktr;
            s.koart = koart;
            s.prof = prof;
        }
        // Converted at the rates of the month, as the G/L balances are.
        const TDateTime stichtag = monatsLetzter(m.fJahr, m.fMonat);
        for (const auto& [p1, p2] : koreBetraege) {
            const TKonsBetrag b = Umrechnen(TKonsBetrag {Currency(m.*p1), Currency(m.*p2), Currency()}, stichtag);
            s.row.*p1 = Currency(s.row.*p1) + b.buch;
            s.row.*p2 = Currency(s.row.*p2) + b.euro;
        }
        for (const auto q : koreMengen)
            s.row.*q = Currency(s.row.*q) + Currency(m.*q);
    });
}

std::vector<TKonsMitglied> TKonsolidierungsHelper::MitgliederLesen()
{
    std::vector<TKonsMitglied> r;
    TBaseKonsolidierung k;
    k.GetPB()->SetStatusFilter({StDateiende});
    for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next()) {
        DFibuBase::TBaseMandant m;
        m.GetPB()->SetStatusFilter({StNichtGefunden});
        m.SetKeyCode(k.fMandant_Code);
        m.GetPB()->Curr();
        if (m.GetPB()->status() != 0) {
            Konsolidierung::Melden(QStringLiteral("Mandant %1 nicht gefunden!").arg(k.fMandant_Code));
            continue;
        }
        TKonsMitglied g;
        g.code = k.fMandant_Code;
        g.sachkontoPostfix = k.LSachkontoPostfix().trimmed();
        g.kostenartPostfix = k.LKostenartPostfix().trimmed();
        g.sachkontoBezErweiten = k.fSachkontoBezErweiten;
        g.kostenartBezErweiten = k.fKostenartBezErweiten;
        g.matchcode = m.LMatchcode().trimmed();
        QString ordner = m.LOrdner().trimmed();
        ordner.replace(u'\\', u'/');
        const QString basis = systemInfo ? systemInfo->MandantBasisOrdner() : QString();
        g.ordner = QDir::cleanPath(QDir(basis).absoluteFilePath(ordner)) + u'/';
        r.push_back(std::move(g));
    }
    return r;
}

namespace {

// The logged-in user may open the client: administrators always, others unless a client right
// row refuses it (the rule of the log-in).
void rechtPruefen(const TKonsMitglied& m)
{
    TSBenutzer* u = FibuInfo ? FibuInfo->SBenutzer() : nullptr;
    if (!u)
        throw Exception(QStringLiteral("Kein Benutzer angemeldet: die Konsolidierung wird nicht ausgeführt."));
    if (u->fAdministrator)
        return;
    DFibuKl::TMandantenrecht r;
    r.SetKeySBenutzerIDMandantCode(u->fID, m.code);
    r.GetPB()->SetStatusFilter({StNichtGefunden});
    r.GetPB()->Get(5);
    if (r.GetPB()->status() == 0 && !r.fBerechtigt)
        throw Exception(QStringLiteral("Benutzer '%1' ist nicht berechtigt auf Mandant '%2 %3' zuzugreifen!")
                            .arg(u->DSystemBase::TBaseSBenutzer::LAnmeldename())
                            .arg(m.code)
                            .arg(m.matchcode));
}

// The consolidation client has accounting postings of its own.
bool hatFibuBuchungen()
{
    TBaseJournalHeader h;
    h.GetPB()->SetStatusFilter({StNichtGefunden, StDateiende});
    h.SetKeyJournalartBelegdatum(jaFibu, TDateTime());
    h.GetPB()->Get(9);
    return h.GetPB()->status() == 0 && h.LJournalart_Nr() == jaFibu;
}

template <class R>
std::vector<int32_t> alleIDs()
{
    std::vector<int32_t> ids;
    R r;
    r.GetPB()->SetStatusFilter({StNichtGefunden, StDateiende});
    for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
        ids.push_back(int32_t(r.fID));
    return ids;
}

template <class R>
void alleLoeschen(const QString& text)
{
    const std::vector<int32_t> ids = alleIDs<R>();
    WaitIndicator().Init(0, int64_t(ids.size()), text);
    int64_t n = 0;
    R r;
    r.GetPB()->SetStatusFilter({StNichtGefunden});
    for (const int32_t id : ids) {
        WaitIndicator().InfoLazy(text, ++n);
        r.SetKeyID(id);
        r.GetPB()->Curr();
        if (r.GetPB()->status() == 0)
            r.GetPB()->Remove();
    }
}

// Every movement of the open client added to its balances again.
template <class R>
void alleDazu(const QString& text)
{
    const std::vector<int32_t> ids = alleIDs<R>();
    WaitIndicator().Init(0, int64_t(ids.size()), text);
    int64_t pos = 0;
    R b;
    b.GetPB()->SetStatusFilter({StNichtGefunden});
    for (const int32_t id : ids) {
        WaitIndicator().InfoLazy(text, ++pos);
        b.SetKeyID(id);
        b.GetPB()->Curr();
        if (b.GetPB()->status() == 0)
            b.ChangeSaldo(true);
    }
}

} // namespace

void TKonsolidierungsHelper::mitgliedLesen(const TKonsMitglied& m)
{
    aktMitglied = &m;
    DMandant::CloseDB();
    DFibuKl::TMandant mandant;
    mandant.GetPB()->SetStatusFilter({StNichtGefunden});
    mandant.SetKeyCode(m.code);
    mandant.GetPB()->Curr();
    if (FibuInfo && mandant.GetPB()->status() == 0)
        FibuInfo->SMandant(&mandant);
    DMandant::OpenDBNurLesen(m.ordner);
    // One consistent state of the member.
    BeginSnapshot();
    const auto ende = qScopeGuard([] { EndSnapshot(); });
    basisLesen(d->basisID, d->basisUID);
    waehrungenLesen(mitgliedWaehrungen);
    JahreSammeln();
    firmaLesen();
    SteuerStammSammeln();
    KontenSammeln();
    KoreStammSammeln();
    GliederungSammeln();
    SaldenSammeln();
    KoreSaldenSammeln();
}

void TKonsolidierungsHelper::StarteBerechnung()
{
    if (!dbMandant)
        throw Exception(QStringLiteral("Es ist kein Mandant geöffnet."));
    if (!(MandantDivEinstellung2 && MandantDivEinstellung2->LKonsolidierungBuchenErlauben()) && hatFibuBuchungen())
        throw Exception(QStringLiteral("Es dürfen keine Buchungen vorhanden sein!"));
    WaitIndicator().Init(-1, -1, QStringLiteral("Initialisiere..."));
    WaitIndicator().EnableAbort();
    const std::vector<TKonsMitglied> mitglieder = MitgliederLesen();
    // Every member is checked before any is opened.
    for (const TKonsMitglied& m : mitglieder)
        rechtPruefen(m);
    const QString konsOrdner = dbMandant->fLocation;
    std::unique_ptr<DFibuKl::TMandant> konsMandant;
    if (FibuInfo && FibuInfo->Mandant()) {
        konsMandant = std::make_unique<DFibuKl::TMandant>();
        konsMandant->Assign(FibuInfo->Mandant());
    }
    aktMitglied = nullptr;
    basisLesen(d->basisID, d->basisUID);
    waehrungenLesen(konsWaehrungen);
    SteuerStammSammeln();
    KontenSammeln();
    KoreStammSammeln();
    JahreSammeln();
    // Whatever happens while the members are read, the consolidation client is open again.
    const auto zurueck = [&] {
        aktMitglied = nullptr;
        AbortAnySnapshot();
        if (!dbMandant || dbMandant->fLocation != konsOrdner) {
            DMandant::CloseDB();
            if (FibuInfo && konsMandant)
                FibuInfo->SMandant(konsMandant.get());
            DMandant::OpenDBNurLesen(konsOrdner);
        }
    };
    try {
        for (const TKonsMitglied& m : mitglieder)
            mitgliedLesen(m);
    } catch (...) {
        zurueck();
        throw;
    }
    zurueck();
    // What the protocol shows of every run: what was read before anything is written.
    TBroadcastMessage::QuickSend(TBroadcastKlasse::Log, 5,
                                 QStringLiteral("%1 Mandanten gelesen: %2 Sachkonten, %3 Monatssalden, %4 Jahressalden, %5 Kore-Salden.")
                                     .arg(mitglieder.size())
                                     .arg(AnzahlKonten())
                                     .arg(AnzahlMonatssalden())
                                     .arg(AnzahlJahressalden())
                                     .arg(AnzahlKoreSalden()));
    // From here on the consolidation client is changed: in one transaction, so that an error
    // leaves it as it was.
    basisLesen(d->basisID, d->basisUID);
    waehrungenLesen(konsWaehrungen);
    BeginTransaction();
    try {
        SteuerStammSchreiben();
        SaldenNeuSchreiben();
        GliederungSchreiben();
        KoreNeuSchreiben();
        EndTransaction();
    } catch (const EAbort&) {
        AbortAnyTransaction();
        throw;
    } catch (const std::exception& e) {
        AbortAnyTransaction();
        throw Exception(QStringLiteral("Konsolidierung wurde abgebrochen:\r\n") + QString::fromUtf8(e.what()));
    }
}

namespace {

// A new account whose member account has another number in the consolidation client stands
// behind that account in its structures (the basis structure's place may then move to the
// member's group).
void strukturenWieVorbild(TSachkonto& neu, const QString& vorbildNr)
{
    TBaseSachkonto vorbild;
    vorbild.GetPB()->SetStatusFilter({StNichtGefunden});
    vorbild.SetKeyKontonummer(vorbildNr);
    vorbild.GetPB()->Curr();
    if (vorbild.GetPB()->status() == 0)
        TfmSachkontoD::NeuesSachkontoZuordnen(vorbild.fID, &neu);
}

} // namespace

void TKonsolidierungsHelper::SaldenNeuSchreiben()
{
    d->waehrungen.lesen();
    if (mitSachkontoCleanUP && mitKonzernKtonr)
        for (const int32_t id : alleIDs<TSachkonto>()) {
            TSachkonto s;
            s.GetPB()->SetStatusFilter({StNichtGefunden});
            s.SetKeyID(id);
            s.GetPB()->Curr();
            if (s.GetPB()->status() == 0 && (s.fKonzSachkonto_ID != 0 || !s.LKonzern_Ktonr().trimmed().isEmpty())) {
                s.fKonzSachkonto_ID = 0;
                s.SKonzern_Ktonr(QString());
                s.GetPB()->Update();
            }
        }
    // Balances may be removed and written directly only while the switch is set.
    SaldenDatenLoeschen = true;
    const auto aus = qScopeGuard([] { SaldenDatenLoeschen = false; });
    alleLoeschen<TBaseSaldoJahr>(QStringLiteral("Lösche Saldo_Jahr"));
    alleLoeschen<TBaseSaldoMonat>(QStringLiteral("Lösche Saldo_Monat"));

    // Accounts: by number; a number that names a customer or vendor ends the run.
    std::map<QString, int32_t> kontoIDs;
    WaitIndicator().Init(0, int64_t(d->konten.size()), QStringLiteral("Sachkonten speichern..."));
    int64_t pos = 0;
    for (auto& [key, k] : d->konten) {
        WaitIndicator().InfoLazy(QStringLiteral("Sachkonten speichern..."), ++pos);
        const QString nr = k.rec->LKtonr().trimmed();
        TSachkonto s;
        bool neu = false;
        s.GetPB()->SetStatusFilter({StNichtGefunden});
        s.SetKeyKontonummer(nr);
        s.GetPB()->Curr();
        if (s.GetPB()->status() != 0) {
            TBaseKonto andere;
            andere.GetPB()->SetStatusFilter({StNichtGefunden});
            andere.SetKeyKtonr(nr);
            andere.GetPB()->Curr();
            if (andere.GetPB()->status() == 0) {
                KonsError = true;
                const TKontoart art = andere.LKontoart_Nr();
                throw Exception(QStringLiteral("Es existiert bereits ein %1 mit der Kontonummer %2!")
                                    .arg(art == kaKundenkonto ? QStringLiteral("Kunde")
                                         : art == kaLieferantenkonto ? QStringLiteral("Lieferant")
                                                                     : QStringLiteral("Sachkonto"),
                                         nr));
            }
            s.Init();
            s.Assign(k.rec.get());
            s.fID = 0;
            // What names records of the member is not carried over.
            for (int32_t* ref : {&s.fUVA_Detail_DEPR_ID, &s.fAfa_AbschrSachkto_ID, &s.fAfa_AbDegSachkto_ID, &s.fAfa_IndAbschrKto_ID, &s.fOeNB_Leistungsart_ID,
                                 &s.fOeNB_Leist_Nation_ID, &s.fKonzSachkonto_ID, &s.fAfa_KalkAfaKto_ID, &s.fLieferart_ID})
                *ref = 0;
            s.fWaehrung_1_ID = d->waehrungen.id(k.waehrung);
            steuerDatenSetzen(s, k);
            s.fGeloescht = false;
            s.GetPB()->Insert();
            neu = true;
        } else if (!k.konsMandant) {
            bool anders = false;
            if (s.LBezeichnung().trimmed() != k.rec->LBezeichnung().trimmed() && !k.rec->LBezeichnung().trimmed().isEmpty()) {
                s.SBezeichnung(k.rec->LBezeichnung());
                anders = true;
            }
            if (mitSachkontoCleanUP && s.fGeloescht) {
                s.fGeloescht = false;
                anders = true;
            }
            if (anders)
                s.GetPB()->Update();
        }
        TBaseKonto konto;
        konto.GetPB()->SetStatusFilter({StNichtGefunden});
        konto.SetKeyKtonr(nr);
        konto.GetPB()->Curr();
        if (konto.GetPB()->status() != 0)
            throw Exception(QStringLiteral("Das Konto %1 konnte nicht angelegt werden!").arg(nr));
        kontoIDs[schluessel(nr)] = konto.fID;
        // Behind its model first: the basis structure holds one node per account, which the
        // placement then finds.
        if (neu && nr.compare(k.origKtonr, Qt::CaseInsensitive) != 0)
            strukturenWieVorbild(s, k.origKtonr);
        platzieren(k, d->basisID, d->basisUID, konto.fID);
    }
    const auto kontoID = [&kontoIDs](const QString& nr) {
        const auto it = kontoIDs.find(schluessel(nr));
        return it == kontoIDs.end() ? 0 : it->second;
    };

    std::map<QString, int32_t> jahrIDs;
    {
        TBaseBuchungsjahr bj;
        bj.GetPB()->SetStatusFilter({StDateiende});
        for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next())
            jahrIDs[datumText(bj.LBis_Datum())] = bj.fID;
    }
    // The fiscal year of the consolidation client that contains the date.
    const auto jahrID = [this, &jahrIDs](TDateTime datum) {
        for (const auto& [key, j] : d->jahre)
            if (j.von <= datum && datum <= j.bis) {
                const auto it = jahrIDs.find(key);
                return it == jahrIDs.end() ? 0 : it->second;
            }
        return 0;
    };

    WaitIndicator().Init(0, int64_t(d->jahresSalden.size()), QStringLiteral("Salden speichern"));
    pos = 0;
    for (const auto& [key, s] : d->jahresSalden) {
        WaitIndicator().InfoLazy(QStringLiteral("Salden speichern"), ++pos);
        TBaseSaldoJahr j;
        j.Init();
        j.fKonto_ID = kontoID(s.ktonr);
        j.fBuchungsjahr_ID = jahrID(s.bis);
        j.fWaehrung_1_ID = d->waehrungen.id(s.waehrung1);
        j.fWaehrung_Auto_ID = s.waehrungAuto;
        j.fFremdwaehrung_ID = d->waehrungen.id(s.fremdwaehrung);
        j.fBudgetaufteilung_ID = s.budgetaufteilung;
        j.fFristigkeit_ID = s.fristigkeit;
        j.fEB_Automatisch = false;
        j.fSach_EBKonto_ID = s.sachEBKtonr.isEmpty() ? 0 : kontoID(s.sachEBKtonr);
        j.fEB = s.eb.buch;
        j.fEB_Euro = s.eb.euro;
        j.fEB_Fremd = s.eb.fremd;
        j.fSoll_Umsatz = s.soll.buch;
        j.fSoll_Umsatz_Euro = s.soll.euro;
        j.fSoll_Umsatz_Fremd = s.soll.fremd;
        j.fHaben_Umsatz = s.haben.buch;
        j.fHaben_Umsatz_Euro = s.haben.euro;
        j.fHaben_Umsatz_Fremd = s.haben.fremd;
        j.GetPB()->Insert();
    }
    WaitIndicator().Init(0, int64_t(d->monate.size()), QStringLiteral("Salden speichern"));
    pos = 0;
    for (const auto& [key, s] : d->monate) {
        WaitIndicator().InfoLazy(QStringLiteral("Salden speichern"), ++pos);
        TBaseSaldoMonat m;
        m.Init();
        m.fKonto_ID = kontoID(s.ktonr);
        m.fJahr = s.jahr;
        m.fMonat = s.monat;
        m.fWaehrung_1_ID = d->waehrungen.id(s.waehrung1);
        m.fWaehrung_Auto_ID = s.waehrungAuto;
        m.fFremdwaehrung_ID = d->waehrungen.id(s.fremdwaehrung);
        m.fSoll_Umsatz = s.soll.buch;
        m.fSoll_Umsatz_Euro = s.soll.euro;
        m.fSoll_Umsatz_Fremd = s.soll.fremd;
        m.fHaben_Umsatz = s.haben.buch;
        m.fHaben_Umsatz_Euro = s.haben.euro;
        m.fHaben_Umsatz_Fremd = s.haben.fremd;
        m.fBudget_1 = s.budget1;
        m.fBudget_2 = s.budget2;
        m.GetPB()->Insert();
    }
    SaldenDatenLoeschen = false;

    // The consolidation client's own postings (transfer postings the option allows) count again.
    alleDazu<TKontoBewegung>(QStringLiteral("Buchungen"));

    // The company's opening-balance, P&L and euro-difference accounts, where such accounts exist.
    {
        TBaseFirma f;
        f.GetPB()->SetStatusFilter({StDateiende});
        f.GetPB()->First();
        if (f.GetPB()->status() == 0) {
            const auto sachkonto = [](const QString& nr, int32_t bisher) {
                if (nr.isEmpty())
                    return bisher;
                TBaseSachkonto s;
                s.GetPB()->SetStatusFilter({StNichtGefunden});
                s.SetKeyKontonummer(nr);
                s.GetPB()->Curr();
                return s.GetPB()->status() == 0 ? int32_t(s.fID) : bisher;
            };
            const int32_t eb = sachkonto(ebKonto, f.fEB_Konto_ID), guv = sachkonto(guvKonto, f.fGuV_Konto_ID),
                          ed = sachkonto(euroDiffKonto, f.fEuroDiv_Konto_ID);
            if (eb != f.fEB_Konto_ID || guv != f.fGuV_Konto_ID || ed != f.fEuroDiv_Konto_ID) {
                f.fEB_Konto_ID = eb;
                f.fGuV_Konto_ID = guv;
                f.fEuroDiv_Konto_ID = ed;
                f.GetPB()->Update();
            }
        }
    }

    // Clean-up: an account of the consolidation client that no member has goes when it has no
    // movements.
    if (mitSachkontoCleanUP)
        for (const auto& [key, k] : d->konten) {
            if (!k.konsMandant)
                continue;
            const int32_t id = kontoID(k.rec->LKtonr());
            TBaseKontoBewegung b;
            b.GetPB()->SetStatusFilter({StNichtGefunden, StDateiende});
            b.SetKeyKonto(id, TDateTime(), QString(), 0, 0);
            b.GetPB()->Get(9);
            if (b.GetPB()->status() == 0 && b.fKonto_ID == id)
                continue;
            TSachkonto s;
            s.GetPB()->SetStatusFilter({StNichtGefunden});
            s.SetKeyKontonummer(k.rec->LKtonr().trimmed());
            s.GetPB()->Curr();
            if (s.GetPB()->status() == 0)
                s.GetPB()->Remove();
        }
}

namespace {

// Writes the entries of a master list that the open client lacks; an entry a later client
// changed also updates the client's record. suchen sets the entry's key on the record, setzen
// links what the entry names by code.
template <class R, class Suchen, class Setzen>
void stammSchreiben(TStammListe<R>& liste, const QString& text, Suchen&& suchen, Setzen&& setzen)
{
    WaitIndicator().Init(0, int64_t(liste.size()), text);
    int64_t pos = 0;
    for (auto& [key, e] : liste) {
        WaitIndicator().InfoLazy(text, ++pos);
        R eintrag, r;
        static_cast<TZeile<R>&>(eintrag) = e.zeile;
        r.GetPB()->SetStatusFilter({StNichtGefunden});
        suchen(r, eintrag);
        r.GetPB()->Curr();
        if (r.GetPB()->status() == 0) {
            if (e.geaendert) {
                setzen(r, e, false);
                r.GetPB()->Update();
            }
            continue;
        }
        r.Init();
        static_cast<TZeile<R>&>(r) = e.zeile;
        r.fID = 0;
        setzen(r, e, true);
        r.GetPB()->Insert();
    }
}

// The ID of the record with the code in the open client; 0 for an empty code or none.
template <class R, class K>
int32_t idVon(const K& code)
{
    if constexpr (std::is_same_v<K, QString>)
        if (code.trimmed().isEmpty())
            return 0;
    R r;
    r.GetPB()->SetStatusFilter({StNichtGefunden});
    r.SetKeyCode(code);
    r.GetPB()->Curr();
    return r.GetPB()->status() == 0 ? int32_t(r.fID) : 0;
}

// The open client's records by code.
template <class R>
std::map<QString, int32_t> idsNachCode()
{
    std::map<QString, int32_t> r;
    R rec;
    rec.GetPB()->SetStatusFilter({StDateiende});
    for (rec.GetPB()->First(); rec.GetPB()->status() == 0; rec.GetPB()->Next())
        r[schluessel(rec.LCode())] = rec.fID;
    return r;
}

// The record's number, or the next after the highest when another record of the open client
// (found by name, not by number) already has it.
template <class R>
int32_t freieNummer(int32_t code)
{
    if (idVon<R>(code) == 0)
        return code;
    int32_t hoechste = 0;
    R r;
    r.GetPB()->SetStatusFilter({StDateiende});
    for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
        hoechste = std::max(hoechste, int32_t(r.fCode));
    return hoechste + 1;
}

int32_t ausListe(const std::map<QString, int32_t>& ids, const QString& code)
{
    const auto it = ids.find(schluessel(code));
    return code.trimmed().isEmpty() || it == ids.end() ? 0 : it->second;
}

} // namespace

namespace {

// The ID of the country with the code in the open client; 0 for none.
int32_t nationID(const QString& code)
{
    TBaseNation n;
    n.GetPB()->SetStatusFilter({StNichtGefunden});
    n.SetKeyAlle_Nationen(code);
    n.GetPB()->Curr();
    return n.GetPB()->status() == 0 ? int32_t(n.fID) : 0;
}

// A client's own tax office new in the consolidation client: what it names of the member
// (accounts, vendor, VAT percentage, form, the adviser's country) does not exist there, and the
// member's electronic filing credentials stay with the member.
void hausfinanzamtNeu(TBaseHausfinanzamt& r)
{
    for (int32_t TBaseHausfinanzamtRow::*f :
         {&TBaseHausfinanzamtRow::fSachkonto_ID, &TBaseHausfinanzamtRow::fStVert_Nation_ID, &TBaseHausfinanzamtRow::fRueckzahlung_ID,
          &TBaseHausfinanzamtRow::fUVA_Formular_ID, &TBaseHausfinanzamtRow::fUST_Zwischenkonto_ID,
          &TBaseHausfinanzamtRow::fVST_Zwischenkonto_ID, &TBaseHausfinanzamtRow::fFuehrendMwstProz_ID,
          &TBaseHausfinanzamtRow::fKammerumlage_Kto_ID, &TBaseHausfinanzamtRow::fZVLieferant_ID,
          &TBaseHausfinanzamtRow::fSachkonto_VJ_ID, &TBaseHausfinanzamtRow::fEUOSS_Sachkonto_ID})
        r.*f = 0;
    r.SFON_Teilnehmerkenn(QString());
    r.SFON_Benutzerkennung(QString());
    r.SFON_PIN(QString());
    r.SLSE_Username(QString());
    r.SLSE_Password(QString());
}

} // namespace

void TKonsolidierungsHelper::SteuerStammSchreiben()
{
    stammSchreiben(
        d->waehrungsListe, QStringLiteral("Währungen speichern..."),
        [](TBaseWaehrung& r, const TBaseWaehrung& e) { r.SetKeyWaehrung(e.LBezeichnung()); },
        [](TBaseWaehrung& r, const auto&, bool) { r.fCode = freieNummer<TBaseWaehrung>(r.fCode); });
    // Tax offices only go in; the consolidation client's own stay as they are.
    stammSchreiben(
        d->finanzaemter, QStringLiteral("Finanzämter speichern..."),
        [](TBaseFinanzamt& r, const TBaseFinanzamt& e) { r.SetKeyFinanzamt_Code(e.LNation_Code(), e.LFA_Nummer()); },
        [](TBaseFinanzamt& r, const auto&, bool) {
            r.fNation_ID = nationID(r.LNation_Code());
            r.fBank_ID = 0;
        });
    // The client's own tax offices: a missing one goes in; an existing one takes the merged tax
    // office and tax number only while it has no tax office or no tax number.
    stammSchreiben(
        d->hausfinanzaemter, QStringLiteral("Hausfinanzämter speichern..."),
        [](TBaseHausfinanzamt& r, const TBaseHausfinanzamt& e) { r.SetKeyNationCode(e.LNation_Code()); },
        [](TBaseHausfinanzamt& r, const TKonsStamm<TBaseHausfinanzamt>& e, bool neu) {
            if (!neu && r.fFinanzamt_ID != 0 && !r.LSteuernummer().trimmed().isEmpty())
                return;
            if (neu) {
                r.fNation_ID = nationID(r.LNation_Code());
                hausfinanzamtNeu(r);
            }
            r.fFinanzamt_ID = 0;
            if (!e.bezug.isEmpty()) {
                TBaseFinanzamt fa;
                fa.GetPB()->SetStatusFilter({StNichtGefunden});
                fa.SetKeyFinanzamt_Code(r.LNation_Code(), e.bezug);
                fa.GetPB()->Curr();
                if (fa.GetPB()->status() == 0)
                    r.fFinanzamt_ID = fa.fID;
            }
            std::copy(std::begin(e.zeile.fSteuernummer), std::end(e.zeile.fSteuernummer), std::begin(r.fSteuernummer));
        });
    stammSchreiben(
        d->mwstBereiche, QStringLiteral("Mwst-Bereiche speichern..."), [](TBaseMwstBereich& r, const TBaseMwstBereich& e) { r.SetKeyCode(e.fCode); },
        [](TBaseMwstBereich&, const auto&, bool) {});
    stammSchreiben(
        d->uvaDetails, QStringLiteral("UVA-Details speichern..."),
        [](TBaseUVADetail& r, const TBaseUVADetail& e) { r.SetKeyCode(e.LNation_Code(), e.LMwst_Art_Nr(), e.fCode); },
        [](TBaseUVADetail& r, const auto&, bool) { r.fNation_ID = nationID(r.LNation_Code()); });
    stammSchreiben(
        d->mwstProzente, QStringLiteral("Mwst-Prozente speichern..."),
        [](TBaseMwstProzent& r, const TBaseMwstProzent& e) { r.SetKeyCode(e.fCode, e.LNation_Code()); },
        [](TBaseMwstProzent& r, const auto&, bool) { r.fNation_ID = nationID(r.LNation_Code()); });
}

void TKonsolidierungsHelper::KoreNeuSchreiben()
{
    stammSchreiben(
        d->einheiten, QStringLiteral("Mengeneinheiten speichern"),
        [](TBaseMengeneinheit& r, const TBaseMengeneinheit& e) { r.SetKeyKurzbezeichnung(e.LKurzbezeichnung()); },
        [](TBaseMengeneinheit& r, const auto&, bool) { r.fCode = freieNummer<TBaseMengeneinheit>(r.fCode); });
    stammSchreiben(
        d->kostenarten, QStringLiteral("Kostenarten speichern"), [](TBaseKostenart& r, const TBaseKostenart& e) { r.SetKeyCode(e.LCode()); },
        [](TBaseKostenart& r, const TKonsStamm<TBaseKostenart>& e, bool neu) {
            if (neu)
                r.fKonzKostenart_ID = 0;
            r.fMengeneingabe = bool(e.zeile.fMengeneingabe);
            r.fMengeneinheit_ID = 0;
            if (!e.bezug.isEmpty()) {
                TBaseMengeneinheit m;
                m.GetPB()->SetStatusFilter({StNichtGefunden});
                m.SetKeyKurzbezeichnung(e.bezug);
                m.GetPB()->Curr();
                if (m.GetPB()->status() == 0)
                    r.fMengeneinheit_ID = m.fID;
            }
        });
    stammSchreiben(
        d->kostentraeger, QStringLiteral("Kostenträger speichern..."),
        [](TBaseKostentraeger& r, const TBaseKostentraeger& e) { r.SetKeyCode(e.LCode()); },
        // The customer of a cost object is one of the member's.
        [](TBaseKostentraeger& r, const auto&, bool) { r.fKunde_ID = 0; });
    stammSchreiben(
        d->hierarchien, QStringLiteral("Hierarchie speichern..."), [](TBaseHierarchie& r, const TBaseHierarchie& e) { r.SetKeyCode(e.fCode); },
        [](TBaseHierarchie&, const auto&, bool) {});
    stammSchreiben(
        d->kostenstellen, QStringLiteral("Kostenstellen speichern..."),
        [](TBaseKostenstelle& r, const TBaseKostenstelle& e) { r.SetKeyCode(e.LCode()); },
        [](TBaseKostenstelle& r, const TKonsStamm<TBaseKostenstelle>& e, bool) {
            r.fHierarchie_ID = r.fHierarchie_Code != 0 ? idVon<TBaseHierarchie>(int32_t(r.fHierarchie_Code)) : 0;
            r.fUmlageKoart_ID = idVon<TBaseKostenart>(e.bezug);
        });
    stammSchreiben(
        d->profitcenter, QStringLiteral("Profitcenter speichern..."),
        [](TBaseProfitcenter& r, const TBaseProfitcenter& e) { r.SetKeyCode(e.LCode()); }, [](TBaseProfitcenter&, const auto&, bool) {});
    if (!mitKore)
        return;

    // What the allocation keys posted goes; it is posted again from the new balances below.
    Umlage::LoescheBewegungen(TDateTime::EncodeDate(1900, 1, 1), TDateTime::EncodeDate(9999, 12, 31));
    {
        // Balances with budgets of years that keep their cost budget per movement are rebuilt here.
        IstBudgetNeuUpdate = true;
        const auto aus = qScopeGuard([] { IstBudgetNeuUpdate = false; });
        alleLoeschen<TKoreSaldoMonat>(QStringLiteral("Lösche KoreSaldoMonat"));
        const auto kst = idsNachCode<TBaseKostenstelle>(), ktr = idsNachCode<TBaseKostentraeger>(),
                   koart = idsNachCode<TBaseKostenart>(), prof = idsNachCode<TBaseProfitcenter>();
        WaitIndicator().Init(0, int64_t(d->koreSalden.size()), QStringLiteral("Kore-Salden speichern"));
        int64_t pos = 0;
        for (const auto& [key, s] : d->koreSalden) {
            WaitIndicator().InfoLazy(QStringLiteral("Kore-Salden speichern"), ++pos);
            TKoreSaldoMonat r;
            r.Init();
            static_cast<TBaseKoreSaldoMonatRow&>(r) = s.row;
            r.fID = 0;
            r.fKst_ID = ausListe(kst, s.kst);
            r.fKtr_ID = ausListe(ktr, s.ktr);
            r.fKoart_ID = ausListe(koart, s.koart);
            r.fProfitcenter_ID = ausListe(prof, s.prof);
            r.GetPB()->Insert();
        }
    }
    // The consolidation client's own cost movements that stayed count again.
    alleDazu<TKoreBewegung>(QStringLiteral("Korebewegungen"));
    // The allocations, then the charge-offs, of every fiscal year from the oldest on.
    std::vector<std::pair<TDateTime, TDateTime>> jahre;
    {
        TBaseBuchungsjahr bj;
        bj.GetPB()->SetStatusFilter({StDateiende});
        for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next())
            jahre.emplace_back(bj.LVon_Datum(), bj.LBis_Datum());
    }
    std::sort(jahre.begin(), jahre.end(), [](const auto& a, const auto& b) { return double(a.first) < double(b.first); });
    for (const auto& [von, bis] : jahre) {
        Umlage::WaelzenUmlegen(true, von, bis);
        Umlage::WaelzenUmlegen(false, von, bis);
    }
}

namespace {

// A structure key inserted with the identifier it has in the member, which its parent links and
// the account assignments name.
class TGliederschluesselMitID : public TBaseGliederschluessel {
public:
    void ClearAutoIncs() override { }
};

// Adds the assignments of the accounts that the consolidation client lacks.
template <class R, class Zeile>
void zuordnungenSchreiben(const std::vector<std::pair<Zeile, QString>>& liste, const std::map<QString, int32_t>& konten)
{
    WaitIndicator().Init(0, int64_t(liste.size()), QStringLiteral("Gliederungen speichern..."));
    int64_t pos = 0;
    for (const auto& [zeile, ktonr] : liste) {
        WaitIndicator().InfoLazy(QStringLiteral("Gliederungen speichern..."), ++pos);
        const int32_t sk = ausListe(konten, ktonr);
        if (sk == 0)
            continue;
        R r;
        r.GetPB()->SetStatusFilter({StNichtGefunden});
        r.SetKeyGliederschlDaten(sk, zeile.fGliederschl_ID, TGliederschlArt(qklayout::LEnum(zeile.fGliederschl_Art_ID, EIDTGliederschlArt)));
        r.GetPB()->Curr();
        if (r.GetPB()->status() == 0)
            continue;
        r.Init();
        static_cast<Zeile&>(r) = zeile;
        r.fID = 0;
        r.fSachkonto_ID = sk;
        r.SSachkonto_Ktonr(ktonr);
        r.GetPB()->Insert();
    }
}

} // namespace

void TKonsolidierungsHelper::GliederungSchreiben()
{
    if (!mitGliederung)
        return;
    WaitIndicator().Init(0, int64_t(d->gliederschluessel.size()), QStringLiteral("Gliederungen speichern..."));
    int64_t pos = 0;
    for (const auto& [id, zeile] : d->gliederschluessel) {
        WaitIndicator().InfoLazy(QStringLiteral("Gliederungen speichern..."), ++pos);
        // A second run finds its keys: they are updated, not inserted again.
        TBaseGliederschluessel da;
        da.GetPB()->SetStatusFilter({StNichtGefunden});
        da.SetKeyID(id);
        da.GetPB()->Curr();
        if (da.GetPB()->status() == 0) {
            static_cast<TBaseGliederschluesselRow&>(da) = zeile;
            da.GetPB()->Update();
            continue;
        }
        TGliederschluesselMitID r;
        r.Init();
        static_cast<TBaseGliederschluesselRow&>(r) = zeile;
        r.GetPB()->Insert();
    }
    std::map<QString, int32_t> konten;
    {
        TBaseSachkonto s;
        s.GetPB()->SetStatusFilter({StDateiende});
        for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
            konten[schluessel(s.LKtonr())] = s.fID;
    }
    zuordnungenSchreiben<TBaseSachkontoGliederung>(d->sachGld, konten);
    zuordnungenSchreiben<TBaseSachkontoKennzahlen>(d->kennzGld, konten);
}
