// Checking and posting turnovers: one voucher per turnover on the house bank's account against
// its account or lines, open items settled through the settlement engine, the bank balance
// checked against the statement, the stored turnover removed in the same transaction.

#include "app/statements/UmsatzBuchen.h"
#include "base/values/SysFormat.h"
#include "app/statements/ZahlungseingangMgr.h"

#include "app/booking/dialog/FBuchenD.h"
#include "app/booking/dialog/FBuchenDKursEingabe.h"
#include "app/booking/dialog/FScrollMsgBox.h"
#include "app/booking/openitems/FOPAusgleich4.h"
#include "app/booking/openitems/FZahlungsvorschlagInaktiv.h"
#include "app/services/HBBase.h"
#include "app/services/QxrLib.h"
#include "app/settlement/OPAusgleich.h"
#include "app/settlement/OPAusgleichHilfen.h"
#include "app/settlement/OPBerechnungItem.h"

#include "datamodel/posting/StKumuliert.h"
#include "datamodel/posting/SyncKontoBew.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlProfitcenter.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/records/DMandantKlZahllauf.h"
#include "datamodel/records/DMandantKlZahlungseingang.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "datamodel/services/VOZeraMgr.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlSpender.h"
#include "plugins/actions/ActionMgr.h"

#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccRecord.h"

#include <QtCore/QLocale>
#include <QtCore/QScopeGuard>

#include <cmath>
#include <optional>

std::function<void(TFibuUmsatz&)> ZahlungsverkehrUmsatzVerbuchen;

namespace {

constexpr int kFehlerLevel = 7;

QString umsatzBetragText(Currency c) { return BetragAnzeige(c); }

QString datumText(TDateTime d) { return d.ToDate().toString(QStringLiteral("dd.MM.yyyy")); }

int32_t kontoVonSachkonto(int32_t sachID)
{
    TKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyRSachkonto(sachID);
    k.GetPB()->Curr();
    return k.GetPB()->status() == 0 ? int32_t(k.fID) : 0;
}

// A tax-exempt or not taxable VAT-return line explains a taxable booking at 0 %.
bool steuerfreiesDetail(const TBaseKontoBewegung& m)
{
    TBaseUVADetail d;
    return m.fUVA_Detail_ID != 0 && OPLiesID(d, m.fUVA_Detail_ID)
           && (d.LSteuer_Art_Nr() == suSteuerfrei || d.LSteuer_Art_Nr() == suNichtSteuerbar);
}

// A line on an output-tax account against an untaxed side at (nearly) 0 % would leave the
// revenue untaxed: only the internal administration may post it, after asking.
void nullProzentPruefen(const TBaseKontoBewegung& a, const TBaseKontoBewegung& b)
{
    const Currency halb = Currency::FromString(QStringLiteral("0.5"));
    if (Currency(a.fMwst_Prozent) >= halb || Currency(b.fMwst_Prozent) >= halb || a.fMwst_Art_ID == b.fMwst_Art_ID
        || (a.LMwst_Art_Nr() != maUmsatzsteuer && b.LMwst_Art_Nr() != maUmsatzsteuer) || steuerfreiesDetail(a) || steuerfreiesDetail(b))
        return;
    const QString hinweis = QStringLiteral("\r\nMit Strg+Alt+K kann die Buchung auf nicht steuerbar gesetzt werden.");
    if (!InternerAdmin) {
        const TBaseKontoBewegung& ust = a.LMwst_Art_Nr() == maUmsatzsteuer ? a : b;
        TBaseKonto k;
        throw EValidationViolation(QStringLiteral("Eine steuerbare Buchung mit 0% Ust kann nicht durchführt werden!\r\n")
                                   + (OPLiesID(k, ust.fKonto_ID) ? k.IdText() : QString()));
    }
    if (!QxrLib::FrageJaNein(QStringLiteral("Wollen Sie wirklich eine steuerbare Buchung mit 0% Ust durchführen?") + hinweis))
        throw ESilentRIViolation(QStringLiteral("Abbruch 2 bei mwstprozent = 0"));
}

// The cost booking of a G/L line with its cost dimensions.
void koreBuchen(TKontoBewegung& kb, const TFibuUmsatzOPH& z, TDateTime datum)
{
    if (!ExtRemoteKoreBuchung3Ext)
        throw Exception(QStringLiteral("Die Kostenrechnungsbuchung ist in dieser Version noch nicht verfügbar."));
    TBaseKostenstelle kst, uml;
    TBaseKostentraeger ktr;
    TBaseKostenart kart;
    TBaseProfitcenter pc;
    TBaseKoreZusatzfeld1 z1;
    TBaseKoreZusatzfeld2 z2;
    ExtRemoteKoreBuchung3Ext(&kb, OPLiesID(kst, z.Kostenstelle_ID) ? &kst : nullptr, OPLiesID(ktr, z.Kostentraeger_ID) ? &ktr : nullptr,
        OPLiesID(kart, z.Kostenart_ID) ? &kart : nullptr, OPLiesID(pc, z.Profitcenter_ID) ? &pc : nullptr,
        OPLiesID(z1, z.Zusatzfeld1_ID) ? &z1 : nullptr, OPLiesID(z2, z.Zusatzfeld2_ID) ? &z2 : nullptr,
        OPLiesID(uml, z.UmlageNachKst_ID) ? &uml : nullptr, false, true, 0, datum);
}

// Whether money is booked on the debit side of a single expense or revenue line: by its
// cash-basis kind, an undecided one by its input tax, else by the sign of the payment.
bool aufwandNegiert(int32_t kontoID, bool negativ)
{
    TKonto k;
    TSachkonto sk;
    if (!OPLiesID(k, kontoID) || k.LKontoart_Nr() != kaSachkonto || !OPLiesID(sk, k.fSachkonto_ID) || sk.LArt_Nr() != saAufwand)
        return negativ;
    TEAGldSachkontoEAHlpBase* ea = glbEAGldSachkontoEAHlpBase();
    switch (ea ? ea->SachkontoEAArt(kontoID) : sa2Undefiniert) {
    case sa2Undefiniert:
        return sk.LMwst_Art_Nr() != maKeine ? sk.LMwst_Art_Nr() == maVorsteuer : negativ;
    case sa2Ertraege:
        return false;
    case sa2Aufwaende:
        return true;
    default:
        return negativ;
    }
}

// A line on a partly taxable account is split into its taxable and its untaxed part; the
// counter movement is then the one of the last part.
void teilweiseSteuerbarAufteilen(int32_t zeileID, bool gegenSoll, TKontoBewegung& kb)
{
    try {
        RunInTransaction([&] {
            TJournalZeile z;
            z.GetPB()->SetStatusFilter({4});
            z.SetKeyID(zeileID);
            z.GetPB()->Curr();
            z.TwStbAufteilen();
            TBaseKontoBewegung* m = gegenSoll ? z.FastSollKontoRec() : z.FastHabenKontoRec();
            if (m && m->fID != kb.fID && !OPLiesID(kb, m->fID))
                throw Exception(QStringLiteral("Die Gegenbuchung ist nicht lesbar."));
        });
    } catch (const Exception& e) {
        throw Exception(e.Message() + QStringLiteral("\r\n\r\nTeilweise Steuerbar Aufteilung nicht durchgeführt!"));
    }
}

// The account text as compared: upper-cased, digits only (and letters for an IBAN).
QString kontoVergleich(const QString& text, bool iban)
{
    QString r;
    for (const QChar c : text.toUpper())
        if (c.isDigit() || (iban && c.isLetter() && c.unicode() < 128))
            r += c;
    return r;
}

// The bank of the nation with that BIC (or that bank code); none when there is none.
int32_t bankSuchen(int32_t nationID, const QString& bic, const QString& blz)
{
    TBaseBank b;
    b.GetPB()->SetStatusFilter({4, 9});
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next()) {
        if (b.fNation_ID != nationID || b.fGeloescht)
            continue;
        if (!bic.isEmpty() && b.LSwiftcode().trimmed().compare(bic, Qt::CaseInsensitive) == 0)
            return b.fID;
        if (!blz.isEmpty() && b.LBlz().trimmed().compare(blz, Qt::CaseInsensitive) == 0)
            return b.fID;
    }
    return 0;
}

