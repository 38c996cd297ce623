// The matching manager: settings, filling, house bank, storing and loading, sums, and the two
// passes of the evaluation.

#include "app/statements/ZahlungseingangMgr.h"
#include "app/statements/Aufteilung.h"
#include "app/statements/Vorlagen.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/records/DMandantKlZahlungseingang.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccEngine.h"

#include <QtCore/QFileInfo>

#include <algorithm>

namespace {

QString ohneLeerzeichen(QString s) { return s.remove(u' ').trimmed().toUpper(); }

int32_t belegnummerAus(const QString& text)
{
    const QString z = ZiffernOhneNullen(text);
    bool ok = false;
    const int32_t n = z.toInt(&ok);
    return ok ? n : 0;
}

// The account row of the house bank's G/L account; 0 without one.
int32_t hausbankKonto(int32_t hausbankID)
{
    TBaseHausbank hb;
    if (!OPLiesID(hb, hausbankID) || hb.fSachkonto_ID == 0)
        return 0;
    TKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyRSachkonto(hb.fSachkonto_ID);
    k.GetPB()->Curr();
    return k.GetPB()->status() == 0 ? int32_t(k.fID) : 0;
}

// The identity of an assignment's open item: account, date and number, with the amount unless
// the assignment settles the item completely (or only the number counts).
QString doppeltSchluessel(int32_t kontoID, const TOPHeader& oph, const TFibuUmsatzOPH* z, bool nurNummer)
{
    QString key = QString::number(kontoID) + u' ' + QString::number(const_cast<TOPHeader&>(oph).LOP_Datum().ToDate().toJulianDay()) + u' '
                  + const_cast<TOPHeader&>(oph).LOP_Nummer();
    if (z && !nurNummer && !z->OPBezahlt())
        key += u' ' + z->Betrag.ToString();
    return key;
}

// Whether an open item of the same account, project, date, number and currency is stored.
bool opSchonVorhanden(const TOPHeader& neu)
{
    auto& n = const_cast<TOPHeader&>(neu);
    if (n.fKonto_ID == 0)
        return false;
    TOPHeader o;
    o.GetPB()->SetStatusFilter({4, 9});
    o.SetKeyOP_Konto_nach_Nummer(n.fKonto_ID, n.LProjektnummer(), n.fWaehrung_ID, n.LOP_Nummer(), n.LOP_Datum());
    o.GetPB()->Get(5);
    return o.GetPB()->status() == 0 && o.fKonto_ID == n.fKonto_ID && o.LOP_Nummer() == n.LOP_Nummer() && o.LOP_Datum() == n.LOP_Datum()
           && o.fWaehrung_ID == n.fWaehrung_ID;
}

// The keys of a turnover's assignments and sub-lines.
QStringList umsatzSchluessel(const TFibuUmsatz& u, bool nurNummer)
{
    QStringList r;
    for (const auto& z : u.OPHeaderList) {
        if (z->OPHeader)
            r << doppeltSchluessel(z->OPKonto_ID(), *z->OPHeader, z.get(), nurNummer);
        for (const auto& sub : z->SachkontoOP)
            if (sub->OPHeader)
                r << doppeltSchluessel(sub->OPKonto_ID(), *sub->OPHeader, sub.get(), nurNummer);
    }
    return r;
}

} // namespace

TZahlungseingangMgr::TZahlungseingangMgr() { einstellungenLesen(GetProgIniName(QStringLiteral("Bankautomatik.ini"))); }

TZahlungseingangMgr::TZahlungseingangMgr(const QString& iniDatei) { einstellungenLesen(iniDatei); }

TZahlungseingangMgr::~TZahlungseingangMgr() = default;

void TZahlungseingangMgr::einstellungenLesen(const QString& iniDatei)
{
    fOPPraefixList.clear();
    fMinNumOPLen = 5;
    UseOPHInformation = false;
    KeineZukuenftigenOP = true;
    KonverterZeitlimit = 120;
    if (iniDatei.isEmpty() || !QFileInfo::exists(iniDatei))
        return;
    TIniFile ini(iniDatei);
    const QString sec = QStringLiteral("Default");
    for (const QString& p : ini.ReadString(sec, QStringLiteral("OP-Praefix"), QString()).split(u',', Qt::SkipEmptyParts))
        fOPPraefixList << p.trimmed();
    fMinNumOPLen = ini.ReadInteger(sec, QStringLiteral("OP-MinNumLen"), 5);
    UseOPHInformation = ini.ReadInteger(sec, QStringLiteral("OP-Information"), 0) == 1;
    KeineZukuenftigenOP = ini.ReadInteger(sec, QStringLiteral("KeineZukuenftigenOP"), 1) == 1;
    KonverterZeitlimit = std::max(1, ini.ReadInteger(sec, QStringLiteral("KonverterZeitlimit"), 120));
}

