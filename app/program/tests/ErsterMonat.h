#pragma once
// A new user's first month on a client the program's first start made, Austrian or German:
// master data typed into the dialogs of their lists, the month's vouchers typed into the booking
// entry, the lists printed into PDF files. Every step goes through the menus, dialogs and keys
// the user works; what a step checks is computed here from the vouchers typed, apart from the
// program.

#include "ProgrammStart.h"

#include "app/accountingreports/FBuchhaltungAuswertung.h"
#include "app/addresses/FAdresseB.h"
#include "app/addresses/FAdresseD.h"
#include "app/addresses/FHausbankD.h"
#include "app/masterdata/FAdresseBank.h"
#include "app/masterdata/FBank.h"
#include "app/masterdata/FLieferantB.h"
#include "app/masterdata/FZahlungsbedingung.h"
#include "app/printing/FDruckenD.h"
#include "app/printing/StapelDruck.h"
#include "base/controls/FCustBrowse.h"
#include "tests/PdfText.h"
#include "tests/XmlWerte.h"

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
    for (qsizetype i = 1; i < pfad.size(); ++i) {
        auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(m, nullptr) << "no menu open before " << pfad[i].toStdString();
        QAction* e = nullptr;
        for (QAction* a : m->actions())
            if (a->isVisible() && (a->text() == pfad[i] || (i == pfad.size() - 1 && a->objectName() == pfad[i])))
                e = a;
        ASSERT_NE(e, nullptr) << "no entry " << pfad[i].toStdString() << " in " << m->title().toStdString();
        ASSERT_TRUE(e->isEnabled()) << pfad[i].toStdString();
        m->setActiveAction(e);
        QTest::keyClick(m, Qt::Key_Return);
        QApplication::processEvents();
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

// The public schemas and samples, read where they lie.
inline QString testdaten(const char* pfad) { return QStringLiteral("/work/shared/testdata/") + QString::fromLatin1(pfad); }

// A voucher as the bookkeeper types it into the booking entry. satz is the VAT rate its
// revenue or expense account carries (0: none); the VAT side follows from the account.
struct TBeleg {
    const char *datum, *art, *nummer, *soll, *haben, *brutto, *text;
    int satz;
};

// The client of a nation and the month its bookkeeper types.
struct TMonat {
    const char* nation;
    const char *plz, *ort;
    // The G/L accounts of the standard chart the month uses.
    const char *kassa, *bank, *vorsteuer, *umsatzsteuer, *forderungen, *verbindlichkeiten, *skonto;
    // The house bank and the partners' bank accounts.
    const char *blz, *bic, *ibanHausbank, *glaeubigerId, *ibanKunde, *ibanLieferant;
    // The month's vouchers; "K" and "L" stand for the customer's and the vendor's account.
    std::vector<TBeleg> belege;
    // The revenue accounts of the invoices, each with its rate.
    std::map<int, const char*> erloese;
    // The payment of the first invoice with 2 % discount, booked on the bank.
    const char *zahlungDatum, *zahlungNummer, *zahlungBetrag;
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
        return s;
    }

    // Payment terms of one side, typed into their list: code 9, 2 % in 14 days, 30 days net.
    void zahlungsbedingungAnlegen(TfmMainFibu& main, bool fuerKunde)
    {
        auto* b = listeOeffnen<TFormCustomBrowse>(main, {QStringLiteral("Stamm&daten"), fuerKunde ? QStringLiteral("&Kunden") : QStringLiteral("&Lieferanten"),
                                                          QStringLiteral("&Zahlungsbedingungen...")});
        ASSERT_NE(b, nullptr);
        setzeFokus(b->lvData);
        taste(Qt::Key_Insert);
        QApplication::processEvents();
        auto* d = qobject_cast<TfmZahlungsbedingungD*>(b->detailForm());
        ASSERT_NE(d, nullptr) << "Insert opened no payment terms";
        aktiv(d);
        feld(d->Feld("Code"), QStringLiteral("9"));
        feld(d->Feld("Bezeichnung"), QStringLiteral("14 Tage 2 %, 30 Tage netto"));
        feld(d->edTage[TfmZahlungsbedingungD::zNetto], QStringLiteral("30"));
        feld(d->edTage[TfmZahlungsbedingungD::zSkonto1], QStringLiteral("14"));
        feld(d->edProzent[TfmZahlungsbedingungD::zSkonto1], QStringLiteral("2"));
        taste(Qt::Key_F12);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        // the dialog stays for the next terms: Esc closes it
        schliessen(d);
        listeSchliessen(b);
    }
    // The bank account of an address, typed into the list "Bank:" opens with F4 and chosen there;
    // a customer's carries the SEPA mandate.
    void bankverbindung(TStammVerweis* bank, const char* iban, bool mitMandat)
    {
        ui.services.ExpectModal(QStringLiteral("fmAdresseBankB"), [this, iban, mitMandat](TFormBase* f) {
            auto* bb = static_cast<TfmAdresseBankB*>(f);
            aktiv(bb);
            ui.services.ExpectModal(QStringLiteral("fmAdresseBankD"), [iban, mitMandat](TFormBase* df) {
                auto* bd = static_cast<TfmAdresseBankD*>(df);
                aktiv(bd);
                feld(bd->edBankkonto, QString::fromLatin1(iban));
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
            bb->lvData->setCurrentItem(bb->lvData->topLevelItem(0));
            QTest::keyClick(bb->lvData, Qt::Key_Return);
        });
        setzeFokus(bank->edit);
        taste(Qt::Key_F4);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(bank->edit->text(), QStringLiteral("1"));
    }
    // A new customer or vendor typed into the address dialog its list opens with Insert, with its
    // payment terms, area and payment kind; answers the account number the program gave it.
    QString partnerAnlegen(TfmMainFibu& main, bool alsKunde, const QString& matchcode, const QString& name)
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
        feld(d->edPlz, QString::fromLatin1(m().plz));
        feld(d->edOrt, QString::fromUtf8(m().ort));
        feld(d->edNation->edit, QString::fromLatin1(m().nation));
        [&] { seite(d->pcAdresse, alsKunde ? d->tsKundenAdresse : d->tsLieferantenAdresse); }();
        feld((alsKunde ? d->edKuZahlungsbed : d->edLiZahlungsbed)->edit, QStringLiteral("9"));
        feld((alsKunde ? d->edKuBereich : d->edLiBereich)->edit, QStringLiteral("1"));
        // the vendor is paid by transfer; the German customer pays by SEPA direct debit
        if (!alsKunde)
            feld(d->edLiZahlart, QStringLiteral("U"));
        else if (deutsch())
            feld(d->edKuZahlart, QStringLiteral("E"));
        if (!alsKunde || deutsch())
            bankverbindung(alsKunde ? d->edKuBank : d->edLiBank, alsKunde ? m().ibanKunde : m().ibanLieferant, alsKunde);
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
    // The customer and the vendor of the month, and the terms they pay on.
    void partnerAnlegen(TfmMainFibu& main)
    {
        ASSERT_NO_FATAL_FAILURE(zahlungsbedingungAnlegen(main, true));
        ASSERT_NO_FATAL_FAILURE(zahlungsbedingungAnlegen(main, false));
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
            for (int i = 0; i < a->lvData->topLevelItemCount(); ++i)
                if (a->lvData->topLevelItem(i)->text(0).split(u' ', Qt::SkipEmptyParts).contains(rechnung))
                    a->lvData->setCurrentItem(a->lvData->topLevelItem(i));
            setzeFokus(a->lvData);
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

    // The month on a client of the nation made by the first start: a later start logs in, the
    // partners and the month's vouchers are typed, then weiter works on; the start's exit code.
    int monatGetippt(const std::function<void(TfmMainFibu&)>& weiter)
    {
        mandantAngelegt(QString::fromLatin1(m().nation));
        if (testing::Test::HasFatalFailure())
            return -1;
        wiederAnmeldenErwarten();
        return starten([&](TfmMainFibu& main) {
            ASSERT_NO_FATAL_FAILURE(partnerAnlegen(main));
            ASSERT_NO_FATAL_FAILURE(belegeTippen(main));
            weiter(main);
        });
    }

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
                   "20111", "GIBAATWWXXX", "AT402011100000012345", "AT12ZZZ00000000001", "AT026000000001349870", "AT611904300234573201",
                   {{"15012026", "1", "AR26001", "K", "4000", "1237,50", "Rechnung 20 %", 20},
                    {"16012026", "1", "AR26002", "K", "4010", "110,06", "Rechnung 10 %", 10},
                    {"17012026", "1", "AR26003", "K", "4013", "100,01", "Rechnung 13 %", 13},
                    {"18012026", "4", "ER26001", "5000", "L", "600", "Wareneinkauf", 20},
                    {"22012026", "3", "KA26001", "7600", "2700", "60", "Papier", 20}},
                   {{20, "4000"}, {10, "4010"}, {13, "4013"}},
                   "20012026", "BA26001", "1212,75"};
}
// The German month: invoices at 19 and 7 %, the first paid with 2 % discount (1 155,00 less
// 23,10, whose tax of 3,688 rounds up to 3,69), an incoming invoice and a cash expense.
inline TMonat deutschland()
{
    return TMonat {"D", "10115", "Berlin", "1600", "1800", "1400", "3800", "1200", "3300", "4736",
                   "10070000", "DEUTDEBBXXX", "DE65100700000123456789", "DE98ZZZ09999999999", "DE44500105175407324931", "DE89370400440532013000",
                   {{"15012026", "1", "AR26001", "K", "4400", "1155", "Rechnung 19 %", 19},
                    {"16012026", "1", "AR26002", "K", "4300", "107", "Rechnung 7 %", 7},
                    {"17012026", "1", "AR26003", "K", "4400", "59,50", "Rechnung 19 %", 19},
                    {"18012026", "4", "ER26001", "5400", "L", "595", "Wareneingang", 19},
                    {"22012026", "3", "KA26001", "6815", "1600", "59,50", "Kopierpapier", 19}},
                   {{19, "4400"}, {7, "4300"}},
                   "20012026", "BA26001", "1131,90"};
}

} // namespace erstermonat
