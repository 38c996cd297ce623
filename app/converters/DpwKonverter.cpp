// "DPW-Lohn": the payroll postings of a DPW text export with a header line. DPWImport.cfg beside
// the export names the columns of the logical fields, translates their values and keeps or drops
// rows (CsvFelder.h); VeltaraImport.cfg beside it (else the program folder's
// VeltaraImportDPW.cfg) translates profit centres, cost centres and accounts. A ".txt" export is
// TAB-separated, any other ";" with double quotes enclosing fields.

#include "app/converters/DpwKonverter.h"

#include "app/converters/CsvFelder.h"
#include "app/converters/Konverter.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"

#include "base/utils/DivUtils.h"
#include "base/utils/IniFiles.h"
#include "base/utils/PelkitDateUtils.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

#include <optional>

namespace Dpw {

// ------------------------------------------------------------------ translation

QString ApplyMaske(const QString& wert, const QString& maske)
{
    if (maske.isEmpty())
        return wert;
    QString r;
    // The shorter of value and mask ends the loop, so characters beyond the mask are dropped. The
    // mask "--XX" turns "4711" into "11", and "47" into an empty text.
    for (qsizetype i = 0; i < maske.size() && i < wert.size(); ++i)
        if (maske[i] == u'X' || maske[i] == u'x')
            r += wert[i];
    return r;
}

// Pattern and account are walked in step, while the profit centre characters and the cost centre
// each have their own read position. Account "420000" over "XXPSSX" with pcZeichen "7" and cost
// centre "12" gives "4", "2", "7", "1", "2", "0", so "427120". A P or S whose source is used up
// adds nothing, which makes the result shorter than the pattern.
QString ApplyKontoMuster(const QString& konto, const QString& muster, const QString& pcZeichen, const QString& kostenstelle)
{
    if (muster.isEmpty())
        return konto;
    QString r;
    qsizetype p = 0, s = 0;
    for (qsizetype i = 0; i < muster.size() && i < konto.size(); ++i) {
        const QChar c = muster[i].toUpper();
        if (c == u'X' || c == u'*')
            r += konto[i];
        else if (c == u'P' && p < pcZeichen.size())
            r += pcZeichen[p++];
        else if (c == u'S' && s < kostenstelle.size())
            r += kostenstelle[s++];
    }
    return r;
}

// The order of the steps matters, because each one works on what the step before it left in the
// parameters. The account comes last, since its pattern draws on the translated profit centre and
// cost centre.
void TranslatePRFKST(const TIniFile* ini, QString& profitcenter, QString& kostenstelle, QString& konto)
{
    if (!ini)
        return;
    // A value without an entry in the section stays as it is, so the ini file needs to list only
    // the values that change.
    const auto ersetzen = [&](const QString& abschnitt, QString& wert) {
        if (!wert.isEmpty() && ini->ValueExists(abschnitt, wert))
            wert = ini->ReadString(abschnitt, wert, wert);
    };
    const QString pcAbschnitt = QStringLiteral("PROFITCENTER"), kstAbschnitt = QStringLiteral("KOSTENSTELLE"), maske = QStringLiteral("MASKE");
    ersetzen(QStringLiteral("BUKREIS"), profitcenter);
    if (!kostenstelle.isEmpty()) {
        ersetzen(pcAbschnitt, profitcenter);
        ersetzen(kstAbschnitt, kostenstelle);
        // A MASKE entry in PROFITCENTER replaces whatever profit centre was found so far with one
        // cut from the cost centre. This has to happen before the cost centre gets its own mask:
        // cost centre "1234" with the masks "XX" here and "--XX" in KOSTENSTELLE gives profit
        // centre "12" and cost centre "34".
        if (ini->ValueExists(pcAbschnitt, maske))
            profitcenter = ApplyMaske(kostenstelle, ini->ReadString(pcAbschnitt, maske, QString()));
        kostenstelle = ApplyMaske(kostenstelle, ini->ReadString(kstAbschnitt, maske, QString()));
    }
    const QString sk = QStringLiteral("SACHKONTO");
    // An entry for the whole account number wins. Without one, or with an empty one, the entry
    // under the account's first character is taken as the pattern, and if that is missing too the
    // account stays unchanged.
    const QString direkt = konto.isEmpty() ? QString() : ini->ReadString(sk, konto, QString());
    if (!direkt.isEmpty())
        konto = direkt;
    else if (!konto.isEmpty())
        konto = ApplyKontoMuster(konto, ini->ReadString(sk, konto.left(1), QString()),
                                 profitcenter.isEmpty() ? QString() : ini->ReadString(QStringLiteral("PROFITCENTER_SK"), profitcenter, profitcenter), kostenstelle);
}

// ------------------------------------------------------------------ values of the exports

Currency Betrag(const QString& text)
{
    QString t = text;
    t.remove(QRegularExpression(QStringLiteral("\\s")));
    if (t.isEmpty())
        return Currency();
    // Grouping points only in groups of three before a decimal comma: "1.234" and "12.50" could
    // be either, and a payroll amount read a thousand times too large is worse than a refusal.
    static const QRegularExpression form(QStringLiteral("^[+-]?(\\d{1,3}(\\.\\d{3})+(?=,)|\\d*)(,\\d{1,4})?$"));
    // Both digit parts of the pattern are optional, so it would let a bare sign through; the digit
    // count refuses that. The message quotes the text as it was passed in, blanks included.
    if (t == QLatin1String("-") || t == QLatin1String("+") || t.endsWith(u',') || !form.match(t).hasMatch() || t.count(QRegularExpression(QStringLiteral("\\d"))) == 0)
        throw EConvertError(QStringLiteral("\"%1\" ist kein gültiger Betrag").arg(text));
    // The grouping points must go before the comma becomes a point, or the decimal point would be
    // removed with them: "1.234,56" becomes "1234,56" and then "1234.56".
    t.remove(u'.').replace(u',', u'.');
    return Currency::FromString(t);
}

int Zahl(const QString& text, const QString& feld)
{
    // toInt returns 0 for unreadable text as well, so only the flag tells a real "0" from a
    // failure. An empty field fails too.
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("%1: \"%2\" ist keine gültige Zahl").arg(feld, text));
    return n;
}

