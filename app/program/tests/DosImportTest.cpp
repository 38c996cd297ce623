// The older DOS merchandise program's files in the shipped program: "DosVoZi-Import..." converts
// the fixed-width master records of an FP file through the DOS description into the client's
// customers and vendors (entry forms and all), and the FK movements go through the booking import.

#include "app/program/tests/ProgrammStart.h"

#include "app/initext/FImport.h"
#include "app/initext/IniTextBeschreibung.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace {

// An FP record laid out by its positions (1-based), in code page 850.
QByteArray fpSatz(std::initializer_list<std::pair<int, const char*>> felder)
{
    QByteArray z(500, ' ');
    for (const auto& [pos, text] : felder) {
        const QByteArray t(text);
        z.replace(pos - 1, t.size(), t);
    }
    return z + "\r\n";
}

// The folder of the DOS files: "dosimp" of the user's import folder (a trailing "#" cut off).
QString dosOrdner()
{
    QString o = QDir::fromNativeSeparators(ProgImportOrdnerUSR);
    if (!o.endsWith(u'/'))
        o += u'/';
    if (o.endsWith(QLatin1String("/#/")))
        o.chop(2);
    return o + QStringLiteral("dosimp/");
}

struct TPartner {
    QString name, plz, ort;
    bool operator==(const TPartner&) const = default;
};

template <class R>
std::optional<TPartner> partner(const char* ktonr)
{
    R r;
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyKtonr(QString::fromLatin1(ktonr));
    r.GetPB()->Curr();
    if (r.GetPB()->status() != 0 || !r.LAdresse())
        return std::nullopt;
    return TPartner {r.LAdresse()->LFirmenname_1().trimmed(), r.LAdresse()->LPlz().trimmed(), r.LAdresse()->LOrt().trimmed()};
}

// The debit (credit) turnover of an account over its month balances.
Currency umsatz(const char* ktonr, bool haben)
{
    TKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKtonr(QString::fromLatin1(ktonr));
    k.GetPB()->Curr();
    if (k.GetPB()->status() != 0)
        return Currency::FromRaw(-1);
    Currency summe;
    TBaseSaldoMonat m;
    m.GetPB()->SetStatusFilter({4, 9});
    for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
        if (m.fKonto_ID == k.fID && m.fFremdwaehrung_ID == 0)
            summe = summe + Currency(haben ? m.fHaben_Umsatz : m.fSoll_Umsatz);
    return summe;
}
Currency sollUmsatz(const char* ktonr) { return umsatz(ktonr, false); }
Currency habenUmsatz(const char* ktonr) { return umsatz(ktonr, true); }

} // namespace

class DosImport : public ErsterTag {};

