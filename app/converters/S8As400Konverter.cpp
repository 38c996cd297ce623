// "S8 AS400": the S8 system's customer master file and up to two booking files, all in fixed
// positions. A document is an "F" record with the tax and total ("T"), cost distribution ("B")
// and extra text ("Z") records after it; a document with totals books its "T" records against
// the contra account of its "F" header, and cost distributions become cost lines.

#include "app/converters/S8As400Konverter.h"

#include "app/converters/Konverter.h"
#include "app/converters/KonverterRechnen.h"
#include "app/converters/KonverterSuche.h"
#include "app/converters/Kostenzeilen.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"

#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/utils/IniFiles.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QFileInfo>
#include <QtCore/QHash>

#include <vector>

namespace S8As400 {

// Cuts a field out of a fixed-position record, with pos counted from 1. A field holding nothing
// but the letter a is filler and comes back empty, just like blanks; "aab" comes back whole. A
// record that ends before the field also yields an empty text.
QString Feld(const QString& satz, int pos, int len)
{
    const QString t = satz.mid(pos - 1, len).trimmed();
    for (QChar c : t)
        if (c != u'a')
            return t;
    return {};
}

QString OhneNullen(const QString& satz, int pos, int len) { return KonverterSuche::OhneNullen(Feld(satz, pos, len)); }

// Reads an amount whose last character carries both a digit and the sign: J to R stand for 1 to 9
// negative, and the character 0xFC for 0 negative. "1234N" becomes 12345 cents with a minus, so
// -123.45, while "12345" is 123.45. An empty field is zero.
Currency Gezont(const QString& satz, int pos, int len)
{
    QString t = Feld(satz, pos, len);
    if (t.isEmpty())
        return Currency();
    // Kept for the message, since the sign character is replaced by a plain digit below.
    const QString roh = t;
    bool negativ = false;
    const QChar letztes = t.back();
    if (letztes >= u'J' && letztes <= u'R') {
        t.back() = QChar(u'1' + (letztes.unicode() - u'J'));
        negativ = true;
    } else if (letztes == QChar(0xFC)) {
        t.back() = u'0';
        negativ = true;
    }
    bool ok = t.size() <= 17;
    // isDigit() also accepts the digits of other scripts, hence the additional limit to ASCII.
    for (QChar c : t)
        ok = ok && c.isDigit() && c.unicode() < 128;
    if (!ok)
        throw EConvertError(QStringLiteral("\"%1\" ist kein gültiger Betrag").arg(roh));
    const int64_t cent = t.toLongLong();
    // Two implied decimals: a cent is 100 raw units of the four-decimal value.
    return Currency::FromRaw((negativ ? -cent : cent) * 100);
}

// Cost centre of a "B" record. A target that starts with K holds it directly: the K and the first
// slash are dropped, so "K12/345" gives "12345". Any other target is ignored and the record's own
// cost centre field is used.
QString BKostenstelle(const QString& satz)
{
    const QString ziel = OhneNullen(satz, 168, 10);
    if (ziel.startsWith(u'K')) {
        const QString rest = ziel.mid(1);
        const qsizetype p = rest.indexOf(u'/');
        return p < 0 ? rest : rest.left(p) + rest.mid(p + 1);
    }
    return OhneNullen(satz, 572, 6);
}

} // namespace S8As400

namespace s8as400 {

using S8As400::BKostenstelle;
using S8As400::Feld;
using S8As400::Gezont;
using S8As400::OhneNullen;

// A zoned or whole-number field whose text is no number names the field's position.
int ganz(const QString& satz, int pos, int len)
{
    // An empty field, including one of pure filler, counts as 0; only a text that is present but
    // not numeric throws. There is no sign character here as in Gezont().
    const QString t = Feld(satz, pos, len);
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("Position %1: \"%2\" ist keine Zahl").arg(pos).arg(t));
    return n;
}

// The record type stands at position 56. A shorter record gives a null character, which equals
// none of the type letters.
QChar art(const QString& satz) { return satz.size() >= 56 ? satz[55] : QChar(); }

