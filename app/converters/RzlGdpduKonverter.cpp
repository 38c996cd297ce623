// "RZL GDPDU": RZL's audit-data export. The journal export becomes Journal.txt, after a first
// pass that makes the export's document types and the VAT settings of taxed G/L accounts (in one
// transaction, then the run stops for a second one); the account list with the tax file beside
// it becomes Kunde.txt, Lieferant.txt and Sachkonto.txt. "RZLImport.cfg" in the journal's folder
// (or the folder above) holds the cash and bank accounts and the opening-balance accounts.

#include "app/converters/FDatevOptionen.h"
#include "app/converters/Konverter.h"
#include "app/converters/KonverterRechnen.h"
#include "app/converters/KonverterSuche.h"
#include "app/converters/RzlTabelle.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"

#include "base/utils/IniFiles.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/services/InTransaction.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QSet>

#include <map>
#include <memory>
#include <optional>

namespace {

using VtlImportConverter::Melden;

using RzlListe::kurz;
using RzlListe::rzlKonto;
using RzlListe::TRzlTabelle;

// The line's tax: "VSt", else "MWSt", else "Steuer".
Currency steuerBetrag(const TRzlTabelle& t)
{
    // The columns are alternatives and are not added up: the first that is not 0 counts. VSt 0 and
    // MWSt 20 give 20; three zeros give 0, which the callers read as "no tax".
    Currency s = t.Betrag("VSt");
    if (s == Currency())
        s = t.Betrag("MWSt");
    if (s == Currency())
        s = t.Betrag("Steuer");
    return s;
}

// The rate: the number after the first character of "Steuercode", else "USt-Prozentsatz".
Currency steuerSatz(const TRzlTabelle& t)
{
    // "V20" gives 20. A code whose rest is no whole number, such as a single letter, gives 0 and
    // does not fall back on "USt-Prozentsatz": that column counts only where the code is empty.
    const QString sc = t("Steuercode");
    if (!sc.isEmpty()) {
        bool ok = false;
        const int p = sc.mid(1).toInt(&ok);
        return ok ? Currency(p) : Currency();
    }
    return t.Betrag("USt-Prozentsatz");
}

class TVtlImportConverter_RZL_GDPDU : public TVtlImportConverter_VELTARA_BASE {
public:
    QString GetFriendlyName() const override { return QStringLiteral("RZL GDPDU"); }
    bool AskJournalImportOrig() override { return VtlImportConverter::AddJournalImport(*this, GetInputFileName(0), QString()); }

    void InitImportFileConfigs() override
    {
        SlotAnhaengen("Journal-Datei:", "TXT-Datei|*.txt", false);
        SlotAnhaengen("Salden-Datei:", "TXT-Datei|*.txt", false);
    }

    void ConvertFiles() override
    {
        // Slot 1 is the account list, slot 0 the journal, and either may be left empty. The
        // accounts are converted and attached first, since the journal's lines name them.
        if (!GetInputFileName(1).isEmpty()) {
            StammdatenKonvertieren();
            const QString o = GetTmpOutputDir();
            ImporterAnhaengen(QStringLiteral("VTL_SACHKONTO"), o + QStringLiteral("Sachkonto.txt"));
            ImporterAnhaengen(QStringLiteral("VTL_KUNDE"), o + QStringLiteral("Kunde.txt"));
            ImporterAnhaengen(QStringLiteral("VTL_LIEFERANT"), o + QStringLiteral("Lieferant.txt"), GetInputFileName(1));
        }
        // The conversion runs while the arguments are evaluated, so if it raises, no journal
        // importer is attached.
        if (!GetInputFileName(0).isEmpty())
            ImporterAnhaengen(QStringLiteral("VTL_BEW"), JournalKonvertieren(), GetInputFileName(0));
    }

private:
    // ------------------------------------------------------------------ the first pass

