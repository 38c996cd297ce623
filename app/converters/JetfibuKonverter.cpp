// "JETFIBU Schnittstelle" and "JETFIBU LOHN-Schnittstelle": a customer account file and a
// booking file, each with a version header. The booking file is fixed-position or, when its
// header names "FELDTRENNUNG=", separated by that character; one field table gives every value's
// position, length and field number. A document is a "B" header and its "K" account lines; the
// debit lines are paired with the credit lines, in the payroll variant each line with the G/L
// account of the document type.

#include "app/converters/CsvFelder.h"
#include "app/converters/Konverter.h"
#include "app/converters/KonverterSuche.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"

#include "base/utils/DivUtils.h"

#include <QtCore/QFileInfo>

#include <memory>
#include <vector>

namespace jetfibu {

// Positions and field numbers both count from 1. A fixed line is cut by pos and len, a separated
// line uses nr alone, so a changed entry has to be right for both layouts.
struct TFeld {
    int pos, len, nr;
};

// One line of a booking file in either layout.
class TZeile {
public:
    // A null separator selects the fixed layout. Otherwise the line is split once here, and the
    // value methods below pick their columns from the result.
    TZeile(const QString& text, QChar sep, int zeile) : fText(text), fSep(sep), fZeile(zeile)
    {
        // The fifty extra separators give a short line empty trailing fields. A line with 20
        // fields is split into 70, so field 45 of the payment terms reads as empty.
        if (!sep.isNull())
            fFelder = (text + QString(50, sep)).split(sep);
    }
    // Gives the value as it stands in the file, untrimmed, because betrag needs the leading blank.
    // A position or field number beyond the line gives an empty text, not an error.
    QString roh(const TFeld& f) const
    {
        if (!fSep.isNull())
            return f.nr >= 1 && f.nr <= fFelder.size() ? fFelder[f.nr - 1] : QString();
        return fText.mid(f.pos - 1, f.len);
    }
    QString text(const TFeld& f) const { return roh(f).trimmed(); }
    QString konto(const TFeld& f) const { return KonverterSuche::OhneNullen(roh(f)); }
    // An empty or blank field is zero. A value such as " 12" becomes "+12" before parsing, while
    // "-   12" keeps its sign and becomes "-12".
    Currency betrag(const TFeld& f) const
    {
        QString t = roh(f);
        if (t.trimmed().isEmpty())
            return Currency();
        // The first character is the sign's place: a blank there is a plus.
        if (t.startsWith(u' '))
            t[0] = u'+';
        // Goes after the sign step: once the blanks are gone, the first character no longer tells
        // whether the sign's place was blank.
        t.remove(u' ');
        return ParseConverterAmount(t);
    }
    // An empty or non-numeric field gives 0, so missing discount or net days are written as 0 and
    // raise no error.
    int ganz(const TFeld& f) const { return text(f).toInt(); }
    TDateTime datum(const TFeld& f) const
    {
        return KonverterSuche::TTMMJJJJ(text(f));
    }
    int Nummer() const { return fZeile; }
    const QString& Text() const { return fText; }

private:
    QString fText;
    QChar fSep;
    QStringList fFelder;
    int fZeile;
};

// These values are read from "B" lines, those of the next line from "K" lines. The same position
// or field number may therefore occur in both groups with another meaning, as field 8 does for the
// date and the account. The value date moved with the version: column 211 in versions 4 and 8,
// column 241 in version 9.
const TFeld kBelegart {100, 2, 13}, kDatum {36, 8, 8}, kBelegnr {27, 9, 7}, kValuta48 {211, 8, 28}, kValuta9 {241, 8, 30};
const TFeld kSeite {44, 1, 10}, kKonto {34, 9, 8}, kBrutto {106, 15, 21}, kMwst {136, 15, 23}, kText {47, 25, 13};

// The payment terms of an account line, by version: discount 1 %, days 1, discount 2 %, days 2, net days.
struct TZahlung {
    TFeld prozent1, tage1, prozent2, tage2, netto;
};
// The caller has already refused versions other than 4, 8 and 9, so the last return stands for
// version 9. Within a version the five fields follow each other without a gap: in version 4 the
// first discount takes columns 278 to 282 and its days start at 283.
TZahlung zahlung(int version)
{
    if (version == 4)
        return {{278, 5, 37}, {283, 3, 38}, {286, 5, 39}, {291, 3, 40}, {294, 3, 41}};
    if (version == 8)
        return {{281, 5, 38}, {286, 3, 39}, {289, 5, 40}, {294, 3, 41}, {297, 3, 42}};
    return {{550, 5, 41}, {555, 3, 42}, {558, 5, 43}, {563, 3, 44}, {566, 3, 45}};
}

// The customer file's values: by position, trimmed, the default-value character alone is empty.
QString wert(const QString& zeile, int pos, int len, QChar standard)
{
    const QString t = zeile.mid(pos - 1, len).trimmed();
    return !t.isEmpty() && t[0] == standard ? QString() : t;
}

// Slot 0 holds the customer file and slot 1 the booking file; either may be empty. Each file given
// is rewritten as an intermediate file in the temporary folder and gets its own importer. The
// payroll converter reuses all of this and changes only the pairing through lohn().
class TVtlImportConverter_JETFIBU : public TVtlImportConverter_VELTARA_BASE {
public:
    QString GetFriendlyName() const override { return QStringLiteral("JETFIBU Schnittstelle"); }
    // Slot 1 is the booking file, the one whose lines reach the journal.
    bool AskJournalImportOrig() override { return VtlImportConverter::AddJournalImport(*this, GetInputFileName(1), QString()); }
    // The order of the two calls fixes the slot numbers that GetInputFileName is called with
    // elsewhere in this class.
    void InitImportFileConfigs() override
    {
        SlotAnhaengen("Kunden-Datei:", "Kunden-Datei|*.asc;*.txt|Alle-Datein|*.*", false);
        SlotAnhaengen("Bewegungsdaten-Datei:", "Bewegungsdaten-Datei|*.asc;*.txt|Alle-Datein|*.*", false);
    }
    // An importer is appended only after its intermediate file is complete, since an exception
    // from the writing method leaves here first. Customers come before bookings.
    void ConvertFiles() override
    {
        if (!GetInputFileName(0).isEmpty()) {
            const QString kunden = GetTmpOutputDir() + QStringLiteral("Kunde.txt");
            kundenSchreiben(GetInputFileName(0), kunden);
            ImporterAnhaengen(QStringLiteral("VTL_KUNDE"), kunden, GetInputFileName(0));
        }
        if (!GetInputFileName(1).isEmpty()) {
            const QString journal = GetTmpOutputDir() + QStringLiteral("Journal.txt");
            buchungenSchreiben(GetInputFileName(1), journal);
            ImporterAnhaengen(QStringLiteral("VTL_BEW"), journal, GetInputFileName(1));
        }
    }

protected:
    // False pairs debit with credit lines, true sets each line against the G/L account of the
    // document type; belegSchreiben is where it is asked.
    virtual bool lohn() const { return false; }

private:
    static void kundenSchreiben(const QString& ein, const QString& aus)
    {
        TVtlTextWriter w(aus, true);
        // The header line the master-data import reads its columns by: a line without any value.
        w.WriteLine(TVtlStammKundeImpLine().GetasString());
        TVtlTextReader r(ein);
        QString z;
        if (!r.ReadLine(z) || !z.startsWith(QLatin1String("JETFIBU-KONTO VERSION=")))
            throw EConvertError(ein + QStringLiteral(" ist kein JetFIBU Konto File!"));
        // "JETFIBU-KONTO VERSION=" has 22 characters, so the number starts in column 23. A text
        // that is no number gives 0 and is refused below.
        const int version = wert(z, 23, 2, u'?').toInt();
        if (version != 5)
            throw EConvertError(QStringLiteral("%1 Version %2 von JetFIBU Konto File nicht unterstützt!").arg(ein).arg(version));
        QChar standard = u'?';
        if (const qsizetype p = z.indexOf(QLatin1String("DEFAULTWERT=")); p >= 0) {
            // Nothing after the key is a broken header, not a file without default character.
            if (p + 12 >= z.size())
                throw EConvertError(ein + QStringLiteral(" Zeile 1: nach DEFAULTWERT= fehlt das Zeichen"));
            // The key has 12 characters, so the character right after it is at p + 12.
            standard = z[p + 12];
        }
        // A file that ends after its version line passes and leaves only the column header in the
        // output.
        if (r.ReadLine(z) && !z.startsWith(QLatin1String("DEBITORENKONTEN")))
            throw EConvertError(ein + QStringLiteral(" ist kein JetFIBU Kunde File!"));
        struct TSpalte {
            const char* feld;
            int pos, len;
        };
        // Target field name, first column and length. Account number and currency are missing here
        // because they need more than a plain copy.
        static const TSpalte spalten[] = {
            {"Matchcode", 13, 15}, {"Name1", 200, 50}, {"Name2", 250, 50}, {"Name3", 300, 50}, {"Email", 350, 50},
            {"Homepage", 550, 50}, {"Telefon1", 600, 25}, {"Telefon2", 625, 25}, {"Fax", 650, 25}, {"Strasse", 700, 50},
            {"Nation_Code", 800, 3}, {"Plz", 803, 10}, {"Ort", 813, 50}, {"Nation_Bezeichnung", 863, 50}, {"Sprache", 913, 3},
            {"Banknation_Code", 942, 3}, {"Blz", 945, 10}, {"Bankkontonummer", 955, 35},
        };
        while (r.ReadLine(z)) {
            if (LeereZeile(z))
                continue;
            TVtlStammKundeImpLine k;
            k.Set(QStringLiteral("Kontonummer"), KonverterSuche::OhneNullen(wert(z, 4, 9, standard)));
            const QString waehrung = wert(z, 98, 4, standard);
            // A customer without a currency, or with only the default character there, is kept in
            // EUR.
            k.Set(QStringLiteral("Waehrung"), waehrung.isEmpty() ? QStringLiteral("EUR") : waehrung);
            for (const TSpalte& s : spalten)
                k.Set(QLatin1String(s.feld), wert(z, s.pos, s.len, standard));
            // The bank address is marked only when bank code and account number are both present;
            // one alone is no usable bank account.
            if (!k.Get(QStringLiteral("Blz")).isEmpty() && !k.Get(QStringLiteral("Bankkontonummer")).isEmpty())
                k.SetInt(QStringLiteral("AdresseBank_Code"), 1);
            w.WriteLine(k.GetasString());
        }
        w.Close();
    }