// The file of that name in the folder, the case of its name as the folder has it.
static QString imOrdner(const QString& ordner, const QString& name)
{
    const QDir d(ordner);
    if (d.exists(name))
        return d.filePath(name);
    // QDir matches name filters without regard to case unless told otherwise, so this finds a file
    // spelled differently on a file system where the exact lookup above fails.
    const QStringList treffer = d.entryList({name}, QDir::Files);
    return treffer.isEmpty() ? QString() : d.filePath(treffer.first());
}

std::unique_ptr<TIniFile> IniBeiExport(const QString& export_, const QString& name, const QString& fallback)
{
    QString datei = imOrdner(QFileInfo(export_).absolutePath(), name);
    if (datei.isEmpty() && !fallback.isEmpty())
        datei = imOrdner(ProgOrdnerINST, fallback);
    return datei.isEmpty() ? nullptr : std::make_unique<TIniFile>(datei, TIniFile::TLesen::Einmal);
}

// ------------------------------------------------------------------ the client's master data

const TStammdaten::TBelegart& TStammdaten::Belegart(const QString& code)
{
    // A code that was not found is cached as well, with vorhanden false, so a repeated miss does
    // not read the database again.
    auto it = fBelegarten.constFind(code);
    if (it != fBelegarten.constEnd())
        return *it;
    TBelegart r;
    TBaseBelegart ba;
    ba.GetPB()->SetStatusFilter({4, 9});
    ba.SetKeyMatchcode(code);
    ba.GetPB()->Curr();
    // A successful read is not enough: the record found must also carry the requested code as its
    // name, apart from case and outer blanks. Otherwise the code counts as missing.
    if (ba.GetPB()->status() == 0 && ba.LBezeichnung().trimmed().compare(code, Qt::CaseInsensitive) == 0) {
        r.vorhanden = true;
        r.bezeichnung = ba.LBezeichnung().trimmed();
        TBaseSachkonto s;
        if (ba.fSachkonto_ID != 0 && LiesID(s, ba.fSachkonto_ID))
            r.sachkonto = s.LKtonr().trimmed();
    }
    return *fBelegarten.insert(code, r);
}