TEST_F(DosImport, MerchandiseMasterFileBecomesCustomersAndVendorsOfTheOpenClient)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  const QString ordner = dosOrdner();
                  ASSERT_TRUE(QDir().mkpath(ordner));
                  const QString fp = ordner + QStringLiteral("FP000001.DAT");
                  {
                      QFile f(fp);
                      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                      // "Müller" with ü as 0x81 and "Größ" with ö 0x94, ß 0xE1 of code page 850; a
                      // record of type 3 without account number writes no vendor.
                      f.write(fpSatz({{1, "1"}, {2, "200001"}, {11, "MUELLER"}, {20, "M\x81ller Handel"}, {143, "8010"}, {155, "Graz"}}));
                      f.write(fpSatz({{1, "3"}, {2, "300001"}, {11, "GROESS"}, {20, "Gr\x94\xe1 Lieferung"}, {143, "1010"}, {155, "Wien"}}));
                      f.write(fpSatz({{1, "3"}, {11, "OHNE"}, {20, "Ohne Konto"}}));
                  }
                  // The movements come after the master data, so they find the new customer.
                  const QString fk = ordner + QStringLiteral("FK000001.DAT");
                  {
                      QFile f(fk);
                      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                      f.write("15.01.2026;AR;R1;1;200001;2700;100,00;;;Rechnung 1;;;;;;;\r\n"
                              "16.01.2026;AR;R2;2;200001;2700;50,50;;;Rechnung 2;;;;;;;\r\n");
                  }
                  QStringList fehler;
                  ui.services.ExpectModal(QStringLiteral("fmImport"), [&](TFormBase* f) {
                      auto* d = static_cast<TfmImport*>(f);
                      EXPECT_EQ(d->lbListHeader->text(), QStringLiteral("DOS-VoZi-Import-Dateien:"));
                      EXPECT_EQ(d->edIniDateiName->text(), QStringLiteral("dos_imp.ini"));
                      EXPECT_FALSE(d->cbUserIni->isEnabled());
                      EXPECT_FALSE(d->cbMitKopfzeile->isEnabled());
                      ASSERT_EQ(d->lxImportDateiListe->count(), 2);
                      EXPECT_EQ(QDir::fromNativeSeparators(d->lxImportDateiListe->item(0)->text()), fk);
                      EXPECT_EQ(QDir::fromNativeSeparators(d->lxImportDateiListe->item(1)->text()), fp);
                      d->cbDosFilesDelete->setChecked(false);
                      d->cbWinFilesDelete->setChecked(false);
                      d->lxImportDateiListe->setFocus();
                      QTest::keyClick(d->lxImportDateiListe, Qt::Key_A, Qt::ControlModifier);
                      ASSERT_TRUE(d->nbImport->isEnabled());
                      QTest::mouseClick(d->nbImport, Qt::LeftButton);
                      fehler = d->meFehlerListe->toPlainText().split(u'\n', Qt::SkipEmptyParts);
                      d->SetModalResult(mrCancel);
                  });
                  ui.services.ExpectMessage(QStringLiteral("Es wurden die Dos-VOZI-Import-Dateien importiert."), mrOk);
                  main.Aktion(QStringLiteral("miExtrasImportSonstigeDosVoZiImport"))->trigger();
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
                  EXPECT_TRUE(fehler.isEmpty()) << fehler.join(u'\n').toStdString();

                  EXPECT_EQ(partner<TKunde>("200001"), (TPartner {QStringLiteral("Müller Handel"), QStringLiteral("8010"), QStringLiteral("Graz")}));
                  EXPECT_EQ(partner<TLieferant>("300001"),
                            (TPartner {QStringLiteral("Größ Lieferung"), QStringLiteral("1010"), QStringLiteral("Wien")}));
                  // The customer's debit: the two gross amounts of the FK file, 150,50.
                  EXPECT_EQ(sollUmsatz("200001"), Currency::FromString(QStringLiteral("150.50")));
                  EXPECT_EQ(habenUmsatz("200001"), Currency());
                  // A clean movement file is gone only with the option; it was off.
                  EXPECT_TRUE(QFileInfo::exists(fk));
                  // The converted file and the split table files stay for a later look (option off).
                  EXPECT_TRUE(QFileInfo::exists(fp));
                  const QString mandant = ordner + QStringLiteral("%1/").arg(dbMandant ? 12 : 0, 3, 10, QChar(u'0'));
                  EXPECT_TRUE(QFileInfo::exists(ordner + QStringLiteral("dosfibu.012")));
                  EXPECT_TRUE(QFileInfo::exists(mandant + QStringLiteral("Kunde.txt")));
                  EXPECT_TRUE(QFileInfo::exists(mandant + QStringLiteral("Liefernt.txt")));
              }),
              0);
}

// A movement the booking import refuses is counted: the closing warning names it, the error list
// shows the engine's error, and the good voucher of the same file is booked.
TEST_F(DosImport, ARefusedMovementIsCountedInTheClosingWarning)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  const QString ordner = dosOrdner();
                  ASSERT_TRUE(QDir().mkpath(ordner));
                  const QString fk = ordner + QStringLiteral("FK000002.DAT");
                  {
                      QFile f(fk);
                      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                      f.write("15.01.2026;AR;R1;1;2700;4000;10,00;;;gut;;;;;;;\r\n"
                              "16.01.2026;AR;R2;2;2700;987654;20,00;;;Konto fehlt;;;;;;;\r\n");
                  }
                  QStringList fehler;
                  ui.services.ExpectModal(QStringLiteral("fmImport"), [&](TFormBase* f) {
                      auto* d = static_cast<TfmImport*>(f);
                      ASSERT_EQ(d->lxImportDateiListe->count(), 1);
                      d->lxImportDateiListe->setFocus();
                      QTest::keyClick(d->lxImportDateiListe, Qt::Key_A, Qt::ControlModifier);
                      QTest::mouseClick(d->nbImport, Qt::LeftButton);
                      fehler = d->meFehlerListe->toPlainText().split(u'\n', Qt::SkipEmptyParts);
                      d->SetModalResult(mrCancel);
                  });
                  ui.services.ExpectMessage(QStringLiteral("Es wurden die Dos-VOZI-Import-Dateien importiert.\r\nEs ist 1 Fehler aufgetreten!"), mrOk);
                  main.Aktion(QStringLiteral("miExtrasImportSonstigeDosVoZiImport"))->trigger();
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
                  EXPECT_FALSE(fehler.isEmpty());
                  EXPECT_TRUE(fehler.join(u'\n').contains(QStringLiteral("987654"))) << fehler.join(u'\n').toStdString();
                  EXPECT_EQ(sollUmsatz("2700"), Currency::FromString(QStringLiteral("10"))) << "only the good voucher";
                  // The file with a refused voucher stays although the option to delete is on.
                  EXPECT_TRUE(QFileInfo::exists(fk));
              }),
              0);
}
