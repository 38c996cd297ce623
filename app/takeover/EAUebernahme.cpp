/*
 * Fills a client from the text, XML and form files in one folder and turns it into a cash-basis
 * client, or keeps double entry when Doppelte is set. Ausfuehren drives it: a new client is set up
 * in one transaction after the standard-data window, while a full takeover runs in fixed order
 * through master data, invoices, journal, VAT returns and closing work, committing on the way.
 * Steps report into fErg, clear Sauber when something is left out and throw to end the run.
 * fAusserhalbGeschrieben decides whether a rollback is enough after a failure or the backup is
 * needed. Collective and memo accounts carry working numbers during the run, which
 * KontonummernZuruecksetzen replaces near the end.
 */
#include "app/takeover/EAUebernahme.h"

#include "app/bookingimport/BuchungsImport.h"
#include "app/bookingimport/VtlBewImpLine.h"
#include "base/utils/PelkitStrUtils.h"
#include "app/exchange/definitions/ImportLauf.h"
#include "app/services/AfterTransaction.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlOP.h"
#include "app/settlement/OPAusgleichHilfen.h"
#include "app/settlement/OPBerechnungSteuerZeile.h"
#include "app/structures/StdGliederungen.h"
#include "app/structures/EAGliederungEx.h"
#include "app/structures/EAGliederungHelper.h"
#include "app/services/ProtokollBroadcast.h"
#include "app/settlement/SaldenNeuBerechnen.h"
#include "app/settlement/JournalVerarbeiten.h"
#include "app/vat/UVADruck.h"
#include "app/shell/FibuParams.h"
#include "app/printing/FormularDatei.h"
#include "datamodel/records/DMandantKlAusgabe.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/services/ListenIDs.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlMandantInfo.h"
#include "datamodel/records/DMandantKlUVAKopf.h"

#include "base/records/SSMkAccPB.h"
#include "datamodel/posting/SyncKontoBew.h"
#include "base/records/SSMkAccRecord.h"
#include "base/utils/DivUtils.h"
#include "base/utils/Rtl.h"
#include "datamodel/records/DMandantKlBereich.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlExport.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/services/SharedMandantKlVorbild.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKennzahlen.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/records/DMandantKlZahlung.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/InTransaction.h"
#include "base/forms/WaitProxy.h"
#include "base/utils/PelkitIOUtils.h"
#include "datamodel/posting/EARecordExJournal.h"
#include "datamodel/posting/LieferartHlp.h"
#include "datamodel/records/DMandantKlEAOP.h"
#include "datamodel/records/DMandantKlLieferart.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QSettings>
#include <QtCore/QStringDecoder>

#include <algorithm>
#include <optional>
#include <set>

#include <vector>

namespace {

// Positions sk on the account with this number and tells whether it is there. A status of 0 alone
// is not taken as a hit, the number read is compared too. The stored number is trimmed first, so
// nr has to come without surrounding blanks. On false, sk holds nothing a caller may use.
bool sachkontoZuNr(TSachkonto& sk, const QString& nr)
{
    sk.GetPB()->SetStatusFilter({4, 9});
    sk.SetKeyKontonummer(nr);
    sk.GetPB()->Curr();
    return sk.GetPB()->status() == 0 && sk.LKtonr().trimmed() == nr;
}

// The company record held in memory, which can be null; callers test it before use. It does not
// follow changes the steps make to the stored record until Ausfuehren reads it again.
TBaseFirma* firma()
{
    return firmenStamm;
}

// The account of the G/L account of the company's tax office; 0 without one.
int32_t finanzamtKontoID()
{
    // No company record and no readable tax office both end in 0, which callers take as a reason
    // to do nothing.
    TBaseFirma* f = firma();
    THausfinanzamt hf;
    if (!f || !LiesID(hf, int32_t(f->fHausfinanzamt_ID)))
        return 0;
    // Two kinds of id are in play: the tax office names a G/L account, while movements and
    // balances are keyed by the account behind it. What is returned here is the latter, so it must
    // not be passed to LiesID for a TSachkonto.
    return OPKontoVonSach(int32_t(hf.fSachkonto_ID));
}

// One row per memo account. The literals are UTF-16 so that the table can be constexpr; they are
// turned into QString where they are used.
struct TEvidenz {
    // The working number, valid from EinAusMandantEinrichten until KontonummernZuruecksetzen; it
    // is also the key that evidenz() looks for.
    const char16_t* nummer;
    // Ends up in the account's name through evidenzName, for example "Evidenz UST". That name is
    // what finds the account again after its number has changed.
    const char16_t* code;
    // Stored with a newly made account as its structure-like number and emptied again when the
    // final number is given.
    const char16_t* wieKtonr;
    // Not necessarily the same as wieKtonr: WVST is filed like 2521 but ends as 2520. If the
    // number is taken, kontoUmbenennen counts up from here.
    const char16_t* endnummer;
};

// The memo accounts of a cash-basis client: number, code in the name, structure-like number and
// the number they end with.
constexpr TEvidenz kEvidenz[] = {
    {u"WUST", u"UST", u"3513", u"3513"},   {u"WVST", u"VST", u"2521", u"2520"},   {u"EAUFW", u"AUFW", u"2910", u"2910"},
    {u"EERTR", u"ERTR", u"3910", u"3910"}, {u"EAKTV", u"AKTV", u"9994", u"9994"}, {u"EPASV", u"PASV", u"9995", u"9995"},
};

// The reference points into the constant table and stays valid for the whole program. A number
// that is not in the table is an error rather than an empty row, so a mistyped literal shows at
// once.
const TEvidenz& evidenz(const QString& nummer)
{
    for (const TEvidenz& e : kEvidenz)
        if (QString::fromUtf16(e.nummer) == nummer)
            return e;
    throw Exception(QStringLiteral("Unbekanntes Evidenzkonto ") + nummer);
}

// Used both for naming a new account and for recognising a renamed one. Changing the wording would
// keep evidenzkontoSuchen from finding accounts of earlier runs, and a second set would be made.
QString evidenzName(const TEvidenz& e) { return QStringLiteral("Evidenz ") + QString::fromUtf16(e.code); }

// A memo account by its working number, or, after an earlier run renamed it, by its final number
// and name; 0 when there is none.
int32_t evidenzkontoSuchen(const TEvidenz& e)
{
    // The working number is tried first, which covers every call between set-up and the final
    // renaming.
    TSachkonto sk;
    if (sachkontoZuNr(sk, QString::fromUtf16(e.nummer)))
        return int32_t(sk.fID);
    // After an earlier run the account bears its final number, possibly counted up, so it is the
    // name that decides and just the first three digits are compared. 3513 may have become 3514,
    // and both begin with 351. EAKTV and EPASV share the digits 999 and are told apart by their
    // names.
    TBaseSachkonto alle;
    alle.GetPB()->SetStatusFilter({4, 9});
    for (alle.GetPB()->First(); alle.GetPB()->status() == 0; alle.GetPB()->Next())
        if (alle.LBezeichnung().trimmed() == evidenzName(e) && alle.LKtonr().trimmed().startsWith(QString::fromUtf16(e.endnummer).left(3)))
            return int32_t(alle.fID);
    return 0;
}

int32_t bestandskontoAnlegen(const QString& nummer, const QString& name, const QString& wieKtonr);

// Looks for the account before making one, so setting up a client a second time picks up the
// accounts already there under either number.
int32_t evidenzkonto(const QString& nummer)
{
    const TEvidenz& e = evidenz(nummer);
    if (const int32_t id = evidenzkontoSuchen(e))
        return id;
    return bestandskontoAnlegen(nummer, evidenzName(e), QString::fromUtf16(e.wieKtonr));
}

// A balance account of the takeover in the client's secondary currency, automatic currency off.
int32_t bestandskontoAnlegen(const QString& nummer, const QString& name, const QString& wieKtonr)
{
    // The company supplies the currency of the new account, so without it nothing is inserted.
    TBaseFirma* f = firma();
    if (!f)
        throw Exception(QStringLiteral("Der Firmenstamm fehlt."));
    TSachkonto sk;
    sk.Init();
    sk.SKtonr(nummer);
    sk.SBezeichnung(name);
    sk.SEAGliederungWieKtonr(wieKtonr);
    sk.SArt_Nr(saBestand);
    sk.SMwst_Art_Nr(maKeine);
    // The secondary currency as the old program kept them; a client without one takes its first.
    sk.fWaehrung_1_ID = f->fWaehrung_Sek_ID != 0 ? f->fWaehrung_Sek_ID : f->fWaehrung_Pri_ID;
    sk.SWaehrung_Auto_Nr(aeNicht);
    sk.GetPB()->Insert();
    // The id is read after the Insert because callers store it in tax offices and areas, where it
    // has to name the stored record.
    return int32_t(sk.fID);
}

// Renames a G/L account, counting the number up while it is taken.
void kontoUmbenennen(int32_t sachkontoID, QString nummer, bool wieKtonrLeeren, const QString& wieKtonr = QString())
{
    // Each round reads the account afresh, so a refused Update leaves no half-changed record for
    // the next try. 1000 rounds bound the search.
    for (int versuch = 0; versuch < 1000; ++versuch) {
        TSachkonto sk;
        if (!LiesID(sk, sachkontoID))
            throw Exception(QStringLiteral("Das Sachkonto %1 ist nicht vorhanden.").arg(sachkontoID));
        // There is nothing to write when the number already fits and the structure-like number is
        // to stay as it is. If that one is to be set or emptied, the record is written even though
        // the number stays the same.
        if (sk.LKtonr().trimmed() == nummer && !wieKtonrLeeren && wieKtonr.isEmpty())
            return;
        TSachkonto frei;
        // The lookup is skipped for the account's own number, otherwise it would find itself and
        // count on. Example: an earlier run ended at 3514 because 3513 was taken. Now 3513 is
        // taken again, 3514 is the account's own, and it keeps it.
        if (sk.LKtonr().trimmed() != nummer && sachkontoZuNr(frei, nummer)) {
            nummer = TEAUebernahme::NummerHochzaehlen(nummer);
            continue;
        }
        sk.SKtonr(nummer);
        // Emptying takes precedence over a new value; with neither asked for, the structure-like
        // number stays untouched.
        if (wieKtonrLeeren)
            sk.SEAGliederungWieKtonr(QString());
        else if (!wieKtonr.isEmpty())
            sk.SEAGliederungWieKtonr(wieKtonr);
        // A second net below the lookup: if the Update itself comes back with a status, the number
        // counts as taken and the next one is tried.
        sk.GetPB()->SetStatusFilter({5});
        sk.GetPB()->Update();
        if (sk.GetPB()->status() == 0)
            return;
        nummer = TEAUebernahme::NummerHochzaehlen(nummer);
    }
    // nummer has been counted up by then, so the message names the last number tried and not the
    // one asked for.
    throw Exception(QStringLiteral("Für das Sachkonto %1 wurde keine freie Nummer gefunden.").arg(nummer));
}

// Hands the number and id of every area's collective account to umbenennen.
void sammelkontenUmbenennen(const std::function<void(const QString& nr, int32_t sachkontoID)>& umbenennen)
{
    // Works from a list of ids, since the callback writes accounts while the loop runs. An account
    // shared by two areas is handed over twice, the second time with its number already changed,
    // so the callback has to cope with that.
    for (const int32_t id : TabellenIDs<TBaseBereich>()) {
        TBereich b;
        if (!LiesID(b, id))
            continue;
        TSachkonto sk;
        // An area whose collective account cannot be read is passed over.
        if (LiesID(sk, int32_t(b.fSammelkonto_ID)))
            umbenennen(sk.LKtonr().trimmed(), int32_t(sk.fID));
    }
}

// Goes through the vouchers until one belongs to the year. BuchungsjahreLesen asks this before it
// gives an existing year other dates.
bool hatBuchungen(int32_t buchungsjahrID)
{
    TBaseJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
        if (int32_t(h.fBuchungsjahr_ID) == buchungsjahrID)
            return true;
    return false;
}

// The columns of a text line of the old program, at tabs or ";".
QStringList spalten(const QString& zeile, QChar trenner) { return zeile.split(trenner); }

// The lines of an input file; files of the old program are Windows-1252 unless they read as UTF-8.
QStringList zeilenLesen(const QString& datei)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2").arg(datei, f.errorString()));
    const QByteArray roh = f.readAll();
    // Stateless makes a sequence cut off at the end of the data count as an error too. A
    // Windows-1252 "ä" is the single byte E4, which followed by an ordinary letter is not valid
    // UTF-8, so such a file goes on to the second decoder. Plain ASCII reads the same either way.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(roh);
    if (utf8.hasError()) {
        QStringDecoder ansi("windows-1252");
        // Not every Qt build brings a windows-1252 decoder. Latin-1 differs from it just in the
        // bytes 80 to 9F, where the euro sign is one of the characters affected.
        text = ansi.isValid() ? ansi.decode(roh) : QString::fromLatin1(roh);
    }
    // A byte-order mark left in place would stick to the first column of the first line and spoil
    // comparisons with it.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Without this the last column of each line in a Windows file would end in a carriage return.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList zeilen = text.split(u'\n');
    // The line break at the end of the file yields one empty entry, which is dropped. Blank lines
    // further up stay in the list, so that index plus one remains the line number named in
    // messages.
    if (!zeilen.isEmpty() && zeilen.last().isEmpty())
        zeilen.removeLast();
    return zeilen;
}

// An amount of the old program's files: a decimal comma or point, thousands points removed before
// (as the budgets give them); a text that is no amount is an error naming file and line.
Currency betragLesen(QString text, const QString& datei, int zeile, int stellen = 2)
{
    text = text.trimmed();
    // A comma settles that points are thousands separators: "1.234,56" becomes "1234.56". Without
    // a comma, several points are thousands separators as well, so "1.234.567" becomes "1234567".
    // One single point is the decimal point: "12.5" stays 12.5.
    if (text.contains(u',')) {
        text.remove(u'.');
        text.replace(u',', u'.');
    } else if (text.count(u'.') > 1) {
        text.remove(u'.');
    }
    bool ok = false;
    const double wert = text.toDouble(&ok);
    if (!ok)
        throw Exception(QStringLiteral("%1, Zeile %2: „%3“ ist kein Betrag.").arg(QFileInfo(datei).fileName()).arg(zeile).arg(text));
    // Rounded to stellen digits on the way into Currency, so the binary fraction of the double
    // does not reach the sums.
    return RoundExtC(Currency::FromDouble(wert), stellen);
}

// Four digits for the cent-difference file, whose amounts would lose their point at two.
Currency betragLesen4(const QString& text, const QString& datei, int zeile) { return betragLesen(text, datei, zeile, 4); }

} // namespace

// One hook for the whole program, handed out by reference so that a caller can assign it. An empty
// function means that nobody follows the steps; schritt tests for this before calling.
std::function<void(const QString&)>& EAUebernahmeSchritt()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

// Services that other parts of the program plug in. One left empty is not an error here: dienst
// reports it and the run goes on, but is no longer Sauber.
TEAUebernahmeDienste& EAUebernahmeDienste()
{
    static TEAUebernahmeDienste dienste;
    return dienste;
}

// Brings contradictory options into line once, so that the steps can rely on them. Turning an
// existing double-entry client into a cash-basis one takes the short path of a new client, and
// Vereinnahmt has a meaning only together with Doppelte.
TEAUebernahme::TEAUebernahme(TEAUebernahmeOptionen optionen) : fOpt(std::move(optionen))
{
    if (fOpt.MandantFIBUtoEINAUS)
        fOpt.MandantNeuAnlage = true;
    if (!fOpt.Doppelte)
        fOpt.Vereinnahmt = false;
    // File names are appended to BaseDir directly, hence the closing slash. An empty folder stays
    // empty, as a slash would turn it into the root directory.
    if (!fOpt.BaseDir.isEmpty() && !fOpt.BaseDir.endsWith(u'/'))
        fOpt.BaseDir += u'/';
}

// Counts the digits at the end up by one and keeps their width: "P099" becomes "P100" and "0007"
// becomes "0008". A carry may lengthen the number, "999" gives "1000". Without digits at the end a
// 1 is appended, so "KASSA" becomes "KASSA1" and the empty text "1". The result always differs
// from the input, which the searches for a free number depend on.
QString TEAUebernahme::NummerHochzaehlen(const QString& nummer)
{
    int ende = int(nummer.size());
    int anfang = ende;
    while (anfang > 0 && nummer.at(anfang - 1).isDigit())
        --anfang;
    // No trailing digits, so there is nothing to count and a first digit is added.
    if (anfang == ende)
        return nummer + u'1';
    const QString ziffern = nummer.mid(anfang);
    const qlonglong wert = ziffern.toLongLong() + 1;
    return nummer.left(anfang) + QString::number(wert).rightJustified(ziffern.size(), u'0');
}

// Announces a step in the result, in the log and to the hook, before the step does its work. If
// the run ends early, the last heading shows where.
void TEAUebernahme::schritt(const QString& ueberschrift)
{
    fErg.Protokoll << ueberschrift;
    ProtokollLogMeldung(ueberschrift);
    if (EAUebernahmeSchritt())
        EAUebernahmeSchritt()(ueberschrift);
}

