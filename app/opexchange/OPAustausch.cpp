/*
 * Writes open items of customers and vendors to an XML file and reads such a file into another
 * client. Knoten builds the elements on the way out and Daten reads them on the way in, so both
 * sides must agree on element names, enumeration names and the date form. Records refer to each
 * other by account number or designation, which the import looks up again among the receiving
 * client's records. Document types stand before the items because the items need them when they
 * are read. The import handles each record on its own and logs failures through logge, so one bad
 * item does not stop the rest. Installieren ties both directions to commands of the main window.
 */
#include "app/opexchange/OPAustausch.h"
#include "app/opexchange/FOPExportD.h"

#include "app/mainwindow/FMainFibu.h"
#include "app/services/FSTDWaitLog.h"
#include "app/services/HBBase.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccStatus.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlBereich.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/VeltaraUtilsBank.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <map>
#include <memory>
#include <vector>

namespace {

// The enumeration names the file carries instead of numbers, in the order of their values.
const QStringList kOPBearbeitung = {QStringLiteral("opBildung"), QStringLiteral("opErweiterung"), QStringLiteral("opAusgleich")};
const QStringList kBelegtyp = {QStringLiteral("btStandard"), QStringLiteral("btBank"), QStringLiteral("btKassa")};
const QStringList kKUZahlart = {QStringLiteral("zkOhne"), QStringLiteral("zkAbbuchung"), QStringLiteral("zkPosteinzug"), QStringLiteral("zkNachnahme"), QStringLiteral("zkBarzahlung"), QStringLiteral("zkEinzug")};
const QStringList kLIZahlart = {QStringLiteral("zlOhne"), QStringLiteral("zlAbbuchung"), QStringLiteral("zlNachnahme"), QStringLiteral("zlBarzahlung"),
                                QStringLiteral("zlUeberweisung"), QStringLiteral("zlScheck"), QStringLiteral("zlEinzug")};
// Writer and reader both use the position in the list as the value: msKeineSperre is entry 5 here.
// A name inserted in the middle would shift the values of all names after it.
const QStringList kMahnsperre = {QStringLiteral("msAllgSperre"),  QStringLiteral("msRechtsanwalt"), QStringLiteral("msInkassobuero"), QStringLiteral("msAusgleich"), QStringLiteral("msKonkurs"),
                                 QStringLiteral("msKeineSperre"), QStringLiteral("msNachnahme"),    QStringLiteral("msEinzieher"),    QStringLiteral("msRahmenvereinbarung")};
const QStringList kBankkontoeingabeart = {QStringLiteral("beKontonummer"), QStringLiteral("beIBAN"), QStringLiteral("beBankCode")};
const QStringList kUstVersion = {QStringLiteral("uvVereinbart"), QStringLiteral("uvVereinnahmt")};
const QStringList kOPArt = {QStringLiteral("opRechnung"), QStringLiteral("opZahlung"), QStringLiteral("opGutschrift")};
const QStringList kBuchvorgang = {QStringLiteral("bvOhneZahlung"), QStringLiteral("bvZahlung"),      QStringLiteral("bvSkonto"),
                                  QStringLiteral("bvKursdifferenz"), QStringLiteral("bvUeberzahlung"), QStringLiteral("bvSonderZahlung")};
const QStringList kZahlungstatus = {QStringLiteral("zsVorschlag"),       QStringLiteral("zsCanUndo"), QStringLiteral("zsErledigt"),    QStringLiteral("zsGedruckt"),
                                    QStringLiteral("zsMahnungErledigt"), QStringLiteral("zsGebucht"), QStringLiteral("zsBearbeitung"), QStringLiteral("zsInaktiv")};

// The lookups and the import report problems through this broadcast and then carry on, so a
// missing currency does not end the reading of the file.
void logge(const QString& text) { TBroadcastMessage::QuickSend(TLogMessage::Klasse, 7, text); }

QString waehrungBez(int32_t id)
{
    TBaseWaehrung w;
    return LiesID(w, id) ? w.LBezeichnung().trimmed() : QString();
}
// This designation becomes part of an element name, such as Betrag_EUR. The import builds the name
// from the receiving client's primary currency, so the amount is found if both clients use the
// same designation. Without a client or a primary currency the result is empty.
QString primaerBez() { return mandantInland && mandantInland->Waehrung_Primaer() ? mandantInland->Waehrung_Primaer()->Bezeichnung.trimmed() : QString(); }
QString sekundaerBez()
{
    return mandantInland && mandantInland->Waehrung_Sekundaer() ? mandantInland->Waehrung_Sekundaer()->Bezeichnung.trimmed() : QString();
}
QString belegartBez(int32_t id)
{
    TBaseBelegart b;
    return LiesID(b, id) ? b.LBezeichnung().trimmed() : QString();
}
// An account that cannot be read gives an empty number; the item is still written, and the import
// then finds no account for it.
QString ktonr(int32_t id)
{
    TBaseKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKonto_ID(id);
    k.GetPB()->Curr();
    return k.GetPB()->status() == 0 ? k.LKtonr().trimmed() : QString();
}

// ------------------------------------------------------------------ writing

class Knoten {
public:
    // A thin handle on a libxml2 node. Copies refer to the same node, and none of them frees it:
    // the nodes belong to the document, which must outlive the handles.
    explicit Knoten(xmlNodePtr n) : fNode(n) { }
    xmlNodePtr node() const { return fNode; }
    // The new element is appended as last child, so the order of the calls is the order in the
    // file.
    Knoten kind(const char* name) { return Knoten(xmlNewChild(fNode, nullptr, BAD_CAST name, nullptr)); }
    void text(const QString& name, const QString& v)
    {
        // xmlNewTextChild escapes the text itself, so an "&" in a designation gives valid XML.
        // With xmlNewChild the caller would have to escape it first.
        xmlNewTextChild(fNode, nullptr, BAD_CAST name.toUtf8().constData(), BAD_CAST v.toUtf8().constData());
    }
    void ganz(const QString& name, int64_t v) { text(name, QString::number(v)); }
    void logisch(const QString& name, bool v) { text(name, v ? QStringLiteral("true") : QStringLiteral("false")); }
    void geld(const QString& name, Currency v) { text(name, v.ToString(2)); }
    // A date of value 0 becomes an empty element, which Daten::datum turns back into an empty
    // TDateTime.
    void datum(const QString& name, TDateTime d) { text(name, d.Value() == 0 ? QString() : d.ToDate().toString(QStringLiteral("yyyy-MM-dd"))); }
    // A value outside the list gives an empty text and no failure. The reader finds no such name
    // and takes its default: a Mahnsperre of 9, one past the last entry, comes back as
    // msKeineSperre.
    void aufzaehlung(const QString& name, const QStringList& namen, int32_t v) { text(name, namen.value(v)); }

private:
    xmlNodePtr fNode;
};

// Opens a record in the form the import expects: a RecordEx whose FriendlyName tells
// ImportOPfromXML which reader to use. The caller adds Data and, for items, SubRecords.
Knoten datensatz(Knoten eltern, const char* friendlyName)
{
    Knoten r = eltern.kind("RecordEx");
    r.text(QStringLiteral("FriendlyName"), QString::fromLatin1(friendlyName));
    return r;
}

void belegartSchreiben(Knoten root, TBaseBelegart& b)
{
    Knoten d = datensatz(root, "Belegart").kind("Data");
    d.ganz(QStringLiteral("Code"), b.fCode);
    d.text(QStringLiteral("Bezeichnung"), b.LBezeichnung().trimmed());
    d.logisch(QStringLiteral("Buchen_mit_Rechnr"), b.fBuchen_mit_Rechnr);
    d.logisch(QStringLiteral("KU_Umsatzrelevant"), b.fKU_Umsatzrelevant);
    d.logisch(QStringLiteral("LI_Umsatzrelevant"), b.fLI_Umsatzrelevant);
    d.logisch(QStringLiteral("Nur_Positiver_Betrag"), b.fNur_Positiver_Betrag);
    d.logisch(QStringLiteral("Um_Und_Nachbuchungen"), b.fUm_Und_Nachbuchungen);
    d.logisch(QStringLiteral("BelegnummerNumerisch"), b.fBelegnummerNumerisch);
    d.logisch(QStringLiteral("Getraenkesteuer"), b.fGetraenkesteuer);
    d.logisch(QStringLiteral("OPSofortFaellig"), b.fOPSofortFaellig);
    d.logisch(QStringLiteral("NichtSteuerbar"), b.fNichtSteuerbar);
    d.aufzaehlung(QStringLiteral("OP_Bearbeitung"), kOPBearbeitung, b.LOP_Bearbeitung_Nr());
    d.aufzaehlung(QStringLiteral("Art"), kBelegtyp, b.LArt_Nr());
    if (b.fSachkonto_ID != 0) {
        TBaseSachkonto s;
        // fKtonr is a fixed character array that a number of full length may fill without a
        // terminating zero, so the length is capped at the size of the array.
        if (LiesID(s, b.fSachkonto_ID))
            d.text(QStringLiteral("Sachkonto_Ktonr"), QString::fromLatin1(s.fKtonr, int(qstrnlen(s.fKtonr, sizeof s.fKtonr))).trimmed());
    }
}

// The posted movements of a header up to the cut-off date.
std::vector<std::unique_ptr<TOPBewegung>> bewegungenFuerExport(int32_t headerID, TDateTime bis)
{
    std::vector<std::unique_ptr<TOPBewegung>> liste;
    TOPBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    // An empty date and number place the start before the header's first movement. The loop then
    // runs along the key until another header begins.
    b.SetKeyDatum(headerID, TDateTime(), QString(), 0);
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == headerID; b.GetPB()->Next()) {
        // The comparison keeps movements dated on the cut-off day itself: with a cut-off of 31.12.
        // a payment of 31.12. counts, one of 01.01. does not.
        if (b.LZahlungsstatus_Nr() != zsGebucht || b.LBelegdatum().Value() > bis.Value())
            continue;
        // b is the reading position and is overwritten by the next Next(), so each match is copied
        // into a record of its own.
        auto k = std::make_unique<TOPBewegung>();
        k->CopyDataFrom(&b);
        liste.push_back(std::move(k));
    }
    return liste;
}

