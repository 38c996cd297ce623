// A new user's first month, through the program's own start on a client its first start made,
// Austrian and German: the customer and the vendor typed into their lists' dialogs on the
// standard data alone, invoices at every rate, a payment with discount, an incoming invoice and a
// cash expense typed into the booking entry; the trial balance, the customer list and the booking
// journal printed into PDF files; the month processed from the menu and the real VAT return
// printed and its file written; the open vendor invoice paid by a proposal's SEPA file, the
// German customer's invoices collected by one, and a camt.053 statement of the customer's
// transfer imported and posted. Each amount is checked against what the vouchers typed come to,
// each file against its public schema.

#include "ErsterMonat.h"

namespace erstermonat {

// The line of a printed list that begins with the account and ends with the amount.
bool listenzeile(const QString& text, const QString& konto, Currency betrag)
{
    const QRegularExpression amEnde(gedruckt(betrag).pattern() + QStringLiteral("$"));
    for (const QString& z : text.split(u'\n'))
        if (z.trimmed().startsWith(konto + u' ') && amEnde.match(z.trimmed()).hasMatch())
            return true;
    return false;
}

TEST_P(ErsterMonat, TheMonthsVouchersPostToTheCentAndItsListsPrintWithTheirPageTotals)
{
    const int rc = monatGetippt([&](TfmMainFibu& main) {
        const TSummen s = summen();
        // the partners' accounts and the money accounts
        EXPECT_EQ(saldo(kunde.toLatin1().constData()), s.offenKunde) << "the invoices not yet paid";
        EXPECT_EQ(saldo(m().forderungen), s.offenKunde) << "the customers' collective account";
        EXPECT_EQ(saldo(lieferant.toLatin1().constData()), s.lieferant);
        EXPECT_EQ(saldo(m().verbindlichkeiten), s.lieferant);
        EXPECT_EQ(saldo(m().kassa), s.kassa);
        EXPECT_EQ(saldo(m().bank), s.bank);
        // the tax: the discount's share of output tax is taken back, rounded to the cent on its own
        EXPECT_EQ(saldo(m().umsatzsteuer), -s.steuer());
        EXPECT_EQ(saldo(m().vorsteuer), s.vorsteuer);
        // each invoice's revenue stays on its account; the discount granted, net of its tax, lands
        // on the chart's discount account
        EXPECT_EQ(saldo(m().skonto), s.skontoBrutto - s.skontoSteuer) << "the discount account";
        for (const auto& [satz, nr] : m().erloese) {
            Currency netto;
            for (const TBeleg& b : m().belege)
                if (QByteArray(b.soll) == "K" && b.satz == satz)
                    netto += geld(QString::fromLatin1(b.brutto)) - steuerAusBrutto(geld(QString::fromLatin1(b.brutto)), satz);
            EXPECT_EQ(saldo(nr), -netto) << nr;
        }

        // "Auswertungen / Sachkonten / Saldenliste..." printed into a PDF shows each balance
        const QString text = auswertungDrucken(main, {QStringLiteral("&Auswertungen"), QStringLiteral("&Sachkonten"), QStringLiteral("S&aldenliste...")},
                                               QStringLiteral("saldenliste.pdf"));
        ohneFehler(text, "the trial balance");
        mitSeitenzahl(text, "the trial balance");
        const std::pair<const char*, Currency> zeilen[] = {{m().forderungen, s.offenKunde}, {m().verbindlichkeiten, s.lieferant},
                                                           {m().kassa, s.kassa},            {m().bank, s.bank},
                                                           {m().umsatzsteuer, -s.steuer()}, {m().vorsteuer, s.vorsteuer},
                                                           {m().skonto, s.skontoBrutto - s.skontoSteuer}};
        for (const auto& [nr, betrag] : zeilen)
            EXPECT_TRUE(listenzeile(text, QString::fromLatin1(nr), betrag)) << nr << " " << betrag.ToString().toStdString() << "\n" << text.toStdString();

        // the customer list from the customer list's context menu "Drucken..."
        auto* kl = listeOeffnen<TfmKundeB>(main, {QStringLiteral("Stamm&daten"), QStringLiteral("&Kunden"), QStringLiteral("&Kundenstamm...")});
        ASSERT_NE(kl, nullptr);
        setzeFokus(kl->lvData);
        taste(Qt::Key_Home);
        const QString pdf = tmp.file(QStringLiteral("kunden.pdf"));
        nachPdf(pdf);
        ASSERT_NO_FATAL_FAILURE(kontextmenue(kl, QStringLiteral("&Drucken...")));
        ListenDruck::SetDruckDialogHook({});
        EXPECT_EQ(ui.services.Pending(), 0);
        const QString kunden = qktest::PdfText(pdf);
        ohneFehler(kunden, "the customer list");
        mitSeitenzahl(kunden, "the customer list");
        EXPECT_TRUE(kunden.contains(QStringLiteral("Huber KG"))) << kunden.toStdString();
        EXPECT_TRUE(kunden.contains(kunde)) << kunden.toStdString();
        EXPECT_TRUE(kunden.contains(QString::fromUtf8(m().ort))) << kunden.toStdString();
        EXPECT_TRUE(kunden.contains(gedruckt(s.offenKunde))) << "the customer's balance\n" << kunden.toStdString();
        listeSchliessen(kl);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

TEST_P(ErsterMonat, TheMonthIsProcessedFromTheMenuTheJournalListsItAndTheVatReturnIsFiled)
{
    const int rc = monatGetippt([&](TfmMainFibu& main) {
        ASSERT_NO_FATAL_FAILURE(finanzamtEinrichten(main));
        ASSERT_NO_FATAL_FAILURE(februar());
        const TSummen s = summen();

        // the processing protocol names every voucher of the month
        const QString protokoll = verarbeiten(main);
        ohneFehler(protokoll, "the processing protocol");
        for (const TBeleg& b : m().belege)
            EXPECT_TRUE(protokoll.contains(QString::fromLatin1(b.nummer))) << b.nummer << "\n" << protokoll.toStdString();

        // "Auswertungen / Journale / Buchungsjournal..." lists what was processed
        const QString journal = auswertungDrucken(main, {QStringLiteral("&Auswertungen"), QStringLiteral("&Journale"), QStringLiteral("&Buchungsjournal...")},
                                                  QStringLiteral("journal.pdf"));
        ohneFehler(journal, "the journal");
        mitSeitenzahl(journal, "the journal");
        for (const TBeleg& b : m().belege) {
            EXPECT_TRUE(journal.contains(QString::fromLatin1(b.nummer))) << b.nummer << " is in the journal\n" << journal.toStdString();
            EXPECT_TRUE(journal.contains(gedruckt(geld(QString::fromLatin1(b.brutto))))) << b.brutto << "\n" << journal.toStdString();
        }
        EXPECT_TRUE(journal.contains(QString::fromLatin1(m().zahlungNummer))) << journal.toStdString();

        // "Steuern und Meldungen / Steuermeldungen / UVA": January, printed and its file written;
        // the Austrian return asks for the self-assessed levies first
        if (!deutsch())
            ui.services.ExpectModal(QStringLiteral("fmUvaSelbstbemessungD"), [](TFormBase* d) {
                aktiv(d);
                taste(Qt::Key_F12);
            });
        const QString uva = auswertungDrucken(
            main, {QStringLiteral("Steuern und &Meldungen"), QStringLiteral("Steuermeldungen"), QStringLiteral("miSteuernundMeldungenSteuermeldungenUVA")},
            QStringLiteral("uva.pdf"));
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
        ohneFehler(uva, "the VAT return");
        for (const auto& [satz, betrag] : s.umsatz) {
            EXPECT_TRUE(uva.contains(gedruckt(betrag))) << "the base at " << satz << " %\n" << uva.toStdString();
            EXPECT_TRUE(uva.contains(gedruckt(s.erklaert.at(satz)))) << "the tax at " << satz << " %\n" << uva.toStdString();
        }
        EXPECT_TRUE(uva.contains(gedruckt(s.vorsteuer))) << "the input tax\n" << uva.toStdString();
        EXPECT_TRUE(uva.contains(gedruckt(s.zahllast()))) << "the amount payable\n" << uva.toStdString();

        const QString datei = UVAFinanzOnlineOrdner() + QString::fromLatin1(m().uvaDatei);
        ASSERT_TRUE(QFileInfo::exists(datei)) << datei.toStdString();
        if (m().uvaSchema)
            EXPECT_EQ(qktest::SchemaFehler(datei, testdaten(m().uvaSchema)).toStdString(), "");
        for (const TKennzahl& k : m().kennzahlen)
            EXPECT_EQ(xml(datei, QStringLiteral("//*[local-name()='%1']").arg(QString::fromLatin1(k.element))), s.kennzahl(k).toStdString()) << k.element;

        // the tax is off the VAT accounts and owed on the payable account
        EXPECT_EQ(saldo(m().umsatzsteuer), Currency());
        EXPECT_EQ(saldo(m().vorsteuer), Currency());
        EXPECT_EQ(saldo(m().zahllast), -s.zahllast());
        Currency erklaert;
        for (const auto& [satz, steuer] : s.erklaert)
            erklaert += steuer;
        EXPECT_EQ(saldo(m().rundung), erklaert - s.steuer()) << "the return's tax less the tax booked";
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The public schema of a bank file, by the pain message its namespace names ("...pain.001.001.03",
// also where a national namespace restricts it, as the Austrian one does); the file is read in
// the schema's namespace.
QString sepaSchemaFehler(const QString& datei)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("not readable: ") + datei;
    const QRegularExpressionMatch v = QRegularExpression(QStringLiteral("xmlns=\"[^\"]*(pain\\.\\d{3}\\.\\d{3}\\.\\d{2})")).match(QString::fromUtf8(f.read(2000)));
    if (!v.hasMatch())
        return QStringLiteral("no pain namespace in ") + datei;
    return qktest::SchemaFehler(datei, testdaten("sepa-xsd/AbcAeffchen-Sephpa/") + v.captured(1) + QStringLiteral(".xsd"), true);
}
inline QString iso(Currency c) { return QString::number(c.ToDouble(), 'f', 2); }
// A date the bank is to execute a file on, typed into the file's date dialog: days after the
// computer's today, which that dialog holds as the earliest whatever the program's clock says.
inline QDate ausfuehrungstag(int tage) { return QDate::currentDate().addDays(tage); }

TEST_P(ErsterMonat, APaymentProposalPaysTheOpenVendorInvoiceByItsSepaFile)
{
    const int rc = monatGetippt([&](TfmMainFibu& main) {
        ASSERT_NO_FATAL_FAILURE(februar());
        ASSERT_FALSE(hausbankAnlegen(main).isEmpty());
        // the incoming invoice of 18 January, net in 30 days: due on 17 February; the bank pays
        // it on the date typed
        const TBeleg& e = m().belege[3];
        const Currency betrag = geld(QString::fromLatin1(e.brutto));
        const QDate ausfuehrung = ausfuehrungstag(3);
        const QString datei = lauf(main, {QStringLiteral("&Auswertungen"), QStringLiteral("&Lieferanten"), QStringLiteral("&Zahlungsvorschläge...")},
                                   QStringLiteral("fmZahlungsverkehrD"), {QString::fromLatin1(e.nummer)}, QDate(2026, 2, 17), ausfuehrung);
        ASSERT_FALSE(datei.isEmpty());
        EXPECT_EQ(sepaSchemaFehler(datei).toStdString(), "");
        EXPECT_EQ(xml(datei, QStringLiteral("//s:GrpHdr/s:CtrlSum")), iso(betrag).toStdString());
        EXPECT_EQ(xml(datei, QStringLiteral("//s:CdtTrfTxInf/s:Amt/s:InstdAmt")), iso(betrag).toStdString());
        EXPECT_EQ(xml(datei, QStringLiteral("//s:PmtInf/s:ReqdExctnDt")), ausfuehrung.toString(Qt::ISODate).toStdString()) << "the date typed";
        EXPECT_EQ(xml(datei, QStringLiteral("//s:Cdtr/s:Nm")), "Maier Handel");
        EXPECT_EQ(xml(datei, QStringLiteral("//s:CdtrAcct/s:Id/s:IBAN")), m().ibanLieferant);
        EXPECT_EQ(xml(datei, QStringLiteral("//s:DbtrAcct/s:Id/s:IBAN")), m().ibanHausbank);
        EXPECT_EQ(xml(datei, QString::fromLatin1(m().ueberweisungReferenz)), e.nummer) << "the vendor's bank names the invoice";
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// A camt.053 statement of the house bank's account with one credit: the customer's transfer of
// an invoice, its number as remittance information; the balances from the bank's before.
QByteArray camtAuszug(const TMonat& m, Currency vorher, Currency betrag, const QString& zweck)
{
    const QString x = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<Document xmlns="urn:iso:std:iso:20022:tech:xsd:camt.053.001.02">
  <BkToCstmrStmt>
    <GrpHdr><MsgId>ERSTERMONAT-1</MsgId><CreDtTm>2026-02-03T18:00:00</CreDtTm></GrpHdr>
    <Stmt>
      <Id>2026-001</Id>
      <ElctrncSeqNb>1</ElctrncSeqNb>
      <CreDtTm>2026-02-03T18:00:00</CreDtTm>
      <Acct><Id><IBAN>%1</IBAN></Id><Ccy>EUR</Ccy><Svcr><FinInstnId><BIC>%2</BIC></FinInstnId></Svcr></Acct>
      <Bal><Tp><CdOrPrtry><Cd>PRCD</Cd></CdOrPrtry></Tp><Amt Ccy="EUR">%5</Amt><CdtDbtInd>CRDT</CdtDbtInd><Dt><Dt>2026-02-02</Dt></Dt></Bal>
      <Bal><Tp><CdOrPrtry><Cd>CLBD</Cd></CdOrPrtry></Tp><Amt Ccy="EUR">%6</Amt><CdtDbtInd>CRDT</CdtDbtInd><Dt><Dt>2026-02-03</Dt></Dt></Bal>
      <Ntry>
        <Amt Ccy="EUR">%3</Amt><CdtDbtInd>CRDT</CdtDbtInd><Sts>BOOK</Sts>
        <BookgDt><Dt>2026-02-03</Dt></BookgDt><ValDt><Dt>2026-02-03</Dt></ValDt>
        <BkTxCd><Domn><Cd>PMNT</Cd><Fmly><Cd>RCDT</Cd><SubFmlyCd>ESCT</SubFmlyCd></Fmly></Domn></BkTxCd>
        <NtryDtls><TxDtls>
          <Refs><EndToEndId>NOTPROVIDED</EndToEndId></Refs>
          <AmtDtls><TxAmt><Amt Ccy="EUR">%3</Amt></TxAmt></AmtDtls>
          <RltdPties><Dbtr><Nm>Huber KG</Nm></Dbtr><DbtrAcct><Id><IBAN>%7</IBAN></Id></DbtrAcct></RltdPties>
          <RmtInf><Ustrd>%4</Ustrd></RmtInf>
        </TxDtls></NtryDtls>
      </Ntry>
    </Stmt>
  </BkToCstmrStmt>
</Document>
)");
    return x.arg(QString::fromLatin1(m.ibanHausbank), QString::fromLatin1(m.bic), iso(betrag), zweck, iso(vorher), iso(vorher + betrag),
                 QString::fromLatin1(m.ibanKunde))
        .toUtf8();
}

TEST_P(ErsterMonat, ACamtStatementInTheProposedFolderIsMatchedToItsInvoiceAndPosted)
{
    const int rc = monatGetippt([&](TfmMainFibu& main) {
        const QString ordner = hausbankAnlegen(main);
        ASSERT_FALSE(ordner.isEmpty());
        ui.services.SetNow(QDateTime(QDate(2026, 2, 4), QTime(9, 0)));
        // the statement of 3 February, the third invoice paid in full after its discount days,
        // downloaded into the folder the house bank proposed
        const TBeleg& r = m().belege[2];
        const Currency betrag = geld(QString::fromLatin1(r.brutto));
        ASSERT_TRUE(QDir().mkpath(ordner));
        const QString datei = QDir(ordner).filePath(QStringLiteral("auszug-2026-001.xml"));
        {
            QFile f(datei);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(camtAuszug(m(), summen().bank, betrag, QStringLiteral("Rechnung ") + QString::fromLatin1(r.nummer)));
        }
        {
            // written a minute ago, not while the import looks
            QFile f(datei);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
        }
        ASSERT_EQ(qktest::SchemaFehler(datei, testdaten("camt/genkgo-camt/xsd/camt.053.001.02.xsd")).toStdString(), "") << "valid camt.053";
        const Currency bankVorher = saldo(m().bank);

        // "Buchen / Bankautomatik...": the statement read and chosen, its turnover matched to the
        // customer's invoice by the number in its text, then posted with F12
        menue(main, {QStringLiteral("&Buchen"), QStringLiteral("Bank&automatik...")});
        QApplication::processEvents();
        TfmZahlungseingangPreOpen* a = fmZahlungseingangPreOpen;
        ASSERT_NE(a, nullptr) << "the statements' choice";
        aktiv(a);
        ASSERT_EQ(a->vtFiles->topLevelItemCount(), 1) << "the statement of the folder";
        setzeFokus(a->vtFiles);
        taste(Qt::Key_A, Qt::ControlModifier);
        taste(Qt::Key_F12);
        zurueckInDerHauptschleife();
        TfmZahlungseingangBuchen* b = fmZahlungseingangBuchen;
        ASSERT_NE(b, nullptr) << "the statement's booking window";
        aktiv(b);
        ASSERT_EQ(b->vtResult->topLevelItemCount(), 1);
        const QString zuordnung = b->vtResult->topLevelItem(0)->text(3);
        EXPECT_TRUE(zuordnung.startsWith(kunde)) << "matched to the customer: " << zuordnung.toStdString();
        EXPECT_TRUE(zuordnung.contains(QString::fromLatin1(r.nummer))) << "and its invoice: " << zuordnung.toStdString();
        // the window shows its rows afresh after each change
        const auto status = [b] { return b->vtResult->topLevelItem(0)->toolTip(0).section(u'\n', 0, 0).trimmed(); };
        // the row clicked, released with Ctrl+F
        aktiv(b);
        QTest::mouseClick(b->vtResult->viewport(), Qt::LeftButton, {}, b->vtResult->visualItemRect(b->vtResult->topLevelItem(0)).center());
        QApplication::processEvents();
        setzeFokus(b->vtResult);
        taste(Qt::Key_F, Qt::ControlModifier);
        EXPECT_EQ(status(), QStringLiteral("Bestätigt")) << "released with Ctrl+F";
        taste(Qt::Key_F12);
        zurueckInDerHauptschleife();
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(fmZahlungseingangBuchen, nullptr) << "everything posted";
        EXPECT_EQ(saldo(m().bank) - bankVorher, betrag);
        EXPECT_EQ(saldo(kunde.toLatin1().constData()), summen().offenKunde - betrag) << "the invoice is paid";
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

INSTANTIATE_TEST_SUITE_P(Nationen, ErsterMonat, ::testing::Values(oesterreich(), deutschland()),
                         [](const auto& info) { return std::string(info.param.nation); });

// The German customer pays by SEPA direct debit: its two open invoices are collected in one
// run on the date typed, the invoice numbers the payment reference its bank shows.
class ErsterMonatEinzug : public ErsterMonat {};

TEST_P(ErsterMonatEinzug, ACollectionDrawsTheOpenInvoicesOnTheTypedDateWithTheirNumbers)
{
    const int rc = monatGetippt([&](TfmMainFibu& main) {
        ASSERT_NO_FATAL_FAILURE(februar());
        ASSERT_FALSE(hausbankAnlegen(main).isEmpty());
        const TBeleg& r2 = m().belege[1];
        const TBeleg& r3 = m().belege[2];
        const QDate einzug = ausfuehrungstag(5);
        const QString datei = lauf(main, {QStringLiteral("&Auswertungen"), QStringLiteral("Kunden"), QStringLiteral("&Einziehungsvorschläge...")},
                                   QStringLiteral("fmZahlungsverkehrEinziehungD"), {QString::fromLatin1(r2.nummer), QString::fromLatin1(r3.nummer)},
                                   QDate(2026, 2, 16), einzug);
        ASSERT_FALSE(datei.isEmpty());
        EXPECT_EQ(sepaSchemaFehler(datei).toStdString(), "");
        const Currency summe = geld(QString::fromLatin1(r2.brutto)) + geld(QString::fromLatin1(r3.brutto));
        EXPECT_EQ(xml(datei, QStringLiteral("//s:PmtInf/s:CtrlSum")), iso(summe).toStdString());
        EXPECT_EQ(xml(datei, QStringLiteral("//s:DrctDbtTxInf/s:InstdAmt")), iso(summe).toStdString());
        EXPECT_EQ(xml(datei, QStringLiteral("//s:PmtInf/s:ReqdColltnDt")), einzug.toString(Qt::ISODate).toStdString()) << "the collection date typed";
        EXPECT_EQ(xml(datei, QStringLiteral("//s:PmtInf/s:PmtTpInf/s:SeqTp")), "FRST") << "the mandate's first collection";
        EXPECT_EQ(xml(datei, QStringLiteral("//s:DbtrAcct/s:Id/s:IBAN")), m().ibanKunde);
        EXPECT_EQ(xml(datei, QStringLiteral("//s:MndtRltdInf/s:MndtId")), "HUBER-1");
        EXPECT_EQ(xml(datei, QStringLiteral("//s:MndtRltdInf/s:DtOfSgntr")), "2026-01-02");
        EXPECT_EQ(xml(datei, QStringLiteral("//s:CdtrSchmeId//s:Othr/s:Id")), m().glaeubigerId);
        // the payment reference of the line: both invoices, as end-to-end id, or as remittance
        // text where the file has no reference
        const QString e2e = QString::fromStdString(xml(datei, QStringLiteral("//s:DrctDbtTxInf/s:PmtId/s:EndToEndId")));
        const QString zweck = QString::fromStdString(xml(datei, QStringLiteral("//s:DrctDbtTxInf/s:RmtInf/s:Ustrd")));
        for (const TBeleg* b : {&r2, &r3})
            EXPECT_TRUE(e2e.contains(QString::fromLatin1(b->nummer)) || zweck.contains(QString::fromLatin1(b->nummer)))
                << b->nummer << ": end-to-end id " << e2e.toStdString() << ", remittance " << zweck.toStdString();
        EXPECT_NE(e2e, QStringLiteral("NOTPROVIDED"));
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

INSTANTIATE_TEST_SUITE_P(Lastschrift, ErsterMonatEinzug, ::testing::Values(deutschland()),
                         [](const auto& info) { return std::string(info.param.nation); });

} // namespace erstermonat