const TStammdaten::TBelegart& TStammdaten::BelegartPruefen(const QString& code)
{
    const TBelegart& b = Belegart(code);
    if (!b.vorhanden)
        throw EValidationViolation(QStringLiteral("Belegart %1 existiert nicht!").arg(code));
    return b;
}

const TStammdaten::TKonto& TStammdaten::Konto(const QString& nr)
{
    auto it = fKonten.constFind(nr);
    if (it != fKonten.constEnd())
        return *it;
    TKonto r;
    TBaseKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKtonr(nr);
    k.GetPB()->Curr();
    // An empty number never counts as existing, whatever the read returned. An account that is not
    // a G/L account exists but keeps the defaults, so it gets neither VAT nor cost lines.
    r.vorhanden = !nr.isEmpty() && k.GetPB()->status() == 0;
    if (r.vorhanden && k.LKontoart_Nr() == kaSachkonto) {
        TSachkonto s;
        s.GetPB()->SetStatusFilter({4, 9});
        s.SetKeyKontonummer(nr);
        s.GetPB()->Curr();
        if (s.GetPB()->status() == 0) {
            r.steuer = s.LMwst_Art_Nr() != maKeine;
            TBaseMwstProzent p;
            // The rate stays 0 when the account has no tax kind, no rate record is linked or the
            // record cannot be read. With a tax kind and rate 0, the VAT computed later is 0.
            if (r.steuer && s.fMwst_Prozent_ID != 0 && LiesID(p, s.fMwst_Prozent_ID))
                r.satz = Currency(p.fProzentsatz);
            r.kore = s.LKostenrechnung_Nr() == kkKostenstellen;
            TBaseSachkontoKst z;
            z.GetPB()->SetStatusFilter({4, 9});
            z.SetKeyRSachkonto(s.fID);
            TBaseKostenart a;
            // The cost type comes from the first cost-centre record of this account. It stays
            // empty when there is none, and is only a default that a row's own cost type overrides
            // in Buchen.
            if (r.kore && RecFirstOfKey(&z) != nullptr && LiesID(a, z.fKostenart_ID))
                r.kostenart = a.LCode().trimmed();
        }
    }
    return *fKonten.insert(nr, r);
}

void TStammdaten::KontoPruefen(const QString& nr)
{
    if (!Konto(nr).vorhanden)
        throw EValidationViolation(QStringLiteral("Konto %1 existiert nicht!").arg(nr));
}

// ------------------------------------------------------------------ VAT and cost lines

Currency SteuerAusBrutto(Currency brutto, Currency satz)
{
    // The product of two raw values can outgrow 64 bits, hence the 128-bit arithmetic. For 10.00
    // at 19 percent, n is 100000 x 190000 and d is 1190000 x 100, a quotient of about 159.66
    // cents, which is rounded to 160, so 1.60.
    const __int128 n = __int128(brutto.Raw()) * satz.Raw();
    // raw / raw gives the VAT's raw amount; one cent is 100 of it
    const __int128 d = __int128((Currency(100) + satz).Raw()) * 100;
    // Rounding works on the magnitude and the sign is put back at the end. Integer division cuts
    // towards zero, so adding the half to a negative number directly would round it differently;
    // this way -10.00 gives exactly -1.60.
    const __int128 a = n < 0 ? -n : n;
    const __int128 cent = (2 * a + d) / (2 * d);
    return Currency::FromRaw(int64_t((n < 0 ? -cent : cent) * 100));
}