// The code, bank code number and BIC of the bank a bank account names, under the prefix.
void bankSchreiben(Knoten& d, const QString& prefix, int32_t bankID)
{
    TBaseBank bank;
    // Without a readable bank no element is written at all. Otherwise the prefix goes before each
    // name: "Hausbank_" gives Hausbank_Bank_Code, Hausbank_Bank_BLZ and Hausbank_Bank_BIC.
    if (bankID == 0 || !LiesID(bank, bankID))
        return;
    d.ganz(prefix + QStringLiteral("Bank_Code"), bank.fCode);
    d.text(prefix + QStringLiteral("Bank_BLZ"), bank.LBlz().trimmed());
    d.text(prefix + QStringLiteral("Bank_BIC"), bank.LSwiftcode().trimmed());
}

// The partner's bank account and the house bank the item is paid through; the import does not
// read them back, the receiving client's own accounts apply there.
void bankenSchreiben(Knoten& d, const TOPHeader& h)
{
    TBaseAdresseBank ab;
    if (h.fAdresse_Bank_ID != 0 && LiesID(ab, h.fAdresse_Bank_ID)) {
        d.ganz(QStringLiteral("Adresse_Bank_Code"), ab.fCode);
        bankSchreiben(d, QStringLiteral("Adresse_Bank_"), ab.fBank_ID);
        const TBankkontoeingabeart art = ab.LBankkontoeingabeart_Nr();
        d.aufzaehlung(QStringLiteral("Adresse_Bank_Bankkontoeingabeart"), kBankkontoeingabeart, art);
        // The kind of entry decides the element's name: beKontonummer writes
        // Adresse_Bank_Kontonummer, the other kinds write Adresse_Bank_IBAN.
        d.text(art == beKontonummer ? QStringLiteral("Adresse_Bank_Kontonummer") : QStringLiteral("Adresse_Bank_IBAN"), ab.LBankkonto().trimmed());
    }
    TBaseHausbank hb;
    if (h.fHausbank_ID != 0 && LiesID(hb, h.fHausbank_ID)) {
        d.ganz(QStringLiteral("Hausbank_Code"), hb.fCode);
        bankSchreiben(d, QStringLiteral("Hausbank_"), hb.fBank_ID);
        d.text(QStringLiteral("Hausbank_Kontonummer"), hb.LBankkonto().trimmed());
        d.text(QStringLiteral("Hausbank_IBAN"), hb.LIBAN().trimmed());
    }
}