// Stores the payer's bank connection at the address of the turnover's account when it is new
// there; true when one was stored.
bool bankverbindungSpeichern(const TFibuUmsatz& u, const THausbank& hb)
{
    QString blz = u.BLZ.trimmed();
    if (blz.compare(QStringLiteral("NOTPROVIDED"), Qt::CaseInsensitive) == 0)
        blz = QStringLiteral("OHNE");
    const QString ktonr = u.BankKtonr.trimmed();
    TKonto konto;
    if (!hb.fZahlungseingBankverb || u.Konto_ID == 0 || blz.isEmpty() || ktonr.isEmpty() || !OPLiesID(konto, u.Konto_ID))
        return false;
    // The address of the account, or of its customer or vendor.
    const int32_t adresseID = konto.fAdresse_ID != 0 ? int32_t(konto.fAdresse_ID)
                              : konto.LKontoart_Nr() == kaKundenkonto ? int32_t(konto.fKunde_Adresse_ID)
                              : konto.LKontoart_Nr() == kaLieferantenkonto ? int32_t(konto.fLieferant_Adresse_ID)
                                                                           : 0;
    TBaseAdresse adresse;
    if (adresseID == 0 || !OPLiesID(adresse, adresseID))
        return false;
    const bool iban = u.Ist_IBAN_BIC || IstIBANUndBIC(blz, ktonr);
    TBaseNation nation;
    bool nationGefunden = false;
    if (iban) {
        nation.GetPB()->SetStatusFilter({4, 9});
        nation.SetKeyISOCode(ktonr.left(2).toUpper());
        nation.GetPB()->Curr();
        nationGefunden = nation.GetPB()->status() == 0 && nation.LISO_Code().compare(ktonr.left(2), Qt::CaseInsensitive) == 0;
    }
    if (!nationGefunden)
        nationGefunden = OPLiesID(nation, adresse.fNation_ID);
    if (!nationGefunden || (!iban && nation.LInterne_Zuordnung_Nr() != lrOesterreich))
        return false;
    // Known at the address already?
    const QString vergleich = kontoVergleich(ktonr, iban);
    std::unique_ptr<TAdresseBank> letzte;
    TAdresseBank ab;
    ab.GetPB()->SetStatusFilter({4, 9});
    ab.SetKeyCode(adresse.fID, 0);
    for (ab.GetPB()->Get(9); ab.GetPB()->status() == 0 && ab.fAdresse_ID == adresse.fID; ab.GetPB()->Next()) {
        if (kontoVergleich(ab.LBankkonto(), iban) == vergleich)
            return false;
        letzte = std::make_unique<TAdresseBank>();
        ab.AssignTo(letzte.get());
    }
    // The bank of the connection: by BIC for an IBAN (made from the IBAN's bank code when missing),
    // else by bank code.
    int32_t bank = 0;
    if (iban) {
        bank = bankSuchen(nation.fID, blz, QString());
        const int stellen = nation.LInterne_Zuordnung_Nr() == lrOesterreich ? 5 : nation.LInterne_Zuordnung_Nr() == lrDeutschland ? 8 : 0;
        if (bank == 0 && stellen > 0 && blz != QStringLiteral("OHNE")) {
            TBaseBank neu;
            neu.Init();
            int32_t code = 0;
            TBaseBank b;
            b.GetPB()->SetStatusFilter({4, 9});
            for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
                code = std::max(code, int32_t(b.fCode));
            neu.fCode = code + 1;
            neu.fNation_ID = nation.fID;
            neu.SNation_Code(nation.LCode());
            neu.SSwiftcode(blz.toUpper());
            neu.SBlz(ktonr.mid(4, stellen));
            neu.SBezeichnung_1(blz.toUpper());
            neu.GetPB()->Insert();
            bank = neu.fID;
        }
    } else {
        bank = bankSuchen(nation.fID, QString(), blz);
    }
    if (bank == 0)
        return false;
    TAdresseBank neu;
    if (letzte) {
        letzte->AssignTo(&neu);
        neu.fID = 0;
        neu.fCode = letzte->fCode + 1;
        // A mandate belongs to the connection it was signed for.
        neu.SSEPA_Mandatsreferenz(QString());
        neu.SSEPA_MandatDatum(TDateTime());
    } else {
        neu.Init();
        neu.fCode = 1;
        neu.fAdresse_ID = adresse.fID;
    }
    neu.SBankkonto(ktonr);
    neu.SBankkontoeingabeart_Nr(iban ? beIBAN : beKontonummer);
    neu.SKontoverbindung_Nr(iban ? kvSwift : kvBlz);
    neu.fNation_ID = nation.fID;
    neu.fBank_ID = bank;
    neu.GetPB()->Insert();
    if (!letzte) {
        // The first connection is the one the customer or vendor pays through.
        const auto hauptSetzen = [&](auto& r, int32_t id) {
            r.GetPB()->SetStatusFilter({4, 9});
            r.SetKeyAdresseID(id);
            r.GetPB()->Curr();
            if (id != 0 && r.GetPB()->status() == 0 && r.fAdresse_ID == id) {
                r.fAdresse_Bank_ID = neu.fID;
                r.GetPB()->Update();
            }
        };
        TBaseKunde kd;
        TBaseLieferant li;
        if (konto.LKontoart_Nr() == kaKundenkonto)
            hauptSetzen(kd, konto.fKunde_Adresse_ID);
        else if (konto.LKontoart_Nr() == kaLieferantenkonto)
            hauptSetzen(li, konto.fLieferant_Adresse_ID);
    }
    return true;
}

