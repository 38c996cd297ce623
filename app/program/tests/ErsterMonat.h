#pragma once
// A new user's first month on a client the program's first start made, Austrian or German:
// the bank directory read, master data typed into the dialogs of their lists, the month's
// vouchers typed into the booking entry, the lists printed into PDF files, the month's end, the
// runs of payments and collections and the bank's statement. Every step goes through the menus,
// dialogs and keys the user works; what a step checks is computed here from the vouchers typed,
// apart from the program.

#include "ProgrammStart.h"

#include "app/accountingreports/FBuchhaltungAuswertung.h"
#include "app/addresses/FAdresseB.h"
#include "app/addresses/FAdresseD.h"
#include "app/addresses/FHausbankD.h"
#include "app/masterdata/FAdresseBank.h"
#include "app/masterdata/FBank.h"
#include "app/masterdata/FLieferantB.h"
#include "app/printing/FDruckenD.h"
#include "app/printing/StapelDruck.h"
#include "app/banking/FDatumAuswahl.h"
#include "app/bookingimport/VtlBewImpLine.h"
#include "app/converters/FVtlImportD.h"
#include "app/converters/framework/TextDateien.h"
#include "app/maintenance/FVerarbeiten.h"
#include "app/statements/FZahlungseingangBuchen.h"
#include "app/statements/FZahlungseingangPreOpen.h"
#include "app/vat/UVAFinanzOnline.h"
#include "app/vat/forms/FFinanzamt.h"
#include "app/vat/forms/FHausfinanzamt.h"
#include "base/controls/FCustBrowse.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/EBankingOrdner.h"
#include "datamodel/services/InTransaction.h"
#include "tests/PdfText.h"
#include "tests/XmlWerte.h"
#include "tests/Zahlen.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QContextMenuEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>


#include <map>
#include <vector>

// Amounts in a failure's message as the bookkeeper reads them.
inline void PrintTo(const Currency& c, std::ostream* os) { *os << c.ToString(2).toStdString(); }

namespace erstermonat {

using namespace programmstart;

// Chooses a main-menu entry with keys: Alt and the top menu's access key open it, each further
// level is highlighted and opened with Enter, the entry itself chosen with Enter. pfad holds the
// captions as the menus show them, "&" included; the last may name the entry by its component
// name instead, for an entry whose caption follows the client's nation.
inline void menue(TfmMainFibu& main, const QStringList& pfad)
{
    ASSERT_GE(pfad.size(), 2);
    aktiv(&main);
    QAction* oben = nullptr;
    for (QAction* a : main.mmMain->actions())
        if (a->menu() && a->isVisible() && a->text() == pfad.first())
            oben = a;
    ASSERT_NE(oben, nullptr) << "no menu " << pfad.first().toStdString();
    const qsizetype amp = pfad.first().indexOf(u'&');
    ASSERT_GE(amp, 0) << "a top menu without access key";
    QTest::keyClick(&main, Qt::Key(pfad.first().at(amp + 1).toUpper().unicode()), Qt::AltModifier);
    QApplication::processEvents();
    // The menu the last key opened; a menu that opens on its first entry's submenu keeps it open
    // beside itself until another entry is highlighted.
    QMenu* m = oben->menu();
    for (qsizetype i = 1; i < pfad.size(); ++i) {
        ASSERT_TRUE(m && m->isVisible()) << "no menu open before " << pfad[i].toStdString();
        QAction* e = nullptr;
        for (QAction* a : m->actions())
            if (a->isVisible() && (a->text() == pfad[i] || (i == pfad.size() - 1 && a->objectName() == pfad[i])))
                e = a;
        ASSERT_NE(e, nullptr) << "no entry " << pfad[i].toStdString() << " in " << m->title().toStdString();
        ASSERT_TRUE(e->isEnabled()) << pfad[i].toStdString();
        m->setActiveAction(e);
        QTest::keyClick(m, Qt::Key_Return);
        QApplication::processEvents();
        m = e->menu();
    }
}

// The list window a menu entry opened inside the main window.
template <class B>
B* listeOeffnen(TfmMainFibu& main, const QStringList& pfad)
{
    menue(main, pfad);
    if (testing::Test::HasFatalFailure())
        return nullptr;
    QApplication::processEvents();
    QMdiSubWindow* sub = main.MdiArea->activeSubWindow();
    B* b = sub && sub->isVisible() ? qobject_cast<B*>(sub->widget()) : nullptr;
    EXPECT_NE(b, nullptr) << "the list did not open: " << pfad.join(u'>').toStdString();
    if (b)
        aktiv(b);
    return b;
}
// A closed window goes once the user is back in the main loop; the test's own work runs inside
// one event, so it lets the deletion happen as that return would.
inline void zurueckInDerHauptschleife()
{
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
// A window closed with Esc.
inline void schliessen(QWidget* w)
{
    setzeFokus(w);
    taste(Qt::Key_Escape);
    zurueckInDerHauptschleife();
}
template <class B>
void listeSchliessen(B* b)
{
    if (b)
        schliessen(b->lvData);
}

// A tab of a dialog's page control, clicked.
inline void seite(QTabWidget* tabs, QWidget* page)
{
    const int i = tabs->indexOf(page);
    ASSERT_GE(i, 0);
    ASSERT_TRUE(tabs->isTabVisible(i)) << tabs->tabText(i).toStdString();
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
    QApplication::processEvents();
    ASSERT_EQ(tabs->currentIndex(), i);
}
// Text typed into a field over what it shows, then the field left with Tab.
inline void feld(QWidget* w, const QString& text)
{
    setzeFokus(w);
    tippe(text);
}

// The row of a list that trifft, chosen with the keys: Home, then Down until it is current.
inline void zeileWaehlen(QTreeWidget* lv, const std::function<bool(QTreeWidgetItem*)>& trifft)
{
    setzeFokus(lv);
    taste(Qt::Key_Home);
    for (int i = 0; i < lv->topLevelItemCount() && !(lv->currentItem() && trifft(lv->currentItem())); ++i)
        taste(Qt::Key_Down);
    ASSERT_TRUE(lv->currentItem() && trifft(lv->currentItem())) << "no such row";
}

// The list's context menu on its current row, and its entry of that caption clicked.
inline void kontextmenue(TFormCustomBrowse* b, const QString& eintrag)
{
    QTreeWidget* lv = b->lvData;
    ASSERT_NE(lv->currentItem(), nullptr) << "no row chosen";
    const QPoint p = lv->visualItemRect(lv->currentItem()).center();
    QContextMenuEvent e(QContextMenuEvent::Mouse, p, lv->viewport()->mapToGlobal(p));
    QApplication::sendEvent(lv->viewport(), &e);
    ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }, 2000))
        << "the context menu did not open";
    auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QAction* gewaehlt = nullptr;
    for (QAction* a : m->actions())
        if (a->isVisible() && a->text() == eintrag)
            gewaehlt = a;
    if (!gewaehlt) {
        m->close();
        FAIL() << "the context menu offers no " << eintrag.toStdString();
    }
    ASSERT_TRUE(gewaehlt->isEnabled()) << eintrag.toStdString();
    QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(gewaehlt).center());
    QApplication::processEvents();
}

// Money as the tests compute it: fixed point, to the cent half away from zero.
inline Currency cent(Currency c)
{
    const int64_t r = c.Raw();
    return Currency::FromRaw((r >= 0 ? (r + 50) / 100 : (r - 50) / 100) * 100);
}
inline Currency geld(const QString& text) { return Currency::FromString(QString(text).remove(u'.').replace(u',', u'.')); }
// The tax a gross amount holds at the rate in percent.
inline Currency steuerAusBrutto(Currency brutto, int prozent)
{
    return cent(Currency::FromRaw(brutto.Raw() * prozent / (100 + prozent)));
}
// An amount as a printed list shows it ("1 234,56"), whatever the locale's group separator.
inline QRegularExpression gedruckt(Currency c)
{
    const QString s = QString::number(c.ToDouble(), 'f', 2);
    const qsizetype punkt = s.indexOf(u'.');
    QString ganz = s.left(punkt);
    const bool minus = ganz.startsWith(u'-');
    if (minus)
        ganz.remove(0, 1);
    QStringList gruppen;
    while (ganz.size() > 3) {
        gruppen.prepend(ganz.right(3));
        ganz.chop(3);
    }
    gruppen.prepend(ganz);
    return QRegularExpression(QStringLiteral("(^|\\s)%1%2,%3(\\s|$)")
                                  .arg(minus ? QStringLiteral("-") : QString(), gruppen.join(QStringLiteral("[ .\\x{a0}\\x{202f}]?")), s.mid(punkt + 1)),
                              QRegularExpression::MultilineOption);
}