// ---------------------------------------------------------------- steps on master data

void TEAUebernahme::StandardMengeneinheiten()
{
    // Adds the units whose code is still missing. A code that exists keeps its names, even if the
    // client calls the unit something else.
    struct TEinheit {
        int code;
        const char16_t* name;
        const char16_t* kurz;
    };
    constexpr TEinheit einheiten[] = {{1, u"Stück", u"Stk"}, {2, u"Stunden", u"Std"}, {3, u"Laufmeter", u"Lfm"}};
    for (const TEinheit& e : einheiten) {
        TMengeneinheit m;
        m.GetPB()->SetStatusFilter({4, 9});
        m.SetKeyCode(e.code);
        m.GetPB()->Curr();
        if (m.GetPB()->status() == 0)
            continue;
        m.Init();
        m.fCode = e.code;
        m.SBezeichnung(QString::fromUtf16(e.name));
        m.SKurzbezeichnung(QString::fromUtf16(e.kurz));
        // A status from the Insert is let through and not examined: a unit that cannot be added
        // for that reason does not stop the run.
        m.GetPB()->SetStatusFilter({5});
        m.GetPB()->Insert();
    }
}

// Puts a P before the numbers of the collective accounts and keeps the old number as the
// structure-like one: 2000 becomes P2000, filed like 2000. The plain number is free from then on
// until KontonummernZuruecksetzen takes the P away. Numbers that begin with P are left alone, so
// neither a second run nor an account shared by two areas gets a double prefix.
void TEAUebernahme::SammelkontenPraefix()
{
    sammelkontenUmbenennen([](const QString& nr, int32_t id) {
        if (!nr.isEmpty() && !nr.startsWith(u'P'))
            kontoUmbenennen(id, u'P' + nr, false, nr);
    });
}

// Sets document types by their names. Ausfuehren calls it twice, at the start and again after the
// G/L accounts were imported, because the accounts for KA and BA may not exist the first time.
void TEAUebernahme::BelegartenAnpassen()
{
    for (const int32_t id : TabellenIDs<TBaseBelegart>()) {
        TBelegart ba;
        if (!LiesID(ba, id))
            continue;
        const QString name = ba.LBezeichnung().trimmed();
        if (name == QLatin1String("WEB"))
            ba.fMit_Warengruppe = true;
        if (name == QLatin1String("KA") || name == QLatin1String("BA")) {
            TSachkonto sk;
            // Without account 2700 or 2800 the field is set to 0, also when it held something
            // before. The second call fills it once the imported accounts are there.
            ba.fSachkonto_ID = sachkontoZuNr(sk, name == QLatin1String("KA") ? QStringLiteral("2700") : QStringLiteral("2800")) ? int32_t(sk.fID) : 0;
        }
        // Types that settle open items get the simple mode. For the others tax and cash-basis
        // entries wait for the payment, and the invoice types among them are also marked for
        // invoicing.
        if (ba.LOP_Bearbeitung_Nr() == opAusgleich) {
            ba.fSimpleMode = true;
        } else {
            ba.fAkontoRechnung = true;
            ba.SSteuerUndEA_Nr(seaBeiZahlung);
            if (name == QLatin1String("AR2") || name == QLatin1String("AR") || name == QLatin1String("GU") || name == QLatin1String("FAK"))
                ba.SFakturierungArt_Nr(faRechnung);
        }
        // Checked apart from the branches above, so AN becomes a quote whichever way it handles
        // open items.
        if (name == QLatin1String("AN"))
            ba.SFakturierungArt_Nr(faAngebot);
        ba.GetPB()->Update();
    }
}

// Adds the rates 12, 16, 19 and 8 for the company's nation where they are missing; the code of a
// rate equals its percentage. A rate is recognised by nation and code, so one that exists under
// another nation does not count.
void TEAUebernahme::MwstProzentsaetze()
{
    TBaseFirma* f = firma();
    if (!f)
        return;
    for (const int satz : {12, 16, 19, 8}) {
        bool vorhanden = false;
        TBaseMwstProzent p;
        p.GetPB()->SetStatusFilter({4, 9});
        // The walk ends with the first hit, since vorhanden is part of the loop condition.
        for (p.GetPB()->First(); p.GetPB()->status() == 0 && !vorhanden; p.GetPB()->Next())
            vorhanden = p.fNation_ID == f->fNation_ID && p.fCode == satz;
        if (vorhanden)
            continue;
        TMwstProzent neu;
        neu.Init();
        neu.fCode = satz;
        neu.fNation_ID = f->fNation_ID;
        neu.SNation_Code(f->LNation_Code());
        neu.fProzentsatz = Currency(satz);
        neu.GetPB()->SetStatusFilter({5});
        neu.GetPB()->Insert();
    }
}

// The setting stands in two places, at the tax office and in its data for each fiscal year. Both
// are changed, so that years which already exist follow too.
void TEAUebernahme::MwstVersionVereinnahmt()
{
    for (const int32_t id : TabellenIDs<TBaseHausfinanzamt>()) {
        THausfinanzamt hf;
        if (!LiesID(hf, id))
            continue;
        hf.SUST_Version_DEPR_Nr(uvVereinnahmt);
        hf.GetPB()->Update();
    }
    for (const int32_t id : TabellenIDs<TBaseHausfinanzamtBJ>()) {
        TBaseHausfinanzamtBJ bj;
        if (!LiesID(bj, id))
            continue;
        bj.SUST_Version_Nr(uvVereinnahmt);
        bj.GetPB()->Update();
    }
}

// Makes the client a cash-basis one: memo accounts first, since tax offices and areas store their
// ids, then the settings that refer to them, and the company's switch last. It writes to the
// stored company record; the copy in memory changes when Ausfuehren re-reads it.
void TEAUebernahme::EinAusMandantEinrichten()
{
    const int32_t wust = evidenzkonto(QStringLiteral("WUST"));
    const int32_t wvst = evidenzkonto(QStringLiteral("WVST"));
    MwstVersionVereinnahmt();
    // Read again after MwstVersionVereinnahmt, which has just written the same records; changes
    // made to older copies would undo its work.
    for (const int32_t id : TabellenIDs<TBaseHausfinanzamt>()) {
        THausfinanzamt hf;
        if (!LiesID(hf, id))
            continue;
        hf.fUST_Zwischenkonto_ID = wust;
        hf.fVST_Zwischenkonto_ID = wvst;
        hf.GetPB()->Update();
    }
    const int32_t aufw = evidenzkonto(QStringLiteral("EAUFW"));
    const int32_t ertr = evidenzkonto(QStringLiteral("EERTR"));
    const int32_t aktv = evidenzkonto(QStringLiteral("EAKTV"));
    const int32_t pasv = evidenzkonto(QStringLiteral("EPASV"));
    for (const int32_t id : TabellenIDs<TBaseBereich>()) {
        TBereich b;
        if (!LiesID(b, id))
            continue;
        b.fErl_Evidenz_Kto_ID = ertr;
        b.fAufw_Evidenz_Kto_ID = aufw;
        b.fAktiv_Evidenz_Kto_ID = aktv;
        b.fPassi_Evidenz_Kto_ID = pasv;
        b.SBereichaenderungErlaubtNichtPruefen(true);
        b.GetPB()->Update();
        // Ids are gathered in an inner block, so the walk over the discount settings is finished
        // before any of them is written.
        std::vector<int32_t> einstellungen;
        {
            TBaseBereichSkontoeinst s;
            s.GetPB()->SetStatusFilter({4, 9});
            for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
                if (s.fBereich_ID == b.fID)
                    einstellungen.push_back(int32_t(s.fID));
        }
        for (const int32_t sid : einstellungen) {
            TBaseBereichSkontoeinst s;
            if (!LiesID(s, sid))
                continue;
            s.SSkonto_auf_Sammelk_Nr(sasRechnung);
            s.SSkonto_Koart_vonRech_Nr(TSkontoAufSammelkArt(2));
            s.fEAErloesVermindert = true;
            s.fUeberzahlWieSkonto = true;
            s.GetPB()->Update();
        }
    }
    // The company record re-read: the steps before may have changed it.
    TFirma neu;
    neu.GetPB()->SetStatusFilter({4, 9});
    neu.GetPB()->First();
    if (neu.GetPB()->status() != 0)
        throw Exception(QStringLiteral("Der Firmenstamm fehlt."));
    neu.fEinAus_Modus = true;
    neu.fKoartIstSachkonto = true;
    neu.GetPB()->Update();
}

// The counterpart to SammelkontenPraefix and to the working numbers. A number that an import has
// taken meanwhile is not forced: P2000 becomes 2001 if 2000 is in use. A lone P stays, as nothing
// would be left of it.
void TEAUebernahme::KontonummernZuruecksetzen()
{
    sammelkontenUmbenennen([](const QString& nr, int32_t id) {
        if (nr.startsWith(u'P') && nr.size() > 1)
            kontoUmbenennen(id, nr.mid(1), false);
    });
    // A client that kept double entry ("Doppelte") has no memo accounts to rename.
    TBaseFirma gespeichert;
    // Asks the stored record and not the one in memory: in the run for a new client
    // EinAusMandantEinrichten has set the switch within the same transaction and the memory copy
    // does not show it yet.
    gespeichert.GetPB()->SetStatusFilter({4, 9});
    gespeichert.GetPB()->First();
    if (gespeichert.GetPB()->status() != 0 || !gespeichert.fEinAus_Modus)
        return;
    for (const TEvidenz& e : kEvidenz) {
        const int32_t id = evidenzkontoSuchen(e);
        // In cash-basis mode the set-up has made all six accounts, so one that is missing ends the
        // run instead of being skipped.
        if (id == 0)
            throw Exception(QStringLiteral("Das Evidenzkonto %1 ist nicht vorhanden.").arg(QString::fromUtf16(e.nummer)));
        // Gives the final number and empties the structure-like number, which was needed just
        // while the account had a working number.
        kontoUmbenennen(id, QString::fromUtf16(e.endnummer), true);
    }
}

// Lets FAK take the place of AR. If AR has code 5 and FAK code 12, AR becomes AR2 under the next
// free code and FAK becomes AR with code 5. Ausfuehren calls it after invoices and journal, when
// no import looks for the old names any more.
void TEAUebernahme::ARdurchFAKErsetzen()
{
    TBelegart ar;
    ar.GetPB()->SetStatusFilter({4, 9});
    ar.SetKeyMatchcode(QStringLiteral("AR"));
    ar.GetPB()->Curr();
    int32_t alterCode = 0;
    if (ar.GetPB()->status() == 0 && ar.LBezeichnung().trimmed() == QLatin1String("AR")) {
        alterCode = ar.fCode;
        ar.SBezeichnung(QStringLiteral("AR2"));
        ar.fCode = ar.LNextCode();
        // Renamed and stored before the delete is tried, so that name and code are free for FAK
        // even if the old type has to stay.
        ar.GetPB()->Update();
        // A document type in use stays as "AR2"; only its delete is given up (the check refuses
        // before anything is written, so the run's transaction goes on).
        try {
            ar.GetPB()->Remove();
        } catch (const ERIViolation& e) {
            // The refusal is swallowed just while the transaction still stands. Without one the
            // later steps would no longer belong together, so the error goes on to the caller.
            if (!TransactionActive())
                throw;
            ProtokollLogMeldung(QStringLiteral("Die Belegart AR2 bleibt, sie wird verwendet: ") + e.Message());
        }
    }
    TBelegart fak;
    fak.GetPB()->SetStatusFilter({4, 9});
    fak.SetKeyMatchcode(QStringLiteral("FAK"));
    fak.GetPB()->Curr();
    if (fak.GetPB()->status() != 0 || fak.LBezeichnung().trimmed() != QLatin1String("FAK"))
        return;
    // Without an old AR there is no code to hand over, and FAK keeps its own.
    if (alterCode != 0)
        fak.fCode = alterCode;
    fak.SBezeichnung(QStringLiteral("AR"));
    fak.GetPB()->Update();
}

// Assigns the first house bank to every dunning kind, also where another one was set. Without a
// house bank nothing changes, which is why it runs after Hausbank.txt was imported.
void TEAUebernahme::MahnartenHausbank()
{
    TBaseHausbank hb;
    hb.GetPB()->SetStatusFilter({4, 9});
    hb.GetPB()->First();
    if (hb.GetPB()->status() != 0)
        return;
    const int32_t bank = int32_t(hb.fID);
    for (const int32_t id : TabellenIDs<TBaseMahnart>()) {
        TMahnart m;
        if (!LiesID(m, id))
            continue;
        m.fHausbank_ID = bank;
        m.GetPB()->Update();
    }
}

// Marks opening balances as automatic where they equal the closing balance of the year before, and
// returns how many it marked. With mitFinanzamt an empty opening balance on the tax-office account
// is marked as well, whatever the year before closed with.
int TEAUebernahme::EBAutomWennIdentisch(bool mitFinanzamt)
{
    struct TJahr {
        int32_t id;
        QDate von, bis;
    };
    std::vector<TJahr> jahre;
    {
        TBaseBuchungsjahr bj;
        bj.GetPB()->SetStatusFilter({4, 9});
        for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next())
            jahre.push_back({int32_t(bj.fID), bj.LVon_Datum().ToDate(), bj.LBis_Datum().ToDate()});
    }
    // Oldest year first. The order does not change which balances are found, since the test reads
    // amounts and not the mark set for the year before.
    std::sort(jahre.begin(), jahre.end(), [](const TJahr& a, const TJahr& b) { return a.von < b.von; });
    const int32_t finanzamtKonto = mitFinanzamt ? finanzamtKontoID() : 0;
    int markiert = 0;
    for (const TJahr& jahr : jahre) {
        const QDate folgetag = jahr.bis.addDays(1);
        // The following year is the one holding the day after the end, so years that differ from
        // the calendar year work too. The last year has none and is skipped.
        const auto folge = std::find_if(jahre.begin(), jahre.end(), [&](const TJahr& j) { return j.von <= folgetag && folgetag <= j.bis; });
        if (folge == jahre.end())
            continue;
        std::vector<int32_t> salden;
        {
            TBaseSaldoJahr sj;
            sj.GetPB()->SetStatusFilter({4, 9});
            for (sj.GetPB()->First(); sj.GetPB()->status() == 0; sj.GetPB()->Next())
                if (int32_t(sj.fBuchungsjahr_ID) == jahr.id)
                    salden.push_back(int32_t(sj.fID));
        }
        for (const int32_t id : salden) {
            TSaldoJahr sj;
            if (!LiesID(sj, id))
                continue;
            TSaldoJahr naechster;
            naechster.GetPB()->SetStatusFilter({4, 9});
            naechster.SetKeyNach_Jahr(folge->id, sj.fKonto_ID, sj.fFremdwaehrung_ID);
            naechster.GetPB()->Curr();
            // The record read has to agree in year, account and foreign currency, otherwise the
            // account has no balance record for the following year.
            if (naechster.GetPB()->status() != 0 || naechster.fBuchungsjahr_ID != folge->id || naechster.fKonto_ID != sj.fKonto_ID
                || naechster.fFremdwaehrung_ID != sj.fFremdwaehrung_ID)
                continue;
            TKonto k;
            k.GetPB()->SetStatusFilter({4, 9});
            k.SetKeyKonto_ID(sj.fKonto_ID);
            k.GetPB()->Curr();
            if (k.GetPB()->status() != 0)
                continue;
            // Opening balance plus debit less credit has to give the next opening balance, in both
            // currency columns. With 100 opening, 50 debit and 30 credit the next year must open
            // with 120. Accounts that do not allow a manual opening balance and balances already
            // automatic are left out.
            const bool vorgetragen = k.LEBHaendisch_Erlaubt() && !naechster.fEB_Automatisch
                                     && Currency(naechster.fEB) == Currency(sj.fEB) + Currency(sj.fSoll_Umsatz) - Currency(sj.fHaben_Umsatz)
                                     && Currency(naechster.fEB_Euro) == Currency(sj.fEB_Euro) + Currency(sj.fSoll_Umsatz_Euro) - Currency(sj.fHaben_Umsatz_Euro);
            const bool leeresFinanzamt = finanzamtKonto != 0 && int32_t(sj.fKonto_ID) == finanzamtKonto && Currency(naechster.fEB) == Currency()
                                         && Currency(naechster.fEB_Euro) == Currency();
            if (!vorgetragen && !leeresFinanzamt)
                continue;
            // One transaction for each balance, so those marked before a failure stay marked.
            RunInTransaction([&] {
                naechster.fEB_Automatisch = true;
                naechster.GetPB()->Update();
            });
            ++markiert;
        }
    }
    return markiert;
}