// Proposals of payment runs that the booked payment made stale are offered for keeping,
// deleting, replacing or setting inactive.
void zahlungsvorschlagInaktivPruefen(const TKontoBewegung& kb)
{
    std::unique_ptr<TfmZahlungsvorschlagInaktiv> f(TFormBase::CreateForm<TfmZahlungsvorschlagInaktiv>(nullptr));
    f->SetKontoBewegung(kb);
    if (!f->fCanShowMe)
        return;
    f->ShowModal();
    if (OPAusgleichZahllaeufeAktualisieren)
        OPAusgleichZahllaeufeAktualisieren();
}

QString einzeilig(QString s)
{
    s.replace(u'\t', u' ');
    s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    s.replace(u'\n', u' ');
    return s;
}

} // namespace

QString TFibuUmsatz::Validate(bool ignoreOP) const
{
    QStringList meldungen;
    // Lines on accounts: their sum must be the amount.
    const bool mitSachkonten = !OPHeaderList.empty() && OPHeaderList.front()->Konto_ID != 0;
    if (mitSachkonten && SachkontoSumme() != Betrag)
        meldungen << QStringLiteral("Restbetrag ist nicht 0,00!");
    int n = 0;
    for (const auto& z : OPHeaderList) {
        ++n;
        if (ignoreOP || z->Konto_ID == 0)
            continue;
        TSachkonto sk;
        TKonto k;
        if (!OPLiesID(k, z->Konto_ID) || k.LKontoart_Nr() != kaSachkonto || !OPLiesID(sk, k.fSachkonto_ID))
            continue;
        if (sk.fOP_Verwaltung && (z->SachkontoOP.empty() || z->Summe_SachkontoOP() != z->Betrag))
            meldungen << QStringLiteral("Zeile %1: Bitte OP überprüfen!").arg(n);
    }
    // Cost accounting: a dimension the line leaves empty must come from every default row of the account.
    n = 0;
    for (const auto& z : OPHeaderList) {
        ++n;
        TSachkonto sk;
        TKonto k;
        if (z->Konto_ID == 0 || !OPLiesID(k, z->Konto_ID) || k.LKontoart_Nr() != kaSachkonto || !OPLiesID(sk, k.fSachkonto_ID))
            continue;
        const TKoreKonto kore = sk.LKostenrechnung_Nr();
        if (kore == kkOhne)
            continue;
        bool zeilen = false, kst = true, ktr = true, kart = true, pc = true;
        TBaseSachkontoKst v;
        v.GetPB()->SetStatusFilter({4, 9});
        v.SetKeySachkonto(sk.fID, 0);
        for (v.GetPB()->Get(9); v.GetPB()->status() == 0 && int32_t(v.fSachkonto_ID) == int32_t(sk.fID); v.GetPB()->Next()) {
            zeilen = true;
            kst = kst && v.fKostenstelle_ID != 0;
            ktr = ktr && v.fKostentraeger_ID != 0;
            kart = kart && v.fKostenart_ID != 0;
            pc = pc && v.fProfitcenter_ID != 0;
        }
        const QString zeile = QStringLiteral("Zeile %1: ").arg(n);
        if (z->Kostenart_ID == 0 && !(zeilen && kart))
            meldungen << zeile + QStringLiteral("Kostenart fehlt!");
        if (z->Profitcenter_ID == 0 && !(zeilen && pc))
            meldungen << zeile + QStringLiteral("Profitcenter fehlt!");
        if ((kore == kkKostenstellen || kore == kkKstUndKtr) && z->Kostenstelle_ID == 0 && !(zeilen && kst))
            meldungen << zeile + QStringLiteral("Kostenstelle fehlt!");
        if ((kore == kkKostentraeger || kore == kkKstUndKtr) && z->Kostentraeger_ID == 0 && !(zeilen && ktr))
            meldungen << zeile + QStringLiteral("Kostentraeger fehlt!");
    }
    return meldungen.join(QStringLiteral("\r\n"));
}

void TFibuUmsatz::buchenProtokollKopf()
{
    BuchenLog.clear();
    QStringList zeilen;
    for (const auto& z : OPHeaderList) {
        TBaseKonto k;
        if (OPLiesID(k, z->Konto_ID))
            zeilen << k.LKtonr();
        else if (z->OPHeader)
            zeilen << datumText(z->OPHeader->LOP_Datum()) + u'-' + z->OPHeader->LOP_Nummer();
    }
    TBaseBelegart ba;
    THausbank hb;
    TBaseKonto konto;
    const QStringList teile {BLZ, BankKtonr, Betrag.ToString(), Waehrung_Bez, datumText(LIN_Datum), Adresse, Verwendungszweck, Kundendaten,
        Eigene_BLZ, Eigene_BankKtonr, OPLiesID(ba, Belegart_ID) ? ba.LBezeichnung() : QString(), QString::number(Belegnummer),
        OPLiesID(hb, Hausbank_ID) ? QString::number(hb.fCode) : QString(), OPLiesID(konto, Konto_ID) ? konto.LKtonr() : QString(),
        QString::number(OPHeaderList.size()), zeilen.join(u'|')};
    for (const QString& t : teile)
        BuchenLog << einzeilig(t);
}