// Turns up to three input files into import files: slot 0 holds the customers, slots 1 and 2 the
// bookings. Booking records are gathered into one group per document, gruppeSchreiben() splits the
// group into bookings, and buchungSchreiben() writes each of them with its cost lines. Problems in
// a booking surface as EConvertError with file and line.
class TVtlImportConverter_AS400_2 : public TVtlImportConverter_VELTARA_BASE {
public:
    QString GetFriendlyName() const override { return QStringLiteral("S8 AS400"); }
    bool AskJournalImportOrig() override { return VtlImportConverter::AddJournalImport(*this, GetInputFileName(1), QString()); }

    void InitImportFileConfigs() override
    {
        SlotAnhaengen("Stammdaten-Datei:", "TXT-Datei|*.txt", false);
        SlotAnhaengen("Bewegungsdaten-Datei:", "TXT-Datei|*.txt", false);
        SlotAnhaengen("Bewegungsdaten-Datei 2:", "TXT-Datei|*.txt", false);
    }

    // Each slot is optional and handled on its own. The customer import is appended before the
    // bookings, and the second booking file gets its own journal name so that it does not replace
    // the first journal.
    void ConvertFiles() override
    {
        const QString ordner = GetTmpOutputDir();
        if (!GetInputFileName(0).isEmpty()) {
            kundenSchreiben(GetInputFileName(0), ordner + QStringLiteral("Kunde.txt"));
            ImporterAnhaengen(QStringLiteral("VTL_KUNDE"), ordner + QStringLiteral("Kunde.txt"), GetInputFileName(0));
        }
        if (!GetInputFileName(1).isEmpty()) {
            buchungenSchreiben(GetInputFileName(1), ordner + QStringLiteral("Journal.txt"));
            ImporterAnhaengen(QStringLiteral("VTL_BEW"), ordner + QStringLiteral("Journal.txt"), GetInputFileName(1));
        }
        if (!GetInputFileName(2).isEmpty()) {
            buchungenSchreiben(GetInputFileName(2), ordner + QStringLiteral("Journal_KA.txt"));
            ImporterAnhaengen(QStringLiteral("VTL_BEW"), ordner + QStringLiteral("Journal_KA.txt"), GetInputFileName(2));
        }
    }

private:
    // ------------------------------------------------------------------ customers

    static QString kontoFilter()
    {
        // The filter is kept per client: client 12 reads the key KontoFilter_12, and 0 is used
        // when no client is open. An absent ini file or key gives an empty text, which means no
        // filtering.
        const int32_t m = FibuInfo && FibuInfo->Mandant() ? int32_t(FibuInfo->Mandant()->fCode) : 0;
        const auto ini = CreateProgIni(QStringLiteral("S8AS400.ini"));
        return ini ? ini->ReadString(QStringLiteral("Optionen"), QStringLiteral("KontoFilter_%1").arg(m), QString()).trimmed() : QString();
    }