    // The export's document types and the VAT settings of its taxed G/L accounts. Whatever is to
    // be made is made in one transaction, then the run stops: the second run finds it all there.
    // An account the export taxes both ways, or at a rate its nation does not have, is left as it
    // is and named in the protocol.
    void BelegartenPruefen(TRzlTabelle& t)
    {
        // This pass only gathers: new document types in neueBelegarten, one VAT setting per
        // account in konten. Nothing is written to the database until the whole export has been
        // read, because a later line can still contradict an earlier one.
        QStringList neueBelegarten;
        // Each document circle is looked up once, not on every line that names it.
        QSet<QString> gesehen;
        struct TSteuer {
            TMwstart art;
            Currency satz;
            bool widerspruch = false;
        };
        // Being sorted by account number, the map also puts the protocol's messages in that order.
        std::map<QString, TSteuer> konten;
        for (size_t i = 0; i < t.Anzahl(); ++i) {
            t.Zeile(i);
            const QString ba = t("Buchungsart");
            // Lines of type 0, 5 and 6 are left out here. Their document circles are therefore not
            // created, and their tax has no say in an account's setting.
            if (!ba.isEmpty() && ba != QLatin1String("1") && ba != QLatin1String("2") && ba != QLatin1String("3") && ba != QLatin1String("4"))
                continue;
            const QString kreis = t("Belegkreis");
            if (!kreis.isEmpty() && !gesehen.contains(kreis)) {
                // Noted before the lookup, so a circle that is missing is also put on the list
                // just once.
                gesehen.insert(kreis);
                if (!KonverterSuche::BelegartVorhanden(kreis))
                    neueBelegarten << kreis;
            }
            const Currency steuer = steuerBetrag(t), satz = steuerSatz(t);
            const QString konto = rzlKonto(t("Konto"));
            // Only a G/L account with both a tax and a rate tells something about its setting.
            // Personal accounts, for which kurz is false, are passed over.
            if (steuer == Currency() || satz == Currency() || !kurz(konto))
                continue;
            const QString sc = t("Steuercode");
            // Codes beginning with V or E mean input tax. Everything else is taken as sales tax, a
            // line without a code included.
            const TMwstart art = sc.startsWith(u'V') || sc.startsWith(u'E') ? maVorsteuer : maUmsatzsteuer;
            // The first line of an account sets type and rate, and later ones are compared with
            // it. V20 followed by V20 changes nothing; V20 followed by V10 marks a contradiction,
            // and no later line takes that mark back.
            auto [it, neu] = konten.try_emplace(konto, TSteuer {art, satz});
            if (!neu && (it->second.art != art || it->second.satz != satz))
                it->second.widerspruch = true;
        }
        // Declared outside the transaction because the answer is needed after it.
        bool zugewiesen = false;
        RunInTransaction([&] {
            for (const QString& b : neueBelegarten)
                if (KonverterSuche::BelegartAnlegen(b))
                    Melden(6, QStringLiteral("Belegart %1 angelegt").arg(b));
            for (const auto& [konto, s] : konten) {
                if (s.widerspruch) {
                    Melden(6, QStringLiteral("Sachkonto %1: Die Buchungen haben verschiedene Steuerarten oder -sätze; die Steuer des Kontos bleibt unverändert.").arg(konto));
                    continue;
                }
                if (steuerSetzen(konto, s.art, s.satz))
                    zugewiesen = true;
            }
        });
        // Raised only after the transaction has returned, so that the new records are kept. Thrown
        // inside it, the exception would leave the transaction itself, and the second run would
        // not find what it relies on.
        if (!neueBelegarten.isEmpty() || zugewiesen)
            throw EConvertError(QStringLiteral("Belegarten wurden angelegt!"));
    }

    // The account's VAT type, the company's home tax office, area 1 above 10 % and 2 otherwise,
    // and the tax office nation's rate record of that percentage; false when nothing changed.
    static bool steuerSetzen(const QString& nr, TMwstart art, Currency satz)
    {
        TSachkonto s;
        s.GetPB()->SetStatusFilter({4, 9});
        s.SetKeyKontonummer(nr);
        s.GetPB()->Curr();
        // The comparison with the present type is what lets the second run pass: an account set in
        // the first one gives false here, and nothing stops the journal any more. The rate is not
        // compared, so an account of the right type keeps the rate it has.
        if (s.GetPB()->status() != 0 || s.LMwst_Art_Nr() == art)
            return false;
        TBaseHausfinanzamt* fa = firmenStamm ? firmenStamm->LHausfinanzamt() : nullptr;
        // The company's nation steps in if the tax office has none. The tax office itself cannot
        // be replaced, since its ID is written into the account below.
        TBaseNation* nation = fa && fa->LNation() ? fa->LNation() : (firmenStamm ? firmenStamm->LNation() : nullptr);
        if (!fa || !nation)
            throw EValidationViolation(QStringLiteral("Sachkonto %1: Das Hausfinanzamt der Firma fehlt; die Steuer kann nicht gesetzt werden.").arg(nr));
        TBaseMwstProzent p;
        p.GetPB()->SetStatusFilter({4, 9});
        p.SetKeyNation(nation->LCode(), 0);
        int32_t prozentID = 0;
        // Walks the rate records in key order from the nation's beginning. The nation test ends
        // the walk; without it the loop would go on into the next nation's rates and could pick
        // one of the same percentage. Both codes are trimmed, so differing padding does not
        // matter.
        for (p.GetPB()->Get(9); p.GetPB()->status() == 0 && p.LNation_Code().trimmed() == nation->LCode().trimmed(); p.GetPB()->Next())
            if (Currency(p.fProzentsatz) == satz) {
                prozentID = p.fID;
                break;
            }
        // 0 stands for "not found". This is a message and not an exception, so the transaction
        // goes on with the other accounts.
        if (prozentID == 0) {
            Melden(6, QStringLiteral("Sachkonto %1: Die Nation %2 hat keinen Steuersatz %3 %; die Steuer des Kontos bleibt unverändert.")
                          .arg(nr, nation->LCode().trimmed(), TVtlImportBaseLine::BetragText(satz)));
            return false;
        }
        TBaseMwstBereich b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyCode(satz > Currency(10) ? 1 : 2);
        b.GetPB()->Curr();
        if (b.GetPB()->status() != 0)
            throw EValidationViolation(QStringLiteral("Sachkonto %1: Der Steuerbereich %2 fehlt.").arg(nr).arg(satz > Currency(10) ? 1 : 2));
        s.SMwst_Art_Nr(art);
        s.fHausfinanzamt_ID = fa->fID;
        s.fMwst_Bereich_ID = b.fID;
        s.fMwst_Prozent_ID = prozentID;
        // The lookups above check status() themselves, but nothing does after Update. The filter
        // set for them is therefore emptied before the record is written.
        s.GetPB()->SetStatusFilter({});
        s.GetPB()->Update();
        Melden(6, QStringLiteral("Sachkonto %1: Steuer gesetzt").arg(nr));
        return true;
    }

    // ------------------------------------------------------------------ the journal

