// The audit data medium as the bookkeeper writes it for the tax auditor: "Extras > Export > GoBD
// (früher GDPdU) Export..." on the month typed and processed. The medium's INDEX.XML is checked
// with xmllint against a DTD of the description's element structure; the account sheet's debit
// minus credit per account (opening balances included) equals the year balances read apart from
// the export, to the cent, with "," before the cents whatever the user's locale.

#include "app/program/tests/ErsterMonat.h"

#include "app/assets/forms/FAfaEinstellungenD.h"
#include "app/assets/forms/FAnlagegutB2.h"
#include "app/assets/forms/FAnlagegutBuchen.h"
#include "app/auditexport/FGDPdUExport.h"
#include "app/auditexport/GDPdUStandardExporte.h"
#include "app/accountingreports/AuswertungOPListe.h"
#include "app/accountingreports/FExportB.h"
#include "app/printing/FormularDatei.h"
#include "app/printing/ListenDruck.h"
#include "report/forms/StandardForms.h"
#include "datamodel/records/DMandantKlAnlage.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "platform/DesktopLauncher.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/LiesID.h"

#include <QtCore/QBuffer>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <map>

using namespace erstermonat;

namespace gobdexport {

// Writes the audit medium through the menu dialog and through TGDPdUExport directly, then reads
// the files back as bytes and compares them with sums taken from the records. The free functions
// split into readers of the written files and readers of the records, and both sides drop zero
// sums where whole maps are compared. The long dialog test is one ordered sequence on a shared
// dated folder: without the DTD, minimal, repeated, with an asset in the full medium, and last a
// part of a month. Later steps rely on the dialog, the DTD and the account balances of the earlier
// ones. A second fixture feeds the engine with faulty table sets and checks the message and that
// no index is written.
QString eigeneDtd() { return QStringLiteral(QK_GDPDU_DTD); }

// Stands in for the desktop launcher: it notes program and arguments as one list and reports
// success, so the export takes its normal path and no file manager is started during the tests.
class TOrdnerStarter : public TDesktopLauncher {
public:
    QList<QStringList> aufrufe;
    bool StartDetached(const QString& program, const QStringList& arguments, const QString&) override
    {
        aufrufe << (QStringList {program} + arguments);
        return true;
    }
};

// A file that cannot be opened reads like an empty one, so callers that must tell the two apart
// check for the file's existence or for content themselves.
QByteArray lesen(const QString& datei)
{
    QFile f(datei);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// xmllint's verdict on INDEX.XML against the DTD; empty when it is valid.
QString dtdFehler(const QString& index)
{
    QProcess p;
    p.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--dtdvalid"), eigeneDtd(), index});
    // waitForFinished also returns false when the process never started, so a machine without
    // xmllint gets this text too and not an empty, valid-looking result.
    if (!p.waitForFinished(60000))
        return QStringLiteral("xmllint did not finish");
    // The exit code is appended so that the result is never empty on a failure, even if xmllint
    // printed nothing; an empty string means valid to the callers.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString::fromUtf8(p.readAllStandardError()) + QStringLiteral(" exit ") + QString::number(p.exitCode());
    return QString();
}

// The cells of a ";"-separated line whose texts are in double quotes.
QStringList zellen(const QString& zeile)
{
    // The line is split before the quotes are looked at, so this holds for cells without a
    // semicolon of their own. "1000";"";12,50 gives 1000, an empty cell and 12,50. The length
    // check keeps a cell that is a single quote character from being cut twice.
    QStringList r;
    for (QString c : zeile.split(u';')) {
        if (c.startsWith(u'"') && c.endsWith(u'"') && c.size() >= 2)
            c = c.mid(1, c.size() - 2);
        r << c;
    }
    return r;
}

// "1.234,56" as the medium declares its numbers; an empty cell is zero. Other text fails.
Currency betrag(const QString& text, bool& ok)
{
    QString t = text.trimmed();
    ok = true;
    if (t.isEmpty())
        return Currency();
    // Two notations pass: thousands grouped by dots, as 1.234,56, or no grouping at all, as
    // 10000,00, each with up to four decimals. A number with a point before the cents, as 1234.56,
    // fits neither and sets ok to false, which is how a locale slipping into the export would
    // show.
    static const QRegularExpression muster(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})*(,\\d{1,4})?$|^-?\\d+(,\\d{1,4})?$"));
    if (!muster.match(t).hasMatch()) {
        ok = false;
        return Currency();
    }
    // The grouping dots must go before the comma becomes the decimal point; the other way round
    // the decimal point would be removed as well. "1.234,56" becomes "1234,56", then "1234.56".
    // Rounding after the scaling is needed because such a value has no exact binary form.
    t.remove(u'.');
    t.replace(u',', u'.');
    return Currency::FromRaw(qRound64(t.toDouble() * Currency::Scale));
}

// Opening balance + debit - credit of every account in the fiscal year, from the year balances.
std::map<QString, Currency> jahresSalden(int32_t bj)
{
    // Balances carry the account's id while the medium carries its number, so the numbers are read
    // first. An id without an account record would end up under an empty number and show up as a
    // difference in the comparison.
    std::map<int32_t, QString> nummern;
    TBaseKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
        nummern[int32_t(k.fID)] = k.LKtonr().trimmed();
    std::map<QString, Currency> r;
    TBaseSaldoJahr s;
    s.GetPB()->SetStatusFilter({4, 9});
    for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next()) {
        if (int32_t(s.fBuchungsjahr_ID) != bj)
            continue;
        const Currency saldo = Currency(s.fEB) + Currency(s.fSoll_Umsatz) - Currency(s.fHaben_Umsatz);
        // Accounts with a zero balance stay out, because the sums read from the account sheet drop
        // their zeros too and the two maps are compared as a whole.
        if (saldo != Currency())
            r[nummern[int32_t(s.fKonto_ID)]] += saldo;
    }
    return r;
}

// A tab-separated table of the medium: the header cells and the rows' cells, in the ANSI code
// page the list prints write.
struct TTabelle {
    QStringList kopf;
    QList<QStringList> zeilen;
    // Gives -1 for a header that is not there. Reading a row with value(-1) then yields an empty
    // cell and no access out of range, so the callers can go on and report the missing column.
    int spalte(const char* name) const { return int(kopf.indexOf(QString::fromUtf8(name))); }
};

