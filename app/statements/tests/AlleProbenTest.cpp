// Every public sample statement (camt, MT940, CREMUL), read the way the folder import reads it, against
// a small reader of this test's own: per statement the same amounts in the same order and the same
// own account, or the file refused as a whole where the file itself shows it is incomplete. Each
// sample cut short is refused.

#include "app/statements/ZahlungseingangFileMgr.h"
#include "app/statements/tests/LeserTestHilfen.h"

#include "tests/TestSupport.h"

#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>

#include <libxml/parser.h>
#include <libxml/xpath.h>

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace {

// One statement's amounts in file order, with debits negative where the format marks them. An
// empty konto means the account is unknown, and vergleiche then leaves the account check out; the
// MT940 reader does not fill it.
struct Auszug {
    std::vector<Currency> betraege;
    QString konto; // own account where the test reader knows it
};

// Once verweigert is set, vergleiche ignores the amounts. The readers may therefore go on
// collecting after they find a file incomplete.
struct Erwartet {
    bool verweigert = false;
    std::vector<Auszug> auszuege;
};

// "1234,5" or "1234.56" into a currency value, digits only; EDIFACT allows either mark whatever
// its service string advice names.
Currency betrag(QString t, QChar dezimal)
{
    t = t.trimmed();
    int p = t.indexOf(dezimal);
    // If the expected mark is missing, the other one is tried, so "12.5" with a decimal comma
    // still gives 12.5 and not a failed conversion.
    if (p < 0)
        p = t.indexOf(dezimal == u',' ? u'.' : u',');
    const QString ganz = p < 0 ? t : t.left(p);
    QString bruch = p < 0 ? QString() : t.mid(p + 1);
    // Pads or cuts the fraction to four digits: "1234,5" gives "5000", "100," gives "0000". Digits
    // after the fourth are dropped, not rounded.
    bruch = (bruch + QStringLiteral("0000")).left(4);
    // An amount that starts with its mark gets a leading zero, so ",50" becomes "0.5000". Empty
    // text becomes zero.
    return Currency::FromString((ganz.isEmpty() ? QStringLiteral("0") : ganz) + u'.' + bruch);
}

// ---------------------------------------------------------------- MT940

Erwartet mt940(const QByteArray& roh)
{
    // Latin-1 maps each byte to one character, so decoding cannot fail whatever character set the
    // bank used. The tags and amounts looked for here are plain ASCII.
    QString text = QString::fromLatin1(roh);
    // The pair must be replaced before the lone carriage return; the other way round, each line
    // end would become two and add empty lines to the fields.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    std::vector<std::pair<QString, QString>> felder;
    // A tag counts only at the start of a line, so a ":61:" within a purpose text opens no field.
    static const QRegularExpression tag(QStringLiteral("^:(\\d\\d[A-Z]?):"));
    for (const QString& zeile : text.split(u'\n')) {
        // A line is a new field, the closing "-" of a message, or the continuation of the field
        // before it. The "-" is stored as an entry of its own so that text after it is not
        // attached to the last field; such lines are dropped until the next tag.
        const auto m = tag.match(zeile);
        if (m.hasMatch())
            felder.emplace_back(m.captured(1), zeile.mid(m.capturedLength()));
        else if (zeile.trimmed() == QStringLiteral("-"))
            felder.emplace_back(QStringLiteral("-"), QString());
        else if (!felder.empty() && felder.back().first != QStringLiteral("-"))
            felder.back().second += u'\n' + zeile;
    }
    Erwartet e;
    // True from an opening balance (60F, 60M) until its closing balance (62F, 62M). If it is still
    // true when the next message or opening balance comes, or at the end of the file, a closing
    // balance is missing.
    bool offen = false;
    // Value date, optional entry date (four digits or four blanks), debit or credit mark, optional
    // letter, amount, then the letter that starts the transaction type. In
    // "2405310531CR100,00NTRF" the mark is C, the R is skipped as the optional letter and the
    // amount is "100,00".
    static const QRegularExpression umsatz(QStringLiteral("^\\d{6}(?:\\d{4}| {4})?(R?[CD])[A-Z]?(\\d+(?:,\\d*)?)[A-Z]"));
    for (const auto& [t, inhalt] : felder) {
        if (t == QStringLiteral("20") || t.startsWith(QStringLiteral("60"))) {
            if (offen)
                e.verweigert = true;
            // Field 20 by itself opens nothing: a message without an opening balance is not
            // expected to have a closing one.
            offen = t.startsWith(QStringLiteral("60"));
            if (offen)
                e.auszuege.push_back({});
        } else if (t.startsWith(QStringLiteral("62"))) {
            offen = false;
        } else if (t == QStringLiteral("61")) {
            // Works on a copy because remove changes the string in place. Joining the lines lets a
            // field 61 with a second line be matched as one text.
            const auto m = umsatz.match(QString(inhalt).remove(u'\n').trimmed());
            if (!m.hasMatch()) {
                e.verweigert = true;
                continue;
            }
            const Currency b = betrag(m.captured(2), u',');
            // A turnover without an opening balance before it gets a statement of its own, so its
            // amount still counts.
            if (e.auszuege.empty())
                e.auszuege.push_back({});
            // A credit (C) and a reversed debit (RD) bring money in and are positive; D and RC are
            // negative.
            e.auszuege.back().betraege.push_back(m.captured(1) == QStringLiteral("C") || m.captured(1) == QStringLiteral("RD") ? b : -b);
        }
    }
    // Catches the file that ends between opening and closing balance, which is how the second test
    // cuts its MT940 samples.
    e.verweigert = e.verweigert || offen;
    // The import returns one flat list of turnovers, in which a statement without turnovers leaves
    // no trace.
    std::erase_if(e.auszuege, [](const Auszug& a) { return a.betraege.empty(); });
    return e;
}

// ---------------------------------------------------------------- CREMUL

Erwartet cremul(const QByteArray& roh)
{
    QString text = QString::fromLatin1(roh);
    // Line breaks are removed first so that each segment tag directly follows the terminator
    // before it, and the fixed positions of the service string below hold.
    text.remove(u'\r').remove(u'\n');
    // These marks apply when the file has no UNA service string.
    QChar komp = u':', elem = u'+', dez = u',', frei = u'?', ende = u'\'';
    if (text.startsWith(QStringLiteral("UNA"))) {
        // The service string is nine characters long: "UNA", then the marks at fixed positions.
        // Position 7 is passed over, and the segments begin at 9.
        komp = text[3], elem = text[4], dez = text[5], frei = text[6], ende = text[8];
        text = text.mid(9);
    }
    // Segments as lists of elements of components.
    std::vector<std::vector<QStringList>> segmente(1, {QStringList {QString()}});
    // Each new segment starts with one element holding one empty component, so back() and s[0][0]
    // are valid throughout. With the default marks, "MOA+60:12,50'" becomes the elements [MOA] and
    // [60, 12,50]. The text after the last terminator leaves one more segment, whose empty tag
    // matches nothing below.
    for (int i = 0; i < text.size(); ++i) {
        auto& s = segmente.back();
        // The release character has to be tested before the separators, since it turns the
        // character after it into plain text: "?+" is a plus sign, not a new element.
        if (text[i] == frei && i + 1 < text.size())
            s.back().back() += text[++i];
        else if (text[i] == ende)
            segmente.push_back({QStringList {QString()}});
        else if (text[i] == elem)
            s.push_back(QStringList {QString()});
        else if (text[i] == komp)
            s.back().push_back(QString());
        else
            s.back().back() += text[i];
    }
    // A missing element or component reads as empty text, so the segment handling below needs no
    // length checks.
    const auto feld = [](const std::vector<QStringList>& s, size_t e, int k) {
        return e < s.size() && k < s[e].size() ? s[e][k].trimmed() : QString();
    };
    Erwartet e;
    // Each message start must have its end, and an interchange opened by UNB must be closed by a
    // UNZ that states the number of messages counted so far. The checks are put together after the
    // loop.
    int unh = 0, unt = 0;
    bool unb = false, unz = false;
    // The total stated for the current LIN ahead of its first SEQ. It stays empty where the file
    // gives none, and the sum is then not checked.
    std::optional<Currency> summe;
    // Per credit the qualifiers found: 143 before 60 before 119.
    std::vector<std::map<QString, Currency>> gutschriften;
    // Tells whether an MOA or FII segment belongs to a single credit (after SEQ) or to the LIN as
    // a whole.
    bool inSeq = false;
    // Closes the current LIN: each collected credit becomes one amount, and their sum is held
    // against the stated total. It runs at each LIN and UNT and once after the loop.
    const auto zeileEnde = [&] {
        // At the first LIN there is nothing to close yet.
        if (e.auszuege.empty() && gutschriften.empty())
            return;
        Currency s;
        for (const auto& g : gutschriften) {
            // The first qualifier found in this order wins: a credit with 50 under 119 and 48
            // under 60 counts as 48.
            std::optional<Currency> b;
            for (const char* q : {"143", "60", "119"})
                if (!b && g.count(QString::fromLatin1(q)))
                    b = g.at(QString::fromLatin1(q));
            if (!b) {
                e.verweigert = true;
                continue;
            }
            e.auszuege.back().betraege.push_back(*b);
            s += *b;
        }
        // A stated total of 100 over credits of 60 and 30 refuses the file. A LIN with a total
        // other than zero but no credits is refused as well.
        if (summe && *summe != s)
            e.verweigert = true;
        // Clearing both makes a repeated call harmless: the UNT after the last LIN books the
        // credits, and the call after the loop finds none to add a second time.
        gutschriften.clear();
        summe.reset();
    };
    for (const auto& s : segmente) {
        const QString t = s[0][0].trimmed();
        if (t == QStringLiteral("UNB"))
            unb = true;
        else if (t == QStringLiteral("UNH"))
            ++unh;
        else if (t == QStringLiteral("UNT"))
            ++unt;
        else if (t == QStringLiteral("UNZ"))
            unz = feld(s, 1, 0).toInt() == unh;
        // The old LIN must be closed before the new statement is appended, because zeileEnde
        // writes to the last statement in the list.
        if (t == QStringLiteral("LIN") || t == QStringLiteral("UNT")) {
            zeileEnde();
            inSeq = false;
            if (t == QStringLiteral("LIN"))
                e.auszuege.push_back({});
        } else if (t == QStringLiteral("SEQ")) {
            inSeq = true;
            gutschriften.emplace_back();
        } else if (t == QStringLiteral("MOA")) {
            // Within a credit the amount is kept under its qualifier, and a repeated qualifier
            // overwrites the earlier value. Outside a credit, 346, 349 and 60 are taken as the
            // total; other qualifiers there are ignored.
            const QString q = feld(s, 1, 0);
            if (inSeq)
                gutschriften.back()[q] = betrag(feld(s, 1, 1), dez);
            else if (!e.auszuege.empty() && (q == QStringLiteral("346") || q == QStringLiteral("349") || q == QStringLiteral("60")))
                summe = betrag(feld(s, 1, 1), dez);
        } else if (t == QStringLiteral("FII") && !inSeq && feld(s, 1, 0) == QStringLiteral("BF") && !e.auszuege.empty()) {
            // The account is taken from the FII with BF ahead of the first SEQ; an FII inside a
            // credit does not change it.
            e.auszuege.back().konto = feld(s, 2, 0);
        }
    }
    // Needed for a file that stops before its last UNT: the credits read so far are still
    // collected, and the count below refuses the file.
    zeileEnde();
    // A file without UNB is judged by its message starts and ends alone. With UNB, a missing UNZ
    // or one with another message count refuses it.
    e.verweigert = e.verweigert || unh != unt || (unb && !unz);
    return e;
}

// ---------------------------------------------------------------- camt

struct XPath {
    // Null when the bytes are not well-formed XML; ctx is then null too. knoten and text use ctx
    // unchecked, so callers must test doc first.
    xmlDocPtr doc;
    // Has to stay declared after doc, because members are initialised in order of declaration and
    // this one is created from doc.
    xmlXPathContextPtr ctx;
    explicit XPath(const QByteArray& roh)
        : doc(xmlReadMemory(roh.constData(), int(roh.size()), nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING)),
          ctx(doc ? xmlXPathNewContext(doc) : nullptr)
    {
    }
    ~XPath()
    {
        // The context refers to the document, so it is released first.
        if (ctx)
            xmlXPathFreeContext(ctx);
        if (doc)
            xmlFreeDoc(doc);
    }
    // Evaluates the expression relative to bei. The returned nodes belong to doc and are valid as
    // long as this object lives; the result object itself can be freed here. No match gives an
    // empty list.
    std::vector<xmlNodePtr> knoten(const char* ausdruck, xmlNodePtr bei) const
    {
        std::vector<xmlNodePtr> r;
        ctx->node = bei;
        xmlXPathObjectPtr o = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(ausdruck), ctx);
        if (o && o->nodesetval)
            for (int i = 0; i < o->nodesetval->nodeNr; ++i)
                r.push_back(o->nodesetval->nodeTab[i]);
        xmlXPathFreeObject(o);
        return r;
    }
    // Trimmed content of the first match. A missing node and an empty one both give empty text, so
    // callers test with isEmpty.
    QString text(const char* ausdruck, xmlNodePtr bei) const
    {
        const auto k = knoten(ausdruck, bei);
        if (k.empty())
            return QString();
        // libxml2 hands out an allocated copy, which must go back through xmlFree once the QString
        // holds the text.
        xmlChar* t = xmlNodeGetContent(k.front());
        const QString s = QString::fromUtf8(reinterpret_cast<const char*>(t)).trimmed();
        xmlFree(t);
        return s;
    }
};