// The texts an XPath names in a file, joined by "|", for a readable failure.
inline std::string xml(const QString& datei, const QString& xpath) { return qktest::XmlWerte(datei, xpath).join(u'|').toStdString(); }

// The public schemas and samples, read where they lie.
inline QString testdaten(const char* pfad) { return QStringLiteral("/work/shared/testdata/") + QString::fromLatin1(pfad); }

// A voucher as the bookkeeper types it into the booking entry. satz is the VAT rate its
// revenue or expense account carries (0: none); the VAT side follows from the account.
struct TBeleg {
    const char *datum, *art, *nummer, *soll, *haben, *brutto, *text;
    int satz;
};

// A figure of the VAT return's file, computed from the month's vouchers: the net revenue of all
// rates or of one rate, the input tax, or what is payable. ELSTER takes bases in whole euros.
struct TKennzahl {
    enum TWas { Umsatz, Basis, Vorsteuer, Zahllast };
    const char* element;
    TWas was;
    int satz = 0;
    bool ganzeEuro = false;
};

// A bank of the national bank's directory.
struct TBankEintrag {
    const char *blz, *name, *plz, *ort, *bic;
};

// The client of a nation and the month its bookkeeper types.
struct TMonat {
    const char* nation;
    const char *plz, *ort;
    // The G/L accounts of the standard chart the month uses.
    const char *kassa, *bank, *vorsteuer, *umsatzsteuer, *forderungen, *verbindlichkeiten, *skonto;
    // The house bank and the partners' bank accounts.
    const char *blz, *bic, *ibanHausbank, *glaeubigerId, *ibanKunde, *ibanLieferant;
    // The national bank's directory the user reads first ("AT": the Austrian national bank's
    // list, "DE": the German central bank's), holding the house bank and the partners' banks.
    const char* bankenIso;
    std::vector<TBankEintrag> banken;
    const char *bicKunde, *bicLieferant;
    // The month's vouchers; "K" and "L" stand for the customer's and the vendor's account.
    std::vector<TBeleg> belege;
    // The revenue accounts of the invoices, each with its rate.
    std::map<int, const char*> erloese;
    // The payment of the first invoice with 2 % discount, booked on the bank.
    const char *zahlungDatum, *zahlungNummer, *zahlungBetrag;
    // The tax office (its numbers in the old and the new count), the client's tax number and
    // the home tax office's payable account of the standard data.
    const char *faNummer, *faNummerNeu, *steuernummer, *zahllast;
    // The company's account of rounding differences, which takes what the return's tax differs
    // from the tax booked.
    const char* rundung;
    // The return's file in the installation's return folder, the public schema it is checked
    // against (none for ELSTER) and the figures it holds.
    const char *uvaDatei, *uvaSchema;
    std::vector<TKennzahl> kennzahlen;
    // Where the vendor's invoice number travels in the transfer file: the Austrian file names it
    // as structured creditor reference, the German one as end-to-end id.
    const char* ueberweisungReferenz;
    friend void PrintTo(const TMonat& m, std::ostream* os) { *os << m.nation; }
};

// What the month's vouchers come to, computed from the voucher table alone.
struct TSummen {
    // Net revenue and output tax per rate (the discount taken off at the rate of its invoice).
    std::map<int, Currency> umsatz, umsatzsteuer;
    Currency vorsteuer, skontoBrutto, skontoSteuer;
    Currency lieferant, kassa, bank;
    // What the customer still owes: the invoices not paid.
    Currency offenKunde;
    // The output tax per rate as the return computes it: from the month's base at the rate,
    // rounded to the cent; a German return takes the base in whole euros first.
    std::map<int, Currency> erklaert;
    Currency netto() const { return summe(umsatz); }
    Currency steuer() const { return summe(umsatzsteuer); }
    // What the return's file says is payable.
    Currency zahllast() const { return summe(erklaert) - vorsteuer; }
    // A figure of the return as its file writes it ("1234.56", or "1234" in whole euros).
    QString kennzahl(const TKennzahl& k) const
    {
        const Currency c = k.was == TKennzahl::Umsatz  ? netto()
                           : k.was == TKennzahl::Basis ? umsatz.at(k.satz)
                           : k.was == TKennzahl::Vorsteuer ? vorsteuer
                                                           : zahllast();
        // halves away from zero
        const auto gerundet = [&c](int64_t schritt) { return (c.Raw() + (c.Raw() < 0 ? -schritt : schritt) / 2) / schritt; };
        if (k.ganzeEuro)
            return QString::number(gerundet(Currency::Scale));
        const int64_t cents = gerundet(Currency::Scale / 100);
        return QStringLiteral("%1%2.%3").arg(cents < 0 ? QStringLiteral("-") : QString()).arg(std::abs(cents) / 100).arg(std::abs(cents) % 100, 2, 10, QLatin1Char('0'));
    }

private:
    static Currency summe(const std::map<int, Currency>& m)
    {
        Currency s;
        for (const auto& [satz, betrag] : m)
            s += betrag;
        return s;
    }
};

class ErsterMonat : public ErsterTag, public ::testing::WithParamInterface<TMonat> {
protected:
    const TMonat& m() const { return GetParam(); }
    bool deutsch() const { return QByteArray(m().nation) == "D"; }
    QString konto(const char* nr) const
    {
        if (QByteArray(nr) == "K")
            return kunde;
        if (QByteArray(nr) == "L")
            return lieferant;
        return QString::fromLatin1(nr);
    }
    // The sums of the month as the vouchers give them; the payment takes 2 % off the first invoice.
    TSummen summen() const
    {
        TSummen s;
        bool ersteRechnung = true;
        for (const TBeleg& b : m().belege) {
            const Currency brutto = geld(QString::fromLatin1(b.brutto));
            const Currency steuer = b.satz ? steuerAusBrutto(brutto, b.satz) : Currency();
            const bool erloes = QByteArray(b.soll) == "K";
            if (erloes) {
                s.umsatz[b.satz] += brutto - steuer;
                s.umsatzsteuer[b.satz] += steuer;
                if (ersteRechnung) {
                    ersteRechnung = false;
                    s.skontoBrutto = cent(Currency::FromRaw(brutto.Raw() * 2 / 100));
                    s.skontoSteuer = steuerAusBrutto(s.skontoBrutto, b.satz);
                    s.umsatz[b.satz] -= s.skontoBrutto - s.skontoSteuer;
                    s.umsatzsteuer[b.satz] -= s.skontoSteuer;
                } else {
                    s.offenKunde += brutto;
                }
            } else {
                s.vorsteuer += steuer;
                if (QByteArray(b.haben) == "L")
                    s.lieferant -= brutto;
                if (QByteArray(b.haben) == QByteArray(m().kassa))
                    s.kassa -= brutto;
            }
        }
        s.bank = geld(QString::fromLatin1(m().zahlungBetrag));
        for (const auto& [satz, basis] : s.umsatz) {
            const int64_t euro = Currency::Scale;
            const int64_t b = deutsch() ? (basis.Raw() + (basis.Raw() < 0 ? -euro : euro) / 2) / euro * euro : basis.Raw();
            s.erklaert[satz] = cent(Currency::FromRaw(b * satz / 100));
        }
        return s;
    }