// May be called several times for the same line: gross and VAT are added to what the line already
// holds, and cost lines are appended to kore. Emptying both between groups is up to the caller.
void Buchen(TStammdaten& stamm, const TPosten& p, TVtlBewImportLine& l, std::vector<TKostenanteil>& kore)
{
    const QString brutto = QStringLiteral("Brutto"), mwst = QStringLiteral("Mwst");
    // The books hold cents: each row's gross, VAT and net are cents, so the line's parts add up.
    const Currency a = RoundExtC(p.betrag, 2);
    l.SetBetrag(brutto, l.GetBetrag(brutto) + a);
    // The references point into the account cache, and a new entry may move the others. posten has
    // already looked up both accounts through KontoPruefen, so these two calls only find existing
    // entries.
    const TStammdaten::TKonto& soll = stamm.Konto(p.soll);
    const TStammdaten::TKonto& haben = stamm.Konto(p.haben);
    Currency nettoSoll = a, nettoHaben = a;
    // If both sides are taxed, the debit account's rate decides, and the same VAT is taken off
    // both nets. A side without a tax kind keeps the full gross as its cost amount.
    const TStammdaten::TKonto* steuer = soll.steuer ? &soll : (haben.steuer ? &haben : nullptr);
    if (steuer) {
        const Currency v = SteuerAusBrutto(a, steuer->satz);
        l.SetBetrag(mwst, l.GetBetrag(mwst) + v);
        if (soll.steuer)
            nettoSoll = a - v;
        if (haben.steuer)
            nettoHaben = a - v;
    }
    const auto anteil = [&](QChar seite, const TStammdaten::TKonto& k, Currency netto) {
        if (!k.kore)
            return;
        TKostenanteil c;
        c.seite = seite;
        c.kostenstelle = p.kostenstelle;
        c.profitcenter = p.profitcenter;
        c.kostenart = p.kostenart.isEmpty() ? k.kostenart : p.kostenart;
        c.datum = p.datum;
        c.betrag = netto;
        c.menge = p.einheiten;
        kore.push_back(c);
    };
    anteil(u'J', soll, nettoSoll);
    anteil(u'N', haben, nettoHaben);
}

void ZeileSchreiben(TVtlTextWriter& w, const TVtlBewImportLine& l, const std::vector<TKostenanteil>& kore)
{
    w.WriteLine(l.GetasString());
    for (const TKostenanteil& k : kore)
        w.WriteLine(Kostenzeilen::Text(k));
}

void JournalKonvertieren(TBaseVtlImportConverter& k, const std::function<void(const QString& ein, TVtlTextWriter& w)>& schreiben, bool eingabeLoeschen)
{
    const QString ein = k.GetInputFileName(0);
    if (ein.isEmpty())
        return;
    const QString journal = k.GetTmpOutputDir() + QStringLiteral("Journal.txt");
    {
        // The inner block finishes the writer before the importer is given the file. If schreiben
        // throws, control leaves from here and the importer call below is not reached.
        TVtlTextWriter w(journal, true);
        schreiben(ein, w);
        w.Close();
    }
    k.ImporterAnhaengen(QStringLiteral("VTL_BEW"), journal, eingabeLoeschen ? ein : QString());
}

} // namespace Dpw

namespace {

class TVtlImportConverter_DPW : public TVtlImportConverter_VELTARA_BASE {
public:
    QString GetFriendlyName() const override { return Dpw::FriendlyName; }
    bool AskJournalImportOrig() override { return VtlImportConverter::AddJournalImport(*this, GetInputFileName(0), QString()); }
    void InitImportFileConfigs() override { SlotAnhaengen("Bewegungsdaten-Datei:", "DPW-Datei|*.dat;*.txt;*.csv|TXT-Datei|*.Txt|Alle Dateien|*.*"); }

    void ConvertFiles() override { Dpw::JournalKonvertieren(*this, ConvertJournal, false); }

private:
    // Everything one conversion remembers between rows. ConvertJournal creates it anew for each
    // run, so cached master data, line numbers and an open group never carry over to another
    // export.
    struct TLauf {
        Dpw::TStammdaten stamm;
        std::unique_ptr<TIniFile> uebersetzung, dpw;
        bool belegkreisIstPC = false, koreSplit = false, oem = false;
        // Empty while no group is open. kore holds the cost lines that belong to this line, so the
        // two are filled and cleared together.
        std::optional<TVtlBewImportLine> zeile;
        std::vector<TKostenanteil> kore;
        QString schluessel;
        int lfndNr = 0;