bool TFibuUmsatz::StarteBuchen()
{
    if (Status == FusLoeschen || Status == fusManuellVerbucht) {
        DeleteMeFromDB();
        return true;
    }
    if (!FibuUmsatzStatusWirdGebucht(Status))
        return false;

    TBaseBelegart belegart;
    if (Belegart_ID == 0 || !OPLiesID(belegart, Belegart_ID))
        throw EValidationViolation(QStringLiteral("Belegart darf nicht leer sein!"));
    if (belegart.LOP_Bearbeitung_Nr() != opAusgleich)
        throw EValidationViolation(QStringLiteral("Belegart ") + belegart.LBezeichnung()
                                   + QStringLiteral(" muss auf OP-Bearbeitung \"Zahlung\" eingestellt sein!"));
    if (Belegnummer == 0)
        throw EValidationViolation(QStringLiteral("Belegnummer darf nicht leer sein!"));

    if (Status == fusZahlungsverkehr) {
        // A whole payment run posts through the run posting; the turnover stays stored until it did.
        try {
            if (!ZahlungsverkehrUmsatzVerbuchen)
                throw Exception(QStringLiteral("Das Verbuchen von Zahlungsvorschlägen ist in dieser Version noch nicht verfügbar."));
            // The run may have changed since the matching: it must still fit the statement.
            TZahlungsverkehr zv;
            if (!OPLiesID(zv, Zahlungsverkehr_ID))
                throw Exception(QStringLiteral("Der Zahlungsvorschlag existiert nicht mehr."));
            Currency summe;
            if (!TZahlungseingangMgr::PruefeZVMitUms(zv, *this, ZVSEPAFilter, summe)) {
                throw Exception(QStringLiteral("Die Summe der zu buchenden Beträge (") + umsatzBetragText(summe) + QStringLiteral(") im ") + zv.IdText()
                                + QStringLiteral(", \r\nstimmt nicht (mehr) mit dem Betrag auf dem Bankauszug (") + umsatzBetragText(Betrag)
                                + QStringLiteral(") überein!"));
            }
            ZahlungsverkehrUmsatzVerbuchen(*this);
            DeleteMeFromDB();
            return true;
        } catch (const std::exception& e) {
            const QString text = QString::fromUtf8(e.what());
            BuchenLog << text;
            TBroadcastMessage::QuickSend(TLogMessage::Klasse, kFehlerLevel, text);
            return false;
        }
    }

    THausbank hb;
    if (Hausbank_ID == 0 || !OPLiesID(hb, Hausbank_ID))
        throw EValidationViolation(QStringLiteral("Hausbank darf nich leer sein!"));
    const int32_t bankKonto = hb.fSachkonto_ID != 0 ? kontoVonSachkonto(hb.fSachkonto_ID) : 0;
    if (bankKonto == 0)
        throw EValidationViolation(QStringLiteral("Sachkonto in Hausbank darf nicht leer sein!"));
    buchenProtokollKopf();
    // Payments on this bank, or with this document type, are not taxable.
    TSachkonto bankSk;
    const bool ohneSteuer = (OPLiesID(bankSk, hb.fSachkonto_ID) && bankSk.fGgktoNichtSteuerbar) || belegart.fNichtSteuerbar;
    // A currency outside the euro is booked at the rate asked for the turnover.
    if (IstMitFremdwaehrung() && KursFuerFW == 0 && Parent)
        Parent->KursFuerFWAbfragen(this);
    TBaseWaehrung umsatzWaehrung;
    const bool mitKurs = IstMitFremdwaehrung() && KursFuerFW != 0 && OPLiesID(umsatzWaehrung, Waehrung_ID) && !umsatzWaehrung.fEU_Waehrung;
    const auto inBuchwaehrung = [&](Currency betrag, int32_t wehID) {
        TWaehrung* w = wehID != 0 ? WehForBetragRec(wehID) : nullptr;
        if (!w)
            throw Exception(QStringLiteral("Die Währung des Umsatzes fehlt."));
        const TWaehrungDaten weh = w->Daten();
        if (!mitKurs || wehID != Waehrung_ID)
            return TbetragRec(&weh, betrag, betrag, betrag, aeNicht);
        TbetragRec r(&weh, Currency(), Currency(), Currency(), aeNicht);
        double kurs = KursFuerFW;
        r.SchreibeBetraege(&weh, nullptr, betrag, Currency(), kurs, false, LIN_Datum);
        return r;
    };

    // The vouchers go to the manager's list only when the posting was committed.
    std::vector<int32_t> belege;
    bool bankverbindungGespeichert = false;
    try {
        RunInTransaction([&] {
            if (OrigVorlage_ID != 0) {
                TZahlungseingang vorlage;
                if (OPLiesID(vorlage, OrigVorlage_ID)) {
                    vorlage.SLetzteVerwendung(TDateTime::Today());
                    vorlage.GetPB()->Update();
                }
            }
            auto bj = TBuchungsjahr::CreateByDate(LIN_Datum);
            if (!bj)
                throw Exception(QStringLiteral("Buchungsjahr für ") + datumText(LIN_Datum) + QStringLiteral(" existiert nicht!"));
            const auto neuerBeleg = [&] {
                auto kopf = std::make_unique<TJournalHeader>();
                kopf->Init();
                kopf->SJournalart_Nr(jaFibu);
                kopf->fBelegart_ID = Belegart_ID;
                kopf->fBuchungsjahr_ID = bj->fID;
                if (FibuInfo && FibuInfo->SBenutzer())
                    kopf->fBenutzer_ID = FibuInfo->SBenutzer()->fID;
                kopf->SBelegdatum(LIN_Datum);
                QString nummer = QString::number(Belegnummer);
                // "99999" stands for the next number of the document type on the bank's account.
                TBelegart ba;
                if (nummer == QStringLiteral("99999") && OPLiesID(ba, Belegart_ID))
                    nummer = kopf->NextBelegNr(&ba, false, LIN_Datum, bankKonto);
                kopf->SBelegnummer(nummer);
                kopf->SQuelle(QStringLiteral("Bankautomatik"));
                kopf->SExterneUID(ExterneUID);
                kopf->SEinAusArt_Nr(Betrag >= Currency() ? eaEinnahme : eaAusgabe);
                // The bank's texts stay with the voucher.
                TBaseVerwendungszweck zweck;
                zweck.Init();
                zweck.SVerwendungszweck(Verwendungszweck);
                zweck.SZahlungsreferenz(Kundendaten);
                zweck.SAdresse(Adresse);
                zweck.GetPB()->Insert();
                kopf->fVerwendungszweck_ID = zweck.fID;
                kopf->GetPB()->Insert();
                belege.push_back(kopf->fID);
                return kopf;
            };
            auto kopf = neuerBeleg();
            // seiten: both sides of a line, or (in a split voucher) the bank side alone or the
            // counter side alone; the answer is the counter movement, none for the bank side.
            enum class Seiten { Beide, NurBank, NurGegen };
            // fw: the amount with its own currency and book parts (a line settling items of an
            // account kept in another currency), already signed as betrag.
            const auto zeileBuchen = [&](int32_t gegenKonto, Currency betrag, const QString& text, bool gegenSoll, const TFibuUmsatzOPH* linie,
                                         Seiten seiten = Seiten::Beide, const TbetragRec* fw = nullptr) -> std::unique_ptr<TKontoBewegung> {
                const auto alsBetrag = [&](Currency c) { return inBuchwaehrung(c, Waehrung_ID); };
                // The bank side keeps the bank's currency when that needs a rate of its own.
                auto bank = OPNeueSeite(bankKonto, fw && !mitKurs ? *fw : alsBetrag(betrag));
                // Each journal line of the voucher follows the last one with the statement's text.
                const auto neueZeile = [&](TJournalZeile& zeile) {
                    zeile.Init();
                    zeile.SJournal_Header(kopf.get());
                    zeile.SBuchvorgang_Nr(bvZahlung);
                    zeile.fhauptZeileSort = kopf->LastHauptZeileSort() + 1;
                    zeile.finSplitt_Nummer = 1;
                    zeile.SUST_Entrichtdatum(LIN_Datum);
                    zeile.SBuchungstext(text);
                };
                if (seiten == Seiten::NurBank) {
                    TJournalZeile zeile;
                    neueZeile(zeile);
                    zeile.DoAdd(gegenSoll ? nullptr : bank.get(), gegenSoll ? bank.get() : nullptr, true);
                    return nullptr;
                }
                auto gegen = OPNeueSeite(gegenKonto, fw ? *fw : alsBetrag(betrag));
                TJournalZeile zeile;
                neueZeile(zeile);
                TKonto gk;
                TSachkonto gsk;
                const bool sachGegen = OPLiesID(gk, gegenKonto) && gk.LKontoart_Nr() == kaSachkonto && OPLiesID(gsk, gk.fSachkonto_ID);
                if (sachGegen) {
                    // A G/L line takes its tax data from the account's master data and books the
                    // tax of its rate out of the gross amount.
                    if (auto* m = dynamic_cast<TKontoBewegung*>(gegen.get())) {
                        if (ohneSteuer)
                            TBuchenHlp::InitNichtSteuerbar(m);
                        else
                            TBuchenHlp::InitFromStammdaten(m, false);
                    }
                    gegen->SBetragstyp_Nr(btBrutto);
                    Currency p = linie ? linie->Mwst_Prozent : Currency();
                    if (ohneSteuer || gsk.LMwst_Art_Nr() == maKeine)
                        p = Currency();
                    gegen->fMwst_Prozent = p;
                    zeile.fMwst_Prozent = p;
                    if (p != Currency() && fw) {
                        // Each part carries its own tax, rounded to the cent.
                        TbetragRec steuer(*fw);
                        steuer.Multiplikation(p.ToDouble() / (p.ToDouble() + 100.0), true);
                        TbetragRec netto(*fw);
                        netto.Subtraktion(&steuer);
                        netto.SaveToRecord(*gegen, QStringLiteral("Waehrung"), QStringLiteral("Netto_KB"));
                        steuer.SaveToRecord(*gegen, QStringLiteral("Waehrung"), QStringLiteral("Mwst_KB"));
                    } else if (p != Currency()) {
                        const Currency steuer = Currency::FromDouble(std::round(betrag.ToDouble() * p.ToDouble() / (p.ToDouble() + 100.0) * 100.0) / 100.0);
                        alsBetrag(betrag - steuer).SaveToRecord(*gegen, QStringLiteral("Waehrung"), QStringLiteral("Netto_KB"));
                        alsBetrag(steuer).SaveToRecord(*gegen, QStringLiteral("Waehrung"), QStringLiteral("Mwst_KB"));
                    }
                    if (linie && gsk.fIstSpendenkonto)
                        gegen->fSpender_ID = linie->Spender_ID;
                    nullProzentPruefen(*bank, *gegen);
                }
                // A counter line of a split voucher books against the bank side of its first line.
                TBaseKontoBewegung* b = seiten == Seiten::NurGegen ? nullptr : bank.get();
                if (gegenSoll)
                    zeile.DoAdd(gegen.get(), b, true);
                else
                    zeile.DoAdd(b, gegen.get(), true);
                auto kb = std::make_unique<TKontoBewegung>();
                if (!OPLiesID(*kb, gegen->fID))
                    throw Exception(QStringLiteral("Die Gegenbuchung ist nicht lesbar."));
                if (sachGegen && linie && gsk.LKostenrechnung_Nr() != kkOhne)
                    koreBuchen(*kb, *linie, LIN_Datum);
                if (sachGegen)
                    teilweiseSteuerbarAufteilen(zeile.fID, gegenSoll, *kb);
                return kb;
            };

            // Settles one open item with the payment against the counter movement.
            // fw: the payment with its own currency and book parts.
            const auto opAusgleichen = [&](const TFibuUmsatzOPH& z, TKontoBewegung& kb, Currency zahlung, const TbetragRec* fw = nullptr) {
                TOPZusammenfuehrung opz;
                opz.SZEMode(true);
                opz.SZahlungsKB(&kb);
                TOPBerechnungItem* e = nullptr;
                TOPHeader oph;
                if (z.NeuerOP) {
                    // The payment opens a new item (an on-account payment or one to settle later).
                    opz.OPListeErstellen(0, TDateTime(), [](TOPHeader&) { return false; });
                    TOPHeader neu;
                    z.OPHeader->AssignTo(&neu);
                    neu.fID = 0;
                    neu.fBelegart_ID = Belegart_ID;
                    neu.SArt_Nr(opZahlung);
                    e = opz.AddNeuenOP(&neu);
                    if (!e)
                        throw Exception(QStringLiteral("Der neue offene Posten %1 ist nicht anzulegen.").arg(neu.LOP_Nummer()));
                    TKonto ausgleich;
                    if (z.NeuerOPAusgleichskonto_ID != 0 && OPLiesID(ausgleich, z.NeuerOPAusgleichskonto_ID)) {
                        e->SNeuerOPAusgleichskonto(&ausgleich);
                        e->SNeuerOPAusgleichSollBuchung(z.NeuerOPAusgleichSollBuchung);
                    }
                    e->SNeuerOPAusgleichText(z.NeuerOPAusgleichskonto_ID != 0 ? z.NeuerOPAusgleichText : neu.LMahnlisteText());
                    if (z.Akonto_Mwst_SKto_ID != 0 || z.Akonto_Mwst_Prozent != Currency()) {
                        TBaseMwstSammelkonto sammel;
                        TBaseUVADetail uva;
                        e->SistMitAkonto(true);
                        e->SAkontoMwstProzent(z.Akonto_Mwst_Prozent);
                        if (OPLiesID(sammel, z.Akonto_Mwst_SKto_ID))
                            e->SAkontoMwstSammelkonto(&sammel);
                        if (OPLiesID(uva, z.Akonto_UVA_Detail_ID))
                            e->SAkontoUvaDetail(&uva);
                        e->FillSelectedJHUVA();
                    }
                } else {
                    if (!OPLiesID(oph, z.OPHeader->fID))
                        throw Exception(QStringLiteral("Der offene Posten %1 existiert nicht mehr.").arg(z.OPHeader->LOP_Nummer()));
                    opz.SNurDieserOP(&oph);
                    opz.OPListeErstellen(0, TDateTime(), nullptr);
                    e = opz.OPCount() > 0 ? opz.LOPItem(0) : nullptr;
                    if (!e || !e->LOPHeader() || e->LOPHeader()->fID != oph.fID)
                        throw Exception(QStringLiteral("Der offene Posten %1 ist nicht auszugleichen.").arg(oph.IdText()));
                }
                const int32_t wehID = z.OPHeader->fWaehrung_ID != 0 ? int32_t(z.OPHeader->fWaehrung_ID) : Waehrung_ID;
                const TbetragRec zahlRec = fw ? *fw : inBuchwaehrung(zahlung, wehID);
                const TbetragRec skontoRec = fw ? z.Skonto_Rec() : inBuchwaehrung(z.Skonto, wehID);
                // The engine settles this item's share of the movement only: what the item leaves
                // of its share is a difference, the other items' shares are not.
                if (const TbetragRec* gesamt = opz.LGesamtBetrag(); gesamt && gesamt->LBetragPrimaer() != Currency()) {
                    TbetragRec anteil(zahlRec);
                    if ((anteil.LBetragPrimaer() < Currency()) != (gesamt->LBetragPrimaer() < Currency()))
                        anteil.Multiplikation(-1, false);
                    opz.SGesamtBetrag(&anteil);
                }
                e->SZahlbetrag(&zahlRec);
                e->SSkontoBetrag(&skontoRec);
                // An item in another currency paid in full leaves the difference of its book
                // amounts to the payment's as an exchange difference, which the engine works out
                // as it selects the item.
                if (fw)
                    e->SInZahlungsvorschlag(true);
                else
                    e->SInZahlungsvorschlagOhneUmrechnung(true);
                opz.ErstelleBuchungen(true, false);
                const int32_t id = e->LOPHeader() ? int32_t(e->LOPHeader()->fID) : 0;
                TOPHeader nachher;
                if (id != 0 && OPLiesID(nachher, id) && nachher.UpdateBezahlt(true, true))
                    nachher.GetPB()->Update();
            };

            const bool mitSachkonten = !OPHeaderList.empty() && OPHeaderList.front()->Konto_ID != 0;
            if (mitSachkonten) {
                // One line or lines posted one by one: every line carries both sides. Otherwise the
                // bank side is posted once and the lines follow with their counter sides only.
                const bool beideSeiten = OPHeaderList.size() == 1 || SplitEinzelnBuchen;
                // Money paid out is debited to the lines and credited to the bank, each line
                // keeping its own sign; a single expense or revenue line keeps the side its
                // cash-basis kind asks for, a refund of costs staying a negative expense.
                bool negiert = Betrag < Currency();
                if (beideSeiten)
                    negiert = aufwandNegiert(OPHeaderList.front()->Konto_ID, negiert);
                if (!beideSeiten)
                    zeileBuchen(bankKonto, negiert ? -Betrag : Betrag, Buchungstext, negiert, nullptr, Seiten::NurBank);
                // The last line takes what remains, so the voucher adds up.
                Currency rest = Betrag;
                for (size_t i = 0; i < OPHeaderList.size(); ++i) {
                    const TFibuUmsatzOPH& z = *OPHeaderList[i];
                    const bool letzte = i + 1 == OPHeaderList.size();
                    // A line settling items in another currency books their sum in that currency;
                    // its home part is the line's share of the bank amount, the last line's what
                    // remains of it, so the voucher adds up to the cent. A bank amount that needs
                    // a rate gives that share at the turnover's rate.
                    std::optional<TbetragRec> fw;
                    if (z.Ist_SachkontoOP_mit_FW() && z.SachkontoOP.front()->HatEigeneWaehrung()) {
                        fw = z.Summe_SachkontoOP_FW_Rec();
                        const Currency anteil = letzte ? rest : z.Betrag;
                        fw->ReplaceToWEH(mitKurs ? inBuchwaehrung(anteil, Waehrung_ID).LBetragInland() : anteil, fw->LWaehrungInland());
                    }
                    const Currency betrag = letzte ? rest : z.Betrag;
                    rest -= betrag;
                    TKonto zeilenKonto;
                    if (!OPLiesID(zeilenKonto, z.Konto_ID))
                        throw Exception(QStringLiteral("Das Konto einer Zeile existiert nicht mehr."));
                    const bool sachkonto = zeilenKonto.LKontoart_Nr() == kaSachkonto;
                    TSachkonto sk;
                    if (sachkonto && OPLiesID(sk, zeilenKonto.fSachkonto_ID) && sk.fOP_Verwaltung && z.SachkontoOP.empty())
                        throw EValidationViolation(QStringLiteral("Konto ") + zeilenKonto.LKtonr() + QStringLiteral(" muss mit OP gebucht werden (")
                                                   + z.Buchungstext + QStringLiteral(")!"));
                    // A line's own text stands for itself; only the first line of a voucher that
                    // posts every line with both sides also names the turnover's text, and a line
                    // without text takes the turnover's.
                    const bool erste = i == 0 && beideSeiten;
                    const QString text = z.Buchungstext.isEmpty()           ? Buchungstext
                                         : !erste || Buchungstext.isEmpty() ? z.Buchungstext
                                                                            : Buchungstext + u'\n' + z.Buchungstext;
                    const bool lieferant = zeilenKonto.LKontoart_Nr() == kaLieferantenkonto;
                    std::optional<TbetragRec> fwGebucht;
                    if (fw) {
                        fwGebucht = *fw;
                        if (negiert)
                            fwGebucht->Multiplikation(-1, false);
                    }
                    auto kb = zeileBuchen(z.Konto_ID, negiert ? -betrag : betrag, text, negiert, &z, beideSeiten ? Seiten::Beide : Seiten::NurGegen,
                        fwGebucht ? &*fwGebucht : nullptr);
                    Currency subRest = lieferant ? -betrag : betrag;
                    // In another currency the sub-lines share the line's amount with its parts.
                    std::optional<TbetragRec> subRestFW;
                    if (fw) {
                        subRestFW = *fw;
                        if (lieferant)
                            subRestFW->Multiplikation(-1, false);
                    }
                    for (size_t j = 0; j < z.SachkontoOP.size(); ++j) {
                        const TFibuUmsatzOPH& sub = *z.SachkontoOP[j];
                        if (!sub.OPHeader)
                            continue;
                        const bool letzteSub = j + 1 == z.SachkontoOP.size();
                        if (subRestFW) {
                            TbetragRec zahlung = sub.Betrag_Rec();
                            if (letzteSub)
                                zahlung = *subRestFW;
                            subRestFW->Subtraktion(&zahlung);
                            opAusgleichen(sub, *kb, zahlung.LBetragPrimaer(), &zahlung);
                            continue;
                        }
                        // A vendor's sub-lines carry the vendor's sign, as the remaining amount does.
                        const Currency zahlung = letzteSub ? subRest : sub.Betrag;
                        subRest -= zahlung;
                        opAusgleichen(sub, *kb, zahlung);
                    }
                    zahlungsvorschlagInaktivPruefen(*kb);
                    if (SplitEinzelnBuchen && !letzte) {
                        kopf = neuerBeleg();
                    }
                }
            } else {
                TKonto konto;
                if (!OPLiesID(konto, Konto_ID))
                    throw Exception(QStringLiteral("Konto darf nicht leer sein!"));
                const bool kunde = konto.LKontoart_Nr() == kaKundenkonto;
                // A customer pays into the bank; everything else is paid out of it.
                const Currency betrag = kunde ? Betrag : -Betrag;
                // Items of an account kept in another currency are paid in it: the account is
                // booked their sum with the bank amount as its home part, each item its own
                // parts, the last what remains, so every item is paid to the cent.
                std::optional<TbetragRec> fw;
                if (!OPHeaderList.empty() && OPHeaderList.front()->HatEigeneWaehrung()) {
                    fw = OPHeaderList.front()->Betrag_Rec();
                    fw->SetZero();
                    for (const auto& z : OPHeaderList) {
                        const TbetragRec r = z->Betrag_Rec();
                        fw->Addition(&r);
                    }
                    fw->ReplaceToWEH(inBuchwaehrung(betrag, Waehrung_ID).LBetragInland(), fw->LWaehrungInland());
                }
                auto kb = zeileBuchen(Konto_ID, betrag, Buchungstext, !kunde, nullptr, Seiten::Beide, fw ? &*fw : nullptr);
                Currency rest = betrag;
                for (size_t i = 0; i < OPHeaderList.size(); ++i) {
                    const TFibuUmsatzOPH& z = *OPHeaderList[i];
                    if (!z.OPHeader)
                        continue;
                    const bool letzte = i + 1 == OPHeaderList.size();
                    if (fw) {
                        const TbetragRec zahlung = letzte ? *fw : z.Betrag_Rec();
                        fw->Subtraktion(&zahlung);
                        opAusgleichen(z, *kb, zahlung.LBetragPrimaer(), &zahlung);
                        continue;
                    }
                    const Currency zahlung = letzte ? rest : z.Betrag;
                    rest -= zahlung;
                    opAusgleichen(z, *kb, zahlung);
                }
                zahlungsvorschlagInaktivPruefen(*kb);
            }
            // The document the bank names is now used by the voucher.
            if (!ExterneUID.trimmed().isEmpty()) {
                if (glbVOZeraMgr().Aktiv())
                    glbVOZeraMgr().IncRef(ExterneUID.trimmed(), 1);
                else if (glbBelegArchivAktiv)
                    glbActionMgr()->CallPublicFunction(QStringLiteral("PPDokumentStatusAendern"), {int32_t(kopf->fID), 2, QString(), false, false});
            }
            Parent->saldoVortragPruefen(*this, bankKonto, inBuchwaehrung(Betrag, Waehrung_ID).LBetragInland());
            bankverbindungGespeichert = bankverbindungSpeichern(*this, hb);
            if (TZahlungseingangMgr::VorBelegLoeschen)
                TZahlungseingangMgr::VorBelegLoeschen(*this);
            TZahlungseingang rec;
            if (OPLiesID(rec, DB_ID))
                rec.GetPB()->Remove();
        });
    } catch (const std::exception& e) {
        const QString text = QString::fromUtf8(e.what());
        BuchenLog << QStringLiteral("Nein") << text;
        TBroadcastMessage::QuickSend(TLogMessage::Klasse, kFehlerLevel, text);
        return false;
    }
    DB_ID = 0;
    if (Parent)
        Parent->JournalKopfIDs.insert(Parent->JournalKopfIDs.end(), belege.begin(), belege.end());
    BuchenLog << (bankverbindungGespeichert ? QStringLiteral("Ja") : QStringLiteral("Nein")) << QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    return true;
}