    struct TEinstellungen {
        // Without a configuration file the three lists stay empty and ini stays null. Both methods
        // below allow for that, so callers need not ask whether there is a file.
        QString kassa, bank, bankBelegarten;
        std::unique_ptr<TIniFile> ini;
        QString ebKonto(const QString& personal) const
        {
            // The key is the first digit: account 200123 looks for entry "2" in section [EBKonto].
            // An empty result means that no account is configured, and the callers then report the
            // line and do not book it.
            return ini && !personal.isEmpty() ? ini->ReadString(QStringLiteral("EBKonto"), personal.left(1), QString()).trimmed() : QString();
        }
        QString ustLand(const QString& land) const
        {
            return ini ? ini->ReadString(QStringLiteral("UstLand"), land, QStringLiteral("AT")).trimmed() : QStringLiteral("AT");
        }
    };

    static TEinstellungen einstellungen(const QString& journal)
    {
        TEinstellungen e;
        const QDir ordner = QFileInfo(journal).absoluteDir();
        // The journal's own folder goes before the one above it. The first file found is taken
        // alone, without filling gaps from the other.
        for (const QString& k : {ordner.filePath(QStringLiteral("RZLImport.cfg")), QDir(ordner.absolutePath() + QStringLiteral("/..")).absoluteFilePath(QStringLiteral("RZLImport.cfg"))})
            if (QFileInfo(k).isFile()) {
                e.ini = std::make_unique<TIniFile>(k);
                break;
            }
        if (e.ini) {
            e.kassa = e.ini->ReadString(QStringLiteral("Default"), QStringLiteral("KassaKonten"), QString());
            e.bank = e.ini->ReadString(QStringLiteral("Default"), QStringLiteral("BankKonten"), QString());
            e.bankBelegarten = e.ini->ReadString(QStringLiteral("Default"), QStringLiteral("BankBelegarten"), QString());
        }
        return e;
    }

    struct TZeile {
        TVtlBewImportLine l;
        // Set for lines that get the delivery kind "R" or "E". The nation lookup needs it, and so
        // does the second booking of a "0" line, which then goes without the tax.
        bool markiert = false;
        Currency steuer() const { return l.GetBetrag(QStringLiteral("Mwst")); }
    };

    // The VAT nation (ISO code) of a customer's or vendor's address; empty for others.
    static QString partnerNation(const QString& nr)
    {
        // suchen answers whether the account exists, not whether it has a nation. A customer
        // without an address therefore ends the search with an empty result, and the vendors are
        // tried only if there is no such customer.
        QString r;
        const auto suchen = [&](auto& p) {
            p.GetPB()->SetStatusFilter({4, 9});
            p.SetKeyKtonr(nr);
            p.GetPB()->Curr();
            if (p.GetPB()->status() != 0)
                return false;
            if (p.LAdresse() && p.LAdresse()->LNation())
                r = p.LAdresse()->LNation()->LISO_Code().trimmed();
            return true;
        };
        if (nr.isEmpty())
            return r;
        TKunde k;
        if (!suchen(k)) {
            TLieferant l;
            suchen(l);
        }
        return r;
    }

