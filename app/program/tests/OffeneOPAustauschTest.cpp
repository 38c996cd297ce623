// Open items moved to another client by XML, through the program's own start: client 13 is a copy
// of client 12 taken after the partners were typed and before the month's vouchers; client 12
// writes its open items from the internal menu, client 13 reads the file from the same menu. Both
// clients' open amounts and the new client's opening balances equal what the vouchers typed come
// to; reading the file a second time changes nothing.

#include "ErsterMonat.h"

#include "app/opexchange/FOPExportD.h"
#include "app/opexchange/OPAustausch.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QFile>
#include <QtCore/QXmlStreamReader>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>

#include <map>
#include <vector>

namespace erstermonat {

namespace {

struct TOffen {
    Currency summe;
    int koepfe = 0;
    int bewegungen = 0;
};

// The posted open amount of the account's items, summed over their movements, and how many
// items are still open with how many movements.
TOffen offenAufKonto(const QString& ktonr)
{
    TOffen o;
    TBaseKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKtonr(ktonr);
    k.GetPB()->Get(5);
    EXPECT_EQ(k.GetPB()->status(), 0) << ktonr.toStdString();
    if (k.GetPB()->status() != 0)
        return o;
    TBaseOPHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next()) {
        if (h.fKonto_ID != k.fID)
            continue;
        Currency offen;
        int n = 0;
        TBaseOPBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
            if (b.fOPHeader_ID == h.fID && b.LZahlungsstatus_Nr() == zsGebucht) {
                offen += Currency(b.fBetrag);
                ++n;
            }
        o.summe += offen;
        if (offen != Currency()) {
            ++o.koepfe;
            o.bewegungen += n;
        }
    }
    return o;
}

// The opening balance of the account's year balance without foreign currency.
Currency eb(const QString& ktonr)
{
    TBaseKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKtonr(ktonr);
    k.GetPB()->Get(5);
    Currency c;
    TBaseSaldoJahr s;
    s.GetPB()->SetStatusFilter({4, 9});
    for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
        if (s.fKonto_ID == k.fID && s.fFremdwaehrung_ID == 0)
            c += Currency(s.fEB);
    return c;
}

// The data elements of every open-item header node of the file (RecordExRoot/RecordEx/Data/*,
// not its movements' under SubRecords), by the item's number.
std::map<QString, std::map<QString, QString>> kopfElemente(const QString& datei)
{
    std::map<QString, std::map<QString, QString>> r;
    QFile f(datei);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QXmlStreamReader x(&f);
    std::vector<QString> pfad;
    std::map<QString, QString> daten;
    QString art;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            const QString name = x.name().toString();
            if (pfad.size() == 2 && name == QStringLiteral("FriendlyName")) {
                art = x.readElementText();
                continue;
            }
            if (pfad.size() == 3 && pfad[2] == QStringLiteral("Data")) {
                daten[name] = x.readElementText();
                continue;
            }
            pfad.push_back(name);
        } else if (x.isEndElement()) {
            if (pfad.size() == 2 && pfad[1] == QStringLiteral("RecordEx")) {
                if (art == QStringLiteral("OP_Header"))
                    r[daten[QStringLiteral("Nummer")]] = daten;
                daten.clear();
                art.clear();
            }
            pfad.pop_back();
        }
    }
    EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
    EXPECT_FALSE(r.empty());
    return r;
}

