/*
 * Builds the electronic banking file of one payment run in one of four layouts: EDIFACT (V3),
 * Austrian V2, German DTAUS or Swiss DTA. ErstelleEBZwischendatei creates a TEBDatei, whose
 * Ausfuehren reads the run, checks the sender once, then checks and writes line after line and
 * ends with a closing record. The writers take their data from members, chiefly the recipient in
 * fE and the open items in fInfos, so the line check and the collection of open items must come
 * before them. Output goes to a temporary file, and the database changes made along the way sit in
 * one transaction, so an abort drops both. After the commit the file gets its real name and the
 * payment lists are printed through a hook.
 */
#include "app/banking/EBDatei.h"
#include "base/values/SysFormat.h"

#include "app/banking/BankingLesen.h"
#include "app/banking/EBListe.h"
#include "app/banking/FDatumAuswahl.h"
#include "app/banking/SepaMgr.h"
#include "app/banking/VZOptionenHlp.h"

#include "app/services/FSystemInfoD.h"
#include "datamodel/services/EBankingOrdner.h"
#include "app/services/QxrLibText.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlBank.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlVZOptionen.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/records/DMandantKlZahllauf.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QStringDecoder>

namespace EB {

// Hands out a reference to one function-local static, so assigning to the result installs the
// print routine for later calls. The function is empty until somebody assigns it, which is why
// Ausfuehren tests it before calling it with a list number.
std::function<void(int)>& ListeDrucken()
{
    static std::function<void(int)> hook;
    return hook;
}

// Adds one to the digits at the end of the number and keeps their width, so "AB009" becomes
// "AB010". A number without trailing digits gets "001" appended: "AB" becomes "AB001". The digits
// may grow while the whole stays within the format's length, as in V3 where "AB999" becomes
// "AB1000".
QString NaechsteBestandskontrollnummer(const QString& nummer, TFormat format)
{
    // The longest number each format takes: 8 characters for V2, 10 for DTAUS and 16 for V3 and
    // DTA.
    const int max = format == TFormat::V2 ? 8 : format == TFormat::DTAUS ? 10 : 16;
    qsizetype p = nummer.size();
    // In DTA the first five characters are the prefix even when they contain digits, so they are
    // not counted up. The other formats search backwards for the first character that is not a
    // digit.
    if (format == TFormat::DTA)
        p = std::min<qsizetype>(5, nummer.size());
    else
        while (p > 0 && nummer.at(p - 1).isDigit())
            --p;
    const QString prefix = nummer.left(p), ziffern = nummer.mid(p);
    bool ok = false;
    // The conversion fails for an empty rest, for one with other characters in it (possible in
    // DTA, where the cut is fixed) and for a value too large for 64 bits. In these cases counting
    // starts at "001".
    const qulonglong n = ziffern.toULongLong(&ok);
    QString neu = !ok || ziffern.isEmpty() ? QStringLiteral("001") : QString::number(n + 1).rightJustified(ziffern.size(), u'0');
    // When the grown number no longer fits, the digits wrap to zeros that fill the space left. In
    // V2 "ABC99999" would become "ABC100000" with 9 characters, so the result is "ABC00000".
    if (prefix.size() + neu.size() > max)
        neu = QString(max - prefix.size(), u'0');
    return prefix + neu;
}

namespace {

// Appended to the messages that end the run without a file. It brings its own line break, so the
// texts before it need none.
const QString kNicht = QStringLiteral("\r\nEs konnte keine EB-Zwischen-Datei erstellt werden.");

// An orderly abort: the message is shown and the file is dropped.
struct TAbbruch {
    QString text;
};
// TAbbruch is not derived from Exception, so handlers for Exception let it pass. It ends up in the
// last handlers of Ausfuehren, where the text is shown and the run is rolled back. Since the
// function does not return, callers need no else branch after it.
[[noreturn]] void abbruch(const QString& text) { throw TAbbruch {text}; }
// The collective orders (LIN groups) one EDIFACT file can number.
constexpr size_t kMaxSammelauftraege = 9999;

// A message without consequences: the caller goes on after the user has confirmed it. Whatever
// must stop the run goes through abbruch instead.
void info(const QString& t) { UiServices().MessageDlg(t, mtInformation, MsgBtn(mbOK), 0); }
void warnung(const QString& t) { UiServices().MessageDlg(t, mtWarning, MsgBtn(mbOK), 0); }

// Cuts first and pads afterwards, so the result has exactly n characters whatever the input:
// links("AB", 4) gives "AB" and two blanks. The record lengths checked in schreibe rest on this.
QString links(const QString& s, int n) { return s.left(n).leftJustified(n, u' '); }
// Pads on the left, but an overlong text keeps its beginning and not its end: rechts("12345", 3)
// gives "123".
QString rechts(const QString& s, int n) { return s.left(n).rightJustified(n, u' '); }
QString leer(int n) { return QString(n, u' '); }
QString nullen(int n) { return QString(n, u'0'); }
// In the record writers this stands inside links or rechts, so the field width is measured on the
// text after the replacement and not before it.
QString U(const QString& s) { return UmlauteErsetzen(s); }

// A number in a digit field; a value that does not fit its field is refused, never cut.
QString ziffern(qint64 v, int n)
{
    // For example ziffern(42, 5) gives "00042", while 123456 in five digits or a negative value
    // throws. Inside a step of Ausfuehren that exception becomes the step's own message.
    const QString s = QString::number(v < 0 ? -v : v);
    if (v < 0 || s.size() > n)
        throw Exception(QStringLiteral("Der Wert %1 passt nicht in ein Feld mit %2 Stellen.").arg(v).arg(n));
    return s.rightJustified(n, u'0');
}
// Text that is no number, the empty one included, yields 0, so ziffern(zahl(s), 5) then writes
// "00000".
qint64 zahl(const QString& s) { return s.toLongLong(); }
// Raw() carries four decimals, hence the division by 100: 12.34 has the raw value 123400 and gives
// 1234. Rounding to cents comes first, so the integer division cuts nothing off.
qint64 cent(Currency c) { return AufCent(c).Raw() / 100; }

// An amount with a decimal comma and no thousands separator.
QString komma(Currency c)
{
    // The sign is split off before dividing, because the quotient of a small negative amount is 0
    // and would lose it. Minus five cents gives ct = -5 and a = 5, and the result is "-0,05".
    const qint64 ct = cent(c), a = ct < 0 ? -ct : ct;
    return (ct < 0 ? QStringLiteral("-") : QString()) + QString::number(a / 100) + u',' + QString::number(a % 100).rightJustified(2, u'0');
}
// An amount as "#,##0.00" with thousands point and decimal comma.
QString betragText(Currency c)
{
    const qint64 ct = cent(c), a = ct < 0 ? -ct : ct;
    QString ganz = QString::number(a / 100);
    // Points are inserted from the right, so the positions still to come stay valid. For
    // 1234567.89 the loop inserts at 4 and then at 1, which makes "1.234.567,89".
    for (qsizetype i = ganz.size() - 3; i > 0; i -= 3)
        ganz.insert(i, u'.');
    return (ct < 0 ? QStringLiteral("-") : QString()) + ganz + u',' + QString::number(a % 100).rightJustified(2, u'0');
}
// The pattern decides the width of the field: "yyMMdd" fills six characters and "yyyyMMdd" eight.
// Changing a pattern therefore changes the length of the record it is used in.
QString datum(TDateTime d, const char* format) { return d.ToDate().toString(QString::fromLatin1(format)); }

// An unreadable currency gives an empty text. zeilePruefen uses this to tell that a line has no
// settlement currency of its own.
QString waehrungCode(int32_t id)
{
    TBaseWaehrung w;
    return LiesID(w, id) ? w.LBezeichnung().trimmed() : QString();
}

// A nation that cannot be read leaves the texts empty and euLimit at zero. A limit of zero means
// that no EU transfer goes to that country, as the tests for a value above Currency() show.
struct TNation {
    QString iso, routing, waehrung;
    Currency euLimit;
};
TNation nation(int32_t id)
{
    TNation r;
    TBaseNation n;
    if (LiesID(n, id)) {
        r.iso = n.LISO_Code().trimmed();
        r.routing = n.LRouting_Type().trimmed();
        r.waehrung = waehrungCode(n.fWaehrung_ID);
        r.euLimit = n.fMax_Euro_Betrag;
    }
    return r;
}

// The option whose settings the open-item texts follow: the house bank's, else the first.
std::unique_ptr<TBaseVZOptionen> textOption(TZahlungsverkehr& zv)
{
    // The result is null when neither the house bank's option nor a first one can be read. Callers
    // then treat the settings as switched off, so the pointer has to be tested before each use.
    auto o = std::make_unique<TBaseVZOptionen>();
    THausbank* hb = zv.LHausbank();
    if (hb && LiesID(*o, hb->fUeb_VZ_Optionen_ID))
        return o;
    o->GetPB()->SetStatusFilter({4, 9});
    o->GetPB()->First();
    return o->GetPB()->status() == 0 ? std::move(o) : nullptr;
}

// Accepts a null account and returns false for it. The value -1 stands for an account without a
// type and is ruled out before the type's number is read.
bool istVendor(TKonto* k) { return k && k->fKontoart_ID != -1 && k->LKontoart_Nr() == kaLieferantenkonto; }

} // namespace

// An empty result means that the item was counted, a text means that it was refused and the
// counter left as it was. The test comes before the increment, so the maximum itself can still be
// reached and the next item after it is turned down.
QString Mitzaehlen(int& anzahl, TZaehlung was)
{
    const bool jeAuftrag = was == TZaehlung::EinzelauftraegeJeSammelauftrag;
    if (anzahl >= (jeAuftrag ? kMaxEinzelauftraege : kMaxUmsaetze))
        return (jeAuftrag ? QStringLiteral("Die maximale Anzahl der Einzel-Aufträge pro Sammel-Auftrag wurde überschritten!")
                          : QStringLiteral("Die maximale Anzahl der Umsätze wurde überschritten!"))
               + kNicht;
    ++anzahl;
    return {};
}

// Counts from the cursor's present record up to the first record of another run, so the cursor
// must already stand on the run's first line. A cursor without a record gives 0.
int ZaehleZeilen(TZahlungsverkehrZeile& cursor)
{
    if (cursor.GetPB()->status() != 0)
        return 0;
    // Position and run are noted before the first Next, since the fields change with the record.
    // Going back to the position at the end lets the caller start its own loop with the same
    // cursor.
    const int32_t position = cursor.GetPB()->GetPosition();
    const int32_t lauf = cursor.fZahlungsverkehr_ID;
    int n = 0;
    for (; cursor.GetPB()->status() == 0 && cursor.fZahlungsverkehr_ID == lauf; cursor.GetPB()->Next())
        ++n;
    cursor.GetPB()->GetDirect(position);
    return n;
}

// Turns the details of a payment line into the texts, dates and amounts that the writers print.
// Besides the list it returns the number of text lines in zeilen. The debit key is set only for
// collections, from the first detail that can be read; otherwise the variable behind the pointer
// keeps its value.
std::vector<TOPInfo> SammleOPInfos(TZahlungsverkehrZeile& zeile, TFormat format, TArt art, bool einzug, int& zeilen,
                                   QString* lastschriftSchluessel)
{
    std::vector<TOPInfo> r;
    int infoZeilenMax = MaxOPInfos, packen = 0;
    std::vector<int32_t> ids;
    // The IDs are gathered first and each detail is later read into a record of its own. The loop
    // below therefore does not depend on where the line's detail cursor stands.
    for (TZahlungsZeileDetail* d = zeile.LZahlungsZeileDetails_ID(); d && d->GetPB()->status() == 0; d->GetPB()->Next())
        ids.push_back(d->fID);
    // Up to 13 open items get a text line each in DTAUS. With more, several numbers are packed
    // into lines of 27 characters, again 13 lines at most. dtausUmsatz makes the same distinction
    // with its test for fewer than 14 details, so the two must be changed together.
    if (format == TFormat::DTAUS && ids.size() > 13) {
        infoZeilenMax = 13;
        packen = 27;
    }
    TZahlungsverkehr* zv = zeile.LZahlungsverkehr();
    std::unique_ptr<TBaseVZOptionen> opt = zv ? textOption(*zv) : nullptr;
    const bool mitSkontotext = opt && bool(opt->fmitSkontotext);
    // Movements of vendors and of collections are shown with the opposite sign. The same rule
    // stands in listenZeile, so the file and the payment list agree.
    const bool negieren = einzug || istVendor(zeile.LKonto());
    const int32_t wehID = zeile.fWaehrung_ID;
    const QString weh = waehrungCode(wehID);
    // Domestic V2 and DTAUS keep umlauts in the numbers of open items. In the other cases they are
    // replaced before the text is masked.
    const bool umlauteLassen = (format == TFormat::V2 || format == TFormat::DTAUS) && art != TArt::Ausland;
    int zeile_ = 1, pos = 0;
    bool ersterDetail = true, letzterAGH = false;
    for (int32_t id : ids) {
        TZahlungsZeileDetail d;
        if (!LiesID(d, id))
            continue;
        TOPHeader op;
        LiesID(op, d.fOP_Header_ID);
        // Holds the value of the detail read last, because the test after the loop asks about that
        // one.
        letzterAGH = d.fGKKOrigZVZD_ID != 0;
        // Option 8 names the open item by the booking text of the journal line it came from.
        QString buchungstext;
        bool mitBuchungstext = false;
        if (opt && opt->fCode == 8) {
            TOPBewegung* e = op.LEntstehung();
            TBaseKontoBewegung kb;
            TBaseJournalZeile jz;
            // The chain leads from the item's originating movement to its account posting and on
            // to the journal line. If a link is missing, the flag stays false and the item is
            // named by its number as usual.
            if (e && e->GetPB()->status() == 0 && LiesID(kb, e->fKontoBew_ID) && LiesID(jz, kb.fJouZeile_ID)) {
                mitBuchungstext = true;
                buchungstext = jz.LBuchungstext();
                // Line breaks become blanks because the text has to stay within one line of the
                // statement. After that it is limited to 57 characters, the width edifactFTX also
                // starts from.
                buchungstext.replace(u'\r', u' ').replace(u'\n', u' ');
                buchungstext = EdifactMaskieren(UmlauteErsetzen(buchungstext)).left(57);
            }
        }
        QString text;
        if (mitBuchungstext)
            text = buchungstext;
        else {
            text = op.LOP_Nummer().trimmed();
            if (!umlauteLassen)
                text = UmlauteErsetzen(text);
            if (letzterAGH)
                text = QStringLiteral("AGH ") + text;
            text = EdifactMaskieren(text);
        }
        if (packen) {
            // Counts the characters of the current packed line, with one more for the separator
            // that KommaAnhaengen needs. With numbers of 8 characters pos reaches 8, 17 and 26,
            // and the fourth would make 35, so it opens the next line with pos = 8. Three such
            // numbers share a line.
            pos += int(text.size());
            if (pos > packen) {
                ++zeile_;
                pos = int(text.size());
            }
            pos += 1;
        }
        // The key of a debit follows the payment type of the first readable item, and a missing
        // type (-1) counts as 0. It is set before the loop can be left, so a full text does not
        // suppress it.
        if (ersterDetail && einzug && lastschriftSchluessel)
            *lastschriftSchluessel = LastschriftSchluessel(op.fKU_Zahlart_ID == -1 ? 0 : int(op.LKU_Zahlart_Nr()), true);
        ersterDetail = false;
        // Once the packed lines are full, the remaining items are left out of the text. The amount
        // of the transfer does not depend on this list.
        if (zeile_ > infoZeilenMax)
            break;
        // Too many items are an error and not a reason to shorten. The exception is raised outside
        // the steps of Ausfuehren, so it reaches the caller of the whole run after the rollback.
        if (int(r.size()) >= MaxOPInfos)
            throw Exception(QStringLiteral("Die Zeile hat mehr als %1 offene Posten.").arg(MaxOPInfos));
        TOPInfo e;
        e.Nummer = text;
        // A booking text of blanks does not count as one. Items named by a booking text carry no
        // date, as the next line shows.
        e.useBuchungstext = mitBuchungstext && !text.trimmed().isEmpty();
        e.Datum = mitBuchungstext ? QString() : datum(op.LOP_Datum(), "dd.MM.yyyy");
        TOPBewegung mv;
        // If the payment movement cannot be read, the item is listed with an amount of zero.
        Currency b = LiesID(mv, d.fOP_Bewegung_ID) ? mv.CurrencyFromWEH(wehID) : Currency();
        e.Betrag = betragText(negieren ? -b : b);
        e.Waehrung = weh;
        TOPBewegung sk;
        // The discount appears either as an amount, "-SK 12,50", or as the bare word "- Skonto",
        // depending on the text option.
        if (d.fOP_Bew_Skonto_ID && LiesID(sk, d.fOP_Bew_Skonto_ID)) {
            const Currency s = sk.CurrencyFromWEH(wehID);
            e.Skonto = mitSkontotext ? QStringLiteral("-SK ") + betragText(negieren ? -s : s) : QStringLiteral("- Skonto");
        }
        // Shortens the number so that the line stays within 70 characters, 4 of them kept for
        // separators. With "EUR" (3), "- Skonto" (8) and "1.234,56" (8) there remain 70 - 19 - 4 =
        // 47. The lower bound of 0 matters because QString::left returns the whole text for a
        // negative length. Texts that begin with "@@" stay uncut.
        if (!e.Nummer.startsWith(QStringLiteral("@@")))
            e.Nummer = e.Nummer.left(std::max(0, 70 - int(e.Waehrung.size() + e.Skonto.size() + e.Betrag.size()) - 4));
        // For packed texts this is the line, counted from 1, into which dtausUmsatz sorts the
        // number. Otherwise it is simply 1.
        e.Index = packen ? zeile_ : 1;
        r.push_back(e);
    }
    // The contractor-liability line keeps one more text for its own statement.
    TKonto* konto = zeile.LKonto();
    // The extra entry is added only when the last detail read carries the reference and the
    // account belongs to the vendor entered for this in the company record. It is an empty TOPInfo
    // at the end of the list.
    if (letzterAGH && firmenStamm && konto && firmenStamm->fGKKLieferant_ID != 0 && konto->fLieferant_Adresse_ID == firmenStamm->fGKKLieferant_ID)
        r.push_back(TOPInfo {});
    // With packing, the index of the last item is also the number of lines. Without it, an item
    // and a line are the same thing.
    zeilen = packen && !r.empty() ? r.back().Index : int(r.size());
    return r;
}

namespace {

// The recipient side of one line, filled by the line checks.
struct TEmpfaenger {
    // Decides how the bank connection is read: account number, IBAN or bank code. The checks in
    // zeilePruefen and the form of the FII segment depend on it.
    int eingabe = beKontonummer;
    // These values are already normalised when the writers see them. For foreign IBAN lines in V3
    // and V2, routing and bankISO both hold "IB" instead of a country, so bankISO must not be used
    // there to compare nations.
    QString konto, blz, bic, bankName1, bankName2, bankStrasse, bankOrt, bankISO, bankWaehrung, routing;
    Currency euLimit;
    QString name1, name2, name3, name, strasse, nationISO, plz, ort, anschrift, firmenOrt;
    // The partner's number for this company in several shapes: as entered, only if it is numeric
    // and has at most 12 digits, and combined with the account number for fields of 27 and 24
    // characters.
    QString eigeneNr, eigeneNrNum, eigene27, eigene24, ktonr;
    // spesen is the stored number plus one, with 1 as the default. V2 writes it as a digit, while
    // V3 translates it into a code.
    int spesen = 1, df = dfStandard, titel = ztOhne, bgKz = bkOhne;
    QString zg[4], posNr, bgRf, waehrung, abrWaehrung, kundendaten;
    Currency betrag;
    bool umgerechnet = false;
};

// One object serves one run. Counters, sums and the number sequence start at their initial values
// and are not reset anywhere, so Ausfuehren may be called once per object.
class TEBDatei {
public:
    explicit TEBDatei(int32_t zvID) : fZvID(zvID) { }
    bool Ausfuehren();

private:
    void bicWarnung();
    bool absender();
    void zeilePruefen(TZahlungsverkehrZeile& z);
    // Writes a record of fixed length to fOut. It serves V2, DTAUS and DTA, while V3 collects its
    // segments with seg.
    void schreibe(const QString& satz, int laenge);
    QString bkNaechste();
    // the formats
    void v2Vorsatz();
    void v2Umsatz(TZahlungsverkehrZeile& z);
    void v2Summe();
    void dtausVorsatz();
    void dtausUmsatz(TZahlungsverkehrZeile& z);
    void dtausSumme();
    QString dtaKopf(const QString& typ, int seq);
    void dtaUmsatz(TZahlungsverkehrZeile& z);
    void dtaSumme();
    QString seg(const QString& s);
    // The EDIFACT writers return the number of segments they have added. Ausfuehren sums these in
    // fSegmente, and edifactEnde writes the total, so a new segment must also be counted.
    int edifactKopf();
    int edifactLIN(const std::vector<int32_t>& gruppe);
    int edifactSEQ(TZahlungsverkehrZeile& z);
    int edifactFTX(TZahlungsverkehrZeile& z);
    void edifactEnde();
    QString zahlungsreferenz(TZahlungsverkehrZeile& z);
    // The company lives in another country than its house bank.
    bool agNationAnders() const { return fAgISO != fAgBankISO; }