    QString JournalKonvertieren()
    {
        const QString datei = GetInputFileName(0);
        TRzlTabelle t(datei, u';');
        // Has to come first: it raises if it had to create something, and then no line has been
        // converted yet. It leaves the table on its last line, which does no harm because the loop
        // below selects every line itself.
        BelegartenPruefen(t);
        const TEinstellungen e = einstellungen(datei);
        const QString journal = GetTmpOutputDir() + QStringLiteral("Journal.txt");
        // The lines' texts as they stand when written (a "0" line is written twice, changed
        // between); the file is written only when every line converted.
        QStringList raus;
        raus.reserve(qsizetype(t.Anzahl()) + 1);
        // The running number ties lines into one booking. Lines of type 3 share the number of
        // their type 4 line; a line that takes a number and is then not written leaves a gap.
        int lfnd = 0;
        // A line kept back until its partner comes: a "4" whose number, invoice and text pass to
        // the "3" lines after it, or the first "1" of a pair.
        std::optional<TZeile> gehalten;
        // True once a "3" has been written. The held "4" has to stay for further "3" lines, so it
        // can be let go only when a line of another type arrives.
        bool fortsetzung = false;
        // What a "0" line needs to know of the booking before it: its last invoice number, its G/L
        // account and its type.
        QString letzteOP, letztesSachkonto, letzteBA;
        const auto schreiben = [&](TZeile& z) { raus.push_back(z.l.GetasString()); };
        const auto naechste = [&](TZeile& z) { z.l.SetInt(QStringLiteral("Lfnd_Nr"), ++lfnd); };

        for (size_t i = 0; i < t.Anzahl(); ++i) {
            t.Zeile(i);
            const QString ba = t("Buchungsart");
            // Types 5 and 6 are not booked, and they also discard a held line. Types unknown to
            // the test below are skipped as well, but leave the held line waiting.
            if (ba == QLatin1String("5") || ba == QLatin1String("6")) {
                gehalten.reset();
                continue;
            }
            if (!ba.isEmpty() && ba != QLatin1String("0") && ba != QLatin1String("1") && ba != QLatin1String("2") && ba != QLatin1String("3")
                && ba != QLatin1String("4"))
                continue;
            TZeile z;
            TVtlBewImportLine& l = z.l;
            const QString kreis = t("Belegkreis"), kontoRoh = t("Konto");
            // Used for type 0 alone. The length is measured on the number as exported, before
            // rzlKonto converts it.
            const bool eb = kreis == QLatin1String("EB") && kontoRoh != QLatin1String("9800") && kontoRoh.size() <= 4;
            // Ends the group of a "4" and its "3" lines. Without it, a following "1" would take
            // the old "4" for its partner.
            if (fortsetzung && ba != QLatin1String("3")) {
                gehalten.reset();
                fortsetzung = false;
            }
            Currency steuer = steuerBetrag(t);
            const QString konto = rzlKonto(kontoRoh), gegen = rzlKonto(t("Gegenkonto"));
            const auto inBankKasse = [&](const QString& k) { return InKommaListe(e.bank, k) || InKommaListe(e.kassa, k); };
            const bool bankKasse = inBankKasse(konto) || inBankKasse(gegen);
            const Currency soll = t.Betrag("Soll"), haben = t.Betrag("Haben");
            // Debit less credit if there is a debit, else the credit: debit 100 and credit 30 give
            // 70, credit 30 alone gives 30.
            const Currency betrag = soll != Currency() ? soll - haben : haben;
            // The tax takes the sign of the amount, because the two are added further down: amount
            // -100 with tax 20 becomes -20, gross -120. An amount of 0 has no sign to follow, so
            // the tax stays as it is.
            if ((steuer > Currency()) != (betrag > Currency()) && steuer != Currency() && betrag != Currency())
                steuer = -steuer;
            QString textAnfang, gegenKonto;
            // Lines without a type are booked against a fixed account: 2800 for a cash discount in
            // circle RK, else 9999, unless a bank or cash account is involved or the circle is EB.
            // In the discount case the account replaced goes in front of the posting text, so that
            // it can still be seen.
            if (ba.isEmpty() && kreis.toUpper() == QLatin1String("RK") && !bankKasse && t("Text").contains(QLatin1String("Skonto"))) {
                gegenKonto = rzlKonto(QStringLiteral("2800"));
                textAnfang = gegen + u' ';
            } else if (ba.isEmpty() && kreis != QLatin1String("EB") && !bankKasse) {
                gegenKonto = rzlKonto(QStringLiteral("9999"));
            } else {
                gegenKonto = gegen;
            }
            // With a debit amount the line's account is debited, else credited, and the other
            // account takes the opposite side. Account 4000 against 2000 with 100 in credit gives
            // debit 2000, credit 4000.
            const QString sk = RzlListe::ohneNullKonto(soll != Currency() ? konto : gegenKonto), hk = RzlListe::ohneNullKonto(soll != Currency() ? gegenKonto : konto);
            l.Set(QStringLiteral("Soll_Konto"), sk);
            l.Set(QStringLiteral("Haben_Konto"), hk);
            // The amount columns are net of tax, so 100 with tax 20 gives 120. The branches below
            // may still change gross, rate and tax; the three are stored in the line only after
            // them.
            Currency brutto = betrag + steuer;
            l.Set(QStringLiteral("Belegnummer"), t("Beleg", "1"));
            QString belegart = kreis;
            // A line without a circle gets its document type from its accounts. Cash is tested
            // last and so wins over bank: a transfer between the two becomes "KA".
            if (belegart.isEmpty()) {
                belegart = QStringLiteral("AR");
                if (InKommaListe(e.bank, sk) || InKommaListe(e.bank, hk))
                    belegart = QStringLiteral("RK");
                if (InKommaListe(e.kassa, sk) || InKommaListe(e.kassa, hk))
                    belegart = QStringLiteral("KA");
            }
            l.Set(QStringLiteral("Belegart"), belegart);
            const QString text = t("Text");
            l.Set(QStringLiteral("Buchungstext"),
                  textAnfang + (text.isEmpty() ? QStringList({t("Buchungstext 1"), t("Buchungstext 2")}).join(u' ').trimmed() : text));
            const TDateTime datum = t.Datum(t("Buchungsdatum").isEmpty() ? t("Datum") : t("Buchungsdatum"));
            l.SetDatum(QStringLiteral("Belegdatum"), datum);
            bool ok = false;
            // A VAT month other than the document's is stored as the last day of that month in the
            // document's year: 15 January 2024 with VAT month 2 gives 29 February 2024. An
            // unreadable month or one outside 1 to 12 is ignored.
            const int monat = t("USt-Monat", "0").toInt(&ok);
            if (ok && monat >= 1 && monat <= 12 && monat != datum.ToDate().month())
                l.SetDatum(QStringLiteral("EUST_Entrichtungsdatum"), TDateTime::FromDate(QDate(datum.ToDate().year(), monat, 1).addMonths(1).addDays(-1)));
            QString re = t("OP-Nummer");
            if (re == QLatin1String("0"))
                re.clear();
            l.Set(QStringLiteral("Rechnungsnummer"), re);
            // "0" lines do not touch these values, so several in a row all refer to the same
            // booking. letzteOP changes only for a number that is not empty, so a booking without
            // one leaves the earlier number standing.
            if (ba != QLatin1String("0")) {
                if (!re.isEmpty())
                    letzteOP = re;
                letztesSachkonto = kurz(sk) ? sk : hk;
                letzteBA = ba;
            }
            const QString land = e.ustLand(t("USt-Land", "1"));
            bool mitUID = false;
            // A G/L side gets the country of the tax office, a personal side the VAT id and its
            // first two letters as nation, "DE" from "DE123456789". mitUID says that a personal
            // account takes part, even if the line's VAT id is empty.
            for (const auto& [seite, k] : {std::pair {QStringLiteral("Soll"), sk}, std::pair {QStringLiteral("Haben"), hk}}) {
                if (kurz(k)) {
                    l.Set(seite + QStringLiteral("_Hausfinanzamt_Code"), land);
                } else {
                    l.Set(seite + QStringLiteral("_UIDNummer"), t("UID-Nummer"));
                    l.Set(seite + QStringLiteral("_Mwst_Nation"), t("UID-Nummer").left(2));
                    mitUID = true;
                }
            }
            Currency satz;
            // Tells a rate of 0 from no rate at all: where it stays false, "Mwst_Prozent" is left
            // empty.
            bool satzGesetzt = false;
            const QString ustCode = t("USt-Code", "0");
            if (steuer != Currency()) {
                satz = steuerSatz(t);
                satzGesetzt = true;
                // A 6 is not taken as the percentage here. If amount and tax are equal, say 50 and
                // 50, gross 100 is twice the tax: the gross becomes 50 and the rate 0. Otherwise
                // the rate is worked out from the amounts, 40 on a net of 200 giving 20. With a
                // gross equal to the tax the net is 0, so no division is tried and the 6 stays.
                if (satz == Currency(6) && land == QLatin1String("AT")) {
                    if (brutto == steuer + steuer) {
                        brutto = steuer;
                        satz = Currency();
                    } else if (brutto != steuer) {
                        satz = KonverterRechnen::Anteil(steuer, Currency(100), brutto - steuer);
                    }
                }
            } else if (ustCode == QLatin1String("0")) {
                l.Set(QStringLiteral("Soll_Hausfinanzamt_Code"), QString());
                l.Set(QStringLiteral("Haben_Hausfinanzamt_Code"), QString());
                l.Set(QStringLiteral("Soll_Mwst_Art_Short"), QStringLiteral("K"));
                l.Set(QStringLiteral("Haben_Mwst_Art_Short"), QStringLiteral("K"));
            }
            const bool beideKurz = kurz(sk) && kurz(hk);
            // The first matching branch counts, so a VAT code goes before the bank rule at the
            // end. Two G/L accounts have no partner whose nation could be looked up, and a fixed
            // one is put in for them.
            if (ustCode == QLatin1String("1")) {
                if (t("USt-Sondercode", "0") == QLatin1String("5")) {
                    l.Set(QStringLiteral("Soll_LI_UID_Lieferart_Short"), QStringLiteral("R"));
                    z.markiert = true;
                    if (beideKurz)
                        l.Set(QStringLiteral("Soll_Mwst_Nation"), QStringLiteral("US"));
                }
            } else if (ustCode == QLatin1String("3") || t("Steuercode").startsWith(u'E')) {
                l.Set(QStringLiteral("Soll_LI_UID_Lieferart_Short"), QStringLiteral("E"));
                z.markiert = true;
                if (beideKurz) {
                    l.Set(QStringLiteral("Soll_Mwst_Nation"), QStringLiteral("DE"));
                    l.Set(QStringLiteral("Soll_UIDNummer"), QStringLiteral("DE"));
                }
            } else if (ustCode == QLatin1String("23") || ustCode == QLatin1String("24")) {
                brutto = brutto - steuer;
                satz = Currency();
                satzGesetzt = true;
                steuer = Currency();
            } else if (InKommaListe(e.bankBelegarten, belegart)
                       && (!re.isEmpty() || (gehalten && !gehalten->l.Get(QStringLiteral("Rechnungsnummer")).isEmpty())) && mitUID) {
                satz = Currency();
                satzGesetzt = true;
                brutto = brutto - steuer;
                steuer = Currency();
            }
            // Reached where the VAT id gave the debit side no nation. The partner's address
            // decides, debit account first. If its nation equals the debit side's tax office
            // country, "DE" is entered instead of it.
            if (z.markiert && l.Get(QStringLiteral("Soll_Mwst_Nation")).isEmpty()) {
                QString n = partnerNation(sk);
                if (n.isEmpty())
                    n = partnerNation(hk);
                if (!n.isEmpty() && n == l.Get(QStringLiteral("Soll_Hausfinanzamt_Code"))) {
                    l.Set(QStringLiteral("Soll_Mwst_Nation"), QStringLiteral("DE"));
                    l.Set(QStringLiteral("Soll_UIDNummer"), QStringLiteral("DE"));
                } else {
                    l.Set(QStringLiteral("Soll_Mwst_Nation"), n);
                }
            }
            // Both sides must show the same delivery kind, nation and VAT id. This copy has to
            // follow the nation lookup above, or the credit side would get the nation while it is
            // still empty.
            if (!l.Get(QStringLiteral("Soll_LI_UID_Lieferart_Short")).isEmpty()) {
                l.Set(QStringLiteral("Haben_LI_UID_Lieferart_Short"), l.Get(QStringLiteral("Soll_LI_UID_Lieferart_Short")));
                l.Set(QStringLiteral("Haben_Mwst_Nation"), l.Get(QStringLiteral("Soll_Mwst_Nation")));
                l.Set(QStringLiteral("Haben_UIDNummer"), l.Get(QStringLiteral("Soll_UIDNummer")));
            }
            l.SetBetrag(QStringLiteral("Brutto"), brutto);
            l.SetBetrag(QStringLiteral("Mwst"), steuer);
            if (satzGesetzt)
                l.SetMwstProzent(satz);
            else
                l.Set(QStringLiteral("Mwst_Prozent"), QString());

            // The opening-balance rule: a personal account's line against the opening-balance
            // account of its first digit, a day before; a line without such an account is named.
            const auto ebRegel = [&](TZeile& x) {
                // The accounts are read from the line, not from sk and hk, so that the rule works
                // on what the line holds at that moment. Two G/L accounts need no opening-balance
                // account and are written as they are.
                const QString s = x.l.Get(QStringLiteral("Soll_Konto")), h = x.l.Get(QStringLiteral("Haben_Konto"));
                if (kurz(s) && kurz(h)) {
                    schreiben(x);
                    return;
                }
                // A G/L account on the credit side means that the debit side is the personal one.
                const bool sollPersonal = kurz(h);
                const QString personal = sollPersonal ? s : h;
                const QString ebk = e.ebKonto(personal);
                if (ebk.isEmpty()) {
                    Melden(6, QStringLiteral("%1 Zeile %2: Für Konto %3 ist kein Eröffnungskonto ([EBKonto] %4) eingestellt; die Zeile wird nicht übernommen.")
                                  .arg(QFileInfo(datei).fileName()).arg(t.ZeilenNr()).arg(personal, personal.left(1)));
                    return;
                }
                // The side opposite the personal account is replaced, along with its VAT type,
                // which was meant for the old account. Debit 200123 dated 1 January 2024 gets the
                // account of entry "2" on the credit side and the date 31 December 2023.
                x.l.Set(sollPersonal ? QStringLiteral("Haben_Konto") : QStringLiteral("Soll_Konto"), ebk);
                x.l.Set(sollPersonal ? QStringLiteral("Haben_Mwst_Art_Short") : QStringLiteral("Soll_Mwst_Art_Short"), QString());
                x.l.SetDatum(QStringLiteral("Belegdatum"), TDateTime::FromDate(x.l.GetDatum(QStringLiteral("Belegdatum")).ToDate().addDays(-1)));
                x.l.SetMwstProzent(Currency(-1));
                schreiben(x);
            };

            if (ba.isEmpty()) {
                naechste(z);
                if (belegart != QLatin1String("EB")) {
                    // Total lines of bank, cash and VAT collecting accounts are not booked. The
                    // number has been given out already, so each of them leaves a gap.
                    const bool summe = l.Get(QStringLiteral("Belegnummer")) == QLatin1String("SUMME");
                    if (summe && (bankKasse || steuerKonto(konto)))
                        continue;
                    schreiben(z);
                } else {
                    ebRegel(z);
                }
            } else if (ba == QLatin1String("2")) {
                naechste(z);
                schreiben(z);
            } else if (ba == QLatin1String("4")) {
                // The "4" takes its number now but is not written: the "3" lines after it carry
                // the amounts and use this number.
                naechste(z);
                gehalten = z;
            } else if (ba == QLatin1String("3")) {
                if (gehalten) {
                    // Each "3" takes over number and invoice from the held "4", and puts that
                    // line's text before its own: "Miete" and "Lager" give "Miete Lager".
                    l.SetInt(QStringLiteral("Lfnd_Nr"), gehalten->l.GetInt(QStringLiteral("Lfnd_Nr")));
                    l.Set(QStringLiteral("Rechnungsnummer"), gehalten->l.Get(QStringLiteral("Rechnungsnummer")));
                    l.Set(QStringLiteral("Buchungstext"), gehalten->l.Get(QStringLiteral("Buchungstext")) + u' ' + l.Get(QStringLiteral("Buchungstext")));
                } else {
                    // No line to continue: a booking of its own.
                    naechste(z);
                }
                schreiben(z);
                fortsetzung = true;
            } else if (ba == QLatin1String("1")) {
                if (gehalten) {
                    // The first "1" was held without a number, so the pair is numbered here. After
                    // number 5, a pair of type AR or ER keeps 5, while any other gets 6.
                    if (belegart != QLatin1String("AR") && belegart != QLatin1String("ER"))
                        ++lfnd;
                    // The invoice number of the held line goes before that of the second. After
                    // these steps both carry the same one, so it does not matter for the number
                    // which of them is written.
                    const QString hre = gehalten->l.Get(QStringLiteral("Rechnungsnummer"));
                    if (!hre.isEmpty())
                        l.Set(QStringLiteral("Rechnungsnummer"), hre);
                    gehalten->l.Set(QStringLiteral("Rechnungsnummer"), l.Get(QStringLiteral("Rechnungsnummer")));
                    // One line of the pair is written: the held one if it carries tax, else the
                    // second. w refers to the line itself, so the number has to be set before
                    // schreiben turns it into text.
                    TZeile& w = gehalten->steuer() != Currency() ? *gehalten : z;
                    w.l.SetInt(QStringLiteral("Lfnd_Nr"), lfnd);
                    schreiben(w);
                    // Frees the place, so that a third "1" begins a new pair.
                    gehalten.reset();
                } else {
                    gehalten = z;
                }
            } else if (ba == QLatin1String("0")) {
                naechste(z);
                if (eb) {
                    schreiben(z);
                } else if (belegart != QLatin1String("EB")) {
                    l.Set(QStringLiteral("Rechnungsnummer"), letzteOP);
                    schreiben(z);
                    naechste(z);
                    // Turns the line into its counterpart. Debit 200123, credit 2500 after a
                    // booking on 4000 becomes debit 4000, credit 200123, so the personal account
                    // balances between the two lines. With a personal account on the credit side
                    // it works the other way round. The account kept must be copied before its old
                    // field is overwritten.
                    if (kurz(l.Get(QStringLiteral("Haben_Konto")))) {
                        l.Set(QStringLiteral("Haben_Konto"), l.Get(QStringLiteral("Soll_Konto")));
                        l.Set(QStringLiteral("Soll_Konto"), letztesSachkonto);
                    } else {
                        l.Set(QStringLiteral("Soll_Konto"), l.Get(QStringLiteral("Haben_Konto")));
                        l.Set(QStringLiteral("Haben_Konto"), letztesSachkonto);
                    }
                    // The tax has to be subtracted before the next statement clears it: gross 120
                    // with tax 20 leaves 100.
                    if (z.markiert)
                        l.SetBetrag(QStringLiteral("Brutto"), l.GetBetrag(QStringLiteral("Brutto")) - l.GetBetrag(QStringLiteral("Mwst")));
                    l.SetBetrag(QStringLiteral("Mwst"), Currency());
                    l.SetMwstProzent(Currency());
                    l.Set(QStringLiteral("Soll_Mwst_Art_Short"), QStringLiteral("K"));
                    l.Set(QStringLiteral("Haben_Mwst_Art_Short"), QStringLiteral("K"));
                    // The counterpart is written only after a booking of type 2. Its number is
                    // used up in any case.
                    if (letzteBA == QLatin1String("2"))
                        schreiben(z);
                } else {
                    const QString s = l.Get(QStringLiteral("Soll_Konto")), h = l.Get(QStringLiteral("Haben_Konto"));
                    // Between two G/L accounts, the debit account's first digit chooses the
                    // opening-balance account, which replaces the credit side. Here the date stays
                    // as it is, unlike in ebRegel.
                    if (kurz(s) && kurz(h)) {
                        const QString ebk = e.ebKonto(s);
                        if (ebk.isEmpty()) {
                            Melden(6, QStringLiteral("%1 Zeile %2: Für Konto %3 ist kein Eröffnungskonto ([EBKonto] %4) eingestellt; die Zeile wird nicht übernommen.")
                                          .arg(QFileInfo(datei).fileName()).arg(t.ZeilenNr()).arg(s, s.left(1)));
                            continue;
                        }
                        l.Set(QStringLiteral("Haben_Konto"), ebk);
                        schreiben(z);
                    } else {
                        ebRegel(z);
                    }
                }
            }
        }
        // A line still waiting for its partner is booked rather than lost, and named.
        if (gehalten) {
            gehalten->l.SetInt(QStringLiteral("Lfnd_Nr"), ++lfnd);
            Melden(6, QStringLiteral("%1: Beleg %2 ohne Gegenzeile am Dateiende wird einzeln übernommen.")
                          .arg(QFileInfo(datei).fileName(), gehalten->l.Get(QStringLiteral("Belegnummer"))));
            schreiben(*gehalten);
        }
        TVtlTextWriter w(journal, true);
        for (const QString& l : raus)
            w.WriteLine(l);
        w.Close();
        return journal;
    }