    // One document collected from its "B" line and the "K" lines after it. The two lists keep the
    // order of the file, which decides the pairs. A valuta left at zero means that the header had
    // no value date.
    struct TBeleg {
        QString belegart, belegnr;
        TDateTime datum, valuta;
        std::vector<TZeile> soll, haben;
        bool offen = false;
    };

    // A document's end shows only at the next "B" line or at the end of the file, so lines are
    // gathered in one TBeleg and written then. Lines starting with another letter than "B" or "K"
    // are passed over.
    void buchungenSchreiben(const QString& ein, const QString& aus) const
    {
        TVtlTextWriter w(aus, true);
        TVtlTextReader r(ein);
        QString z;
        if (!r.ReadLine(z) || !z.startsWith(QLatin1String("JETFIBU VERSION=")))
            throw EConvertError(ein + QStringLiteral(" ist kein JetFIBU File!"));
        // "JETFIBU VERSION=" has 16 characters, which puts the number in column 17.
        const int version = wert(z, 17, 2, u'?').toInt();
        if (version != 4 && version != 8 && version != 9)
            throw EConvertError(QStringLiteral("%1 Version %2 von JetFIBU File nicht unterstützt!").arg(ein).arg(version));
        QChar sep;
        // Without the key, or with nothing after it, the separator stays null and the lines are
        // read by position.
        if (const qsizetype p = z.indexOf(QLatin1String("FELDTRENNUNG=")); p >= 0 && p + 13 < z.size())
            sep = z[p + 13];
        // One empty line after the version header is accepted.
        bool abschnitt = r.ReadLine(z);
        if (abschnitt && z.isEmpty())
            abschnitt = r.ReadLine(z);
        // This line is checked by its first letter and not converted. Documents start with the
        // line after it.
        if (!abschnitt || !z.startsWith(u'B'))
            throw EConvertError(ein + QStringLiteral(" ist kein JetFIBU File(2)!"));
        const QString name = QFileInfo(ein).fileName();
        const TZahlung zt = zahlung(version);
        TBeleg b;
        int nr = 0;
        // Captures the line number by reference, so the message names the line reached when the
        // error occurs.
        const auto fehler = [&](const Exception& e) { return EConvertError(QStringLiteral("%1 Zeile %2: %3").arg(name).arg(nr).arg(e.Message())); };
        while (r.ReadLine(z)) {
            nr = r.Zeile();
            if (z.isEmpty())
                continue;
            try {
                const TZeile zeile(z, sep, nr);
                if (z[0] == u'B') {
                    // Writes the previous document before it is reset. At the first header nothing
                    // is open and the call returns at once. An error found here carries the number
                    // of the new header line, which is why messages about a pair also name the
                    // debit line.
                    belegSchreiben(w, b, zt);
                    b = TBeleg();
                    b.offen = true;
                    b.belegart = zeile.text(kBelegart);
                    b.datum = zeile.datum(kDatum);
                    b.belegnr = zeile.konto(kBelegnr);
                    const TFeld& v = version == 9 ? kValuta9 : kValuta48;
                    // Without this test an empty field would go to the date parser; skipped, it
                    // leaves the zero that paar takes as no value date.
                    if (!zeile.text(v).isEmpty())
                        b.valuta = zeile.datum(v);
                } else if (z[0] == u'K') {
                    bool ok = false;
                    // The number 0 is debit and any other integer is credit. The ok flag keeps an
                    // empty or unreadable mark from passing as 0, and so as debit.
                    const int seite = zeile.text(kSeite).toInt(&ok);
                    if (!ok)
                        throw EConvertError(QStringLiteral("\"%1\" ist keine Soll/Haben-Kennung").arg(zeile.text(kSeite)));
                    // An account line before any header has no document to belong to.
                    if (!b.offen)
                        throw EConvertError(QStringLiteral("Kontozeile ohne Belegkopf"));
                    (seite == 0 ? b.soll : b.haben).push_back(zeile);
                }
            } catch (const Exception& e) {
                throw fehler(e);
            }
        }
        // The last document has no following header to trigger its writing.
        try {
            belegSchreiben(w, b, zt);
        } catch (const Exception& e) {
            throw fehler(e);
        }
        w.Close();
    }

