// "HS Finanzwesen (DOS) DF2": one comma-separated export of tagged records (DOS code page) with
// customers, vendors and bookings, written as "Kunde.txt", "Lieferant.txt" and "Journal.txt".
// A booking naming only one account opens a split: the lines that follow name the contra
// accounts with their net shares, get the opening line's rate added and are paired with its
// account; a remainder below four cents goes onto the last share.

#include "app/converters/CsvFelder.h"
#include "app/converters/Konverter.h"
#include "app/converters/KonverterRechnen.h"
#include "app/converters/KonverterSuche.h"
#include "app/converters/framework/BmdSatz.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"

#include "base/utils/DivUtils.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QFileInfo>

#include <memory>
#include <optional>

namespace df2 {

// One record split as the export writes it: missing trailing fields read as empty.
struct TFelder {
    QStringList f;
    explicit TFelder(const QString& zeile) { StringToStringsEnclosed(zeile + QString(30, u','), f, u',', u'"'); }
    // Fields count from 1, and a number outside the record gives an empty text.
    QString operator()(int n) const { return n >= 1 && n <= f.size() ? f[n - 1] : QString(); }
    // Repeats a parser error with the field number in front; umsetzen adds the file and the line.
    Currency betrag(int n) const
    {
        try {
            return ParseConverterAmount((*this)(n));
        } catch (const Exception& e) {
            throw EConvertError(QStringLiteral("Feld %1: %2").arg(n).arg(e.Message()));
        }
    }
    // Text that is no whole number gives 0, without an error.
    int ganz(int n) const { return (*this)(n).trimmed().toInt(); }
};

// The result is the code's position in its list, counted from 1: "BBE1" gives 3 for a customer,
// "N" gives 4 for a vendor. An unknown code gives 1, the same as the first entry. The order of the
// lists is therefore data: an entry put in the middle shifts the codes of those behind it.
int zahlungsbedingung(const QString& code, bool kunde)
{
    static const char* const kunden[] = {"B§14", "BBE", "BBE1", "BBE2", "BI14", "BN", "BN14"};
    static const char* const lieferanten[] = {"AB", "B38", "BR", "N", "N10", "N14", "N30", "S02", "S03", "S04",
                                              "S05", "S06", "S07", "S08", "S09", "S10", "S30"};
    const auto suchen = [&](const auto& liste) {
        int i = 1;
        for (const char* c : liste) {
            if (code == QString::fromUtf8(c))
                return i;
            ++i;
        }
        return 1;
    };
    return kunde ? suchen(kunden) : suchen(lieferanten);
}

// The SWIFT code of the bank with exactly that country and bank code.
QString swift(const QString& nation, const QString& blz)
{
    TBaseBank b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyBankleitzahl(nation, blz, QString(), QString(), 0);
    b.GetPB()->Get(9);
    // The read may land on another bank than the one asked for, so nation and bank code are both
    // compared; without an exact match the result is empty.
    if (b.GetPB()->status() == 0 && b.LNation_Code().trimmed() == nation && b.LBlz().trimmed() == blz)
        return b.LSwiftcode().trimmed();
    return {};
}

// Reads the export in file order and sends each record by its tag to a handler. A customer or
// vendor is spread over several records: the base record starts a pending line in TLauf, address
// and bank records complete it, and the next base record or the end of the file writes it.
// Bookings are written at once, except the line that opens a split, which is only remembered.
class TVtlImportConverter_RRZ : public TVtlImportConverter_VELTARA_BASE {
public:
    QString GetFriendlyName() const override { return QStringLiteral("HS Finanzwesen (DOS) DF2"); }
    bool AskJournalImportOrig() override { return VtlImportConverter::AddJournalImport(*this, GetInputFileName(0), QString()); }
    void InitImportFileConfigs() override
    {
        SlotAnhaengen("Datei:", "DF2-Datei|*.DF2|TXT-Datei|*.Txt|Alle Dateien|*.*", false);
    }
    void ConvertFiles() override
    {
        const QString ein = GetInputFileName(0);
        if (ein.isEmpty())
            return;
        const QString kunden = GetTmpOutputDir() + QStringLiteral("Kunde.txt");
        const QString lieferanten = GetTmpOutputDir() + QStringLiteral("Lieferant.txt");
        const QString journal = GetTmpOutputDir() + QStringLiteral("Journal.txt");
        // Runs completely before an import is registered, so an error in any record stops the file
        // before customers or vendors are handed over.
        umsetzen(ein, kunden, lieferanten, journal);
        // The input goes only with the bookings, the last of the three imports.
        ImporterAnhaengen(QStringLiteral("VTL_KUNDE"), kunden);
        ImporterAnhaengen(QStringLiteral("VTL_LIEFERANT"), lieferanten);
        ImporterAnhaengen(QStringLiteral("VTL_BEW"), journal, ein);
    }

private:
    struct TLauf {
        TLauf(const QString& k, const QString& l, const QString& j) : kunden(k, true), lieferanten(l, true), journal(j, true) { }
        TVtlTextWriter kunden, lieferanten, journal;
        // The pending master-data line; address and bank records add to it until stammSchreiben
        // writes it.
        std::optional<TVtlStammKundeImpLine> kunde;
        std::optional<TVtlStammLieferantenImpLine> lieferant;
        // The account of the line that opened a split, on its own side; the other one is empty. It
        // stays set when the shares have used up the amount, and ends with a line naming both
        // accounts or with a new opening line on the same side.
        QString offenSoll, offenHaben;
        bool split = false;
        // The opening line's rate and the gross amount its shares have not yet covered.
        Currency splitSatz, rest;