    // A G/L account that collects VAT.
    QHash<QString, bool> fSteuerKonto;
    bool steuerKonto(const QString& nr)
    {
        // Answers are kept for the life of the converter, the negative ones too, so an account is
        // read from the database once. An account that does not exist counts as no VAT account.
        if (auto it = fSteuerKonto.constFind(nr); it != fSteuerKonto.constEnd())
            return *it;
        TSachkonto s;
        s.GetPB()->SetStatusFilter({4, 9});
        s.SetKeyKontonummer(nr);
        s.GetPB()->Curr();
        const bool r = s.GetPB()->status() == 0 && KonverterSuche::Steuersammelkonto(s.fID);
        fSteuerKonto.insert(nr, r);
        return r;
    }

    // ------------------------------------------------------------------ the account list

    // The fields customers and vendors share, by each line class's own names.
    struct TPartnerFelder {
        // The tables below fill these names by position. All are plain strings, so two names
        // swapped would still compile and put values into the wrong columns.
        const char *konto, *name1, *name2, *matchcode, *uid, *uidNation, *nation, *strasse, *plz, *ort, *waehrung, *bereich;
    };

    static void partnerZeile(TVtlImportBaseLine& l, const TRzlTabelle& t, const TPartnerFelder& n, const QString& name, int bereich)
    {
        const auto set = [&](const char* feld, const QString& wert) { l.Set(QLatin1String(feld), wert); };
        set(n.konto, t("Konto"));
        set(n.name1, name);
        set(n.name2, t("Kontotext_Zeile_2"));
        set(n.matchcode, name);
        set(n.uid, t("UID"));
        set(n.uidNation, t("UID").left(2));
        set(n.nation, t("Land"));
        set(n.strasse, t("Strasse"));
        set(n.plz, t("PLZ"));
        set(n.ort, t("Ort"));
        set(n.waehrung, QStringLiteral("EUR"));
        l.SetInt(QLatin1String(n.bereich), bereich);
    }