namespace {

// The id of the record of side and code (areas, dunning kinds); 0 when there is none.
template <class R>
int32_t zuSeiteUndCode(bool fuerKunde, int32_t code)
{
    // R needs fFuer_Kunde, fCode, fID and a SetKeyCode that takes side and code. Codes are counted
    // for customers and vendors separately, so both parts are compared before the id is trusted as
    // a hit.
    R r;
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyCode(fuerKunde, code);
    r.GetPB()->Curr();
    return r.GetPB()->status() == 0 && bool(r.fFuer_Kunde) == fuerKunde && r.fCode == code ? int32_t(r.fID) : 0;
}

constexpr auto kPlatzhalterKst = u"X999";

// The stored company record, re-read.
bool firmaLesen(TFirma& f)
{
    f.GetPB()->SetStatusFilter({4, 9});
    f.GetPB()->First();
    return f.GetPB()->status() == 0;
}

} // namespace

// Fills the defaults for new customers, vendors and addresses. Where the record with code 1 or the
// nation A is missing, the default stays as it was, so a client with few master data does not lose
// settings.
void TEAUebernahme::MandantVorbildVorgaben()
{
    RunInTransaction([] {
        auto v = TMandanteinstellungen::CreateAndInit<TMandantVorbildRec>();
        if (const int32_t id = zuSeiteUndCode<TBaseBereich>(true, 1))
            v->SKundeBereich_ID(id);
        // The first argument is the side: true looks for the customers' record, false for the
        // vendors'.
        if (const int32_t id = zuSeiteUndCode<TBaseBereich>(false, 1))
            v->SLieferantBereich_ID(id);
        if (const int32_t id = zuSeiteUndCode<TBaseMahnart>(true, 1))
            v->SKundeZahlungseingang_ID(id);
        if (const int32_t id = zuSeiteUndCode<TBaseMahnart>(false, 1))
            v->SLieferantZahlungsausgang_ID(id);
        TBaseNation n;
        n.GetPB()->SetStatusFilter({4, 9});
        n.SetKeyAlle_Nationen(QStringLiteral("A"));
        n.GetPB()->Curr();
        if (n.GetPB()->status() == 0 && n.LCode().trimmed() == QLatin1String("A"))
            v->SAdresseNation_ID(int32_t(n.fID));
        TBasePreisliste p;
        p.GetPB()->SetStatusFilter({4, 9});
        p.SetKeyCode(1);
        p.GetPB()->Curr();
        if (p.GetPB()->status() == 0 && p.fCode == 1)
            v->SKundePreisliste_ID(int32_t(p.fID));
        // Set without a lookup: the vendors' price list is given by its number and not, like the
        // customers', by the id of a record.
        v->SLieferantPreisliste(1);
        v->GetPB()->Update();
    });
}

// Enters the counter VAT-return detail for delivery kind O/2, or clears it. Ausfuehren calls it
// with true among the first steps and with false among the last, so the setting is in force for
// the run's postings and gone afterwards. A client without O/2 for nation A is left as it is.
void TEAUebernahme::GegenUVADetailO2(bool setzen)
{
    TBaseLieferart la;
    la.GetPB()->SetStatusFilter({4, 9});
    la.SetKeyShort(QStringLiteral("O"), 2);
    la.GetPB()->Curr();
    if (la.GetPB()->status() != 0 || la.LCode().trimmed() != QLatin1String("O") || la.fSubCode != 2)
        return;
    TBaseLieferartNation ln;
    ln.GetPB()->SetStatusFilter({4, 9});
    ln.SetKeyNation(int32_t(la.fID), QStringLiteral("A"));
    ln.GetPB()->Curr();
    if (ln.GetPB()->status() != 0 || ln.fLieferart_ID != la.fID || ln.LNation_Code().trimmed() != QLatin1String("A"))
        return;
    // 0 is what gets written when clearing; just the setting needs a lookup.
    int32_t detail = 0;
    if (setzen) {
        TBaseUVADetail d;
        d.GetPB()->SetStatusFilter({4, 9});
        d.SetKeyCode(QStringLiteral("A"), maUmsatzsteuer, 40);
        d.GetPB()->Curr();
        // If the detail to enter is missing the method stops. Going on would write 0 and so clear
        // the field instead of setting it.
        if (d.GetPB()->status() != 0 || d.fCode != 40 || d.LMwst_Art_Nr() != maUmsatzsteuer || d.LNation_Code().trimmed() != QLatin1String("A"))
            return;
        detail = int32_t(d.fID);
    }
    std::vector<int32_t> bestimmungen;
    {
        TBaseLieferartBestimmung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyRLieferart_Nation(int32_t(ln.fID));
        // Three determinations are touched: domestic, third country and EU. The key holds one
        // nation entry's records together, so the walk ends at the first record of another.
        for (b.GetPB()->Curr(); b.GetPB()->status() == 0 && b.fLieferart_Nation_ID == ln.fID; b.GetPB()->Next())
            if (const TBestimmung art = b.LBestimmung_Nr(); art == beInland || art == beDrittland || art == beEU)
                bestimmungen.push_back(int32_t(b.fID));
    }
    for (const int32_t id : bestimmungen)
        RunInTransaction([&] {
            TBaseLieferartBestimmung b;
            if (!LiesID(b, id))
                return;
            b.fGG_UVA_Detail_ID = detail;
            b.GetPB()->Update();
        });
}

// Aligns cost types with G/L accounts, depending on the company's switch. If cost types are G/L
// accounts, expense accounts with cost accounting get a cost type of their own number and an
// assignment with a cost centre. Otherwise cost accounting is turned off on the accounts and their
// assignments are deleted.
void TEAUebernahme::KostenartenVonSachkonten()
{
    TFirma f;
    if (!firmaLesen(f))
        return;
    const bool koartIstSachkonto = f.fKoartIstSachkonto;
    int32_t platzhalter = 0;
    RunInTransaction([&] {
        TKostenstelle k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyCode(QString::fromUtf16(kPlatzhalterKst));
        k.GetPB()->Curr();
        if (k.GetPB()->status() == 0 && k.LCode().trimmed() == QString::fromUtf16(kPlatzhalterKst)) {
            platzhalter = int32_t(k.fID);
            return;
        }
        k.Init();
        k.SCode(QString::fromUtf16(kPlatzhalterKst));
        k.SBezeichnung(QStringLiteral("Fehlende Kostenstelle"));
        k.GetPB()->Insert();
        platzhalter = int32_t(k.fID);
    });
    for (const int32_t id : TabellenIDs<TBaseSachkonto>()) {
        // One transaction for each account: after a failure the accounts done before it stay
        // changed.
        RunInTransaction([&] {
            TSachkonto sk;
            if (!LiesID(sk, id))
                return;
            // The assignments' ids are read before anything is written, as the loops below delete
            // or change the very records this walk passes.
            std::vector<int32_t> zuordnungen;
            {
                TBaseSachkontoKst z;
                z.GetPB()->SetStatusFilter({4, 9});
                z.SetKeyRSachkonto(int32_t(sk.fID));
                for (z.GetPB()->Curr(); z.GetPB()->status() == 0 && z.fSachkonto_ID == sk.fID; z.GetPB()->Next())
                    zuordnungen.push_back(int32_t(z.fID));
            }
            if (!koartIstSachkonto) {
                if (sk.LKostenrechnung_Nr() != kkOhne) {
                    sk.SKostenrechnung_Nr(kkOhne);
                    sk.GetPB()->Update();
                }
                for (const int32_t zid : zuordnungen) {
                    TBaseSachkontoKst z;
                    if (LiesID(z, zid))
                        z.GetPB()->Remove();
                }
                return;
            }
            // Balance and revenue accounts, and expense accounts without cost accounting, keep
            // their assignments unchanged.
            if (sk.LArt_Nr() != saAufwand || sk.LKostenrechnung_Nr() == kkOhne)
                return;
            const QString nr = sk.LKtonr().trimmed();
            // The cost type is made from the account and then looked up by the account's number.
            // If it is not found there, koart stays 0 and is stored as 0.
            TKostenart::KoartAnlegenVonSachkonto(nr);
            int32_t koart = 0;
            {
                TBaseKostenart ka;
                ka.GetPB()->SetStatusFilter({4, 9});
                ka.SetKeyCode(nr);
                ka.GetPB()->Curr();
                if (ka.GetPB()->status() == 0 && ka.LCode().trimmed() == nr)
                    koart = int32_t(ka.fID);
            }
            if (zuordnungen.empty()) {
                TBaseSachkontoKst z;
                z.Init();
                z.fSachkonto_ID = sk.fID;
                z.fKostenart_ID = koart;
                z.fKostenstelle_ID = platzhalter;
                z.fWert = Currency(100);
                z.GetPB()->Insert();
                return;
            }
            for (const int32_t zid : zuordnungen) {
                TBaseSachkontoKst z;
                if (!LiesID(z, zid))
                    continue;
                // The cost type is replaced in any case, the cost centre is filled in just where
                // none is given. Cost centres already assigned survive.
                z.fKostenart_ID = koart;
                if (z.fKostenstelle_ID == 0)
                    z.fKostenstelle_ID = platzhalter;
                z.GetPB()->Update();
            }
        });
    }
}

void TEAUebernahme::PlatzhalterKostenstelleEntfernen()
{
    TFirma f;
    if (!firmaLesen(f) || !f.fKoartIstSachkonto)
        return;
    TBaseKostenstelle k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyCode(QString::fromUtf16(kPlatzhalterKst));
    k.GetPB()->Curr();
    if (k.GetPB()->status() != 0 || k.LCode().trimmed() != QString::fromUtf16(kPlatzhalterKst))
        return;
    const int32_t platzhalter = int32_t(k.fID);
    std::vector<int32_t> zuordnungen;
    {
        TBaseSachkontoKst z;
        z.GetPB()->SetStatusFilter({4, 9});
        z.SetKeyRKostenstelle(platzhalter);
        // The walk uses the cost-centre key, and resetting fKostenstelle_ID takes a record out of
        // that key. So the ids come first and the changes after.
        for (z.GetPB()->Curr(); z.GetPB()->status() == 0 && z.fKostenstelle_ID == platzhalter; z.GetPB()->Next())
            zuordnungen.push_back(int32_t(z.fID));
    }
    for (const int32_t zid : zuordnungen)
        RunInTransaction([&] {
            TBaseSachkontoKst z;
            if (!LiesID(z, zid))
                return;
            TSachkonto sk;
            if (!LiesID(sk, int32_t(z.fSachkonto_ID)) || sk.LArt_Nr() != saAufwand || sk.LKostenrechnung_Nr() == kkOhne)
                return;
            z.fKostenstelle_ID = 0;
            z.GetPB()->Update();
        });
}

// Registers the work on automatic opening balances to follow a commit, once for each fiscal year.
// Every registration has its own transaction, oldest year first, so the years are taken in that
// order.
void TEAUebernahme::EBAutomatikAnmelden()
{
    struct TJahr {
        int32_t id;
        QDate von;
    };
    std::vector<TJahr> jahre;
    {
        TBaseBuchungsjahr bj;
        bj.GetPB()->SetStatusFilter({4, 9});
        for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next())
            jahre.push_back({int32_t(bj.fID), bj.LVon_Datum().ToDate()});
    }
    std::sort(jahre.begin(), jahre.end(), [](const TJahr& a, const TJahr& b) { return a.von < b.von; });
    for (const TJahr& j : jahre)
        RunInTransaction([&] { GlbAfterTransactionMgr().AddAfterTransaction(QStringLiteral("EBAUTOMATIC"), {QString::number(j.id), QStringLiteral("0")}); });
}

void TEAUebernahme::StandardGliederungen(bool alsEinAus)
{
    if (!firmenStamm)
        return;
    // The update of the standard structures goes by the mode in the company record held in memory.
    // It is switched for the call and not stored.
    const bool vorher = firmenStamm->fEinAus_Modus;
    // Restores the mode on an exception as well. The pointer is tested again because the update
    // may have left it different from what it was at the start.
    const auto zurueck = qScopeGuard([&] {
        if (firmenStamm)
            firmenStamm->fEinAus_Modus = vorher;
    });
    firmenStamm->fEinAus_Modus = alsEinAus;
    StdGliederungen::UpdateStdGliederungen();
}