        // Writes what is pending and empties it, so a second call writes nothing twice. Base
        // records of both kinds call it, as does the end of the file.
        void stammSchreiben()
        {
            if (kunde)
                kunden.WriteLine(kunde->GetasString());
            if (lieferant)
                lieferanten.WriteLine(lieferant->GetasString());
            kunde.reset();
            lieferant.reset();
        }
    };

    static void umsetzen(const QString& ein, const QString& kundenDatei, const QString& lieferantenDatei, const QString& journalDatei)
    {
        const QStringList zeilen = BmdZeilenLesen(ein, false, false);
        TLauf l(kundenDatei, lieferantenDatei, journalDatei);
        // The header lines the master-data imports read their columns by.
        l.kunden.WriteLine(TVtlStammKundeImpLine().GetasString());
        l.lieferanten.WriteLine(TVtlStammLieferantenImpLine().GetasString());
        const QString name = QFileInfo(ein).fileName();
        for (int i = 0; i < zeilen.size(); ++i) {
            // Skipped lines still count in the index, from which the line number in an error is
            // taken.
            if (LeereZeile(zeilen[i]))
                continue;
            try {
                satz(l, TFelder(zeilen[i]));
            } catch (const Exception& e) {
                throw EConvertError(QStringLiteral("%1 Zeile %2: %3").arg(name).arg(i + 1).arg(e.Message()));
            }
        }
        // No further base record follows the last customer or vendor, so it has to be written here
        // or it would be lost.
        l.stammSchreiben();
        l.kunden.Close();
        l.lieferanten.Close();
        l.journal.Close();
    }

    static void satz(TLauf& l, const TFelder& f)
    {
        const QString tag = f(1).trimmed();
        // Must come before the new line is begun, since emplace replaces whatever is still
        // pending.
        if (tag == QLatin1String("$AF1K1") || tag == QLatin1String("$AF1L1"))
            l.stammSchreiben();
        if (tag == QLatin1String("$AF1K1"))
            kundeBeginnen(l, f);
        else if (tag == QLatin1String("$AF1L1"))
            lieferantBeginnen(l, f);
        else if (tag == QLatin1String("$AF1K2") || tag == QLatin1String("$AF1L2"))
            adresse(l, f, tag == QLatin1String("$AF1K2"));
        else if (tag == QLatin1String("$AF1K3") || tag == QLatin1String("$AF1L3"))
            bank(l, f, tag == QLatin1String("$AF1K3"));
        else if (tag == QLatin1String("$AF1BG1"))
            buchung(l, f);
    }