    void belegSchreiben(TVtlTextWriter& w, TBeleg& b, const TZahlung& zt) const
    {
        if (!b.offen)
            return;
        // Copies, so the payroll branch can rebuild both lists from the untouched lists of the
        // document.
        std::vector<TZeile> soll = b.soll, haben = b.haben;
        TBelegartInfo art;
        // In payroll both lists become the same sequence, debit lines first, then credit lines, so
        // soll[i] and haben[i] are one line. With two debit lines and one credit line there are
        // three bookings: the first two get the G/L account on the credit side, the third on the
        // debit side.
        if (lohn()) {
            const size_t nSoll = soll.size();
            soll.insert(soll.end(), b.haben.begin(), b.haben.end());
            haben = b.soll;
            haben.insert(haben.end(), b.haben.begin(), b.haben.end());
            art = KonverterSuche::Belegart(b.belegart);
            if (!art.gefunden)
                throw EConvertError(QStringLiteral("Belegart %1 existiert nicht!").arg(b.belegart));
            if (art.sachkonto.isEmpty())
                throw EConvertError(QStringLiteral("Bei der Belegart %1 muss ein Sachkonto hinterlegt sein!").arg(b.belegart));
            for (size_t i = 0; i < soll.size(); ++i)
                paar(w, b, zt, soll[i], haben[i], i < nSoll ? 1 : -1, art.sachkonto);
            return;
        }
        // Pairs are formed by index, so both sides need the same count. A document without account
        // lines passes with 0 on each side and writes nothing.
        if (soll.size() != haben.size())
            throw EConvertError(QStringLiteral("Beleg %1: Ungleiche Anzahl an Soll- und Habenzeilen!").arg(b.belegnr));
        for (size_t i = 0; i < soll.size(); ++i)
            paar(w, b, zt, soll[i], haben[i], 0, QString());
    }