// Writes one item as a RecordEx with its own fields under Data and the movements as nested
// RecordEx under SubRecords. The caller has already filtered the movements by status and date;
// what is passed in is written without a further check.
void headerSchreiben(Knoten root, TOPHeader& h, const std::vector<std::unique_ptr<TOPBewegung>>& bew)
{
    Knoten r = datensatz(root, "OP_Header");
    Knoten d = r.kind("Data");
    // Record IDs hold within one client, so the file carries the account number here and
    // designations for currency and document type. headerLesen turns them back into the IDs of the
    // receiving client.
    d.text(QStringLiteral("Konto_Ktonr"), ktonr(h.fKonto_ID));
    d.datum(QStringLiteral("Datum"), h.LOP_Datum());
    d.text(QStringLiteral("Nummer"), h.LOP_Nummer().trimmed());
    d.text(QStringLiteral("Waehrung_Bez"), waehrungBez(h.fWaehrung_ID));
    d.datum(QStringLiteral("Valuta"), h.LValuta());
    d.ganz(QStringLiteral("Skontotage_1"), h.fSkontotage_1);
    d.ganz(QStringLiteral("Skontotage_2"), h.fSkontotage_2);
    d.ganz(QStringLiteral("Nettotage"), h.fNettotage);
    d.geld(QStringLiteral("Skontoprozent_1"), Currency(h.fSkontoprozent_1));
    d.geld(QStringLiteral("Skontoprozent_2"), Currency(h.fSkontoprozent_2));
    d.aufzaehlung(QStringLiteral("KU_Zahlart"), kKUZahlart, h.LKU_Zahlart_Nr());
    d.aufzaehlung(QStringLiteral("LI_Zahlart"), kLIZahlart, h.LLI_Zahlart_Nr());
    bankenSchreiben(d, h);
    d.aufzaehlung(QStringLiteral("Mahnsperre"), kMahnsperre, h.LMahnsperre_Nr());
    d.ganz(QStringLiteral("Mahnstufe"), h.fMahnstufe);
    d.logisch(QStringLiteral("Einziehungssperre"), h.fEinziehungssperre);
    d.logisch(QStringLiteral("Ueberweisungssperre"), h.fUeberweisungssperre);
    d.aufzaehlung(QStringLiteral("UST_Version"), kUstVersion, h.LUST_Version_Nr());
    d.text(QStringLiteral("Belegart_Bez"), belegartBez(h.fBelegart_ID));
    d.aufzaehlung(QStringLiteral("Art"), kOPArt, h.LArt_Nr());
    d.logisch(QStringLiteral("SofortFaellig"), h.fSofortFaellig);
    d.logisch(QStringLiteral("Mahnstufe_Fixieren"), h.fMahnstufe_Fixieren);
    d.text(QStringLiteral("Projektnummer"), h.LProjektnummer().trimmed());
    TBaseProjekt projekt;
    if (h.fProjekt_ID != 0 && LiesID(projekt, h.fProjekt_ID))
        d.text(QStringLiteral("Projekt_Bezeichnung"), projekt.LBezeichnung().trimmed());
    // A text that is empty or begins with a null character gets no element. The reader asks with
    // hat() and then leaves the field as Init() set it.
    const QString zt = h.LZahlungstext();
    if (!zt.isEmpty() && zt.at(0) != QChar(0))
        d.text(QStringLiteral("Zahlungstext"), zt);
    const QString prim = primaerBez();
    const QString sek = sekundaerBez();
    Knoten sub = r.kind("SubRecords");
    for (const auto& b : bew) {
        Knoten m = datensatz(sub, "OP_Bewegung").kind("Data");
        const QString bwBez = waehrungBez(b->fWaehrung_1_ID);
        m.text(QStringLiteral("Waehrung_Bez"), bwBez);
        m.datum(QStringLiteral("Belegdatum"), b->LBelegdatum());
        m.text(QStringLiteral("Belegnummer"), b->LBelegnummer().trimmed());
        m.text(QStringLiteral("Belegart_Bez"), belegartBez(b->fBelegart_ID));
        // The amounts carry their currency in the element name. With EUR as primary and ATS as
        // secondary currency, a USD movement has Betrag_EUR, Betrag_ATS and Betrag_USD; an EUR
        // movement has Betrag_EUR, Betrag_ATS and Betrag_EUR again.
        m.geld(QStringLiteral("Betrag_") + prim, Currency(b->fBetrag));
        // If both currencies bear the same designation, the secondary amount is left out.
        // Otherwise the foreign amount would be the third element of that name, while headerLesen
        // takes the second as the foreign one.
        if (sek != prim)
            m.geld(QStringLiteral("Betrag_") + sek, Currency(b->fBetrag_Euro));
        // Under the primary currency's name this element stands twice; the reader takes the first.
        m.geld(QStringLiteral("Betrag_") + bwBez, Currency(b->fBetrag_Fremd));
        m.aufzaehlung(QStringLiteral("OP_Bearbeitung"), kOPBearbeitung, b->LOP_Bearbeitung_Nr());
        m.aufzaehlung(QStringLiteral("Buchvorgang"), kBuchvorgang, b->LBuchvorgang_Nr());
        m.aufzaehlung(QStringLiteral("Zahlungsstatus"), kZahlungstatus, b->LZahlungsstatus_Nr());
    }
}