// Empty lines are dropped but empty cells are kept, so a cell's position in a row matches its
// header's position. A missing or empty file gives a table with no header and no rows.
TTabelle tabLesen(const QString& datei)
{
    TTabelle t;
    const QStringList z = QString::fromLatin1(lesen(datei)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    if (z.isEmpty())
        return t;
    t.kopf = z.first().split(u'\t');
    for (const QString& zeile : z.mid(1))
        t.zeilen << zeile.split(u'\t');
    return t;
}

// The sum of a column per key column, every cell a number in the medium's notation.
std::map<QString, Currency> summeJe(const TTabelle& t, const char* schluessel, const char* spalte)
{
    std::map<QString, Currency> r;
    const int k = t.spalte(schluessel), s = t.spalte(spalte);
    // These checks do not end the function. Without the amount column each cell would read as
    // empty and count as a valid zero, so the missing column is reported here and not by the
    // number check below. Without the key column the rows are gathered under an empty key.
    EXPECT_GE(k, 0) << schluessel;
    EXPECT_GE(s, 0) << spalte;
    for (const QStringList& z : t.zeilen) {
        EXPECT_EQ(z.size(), t.kopf.size()) << z.join(u'|').toStdString();
        bool ok = false;
        const Currency b = betrag(z.value(s), ok);
        EXPECT_TRUE(ok) << spalte << ": " << z.join(u'|').toStdString();
        r[k >= 0 ? z.value(k).trimmed() : QString()] += b;
    }
    return r;
}

// Debit minus credit of the account sheet's lines per account and document number ("account|number").
std::map<std::string, Currency> jeKontoUndBeleg(const QString& datei)
{
    // Reads by fixed positions: 0 account, 3 document number, 4 debit, 5 credit. That is the
    // column order of the minimal account sheet, which the test compares with its header before
    // calling this; the full sheet is not read this way. The ok flags are not looked at, since
    // kontoblattSalden has already checked the amounts of the same file.
    std::map<std::string, Currency> r;
    const QStringList z = QString::fromLatin1(lesen(datei)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (int i = 1; i < z.size(); ++i) {
        const QStringList c = zellen(z[i]);
        bool ok1 = false, ok2 = false;
        const Currency s = betrag(c.value(4), ok1), h = betrag(c.value(5), ok2);
        r[(c.value(0).trimmed() + u'|' + c.value(3).trimmed()).toStdString()] += s - h;
    }
    // A document whose debit and credit cancel out on an account leaves a zero entry. The
    // counterpart built from the records drops such entries as well, otherwise the maps would
    // differ without a difference in the amounts.
    std::erase_if(r, [](const auto& e) { return e.second == Currency(); });
    return r;
}

// The same from the records: each movement of the fiscal year under its voucher header's number,
// its amount by its amount kind; the year's opening balances under "EB".
std::map<std::string, Currency> bewegungenJeKontoUndBeleg(int32_t bj, TDateTime von, TDateTime bis)
{
    std::map<int32_t, QString> nummern;
    TBaseKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
        nummern[int32_t(k.fID)] = k.LKtonr().trimmed();
    std::map<std::string, Currency> r;
    TBaseKontoBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next()) {
        // Movements are chosen by their document date, both ends included, while the opening
        // balances further down are chosen by the fiscal year's id.
        if (m.LBelegdatum() < von || m.LBelegdatum() > bis)
            continue;
        TBaseJournalHeader h;
        // The number comes from the voucher header when that record can be read, and from the
        // movement itself otherwise.
        const QString beleg = LiesID(h, int32_t(m.fJouHead_ID)) ? h.LBelegnummer_Alt().trimmed() : m.LBelegnummer_Alt().trimmed();
        Currency b;
        // A movement counts with its net amount or its tax amount according to its amount kind;
        // for the other kinds both are added. Debit movements then enter with a plus and credit
        // movements with a minus, as the sheet's debit minus credit does.
        switch (m.LBetragstyp_Nr()) {
        case btNetto: b = Currency(m.fNetto_KB); break;
        case btMwst: b = Currency(m.fMwst_KB); break;
        default: b = Currency(m.fNetto_KB) + Currency(m.fMwst_KB); break;
        }
        r[(nummern[int32_t(m.fKonto_ID)] + u'|' + beleg).toStdString()] += m.fSollbuchung ? b : -b;
    }
    TBaseSaldoJahr s;
    s.GetPB()->SetStatusFilter({4, 9});
    // Opening balances appear on the sheet as lines with the document number "EB", so they are put
    // under the same key here, for example "1000|EB" for account 1000.
    for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
        if (int32_t(s.fBuchungsjahr_ID) == bj)
            r[(nummern[int32_t(s.fKonto_ID)] + QStringLiteral("|EB")).toStdString()] += Currency(s.fEB);
    std::erase_if(r, [](const auto& e) { return e.second == Currency(); });
    return r;
}

// Works the dialog and the asset register by menu, mouse and keys and reads the account sheet
// back. The suite runs once for each nation given at the end, and the customer and vendor numbers
// used in the checks come from the base fixture.
class GoBDExport : public ErsterMonat {
protected:
    // The dialog from the main menu, the button pressed; the dialog.
    TfmGDPdUExport* starten(TfmMainFibu& main, bool minimal)
    {
        menue(main, {QStringLiteral("&Extras"), QStringLiteral("&Export"), QStringLiteral("GoBD (früher GDPdU) Export...")});
        // If the dialog is already open, the menu brings that one to the front, and the same
        // pointer comes back. The caller may therefore keep the pointer of its first call over
        // several runs, until it closes the dialog.
        TfmGDPdUExport* d = TfmGDPdUExport::Offen();
        EXPECT_NE(d, nullptr);
        // The expectation above records the failure but does not leave the method, so null has to
        // be handled before the dialog is used. Callers that go on to use the result must check it
        // as well.
        if (!d)
            return nullptr;
        aktiv(d);
        QTest::mouseClick(minimal ? d->nbOKMin : d->nbOk, Qt::LeftButton);
        QApplication::processEvents();
        return d;
    }
    // A machine of 10,000 bought on 15.01.2026, five years linear, entered through
    // "Anlagenbuchhaltung > Anlagegüter verwalten..." and saved with F12.
    void anlageErfassen(TfmMainFibu& main, const QString& konto)
    {
        menue(main, {QStringLiteral("A&nlagenbuchhaltung"), QStringLiteral("&Anlagegüter verwalten...")});
        auto* b = qobject_cast<TfmAnlagegutB2*>(TFormBaseBrowse::GetMDIChild(TFormClass::Of<TfmAnlagegutB2>()));
        ASSERT_NE(b, nullptr);
        aktiv(b);
        // A start date counts as not entered when it is the null date or when its date part is at
        // most 1. This decides which of two messages is expected, and whether the settings dialog
        // gets 01.01.2026 and OK or is only cancelled.
        const bool ohneStart = MandantDivEinstellung->LAFA_StartDatum().Value() == TDateTime(NullDateTime).Value()
                               || MandantDivEinstellung->LAFA_StartDatum().DatePart() <= 1;
        // The message, the settings dialog and the asset form are queued before the Insert key is
        // sent, because that one key press leads through all three before it returns.
        ui.services.ExpectMessage(ohneStart ? QStringLiteral("Sie müssen das AfA-Berechnungsstartdatum eingeben!")
                                            : QStringLiteral("Überprüfen Sie bitte das AfA-Berechnungsstartdatum"),
                                  mrOk);
        ui.services.ExpectModal(QStringLiteral("fmAfaEinstellungenD"), [ohneStart](TFormBase* f) {
            auto* e = qobject_cast<TfmAfaEinstellungenD*>(f);
            ASSERT_NE(e, nullptr);
            aktiv(e);
            if (ohneStart)
                datumEingeben(e->edStartDatum, "01012026");
            QTest::mouseClick(ohneStart ? e->nbOK : e->nbCancel, Qt::LeftButton);
        });
        ui.services.ExpectModal(QStringLiteral("fmAnlagegutBuchen"), [konto](TFormBase* f) {
            auto* d = qobject_cast<TfmAnlagegutBuchen*>(f);
            ASSERT_NE(d, nullptr);
            aktiv(d);
            feld(d->edSachkontoNr, konto);
            feld(d->edBezeichnung1, QStringLiteral("Drehbank"));
            datumEingeben(d->edAnschaffungsdatum, "15012026");
            // The movements tab has to be in front before its first row takes the acquisition
            // value; a field on a hidden page cannot receive the focus for typing.
            d->pcAll->setCurrentWidget(d->tsBewegungen);
            feld(TfmAnlagegutBuchen::ErsteZeile(d->beAnschaffungswert), QStringLiteral("10000"));
            feld(d->edGesamtNutzungsdauer, QStringLiteral("5"));
            QTest::keyClick(d->edGesamtNutzungsdauer, Qt::Key_F12);
            QApplication::processEvents();
            // After F12 the focus may have moved or be gone, so Escape goes to whatever has the
            // focus now and to the form itself when nothing has. The form must close, or the key
            // press that opened it would not return.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : d, Qt::Key_Escape);
        });
        setzeFokus(b->lvData);
        QTest::keyClick(b->lvData, Qt::Key_Insert);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
        // Reads the first asset record to show that F12 stored one. Its values are checked later,
        // in the exported table.
        TAnlagegut a;
        a.GetPB()->SetStatusFilter({4, 9});
        a.GetPB()->First();
        ASSERT_EQ(a.GetPB()->status(), 0) << "the asset was saved";
        b->close();
        QApplication::processEvents();
    }
    // Takes the date as eight digits without separators, "15012026" for 15.01.2026. Home puts the
    // caret on the first digit's place, and Tab leaves the field so that the edit takes over the
    // typed value.
    static void datumEingeben(QLineEdit* e, const char* ddmmyyyy)
    {
        aktiv(e->window());
        e->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        QTest::keyClick(e, Qt::Key_Home);
        QTest::keyClicks(e, QString::fromLatin1(ddmmyyyy));
        QTest::keyClick(e, Qt::Key_Tab);
        QApplication::processEvents();
    }
    // The folder is named after the current day, as GDPdU_20260131 on 31.01.2026, and so is the
    // same for each run of a day. The export folder is joined without a separator and must
    // therefore end in one.
    QString medium() const { return ProgExportOrdner + QStringLiteral("GDPdU_") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")); }
    QString installationsDtd() const
    {
        // The basis folder serves when no installation folder is set. Removing the DTD, putting it
        // back and the expected message all use this one path, so they cannot speak of different
        // files.
        return QDir(ProgOrdnerINST.isEmpty() ? ProgBasisOrdnerINST : ProgOrdnerINST).absoluteFilePath(QString::fromLatin1(kGDPdUDtd));
    }

    // The account sheet's debit minus credit per account, and whether every amount cell was a
    // number in the medium's notation.
    std::map<QString, Currency> kontoblattSalden(const QString& datei, const QString& konto, QStringList& kopf, int& zeilen)
    {
        std::map<QString, Currency> r;
        const QStringList z = QString::fromLatin1(lesen(datei)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        EXPECT_FALSE(z.isEmpty()) << datei.toStdString();
        if (z.isEmpty())
            return r;
        kopf = zellen(z.first());
        const int ktonr = int(kopf.indexOf(konto)), soll = int(kopf.indexOf(QStringLiteral("Soll"))), haben = int(kopf.indexOf(QStringLiteral("Haben")));
        EXPECT_GE(ktonr, 0);
        EXPECT_GE(soll, 0);
        EXPECT_GE(haben, 0);
        zeilen = int(z.size()) - 1;
        for (int i = 1; i < z.size(); ++i) {
            const QStringList c = zellen(z[i]);
            // A line with more or fewer cells than the header would shift amounts into other
            // columns, so the count is checked before the sums can be trusted to mean anything.
            EXPECT_EQ(c.size(), kopf.size()) << "line " << i << ": " << z[i].toStdString();
            bool ok1 = false, ok2 = false;
            const Currency s = betrag(c.value(soll), ok1), h = betrag(c.value(haben), ok2);
            EXPECT_TRUE(ok1 && ok2) << "line " << i << ": " << z[i].toStdString();
            r[c.value(ktonr).trimmed()] += s - h;
        }
        std::erase_if(r, [](const auto& e) { return e.second == Currency(); });
        return r;
    }
};

TEST_P(GoBDExport, TheMinimalAndTheFullMediumDescribeTheirTablesByTheDtdAndTheAccountSheetsSumToTheYearBalances)
{
    TOrdnerStarter starter;
    TDesktopLauncher* vorher = SetDesktopLauncher(&starter);
    // Declared after the starter, so it runs before the starter is destroyed and the global
    // launcher never points to a dead object, also when an assertion ends the test early.
    const auto zurueck = qScopeGuard([vorher] { SetDesktopLauncher(vorher); });
    EXPECT_EQ(monatGetippt([&](TfmMainFibu& main) {
                  ASSERT_NO_FATAL_FAILURE(verarbeiten(main));
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const int32_t bj = int32_t(AktBuchungsJahr->fID);
                  // Read after processing, because only then do the year balances hold the month.
                  // The same map serves for the minimal and the full medium, so entering the asset
                  // in between must not change an account balance.
                  const std::map<QString, Currency> erwartet = jahresSalden(bj);
                  // Two empty maps would be equal, so the comparisons below would say nothing
                  // without a balance.
                  ASSERT_FALSE(erwartet.empty());

                  // without the DTD in the installation nothing is written and the user is told
                  QFile::remove(installationsDtd());
                  // The expectation names the full path of the removed file. It is queued before
                  // the run, since the message box opens while the button press is still being
                  // handled.
                  ui.services.ExpectMessage(QStringLiteral("Die Datei %1 fehlt. Ohne sie kann kein Datenträger erstellt werden.").arg(installationsDtd()),
                                            mrOk);
                  TfmGDPdUExport* d = starten(main, true);
                  ASSERT_NE(d, nullptr);
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  EXPECT_FALSE(QFileInfo::exists(medium() + QStringLiteral("/INDEX.XML")));
                  EXPECT_TRUE(d->edInfo->toPlainText().contains(QStringLiteral(" fehlt!!")));
                  EXPECT_EQ(d->windowTitle(), QStringLiteral("GoDB Export"));
                  EXPECT_GE(d->width(), 628);
                  // QFile::copy does not overwrite an existing file, so this succeeds only because
                  // the DTD was removed above. From here on the runs find it.
                  ASSERT_TRUE(QFile::copy(eigeneDtd(), installationsDtd()));

                  // the minimal medium: the account index and the account sheets with the
                  // opening balances at their end
                  starten(main, true);
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  EXPECT_EQ(TfmGDPdUExport::Offen(), d) << "the open dialog came to the front";
                  const QString index = medium() + QStringLiteral("/INDEX.XML");
                  ASSERT_TRUE(QFileInfo::exists(index)) << d->edInfo->toPlainText().toStdString();
                  EXPECT_TRUE(d->edInfo->toPlainText().contains(QStringLiteral("Export erfogreich")));
                  EXPECT_EQ(dtdFehler(index), QString());
                  const QByteArray xml = lesen(index);
                  EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE DataSet SYSTEM \"gdpdu-01-08-2002.dtd\">"));
                  EXPECT_EQ(xml.count("<Table>"), 2) << "Konto and Kontoblatt; the opening balances have no table";
                  EXPECT_TRUE(xml.contains("<URL>Konto.txt</URL>"));
                  EXPECT_TRUE(xml.contains("<URL>Kontoblatt.txt</URL>"));
                  EXPECT_TRUE(xml.contains("<Comment>Datentraegerüberlassung nach GDPdU vom "
                                           + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")).toUtf8() + "</Comment>"));
                  EXPECT_TRUE(xml.contains("<From>20260101</From>"));
                  EXPECT_TRUE(xml.contains("<To>20261231</To>"));
                  // the amounts are numbers with two decimals, the key of the index is text
                  for (const char* spalte : {"Soll", "Haben"})
                      EXPECT_TRUE(QString::fromUtf8(xml).contains(QRegularExpression(
                          QStringLiteral("<VariableColumn>\\s*<Name>%1</Name>\\s*<Numeric>\\s*<Accuracy>2</Accuracy>").arg(QLatin1String(spalte)))))
                          << spalte;
                  EXPECT_TRUE(QString::fromUtf8(xml).contains(QRegularExpression(
                      QStringLiteral("<VariablePrimaryKey>\\s*<Name>Kontonummer</Name>\\s*<AlphaNumeric/>"))));
                  EXPECT_TRUE(QFileInfo::exists(medium() + QStringLiteral("/gdpdu-01-08-2002.dtd")));
                  EXPECT_FALSE(QFileInfo::exists(medium() + QStringLiteral("/EB.txt"))) << "the appended file is removed";
                  // No intermediate file under the index's name with this ending may remain on the
                  // medium.
                  EXPECT_FALSE(QFileInfo::exists(medium() + QStringLiteral("/INDEX.XML.___")));
                  QStringList kopf;
                  int zeilen = 0;
                  const std::map<QString, Currency> minimal =
                      kontoblattSalden(medium() + QStringLiteral("/Kontoblatt.txt"), QStringLiteral("Kontonr"), kopf, zeilen);
                  // Besides naming the columns, this fixes the positions that jeKontoUndBeleg and
                  // the check of the partial period read by number.
                  EXPECT_EQ(kopf, (QStringList {"Kontonr", "Gegenkontonr.", "Belegdatum", "Belegnummer", "Soll", "Haben"}));
                  // The sheet has to contain the opening balances for this to hold: the expected
                  // value is opening balance plus debit minus credit.
                  EXPECT_EQ(minimal, erwartet) << lesen(medium() + QStringLiteral("/Kontoblatt.txt")).toStdString() << d->edInfo->toPlainText().toStdString();
                  // each line names its own voucher, also where one voucher's movements follow each other
                  const std::map<std::string, Currency> jeBeleg = jeKontoUndBeleg(medium() + QStringLiteral("/Kontoblatt.txt"));
                  // With one document per account the next comparison would say no more than the
                  // balance check above. More pairs than accounts means that at least one account
                  // is split over several document numbers.
                  EXPECT_GT(jeBeleg.size(), erwartet.size()) << "more than one voucher on an account";
                  // Stricter than the balances: two amounts booked under each other's document
                  // number would leave the account's sum unchanged but differ here.
                  EXPECT_EQ(jeBeleg, bewegungenJeKontoUndBeleg(bj, AktBuchungsJahr->LVon_Datum(), AktBuchungsJahr->LBis_Datum()));
                  // every account of the sheets stands in the account index the foreign key names
                  const QString konten = QString::fromLatin1(lesen(medium() + QStringLiteral("/Konto.txt")));
                  // The number is searched with its quotes, so 1000 is not found inside "10000".
                  for (const auto& [nr, saldo] : minimal)
                      EXPECT_TRUE(konten.contains(u'"' + nr + u'"')) << nr.toStdString();

                  // a second run on the same day keeps the first medium as "_bak"
                  starten(main, true);
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  // Both folders must hold an index afterwards: the earlier medium was set aside,
                  // not overwritten, and the new one was written in its place.
                  EXPECT_TRUE(QFileInfo::exists(medium() + QStringLiteral("_bak/INDEX.XML")));
                  EXPECT_TRUE(QFileInfo::exists(index));

                  // a machine bought this year, entered in the asset register by keys
                  const QString anlagenKonto = [] {
                      TBaseSachkonto sk;
                      sk.GetPB()->SetStatusFilter({4, 9});
                      for (sk.GetPB()->First(); sk.GetPB()->status() == 0; sk.GetPB()->Next())
                          if (sk.LKtonr().trimmed().startsWith(u'0') && sk.LKtonr().trimmed().size() == 4 && sk.LKtonr().trimmed() >= QStringLiteral("0400"))
                              return sk.LKtonr().trimmed();
                      return QString();
                  }();
                  ASSERT_FALSE(anlagenKonto.isEmpty());
                  ASSERT_NO_FATAL_FAILURE(anlageErfassen(main, anlagenKonto));

                  // the full medium
                  starten(main, false);
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  ASSERT_TRUE(QFileInfo::exists(index)) << d->edInfo->toPlainText().toStdString();
                  EXPECT_EQ(dtdFehler(index), QString()) << d->edInfo->toPlainText().toStdString();
                  const QByteArray voll = lesen(index);
                  for (const char* url : {"Kunde.txt", "Lieferant.txt", "Sachkto.txt", "Konto.txt", "UVADetail.txt", "Kontoblatt.txt"})
                      EXPECT_TRUE(voll.contains("<URL>" + QByteArray(url) + "</URL>")) << url;
                  // The table of tax details must also be the target of a foreign key, not merely
                  // be listed.
                  EXPECT_TRUE(voll.contains("<References>UVADetail</References>"));
                  const std::map<QString, Currency> full =
                      kontoblattSalden(medium() + QStringLiteral("/Kontoblatt.txt"), QStringLiteral("Ktonr"), kopf, zeilen);
                  EXPECT_EQ(full, erwartet);
                  // enumerations are written as their texts, not as anything of the program's memory
                  for (const QString& z : QString::fromLatin1(lesen(medium() + QStringLiteral("/Sachkto.txt"))).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).mid(1))
                      for (int spalte = 2; spalte < 7; ++spalte)
                          EXPECT_FALSE(zellen(z).value(spalte).contains(QRegularExpression(QStringLiteral("^\\d{6,}$")))) << z.toStdString();
                  // the list prints through the program's own export forms: the open items of
                  // customers and vendors at the end of the year, the assets, the booking journal
                  EXPECT_FALSE(d->edInfo->toPlainText().contains(QStringLiteral("Export nicht gefunden!"))) << d->edInfo->toPlainText().toStdString();
                  for (const char* url : {"OP_KU.txt", "OP_LI.txt", "Anlagegut.txt", "Journal.txt"})
                      EXPECT_TRUE(voll.contains("<URL>" + QByteArray(url) + "</URL>")) << url << "\n" << d->edInfo->toPlainText().toStdString();
                  const QStringList opKopf {"Ktonr", "Bezeichnung", "OP-Nummer", "Rech-Dat.", "Valuta-Dat", "Fällig-Dat",
                                            "Inlandsbetrag", "Offener Saldo", "Stichtag"};
                  const TTabelle opKu = tabLesen(medium() + QStringLiteral("/OP_KU.txt"));
                  const TTabelle opLi = tabLesen(medium() + QStringLiteral("/OP_LI.txt"));
                  EXPECT_EQ(opKu.kopf, opKopf);
                  EXPECT_EQ(opLi.kopf, opKopf);
                  EXPECT_EQ(tabLesen(medium() + QStringLiteral("/Anlagegut.txt")).kopf,
                            (QStringList {"Ktonr", "Code", "Zus-Code", "Bezeichnung", "Anschaff.Dat", "AW_Anfang", "Zugänge", "Abgänge",
                                          "AW_Ende", "Afa laufend", "BW Anfang", "BW  Ende"}));
                  const TTabelle journal = tabLesen(medium() + QStringLiteral("/Journal.txt"));
                  EXPECT_EQ(journal.kopf, (QStringList {"Erstellungsdatum", "Belegdatum", "Belegnummer", "Soll_Konto", "Haben_Konto",
                                                        "Buchungstext", "Soll_Betrag", "Haben_Betrag"}));
                  // the description types the columns as the table set names them
                  const QString vollText = QString::fromUtf8(voll);
                  // Pairs a column's header with the pattern that must directly follow its name in
                  // the index. "Zus-Code" is a number without decimals while the amounts have two,
                  // and the journal's document date is written year first, unlike the other dates
                  // here.
                  for (const auto& [spalte, typ] : std::initializer_list<std::pair<const char*, const char*>> {
                           {"Offener Saldo", "<Numeric>\\s*<Accuracy>2</Accuracy>"},
                           {"Inlandsbetrag", "<Numeric>\\s*<Accuracy>2</Accuracy>"},
                           {"Fällig-Dat", "<Date>\\s*<Format>DD.MM.YYYY</Format>"},
                           {"Stichtag", "<Date>\\s*<Format>DD.MM.YYYY</Format>"},
                           {"AW_Anfang", "<Numeric>\\s*<Accuracy>2</Accuracy>"},
                           {"Zugänge", "<Numeric>\\s*<Accuracy>2</Accuracy>"},
                           {"Zus-Code", "<Numeric>\\s*<Accuracy>0</Accuracy>"},
                           {"Anschaff.Dat", "<Date>\\s*<Format>DD.MM.YYYY</Format>"},
                           {"Soll_Betrag", "<Numeric>\\s*<Accuracy>2</Accuracy>"},
                           {"Belegdatum", "<Date>\\s*<Format>YYYY.MM.DD</Format>"}})
                      EXPECT_TRUE(vollText.contains(QRegularExpression(QStringLiteral("<Name>%1</Name>\\s*%2").arg(QString::fromUtf8(spalte), QString::fromLatin1(typ)))))
                          << spalte;
                  EXPECT_TRUE(vollText.contains(QRegularExpression(QStringLiteral("<VariablePrimaryKey>\\s*<Name>OP-Nummer</Name>"))));
                  // the open amounts per account are those the month's vouchers left, at the cut-off date
                  ASSERT_FALSE(opKu.zeilen.isEmpty());
                  // Sums the open items per account. The whole map is compared, so an item on an
                  // account other than the expected one fails as well as a wrong amount.
                  const std::map<QString, Currency> offenKu = summeJe(opKu, "Ktonr", "Offener Saldo");
                  const TSummen summe = summen();
                  EXPECT_EQ(offenKu, (std::map<QString, Currency> {{kunde, summe.offenKunde}})) << lesen(medium() + QStringLiteral("/OP_KU.txt")).toStdString();
                  const std::map<QString, Currency> offenLi = summeJe(opLi, "Ktonr", "Offener Saldo");
                  // The same column is used for customers and vendors, and a vendor's open amount
                  // stands in it with the opposite sign, hence the minus before the vendor's sum.
                  EXPECT_EQ(offenLi, (std::map<QString, Currency> {{lieferant, -summe.lieferant}})) << lesen(medium() + QStringLiteral("/OP_LI.txt")).toStdString();
                  // the asset's row: its account, number, acquisition date and value
                  const TTabelle anlagen = tabLesen(medium() + QStringLiteral("/Anlagegut.txt"));
                  // Exactly one row is required, because the checks below read the first row and
                  // take it for the machine entered above.
                  ASSERT_EQ(anlagen.zeilen.size(), 1) << lesen(medium() + QStringLiteral("/Anlagegut.txt")).toStdString();
                  const QStringList anlage = anlagen.zeilen.first();
                  EXPECT_EQ(anlage.value(anlagen.spalte("Ktonr")), anlagenKonto);
                  EXPECT_EQ(anlage.value(anlagen.spalte("Code")), QStringLiteral("1"));
                  EXPECT_EQ(anlage.value(anlagen.spalte("Anschaff.Dat")), QStringLiteral("15.01.2026"));
                  // The list prints write amounts without grouping dots, 10000,00 and not
                  // 10.000,00; betrag accepts both.
                  EXPECT_EQ(anlage.value(anlagen.spalte("Zugänge")), QStringLiteral("10000,00")) << anlage.join(u'|').toStdString();
                  EXPECT_EQ(anlage.value(anlagen.spalte("AW_Ende")), QStringLiteral("10000,00")) << anlage.join(u'|').toStdString();
                  for (const TTabelle* t : {&opKu, &opLi})
                      for (const QStringList& z : t->zeilen) {
                          EXPECT_EQ(z.value(t->spalte("Stichtag")), QStringLiteral("31.12.2026"));
                          // An empty cell does not parse as a date, so each open item has to carry
                          // all three of them.
                          for (const char* datum : {"Rech-Dat.", "Valuta-Dat", "Fällig-Dat"})
                              EXPECT_TRUE(QDate::fromString(z.value(t->spalte(datum)), QStringLiteral("dd.MM.yyyy")).isValid())
                                  << datum << ": " << z.join(u'|').toStdString();
                      }
                  // the journal's amounts per voucher add up to the voucher's posted lines
                  ASSERT_FALSE(journal.zeilen.isEmpty());
                  // Collects the expected journal amounts from the voucher lines: processed, of
                  // this fiscal year, of the journal kind jaFibu, and with both an amount and a
                  // header. The header supplies the document number under which the amounts are
                  // added up.
                  std::map<QString, Currency> gebucht;
                  {
                      TJournalZeile z;
                      z.GetPB()->SetStatusFilter({4, 9});
                      for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next())
                          if (z.fVerarbeitet && int32_t(z.fBuchungsjahr_ID) == bj && z.LJournalart_Nr() == jaFibu && z.LBrutto_Betrag())
                              if (TBaseJournalHeader* kopf = z.LJournal_Header())
                                  gebucht[kopf->LBelegnummer_Alt().trimmed()] += z.LBrutto_Betrag()->InternBetragPri();
                  }
                  std::erase_if(gebucht, [](const auto& e) { return e.second == Currency(); });
                  ASSERT_FALSE(gebucht.empty());
                  // Debit and credit are compared with the same map, since the journal names both
                  // accounts in a row and the two amount columns must each reach the voucher's
                  // total.
                  EXPECT_EQ(summeJe(journal, "Belegnummer", "Soll_Betrag"), gebucht) << lesen(medium() + QStringLiteral("/Journal.txt")).toStdString();
                  EXPECT_EQ(summeJe(journal, "Belegnummer", "Haben_Betrag"), gebucht);
                  for (const QStringList& z : journal.zeilen)
                      EXPECT_TRUE(QDate::fromString(z.value(journal.spalte("Belegdatum")), QStringLiteral("yyyy.MM.dd")).isValid()) << z.join(u'|').toStdString();
                  ASSERT_FALSE(starter.aufrufe.isEmpty());
                  // Only the last call is compared, so the test leaves open how often the folder
                  // was opened by the runs before it. The path ends in a slash.
                  EXPECT_EQ(starter.aufrufe.last(), (QStringList {QStringLiteral("xdg-open"), medium() + u'/'})) << "the medium's folder opens";

                  // the account sheets hold the movements of the period only, the opening
                  // balances those of the fiscal year named
                  {
                      // Uses the engine without the dialog, with a target folder of its own, so
                      // the dated medium checked above is not touched.
                      TGDPdUExport teil;
                      teil.SetZielOrdner(tmp.file(QStringLiteral("teil")));
                      teil.Datum_Von = QDate(2026, 1, 17);
                      teil.Datum_Bis = QDate(2026, 1, 31);
                      GDPdUTabellen::Hinzufuegen(teil.Konfiguration(), true, -1);
                      teil.Start();
                      const QStringList z = QString::fromLatin1(lesen(teil.GetZielordnerEff() + QStringLiteral("Kontoblatt.txt")))
                                                .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)
                                                .mid(1);
                      // The loop below would pass on a sheet without lines, so at least one
                      // movement in the second half of January is required.
                      ASSERT_FALSE(z.isEmpty());
                      for (const QString& zeile : z) {
                          // Position 2 is the document date and position 3 the document number.
                          // Both ends of the period belong to it: the 17th and the 31st are
                          // allowed.
                          const QDate tag = QDate::fromString(zellen(zeile).value(2), QStringLiteral("dd.MM.yyyy"));
                          EXPECT_TRUE(tag >= QDate(2026, 1, 17) && tag <= QDate(2026, 1, 31)) << zeile.toStdString();
                          EXPECT_NE(zellen(zeile).value(3), QStringLiteral("EB")) << "no opening balance of another year";
                      }
                  }

                  d->close();
                  // The check for the freed dialog has to wait until control is back in the main
                  // loop. After that the pointer d must not be used any more.
                  zurueckInDerHauptschleife();
                  EXPECT_EQ(TfmGDPdUExport::Offen(), nullptr) << "closing frees the dialog";
              }),
              0);
}