// Reads the invoice forms of the old program into the invoice list and returns how many it took. A
// file that is no print form is reported and passed over, one that cannot be read ends the run.
int TEAUebernahme::RechnungsformulareLesen()
{
    constexpr int16_t kRechnungsliste = 121;
    const QDir ordner(fOpt.BaseDir + QStringLiteral("ZFM/4/"));
    // The old program's folder comes from Windows: the pattern matches in any case.
    const QStringList dateien = ordner.entryList({QStringLiteral("Spez*.zfm")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    TFormularKategorie kategorie {};
    ListenKategorie(kRechnungsliste, kategorie);
    int gelesen = 0;
    for (const QString& name : dateien) {
        QFile datei(ordner.filePath(name));
        if (!datei.open(QIODevice::ReadOnly))
            throw Exception(QStringLiteral("Das Rechnungsformular %1 kann nicht gelesen werden: %2").arg(QDir::toNativeSeparators(datei.fileName()), datei.errorString()));
        // Set inside the transaction and looked at after it. A file refused by its header has
        // written nothing, but it has to be told apart from a form that was taken.
        bool gueltig = false;
        try {
            // Form, body, printer assignment and output entry belong together, so each file gets
            // one transaction.
            RunInTransaction([&] {
                TFormular form;
                form.Init();
                TDruckerzuordnung zuordnung;
                zuordnung.Init();
                // Header and body are read from the same open file one after the other, so
                // LoadBody has to follow LoadHeader without moving the position.
                if (!FormularDatei::LoadHeader(form, zuordnung, datei))
                    return;
                gueltig = true;
                // The id read from the file belongs to the old program; 0 makes the Insert give a
                // new one. Body and printer assignment refer to that new id and therefore come
                // after the Insert.
                form.fID = 0;
                form.fListen_ID = kRechnungsliste;
                form.SKategorie_Nr(kategorie);
                form.SHerkunft_Nr(fhSpezifisch);
                form.fVorschlag = false;
                form.GetPB()->Insert();
                FormularDatei::LoadBody(form, true, datei);
                zuordnung.fFormular_ID = form.fID;
                zuordnung.GetPB()->Insert();
                // gelesen is raised after the transaction, so it is still 0 for the first form
                // that succeeds, even if files before it were refused.
                if (gelesen > 0)
                    return;
                // The first form becomes the invoice list's general output (no output medium).
                TAusgabe a;
                a.GetPB()->SetStatusFilter({4, 9});
                a.SetKeyListe_Ausgabemedium(kRechnungsliste, 0, 0);
                a.GetPB()->Get(9);
                // If the list has no general output entry yet, one is made; otherwise the existing
                // one is pointed at the new form.
                if (a.GetPB()->status() != 0 || a.fListen_ID != kRechnungsliste || a.fAusgabemedium_ID != 0) {
                    a.Init();
                    a.fListen_ID = kRechnungsliste;
                    a.fFormular_ID = form.fID;
                    a.GetPB()->Insert();
                } else {
                    a.fFormular_ID = form.fID;
                    a.GetPB()->Update();
                }
            });
        } catch (const Exception& e) {
            // Adds the file name, since the message from inside does not say which form failed.
            throw Exception(QStringLiteral("Rechnungsformular %1: %2").arg(QDir::toNativeSeparators(datei.fileName()), e.Message()));
        }
        if (!gueltig) {
            const QString text = QStringLiteral("Rechnungsformular %1: kein Druckformular der Rechnungsliste; nicht übernommen.").arg(name);
            fErg.Protokoll << text;
            ProtokollLogMeldung(text, ProtokollStufeHoeher);
            fErg.Sauber = false;
            continue;
        }
        ++gelesen;
    }
    // Run just when there is something new to synchronise.
    if (gelesen > 0)
        dienst(EAUebernahmeDienste().RechnungsformulareSynchronisieren, QStringLiteral("Das Synchronisieren der Rechnungsformulare"));
    const QString text = QStringLiteral("%1 Rechnungsformulare übernommen.").arg(gelesen);
    fErg.Protokoll << text;
    ProtokollLogMeldung(text);
    return gelesen;
}

void TEAUebernahme::CentInfoLesen()
{
    // The list is made even without a file, replacing one left from before. The settlement takes
    // entries out of this shared list while the journal is posted, and JournalImportieren reports
    // what remains. Ausfuehren frees it at the end of the run.
    OPCentInfoListe = std::make_unique<std::vector<TCentInfo>>();
    const QString datei = fOpt.BaseDir + QStringLiteral("Journal.txt.CENT");
    if (!QFileInfo::exists(datei))
        return;
    const QStringList zeilen = zeilenLesen(datei);
    const auto datum = [&](const QString& text, int zeile) {
        const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy"));
        if (!d.isValid())
            throw Exception(QStringLiteral("Journal.txt.CENT, Zeile %1: „%2“ ist kein Datum.").arg(zeile).arg(text.trimmed()));
        return TDateTime::FromDate(d);
    };
    for (int i = 1; i < zeilen.size(); ++i) {
        if (zeilen[i].trimmed().isEmpty())
            continue;
        const QStringList s = spalten(zeilen[i], u';');
        // Fewer than 11 columns, or a date or amount that cannot be read, ends the run; a
        // difference dropped in silence would be missing when the open items are settled.
        if (s.size() < 11)
            throw Exception(QStringLiteral("Journal.txt.CENT, Zeile %1: %2 statt 11 Spalten.").arg(i + 1).arg(s.size()));
        TCentInfo c;
        c.Belegart = s[0].trimmed();
        c.Belegdatum = datum(s[1], i + 1);
        c.Belegnummer = s[2].trimmed();
        c.BankKtonr = s[3].trimmed();
        c.Ktonr = s[4].trimmed();
        c.OPHeaderDatum = datum(s[5], i + 1);
        c.OPHeaderNummer = s[6].trimmed();
        c.HauptkontoKtonr = s[7].trimmed();
        c.Brutto = betragLesen4(s[8], datei, i + 1);
        c.Mwst = betragLesen4(s[9], datei, i + 1);
        c.MwstProzent = betragLesen4(s[10], datei, i + 1);
        // The line as read, for the protocol if the difference is not used up.
        c.line = zeilen[i];
        // With a test filter just the differences of the filtered open item stay. The test comes
        // after parsing, so faulty lines of other items are still reported.
        if (!fFilterNummer.isEmpty() && !imFilter(c.OPHeaderNummer, c.OPHeaderDatum.ToDate()))
            continue;
        OPCentInfoListe->push_back(c);
    }
}

namespace {

// A movement on the tax-office account as the payment check sees it.
struct TZahllastBew {
    // id is the movement's own; zeile and kopf are the journal line, whose text gets the marks,
    // and the voucher, by which a rebooking is recognised.
    int32_t id = 0, zeile = 0, kopf = 0;
    // Side and amount are kept apart; the sign is worked out where payments and rebookings are
    // compared.
    bool soll = false;
    Currency betrag;
    TDateTime datum;
    QString belegnummer;
};

constexpr auto kZahllastName = u"Zahllastkonto unklare Buchungen";

// The account of "3520" or "3521", the G/L account made on first use.
int32_t zahllastKonto(const QString& nummer)
{
    TSachkonto sk;
    // Both accounts get the same name and the structure-like number 3520, so they are filed
    // together.
    const int32_t skID = sachkontoZuNr(sk, nummer) ? int32_t(sk.fID)
                                                   : bestandskontoAnlegen(nummer, QString::fromUtf16(kZahllastName), QStringLiteral("3520"));
    const int32_t konto = OPKontoVonSach(skID);
    if (konto == 0)
        throw Exception(QStringLiteral("Das Konto zum Sachkonto %1 fehlt.").arg(nummer));
    return konto;
}

// Returns ids in the order of the account key, beginning at an empty date and number and thus at
// the account's first movement. Callers move the movements to other accounts or dates, which
// changes the key, so they need a finished list.
std::vector<int32_t> bewegungenAuf(int32_t konto)
{
    std::vector<int32_t> ids;
    TBaseKontoBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    m.SetKeyKonto(konto, TDateTime(), QString(), 0, 0);
    for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fKonto_ID == konto; m.GetPB()->Next())
        ids.push_back(int32_t(m.fID));
    return ids;
}

// Changes the account of one movement and nothing else. Balances still show the old state, so a
// caller has to run SaldenNeuBerechnen after its last move.
void bewegungUmhaengen(int32_t id, int32_t konto)
{
    TBaseKontoBewegung m;
    if (!LiesID(m, id))
        return;
    m.fKonto_ID = konto;
    m.GetPB()->Update();
}

// The old text is trimmed before the mark is added, so marks bring their own leading blank. A
// record that cannot be read is passed over.
void zeilentextAnhaengen(int32_t zeileID, const QString& text)
{
    TBaseJournalZeile z;
    if (!LiesID(z, zeileID))
        return;
    z.SBuchungstext(z.LBuchungstext().trimmed() + text);
    z.GetPB()->Update();
}

} // namespace

// Looks for neighbouring rebookings whose sum matches the payment to within 0.20 and returns the
// first and last index, both included. umbuchungen has to be in order of time, since the search
// starts at the newest end. No match gives nullopt.
std::optional<std::pair<int, int>> ZahllastFenster(const std::vector<Currency>& umbuchungen, Currency zahlung)
{
    const Currency toleranz = Currency::FromString(QStringLiteral("0.20"));
    const int n = int(umbuchungen.size());
    // i sets how many more entries reach back from the end of the window, j how far that end lies
    // from the newest. i is the outer loop, so a single rebooking is preferred to a sum. With 50,
    // 100, 200, 300 and a payment of 500, no single one fits; at i = 1 and j = 1 the sum 300 + 200
    // does, and the result is {2, 3}.
    for (int i = 0; i <= 19; ++i)
        for (int j = 1; j <= 40; ++j) {
            const int von = n - j - i;
            if (von <= 0)
                continue;
            Currency summe;
            // Sums from the newer end to the older and tests after each step, so a shorter window
            // ending at the same place wins.
            for (int k = n - j; k >= von; --k) {
                summe += umbuchungen[size_t(k)];
                const Currency abstand = summe - zahlung;
                if (abstand <= toleranz && abstand >= -toleranz)
                    return std::pair {k, n - j};
            }
        }
    return std::nullopt;
}

// Matches the payments on the tax-office account with the VAT rebookings before them. Matches are
// marked in the booking texts, payments without one go to account 3521. The result tells whether
// movements changed accounts, not whether everything was matched.
bool TEAUebernahme::UVAZahlungenPruefen()
{
    const int32_t finanzamt = finanzamtKontoID();
    if (finanzamt == 0)
        return false;
    int32_t unklar = 0;
    bool verschoben = false;
    RunInTransaction([&] {
        // A check run before is taken back first: its unmatched payments and its marks.
        unklar = zahllastKonto(QStringLiteral("3521"));
        // Payments set aside earlier go back to the tax-office account, so the check starts from
        // the full set and can be repeated.
        for (const int32_t id : bewegungenAuf(unklar)) {
            bewegungUmhaengen(id, finanzamt);
            verschoben = true;
        }
        const int32_t zahllast = zahllastKonto(QStringLiteral("3520"));
        for (const int32_t id : bewegungenAuf(zahllast)) {
            TBaseKontoBewegung m;
            TBaseJournalZeile z;
            if (!LiesID(m, id) || !LiesID(z, int32_t(m.fJouZeile_ID)))
                continue;
            QString text = z.LBuchungstext();
            // Texts are cut at the first mark found, so "UVA 202401 | 15.03.24 BA 17" becomes "UVA
            // 202401" again and a repeated check does not pile marks up.
            for (const QString& marke : {QStringLiteral(" <<"), QStringLiteral(" | "), QStringLiteral(" ~ ")})
                if (const qsizetype i = text.indexOf(marke); i >= 0)
                    text = text.left(i);
            if (text != z.LBuchungstext()) {
                z.SBuchungstext(text);
                z.GetPB()->Update();
            }
        }
    });
    // The VAT-return rebookings: the vouchers the returns name as theirs.
    std::set<int32_t> umbuchungen;
    {
        TBaseUVA u;
        u.GetPB()->SetStatusFilter({4, 9});
        // A return can name two vouchers, one for VAT and one for input tax. 0 means that it has
        // none.
        for (u.GetPB()->First(); u.GetPB()->status() == 0; u.GetPB()->Next())
            for (const int32_t k : {int32_t(u.fUst_Umb_JouHead_ID), int32_t(u.fVst_Umb_JouHead_ID)})
                if (k != 0)
                    umbuchungen.insert(k);
    }
    // The data are copied before the matching starts, because movements leave the account while
    // the loop below runs.
    std::vector<TZahllastBew> alle;
    for (const int32_t id : bewegungenAuf(finanzamt)) {
        TBaseKontoBewegung m;
        if (!LiesID(m, id))
            continue;
        alle.push_back({id, int32_t(m.fJouZeile_ID), int32_t(m.fJouHead_ID), bool(m.fSollbuchung), JournalKontoBetrag(m)->LBetragPrimaer(),
                        m.LBelegdatum(), m.LBelegnummer_Alt().trimmed()});
    }
    // The rebookings met so far that no payment has used up. As the walk goes forward, a payment
    // is compared just with rebookings that stand before it.
    std::vector<TZahllastBew> liste;
    // At most one payment waits here: it found no match alone and may find one together with the
    // payment after it.
    std::optional<TZahllastBew> offen;
    const auto nachUnklar = [&](const TZahllastBew& b) {
        RunInTransaction([&] { bewegungUmhaengen(b.id, unklar); });
        verschoben = true;
    };
    const auto passt = [&](const TZahllastBew& zahlung, const std::optional<TZahllastBew>& vorige) {
        // Payments and rebookings get opposite signs for the same side. A rebooking of 300 in
        // credit and its payment of 300 in debit both count as -300 and can be compared directly.
        Currency summe = zahlung.soll ? -zahlung.betrag : zahlung.betrag;
        if (vorige)
            summe += vorige->soll ? -vorige->betrag : vorige->betrag;
        // Built in the order of liste and of equal length, so the indexes found apply to liste
        // itself.
        std::vector<Currency> fenster;
        for (const TZahllastBew& u : liste)
            fenster.push_back(u.soll ? u.betrag : -u.betrag);
        const auto treffer = ZahllastFenster(fenster, summe);
        if (!treffer)
            return false;
        // The marks on both sides are written together. The rebookings get date, document type and
        // number of the payment, the payments a closing mark.
        RunInTransaction([&] {
            TBaseJournalHeader h;
            TBaseBelegart ba;
            const QString art = LiesID(h, zahlung.kopf) && LiesID(ba, int32_t(h.fBelegart_ID)) ? ba.LBezeichnung().trimmed() : QString();
            const QString marke = QStringLiteral(" | %1 %2 %3").arg(zahlung.datum.ToDate().toString(QStringLiteral("dd.MM.yy")), art, zahlung.belegnummer);
            for (int e = treffer->first; e <= treffer->second; ++e)
                zeilentextAnhaengen(liste[size_t(e)].zeile, marke);
            zeilentextAnhaengen(zahlung.zeile, QStringLiteral(" << "));
            if (vorige)
                zeilentextAnhaengen(vorige->zeile, QStringLiteral(" << "));
        });
        // Matched rebookings leave the list and cannot settle a second payment. The end index is
        // inclusive, hence the plus one.
        liste.erase(liste.begin() + treffer->first, liste.begin() + treffer->second + 1);
        return true;
    };
    for (const TZahllastBew& b : alle) {
        const QDate d = b.datum.ToDate();
        // A rebooking has to be named by a return and be dated on the last day of a month.
        // Anything else on the account is treated as a payment.
        if (d == QDate(d.year(), d.month(), d.daysInMonth()) && umbuchungen.count(b.kopf)) {
            liste.push_back(b);
            continue;
        }
        // A match of its own closes the matter for the payment that waited before it: it goes to
        // 3521.
        if (passt(b, std::nullopt)) {
            if (offen)
                nachUnklar(*offen);
            // Two payments for one amount: with a rebooking of 300 and payments of 100 and 200,
            // the 100 waits, the 200 finds nothing alone, and both together match.
            offen.reset();
        } else if (offen && passt(b, offen)) {
            offen.reset();
        } else {
            // No match either way: the older payment is set aside and this one waits instead. A
            // payment still waiting after the last movement stays on the tax-office account.
            if (offen)
                nachUnklar(*offen);
            offen = b;
        }
    }
    // Movements moved between accounts: the balances follow.
    if (verschoben)
        SaldenNeuBerechnen();
    return verschoben;
}

namespace {

// The movements of one journal line, by id.
std::vector<int32_t> bewegungenDerZeile(int32_t kopf, int32_t zeile)
{
    // Walks the voucher's movements and keeps those of the line. The list is finished before a
    // caller moves them to another voucher, which would change the key of this walk.
    std::vector<int32_t> ids;
    TBaseKontoBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    m.SetKeyRJournal_Header(kopf);
    for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && int32_t(m.fJouHead_ID) == kopf; m.GetPB()->Next())
        if (int32_t(m.fJouZeile_ID) == zeile)
            ids.push_back(int32_t(m.fID));
    return ids;
}

} // namespace

// Moves journal lines that book the account against the euro-difference account from earlier years
// to the first day of the newest fiscal year and returns how many. With kontoID 0 it takes the
// tax-office account; NettoAufBruttobisVorjahr passes its new one.
int TEAUebernahme::UVAZahllastCENTnachLetztesBJ(int32_t kontoID)
{
    const int32_t konto = kontoID != 0 ? kontoID : finanzamtKontoID();
    TBaseFirma* f = firma();
    const int32_t euroDiff = f && f->fEuroDiv_Konto_ID != 0 ? OPKontoVonSach(int32_t(f->fEuroDiv_Konto_ID)) : 0;
    // Both accounts are needed, as a line is recognised by having movements on both.
    if (konto == 0 || euroDiff == 0)
        return 0;
    int32_t neuesJahr = 0;
    QDate neuVon;
    {
        TBaseBuchungsjahr bj;
        bj.GetPB()->SetStatusFilter({4, 9});
        // The newest year is the one that starts last, wherever it stands in the table.
        for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next())
            if (!neuVon.isValid() || bj.LVon_Datum().ToDate() > neuVon) {
                neuVon = bj.LVon_Datum().ToDate();
                neuesJahr = int32_t(bj.fID);
            }
    }
    if (neuesJahr == 0)
        return 0;
    // The lines first: moving them changes the walk's key.
    std::vector<std::pair<int32_t, int32_t>> zeilen;
    for (const int32_t id : bewegungenAuf(konto)) {
        TBaseKontoBewegung m;
        if (!LiesID(m, id) || m.LBelegdatum().ToDate() >= neuVon)
            continue;
        // A line can have several movements on the account, so voucher and line are remembered as
        // a pair and each line is moved once.
        const std::pair<int32_t, int32_t> zeile {int32_t(m.fJouHead_ID), int32_t(m.fJouZeile_ID)};
        if (std::find(zeilen.begin(), zeilen.end(), zeile) != zeilen.end())
            continue;
        for (const int32_t g : bewegungenDerZeile(zeile.first, zeile.second)) {
            TBaseKontoBewegung gegen;
            if (g != id && LiesID(gegen, g) && int32_t(gegen.fKonto_ID) == euroDiff) {
                zeilen.push_back(zeile);
                break;
            }
        }
    }
    int verschoben = 0;
    const TDateTime neuDatum = TDateTime::EncodeDate(neuVon.year(), neuVon.month(), neuVon.day());
    for (const auto& [kopf, zeileID] : zeilen)
        RunInTransaction([&] {
            TBaseJournalHeader h;
            TBaseJournalZeile z;
            if (!LiesID(h, kopf) || !LiesID(z, zeileID))
                return;
            // The old voucher date is kept in the text, for example " v. 31.12.2019", since the
            // new voucher bears the first day of the year.
            z.SBuchungstext(z.LBuchungstext().trimmed() + QStringLiteral(" v. ") + h.LBelegdatum().ToDate().toString(QStringLiteral("dd.MM.yyyy")));
            // With the id at 0 the Insert makes a copy of the voucher. The original stays for its
            // other lines.
            h.fID = 0;
            h.SBelegdatum(neuDatum);
            h.fBuchungsjahr_ID = neuesJahr;
            h.GetPB()->Insert();
            // The line and its movements belong to the new voucher's fiscal year as well: its
            // balances count there.
            z.fJouHead_ID = h.fID;
            z.fBuchungsjahr_ID = neuesJahr;
            z.GetPB()->Update();
            // Still looked up under the old voucher: the line has been moved, but its movements go
            // on naming kopf until the loop changes them.
            for (const int32_t id : bewegungenDerZeile(kopf, zeileID)) {
                TBaseKontoBewegung m;
                if (!LiesID(m, id))
                    continue;
                m.fJouHead_ID = h.fID;
                m.fBuchungsjahr_ID = neuesJahr;
                m.SBelegdatum(neuDatum);
                m.GetPB()->Update();
            }
            ++verschoben;
        });
    // The movements changed fiscal years: the balances follow.
    if (verschoben > 0)
        SaldenNeuBerechnen();
    return verschoben;
}

namespace {

// The fiscal years, newest (latest end) first.
std::vector<std::pair<int32_t, QDate>> jahreNeuesteZuerst()
{
    std::vector<std::tuple<QDate, QDate, int32_t>> jahre;
    TBaseBuchungsjahr bj;
    bj.GetPB()->SetStatusFilter({4, 9});
    for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next())
        jahre.emplace_back(bj.LBis_Datum().ToDate(), bj.LVon_Datum().ToDate(), int32_t(bj.fID));
    // Sorted by the end, while the pair returned holds the id and the start date.
    // NettoAufBruttobisVorjahr needs the start of the newest year as its boundary.
    std::sort(jahre.begin(), jahre.end(), [](const auto& a, const auto& b) { return std::get<0>(a) > std::get<0>(b); });
    std::vector<std::pair<int32_t, QDate>> ids;
    for (const auto& [bis, von, id] : jahre)
        ids.emplace_back(id, von);
    return ids;
}

// The fiscal year holding the date; none when there is none.
std::unique_ptr<TBuchungsjahr> jahrAm(const QDate& d) { return TBuchungsjahr::CreateByDate(TDateTime::FromDate(d)); }