    static void kundenSchreiben(const QString& ein, const QString& aus)
    {
        const QString filter = kontoFilter();
        TVtlTextWriter w(aus, true);
        // The header line the master-data import reads its columns by: a line without any value.
        w.WriteLine(TVtlStammKundeImpLine().GetasString());
        TVtlTextReader r(ein);
        QString s;
        while (r.ReadLine(s)) {
            // Only records with a 1 at position 7 are taken as customers. The length test must
            // come first, because the character is accessed directly.
            if (s.size() < 7 || s[6] != u'1')
                continue;
            TVtlStammKundeImpLine k;
            const QString ktonr = OhneNullen(s, 8, 10);
            k.Set(QStringLiteral("Kontonummer"), ktonr);
            // Needs the account number set just above. The fields set from the record come
            // afterwards so that they take precedence over whatever this call loads.
            k.RestoreFromDB();
            const QString anrede = Feld(s, 522, 5);
            // Only the first four letters are compared, in either case, so "Herrn" counts too. The
            // other two titles must match exactly, and an unknown title leaves the code as it is.
            if (anrede.left(4).compare(QLatin1String("HERR"), Qt::CaseInsensitive) == 0)
                k.SetInt(QStringLiteral("AnredeCode"), 2);
            else if (anrede == QLatin1String("FRAU"))
                k.SetInt(QStringLiteral("AnredeCode"), 3);
            else if (anrede == QLatin1String("FIRMA"))
                k.SetInt(QStringLiteral("AnredeCode"), 1);
            // The long name fields come first, then the short ones from the front of the record.
            // Name1 finally falls back to a fixed text so that it is not empty; Name2 may remain
            // empty.
            QString name1 = Feld(s, 557, 35);
            if (name1.isEmpty())
                name1 = Feld(s, 131, 25);
            if (name1.isEmpty())
                name1 = QStringLiteral("automatisch");
            QString name2 = Feld(s, 592, 35);
            if (name2.isEmpty())
                name2 = Feld(s, 156, 25);
            k.Set(QStringLiteral("Name1"), name1);
            k.Set(QStringLiteral("Name2"), name2);
            k.Set(QStringLiteral("Name3"), QString());
            k.Set(QStringLiteral("Strasse"), Feld(s, 627, 35));
            k.Set(QStringLiteral("Plz"), Feld(s, 662, 7));
            k.Set(QStringLiteral("Ort"), Feld(s, 669, 41));
            const QString match = Feld(s, 18, 10);
            k.Set(QStringLiteral("Matchcode"), match.isEmpty() ? QStringLiteral("*******") : match);
            k.Set(QStringLiteral("Telefon1"), Feld(s, 810, 35));
            k.Set(QStringLiteral("Telefon2"), QString());
            k.Set(QStringLiteral("Fax"), Feld(s, 880, 35));
            const QString mail = Feld(s, 931, 100);
            // Feld() only blanks a field made up entirely of filler. This also drops a field that
            // begins with filler but has other characters after it; the tax number below is
            // treated likewise.
            k.Set(QStringLiteral("Email"), mail.startsWith(QLatin1String("aaaaaa")) ? QString() : mail);
            QString uid = Feld(s, 405, 17);
            if (uid.startsWith(QLatin1String("aa")))
                uid.clear();
            k.Set(QStringLiteral("UID_Nummer"), uid);
            // The first two characters of the tax number field are its country prefix:
            // "ATU12345678" gives "AT". Without a number the field is not touched.
            if (!uid.isEmpty())
                k.Set(QStringLiteral("UID_Nation_ISO"), s.mid(404, 2));
            // Neither bank field is set from the record, so this tests what the line already held
            // after RestoreFromDB().
            if (!k.Get(QStringLiteral("Blz")).isEmpty() && !k.Get(QStringLiteral("Bankkontonummer")).isEmpty())
                k.SetInt(QStringLiteral("AdresseBank_Code"), 1);
            // Hyphens are padding in the country code, so "D--" becomes "D". An empty code is
            // taken as Austria's "A".
            const QString land = Feld(s, 717, 3).remove(u'-');
            k.Set(QStringLiteral("Nation_Code"), land.isEmpty() ? QStringLiteral("A") : land);
            // The filter is a prefix of the account number: with "2", account 200123 is written
            // and 330001 is left out.
            if (!filter.isEmpty() && !ktonr.startsWith(filter))
                continue;
            w.WriteLine(k.GetasString());
        }
        w.Close();
    }

    // ------------------------------------------------------------------ bookings

    void buchungenSchreiben(const QString& ein, const QString& aus)
    {
        TVtlTextWriter w(aus, true);
        TVtlTextReader r(ein);
        const QString name = QFileInfo(ein).fileName();
        // The records of the current document, each with its line number for the messages.
        std::vector<std::pair<QString, int>> gruppe;
        int zaehler = 0;
        // Converts the collected group and empties it for the next document. An error is thrown
        // again with the file name and the line of the group's first record, which is where the
        // document begins, not necessarily the record at fault.
        const auto umsetzen = [&] {
            ++zaehler;
            try {
                gruppeSchreiben(gruppe, zaehler, w);
            } catch (const Exception& e) {
                const int zeile = gruppe.empty() ? r.Zeile() : gruppe.front().second;
                throw EConvertError(QStringLiteral("%1 Zeile %2: %3").arg(name).arg(zeile).arg(e.Message()));
            }
            gruppe.clear();
        };
        QString s;
        while (r.ReadLine(s)) {
            // Shorter lines are dropped before grouping, so every record in a group is long enough
            // to have a type.
            if (s.size() < 57)
                continue;
            // The previous document has to be converted before the new "F" record is added, or the
            // two would mix. The first "F" of a file finds an empty group, which writes nothing
            // but still uses up a number.
            if (art(s) == u'F')
                umsetzen();
            gruppe.emplace_back(s, r.Zeile());
        }
        // No further "F" record follows the last document, so it is converted here.
        umsetzen();
        w.Close();
    }