// Every exported header names the partner's bank account and the house bank it carries in the
// client, with their banks, and its project's designation only when it has a project; returns
// how many carried a bank account.
int bankenImExport(const QString& datei)
{
    const auto xml = kopfElemente(datei);
    int mitBank = 0;
    TBaseOPHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next()) {
        const auto it = xml.find(h.LOP_Nummer().trimmed());
        if (it == xml.end())
            continue;
        const auto& e = it->second;
        auto wert = [&](const char* n) {
            const auto w = e.find(QString::fromLatin1(n));
            return w == e.end() ? QStringLiteral("<fehlt>") : w->second;
        };
        SCOPED_TRACE(h.LOP_Nummer().toStdString());
        TBaseAdresseBank ab;
        if (h.fAdresse_Bank_ID != 0 && LiesID(ab, h.fAdresse_Bank_ID)) {
            ++mitBank;
            EXPECT_EQ(wert("Adresse_Bank_Code"), QString::number(ab.fCode));
            const bool iban = ab.LBankkontoeingabeart_Nr() != beKontonummer;
            EXPECT_EQ(wert(iban ? "Adresse_Bank_IBAN" : "Adresse_Bank_Kontonummer"), ab.LBankkonto().trimmed());
            EXPECT_EQ(e.count(iban ? QStringLiteral("Adresse_Bank_Kontonummer") : QStringLiteral("Adresse_Bank_IBAN")), 0u);
            EXPECT_EQ(wert("Adresse_Bank_Bankkontoeingabeart"), iban ? QStringLiteral("beIBAN") : QStringLiteral("beKontonummer"));
            TBaseBank b;
            if (ab.fBank_ID != 0 && LiesID(b, ab.fBank_ID)) {
                EXPECT_EQ(wert("Adresse_Bank_Bank_BIC"), b.LSwiftcode().trimmed());
                EXPECT_EQ(wert("Adresse_Bank_Bank_BLZ"), b.LBlz().trimmed());
            } else {
                EXPECT_EQ(e.count(QStringLiteral("Adresse_Bank_Bank_Code")), 0u);
            }
        } else {
            EXPECT_EQ(e.count(QStringLiteral("Adresse_Bank_Code")), 0u);
        }
        TBaseHausbank hb;
        if (h.fHausbank_ID != 0 && LiesID(hb, h.fHausbank_ID)) {
            EXPECT_EQ(wert("Hausbank_Code"), QString::number(hb.fCode));
            EXPECT_EQ(wert("Hausbank_IBAN"), hb.LIBAN().trimmed());
            EXPECT_EQ(wert("Hausbank_Kontonummer"), hb.LBankkonto().trimmed());
            TBaseBank b;
            if (hb.fBank_ID != 0 && LiesID(b, hb.fBank_ID))
                EXPECT_EQ(wert("Hausbank_Bank_BIC"), b.LSwiftcode().trimmed());
        } else {
            EXPECT_EQ(e.count(QStringLiteral("Hausbank_Code")), 0u);
        }
        EXPECT_EQ(e.count(QStringLiteral("Projekt_Bezeichnung")), h.fProjekt_ID != 0 ? 1u : 0u);
    }
    return mitBank;
}

} // namespace

class OffeneOPAustausch : public ErsterMonat {};

TEST_P(OffeneOPAustausch, TheOpenItemsOfOneClientArriveInTheOtherToTheCentWithTheirOpeningBalances)
{
    mandantAngelegt(QString::fromLatin1(m().nation));
    ASSERT_FALSE(HasFatalFailure());
    wiederAnmeldenErwarten();
    ASSERT_EQ(serviceModusEinschalten(false), 0);
    wiederAnmeldenErwarten();
    TSummen s;
    QString datei;
    TOffen kunde12, lieferant12;
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NO_FATAL_FAILURE(bankverzeichnisEinlesen(main));
                  ASSERT_NO_FATAL_FAILURE(partnerAnlegen(main));
                  QString ordner13;
                  ASSERT_NO_FATAL_FAILURE(zweiterMandant(ordner13));
                  ASSERT_NO_FATAL_FAILURE(belegeTippen(main));
                  s = summen();
                  datei = OPAustausch::Ordner() + QStringLiteral("OPexp012.xml");
                  // the dialog offers the bookings first; the XML exchange is the other way
                  ui.services.ExpectModal(QStringLiteral("fmOPExportD"), [&](TFormBase* f) {
                      auto* d = static_cast<TfmOPExportD*>(f);
                      aktiv(d);
                      EXPECT_EQ(d->windowTitle(), QStringLiteral("Offene OP's exportieren"));
                      EXPECT_TRUE(d->cbAlsBuchungen->isChecked());
                      setzeFokus(d->cbAlsBuchungen);
                      taste(Qt::Key_Space);
                      ui.services.ExpectMessage(QStringLiteral("File ") + datei + QStringLiteral(" wurde erstellt."), mrOk);
                      setzeFokus(d->nbOk);
                      taste(Qt::Key_Space);
                  });
                  angeklickt(main, {QStringLiteral("Intern"), QStringLiteral("op"), QStringLiteral("Offene OP Export...")});
                  EXPECT_EQ(ui.services.Pending(), 0);
                  kunde12 = offenAufKonto(kunde);
                  lieferant12 = offenAufKonto(lieferant);
                  EXPECT_GT(bankenImExport(datei), 0) << "the typed invoices carry the partners' bank accounts";
              }),
              0);
    ASSERT_TRUE(QFile::exists(datei));
    // the client's own open items agree with the vouchers
    EXPECT_EQ(kunde12.summe, s.offenKunde);
    // a vendor's items count what is owed to him as positive, his account as credit
    EXPECT_EQ(lieferant12.summe, -s.lieferant);

    wiederAnmeldenErwarten(false, QStringLiteral("ADMIN"), QStringLiteral("geheim"), QStringLiteral("13"));
    ASSERT_EQ(starten(
                  [&](TfmMainFibu& main) {
                      ASSERT_EQ(FibuInfo->Mandant()->fCode, 13);
                      EXPECT_EQ(offenAufKonto(kunde).koepfe, 0) << "the copy was taken before the vouchers";
                      for (int lauf = 0; lauf < 2; ++lauf) {
                          SCOPED_TRACE(lauf);
                          ui.services.ExpectFileDialog(datei);
                          angeklickt(main, {QStringLiteral("Intern"), QStringLiteral("op"), QStringLiteral("Offene OP Import...")});
                          // a clean run shows no protocol
                          EXPECT_EQ(ui.services.Pending(), 0);
                          const TOffen k = offenAufKonto(kunde);
                          const TOffen l = offenAufKonto(lieferant);
                          EXPECT_EQ(k.summe, s.offenKunde) << "the customer's open items as the vouchers left them";
                          EXPECT_EQ(l.summe, -s.lieferant);
                          EXPECT_EQ(k.koepfe, kunde12.koepfe) << "the paid invoice stays behind";
                          EXPECT_EQ(l.koepfe, lieferant12.koepfe);
                          EXPECT_EQ(k.bewegungen, kunde12.bewegungen) << "a second reading adds no movement";
                          EXPECT_EQ(l.bewegungen, lieferant12.bewegungen);
                          EXPECT_EQ(eb(kunde), s.offenKunde) << "the opening balance takes the items once";
                          EXPECT_EQ(eb(lieferant), s.lieferant);
                      }
                  },
                  {QStringLiteral("ADMIN"), QStringLiteral("13")}),
              0);
}