        // Writes and closes the open group; without one it writes nothing. The key and the running
        // number are kept, so line numbers continue through the whole export.
        void flush(TVtlTextWriter& w)
        {
            if (zeile)
                Dpw::ZeileSchreiben(w, *zeile, kore);
            zeile.reset();
            kore.clear();
        }
    };

    static void ConvertJournal(const QString& ein, TVtlTextWriter& w)
    {
        const QFileInfo fi(ein);
        const QChar sep = fi.suffix() == QLatin1String("txt") ? u'\t' : u';';
        TLauf lauf;
        lauf.uebersetzung = Dpw::IniBeiExport(ein, QStringLiteral("VeltaraImport.cfg"), QStringLiteral("VeltaraImportDPW.cfg"));
        lauf.dpw = Dpw::IniBeiExport(ein, QStringLiteral("DPWImport.cfg"), QString());
        lauf.belegkreisIstPC = lauf.uebersetzung && lauf.uebersetzung->ReadBool(QStringLiteral("Default"), QStringLiteral("BelegkreisIstProfitcenter"), false);
        lauf.koreSplit = lauf.dpw && lauf.dpw->ReadBool(QStringLiteral("Optionen"), QStringLiteral("KoreSplit"), false);
        lauf.oem = lauf.dpw && lauf.dpw->ReadString(QStringLiteral("Default"), QStringLiteral("OEM"), QStringLiteral("N")).trimmed().toUpper() == QLatin1String("J");
        TVtlTextReader r(ein);
        QString z;
        if (!r.ReadLine(z))
            return;
        const QStringList kopf = CsvTeilen(z.toUpper(), sep, u'"');
        // The row object is handed the ini file as a plain pointer owned by lauf, which is
        // declared earlier and therefore outlives it.
        TKonfigurierteZeile zeile(kopf, lauf.dpw.get());
        while (r.ReadLine(z)) {
            if (z.trimmed().isEmpty())
                continue;
            zeile.Neu(CsvTeilen(z, sep, u'"'));
            try {
                posten(lauf, zeile, w);
            } catch (const Exception& e) {
                // The first bad row ends the whole conversion. File name and line number are added
                // here because the checks further down know only the field or the value.
                throw EConvertError(QStringLiteral("%1 Zeile %2: %3").arg(fi.fileName()).arg(r.Zeile()).arg(e.Message()));
            }
        }
        // Within the loop a group is written only when a later row closes it, so the last one is
        // still open here and would be missing from the journal without this call.
        lauf.flush(w);
    }