void TZahlungseingangMgr::saldoVortragPruefen(const TFibuUmsatz& u, int32_t bankKonto, Currency inland)
{
    if (!u.SaldoVortrag)
        return;
    TKonto k;
    if (!OPLiesID(k, bankKonto))
        return;
    // The account's balance is kept in the home currency: a turnover that needs a rate counts
    // with what it was booked at.
    const Currency erwartet = inland + *u.SaldoVortrag;
    const Currency gebucht = k.LLetzter_Saldo_Inl();
    if (erwartet != gebucht)
        fSaldoVortragFalschFehler = QStringLiteral("Achtung! Der erwartete Banksaldo ") + umsatzBetragText(erwartet)
                                    + QStringLiteral("\r\nstimmt (noch) nicht mit dem gebuchten Saldo ") + umsatzBetragText(gebucht)
                                    + QStringLiteral(" am Konto ") + k.LKtonr() + QStringLiteral(" überein!");
    else
        fSaldoVortragFalschFehler.clear();
}

namespace {

// The run of a proposal detail whose line still waits in a payment or collection proposal.
std::unique_ptr<TZahlungsverkehr> offenerVorschlag(int32_t opID)
{
    TBaseZahlungsZeileDetail d;
    d.GetPB()->SetStatusFilter({4, 9});
    d.SetKeyROP_Header(opID);
    for (d.GetPB()->Get(9); d.GetPB()->status() == 0 && int32_t(d.fOP_Header_ID) == opID; d.GetPB()->Next()) {
        TZahlungsverkehrZeile z;
        if (!OPLiesID(z, d.fZahlungsZeile_ID) || (z.fStatus_ID != -1 && z.LStatus_Nr() != zsVorschlag))
            continue;
        auto lauf = std::make_unique<TZahlungsverkehr>();
        if (OPLiesID(*lauf, z.fZahlungsverkehr_ID) && lauf->LZahlungsverkehrModus_Nr() != zvMahnung)
            return lauf;
    }
    return nullptr;
}

} // namespace