    void StammdatenKonvertieren()
    {
        const QString liste = GetInputFileName(1);
        if (!QFileInfo(liste).isFile())
            throw EInOutError(QStringLiteral("Die Datei %1 kann nicht geöffnet werden.").arg(liste));
        struct TKInfo {
            QString hausf, steuerCode, ustCode;
        };
        QHash<QString, TKInfo> steuern;
        // The tax file is looked for one folder above that of the list: for
        // "/daten/salden/liste.txt" it is "/daten/Sachkonten.txt". It may be missing; then G/L
        // accounts are written without VAT fields.
        const QString steuerDatei = QDir(QFileInfo(liste).absolutePath() + QStringLiteral("/..")).absoluteFilePath(QStringLiteral("Sachkonten.txt"));
        if (QFileInfo(steuerDatei).isFile()) {
            TRzlTabelle s(steuerDatei, u';');
            for (size_t i = 0; i < s.Anzahl(); ++i) {
                s.Zeile(i);
                const QString nr = rzlKonto(s("Nummer"));
                TKInfo k {s("USt Land"), s("Steuercode"), s("USt Code")};
                // The country falls back to "AT" only where one of the two codes is set, that is,
                // neither empty nor "0". Other accounts keep an empty country.
                if ((!k.ustCode.isEmpty() && k.ustCode != QLatin1String("0")) || (!k.steuerCode.isEmpty() && k.steuerCode != QLatin1String("0")))
                    if (k.hausf.isEmpty())
                        k.hausf = QStringLiteral("AT");
                // The key is the converted number, the same form the list's accounts are looked up
                // by. Checked before insert, which would otherwise replace the first entry without
                // a word.
                if (steuern.contains(nr))
                    throw EConvertError(QStringLiteral("Sachkonten.txt Zeile %1: Konto %2 steht zweimal in der Datei").arg(s.ZeilenNr()).arg(nr));
                steuern.insert(nr, k);
            }
        }
        const QString o = GetTmpOutputDir();
        TVtlTextWriter wk(o + QStringLiteral("Kunde.txt"), true), wl(o + QStringLiteral("Lieferant.txt"), true), ws(o + QStringLiteral("Sachkonto.txt"), true);
        wk.WriteLine(TVtlStammKundeImpLine().GetasString());
        wl.WriteLine(TVtlStammLieferantenImpLine().GetasString());
        ws.WriteLine(TVtlSachImpLine().GetasString());
        TRzlTabelle t(liste, u'\t');
        for (size_t i = 0; i < t.Anzahl(); ++i) {
            t.Zeile(i);
            const QString art = t("Kontoart");
            // Lines without an account type are skipped. Any type that belongs to neither
            // customers nor vendors makes a G/L account, unknown ones included.
            if (art.isEmpty())
                continue;
            const QString name = t("Kontotext", "*");
            const bool kunde = art == QLatin1String("5") || art == QLatin1String("9") || art == QLatin1String("10") || art == QLatin1String("6");
            const bool lieferant = art == QLatin1String("7") || art == QLatin1String("11") || art == QLatin1String("12") || art == QLatin1String("8");
            if (kunde) {
                static const TPartnerFelder n {"Kontonummer", "Name1", "Name2", "Matchcode", "UID_Nummer", "UID_Nation_ISO", "Nation_Code",
                                               "Strasse", "Plz", "Ort", "Waehrung", "Bereich_Code"};
                TVtlStammKundeImpLine l;
                // Type 6 differs from the other customer types just by its area code, 11 instead
                // of 1; type 8 does the same among the vendors.
                partnerZeile(l, t, n, name, art == QLatin1String("6") ? 11 : 1);
                wk.WriteLine(l.GetasString());
            } else if (lieferant) {
                static const TPartnerFelder n {"KTONR", "NAM1", "NAM2", "MATCHCODE", "UIDNR", "UIDNRNATION", "NAT_KZ", "STRA", "PLZ", "ORT", "FW_CODE", "BEREICH_CODE"};
                TVtlStammLieferantenImpLine l;
                partnerZeile(l, t, n, name, art == QLatin1String("8") ? 11 : 1);
                wl.WriteLine(l.GetasString());
            } else {
                TVtlSachImpLine l;
                const QString nr = rzlKonto(t("Konto"));
                l.Set(QStringLiteral("Kontonummer"), nr);
                l.Set(QStringLiteral("Bezeichnung"), name);
                l.Set(QStringLiteral("Matchcode"), name);
                l.Set(QStringLiteral("Kontoart_short"), art == QLatin1String("1") || art == QLatin1String("2") ? QStringLiteral("0") : QStringLiteral("1"));
                l.Set(QStringLiteral("Waehrung"), QStringLiteral("EUR"));
                if (auto it = steuern.constFind(nr); it != steuern.constEnd()) {
                    l.Set(QStringLiteral("Hausfinanzamt_Nation"), it->hausf);
                    // VAT code 20 gives rate code 3, 10 gives 2, and others give 0. With tax code
                    // 1 or 2 a 0 is raised to 1, so an account with a VAT type always has a rate
                    // code. VAT code empty with tax code 2 thus gives "maUmsatzsteuer", area 1,
                    // rate code 1.
                    int code = it->ustCode == QLatin1String("20") ? 3 : it->ustCode == QLatin1String("10") ? 2 : 0;
                    QString mwstArt;
                    if (it->steuerCode == QLatin1String("1"))
                        mwstArt = QStringLiteral("maVorsteuer");
                    else if (it->steuerCode == QLatin1String("2"))
                        mwstArt = QStringLiteral("maUmsatzsteuer");
                    else
                        l.Set(QStringLiteral("Hausfinanzamt_Nation"), QString());
                    if (!mwstArt.isEmpty()) {
                        l.Set(QStringLiteral("MwSt_Art_short"), mwstArt);
                        l.SetInt(QStringLiteral("Mwst_Bereich_Code"), 1);
                        if (code == 0)
                            code = 1;
                    }
                    l.SetInt(QStringLiteral("Mwst_Prozent_Code"), code);
                }
                ws.WriteLine(l.GetasString());
            }
        }
        // All three are closed here because ConvertFiles hands the files to the importers directly
        // after this method.
        wk.Close();
        wl.Close();
        ws.Close();
    }
};

} // namespace

namespace Konverter {

void RzlGdpduRegistrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("RZL GDPDU"), [] { return std::make_unique<TVtlImportConverter_RZL_GDPDU>(); });
}

} // namespace Konverter