int32_t TZahlungseingangMgr::WaehrungNachCode(const QString& code)
{
    const QString c = code.trimmed().toUpper();
    if (c.isEmpty())
        return 0;
    TBaseWaehrung w;
    w.GetPB()->SetStatusFilter({4, 9});
    for (w.GetPB()->First(); w.GetPB()->status() == 0; w.GetPB()->Next())
        if (w.LBezeichnung().trimmed().toUpper() == c)
            return w.fID;
    return 0;
}

void TZahlungseingangMgr::FillFromUmsatzListe(const std::vector<TEdifactUmsatz>& liste)
{
    for (const TEdifactUmsatz& e : liste) {
        auto u = std::make_unique<TFibuUmsatz>(this);
        static_cast<TEdifactUmsatz&>(*u) = e;
        if (u->Belegart_ID == 0)
            u->Belegart_ID = Belegart_ID;
        if (u->Belegnummer == 0)
            u->Belegnummer = belegnummerAus(Belegnummer);
        fResultList.items.push_back(std::move(u));
    }
}

void TZahlungseingangMgr::LadeAusDB(int32_t uniqueFileIdent)
{
    TZahlungseingang rec;
    rec.GetPB()->SetStatusFilter({4, 9});
    rec.SetKeyDateiname(IstVorlage, uniqueFileIdent, QString(), TDateTime(), 0);
    std::vector<int32_t> ids;
    for (rec.GetPB()->Get(9); rec.GetPB()->status() == 0 && bool(rec.fIstVorlage) == IstVorlage
                              && (uniqueFileIdent == 0 || int32_t(rec.fUniqueFileIdent) == uniqueFileIdent);
         rec.GetPB()->Next())
        ids.push_back(rec.fID);
    for (int32_t id : ids) {
        TZahlungseingang r;
        if (!OPLiesID(r, id))
            continue;
        auto u = std::make_unique<TFibuUmsatz>(this);
        fResultList.items.push_back(std::move(u));
        fResultList.items.back()->RefreshFromRec(r);
    }
}

int32_t TZahlungseingangMgr::FindHausbank(QString blz, QString ktonr, TZEIstCAMT istCAMT, bool istIbanBic)
{
    bool ohneBlz = false;
    if (!blz.isEmpty() && ktonr.isEmpty() && blz.contains(u' ') && blz.trimmed().endsWith(QStringLiteral("EUR"))) {
        ktonr = blz;
        blz.clear();
        ohneBlz = true;
    }
    THausbank hb;
    hb.GetPB()->SetStatusFilter({4, 9});
    for (hb.GetPB()->First(); hb.GetPB()->status() == 0; hb.GetPB()->Next()) {
        bool passt = false;
        if (istIbanBic) {
            passt = !hb.LIBAN().trimmed().isEmpty() && ohneLeerzeichen(hb.LIBAN()) == ohneLeerzeichen(ktonr);
        } else {
            passt = !ZiffernOhneNullen(hb.LBankkonto()).isEmpty() && ZiffernOhneNullen(hb.LBankkonto()) == ZiffernOhneNullen(ktonr);
            if (passt && !ohneBlz) {
                TBaseBank bank;
                passt = OPLiesID(bank, hb.fBank_ID) && ZiffernOhneNullen(bank.LBlz()) == ZiffernOhneNullen(blz);
            }
        }
        if (passt && istCAMT == icJA && !hb.fZahlungseingCAMT)
            passt = false;
        if (passt && istCAMT == icNein && hb.fZahlungseingCAMT)
            passt = false;
        if (passt)
            return hb.fID;
    }
    return 0;
}