void TZahlungseingangMgr::opInZahlungsvorschlagPruefen()
{
    // A payment the bank booked would otherwise be paid a second time by the proposal.
    QStringList liste;
    for (const auto& u : fResultList.items) {
        std::vector<TOPHeader*> ops;
        const bool mitKonto = !u->OPHeaderList.empty() && u->OPHeaderList.front()->Konto_ID != 0;
        for (const auto& z : u->OPHeaderList) {
            if (!mitKonto && z->OPHeader)
                ops.push_back(z->OPHeader.get());
            if (mitKonto)
                for (const auto& s : z->SachkontoOP)
                    if (s->OPHeader)
                        ops.push_back(s->OPHeader.get());
        }
        for (TOPHeader* oph : ops) {
            TKonto k;
            if (!OPLiesID(k, oph->fKonto_ID) || k.LKontoart_Nr() == kaSachkonto)
                continue;
            if (auto lauf = offenerVorschlag(oph->fID))
                liste << lauf->IdText() << QStringLiteral("  ") + k.IdText() + QStringLiteral(": ") + oph->IdText();
        }
    }
    if (liste.isEmpty())
        return;
    if (TfmScrollMsgBox::Frage(QStringLiteral("Soll die Bankautomatik verbucht werden?"),
                               QStringLiteral("Folgende Offene-Posten sind auch in einem Zahlungs- oder Einziehungsvorschlag:\n\n") + liste.join(u'\n'))
        != mrYes)
        throw ESilentRIViolation(QStringLiteral("Abbruch durch Enduser!"));
}