// What the engine refuses: a table whose definition is missing, opening balances appended to a
// table not written before, a reference to a table the medium does not hold; each ends the run
// without an INDEX.XML. The key-date print options come back as they were.
class GoBDExportFehler : public ErsterTag { };

// Starts the program twice. The first run drives the engine directly with table sets that it must
// refuse or must print in a certain form; the second shows that an export definition is still
// usable after the restart.
TEST_F(GoBDExportFehler, AMediumWithAMissingSourceIsRefusedAndThePrintOptionsAreRestored)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu&) {
                  // The old file is removed first because QFile::copy fails when the target
                  // exists. With the DTD in place, its absence cannot be the reason for the
                  // refusals below.
                  QFile::remove(QDir(ProgOrdnerINST.isEmpty() ? ProgBasisOrdnerINST : ProgOrdnerINST).absoluteFilePath(QString::fromLatin1(kGDPdUDtd)));
                  ASSERT_TRUE(QFile::copy(eigeneDtd(), QDir(ProgOrdnerINST.isEmpty() ? ProgBasisOrdnerINST : ProgOrdnerINST)
                                                           .absoluteFilePath(QString::fromLatin1(kGDPdUDtd))));
                  // The definitions have to exist before the cases run: the second and third case
                  // use standard codes and are to fail on their table order and reference, not on
                  // a missing definition.
                  GDPdUStandardExporte::Anlegen();
                  // Runs one table set with a fresh engine and a folder of its own, so no index of
                  // another case can be found there. The result is the exception's text, a bar,
                  // and the log lines about serious errors. A run that was not refused gives a
                  // text that starts with the bar, so the startsWith checks fail. Only
                  // EGDPdUExport is caught.
                  const auto lauf = [&](const std::function<void(TGDPdUExportConfig&)>& tabellen, const QString& ordner) {
                      TGDPdUExport e;
                      QStringList info;
                      e.OnInfo = [&info](const QString& z) { info << z; };
                      e.SetZielOrdner(tmp.file(ordner));
                      e.Datum_Von = QDate(2026, 1, 1);
                      e.Datum_Bis = QDate(2026, 12, 31);
                      tabellen(e.Konfiguration());
                      QString fehler;
                      try {
                          e.Start();
                      } catch (const EGDPdUExport& x) {
                          fehler = x.Message();
                      }
                      EXPECT_FALSE(QFileInfo::exists(e.GetZielordnerEff() + QStringLiteral("INDEX.XML"))) << ordner.toStdString();
                      return fehler + u'|' + info.filter(QStringLiteral("Schwerer Fehler bei")).join(u'|');
                  };
                  // The table is given an export code for which no definition exists. The refusal
                  // must name both the code and the table, and the log must name the table too.
                  const QString fehlt = lauf([](TGDPdUExportConfig& c) {
                      auto* t = c.Add<TGDPdUExportConfigItem_DefaultExport>();
                      t->TabellenName = QStringLiteral("Kunde");
                      t->Export_Code = 4711;
                  }, QStringLiteral("fehlt"));
                  EXPECT_TRUE(fehlt.startsWith(QStringLiteral("Die Exportdefinition 4711 für die Tabelle \"Kunde\" fehlt.")))
                      << fehlt.toStdString();
                  EXPECT_TRUE(fehlt.contains(QStringLiteral("Schwerer Fehler bei Kunde: "))) << fehlt.toStdString();
                  // The definition itself is a standard one. What is wrong is the order: the
                  // opening balances are to be appended to a table that no earlier entry of the
                  // same set has written.
                  const QString anhang = lauf([](TGDPdUExportConfig& c) {
                      auto* t = c.Add<TGDPdUExportConfigItem_DefaultExport_EB>();
                      t->TabellenName = QStringLiteral("EB");
                      t->Export_Code = GDPdUStandardExporte::kEBMin;
                      t->AddToTabellenName = QStringLiteral("Kontoblatt");
                  }, QStringLiteral("anhang"));
                  EXPECT_TRUE(anhang.startsWith(QStringLiteral("Die Tabelle \"Kontoblatt\", an die \"EB\" angehängt wird, wurde vorher nicht exportiert.")))
                      << anhang.toStdString();
                  const QString verweis = lauf([](TGDPdUExportConfig& c) {
                      auto* t = c.Add<TGDPdUExportConfigItem_DefaultExport>();
                      t->TabellenName = QStringLiteral("Kontoblatt");
                      t->Export_Code = GDPdUStandardExporte::kKontoblattMin;
                      // The pair names the table's own column and then the table it points to.
                      // Since "Konto" is not in this set, the key would lead to a table that is
                      // not on the medium.
                      t->Referenzen.push_back({QStringLiteral("Kontonr"), QStringLiteral("Konto")});
                  }, QStringLiteral("verweis"));
                  EXPECT_TRUE(verweis.startsWith(QStringLiteral("Die Tabelle \"Kontoblatt\" verweist auf die Tabelle \"Konto\", die nicht exportiert wird.")))
                      << verweis.toStdString();

                  // a client's own open-item form of another code (its paper list, imported as
                  // a form file) does not stand in for the export form: the columns stay the table's
                  {
                      const TStandardForm* papier = FindStandardForm(50, 1);
                      ASSERT_NE(papier, nullptr);
                      // QBuffer works on a byte array it does not own, so the form's bytes are
                      // copied into a local one that outlives the reading.
                      QByteArray datei = papier->file;
                      QBuffer puffer(&datei);
                      ASSERT_TRUE(puffer.open(QIODevice::ReadOnly));
                      TFormular eigenes;
                      ASSERT_TRUE(FormularDatei::LoadFromStream(eigenes, fhSpezifisch, puffer));
                      // Asks for code 100 and gets the client's form with code 1. This shows that
                      // the ordinary lookup would hand over the paper list, so the export below
                      // really has something it must not pick up.
                      const std::unique_ptr<TFormular> angeboten = ListenDruck::SucheFormular(50, 0, 100);
                      ASSERT_NE(angeboten, nullptr);
                      EXPECT_EQ(int32_t(angeboten->fCode), 1) << "the list's lookup offers the client's form of another code";
                      TGDPdUExport e;
                      e.SetZielOrdner(tmp.file(QStringLiteral("eigenes")));
                      e.Datum_Von = QDate(2026, 1, 1);
                      e.Datum_Bis = QDate(2026, 12, 31);
                      auto* op = e.Konfiguration().Add<TGDPdUExportConfigItem_PrintExport_StichtagOP>();
                      op->TabellenName = QStringLiteral("OP_KU");
                      op->ListenID = 50;
                      // The export asks for the same list and code as the lookup above, yet has to
                      // come out with the columns of the export form: "OP-Nummer" is among those,
                      // "Rechnung" belongs to the paper list.
                      op->Report_Code = 100;
                      e.Start();
                      const QByteArray index = lesen(e.GetZielordnerEff() + QStringLiteral("INDEX.XML"));
                      EXPECT_TRUE(index.contains("<Name>OP-Nummer</Name>")) << index.toStdString();
                      EXPECT_FALSE(index.contains("<Name>Rechnung</Name>")) << "not the paper list's columns";
                      EXPECT_EQ(dtdFehler(e.GetZielordnerEff() + QStringLiteral("INDEX.XML")), QString());
                  }

                  // the open items at the cut-off date, and after the print the user's own key date again
                  TGDPdUExport e;
                  e.Datum_Bis = QDate(2026, 12, 31);
                  auto* op = e.Konfiguration().Add<TGDPdUExportConfigItem_PrintExport_StichtagOP>();
                  op->ListenID = 50;
                  const TDateTime vorher = OPListeDatum;
                  // Set to a day other than the export's 31.12.2026, so that a key date left
                  // changed after the print would be noticed.
                  OPListeDatum = TDateTime::FromDate(QDate(2026, 6, 30));
                  // The steps before and after the print are called by hand, with no print between
                  // them. The first creates the options of the open-item list and moves the global
                  // key date to the export's end date.
                  op->VorDruck();
                  ASSERT_NE(Auswertung::AktOPListe(), nullptr);
                  EXPECT_EQ(Auswertung::AktOPListe()->fOPAm, QDate(2026, 12, 31));
                  EXPECT_TRUE(Auswertung::AktOPListe()->fAlleOP);
                  EXPECT_EQ(OPListeDatum.ToDate(), QDate(2026, 12, 31));
                  op->NachDruck();
                  // The options object is gone after this step, so a pointer taken from AktOPListe
                  // before it must not be used afterwards.
                  EXPECT_EQ(Auswertung::AktOPListe(), nullptr);
                  EXPECT_EQ(OPListeDatum.ToDate(), QDate(2026, 6, 30)) << "the key date the user had, not an empty one";
                  // Gives the process-wide key date back the value it had before this block
                  // changed it.
                  OPListeDatum = vorher;
              }),
              0);

    // after a restart the standard definitions run from the export list as well
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu&) {
                  // The export returns the path it wrote, and that is compared as text, so the
                  // path is brought into its normal form first.
                  const QString datei = QDir::cleanPath(tmp.file(QStringLiteral("konten.txt")));
                  EXPECT_EQ(FExportB::DatenExport(true, GDPdUStandardExporte::kKontoMin, datei), datei);
                  const QStringList z = QString::fromLatin1(lesen(datei)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
                  ASSERT_GT(z.size(), 10) << "the chart of accounts";
                  EXPECT_EQ(z.first(), QStringLiteral("\"Kontonummer\";\"Kontoart\";\"Kontobezeichnung\";\"Anschrift\";\"PLZ\";\"Ort\""));
                  // Counts lines, not cells: more than ten rows must carry the account kind as a
                  // word.
                  EXPECT_TRUE(z.filter(QStringLiteral("\"Sachkonto\"")).size() > 10) << z.mid(0, 3).join(u'|').toStdString();
              }),
              0);
}