int32_t TZahlungseingangMgr::GetNextFileIdent(bool istVorlage)
{
    TBaseZahlungseingang rec;
    rec.GetPB()->SetStatusFilter({4, 9});
    rec.SetKeyDateiname(istVorlage, INT32_MIN, QString(), TDateTime(), 0);
    int32_t hoechste = 0;
    for (rec.GetPB()->Get(9); rec.GetPB()->status() == 0 && bool(rec.fIstVorlage) == istVorlage; rec.GetPB()->Next())
        hoechste = std::max(hoechste, int32_t(rec.fUniqueFileIdent));
    return hoechste + 1;
}

void TZahlungseingangMgr::SaveToDB(bool loeschen)
{
    const int32_t ident = GetNextFileIdent(IstVorlage);
    for (auto& u : fResultList.items)
        umsatzSpeichern(*u, ident, loeschen);
}

void TZahlungseingangMgr::SaveToDB(TFibuUmsatz& u) { umsatzSpeichern(u, GetNextFileIdent(IstVorlage), false); }

void TZahlungseingangMgr::umsatzSpeichern(TFibuUmsatz& u, int32_t ident, bool loeschen)
{
    int32_t neueID = u.DB_ID;
    RunInTransaction([&] {
        TZahlungseingang rec;
        const bool gespeichert = OPLiesID(rec, u.DB_ID);
        if (gespeichert) {
            TBaseZahlungseingangOP z;
            z.GetPB()->SetStatusFilter({4, 9});
            std::vector<int32_t> alt;
            z.SetKeyZahlungseingangIDSortierungID(rec.fID, INT32_MIN, 0);
            for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && int32_t(z.fZahlungseingang_ID) == int32_t(rec.fID); z.GetPB()->Next())
                if (z.fZahlungseingangOP_ID == 0)
                    alt.push_back(z.fID);
            for (int32_t id : alt) {
                TBaseZahlungseingangOP r;
                if (OPLiesID(r, id))
                    r.GetPB()->Remove();
            }
            if (loeschen) {
                rec.GetPB()->Remove();
                neueID = 0;
                return;
            }
        }
        if (loeschen)
            return;
        if (!gespeichert) {
            rec.Init();
            rec.fIstVorlage = IstVorlage;
        }
        u.RestoreToRec(rec);
        if (gespeichert) {
            rec.fBearbeitet = true;
            rec.GetPB()->Update();
        } else {
            if (!SaveToDBDateiname.isEmpty())
                rec.SDateiname(SaveToDBDateiname);
            rec.SDateiTyp(SaveToDBDateityp);
            // A part split off a stored turnover stays in that turnover's statement.
            rec.fUniqueFileIdent = u.UniqueFileIdent != 0 ? u.UniqueFileIdent : ident;
            rec.GetPB()->Insert();
        }
        int sort = 0;
        for (const auto& zeile : u.OPHeaderList) {
            TZahlungseingangOP z;
            z.Init();
            zeile->RestoreToRec(z, sort++);
            z.fZahlungseingang_ID = rec.fID;
            z.GetPB()->Insert();
            for (const auto& sub : zeile->SachkontoOP) {
                TZahlungseingangOP s;
                s.Init();
                sub->RestoreToRec(s, -1);
                s.fZahlungseingang_ID = rec.fID;
                s.fZahlungseingangOP_ID = z.fID;
                s.GetPB()->Insert();
            }
        }
        neueID = rec.fID;
        if (!gespeichert) {
            u.Dateiname = rec.LDateiname();
            u.UniqueFileIdent = rec.fUniqueFileIdent;
        }
    });
    u.DB_ID = neueID;
}

void TZahlungseingangMgr::DisableSaldoVortragCheck()
{
    for (auto& u : fResultList.items) {
        TZahlungseingang rec;
        if (OPLiesID(rec, u->DB_ID)) {
            RunInTransaction([&] {
                rec.fHatSaldoVortrag = false;
                rec.fSaldoVortrag = Currency();
                rec.GetPB()->Update();
            });
        }
        u->SaldoVortrag.reset();
    }
}

Currency TZahlungseingangMgr::SummeSoll() const
{
    Currency s;
    for (const auto& u : fResultList.items)
        if (u->Betrag > Currency())
            s += u->Betrag;
    return s;
}

Currency TZahlungseingangMgr::SummeHaben() const
{
    Currency s;
    for (const auto& u : fResultList.items)
        if (u->Betrag <= Currency())
            s -= u->Betrag;
    return s;
}