// The tax office's data of a fiscal year; 0 when it has none.
int32_t finanzamtJahr(int32_t hausfinanzamtID, int32_t buchungsjahrID)
{
    TBaseHausfinanzamtBJ d;
    d.GetPB()->SetStatusFilter({4, 9});
    for (d.GetPB()->First(); d.GetPB()->status() == 0; d.GetPB()->Next())
        if (int32_t(d.fHausfinanzamt_ID) == hausfinanzamtID && int32_t(d.fBuchungsjahr_ID) == buchungsjahrID)
            return int32_t(d.fID);
    return 0;
}

void uvaArtSetzen(int32_t bjDatenID, TUVAArt art)
{
    RunInTransaction([&] {
        TBaseHausfinanzamtBJ d;
        // No write when the kind already fits, so setting and restoring leave an office that
        // returns monthly anyway unchanged.
        if (!LiesID(d, bjDatenID) || d.LUVA_Art_Nr() == art)
            return;
        d.SUVA_Art_Nr(art);
        d.GetPB()->Update();
    });
}

} // namespace

// Processes the journal and posts the VAT rebooking for every return month that qualifies, and
// returns how many months that were. With buchungsjahrID 0 the printed returns of all years count,
// otherwise those of the given year whether printed or not.
int TEAUebernahme::UVAMonateUmbuchen(int32_t buchungsjahrID)
{
    struct TMonat {
        int32_t hausfinanzamt, periode;
        bool gedruckt;
    };
    // Copied before posting starts, because the runs below work on the VAT returns themselves.
    std::vector<TMonat> monate;
    {
        TBaseUVA u;
        u.GetPB()->SetStatusFilter({4, 9});
        for (u.GetPB()->First(); u.GetPB()->status() == 0; u.GetPB()->Next())
            monate.push_back({int32_t(u.fHausfinanzamt_ID), int32_t(u.fMwst_Periode), bool(u.fGedruckt)});
    }
    // The returns of a takeover need not follow each other: earlier months may be missing.
    const bool vorher = UVADruckHooks().Datenuebernahme;
    UVADruckHooks().Datenuebernahme = true;
    // Puts back the value found and not a plain false, so a caller that had already set the hook
    // keeps it.
    const auto flagZurueck = qScopeGuard([vorher] { UVADruckHooks().Datenuebernahme = vorher; });
    int umgebucht = 0;
    // Taken from the last return read to the first.
    for (auto it = monate.rbegin(); it != monate.rend(); ++it) {
        if (buchungsjahrID == 0 && !it->gedruckt)
            continue;
        // The period is year times 100 plus month: 202403 gives 1 March 2024. A period that is no
        // month is skipped.
        const QDate erster(it->periode / 100, it->periode % 100, 1);
        if (!erster.isValid())
            continue;
        const QDate letzter(erster.year(), erster.month(), erster.daysInMonth());
        // A fiscal year can begin within the month, and then the first day lies in none. The last
        // day is tried next before the month is given up.
        std::unique_ptr<TBuchungsjahr> bj = jahrAm(erster);
        if (!bj)
            bj = jahrAm(letzter);
        if (!bj || (buchungsjahrID != 0 && int32_t(bj->fID) != buchungsjahrID))
            continue;
        THausfinanzamt hf;
        if (!LiesID(hf, it->hausfinanzamt))
            continue;
        // Monthly for the run, whatever the office returns otherwise.
        const int32_t bjDaten = finanzamtJahr(int32_t(hf.fID), int32_t(bj->fID));
        // The old kind is read before it is overwritten. An office without data for the year has
        // nothing to change and nothing to restore.
        TUVAArt alt = uaMonatlich;
        if (bjDaten != 0) {
            TBaseHausfinanzamtBJ d;
            if (LiesID(d, bjDaten))
                alt = d.LUVA_Art_Nr();
            uvaArtSetzen(bjDaten, uaMonatlich);
        }
        // Ends with each pass of the loop, so the office has its own kind back before the next
        // month and also after an exception.
        const auto artZurueck = qScopeGuard([&] {
            if (bjDaten != 0)
                uvaArtSetzen(bjDaten, alt);
        });
        TMBenutzer ich;
        ich.Init();
        // Without a logged-in user the processing gets a null pointer instead of an empty user.
        const bool mitBenutzer = FibuInfo && FibuInfo->SBenutzer();
        if (mitBenutzer)
            ich.fSBenutzer_ID = FibuInfo->SBenutzer()->fID;
        // The journal is processed up to the last day of the month before that month is rebooked.
        // The third argument is true when this day also ends the fiscal year.
        JournalVerarbeiten(*bj, mitBenutzer ? &ich : nullptr, letzter == bj->LBis_Datum().ToDate(), false, TDateTime::FromDate(letzter));
        // The print job is used for its rebooking alone. Its switches are set one by one, so the
        // outcome does not hang on defaults; the voucher number is the period, such as 202403.
        TUVADruck job;
        job.InternalMode = UVAListe::kUVA;
        job.von = TDateTime::FromDate(erster);
        job.bis = TDateTime::FromDate(letzter);
        job.Hausfinanzamt = hf.LNation_Code().trimmed();
        job.DruckeEuro = true;
        job.NurUmNachbuchungen = false;
        job.PassTwo = false;
        job.ListenCode = 1;
        job.StapelDruck = true;
        job.NeueVerprobung = false;
        job.Vorschau = false;
        job.Jahreserklaerung = false;
        job.Probedruck = false;
        job.KammerumlageBenutzerBisDatum = false;
        job.UMBuchen = true;
        job.Belegart = QStringLiteral("UVA");
        job.BelegNummer = QString::number(it->periode);
        job.Monatssumme = false;
        job.UmbDrucken = false;
        job.doXML = false;
        job.AlleUmbuchen(job.von, job.bis, false);
        ++umgebucht;
    }
    return umgebucht;
}

// Moves the tax-office movements of the years before the newest to a copy of the account, kept as
// an expense account, and returns the copy's number. An empty text means that years, company, tax
// office or account were missing and no account was made.
QString TEAUebernahme::NettoAufBruttobisVorjahr()
{
    const std::vector<std::pair<int32_t, QDate>> jahre = jahreNeuesteZuerst();
    if (jahre.empty())
        return {};
    // Starts at 1, since jahre[0] is the newest year and stays as it is. The older months have to
    // be rebooked first, so that their movements are on the account when it is split.
    for (size_t i = 1; i < jahre.size(); ++i)
        UVAMonateUmbuchen(jahre[i].first);
    const int32_t finanzamt = finanzamtKontoID();
    TBaseFirma* f = firma();
    THausfinanzamt hf;
    TSachkonto alt;
    if (finanzamt == 0 || !f || !LiesID(hf, int32_t(f->fHausfinanzamt_ID)) || !LiesID(alt, int32_t(hf.fSachkonto_ID)))
        return {};
    // The copy: a P&L account under the next free number.
    QString nummer = alt.LKtonr().trimmed();
    int32_t neuesKonto = 0;
    RunInTransaction([&] {
        TSachkonto frei;
        // Counts at least once, because the number it starts from belongs to the account being
        // copied.
        do
            nummer = NummerHochzaehlen(nummer);
        while (sachkontoZuNr(frei, nummer));
        TSachkonto neu;
        alt.AssignTo(&neu);
        // After the copy the record still bears the old account's id; 0 makes it a new one.
        neu.fID = 0;
        neu.SKtonr(nummer);
        neu.SBezeichnung(alt.LBezeichnung().trimmed() + QStringLiteral(" für Bruttomethode"));
        neu.SArt_Nr(saAufwand);
        neu.SEAGliederungWieKtonr(QString());
        neu.GetPB()->Insert();
        neuesKonto = OPKontoVonSach(int32_t(neu.fID));
    });
    if (neuesKonto == 0)
        throw Exception(QStringLiteral("Das Konto zum Sachkonto %1 fehlt.").arg(nummer));
    const QDate neuVon = jahre.front().second;
    for (const int32_t id : bewegungenAuf(finanzamt)) {
        RunInTransaction([&] {
            TBaseKontoBewegung m;
            // The boundary is the first day of the newest year: movements from that day on stay on
            // the tax-office account.
            if (!LiesID(m, id) || m.LBelegdatum().ToDate() >= neuVon)
                return;
            m.fKonto_ID = neuesKonto;
            m.GetPB()->Update();
        });
    }
    // Follows the move, as it looks for the cent lines on the new account.
    UVAZahllastCENTnachLetztesBJ(neuesKonto);
    return nummer;
}

namespace {

// A date of the old program's files: "dd.mm.yyyy", "dd.mm.yy" or "yyyymmdd".
QDate datumLesen(const QString& text)
{
    // The four-digit forms are tried first, so the two-digit form is left with texts that have no
    // full year.
    const QString t = text.trimmed();
    for (const char* format : {"dd.MM.yyyy", "d.M.yyyy", "yyyyMMdd"})
        if (const QDate d = QDate::fromString(t, QString::fromLatin1(format)); d.isValid())
            return d;
    const QDate kurz = QDate::fromString(t, QStringLiteral("dd.MM.yy"));
    // Qt reads a two-digit year as 19xx. Years before 1950 are moved on by a century: "05.03.24"
    // gives 1924 and so 2024, while "05.03.87" stays 1987.
    return kurz.isValid() ? kurz.addYears(kurz.year() < 1950 ? 100 : 0) : QDate();
}

// A delivery kind as the old program writes it: its code followed by the sub-code ("O2", "O/2",
// "O 2"; no sub-code: 0).
bool lieferartLesen(const QString& text, QString& code, int32_t& subCode)
{
    // On a mismatch code and subCode stay as the caller set them; UVAKorrekturenBuchen relies on
    // code still being empty then. Lower case is accepted: "o/2" gives "O" and 2.
    static const QRegularExpression muster(QStringLiteral("^([A-Za-z]+)\\s*/?\\s*(\\d*)$"));
    const QRegularExpressionMatch m = muster.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    code = m.captured(1).toUpper();
    subCode = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
    return true;
}

} // namespace

// Posts each usable line of UVAKorr.txt as a voucher of its own on the VAT collective account and
// returns how many. The file is optional. A line whose data do not fit is reported and left out,
// while an amount that cannot be read throws and ends the run.
int TEAUebernahme::UVAKorrekturenBuchen()
{
    const QString datei = fOpt.BaseDir + QStringLiteral("UVAKorr.txt");
    if (!QFileInfo::exists(datei))
        return 0;
    TBaseFirma* f = firma();
    const int32_t waehrung = f ? int32_t(f->fWaehrung_Pri_ID) : 0;
    int32_t belegart = 0;
    // The first of the three names that exists is used. Without any of them the vouchers are
    // posted with document type 0.
    for (const char* mc : {"UMB", "UM", "UB"}) {
        TBaseBelegart ba;
        ba.GetPB()->SetStatusFilter({4, 9});
        ba.SetKeyMatchcode(QString::fromLatin1(mc));
        ba.GetPB()->Curr();
        if (ba.GetPB()->status() == 0 && ba.LBezeichnung().trimmed() == QLatin1String(mc)) {
            belegart = int32_t(ba.fID);
            break;
        }
    }
    const QStringList zeilen = zeilenLesen(datei);
    int gebucht = 0;
    // Starts at index 0, as the file has no heading line.
    for (int i = 0; i < zeilen.size(); ++i) {
        const QStringList s = spalten(zeilen[i], u';');
        if (s.size() < 10)
            continue;
        const QString lieferart = s[5].trimmed();
        const QString seite = s[3].trimmed().toUpper();
        // Lines without a delivery kind, and N on the V side, carry nothing to post and are passed
        // over without a message.
        if (lieferart.isEmpty() || (lieferart == QLatin1String("N") && seite == QLatin1String("V")))
            continue;
        const auto nichtGebucht = [&](const QString& grund) {
            const QString text = QStringLiteral("UVAKorr.txt, Zeile %1: %2; nicht gebucht.").arg(i + 1).arg(grund);
            fErg.Protokoll << text;
            ProtokollLogMeldung(text, ProtokollStufeHoeher);
            fErg.Sauber = false;
        };
        bool ok = false;
        const int32_t periode = s[0].trimmed().toInt(&ok);
        // The last two digits have to be a month: 202413 is refused, since there is no month 13.
        if (!ok || !QDate(periode / 100, periode % 100, 1).isValid()) {
            nichtGebucht(QStringLiteral("„%1“ ist kein Zeitraum (JJJJMM)").arg(s[0].trimmed()));
            continue;
        }
        const QDate datum = datumLesen(s[1]);
        if (!datum.isValid()) {
            nichtGebucht(QStringLiteral("„%1“ ist kein Belegdatum").arg(s[1].trimmed()));
            continue;
        }
        if (seite != QLatin1String("V") && seite != QLatin1String("U")) {
            nichtGebucht(QStringLiteral("„%1“ ist weder V noch U").arg(s[3].trimmed()));
            continue;
        }
        const Currency prozent = betragLesen(s[2], datei, i + 1);
        const Currency netto = betragLesen(s[8], datei, i + 1);
        const Currency mwst = betragLesen(s[9], datei, i + 1);
        // The VAT detail from the delivery kind's determination for the country.
        QString code;
        int32_t subCode = 0;
        TBaseLieferart la;
        la.GetPB()->SetStatusFilter({4, 9});
        if (lieferartLesen(lieferart, code, subCode)) {
            la.SetKeyShort(code, subCode);
            la.GetPB()->Curr();
        }
        // The empty code is tested first: if the text could not be taken apart, no lookup was made
        // and the record's status says nothing.
        if (code.isEmpty() || la.GetPB()->status() != 0 || la.LCode().trimmed() != code || la.fSubCode != subCode) {
            nichtGebucht(QStringLiteral("die Lieferart „%1“ gibt es nicht").arg(lieferart));
            continue;
        }
        TBaseLieferartNation ln;
        ln.GetPB()->SetStatusFilter({4, 9});
        ln.SetKeyNation(int32_t(la.fID), QStringLiteral("A"));
        ln.GetPB()->Curr();
        const QString land = s[6].trimmed().toUpper();
        // An empty country or AT counts as domestic and CH as a third country; any other country
        // is taken as EU.
        const TBestimmung art = land.isEmpty() || land == QLatin1String("AT") ? beInland : land == QLatin1String("CH") ? beDrittland : beEU;
        int32_t detailID = 0;
        if (ln.GetPB()->status() == 0 && ln.fLieferart_ID == la.fID && ln.LNation_Code().trimmed() == QLatin1String("A")) {
            TBaseLieferartBestimmung b;
            b.GetPB()->SetStatusFilter({4, 9});
            b.SetKeyRLieferart_Nation(int32_t(ln.fID));
            // V takes the input-tax detail of the determination and U the VAT detail. A
            // determination without one leaves detailID at 0, and the walk goes on.
            for (b.GetPB()->Curr(); b.GetPB()->status() == 0 && b.fLieferart_Nation_ID == ln.fID && detailID == 0; b.GetPB()->Next())
                if (b.LBestimmung_Nr() == art)
                    detailID = seite == QLatin1String("V") ? int32_t(b.fVST_UVA_Detail_ID) : int32_t(b.fUST_UVA_Detail_ID);
        }
        TBaseUVADetail detail;
        if (detailID == 0 || !LiesID(detail, detailID)) {
            nichtGebucht(QStringLiteral("die Lieferart „%1“ hat für %2 keine %3")
                             .arg(lieferart, land.isEmpty() ? QStringLiteral("AT") : land,
                                  seite == QLatin1String("V") ? QStringLiteral("Vorsteuer-Zuordnung") : QStringLiteral("Umsatzsteuer-Zuordnung")));
            continue;
        }
        TBaseMwstSammelkonto sammel;
        sammel.GetPB()->SetStatusFilter({4, 9});
        // The detail's kind of VAT and kind of tax select the collective account, so the
        // correction lands where ordinary postings of this kind go.
        sammel.SetKeyMwst_Nation(QStringLiteral("A"), 1, detail.LMwst_Art_Nr(), detail.LSteuer_Art_Nr());
        sammel.GetPB()->Curr();
        const int32_t konto = sammel.GetPB()->status() == 0 && sammel.LNation_Code().trimmed() == QLatin1String("A") && sammel.fMwst_Bereich_Code == 1
                                      && sammel.LMwst_Art_Nr() == detail.LMwst_Art_Nr() && sammel.LSteuer_Art_Nr() == detail.LSteuer_Art_Nr()
                                  ? OPKontoVonSach(int32_t(sammel.fSachkonto_ID))
                                  : 0;
        if (konto == 0) {
            nichtGebucht(QStringLiteral("zum UVA-Detail %1 gibt es kein Mehrwertsteuer-Sammelkonto").arg(int32_t(detail.fCode)));
            continue;
        }
        const std::unique_ptr<TBuchungsjahr> bj = jahrAm(datum);
        if (!bj) {
            nichtGebucht(QStringLiteral("zum %1 gibt es kein Buchungsjahr").arg(datum.toString(QStringLiteral("dd.MM.yyyy"))));
            continue;
        }
        // One voucher for each line in its own transaction. Corrections posted before a failure
        // stay, which is why the run relies on the backup by then.
        RunInTransaction([&] {
            TJournalHeader h;
            h.Init();
            h.SQuelle(QStringLiteral("EAUVAKORR"));
            // Entered as unprocessed and with the cash-basis correction as its source. Ausfuehren
            // calls this before UVAMonateUmbuchen, whose journal processing comes next.
            h.fVerarbeitet = false;
            if (mandantInfo && mandantInfo->Benutzer())
                h.SBenutzer(mandantInfo->Benutzer());
            h.fBelegart_ID = belegart;
            h.SBelegdatum(TDateTime::FromDate(datum));
            h.SBelegnummer(s[0].trimmed());
            h.SJournalart_Nr(jaFibu);
            h.fBuchungsjahr_ID = bj->fID;
            h.GetPB()->Insert();
            TJournalZeile z;
            OPAutoZeile(z, h, QStringLiteral("autom. Buchung EA-Übernahme"), 1);
            z.fMwst_Prozent = prozent;
            // Builds a movement on the collective account, with the signs of net and tax turned
            // round against the file. Both period fields take the period of the first column and
            // not the month of the voucher date.
            const auto bewegung = [&] {
                auto m = JournalBewegungKopie(*std::make_unique<TBaseKontoBewegung>());
                m->Init();
                m->fKonto_ID = konto;
                m->fWaehrung_1_ID = waehrung;
                m->SWaehrung_Auto_Nr(aeNicht);
                m->SBetragstyp_Nr(btMwst);
                m->fMwst_Periode = periode;
                m->fUID_Periode = periode;
                m->fNetto_KB = m->fNetto_KB_Euro = m->fNetto_KB_Fremd = -netto;
                m->fMwst_KB = m->fMwst_KB_Euro = m->fMwst_KB_Fremd = -mwst;
                return m;
            };
            auto erste = bewegung();
            auto zweite = bewegung();
            // Both movements have the same account and amounts, but just the first one gets the
            // VAT-return detail, the office and the delivery kinds.
            erste->fUVA_Detail_ID = detail.fID;
            erste->fMwst_Bereich_ID = sammel.fMwst_Bereich_ID;
            erste->fMwst_Hausf_ID = OPHausfinanzamtVon(int32_t(sammel.fNation_ID));
            erste->SMwst_Art_Nr(detail.LMwst_Art_Nr());
            erste->fKU_UID_Lieferart_ID = ln.fKU_UID_Lieferart_ID;
            erste->fLI_UID_Lieferart_ID = ln.fLI_UID_Lieferart_ID;
            z.DoAdd(erste.get(), zweite.get(), true);
        });
        ++gebucht;
    }
    return gebucht;
}