// ------------------------------------------------------------------ reading

xmlNodePtr element(xmlNodePtr n, const char* name)
{
    // Searches the direct children and returns the first match. The type check passes over the
    // white space between the elements of a formatted file. A null node gives null, so calls can
    // be nested without checks in between.
    for (xmlNodePtr c = n ? n->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && xmlStrcmp(c->name, BAD_CAST name) == 0)
            return c;
    return nullptr;
}
QString inhalt(xmlNodePtr n)
{
    if (!n)
        return QString();
    // libxml2 hands over an allocated copy of the text; it is converted to a QString first and
    // then has to be released with xmlFree.
    xmlChar* t = xmlNodeGetContent(n);
    const QString s = QString::fromUtf8(reinterpret_cast<const char*>(t));
    xmlFree(t);
    return s;
}

class Daten {
public:
    // Reads the fields of one Data element, the counterpart to Knoten. The element may be null:
    // each field then reads as missing and gives an empty text, 0, false, an empty date or the
    // stated default. The node belongs to the document, so a Daten must not outlive it.
    explicit Daten(xmlNodePtr d) : fData(d) { }
    bool hat(const QString& name) const { return element(fData, name.toUtf8().constData()) != nullptr; }
    QString text(const QString& name) const { return inhalt(element(fData, name.toUtf8().constData())); }
    // A missing element or a text that is not a whole number gives 0; the caller cannot tell this
    // from a 0 in the file.
    int64_t ganz(const QString& name) const { return text(name).trimmed().toLongLong(); }
    // The text must be exactly "true", as Knoten::logisch writes it. "True", "1" and a missing
    // element all count as false.
    bool logisch(const QString& name) const { return text(name).trimmed() == QStringLiteral("true"); }
    Currency geld(const QString& name) const
    {
        // An unreadable amount becomes zero without a message, so a field with a mistyped name
        // shows up as a zero amount after the import.
        Currency c;
        return Currency::TryFromString(text(name).trimmed(), c) ? c : Currency();
    }
    TDateTime datum(const QString& name) const
    {
        const QDate d = QDate::fromString(text(name).trimmed(), QStringLiteral("yyyy-MM-dd"));
        return d.isValid() ? TDateTime::FromDate(d) : TDateTime();
    }
    // An unknown or missing name keeps the default.
    int32_t aufzaehlung(const QString& name, const QStringList& namen, int32_t vorgabe) const
    {
        const int i = namen.indexOf(text(name).trimmed());
        return i < 0 ? vorgabe : i;
    }

private:
    xmlNodePtr fData;
};

// Finds the receiving client's currency by its designation. An unknown one is logged and gives 0,
// and the caller reads on with that 0 as its ID.
int32_t waehrungID(const QString& bez)
{
    TBaseWaehrung w;
    w.GetPB()->SetStatusFilter({4, 9});
    w.SetKeyWaehrung(bez);
    w.GetPB()->Get(5);
    if (w.GetPB()->status() == 0)
        return w.fID;
    logge(QStringLiteral("Währung ") + bez + QStringLiteral(" nicht gefunden!"));
    return 0;
}
// An empty designation gives 0 without a message. The flag melden separates two uses:
// belegartLesen merely tests whether a type exists, while for an item or a movement a type not
// found goes into the log.
int32_t belegartID(const QString& bez, bool melden)
{
    if (bez.isEmpty())
        return 0;
    TBaseBelegart b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyMatchcode(bez);
    b.GetPB()->Get(5);
    if (b.GetPB()->status() == 0)
        return b.fID;
    if (melden)
        logge(QStringLiteral("Belegart ") + bez + QStringLiteral(" nicht gefunden!"));
    return 0;
}

void belegartLesen(const Daten& d)
{
    const QString bez = d.text(QStringLiteral("Bezeichnung")).trimmed();
    // An existing document type of that designation stays as it is.
    if (belegartID(bez, false) != 0)
        return;
    TBaseBelegart b;
    // Init() comes before the assignments, so fields the file does not supply have their initial
    // values and the values read are not overwritten.
    b.Init();
    b.fCode = int32_t(d.ganz(QStringLiteral("Code")));
    b.SBezeichnung(bez);
    b.fBuchen_mit_Rechnr = d.logisch(QStringLiteral("Buchen_mit_Rechnr"));
    b.fKU_Umsatzrelevant = d.logisch(QStringLiteral("KU_Umsatzrelevant"));
    b.fLI_Umsatzrelevant = d.logisch(QStringLiteral("LI_Umsatzrelevant"));
    b.fNur_Positiver_Betrag = d.logisch(QStringLiteral("Nur_Positiver_Betrag"));
    b.fUm_Und_Nachbuchungen = d.logisch(QStringLiteral("Um_Und_Nachbuchungen"));
    b.fBelegnummerNumerisch = d.logisch(QStringLiteral("BelegnummerNumerisch"));
    b.fGetraenkesteuer = d.logisch(QStringLiteral("Getraenkesteuer"));
    b.fOPSofortFaellig = d.logisch(QStringLiteral("OPSofortFaellig"));
    b.fNichtSteuerbar = d.logisch(QStringLiteral("NichtSteuerbar"));
    b.SOP_Bearbeitung_Nr(TOPBearbeitung(d.aufzaehlung(QStringLiteral("OP_Bearbeitung"), kOPBearbeitung, opBildung)));
    b.SArt_Nr(TBelegtyp(d.aufzaehlung(QStringLiteral("Art"), kBelegtyp, btStandard)));
    // The test for a taken code uses a record of its own, because reading into b would replace the
    // values just taken from the file.
    TBaseBelegart probe;
    probe.GetPB()->SetStatusFilter({4, 9});
    probe.SetKeyCode(b.fCode);
    probe.GetPB()->Get(5);
    if (probe.GetPB()->status() == 0) {
        // The code is taken: one above the highest in use.
        TBaseBelegart hoch;
        hoch.GetPB()->SetStatusFilter({4, 9});
        hoch.SetKeyCode(0);
        int32_t max = 0;
        for (hoch.GetPB()->Get(9); hoch.GetPB()->status() == 0; hoch.GetPB()->Next())
            max = std::max(max, int32_t(hoch.fCode));
        // If the file brings code 12, 12 is in use and the highest code is 140, the new type gets
        // 141. The change of code does no harm to the items, which refer to the type by
        // designation.
        b.fCode = max > 0 ? max + 1 : 101;
    }
    // Each document type has a transaction of its own; if it fails, the types stored before it
    // remain.
    RunInTransaction([&] { b.GetPB()->Insert(); });
}