void TZahlungseingangMgr::KursFuerFWAbfragen(TFibuUmsatz* nur)
{
    // A working copy of a dialog is asked for alone.
    std::vector<TFibuUmsatz*> reihe;
    if (nur && fResultList.IndexOf(nur) < 0)
        reihe.push_back(nur);
    else
        for (const auto& u : fResultList.items)
            reihe.push_back(u.get());
    for (size_t i = 0; i < reihe.size(); ++i) {
        TFibuUmsatz& u = *reihe[i];
        if ((nur && &u != nur) || u.KursFuerFW != 0 || !u.IstMitFremdwaehrung())
            continue;
        TWaehrung w;
        if (!OPLiesID(w, u.Waehrung_ID))
            continue;
        double kurs = w.VerkaufkursGerechnetAm(u.LIN_Datum);
        // The secondary book currency is quoted against the primary one.
        const TWaehrungDaten* primaer = mandantInland ? mandantInland->Waehrung_Primaer() : nullptr;
        const TWaehrungDaten* sekundaer = mandantInland ? mandantInland->Waehrung_Sekundaer() : nullptr;
        TWaehrung p;
        if (kurs == 1.0 && primaer && sekundaer && int32_t(w.fID) == sekundaer->ID && OPLiesID(p, primaer->ID))
            kurs = p.VerkaufkursGerechnetAm(u.LIN_Datum);
        if (!KursEingabe(kurs, QStringLiteral("Für ") + w.LBezeichnung().trimmed() + QStringLiteral(" am ") + datumText(u.LIN_Datum)))
            throw ESilentRIViolation(QStringLiteral("Abbruch durch Enduser"));
        u.KursFuerFW = kurs;
        // Later turnovers of the same currency and day take the same rate.
        for (size_t j = i + 1; j < reihe.size(); ++j) {
            TFibuUmsatz& x = *reihe[j];
            if (x.KursFuerFW == 0 && x.Waehrung_ID == u.Waehrung_ID && x.LIN_Datum == u.LIN_Datum)
                x.KursFuerFW = kurs;
        }
    }
}