Currency TZahlungseingangMgr::Summe() const { return SummeSoll() - SummeHaben(); }

Currency TZahlungseingangMgr::BuchSummeSoll() const
{
    Currency s;
    for (const auto& u : fResultList.items)
        if (FibuUmsatzStatusInBuchSumme(u->Status) && u->Betrag > Currency())
            s += u->Betrag;
    return s;
}

Currency TZahlungseingangMgr::BuchSummeHaben() const
{
    Currency s;
    for (const auto& u : fResultList.items)
        if (FibuUmsatzStatusInBuchSumme(u->Status) && u->Betrag <= Currency())
            s -= u->Betrag;
    return s;
}

Currency TZahlungseingangMgr::BuchSumme() const { return BuchSummeSoll() - BuchSummeHaben(); }

Currency TZahlungseingangMgr::BankSaldo()
{
    if (fBankSaldoGelesen)
        return fBankSaldo;
    const int32_t hb = !fResultList.items.empty() && fResultList.items.front()->Hausbank_ID != 0 ? fResultList.items.front()->Hausbank_ID
                                                                                                  : UserHausbank_ID;
    TKonto k;
    if (!OPLiesID(k, hausbankKonto(hb)))
        return Currency();
    fBankSaldo = k.LLetzter_Saldo();
    fBankSaldoGelesen = true;
    return fBankSaldo;
}

Currency TZahlungseingangMgr::BankSaldoVortrag()
{
    if (!fResultList.items.empty() && fResultList.items.front()->SaldoVortrag)
        return *fResultList.items.front()->SaldoVortrag;
    return BankSaldo();
}

// ---------------------------------------------------------------- duplicates

namespace {

// Whether an entry of u other than ohne has the key.
bool umsatzHatSchluessel(const TFibuUmsatz& u, const TFibuUmsatzOPH* ohne, const QString& key, bool nurNummer)
{
    for (const auto& z : u.OPHeaderList) {
        if (z.get() != ohne && z->OPHeader && doppeltSchluessel(z->OPKonto_ID(), *z->OPHeader, z.get(), nurNummer) == key)
            return true;
        for (const auto& s : z->SachkontoOP)
            if (s.get() != ohne && s->OPHeader && doppeltSchluessel(s->OPKonto_ID(), *s->OPHeader, s.get(), nurNummer) == key)
                return true;
    }
    return false;
}

} // namespace

bool TZahlungseingangMgr::IstOPDoppelt(const TFibuUmsatz* itm, const TFibuUmsatzOPH* opItm, bool nurNummer) const
{
    if (!itm || !opItm || !opItm->OPHeader)
        return false;
    const QString key = doppeltSchluessel(opItm->OPKonto_ID(), *opItm->OPHeader, opItm, nurNummer);
    for (const auto& u : fResultList.items)
        if (u.get() != itm && u.get() != itm->OrigFibuUmsatz && umsatzHatSchluessel(*u, opItm, key, nurNummer))
            return true;
    return false;
}

bool TZahlungseingangMgr::IstOPDoppeltZE(const TFibuUmsatzOPH* zuordnung, const TFibuUmsatzOPH* zeile, bool nurNummer) const
{
    if (!zuordnung || zuordnung->Konto_ID == 0 || !zeile || !zeile->OPHeader)
        return false;
    const TFibuUmsatz* eigener = zuordnung->Parent;
    const QString key = doppeltSchluessel(zeile->OPKonto_ID(), *zeile->OPHeader, zeile, nurNummer);
    for (const auto& u : fResultList.items)
        if (u.get() != eigener && (!eigener || u.get() != eigener->OrigFibuUmsatz) && umsatzHatSchluessel(*u, zeile, key, nurNummer))
            return true;
    return false;
}

bool TZahlungseingangMgr::IstOPDoppeltImUmsatz(const TFibuUmsatz& u, const TFibuUmsatzOPH* opItm, bool nurNummer)
{
    if (!opItm || !opItm->OPHeader)
        return false;
    return umsatzHatSchluessel(u, opItm, doppeltSchluessel(opItm->OPKonto_ID(), *opItm->OPHeader, opItm, nurNummer), nurNummer);
}