    static void posten(TLauf& lauf, TKonfigurierteZeile& zeile, TVtlTextWriter& w)
    {
        const auto f = [&](const char* name, const char* standard = "") { return zeile.GetConfiguredField(QLatin1String(name), QLatin1String(standard)); };
        // Every field is read before anything is decided: a keep or drop rule on any of them
        // leaves the row out, and a row left out adds nothing and ends no group.
        const QString mo = f("Mo", "0"), em = f("EM"), jahrText = f("Jahr"), kontoS = f("Konto S").trimmed(), kontoH = f("Konto H").trimmed();
        const QString betrag = f("Betrag", "0"), betragEur = f("Betrag EUR", "0"), v = f("V", "+"), buKreis = f("Bu-Kreis").trimmed();
        const QString text = f("Zeile Bezeichnung"), kst = f("KST").trimmed(), koa = f("KOA").trimmed(), einheiten = f("Einheiten", "0").trimmed();
        if (zeile.Verworfen())
            return;
        bool ok = false;
        // A month that is empty, unreadable or 0 gives way to the EM column, which must then hold
        // a number: Mo "0" with EM "3" means March. A month such as 13 passes this step and is
        // refused by TryEncodeDate.
        int monat = mo.trimmed().toInt(&ok);
        if (!ok || monat == 0)
            monat = Dpw::Zahl(em, QStringLiteral("EM"));
        const int jahr = Dpw::Zahl(jahrText, QStringLiteral("Jahr"));
        TDateTime erster;
        if (!TDateTime::TryEncodeDate(jahr, monat, 1, erster))
            throw EConvertError(QStringLiteral("Monat %1/%2 ist ungültig").arg(monat).arg(jahr));
        // The payroll month is booked on its last day, so 2/2024 becomes 29 February 2024.
        const TDateTime datum = LastDayOfMonth(erster);
        Currency a = Dpw::Betrag(betrag);
        // The EUR column counts only when the first amount is zero; if both are zero, the row is
        // booked with 0.
        if (a == Currency())
            a = Dpw::Betrag(betragEur);
        // The minus sign from column V takes effect only when the row names no credit account.
        if (v.trimmed() == QLatin1String("-") && Dpw::LeerOderNull(kontoH))
            a = -a;

        const QString code = lauf.belegkreisIstPC || buKreis.isEmpty() ? QStringLiteral("LV") : buKreis;
        const Dpw::TStammdaten::TBelegart& ba = lauf.stamm.BelegartPruefen(code);
        // Required for every row, even one that names both accounts, because this account stands
        // in for whichever side is empty or "0".
        if (ba.sachkonto.isEmpty())
            throw EValidationViolation(QStringLiteral("Bei der Belegart %1 muss ein Sachkonto hinterlegt sein!").arg(code));
        QString soll = Dpw::LeerOderNull(kontoS) ? ba.sachkonto : kontoS, haben = Dpw::LeerOderNull(kontoH) ? ba.sachkonto : kontoH;
        QString pc, k;
        for (QString* seite : {&soll, &haben}) {
            // The translation changes its arguments in place, so each side must start from the
            // row's own values; otherwise the second pass would translate an already translated
            // cost centre. The result does not depend on the account, so the values left after the
            // loop hold for both sides.
            pc = lauf.belegkreisIstPC ? buKreis : QString();
            k = kst;
            Dpw::TranslatePRFKST(lauf.uebersetzung.get(), pc, k, *seite);
            lauf.stamm.KontoPruefen(*seite);
        }

        // Consecutive rows of one period and account pair form one line; the key takes the
        // client's accounts, so rows that translate to other accounts never share a line.
        const QString schluessel = QStringLiteral("%1 %2 %3 %4").arg(jahr).arg(monat).arg(soll, haben);
        // Without KoreSplit each row becomes its own line. With it, a row is compared only with
        // the one before, so a key that returns after a different one opens a new line.
        if (!lauf.koreSplit || schluessel != lauf.schluessel)
            lauf.flush(w);
        lauf.schluessel = schluessel;
        if (!lauf.zeile) {
            lauf.zeile.emplace();
            lauf.zeile->SetInt(QStringLiteral("Lfnd_Nr"), ++lauf.lfndNr);
        }
        // These fields are set again for each row of a group, so the posting text is that of the
        // last row, while Buchen adds up the amounts. Two rows of 100.00 and 50.00 give one line
        // of 150.00 gross.
        TVtlBewImportLine& l = *lauf.zeile;
        l.Set(QStringLiteral("Belegnummer"), QString::number(monat));
        l.SetDatum(QStringLiteral("Belegdatum"), datum);
        l.SetMwstProzent(Currency(-1));
        l.Set(QStringLiteral("Waehrung"), QStringLiteral("EUR"));
        l.Set(QStringLiteral("Belegart"), code);
        l.Set(QStringLiteral("Buchungstext"), lauf.oem ? OemToAnsiStr(text) : text);
        l.Set(QStringLiteral("Kore_Zeilen"), QStringLiteral("J"));
        l.Set(QStringLiteral("Soll_Konto"), soll);
        l.Set(QStringLiteral("Haben_Konto"), haben);
        // The braces fill TPosten by position, and several neighbouring members are strings, so a
        // changed order there would compile and still swap values.
        Dpw::Buchen(lauf.stamm, {soll, haben, a, k, pc, koa, einheiten, datum}, l, lauf.kore);
    }
};

} // namespace

namespace Konverter {
void DpwRegistrieren()
{
    // The manager receives a factory, not an object, so every call of it yields a fresh converter.
    VtlImpCreatorMgr::RegisterImportConverter(Dpw::FriendlyName, [] { return std::make_unique<TVtlImportConverter_DPW>(); });
}
} // namespace Konverter