    // Whether the client's G/L account of that number carries no VAT (looked up once per account).
    bool ohneSteuer(const QString& nr)
    {
        if (auto it = fOhneSteuer.constFind(nr); it != fOhneSteuer.constEnd())
            return *it;
        TSachkonto sk;
        sk.GetPB()->SetStatusFilter({4, 9});
        sk.SetKeyKontonummer(nr);
        sk.GetPB()->Curr();
        // Only status 0 counts as found. An empty or unknown number therefore answers false,
        // meaning that the header's tax rate applies, and this answer is cached as well.
        const bool r = !nr.isEmpty() && sk.GetPB()->status() == 0 && sk.LMwst_Art_Nr() == maKeine;
        fOhneSteuer.insert(nr, r);
        return r;
    }

    static TDateTime datum(const QString& s, const QString& belegnr)
    {
        // A part that is not a number is read as 1, so a blank day in "202305  " gives 1 May 2023.
        // A part that is numeric but impossible, such as month 13, still throws.
        const auto teil = [&](int pos, int len) {
            bool ok = false;
            const int n = s.mid(pos - 1, len).trimmed().toInt(&ok);
            return ok ? n : 1;
        };
        TDateTime d;
        if (!TDateTime::TryEncodeDate(teil(71, 4), teil(75, 2), teil(77, 2), d))
            throw EConvertError(QStringLiteral("Datum falsch ") + s.mid(70, 8) + QStringLiteral(" bei ") + belegnr);
        return d;
    }

    // What the "T" records of a document share with its header: contra account, tax rate and cost
    // codes. brutto and mwst start as the document's totals and shrink with the shares booked.
    // Without totals the struct stays empty, so nothing is inherited.
    struct TKopf {
        QString gegenkonto, kst, ktr, kart;
        int satz = 0;
        Currency brutto, mwst;
        bool gesetzt() const { return !kst.isEmpty() || !ktr.isEmpty() || !kart.isEmpty(); }
    };

    void gruppeSchreiben(const std::vector<std::pair<QString, int>>& g, int lfnd, TVtlTextWriter& w)
    {
        // This must be known before the first record is handled, since it decides whether the "F"
        // record is itself a booking or only the header for the "T" records.
        bool mitSummen = false;
        for (const auto& [s, nr] : g)
            mitSummen = mitSummen || art(s) == u'T';
        TKopf kopf;
        for (size_t i = 0; i < g.size(); ++i) {
            const QString& s = g[i].first;
            const QChar a = art(s);
            if (a != u'F' && a != u'T')
                continue;
            // The records up to the next document or total record belong to this one.
            size_t ende = i + 1;
            while (ende < g.size() && art(g[ende].first) != u'F' && art(g[ende].first) != u'T')
                ++ende;
            // The header is only read, not booked; its amounts reach the journal through the "T"
            // records. Where it names no cost centre, the first "B" record below it that yields
            // one supplies it.
            if (mitSummen && i == 0) {
                kopf.satz = ganz(s, 282, 2);
                kopf.brutto = Gezont(s, 191, 15);
                kopf.mwst = Gezont(s, 284, 15);
                kopf.gegenkonto = OhneNullen(s, 169, 10);
                kopf.kst = OhneNullen(s, 572, 6);
                kopf.ktr = OhneNullen(s, 557, 15);
                kopf.kart = OhneNullen(s, 581, 15);
                for (size_t j = i + 1; j < ende && kopf.kst.isEmpty(); ++j)
                    if (art(g[j].first) == u'B')
                        kopf.kst = BKostenstelle(g[j].first);
                continue;
            }
            buchungSchreiben(g, i, ende, kopf, lfnd, w);
        }
    }