bool TZahlungseingangMgr::IstOPDoppeltOP(const TOPHeader& oph, const TFibuUmsatz* ignore) const
{
    if (oph.fKonto_ID == 0)
        return false;
    const QString key = doppeltSchluessel(oph.fKonto_ID, oph, nullptr, true);
    for (const auto& u : fResultList.items) {
        if (u.get() == ignore)
            continue;
        for (const auto& z : u->OPHeaderList) {
            if (z->OPHeader && doppeltSchluessel(z->OPKonto_ID(), *z->OPHeader, z.get(), false) == key)
                return true;
            for (const auto& s : z->SachkontoOP)
                if (s->OPHeader && doppeltSchluessel(s->OPKonto_ID(), *s->OPHeader, s.get(), false) == key)
                    return true;
        }
    }
    return false;
}

void TZahlungseingangMgr::doppelteOPPruefen()
{
    // How many turnovers assign each key; a turnover cleared here no longer counts for the later ones.
    QHash<QString, int> anzahl[2];
    for (const auto& u : fResultList.items)
        for (int nurNummer = 0; nurNummer < 2; ++nurNummer) {
            const QStringList eigene = umsatzSchluessel(*u, nurNummer);
            for (const QString& k : QSet<QString>(eigene.begin(), eigene.end()))
                ++anzahl[nurNummer][k];
        }
    for (auto& uPtr : fResultList.items) {
        TFibuUmsatz& u = *uPtr;
        // One posted by hand is in the books already: it still counts against the others, but
        // evaluated again it would be posted a second time.
        if (u.Verwendungszweck.contains(QStringLiteral("@§")) || u.OPHeaderList.empty() || u.Status == fusManuellVerbucht)
            continue;
        // A turnover with an account settles through its assignments, one without through the
        // open items of its lines.
        std::vector<const TFibuUmsatzOPH*> eintraege;
        for (const auto& z : u.OPHeaderList) {
            if (z->OPHeader && (u.Konto_ID != 0 || z->Konto_ID == 0))
                eintraege.push_back(z.get());
            if (u.Konto_ID == 0)
                for (const auto& sub : z->SachkontoOP)
                    if (sub->OPHeader)
                        eintraege.push_back(sub.get());
        }
        bool doppelt = false, schonAngelegt = false;
        for (const TFibuUmsatzOPH* z : eintraege) {
            const bool nurNummer = z->NeuerOP;
            const QString k = doppeltSchluessel(z->OPKonto_ID(), *z->OPHeader, z, nurNummer);
            // Others than this turnover (and the one it was copied from) hold the same key.
            int andere = anzahl[nurNummer].value(k) - 1;
            if (u.OrigFibuUmsatz && umsatzSchluessel(*u.OrigFibuUmsatz, nurNummer).contains(k))
                --andere;
            if (andere > 0) {
                doppelt = true;
                break;
            }
            // A new open item that the books already hold: the evaluation has to start again.
            if (z->NeuerOP && opSchonVorhanden(*z->OPHeader)) {
                schonAngelegt = true;
                break;
            }
        }
        if (!doppelt && !schonAngelegt)
            continue;
        for (int nurNummer = 0; nurNummer < 2; ++nurNummer) {
            const QStringList eigene = umsatzSchluessel(u, nurNummer);
            for (const QString& k : QSet<QString>(eigene.begin(), eigene.end()))
                --anzahl[nurNummer][k];
        }
        u.Status = doppelt ? fusDoppelt : fusUnknown;
        u.OPHeaderListLeeren();
    }
}

// ---------------------------------------------------------------- evaluation