// Builds a P&L structure and an evaluation for it from every EAGLD_*.txt and returns how many.
// Files are taken in order of name, which decides who gets a number that two of them ask for.
int TEAUebernahme::GliederungenLesen()
{
    int gemacht = 0;
    const QDir ordner(fOpt.BaseDir);
    for (const QString& name : ordner.entryList({QStringLiteral("EAGLD_*.txt")}, QDir::Files, QDir::Name)) {
        const QStringList zeilen = zeilenLesen(ordner.filePath(name));
        if (zeilen.isEmpty() || zeilen.first().trimmed().isEmpty())
            continue;
        // Lines may be shorter than the full set of columns; a missing one reads as empty.
        const auto spalte = [](const QStringList& s, int i) { return i < s.size() ? s[i].trimmed() : QString(); };
        const QStringList erste = spalten(zeilen.first(), u'\t');
        TEAGliederungEx root;
        root.InitAsNewSumme(gtSaGuV);
        root.Rec().fIstRoot = true;
        root.Rec().SBezeichnung(spalte(erste, 3) + QStringLiteral(" aus Veltara Tanvo"));
        // The structure's number; one taken already (a structure of the client or of an earlier
        // file) gives the next free one.
        int32_t nummer = spalte(erste, 1).toInt();
        // Number 1 is not used for a structure taken over; the search for a free one then starts
        // at 10.
        if (nummer == 1)
            nummer = 10;
        while (TEAGliederungEx::RootID(gtSaGuV, nummer) != 0)
            ++nummer;
        root.Rec().fPosIndex = nummer;
        // Maps the keys of the file to nodes, "@" being the root. If a key comes twice, the later
        // node replaces the earlier one, and lines after it hang under the later.
        QHash<QString, TEAGliederungEx*> knoten {{QStringLiteral("@"), &root}};
        TEAGliederungEx* ersterKnoten = nullptr;
        for (int i = 0; i < zeilen.size(); ++i) {
            // The first blank line ends the structure; what follows it in the file is not read.
            if (zeilen[i].trimmed().isEmpty())
                break;
            const QStringList s = spalten(zeilen[i], u'\t');
            // The parent by its key, else by the key cut shorter, else the first line's node.
            QString schluessel = spalte(s, 2).isEmpty() ? QStringLiteral("@") : spalte(s, 2);
            TEAGliederungEx* parent = nullptr;
            // With "A12" as the parent's key, "A12", "A1" and "A" are tried in turn. The first
            // line has no earlier node to fall back on and goes under the root.
            while (!schluessel.isEmpty() && !(parent = knoten.value(schluessel)))
                schluessel.chop(1);
            if (!parent)
                parent = ersterKnoten ? ersterKnoten : &root;
            auto* n = new TEAGliederungEx(parent);
            n->InitAsNewSumme(gtSaGuV);
            if (!ersterKnoten) {
                // The first line becomes the result line with fixed names; its own text has gone
                // into the name of the root.
                ersterKnoten = n;
                n->Rec().SBezeichnung(QStringLiteral("Einnahmenüberschuss"));
                n->Rec().SNegativBezeichnung(QStringLiteral("Ausgabenüberschuss"));
            } else {
                n->Rec().SBezeichnung(spalte(s, 3));
                n->Rec().fIstEnduser = true;
            }
            // A number in this column makes the node an account line. If the client has no such
            // account, the node is deleted.
            if (const QString nr = spalte(s, 4); !nr.isEmpty()) {
                TBaseKonto k;
                k.GetPB()->SetStatusFilter({4, 9});
                k.SetKeyKtonr(nr);
                k.GetPB()->Curr();
                if (k.GetPB()->status() == 0 && k.LKtonr().trimmed() == nr) {
                    n->Rec().fKonto_ID = k.fID;
                    n->Rec().fIstDaten = true;
                } else {
                    n->Delete();
                }
            }
            // A deleted node is entered as well: Delete takes it out of Lebende(), but the object
            // is still there, and lines that name it as their parent find it.
            knoten.insert(spalte(s, 0), n);
        }
        // A single line under the first one stands for it: its names and lines move up.
        if (ersterKnoten && ersterKnoten->Lebende().size() == 1) {
            // Counted by living nodes, so account lines dropped above do not prevent the merging.
            TEAGliederungEx* enkel = ersterKnoten->Lebende().front();
            ersterKnoten->Rec().SBezeichnung(enkel->Rec().LBezeichnung());
            ersterKnoten->Rec().SNegativBezeichnung(enkel->Rec().LNegativBezeichnung());
            for (TEAGliederungEx* k : enkel->Lebende())
                k->TransferTo(ersterKnoten);
            // Deleted after its lines have moved up, otherwise they would go with it.
            enkel->Delete();
        }
        // Saved before the evaluation is made, which is built on this root.
        root.Speichern();
        EAGliederungHelper::ErstelleAuswertungZuGliederung(root);
        ++gemacht;
    }
    return gemacht;
}

// ---------------------------------------------------------------- steps on the old program's files

namespace {

// The company's tax office, else the first of the company's nation; 0 without one.
int32_t firmenFinanzamt()
{
    TBaseFirma* f = firma();
    if (!f)
        return 0;
    THausfinanzamt hf;
    if (f->fHausfinanzamt_ID != 0 && LiesID(hf, int32_t(f->fHausfinanzamt_ID)))
        return int32_t(hf.fID);
    hf.GetPB()->SetStatusFilter({4, 9});
    hf.SetKeyNationCode(f->LNation_Code().trimmed());
    hf.GetPB()->Curr();
    return hf.GetPB()->status() == 0 && hf.LNation_Code().trimmed() == f->LNation_Code().trimmed() ? int32_t(hf.fID) : 0;
}

// The tax office's data of a fiscal year from the columns of "Buchungsjahr.txt" (update or insert).
void finanzamtJahresdaten(int32_t buchungsjahrID, const QStringList& s, const QString& datei, int zeile)
{
    const int32_t hfID = firmenFinanzamt();
    // Without a tax office there is no place for these columns, and the fiscal year is taken over
    // without them.
    if (hfID == 0)
        return;
    // Older files may end earlier: a missing column reads as empty, so switches become false and
    // amounts zero.
    const auto spalte = [&](int i) { return i < s.size() ? s[i].trimmed() : QString(); };
    const auto ja = [&](int i) { return spalte(i) == QLatin1String("1"); };
    const auto betrag = [&](int i) { return spalte(i).isEmpty() ? Currency() : betragLesen(spalte(i), datei, zeile); };
    TBaseHausfinanzamtBJ bj;
    bj.GetPB()->SetStatusFilter({4, 9});
    bj.SetKeyBuchungsjahr(hfID, buchungsjahrID);
    bj.GetPB()->Curr();
    const bool vorhanden = bj.GetPB()->status() == 0 && bj.fHausfinanzamt_ID == hfID && bj.fBuchungsjahr_ID == buchungsjahrID;
    if (!vorhanden) {
        bj.Init();
        bj.fHausfinanzamt_ID = hfID;
        bj.fBuchungsjahr_ID = buchungsjahrID;
    }
    bj.fAufschuboption = ja(2);
    bj.fAuslandsgewinn = betrag(3);
    bj.fBetriebVeraeussert = ja(5);
    bj.SBranchenkennzahl(spalte(6));
    // The kind of income comes as a word. One that is not listed here leaves the field as it was,
    // in an existing record as in a new one.
    if (spalte(7) == QLatin1String("eaSelbststaendig"))
        bj.SEinkommensart_Nr(eaSelbststaendig);
    else if (spalte(7) == QLatin1String("eaLandForstwirtschaft"))
        bj.SEinkommensart_Nr(eaLandForstwirtschaft);
    else if (spalte(7) == QLatin1String("eaGewerbebetrieb"))
        bj.SEinkommensart_Nr(eaGewerbebetrieb);
    bj.fEntlastungDoppelBest = ja(8);
    bj.fFortfuehrungsoption = ja(9);
    bj.fGebaeudebeguenstig = ja(10);
    bj.fKammerumlagepflicht = ja(11);
    bj.fKammerumlageSumme = betrag(12);
    bj.fMischbetrieb = ja(13);
    bj.fUebergangsgewinn = betrag(15);
    bj.fUmgruendung = ja(16);
    bj.fVeraesserungsgewinn = betrag(17);
    bj.fWechselGewErmittlung = ja(18);
    if (vorhanden)
        bj.GetPB()->Update();
    else
        bj.GetPB()->Insert();
}

} // namespace

void TEAUebernahme::BuchungsjahreLesen()
{
    const QString datei = fOpt.BaseDir + QStringLiteral("Buchungsjahr.txt");
    if (!QFileInfo::exists(datei))
        return;
    const QStringList zeilen = zeilenLesen(datei);
    bool erste = true;
    // Index 0 is the heading line. Lines without a year in the second column are passed over, but
    // a text there that is no year ends the run.
    for (int i = 1; i < zeilen.size(); ++i) {
        const QStringList s = spalten(zeilen[i], u'\t');
        if (s.size() < 2 || s[1].trimmed().isEmpty())
            continue;
        bool ok = false;
        // Just the last four characters count, so "2023" and "31.12.2023" both give 2023.
        const int jahr = s[1].trimmed().right(4).toInt(&ok);
        if (!ok || jahr < 1900 || jahr > 9999)
            throw Exception(QStringLiteral("Buchungsjahr.txt, Zeile %1: „%2“ ist kein Jahr.").arg(i + 1).arg(s[1].trimmed()));
        TBuchungsjahr bj;
        bool vorhanden = false;
        // The first line changes the year the client already has instead of adding one next to it.
        // Every further line adds a year, which is why erste is cleared after the first that was
        // stored.
        if (erste) {
            bj.GetPB()->SetStatusFilter({4, 9});
            bj.GetPB()->First();
            vorhanden = bj.GetPB()->status() == 0;
        }
        if (!vorhanden)
            bj.Init();
        // Moving a year that holds bookings to other dates would leave them outside their year.
        if (vorhanden && bj.LVon_Datum().ToDate() != QDate(jahr, 1, 1) && hatBuchungen(int32_t(bj.fID)))
            throw Exception(QStringLiteral("Buchungsjahr.txt, Zeile %1: das Buchungsjahr %2 - %3 hat Buchungen und kann nicht auf %4 geändert werden.")
                                .arg(i + 1)
                                .arg(bj.LVon_Datum().ToDate().toString(QStringLiteral("dd.MM.yyyy")),
                                     bj.LBis_Datum().ToDate().toString(QStringLiteral("dd.MM.yyyy")))
                                .arg(jahr));
        // Years taken over run from January to December, whatever dates the changed year had
        // before.
        bj.SVon_Datum(TDateTime::EncodeDate(jahr, 1, 1));
        bj.SBis_Datum(TDateTime::EncodeDate(jahr, 12, 31));
        bj.SHalbjahresdatum(TDateTime::EncodeDate(jahr, 6, 30));
        bj.SUVA_Druckdatum(TDateTime());
        bj.SAfaModus_Nr(amGanzjaehrig);
        if (vorhanden)
            bj.GetPB()->Update();
        else
            bj.GetPB()->Insert();
        erste = false;
        if (s.size() > 2)
            finanzamtJahresdaten(int32_t(bj.fID), s, datei, i + 1);
    }
}

// Reads one line of settings, the second of the file. Each group is applied if the line is long
// enough for it, so a short file sets fewer options. Runs before KostenartenVonSachkonten, which
// goes by the switch changed here.
void TEAUebernahme::OptionenLesen()
{
    const QString datei = fOpt.BaseDir + QStringLiteral("Optionen.txt");
    if (!QFileInfo::exists(datei))
        return;
    const QStringList zeilen = zeilenLesen(datei);
    if (zeilen.size() < 2 || zeilen[1].isEmpty())
        return;
    const QStringList s = spalten(zeilen[1], u';');
    THausfinanzamt hf;
    hf.GetPB()->SetStatusFilter({4, 9});
    hf.SetKeyNationCode(QStringLiteral("A"));
    hf.GetPB()->Curr();
    if (hf.GetPB()->status() == 0 && hf.LNation_Code().trimmed() == QLatin1String("A")) {
        if (s.size() > 5) {
            // The old program's FinanzOnline log-in is not carried over: it belongs in the
            // tax office's secret store, entered by the user.
            if (!s[1].trimmed().isEmpty() || !s[2].trimmed().isEmpty() || !s[3].trimmed().isEmpty())
                ProtokollLogMeldung(QStringLiteral("Optionen.txt: die FinanzOnline-Zugangsdaten werden nicht übernommen; "
                                                   "bitte beim Hausfinanzamt erfassen."),
                                    ProtokollStufeHoeher);
            hf.fFON_Webservice = s[4].trimmed() == QLatin1String("J");
            hf.fFON_NurTest = s[5].trimmed() == QLatin1String("J");
            hf.GetPB()->Update();
        }
        // The years' data are created first, then every one belonging to this office is marked.
        // Without that order a year lacking data would miss the mark.
        if (s[0].trimmed() == QLatin1String("1")) {
            TBuchenHlp::HFBJAnlegen(hf);
            for (const int32_t id : TabellenIDs<TBaseHausfinanzamtBJ>()) {
                TBaseHausfinanzamtBJ bj;
                if (!LiesID(bj, id) || bj.fHausfinanzamt_ID != hf.fID)
                    continue;
                bj.fNichtSteuerbar = true;
                bj.GetPB()->Update();
            }
        }
    }
    // Any value but J turns off that cost types are G/L accounts; a line without this column
    // leaves the company as it is.
    if (s.size() > 6 && s[6].trimmed() != QLatin1String("J")) {
        TFirma f;
        f.GetPB()->SetStatusFilter({4, 9});
        f.GetPB()->First();
        if (f.GetPB()->status() == 0) {
            f.fKoartIstSachkonto = false;
            f.GetPB()->Update();
        }
    }
    if (s.size() > 8) {
        // Takes over the last voucher number, column 7 for FAK and column 8 for ER, so numbering
        // goes on where the old program stopped. FAK still has that name here, as
        // ARdurchFAKErsetzen comes much later.
        for (const auto& [art, spalte] : {std::pair {QStringLiteral("FAK"), 7}, std::pair {QStringLiteral("ER"), 8}}) {
            TBelegart ba;
            ba.GetPB()->SetStatusFilter({4, 9});
            ba.SetKeyMatchcode(art);
            ba.GetPB()->Curr();
            if (ba.GetPB()->status() != 0 || ba.LBezeichnung().trimmed() != art)
                continue;
            ba.SLetzteBelegnummer(s[spalte].trimmed());
            ba.GetPB()->Update();
        }
    }
}