// The sums of an item's movements in the order of their fields: s1 for fBetrag, s2 for
// fBetrag_Euro, s3 for fBetrag_Fremd.
struct TSummen3 {
    Currency s1, s2, s3;
};

// Follows the chain from the account to its customer or vendor, from there to the Bereich and on
// to that record's fSammelkonto_ID. If the account cannot be read or no Bereich is found at the
// end, the result is 0.
int32_t sammelkontoDesBereichs(int32_t kontoID)
{
    TKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKonto_ID(kontoID);
    k.GetPB()->Curr();
    if (k.GetPB()->status() != 0)
        return 0;
    int32_t bereichID = 0;
    // The kind of account decides which address ID holds and which table is read. For other kinds
    // bereichID stays 0.
    if (k.LKontoart_Nr() == kaKundenkonto) {
        TKunde r;
        r.GetPB()->SetStatusFilter({4, 9});
        r.SetKeyAdresseID(k.fKunde_Adresse_ID);
        r.GetPB()->Curr();
        bereichID = r.GetPB()->status() == 0 ? int32_t(r.fBereich_ID) : 0;
    } else if (k.LKontoart_Nr() == kaLieferantenkonto) {
        TLieferant r;
        r.GetPB()->SetStatusFilter({4, 9});
        r.SetKeyAdresseID(k.fLieferant_Adresse_ID);
        r.GetPB()->Curr();
        bereichID = r.GetPB()->status() == 0 ? int32_t(r.fBereich_ID) : 0;
    }
    TBaseBereich b;
    return LiesID(b, bereichID) ? int32_t(b.fSammelkonto_ID) : 0;
}

int32_t erstesBuchungsjahr()
{
    TBaseBuchungsjahr j;
    j.GetPB()->SetStatusFilter({4, 9});
    int32_t id = 0;
    double von = 0;
    // Compares the start dates and does not rely on the order of the records: years starting in
    // 2021, 2019 and 2020 give the one of 2019. The test id == 0 takes the first record, as von
    // holds no date yet. Without a fiscal year the result is 0.
    for (j.GetPB()->First(); j.GetPB()->status() == 0; j.GetPB()->Next())
        if (id == 0 || j.LVon_Datum().Value() < von) {
            id = j.fID;
            von = j.LVon_Datum().Value();
        }
    return id;
}

// The opening balance of the account in the client's earliest fiscal year takes the item's sums.
void eroeffnungsbilanz(const TOPHeader& h, TSummen3 s)
{
    // A client without a fiscal year has no place for an opening balance; the item itself is still
    // saved.
    const int32_t bj = erstesBuchungsjahr();
    if (bj == 0)
        return;
    // Vendor balances are kept with the opposite sign to the item's movements: a sum of 250.00
    // enters as -250.00. The sums were passed by value, so the caller's remain unchanged.
    if (h.LKontoart_Nr() == kaLieferantenkonto) {
        s.s1 = -s.s1;
        s.s2 = -s.s2;
        s.s3 = -s.s3;
    }
    const int32_t prim = mandantInland ? mandantInland->WaehrungPrimaerID() : 0;
    int32_t persEB = sammelkontoDesBereichs(h.fKonto_ID);
    // Finds the balance row for account, year and foreign currency, creates it if needed and adds
    // the sums. With nurGleich set, the sums are added if the row's currency is also the item's.
    const auto saldo = [&](int32_t fremd, int32_t waehrung, bool nurGleich) {
        TSaldoJahr sj;
        sj.GetPB()->SetStatusFilter({4, 9});
        sj.SetKeyNach_Konto(h.fKonto_ID, bj, fremd);
        sj.GetPB()->Get(5);
        // A missing row is inserted first with its keys, so the Update below finds a stored record
        // in both cases.
        if (sj.GetPB()->status() != 0) {
            sj.Init();
            sj.fBuchungsjahr_ID = bj;
            sj.fKonto_ID = h.fKonto_ID;
            sj.fFremdwaehrung_ID = fremd;
            sj.fWaehrung_1_ID = waehrung;
            sj.fPers_EBKonto_ID = persEB;
            sj.GetPB()->Insert();
        }
        if (!nurGleich || int32_t(sj.fWaehrung_1_ID) == int32_t(h.fWaehrung_ID)) {
            // The sums are added to what is there, because several items of one account share a
            // row: items of 100.00 and 50.00 leave 150.00.
            sj.fEB = Currency(sj.fEB) + s.s1;
            sj.fEB_Euro = Currency(sj.fEB_Euro) + s.s2;
            sj.fEB_Fremd = Currency(sj.fEB_Fremd) + s.s3;
        }
        // persEB is captured by reference. The second call therefore uses the account stored in
        // the first row for a row it has to create, which keeps both rows on the same one.
        persEB = sj.fPers_EBKonto_ID;
        sj.GetPB()->Update();
    };
    // Row 0 stands for the primary currency. An item in that currency adds to it and is finished.
    // For a USD item with EUR as primary currency, row 0 is created if missing but its sums stay
    // as they are, and the second call adds to the USD row.
    saldo(0, prim, true);
    if (int32_t(h.fWaehrung_ID) != prim)
        saldo(h.fWaehrung_ID, h.fWaehrung_ID, false);
}