// The variants a bank sends to a statement import: camt.053 versions 02 and 04 and the camt.054
// notification, each with its Austrian form.
const char* const kCamtVarianten[] = {
    "urn:iso:std:iso:20022:tech:xsd:camt.053.001.02", "ISO:camt.053.001.02:APC:STUZZA:payments:003",
    "urn:iso:std:iso:20022:tech:xsd:camt.053.001.04", "urn:iso:std:iso:20022:tech:xsd:camt.054.001.02",
    "ISO:camt.054.001.02:APC:STUZZA:payments:003",
};

// Per statement or notification: each booked entry as one amount, split into its transactions only
// where these carry amounts that add up to it (a camt.054 entry without details books nothing).
Erwartet camt(const QByteArray& roh, bool& lesbar)
{
    Erwartet e;
    XPath x(roh);
    // Stays false for broken XML, a root without namespace and a namespace not in the list; in all
    // three cases the import is expected to refuse the file.
    lesbar = false;
    if (!x.doc)
        return e;
    const xmlNodePtr wurzel = xmlDocGetRootElement(x.doc);
    const QString ns = wurzel && wurzel->ns ? QString::fromUtf8(reinterpret_cast<const char*>(wurzel->ns->href)) : QString();
    for (const char* v : kCamtVarianten)
        lesbar = lesbar || ns == QLatin1String(v);
    if (!lesbar)
        return e;
    const bool notifikation = ns.contains(QStringLiteral("camt.054"));
    // Matching on local-name() lets the same paths serve all the listed namespaces without
    // registering a prefix for each.
    for (xmlNodePtr st : x.knoten("//*[local-name()='Stmt' or local-name()='Ntfctn']", wurzel)) {
        Auszug a;
        a.konto = x.text("*[local-name()='Acct']/*[local-name()='Id']/*[local-name()='IBAN']", st);
        // Accounts without an IBAN are named under Othr.
        if (a.konto.isEmpty())
            a.konto = x.text("*[local-name()='Acct']/*[local-name()='Id']/*[local-name()='Othr']/*[local-name()='Id']", st);
        for (xmlNodePtr n : x.knoten("*[local-name()='Ntry']", st)) {
            // Entries whose status is not BOOK, such as pending ones, are left out.
            const QString sts = x.text("*[local-name()='Sts']", n);
            if (sts != QStringLiteral("BOOK"))
                continue;
            // The entry amount stays unsigned for the comparison with its parts further down; the
            // sign is applied when an amount is stored.
            const int vz = x.text("*[local-name()='CdtDbtInd']", n) == QStringLiteral("DBIT") ? -1 : 1;
            const Currency ganz = betrag(x.text("*[local-name()='Amt']", n), u'.');
            const QString ccy = x.text("*[local-name()='Amt']/@Ccy", n);
            const auto details = x.knoten("*[local-name()='NtryDtls']", n);
            // This skip comes before the date check, so a notification entry without details
            // cannot get the file refused for a missing booking day.
            if (details.empty() && notifikation)
                continue;
            // A booked entry names its booking day (as a date or a time of day); one without is no
            // statement to book from.
            static const QRegularExpression tag(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d"));
            // Just the start of the text is tested, so "2024-05-31T10:00:00" passes like a plain
            // date.
            if (!tag.match(x.text("*[local-name()='BookgDt']/*[local-name()='Dt' or local-name()='DtTm']", n)).hasMatch())
                e.verweigert = true;
            if (details.empty())
                a.betraege.push_back(ganz * int64_t(vz));
            for (xmlNodePtr d : details) {
                const auto txs = x.knoten("*[local-name()='TxDtls']", d);
                std::vector<Currency> teile;
                Currency summe;
                // A split needs at least two transactions; with one or none the entry amount is
                // used.
                bool vollstaendig = txs.size() > 1;
                for (xmlNodePtr tx : txs) {
                    QString t = x.text("*[local-name()='AmtDtls']/*[local-name()='TxAmt']/*[local-name()='Amt']", tx);
                    const QString tccy = x.text("*[local-name()='AmtDtls']/*[local-name()='TxAmt']/*[local-name()='Amt']/@Ccy", tx);
                    // The instructed amount replaces the transaction amount in a notification,
                    // when the latter is missing, or when it is in another currency than the
                    // entry. For a EUR entry with TxAmt 110 USD and InstdAmt 100, the part is 100.
                    // Without an instructed amount, t stays as it is.
                    if (t.isEmpty() || (!notifikation && !tccy.isEmpty() && tccy != ccy) || notifikation)
                        if (const QString i = x.text("*[local-name()='AmtDtls']/*[local-name()='InstdAmt']/*[local-name()='Amt']", tx); !i.isEmpty())
                            t = i;
                    // One transaction without an amount makes the split unusable, so the rest need
                    // not be read.
                    if (t.isEmpty()) {
                        vollstaendig = false;
                        break;
                    }
                    teile.push_back(betrag(t, u'.') * int64_t(vz));
                    summe += betrag(t, u'.');
                }
                // A debit entry of 100 with parts of 60 and 40 gives -60 and -40; with parts of 60
                // and 30 it gives a single -100.
                if (vollstaendig && summe == ganz)
                    a.betraege.insert(a.betraege.end(), teile.begin(), teile.end());
                else
                    a.betraege.push_back(ganz * int64_t(vz));
            }
        }
        // Additional statement information is expected as a turnover of amount zero after the
        // entries. It also keeps a statement without booked entries from being removed below.
        if (!x.text("*[local-name()='AddtlStmtInf']", st).isEmpty())
            a.betraege.push_back(Currency());
        e.auszuege.push_back(a);
    }
    std::erase_if(e.auszuege, [](const Auszug& a) { return a.betraege.empty(); });
    return e;
}

// ---------------------------------------------------------------- the comparison

QByteArray inhalt(const QString& pfad)
{
    QFile f(pfad);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so works in void
    // functions only. After a failed open the result is empty.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << pfad.toStdString();
    return f.readAll();
}

struct Probe {
    QString pfad;
    TZEFileType art;
};

std::vector<Probe> alleProben()
{
    std::vector<Probe> r;
    const QString basis = QStringLiteral("/work/shared/testdata/");
    const std::pair<const char*, TZEFileType> arten[] = {{"camt", zeftCAMT}, {"mt940", zeftMT940}, {"cremul", zeftCREMUL}};
    for (const auto& [ordner, art] : arten) {
        QDirIterator it(basis + QLatin1String(ordner), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            const QString n = QFileInfo(p).fileName();
            // Lower case, so that "X.STA" counts like "x.sta".
            const QString endung = QFileInfo(p).suffix().toLower();
            // Inputs only: not the schemas, expected values, licences and notes beside them.
            const bool eingabe = art == zeftCAMT ? endung == QStringLiteral("xml")
                                 : art == zeftMT940
                                     ? endung == QStringLiteral("sta") || endung == QStringLiteral("txt") || n == QStringLiteral("transaction_details.yml")
                                     : (endung == QStringLiteral("dat") || endung == QStringLiteral("txt")) && !n.startsWith(QStringLiteral("LICENSE"));
            if (eingabe && !n.startsWith(QStringLiteral("LICENSE")))
                r.push_back({p, art});
        }
    }
    // The directory iterator promises no order; sorting gives the same sequence of samples on
    // every machine.
    std::sort(r.begin(), r.end(), [](const Probe& a, const Probe& b) { return a.pfad < b.pfad; });
    return r;
}

// Only camt can clear lesbar. The other two readers report an incomplete file through verweigert.
Erwartet erwartet(const Probe& p, const QByteArray& roh, bool& lesbar)
{
    lesbar = true;
    if (p.art == zeftCAMT)
        return camt(roh, lesbar);
    return p.art == zeftMT940 ? mt940(roh) : cremul(roh);
}

// What the import's reader makes of the file: its turnovers, or that it refused it.
std::optional<std::vector<TEdifactUmsatz>> lesen(const QString& pfad, TZEFileType art, QString& fehler)
{
    // A refusal arrives as an Exception and becomes an empty result plus its message. Exceptions
    // of other types are not caught here and reach the test.
    try {
        return TZahlungseingangFileMgr::Lesen(pfad, art);
    } catch (const Exception& e) {
        fehler = QString::fromUtf8(e.what());
        return std::nullopt;
    }
}

// Compares the import's flat list with the expected statements by walking both with one running
// index. It returns void so that ASSERT can leave it early.
void vergleiche(const QString& pfad, TZEFileType art, const QByteArray& roh, int& gelesen, int& verweigert)
{
    bool lesbar = true;
    const Erwartet e = erwartet({pfad, art}, roh, lesbar);
    QString fehler;
    const auto liste = lesen(pfad, art, fehler);
    if (!lesbar || e.verweigert) {
        EXPECT_FALSE(liste.has_value()) << "refused as a whole, not read in part";
        EXPECT_FALSE(fehler.isEmpty());
        ++verweigert;
        return;
    }
    ASSERT_TRUE(liste.has_value()) << fehler.toStdString();
    // Counted after the assertion, so a file that is refused against expectation appears in
    // neither counter and the totals in the test fall short too.
    ++gelesen;
    size_t i = 0;
    for (size_t a = 0; a < e.auszuege.size(); ++a) {
        SCOPED_TRACE(a);
        const Auszug& erw = e.auszuege[a];
        // Must come before the inner loop, which indexes the list without a check of its own.
        ASSERT_LE(i + erw.betraege.size(), liste->size()) << "fewer turnovers than the file holds";
        std::vector<Currency> ist;
        Currency summeIst, summeErw;
        for (size_t k = 0; k < erw.betraege.size(); ++k, ++i) {
            ist.push_back((*liste)[i].Betrag);
            summeIst += (*liste)[i].Betrag;
            summeErw += erw.betraege[k];
            if (!erw.konto.isEmpty())
                EXPECT_EQ((*liste)[i].Eigene_BankKtonr, erw.konto);
        }
        // Compared beside the list to help with a failure: equal sums with unequal lists point to
        // another order or another split, not to lost money.
        EXPECT_EQ(summeIst, summeErw);
        EXPECT_EQ(ist, erw.betraege);
    }
    // i is now the number of turnovers the statements accounted for; whatever is left in the list
    // was not expected.
    EXPECT_EQ(i, liste->size()) << "more turnovers than the file holds";
}

TEST(AlleProben, EverySampleGivesTheTurnoversOfItsStatementsOrIsRefusedAsAWhole)
{
    const auto proben = alleProben();
    // Indexed by the file type, so the enum values in use must stay below the array size.
    int gelesen[5] = {}, verweigert[5] = {};
    for (const Probe& p : proben) {
        SCOPED_TRACE(p.pfad.toStdString());
        vergleiche(p.pfad, p.art, inhalt(p.pfad), gelesen[p.art], verweigert[p.art]);
    }
    // The folders hold what their README lists: 26 camt files, 55 MT940 inputs, 10 CREMUL files.
    EXPECT_EQ(gelesen[zeftCAMT] + verweigert[zeftCAMT], 26);
    // The exact counts notice a missing folder or a changed file filter, which the loop alone
    // would pass over in silence.
    EXPECT_EQ(gelesen[zeftMT940] + verweigert[zeftMT940], 55);
    EXPECT_EQ(gelesen[zeftCREMUL] + verweigert[zeftCREMUL], 10);
    // Every CREMUL sample is complete; the camt.052 reports and later camt versions are not read.
    EXPECT_EQ(verweigert[zeftCREMUL], 0);
    // Lower bounds on what was really read, since the totals above would also hold if nearly all
    // files were refused.
    EXPECT_GE(gelesen[zeftCAMT], 10);
    EXPECT_GT(gelesen[zeftMT940], 40);
    std::cout << "read " << gelesen[zeftCAMT] << '/' << gelesen[zeftMT940] << '/' << gelesen[zeftCREMUL] << " refused " << verweigert[zeftCAMT] << '/'
              << verweigert[zeftMT940] << '/' << verweigert[zeftCREMUL] << '\n';
}

// A file cut short is refused, whatever part of it is still readable: a statement without its
// closing balance, a credit advice without its message end, an XML document without its end.
TEST(AlleProben, EverySampleCutShortIsRefused)
{
    qktest::TempFolder ordner;
    int geprueft = 0;
    for (const Probe& p : alleProben()) {
        SCOPED_TRACE(p.pfad.toStdString());
        const QByteArray roh = inhalt(p.pfad);
        bool lesbar = true;
        const Erwartet ganz = erwartet(p, roh, lesbar);
        // A sample that is already refused when complete would prove nothing when cut, and one
        // without turnovers has none that could be read in part.
        if (!lesbar || ganz.verweigert || ganz.auszuege.empty())
            continue;
        int schnitt = -1;
        if (p.art == zeftMT940)
            schnitt = int(roh.lastIndexOf(":62"));
        else if (p.art == zeftCREMUL)
            schnitt = int(roh.lastIndexOf("UNT+"));
        else
            schnitt = int(roh.size() / 2);
        if (schnitt <= 0)
            continue;
        const QString pfad = ordner.file(QFileInfo(p.pfad).fileName());
        QFile f(pfad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(roh.left(schnitt));
        // Closing writes out the buffered bytes before the import opens the file by its path.
        f.close();
        QString fehler;
        EXPECT_FALSE(lesen(pfad, p.art, fehler).has_value()) << "read in part";
        EXPECT_FALSE(fehler.isEmpty());
        // The test's own reader agrees that the cut file is incomplete.
        bool auchLesbar = true;
        // p supplies just the file type here; the content is the shortened bytes.
        const Erwartet geschnitten = erwartet(p, roh.left(schnitt), auchLesbar);
        EXPECT_TRUE(geschnitten.verweigert || !auchLesbar || p.art == zeftCAMT);
        ++geprueft;
    }
    // Fails if the skips above leave too few samples, which would let the loop pass with little
    // checked.
    EXPECT_GT(geprueft, 40);
}

} // namespace