    // The national bank's directory, as the user downloaded it, put into the installation's
    // standard import folder and read with "Extras / Sonstiges / Banken zusammenfassen...": the
    // banks of the IBANs and BICs typed later are known.
    void bankverzeichnisEinlesen(TfmMainFibu& main)
    {
        const QString ordner = QDir(ProgImportOrdnerSTD).filePath(QStringLiteral("FBSTDDAT"));
        ASSERT_TRUE(QDir().mkpath(ordner));
        const QString name = QStringLiteral("Bank-%1.txt").arg(QString::fromLatin1(m().bankenIso));
        QString liste = QStringLiteral("Bankleitzahl;Bankenname;PLZ;Ort;BIC\r\n");
        for (const TBankEintrag& b : m().banken)
            liste += QStringList {QString::fromLatin1(b.blz), QString::fromUtf8(b.name), QString::fromLatin1(b.plz), QString::fromUtf8(b.ort),
                                  QString::fromLatin1(b.bic)}
                         .join(u';')
                     + QStringLiteral("\r\n");
        QFile f(QDir(ordner).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(StrToAnsi(liste));
        f.close();
        ui.services.ExpectMessage(QStringLiteral("Sollen jetzt alle österreichischen Banken mit der selben BLZ zusammengefasst werden?"), mrYes);
        ui.services.ExpectMessage(QStringLiteral("Bankenliste %1: %2 Banken neu, 0 ergänzt, 0 unverändert.").arg(name).arg(m().banken.size()), mrOk);
        menue(main, {QStringLiteral("&Extras"), QStringLiteral("&Sonstiges"), QStringLiteral("Banken zusammenfassen...")});
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
    }

    // The bank account of an address, typed into the list "Bank:" opens with F4 and chosen there;
    // its bank comes from the IBAN's bank code. A customer's carries the SEPA mandate.
    void bankverbindung(TStammVerweis* bank, const char* iban, const char* bic, bool mitMandat)
    {
        ui.services.ExpectModal(QStringLiteral("fmAdresseBankB"), [this, iban, bic, mitMandat](TFormBase* f) {
            auto* bb = static_cast<TfmAdresseBankB*>(f);
            aktiv(bb);
            ui.services.ExpectModal(QStringLiteral("fmAdresseBankD"), [iban, bic, mitMandat](TFormBase* df) {
                auto* bd = static_cast<TfmAdresseBankD*>(df);
                aktiv(bd);
                feld(bd->edBankkonto, QString::fromLatin1(iban));
                EXPECT_EQ(bd->edBank->edit->text().trimmed(), QString::fromLatin1(bic)) << "the bank of the IBAN's bank code";
                if (mitMandat) {
                    feld(bd->edMandatReferenz, QStringLiteral("HUBER-1"));
                    setzeFokus(bd->edMandatDatum);
                    QTest::keyClick(bd->edMandatDatum, Qt::Key_Home);
                    QTest::keyClicks(bd->edMandatDatum, QStringLiteral("02012026"));
                    taste(Qt::Key_Tab);
                }
                setzeFokus(bd->edBankkonto);
                taste(Qt::Key_F12);
            });
            setzeFokus(bb->lvData);
            taste(Qt::Key_Insert);
            QApplication::processEvents();
            ASSERT_EQ(bb->lvData->topLevelItemCount(), 1) << "the new bank account";
            setzeFokus(bb->lvData);
            taste(Qt::Key_Home);
            taste(Qt::Key_Return);
        });
        setzeFokus(bank->edit);
        taste(Qt::Key_F4);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(bank->edit->text(), QStringLiteral("1"));
    }
    // A new customer or vendor typed into the address dialog its list opens with Insert, on the
    // standard data alone: the terms "14 Tage 2 % Skonto, 30 Tage netto" chosen by their code, the
    // area and the rest as the dialog proposes them, the payment kind and bank account where
    // money moves by SEPA; answers the account number the program gave it. A partner abroad
    // (ausland: its nation, postcode, town and VAT id) is typed with those instead.
    struct TAusland {
        const char *nation, *plz, *ort, *uid;
    };
    QString partnerAnlegen(TfmMainFibu& main, bool alsKunde, const QString& matchcode, const QString& name, const TAusland* ausland = nullptr,
                           const std::function<void(TfmAdresseD*)>& dazu = {})
    {
        TFormCustomBrowse* b = alsKunde ? static_cast<TFormCustomBrowse*>(listeOeffnen<TfmKundeB>(main, {QStringLiteral("Stamm&daten"), QStringLiteral("&Kunden"), QStringLiteral("&Kundenstamm...")}))
                                        : listeOeffnen<TfmLieferantB>(main, {QStringLiteral("Stamm&daten"), QStringLiteral("&Lieferanten"), QStringLiteral("&Lieferantenstamm...")});
        EXPECT_NE(b, nullptr);
        if (!b)
            return QString();
        const int vorher = b->lvData->topLevelItemCount();
        setzeFokus(b->lvData);
        taste(Qt::Key_Insert);
        QApplication::processEvents();
        auto* d = qobject_cast<TfmAdresseD*>(b->detailForm());
        EXPECT_NE(d, nullptr) << "Insert opened no address";
        if (!d)
            return QString();
        aktiv(d);
        EXPECT_EQ(d->cbKunde->isChecked(), alsKunde);
        EXPECT_EQ(d->cbLieferant->isChecked(), !alsKunde);
        feld(d->edMatchcode, matchcode);
        feld(d->edFirmenname1, name);
        feld(d->edStrasse, QStringLiteral("Hauptstraße 1"));
        feld(d->edPlz, QString::fromLatin1(ausland ? ausland->plz : m().plz));
        feld(d->edOrt, QString::fromUtf8(ausland ? ausland->ort : m().ort));
        feld(d->edNation->edit, QString::fromLatin1(ausland ? ausland->nation : m().nation));
        [&] { seite(d->pcAdresse, alsKunde ? d->tsKundenAdresse : d->tsLieferantenAdresse); }();
        // a company abroad, which its VAT id makes one when it is saved
        if (ausland)
            feld((alsKunde ? d->edKUUIDNummer : d->edLiUidNr)->edit, QString::fromLatin1(ausland->uid));
        TStammVerweis* bedingung = alsKunde ? d->edKuZahlungsbed : d->edLiZahlungsbed;
        feld(bedingung->edit, QStringLiteral("2"));
        EXPECT_EQ(bedingung->beschreibung->text().trimmed(), QStringLiteral("14 Tage 2 % Skonto, 30 Tage netto")) << "the standard data's terms";
        // the credit limit in the user's number format, as every amount of the dialog
        EXPECT_EQ((alsKunde ? d->edKuKreditlimit : d->edLiLimit)->text().trimmed(), qktest::Betrag(Currency()));
        // the vendor is paid by transfer; the German customer pays by SEPA direct debit
        if (!alsKunde)
            feld(d->edLiZahlart, QStringLiteral("U"));
        else if (deutsch())
            feld(d->edKuZahlart, QStringLiteral("E"));
        if (!alsKunde || deutsch())
            bankverbindung(alsKunde ? d->edKuBank : d->edLiBank, alsKunde ? m().ibanKunde : m().ibanLieferant,
                           alsKunde ? m().bicKunde : m().bicLieferant, alsKunde);
        if (dazu)
            dazu(d);
        setzeFokus(d->edFirmenname1);
        taste(Qt::Key_F12);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(b->lvData->topLevelItemCount(), vorher + 1) << "the new partner in its list";
        QString ktonr;
        for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
            if (b->lvData->topLevelItem(i)->text(0).trimmed() == matchcode)
                ktonr = b->lvData->topLevelItem(i)->text(1).trimmed();
        listeSchliessen(b);
        return ktonr;
    }
    // The customer and the vendor of the month.
    void partnerAnlegen(TfmMainFibu& main)
    {
        kunde = partnerAnlegen(main, true, QStringLiteral("HUBER"), QStringLiteral("Huber KG"));
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        ASSERT_FALSE(kunde.isEmpty()) << "the customer has its account";
        lieferant = partnerAnlegen(main, false, QStringLiteral("MAIER"), QStringLiteral("Maier Handel"));
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        ASSERT_FALSE(lieferant.isEmpty()) << "the vendor has its account";
    }

    // The month's vouchers typed into the booking entry, then the payment of the first invoice,
    // cleared with 2 % discount ("2" on its row of the clearing dialog).
    void belegeTippen(TfmMainFibu& main)
    {
        TfmBuchenD* d = buchungserfassungOeffnen(main);
        ASSERT_NE(d, nullptr);
        int zeilen = d->lvJournal->topLevelItemCount();
        for (const TBeleg& b : m().belege) {
            SCOPED_TRACE(b.nummer);
            aktiv(d);
            belegTippen(d, {QString::fromLatin1(b.datum), QString::fromLatin1(b.art), QString::fromLatin1(b.nummer), konto(b.soll),
                            konto(b.haben), QString::fromLatin1(b.brutto), QString(), QString::fromUtf8(b.text)});
            ASSERT_FALSE(testing::Test::HasFatalFailure());
            EXPECT_EQ(ui.services.Pending(), 0);
            EXPECT_EQ(d->lvJournal->topLevelItemCount(), ++zeilen) << "the voucher in the entry's journal list";
        }
        const QString rechnung = QString::fromLatin1(m().belege.front().nummer);
        int offen = 0;
        ui.services.ExpectModal(QStringLiteral("fmOPAusgleich4"), [&](TFormBase* f) {
            auto* a = static_cast<TfmOPAusgleich4*>(f);
            aktiv(a);
            offen = a->lvData->topLevelItemCount();
            ASSERT_NO_FATAL_FAILURE(
                zeileWaehlen(a->lvData, [&](QTreeWidgetItem* z) { return z->text(0).split(u' ', Qt::SkipEmptyParts).contains(rechnung); }));
            taste(Qt::Key_2);
            EXPECT_EQ(a->edNochAufzuteilen->text(), QStringLiteral("-")) << "the payment and its discount clear the invoice";
            taste(Qt::Key_F12);
        });
        aktiv(d);
        belegTippen(d, {QString::fromLatin1(m().zahlungDatum), QStringLiteral("2"), QString::fromLatin1(m().zahlungNummer), QString::fromLatin1(m().bank),
                        kunde, QString::fromLatin1(m().zahlungBetrag), QString(), QStringLiteral("Zahlung Huber")});
        EXPECT_EQ(ui.services.Pending(), 0) << "the clearing dialog did not open";
        int rechnungen = 0;
        for (const TBeleg& b : m().belege)
            rechnungen += QByteArray(b.soll) == "K";
        EXPECT_EQ(offen, rechnungen) << "the customer's invoices are offered";
        EXPECT_GT(d->lvJournal->topLevelItemCount(), zeilen);
        d->close();
        zurueckInDerHauptschleife();
    }

    // The print dialog answered as the user who prints into a PDF file: "Datei", "PDF", its name, OK.
    void nachPdf(const QString& datei)
    {
        ListenDruck::SetDruckDialogHook([datei](TfmDruckenD& d) {
            d.show();
            aktiv(&d);
            QTest::mouseClick(d.rbDatei, Qt::LeftButton);
            QTest::mouseClick(d.rbPDF, Qt::LeftButton);
            setzeFokus(d.edAdressierung);
            QTest::keyClick(d.edAdressierung, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(d.edAdressierung, datei);
            QTest::mouseClick(d.btOK, Qt::LeftButton);
            return d.result() == QDialog::Accepted;
        });
    }
    // F12 in an evaluation window, the print dialog answered with a PDF file of that name; the
    // file's text.
    QString mitF12(TfmBuchhaltungAuswertung* f, const QString& name)
    {
        const QString pdf = tmp.file(name);
        nachPdf(pdf);
        aktiv(f);
        taste(Qt::Key_F12);
        QApplication::processEvents();
        ListenDruck::SetDruckDialogHook({});
        EXPECT_TRUE(QFileInfo::exists(pdf)) << "nothing printed into " << pdf.toStdString();
        return qktest::PdfText(pdf);
    }
    // An evaluation of the main menu printed with F12 into a PDF; the PDF's text.
    QString auswertungDrucken(TfmMainFibu& main, const QStringList& pfad, const QString& name)
    {
        menue(main, pfad);
        QApplication::processEvents();
        auto* f = qobject_cast<TfmBuchhaltungAuswertung*>(QApplication::activeWindow());
        EXPECT_NE(f, nullptr) << "no evaluation window opened";
        if (!f)
            return QString();
        const QString text = mitF12(f, name);
        schliessen(f);
        return text;
    }

    // The end of the month: the public schemas the README has the user put into the
    // installation's schema folders, and the work happens at the start of February.
    void februar()
    {
        const QString uva = UVASchemaOrdner();
        ASSERT_TRUE(QDir().mkpath(uva));
        if (m().uvaSchema)
            QFile::copy(testdaten(m().uvaSchema), uva + QFileInfo(QString::fromLatin1(m().uvaSchema)).fileName());
        const QString sepa = EBankingOrdner::SepaSchemas();
        ASSERT_TRUE(QDir().mkpath(sepa));
        const QDir quelle(testdaten("sepa-xsd/AbcAeffchen-Sephpa"));
        for (const QString& f : quelle.entryList({QStringLiteral("*.xsd")}, QDir::Files))
            QFile::copy(quelle.filePath(f), sepa + f);
        ui.services.SetNow(QDateTime(QDate(2026, 2, 2), QTime(9, 0)));
    }

    // The client's account at its bank typed into a new house bank: the bank found by its BIC in
    // the banks the directory brought, the IBAN, the G/L account, the creditor id; its statement
    // folder left as proposed, which it answers as the full path.
    QString hausbankAnlegen(TfmMainFibu& main)
    {
        auto* l = listeOeffnen<TfmHausbankB>(main, {QStringLiteral("Stamm&daten"), QStringLiteral("&Firmendaten"), QStringLiteral("Ha&usbanken...")});
        EXPECT_NE(l, nullptr);
        if (!l)
            return QString();
        setzeFokus(l->lvData);
        taste(Qt::Key_Insert);
        QApplication::processEvents();
        auto* d = qobject_cast<TfmHausbankD*>(l->detailForm());
        EXPECT_NE(d, nullptr) << "Insert opened no house bank";
        if (!d)
            return QString();
        aktiv(d);
        feld(d->edMatchcode, QStringLiteral("BANK"));
        EXPECT_TRUE(d->rbBIC->isChecked()) << "a new house bank is keyed by BIC";
        feld(d->edBank->edit, QString::fromLatin1(m().bic));
        EXPECT_EQ(d->edBank->edit->text().trimmed(), QString::fromLatin1(m().bic)) << "the bank of the BIC from the directory";
        feld(d->edIBAN, QString::fromLatin1(m().ibanHausbank));
        feld(d->edSachkonto->edit, QString::fromLatin1(m().bank));
        feld(d->edSEPA, QString::fromLatin1(m().glaeubigerId));
        const QString ordner = d->edZahlungseingPfad->text().trimmed();
        EXPECT_FALSE(ordner.isEmpty()) << "the house bank proposes the installation's statement folder";
        setzeFokus(d->edMatchcode);
        taste(Qt::Key_F12);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(l->lvData->topLevelItemCount(), 1) << "the house bank in its list";
        zurueckInDerHauptschleife();
        listeSchliessen(l);
        return EBankingOrdner::VollerPfad(ordner);
    }

    // A new proposal of that name and due date in the list of runs the menu entry opens, its
    // candidates (F11) the open items named, all taken with Ctrl+O into one line of the partner.
    TfmZahlungsverkehrB* laufAnlegen(TfmMainFibu& main, const QStringList& pfad, const QString& editor, const QString& name,
                                     const QString& faellig, const QStringList& posten)
    {
        auto* b = listeOeffnen<TfmZahlungsverkehrB>(main, pfad);
        EXPECT_NE(b, nullptr);
        if (!b)
            return nullptr;
        QStringList kandidaten;
        const int zeilen = vorschlagAnlegen(b, editor, name, faellig, [&](TfmZahlungsverkehrD& d) {
            for (int i = 0; i < d.lvJournalOP->topLevelItemCount(); ++i)
                kandidaten << d.lvJournalOP->topLevelItem(i)->text(3).trimmed();
            if (d.lvJournalOP->topLevelItemCount() != posten.size())
                return false;
            if (posten.size() > 1)
                ui.services.ExpectMessage(QStringLiteral("Alle %1 markierten Datensätze übernehmen?").arg(posten.size()), mrYes);
            setzeFokus(d.lvJournalOP);
            taste(Qt::Key_Home);
            taste(Qt::Key_End, Qt::ShiftModifier);
            return true;
        });
        EXPECT_EQ(zeilen, 1) << "one line for the partner";
        kandidaten.sort();
        EXPECT_EQ(kandidaten, posten) << "the open items are the proposal's candidates";
        EXPECT_EQ(b->lvData->topLevelItemCount(), 1) << "the run is listed";
        return b;
    }
    // A run of the list of runs the menu entry opens: the new proposal "Februar" due on the date
    // (laufAnlegen); then its bank file with "Electronic Banking", the date its dialog asks typed.
    // Answers the file the program names in its message.
    QString lauf(TfmMainFibu& main, const QStringList& pfad, const QString& editor, const QStringList& posten, QDate faellig, QDate ausfuehrung)
    {
        auto* b = laufAnlegen(main, pfad, editor, QStringLiteral("Februar"), faellig.toString(QStringLiteral("dd.MM.yyyy")), posten);
        if (!b || b->lvData->topLevelItemCount() != 1)
            return QString();
        ui.services.ClearLog();
        // the date the bank executes the run on, typed over what the dialog proposes: the run's
        // due date, or the computer's today once that has passed
        ui.services.ExpectModal(QStringLiteral("fmDatumAuswahl"), [faellig, ausfuehrung](TFormBase* f) {
            auto* d = static_cast<TfmDatumAuswahl*>(f);
            aktiv(d);
            EXPECT_EQ(d->edDatum->text(), std::max(faellig, QDate::currentDate()).toString(QStringLiteral("dd.MM.yyyy"))) << "the run's due date";
            setzeFokus(d->edDatum);
            QTest::keyClick(d->edDatum, Qt::Key_Home);
            QTest::keyClicks(d->edDatum, ausfuehrung.toString(QStringLiteral("ddMMyyyy")));
            taste(Qt::Key_Tab);
            setzeFokus(d->edDatum);
            taste(Qt::Key_F12);
        });
        ui.services.ExpectMessage(QStringLiteral("wurde erfolgreich erstellt!"), mrOk);
        setzeFokus(b->nbElectronicBanking);
        taste(Qt::Key_Space);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
        QString datei;
        for (const QString& z : ui.services.Log()) {
            const QRegularExpressionMatch t = QRegularExpression(QStringLiteral("Die Datei (.+) wurde erfolgreich erstellt!")).match(z);
            if (t.hasMatch())
                datei = t.captured(1).trimmed();
        }
        EXPECT_TRUE(QFileInfo::exists(datei)) << datei.toStdString();
        listeSchliessen(b);
        return datei;
    }

    // The client's tax office typed into "Finanzämter...", then the home tax office of the
    // standard data names it and the client's tax number; its payable account and the rebooking
    // onto it come with the standard data.
    void finanzamtEinrichten(TfmMainFibu& main)
    {
        auto* fa = listeOeffnen<TfmFinanzamtB>(main, {QStringLiteral("Stamm&daten"), QStringLiteral("Tabellen all&gemein "), QStringLiteral("&Finanzämter...")});
        ASSERT_NE(fa, nullptr);
        setzeFokus(fa->lvData);
        taste(Qt::Key_Insert);
        QApplication::processEvents();
        auto* fd = qobject_cast<TfmFinanzamtD*>(fa->detailForm());
        ASSERT_NE(fd, nullptr) << "Insert opened no tax office";
        aktiv(fd);
        feld(fd->edNation->edit, QString::fromLatin1(m().nation));
        feld(fd->edFANummer, QString::fromLatin1(m().faNummer));
        feld(fd->edFANummerNeu, QString::fromLatin1(m().faNummerNeu));
        feld(fd->edBezeichnung, QStringLiteral("Finanzamt der Ersten"));
        setzeFokus(fd->edBezeichnung);
        taste(Qt::Key_F12);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        schliessen(fd);
        listeSchliessen(fa);

        auto* hf = listeOeffnen<TfmHausfinanzamtB>(main, {QStringLiteral("Stamm&daten"), QStringLiteral("&Firmendaten"), QStringLiteral("&Hausfinanzamt...")});
        ASSERT_NE(hf, nullptr);
        ASSERT_EQ(hf->lvData->topLevelItemCount(), 1) << "the standard data's home tax office";
        setzeFokus(hf->lvData);
        taste(Qt::Key_Home);
        taste(Qt::Key_Return);
        QApplication::processEvents();
        auto* hd = qobject_cast<TfmHausfinanzamtD*>(hf->detailForm());
        ASSERT_NE(hd, nullptr);
        aktiv(hd);
        ASSERT_NO_FATAL_FAILURE(seite(hd->pcSeiten, hd->pcSeiten->widget(1)));
        EXPECT_EQ(hd->edZahllastkonto->edit->text().trimmed(), QString::fromLatin1(m().zahllast)) << "the standard payable account";
        EXPECT_TRUE(hd->cbSteuerUmbuchen->isChecked()) << "the tax is rebooked onto it";
        ASSERT_NO_FATAL_FAILURE(seite(hd->pcSeiten, hd->pcSeiten->widget(0)));
        feld(hd->edFinanzamt->edit, QString::fromLatin1(m().faNummer));
        EXPECT_EQ(hd->edFinanzamt->beschreibung->text().trimmed(), QStringLiteral("Finanzamt der Ersten"));
        feld(hd->edSteuernummer, QString::fromLatin1(m().steuernummer));
        setzeFokus(hd->edSteuernummer);
        taste(Qt::Key_F12);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        listeSchliessen(hf);
    }

    // "Buchen / Buchungen verarbeiten...": the vouchers up to the month's end the dialog proposes,
    // with its protocol printed into a PDF; the protocol's text.
    QString verarbeiten(TfmMainFibu& main)
    {
        const QString pdf = tmp.file(QStringLiteral("verarbeitet.pdf"));
        ui.services.ExpectModal(QStringLiteral("fmVerarbeiten"), [this, pdf](TFormBase* f) {
            auto* v = static_cast<TfmVerarbeiten*>(f);
            aktiv(v);
            EXPECT_EQ(v->Bis(), QDate(2026, 1, 31)) << "the end of the month no return has printed yet";
            EXPECT_TRUE(v->cbDruck->isChecked()) << "the protocol prints by default";
            nachPdf(pdf);
            setzeFokus(v->edVerarbeitenBis);
            taste(Qt::Key_F12);
        });
        menue(main, {QStringLiteral("&Buchen"), QStringLiteral("Buchungen &verarbeiten...")});
        QApplication::processEvents();
        ListenDruck::SetDruckDialogHook({});
        EXPECT_EQ(ui.services.Pending(), 0) << "the processing dialog";
        EXPECT_TRUE(QFileInfo::exists(pdf)) << "no protocol printed";
        return qktest::PdfText(pdf);
    }

    // The month on a client of the nation made by the first start: a later start logs in, the
    // partners and the month's vouchers are typed, then weiter works on; the start's exit code.
    int monatGetippt(const std::function<void(TfmMainFibu&)>& weiter, bool imServiceModus = false)
    {
        mandantAngelegt(QString::fromLatin1(m().nation));
        if (testing::Test::HasFatalFailure())
            return -1;
        wiederAnmeldenErwarten();
        if (imServiceModus) {
            if (const int rc = serviceModusEinschalten(false); rc != 0)
                return rc;
            wiederAnmeldenErwarten();
        }
        return starten([&](TfmMainFibu& main) {
            ASSERT_NO_FATAL_FAILURE(bankverzeichnisEinlesen(main));
            ASSERT_NO_FATAL_FAILURE(partnerAnlegen(main));
            ASSERT_NO_FATAL_FAILURE(belegeTippen(main));
            weiter(main);
        });
    }

    // The month typed on a client whose installation runs in the service mode, as a support
    // session switches it on, for the lists of the internal menu.
    int monatImServiceModus(const std::function<void(TfmMainFibu&)>& weiter) { return monatGetippt(weiter, true); }

    QString kunde, lieferant;
};

// What each printed list must never show: a field that failed, a page count left open.
inline void ohneFehler(const QString& text, const char* liste)
{
    EXPECT_FALSE(text.isEmpty()) << liste << " printed nothing";
    EXPECT_FALSE(text.contains(QStringLiteral("#Fehler"))) << liste << ":\n" << text.toStdString();
}
inline void mitSeitenzahl(const QString& text, const char* liste)
{
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Seite 1 von [1-9]")))) << liste << ":\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("von ?"))) << liste << ":\n" << text.toStdString();
}