// Takes the last movement in the order of the FindIt key and adds one: after 41 comes 42, and an
// empty table gives 1. The number is not reserved, so the movement must be inserted before the
// next one is fetched.
int32_t naechsteFindIt()
{
    TBaseOPBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyFindItBuchvorgang(0, bvOhneZahlung);
    b.GetPB()->Last();
    return b.GetPB()->status() == 0 ? int32_t(b.fFindIt) + 1 : 1;
}

// A movement of the header with the same date, number, amounts and kind.
bool bewegungVorhanden(int32_t headerID, const TOPBewegung& neu)
{
    TOPBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    // The search starts at the movement's date and number and runs on while header and date stay
    // the same. Several movements can share date and number, so the amounts and the kind are
    // compared for each of them.
    b.SetKeyDatum(headerID, neu.LBelegdatum(), neu.LBelegnummer(), 0);
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == headerID && b.LBelegdatum().Value() == neu.LBelegdatum().Value();
         b.GetPB()->Next())
        if (b.LBelegnummer() == neu.LBelegnummer() && Currency(b.fBetrag) == Currency(neu.fBetrag)
            && Currency(b.fBetrag_Fremd) == Currency(neu.fBetrag_Fremd) && b.LBuchvorgang_Nr() == neu.LBuchvorgang_Nr())
            return true;
    return false;
}

// Reads one item with its movements completely into memory first and opens the transaction after
// that. The number zaehler serves the error message, where it shows which record of the file
// failed.
void headerLesen(xmlNodePtr rec, int zaehler)
{
    const Daten d(element(rec, "Data"));
    TOPHeader h;
    h.Init();
    h.fWaehrung_ID = waehrungID(d.text(QStringLiteral("Waehrung_Bez")).trimmed());
    h.fBelegart_ID = belegartID(d.text(QStringLiteral("Belegart_Bez")).trimmed(), true);
    const QString nr = d.text(QStringLiteral("Konto_Ktonr")).trimmed();
    TBaseKonto konto;
    konto.GetPB()->SetStatusFilter({4, 9});
    konto.SetKeyKtonr(nr);
    konto.GetPB()->Get(5);
    // Without the account the reading still goes on, so that missing currencies and document types
    // of this item reach the log too. The item is turned away further down, before the
    // transaction.
    const bool mitKonto = konto.GetPB()->status() == 0;
    if (mitKonto)
        h.SKonto(&konto);
    else
        logge(QStringLiteral("Konto ") + nr + QStringLiteral(" nicht gefunden!"));
    h.SOP_Datum(d.datum(QStringLiteral("Datum")));
    h.SOP_Nummer(d.text(QStringLiteral("Nummer")).trimmed());
    h.SValuta(d.datum(QStringLiteral("Valuta")));
    h.fSkontotage_1 = int16_t(d.ganz(QStringLiteral("Skontotage_1")));
    h.fSkontotage_2 = int16_t(d.ganz(QStringLiteral("Skontotage_2")));
    h.fNettotage = int16_t(d.ganz(QStringLiteral("Nettotage")));
    h.fSkontoprozent_1 = d.geld(QStringLiteral("Skontoprozent_1"));
    h.fSkontoprozent_2 = d.geld(QStringLiteral("Skontoprozent_2"));
    h.SKU_Zahlart_Nr(TKUZahlart(d.aufzaehlung(QStringLiteral("KU_Zahlart"), kKUZahlart, zkOhne)));
    h.SLI_Zahlart_Nr(TLIZahlart(d.aufzaehlung(QStringLiteral("LI_Zahlart"), kLIZahlart, zlOhne)));
    // The default here is msKeineSperre and not the first entry of the list, so an item with a
    // missing or unknown name does not arrive blocked as msAllgSperre.
    h.SMahnsperre_Nr(TMahnsperre(d.aufzaehlung(QStringLiteral("Mahnsperre"), kMahnsperre, msKeineSperre)));
    h.fMahnstufe = int16_t(d.ganz(QStringLiteral("Mahnstufe")));
    h.fEinziehungssperre = d.logisch(QStringLiteral("Einziehungssperre"));
    h.fUeberweisungssperre = d.logisch(QStringLiteral("Ueberweisungssperre"));
    h.SUST_Version_Nr(TUstVersion(d.aufzaehlung(QStringLiteral("UST_Version"), kUstVersion, uvVereinbart)));
    h.SArt_Nr(TOPHeaderArt(d.aufzaehlung(QStringLiteral("Art"), kOPArt, opRechnung)));
    h.fSofortFaellig = d.logisch(QStringLiteral("SofortFaellig"));
    h.fMahnstufe_Fixieren = d.logisch(QStringLiteral("Mahnstufe_Fixieren"));
    if (d.hat(QStringLiteral("Zahlungstext")))
        h.SZahlungstext(d.text(QStringLiteral("Zahlungstext")));

    const QString prim = primaerBez();
    const QString sek = sekundaerBez();
    std::vector<std::unique_ptr<TOPBewegung>> bew;
    // An item without SubRecords gives an empty list of movements. Text nodes and elements other
    // than RecordEx are passed over.
    for (xmlNodePtr c = element(rec, "SubRecords") ? element(rec, "SubRecords")->children : nullptr; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE || xmlStrcmp(c->name, BAD_CAST "RecordEx") != 0)
            continue;
        const Daten m(element(c, "Data"));
        auto b = std::make_unique<TOPBewegung>();
        b->Init();
        const QString bez = m.text(QStringLiteral("Waehrung_Bez")).trimmed();
        b->fWaehrung_1_ID = waehrungID(bez);
        b->fBelegart_ID = belegartID(m.text(QStringLiteral("Belegart_Bez")).trimmed(), true);
        b->SBelegdatum(m.datum(QStringLiteral("Belegdatum")));
        b->SBelegnummer(m.text(QStringLiteral("Belegnummer")).trimmed());
        b->SOP_Bearbeitung_Nr(TOPBearbeitung(m.aufzaehlung(QStringLiteral("OP_Bearbeitung"), kOPBearbeitung, opBildung)));
        b->SBuchvorgang_Nr(TBuchvorgang(m.aufzaehlung(QStringLiteral("Buchvorgang"), kBuchvorgang, bvOhneZahlung)));
        b->SZahlungsstatus_Nr(TZahlungstatus(m.aufzaehlung(QStringLiteral("Zahlungsstatus"), kZahlungstatus, zsGebucht)));
        // These names come from the receiving client's currencies, not from the file. If the file
        // has no element of that name, the amount is zero.
        b->fBetrag = m.geld(QStringLiteral("Betrag_") + prim);
        b->fBetrag_Euro = m.geld(QStringLiteral("Betrag_") + sek);
        // With the primary currency both amounts stand under one name: the second is the foreign one.
        if (bez == prim) {
            xmlNodePtr data = element(c, "Data");
            int n = 0;
            for (xmlNodePtr e = data ? data->children : nullptr; e; e = e->next)
                if (e->type == XML_ELEMENT_NODE && QString::fromUtf8(reinterpret_cast<const char*>(e->name)) == QStringLiteral("Betrag_") + bez && ++n == 2) {
                    Currency f;
                    b->fBetrag_Fremd = Currency::TryFromString(inhalt(e).trimmed(), f) ? f : Currency(b->fBetrag);
                }
            // With one element of that name, the primary amount serves as the foreign amount as
            // well; the same holds for a second one that cannot be read as a number.
            if (n < 2)
                b->fBetrag_Fremd = Currency(b->fBetrag);
        } else {
            b->fBetrag_Fremd = m.geld(QStringLiteral("Betrag_") + bez);
        }
        b->fDosUebernahme = true;
        bew.push_back(std::move(b));
    }

    // The exception ends here and becomes a log line, so the caller goes on with the next record
    // of the file.
    try {
        // An item without its account cannot be booked against anything: it is not saved.
        if (!mitKonto)
            throw Exception(QStringLiteral("Konto fehlt"));
        // One transaction per item: it arrives whole or not at all.
        RunInTransaction([&] {
            TOPHeader vorhanden;
            vorhanden.GetPB()->SetStatusFilter({4, 9});
            // An item counts as known if account, project number, currency, item number and date
            // all agree with a stored one.
            vorhanden.SetKeyOP_Konto_nach_Nummer(h.fKonto_ID, h.LProjektnummer(), h.fWaehrung_ID, h.LOP_Nummer(), h.LOP_Datum());
            vorhanden.GetPB()->Get(5);
            const bool gefunden = vorhanden.GetPB()->status() == 0;
            // A stored header stays as it is; the file then adds movements to it and changes none
            // of its fields.
            if (!gefunden)
                h.GetPB()->Insert();
            // The ID of a new header is taken after the Insert, for the movements need the ID of
            // the stored record.
            const int32_t headerID = gefunden ? int32_t(vorhanden.fID) : int32_t(h.fID);
            TSummen3 s;
            for (auto& b : bew) {
                // A file read twice brings its movements once.
                if (gefunden && bewegungVorhanden(headerID, *b))
                    continue;
                // Fetched inside the loop, directly before the Insert, so that each movement sees
                // the number of the one before it.
                b->fFindIt = naechsteFindIt();
                b->fOPHeader_ID = headerID;
                b->GetPB()->Insert();
                // Sums up what was really inserted: movements of 100.00 and -30.00 give 70.00 for
                // the opening balance.
                s.s1 += Currency(b->fBetrag);
                s.s2 += Currency(b->fBetrag_Euro);
                s.s3 += Currency(b->fBetrag_Fremd);
            }
            // Runs in the same transaction as header and movements, so an error here undoes them
            // too. For a known header the opening balance stays unchanged.
            if (!gefunden)
                eroeffnungsbilanz(h, s);
        });
    } catch (const Exception& e) {
        QString t = QStringLiteral("Fehler bei OP speichern: (%1) %2 %3 ").arg(zaehler).arg(h.LOP_Nummer().trimmed(), h.LOP_Datum().ToDate().toString(QStringLiteral("dd.MM.yyyy")));
        // The account number is added if the account exists; otherwise it already stands in the
        // log from the lookup above.
        if (mitKonto)
            t += nr + u' ';
        if (h.fBelegart_ID != 0)
            t += belegartBez(h.fBelegart_ID) + u' ';
        // Status 5 from the database is reported as an item that already exists. For other errors,
        // including the missing account, the exception's own text is used.
        const auto* mk = dynamic_cast<const EMkError*>(&e);
        t += mk && mk->GetStatus() == 5 ? QStringLiteral("OP Bereits vorhanden!") : e.Message();
        logge(t + u'!');
    }
}

} // namespace