    static void kundeBeginnen(TLauf& l, const TFelder& f)
    {
        TVtlStammKundeImpLine& k = l.kunde.emplace();
        k.Set(QStringLiteral("Kontonummer"), f(3));
        k.Set(QStringLiteral("Name1"), f(4));
        k.Set(QStringLiteral("Matchcode"), f(5));
        k.Set(QStringLiteral("Nation_Code"), f(15));
        // A tax number is taken over only if its country is known; otherwise number, nation and
        // delivery kind all stay unset. The nation is the first two characters of the number.
        if (!f(16).isEmpty() && KonverterSuche::UidLandBekannt(f(16))) {
            k.Set(QStringLiteral("UID_Nation_ISO"), f(16).left(2));
            k.Set(QStringLiteral("UID_Nummer"), f(16));
            k.Set(QStringLiteral("UID_Lieferart_Short"), QStringLiteral("R"));
        }
        k.SetInt(QStringLiteral("Preisliste_Code"), 1);
        k.Set(QStringLiteral("Liefersperre_short"), f(21));
        k.Set(QStringLiteral("Mahnsperre_Short"), f(32));
        k.SetBetrag(QStringLiteral("Kreditlimit"), f.betrag(33));
        k.SetInt(QStringLiteral("Zahlungsbedingung_Code"), zahlungsbedingung(f(10), true));
    }

    static void lieferantBeginnen(TLauf& l, const TFelder& f)
    {
        TVtlStammLieferantenImpLine& k = l.lieferant.emplace();
        k.Set(QStringLiteral("KTONR"), f(3));
        k.Set(QStringLiteral("NAM1"), f(4));
        k.Set(QStringLiteral("MATCHCODE"), f(5));
        if (!f(15).isEmpty() && KonverterSuche::UidLandBekannt(f(15))) {
            k.Set(QStringLiteral("UIDNR"), f(15));
            k.Set(QStringLiteral("UIDNRNATION"), f(15).left(2));
            k.Set(QStringLiteral("UIDLART_Short"), QStringLiteral("R"));
        }
        // Both marks are needed: UEB in field 31 and J in field 32.
        k.SetBool(QStringLiteral("UEBERWEISUNGSSPERRE"), f(31) == QLatin1String("UEB") && f(32) == QLatin1String("J"));
        k.SetBetrag(QStringLiteral("KREDITLIMIT"), f.betrag(33));
        if (f(31) == QLatin1String("SCE"))
            k.Set(QStringLiteral("ZAHL_ART_Short"), QStringLiteral("E"));
        k.SetInt(QStringLiteral("ZAHL_KOND_Code"), zahlungsbedingung(f(10), false));
        k.SetInt(QStringLiteral("PREISLISTE_Code"), 1);
        k.SetInt(QStringLiteral("BEREICH_CODE"), 1);
    }

    // Address records complete the pending line of their kind; before any base record there is
    // none, and the record is ignored.
    static void adresse(TLauf& l, const TFelder& f, bool kunde)
    {
        // A record with something in field 4 is not used as an address.
        if (!f(4).isEmpty())
            return;
        // Customer and vendor lines are filled through their common base, so that one loop serves
        // both kinds.
        TVtlImportBaseLine* z = kunde ? static_cast<TVtlImportBaseLine*>(l.kunde ? &*l.kunde : nullptr)
                                      : static_cast<TVtlImportBaseLine*>(l.lieferant ? &*l.lieferant : nullptr);
        if (!z)
            return;
        static const char* const kundeFelder[] = {"Name1", "Name2", "Name3", "Strasse", "Nation_Code", "Plz", "Ort", "Telefon1", "Fax"};
        static const char* const lieferantFelder[] = {"NAM1", "NAM2", "NAM3", "STRA", "NAT_KZ", "PLZ", "ORT", "TELEFON", "TELEFAX"};
        const char* const* namen = kunde ? kundeFelder : lieferantFelder;
        // Runs parallel to the two name lists above: entry i names the source field of target i. A
        // change to one of the three needs the same change in the others and in the loop's count.
        static const int spalten[] = {6, 7, 8, 9, 10, 11, 12, 14, 15};
        for (int i = 0; i < 9; ++i) {
            // An empty name must not wipe out the one from the base record. The other fields are
            // set even when they are empty.
            if (i == 0 && f(6).isEmpty())
                continue;
            z->Set(QLatin1String(namen[i]), f(spalten[i]));
        }
        // Entry 4 is the nation in both lists; if it is blank, A is put in.
        if (z->Get(QLatin1String(namen[4])).isEmpty())
            z->Set(QLatin1String(namen[4]), QStringLiteral("A"));
    }