namespace {

// The record of that code (cost centres, cost types); 0 when there is none.
template <class R>
int32_t idZuCode(const QString& code)
{
    // Goes through the whole table and compares trimmed codes, so padded codes are found too. R
    // needs LCode and fID.
    R r;
    r.GetPB()->SetStatusFilter({4, 9});
    for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
        if (r.LCode().trimmed() == code)
            return int32_t(r.fID);
    return 0;
}

} // namespace

void TEAUebernahme::BudgetsLesen()
{
    const QString datei = fOpt.BaseDir + QStringLiteral("Budget.txt");
    if (!QFileInfo::exists(datei))
        return;
    TBaseFirma* f = firma();
    const QStringList zeilen = zeilenLesen(datei);
    // Columns used are year, account or cost type, cost centre and yearly amount. Lines that are
    // too short, have no number as year or name something the client does not know are passed over
    // without a message.
    for (int i = 1; i < zeilen.size(); ++i) {
        const QStringList s = spalten(zeilen[i], u'\t');
        if (s.size() < 6)
            continue;
        bool ok = false;
        const int jahr = s[0].trimmed().toInt(&ok);
        if (!ok)
            continue;
        // A cost centre makes it a budget of the cost accounting: cost type and cost centre.
        if (!s[2].trimmed().isEmpty()) {
            const int32_t kst = idZuCode<TBaseKostenstelle>(s[2].trimmed());
            const int32_t koart = idZuCode<TBaseKostenart>(s[1].trimmed());
            if (kst == 0 || koart == 0)
                continue;
            // The file's sign is turned round for both kinds of budget.
            const Currency jahresBetrag = -betragLesen(s[3], datei, i + 1);
            const Currency monat = RoundExtC(jahresBetrag / Currency(12), 2);
            for (int m = 1; m <= 12; ++m) {
                // December takes what rounding left over, so the twelve months add up to the
                // yearly amount. For 1000.00 the months are -83.33 each and December is -1000.00 +
                // 916.63 = -83.37.
                const Currency wert = m < 12 ? monat : jahresBetrag - monat * 11;
                int32_t vorhanden = 0;
                TBaseKoreSaldoMonat such;
                such.GetPB()->SetStatusFilter({4, 9});
                for (such.GetPB()->First(); such.GetPB()->status() == 0 && vorhanden == 0; such.GetPB()->Next())
                    if (such.fKst_ID == kst && such.fKoart_ID == koart && such.fKtr_ID == 0 && such.fJahr == jahr && such.fMonat == m)
                        vorhanden = int32_t(such.fID);
                TBaseKoreSaldoMonat km;
                if (vorhanden == 0 || !LiesID(km, vorhanden)) {
                    km.Init();
                    km.fKst_ID = kst;
                    km.fKoart_ID = koart;
                    km.fJahr = jahr;
                    km.fMonat = m;
                    km.fProfitcenter_ID = f ? int32_t(f->fDefProfitcenter_ID) : 0;
                    // Also reached when a record was found but could not be read; 0 then makes
                    // sure it is inserted and not updated.
                    vorhanden = 0;
                }
                // Added to what is there, so several lines for the same cost type and cost centre
                // sum up. Both budget columns get the same value.
                km.fBudget_1 = Currency(km.fBudget_1) + wert;
                km.fBudget_2 = Currency(km.fBudget_2) + wert;
                if (vorhanden != 0)
                    km.GetPB()->Update();
                else
                    km.GetPB()->Insert();
            }
            continue;
        }
        TSachkonto sk;
        if (!sachkontoZuNr(sk, s[1].trimmed()))
            continue;
        TKonto* k = sk.LKontoWoPB();
        if (!k)
            continue;
        const Currency jahresBetrag = -betragLesen(s[3], datei, i + 1);
        const Currency monat = RoundExtC(jahresBetrag / Currency(12), 2);
        for (int m = 1; m <= 12; ++m) {
            const Currency wert = m < 12 ? monat : jahresBetrag - monat * 11;
            TSaldoMonat sm;
            sm.GetPB()->SetStatusFilter({4, 9});
            bool gefunden = false;
            TBaseSaldoMonat such;
            such.GetPB()->SetStatusFilter({4, 9});
            // Budgets belong to the record without a foreign currency; records of the account in
            // other currencies are not touched.
            for (such.GetPB()->First(); such.GetPB()->status() == 0; such.GetPB()->Next())
                if (such.fKonto_ID == k->fID && such.fFremdwaehrung_ID == 0 && such.fJahr == jahr && such.fMonat == m) {
                    gefunden = LiesID(sm, int32_t(such.fID));
                    break;
                }
            if (!gefunden) {
                sm.Init();
                sm.fKonto_ID = k->fID;
                sm.fJahr = jahr;
                sm.fMonat = m;
                if (f)
                    sm.fWaehrung_1_ID = f->fWaehrung_Pri_ID;
            }
            sm.fBudget_1 = Currency(sm.fBudget_1) + wert;
            sm.fBudget_2 = Currency(sm.fBudget_2) + wert;
            if (gefunden)
                sm.GetPB()->Update();
            else
                sm.GetPB()->Insert();
        }
    }
}

bool TEAUebernahme::JournalImportieren()
{
    const QString quelle = fOpt.BaseDir + QStringLiteral("Journal.txt");
    if (!QFileInfo::exists(quelle))
        throw Exception(QStringLiteral("Die Datei %1 fehlt.").arg(quelle));
    // The import works on a copy, so Journal.txt itself stays as the old program wrote it.
    const QString kopie = quelle + QStringLiteral(".cpy");
    // QFile::copy does not overwrite, so a copy left from an earlier run has to go first.
    QFile::remove(kopie);
    if (fFilterNummer.isEmpty()) {
        if (!QFile::copy(quelle, kopie))
            throw Exception(QStringLiteral("Die Datei %1 kann nicht angelegt werden.").arg(kopie));
    } else {
        // Only the filtered open item's vouchers, with the cost lines that follow them.
        QFile ein(quelle);
        if (!ein.open(QIODevice::ReadOnly))
            throw Exception(QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2").arg(quelle, ein.errorString()));
        QByteArray gefiltert;
        // Carries the decision for a voucher line over to the lines after it, until the next line
        // of type J decides anew.
        bool nimm = false;
        for (const QByteArray& roh : ein.readAll().split('\n')) {
            const QByteArray zeile = roh.endsWith('\r') ? roh.chopped(1) : roh;
            if (zeile.isEmpty())
                continue;
            const TVtlBewImpLine l = TVtlBewImpLine::FromString(AnsiToStr(zeile));
            if (l.Wert(TVtlBewImpLine::Satzart).trimmed() == QLatin1String("J")) {
                // A voucher without an invoice number is compared by its own number, one without a
                // readable invoice date by its voucher date. That way the invoice and its payments
                // are both found.
                const QString nr = l.Wert(TVtlBewImpLine::Rechnungsnummer).trimmed();
                const QString datum = l.Wert(TVtlBewImpLine::Rechnungsdatum).trimmed();
                const QDate d = QDate::fromString(datum, QStringLiteral("dd.MM.yyyy"));
                nimm = imFilter(nr.isEmpty() ? l.Wert(TVtlBewImpLine::Belegnummer).trimmed() : nr,
                                d.isValid() ? d : QDate::fromString(l.Wert(TVtlBewImpLine::Belegdatum).trimmed(), QStringLiteral("dd.MM.yyyy")));
            }
            if (nimm)
                gefiltert += zeile + "\r\n";
        }
        QFile aus(kopie);
        if (!aus.open(QIODevice::WriteOnly) || aus.write(gefiltert) != gefiltert.size())
            throw Exception(QStringLiteral("Die Datei %1 kann nicht angelegt werden.").arg(kopie));
    }
    // Set before the import starts, because it commits on its own: if it fails halfway, a rollback
    // no longer brings the client back.
    fAusserhalbGeschrieben = true;
    // The takeover's own reactions to the tax checks (a fixed rate that differs warns, say).
    TBuchungsImportLauf lauf;
    BuchungsImport::SetzeImportFehlerKonfiguration(lauf, QStringLiteral("EINAUS"));
    // A false result does not end the run. Ausfuehren clears Sauber and goes on with the balances.
    const bool ok = BuchungsImport::ImportiereDatei(kopie, QString(), &lauf);
    // What the settlement did not take of the cent differences is named in the protocol.
    if (OPCentInfoListe)
        for (const TCentInfo& c : *OPCentInfoListe)
            fErg.Protokoll << c.line;
    return ok;
}

namespace {

// "Löschen EA-OP...": the documents without an article line are given up once posted: each is
// detached from its voucher and goes with its lines; voucher and open item stay in the books.
void EAOPOhneArtikelLoeschen(const std::vector<int32_t>& ids)
{
    WaitInit(0, int32_t(ids.size()), QStringLiteral("Löschen EA-OP..."));
    int n = 0;
    for (const int32_t id : ids) {
        WaitInfoLazy(++n, QStringLiteral("Löschen EA-OP... %1").arg(n));
        bool mitArtikel = false;
        TEAOPBewegung z;
        z.GetPB()->SetStatusFilter({4, 9});
        // Walks the invoice lines of the document and stops at the first with an article.
        z.SetKeyEAOPHeader(id, oaRechnung, 0, 0);
        for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && int32_t(z.fEAOPHeader_ID) == id && !mitArtikel; z.GetPB()->Next())
            mitArtikel = z.fArtikel_ID != 0;
        if (mitArtikel)
            continue;
        TEAOPHeader h;
        if (!LiesID(h, id))
            continue;
        RunInTransaction([&] {
            // The link is cleared and stored before the document is loaded for deletion, so Delete
            // works on a document that no longer names a voucher.
            h.fJouHead_ID = 0;
            h.GetPB()->Update();
            TEAOPHeaderEx doc;
            doc.Load(h, true);
            doc.Delete();
            doc.Save(TDateTime::Now());
        });
    }
}

} // namespace

// Fills in a missing VAT number with the ISO code of the country, such as "DE", where the delivery
// kind demands one. A number that is given stays, and without tax office or country nothing is
// done.
void TEAUebernahme::UIDNummerErgaenzen(TEAOPHeaderEx& doc)
{
    TEAOPHeader& r = doc.GetRec();
    if (!r.LUID_Nummer().trimmed().isEmpty() || r.fMwst_Hausf_ID == 0 || r.fMwst_Nation_ID == 0)
        return;
    TBaseLieferart lieferart;
    TLieferartBestimmung b;
    // Whether a number is demanded depends on the delivery kind's determination and on the side,
    // customer or vendor.
    const bool pflicht = LiesID(lieferart, int32_t(r.fLieferart_ID))
        && doc.GetLieferartHlp()->Bestimmung(&lieferart, r.LKontoart_Nr() == kaLieferantenkonto, b) && b.fUIDNummerPflicht;
    TBaseNation nation;
    r.SUID_Nummer(pflicht && LiesID(nation, int32_t(r.fMwst_Nation_ID)) ? nation.LISO_Code().trimmed() : QString());
}