// Builds the whole document in memory and writes it at the end, so an error while reading the
// records leaves no half-written file. Records that can no longer be read are passed over.
void TOPExpImpMgr::ExportOPtoXML(const QString& fileName)
{
    // xmlFreeDoc releases the document with all nodes hung below its root, also when an exception
    // leaves the method. The root must therefore be attached before the handles are used.
    std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(xmlNewDoc(BAD_CAST "1.0"), xmlFreeDoc);
    xmlNodePtr rootNode = xmlNewNode(nullptr, BAD_CAST "RecordExRoot");
    xmlDocSetRootElement(doc.get(), rootNode);
    Knoten root(rootNode);
    root.ganz(QStringLiteral("Version"), 1);
    root.text(QStringLiteral("Type"), QStringLiteral("MultiRecord"));

    // The document types come first because the import works through the file in order: an item
    // looks up its type by designation, and the type has to be stored by then.
    std::vector<int32_t> belegarten = TabellenIDs<TBaseBelegart>();
    WaitIndicator().Init(0, int64_t(belegarten.size()), QStringLiteral("Export(1/2)..."));
    int64_t n = 0;
    for (const int32_t id : belegarten) {
        WaitIndicator().InfoLazy(QStringLiteral("Export(1/2)..."), ++n);
        TBaseBelegart b;
        if (LiesID(b, id))
            belegartSchreiben(root, b);
    }
    std::vector<int32_t> koepfe = TabellenIDs<TBaseOPHeader>();
    WaitIndicator().Init(0, int64_t(koepfe.size()), QStringLiteral("Export(2/2)..."));
    n = 0;
    for (const int32_t id : koepfe) {
        WaitIndicator().InfoLazy(QStringLiteral("Export(2/2)..."), ++n);
        TOPHeader h;
        if (!LiesID(h, id))
            continue;
        const TKontoart art = h.LKontoart_Nr();
        // Items on accounts that belong neither to a customer nor to a vendor are left out
        // whatever the settings.
        if (!((art == kaKundenkonto && FExportKunden) || (art == kaLieferantenkonto && FExportLieferanten)))
            continue;
        // Movements after the cut-off are missing here, so an item paid later still counts as open
        // on that day.
        const auto bew = bewegungenFuerExport(id, FExportDatum);
        Currency s1, s2, s3;
        for (const auto& b : bew) {
            s1 += Currency(b->fBetrag);
            s2 += Currency(b->fBetrag_Euro);
            s3 += Currency(b->fBetrag_Fremd);
        }
        // An item is left out as settled if all three sums are zero, such as 100.00 and -100.00.
        // If the primary amounts cancel out but a foreign rest remains, it is exported. An item
        // without movements up to the cut-off is left out too.
        if (s1 == Currency() && s2 == Currency() && s3 == Currency())
            continue;
        headerSchreiben(root, h, bew);
    }
    // libxml2 reports a failed save by a negative return value, which is turned into an exception
    // here so that the caller does not announce a finished file.
    if (xmlSaveFormatFileEnc(QFile::encodeName(fileName).constData(), doc.get(), "UTF-8", 1) < 0)
        throw Exception(QStringLiteral("Die Datei ") + fileName + QStringLiteral(" kann nicht geschrieben werden."));
}