void TZahlungseingangMgr::umsatzAuswerten(TFibuUmsatz& u)
{
    // The house bank: the user's when the statement's own account is it, else the one found.
    if (u.Hausbank_ID == 0 && UserHausbank_ID != 0) {
        THausbank hb;
        if (OPLiesID(hb, UserHausbank_ID)) {
            bool passt = false;
            if (u.Eigene_Ist_IBAN_BIC) {
                passt = ohneLeerzeichen(hb.LIBAN()) == ohneLeerzeichen(u.Eigene_BankKtonr);
            } else {
                TBaseBank bank;
                passt = ZiffernOhneNullen(hb.LBankkonto()) == ZiffernOhneNullen(u.Eigene_BankKtonr) && OPLiesID(bank, hb.fBank_ID)
                        && ZiffernOhneNullen(bank.LBlz()) == ZiffernOhneNullen(u.Eigene_BLZ);
            }
            if (passt)
                u.Hausbank_ID = UserHausbank_ID;
        }
    }
    if (u.Hausbank_ID == 0)
        u.Hausbank_ID = FindHausbank(u.Eigene_BLZ, u.Eigene_BankKtonr, icEgal, u.Eigene_Ist_IBAN_BIC);

    // The amount's currency: the turnover's, else the bank account's, else the home currency.
    int32_t weh = WaehrungNachCode(u.Waehrung_Bez);
    if (weh == 0 && u.Hausbank_ID != 0) {
        TKonto k;
        if (OPLiesID(k, hausbankKonto(u.Hausbank_ID)))
            weh = k.LWaehrungID();
    }
    if (weh == 0 && firmenStamm)
        weh = firmenStamm->LWaehrung_Inland_ID();
    if (weh != 0) {
        TBaseWaehrung w;
        if (OPLiesID(w, weh) && w.fEU_Waehrung)
            if (const int32_t euro = WaehrungNachCode(QStringLiteral("EUR")); euro != 0)
                weh = euro;
        u.Waehrung_ID = weh;
    }

    if (IstVorlage) {
        u.Status = fusUnknown;
    } else {
        // A discount stated in the purpose text.
        u.OneSkonto = Currency();
        if (const int i = u.Verwendungszweck.indexOf(QStringLiteral("Skonto: ")); i >= 0) {
            QString t;
            for (int j = i + 8; j < u.Verwendungszweck.size() && t.size() < 15; ++j) {
                const QChar c = u.Verwendungszweck[j];
                if (!(c.isDigit() || c == u',' || c == u'-' || c == u'.'))
                    break;
                t += c;
            }
            t.remove(u'.');
            t.replace(u',', u'.');
            bool ok = false;
            const double d = t.toDouble(&ok);
            if (ok)
                u.OneSkonto = Currency::FromDouble(d);
        }
        if (u.UmsatzType == 1) {
            u.Status = fusSumme;
        } else {
            if (u.Belegnummer == 0)
                u.Belegnummer = belegnummerAus(Belegnummer);
            if (SaveToDBOnlyMode) {
                THausbank hb;
                if (OPLiesID(hb, u.Hausbank_ID))
                    u.SplitEinzelnBuchen = hb.fZESplitEinzelnBuchen;
            } else {
                if (u.Betrag == Currency())
                    u.Status = FusLoeschen;
                if (u.Zahlungsverkehr_ID == 0) {
                    bool getroffen = false;
                    if (u.Status != fusUnknown) {
                        getroffen = !u.OPHeaderList.empty();
                        TBaseKonto k;
                        if (OPLiesID(k, u.Konto_ID) && k.LKontoart_Nr() != kaSachkonto)
                            u.KundenListe.GetOrCrateItemByPersKtoNr(k.LKtonr()).Punkte += 10000;
                    } else {
                        // Card-terminal settlements, split instructions of the purpose text, booking templates, payment runs,
                        // then the payment reference and the purpose text.
                        // A card-terminal settlement only adds its split instruction, which
                        // the next step takes over.
                        SIXAbrechnungErgaenzen(u);
                        getroffen = (u.Verwendungszweck + u.Kundendaten + u.Adresse).contains(QStringLiteral("@@")) && ParseResultUebernehmen(u);
                        if (!getroffen)
                            getroffen = SucheVorlage(u, (u.Adresse + u' ' + u.Verwendungszweck + u' ' + u.Kundendaten).toUpper());
                        if (!getroffen)
                            getroffen = SucheZahlungsverkehr(u, u.Verwendungszweck + u' ' + u.Kundendaten);
                        if (!getroffen)
                            getroffen = SucheOPNachNummer(u, NullenEntfernen(u.Kundendaten.trimmed()), true, false);
                        if (!getroffen)
                            getroffen = SucheOPAusVerwendungszweck(u);
                    }
                    if (!(QuickMode && getroffen))
                        PersKtoListeFuellen(u);
                    PersKtoListeBewerten(u, false);
                    u.KundenListe.SortMe(u.Betrag);
                    if (u.KundenListe.Count() > 20)
                        u.KundenListe.items.resize(20);
                    while (!u.KundenListe.items.empty() && u.KundenListe.items.back().Punkte == 0)
                        u.KundenListe.items.pop_back();
                    PersKtoListeBewerten(u, true);
                }
            }
        }
    }
    if (u.Hausbank_ID != 0 && u.Belegart_ID == 0) {
        THausbank hb;
        if (OPLiesID(hb, u.Hausbank_ID))
            u.Belegart_ID = hb.fZE_Belegart_ID;
    }
}

