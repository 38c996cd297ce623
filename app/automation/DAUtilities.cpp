/*
 * Answers two queries as text or XML: the fixed-asset movements per account and year, and a trial
 * balance with months and previous years. Both first turn their texts into fiscal years and
 * account bounds, then lock, walk the accounts upward from the lower bound, and hand rows of
 * finished strings to TAusgabe, which alone decides how a row looks in the requested format.
 * Invalid dates, a missing fiscal year and a missing template are raised as EOleException, whereas
 * a "#" number without an account gives an answer without rows. The positions of the values in a
 * row are fixed and shared between the name lists and the code that fills them.
 */
#include "app/automation/DAUtilities.h"

#include "app/assets/AfaBuchen.h"
#include "app/assets/AfaListe.h"
#include "app/assets/AfaManager.h"
#include "app/services/HBBase.h"

#include "base/forms/WaitProxy.h"
#include "base/values/SysFormat.h"
#include "datamodel/records/DMandantKlAnlage.h"
#include "datamodel/records/DMandantKlAnlageBeweg.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKonto.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtXml/QDomDocument>

#include <array>
#include <map>
#include <optional>

namespace DAUtilities {

namespace {

// An empty text passes too. DatumAusText then rejects it by its length, with a different code from
// the one for letters.
bool nurZiffern(const QString& t)
{
    for (QChar c : t)
        if (!c.isDigit())
            return false;
    return true;
}

// The names of the values of a fixed-asset row, in their order, and the titles of format 4.
constexpr int kAfaFelder = 22;
// The position in this list is the index used throughout Anlagebewegungen, for example 13 for
// "Abschreibung" and 1 for "AFA_GWG". Inserting a name means renumbering the sums there, the
// special cases of the row and kAfaTitel.
const char* const kAfaNamen[kAfaFelder] = {"Abgang", "AFA_GWG", "AFA_Par12", "Lfnd_Nummer", "Anschaffungswert_Anfang",
    "Anschaffungswert_Ende", "Ausserordentliche_AfA", "Berechnungsart", "Buchwert_Abgang", "Kontonummer",
    "Kumulierte_AfA_Abgang", "AfA_kumuliert_Anfang", "AfA_kumuliert_Ende", "Abschreibung", "Buchwert_Anfang",
    "Buchwert_Ende", "Jahr_Nummer", "Teilwert_AfA", "Umbuchung_Abgang", "Umbuchung_Zugang", "Zugang", "Zuschreibung"};
// Parallel to kAfaNamen. These titles contain umlauts and are decoded as UTF-8 in kopfzeile,
// unlike the names, which become XML names and are read as Latin-1.
const char* const kAfaTitel[kAfaFelder] = {"Abgang", "AfA GWG", "Übertragungsrücklage § 12", "Lfnd_Nummer", "AnschAnf",
    "AnschEnde", "AO-AfA", "Berechnungsart", "BW-Abgang", "Konto-Nr", "KumAfA Abgang", "KumAfA Anf", "KumAfA Ende",
    "Abschreibung", "Buchwert Anf", "Buchwert Ende", "Jahr", "Teilwert_AfA", "Umbu-Abgang", "Umbu-Zugang", "Zugang",
    "Zuschreibung"};

// The sums of one account and year, by the positions of kAfaNamen.
struct TAfaSumme {
    // The positions of the serial number, calculation type, account number and year number stay
    // unused here; the row writes texts in their place.
    std::array<Currency, kAfaFelder> w {};
};

// An amount "#0.00" with the call's decimal separator; the process-wide format stays as it is.
QString betrag(Currency c, QChar trenner)
{
    // FormatCurr writes the process-wide separator, which is then exchanged: with a decimal comma
    // set, 1234.5 becomes "1234,50" and, for a point, "1234.50". The pattern has no thousands
    // separator, so the exchange meets only the decimal one.
    QString t = FormatCurr(QStringLiteral("#0.00"), c);
    return t.replace(FormatSettings().DecimalSeparator, trenner);
}

// The rows of a member as its text or XML answer.
class TAusgabe {
public:
    // Prepares the target by format: nothing for the text formats, a template file for 2, and an
    // empty "data" document for all other numbers. Only the pointer to the names is stored, so the
    // array must live as long as this object.
    TAusgabe(int32_t format, const char* element, const char* vorlage, const char* const* namen, int felder)
        : fFormat(format), fElement(QString::fromLatin1(element)), fNamen(namen), fFelder(felder)
    {
        if (!text()) {
            if (fFormat == 2) {
                const QString datei = QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(vorlage));
                QFile f(datei);
                // A template that is missing or can't be parsed ends the call with an exception;
                // the rows have no place to go without it.
                if (!f.open(QIODevice::ReadOnly) || !fDoc.setContent(&f))
                    throw EOleException(QStringLiteral("Die Vorlage %1 fehlt oder ist kein XML.").arg(datei), EOleException::E_UNEXPECTED_);
            } else {
                fDoc.setContent(QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><data/>"));
            }
            fZiel = fDoc.documentElement();
            // The rows belong into the template's ROWDATA element, looked for among the direct
            // children of the root and regardless of case. Without one they are appended to the
            // root itself.
            if (fFormat == 2)
                for (QDomElement e = fZiel.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
                    if (e.tagName().toUpper() == QLatin1String("ROWDATA")) {
                        fZiel = e;
                        break;
                    }
        }
    }
    bool text() const { return fFormat == 3 || fFormat == 4 || fFormat == 31; }
    // Formats 1 and 2 use the decimal point. All others use the comma, including the text formats,
    // where it can't be confused with the semicolon between the columns.
    QChar trenner() const { return fFormat == 1 || fFormat == 2 ? u'.' : u','; }
    void kopfzeile(const char* const* titel)
    {
        QStringList t;
        for (int i = 0; i < fFelder; ++i)
            t << QString::fromUtf8(titel[i]);
        fText += t.join(u';') + QStringLiteral("\r\n");
    }
    // Takes the values in the order of the names. XML output writes exactly fFelder values, with
    // an empty text for one that is absent; text output writes as many as it is given, which the
    // short form of the trial balance relies on.
    void zeile(const QStringList& werte)
    {
        if (text()) {
            QStringList w = werte;
            // A semicolon inside a value would add a column, so "Bank; Giro" is written as "Bank,
            // Giro". There is no quoting.
            for (QString& v : w)
                v.replace(u';', u',');
            fText += w.join(u';') + QStringLiteral("\r\n");
            return;
        }
        if (fFormat == 2) {
            QDomElement row = fDoc.createElement(QStringLiteral("ROW"));
            row.setAttribute(QStringLiteral("RowState"), QStringLiteral("4"));
            for (int i = 0; i < fFelder; ++i)
                row.setAttribute(QString::fromLatin1(fNamen[i]), werte.value(i));
            fZiel.appendChild(row);
            return;
        }
        QDomElement row = fDoc.createElement(fElement);
        for (int i = 0; i < fFelder; ++i) {
            QDomElement v = fDoc.createElement(QString::fromLatin1(fNamen[i]));
            v.appendChild(fDoc.createTextNode(werte.value(i)));
            row.appendChild(v);
        }
        fZiel.appendChild(row);
    }
    QString ergebnis()
    {
        if (text())
            return fText;
        // The document's text names no encoding, as the XML producer writes it; format 1 adds it.
        QString xml = fDoc.toString(-1);
        // Whatever declaration the start document or the template had is cut off up to and
        // including its "?>" and replaced by a uniform one. A document without a declaration is
        // left as it is.
        const qsizetype ende = xml.indexOf(QStringLiteral("?>"));
        if (xml.startsWith(QStringLiteral("<?xml")) && ende > 0)
            xml = QStringLiteral("<?xml version=\"1.0\"?>") + xml.mid(ende + 2);
        if (fFormat == 1)
            xml.replace(QStringLiteral("version=\"1.0\""), QStringLiteral("version=\"1.0\" encoding=\"ISO-8859-1\""));
        return xml;
    }

private:
    int32_t fFormat;
    QString fElement;
    const char* const* fNamen;
    int fFelder;
    QString fText;
    QDomDocument fDoc;
    // The element that receives the rows. It shares its node with fDoc, so appending here changes
    // the document ergebnis writes. It stays null for the text formats.
    QDomElement fZiel;
};

// The fiscal year and its up to three previous ones (found by the day before each start).
std::vector<std::unique_ptr<TBuchungsjahr>> jahreMitVorjahren(const QString& text)
{
    // The requested year is at index 0 and each further one lies one year back: a year starting on
    // 2023-01-01 leads to the one found for 2022-12-31. The list holds one to four entries and
    // ends at the first gap, and the callers use the index as the number of the previous year.
    std::vector<std::unique_ptr<TBuchungsjahr>> jahre;
    jahre.push_back(BuchungsjahrAusText(text));
    while (jahre.size() < 4) {
        auto vor = TBuchungsjahr::CreateByDate(TDateTime(double(jahre.back()->LVon_Datum()) - 1));
        if (!vor)
            break;
        jahre.push_back(std::move(vor));
    }
    return jahre;
}

// Compares as text, not as numbers: "300" comes after "2999" because 3 is greater than 2. The
// upper bound of a range is therefore understood in this order.
int vergleiche(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive); }

} // namespace

namespace {

// The account bounds of a range member, "#" numbers resolved; keinKonto when they name none.
struct TKontoBereich {
    // Resolving has to come first, as it may replace both bounds with the blank-padded number of
    // one account. The blanks are then trimmed because the loops compare with trimmed account
    // numbers.
    TKontoBereich(const QString& vonKonto, const QString& bisKonto) : von(vonKonto), bis(bisKonto)
    {
        keinKonto = !KontoBereichAusNummer(von, bis);
        von = von.trimmed();
        bis = bis.trimmed();
    }
    QString von, bis;
    bool keinKonto = false;
};

} // namespace

// Accepts a year, a month or a day, and ende selects the last day instead of the first: "2024"
// gives 2024-12-31 and "202402" gives 2024-02-29. With eight digits ende has no effect. Any other
// length, including an empty text, raises code -1; letters and impossible dates raise -4.
TDateTime DatumAusText(const QString& text, bool ende)
{
    const auto ungueltig = [&](int32_t code) {
        return EOleException(QStringLiteral("Ungültiges Datum: \"%1\"").arg(text), code);
    };
    if (!nurZiffern(text))
        throw ungueltig(-4);
    QDate d;
    if (text.size() == 4) {
        const int y = text.toInt();
        d = ende ? QDate(y, 12, 31) : QDate(y, 1, 1);
    } else if (text.size() == 6) {
        const QDate erster(text.left(4).toInt(), text.mid(4, 2).toInt(), 1);
        // The end of the month is the day before the next month begins, which covers leap years.
        // An invalid month such as "202313" is passed on unchanged and rejected by the check
        // below.
        d = ende && erster.isValid() ? erster.addMonths(1).addDays(-1) : erster;
    } else if (text.size() == 8) {
        d = QDate(text.left(4).toInt(), text.mid(4, 2).toInt(), text.mid(6, 2).toInt());
    } else {
        throw ungueltig(-1);
    }
    // Digits that name no day ("20231345") are as invalid as letters.
    if (!d.isValid())
        throw ungueltig(-4);
    return TDateTime::FromDate(d);
}

// Without a leading "#" in von both bounds stay untouched and the answer is true. With one, both
// are overwritten: by the single account found, whatever bis held before, or by empty texts
// together with the answer false. A "#" in bis alone isn't looked at.
bool KontoBereichAusNummer(QString& von, QString& bis)
{
    if (!von.startsWith(u'#'))
        return true;
    QString ziffern;
    // Anything but digits is dropped and leading zeros are removed, so "#0400" and "#4-00" both
    // become "400". "#000" has nothing left and finds no account.
    for (QChar c : von.mid(1))
        if (c.isDigit())
            ziffern += c;
    while (ziffern.startsWith(u'0'))
        ziffern.remove(0, 1);
    von.clear();
    bis.clear();
    if (!ziffern.isEmpty()) {
        TBaseKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        QString nr = ziffern;
        // The number is tried as it is and then with one to four zeros in front: "400", "0400",
        // "00400" and so on. The first account that exists wins, hence the one with the fewest
        // zeros.
        for (int i = 0; i < 5; ++i, nr.prepend(u'0')) {
            k.SetKeyKtonr(nr);
            k.GetPB()->Curr();
            if (k.GetPB()->status() == 0) {
                von = bis = nr + QString(10, u' ');
                return true;
            }
        }
    }
    return false;
}

// Never answers null: a year that can't be found raises an exception, so callers use the result
// unchecked. An empty text takes the first record of key 0. A text is looked up by its first day,
// so "2023" asks for the year found for 1 January 2023, which matters when fiscal years start in
// another month.
std::unique_ptr<TBuchungsjahr> BuchungsjahrAusText(const QString& text)
{
    std::unique_ptr<TBuchungsjahr> bj;
    if (text.isEmpty()) {
        bj = std::make_unique<TBuchungsjahr>();
        bj->GetPB()->SetStatusFilter({4, 9});
        bj->GetPB()->SetKeyNo(0);
        bj->GetPB()->First();
        if (bj->GetPB()->status() != 0)
            bj.reset();
    } else {
        bj = TBuchungsjahr::CreateByDate(DatumAusText(text, false));
    }
    if (!bj)
        throw EOleException(QStringLiteral("Buchungsjahr existiert nicht."), EOleException::E_UNEXPECTED_);
    return bj;
}

// Works in two passes. The first adds up the register's movements by account and year; the second
// walks the accounts in key order and writes a row for each year that has sums. The account bounds
// only affect the second pass.
QString Anlagebewegungen(const QString& Buchungsjahr, const QString& VonKonto, const QString& BisKonto, int32_t Datenformat)
{
    const auto jahre = jahreMitVorjahren(Buchungsjahr);
    const TKontoBereich bereich(VonKonto, BisKonto);
    const QString &von = bereich.von, &bis = bereich.bis;
    const bool keinKonto = bereich.keinKonto;

    // The texts are resolved before the lock is taken, so a wrong year or date throws without
    // having locked. The guard follows at once and releases the lock on every way out, including
    // the exception for a missing template.
    WaitLock();
    const auto entsperren = qScopeGuard([] { WaitUnlock(); });

    // The register's years of every account: the run's group sums (one group per account) in the
    // client's main category.
    std::map<QString, std::array<std::optional<TAfaSumme>, 4>> summen;
    // The run works with the year owned by jahre. That list is declared earlier and so is
    // destroyed later than the run.
    TManyAfaManager lauf;
    lauf.SBuchungsjahr(jahre.front().get());
    lauf.BMDModus = true;
    lauf.KeyNo = 1;
    if (MandantDivEinstellung)
        lauf.SKategorie(MandantDivEinstellung->LAFA_Kategorie());
    const int32_t kategorie = lauf.Kategorie() ? int32_t(lauf.Kategorie()->fID) : 0;
    // An empty list to loop over when the range names no account, which spares the whole
    // calculation of the register.
    static const std::vector<std::unique_ptr<TManagedAnlagegut2>> keine;
    for (const auto& eintrag : keinKonto ? keine : lauf.BerechneGruppensummenliste()) {
        TAfaManager* m = eintrag->AfaManager();
        TAfaSummenMgr* summe = m ? m->AfaSumme() : nullptr;
        TAfaAnlagegutKategMgr* k = summe ? summe->GetAnlagegutKategMgrID(kategorie) : nullptr;
        if (!k)
            continue;
        const bool gwg = k->AnlagegutKategorie() && k->AnlagegutKategorie()->fGWG;
        // The key is trimmed and in capitals, and the lookup in the second pass forms it the same
        // way. Changing one side alone would silently lose accounts from the answer.
        auto& konto = summen[eintrag->LSachkonto_Ktonr().trimmed().toUpper()];
        for (int i = 0; i < k->AnlagegutBewegungCount(); ++i) {
            TAfaAnlagegutBewMgr* j = k->LAnlagegutBewegung(i);
            if (!j->RealBj || !j->Buchungsjahr() || !j->AnlagegutBewegung())
                continue;
            size_t n = 0;
            // Years are matched by their closing date because the run has its own year objects, so
            // comparing pointers wouldn't find them. Movements of years outside the up to four
            // requested ones are dropped.
            while (n < jahre.size() && jahre[n]->LBis_Datum() != j->Buchungsjahr()->LBis_Datum())
                ++n;
            if (n == jahre.size())
                continue;
            TAnlagegutBeweg& b = *j->AnlagegutBewegung();
            const auto w = [&b](TAfaBewegBetrag x) { return b.Betrag(x)->LBetragInland(); };
            // The sums come into being with the first movement. This keeps a year without
            // movements, which gets no row, apart from a year whose amounts add up to zero, which
            // does.
            TAfaSumme& s = konto[n] ? *konto[n] : konto[n].emplace();
            const bool zu = j->IstUmbuchenZu(), weg = j->IstUmbuchenWeg();
            // A transfer must not look like a purchase or a disposal. The receiving side skips
            // opening values and additions, the giving side skips depreciation and closing values,
            // and the amount goes to the transfer columns. If 1000 moves from one account to
            // another, the first shows 1000 as opening value and 1000 as transfer out, the second
            // 1000 as transfer in plus its closing value. Other movements count in both blocks.
            if (!zu) {
                s.w[4] += w(abAnlagewert_Anfang);
                s.w[11] += w(abAbschr_Anfang);
                s.w[14] += w(abBuchwert_Anfang);
                s.w[20] += w(abAnlagewert_Zugang);
            }
            if (!weg) {
                s.w[0] += w(abAnlagewert_Abgang);
                // Depreciation goes to exactly one of two columns, depending on the category's
                // fGWG, so the two can be added without counting anything twice.
                s.w[gwg ? 1 : 13] += w(abAbschr_Aktuell);
                s.w[5] += w(abAnlagewert_Ende);
                s.w[6] += w(abAbschr_Korr);
                s.w[8] += w(abBuchwert_Abgang);
                s.w[10] += w(abAbschr_Abgang);
                s.w[12] += w(abAbschr_Ende);
                s.w[15] += w(abBuchwert_Ende);
            }
            if (zu)
                s.w[19] += w(abAnlagewert_Anfang) + w(abAnlagewert_Zugang);
            if (weg)
                s.w[18] += w(abAnlagewert_Anfang) + w(abAnlagewert_Zugang);
        }
    }

    TAusgabe aus(Datenformat, "AnlagegutBewegung", "EmptyAFA.xml", kAfaNamen, kAfaFelder);
    // Only format 4 has a title line; the other text formats begin with the first row.
    if (Datenformat == 4)
        aus.kopfzeile(kAfaTitel);
    TBaseKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKontoart(kaSachkonto, von);
    // Ends when the account type changes or, below, when the upper bound is passed. The bound
    // itself is included: with bis "2999" the account "2999" is written, while "29990" ends the
    // loop. An empty bis means no upper limit.
    for (k.GetPB()->Get(9); !keinKonto && k.GetPB()->status() == 0 && k.LKontoart_Nr() == kaSachkonto; k.GetPB()->Next()) {
        const QString nr = k.LKtonr().trimmed();
        if (!bis.isEmpty() && vergleiche(nr, bis) > 0)
            break;
        const auto it = summen.find(nr.toUpper());
        if (it == summen.end())
            continue;
        // Up to four rows per account, the requested year first.
        for (size_t n = 0; n < it->second.size(); ++n) {
            if (!it->second[n])
                continue;
            const TAfaSumme& s = *it->second[n];
            QStringList werte;
            for (int f = 0; f < kAfaFelder; ++f) {
                // Four columns are not sums: the serial number and the calculation type are always
                // "0", 9 is the account number, and 16 is the distance in years, with 0 for the
                // requested one.
                if (f == 3 || f == 7)
                    werte << QStringLiteral("0");
                else if (f == 9)
                    werte << nr;
                else if (f == 16)
                    werte << QString::number(n);
                else
                    werte << betrag(s.w[size_t(f)], aus.trenner());
            }
            aus.zeile(werte);
        }
    }
    return aus.ergebnis();
}

namespace {

// The values of a trial-balance row in their order: 4 of the account, 5 of the year, 24 of its
// months, 5 of each previous year.
QStringList saldenNamen()
{
    // The 48 names lie at fixed positions: 0 to 3 the account, 4 to 8 the year, 9 to 32 the
    // months, 33 to 47 the previous years. Saldenliste fills its rows in this order and picks the
    // values of the short format by these numbers.
    QStringList n {QStringLiteral("Kontonummer"), QStringLiteral("Bezeichnung"), QStringLiteral("Kontoart"), QStringLiteral("Kontoklasse")};
    const QStringList jahr {QStringLiteral("EB_Soll"), QStringLiteral("EB_Haben"), QStringLiteral("Soll"), QStringLiteral("Haben"), QStringLiteral("Saldo")};
    n << jahr;
    for (int m = 1; m <= 12; ++m)
        n << QStringLiteral("Soll_Monat_%1").arg(m) << QStringLiteral("Haben_Monat_%1").arg(m);
    for (int v = 1; v <= 3; ++v)
        for (const QString& j : jahr)
            n << j + QStringLiteral("_VJ_%1").arg(v);
    return n;
}

struct TJahresSaldo {
    // Credit values carry the opposite sign, so ebSoll + ebHaben gives the signed opening balance
    // again and soll + haben gives saldo.
    Currency ebSoll, ebHaben, soll, haben, saldo, ende;
};

// A year's values from opening balance E, debits S and credits H: a debit opening balance adds
// to the debits, a credit one to the credits; credits are written negative.
TJahresSaldo jahresSaldo(Currency e, Currency s, Currency h)
{
    // With an opening balance of -100, debits of 50 and credits of 30 the credits grow to 130; the
    // result is ebHaben -100, soll 50, haben -130 and saldo -80. An opening balance of zero takes
    // the debit branch and changes nothing.
    TJahresSaldo j;
    if (e >= Currency()) {
        j.ebSoll = e;
        s += e;
    } else {
        j.ebHaben = e;
        h -= e;
    }
    j.soll = s;
    j.haben = -h;
    j.saldo = s - h;
    j.ende = j.saldo;
    return j;
}

} // namespace

// Writes one row per account, built from the balances of up to four years and the twelve months of
// the requested one. Years that don't exist are filled with zeros, so the columns never shift.
QString Saldenliste(const QString& Buchungsjahr, const QString& Kontoart, const QString& VonKonto, const QString& BisKonto, int32_t Datenformat)
{
    const auto jahre = jahreMitVorjahren(Buchungsjahr);
    const QString kennung = Kontoart.trimmed().toUpper();
    // "K" and "L" select customers and suppliers, in either case and with blanks around them.
    // Everything else, including an empty text, means general ledger accounts.
    const TKontoart art = kennung == QLatin1String("K") ? kaKundenkonto : kennung == QLatin1String("L") ? kaLieferantenkonto : kaSachkonto;
    const TKontoBereich bereich(VonKonto, BisKonto);
    const QString &von = bereich.von, &bis = bereich.bis;
    const bool keinKonto = bereich.keinKonto;

    WaitLock();
    const auto entsperren = qScopeGuard([] { WaitUnlock(); });

    static const QStringList namen = saldenNamen();
    std::vector<QByteArray> namenLatin;
    std::vector<const char*> namenZeiger;
    for (const QString& n : namen)
        namenLatin.push_back(n.toLatin1());
    // The pointers are taken only after namenLatin has stopped growing. TAusgabe keeps these
    // pointers, so both vectors have to stay alive and unchanged until the answer is finished.
    for (const QByteArray& n : namenLatin)
        namenZeiger.push_back(n.constData());
    // Format 3 is a text of eight of the values, 31 of all; 4 and the rest are XML.
    const int32_t format = Datenformat == 4 ? 0 : Datenformat;
    // Format 4 arrives here as 0 and thus gives plain XML with decimal commas and a declaration
    // without encoding, unlike in Anlagebewegungen, where 4 is a text.
    TAusgabe aus(format, "Saldo", "EmptySL.xml", namenZeiger.data(), int(namenZeiger.size()));
    const int32_t guv = firmenStamm ? firmenStamm->fGuV_Konto_ID : 0;
    const QDate erster = jahre.front()->LVon_Datum().ToDate();
    const QDate ende = jahre.front()->LBis_Datum().ToDate();

    TKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKontoart(art, von);
    for (k.GetPB()->Get(9); !keinKonto && k.GetPB()->status() == 0 && k.LKontoart_Nr() == art; k.GetPB()->Next()) {
        const QString nr = k.LKtonr().trimmed();
        if (!bis.isEmpty() && vergleiche(nr, bis) > 0)
            break;
        std::array<std::optional<TJahresSaldo>, 4> j;
        for (size_t n = 0; n < jahre.size(); ++n) {
            TbetragRec eb, soll, haben, budget, budgetJahr;
            k.Saldo_Am(jahre[n]->LBis_Datum(), 0, nullptr, eb, soll, haben, budget, budgetJahr, false, false);
            j[n] = jahresSaldo(eb.LBetragInland(), soll.LBetragInland(), haben.LBetragInland());
        }
        // Index 0 is always filled, since there is no answer without the requested year. The sum
        // gives the opening balance with its sign.
        const Currency e0 = j[0]->ebSoll + j[0]->ebHaben;
        std::array<Currency, 24> monate {};
        for (int m = 0; m < 12; ++m) {
            // Months are counted from the start of the fiscal year: for one beginning in July,
            // Soll_Monat_1 is July and Soll_Monat_12 is June of the next year.
            const QDate anfang = QDate(erster.year(), erster.month(), 1).addMonths(m);
            const QDate letzter = anfang.addMonths(1).addDays(-1);
            // A short year leaves the remaining months at zero. If it ends on 30 June and began in
            // January, the loop stops at m = 6, because 31 July lies beyond the end.
            if (letzter > ende)
                break;
            TbetragRec soll, haben, budget, budgetGesamt;
            k.CreateMonatsSaldo_VonBis(TDateTime::FromDate(anfang), TDateTime::FromDate(anfang), nullptr, false, soll, haben, budget, budgetGesamt);
            Currency s = soll.LBetragInland(), h = haben.LBetragInland();
            // The opening balance goes into the first month under the same rule as in jahresSaldo,
            // so the months and the year treat it alike.
            if (m == 0) {
                if (e0 >= Currency())
                    s += e0;
                else
                    h -= e0;
            }
            monate[size_t(2 * m)] = s;
            monate[size_t(2 * m + 1)] = -h;
        }
        // A deleted account only when it has anything to show.
        bool geloescht = false;
        // Each type of account has its own record with the mark. If that record is missing, the
        // account counts as not deleted.
        if (art == kaKundenkonto)
            geloescht = k.LKunde() && k.LKunde()->fGeloescht;
        else if (art == kaLieferantenkonto)
            geloescht = k.LLieferant() && k.LLieferant()->fGeloescht;
        else
            geloescht = k.LSachkonto() && k.LSachkonto()->fGeloescht;
        if (geloescht) {
            bool wert = false;
            // Any year counts, not just the requested one: a deleted account with a debit two
            // years ago still appears. The balance needs no test of its own, being made of the
            // debits and credits tested here.
            for (const auto& y : j)
                if (y && (y->ebSoll != Currency() || y->ebHaben != Currency() || y->soll != Currency() || y->haben != Currency()))
                    wert = true;
            for (const Currency& c : monate)
                wert = wert || c != Currency();
            if (!wert)
                continue;
        }
        QString kontoart;
        if (art == kaKundenkonto) {
            kontoart = QStringLiteral("5");
        } else if (art == kaLieferantenkonto) {
            kontoart = QStringLiteral("6");
        } else {
            // The account set as fGuV_Konto_ID is treated like class 8 whatever its number. The
            // test for 0 keeps accounts without an ID from matching when no such account is set.
            const QChar c = guv != 0 && k.fSachkonto_ID == guv ? QChar(u'8') : nr.isEmpty() ? QChar() : nr.front();
            // An account number starting with something other than a digit, or an empty one,
            // becomes "7". Of the digits, those not named in the branches below, which are 0, 1
            // and 2, end as "1", so "2800" gives "1".
            if (!c.isDigit())
                kontoart = QStringLiteral("7");
            else if (c == u'3' || c == u'9')
                kontoart = QStringLiteral("2");
            else if (c == u'4')
                kontoart = QStringLiteral("4");
            else if (c == u'8') {
                // Loss or profit by the latest year that closed with a balance.
                Currency letzter;
                // The years run from the requested one backwards, so the first balance other than
                // zero is the latest. A negative one, a credit balance, gives "4"; a positive one,
                // or none at all, gives "3".
                for (const auto& y : j)
                    if (y && y->ende != Currency()) {
                        letzter = y->ende;
                        break;
                    }
                kontoart = letzter < Currency() ? QStringLiteral("4") : QStringLiteral("3");
            } else if (c == u'5' || c == u'6' || c == u'7')
                kontoart = QStringLiteral("3");
            else
                kontoart = QStringLiteral("1");
        }
        const QChar t = aus.trenner();
        QStringList w {nr, k.LKurztext().trimmed(), kontoart, nr.left(1)};
        // An absent year is written as five zero amounts, not left out.
        const auto jahrWerte = [&](const std::optional<TJahresSaldo>& y) {
            const TJahresSaldo z = y.value_or(TJahresSaldo {});
            w << betrag(z.ebSoll, t) << betrag(z.ebHaben, t) << betrag(z.soll, t) << betrag(z.haben, t) << betrag(z.saldo, t);
        };
        jahrWerte(j[0]);
        for (const Currency& c : monate)
            w << betrag(c, t);
        // Runs to the fixed number of previous years and not to jahre.size(), which keeps each row
        // at 48 values.
        for (size_t n = 1; n < 4; ++n)
            jahrWerte(j[n]);
        if (format == 3) {
            // The previous years begin at 33 and hold five values each, the fifth being the
            // balance. The short row therefore takes positions 0 to 2, debits and credits of the
            // year at 6 and 7, and the balances at 37, 42 and 47.
            const int vj = 4 + 5 + 24;
            w = QStringList {w[0], w[1], w[2], w[4 + 2], w[4 + 3], w[vj + 4], w[vj + 5 + 4], w[vj + 10 + 4]};
        }
        aus.zeile(w);
    }
    return aus.ergebnis();
}

} // namespace DAUtilities