void TOPExpImpMgr::ImportOPfromXML(const QString& fileName)
{
    // Neither entities nor a DTD from outside the file are loaded, nothing from the network.
    std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(
        xmlReadFile(QFile::encodeName(fileName).constData(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING), xmlFreeDoc);
    if (!doc)
        throw Exception(QStringLiteral("Die Datei ") + fileName + QStringLiteral(" ist keine lesbare XML-Datei."));
    // Both checks stand before the first record is read, so a rejected file changes nothing in the
    // client.
    if (doc->intSubset || doc->extSubset)
        throw Exception(QStringLiteral("Die Datei ") + fileName + QStringLiteral(" enthält eine DTD; sie wird nicht eingelesen."));
    xmlNodePtr root = xmlDocGetRootElement(doc.get());
    // Accepts the record root one level down as well, inside an enclosing element of another name.
    // If there is none there either, the import ends without reading a record.
    if (!root || xmlStrcmp(root->name, BAD_CAST "RecordExRoot") != 0)
        root = element(root, "RecordExRoot");
    if (!root)
        return;
    int64_t anzahl = 0;
    // Counts all elements, also Version and Type, since pos below advances for those too: with ten
    // records both reach 12.
    for (xmlNodePtr c = root->children; c; c = c->next)
        anzahl += c->type == XML_ELEMENT_NODE;
    WaitIndicator().Init(0, anzahl, QStringLiteral("Import..."));
    int zaehler = 0;
    int64_t pos = 0;
    for (xmlNodePtr c = root->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE)
            continue;
        WaitIndicator().InfoLazy(QStringLiteral("Import..."), ++pos);
        if (xmlStrcmp(c->name, BAD_CAST "RecordEx") != 0)
            continue;
        const QString name = inhalt(element(c, "FriendlyName")).trimmed();
        if (name == QStringLiteral("Belegart")) {
            // Document types and items share one count: after three document types the first item
            // is number 4 in an error message.
            ++zaehler;
            // A document type that fails is logged and the loop goes on. Items that refer to it
            // are still read and log the missing type themselves.
            try {
                belegartLesen(Daten(element(c, "Data")));
            } catch (const Exception& e) {
                logge(QStringLiteral("Fehler bei OP speichern: ") + e.Message() + u'!');
            }
        } else if (name == QStringLiteral("OP_Header")) {
            headerLesen(c, ++zaehler);
        }
    }
}

namespace OPAustausch {

// Gives the exchange folder with a closing slash, so callers can append a file name directly. A
// separator is added if the configured folder lacks one: "D:/Export" gives "D:/Export/OP/".
// Missing folders are created on each call.
QString Ordner()
{
    QString o = ProgExportOrdner;
    if (!o.isEmpty() && !o.endsWith(u'/') && !o.endsWith(u'\\'))
        o += u'/';
    o += QStringLiteral("OP/");
    QDir().mkpath(o);
    return o;
}

// Registers the export dialog and the import under the names of their commands. The import first
// asks for a file and then runs as a logged procedure.
void Installieren()
{
    FMainFibuModulBefehle().insert(QStringLiteral("miOffeneOP"), [](TfmMainFibu*) { TfmOPExportD::Zeigen(); });
    FMainFibuModulBefehle().insert(QStringLiteral("OffeneOP1"), [](TfmMainFibu*) {
        TFileDialogRequest r;
        r.title = QStringLiteral("Offene OP Import");
        r.filter = QStringLiteral("XML-Datei|*.xml");
        r.initialDir = Ordner();
        // A cancelled dialog, an empty name or a name that still holds a wildcard such as "*.xml"
        // ends the command without an import.
        if (!UiServices().FileDialog(r) || r.fileName.isEmpty() || r.fileName.contains(u'*'))
            return;
        const QString datei = r.fileName;
        // The lambda holds its own copy of the file name and so does not depend on the dialog
        // request.
        FSTDWaitLog::ProzedurMitProtokollAusfuehren([datei] { TOPExpImpMgr::ImportOPfromXML(datei); }, QStringLiteral("Import OP..."));
    });
}

} // namespace OPAustausch