    // ersetzen: 1 the credit account becomes gegen (a debit line of payroll), -1 the debit account.
    static void paar(TVtlTextWriter& w, const TBeleg& b, const TZahlung& zt, const TZeile& s, const TZeile& h, int ersetzen, const QString& gegen)
    {
        TVtlBewImportLine l;
        l.SetDatum(QStringLiteral("Belegdatum"), b.datum);
        l.Set(QStringLiteral("Belegnummer"), b.belegnr);
        l.Set(QStringLiteral("Belegart"), b.belegart);
        l.Set(QStringLiteral("Soll_Konto"), ersetzen == -1 ? gegen : s.konto(kKonto));
        l.Set(QStringLiteral("Haben_Konto"), ersetzen == 1 ? gegen : h.konto(kKonto));
        Currency brutto = s.betrag(kBrutto);
        const Currency mwst = s.betrag(kMwst);
        const Currency hBrutto = h.betrag(kBrutto), hMwst = h.betrag(kMwst);
        // The tax must be equal on both sides, while either side may state its amount without tax.
        // With tax 20, the amounts 120 and 120, 120 and 100, or 100 and 120 agree; 120 and 110 do
        // not.
        const bool stimmig = mwst == hMwst && (brutto == hBrutto || brutto == hBrutto - hMwst || hBrutto == brutto - mwst);
        if (!stimmig)
            throw EConvertError(QStringLiteral("Beleg %1 (Zeile %2): Sollbetrag ungleich Habenbetrag!").arg(b.belegnr).arg(s.Nummer()));
        // When one side is stated net, the other holds the gross: 100 against 120 is booked as
        // 120.
        if (brutto < hBrutto)
            brutto = hBrutto;
        l.SetBetrag(QStringLiteral("Brutto"), brutto);
        l.SetBetrag(QStringLiteral("Mwst"), mwst);
        // The rate is derived from the amounts and rounded to a whole percent: 20 / (120 - 20) *
        // 100 gives 20. The second test prevents a division by zero when gross and tax are equal.
        if (mwst != Currency() && brutto - mwst != Currency())
            l.SetMwstProzent(RoundExtC(mwst / (brutto - mwst) * Currency(100), 0));
        // Text and payment terms are taken from the debit line; in payroll that is the line
        // itself, whichever side it came from.
        l.Set(QStringLiteral("Buchungstext"), s.text(kText));
        l.SetBetrag(QStringLiteral("Skontoprozent_1"), s.betrag(zt.prozent1));
        l.SetInt(QStringLiteral("Skontotage_1"), s.ganz(zt.tage1));
        l.SetBetrag(QStringLiteral("Skontoprozent_2"), s.betrag(zt.prozent2));
        l.SetInt(QStringLiteral("Skontotage_2"), s.ganz(zt.tage2));
        l.SetInt(QStringLiteral("Nettotage"), s.ganz(zt.netto));
        if (b.valuta.Value() != 0)
            l.SetDatum(QStringLiteral("Valuta"), b.valuta);
        w.WriteLine(l.GetasString());
    }
};

class TVtlImportConverter_JETFIBU_LOHN : public TVtlImportConverter_JETFIBU {
public:
    QString GetFriendlyName() const override { return QStringLiteral("JETFIBU LOHN-Schnittstelle"); }

protected:
    bool lohn() const override { return true; }
};

} // namespace jetfibu

namespace Konverter {
// The names registered here are the same texts that GetFriendlyName returns. Each call of a
// factory creates a fresh converter.
void JetfibuRegistrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("JETFIBU Schnittstelle"), [] { return std::make_unique<jetfibu::TVtlImportConverter_JETFIBU>(); });
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("JETFIBU LOHN-Schnittstelle"), [] { return std::make_unique<jetfibu::TVtlImportConverter_JETFIBU_LOHN>(); });
}
} // namespace Konverter