// A file that brings a DTD (with an entity that would read a local file) is refused before any
// record is read; an item whose account the client does not know brings up the protocol and is
// not saved, without its account nothing could ever clear it.
TEST_P(OffeneOPAustausch, AFileWithADtdIsRefusedAndAnItemWithoutItsAccountIsLoggedAndLeftOut)
{
    mandantAngelegt(QString::fromLatin1(m().nation));
    ASSERT_FALSE(HasFatalFailure());
    wiederAnmeldenErwarten();
    ASSERT_EQ(serviceModusEinschalten(false), 0);
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  const auto koepfe = [] {
                      int n = 0;
                      TBaseOPHeader h;
                      h.GetPB()->SetStatusFilter({4, 9});
                      for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
                          ++n;
                      return n;
                  };
                  const QString kopf = QStringLiteral(
                      "<RecordEx><FriendlyName>OP_Header</FriendlyName><Data><Konto_Ktonr>%1</Konto_Ktonr><Datum>2024-01-10</Datum>"
                      "<Nummer>R9</Nummer><Waehrung_Bez>EUR</Waehrung_Bez><Belegart_Bez></Belegart_Bez><Art>opRechnung</Art></Data>"
                      "<SubRecords><RecordEx><FriendlyName>OP_Bewegung</FriendlyName><Data><Waehrung_Bez>EUR</Waehrung_Bez>"
                      "<Belegdatum>2024-01-10</Belegdatum><Belegnummer>R9</Belegnummer><Betrag_EUR>%2</Betrag_EUR>"
                      "<Zahlungsstatus>zsGebucht</Zahlungsstatus></Data></RecordEx></SubRecords></RecordEx>");
                  const QString boese = OPAustausch::Ordner() + QStringLiteral("dtd.xml");
                  qktest::writeAll(boese, (QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE RecordExRoot [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                                                         "<RecordExRoot><Version>1</Version><Type>MultiRecord</Type>")
                                              + kopf.arg(QStringLiteral("&x;"), QStringLiteral("10.00")) + QStringLiteral("</RecordExRoot>")).toUtf8());
                  ui.services.ExpectFileDialog(boese);
                  ui.services.ExpectMessage(QStringLiteral("Die Datei ") + boese + QStringLiteral(" enthält eine DTD; sie wird nicht eingelesen."), mrOk);
                  angeklickt(main, {QStringLiteral("Intern"), QStringLiteral("op"), QStringLiteral("Offene OP Import...")});
                  EXPECT_EQ(ui.services.Pending(), 0);
                  EXPECT_EQ(koepfe(), 0);

                  const QString fremd = OPAustausch::Ordner() + QStringLiteral("fremd.xml");
                  qktest::writeAll(fremd, (QStringLiteral("<?xml version=\"1.0\"?><RecordExRoot><Version>1</Version><Type>MultiRecord</Type>")
                                              + kopf.arg(QStringLiteral("99999"), QStringLiteral("10.00")) + QStringLiteral("</RecordExRoot>")).toUtf8());
                  bool protokoll = false;
                  ui.services.ExpectFileDialog(fremd);
                  ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [&](TFormBase* f) {
                      protokoll = true;
                      f->SetModalResult(mrCancel);
                  });
                  angeklickt(main, {QStringLiteral("Intern"), QStringLiteral("op"), QStringLiteral("Offene OP Import...")});
                  EXPECT_EQ(ui.services.Pending(), 0);
                  EXPECT_TRUE(protokoll) << "the run's protocol names the item";
                  EXPECT_EQ(koepfe(), 0) << "the item without its account is not saved";
              }),
              0);
}

INSTANTIATE_TEST_SUITE_P(Oesterreich, OffeneOPAustausch, ::testing::Values(oesterreich()));

} // namespace erstermonat