void TZahlungseingangMgr::StarteBuchen()
{
    // The vouchers of this run only; they stay readable until the next run.
    JournalKopfIDs.clear();
    opInZahlungsvorschlagPruefen();
    KursFuerFWAbfragen();
    fSaldoVortragFalschFehler.clear();
    {
        WaitStart();
        const auto warten = qScopeGuard([] { WaitStop(); });
        const int32_t anzahl = int32_t(fResultList.items.size());
        // A turnover's own posting may show other texts; each step starts with the run's again.
        const auto zeigen = [anzahl](int32_t schritt) {
            WaitInit(0, anzahl, QStringLiteral("Buchen..."));
            WaitInfo(schritt, QStringLiteral("Buchen..."));
        };
        int32_t schritt = 0;
        for (size_t i = 0; i < fResultList.items.size();) {
            zeigen(schritt++);
            if (fResultList.items[i]->StarteBuchen())
                fResultList.items.erase(fResultList.items.begin() + std::ptrdiff_t(i));
            else
                ++i;
        }
        zeigen(anzahl);
    }
    // A discount taken on a fixed asset's invoice lowers what the asset cost: its window is
    // offered as after a voucher of the booking window.
    for (int32_t id : JournalKopfIDs) {
        TJournalHeader kopf;
        if (OPLiesID(kopf, id))
            TfmBuchenD::SkontoVonAnlagegueternSuchen(kopf);
    }
}