// The Austrian month: invoices at 20, 10 and 13 %, the first paid with 2 % discount, an incoming
// invoice and a cash expense. The discount's tax lies on a half cent (24,75 at 20 % holds 4,125)
// and the 10 % and 13 % invoices hold no whole cent of tax (110,06 holds 10,0055, 100,01 holds
// 11,5056), so a tax cut off instead of rounded shows in the sums.
inline TMonat oesterreich()
{
    return TMonat {"A", "1010", "Wien", "2700", "2800", "2500", "3500", "2000", "3300", "4400",
                   "20111", "GIBAATWWXXX", "AT402011100000012345", "AT88ZZZ00000000001", "AT026000000001349870", "AT611904300234573201",
                   "AT",
                   {{"20111", "Erste Bank der oesterreichischen Sparkassen AG", "1100", "Wien", "GIBAATWWXXX"},
                    {"60000", "BAWAG P.S.K.", "1010", "Wien", "BAWAATWWXXX"},
                    {"19043", "UniCredit Bank Austria AG", "1020", "Wien", "BKAUATWWXXX"}},
                   "BAWAATWWXXX", "BKAUATWWXXX",
                   {{"15012026", "1", "AR26001", "K", "4000", "1237,50", "Rechnung 20 %", 20},
                    {"16012026", "1", "AR26002", "K", "4010", "110,06", "Rechnung 10 %", 10},
                    {"17012026", "1", "AR26003", "K", "4013", "100,01", "Rechnung 13 %", 13},
                    {"18012026", "4", "ER26001", "5000", "L", "600", "Wareneinkauf", 20},
                    {"22012026", "3", "KA26001", "7600", "2700", "60", "Papier", 20}},
                   {{20, "4000"}, {10, "4010"}, {13, "4013"}},
                   "20012026", "BA26001", "1212,75",
                   "03", "03", "1234567", "3540", "7890",
                   "UV202601.xml", "bmf/FlorianRauscha-fon-api/u30/01_2022/BMF_ERKLAERUNGS_UEBERMITTLUNG_U30_01_2022.xsd",
                   {{"KZ000", TKennzahl::Umsatz}, {"KZ022", TKennzahl::Basis, 20}, {"KZ029", TKennzahl::Basis, 10},
                    {"KZ006", TKennzahl::Basis, 13}, {"KZ060", TKennzahl::Vorsteuer}},
                   "//s:CdtTrfTxInf/s:RmtInf/s:Strd/s:CdtrRefInf/s:Ref"};
}
// The German month: invoices at 19 and 7 %, the first paid with 2 % discount (1 155,00 less
// 23,10, whose tax of 3,688 rounds up to 3,69), an incoming invoice and a cash expense.
inline TMonat deutschland()
{
    return TMonat {"D", "10115", "Berlin", "1600", "1800", "1400", "3800", "1200", "3300", "4736",
                   "10070000", "DEUTDEBBXXX", "DE65100700000123456789", "DE98ZZZ09999999999", "DE44500105175407324931", "DE89370400440532013000",
                   "DE",
                   {{"10070000", "Deutsche Bank", "10117", "Berlin", "DEUTDEBBXXX"},
                    {"50010517", "ING-DiBa", "60628", "Frankfurt am Main", "INGDDEFFXXX"},
                    {"37040044", "Commerzbank", "50447", "Köln", "COBADEFFXXX"}},
                   "INGDDEFFXXX", "COBADEFFXXX",
                   {{"15012026", "1", "AR26001", "K", "4400", "1155", "Rechnung 19 %", 19},
                    {"16012026", "1", "AR26002", "K", "4300", "107", "Rechnung 7 %", 7},
                    {"17012026", "1", "AR26003", "K", "4400", "59,50", "Rechnung 19 %", 19},
                    {"18012026", "4", "ER26001", "5400", "L", "595", "Wareneingang", 19},
                    {"22012026", "3", "KA26001", "6815", "1600", "59,50", "Kopierpapier", 19}},
                   {{19, "4400"}, {7, "4300"}},
                   "20012026", "BA26001", "1131,90",
                   "91", "81", "181/815/08155", "3820", "6880",
                   "UVDE202601_ONLINE.xml", nullptr,
                   {{"Kz81", TKennzahl::Basis, 19, true}, {"Kz86", TKennzahl::Basis, 7, true}, {"Kz66", TKennzahl::Vorsteuer},
                    {"Kz83", TKennzahl::Zahllast}},
                   "//s:CdtTrfTxInf/s:PmtId/s:EndToEndId"};
}