    // Writes one booking from record i, using the extra records from i + 1 up to but excluding
    // ende. It changes kopf by deducting its share, so the "T" records of a document must be
    // passed in file order.
    void buchungSchreiben(const std::vector<std::pair<QString, int>>& g, size_t i, size_t ende, TKopf& kopf, int lfnd, TVtlTextWriter& w)
    {
        const QString& s = g[i].first;
        TVtlBewImportLine l;
        const QString konto = OhneNullen(s, 169, 10);
        QString gegen = OhneNullen(s, 180, 10);
        if (gegen.isEmpty())
            gegen = kopf.gegenkonto;
        // S puts the record's own account on the debit side and the contra account on the credit
        // side. Any other value, even an empty one, reverses the two.
        const bool soll = Feld(s, 190, 1) == QLatin1String("S");
        const QString sollKonto = soll ? konto : gegen, habenKonto = soll ? gegen : konto;
        l.Set(QStringLiteral("Soll_Konto"), sollKonto);
        l.Set(QStringLiteral("Haben_Konto"), habenKonto);
        const QString belegnr = Feld(s, 79, 8);
        l.Set(QStringLiteral("Belegnummer"), belegnr);
        const TDateTime tag = datum(s, belegnr);
        l.SetDatum(QStringLiteral("Belegdatum"), tag);
        Currency brutto = Gezont(s, 191, 15), mwst = Gezont(s, 284, 15);
        int satz = ganz(s, 282, 2);
        // A 1 in the rate field is booked as 0 percent.
        if (satz == 1)
            satz = 0;
        // Here the record has its own VAT or the header has no rate. A "T" amount is net and gets
        // the VAT added, while the amount of an "F" record is already gross.
        if (mwst != Currency() || kopf.satz == 0) {
            if (art(s) == u'T')
                brutto += mwst;
            kopf.brutto -= brutto;
        } else {
            // The header's rate is applied to the net share. With a header of 1200 gross, 200 VAT
            // and 20 percent, a share of 600 takes 120 VAT and leaves 480 gross and 80 VAT. The
            // next share of 400 comes to 480 gross, brings the rest to zero and takes the
            // remaining 80.
            satz = ohneSteuer(habenKonto) ? 0 : kopf.satz;
            mwst = KonverterRechnen::SteuerAufNetto(brutto, Currency(satz));
            brutto += mwst;
            kopf.brutto -= brutto;
            // The last share takes what is left of the document's VAT, so the cents add up.
            if (kopf.brutto == Currency())
                mwst = kopf.mwst;
            kopf.mwst -= mwst;
        }
        l.SetBetrag(QStringLiteral("Brutto"), brutto);
        l.SetBetrag(QStringLiteral("Mwst"), mwst);
        l.SetMwstProzent(Currency(satz));
        l.Set(QStringLiteral("Waehrung"), Feld(s, 206, 3));
        l.SetInt(QStringLiteral("Lfnd_Nr"), lfnd);
        QString text = Feld(s, 246, 35);
        // Set when at least one "B" record carries an amount, so that the costs are really
        // distributed. "B" records without amounts merely name a cost centre.
        bool kore = false;
        for (size_t j = i + 1; j < ende; ++j) {
            const QString& b = g[j].first;
            if (art(b) == u'Z')
                text = text.isEmpty() ? Feld(b, 246, 35) : text + QStringLiteral("\r\n") + Feld(b, 246, 35);
            else if (art(b) == u'B' && Gezont(b, 191, 15) != Currency())
                kore = true;
        }
        l.Set(QStringLiteral("Buchungstext"), text);
        const QString belegart = Feld(s, 92, 2);
        l.Set(QStringLiteral("Belegart"), belegart);
        const QString zk = Feld(s, 423, 1);
        // Payment terms are written only for these two codes. The percentages pass through
        // Gezont() and so have two implied decimals: "00300" is 3.00 percent.
        if (zk == QLatin1String("J") || zk == QLatin1String("3")) {
            l.SetInt(QStringLiteral("Skontotage_1"), ganz(s, 470, 3));
            l.SetBetrag(QStringLiteral("Skontoprozent_1"), Gezont(s, 424, 5));
            l.SetInt(QStringLiteral("Skontotage_2"), ganz(s, 473, 3));
            l.SetBetrag(QStringLiteral("Skontoprozent_2"), Gezont(s, 429, 5));
            l.SetInt(QStringLiteral("Nettotage"), ganz(s, 476, 3));
        }
        QString kst = OhneNullen(s, 572, 6), ktr = OhneNullen(s, 557, 15), kart = OhneNullen(s, 581, 15);
        l.Set(QStringLiteral("Rechnungsnummer"), Feld(s, 482, 8));
        l.SetBetrag(QStringLiteral("Skonto"), Gezont(s, 527, 15));
        // With no amounts to distribute, the "B" record's cost centre replaces the booking's own.
        // If there are several, the last one wins.
        if (!kore)
            for (size_t j = i + 1; j < ende; ++j)
                if (art(g[j].first) == u'B')
                    kst = BKostenstelle(g[j].first);

        // Cost lines are over the net amount, so this must follow the VAT calculation above.
        const Currency netto = brutto - mwst;
        std::vector<TKostenanteil> anteile;
        const auto anteil = [&](QChar seite, const QString& stelle, const QString& kostenart, const QString& traeger, Currency betrag) {
            TKostenanteil k;
            k.seite = seite;
            k.kostenstelle = stelle;
            k.kostenart = kostenart;
            k.kostentraeger = traeger;
            k.datum = tag;
            k.betrag = betrag;
            anteile.push_back(k);
        };
        // True once the pair of cost lines below is complete, which keeps the "B" records from
        // adding more.
        bool zwei = false;
        if (kopf.gesetzt()) {
            // A booking without cost codes takes over the header's, unless its "B" records
            // distribute amounts.
            if (kst.isEmpty() && ktr.isEmpty() && kart.isEmpty()) {
                if (!kore) {
                    kst = kopf.kst;
                    ktr = kopf.ktr;
                    kart = kopf.kart;
                }
            } else if (!(kst == kopf.kst && ktr == kopf.ktr && kart == kopf.kart)) {
                // The booking names other codes than the header, so the net amount is moved
                // between them. For a debit record of 500 net, the header's codes get a line with
                // side N and the booking's own codes one with side J, both over 500. If amounts
                // are distributed, the "B" records supply the opposite lines instead.
                const QChar seite = soll ? u'N' : u'J';
                anteil(seite, kopf.kst, kopf.kart, kopf.ktr, netto);
                if (!kore) {
                    anteil(seite == u'J' ? u'N' : u'J', kst, kart, ktr, netto);
                    kst.clear();
                    ktr.clear();
                    kart.clear();
                    zwei = true;
                }
                kore = true;
            }
        }
        if (kore && !zwei)
            for (size_t j = i + 1; j < ende; ++j) {
                const QString& b = g[j].first;
                if (art(b) != u'B')
                    continue;
                const bool haben = Feld(b, 190, 1) == QLatin1String("H");
                const bool kassa = belegart == QLatin1String("KA");
                const Currency betrag = Gezont(b, 191, 15);
                // The side is J for H in a KA document and for a non-H record in any other; the
                // remaining two cases give N. A "B" record without an amount takes the whole net
                // amount, and cost type and cost unit come from the booking.
                anteil(haben == kassa ? u'J' : u'N', BKostenstelle(b), kart, ktr, betrag == Currency() ? netto : betrag);
            }
        // The booking line has no field for a cost type: a line that names one without cost
        // lines carries its codes in one cost line over the net amount.
        if (anteile.empty() && !kart.isEmpty()) {
            // This single line has no side of its own, unlike the distributed ones.
            anteil(QChar(), kst, kart, ktr, netto);
        } else if (anteile.empty()) {
            // Only a booking without cost lines carries the codes itself; otherwise they are
            // already in the cost lines.
            l.Set(QStringLiteral("Kostenstelle"), kst);
            l.Set(QStringLiteral("Kostentraeger"), ktr);
        }
        QStringList zeilen;
        for (const TKostenanteil& k : anteile)
            zeilen << Kostenzeilen::Text(k);
        Kostenzeilen::BuchungSchreiben(w, l, zeilen);
    }

    // Answers of ohneSteuer() by account number, kept as long as the converter lives and so shared
    // by both booking files.
    QHash<QString, bool> fOhneSteuer;
};

} // namespace s8as400

namespace Konverter {
void S8As400Registrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("S8 AS400"), [] { return std::make_unique<s8as400::TVtlImportConverter_AS400_2>(); });
}
} // namespace Konverter