void TZahlungseingangMgr::passendeOPsSuchen(TFibuUmsatz& u)
{
    if (IstVorlage || u.UmsatzType == 1 || u.Status != fusUnknown || u.Betrag == Currency())
        return;
    const int runden = u.Betrag > Currency() ? 2 : 1;
    for (int runde = 0; runde < runden && u.OPHeaderList.empty(); ++runde) {
        const bool ohneSkonto = runde == 1;
        bool mehrfach = false;
        for (int i = 0; i < std::min(5, u.KundenListe.Count()); ++i) {
            TKonto k;
            k.GetPB()->SetStatusFilter({4, 9});
            k.SetKeyKtonr(u.KundenListe.items[size_t(i)].PersKto);
            k.GetPB()->Curr();
            if (k.GetPB()->status() != 0)
                continue;
            if (!mehrfach) {
                if (i >= 3)
                    break;
                if (SucheKundenMitPassendenOPs(u, k.fID, true, ohneSkonto)) {
                    if (u.Status != fusMultiOPOK && u.Status != fusMultiOPOKCheck)
                        break;
                    mehrfach = true;
                }
            } else if (SucheKundenMitPassendenOPs(u, k.fID, false, ohneSkonto)) {
                // Another candidate fits the amount as well: the user decides.
                u.Status = fusMultiOPWarningCheck;
                break;
            }
        }
    }
    // Items in an account's own currency were matched against the amount in that currency by the
    // search, their parts adding up to the turnover's.
    const bool eigeneWaehrung = std::all_of(u.OPHeaderList.begin(), u.OPHeaderList.end(), [](const auto& z) { return z->HatEigeneWaehrung(); });
    if (u.Status != fusUnknown && !u.OPHeaderList.empty() && !eigeneWaehrung) {
        TBaseKonto k;
        const bool lieferant = OPLiesID(k, u.Konto_ID) && k.LKontoart_Nr() == kaLieferantenkonto;
        Currency s;
        for (const auto& z : u.OPHeaderList)
            s += z->Betrag;
        if ((lieferant ? -s : s) != u.Betrag) {
            u.Status = fusUnknown;
            u.OPHeaderListLeeren();
        }
    }
}

void TZahlungseingangMgr::StarteOPSuche()
{
    fZVKandidatenGelesen = false;
    // Both passes read one state of the database; the snapshot ends also when a pass raises.
    struct TSuchlauf {
        explicit TSuchlauf(TZahlungseingangMgr& m)
            : mgr(m)
        {
            WaitStart();
            BeginSnapshot();
            mgr.fImSuchlauf = true;
        }
        ~TSuchlauf()
        {
            mgr.fImSuchlauf = false;
            mgr.fSaldenImSuchlauf.clear();
            if (beendet)
                EndSnapshot();
            else
                AbortSnapshot();
            WaitStop();
        }
        TZahlungseingangMgr& mgr;
        bool beendet = false;
    } lauf {*this};
    const int32_t anzahl = int32_t(fResultList.items.size());
    WaitInit(0, anzahl, QStringLiteral("Berechne 1/2"));
    int32_t i = 0;
    for (auto& u : fResultList.items) {
        WaitInfo(i++, QStringLiteral("Berechne 1/2"));
        umsatzAuswerten(*u);
    }
    doppelteOPPruefen();
    WaitInit(0, anzahl, QStringLiteral("Berechne 2/2"));
    i = 0;
    for (auto& u : fResultList.items) {
        WaitInfo(i++, QStringLiteral("Berechne 2/2"));
        passendeOPsSuchen(*u);
    }
    lauf.beendet = true;
}

void TZahlungseingangMgr::ReUpdateUmsatz(TFibuUmsatz* u)
{
    if (!u)
        return;
    u->KundenListe.items.clear();
    fZVKandidatenGelesen = false;
    umsatzAuswerten(*u);
    passendeOPsSuchen(*u);
}