// Reads Journal.txt.xml, a chain of XML documents each preceded by a four-byte length, and stores
// and posts them one by one. Returns how many were posted; errors leave it as exceptions that name
// the document.
int TEAUebernahme::RechnungenImportieren()
{
    schritt(QStringLiteral("Rechnungen"));
    // Entries of earlier steps are cleared, so what the log holds afterwards comes from the
    // invoices.
    StdLog().Clear();
    const QString name = QStringLiteral("Journal.txt.xml");
    const QString pfad = fOpt.BaseDir + name;
    QFile datei(pfad);
    if (!datei.exists())
        throw Exception(QStringLiteral("Die Datei %1 fehlt.").arg(QDir::toNativeSeparators(pfad)));
    if (!datei.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2").arg(QDir::toNativeSeparators(pfad), datei.errorString()));

    WaitStart();
    const auto warteEnde = qScopeGuard([] { WaitStop(); });
    WaitInit(int64_t(0), datei.size(), QStringLiteral("Rechnungen..."));
    int gebucht = 0;
    // The documents this import keeps; the clean-up after it looks at these only.
    std::vector<int32_t> behalten;
    // One transaction for the whole file: an item that cannot be read or posted leaves nothing
    // of the items before it.
    RunInTransaction([&] {
        for (int nr = 1; !datei.atEnd(); ++nr) {
            // Stays empty until the document has been read, so an error in the length or the XML
            // is reported by its position alone.
            QString welche;
            try {
                const qint64 rest = datei.size() - datei.pos();
                if (rest < 4)
                    throw Exception(QStringLiteral("die Datei endet in der Längenangabe"));
                const int32_t laenge = ReadLongintFromStream(datei);
                // The length has to fit what is left after its own four bytes: with 104 bytes
                // remaining 100 is accepted and 101 is not. A wrong length would put every
                // following document out of step.
                if (laenge <= 0 || laenge > rest - 4)
                    throw Exception(QStringLiteral("die Längenangabe %1 passt nicht zur Datei (noch %2 Bytes)").arg(laenge).arg(rest - 4));
                const QByteArray xml = datei.read(laenge);
                if (xml.size() != laenge)
                    throw Exception(QStringLiteral("die Datei endet mitten im Beleg"));

                TEAOPHeaderEx doc;
                doc.SetUebernahmeModus(true);
                doc.FromXML(xml);
                TEAOPHeader& r = doc.GetRec();
                welche = QStringLiteral(" (%1 vom %2)").arg(r.LNummer().trimmed(), r.LDatum().ToDate().toString(QStringLiteral("dd.MM.yyyy")));
                // The position is already behind this document, so skipping it leads straight to
                // the next length.
                if (!fFilterNummer.isEmpty() && !imFilter(r.LNummer(), r.LDatum().ToDate()))
                    continue;
                // Payments, discounts and transfers arrive with the journal.
                for (TEAOPBewegungEx* z : doc.GetEAOPBewegungen())
                    if (z->IsAlive() && z->GetRec().LEAOPBewegungArt_Nr() != oaRechnung)
                        z->Delete();
                // In double entry the tax is posted in the normal way and not at payment.
                if (fOpt.Doppelte) {
                    r.SSteuerUndEA_Nr(seaNormal);
                    if (fOpt.Vereinnahmt)
                        doc.SetEAImportVereinnahmt(true);
                }
                // Has to precede Save, which stores the document with the number it then has.
                UIDNummerErgaenzen(doc);
                WaitInfoLazy(int64_t(datei.pos()), QStringLiteral("%1 - %2").arg(nr).arg(r.LDatum().ToDate().toString(QStringLiteral("dd.MM.yyyy"))));
                // Stored first, then posted; the id read below is that of the stored document.
                doc.Save(TDateTime::Now());
                doc.ErstelleBuchung();
                ++gebucht;
                const int32_t id = int32_t(doc.GetRec().fID);
                if (r.LKontoart_Nr() == kaLieferantenkonto && !r.fWareneingangsbuch) {
                    // A vendor's invoice outside the goods-receipt book stays as its posting only.
                    TEAOPHeader gespeichert;
                    // Loaded again from the stored record for deletion instead of reusing doc,
                    // which has just been posted.
                    if (LiesID(gespeichert, id)) {
                        TEAOPHeaderEx weg;
                        weg.Load(gespeichert, true);
                        weg.Delete();
                        weg.Save(TDateTime::Now());
                    }
                } else {
                    behalten.push_back(id);
                }
            } catch (const Exception& e) {
                throw Exception(QStringLiteral("%1, Rechnung %2%3: %4").arg(name).arg(nr).arg(welche, e.Message()));
            }
        }
        // Inside the same transaction, so a failure in the clean-up also takes back the invoices.
        EAOPOhneArtikelLoeschen(behalten);
    });
    const QString ergebnis = QStringLiteral("%1 Rechnungen übernommen.").arg(gebucht);
    fErg.Protokoll << ergebnis;
    ProtokollLogMeldung(ergebnis);
    return gebucht;
}

// Imports the invoices alone. They all go in one transaction, so unlike Ausfuehren it needs no
// backup: after a failure the client is unchanged, as the message says.
TEAUebernahmeErgebnis TEAUebernahme::NurRechnungen()
{
    fErg = {};
    try {
        fErg.Protokoll << fOpt.BaseDir;
        testfilterLesen();
        RechnungenImportieren();
        fErg.Erfolgreich = true;
    } catch (const Exception& e) {
        AbortAnyTransaction();
        fErg.Sauber = false;
        fErg.Protokoll << QStringLiteral("%1: %2").arg(QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")), e.Message());
        fErg.Protokoll << QStringLiteral("Es wurde keine Rechnung übernommen; der Mandant ist unverändert.");
        // The two lines just added, the error and its consequence, go to the log with raised
        // level.
        for (const QString& z : fErg.Protokoll.mid(fErg.Protokoll.size() - 2))
            ProtokollLogMeldung(z, ProtokollStufeHoeher);
    }
    return fErg;
}

// Calls a service, or reports under the name given in was that it is not there. A missing service
// costs the result its Sauber but does not end the run.
void TEAUebernahme::dienst(const std::function<void()>& aufruf, const QString& was)
{
    if (aufruf) {
        aufruf();
        return;
    }
    const QString text = was + QStringLiteral(" ist in dieser Version noch nicht verfügbar.");
    fErg.Protokoll << text;
    ProtokollLogMeldung(text, ProtokollStufeHoeher);
    fErg.Sauber = false;
}

void TEAUebernahme::standarddatenFenster()
{
    if (fOpt.MandantFIBUtoEINAUS)
        return;
    const auto& fenster = EAUebernahmeDienste().StandarddatenFenster;
    if (!fenster) {
        dienst({}, QStringLiteral("Das Fenster der Standarddaten (Kontenrahmen)"));
        return;
    }
    const TStandarddatenFenster a = fenster(fOpt.MandantNeuAnlage);
    const QString ordner = QDir::toNativeSeparators(a.ordner);
    // An empty lauf means that no import was started. With files on offer this is taken as the
    // user giving up and ends the run; with none there is nothing to import, and a note is enough.
    if (!a.lauf) {
        // Nothing of the run is written yet: a window closed on its files leaves the client as it was.
        if (a.dateien > 0)
            throw Exception(QStringLiteral("Das Fenster „Import“ wurde geschlossen, ohne die Standarddaten aus %1 zu importieren.").arg(ordner));
        const QString text = QStringLiteral("Kein Kontenrahmen in %1; nichts importiert.").arg(ordner);
        fErg.Protokoll << text;
        ProtokollLogMeldung(text);
        return;
    }
    // The window's table run commits record by record: after it only the backup takes it back.
    fAusserhalbGeschrieben = true;
    // Negative stands for an aborted import, 0 for one without errors and a positive value for the
    // number of errors. Errors clear Sauber, an abort ends the run.
    if (*a.lauf < 0)
        throw Exception(QStringLiteral("Der Import der Standarddaten aus %1 wurde abgebrochen.").arg(ordner));
    if (*a.lauf > 0) {
        const QString text = QStringLiteral("Standarddaten aus %1: %2 Fehler (siehe error.log).").arg(ordner).arg(*a.lauf);
        fErg.Protokoll << text;
        ProtokollLogMeldung(text, ProtokollStufeHoeher);
        fErg.Sauber = false;
    }
}

void TEAUebernahme::standardGliederungenSchritt(bool alsEinAus)
{
    if (FibuParams().Mandant != 998) {
        schritt(alsEinAus ? QStringLiteral("Standardgliederungen EA") : QStringLiteral("Standardgliederungen"));
        StandardGliederungen(alsEinAus);
        return;
    }
    // For this client the first of the two calls does nothing; the second prepares its next start.
    if (!alsEinAus)
        return;
    // The demonstration client imports its evaluations with the corrections of its next start.
    schritt(QStringLiteral("Auswertungen beim nächsten Start"));
    RunInTransaction([] {
        if (!MandantDivEinstellung2)
            throw Exception(QStringLiteral("Die Einstellungen des Mandanten sind nicht geöffnet."));
        MandantDivEinstellung2->SetKey();
        MandantDivEinstellung2->GetPB()->Get(5);
        MandantDivEinstellung2->SEA_BWAErstimport(2);
        MandantDivEinstellung2->GetPB()->Update();
    });
}

// Runs one import by its definition code. A missing file or definition is reported and the run
// goes on with the next import, but is no longer Sauber.
void TEAUebernahme::konfigurierterImport(const QString& ueberschrift, int32_t code, const QString& datei)
{
    schritt(ueberschrift);
    const auto melden = [this](const QString& text) {
        fErg.Protokoll << text;
        ProtokollLogMeldung(text, ProtokollStufeHoeher);
        fErg.Sauber = false;
    };
    const QString pfad = fOpt.BaseDir + datei;
    if (!QFileInfo::exists(pfad)) {
        melden(QStringLiteral("%1 fehlt; nichts übernommen.").arg(datei));
        return;
    }
    TImport d;
    d.GetPB()->SetStatusFilter({4, 9});
    d.SetKeyCode(true, code);
    d.GetPB()->Curr();
    // Asked for as a standard definition, and checked to be one, so a definition of the user under
    // the same code is not taken.
    if (d.GetPB()->status() != 0 || !d.fStandard || d.fCode != code) {
        melden(QStringLiteral("%1: die Importdefinition %2 ist nicht vorhanden; nichts übernommen.").arg(datei).arg(code));
        return;
    }
    // The import commits its own transactions.
    fAusserhalbGeschrieben = true;
    FImportB::DatenImportFuerCode(true, code, pfad, false, nullptr, false);
    // The import's log is moved to the result and then cleared, otherwise the next import would
    // report the same entries again. A single entry is enough to clear Sauber.
    for (int i = 0; i < StdLog().Count(); ++i)
        fErg.Protokoll << StdLog().GetItem(i)->text();
    if (!StdLog().empty())
        fErg.Sauber = false;
    StdLog().Clear();
}

void TEAUebernahme::testfilterLesen()
{
    // Cleared first, so a filter from an earlier run does not live on when the file has gone.
    fFilterNummer.clear();
    fFilterDatum = QDate();
    const QString datei = fOpt.BaseDir + QStringLiteral("debug.ini");
    if (!QFileInfo::exists(datei))
        return;
    QSettings ini(datei, QSettings::IniFormat);
    // Key Nummer in the section [OP]. The filter is on as soon as this is not empty; other steps
    // test that before they call imFilter.
    fFilterNummer = ini.value(QStringLiteral("OP/Nummer")).toString().trimmed();
    fFilterDatum = QDate::fromString(ini.value(QStringLiteral("OP/Datum")).toString().trimmed(), QStringLiteral("dd.MM.yyyy"));
    if (!fFilterNummer.isEmpty())
        fErg.Protokoll << QStringLiteral("Testfilter: OP %1 vom %2").arg(fFilterNummer, fFilterDatum.toString(QStringLiteral("dd.MM.yyyy")));
}

bool TEAUebernahme::imFilter(const QString& nummer, const QDate& datum) const
{
    // Number and date both have to match, since numbers may repeat over the years.
    return nummer.trimmed() == fFilterNummer && datum == fFilterDatum;
}

// The master data in the order they build on each other: each import can refer to what the ones
// before it have brought. Steps that write in one go are wrapped in a transaction here, the others
// open their own.
void TEAUebernahme::stammdatenSchritte()
{
    const auto inTransaktion = [](const std::function<void()>& f) { RunInTransaction(f); };
    const auto dienste = EAUebernahmeDienste();
    // From here every step commits its own transactions: a failure needs the backup.
    fAusserhalbGeschrieben = true;
    // The standard import definitions the configured imports run on.
    schritt(QStringLiteral("Standarddaten"));
    dienst(dienste.StandarddatenAktualisieren, QStringLiteral("Das Aktualisieren der Standarddaten (Importdefinitionen)"));
    konfigurierterImport(QStringLiteral("Kostenstelle"), 906, QStringLiteral("Kostenstelle.txt"));
    schritt(QStringLiteral("Mehrwertsteuer-Prozentsätze"));
    inTransaktion(MwstProzentsaetze);
    konfigurierterImport(QStringLiteral("Sachkonto"), 3002, QStringLiteral("Sachkonto.txt"));
    if (!fOpt.Doppelte) {
        schritt(QStringLiteral("Belegarten"));
        // The second call of this step, now that Sachkonto.txt may have brought the accounts 2700
        // and 2800.
        inTransaktion(BelegartenAnpassen);
    }
    schritt(QStringLiteral("Steuerdaten der Sachkonten ohne Steuerart"));
    dienst(dienste.VSTVersionKorrektur, QStringLiteral("Das Leeren der Steuerdaten der Sachkonten ohne Steuerart"));
    konfigurierterImport(QStringLiteral("Belegart"), 3003, QStringLiteral("Belegart.txt"));
    konfigurierterImport(QStringLiteral("Sachkonto RLG"), 3904, QStringLiteral("EASachkontoRLG.txt"));
    konfigurierterImport(QStringLiteral("Firmenstamm"), 3501, QStringLiteral("Firmenstamm.txt"));
    schritt(QStringLiteral("Optionen z.b. NichtSteuerbar"));
    // After Firmenstamm.txt, so the import does not overwrite the options, and before the cost
    // types, which depend on one of them.
    inTransaktion([this] { OptionenLesen(); });
    schritt(QStringLiteral("Kostenarten"));
    // Not wrapped in a transaction, as it uses one for each account.
    KostenartenVonSachkonten();
    schritt(QStringLiteral("CENTInfo"));
    CentInfoLesen();
    schritt(QStringLiteral("Rechnungsformulare"));
    RechnungsformulareLesen();
    schritt(QStringLiteral("Budget"));
    // Needs accounts, cost centres and cost types in place, as lines with unknown ones are passed
    // over.
    inTransaktion([this] { BudgetsLesen(); });
    EBAutomatikAnmelden();
    konfigurierterImport(QStringLiteral("Hausbank"), 3504, QStringLiteral("Hausbank.txt"));
    konfigurierterImport(QStringLiteral("Zahlungsbedingung"), 901, QStringLiteral("Zahlbed.txt"));
    konfigurierterImport(QStringLiteral("Kunden"), 3902, QStringLiteral("Kunde.txt"));
    konfigurierterImport(QStringLiteral("Lieferanten"), 3903, QStringLiteral("Lieferant.txt"));
    schritt(QStringLiteral("Lieferart der Lieferanten"));
    dienst(dienste.LieferantLieferartKorrektur, QStringLiteral("Das Nachtragen der Lieferart der Lieferanten"));
    konfigurierterImport(QStringLiteral("Mengeneinheit"), 3007, QStringLiteral("MEinheit.txt"));
    konfigurierterImport(QStringLiteral("Rechnungstext"), 1027, QStringLiteral("RechText.txt"));
    konfigurierterImport(QStringLiteral("Warengruppe"), 3005, QStringLiteral("Warengr.txt"));
    konfigurierterImport(QStringLiteral("Artikel"), 3009, QStringLiteral("Artikel.txt"));
    konfigurierterImport(QStringLiteral("Hausfinanzamt"), 3509, QStringLiteral("HFinanz.txt"));
}

// ---------------------------------------------------------------- the run

TEAUebernahmeErgebnis TEAUebernahme::Ausfuehren(const std::function<bool()>& wiederherstellen)
{
    // Result and flag start empty, so the same object can run again.
    fErg = {};
    fAusserhalbGeschrieben = false;
    // The company in memory follows the stored record, also after a failure took it back.
    const auto firmaNeuLesen = [] {
        if (firmenStamm) {
            firmenStamm->GetPB()->SetStatusFilter({4, 9});
            firmenStamm->GetPB()->First();
        }
    };
    // The cent differences live only while the run does.
    const auto centFrei = qScopeGuard([] { OPCentInfoListe.reset(); });
    try {
        // A new client reads no files of the old program, so neither folder nor test filter
        // matters to it.
        if (!fOpt.MandantNeuAnlage) {
            fErg.Protokoll << fOpt.BaseDir;
            testfilterLesen();
        }
        // The opening steps, shared by both ways of running. They must not open the window or
        // start an import, as they run inside a transaction that is meant to be taken back as a
        // whole.
        const auto anfang = [&] {
            schritt(QStringLiteral("Mengeneinheiten"));
            StandardMengeneinheiten();
            if (!fOpt.MandantNeuAnlage) {
                schritt(QStringLiteral("Buchungsjahre"));
                BuchungsjahreLesen();
            }
            schritt(QStringLiteral("Mandantenvorbild"));
            MandantVorbildVorgaben();
            if (!fOpt.Doppelte) {
                schritt(QStringLiteral("Sammelkonten und Belegarten"));
                SammelkontenPraefix();
                BelegartenAnpassen();
            }
            schritt(QStringLiteral("Gegen-UVA-Detail O/2"));
            GegenUVADetailO2(true);
        };
        const auto einrichten = [&] {
            if (fOpt.Doppelte) {
                if (fOpt.Vereinnahmt) {
                    schritt(QStringLiteral("Ist-Versteuerung"));
                    MwstVersionVereinnahmt();
                }
            } else {
                schritt(QStringLiteral("Einnahmen-Ausgaben-Mandant einrichten"));
                EinAusMandantEinrichten();
            }
        };
        const auto ende = [&] {
            schritt(QStringLiteral("Kontonummern zurücksetzen"));
            KontonummernZuruecksetzen();
            GegenUVADetailO2(false);
        };
        // Two ways through the run: the short one sets up an empty client, the long one also reads
        // the files.
        if (fOpt.MandantNeuAnlage) {
            // Without a journal the whole run is one transaction: a failure leaves the client as it was.
            standarddatenFenster();
            RunInTransaction([&] {
                anfang();
                einrichten();
                standardGliederungenSchritt(false);
                ende();
            });
        } else {
            // Up to the first import the steps share one transaction that a failure takes back;
            // the configured imports and the booking import commit their own, and after them
            // only the backup taken before the run brings the client back.
            // The window comes before the run's first transaction: closed without importing, it
            // finds nothing of the run written.
            schritt(QStringLiteral("RLG Kontenrahmen"));
            standarddatenFenster();
            RunInTransaction(anfang);
            stammdatenSchritte();
            RunInTransaction(einrichten);
            // From here on steps read the company in memory, for example its currencies and
            // accounts, so it has to show what the imports and the set-up stored.
            firmaNeuLesen();
            fAusserhalbGeschrieben = true;
            standardGliederungenSchritt(false);
            {
                // The invoices' postings leave the balances to the recomputation after the journal.
                SaldenDatenLoeschen = true;
                // Switched off again even when an invoice fails, so later postings keep the
                // balances up to date once more.
                const auto aus = qScopeGuard([] { SaldenDatenLoeschen = false; });
                RechnungenImportieren();
            }
            schritt(QStringLiteral("Buchungen"));
            // Errors in the journal do not stop the run; the balances are built from what was
            // posted.
            if (!JournalImportieren())
                fErg.Sauber = false;
            schritt(QStringLiteral("Salden neu berechnen"));
            SaldenNeuBerechnen();
            // With a test filter just one open item was imported, and corrections for whole
            // periods would not fit it.
            if (fFilterNummer.isEmpty()) {
                schritt(QStringLiteral("UVA-Korrekturen"));
                UVAKorrekturenBuchen();
            }
            // Brings the returns that UVAMonateUmbuchen walks through next, so it has to come
            // first.
            konfigurierterImport(QStringLiteral("UVA Monate"), 3911, QStringLiteral("UVAMonate.txt"));
            schritt(QStringLiteral("Verarbeiten"));
            UVAMonateUmbuchen();
            schritt(QStringLiteral("Kostenstellen"));
            PlatzhalterKostenstelleEntfernen();
            standardGliederungenSchritt(true);
            RunInTransaction([&] {
                schritt(QStringLiteral("Belegart AR"));
                // Waits until invoices and journal are in, since these name the document types by
                // their old names.
                ARdurchFAKErsetzen();
            });
            schritt(QStringLiteral("Automatische EB"));
            // Compares closing with opening balances and therefore needs them recomputed and the
            // VAT months rebooked.
            EBAutomWennIdentisch(true);
            schritt(QStringLiteral("UVA-Zahlungen prüfen"));
            // Looks for the rebookings made by UVAMonateUmbuchen; the cent lines are moved after
            // the payments have been matched.
            UVAZahlungenPruefen();
            UVAZahllastCENTnachLetztesBJ();
            RunInTransaction([&] {
                schritt(QStringLiteral("Mahnarten"));
                MahnartenHausbank();
                ende();
            });
            schritt(QStringLiteral("Gliederungen"));
            // Last, because the structures look accounts up by number and the final numbers are in
            // place after ende().
            GliederungenLesen();
        }
        firmaNeuLesen();
        // Erfolgreich says that the run reached its end, Sauber that nothing was left out on the
        // way. A run can be the first without the second.
        fErg.Erfolgreich = true;
    } catch (const Exception& e) {
        // The open transaction goes first, so re-reading the company yields the stored state and
        // the restore does not meet a running transaction.
        AbortAnyTransaction();
        firmaNeuLesen();
        fErg.Sauber = false;
        fErg.Protokoll << QStringLiteral("%1: %2").arg(QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")), e.Message());
        if (fAusserhalbGeschrieben) {
            // Asked for just when something was committed. Without a restore function, or if it
            // returns false, the message asks the user to restore the backup.
            const bool zurueck = wiederherstellen && wiederherstellen();
            fErg.Protokoll << (zurueck ? QStringLiteral("Der Mandant wird aus der Sicherung vor der EA-Übernahme zurückgesichert.")
                                       : QStringLiteral("Die Buchungen sind bereits importiert; der Mandant ist nur teilweise übernommen. "
                                                        "Bitte die Sicherung vor der EA-Übernahme zurücksichern."));
        } else {
            fErg.Protokoll << QStringLiteral("Die EA-Übernahme wurde abgebrochen; der Mandant ist unverändert.");
        }
        for (const QString& z : fErg.Protokoll.mid(fErg.Protokoll.size() - 2))
            ProtokollLogMeldung(z, ProtokollStufeHoeher);
    }
    return fErg;
}