// Every tab of the saved description becomes a character reference; the document type follows
// the declaration directly; nothing is added after a short document.
TEST(GoBDIndex, TabsBecomeCharacterReferencesAndTheDocumentTypeFollowsTheDeclaration)
{
    // The line break that followed the declaration now follows the document type, and the rest of
    // the document keeps its place after it.
    EXPECT_EQ(TGDPdUExport::IndexMitDoctype("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DataSet><ColumnDelimiter>\t</ColumnDelimiter></DataSet>\n"),
              QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE DataSet SYSTEM \"gdpdu-01-08-2002.dtd\">\n"
                         "<DataSet><ColumnDelimiter>&#9;</ColumnDelimiter></DataSet>\n"));
    // longer than one block of 1024 bytes, a tab on the boundary
    QByteArray lang = "<?xml version=\"1.0\"?><a>" + QByteArray(1000, 'x') + "\t\t" + QByteArray(600, 'y') + "</a>";
    // The declaration has 21 bytes and the opening tag 3; with the 1000 letters that makes 1024.
    // The first tab is therefore the first byte of the second block and the other follows
    // directly.
    const QByteArray aus = TGDPdUExport::IndexMitDoctype(lang);
    EXPECT_EQ(aus.count("&#9;"), 2);
    EXPECT_FALSE(aus.contains('\t'));
    // A tab is one byte and its reference "&#9;" four, so each of the two adds three bytes, six in
    // all, plus the document type. The exact length shows that no byte was lost or doubled where
    // the blocks meet.
    EXPECT_EQ(aus.size(), lang.size() + 2 * 3 + qsizetype(qstrlen("<!DOCTYPE DataSet SYSTEM \"gdpdu-01-08-2002.dtd\">")));
}

// Runs the dialog test once for each of the two nations. The nation becomes the suffix of the
// test's name, so it must be unique and consist of characters that are allowed in a test name.
INSTANTIATE_TEST_SUITE_P(Nationen, GoBDExport, ::testing::Values(oesterreich(), deutschland()),
                         [](const auto& info) { return std::string(info.param.nation); });

} // namespace gobdexport