    static void bank(TLauf& l, const TFelder& f, bool kunde)
    {
        // Without a bank code there is no bank to enter, and the record is passed over.
        if (f(4).isEmpty())
            return;
        // The two kinds keep account, nation and bank name in different fields, 12, 11 and 14 for
        // customers but 9, 8 and 11 for vendors, hence the separate branches.
        if (kunde && l.kunde) {
            TVtlStammKundeImpLine& k = *l.kunde;
            k.SetInt(QStringLiteral("AdresseBank_Code"), 1);
            k.Set(QStringLiteral("Bankkontonummer"), f(12));
            k.Set(QStringLiteral("Banknation_Code"), f(11));
            k.Set(QStringLiteral("Bankverbindungsart_Short"), QStringLiteral("S"));
            k.Set(QStringLiteral("Blz"), f(4));
            k.Set(QStringLiteral("SwiftCode"), swift(f(11), f(4)));
            k.Set(QStringLiteral("Bankbezeichnung"), f(14));
            k.Set(QStringLiteral("Bankkontoeingabeart_Short"), QStringLiteral("I"));
            if (f(8) == QLatin1String("EL"))
                k.Set(QStringLiteral("Zahlart_Short"), QStringLiteral("A"));
        } else if (!kunde && l.lieferant) {
            TVtlStammLieferantenImpLine& k = *l.lieferant;
            k.SetInt(QStringLiteral("ADRESSE_BANK_Code"), 1);
            k.Set(QStringLiteral("BANKKONTONUMMER"), f(9));
            k.Set(QStringLiteral("BANKNATION"), f(8));
            k.Set(QStringLiteral("KONTOVERBINDUNG_Short"), QStringLiteral("S"));
            k.Set(QStringLiteral("BANKLEITZAHL"), f(4));
            k.Set(QStringLiteral("SWIFTCODE"), swift(f(8), f(4)));
            k.Set(QStringLiteral("BANKBEZEICHNUNG"), f(11));
            k.Set(QStringLiteral("BANKKONTO_EINGABEART_Short"), QStringLiteral("I"));
            // Keeps the E that the base record may have set for SCE; U is entered only where no
            // payment kind is set yet.
            if (k.Get(QStringLiteral("ZAHL_ART_Short")).isEmpty())
                k.Set(QStringLiteral("ZAHL_ART_Short"), QStringLiteral("U"));
        }
    }

    static Currency satzVon(const TFelder& f)
    {
        try {
            // Leaves out the first character of field 9 and reads up to ten characters after it,
            // so "X19" gives 19.
            return ParseConverterAmount(f(9).mid(1, 10).trimmed());
        } catch (const Exception& e) {
            throw EConvertError(QStringLiteral("Feld 9: %1").arg(e.Message()));
        }
    }

    // Decides by the accounts the line names, where blank and "0" both mean none. Two accounts
    // make a complete booking. A single account is a share if an account of the opposite side is
    // open; otherwise it opens a new split and writes nothing. A line without accounts is ignored.
    static void buchung(TLauf& l, const TFelder& f)
    {
        const bool soll = f(6).trimmed() != QLatin1String("0") && !f(6).trimmed().isEmpty();
        const bool haben = f(7).trimmed() != QLatin1String("0") && !f(7).trimmed().isEmpty();
        if (soll && haben) {
            // A complete booking ends any split, so its own rate applies and field 8 is read as
            // gross.
            l.offenSoll.clear();
            l.offenHaben.clear();
            l.split = false;
            l.rest = Currency();
            schreiben(l, f);
        } else if (haben) {
            if (!l.offenSoll.isEmpty()) {
                schreiben(l, f);
            } else {
                l.offenHaben = f(7);
                l.offenSoll.clear();
                l.split = true;
                l.splitSatz = satzVon(f);
                // Field 8 of the opening line is the gross total from which the shares are taken
                // off.
                l.rest = f.betrag(8);
            }
        } else if (soll) {
            if (!l.offenHaben.isEmpty()) {
                schreiben(l, f);
            } else {
                l.offenSoll = f(6);
                l.offenHaben.clear();
                l.split = true;
                l.splitSatz = satzVon(f);
                l.rest = f.betrag(8);
            }
        }
    }