    int32_t fZvID;
    std::unique_ptr<TZahlungsverkehr> fZV;
    // Borrowed from fZV and not released here, so fZV has to outlive it. It can be null until
    // Ausfuehren has made sure of a file name, which only a run with a house bank gets.
    THausbank* fHB = nullptr;
    TFormat fFormat = TFormat::V3;
    TArt fArt = TArt::Inland;
    bool fEinzug = false;
    // fDatei is the final name and fTemp the same path with ".tmp", under which the file is
    // written until it is complete.
    QString fDatei, fTemp;
    QFile fOut;
    // The whole V3 message grows here and is written to fOut in one go at the end.
    QByteArray fEdifact;
    // sender
    QString fAgName1, fAgName2, fAgName3, fAgName, fAgStrasse, fAgOrt, fAgOrtStrasse, fAgISO, fKontakt, fTelefon, fDVR;
    int fOENB = 0;
    QString fAgBankName, fAgBankISO, fAgBlz, fAgKonto, fAbrWaehrung, fSpesenKonto, fSpesenWaehrung, fSender, fEmpfaenger;
    // current line
    TEmpfaenger fE;
    // fKtonr is set before a line is checked, so that messages can name the account even if the
    // check fails early.
    QString fKtonr, fLsSchluessel;
    std::vector<TOPInfo> fInfos;
    int fInfoZeilen = 0, fDetails = 0;
    // counters and sums
    int fZeilen = 0, fUmsatzNr = 0, fLIN = 0, fSEQ = 0, fSegmente = 0, fInGruppe = 0, fSatzNr = 0;
    int fInfosGesamt = 0, fInfoZeilenGesamt = 0;
    Currency fSumme, fLimitEinzel, fLimitSumme;
    // Control sums over sort codes and account numbers, kept for domestic runs of the record
    // formats.
    qint64 fBlzSumme = 0, fKontoSumme = 0;
    TDateTime fAusfuehrung, fErstellt;
    bool fDringend = false;
    QString fInterchange, fNachrichtenNr, fBkErste, fBkAktuell, fLastWaehrung;
    // Set when a file is repeated: the next call of bkNaechste then returns the stored number
    // instead of the one after it.
    bool fBkWiederholen = false;
    QString fOffenerSatz; // the last V2 foreign record, waiting for the code of what follows
    // the data of the payment list and the accompanying note
    TEBListen fListen;
    // Total and size of the current collective order. edifactLIN sets them and listenZeile copies
    // them into the list entries.
    Currency fLINBetrag;
    int fLINUmsaetze = 0;
    void listenZeile(TZahlungsverkehrZeile& z);
    void listenKopf();
};

void TEBDatei::schreibe(const QString& satz, int laenge)
{
    // Every record has its layout's length; anything else is a fault of the writer.
    if (satz.size() != laenge)
        throw Exception(QStringLiteral("Satzlänge %1 statt %2").arg(satz.size()).arg(laenge));
    SchreibeSatz(fOut, satz, fFormat, fArt);
}

// Supplies the control number for a file or, in V3, for a collective order. A new file that starts
// from "AB005" gets "AB006". A repeated one first gets "AB005" itself and counts on from there.
// fBkErste keeps the first number given out, and both ends of the range are stored with the run.
QString TEBDatei::bkNaechste()
{
    if (fBkWiederholen)
        fBkWiederholen = false;
    else
        fBkAktuell = NaechsteBestandskontrollnummer(fBkAktuell, fFormat);
    if (fBkErste.isEmpty())
        fBkErste = fBkAktuell;
    return fBkAktuell;
}

// Goes through the lines once and gathers those with an IBAN whose bank has no BIC, so the user
// gets one message instead of one per line. It does not stop the run.
void TEBDatei::bicWarnung()
{
    QStringList fehlt;
    for (TZahlungsverkehrZeile* z = fZV->LZahlungsverkehrZeilen_Sortiert(); z && z->GetPB()->status() == 0; z->GetPB()->Next()) {
        TAdresseBank* ab = z->LAdresse_Bank();
        TBaseBank b;
        if (ab && LiesID(b, ab->fBank_ID) && ab->fBankkontoeingabeart_ID != -1 && ab->LBankkontoeingabeart_Nr() == beIBAN
            && b.LSwiftcode().trimmed().isEmpty()) {
            TKonto* k = z->LKonto();
            fehlt << (k ? k->IdText() : QString()) + QStringLiteral(": ") + ab->IdText();
        }
    }
    if (!fehlt.isEmpty())
        UiServices().MessageDlg(
            QStringLiteral("ACHTUNG! Bei folgenden Lieferanten fehlt der BIC zur IBAN!\r\n\r\nFür spesenbegünstigte EU-Überweisung ist dieser "
                           "notwendig. Die Überweisung ist u.U. trotdem möglich.\r\nUm Kosten zu vermeiden, tragen sie bitte den BIC im "
                           "Bank-Datensatz ein!\r\n\r\n")
                + fehlt.join(QStringLiteral("\r\n")),
            mtWarning, MsgBtn(mbOK), 0);
}

// Fills the sender fields from company and house bank and checks them for the chosen format. fHB,
// fFormat and fArt must be set beforehand. It returns false only for foreign transfers in DTAUS;
// other faults leave through abbruch.
bool TEBDatei::absender()
{
    // Without a company record the fields stay empty, and the check of the sender's name further
    // down ends the run.
    TFirma* f = firmenStamm;
    if (f) {
        fAgName1 = f->LName_1().trimmed().left(35);
        fAgName2 = f->LName_2().trimmed().left(35);
        fAgName3 = f->LName_3().trimmed().left(35);
        fAgStrasse = f->LStrasse().trimmed();
        TBaseNation n;
        // The ISO code of the linked nation goes first. The nation code typed into the company
        // record serves only if that nation cannot be read.
        fAgISO = LiesID(n, f->fNation_ID) ? n.LISO_Code().trimmed() : f->LNation_Code().trimmed();
        fAgOrt = TeileVerbinden35(f->LNation_Code().trimmed(), f->LPlz().trimmed(), f->LOrt().trimmed());
        fTelefon = f->LTelefon().trimmed();
        fDVR = f->LDVR_Nummer().trimmed();
        bool ok = false;
        fOENB = f->LOENB_Identnummer().trimmed().toInt(&ok);
        if (!ok)
            fOENB = 0;
        fKontakt = f->LEB_Sachbearbeiter().trimmed();
    }
    fAgName = TeileAnhaengen35(fAgName1, fAgName2, fAgName3);
    const QString erstesWort = fAgStrasse.section(u' ', 0, 0);
    fAgOrtStrasse = fAgOrt;
    // The street is added only if at least its first word fits behind the town within 35
    // characters. A town of 20 characters and "Hauptstraße" with 11 give 20 + 2 + 11 = 33, so the
    // street is appended and cut at 35. With a town of 24 the sum is 37 and the town stands alone.
    if (!fAgStrasse.isEmpty() && fAgOrt.size() + 2 + erstesWort.size() <= 35)
        fAgOrtStrasse = (fAgOrt + QStringLiteral(", ") + fAgStrasse).left(35);
    // Without a contact person the company's first name line takes the place, so the contact
    // fields are not left empty.
    if (fKontakt.isEmpty())
        fKontakt = fAgName1;
    TBaseBank bank;
    LiesID(bank, fHB->fBank_ID);
    fAgBankName = TeileAnhaengen35(bank.LBezeichnung_1().trimmed(), bank.LBezeichnung_2().trimmed(), QString());
    fAgBankISO = nation(fHB->fNation_ID).iso;
    // The entered values are kept beside the cleaned ones, because the cleaned value of a bad
    // entry is just the marker Ungueltig. The messages below quote what the user typed.
    const QString blzRoh = bank.LBlz().trimmed(), kontoRoh = fHB->LBankkonto().trimmed();
    fAgBlz = BankleitzahlBereinigen(blzRoh, fAgBankISO);
    fAgKonto = KontonummerBereinigen(kontoRoh, fAgBankISO);
    // The currency of the bank account decides, and if none is entered the company's domestic
    // currency does.
    fAbrWaehrung = fHB->fKonto_Waehrung_ID ? waehrungCode(fHB->fKonto_Waehrung_ID)
                                           : (f ? waehrungCode(f->LWaehrung_Inland_ID()) : QString());
    fSpesenKonto = KontonummerBereinigen(fHB->LSpesen_Konto().trimmed(), fAgBankISO);
    fSpesenWaehrung = fAbrWaehrung;
    // A separate charges currency counts only together with a charges account. Without one,
    // charges run in the settlement currency.
    if (!fSpesenKonto.isEmpty() && fHB->fSpesen_Waehrung_ID)
        fSpesenWaehrung = waehrungCode(fHB->fSpesen_Waehrung_ID);
    fSender = fHB->LEB_Sender_ID().trimmed();
    fEmpfaenger = fHB->LEB_Empfaenger_ID().trimmed();
    const bool ausland = fArt == TArt::Ausland;

    // This case ends with a notice and false. Ausfuehren then leaves without a file and its guard
    // restores the status of the run.
    if (fFormat == TFormat::DTAUS && ausland) {
        info(QStringLiteral("Der Auslandszahlungsverkehr für Deutschland ist in der Datenträgerversion 2 nicht imlementiert!") + kNicht);
        return false;
    }
    // Missing values are asked for before invalid ones, here and for the account number, so that
    // an empty entry gets the more fitting message.
    if (blzRoh.isEmpty())
        abbruch(QStringLiteral("Die Bankleitzahl der Auftrag-Geber-Bank fehlt!") + kNicht);
    if (fAgBlz == Ungueltig)
        abbruch(QStringLiteral("Die Auftrag-Geber-Bankleitzahl \"%1\" ist ungültig!").arg(blzRoh) + kNicht);
    if (kontoRoh.isEmpty())
        abbruch(QStringLiteral("Die Auftrag-Geber-Konto-Nummer fehlt!") + kNicht);
    if (fAgKonto == Ungueltig)
        abbruch(QStringLiteral("Die Auftrag-Geber-Konto-Nummer \"%1\" ist ungültig!").arg(kontoRoh) + kNicht);
    if (fAgName1.isEmpty())
        abbruch(QStringLiteral("Der Auftrag-Geber-Name fehlt!") + kNicht);
    // DTA is excluded because its records contain no charges account.
    if (ausland && fFormat != TFormat::DTA && fSpesenKonto == Ungueltig)
        abbruch(QStringLiteral("Die Spesen-Konto-Nummer \"%1\" ist ungültig!").arg(fHB->LSpesen_Konto().trimmed()) + kNicht);
    if (!IstWaehrungsCode(fAbrWaehrung))
        abbruch(QStringLiteral("Die Abrechnungs-Währung \"%1\" ist ungültig!").arg(fAbrWaehrung) + kNicht);
    if (ausland && !IstWaehrungsCode(fSpesenWaehrung))
        abbruch(QStringLiteral("Die Spesen-Währung \"%1\" ist ungültig!").arg(fSpesenWaehrung) + kNicht);
    const QString senderFehlt = QStringLiteral("V3/CH: Die Datenträger-Senderkennung in der Hausbank fehlt!") + kNicht;
    switch (fFormat) {
    case TFormat::V3:
        if (fSender.isEmpty())
            abbruch(senderFehlt);
        if (fEmpfaenger.isEmpty())
            abbruch(QStringLiteral("V3: Die Datenträger-Empfängerkennung in der Hausbank fehlt!") + kNicht);
        break;
    case TFormat::V2:
        if (ausland) {
            const QString nw = nation(fHB->fNation_ID).waehrung;
            // For V2 abroad the charges currency has to be that of the house bank's nation. A
            // different one is replaced by it after a warning, and the run goes on.
            if (fSpesenWaehrung != nw) {
                warnung(QStringLiteral("Die Spesen-Währung \"%1\" ist ungültig!\r\nEs wurde \"ATS\" angenommen.").arg(fSpesenWaehrung));
                fSpesenWaehrung = nw;
            }
        }
        break;
    case TFormat::DTA:
        if (fSender.isEmpty())
            abbruch(senderFehlt);
        // Replacing the umlauts and comparing shows whether there were any. The identification is
        // refused rather than changed silently.
        if (UmlauteErsetzen(fSender) != fSender)
            abbruch(QStringLiteral("CH: Die Datenträger-Senderkennung darf keine Umlaute enthalten!") + kNicht);
        break;
    case TFormat::DTAUS:
        break;
    }
    return true;
}

// Reads the recipient of one line, checks it for the chosen format and translates the entries into
// the form the writers expect. It works on a local copy that becomes fE only at the end, so after
// a failed check fE still holds the previous line. absender must have run, since its settlement
// currency is used here.
void TEBDatei::zeilePruefen(TZahlungsverkehrZeile& z)
{
    TEmpfaenger e;
    // The value -1 means that nothing was chosen and leads to the default, here and in the three
    // similar cases below. The linked record is read only if there is one.
    e.spesen = z.fSpesen_Zu_Lasten_ID == -1 ? 1 : int(z.LSpesen_Zu_Lasten_Nr()) + 1;
    e.df = z.fDf_Auslandsueberw_ID == -1 ? dfStandard : int(z.LDf_Auslandsueberw_Nr());
    e.titel = z.fZahlungs_Titel_ID == -1 ? ztOhne : int(z.LZahlungs_Titel_Nr());
    for (int i = 0; i < 4; ++i)
        e.zg[i] = (i == 0 ? z.LSonstiger_ZG_1() : i == 1 ? z.LSonstiger_ZG_2() : i == 2 ? z.LSonstiger_ZG_3() : z.LSonstiger_ZG_4()).trimmed();
    // Travel is passed on as "other" with a reason text of its own. The remaining reason texts are
    // cleared so that older entries do not go out with it.
    if (e.titel == ztReiseverkehr) {
        e.titel = ztSonstiges;
        e.zg[0] = QStringLiteral("Reiseverkehr");
        e.zg[1].clear();
        e.zg[2].clear();
        e.zg[3].clear();
    }
    e.posNr = z.LUmsatz_Pos_Nr().trimmed();
    // V2 has a field of exactly four digits: "12" becomes "0012", a text that is not numeric
    // becomes "0000", and more than four digits raise an exception in ziffern.
    if (fFormat == TFormat::V2)
        e.posNr = NurZiffern(e.posNr) ? ziffern(zahl(e.posNr), 4) : QStringLiteral("0000");
    e.bgKz = z.fBankgeschaeft_Kz_ID == -1 ? bkOhne : int(z.LBankgeschaeft_Kz_Nr());
    e.bgRf = z.LBankgeschaeft_Rf().trimmed();
    e.kundendaten = z.LKundendaten().trimmed();
    e.waehrung = waehrungCode(z.fWaehrung_ID);
    e.abrWaehrung = fAbrWaehrung;
    // Only a house bank with several currencies lets the line choose the settlement currency. If
    // the line names none, V3 settles in the transfer currency and the other formats in the
    // currency of the house bank.
    if (bool(fHB->fMehrwaehrungsfaehig)) {
        const QString a = waehrungCode(z.fAbrechnungsWEH_ID);
        e.abrWaehrung = !a.isEmpty() ? a : fFormat == TFormat::V3 ? e.waehrung : fAbrWaehrung;
    }
    // Amounts to be transferred are stored as negative sums. Turning the sign gives the positive
    // amount that the digit fields require.
    e.betrag = AufCent(-z.LSummeBetrag());

    // The bank connection: the line's own, else the partner's default one.
    TKonto* konto = z.LKonto();
    // A line that never had a connection has no frozen one either.
    TAdresseBank* ab = z.fAdresse_Bank_ID != 0 || !z.LAB_Bankkonto().trimmed().isEmpty() ? z.LAdresse_Bank() : nullptr;
    // Owns the default connection for as long as ab points to it, which is until the end of the
    // method.
    std::unique_ptr<TAdresseBank> standard;
    if (!ab && konto) {
        int32_t abID = 0;
        if (istVendor(konto)) {
            TBaseLieferant l;
            l.GetPB()->SetStatusFilter({4, 9});
            // The vendor or customer is looked up by its address: the one kept for this role, or
            // the general address of the account if that one is not set.
            l.SetKeyAdresseID(konto->fLieferant_Adresse_ID ? konto->fLieferant_Adresse_ID : konto->fAdresse_ID);
            l.GetPB()->Curr();
            abID = l.GetPB()->status() == 0 ? l.fAdresse_Bank_ID : 0;
        } else {
            TBaseKunde k;
            k.GetPB()->SetStatusFilter({4, 9});
            k.SetKeyAdresseID(konto->fKunde_Adresse_ID ? konto->fKunde_Adresse_ID : konto->fAdresse_ID);
            k.GetPB()->Curr();
            abID = k.GetPB()->status() == 0 ? k.fAdresse_Bank_ID : 0;
        }
        standard = std::make_unique<TAdresseBank>();
        if (abID && LiesID(*standard, abID)) {
            // The default connection is also stored in the line, so that the bank data can be
            // frozen for it after writing. This happens inside the transaction of Ausfuehren, and
            // an abort takes it back.
            z.fAdresse_Bank_ID = abID;
            z.GetPB()->Update();
            ab = standard.get();
        }
    }
    if (!ab)
        throw Exception(QStringLiteral("Bankverbindug fehlt bei ") + (konto ? konto->IdText() : QString::number(z.fID)) + u'!');
    e.eingabe = ab->fBankkontoeingabeart_ID == -1 ? beKontonummer : int(ab->LBankkontoeingabeart_Nr());
    TBaseBank bank;
    LiesID(bank, ab->fBank_ID);
    e.bic = SwiftBereinigen(bank.LSwiftcode());
    // The nation of the bank goes first, that of the bank connection serves as a substitute. The
    // comparison of nations further down uses the same rule.
    const TNation bn = nation(bank.fNation_ID ? bank.fNation_ID : ab->fNation_ID);
    e.routing = bn.routing;
    e.bankISO = bn.iso;
    e.bankWaehrung = bn.waehrung;
    e.euLimit = bn.euLimit;
    e.blz = bank.LBlz().trimmed();
    e.konto = ab->LBankkonto().trimmed();
    e.bankName1 = bank.LBezeichnung_1().trimmed();
    e.bankName2 = bank.LBezeichnung_2().trimmed();
    e.bankStrasse = bank.LStrasse().trimmed();
    e.bankOrt = TeileVerbinden35(bank.LNation_Code().trimmed(), bank.LPlz().trimmed(), bank.LOrt().trimmed());

    // The recipient: the vendor of a payment, else the customer.
    TAdresse adr;
    // The general address of the account is preferred. Only if it is missing does the address of
    // the vendor or customer role count.
    if (konto)
        LiesID(adr, konto->fAdresse_ID ? konto->fAdresse_ID : istVendor(konto) ? konto->fLieferant_Adresse_ID : konto->fKunde_Adresse_ID);
    e.name1 = adr.LFirmenname_1().trimmed();
    e.name2 = adr.LFirmenname_2().trimmed();
    e.name3 = adr.LFirmenname_3().trimmed();
    e.strasse = adr.LStrasse().trimmed();
    e.nationISO = nation(adr.fNation_ID).iso;
    e.plz = adr.LPlz().trimmed();
    e.ort = adr.LOrt().trimmed();
    e.anschrift = adr.FirmenAnschrift().trimmed();
    e.firmenOrt = adr.FirmenOrt().trimmed();
    // For a payment to a vendor this is the customer number the vendor has given the company. For
    // customers, and for collections, it is the supplier number from the customer record.
    if (!fEinzug && istVendor(konto)) {
        TBaseLieferant l;
        l.GetPB()->SetStatusFilter({4, 9});
        l.SetKeyAdresseID(konto->fLieferant_Adresse_ID ? konto->fLieferant_Adresse_ID : konto->fAdresse_ID);
        l.GetPB()->Curr();
        e.eigeneNr = l.GetPB()->status() == 0 ? l.LEig_Kundennummer().trimmed() : QString();
    } else if (konto) {
        TBaseKunde k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyAdresseID(konto->fKunde_Adresse_ID ? konto->fKunde_Adresse_ID : konto->fAdresse_ID);
        k.GetPB()->Curr();
        e.eigeneNr = k.GetPB()->status() == 0 ? k.LEig_Lieferanten_Nr().trimmed() : QString();
    }
    e.ktonr = konto ? konto->LKtonr().trimmed() : QString();
    fKtonr = e.ktonr;
    // The limit of 12 digits is the width of the numeric field in the V2 record, so a longer
    // number is left out instead of being cut to a wrong one.
    e.eigeneNrNum = NurZiffern(e.eigeneNr) && e.eigeneNr.size() <= 12 ? e.eigeneNr : QString();
    // Puts the own number on the left and the account number on the right of a field. With "4711",
    // "30001" and n = 27 there are 18 blanks between them. If the two do not fit with at least one
    // blank, the own number stands alone, cut to n.
    auto zusammen = [&](const QString& a, int n) {
        return a.size() + e.ktonr.size() < n ? a + QString(n - a.size() - e.ktonr.size(), u' ') + e.ktonr : a.left(n);
    };
    e.eigene27 = zusammen(e.eigeneNr, 27);
    e.eigene24 = zusammen(UmlauteErsetzen(e.eigeneNr), 24);
    e.name = TeileAnhaengen35(e.name1, e.name2, e.name3);

    const QString kn = QStringLiteral("\"%1\": ").arg(fKtonr);
    const bool ausland = fArt == TArt::Ausland, v3v2 = fFormat == TFormat::V3 || fFormat == TFormat::V2;
    if (ausland) {
        if (e.bankISO.isEmpty())
            abbruch(kn + QStringLiteral("Der ISO-Nationen-Code der Bank des Auftrag-Empfängers fehlt!") + kNicht);
        if (v3v2) {
            // The country at the start of the IBAN must match the bank's nation, which is why this
            // is tested before bankISO is replaced by "IB". Blanks from grouped entry are removed
            // first.
            if (e.eingabe == beIBAN) {
                e.routing = QStringLiteral("IB");
                e.konto.remove(u' ');
                if (!e.konto.toUpper().startsWith(e.bankISO))
                    abbruch(kn + QStringLiteral("Die Auftrag-Empfänger-IBAN \"%1\" ist ungültig!").arg(e.konto) + kNicht);
                e.bankISO = QStringLiteral("IB");
            } else if (e.eingabe == beBankCode) {
                // With a bank code the country serves as routing type and the BIC is dropped, so
                // the bank's name becomes mandatory.
                e.routing = e.bankISO;
                e.bic.clear();
                if (e.bankName1.isEmpty())
                    abbruch(kn + QStringLiteral("Der Bank-Name des Auftrag-Empfängers fehlt!") + kNicht);
            } else if (!e.bic.isEmpty()) {
                // A BIC identifies the bank by itself, so routing type and sort code are emptied
                // and do not appear in the records.
                e.routing.clear();
                e.blz.clear();
            } else {
                if (e.blz.isEmpty() || e.bankName1.isEmpty())
                    abbruch(kn + QStringLiteral("Die Bankleitzahl oder der Bank-Name des Auftrag-Empfängers fehlt!") + kNicht);
                // Without a BIC the sort code needs a routing type. The one of the nation must be
                // in the list below or equal the country's ISO code, and an empty one is replaced
                // by that code.
                if (e.routing.isEmpty())
                    e.routing = e.bankISO;
                if (!QStringLiteral("BL,CC,CH,CP,FW,SC,SW").split(u',').contains(e.routing) && e.routing != e.bankISO)
                    abbruch(kn + QStringLiteral("Der Routing-Typ \"%1\" ist falsch!").arg(e.routing) + kNicht);
            }
        } else if (e.bic.isEmpty() && e.bankName1.isEmpty())
            abbruch(kn + QStringLiteral("Der Swiftcode und der Name der Auftrag-Empfänger-Bank fehlen!") + kNicht);
    } else if (e.eingabe == beIBAN) {
        // Within the country only V3 has a place for an IBAN. The sort code is dropped because the
        // IBAN contains the bank.
        e.blz.clear();
        if (fFormat != TFormat::V3)
            abbruch(kn + QStringLiteral("Die Angabe einer IBAN als Kontoverbindung für eine inländische Auftrag-Empfänger-Bank wird nicht unterstützt!")
                    + kNicht);
        e.konto.remove(u' ');
        if (!e.konto.toUpper().startsWith(e.bankISO))
            abbruch(kn + QStringLiteral("Die Auftrag-Empfänger-IBAN \"%1\" ist ungültig!").arg(e.konto) + kNicht);
    } else if (e.blz.isEmpty()) {
        abbruch(kn + (fFormat == TFormat::DTA ? QStringLiteral("Die Bankclearing-Nummer der Auftrag-Empfänger-Bank fehlt!")
                                               : QStringLiteral("Die Bankleitzahl der Auftrag-Empfänger-Bank fehlt!"))
                + kNicht);
    }
    {
        // A cheque needs no account, so only the other kinds of transfer insist on one. The
        // wording follows the kind of entry.
        if (e.df != dfScheck && e.konto.isEmpty())
            abbruch(kn + (e.eingabe == beIBAN       ? QStringLiteral("Die Auftrag-Empfänger-IBAN fehlt!")
                          : e.eingabe == beBankCode ? QStringLiteral("Der Auftrag-Empfänger-Bank-Code fehlt!")
                                                    : QStringLiteral("Die Auftrag-Empfänger-Konto-Nummer fehlt!"))
                    + kNicht);
        if (e.name.isEmpty())
            abbruch(kn + QStringLiteral("Der Auftrag-Empfänger-Name fehlt!") + kNicht);
        // DTA prints the town in a field of its own and therefore asks for it. The other formats
        // use the joined address line.
        if ((fFormat == TFormat::DTA ? e.ort : e.anschrift).isEmpty())
            abbruch(kn + QStringLiteral("Der Auftrag-Empfänger-Anschrift fehlt!") + kNicht);
        if (!IstWaehrungsCode(e.waehrung))
            abbruch(kn + QStringLiteral("Die Überweisungs-Währung \"%1\" ist ungültig!").arg(e.waehrung) + kNicht);
    }
    const QString agNation = nation(fHB->fNation_ID).iso;
    // The nation is read again because e.bankISO may already hold "IB" instead of a country.
    const QString bankNation = nation(bank.fNation_ID ? bank.fNation_ID : ab->fNation_ID).iso;
    if (ausland) {
        // A foreign transfer normally needs two different nations. In V3 a currency other than EUR
        // is enough, and in DTA one other than CHF, so a transfer in USD between two banks of the
        // same country passes there.
        const bool anders = agNation != bankNation || (fFormat == TFormat::DTA && e.waehrung != u"CHF")
                            || (fFormat == TFormat::V3 && e.waehrung != u"EUR");
        if (!anders)
            abbruch(kn
                    + QStringLiteral("Beim Auslands-Zahlungsverkehr müssen sich die Nationen der \r\nAuftrag-Geber-Bank \"%1\" und der "
                                     "Auftrag-Empfänger-Bank \"%2\" unterscheiden!")
                          .arg(agNation, bankNation)
                    + kNicht);
        if (e.nationISO.isEmpty())
            abbruch(kn + QStringLiteral("Die Nation des Auftrag-Empfängers fehlt!") + kNicht);
        if (v3v2) {
            // The EU limit is an amount in EUR, so a line in another currency is compared by its
            // EUR value.
            const Currency euro = e.waehrung == u"EUR" ? e.betrag : AufCent(-z.LSummeBetragRec()->InternBetragEuro());
            const bool euLimit = e.euLimit > Currency();
            // Without a stated reason the payment is treated as import or transit. Only a V3
            // transfer to a country with an EU limit, and not above that limit, may go without
            // one.
            if (e.titel == ztOhne && (fFormat == TFormat::V2 || !euLimit || euro > e.euLimit))
                e.titel = ztImportTransit;
            if (e.titel == ztSonstiges && e.zg[0].isEmpty() && (fFormat == TFormat::V2 || e.posNr.isEmpty()))
                abbruch(kn
                        + (fFormat == TFormat::V2 ? QStringLiteral("Der ÖNB-Zahlungsgrund fehlt.")
                                                  : QStringLiteral("Der ÖNB-Zahlungsgrund bzw. die Umsatz-Positionsnummer fehlt."))
                        + kNicht);
            if (e.bgKz != bkOhne && e.bgRf.isEmpty())
                abbruch(kn + QStringLiteral("Die Bank-Geschäftsreferenz fehlt!") + kNicht);
            // A transfer marked as EU transfer has to meet three conditions: a currency of the
            // bank's nation or EUR, a limit above zero for that nation, and an amount within the
            // limit. Otherwise it is downgraded to a standard transfer after a warning. The
            // grouping in Ausfuehren tests the same conditions, so both must stay alike.
            if (e.df == dfEuZahlung) {
                QString grund;
                if (e.waehrung != e.bankWaehrung && e.waehrung != u"EUR")
                    grund = QStringLiteral("Die Überweisungs-Währung \"%1\" ist bei Europa-Überweisungen ungültig.").arg(e.waehrung);
                else if (!euLimit)
                    grund = QStringLiteral("In das Emfänger-Land \"%1\" kann keine Europa-Überweisung gemacht werden!").arg(e.nationISO);
                else if (euro > e.euLimit)
                    grund = QStringLiteral("Der Überweisungs-Betrag darf bei Europa-Überweisungen %1 EUR nicht überschreiten!")
                                .arg(BetragAnzeige(e.euLimit));
                if (!grund.isEmpty()) {
                    warnung(kn + grund + QStringLiteral("\r\nEs wurde eine Standard-Überweisung generiert!"));
                    e.df = dfStandard;
                }
            }
        }
    } else {
        if (agNation != bankNation)
            abbruch(kn
                    + QStringLiteral("Beim Inlands-Zahlungsverkehr müssen die Nationen der \r\nAuftrag-Geber-Bank \"%1\" und der "
                                     "Auftrag-Empfänger-Bank \"%2\" identisch sein!")
                          .arg(agNation, bankNation)
                    + kNicht);
        QStringList erlaubt;
        switch (fFormat) {
        case TFormat::V3: erlaubt = {QStringLiteral("ATS"), QStringLiteral("EUR")}; break;
        case TFormat::V2: erlaubt = {QStringLiteral("ATS")}; break;
        case TFormat::DTAUS: erlaubt = {QStringLiteral("DEM"), QStringLiteral("EUR")}; break;
        case TFormat::DTA: erlaubt = {QStringLiteral("CHF")}; break;
        }
        // V2 of the euro era: the house bank's own currency is the domestic one as well.
        if (fFormat == TFormat::V2)
            erlaubt << QStringLiteral("EUR");
        if (!erlaubt.contains(e.waehrung)) {
            // V3 converts a foreign currency to EUR and tells the user, while the other formats
            // refuse it. edifactLIN converts by the same rule, so the total of the collective
            // order matches its transfers.
            if (fFormat != TFormat::V3)
                abbruch(kn + QStringLiteral("Die Überweisungs-Währung \"%1\" ist ungültig!").arg(e.waehrung) + kNicht);
            info(kn + QStringLiteral("Der Transfer-Betrag wird statt in \"%1\" in \"EUR\" überwiesen.").arg(e.waehrung));
            e.betrag = AufCent(-z.LSummeBetragRec()->InternBetragEuro());
            e.waehrung = QStringLiteral("EUR");
            // With several currencies allowed, the settlement currency follows the conversion.
            // Otherwise it stays that of the house bank.
            if (bool(fHB->fMehrwaehrungsfaehig))
                e.abrWaehrung = e.waehrung;
            e.umgerechnet = true;
        }
    }
    // Kept for the messages, since cleaning replaces an invalid entry by the marker Ungueltig.
    const QString blzRoh = e.blz, kontoRoh = e.konto;
    if (e.eingabe == beIBAN)
        e.blz.clear();
    else {
        e.blz = BankleitzahlBereinigen(e.blz, bankNation);
        e.konto = KontonummerBereinigen(e.konto, bankNation);
        // The cleaned values are tested against the marker only for entries made as account
        // numbers.
        if (e.eingabe == beKontonummer) {
            if (e.konto == Ungueltig)
                abbruch(kn + QStringLiteral("Die Auftrag-Empfänger-Konto-Nummer \"%1\" ist ungültig!").arg(kontoRoh) + kNicht);
            if (e.blz == Ungueltig)
                abbruch(kn + QStringLiteral("Die Auftrag-Empfänger-Bankleitzahl \"%1\" ist ungültig!").arg(blzRoh) + kNicht);
        }
    }
    // Reached only when no check has ended the run, so the writers see a recipient that has passed
    // completely.
    fE = e;
}

// ---- Austrian V2 --------------------------------------------------------------------------

void TEBDatei::v2Vorsatz()
{
    // Domestic V2 records have 120 characters, foreign ones 128. The domestic opening record has
    // the same start as the closing record but carries zeros where that one has the totals. The
    // control number must already have been drawn.
    const QString heute6 = datum(fErstellt, "yyMMdd"), heute8 = datum(fErstellt, "yyyyMMdd");
    if (fArt != TArt::Ausland)
        schreibe(QString(fEinzug ? QStringLiteral("89") : QStringLiteral("49")) + nullen(14) + links(fBkAktuell, 8) + QStringLiteral("00")
                     + ziffern(zahl(fAgBlz), 5) + nullen(11) + heute6 + nullen(13) + ziffern(zahl(fAgKonto), 11) + links(fAgName, 35)
                     + leer(3) + nullen(10),
                 120);
    else
        schreibe(QStringLiteral("00") + ziffern(zahl(fAgKonto), 11) + links(U(fBkAktuell), 8) + QStringLiteral("000") + ziffern(zahl(fAgBlz), 5)
                     + heute8 + QStringLiteral("1294") + datum(fAusfuehrung, "yyyyMMdd") + leer(4) + links(U(fAgName), 35)
                     + links(U(fTelefon + u' ' + fKontakt), 30) + nullen(10),
                 128);
}

// Writes one transfer: for domestic runs two fixed records and a record per two text lines, for
// foreign ones a chain of records that each name the type of their successor. It leaves the number
// of text lines in fInfoZeilen.
void TEBDatei::v2Umsatz(TZahlungsverkehrZeile&)
{
    const TEmpfaenger& e = fE;
    if (fArt != TArt::Ausland) {
        const QString code = fEinzug ? fLsSchluessel : QStringLiteral("43");
        const int details = fDetails;
        // With many open items their numbers share one text line.
        std::vector<std::pair<int, QString>> texte;
        std::unique_ptr<TBaseVZOptionen> opt = textOption(*fZV);
        const bool mitSk = opt && bool(opt->fmitSkontotext);
        // Up to 14 open items get a line each, from 15 on the numbers are joined in a single line.
        // Both forms of the line below add up to 57 characters, for example 12 + 1 + 10 + 1 + 15 +
        // 1 + 3 + 1 + 13 with discount texts.
        if (details < 15) {
            for (int i = 0; i < details; ++i) {
                const TOPInfo& o = fInfos[size_t(i)];
                const QString t = mitSk ? links(o.Nummer, 12) + u' ' + links(o.Datum, 10) + u' ' + rechts(o.Betrag, 15) + u' '
                                              + links(o.Waehrung, 3) + u' ' + rechts(o.Skonto, 13)
                                        : links(o.Nummer, 12) + leer(3) + links(o.Datum, 10) + leer(3) + rechts(o.Betrag, 15) + u' '
                                              + links(o.Waehrung, 3) + leer(2) + rechts(o.Skonto, 8);
                // Text lines are numbered from 6 upwards, so three items carry the numbers 6, 7
                // and 8.
                texte.push_back({i + 6, t});
            }
        } else {
            QString alle;
            for (const TOPInfo& o : fInfos)
                alle = KommaAnhaengen(alle, o.Nummer);
            texte.push_back({6, alle});
        }
        fInfoZeilen = int(texte.size());
        // The last two digits number the records of a transfer: 01 here, 02 for the names and from
        // 03 on the texts. The two digits before them announce how many text lines follow.
        schreibe(code + QStringLiteral("000") + ziffern(cent(e.betrag), 11) + QStringLiteral("0000000") + ziffern(zahl(e.blz), 5)
                     + ziffern(zahl(e.konto), 11) + ziffern(zahl(fAgBlz), 5) + ziffern(zahl(fAgKonto), 11) + leer(7) + links(e.eigeneNr, 15)
                     + rechts(e.ktonr, 13) + rechts(e.eigeneNrNum, 12) + QStringLiteral("0000001") + (fEinzug ? u'2' : u'1')
                     + QStringLiteral("000000") + ziffern(int(texte.size()), 2) + QStringLiteral("01"),
                 120);
        schreibe(code + links(e.name, 35) + leer(3) + links(e.anschrift, 35) + leer(3) + QStringLiteral("00") + links(fAgName, 35) + leer(3)
                     + QStringLiteral("02"),
                 120);
        for (size_t i = 0, satz = 3; i < texte.size(); i += 2, ++satz) {
            const bool zwei = i + 1 < texte.size();
            schreibe(ziffern(texte[i].first, 2) + links(texte[i].second, 57) + (zwei ? ziffern(texte[i + 1].first, 2) : QStringLiteral("00"))
                         + links(zwei ? texte[i + 1].second : QString(), 57) + ziffern(qint64(satz), 2),
                     120);
        }
        return;
    }
    // The record that ended the previous transaction learns that another one follows.
    if (!fOffenerSatz.isEmpty()) {
        // Foreign records end with the type of the next one. What follows a transfer is not known
        // when it is written, so its last record waits in fOffenerSatz with 126 characters and
        // gets "01" here or "90" in v2Summe.
        schreibe(fOffenerSatz + QStringLiteral("01"), 128);
        fOffenerSatz.clear();
    }
    const QString nr = ziffern(fUmsatzNr, 5);
    const QString art = e.df == dfScheck ? QStringLiteral("20") : e.df == dfEuZahlung ? QStringLiteral("30") : QStringLiteral("10");
    // An IBAN or an account of more than 20 characters goes into a field of 35, otherwise a field
    // of 20 is used. Both arrangements take up 90 characters including the name, so the record
    // keeps its length.
    const bool iban = e.eingabe == beIBAN || e.konto.size() > 20;
    // Urgent transfers are marked with 3 instead of 1, but cheques keep the 1.
    schreibe(QStringLiteral("01") + nr + art + (fDringend && e.df != dfScheck ? u'3' : u'1') + links(e.waehrung, 3) + ziffern(cent(e.betrag), 13)
                 + (iban ? leer(20) + links(U(e.konto), 35) + links(U(e.name), 35) : links(U(e.konto), 20) + links(U(e.name), 35) + leer(35))
                 + links(U(fDVR), 10) + QStringLiteral("02"),
             128);
    schreibe(QStringLiteral("02") + nr + links(U(e.strasse), 35) + links(U(e.firmenOrt), 35) + links(U(e.bic), 11) + ziffern(zahl(fAgKonto), 11)
                 + links(e.abrWaehrung, 3) + u'1' + QString::number(e.spesen) + ziffern(zahl(fSpesenKonto), 11) + datum(fErstellt, "yyyyMMdd")
                 + links(e.nationISO, 2) + u' ' + QStringLiteral("03"),
             128);
    QString zeile1;
    for (const TOPInfo& o : fInfos)
        zeile1 = KommaAnhaengen(zeile1, o.Nummer);
    const bool texte = !fInfos.empty();
    fInfoZeilen = texte ? 1 : 0;
    // The end of this record depends on the open items: "04" announces the text record, "06" leads
    // past it.
    schreibe(QStringLiteral("03") + nr + links(U(e.bankName1), 35) + links(U(e.bankStrasse), 35) + links(U(e.bankOrt), 35) + links(e.routing, 2)
                 + links(e.blz, 12) + (texte ? QStringLiteral("04") : QStringLiteral("06")),
             128);
    if (texte)
        schreibe(QStringLiteral("04") + nr + leer(35) + links(zeile1, 35) + links(QString(), 35) + nullen(14) + QStringLiteral("06"), 128);
    const bool mitZG2 = !e.zg[1].isEmpty();
    schreibe(QStringLiteral("06") + nr + links(U(fAgName), 35) + leer(35) + QStringLiteral("000") + ziffern(zahl(fAgBlz), 5)
                 + links(U(e.eigeneNr), 19) + rechts(U(e.ktonr), 16) + leer(6) + QStringLiteral("08"),
             128);
    // The reason for payment as a digit: 2 for a transfer between own accounts, 3 for other
    // reasons, 1 for the rest.
    const QString grund = e.titel == ztEigenKtoUebertr ? QStringLiteral("2") : e.titel == ztSonstiges ? QStringLiteral("3") : QStringLiteral("1");
    const QString bg = e.bgKz == bkTerminschluss ? QStringLiteral("T") : e.bgKz == bkKassageschaeft ? QStringLiteral("K")
                       : e.bgKz == bkVorlage    ? QStringLiteral("V")
                                                : QStringLiteral(" ");
    // Built without its last two characters, because only the next lines decide what follows it.
    const QString satz08 = QStringLiteral("08") + nr + grund + links(U(e.zg[0]), 35) + ziffern(fOENB, 7) + links(e.posNr, 4) + nullen(7)
                           + links(e.nationISO, 2) + bg + (e.bgKz == bkOhne ? nullen(16) : links(e.bgRf, 16)) + nullen(35) + leer(11);
    // Record 09 carries the second to fourth reason text and is written only if the second is
    // filled. Whichever record is the last stays open.
    if (mitZG2) {
        schreibe(satz08 + QStringLiteral("09"), 128);
        fOffenerSatz = QStringLiteral("09") + nr + links(U(e.zg[1]), 35) + links(U(e.zg[2]), 35) + links(U(e.zg[3]), 35) + leer(14);
    } else
        fOffenerSatz = satz08;
}

void TEBDatei::v2Summe()
{
    // The domestic total has 14 digits in cents, the foreign one 15. Ausfuehren checks the running
    // total against the same widths, so a change here has to be made there as well.
    if (fArt != TArt::Ausland) {
        schreibe(QString(fEinzug ? QStringLiteral("89") : QStringLiteral("49")) + ziffern(cent(fSumme), 14) + links(fBkAktuell, 8)
                     + QStringLiteral("00") + ziffern(zahl(fAgBlz), 5) + nullen(11) + datum(fErstellt, "yyMMdd") + ziffern(fUmsatzNr, 6)
                     + nullen(7) + ziffern(zahl(fAgKonto), 11) + ziffern(fBlzSumme, 14) + ziffern(fKontoSumme, 14) + nullen(10)
                     + ziffern(fInfoZeilenGesamt, 8) + QStringLiteral("99"),
                 120);
        return;
    }
    // The last transaction written closes the chain, whatever lines without amount followed.
    if (!fOffenerSatz.isEmpty())
        schreibe(fOffenerSatz + QStringLiteral("90"), 128);
    fOffenerSatz.clear();
    schreibe(QStringLiteral("90") + ziffern(zahl(fAgKonto), 11) + links(U(fBkAktuell), 8) + QStringLiteral("000") + ziffern(zahl(fAgBlz), 5)
                 + datum(fErstellt, "yyyyMMdd") + datum(fAusfuehrung, "yyyyMMdd") + ziffern(cent(fSumme), 15) + ziffern(fUmsatzNr, 6)
                 + nullen(62),
             128);
    // A record filled with nines ends the foreign file.
    schreibe(QString(128, u'9'), 128);
}

// ---- German DTAUS -------------------------------------------------------------------------

void TEBDatei::dtausVorsatz()
{
    // The last character tells the currency of the file, 1 for EUR. The opening record is written
    // before the first line is checked, so fLastWaehrung has been taken from the first line of the
    // run beforehand.
    schreibe(QStringLiteral("0128A") + (fEinzug ? QStringLiteral("LK") : QStringLiteral("GK")) + ziffern(zahl(fAgBlz), 8) + nullen(8)
                 + links(fAgName, 27) + datum(fErstellt, "ddMMyy") + leer(4) + ziffern(zahl(fAgKonto), 10) + ziffern(zahl(fBkAktuell), 10)
                 + leer(15) + datum(fAusfuehrung, "ddMMyyyy") + leer(24) + (fLastWaehrung == u"EUR" ? u'1' : u' '),
             128);
}

// Writes one variable record: a fixed part of 187 characters followed by text parts of 29, a mark
// of two characters and 27 of text.
void TEBDatei::dtausUmsatz(TZahlungsverkehrZeile&)
{
    const TEmpfaenger& e = fE;
    QStringList teile;
    // With fewer than 14 items each line shows the number on the left and the amount on the right.
    // "R123" and " 1.234,56 EUR" take 4 + 13 characters, so 10 blanks fill the line to 27.
    if (fDetails < 14) {
        for (const TOPInfo& o : fInfos) {
            QString betrag = u' ' + o.Betrag + u' ' + o.Waehrung;
            // If number and amount are too long together, the thousands points go first. A number
            // of 14 characters and " 1.234,56 EUR" make 27, without the point 26, which leaves
            // room for one blank. If that is not enough, the line is cut at 27.
            if (o.Nummer.size() + betrag.size() > 26)
                betrag.remove(u'.');
            teile << (o.Nummer.size() + betrag.size() > 26 ? (o.Nummer + betrag).left(27)
                                                          : o.Nummer + QString(27 - o.Nummer.size() - betrag.size(), u' ') + betrag);
        }
    } else {
        std::vector<QString> zeilen;
        for (const TOPInfo& o : fInfos) {
            // The items come with the line into which SammleOPInfos has packed them. The list
            // grows as far as the index requires, and the numbers of one line are joined.
            if (int(zeilen.size()) < o.Index)
                zeilen.resize(size_t(o.Index));
            zeilen[size_t(o.Index - 1)] = KommaAnhaengen(zeilen[size_t(o.Index - 1)], o.Nummer);
        }
        for (const QString& z : zeilen)
            teile << z;
    }
    fInfoZeilen = int(teile.size());
    const bool eur = e.waehrung == u"EUR";
    const QString c = (agNationAnders() ? QStringLiteral("888") : QStringLiteral("000"));
    // The first four digits give the logical length without padding: three texts make 187 + 3 * 29
    // = 274. The amount stands in one of two fields depending on the currency, and the other one
    // holds zeros.
    QString satz = ziffern(187 + 29 * teile.size(), 4) + u'C' + nullen(8) + ziffern(zahl(e.blz), 8) + ziffern(zahl(e.konto), 10) + nullen(13)
                   + (fEinzug ? QStringLiteral("05") : QStringLiteral("51")) + c + u' ' + (eur ? nullen(11) : ziffern(cent(e.betrag), 11))
                   + ziffern(zahl(fAgBlz), 8) + ziffern(zahl(fAgKonto), 10) + (eur ? ziffern(cent(e.betrag), 11) : nullen(11)) + leer(3)
                   + links(e.name, 27) + leer(8) + links(fAgName, 27) + links(e.eigene27, 27) + (eur ? u'1' : u' ') + leer(2)
                   + ziffern(teile.size(), 2);
    // The fixed part is checked separately, because the texts make the total length variable and
    // the final call of schreibe passes the record's own size.
    if (satz.size() != 187)
        throw Exception(QStringLiteral("Satzlänge %1 statt 187").arg(satz.size()));
    for (qsizetype i = 0; i < teile.size();) {
        // Two texts fit behind the fixed part and are padded to 69 characters, since 187 + 69 =
        // 256 is twice 128. After that four texts fill a block of 128. Three texts thus give 187 +
        // 69 + 128 = 384 characters.
        const qsizetype n = i == 0 ? 2 : 4;
        QString block;
        for (qsizetype k = 0; k < n && i < teile.size(); ++k, ++i)
            block += QStringLiteral("02") + links(teile[i], 27);
        satz += links(block, i <= 2 ? 69 : 128);
    }
    schreibe(satz, int(satz.size()));
}

void TEBDatei::dtausSumme()
{
    const bool eur = fLastWaehrung == u"EUR";
    // Number of transfers, the sums over account numbers and sort codes, and the total in the
    // field of its currency. The total has 13 digits, which is the width Ausfuehren checks for
    // DTAUS.
    schreibe(QStringLiteral("0128E") + leer(5) + ziffern(fUmsatzNr, 7) + (eur ? nullen(13) : ziffern(cent(fSumme), 13)) + ziffern(fKontoSumme, 17)
                 + ziffern(fBlzSumme, 17) + (eur ? ziffern(cent(fSumme), 13) : nullen(13)) + leer(51),
             128);
}

// ---- Swiss DTA ----------------------------------------------------------------------------

QString TEBDatei::dtaKopf(const QString& typ, int seq)
{
    // The common start of 53 characters for the first record of a transfer and for the total.
    // Execution date and the recipient's sort code appear only in the types 827 and 870, and type
    // 890 leaves out the sender's sort code. It reads fE, so the line must have been checked.
    const bool mitDatum = typ == u"827" || typ == u"870";
    return QStringLiteral("01") + (mitDatum ? datum(fAusfuehrung, "yyMMdd") : nullen(6)) + (mitDatum ? links(fE.blz, 12) : leer(12))
           + nullen(5) + datum(fErstellt, "yyMMdd") + (typ == u"890" ? leer(7) : links(fAgBlz, 7)) + links(fSender, 5) + ziffern(seq, 5) + typ
           + QStringLiteral("00");
}

void TEBDatei::dtaUmsatz(TZahlungsverkehrZeile&)
{
    const TEmpfaenger& e = fE;
    // A cheque comes before everything else, then collections, then foreign transfers, and what
    // remains is a domestic one. The type decides which of the record sets below is written.
    const QString typ = e.df == dfScheck ? QStringLiteral("832") : fEinzug ? QStringLiteral("870")
                                                                : fArt == TArt::Ausland ? QStringLiteral("830")
                                                                                        : QStringLiteral("827");
    QString zeile1;
    for (const TOPInfo& o : fInfos)
        zeile1 = KommaAnhaengen(zeile1, o.Nummer);
    const bool texte = !fInfos.empty();
    fInfoZeilen = texte ? 1 : 0;
    const QString kopf = dtaKopf(typ, fUmsatzNr), ref = links(fBkAktuell, 16), agKonto = links(U(fAgKonto), 24);
    const QString firma = links(U(fAgName1), 24) + links(U(fAgName2), 24) + links(U(fAgStrasse), 24) + links(U(fAgOrt), 24);
    const QString empf = links(U(e.name), 24) + links(e.eigene24, 24) + links(U(e.strasse), 24) + links(U(e.ort), 24);
    // Fills the first of n text lines with the joined numbers, cut to the line's width, and leaves
    // the others blank.
    auto textzeilen = [&](int n, int breite) {
        QString t = links(zeile1, breite);
        return t + leer((n - 1) * breite);
    };
    if (typ == u"827") {
        schreibe(kopf + ref + agKonto + leer(6) + links(e.waehrung, 3) + links(komma(e.betrag), 12) + leer(14), 128);
        schreibe(QStringLiteral("02") + firma + leer(30), 128);
        schreibe(QStringLiteral("03/C/") + links(U(e.konto), 27) + empf, 128);
        if (texte)
            schreibe(QStringLiteral("04") + textzeilen(4, 28) + leer(14), 128);
    } else if (typ == u"870") {
        // Collections number their records across the whole file. The closing record takes the
        // next number from the same counter.
        auto nr = [&] { return ziffern(++fSatzNr, 5); };
        schreibe(kopf + ref + agKonto + leer(6) + links(e.waehrung, 3) + links(komma(e.betrag), 15) + leer(6) + nr(), 128);
        schreibe(QStringLiteral("02") + firma + leer(25) + nr(), 128);
        schreibe(QStringLiteral("03/C/") + links(e.konto, 21) + empf + leer(1) + nr(), 128);
        if (texte)
            schreibe(QStringLiteral("04") + textzeilen(3, 35) + leer(16) + nr(), 128);
    } else {
        const bool scheck = typ == u"832";
        schreibe(kopf + ref + agKonto + datum(fAusfuehrung, "yyMMdd") + links(e.waehrung, 3) + links(komma(e.betrag), 15) + leer(11), 128);
        schreibe(QStringLiteral("02") + leer(12) + firma + leer(18), 128);
        if (!scheck) {
            // With a BIC the bank is identified by it and has one name line. Without one, variant
            // D uses the space for a second name line.
            if (!e.bic.isEmpty())
                schreibe(QStringLiteral("03A/C/") + links(e.konto, 21) + links(e.bic, 24) + links(U(e.bankName1), 24) + links(U(e.bankStrasse), 24)
                             + links(U(e.bankOrt), 24) + leer(5),
                         128);
            else
                schreibe(QStringLiteral("03D/C/") + links(e.konto, 21) + links(U(e.bankName1), 24) + links(U(e.bankName2), 24)
                             + links(U(e.bankStrasse), 24) + links(U(e.bankOrt), 24) + leer(5),
                         128);
        }
        // A cheque has no record for the bank, so its recipient and text records move up by one
        // number.
        schreibe((scheck ? QStringLiteral("03") : QStringLiteral("04")) + QStringLiteral("/C/") + links(e.konto, 21) + empf + leer(6), 128);
        if (texte)
            schreibe((scheck ? QStringLiteral("04") : QStringLiteral("05")) + textzeilen(4, 30) + leer(6), 128);
    }
}

void TEBDatei::dtaSumme()
{
    // The total counts as one more entry in the sequence, hence the number after the last
    // transfer. Its field has 16 characters including the decimal comma, the width checked in
    // Ausfuehren.
    const QString kopf = dtaKopf(QStringLiteral("890"), fUmsatzNr + 1);
    if (fEinzug)
        schreibe(kopf + links(komma(fSumme), 16) + leer(54) + ziffern(++fSatzNr, 5), 128);
    else
        schreibe(kopf + links(komma(fSumme), 16) + leer(59), 128);
}

// ---- EDIFACT V3 ---------------------------------------------------------------------------

QString TEBDatei::seg(const QString& s)
{
    // Appends the segment with its terminator, encoded as Latin-1 to match the UNOC syntax
    // announced in UNB. Free text has to be masked by the caller, because a quote inside it would
    // end the segment.
    fEdifact += s.toLatin1() + '\'';
    return s;
}

// Opens interchange and message and names the sender. The result counts UNB as well, although it
// lies outside the message; edifactEnde allows for that in its total.
int TEBDatei::edifactKopf()
{
    const QDateTime jetzt = QDateTime::currentDateTime();
    const int32_t mandant = MandantEinstMandantNummer ? MandantEinstMandantNummer() : 0;
    // Combines run and client into one reference: run 12 of client 3 gives 1200003. edifactEnde
    // computes it again for UNT, and the two must be equal.
    const QString ref = QString::number(qint64(fZV->fID) * 100000 + mandant);
    const bool ausland = fArt == TArt::Ausland;
    int n = 0;
    seg(QStringLiteral("UNB+UNOC:3+") + EdifactMaskieren(fSender) + u'+' + EdifactMaskieren(fEmpfaenger) + u'+'
        + jetzt.toString(QStringLiteral("yyMMdd:HHmm")) + u'+' + fInterchange + (fDringend ? QStringLiteral("+++A") : QString()));
    seg(QStringLiteral("UNH+") + ref + (fEinzug ? QStringLiteral("+DIRDEB") : QStringLiteral("+PAYMUL")) + QStringLiteral(":D:96A:UN")
        + (ausland ? QStringLiteral(":FAT00G") : QString()));
    seg(QStringLiteral("BGM+452+") + fNachrichtenNr + QStringLiteral("+9"));
    seg(QStringLiteral("DTM+137:") + jetzt.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(":204"));
    seg(QStringLiteral("FII+MR+") + fAgKonto + (fAgBlz.isEmpty() ? QString() : u'+' + fAgBlz + u'+' + fAgBankISO));
    // The second and third name lines are added only if they are filled, so no empty components
    // arise.
    QString nad = QStringLiteral("NAD+MS+++") + EdifactMaskieren(fAgName1);
    for (const QString& t : {fAgName2, fAgName3})
        if (!t.isEmpty())
            nad += u':' + EdifactMaskieren(t);
    seg(nad);
    n = 6;
    // The telephone number is attached to the contact and is therefore written only together with
    // it.
    if (!fKontakt.isEmpty()) {
        seg(QStringLiteral("CTA+MS+eBanking:") + EdifactMaskieren(fKontakt));
        ++n;
        if (!fTelefon.isEmpty()) {
            seg(QStringLiteral("COM+") + EdifactMaskieren(fTelefon) + QStringLiteral(":TE"));
            ++n;
        }
    }
    return n;
}

// Writes the head of a collective order. The total stands before the transfers, so the lines of
// the group are read here once in advance.
int TEBDatei::edifactLIN(const std::vector<int32_t>& gruppe)
{
    Currency summe;
    QString waehrung;
    int bgKz = bkOhne;
    QString bgRf;
    for (int32_t id : gruppe) {
        TZahlungsverkehrZeile z;
        LiesID(z, id);
        // Currency and bank reference come from the first line. The lines of a group agree in
        // currency and kind of bank business, because both are part of the grouping key.
        if (waehrung.isEmpty()) {
            waehrung = waehrungCode(z.fWaehrung_ID);
            bgKz = z.fBankgeschaeft_Kz_ID == -1 ? bkOhne : int(z.LBankgeschaeft_Kz_Nr());
            bgRf = z.LBankgeschaeft_Rf().trimmed();
        }
        const QString w = waehrungCode(z.fWaehrung_ID);
        // Must decide as zeilePruefen does: in a domestic order anything but EUR and ATS is
        // converted to EUR. Otherwise the total would differ from the sum of the transfers below
        // it.
        const bool umrechnen = fArt != TArt::Ausland && w != u"EUR" && w != u"ATS";
        summe += umrechnen ? AufCent(-z.LSummeBetragRec()->InternBetragEuro()) : AufCent(-z.LSummeBetrag());
        if (umrechnen)
            waehrung = QStringLiteral("EUR");
    }
    fLINBetrag = summe;
    fLINUmsaetze = int(gruppe.size());
    const bool ausland = fArt == TArt::Ausland;
    int n = 0;
    seg(QStringLiteral("LIN+") + QString::number(fLIN));
    ++n;
    if (fAusfuehrung.DatePart() != 0) {
        seg(QStringLiteral("DTM+203:") + datum(fAusfuehrung, "yyyyMMdd") + QStringLiteral(":102"));
        ++n;
    }
    // The number of this order, which has to be drawn with bkNaechste before the call.
    seg(QStringLiteral("RFF+AEK:") + fBkAktuell);
    seg(QStringLiteral("BUS++") + (ausland ? QStringLiteral("IN") : QStringLiteral("DO")) + QStringLiteral("++")
        + (fEinzug ? QStringLiteral("DDT") : fDringend ? QStringLiteral("UGI") : QStringLiteral("TRF")));
    n += 2;
    // The charges account is named only for foreign orders and only if the house bank has one.
    if (ausland && !fSpesenKonto.isEmpty()) {
        seg(QStringLiteral("FCA+7+") + fAgBlz + QStringLiteral(":::") + fSpesenKonto + u':' + fSpesenWaehrung);
        ++n;
    }
    seg(QStringLiteral("MOA+9:") + komma(summe) + u':' + waehrung);
    ++n;
    if (bgKz != bkOhne) {
        // The kind of bank business chooses the qualifier of the reference. It is ACX for a
        // forward deal, FX for a spot deal and ADC for the rest.
        seg(QStringLiteral("RFF+") + (bgKz == bkTerminschluss ? QStringLiteral("ACX") : bgKz == bkKassageschaeft ? QStringLiteral("FX") : QStringLiteral("ADC"))
            + u':' + EdifactMaskieren(bgRf));
        ++n;
    }
    seg(QStringLiteral("FII+OR+") + fAgKonto + u':' + EdifactMaskieren(fAgName)
        + (fAgOrtStrasse.isEmpty() ? QString() : u':' + EdifactMaskieren(fAgOrtStrasse)) + u':' + fAbrWaehrung
        + (fAgBlz.isEmpty() ? QString() : u'+' + fAgBlz + u'+' + fAgBankISO));
    ++n;
    if (ausland) {
        seg(QStringLiteral("INP++1:%1:ABO:137").arg(QStringLiteral("SIN")));
        ++n;
    }
    return n;
}

// Finds the reference of a domestic transfer in a fixed order: contractor liability, the customer
// data typed into the line, the digits of the first open item's number, and last the own number at
// the partner. An empty result makes edifactSEQ leave out the segment.
QString TEBDatei::zahlungsreferenz(TZahlungsverkehrZeile& z)
{
    // Everything taken from the master data is masked: a quote would end the segment.
    if (TZahlungsZeileDetail* d = z.LZahlungsZeileDetails_ID(); d && d->GetPB()->status() == 0) {
        TZahlungsZeileDetail erstes;
        TBaseLieferant an;
        if (LiesID(erstes, d->fID) && TVZOptionenHlp::IstAGH(z, erstes, &an))
            return QStringLiteral("150") + EdifactMaskieren(an.GetPB()->status() == 0 ? an.LDienstgebernummer().trimmed() : QString());
    }
    if (!fE.kundendaten.isEmpty())
        return EdifactMaskieren(fE.kundendaten);
    std::unique_ptr<TBaseVZOptionen> opt = textOption(*fZV);
    // The number of the open item is used unless the text option asks for the own account number.
    // Without any option record it is used as well.
    if (!(opt && bool(opt->fmitEigeneKtonr))) {
        TZahlungsZeileDetail* d = z.LZahlungsZeileDetails_ID();
        if (d && d->GetPB()->status() == 0 && d->fOP_Bewegung_ID) {
            TOPHeader op;
            if (LiesID(op, d->fOP_Header_ID))
                return OPNummerZiffern(op.LOP_Nummer());
        }
    }
    return fE.eigeneNrNum;
}

// Writes the amount, references and recipient of one transfer. Its number within the order is
// fInGruppe, which the caller has already raised.
int TEBDatei::edifactSEQ(TZahlungsverkehrZeile& z)
{
    const TEmpfaenger& e = fE;
    const bool ausland = fArt == TArt::Ausland;
    int n = 0;
    seg(QStringLiteral("SEQ++") + QString::number(fInGruppe) + (fEinzug ? u':' + fLsSchluessel + QStringLiteral(":EBA:137") : QString()));
    seg(QStringLiteral("MOA+9:") + komma(e.betrag) + u':' + e.waehrung);
    n += 2;
    const QString qual = fEinzug ? QStringLiteral("PH") : QStringLiteral("BF");
    // Account, name and address as components of the FII segment, each limited to 35 characters.
    // An empty address brings no separator with it.
    auto inhaber = [&] {
        return e.konto.left(35) + u':' + EdifactMaskieren(e.name).left(35)
               + (e.anschrift.isEmpty() ? QString() : u':' + EdifactMaskieren(e.anschrift).left(35));
    };
    if (!ausland) {
        const QString ref = zahlungsreferenz(z);
        if (!ref.isEmpty()) {
            seg(QStringLiteral("RFF+AEF:") + ref);
            ++n;
        }
        seg(QStringLiteral("RFF+CR:") + EdifactMaskieren(e.ktonr));
        seg(QStringLiteral("FII+") + qual + u'+' + inhaber() + (e.blz.isEmpty() ? QString() : u'+' + e.blz + u'+' + e.bankISO));
        // The two segments written unconditionally just before are added here. Foreign transfers
        // continue below with segments of their own.
        return n + 2;
    }
    if (e.df == dfScheck) {
        seg(QStringLiteral("PAI+::23"));
        ++n;
    }
    // Translates the charges rule: 1 becomes 14, 2 becomes 15 and anything else 13.
    seg(QStringLiteral("FCA+") + (e.spesen == 1 ? QStringLiteral("14") : e.spesen == 2 ? QStringLiteral("15") : QStringLiteral("13")));
    ++n;
    // The bank segment is left out only if there is no account and the recipient lives in the
    // country of the bank.
    if (!e.konto.isEmpty() || e.nationISO != e.bankISO) {
        QString id, q1, q2, code;
        // The BIC goes first. Without it the routing types CP, CH and FW have their own pair of
        // qualifiers for the sort code, and for other types the sort code moves to the code
        // component.
        if (!e.bic.isEmpty())
            id = e.bic;
        else if (e.routing == u"CP")
            id = e.blz, q1 = QStringLiteral("43"), q2 = QStringLiteral("114");
        else if (e.routing == u"CH")
            id = e.blz, q1 = QStringLiteral("44"), q2 = QStringLiteral("114");
        else if (e.routing == u"FW")
            id = e.blz, q1 = QStringLiteral("25"), q2 = QStringLiteral("19");
        else
            code = e.blz;
        // With an IBAN the country at the end is omitted, since bankISO holds the mark "IB" in
        // that case.
        seg(QStringLiteral("FII+") + qual + u'+' + inhaber() + u'+' + id + u':' + q1 + u':' + q2 + u':' + code + QStringLiteral(":::")
            + EdifactMaskieren(e.bankName1) + u':' + EdifactMaskieren(e.bankOrt) + (e.eingabe == beIBAN ? QString() : u'+' + e.bankISO));
        ++n;
    }
    // Without an account, as with a cheque, the recipient is described by full name and address.
    if (e.df != dfEuZahlung && e.konto.isEmpty()) {
        seg(QStringLiteral("NAD+BE+++") + EdifactMaskieren(e.name1) + u':' + EdifactMaskieren(e.name2) + u':' + EdifactMaskieren(e.name3) + u'+'
            + EdifactMaskieren(e.strasse) + u'+' + EdifactMaskieren(e.ort) + QStringLiteral("++") + EdifactMaskieren(e.plz) + u'+' + e.nationISO);
        ++n;
    }
    return n;
}

// Writes the remittance text and returns the number of segments. PRC is written even if there is
// no text, so the result is at least 1.
int TEBDatei::edifactFTX(TZahlungsverkehrZeile& z)
{
    TVZOptionenHlp vz(false);
    vz.ZV = fZV.get();
    vz.ZVZ = &z;
    int laenge = 57, zeilen = 14;
    TVZOptionenHlp::FillVZMax(fZV.get(), &z, laenge, zeilen);
    // This has to follow FillVZMax, which may set other limits. An EU transfer gets a single line
    // of 35 characters.
    if (fArt == TArt::Ausland && fE.df == dfEuZahlung)
        laenge = 35, zeilen = 1;
    const QString text = vz.CalcVZ(zeilen, laenge, false, false);
    seg(QStringLiteral("PRC+11"));
    int n = 1;
    QStringList l = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // One FTX segment takes five lines. Fourteen lines therefore give segments of 5, 5 and 4
    // lines, which with PRC makes a result of 4.
    for (qsizetype i = 0; i < l.size(); i += 5) {
        seg(QStringLiteral("FTX+PMD+++") + l.mid(i, 5).join(u':'));
        ++n;
    }
    fInfoZeilen = int(l.size());
    return n;
}

void TEBDatei::edifactEnde()
{
    const int32_t mandant = MandantEinstMandantNummer ? MandantEinstMandantNummer() : 0;
    seg(QStringLiteral("CNT+1:") + komma(fSumme));
    seg(QStringLiteral("CNT+2:") + QString::number(fLIN));
    seg(QStringLiteral("CNT+27:") + QString::number(fSEQ));
    // The count covers UNH to UNT. Three CNT segments and UNT itself add 4, and 1 is taken off
    // because edifactKopf has counted UNB, so 3 remain.
    seg(QStringLiteral("UNT+") + QString::number(fSegmente + 3) + u'+' + QString::number(qint64(fZV->fID) * 100000 + mandant));
    // Repeats the reference from UNB, which closes the interchange.
    seg(QStringLiteral("UNZ+1+") + fInterchange);
}

// ---- the sequence -------------------------------------------------------------------------

void TEBDatei::listenZeile(TZahlungsverkehrZeile& z)
{
    const bool negieren = fEinzug || istVendor(z.LKonto());
    const int32_t wehID = z.fWaehrung_ID;
    const QString weh = waehrungCode(wehID);
    std::vector<int32_t> details;
    for (TZahlungsZeileDetail* d = z.LZahlungsZeileDetails_ID(); d && d->GetPB()->status() == 0; d->GetPB()->Next())
        details.push_back(d->fID);
    bool erste = true;
    for (int32_t id : details) {
        TZahlungsZeileDetail d;
        if (!LiesID(d, id))
            continue;
        TEBDaten e;
        // Only the first detail of a line is marked, which lets a reader of the list tell where a
        // new transfer begins, as the transfer data is repeated in every entry.
        e.ErsteInfo = erste;
        erste = false;
        e.ID = z.fID;
        e.Umsatz_Nr = fUmsatzNr;
        e.KNr = fKtonr;
        e.AE_Name = fE.name;
        e.AE_Bank_Name = TeileAnhaengen35(fE.bankName1, fE.bankName2, QString());
        e.AE_Blz = fE.blz;
        e.AE_KontoNr = fE.konto;
        e.TransferBetrag = fE.betrag;
        e.TransferWaehrung = fE.waehrung;
        e.AnzahlInfos = int(fInfos.size());
        // The data of the collective order exists only in V3. For the other formats these fields
        // keep their initial values.
        if (fFormat == TFormat::V3) {
            e.LIN_Nr = fLIN;
            e.GeografischerBereich = fArt == TArt::Ausland ? QStringLiteral("IN") : QStringLiteral("DO");
            e.BestandskontrollNummer = fBkAktuell;
            e.AbrechnungsWaehrung = fE.abrWaehrung.isEmpty() ? fAbrWaehrung : fE.abrWaehrung;
            e.LINBetrag = fLINBetrag;
            e.AnzahlUmsaetze = fLINUmsaetze;
        }
        TOPHeader op;
        LiesID(op, d.fOP_Header_ID);
        if (TOPBewegung* u = op.LEntstehung(); u && u->GetPB()->status() == 0)
            e.Belegnummer = u->LBelegnummer().trimmed();
        e.OPNummer = op.LOP_Nummer().trimmed();
        e.OPDatum = datum(op.LOP_Datum(), "dd.MM.yyyy");
        TOPBewegung mv;
        if (LiesID(mv, d.fOP_Bewegung_ID)) {
            const Currency b = mv.CurrencyFromWEH(wehID);
            e.OPBetrag = betragText(negieren ? -b : b);
            // The overall total is kept in domestic currency and includes only movements that
            // could be read, with the same sign rule as the printed amounts.
            fListen.kopf.GesamtSumme += negieren ? -mv.LBetrag_Inland() : mv.LBetrag_Inland();
        }
        e.OPWaehrung = weh;
        TOPBewegung sk;
        if (d.fOP_Bew_Skonto_ID && LiesID(sk, d.fOP_Bew_Skonto_ID))
            e.OPSkonto = QStringLiteral("-SK ") + betragText(-sk.CurrencyFromWEH(wehID));
        fListen.liste.push_back(std::move(e));
    }
}

// Fills the head of the lists from the finished run. It is called after the last line, because it
// copies the final sums and counters.
void TEBDatei::listenKopf()
{
    TEBKopfDaten& k = fListen.kopf;
    const bool ausland = fArt == TArt::Ausland;
    k.DateiName = QFileInfo(fDatei).fileName();
    k.ErstellungsDatum = TDateTime::Today();
    k.AG_Bank_Name = fAgBankName;
    k.AG_Name = fAgName;
    k.AG_Name1 = fAgName1;
    k.AG_Name2 = fAgName2;
    k.AG_Name3 = fAgName3;
    k.AG_Strasse = fAgStrasse;
    k.AG_Ort = fAgOrt;
    k.AG_Blz = fAgBlz;
    k.AG_KontoNr = fAgKonto;
    k.KontaktPerson = fKontakt;
    k.KontaktTelefon = fTelefon;
    k.DurchfuehrungsDatum = fAusfuehrung;
    k.BetragsKontrollsumme = fSumme;
    k.GeschaeftsArt = fArt == TArt::Lastschrift ? QStringLiteral("Bankeinzug")
                      : ausland                 ? QStringLiteral("Auslandsüberweisung")
                                                : QStringLiteral("Inlandsüberweisung");
    k.NachrichtenTyp = fEinzug ? QStringLiteral("LASTSCHRIFTEN") : QStringLiteral("GUTSCHRIFTEN");
    k.NachrichtenArt = fDringend ? QStringLiteral("dringend") : QStringLiteral("normal");
    if (fFormat == TFormat::V3) {
        k.VolumeLabel = QStringLiteral("I") + datum(TDateTime::Today(), "ddMMyyyy");
        k.NachrichtenNummer = fNachrichtenNr;
        k.NachrichtenKennung = fEinzug ? QStringLiteral("DIRDEB") : QStringLiteral("PAYMUL");
        k.DurchfuehrungsArt = fEinzug ? QString() : fDringend ? QStringLiteral("UGI") : QStringLiteral("TRF");
        // V3 stops here, since its control numbers, currency and number of transfers are given per
        // collective order in the entries and not for the whole file.
        return;
    }
    k.VolumeLabel = k.BestandskontrollNummer = fBkAktuell;
    k.AbrechnungsWaehrung = fAbrWaehrung;
    k.TransferWaehrung = fLastWaehrung;
    k.AnzahlUmsaetze = fZeilen;
    k.GesamtAnzahlInfos = fInfosGesamt;
    k.GesamtAnzahlInfoZeilen = fInfoZeilenGesamt;
    k.NachrichtenKennung = k.NachrichtenTyp;
    k.SenderKennung = fSender;
    k.DurchfuehrungsArt = ausland ? k.NachrichtenArt : QString();
    if (!ausland) {
        // The control sums are plain numbers carried in a Currency field. They exist only for
        // domestic runs, as Ausfuehren does not add them up for foreign ones.
        k.BlzKontrollSumme = Currency(int64_t(fBlzSumme));
        k.KontoNrKontrollSumme = Currency(int64_t(fKontoSumme));
    }
}

// Runs the whole creation. The result is false only if the run no longer exists or no file name
// can be formed. A refusal by the user, an orderly abort and an empty run return true, and other
// errors leave as exceptions after the rollback.
bool TEBDatei::Ausfuehren()
{
    fZV = std::make_unique<TZahlungsverkehr>();
    if (!LiesID(*fZV, fZvID)) {
        warnung(QStringLiteral("Der ausgewählte Zahlungszeilen-Datensatz wurde gelöscht!") + kNicht);
        return false;
    }
    fHB = fZV->LHausbank();
    const TZV_Zahlart zahlart = fZV->LZV_Zahlart_Nr();
    fEinzug = fZV->LZahlungsverkehrModus_Nr() == zvEinziehung;
    if (zahlart == zzAuslandueb && fHB)
        bicWarnung();
    // A bank without a chosen format is treated as V3, the same as an unknown one.
    if (fHB)
        switch (fHB->fDatentraegerformat_ID == -1 ? dtV3 : fHB->LDatentraegerformat_Nr()) {
        case dtV2: fFormat = TFormat::V2; break;
        case dtDE: fFormat = TFormat::DTAUS; break;
        case dtCH: fFormat = TFormat::DTA; break;
        default: fFormat = TFormat::V3; break;
        }
    TZVDateiTyp typ = zvdtUebInland;
    bool mitDatei = fHB != nullptr;
    // Sets the kind of payment and with it the kind of file name. Other payment types produce no
    // file, so the name stays empty and the method ends below.
    switch (zahlart) {
    case zzBankeinzug: fArt = TArt::Lastschrift, typ = zvdtEinzieher; break;
    case zzInlandUeberw: fArt = TArt::Inland, typ = zvdtUebInland; break;
    case zzAuslandueb: fArt = TArt::Ausland, typ = zvdtUebAusland; break;
    default: mitDatei = false; break;
    }
    // A number already stored leads to the same file name again when a file is repeated. A first
    // file takes the running number of the house bank as its basis.
    QString bk = fZV->LBestandskontroll_Nr2().trimmed();
    if (mitDatei) {
        if (bk.isEmpty()) {
            QString w;
            bk = BestandskontrollnummerAusLfdNummer(fHB->LLfd_Nummer().trimmed(), fFormat, fHB->LEB_Sender_ID().trimmed(), w);
            if (!w.isEmpty())
                warnung(w);
        }
        fDatei = THausbank::CalcAutoDateiname(*fHB, bk, typ, QString()).trimmed();
    }
    // From here on fHB is not null, because without a house bank no name has been formed.
    if (fDatei.isEmpty()) {
        UiServices().MessageDlg(QStringLiteral("Der Dateiname für die EB-Zwischendatei fehlt!") + kNicht, mtError, MsgBtn(mbOK), 0);
        return false;
    }
    fDatei = EBankingOrdner::VollerPfad(fDatei);
    fTemp = fDatei + QStringLiteral(".tmp");
    const bool vorschlag = fZV->LStatus_Nr() == zsVorschlag;
    // While its file is written the run is "in Bearbeitung"; any end without a complete file
    // gives it back its former status (a proposal stays one, any other run is done).
    const auto laufStatus = [this](TZahlungstatus status) {
        TZahlungsverkehr lauf;
        if (!LiesID(lauf, fZvID))
            return;
        lauf.SStatus_Nr(status);
        lauf.GetPB()->Update();
    };
    // Set before the transaction begins, so a rollback does not undo it. That is the reason for
    // the guard below, which restores the status on every exit with fertig still false.
    laufStatus(zsBearbeitung);
    bool fertig = false;
    const auto zurueck = qScopeGuard([&] {
        if (fertig)
            return;
        // The guard may run while another exception is on its way, and an exception leaving its
        // destructor would end the program. A failure to reset the status is therefore swallowed.
        try {
            laufStatus(vorschlag ? zsVorschlag : zsErledigt);
        } catch (const Exception&) {
            // The first failure is the one the user learns of.
        }
    });

    // True between BeginTransaction and EndTransaction. The handlers at the end use it to abort
    // only a transaction that is open.
    bool offen = false;
    try {
        if (!absender())
            return true;
        // Anything but a proposal has had its file already, so the user must confirm the
        // repetition. A refusal leaves through the guard, which sets the run back to done.
        if (!vorschlag
            && UiServices().MessageDlg(QStringLiteral("Soll die Erstellung der EB-Zwischen-Datei \"%1\" wiederholt werden?\r\n(Bestandskontroll-Nummer: %2)")
                                           .arg(fDatei, fZV->LBestandskontroll_Nr2().trimmed()),
                                       mtConfirmation, mbYesNo, 0)
                   != mrYes)
            return true;
        if (!QStringList {QStringLiteral("AT"), QStringLiteral("DE"), QStringLiteral("CH"), QStringLiteral("LI")}.contains(fAgBankISO))
            abbruch(QStringLiteral("Das Electronic Banking wird für die Datenträger-Empfänger-Nation \"%1\" nicht unterstützt!\r\n").arg(fAgBankISO)
                    + kNicht);

        std::vector<int32_t> zeilen;
        if (TZahlungsverkehrZeile* z = fZV->LZahlungsverkehrZeilen_EB_IDX()) {
            // ZaehleZeilen returns the cursor to the first line, so the loop after it starts
            // there. The IDs are kept in the order of this index, and the grouping depends on that
            // order.
            fZeilen = ZaehleZeilen(*z);
            zeilen.reserve(size_t(fZeilen));
            for (; z->GetPB()->status() == 0 && z->fZahlungsverkehr_ID == fZvID; z->GetPB()->Next())
                zeilen.push_back(z->fID);
        }
        // A repeated file takes the numbers it had; a new one continues the house bank's.
        QString w;
        fBkAktuell = BestandskontrollnummerAusLfdNummer(fHB->LLfd_Nummer().trimmed(), fFormat, fSender, w);
        // The repetition starts at the first number of the earlier file, or at its last one if no
        // first is stored. A file that had 005 to 007 begins again at 005, and bkNaechste counts
        // on from there.
        const QString frueher = fZV->LBestandskontroll_Nr1().trimmed().isEmpty() ? fZV->LBestandskontroll_Nr2().trimmed()
                                                                                   : fZV->LBestandskontroll_Nr1().trimmed();
        if (!fZV->LBestandskontroll_Nr2().trimmed().isEmpty()) {
            fBkAktuell = frueher;
            fBkWiederholen = true;
        }
        fAusfuehrung = fZV->LDatum();
        fErstellt = TDateTime::Now();
        // A letter for foreign or domestic and twelve digits of time and date. The same text goes
        // into UNB, UNZ and the run's record.
        fInterchange = (fArt == TArt::Ausland ? QStringLiteral("A") : QStringLiteral("I"))
                       + QDateTime::currentDateTime().toString(QStringLiteral("mmHHddMMyyyy"));
        const bool ausland = fArt == TArt::Ausland;
        struct TGrenze {
            Currency einzel, summe;
        };
        // Takes whole currency units, not millions, and converts them to the raw form of Currency:
        // mio(1000000000) is one thousand million.
        auto mio = [](qint64 v) { return Currency::FromRaw(v * Currency::Scale); };
        TGrenze g;
        switch (fFormat) {
        case TFormat::V3: g = ausland ? TGrenze {mio(100000000000000), mio(100000000000000)} : TGrenze {mio(1000000000), mio(1000000000000)}; break;
        case TFormat::V2: g = ausland ? TGrenze {mio(100000000000), mio(10000000000000)} : TGrenze {mio(1000000000), mio(1000000000000)}; break;
        case TFormat::DTAUS: g = ausland ? TGrenze {mio(100000000000000), mio(100000000000000)} : TGrenze {mio(1000000000), mio(100000000000)}; break;
        case TFormat::DTA: g = ausland ? TGrenze {mio(1000000000000), mio(10000000000000)} : TGrenze {mio(1000000000), mio(10000000000000)}; break;
        }
        // The two limits are applied differently: a single amount must stay below its limit, while
        // the total may reach its own.
        fLimitEinzel = g.einzel;
        fLimitSumme = g.summe;
        // The total's field in the closing record (cents, or with decimal comma for DTA).
        const int summenStellen = fFormat == TFormat::V2 ? (ausland ? 15 : 14) : fFormat == TFormat::DTAUS ? 13 : fFormat == TFormat::DTA ? 13 : 18;

        if (!zeilen.empty()) {
            TZahlungsverkehrZeile erste;
            LiesID(erste, zeilen.front());
            // The opening record of DTAUS already needs the currency, before any line has been
            // checked. Later each transfer replaces this value by its own.
            fLastWaehrung = waehrungCode(erste.fWaehrung_ID);
        }
        // The execution date is settled before the first record, since the opening records, the
        // collective orders and the DTA heads contain it. Only V3 and foreign V2 take over whether
        // the order is urgent.
        switch (fFormat) {
        case TFormat::V2:
            if (ausland)
                fDringend = FrageDurchfuehrungsdatum(true, fAusfuehrung, 30);
            break;
        case TFormat::V3:
            fDringend = FrageDurchfuehrungsdatum(!fEinzug, fAusfuehrung, 30);
            break;
        case TFormat::DTAUS: FrageDurchfuehrungsdatum(false, fAusfuehrung, 15); break;
        case TFormat::DTA: FrageDurchfuehrungsdatum(false, fAusfuehrung, 60); break;
        }
        if (zeilen.empty()) {
            // Nothing to pay: no file, the run stays as it was.
            return true;
        }

        if (!QDir().mkpath(QFileInfo(fDatei).absolutePath()))
            throw Exception(QStringLiteral("Fehler beim erstellen der Datei ") + fDatei + QStringLiteral("\r\nDer Ordner kann nicht angelegt werden."));
        // The file is opened before the transaction begins, so a failure here leaves no
        // transaction to abort.
        fOut.setFileName(fTemp);
        if (!fOut.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw Exception(QStringLiteral("Fehler beim erstellen der Datei ") + fDatei + QStringLiteral("\r\n") + fOut.errorString());

        // Covers the bank data stored in the lines, the final state of the run and the running
        // number of the house bank. They take effect together or not at all.
        BeginTransaction();
        offen = true;
        // Runs one stage of the output and replaces a technical error by a message that names the
        // stage. Orderly aborts, silent violations and the message about a missing bank connection
        // pass unchanged.
        auto schritt = [&](const QString& meldung, const std::function<void()>& f) {
            try {
                f();
            } catch (const TAbbruch&) {
                throw;
            } catch (const ESilentRIViolation&) {
                throw;
            } catch (const Exception& ex) {
                if (ex.Message().startsWith(QStringLiteral("Bankverbindug fehlt")))
                    throw;
                abbruch(meldung);
            }
        };
        if (fFormat == TFormat::V3) {
            const QDateTime jetzt = QDateTime::currentDateTime();
            // The message number counts milliseconds from the beginning of year 1, with the first
            // day as day 1. One second after midnight on the second day would give 2 * 86400000 +
            // 1000 = 172801000.
            const qint64 tage = QDate(1, 1, 1).daysTo(jetzt.date()) + 1;
            fNachrichtenNr = QString::number(tage * 86400000LL + jetzt.time().msecsSinceStartOfDay());
            schritt(QStringLiteral("Der Header-Satz konnte nicht geschrieben werden!") + kNicht, [&] { fSegmente = edifactKopf(); });
        } else if (fFormat != TFormat::DTA) {
            // The number is drawn before the opening record because that record contains it. V3
            // draws one per collective order instead, and DTA has no opening record but needs the
            // number in its transfers.
            bkNaechste();
            if (fFormat == TFormat::V2 || fFormat == TFormat::DTAUS)
                schritt(QStringLiteral("Der Vor-Satz konnte nicht geschrieben werden!") + kNicht, [&] {
                    fFormat == TFormat::V2 ? v2Vorsatz() : dtausVorsatz();
                });
        } else
            bkNaechste();

        // The collective orders of V3: consecutive lines of equal kind, currency and settlement.
        std::vector<std::vector<int32_t>> gruppen;
        if (fFormat == TFormat::V3) {
            QString letzterKey;
            Currency euSumme, euGrenze;
            for (int32_t id : zeilen) {
                TZahlungsverkehrZeile z;
                LiesID(z, id);
                // An EU transfer that cannot be one counts as a standard transfer.
                int df = z.fDf_Auslandsueberw_ID == -1 ? dfStandard : int(z.LDf_Auslandsueberw_Nr());
                Currency euro, limit;
                if (df == dfEuZahlung) {
                    const QString w = waehrungCode(z.fWaehrung_ID);
                    TAdresseBank* ab = z.LAdresse_Bank();
                    TBaseBank bank;
                    const TNation bn = ab ? nation(LiesID(bank, ab->fBank_ID) && bank.fNation_ID ? bank.fNation_ID : ab->fNation_ID) : TNation {};
                    euro = w == u"EUR" ? AufCent(-z.LSummeBetrag()) : AufCent(-z.LSummeBetragRec()->InternBetragEuro());
                    limit = bn.euLimit;
                    // The conditions match those of zeilePruefen, so a line that will be
                    // downgraded there is already grouped as a standard transfer here.
                    if ((w != bn.waehrung && w != u"EUR") || !(limit > Currency()) || euro > limit)
                        df = dfStandard;
                }
                QString ls;
                if (fEinzug) {
                    // Collections are also separated by the payment type of the first open item,
                    // from which the debit key is derived.
                    TZahlungsZeileDetail* d = z.LZahlungsZeileDetails_ID();
                    TOPHeader op;
                    if (d && d->GetPB()->status() == 0 && LiesID(op, d->fOP_Header_ID))
                        ls = QString::number(op.fKU_Zahlart_ID);
                }
                // The key is compared only with that of the line before. If a key returns after a
                // different one, it opens a new group.
                const QString key = QString::number(z.fWaehrung_ID) + u'|' + QString::number(z.fAbrechnungsWEH_ID) + u'|' + QString::number(df)
                                    + u'|' + QString::number(z.fBankgeschaeft_Kz_ID) + u'|' + ls;
                // EU transfers share a group only up to the EU limit of its first line's nation.
                const bool voll = df == dfEuZahlung && key == letzterKey && euSumme + euro > euGrenze;
                if (gruppen.empty() || key != letzterKey || voll) {
                    gruppen.emplace_back();
                    euSumme = Currency();
                    euGrenze = limit;
                }
                euSumme += euro;
                gruppen.back().push_back(id);
                letzterKey = key;
            }
        } else
            gruppen.push_back(zeilen);
        // A group opens a collective order only with a line that transfers something; a run that
        // needs more than the file holds is refused before its lines are written, not after.
        const QString zuVieleSammelauftraege = QStringLiteral("Die maximale Anzahl der Sammel-Aufträge wurde überschritten!") + kNicht;
        // The number of groups is an upper bound for the number of orders, so the exact count is
        // needed only if it exceeds the maximum. Groups with nothing but zero amounts do not
        // count.
        if (fFormat == TFormat::V3 && gruppen.size() > kMaxSammelauftraege) {
            size_t auftraege = 0;
            for (const std::vector<int32_t>& gruppe : gruppen) {
                for (int32_t id : gruppe) {
                    TZahlungsverkehrZeile z;
                    if (LiesID(z, id) && AufCent(-z.LSummeBetrag()) != Currency()) {
                        ++auftraege;
                        break;
                    }
                }
                if (auftraege > kMaxSammelauftraege)
                    abbruch(zuVieleSammelauftraege);
            }
        }

        for (const std::vector<int32_t>& gruppe : gruppen) {
            // The collective order is opened by the first line with an amount, so a group without
            // one leaves no LIN behind and uses up no number.
            bool gruppeOffen = false;
            for (int32_t id : gruppe) {
                TZahlungsverkehrZeile z;
                LiesID(z, id);
                TKonto* konto = z.LKonto();
                fKtonr = konto ? konto->LKtonr().trimmed() : QString();
                const Currency betrag = AufCent(-z.LSummeBetrag());
                // A negative amount would mean the opposite direction of payment, and the digit
                // fields have no place for a sign. The run ends here before the line is checked
                // further.
                if (betrag < Currency())
                    abbruch(QStringLiteral("\"%1\": Der Transfer-Betrag ist negativ: die Zeile zahlt in die falsche Richtung.").arg(fKtonr) + kNicht);
                if (betrag == Currency())
                    info(QStringLiteral("\"%1\": Der Transfer-Betrag ist 0.\r\nEs wurde kein EB-Summensatz in die EB-Datei geschrieben").arg(fKtonr));
                else {
                    if (!(betrag < fLimitEinzel))
                        abbruch(QStringLiteral("Der maximale Betrag wurde überschritten: %1!").arg(BetragAnzeige(betrag)) + kNicht);
                    // The order matters: zeilePruefen fills fE and may store a bank connection,
                    // then the open items are collected, and only then do the writers run.
                    zeilePruefen(z);
                    fInfos = SammleOPInfos(z, fFormat, fArt, fEinzug, fInfoZeilen, &fLsSchluessel);
                    fDetails = z.LDetailZeilenCount();
                    // Where no open item has supplied a key, the one for payment type 0 is used.
                    if (fLsSchluessel.isEmpty())
                        fLsSchluessel = LastschriftSchluessel(0, fEinzug);
                    if (fFormat == TFormat::V3) {
                        if (!gruppeOffen) {
                            if (fLIN >= int(kMaxSammelauftraege))
                                abbruch(zuVieleSammelauftraege);
                            ++fLIN;
                            fInGruppe = 0;
                            bkNaechste();
                            // The whole group is passed on, because the order states the total of
                            // transfers that are written only after it.
                            schritt(QStringLiteral("Der LIN-Satz konnte nicht geschrieben werden!") + kNicht, [&] { fSegmente += edifactLIN(gruppe); });
                            gruppeOffen = true;
                        }
                        // Counts before writing, as the SEQ segment carries the new value.
                        if (const QString zuViele = Mitzaehlen(fInGruppe, TZaehlung::EinzelauftraegeJeSammelauftrag); !zuViele.isEmpty())
                            abbruch(zuViele);
                        schritt(QStringLiteral("Der SEQ-Satz konnte nicht geschrieben werden!") + kNicht, [&] {
                            fSegmente += edifactSEQ(z);
                            fSegmente += edifactFTX(z);
                        });
                        ++fSEQ;
                        ++fUmsatzNr;
                    } else {
                        // The transfer number is raised first, because V2 and DTA write it into
                        // their records. A refused count ends the run before anything of this
                        // transfer is written.
                        if (const QString zuViele = Mitzaehlen(fUmsatzNr, TZaehlung::Umsaetze); !zuViele.isEmpty())
                            abbruch(zuViele);
                        schritt(QStringLiteral("Die Umsatz-Sätze konnten nicht geschrieben werden!") + kNicht, [&] {
                            if (fFormat == TFormat::V2)
                                v2Umsatz(z);
                            else if (fFormat == TFormat::DTAUS)
                                dtausUmsatz(z);
                            else
                                dtaUmsatz(z);
                        });
                        fInfosGesamt += int(fInfos.size());
                        // Has to follow the writer, which replaces fInfoZeilen by the number of
                        // lines it has really used.
                        fInfoZeilenGesamt += fInfoZeilen;
                        if (!ausland) {
                            // Bank codes and accounts with letters are left out of the control
                            // sums.
                            if (NurZiffern(fE.blz))
                                fBlzSumme += zahl(fE.blz);
                            if (NurZiffern(fE.konto))
                                fKontoSumme += zahl(fE.konto);
                        }
                    }
                    // V3 lists a group's later lines only on the payment list.
                    const bool zettel = bool(fHB->fBegleitzettel_Ueb), liste = bool(fHB->fZahlungsliste_Ueb);
                    if (fFormat == TFormat::V3 ? liste || (zettel && fInGruppe == 1) : liste || zettel)
                        listenZeile(z);
                    fLastWaehrung = fE.waehrung;
                    fSumme += fE.betrag;
                    // A total beyond its limit or its field in the closing record is refused, never cut.
                    const qint64 c = cent(fSumme);
                    // The number of digits can be the stricter test. In domestic V2 a total of
                    // exactly 1000000000000 does not exceed the limit, but in cents it has 15
                    // digits and the field takes 14, so it is refused. DTA compares the text with
                    // its comma against 16 characters.
                    const int stellen = fFormat == TFormat::DTA ? int(komma(fSumme).size()) : int(QString::number(c).size());
                    if (fSumme > fLimitSumme || (fFormat == TFormat::DTA ? stellen > 16 : stellen > summenStellen))
                        abbruch(QStringLiteral("Die maximale Betrags-Summe wurde überschritten!") + kNicht);
                }
                // The line keeps the bank data it was written with.
                if (z.fAdresse_Bank_ID != 0) {
                    // Done for lines with amount 0 as well, provided they have a connection. It
                    // comes after zeilePruefen, which may have entered the default one.
                    z.FreezeAdresseBank();
                    z.GetPB()->Update();
                }
            }
        }
        if (fFormat == TFormat::V3)
            schritt(QStringLiteral("Der Trailer-Satz konnte nicht geschrieben werden!") + kNicht, [&] { edifactEnde(); });
        else
            schritt(QStringLiteral("Der Summensatz konnte nicht geschrieben werden!") + kNicht, [&] {
                fFormat == TFormat::V2 ? v2Summe() : fFormat == TFormat::DTAUS ? dtausSumme() : dtaSumme();
            });
        // The other formats have written record by record, so only V3 still has its content in
        // memory.
        if (fFormat == TFormat::V3)
            fOut.write(fEdifact);
        // Write errors may show up only when the buffer is emptied. Flushing here brings them out
        // while the transaction can still be aborted.
        if (!fOut.flush() || fOut.error() != QFileDevice::NoError)
            throw Exception(QStringLiteral("Fehler beim erstellen der Datei ") + fDatei + QStringLiteral("\r\n") + fOut.errorString());
        fOut.close();

        TZahlungsverkehr lauf;
        LiesID(lauf, fZvID);
        lauf.SStatus_Nr(zsErledigt);
        lauf.SInterchange_Rf(fInterchange);
        lauf.SErstellungsdatum(TDateTime::Today());
        lauf.SDurchfuehrungsdatum(fAusfuehrung);
        lauf.SNachrichten_Nr(fNachrichtenNr);
        // First and last number of the file. If it is repeated, the count starts again from the
        // first one.
        lauf.SBestandskontroll_Nr1(fBkErste);
        lauf.SBestandskontroll_Nr2(fBkAktuell);
        lauf.GetPB()->Update();
        // The running number only grows.
        if (LfdNummerKleiner(fHB->LLfd_Nummer().trimmed(), fBkAktuell)) {
            THausbank h;
            LiesID(h, fHB->fID);
            h.SLfd_Nummer(fBkAktuell);
            h.GetPB()->Update();
        }
        // Cleared before the commit, so that an error in EndTransaction does not lead to an
        // additional abort. fertig follows after it, and until then the guard would reset the
        // status.
        offen = false;
        EndTransaction();
        fertig = true;
    } catch (const TAbbruch& a) {
        // The file is closed before it is removed, and the message comes last, so no transaction
        // stays open while the dialog waits for the user.
        if (offen)
            AbortTransaction();
        fOut.close();
        QFile::remove(fTemp);
        UiServices().MessageDlg(a.text, mtError, MsgBtn(mbOK), 0);
        return true;
    } catch (...) {
        // Unexpected errors get the same cleanup but are passed on to the caller instead of being
        // shown here.
        if (offen)
            AbortTransaction();
        fOut.close();
        QFile::remove(fTemp);
        throw;
    }

    // Until now the output existed only under its temporary name, so an earlier file of the final
    // name was not touched by an aborted run. The third name is for the backup.
    if (!TZVtoSepaMgr::Einsetzen(fTemp, fDatei, fDatei + QStringLiteral(".bak")))
        throw Exception(QStringLiteral("Fehler beim erstellen der Datei ") + fDatei + QStringLiteral("\r\n") + fTemp
                        + QStringLiteral(" kann nicht umbenannt werden."));
    info((vorschlag ? QStringLiteral("Die EB-Zwischen-Datei \"%1\" wurde erstellt.") : QStringLiteral("Die EB-Zwischen-Datei \"%1\" wurde wiederholt erstellt."))
             .arg(fDatei));
    // Lives to the end of the method and therefore spans both calls of the print hook below.
    const TEBListenAktiv listenAktiv(fListen);
    if (bool(fHB->fBegleitzettel_Ueb) || bool(fHB->fZahlungsliste_Ueb))
        listenKopf();
    // Each format has its own accompanying note, chosen by list number, while the payment list is
    // the same for all. Without an installed hook nothing is printed.
    if (bool(fHB->fBegleitzettel_Ueb) && ListeDrucken())
        ListeDrucken()(fFormat == TFormat::V3 ? 49 : fFormat == TFormat::V2 ? 48 : fFormat == TFormat::DTAUS ? 61 : 63);
    if (bool(fHB->fZahlungsliste_Ueb) && ListeDrucken())
        ListeDrucken()(20);
    // DTAUS and DTA files are also expected under their fixed names.
    if (fFormat == TFormat::DTAUS || fFormat == TFormat::DTA) {
        // For DTA the first three characters of the sender form the extension, so "ABCDE" leads to
        // "DTALSV  .ABC".
        const QString fest = fFormat == TFormat::DTAUS ? QStringLiteral("DTAUS1.TXT") : QStringLiteral("DTALSV  .") + fSender.left(3);
        const QFileInfo fi(fDatei);
        // The comparison ignores case. If the file already has the fixed name, no copy is made.
        if (fi.fileName().toUpper() != fest.toUpper()) {
            const QString ziel = fi.dir().filePath(fest);
            // QFile::copy does not overwrite, so an older copy has to be removed first. A failed
            // copy causes only a warning, since the file itself already exists.
            QFile::remove(ziel);
            if (QFile::copy(fDatei, ziel))
                info(QStringLiteral("Der Dateiname der EB-Zwischendatei ist nicht frei wählbar!\r\nDie EB-Zwischen-Datei \"%1\" wurde zusätzlich angelegt.").arg(ziel));
            else
                warnung(QStringLiteral("Der Dateiname der EB-Zwischendatei ist nicht frei wählbar!\r\nDie Datei \"%1\" konnte nicht automatisch angelegt werden!").arg(ziel));
        }
    }
    TZVtoSepaMgr::MoveAllBAKFiles(QFileInfo(fDatei).absolutePath());
    return true;
}

} // namespace

// Each call gets a fresh object, so counters and sums start at zero. Exceptions from the run pass
// through to the caller.
bool ErstelleEBZwischendatei(int32_t zvID)
{
    TEBDatei d(zvID);
    return d.Ausfuehren();
}

} // namespace EB