// Each page of a printed list says "Seite i von n" with the file's own page count, and no field
// failed (pdftotext ends every page with a form feed).
inline void seitenOhneFehler(const QString& text, const QString& liste)
{
    const int seiten = int(text.count(QLatin1Char('\f')));
    EXPECT_GE(seiten, 1) << liste.toStdString() << ": no page was printed";
    EXPECT_FALSE(text.contains(QStringLiteral("#Fehler"))) << liste.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("von ?"))) << liste.toStdString() << "\n" << text.toStdString();
    for (int i = 1; i <= seiten; ++i)
        EXPECT_TRUE(text.contains(QStringLiteral("Seite %1 von %2").arg(i).arg(seiten)))
            << liste.toStdString() << " page " << i << "\n" << text.toStdString();
}

// A date typed into a date edit as the bookkeeper types it (ddmmyyyy), the field left with Tab.
inline void datumTippen(TDateEdit* e, const char* datum)
{
    setzeFokus(e);
    QTest::keyClick(e, Qt::Key_Home);
    QTest::keyClick(e, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClicks(e, QString::fromLatin1(datum));
    taste(Qt::Key_Tab);
}

// A main-menu entry whose top menu shares its access key with another (or has none): its menu
// opened beside the main window, the entry reached with the arrow keys and chosen with Enter.
inline void eintragWaehlen(TfmMainFibu& main, const QString& pfad, const QString& name)
{
    QMenu* menu = main.HauptMenue(pfad);
    ASSERT_NE(menu, nullptr) << pfad.toStdString();
    QAction* eintrag = main.Aktion(name);
    ASSERT_NE(eintrag, nullptr) << name.toStdString();
    ASSERT_TRUE(eintrag->isVisible() && eintrag->isEnabled()) << name.toStdString();
    aktiv(&main);
    menu->popup(main.mapToGlobal(QPoint(20, 20)));
    QApplication::processEvents();
    for (int i = 0; i < 60 && menu->activeAction() != eintrag; ++i)
        QTest::keyClick(menu, Qt::Key_Down);
    ASSERT_EQ(menu->activeAction(), eintrag);
    QTest::keyClick(menu, Qt::Key_Return);
    QApplication::processEvents();
}

// A menu without an access key (the internal one) is opened with the mouse: each level's
// entry of that caption chosen in turn.
inline void angeklickt(TfmMainFibu& main, const QStringList& pfad)
{
    QMenu* m = nullptr;
    for (QAction* a : main.mmMain->actions())
        if (a->menu() && a->isVisible() && a->text() == pfad.first())
            m = a->menu();
    ASSERT_NE(m, nullptr) << "no menu " << pfad.first().toStdString();
    for (qsizetype i = 1; i < pfad.size(); ++i) {
        QAction* e = nullptr;
        for (QAction* a : m->actions())
            if (a->isVisible() && a->text() == pfad[i])
                e = a;
        ASSERT_NE(e, nullptr) << "no entry " << pfad[i].toStdString();
        ASSERT_TRUE(e->isEnabled()) << pfad[i].toStdString();
        if (i + 1 < pfad.size()) {
            ASSERT_NE(e->menu(), nullptr) << pfad[i].toStdString();
            m = e->menu();
        } else {
            e->trigger();
        }
    }
    QApplication::processEvents();
}

// Every account's balance of the open client, by account number.
inline std::map<QString, Currency> alleSalden()
{
    std::map<QString, Currency> r;
    TKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
        r[k.LKtonr().trimmed()] = k.LSaldo();
    return r;
}

// The G/L account of that number, made when the chart lacks it (the user's own account).
inline int32_t sachkontoDa(const char* nr, const char* name)
{
    TKonto da;
    da.GetPB()->SetStatusFilter({4, 9});
    da.SetKeyKtonr(QString::fromLatin1(nr));
    da.GetPB()->Curr();
    if (da.GetPB()->status() == 0)
        return da.fID;
    TSachkonto k;
    RunInTransaction([&] {
        k.Init();
        k.SKtonr(QString::fromLatin1(nr));
        k.SBezeichnung(QString::fromLatin1(name));
        k.SArt_Nr(saAufwand);
        k.SMwst_Art_Nr(maKeine);
        k.GetPB()->Insert();
    });
    EXPECT_EQ(k.GetPB()->status(), 0);
    return k.fID;
}

// Whether the G/L account of that number collects customers or vendors (their postings move it
// beside the personal account).
inline bool persSammelkonto(const QString& nr)
{
    TSachkonto s;
    s.GetPB()->SetStatusFilter({4, 9});
    s.SetKeyKontonummer(nr);
    s.GetPB()->Curr();
    return s.GetPB()->status() == 0 && s.LIstPersSammelkonto();
}

// A G/L account of the open client set up for cost centres as the bookkeeper does it: a cost
// centre and a cost type of those codes, with the account's distribution onto them when
// verteilen. Returns the account's VAT rate (0 when it has none).
inline Currency kostenstellenKonto(const QString& ktonr, const QString& kst, const QString& koart, bool verteilen)
{
    Currency satz;
    RunInTransaction([&] {
        TSachkonto s;
        s.GetPB()->SetStatusFilter({4, 9});
        s.SetKeyKontonummer(ktonr);
        s.GetPB()->Curr();
        ASSERT_EQ(s.GetPB()->status(), 0) << ktonr.toStdString();
        TBaseMwstProzent p;
        satz = LiesID(p, s.fMwst_Prozent_ID) ? Currency(p.fProzentsatz) : Currency();
        s.GetPB()->SetStatusFilter({});
        s.SKostenrechnung_Nr(kkKostenstellen);
        s.GetPB()->Update();
        TBaseKostenstelle k;
        k.Init();
        k.SCode(kst);
        k.SBezeichnung(QStringLiteral("Kostenstelle ") + kst);
        k.GetPB()->Insert();
        TBaseKostenart a;
        a.Init();
        a.SCode(koart);
        a.SBezeichnung(QStringLiteral("Kostenart ") + koart);
        a.GetPB()->Insert();
        if (verteilen) {
            TBaseSachkontoKst v;
            v.Init();
            v.fSachkonto_ID = s.fID;
            v.fKostenart_ID = a.fID;
            v.fKostenstelle_ID = k.fID;
            v.GetPB()->Insert();
        }
    });
    return satz;
}

// The whole of the account's amount to the cost centre of that code, as the bookkeeper sets its
// distribution: the booking form then writes the cost line itself.
inline void ganzAufKostenstelle(const QString& kst)
{
    RunInTransaction([&] {
        TBaseKostenstelle k;
        k.SetKeyCode(kst);
        k.GetPB()->Curr();
        ASSERT_EQ(k.GetPB()->status(), 0) << kst.toStdString();
        TBaseSachkontoKst v;
        v.GetPB()->SetStatusFilter({4, 9});
        for (v.GetPB()->First(); v.GetPB()->status() == 0; v.GetPB()->Next())
            if (v.fKostenstelle_ID == k.fID) {
                v.GetPB()->SetStatusFilter({});
                v.SAufteilungsart_Nr(atProzent);
                v.fWert = Currency(100);
                v.GetPB()->Update();
                ASSERT_EQ(v.GetPB()->status(), 0);
                return;
            }
        FAIL() << "no distribution onto " << kst.toStdString();
    });
}

// One run of "Spezialimporte": the converter and its files chosen in the dialog (whose slot
// captions are checked), then what the run asks, then its protocol or its error.
// danach queues what comes after the protocol or the error message; stumm: a run the user
// cancelled in a question ends with neither.
inline void spezialimportLauf(TfmMainFibu& main, TScriptedUiServices& ui, const char* konverter, const QStringList& bez, const QStringList& dateien,
                             const QString& fehler = QString(), const std::function<void()>& fragen = {}, const std::function<void()>& danach = {},
                             bool stumm = false)
{
    ui.ExpectModal(QStringLiteral("fmVtlImportD"), [=](TFormBase* f) {
        auto* d = static_cast<TfmVtlImportD*>(f);
        const int i = d->cxSchnittstelle->findText(QString::fromLatin1(konverter));
        ASSERT_GE(i, 0) << konverter;
        d->cxSchnittstelle->setCurrentIndex(i);
        for (int k = 0; k < bez.size(); ++k) {
            EXPECT_EQ(d->lbFile[k]->text(), bez[k]);
            d->edFile[k]->setText(dateien[k]);
        }
        // No further slot is offered (a converter of four slots fills the dialog).
        if (bez.size() < qsizetype(std::size(d->edFile)))
            EXPECT_FALSE(d->edFile[bez.size()]->isVisibleTo(d));
        if (d->cbFilesLoeschne->isEnabled())
            d->cbFilesLoeschne->setChecked(false);
        d->nbOk->click();
        d->nbCancel->click();
    });
    if (fragen)
        fragen();
    if (!stumm && fehler.isEmpty())
        ui.ExpectModal(QStringLiteral("fmProtokollD"), [](TFormBase* f) { f->SetModalResult(mrOk); });
    else if (!stumm)
        ui.ExpectMessage(fehler, mrOk);
    if (danach)
        danach();
    main.Aktion(QStringLiteral("miImportNeu"))->trigger();
    QApplication::processEvents();
    EXPECT_EQ(ui.Pending(), 0) << ui.Log().join(u'\n').toStdString();
}

// The lines of the intermediate journal the booking import of a special import filed away last
// (its "orig" folder); none when nothing was filed.
inline QStringList abgelegtesJournal(const QString& konverter)
{
    const QString ordner = ProgImportOrdnerUSR + QStringLiteral("Spezialimport/") + konverter + QStringLiteral("/orig/");
    const QStringList n = QDir(ordner).entryList(QDir::Files, QDir::Name);
    QStringList r = n.isEmpty() ? QStringList() : AnsiToStr(qktest::readAll(ordner + n.last())).split(QStringLiteral("\r\n"));
    r.removeAll(QString());
    return r;
}

// An input file as the other product writes it: the lines in the Windows code page, CR LF after each.
inline void ansiZeilenSchreiben(const QString& datei, const QStringList& zeilen)
{
    QDir().mkpath(QFileInfo(datei).absolutePath());
    qktest::writeAll(datei, StrToAnsi(zeilen.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

// The lines of a text file a converter wrote; none when it was not written.
inline QStringList textZeilenLesen(const QString& datei)
{
    QStringList r;
    if (!QFileInfo::exists(datei))
        return r;
    TVtlTextReader l(datei);
    QString z;
    while (l.ReadLine(z))
        r << z;
    return r;
}

// The booking lines of the intermediate journal the booking import filed away for the converter
// (in "orig", under a time stamp); a test failure unless it filed exactly one.
inline std::vector<TVtlBewImpLine> abgelegtesJournal(const char* konverter)
{
    const QDir orig(QDir(ProgImportOrdnerUSR).filePath(QStringLiteral("Spezialimport/") + QLatin1String(konverter) + QStringLiteral("/orig")));
    const QStringList gebucht = orig.entryList({QStringLiteral("*_Journal.txt")}, QDir::Files);
    std::vector<TVtlBewImpLine> j;
    if (gebucht.size() != 1) {
        ADD_FAILURE() << konverter << " filed " << orig.entryList().join(u' ').toStdString();
        return j;
    }
    for (const QString& z : textZeilenLesen(orig.filePath(gebucht[0])))
        if (z.startsWith(u'J'))
            j.push_back(TVtlBewImpLine::FromString(z));
    return j;
}

// The changes of the balances between two snapshots of alleSalden, zero ones left out.
inline std::map<QString, Currency> saldenAenderung(const std::map<QString, Currency>& vorher, const std::map<QString, Currency>& nachher)
{
    std::map<QString, Currency> r;
    for (const auto& [k, s] : nachher) {
        const auto it = vorher.find(k);
        const Currency d = s - (it == vorher.end() ? Currency() : it->second);
        if (d != Currency())
            r[k] = d;
    }
    return r;
}

inline Currency saldenSumme(const std::map<QString, Currency>& m)
{
    Currency s;
    for (const auto& [k, v] : m)
        s += v;
    return s;
}

// The settings dialog of a converter, opened from the special import for that input file as the
// bookkeeper does it; fahrer works the dialog and ends it.
inline void konverterEinstellen(TfmMainFibu& main, TScriptedUiServices& ui, const char* konverter, const QString& datei, const QString& formular,
                                const TScriptedUiServices::TModalDriver& fahrer)
{
    ui.ExpectModal(QStringLiteral("fmVtlImportD"), [=, &ui](TFormBase* f) {
        auto* d = static_cast<TfmVtlImportD*>(f);
        d->cxSchnittstelle->setCurrentIndex(d->cxSchnittstelle->findText(QString::fromLatin1(konverter)));
        ASSERT_GE(d->cxSchnittstelle->currentIndex(), 0) << konverter;
        d->edFile[0]->setText(datei);
        ASSERT_TRUE(d->nbConfig->isVisibleTo(d));
        ui.ExpectModal(formular, fahrer);
        d->nbConfig->click();
        d->nbCancel->click();
    });
    main.Aktion(QStringLiteral("miImportNeu"))->trigger();
    QApplication::processEvents();
    EXPECT_EQ(ui.Pending(), 0) << ui.Log().join(u'\n').toStdString();
}

// The cost movements on the cost centre of that code, summed in the book currency.
inline Currency koreSummeKostenstelle(const QString& kst)
{
    Currency s;
    TBaseKoreBewegung k;
    k.GetPB()->SetStatusFilter({4, 9});
    for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next()) {
        TBaseKostenstelle c;
        if (LiesID(c, k.fKostenstelle_ID) && c.LCode().trimmed() == kst)
            s += Currency(k.fBetrag);
    }
    return s;
}

// The VAT a net amount carries at the rate, to the cent with half a cent away from zero,
// computed apart from the program's own rounding.
inline Currency steuerAufNettoCent(Currency netto, Currency satz)
{
    const __int128 n = __int128(netto.Raw()) * satz.Raw();
    const __int128 d = __int128(Currency(100).Raw()) * 100;
    const __int128 cent = n >= 0 ? (2 * n + d) / (2 * d) : -((-2 * n + d) / (2 * d));
    return Currency::FromRaw(int64_t(cent * 100));
}

// The VAT rate of a G/L account of the open client (0 without one).
inline Currency sachkontoSatz(const char* nr)
{
    TSachkonto s;
    s.GetPB()->SetStatusFilter({4, 9});
    s.SetKeyKontonummer(QString::fromLatin1(nr));
    s.GetPB()->Curr();
    EXPECT_EQ(s.GetPB()->status(), 0) << nr;
    TBaseMwstProzent p;
    return LiesID(p, s.fMwst_Prozent_ID) ? Currency(p.fProzentsatz) : Currency();
}

// The number of vouchers in the open client's journal.
inline int belege()
{
    int n = 0;
    TBaseJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
        ++n;
    return n;
}

// The id of the account of that number; 0 when there is none.
inline int32_t kontoIdVon(const QString& ktonr)
{
    TBaseKonto k;
    k.SetKeyKtonr(ktonr);
    k.GetPB()->Curr();
    return k.GetPB()->status() == 0 ? int32_t(k.fID) : 0;
}

// The standard data's type "AR" made the type of invoices (as on the type's page
// "Fakturierung"), with goods groups for vendors where asked; its id.
inline int32_t rechnungsBelegart(bool mitWarengruppe)
{
    TBaseBelegart art;
    art.SetKeyMatchcode(QStringLiteral("AR"));
    art.GetPB()->Curr();
    EXPECT_EQ(art.GetPB()->status(), 0);
    art.SFakturierungArt_Nr(faRechnung);
    art.fMit_Warengruppe = mitWarengruppe;
    BeginTransaction();
    art.GetPB()->Update();
    EndTransaction();
    return art.fID;
}

// A business area of customers (kunde) or vendors of that code, set up once like the standard
// area 1 of its kind, on the same collective account.
inline void bereichWieStandard(bool kunde, int code, const char* bezeichnung)
{
    RunInTransaction([&] {
        TBaseBereich b;
        b.GetPB()->SetStatusFilter({4, 9});
        const auto suchen = [&](int c) {
            for (b.GetPB()->First(); b.GetPB()->status() == 0 && !(bool(b.fFuer_Kunde) == kunde && b.fCode == c); b.GetPB()->Next()) { }
            return b.GetPB()->status() == 0;
        };
        if (suchen(code))
            return;
        ASSERT_TRUE(suchen(1));
        const TBaseBereichRow standard = b;
        einfuegen<TBaseBereich>([&](TBaseBereich& n) {
            n.fFuer_Kunde = kunde;
            n.fCode = code;
            n.fSammelkonto_ID = standard.fSammelkonto_ID;
            // the standard area's accounts of discounts, exchange differences and overpayments
            n.fOP_Aktiv = standard.fOP_Aktiv;
            n.fAnzahlungskonto_ID = standard.fAnzahlungskonto_ID;
            n.fSkontokonto_ID = standard.fSkontokonto_ID;
            n.fSkontokonto2_ID = standard.fSkontokonto2_ID;
            n.fKursdiffkonto_ID = standard.fKursdiffkonto_ID;
            n.fUeberzahlkonto_ID = standard.fUeberzahlkonto_ID;
            n.fSpesenkonto_ID = standard.fSpesenkonto_ID;
            n.fTeilrechkonto_ID = standard.fTeilrechkonto_ID;
            n.SBezeichnung(QString::fromUtf8(bezeichnung));
        });
    });
}

// A G/L account of expenses without VAT, added to the open client as the bookkeeper does it.
inline void sachkontoOhneSteuer(const char* nr)
{
    RunInTransaction([&] {
        einfuegen<TSachkonto>([&](TSachkonto& k) {
            k.SKtonr(QString::fromLatin1(nr));
            k.SBezeichnung(QStringLiteral("Konto ") + QLatin1String(nr));
            k.SArt_Nr(saAufwand);
            k.SMwst_Art_Nr(maKeine);
        });
    });
}

// A G/L account of that number set up as the client's account vorbild (its kind and VAT).
inline void kontoWie(const char* nr, const char* vorbild)
{
    TSachkonto s;
    s.GetPB()->SetStatusFilter({4, 9});
    s.SetKeyKontonummer(QString::fromLatin1(vorbild));
    s.GetPB()->Curr();
    ASSERT_EQ(s.GetPB()->status(), 0) << vorbild;
    RunInTransaction([&] {
        einfuegen<TSachkonto>([&](TSachkonto& k) {
            k.SKtonr(QString::fromLatin1(nr));
            k.SBezeichnung(QStringLiteral("Konto ") + QLatin1String(nr));
            k.fArt_ID = s.fArt_ID;
            k.fHausfinanzamt_ID = s.fHausfinanzamt_ID;
            k.fMwst_Bereich_ID = s.fMwst_Bereich_ID;
            k.fMwst_Art_ID = s.fMwst_Art_ID;
            k.fUVA_Detail_DEPR_ID = s.fUVA_Detail_DEPR_ID;
            k.fMwst_Prozent_ID = s.fMwst_Prozent_ID;
            k.fSummenbildung_ID = s.fSummenbildung_ID;
            k.fWaehrung_1_ID = s.fWaehrung_1_ID;
        });
    });
}

// A fixed-position record of an outside export: each value at its position (counted from 1),
// blanks between; longer than laenge when a value reaches beyond it.
inline QString fest(const std::map<int, QString>& werte, int laenge = 120)
{
    QString z(laenge, u' ');
    for (const auto& [pos, w] : werte) {
        if (pos - 1 + w.size() > z.size())
            z.resize(pos - 1 + w.size(), u' ');
        z.replace(pos - 1, w.size(), w);
    }
    return z;
}

// A G/L account of the open client that collects the customers' or vendors' postings.
inline bool sammelKonto(const QString& ktonr)
{
    TSachkonto s;
    s.GetPB()->SetStatusFilter({4, 9});
    s.SetKeyKontonummer(ktonr);
    s.GetPB()->Curr();
    return s.GetPB()->status() == 0 && s.LIstPersSammelkonto();
}

// The first line of the G/L account's cost distribution, changed and saved.
inline void verteilungAendern(const QString& ktonr, const std::function<void(TBaseSachkontoKst&)>& aendern)
{
    RunInTransaction([&] {
        TSachkonto s;
        s.GetPB()->SetStatusFilter({4, 9});
        s.SetKeyKontonummer(ktonr);
        s.GetPB()->Curr();
        ASSERT_EQ(s.GetPB()->status(), 0);
        TBaseSachkontoKst v;
        v.GetPB()->SetStatusFilter({4, 9});
        v.SetKeyRSachkonto(s.fID);
        ASSERT_NE(RecFirstOfKey(&v), nullptr);
        v.GetPB()->SetStatusFilter({});
        aendern(v);
        v.GetPB()->Update();
        ASSERT_EQ(v.GetPB()->status(), 0);
    });
}

// The account's one cost distribution takes 100 %, as the bookkeeper completes it.
inline void ganzVerteilt(const QString& ktonr)
{
    verteilungAendern(ktonr, [](TBaseSachkontoKst& v) { v.fWert = Currency(100); });
}

} // namespace erstermonat

// Every program test works on these helpers.
using namespace erstermonat;