    // Writes one journal line. In a split, field 8 is net and gets tax at the opening line's rate
    // on top: with 238.00 opened at 19 percent, a share of 100.00 becomes 119.00 gross with 19.00
    // VAT and leaves 119.00. Outside a split, field 8 is gross and the tax is taken out of it at
    // the line's own rate.
    static void schreiben(TLauf& l, const TFelder& f)
    {
        TVtlBewImportLine z;
        z.Set(QStringLiteral("Belegnummer"), f(4));
        try {
            z.SetDatum(QStringLiteral("Belegdatum"), ParseConverterDate(f(5).trimmed()));
        } catch (const Exception& e) {
            throw EConvertError(QStringLiteral("Feld 5: %1").arg(e.Message()));
        }
        Currency brutto = f.betrag(8), mwst;
        if (l.split) {
            z.SetMwstProzent(l.splitSatz);
            mwst = KonverterRechnen::SteuerAufNetto(brutto, l.splitSatz);
            brutto += mwst;
        } else {
            const Currency satz = satzVon(f);
            z.SetMwstProzent(satz);
            mwst = KonverterRechnen::SteuerInBrutto(brutto, satz);
        }
        // If field 27 is filled, the VAT is the gross amount less that field, in place of the
        // computed one: 119.00 with "100,00" gives 19.00. This has to precede the remainder, which
        // is added to the VAT afterwards.
        if (!f(27).isEmpty())
            mwst = brutto - f.betrag(27);
        // At a rate of zero the remainder is neither counted down nor added to a share.
        if (l.split && l.splitSatz != Currency()) {
            l.rest -= brutto;
            // 400 raw units are 0.04, in either direction. If 100.00 was opened and the shares
            // come to 50.00 and 49.99 gross, the last 0.01 goes onto VAT and gross of the second,
            // whose net amount stays as it was.
            if ((l.rest < Currency() ? -l.rest : l.rest) < Currency::FromRaw(400)) {
                mwst += l.rest;
                brutto += l.rest;
                l.rest = Currency();
            }
        }
        z.SetBetrag(QStringLiteral("Brutto"), brutto);
        z.SetBetrag(QStringLiteral("Mwst"), mwst);
        z.Set(QStringLiteral("Waehrung"), f(28));
        // Decided by the final gross amount, after the remainder; zero counts with the negative
        // amounts.
        z.Set(QStringLiteral("Belegart"), brutto <= Currency() ? QStringLiteral("AG") : QStringLiteral("AR"));
        z.Set(QStringLiteral("Buchungstext"), ConcatWithBlank(f(14), f(15)));
        z.Set(QStringLiteral("Kostenstelle"), f(22));
        z.Set(QStringLiteral("Kostentraeger"), f(23));
        // The same test as in buchung: a side without an account takes the one remembered from the
        // opening line.
        const bool ohneSoll = f(6).trimmed() == QLatin1String("0") || f(6).trimmed().isEmpty();
        const bool ohneHaben = f(7).trimmed() == QLatin1String("0") || f(7).trimmed().isEmpty();
        z.Set(QStringLiteral("Soll_Konto"), ohneSoll ? l.offenSoll : f(6));
        z.Set(QStringLiteral("Haben_Konto"), ohneHaben ? l.offenHaben : f(7));
        z.Set(QStringLiteral("Rechnungsnummer"), f(10));
        z.SetInt(QStringLiteral("Nettotage"), f.ganz(17));
        z.SetInt(QStringLiteral("Skontotage_1"), f.ganz(19));
        z.SetBetrag(QStringLiteral("Skontoprozent_1"), f.betrag(18));
        z.SetInt(QStringLiteral("Skontotage_2"), f.ganz(21));
        z.SetBetrag(QStringLiteral("Skontoprozent_2"), Currency(f.ganz(20)));
        z.Set(QStringLiteral("Haben_UIDNummer"), f(24));
        l.journal.WriteLine(z.GetasString());
    }
};

} // namespace df2

namespace Konverter {
void Df2Registrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("HS Finanzwesen (DOS) DF2"), [] { return std::make_unique<df2::TVtlImportConverter_RRZ>(); });
}
} // namespace Konverter
