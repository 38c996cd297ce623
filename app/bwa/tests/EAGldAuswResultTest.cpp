// The result window as the bookkeeper meets it: opened from the main menu's
// "&Reporting/Ausdruck" on a client with vouchers typed in the booking dialog,
// the monthly P&L evaluation picked in its browse, the period typed; the
// figures of the tree agree to the cent with the trial balance, groups show
// their sums when closed, a column is hidden and the zero filter switched off.

#include "app/bwa/FEAGldAuswResult.h"
#include "app/accountingreports/FBuchhaltungAuswertung.h"
#include "app/bwa/EAGldAuswVorbild.h"
#include "app/structures/tests/StandardBasis.h"
#include "app/bwa/FEAGldAuswSpalteD.h"
#include "app/bwa/FEAGldAuswResultTree.h"
#include "app/bwa/FEAGldAuswertungB.h"
#include "app/bwa/FEAGldBerichtZeileD.h"
#include "app/structureeditors/FEAFormatOptionFrames.h"
#include "app/structureeditors/FEAFormatierungD.h"

#include "app/balancecache/cache/tests/KoreMonatTestdaten.h"
#include "app/balances/tests/SaldenlisteSalden.h"
#include "app/balances/tests/XlsxLesen.h"
#include "app/bwa/tests/XlsxFormat.h"
#include "app/bwa/tests/JahresabschlussDokument.h"
#include "app/booking/dialog/tests/BuchenDFixture.h"
#include "app/evaluation/tests/AuswertungsBelege.h"
#include "app/evaluation/tests/AuswertungsZeilen.h"
#include "app/evaluation/tests/FormatSaetze.h"
#include "app/evaluation/EAGldAuswResult.h"
#include "app/evaluation/EAGliederungValidator.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/mainwindow/tests/HauptMenueWaehlen.h"
#include "app/program/Programm.h"
#include "app/printing/FDruckenD.h"
#include "app/printing/ListenDaten.h"
#include "app/evaluation/EAGldAuswLinear.h"
#include "app/evaluation/EAGldAuswResultDruck.h"
#include "app/printing/tests/DruckDialogDatei.h"
#include "app/printing/ListenDruckLauf.h"
#include "app/services/FProtokollD.h"
#include "app/printing/StapelDruck.h"
#include "app/services/tests/StdWaitProtokoll.h"
#include "app/structures/EAGliederungEx.h"
#include "app/structures/StdGliederungen.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "base/forms/WaitProxy.h"
#include "report/ReportDevice.h"
#include "report/ReportEngine.h"
#include "report/ReportFormFile.h"
#include "report/ReportText.h"
#include "report/forms/StandardForms.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/services/ListenIDs.h"
#include "app/printing/ListenDruckLauf.h"
#include "datamodel/records/DMandantKlEAGldAuswertung.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/controls/CCtrls.h"
#include "base/controls/FCustBrowse.h"
#include "platform/DesktopLauncher.h"
#include "tests/RecordingDesktop.h"

#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextBlock>
#include <QtGui/QTextLayout>
#include <QtGui/QTextCharFormat>
#include "base/controls/RtfIO.h"
#include "base/utils/PelkitStrUtils.h"
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QXmlStreamReader>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTreeWidget>

#include <cmath>
#include <functional>
#include <map>
#include "tests/PdfText.h"

namespace {

// The P&L shows credit balances positive, in German notation.
QString guvText(const std::map<int32_t, Currency>& salden, const TEAGliederungEx& zeile)
{
    Currency s;
    for (const QString& id : zeile.KontoIDListe())
        if (const auto it = salden.find(id.toInt()); it != salden.end())
            s += it->second;
    return QLocale(QLocale::German).toString(-s.ToDouble(), 'f', 2);
}

// The cells of the workbook's sheet by (row, column) from 0: shared strings resolved, numbers
// as written.
std::map<std::pair<int, int>, QString> XlsxZellen(const QString& datei)
{
    QStringList texte;
    QXmlStreamReader st(XlsxTeil(datei, "xl/sharedStrings.xml"));
    while (!st.atEnd())
        if (st.readNext() == QXmlStreamReader::StartElement && st.name() == u"si")
            texte << st.readElementText(QXmlStreamReader::IncludeChildElements);
    std::map<std::pair<int, int>, QString> r;
    QXmlStreamReader x(XlsxTeil(datei, "xl/worksheets/sheet1.xml"));
    QString ref, typ;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (x.name() == u"c") {
            ref = x.attributes().value(QStringLiteral("r")).toString();
            typ = x.attributes().value(QStringLiteral("t")).toString();
        } else if (x.name() == u"v") {
            const QString v = x.readElementText();
            int spalte = 0, i = 0;
            for (; i < ref.size() && ref[i].isLetter(); ++i)
                spalte = spalte * 26 + (ref[i].unicode() - u'A' + 1);
            r[{ref.mid(i).toInt() - 1, spalte - 1}] = typ == u"s" ? texte.value(v.toInt()) : v;
        }
    }
    return r;
}

// The export folder and the desktop that opens files, for one export test; "Export" pressed by
// key gives the workbook the program opened.
struct TExportZiel {
    qktest::RecordingDesktop desktop;
    QTemporaryDir ordner;
    QString vorher = ProgExportOrdner;
    TExportZiel()
    {
        SetDesktopLauncher(&desktop);
        ProgExportOrdner = ordner.path();
    }
    ~TExportZiel()
    {
        SetDesktopLauncher(nullptr);
        ProgExportOrdner = vorher;
    }
    QString exportieren(TfmEAGldAuswResult* f)
    {
        f->nbExcelExport->setFocus();
        QTest::keyClick(f->nbExcelExport, Qt::Key_Space);
        return desktop.calls.empty() ? QString() : desktop.calls.back().value(1);
    }
};

QDate datumIn(TDateEdit* e)
{
    const TDateTime d = e->GetAsDateTime();
    return d.DatePart() == 0 ? QDate() : d.ToDate();
}

class AuswResult : public AuswertungsBuchenD {
protected:
    // The evaluation prints on the form (0: the list's standard form).
    static void mitDruckFormular(int32_t auswertungID, int32_t formID);
    // The first account of the basis's P&L half (the one a P&L evaluation reads) goes up into
    // its top sum, a finding of the basis check; answers the account's text.
    QString aufwandsKontoInDieObersumme()
    {
        QString konto;
        basisAendern([&](TEAGliederungEx& basis) {
            const std::function<TEAGliederungEx*(TEAGliederungEx*)> erstes = [&](TEAGliederungEx* n) -> TEAGliederungEx* {
                for (TEAGliederungEx* k : n->Lebende()) {
                    if (k->Rec().fIstDaten && k->Rec().fKonto_ID)
                        return k;
                    if (TEAGliederungEx* t = erstes(k))
                        return t;
                }
                return nullptr;
            };
            TEAGliederungEx* k = nullptr;
            for (TEAGliederungEx* g : basis.Lebende())
                if (!k && g->Rec().LSubAllowed_Nr() == gaAufwand)
                    k = erstes(g);
            ASSERT_NE(k, nullptr);
            TEAGliederungEx* oben = k;
            while (oben->Vorgaenger() && !oben->Vorgaenger()->IstRoot())
                oben = oben->Vorgaenger();
            konto = k->TextBildschirm();
            k->TransferTo(oben);
        });
        return konto;
    }
    // The window with the evaluation "GuV monatlich" (its id into id), whose other operating
    // expenses ask for a page of their own.
    TfmEAGldAuswResult* sonstigeAufEigenerSeite(int32_t& id);

    void SetUp() override
    {
        AuswertungsBuchenD::SetUp();
        if (HasFatalFailure())
            return;
        auswertungsBelegeBuchen();
        ProgImportOrdnerSTD = GrundvorlagenImportOrdner();
        StandardBasisAnlegen();
        main = Hauptfenster();
    }
    void TearDown() override
    {
        if (TfmEAGldAuswResult* f = TfmEAGldAuswResult::Aktuell())
            f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProgImportOrdnerSTD.clear();
        BuchenD::TearDown();
    }

    // The window from the menu, over a basis that assigns every account in a lowest sum (the
    // accounts the completion put under a top sum moved down, into a new sum where the top sum
    // has none), so that no load shows findings.
    void reporting()
    {
        hauptMenueWaehlen(main, {"&Betriebswirtschaftliche Auswertungen", "Auswertungen", "&Reporting/Ausdruck"});
        basisAendern([](TEAGliederungEx& basis) {
            for (TEAGliederungEx* oben : basis.Lebende()) {
                TEAGliederungEx* unten = nullptr;
                for (TEAGliederungEx* k : oben->Lebende())
                    if (!unten && !k->Rec().fIstDaten)
                        unten = k;
                for (bool tiefer = true; unten && tiefer;) {
                    tiefer = false;
                    for (TEAGliederungEx* k : unten->Lebende())
                        if (!tiefer && !k->Rec().fIstDaten) {
                            unten = k;
                            tiefer = true;
                        }
                }
                std::vector<TEAGliederungEx*> daten;
                for (TEAGliederungEx* k : oben->Lebende())
                    if (k->Rec().fIstDaten)
                        daten.push_back(k);
                if (!daten.empty() && !unten) {
                    unten = new TEAGliederungEx(oben);
                    unten->InitAsNewSumme(gtBasis);
                    unten->Rec().SBezeichnung(QStringLiteral("Übrige"));
                }
                for (TEAGliederungEx* k : daten)
                    k->TransferTo(unten);
            }
        });
    }
    static void basisAendern(const std::function<void(TEAGliederungEx&)>& aendern)
    {
        TEAGliederungEx basis;
        ASSERT_TRUE(basis.Laden(gtBasis, 1));
        aendern(basis);
        basis.Speichern();
    }

    // An evaluation of the P&L structure as its definition dialog stores it.
    int32_t auswertung(int32_t code, const char* bez, bool aktiv, bool spaltendefinition = false, int32_t gldCode = 0, int32_t gldID = 0,
                       int32_t zeileGldID = 0)
    {
        TEAGliederungEx guv;
        EXPECT_TRUE(guv.Laden(gtGuV, 1));
        const int32_t id = qktest::MandantTestDb::Insert<TEAGldAuswertung>([&](TEAGldAuswertung& a) {
                               a.fCode = code;
                               a.SBezeichnung(QString::fromUtf8(bez));
                               a.fAktiv = aktiv;
                               a.fSpaltendefinition = spaltendefinition;
                               a.fEAGliederung_Code = gldCode;
                               a.fEAGliederung_ID = gldID;
                               // Emptied page headings: an empty stored text would be the default.
                               a.SUeberschrift1(QStringLiteral("@EMPTY@"));
                               a.SUeberschrift2(QStringLiteral("@EMPTY@"));
                               a.SUeberschrift3(QStringLiteral("@EMPTY@"));
                           })->fID;
        qktest::MandantTestDb::Insert<TEAGldAuswZeile>([&](TEAGldAuswZeile& z) {
            z.fEAGldAuswertung_ID = id;
            z.fPosIndex = 1;
            z.fEAGliederung_ID = zeileGldID ? zeileGldID : guv.Rec().fID;
        });
        const struct {
            int pos;
            const char* mc;
            TEAGliederungSpalteZeit von;
            int relJahr;
            TEAGliederungSpezialSpalte art;
        } spalten[] = {{1, "BEZ", easRelBisMonat, 0, essBezeichnung},
                       {2, "MONAT", easRelBisMonat, 0, essWerte},
                       {3, "KUM", easRelMonat1, 0, essWerte},
                       {4, "VJ", easRelMonat1, -1, essWerte}};
        for (const auto& s : spalten)
            qktest::MandantTestDb::Insert<TEAGldAuswSpalte>([&](TEAGldAuswSpalte& r) {
                r.fEAGldAuswertung_ID = id;
                r.fPosIndex = s.pos;
                r.SMatchcode(QString::fromLatin1(s.mc));
                r.SBezeichnung(QString::fromLatin1(s.mc));
                if (s.art == essWerte)
                    r.SUeberschrift1(QStringLiteral("='%1'").arg(QString::fromLatin1(s.mc)));
                r.fZeitModus_Von_ID = qklayout::SEnum(int32_t(s.von), EIDTEAGliederungSpalteZeit);
                r.fRelJahr = s.relJahr;
                r.fSpezialspalte_ID = qklayout::SEnum(int32_t(s.art), EIDTEAGliederungSpezialSpalte);
                r.fFilterSpalte = true;
                r.fFuerBildschirm = r.fFuerDruck = r.fFuerExport = true;
            });
        return id;
    }

    // The period up to March typed, then the first evaluation picked in its list by keys.
    // A pop-up menu asked for by the keyboard at a place of a widget, then Down the given number
    // of times and Return.
    static void menueMitTasten(QMenu* menu, QWidget* w, const QPoint& p, int runter)
    {
        QTimer::singleShot(0, [menu, runter] {
            for (int i = 0; i < runter; ++i)
                QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QContextMenuEvent kontext(QContextMenuEvent::Keyboard, p, w->mapToGlobal(p));
        QApplication::sendEvent(w, &kontext);
        for (int i = 0; i < 20 && menu->isVisible(); ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_FALSE(menu->isVisible());
    }
    // The header menu of a tree column.
    static void kopfMenue(TfmEAGldAuswResult* f, int spalte, int runter)
    {
        QHeaderView* kopf = f->frmEAGldAuswResultTree->vtResult->header();
        menueMitTasten(f->frmEAGldAuswResultTree->pmHeaderMenu, kopf, QPoint(kopf->sectionViewportPosition(spalte) + 5, kopf->height() / 2), runter);
    }
    // The line menu of a line's description.
    static void zeilenMenue(TfmEAGldAuswResult* f, QTreeWidgetItem* item, int runter)
    {
        QTreeWidget* t = f->frmEAGldAuswResultTree->vtResult;
        t->scrollToItem(item);
        QApplication::processEvents();
        menueMitTasten(f->frmEAGldAuswResultTree->pmResultLeft, t->viewport(), t->visualItemRect(item).topLeft() + QPoint(20, 3), runter);
    }
    static void bisMaerzAusgewertet(TfmEAGldAuswResult* f)
    {
        tippen(f->edAktBJBis, QStringLiteral("31032024"));
        QTest::keyClick(f->edAktBJBis, Qt::Key_Tab);
        QApplication::processEvents();
        QTimer::singleShot(0, [] {
            if (auto* b = qobject_cast<TfmEAGldAuswertungB*>(QApplication::activeModalWidget())) {
                QTest::keyClick(b->lvData, Qt::Key_Home);
                QTest::keyClick(b->lvData, Qt::Key_Return);
            }
        });
        f->nbSelect->setFocus();
        QTest::keyClick(f->nbSelect, Qt::Key_Space);
        QApplication::processEvents();
    }

    static void tippen(QWidget* feld, const QString& text)
    {
        feld->setFocus();
        QApplication::processEvents();
        QTest::keyClick(feld, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(feld, Qt::Key_Delete);
        QTest::keyClicks(feld, text);
    }

    // The print dialog confirmed as it opens, sending to the preview, whose texts go into texte.
    static void vorschauMitschreiben(QStringList& texte)
    {
        ListenDruck::SetDruckDialogHook([](TfmDruckenD& dlg) { return dlg.rbBildschirm->isChecked(); });
        ListenDruck::SetVorschauHook([&texte](TReportEngine& e, const QString&, QWidget*) {
            TMemoryDevice mem;
            if (!e.Print(mem).ok)
                return false;
            for (const auto& seite : mem.pages)
                for (const auto& c : seite.commands)
                    texte << c.text;
            return true;
        });
    }

    // The same for the rest of a test: the hooks go when the result does.
    [[nodiscard]] static auto vorschauBisEnde(QStringList& texte)
    {
        vorschauMitschreiben(texte);
        return qScopeGuard([] {
            ListenDruck::SetVorschauHook({});
            ListenDruck::SetDruckDialogHook({});
        });
    }

    // A new form layout of that name whose one line pulls in the top lines of P&L number 1
    // (read into guv); the line is answered.
    static TEAGliederungEx* layoutMitGuV(TEAGliederungEx& layout, TEAGliederungEx& guv, const QString& name)
    {
        EXPECT_TRUE(guv.Laden(gtGuV, 1));
        layout.InitAsNewSumme(gtAuswertung);
        layout.Rec().SBezeichnung(name);
        return guvZeile(layout, guv, QStringLiteral("GuV"));
    }
    // A line of the layout that pulls in the top lines of a P&L structure.
    static TEAGliederungEx* guvZeile(TEAGliederungEx& layout, const TEAGliederungEx& guv, const QString& bez)
    {
        auto* zeile = new TEAGliederungEx(&layout);
        zeile->InitAsNewSumme(gtAuswertung);
        zeile->Rec().SBezeichnung(bez);
        zeile->Rec().SExtDatenArt_Nr(eaaGuV);
        zeile->Rec().fExtEAGliederung_ID = guv.Rec().fID;
        zeile->Rec().SExtDatenLevelArt_Nr(elaNachLevelOhneDaten);
        zeile->Rec().fExtDatenLevel = 1;
        zeile->Rec().SExtDatenLevel2Art_Nr(elaKeine);
        return zeile;
    }

    // The protocol that opens next as the user reads it: F12 prints its lines (to the preview
    // that vorschauBisEnde records), Escape closes it. No wait window stands over it.
    void protokollLesen(QString* titel = nullptr)
    {
        ListenDruck::SetDruckDialogHook([](TfmDruckenD& dlg) {
            dlg.rbBildschirm->setChecked(true);
            return true;
        });
        ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [titel](TFormBase* form) {
            auto* d = static_cast<TfmProtokollD*>(form);
            EXPECT_EQ(GetWaitCount(), 0) << "no wait window over the protocol";
            if (titel)
                *titel = d->meTitel->toPlainText();
            d->activateWindow();
            QApplication::setActiveWindow(d);
            QApplication::processEvents();
            const auto taste = [d](Qt::Key k) {
                QWidget* fokus = QApplication::focusWidget();
                QTest::keyClick(fokus && fokus->window() == d ? fokus : d->nbOk, k);
            };
            taste(Qt::Key_F12);
            taste(Qt::Key_Escape);
        });
    }

    // Every item of the tree, depth-first.
    static std::vector<QTreeWidgetItem*> alle(QTreeWidget* t)
    {
        std::vector<QTreeWidgetItem*> r;
        std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* i) {
            r.push_back(i);
            for (int k = 0; k < i->childCount(); ++k)
                walk(i->child(k));
        };
        for (int k = 0; k < t->topLevelItemCount(); ++k)
            walk(t->topLevelItem(k));
        return r;
    }
    // The result row behind an item; dummy items carry their group's row.
    static TEAGldAuswResultRow* row(QTreeWidgetItem* i) { return static_cast<TEAGldAuswResultRow*>(i->data(0, Qt::UserRole + 1).value<void*>()); }
    static bool dummy(QTreeWidgetItem* i) { return i->data(0, Qt::UserRole + 2).toBool(); }

    // The P&L structure changed at its line of the other operating expenses, then saved.
    static void sonstigeAufwendungenAendern(const std::function<void(TEAGliederungEx& zeile)>& aendern)
    {
        guvZeileAendern(QStringLiteral("Sonstige betriebliche Aufwendungen"), aendern);
    }
    // The same at the first line whose description contains the text.
    static void guvZeileAendern(const QString& text, const std::function<void(TEAGliederungEx& zeile)>& aendern)
    {
        TEAGliederungEx guv;
        ASSERT_TRUE(guv.Laden(gtGuV, 1));
        TEAGliederungEx* gefunden = nullptr;
        const std::function<void(TEAGliederungEx*)> suchen = [&](TEAGliederungEx* oben) {
            for (TEAGliederungEx* z : oben->Lebende()) {
                if (!gefunden && z->BezeichnungEff().contains(text))
                    gefunden = z;
                suchen(z);
            }
        };
        suchen(&guv);
        ASSERT_NE(gefunden, nullptr);
        aendern(*gefunden);
        guv.Speichern();
    }

    // A form layout of the client's own, saved, whose one line pulls in the P&L's lines of level 1.
    static std::unique_ptr<TEAGliederungEx> guvLayout(const TEAGliederungEx& guv)
    {
        auto layout = std::make_unique<TEAGliederungEx>();
        layout->InitAsNewSumme(gtAuswertung);
        layout->Rec().SBezeichnung(QStringLiteral("GuV im Layout"));
        auto* zeile = new TEAGliederungEx(layout.get());
        zeile->InitAsNewSumme(gtAuswertung);
        zeile->Rec().SBezeichnung(QStringLiteral("GuV"));
        zeile->Rec().SExtDatenArt_Nr(eaaGuV);
        zeile->Rec().fExtEAGliederung_ID = guv.Rec().fID;
        zeile->Rec().SExtDatenLevelArt_Nr(elaNachLevelOhneDaten);
        zeile->Rec().fExtDatenLevel = 1;
        zeile->Rec().SExtDatenLevel2Art_Nr(elaKeine);
        layout->Speichern();
        return layout;
    }

    static inline TfmMainFibu* main = nullptr;
};

TEST_F(AuswResult, TheMonthlyProfitAndLossPickedFromTheMenuAgreesWithTheTrialBalance)
{
    reporting();
    TfmEAGldAuswResult* f = TfmEAGldAuswResult::Aktuell();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Reporting/Ausdruck"));
    EXPECT_FALSE(f->nbDruck->isEnabled()) << "nothing to print before a result";
    EXPECT_EQ(datumIn(f->edAktBJVon), QDate(2024, 1, 1));
    EXPECT_EQ(datumIn(f->edAktBJBis), QDate(2024, 12, 31));

    const int32_t monatlich = auswertung(1, "GuV monatlich", true);
    auswertung(2, "GuV alt", false);
    auswertung(3, "Spalten", true, true);

    // The current period: up to March; the comparison years follow their fiscal
    // years.
    tippen(f->edAktBJBis, QStringLiteral("31032024"));
    QTest::keyClick(f->edAktBJBis, Qt::Key_Tab);
    QApplication::processEvents();
    const struct {
        TDateEdit *von, *bis;
        QDate v, b;
    } perioden[] = {{f->edAktBJVon, f->edAktBJBis, QDate(2024, 1, 1), QDate(2024, 3, 31)},
                    {f->edVJ1Von, f->edVJ1Bis, QDate(2023, 1, 1), QDate(2023, 3, 31)},
                    {f->edVJ2Von, f->edVJ2Bis, QDate(), QDate()},
                    {f->edNJVon, f->edNJBis, QDate(2025, 1, 1), QDate(2025, 3, 31)}};
    for (const auto& p : perioden) {
        SCOPED_TRACE(p.von->objectName().toStdString());
        EXPECT_EQ(datumIn(p.von), p.v);
        EXPECT_EQ(datumIn(p.bis), p.b);
    }

    // The browse lists the active evaluations only; Down and Enter pick the first
    // one.
    QStringList gelistet;
    QTimer::singleShot(0, [&] {
        auto* b = qobject_cast<TfmEAGldAuswertungB*>(QApplication::activeModalWidget());
        if (!b)
            return;
        for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
            gelistet << b->lvData->topLevelItem(i)->text(1);
        QTest::keyClick(b->lvData, Qt::Key_Home);
        QTest::keyClick(b->lvData, Qt::Key_Return);
    });
    f->nbSelect->setFocus();
    QTest::keyClick(f->nbSelect, Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_EQ(gelistet, QStringList {QStringLiteral("GuV monatlich")});
    ASSERT_EQ(f->AuswertungID(), monatlich);
    EXPECT_TRUE(f->nbDruck->isEnabled());
    EXPECT_TRUE(f->cbFilter->isChecked()) << "the evaluation's zero filter";

    QTreeWidget* t = f->frmEAGldAuswResultTree->vtResult;
    ASSERT_EQ(t->columnCount(), 4);
    const auto monat = saldenliste(QDate(2024, 3, 1), QDate(2024, 3, 31));
    const auto kum = saldenliste(QDate(2024, 1, 1), QDate(2024, 3, 31));
    const auto vj = saldenliste(QDate(2023, 1, 1), QDate(2023, 3, 31));
    // Every closed or leaf line and every sum line shows its figures; an open
    // group none.
    const auto pruefen = [&](int spalteVJ) {
        int geprueft = 0;
        for (QTreeWidgetItem* i : alle(t)) {
            TEAGldAuswResultRow* r = row(i);
            SCOPED_TRACE(i->text(0).toStdString());
            if (!r || !r->gld()) {
                ADD_FAILURE() << "a line without structure line";
                continue;
            }
            EXPECT_FALSE(r->Filtered) << "the zero filter hides filtered lines";
            if (!dummy(i) && i->isExpanded() && i->childCount() > 0) {
                EXPECT_EQ(i->text(1), QString());
                continue;
            }
            EXPECT_EQ(i->text(1), guvText(monat, *r->gld()));
            EXPECT_EQ(i->text(2), guvText(kum, *r->gld()));
            if (spalteVJ > 0)
                EXPECT_EQ(i->text(spalteVJ), guvText(vj, *r->gld()));
            ++geprueft;
        }
        return geprueft;
    };
    EXPECT_GT(pruefen(3), 2);
    // Hand figures: the revenue line of March, the quarter and last year's
    // quarter.
    bool umsatz = false;
    for (QTreeWidgetItem* i : alle(t))
        if (!dummy(i) && i->childCount() == 0 && row(i)->gld()->KontoIDListe().contains(QString::number(erloes))) {
            EXPECT_EQ(i->text(1), QStringLiteral("120,50"));
            EXPECT_EQ(i->text(2), QStringLiteral("220,50"));
            EXPECT_EQ(i->text(3), QStringLiteral("1.000,00"));
            umsatz = true;
        }
    EXPECT_TRUE(umsatz);

    // A group closed with the Left key shows its sum on its own line.
    QTreeWidgetItem* gruppe = nullptr;
    for (QTreeWidgetItem* i : alle(t))
        if (!dummy(i) && i->isExpanded() && i->childCount() > 0)
            gruppe = i;
    ASSERT_NE(gruppe, nullptr);
    t->setFocus();
    t->setCurrentItem(gruppe);
    QTest::keyClick(t, Qt::Key_Left);
    EXPECT_FALSE(gruppe->isExpanded());
    EXPECT_EQ(gruppe->text(2), guvText(kum, *row(gruppe)->gld()));
    QTest::keyClick(t, Qt::Key_Right);
    EXPECT_TRUE(gruppe->isExpanded());
    EXPECT_EQ(gruppe->text(2), QString());

    // "Ausblenden" from the header menu of the last year's column; the expand
    // items stay disabled.
    QHeaderView* kopf = t->header();
    QMenu* menu = f->frmEAGldAuswResultTree->pmHeaderMenu;
    QStringList gesperrt;
    QTimer::singleShot(0, [&] {
        for (QAction* a : menu->actions())
            if (a->isVisible() && !a->isEnabled())
                gesperrt << a->text();
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    const QPoint p(kopf->sectionViewportPosition(3) + 5, kopf->height() / 2);
    QContextMenuEvent kontext(QContextMenuEvent::Keyboard, p, kopf->mapToGlobal(p));
    QApplication::sendEvent(kopf, &kontext);
    for (int i = 0; i < 20 && t->columnCount() == 4; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(gesperrt.size(), 5) << gesperrt.join(u',').toStdString();
    ASSERT_EQ(t->columnCount(), 3);
    EXPECT_EQ(f->frmEAGldAuswResultTree->SpalteVon(1), 1) << "the month stays";
    EXPECT_EQ(f->frmEAGldAuswResultTree->SpalteVon(2), 2) << "the cumulated column stays";
    EXPECT_GT(pruefen(0), 2);

    // "Export" writes the workbook into the export folder's "BWA" and opens it; the hidden
    // column stays out, the figures agree with the trial balance.
    TExportZiel ziel;
    const QString datei = ziel.exportieren(f);
    ASSERT_EQ(ziel.desktop.calls.size(), 1);
    EXPECT_EQ(ziel.desktop.calls[0].value(0), QStringLiteral("xdg-open"));
    EXPECT_EQ(QFileInfo(datei).absolutePath(), QDir(ziel.ordner.path()).filePath(QStringLiteral("BWA")));
    const QString nummer = QStringLiteral("%1").arg(FibuInfo->Mandant() ? int(FibuInfo->Mandant()->fCode) : 0, 4, 10, QLatin1Char('0'));
    EXPECT_EQ(QFileInfo(datei).fileName(), QStringLiteral("RP") + nummer + QStringLiteral(".xlsx")) << "the evaluation has no page headings";
    const auto blatt = XlsxZellen(datei);
    std::map<QString, std::pair<QString, QString>> erwartet;
    for (QTreeWidgetItem* i : alle(t))
        if (row(i)->gld() && (dummy(i) || i->childCount() == 0))
            erwartet[row(i)->Bezeichnung] = {guvText(monat, *row(i)->gld()), guvText(kum, *row(i)->gld())};
    int zeilenMitWert = 0;
    int maxSpalte = 0;
    for (const auto& [zelle, wert] : blatt)
        maxSpalte = std::max(maxSpalte, zelle.second);
    EXPECT_EQ(maxSpalte, 3) << "numbering, description, month and cumulated: the last year's column stays hidden";
    for (const auto& [zelle, wert] : blatt) {
        if (zelle.second != 1 || !blatt.count({zelle.first, 2}))
            continue;
        SCOPED_TRACE(wert.toStdString());
        const auto it = erwartet.find(wert);
        if (it == erwartet.end())
            continue;
        const auto zahl = [&](int spalte) {
            return QLocale(QLocale::German).toString(QLocale::c().toDouble(blatt.at({zelle.first, spalte})), 'f', 2);
        };
        EXPECT_EQ(zahl(2), it->second.first);
        EXPECT_EQ(zahl(3), it->second.second);
        ++zeilenMitWert;
    }
    EXPECT_GT(zeilenMitWert, 2);
    EXPECT_TRUE(XlsxTeil(datei, "xl/workbook.xml").contains(QStringLiteral("_xlnm.Print_Titles"))) << "the first row on every page";

    // Exported again, the previous workbook becomes the backup.
    QTest::keyClick(f->nbExcelExport, Qt::Key_Space);
    EXPECT_TRUE(QFile::exists(QFileInfo(datei).absoluteDir().filePath(QFileInfo(datei).completeBaseName() + QStringLiteral(".bak"))));
    EXPECT_TRUE(QFile::exists(datei));

    // Without the zero filter the lines without figures come back.
    const size_t mitFilter = alle(t).size();
    f->cbFilter->setFocus();
    QTest::keyClick(f->cbFilter, Qt::Key_Space);
    EXPECT_FALSE(f->cbFilter->isChecked());
    EXPECT_GT(alle(t).size(), mitFilter);

    // The evaluation's own formats are stored without a question.
    f->nbFormatSpeichern->setFocus();
    QTest::keyClick(f->nbFormatSpeichern, Qt::Key_Space);
    EXPECT_EQ(ui.services.Failures(), QStringList());

    // The row's data selection: the columns all read G/L accounts of their own, so the row
    // can only name cost types; the result is computed with it.
    ui.services.ExpectModal(QStringLiteral("fmEAGldAuswSpalteD"), [](TFormBase* form) {
        auto* s = static_cast<TfmEAGldAuswSpalteD*>(form);
        QApplication::setActiveWindow(s);
        QApplication::processEvents();
        EXPECT_FALSE(s->pnMatchcode->isVisible());
        EXPECT_TRUE(s->rbKostenrechnung->isChecked());
        EXPECT_FALSE(s->rbSachkonto->isEnabled());
        EXPECT_FALSE(s->cbKstKtrVonBis->isVisible()) << "no range while cost types are chosen";
        s->rbKoart->setFocus();
        QTest::keyClick(s->rbKoart, Qt::Key_F12);
    });
    f->nbDatenauswahl->setFocus();
    QTest::keyClick(f->nbDatenauswahl, Qt::Key_Space);
    ASSERT_FALSE(f->Mgr().Auswertung().Zeilen.empty());
    ASSERT_NE(f->Mgr().Auswertung().Zeilen.front()->ZeilenDaten, nullptr);
    EXPECT_EQ(f->Mgr().Auswertung().Zeilen.front()->ZeilenDaten->Rec.LExtKoreAusZeile_Nr(), eskKoart);
    EXPECT_NE(f->Mgr().Root(), nullptr) << "computed again";
}

// An evaluation whose column reads cost accounting from its row asks for the row's data
// selection when it is picked, outside the wait window; cancelled, nothing is computed and
// nothing is said. Computed again for another period, the chosen selection stays without a
// question, and an evaluation that reads the general ledger only never asks.
TEST_F(AuswResult, PickingAnEvaluationWhoseColumnsReadTheRowAsksForTheRowsDataSelection)
{
    reporting();
    TfmEAGldAuswResult* f = TfmEAGldAuswResult::Aktuell();
    ASSERT_NE(f, nullptr);
    // The G/L evaluation has a row selection as well: its columns take nothing from it.
    const int32_t nurSachkonten = auswertung(1, "GuV Sachkonten", true);
    const int32_t ausZeile = auswertung(2, "GuV Kostenarten", true);
    qktest::MandantTestDb::Insert<TEAGldAuswSpalte>([&](TEAGldAuswSpalte& r) {
        r.fEAGldAuswertung_ID = ausZeile;
        r.fPosIndex = 5;
        r.SMatchcode(QStringLiteral("ZEILE"));
        r.SBezeichnung(QStringLiteral("ZEILE"));
        r.fZeitModus_Von_ID = qklayout::SEnum(int32_t(easRelBisMonat), EIDTEAGliederungSpalteZeit);
        r.fSpezialspalte_ID = qklayout::SEnum(int32_t(essWerte), EIDTEAGliederungSpezialSpalte);
        r.SExtKoreAusZeile_Nr(eskAusZeile);
        r.fFuerBildschirm = r.fFuerDruck = r.fFuerExport = true;
    });
    for (const int32_t id : {nurSachkonten, ausZeile}) {
        TEAGldAuswertung a;
        a.SetKeyID(id);
        a.GetPB()->Curr();
        TEAGldAuswZeile* z = a.LEAGldAuswZeilen_PosIndex_ID();
        ASSERT_TRUE(z && z->GetPB()->status() == 0 && int32_t(z->fEAGldAuswertung_ID) == id);
        const int32_t zeile = z->fID;
        qktest::MandantTestDb::Insert<TEAGldAuswSpalte>([&](TEAGldAuswSpalte& r) {
            r.fEAGldAuswertung_ID = id;
            r.fEAGldAuswZeile_ID = zeile;
            r.SMatchcode(QStringLiteral("DATEN"));
            r.fZeitModus_Von_ID = qklayout::SEnum(int32_t(easRelMonat1), EIDTEAGliederungSpalteZeit);
            r.SExtKoreAusZeile_Nr(eskKoart);
        });
    }
    // The evaluation picked by keys in the browse: the first or the second line.
    const auto waehlen = [&](int zeile) {
        QTimer::singleShot(0, [zeile] {
            if (auto* b = qobject_cast<TfmEAGldAuswertungB*>(QApplication::activeModalWidget())) {
                QTest::keyClick(b->lvData, Qt::Key_Home);
                for (int i = 1; i < zeile; ++i)
                    QTest::keyClick(b->lvData, Qt::Key_Down);
                QTest::keyClick(b->lvData, Qt::Key_Return);
            }
        });
        f->nbSelect->setFocus();
        QTest::keyClick(f->nbSelect, Qt::Key_Space);
        QApplication::processEvents();
    };
    int gefragt = 0;
    const auto frage = [&](Qt::Key taste) {
        ui.services.ExpectModal(QStringLiteral("fmEAGldAuswSpalteD"), [&gefragt, taste](TFormBase* form) {
            ++gefragt;
            auto* s = static_cast<TfmEAGldAuswSpalteD*>(form);
            QApplication::setActiveWindow(s);
            QApplication::processEvents();
            EXPECT_EQ(GetWaitCount(), 0) << "no wait window over the question";
            EXPECT_FALSE(s->pnMatchcode->isVisible()) << "the row's data, no column";
            EXPECT_TRUE(s->rbKoart->isChecked()) << "the row's own selection";
            s->rbKoart->setFocus();
            QTest::keyClick(s->rbKoart, taste);
        });
    };
    tippen(f->edAktBJBis, QStringLiteral("31032024"));
    QTest::keyClick(f->edAktBJBis, Qt::Key_Tab);
    QApplication::processEvents();

    // Cancelled: no result, no message.
    frage(Qt::Key_Escape);
    waehlen(2);
    EXPECT_EQ(gefragt, 1);
    EXPECT_EQ(f->Mgr().Root(), nullptr);
    EXPECT_EQ(f->frmEAGldAuswResultTree->vtResult->topLevelItemCount(), 0);
    EXPECT_EQ(GetWaitCount(), 0);

    // Confirmed: computed with it, and the period changed computes without asking again.
    frage(Qt::Key_F12);
    waehlen(2);
    EXPECT_EQ(gefragt, 2);
    ASSERT_NE(f->Mgr().Root(), nullptr);
    EXPECT_GT(f->frmEAGldAuswResultTree->vtResult->topLevelItemCount(), 0);
    ASSERT_NE(f->Mgr().Auswertung().Zeilen.front()->ZeilenDaten, nullptr);
    EXPECT_EQ(f->Mgr().Auswertung().Zeilen.front()->ZeilenDaten->Rec.LExtKoreAusZeile_Nr(), eskKoart);
    tippen(f->edAktBJBis, QStringLiteral("29022024"));
    QTest::keyClick(f->edAktBJBis, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(gefragt, 2);
    EXPECT_NE(f->Mgr().Root(), nullptr);

    // The G/L evaluation does not ask.
    waehlen(1);
    EXPECT_EQ(gefragt, 2);
    EXPECT_NE(f->Mgr().Root(), nullptr);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// After a load the basis the evaluation reads is checked: an account left in a top sum is
// reported in the protocol, shown outside the wait window; the result is there. A new period
// computes anew without checking again.
TEST_F(AuswResult, ALoadShowsTheFindingsOfTheBasisStructureInTheProtocol)
{
    reporting();
    TfmEAGldAuswResult* f = TfmEAGldAuswResult::Aktuell();
    ASSERT_NE(f, nullptr);
    auswertung(1, "GuV monatlich", true);
    const QString konto = aufwandsKontoInDieObersumme();
    QStringList gedruckt;
    const auto zurueck = vorschauBisEnde(gedruckt);
    QString titel;
    protokollLesen(&titel);
    bisMaerzAusgewertet(f);
    EXPECT_EQ(ui.services.Pending(), 0) << "the protocol was shown";
    EXPECT_EQ(titel, QStringLiteral("Überprüfung der BWA-Stammdaten"));
    const QString alles = gedruckt.join(u'\n');
    EXPECT_TRUE(alles.contains(QStringLiteral("Das Konto ist keiner Basisgliederungssumme zugeordnet!"))) << alles.toStdString();
    EXPECT_TRUE(alles.contains(konto)) << konto.toStdString() << "\n" << alles.toStdString();
    EXPECT_NE(f->Mgr().Root(), nullptr);
    EXPECT_GT(f->frmEAGldAuswResultTree->vtResult->topLevelItemCount(), 0);

    // February instead of March: computed anew, no protocol again.
    const auto werte = [f] {
        QStringList t;
        QTreeWidget* tree = f->frmEAGldAuswResultTree->vtResult;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            for (int c = 0; c < tree->columnCount(); ++c)
                t << (*it)->text(c);
        return t;
    };
    const QStringList maerz = werte();
    // The user is back in the result window once the protocol is closed.
    f->window()->activateWindow();
    QApplication::setActiveWindow(f->window());
    tippen(f->edAktBJBis, QStringLiteral("29022024"));
    QTest::keyClick(f->edAktBJBis, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
    EXPECT_EQ(f->Mgr().Aktuelles_Datum(), QDate(2024, 2, 29));
    EXPECT_NE(werte(), maerz) << "the new period was computed";
    EXPECT_NE(f->Mgr().Root(), nullptr);
}

TEST_F(AuswResult, ThePeriodStaysInsideTheFiscalYearsAndTheComparisonYearsFollowIt)
{
    reporting();
    TfmEAGldAuswResult* f = TfmEAGldAuswResult::Aktuell();
    ASSERT_NE(f, nullptr);
    const auto leave = [&](TDateEdit* e, const char* text) {
        tippen(e, QString::fromLatin1(text));
        QTest::keyClick(e, Qt::Key_Tab);
        QApplication::processEvents();
    };
    // A to-date beyond every fiscal year ends the fiscal year of the from-date.
    leave(f->edAktBJBis, "30062026");
    EXPECT_EQ(datumIn(f->edAktBJBis), QDate(2024, 12, 31));
    EXPECT_EQ(datumIn(f->edVJ2Von), QDate()) << "no fiscal year two years back";
    EXPECT_EQ(datumIn(f->edNJVon), QDate(2025, 1, 1));

    // By calendar year every comparison date is the first of its month, a year apart.
    f->cbKalenderjahr->setFocus();
    QTest::keyClick(f->cbKalenderjahr, Qt::Key_Space);
    const struct {
        TDateEdit *von, *bis;
        QDate v, b;
    } kalender[] = {{f->edVJ1Von, f->edVJ1Bis, QDate(2023, 1, 1), QDate(2023, 12, 1)},
                    {f->edVJ2Von, f->edVJ2Bis, QDate(2022, 1, 1), QDate(2022, 12, 1)},
                    {f->edNJVon, f->edNJBis, QDate(2025, 1, 1), QDate(2025, 12, 1)}};
    for (const auto& k : kalender) {
        SCOPED_TRACE(k.von->objectName().toStdString());
        EXPECT_EQ(datumIn(k.von), k.v);
        EXPECT_EQ(datumIn(k.bis), k.b);
    }
    QTest::keyClick(f->cbKalenderjahr, Qt::Key_Space);

    // With "Von-Monat änderbar" the from-date is the user's; one after the to-date is swapped.
    EXPECT_FALSE(f->edAktBJVon->isEnabled());
    f->cbVonDatum->setFocus();
    QTest::keyClick(f->cbVonDatum, Qt::Key_Space);
    ASSERT_TRUE(f->edAktBJVon->isEnabled());
    leave(f->edAktBJVon, "01052024");
    EXPECT_EQ(datumIn(f->edAktBJVon), QDate(2024, 5, 1));
    leave(f->edAktBJBis, "31032024");
    EXPECT_EQ(datumIn(f->edAktBJVon), QDate(2024, 3, 31));
    EXPECT_EQ(datumIn(f->edAktBJBis), QDate(2024, 5, 1));
    // Switched off again, the from-date returns to the fiscal year's start.
    f->cbVonDatum->setFocus();
    QTest::keyClick(f->cbVonDatum, Qt::Key_Space);
    EXPECT_FALSE(f->edAktBJVon->isEnabled());
    EXPECT_EQ(datumIn(f->edAktBJVon), QDate(2024, 1, 1));
}

TEST_F(AuswResult, TheMenuOpensOneWindowWhoseTemplateFormatCommandNeedsATemplate)
{
    reporting();
    TfmEAGldAuswResult* f = TfmEAGldAuswResult::Aktuell();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->nbExcelExport->isEnabled()) << "nothing to export before a result";
    // Before anything is evaluated no column has a template format to edit.
    ui.services.ExpectMessage(QStringLiteral("Bei dieser Spalte ist keine Formatvorlage hinterlegt!"), mrOk);
    kopfMenue(f, 0, 2);
    EXPECT_EQ(ui.services.Pending(), 0);

    // The page headings name the export file, without the characters a file name cannot hold.
    f->frmEAGldAuswResultTree->lbCaption1->setText(QStringLiteral("GuV 3/2024"));
    f->frmEAGldAuswResultTree->lbCaption3->setText(QStringLiteral("a:b*c\"d<e>f|g"));
    const QString nummer = QStringLiteral("%1").arg(FibuInfo->Mandant() ? int(FibuInfo->Mandant()->fCode) : 0, 4, 10, QLatin1Char('0'));
    EXPECT_EQ(f->ExportDateiName(), QStringLiteral("RP%1 GuV 3-2024 a-b-c-d-e-f-g.xlsx").arg(nummer));
    // A second menu call brings the same window to the front.
    reporting();
    EXPECT_EQ(TfmEAGldAuswResult::Aktuell(), f);
}

// The format editor as the header menu opens it: one option added by keys at the level shown,
// then OK.
void optionHinzufuegen(TFormBase* form, TEAFormatOptionType typ, bool mitCode, bool nurDieseZeile = false)
{
    auto* d = static_cast<TfmEAFormatierungD*>(form);
    d->show();
    QApplication::setActiveWindow(d);
    QApplication::processEvents();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Formatierung - Ändern"));
    EXPECT_EQ(d->edCode->isVisible(), mitCode);
    if (nurDieseZeile) {
        // The line's own entry stands last in the level list.
        d->vtLevel->setFocus();
        QTest::keyClick(d->vtLevel, Qt::Key_End);
        QApplication::processEvents();
        ASSERT_NE(d->vtLevel->currentItem(), nullptr);
        EXPECT_EQ(d->vtLevel->currentItem()->text(0), QStringLiteral("Aktuell"));
    }
    QToolButton* knopf = nullptr;
    for (QToolButton* b : d->AddButtons)
        if (b->property("tag").toInt() == int(typ))
            knopf = b;
    ASSERT_NE(knopf, nullptr);
    knopf->setFocus();
    QTest::keyClick(knopf, Qt::Key_Space);
    QApplication::processEvents();
    TfrmEAFormatOptionBoolean* ja = nullptr;
    for (const auto& fr : d->GUIMgr->Frames())
        if (fr && fr->formatOptionType() == typ)
            ja = qobject_cast<TfrmEAFormatOptionBoolean*>(fr);
    ASSERT_NE(ja, nullptr);
    ja->rbYES->setFocus();
    QTest::keyClick(ja->rbYES, Qt::Key_Space);
    QTest::keyClick(ja->rbYES, Qt::Key_F12);
}

TEST_F(AuswResult, TheColumnHeaderEditsTheColumnsTemplateAndItsOwnFormatAndTheTreeFollows)
{
    reporting();
    TfmEAGldAuswResult* f = TfmEAGldAuswResult::Aktuell();
    ASSERT_NE(f, nullptr);
    f->resize(1800, 1000);
    const int32_t id = auswertung(1, "GuV monatlich", true);
    const int32_t vorlage = formatSatz(eafSpalte, 87, {{1, eaftBackground_Color, QStringLiteral("65535")}});
    qktest::MandantTestDb::Insert<TEAGldAuswSpalte>([&](TEAGldAuswSpalte& r) {
        r.fEAGldAuswertung_ID = id;
        r.fPosIndex = 5;
        r.SMatchcode(QStringLiteral("GELB"));
        r.SBezeichnung(QStringLiteral("GELB"));
        r.fZeitModus_Von_ID = qklayout::SEnum(int32_t(easRelBisMonat), EIDTEAGliederungSpalteZeit);
        r.fSpezialspalte_ID = qklayout::SEnum(int32_t(essWerte), EIDTEAGliederungSpezialSpalte);
        r.fEAFormatierung_ID = vorlage;
        r.fFuerBildschirm = r.fFuerDruck = r.fFuerExport = true;
    });
    bisMaerzAusgewertet(f);
    QTreeWidget* t = f->frmEAGldAuswResultTree->vtResult;
    const int gelb = t->columnCount() - 1, monat = 1;
    ASSERT_GT(gelb, monat);
    const auto blatt = [&] {
        for (QTreeWidgetItem* i : alle(t))
            if (row(i) && !dummy(i) && i->childCount() == 0 && row(i)->Text_Unf.isEmpty())
                return i;
        return static_cast<QTreeWidgetItem*>(nullptr);
    };
    ASSERT_NE(blatt(), nullptr);
    EXPECT_FALSE(blatt()->font(gelb).italic());
    EXPECT_FALSE(f->frmEAGldAuswResultTree->GoingDown());

    // The column's template: italic at its level, shown at once and stored with the template.
    ui.services.ExpectModal(QStringLiteral("fmEAFormatierungD"), [](TFormBase* form) { optionHinzufuegen(form, eaftFont_Italic, true); });
    kopfMenue(f, gelb, 2);
    EXPECT_EQ(ui.services.Pending(), 0);
    ASSERT_NE(blatt(), nullptr);
    EXPECT_TRUE(blatt()->font(gelb).italic());
    EXPECT_FALSE(blatt()->font(monat).italic()) << "the other columns keep theirs";
    {
        TEAFormatMgr gespeichert(efgiSpalte, QStringLiteral("Test"));
        gespeichert.LoadFromDB(vorlage);
        TEAFormatOptionList* l = gespeichert.Level().GetItemsByLevel(1);
        bool kursiv = false;
        for (int i = 0; i < l->Count(); ++i)
            kursiv = kursiv || (l->Items(i)->formatOptionType() == eaftFont_Italic && l->Items(i)->WertAsString() == QStringLiteral("J"));
        EXPECT_TRUE(kursiv) << "stored with the template";
    }

    // The column's own format, without code: bold on top, the template left as it is.
    ui.services.ExpectModal(QStringLiteral("fmEAFormatierungD"), [](TFormBase* form) { optionHinzufuegen(form, eaftFont_Bold, false); });
    kopfMenue(f, gelb, 3);
    EXPECT_EQ(ui.services.Pending(), 0);
    ASSERT_NE(blatt(), nullptr);
    EXPECT_TRUE(blatt()->font(gelb).bold());
    EXPECT_TRUE(blatt()->font(gelb).italic());
    EXPECT_FALSE(blatt()->font(monat).bold());

    // A column without a template format says so and changes nothing.
    ui.services.ExpectMessage(QStringLiteral("Bei dieser Spalte ist keine Formatvorlage hinterlegt!"), mrOk);
    kopfMenue(f, monat, 2);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_FALSE(blatt()->font(monat).bold());

    // Closing stops the tree's drawing before the window goes.
    QPointer<TfrmEAGldAuswResultTree> baum = f->frmEAGldAuswResultTree;
    f->nbOk->setFocus();
    QTest::keyClick(f->nbOk, Qt::Key_Space);
    if (baum) {
        EXPECT_TRUE(baum->GoingDown());
        // What still shows of the result going away reads "-".
        ASSERT_GT(baum->vtResult->topLevelItemCount(), 0);
        EXPECT_EQ(baum->vtResult->topLevelItem(0)->text(0), QStringLiteral("-"));
        EXPECT_EQ(baum->vtResult->topLevelItem(0)->text(1), QStringLiteral("-"));
    }
    EXPECT_EQ(ui.services.Failures(), QStringList());
}

TEST_F(AuswResult, TheLineMenuEditsTheEvaluationsOwnFormatOfALineWhichIsStoredWithTheEvaluation)
{
    reporting();
    TfmEAGldAuswResult* f = TfmEAGldAuswResult::Aktuell();
    ASSERT_NE(f, nullptr);
    f->resize(1800, 1000);
    const int32_t id = auswertung(1, "GuV monatlich", true);
    bisMaerzAusgewertet(f);
    QTreeWidget* t = f->frmEAGldAuswResultTree->vtResult;
    // The first line with a value of its own and the line after it.
    const auto blaetter = [&] {
        std::vector<QTreeWidgetItem*> r;
        for (QTreeWidgetItem* i : alle(t))
            if (row(i) && row(i)->gld() && !dummy(i) && i->childCount() == 0 && row(i)->Text_Unf.isEmpty())
                r.push_back(i);
        return r;
    };
    ASSERT_GE(blaetter().size(), 2u);
    const QString name = blaetter()[0]->text(0), anderer = blaetter()[1]->text(0);
    const auto zeileNamens = [&](const QString& n) -> QTreeWidgetItem* {
        for (QTreeWidgetItem* i : blaetter())
            if (i->text(0) == n)
                return i;
        return nullptr;
    };
    EXPECT_FALSE(zeileNamens(name)->font(0).bold());

    // The line has no stored format: its template command says so.
    ui.services.ExpectMessage(QStringLiteral("Bei dieser Auswertung ist keine Formatvorlage hinterlegt!"), mrOk);
    zeilenMenue(f, zeileNamens(name), 1);
    EXPECT_EQ(ui.services.Pending(), 0);

    // The evaluation's own format, bound to this line: bold, without a code.
    ui.services.ExpectModal(QStringLiteral("fmEAFormatierungD"), [](TFormBase* form) { optionHinzufuegen(form, eaftFont_Bold, false, true); });
    zeilenMenue(f, zeileNamens(name), 2);
    EXPECT_EQ(ui.services.Pending(), 0);
    ASSERT_NE(zeileNamens(name), nullptr);
    EXPECT_TRUE(zeileNamens(name)->font(0).bold());
    ASSERT_NE(zeileNamens(anderer), nullptr);
    EXPECT_FALSE(zeileNamens(anderer)->font(0).bold()) << "only the line it was made for";

    // Stored with the evaluation's row and read with it again.
    ASSERT_TRUE(f->nbFormatSpeichern->isEnabled());
    f->nbFormatSpeichern->setFocus();
    QTest::keyClick(f->nbFormatSpeichern, Qt::Key_Space);
    int32_t eigenes = 0;
    {
        TEAGldAuswZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next())
            if (int32_t(z.fEAGldAuswertung_ID) == id)
                eigenes = z.fEACstAuswFormat_ID;
    }
    EXPECT_NE(eigenes, 0);
    f->Auswerten(id);
    ASSERT_NE(zeileNamens(name), nullptr);
    EXPECT_TRUE(zeileNamens(name)->font(0).bold());
    EXPECT_FALSE(zeileNamens(anderer)->font(0).bold());
    EXPECT_EQ(ui.services.Failures(), QStringList());
}

TEST_F(AuswResult, TheHiddenPreviewWritesTheWorkbookToATemporaryFile)
{
    reporting();
    TfmEAGldAuswResult* f = TfmEAGldAuswResult::Aktuell();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->nbExcelOLE->isHidden());
    EXPECT_FALSE(f->nbExcelOLE->isEnabled()) << "nothing to show before a result";
    auswertung(1, "GuV monatlich", true);
    bisMaerzAusgewertet(f);
    ASSERT_TRUE(f->nbExcelOLE->isEnabled());
    const QString datei = f->nbExcelOLEClick();
    const auto weg = qScopeGuard([&] { QFile::remove(datei); });
    EXPECT_TRUE(QFileInfo(datei).fileName().startsWith(QStringLiteral("oxe"))) << datei.toStdString();
    EXPECT_EQ(QFileInfo(datei).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    ASSERT_TRUE(QFile::exists(datei));
    EXPECT_FALSE(QFile::exists(QFileInfo(datei).absoluteDir().filePath(QFileInfo(datei).completeBaseName() + QStringLiteral(".bak"))));
    // The same lines as on screen.
    QTreeWidgetItem* erste = nullptr;
    for (QTreeWidgetItem* i : alle(f->frmEAGldAuswResultTree->vtResult))
        if (!erste && row(i) && row(i)->gld() && i->childCount() == 0)
            erste = i;
    ASSERT_NE(erste, nullptr);
    const QString bezeichnung = row(erste)->gld()->BezeichnungEff();
    EXPECT_TRUE(XlsxTeil(datei, "xl/sharedStrings.xml").contains(bezeichnung.toHtmlEscaped())) << bezeichnung.toStdString();
}

// "Jahresabschluss" asks for a workbook and puts its cover sheet and its P&L sheet into a new
// document beside the exports, which the desktop opens; an earlier document is never replaced.
TEST_F(AuswResult, TheYearEndButtonPutsTheWorkbooksCoverAndPAndLSheetsIntoANewDocument)
{
    using namespace jahresabschluss;
    reporting();
    TfmEAGldAuswResult* f = TfmEAGldAuswResult::Aktuell();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->nbJahresabschluss->isVisible());
    EXPECT_TRUE(f->nbJahresabschluss->isEnabled()) << "the workbook is the user's: no result needed";
    TExportZiel ziel;
    const QString mappe = QDir(ziel.ordner.path()).filePath(QStringLiteral("Abschluss 2024.xlsx"));
    MappeSchreiben(mappe, {{"Deckblatt", {{1, 1, "Jahresabschluss 2024"}, {26, 3, "Seite 1"}, {27, 1, "darunter"}}},
                           {"GuV", {{1, 1, "Umsatzerlöse"}, {1, 5, TZahl {1234.5, "#,##0.00"}}, {50, 1, "Ende"}, {1, 6, "daneben"}}}});
    const auto klick = [&] {
        f->nbJahresabschluss->setFocus();
        QTest::keyClick(f->nbJahresabschluss, Qt::Key_Space);
        EXPECT_EQ(ui.services.Pending(), 0);
    };

    // Cancelled: nothing is written or opened.
    ui.services.ExpectFileDialog(QString(), false);
    klick();
    EXPECT_TRUE(ziel.desktop.calls.empty());

    const QString bwa = QDir(ziel.ordner.path()).filePath(QStringLiteral("BWA"));
    const QString erstes = QDir(bwa).filePath(QStringLiteral("Jahresabschluss Abschluss 2024.docx"));
    const QString zweites = QDir(bwa).filePath(QStringLiteral("Jahresabschluss Abschluss 2024 (2).docx"));
    for (const QString& dokument : {erstes, zweites}) {
        ui.services.ExpectFileDialog(mappe);
        klick();
        ASSERT_FALSE(ziel.desktop.calls.empty());
        EXPECT_EQ(ziel.desktop.calls.back(), (QStringList {QStringLiteral("xdg-open"), dokument}));
        const QStringList b = Bloecke(dokument);
        ASSERT_EQ(b.size(), 10) << b.join(u'\n').toStdString();
        EXPECT_EQ(b[0], QStringLiteral("[26x3 A1=Jahresabschluss 2024;C26=Seite 1]"));
        EXPECT_EQ(b[2], QStringLiteral("<Inhalt>"));
        EXPECT_EQ(b[4], QStringLiteral("[50x5 A1=Umsatzerlöse;E1=%1;A50=Ende]").arg(FormatFloat(QStringLiteral("#,##0.00"), Extended(1234.5))));
        EXPECT_EQ(b[6], QStringLiteral("[1x2 A1=<Aktiv>;B1=<Passiv>]"));
        EXPECT_EQ(b[8], QStringLiteral("<Anhang>"));
    }
    EXPECT_EQ(ui.services.Failures(), QStringList());
}

TEST_F(AuswResult, DruckenPrintsTheResultToPdfAgreeingWithTheTrialBalance)
{
    reporting();
    TfmEAGldAuswResult* f = TfmEAGldAuswResult::Aktuell();
    ASSERT_NE(f, nullptr);
    auswertung(1, "GuV monatlich", true);
    bisMaerzAusgewertet(f);
    ASSERT_TRUE(f->nbDruck->isEnabled());

    // The print dialog by keys: "Datei" with Alt+A, the file name typed, Enter.
    QTemporaryDir ordner;
    const QString pdf = QDir(ordner.path()).filePath(QStringLiteral("auswertung.pdf"));
    int dialoge = 0;
    ListenDruck::SetDruckDialogHook([&](TfmDruckenD& dlg) {
        ++dialoge;
        return qktest::DruckDialogInDatei(dlg, pdf);
    });
    const auto hookZurueck = qScopeGuard([] { ListenDruck::SetDruckDialogHook({}); });
    f->nbDruck->setFocus();
    QTest::keyClick(f->nbDruck, Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_EQ(dialoge, 1);
    ASSERT_TRUE(QFile::exists(pdf));

    const QStringList zeilen = qktest::PdfText(pdf).split(u'\n');
    const QString alles = zeilen.join(u'\n');
    EXPECT_TRUE(alles.contains(QStringLiteral("GuV monatlich"))) << "the evaluation's title\n" << alles.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("MONAT +KUM +VJ")).match(alles).hasMatch()) << "the column headings\n" << alles.toStdString();

    // Every line with figures shows the month, the quarter and last year's quarter of its
    // accounts as the trial balance gives them.
    const auto monat = saldenliste(QDate(2024, 3, 1), QDate(2024, 3, 31));
    const auto kum = saldenliste(QDate(2024, 1, 1), QDate(2024, 3, 31));
    const auto vj = saldenliste(QDate(2023, 1, 1), QDate(2023, 3, 31));
    QTreeWidget* t = f->frmEAGldAuswResultTree->vtResult;
    int geprueft = 0;
    for (QTreeWidgetItem* i : alle(t)) {
        TEAGldAuswResultRow* r = row(i);
        if (!r || !r->gld() || !(dummy(i) || i->childCount() == 0))
            continue;
        const QString erwartet = guvText(monat, *r->gld()) + QStringLiteral(" +") + guvText(kum, *r->gld()) + QStringLiteral(" +")
                                 + guvText(vj, *r->gld());
        if (erwartet == QStringLiteral("0,00 +0,00 +0,00"))
            continue;
        SCOPED_TRACE(r->Bezeichnung.toStdString());
        const QRegularExpression muster(QRegularExpression::escape(r->Bezeichnung) + QStringLiteral(" .*") + erwartet + u'$');
        bool gefunden = false;
        for (const QString& z : zeilen)
            gefunden = gefunden || muster.match(z.trimmed()).hasMatch();
        EXPECT_TRUE(gefunden) << erwartet.toStdString() << "\n" << alles.toStdString();
        ++geprueft;
    }
    EXPECT_GT(geprueft, 2);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("120,50 +220,50 +1\\.000,00")).match(alles).hasMatch()) << "the revenue line by hand";

    // Confirmed as the dialog opens, the print goes to the preview.
    QStringList vorschau;
    vorschauMitschreiben(vorschau);
    const auto vorschauZurueck = qScopeGuard([] { ListenDruck::SetVorschauHook({}); });
    QTest::keyClick(f->nbDruck, Qt::Key_Space);
    for (const char* text : {"MONAT", "120,50", "220,50", "1.000,00"})
        EXPECT_TRUE(vorschau.contains(QString::fromUtf8(text))) << text << "\n" << vorschau.join(u'|').toStdString();

    // Cancelled in the dialog, nothing is printed.
    QFile::remove(pdf);
    ListenDruck::SetDruckDialogHook([](TfmDruckenD&) { return false; });
    QTest::keyClick(f->nbDruck, Qt::Key_Space);
    EXPECT_FALSE(QFile::exists(pdf));
}

// The printed pages of the result: "Drucken" by key, the dialog confirmed for the preview, the
// pages as the engine made them.
static std::vector<TReportPage> gedruckteBlaetter(TfmEAGldAuswResult* f)
{
    std::vector<TReportPage> seiten;
    ListenDruck::SetDruckDialogHook([](TfmDruckenD& dlg) { return dlg.rbBildschirm->isChecked(); });
    ListenDruck::SetVorschauHook([&seiten](TReportEngine& e, const QString&, QWidget*) {
        TMemoryDevice mem;
        if (!e.Print(mem).ok)
            return false;
        seiten = mem.pages;
        return true;
    });
    const auto zurueck = qScopeGuard([] {
        ListenDruck::SetVorschauHook({});
        ListenDruck::SetDruckDialogHook({});
    });
    f->nbDruck->setFocus();
    QTest::keyClick(f->nbDruck, Qt::Key_Space);
    QApplication::processEvents();
    return seiten;
}

// The same as the texts of each page in order.
static std::vector<QStringList> gedruckteSeiten(TfmEAGldAuswResult* f)
{
    std::vector<QStringList> seiten;
    for (const TReportPage& seite : gedruckteBlaetter(f)) {
        seiten.emplace_back();
        for (const auto& c : seite.commands)
            if (!c.text.isEmpty())
                seiten.back() << PlainText(c);
    }
    return seiten;
}

// The first text command of a page that starts with the text (nullptr if none).
static const TDrawCommand* textBefehl(const TReportPage& seite, const QString& text)
{
    for (const TDrawCommand& c : seite.commands)
        if (c.kind == TDrawKind::Text && c.text.startsWith(text))
            return &c;
    return nullptr;
}

// A client's copy of the standard form of list 108 with texts replaced; answers its id.
static int32_t formularKopie(int32_t code, const std::vector<std::pair<QString, QString>>& ersetzt)
{
    QString text = WriteObjectText(*ReadFormBody(ReadFormFile(FindStandardForm(108)->file).body));
    for (const auto& [alt, neu] : ersetzt) {
        EXPECT_TRUE(text.contains(alt)) << text.toStdString();
        text.replace(alt, neu);
    }
    const std::unique_ptr<TRComponent> geparst = ParseObjectText(text);
    auto* m = dynamic_cast<TPipelineMgr*>(geparst.get());
    EXPECT_NE(m, nullptr);
    TFormularKategorie kategorie;
    EXPECT_TRUE(ListenKategorie(108, kategorie));
    TFormular form;
    form.Init();
    form.fListen_ID = 108;
    form.fCode = code;
    form.SHerkunft_Nr(fhSpezifisch);
    form.SKategorie_Nr(kategorie);
    form.SVariante(QStringLiteral("Kopie %1").arg(code));
    form.GetPB()->Insert();
    EXPECT_EQ(form.GetPB()->status(), 0);
    ListenDruck::SpeichereFormularBody(form, m ? WriteFormBody(*m) : QByteArray());
    return int32_t(form.fID);
}

TfmEAGldAuswResult* AuswResult::sonstigeAufEigenerSeite(int32_t& id)
{
    const int32_t umbruch = formatSatz(eafReihe, 91,
                                       {{0, eaftSeitenumbruch, QStringLiteral("J")}, {1, eaftSeitenumbruch, QStringLiteral("J")},
                                        {2, eaftSeitenumbruch, QStringLiteral("J")}, {3, eaftSeitenumbruch, QStringLiteral("J")}});
    reporting();
    TfmEAGldAuswResult* f = TfmEAGldAuswResult::Aktuell();
    if (!f)
        return nullptr;
    sonstigeAufwendungenAendern([&](TEAGliederungEx& aufwand) { aufwand.Rec().fEAFormatierung_ID = umbruch; });
    id = auswertung(1, "GuV monatlich", true);
    return f;
}

void AuswResult::mitDruckFormular(int32_t auswertungID, int32_t formID)
{
    gebucht([&] {
        TEAGldAuswertung a;
        a.SetKeyID(auswertungID);
        a.GetPB()->Curr();
        a.fDruck_Formular_ID = formID;
        a.GetPB()->Update();
    });
}

// A line whose format asks for a new page starts one; a full page goes on on the next; every
// page starts with the column headings and shows the page headings of its lines.
TEST_F(AuswResult, EveryPrintedPageStartsWithTheColumnHeadingsAndALineAskingForANewPageStartsOne)
{
    int32_t id = 0;
    TfmEAGldAuswResult* f = sonstigeAufEigenerSeite(id);
    ASSERT_NE(f, nullptr);
    gebucht([&] {
        TEAGldAuswertung a;
        a.SetKeyID(id);
        a.GetPB()->Curr();
        a.SUeberschrift1(QStringLiteral("='Monatsbericht'"));
        a.GetPB()->Update();
    });
    bisMaerzAusgewertet(f);
    ASSERT_TRUE(f->nbDruck->isEnabled());
    const QString kopf = QStringLiteral("Monatsbericht");
    ASSERT_EQ(f->frmEAGldAuswResultTree->lbCaption1->text(), kopf);

    const auto pruefen = [&](const std::vector<QStringList>& seiten) {
        for (size_t s = 0; s < seiten.size(); ++s) {
            SCOPED_TRACE(s + 1);
            const QStringList& t = seiten[s];
            EXPECT_TRUE(t.contains(kopf)) << "the page heading\n" << t.join(u'|').toStdString();
            // The headings come before the first line with figures.
            const qsizetype monat = t.indexOf(QStringLiteral("MONAT"));
            qsizetype zahl = -1;
            for (qsizetype k = 0; k < t.size() && zahl < 0; ++k)
                if (QRegularExpression(QStringLiteral("^-?[\\d.]+,\\d\\d$")).match(t[k]).hasMatch())
                    zahl = k;
            EXPECT_GE(monat, 0) << t.join(u'|').toStdString();
            EXPECT_LT(monat, zahl) << t.join(u'|').toStdString();
        }
    };
    const auto seiteMit = [](const std::vector<QStringList>& seiten, const QString& text) {
        for (size_t s = 0; s < seiten.size(); ++s)
            for (const QString& z : seiten[s])
                if (z.contains(text))
                    return int(s);
        return -1;
    };
    const QString umsatz = QStringLiteral("Umsatzerlöse"), sonstige = QStringLiteral("Sonstige betriebliche Aufwendungen");
    const std::vector<QStringList> seiten = gedruckteSeiten(f);
    ASSERT_EQ(seiten.size(), 2u) << "the expenses on a page of their own";
    pruefen(seiten);
    EXPECT_EQ(seiteMit(seiten, umsatz), 0);
    EXPECT_EQ(seiteMit(seiten, sonstige), 1);

    int32_t code = 1;
    const auto formular = [&code](const QString& alt, const QString& neu) { return formularKopie(++code, {{alt, neu}}); };
    const auto mitFormular = [&](int32_t formID) {
        mitDruckFormular(id, formID);
        bisMaerzAusgewertet(f);
        return gedruckteSeiten(f);
    };

    // A full page: without its own page the expenses line no longer fits below the revenue line
    // once the page's top margin moves the lines down; the next page starts with the headings.
    sonstigeAufwendungenAendern([&](TEAGliederungEx& aufwand) { aufwand.Rec().fEAFormatierung_ID = 0; });
    bisMaerzAusgewertet(f);
    const std::vector<TReportPage> eine = gedruckteBlaetter(f);
    ASSERT_EQ(eine.size(), 1u);
    const TDrawCommand* titel = textBefehl(eine[0], QStringLiteral("1 GuV monatlich"));
    const TDrawCommand* datum = eine[0].commands.empty() ? nullptr : &eine[0].commands.back();
    const TDrawCommand* aufwand = textBefehl(eine[0], QStringLiteral("8. ") + sonstige);
    const TDrawCommand* summe = nullptr;
    for (const TDrawCommand& c : eine[0].commands)
        if (c.kind == TDrawKind::Text && c.text == QStringLiteral("Jahresüberschuss/Jahresfehlbetrag"))
            summe = &c;
    ASSERT_TRUE(titel && datum && aufwand && summe);
    ASSERT_LT(aufwand->top, summe->top);
    // The footer's date stands 2 mm below the page's last printable line.
    const int64_t unten = datum->top - 2000;
    const double rand = double(titel->top + unten - (aufwand->top + summe->top) / 2) / 1000.0;
    const QString papier = QStringLiteral("PrinterSetup.Orientation = poLandscape\n");
    const std::vector<QStringList> kurz =
        mitFormular(formular(papier, papier + QStringLiteral("    PrinterSetup.MarginTop = %1\n").arg(rand, 0, 'f', 3)));
    ASSERT_EQ(kurz.size(), 2u);
    pruefen(kurz);
    EXPECT_EQ(seiteMit(kurz, umsatz), 0);
    EXPECT_EQ(seiteMit(kurz, sonstige), 1);
    for (const QString& zeile : {umsatz, sonstige}) {
        int mal = 0;
        for (const QStringList& t : kurz)
            mal += int(t.filter(zeile).size());
        EXPECT_EQ(mal, 1) << zeile.toStdString() << " printed once";
    }

    // A client's form with text controls of its own for the cells gets the lines as they come:
    // one page, the headings once.
    const QString detail = QStringLiteral("PrintHeight = phDynamic\n");
    QString zellen = detail;
    for (int c = 0; c < 4; ++c)
        zellen += QStringLiteral("      object Col%1: TCppDBText\n        Left = %2\n        Width = 30.0\n        DataPipeline = EAGldAuswResult\n"
                                 "        DataField = 'Col%1'\n      end\n")
                      .arg(c)
                      .arg(c * 60);
    const std::vector<QStringList> alt = mitFormular(formular(detail, zellen));
    ASSERT_EQ(alt.size(), 1u);
    EXPECT_EQ(alt.front().count(QStringLiteral("MONAT")), 1) << alt.front().join(u'|').toStdString();
    EXPECT_EQ(alt.front().filter(sonstige).size(), 1);
}

// A form's own expressions read where the print broke its pages: "PageBreakOn" is the page on
// which the break before the line was decided (-1 without one), "HeaderAbSeite2" whether the
// line stands below the column headings repeated on a new page. Here the page headers show both.
TEST_F(AuswResult, AFormsOwnExpressionsReadWhereThePrintBrokeThePage)
{
    int32_t id = 0;
    TfmEAGldAuswResult* f = sonstigeAufEigenerSeite(id);
    ASSERT_NE(f, nullptr);
    const QString kopf = QStringLiteral("    object Kopf: TRHeaderBand\n      Height = 12.0\n");
    QString neu = kopf;
    for (const auto& [name, links] : {std::pair {"PageBreakOn", 150}, std::pair {"HeaderAbSeite2", 180}})
        neu += QStringLiteral("      object %1Feld: TCppDBText\n        Left = %2.0\n        Width = 20.0\n        Height = 3.5\n"
                              "        DataPipeline = EAGldAuswResult\n        DataField = '%1'\n      end\n")
                   .arg(QString::fromLatin1(name))
                   .arg(links);
    mitDruckFormular(id, formularKopie(2, {{kopf, neu}}));
    bisMaerzAusgewertet(f);
    const std::vector<TReportPage> seiten = gedruckteBlaetter(f);
    ASSERT_EQ(seiten.size(), 2u) << "the expenses on a page of their own";
    // The text the header shows at its place right of the title.
    const auto bei = [](const TReportPage& s, int mm) {
        const TDrawCommand* titel = textBefehl(s, QStringLiteral("1 GuV monatlich"));
        if (!titel)
            return QStringLiteral("(kein Titel)");
        for (const TDrawCommand& c : s.commands)
            if (c.kind == TDrawKind::Text && std::abs(c.left - (titel->left + mm * 1000)) < 500 && std::abs(c.top - titel->top) < 500)
                return c.text;
        return QString();
    };
    EXPECT_EQ(bei(seiten[0], 150), QStringLiteral("-1"));
    EXPECT_EQ(bei(seiten[0], 180), QStringLiteral("0"));
    EXPECT_EQ(bei(seiten[1], 150), QStringLiteral("1")) << "decided on page 1";
    EXPECT_EQ(bei(seiten[1], 180), QStringLiteral("1"));
    EXPECT_NE(textBefehl(seiten[1], QStringLiteral("8. Sonstige")), nullptr);

    // A client's form with cells of its own, parted into pages by its group "Seite": the repeated
    // first column heading was decided on page 1, the line of figures it moved reads -2.
    QString zellen = QStringLiteral("PrintHeight = phDynamic\n");
    for (int c = 0; c < 4; ++c)
        zellen += QStringLiteral("      object Col%1: TCppDBText\n        Left = %2\n        Width = 30.0\n        DataPipeline = EAGldAuswResult\n"
                                 "        DataField = 'Col%1'\n      end\n")
                      .arg(c)
                      .arg(c * 60);
    zellen += QStringLiteral("      object ZeilenUmbruch: TCppDBText\n        Left = 250.0\n        Width = 20.0\n        DataPipeline = EAGldAuswResult\n"
                             "        DataField = 'PageBreakOn'\n      end\n    end\n"
                             "    object SeitenGruppe: TRGroup\n      BreakName = 'Seite'\n      DataPipeline = EAGldAuswResult\n      NewPage = True\n");
    const int32_t eigenes = formularKopie(3, {{kopf, neu}, {QStringLiteral("PrintHeight = phDynamic\n    end\n"), zellen + QStringLiteral("    end\n")}});
    mitDruckFormular(id, eigenes);
    bisMaerzAusgewertet(f);
    const std::vector<TReportPage> teile = gedruckteBlaetter(f);
    ASSERT_EQ(teile.size(), 2u);
    EXPECT_EQ(bei(teile[0], 150), QStringLiteral("-1"));
    EXPECT_EQ(bei(teile[0], 180), QStringLiteral("0"));
    EXPECT_EQ(bei(teile[1], 150), QStringLiteral("1"));
    EXPECT_EQ(bei(teile[1], 180), QStringLiteral("1"));
    const TDrawCommand* sonstigeZeile = textBefehl(teile[1], QStringLiteral("8. Sonstige"));
    ASSERT_NE(sonstigeZeile, nullptr);
    QString amRand;
    for (const TDrawCommand& c : teile[1].commands)
        if (c.kind == TDrawKind::Text && std::abs(c.top - sonstigeZeile->top) < 500 && c.left > sonstigeZeile->left + 240000)
            amRand = c.text;
    EXPECT_EQ(amRand, QStringLiteral("-2"));
    EXPECT_EQ(ui.services.Failures(), QStringList());
}

// The designer gets the result's lines as "EAGldAuswResult", shown as "row", with their fields
// and no data; a client's form stored while the pipeline was named "row" prints the same pages
// as the program's own form and is designed under the new name.
TEST_F(AuswResult, AFormStoredWhileTheLinesWereNamedRowPrintsAsTheProgramsOwn)
{
    {
        const std::unique_ptr<TPipelineMgr> m(TPipelineFactory::CreatePipelineMgr(nullptr, EAGldAuswResultDruck::kListe, nullptr));
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->Name(), QStringLiteral("EAGldAuswResult"));
        EXPECT_EQ(m->CustomPrintOptionsClass(), QStringLiteral("TEAGldAuswResultDruckOptionen"));
        ASSERT_EQ(m->GetPipelineCount(), 2);
        TDataPipeline* p = m->GetPipeline(1);
        EXPECT_EQ(p->Name(), QStringLiteral("EAGldAuswResult"));
        EXPECT_EQ(p->UserName(), QStringLiteral("row"));
        EXPECT_TRUE(p->SkipWhenNoRecords());
        EXPECT_TRUE(p->FieldNames().contains(QStringLiteral("Col0")));
        p->First();
        EXPECT_TRUE(p->Eof());
    }
    int32_t id = 0;
    TfmEAGldAuswResult* f = sonstigeAufEigenerSeite(id);
    ASSERT_NE(f, nullptr);
    bisMaerzAusgewertet(f);
    const std::vector<QStringList> eigene = gedruckteSeiten(f);
    ASSERT_EQ(eigene.size(), 2u);

    const int32_t alt = formularKopie(4, {{QStringLiteral("object EAGldAuswResult: TObjectListPipeline\n    UserName = 'row'\n    SkipWhenNoRecords = True\n"),
                                           QStringLiteral("object row: TObjectListPipeline\n    UserName = 'row'\n")},
                                          {QStringLiteral("DataPipeline = EAGldAuswResult\n"), QStringLiteral("DataPipeline = row\n")}});
    mitDruckFormular(id, alt);
    bisMaerzAusgewertet(f);
    const std::vector<QStringList> gedruckt = gedruckteSeiten(f);
    ASSERT_EQ(gedruckt.size(), eigene.size());
    for (size_t i = 0; i < gedruckt.size(); ++i)
        // The print time of the footer is the run's own.
        EXPECT_EQ(gedruckt[i].mid(0, gedruckt[i].size() - 1), eigene[i].mid(0, eigene[i].size() - 1)) << "page " << i + 1;

    TFormular form;
    form.SetKeyID(alt);
    form.GetPB()->Get(5);
    ASSERT_EQ(form.GetPB()->status(), 0);
    const std::unique_ptr<TPipelineMgr> entwurf = ListenDruck::LadePipelineMgr(&form, EAGldAuswResultDruck::kListe, nullptr);
    ASSERT_NE(entwurf, nullptr);
    EXPECT_EQ(entwurf->PipelineByName(QStringLiteral("row")), nullptr);
    ASSERT_EQ(entwurf->GetPipeline(1), entwurf->PipelineByName(QStringLiteral("EAGldAuswResult")));
    EXPECT_EQ(entwurf->GetPipeline(1)->UserName(), QStringLiteral("row"));
    EXPECT_EQ(entwurf->Report()->DataPipeline(), entwurf->GetPipeline(1));
    EXPECT_FALSE(WriteObjectText(*entwurf).contains(QStringLiteral("DataPipeline = row")));
    EXPECT_EQ(ui.services.Failures(), QStringList());
}

// The print data of a run belong to the form's manager and are loaded under the wait window;
// the lines are laid out for the form's page just before each output, ahead of a before-print
// routine the form names itself, and the pages come out as the program's own form prints them.
TEST_F(AuswResult, ThePrintDataLoadUnderTheWaitWindowAndTheLinesAreLaidOutBeforeThePrint)
{
    int32_t id = 0;
    TfmEAGldAuswResult* f = sonstigeAufEigenerSeite(id);
    ASSERT_NE(f, nullptr);
    bisMaerzAusgewertet(f);
    auto* warten = new TStdWaitProtokoll;
    PlugInWaitForm(warten);
    const auto aufraeumen = qScopeGuard([&] {
        PlugOutWaitForm(warten);
        delete warten;
    });
    const std::vector<QStringList> eigene = gedruckteSeiten(f);
    ASSERT_EQ(eigene.size(), 2u);
    EXPECT_TRUE(warten->titel.contains(QStringLiteral("Daten werden geladen!"))) << warten->titel.join(u'|').toStdString();
    EXPECT_EQ(GetWaitCount(), 0) << "the wait window is closed again";

    struct TGesehen {
        int aufrufe = 0;
        bool druckDaten = false;
        QStringList felder;
        int zeilen = 0;
    } gesehen;
    ReportRoutines::RegisterPrintRoutine(QStringLiteral("ZeilenGesehen"), [&gesehen](TPipelineMgr& m) {
        ++gesehen.aufrufe;
        gesehen.druckDaten = dynamic_cast<TEAGldAuswResultDruckDaten*>(m.CustomObject()) != nullptr;
        TDataPipeline* p = m.PipelineByName(QStringLiteral("EAGldAuswResult"));
        if (!p)
            return;
        gesehen.felder = p->FieldNames();
        gesehen.zeilen = p->RecordCount();
    });
    const auto abmelden = qScopeGuard([] { ReportRoutines::Unregister(QStringLiteral("ZeilenGesehen")); });
    const int32_t eigenesEreignis = formularKopie(4, {{QStringLiteral(": TPipelineMgr\n"), QStringLiteral(": TPipelineMgr\n  OnBeforePrint = ZeilenGesehen\n")}});
    mitDruckFormular(id, eigenesEreignis);
    bisMaerzAusgewertet(f);
    warten->titel.clear();
    const std::vector<QStringList> gedruckt = gedruckteSeiten(f);
    EXPECT_TRUE(warten->titel.contains(QStringLiteral("Daten werden geladen!")));
    EXPECT_EQ(gesehen.aufrufe, 1);
    EXPECT_TRUE(gesehen.druckDaten) << "the manager holds the run's print data";
    // The form has no cells of its own: the run-time line component reads one line per result line.
    EXPECT_TRUE(gesehen.felder.contains(QStringLiteral("Zeile"))) << gesehen.felder.join(u',').toStdString();
    EXPECT_FALSE(gesehen.felder.contains(QStringLiteral("Col0")));
    EXPECT_GT(gesehen.zeilen, 0);
    ASSERT_EQ(gedruckt.size(), eigene.size());
    for (size_t i = 0; i < gedruckt.size(); ++i)
        // The print time of the footer is the run's own.
        EXPECT_EQ(gedruckt[i].mid(0, gedruckt[i].size() - 1), eigene[i].mid(0, eigene[i].size() - 1)) << "page " << i + 1;

    // Loaded for the run, the lines are the result's own, not yet laid out: the headings, then
    // one per result line.
    TEAGldAuswResultDruckOptionen o;
    TEAGldAuswLinearRowItmList liste;
    liste.HeaderCount = 1;
    liste.MaxColCount = 1;
    auto kopf = std::make_unique<TEAGldAuswLinearColItm>();
    kopf->Width_mm = Currency(60);
    kopf->Text = QStringLiteral("BEZ");
    liste.GetHeader(1).push_back(std::move(kopf));
    for (const char* text : {"Erlöse", "Aufwand"}) {
        auto z = std::make_unique<TEAGldAuswLinearRowItm>();
        auto c = std::make_unique<TEAGldAuswLinearColItm>();
        c->Width_mm = Currency(60);
        c->Text = QString::fromUtf8(text);
        z->Col.push_back(std::move(c));
        liste.Add(std::move(z));
    }
    o.OrigList = &liste;
    const std::unique_ptr<TPipelineMgr> m = ListenDruck::LadePipelineMgr(nullptr, EAGldAuswResultDruck::kListe, &o);
    ASSERT_NE(m, nullptr);
    TDataPipeline* p = m->PipelineByName(QStringLiteral("EAGldAuswResult"));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->FieldNames().contains(QStringLiteral("Col0")));
    EXPECT_EQ(p->RecordCount(), 3);
    ASSERT_TRUE(m->onBeforePrint);
    m->onBeforePrint(*m);
    EXPECT_TRUE(p->FieldNames().contains(QStringLiteral("Zeile")));
    EXPECT_EQ(p->RecordCount(), 3);
    EXPECT_EQ(ui.services.Failures(), QStringList());
}

// The printed line takes its cells' formats as the screen does: font, background, borders and
// alignment, a height that grows with its font and lines, the description column to the page's
// right edge.
TEST_F(AuswResult, PrintedCellsTakeTheirFormatsAndTheLineGrowsWithThem)
{
    // The other operating expenses: bold 14 pt on yellow, a red double line on top.
    const int32_t format = formatSatz(eafReihe, 93,
                                      {{0, eaftFont_Bold, QStringLiteral("J")},
                                       {0, eaftFont_Size, QStringLiteral("14")},
                                       {0, eaftBackground_Color, QStringLiteral("65535")},
                                       {0, eaftLineTop_Cnt, QStringLiteral("2")},
                                       {0, eaftLineTop_Width, QStringLiteral("1")},
                                       {0, eaftLineTop_Color, QStringLiteral("255")}});
    reporting();
    TfmEAGldAuswResult* f = TfmEAGldAuswResult::Aktuell();
    ASSERT_NE(f, nullptr);
    sonstigeAufwendungenAendern([&](TEAGliederungEx& aufwand) { aufwand.Rec().fEAFormatierung_ID = format; });
    auswertung(1, "GuV monatlich", true);
    bisMaerzAusgewertet(f);
    const std::vector<TReportPage> seiten = gedruckteBlaetter(f);
    ASSERT_EQ(seiten.size(), 1u);
    const TReportPage& s = seiten[0];
    const TDrawCommand* umsatz = textBefehl(s, QStringLiteral("1. Umsatz"));
    const TDrawCommand* aufwand = textBefehl(s, QStringLiteral("8. Sonstige"));
    const TDrawCommand* betrag = textBefehl(s, QStringLiteral("-30,25"));
    const TDrawCommand* vj = textBefehl(s, QStringLiteral("-40,00"));
    const TDrawCommand* umsatzBetrag = textBefehl(s, QStringLiteral("120,50"));
    ASSERT_TRUE(umsatz && aufwand && betrag && vj && umsatzBetrag);

    // The yellow background of each of the line's four cells, side by side from the left margin
    // to the right one (landscape A4, margins 15 and 10 mm): the description column takes what
    // the three columns of 30 mm leave.
    std::vector<const TDrawCommand*> gelb, rot;
    for (const TDrawCommand& c : s.commands) {
        if (c.kind == TDrawKind::Rect && c.brushColor == 0xFFFF00)
            gelb.push_back(&c);
        if (c.kind == TDrawKind::Line && c.penColor == 0xFF0000)
            rot.push_back(&c);
    }
    ASSERT_EQ(gelb.size(), 4u);
    EXPECT_EQ(gelb[0]->left, 15000);
    EXPECT_EQ(gelb[0]->width, 297000 - 15000 - 10000 - 3 * 30000);
    for (size_t i = 1; i < gelb.size(); ++i) {
        EXPECT_EQ(gelb[i]->left, gelb[i - 1]->left + gelb[i - 1]->width);
        EXPECT_EQ(gelb[i]->width, 30000);
        EXPECT_EQ(gelb[i]->top, gelb[0]->top);
        EXPECT_EQ(gelb[i]->height, gelb[0]->height);
    }
    const int64_t oben = gelb[0]->top, hoehe = gelb[0]->height;
    // The line starts where the revenue line ends; it is higher, for its font and its lines.
    EXPECT_EQ(oben, umsatz->top + umsatz->height);
    EXPECT_GT(hoehe, umsatz->height);

    // A double line of width 1 on top of every cell: 3 x 0.75 x 0.36 = 0.81 mm, the text below it.
    ASSERT_EQ(rot.size(), 4u);
    for (size_t i = 0; i < rot.size(); ++i) {
        EXPECT_TRUE(rot[i]->doubleLine);
        EXPECT_DOUBLE_EQ(rot[i]->penWidth, 0.75);
        EXPECT_EQ(rot[i]->left, gelb[i]->left);
        EXPECT_EQ(rot[i]->width, gelb[i]->width);
        EXPECT_GE(rot[i]->top, oben);
        EXPECT_LT(rot[i]->top, oben + 810);
    }
    EXPECT_EQ(aufwand->top, oben + 810) << "the row's text at the top, below its line";
    EXPECT_EQ(hoehe, aufwand->height + 810);

    // The line's font, the figures right-aligned at the bottom of the line (0.1 mm above it).
    for (const TDrawCommand* c : {aufwand, betrag, vj}) {
        EXPECT_TRUE(c->font.bold) << c->text.toStdString();
        EXPECT_EQ(c->font.size, 14) << c->text.toStdString();
    }
    EXPECT_EQ(betrag->align, TDrawAlign::Right);
    EXPECT_EQ(betrag->top + betrag->height + 100, oben + hoehe);
    EXPECT_EQ(betrag->left, gelb[1]->left + 300);
    EXPECT_EQ(betrag->width, 30000 - 600);
    // The revenue line keeps the default: regular, no background, no lines.
    EXPECT_FALSE(umsatzBetrag->font.bold);
    EXPECT_LT(umsatzBetrag->font.size, 14);
    EXPECT_EQ(umsatzBetrag->align, TDrawAlign::Right);
}

// A justified line prints its texts as justified paragraphs that wrap within their cells, the
// line as high as its wrapped text; the other lines keep their alignment.
TEST_F(AuswResult, AJustifiedLinePrintsItsTextsAsJustifiedParagraphs)
{
    const int32_t format = formatSatz(eafReihe, 94, {{0, eaftAusrichtung, QStringLiteral("B")}});
    reporting();
    TfmEAGldAuswResult* f = TfmEAGldAuswResult::Aktuell();
    ASSERT_NE(f, nullptr);
    QString lang = QStringLiteral("Sonstige betriebliche Aufwendungen");
    for (int i = 0; i < 6; ++i)
        lang += QStringLiteral(" wie Miete, Versicherungen, Beiträge, Reisekosten, Werbung und Porto");
    sonstigeAufwendungenAendern([&](TEAGliederungEx& aufwand) {
        aufwand.Rec().fEAFormatierung_ID = format;
        aufwand.Rec().SBezeichnung(lang);
    });
    auswertung(1, "GuV monatlich", true);
    bisMaerzAusgewertet(f);
    const std::vector<TReportPage> seiten = gedruckteBlaetter(f);
    ASSERT_EQ(seiten.size(), 1u);
    const TReportPage& s = seiten[0];
    for (const TDrawCommand& c : s.commands)
        EXPECT_FALSE(c.kind == TDrawKind::Text && c.text.contains(QStringLiteral("Sonstige betriebliche"))) << "a left-aligned text";
    const TDrawCommand* text = nullptr;
    const TDrawCommand* betrag = nullptr;
    for (const TDrawCommand& c : s.commands) {
        if (c.kind != TDrawKind::RichText)
            continue;
        if (PlainText(c).startsWith(QStringLiteral("Sonstige betriebliche Aufwendungen wie Miete")))
            text = &c;
        if (PlainText(c) == QStringLiteral("-30,25"))
            betrag = &c;
    }
    ASSERT_NE(text, nullptr);
    ASSERT_NE(betrag, nullptr);

    // The description wraps within its cell, every line but the last spread to the cell's width;
    // the line is as high as the wrapped text, which is not cut.
    const auto doc = RichTextDocument(text->text, text->font, text->width);
    const QTextBlock absatz = doc->begin();
    EXPECT_EQ(absatz.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
    ASSERT_NE(absatz.layout(), nullptr);
    EXPECT_GT(absatz.layout()->lineCount(), 1);
    EXPECT_GE(text->height, int64_t(doc->size().height() * kRichTextMicrons));
    const TDrawCommand* umsatz = textBefehl(s, QStringLiteral("1. Umsatz"));
    ASSERT_NE(umsatz, nullptr);
    EXPECT_GT(text->height, umsatz->height + umsatz->height / 2) << "the line grows with its wrapped text";
    EXPECT_EQ(betrag->top + betrag->height + 100, text->top + text->height) << "the figure at the bottom of the line";
    // The revenue line keeps its alignment.
    const TDrawCommand* umsatzBetrag = textBefehl(s, QStringLiteral("120,50"));
    ASSERT_NE(umsatzBetrag, nullptr);
    EXPECT_EQ(umsatzBetrag->align, TDrawAlign::Right);
}

// Borders of neighbouring lines print once: a line's top border gives way to the bottom border
// of the line above it on the same page, and stands when the line starts a page below the
// repeated column headings.
TEST_F(AuswResult, ALinesTopBorderGivesWayToTheLineAboveOnlyOnTheSamePage)
{
    const auto linie = [](TEAFormatOptionType anzahl) -> std::vector<TOpt> {
        return {{0, anzahl, QStringLiteral("1")}, {0, TEAFormatOptionType(anzahl + 2), QStringLiteral("1")},
                {0, TEAFormatOptionType(anzahl + 1), QStringLiteral("255")}};
    };
    const std::vector<TOpt> unten = linie(eaftLineBottom_Cnt), oben = linie(eaftLineTop_Cnt);
    const int32_t untenFormat = formatSatz(eafReihe, 94, {unten[0], unten[1], unten[2]});
    const int32_t obenFormat = formatSatz(eafReihe, 95, {oben[0], oben[1], oben[2]});
    const int32_t obenUmbruch = formatSatz(eafReihe, 96, {oben[0], oben[1], oben[2], {0, eaftSeitenumbruch, QStringLiteral("J")}});
    reporting();
    TfmEAGldAuswResult* f = TfmEAGldAuswResult::Aktuell();
    ASSERT_NE(f, nullptr);
    guvZeileAendern(QStringLiteral("Umsatzerlöse"), [&](TEAGliederungEx& z) { z.Rec().fEAFormatierung_ID = untenFormat; });
    auswertung(1, "GuV monatlich", true);
    // The red lines of a page and where the expenses line starts.
    const auto linien = [](const TReportPage& s) {
        std::vector<int64_t> r;
        for (const TDrawCommand& c : s.commands)
            if (c.kind == TDrawKind::Line && c.penColor == 0xFF0000)
                r.push_back(c.top);
        return r;
    };
    const auto mitFormat = [&](int32_t format) {
        sonstigeAufwendungenAendern([&](TEAGliederungEx& z) { z.Rec().fEAFormatierung_ID = format; });
        bisMaerzAusgewertet(f);
        return gedruckteBlaetter(f);
    };

    // On one page: only the revenue line's bottom border, one line per cell at the expenses'
    // top.
    const std::vector<TReportPage> eine = mitFormat(obenFormat);
    ASSERT_EQ(eine.size(), 1u);
    const TDrawCommand* aufwand = textBefehl(eine[0], QStringLiteral("8. Sonstige"));
    ASSERT_NE(aufwand, nullptr);
    const std::vector<int64_t> l1 = linien(eine[0]);
    ASSERT_EQ(l1.size(), 4u) << "four cells with one line each";
    for (const int64_t t : l1)
        EXPECT_LT(t, aufwand->top) << "above the expenses";
    EXPECT_EQ(aufwand->top, l1.front() + 135) << "no room for a second line: the text follows the revenue line's";

    // On a page of its own below the headings the expenses line has its top border again.
    const std::vector<TReportPage> zwei = mitFormat(obenUmbruch);
    ASSERT_EQ(zwei.size(), 2u);
    EXPECT_EQ(linien(zwei[0]).size(), 4u) << "the revenue line's bottom border";
    const std::vector<int64_t> l2 = linien(zwei[1]);
    const TDrawCommand* aufwand2 = textBefehl(zwei[1], QStringLiteral("8. Sonstige"));
    const TDrawCommand* kopf = textBefehl(zwei[1], QStringLiteral("1.-3.2023"));
    ASSERT_TRUE(aufwand2 && kopf);
    ASSERT_EQ(l2.size(), 4u) << "the expenses' own top border";
    for (const int64_t t : l2) {
        EXPECT_GT(t, kopf->top) << "below the headings";
        EXPECT_LT(t, aufwand2->top);
    }
    EXPECT_EQ(aufwand2->top, l2.front() - 135 + 270) << "the text below its own line";
}

// Flat lines of two cells (a description and a figure) for the print of list 108 as the program
// installs it: one column-heading line, then the lines given.
struct TDruckLinien {
    struct TLinie {
        const char* text;
        const char* wert;
        TIntMode mode = imDaten;
        bool neueSeite = false;
    };
    TEAGldAuswLinearRowItmList liste;
    explicit TDruckLinien(std::initializer_list<TLinie> linien)
    {
        const auto zellen = [](TEAGldAuswLinearColItmList& cols, const QString& text, const QString& wert) {
            auto bez = std::make_unique<TEAGldAuswLinearColItm>();
            bez->Art = TEAGldAuswLinearColItm::lcBezeichnung;
            bez->BezeichnungsSpalte = true;
            bez->Text = text;
            auto zahl = std::make_unique<TEAGldAuswLinearColItm>();
            zahl->Width_mm = Currency(30);
            zahl->Text = wert;
            cols.push_back(std::move(bez));
            cols.push_back(std::move(zahl));
        };
        liste.HeaderCount = 1;
        liste.MaxColCount = 2;
        liste.Bezeichnungsspalte = 0;
        zellen(liste.GetHeader(1), QStringLiteral("BEZ"), QStringLiteral("WERT"));
        for (const TLinie& l : linien) {
            auto z = std::make_unique<TEAGldAuswLinearRowItm>();
            z->Mode = l.mode;
            zellen(z->Col, QString::fromUtf8(l.text), QString::fromUtf8(l.wert));
            z->Col.front()->Seitenumbruch = l.neueSeite;
            liste.Add(std::move(z));
        }
    }
    // The texts of each printed page, on the standard form with the given top margin.
    std::vector<QStringList> drucken(double randOben = 10, std::vector<TReportPage>* blaetter = nullptr)
    {
        std::unique_ptr<TPipelineMgr> m = ReadFormBody(ReadFormFile(FindStandardForm(EAGldAuswResultDruck::kListe)->file).body);
        m->Report()->SetProp(QStringLiteral("PrinterSetup.MarginTop"), randOben);
        TEAGldAuswResultDruckOptionen o;
        o.OrigList = &liste;
        o.Bezeichnung = QStringLiteral("Test");
        EXPECT_TRUE(TPipelineFactory::ModifyPipelineMgr(m.get(), EAGldAuswResultDruck::kListe, &o));
        // As the print run does: the lines are laid out for the page before the output.
        EXPECT_TRUE(m->onBeforePrint);
        if (m->onBeforePrint)
            m->onBeforePrint(*m);
        TReportEngine engine(*m);
        TMemoryDevice mem;
        EXPECT_TRUE(engine.Print(mem).ok);
        const auto texte = [](const TReportPage& p) {
            QStringList t;
            for (const TDrawCommand& c : p.commands)
                if (c.kind == TDrawKind::Text && !c.text.isEmpty())
                    t << c.text;
            return t;
        };
        std::vector<QStringList> r;
        for (const TReportPage& p : mem.pages)
            r.push_back(texte(p));
        // The preview makes each page again from its saved state, last page first: the same
        // breaks, the same headings.
        EXPECT_TRUE(engine.Prepare(TPrintOptions {}));
        EXPECT_EQ(engine.PageCount(), int(r.size()));
        for (int n = engine.PageCount(); n >= 1; --n) {
            const TReportPage* p = engine.GetPage(n);
            EXPECT_NE(p, nullptr);
            if (p && size_t(n) <= r.size()) {
                QStringList t = texte(*p), erwartet = r[size_t(n - 1)];
                // Page numbers and the print time are the run's own.
                t.removeLast();
                erwartet.removeLast();
                EXPECT_EQ(t.mid(2), erwartet.mid(2)) << "page " << n;
            }
        }
        if (blaetter)
            *blaetter = mem.pages;
        return r;
    }
};

// The figures and texts a page shows between its column headings and its footer.
static QStringList zeilenDerSeite(const QStringList& seite)
{
    const qsizetype von = seite.indexOf(QStringLiteral("BEZ"));
    QStringList r = seite.mid(von + 2);
    r.removeLast(); // the footer's print date
    return r;
}

// A section heading goes to the next page with the line it heads when the two do not fit
// together; a line asking for a new page starts one only after figures on the page; a line with
// empty cells is as high as a line of text.
TEST_F(AuswResult, ThePrintKeepsASectionHeadingWithItsLineAndBreaksAPageOnlyAfterFigures)
{
    TDruckLinien d {{"Daten 1", "1,00"}, {"", ""}, {"Abschnitt", "", imUeberschrift}, {"Daten 2", "2,00"}, {"Daten 3", "3,00"}};
    std::vector<TReportPage> blaetter;
    const std::vector<QStringList> eine = d.drucken(10, &blaetter);
    ASSERT_EQ(eine.size(), 1u);
    EXPECT_EQ(zeilenDerSeite(eine[0]),
              QStringList({QStringLiteral("Daten 1"), QStringLiteral("1,00"), QStringLiteral("Abschnitt"), QStringLiteral("Daten 2"),
                           QStringLiteral("2,00"), QStringLiteral("Daten 3"), QStringLiteral("3,00")}));
    const TReportPage& b = blaetter[0];
    const TDrawCommand* daten1 = textBefehl(b, QStringLiteral("Daten 1"));
    const TDrawCommand* abschnitt = textBefehl(b, QStringLiteral("Abschnitt"));
    const TDrawCommand* daten2 = textBefehl(b, QStringLiteral("Daten 2"));
    const TDrawCommand* daten3 = textBefehl(b, QStringLiteral("Daten 3"));
    ASSERT_TRUE(daten1 && abschnitt && daten2 && daten3);
    const int64_t h = daten3->top - daten2->top;
    ASSERT_GT(h, 0);
    EXPECT_EQ(abschnitt->top - daten1->top, 2 * h) << "the empty line is as high as the others";
    EXPECT_EQ(daten2->top - abschnitt->top, h);

    // The page moved down until below "Daten 1" and the empty line there is room for one and a
    // half lines: the heading would fit, not with its line.
    const int64_t unten = b.commands.back().top - 2000;
    const double rand = 10 + double(unten - abschnitt->top - h * 3 / 2) / 1000.0;
    const std::vector<QStringList> seiten = d.drucken(rand);
    ASSERT_EQ(seiten.size(), 2u);
    EXPECT_EQ(zeilenDerSeite(seiten[0]), QStringList({QStringLiteral("Daten 1"), QStringLiteral("1,00")}));
    EXPECT_EQ(zeilenDerSeite(seiten[1]), QStringList({QStringLiteral("Abschnitt"), QStringLiteral("Daten 2"), QStringLiteral("2,00"),
                                                       QStringLiteral("Daten 3"), QStringLiteral("3,00")}));
    for (const QStringList& s : seiten)
        EXPECT_EQ(s.count(QStringLiteral("BEZ")), 1) << "the column headings on every page\n" << s.join(u'|').toStdString();

    // A text longer than its column wraps: the line grows, its figure stands at its bottom.
    QByteArray lang;
    for (int i = 0; i < 60; ++i)
        lang += "Langer Text ";
    TDruckLinien umbrochen {{"Daten 1", "1,00"}, {lang.constData(), "4,00"}, {"Daten 2", "2,00"}};
    umbrochen.drucken(10, &blaetter);
    ASSERT_EQ(blaetter.size(), 1u);
    const TDrawCommand* langText = textBefehl(blaetter[0], QStringLiteral("Langer Text"));
    const TDrawCommand* vier = textBefehl(blaetter[0], QStringLiteral("4,00"));
    const TDrawCommand* danach = textBefehl(blaetter[0], QStringLiteral("Daten 2"));
    ASSERT_TRUE(langText && vier && danach);
    EXPECT_TRUE(langText->wordWrap);
    EXPECT_GT(danach->top - langText->top, 2 * h) << "two lines of text or more";
    EXPECT_EQ(vier->top + vier->height + 100, danach->top);

    // New pages asked for by the first line and by the last one: only the last starts one.
    TDruckLinien umbruch {{"Daten 1", "1,00", imDaten, true}, {"Daten 2", "2,00"}, {"Daten 3", "3,00", imDaten, true}};
    const std::vector<QStringList> zwei = umbruch.drucken();
    ASSERT_EQ(zwei.size(), 2u);
    EXPECT_EQ(zeilenDerSeite(zwei[0]), QStringList({QStringLiteral("Daten 1"), QStringLiteral("1,00"), QStringLiteral("Daten 2"), QStringLiteral("2,00")}));
    EXPECT_EQ(zeilenDerSeite(zwei[1]), QStringList({QStringLiteral("Daten 3"), QStringLiteral("3,00")}));
}

TEST_F(AuswResult, AResultWiderThanThePageIsReportedAndPrintsTheColumnsThatFit)
{
    reporting();
    TfmEAGldAuswResult* f = TfmEAGldAuswResult::Aktuell();
    ASSERT_NE(f, nullptr);
    const int32_t id = auswertung(1, "GuV breit", true);
    // Twelve more month columns of 30 mm each: 16 cells; on the landscape page beside the
    // description column there is room for eight of them.
    for (int pos = 5; pos <= 16; ++pos)
        qktest::MandantTestDb::Insert<TEAGldAuswSpalte>([&](TEAGldAuswSpalte& r) {
            r.fEAGldAuswertung_ID = id;
            r.fPosIndex = pos;
            r.SMatchcode(QStringLiteral("M%1").arg(pos));
            r.SBezeichnung(QStringLiteral("M%1").arg(pos));
            r.SUeberschrift1(QStringLiteral("='M%1'").arg(pos));
            r.fZeitModus_Von_ID = qklayout::SEnum(int32_t(easRelBisMonat), EIDTEAGliederungSpalteZeit);
            r.fSpezialspalte_ID = qklayout::SEnum(int32_t(essWerte), EIDTEAGliederungSpezialSpalte);
            r.fFilterSpalte = true;
            r.fFuerBildschirm = r.fFuerDruck = r.fFuerExport = true;
        });
    bisMaerzAusgewertet(f);
    ASSERT_TRUE(f->nbDruck->isEnabled());

    QStringList vorschau;
    const auto zurueck = vorschauBisEnde(vorschau);
    ui.services.ExpectMessage(QStringLiteral("Die Auswertung hat 16 Spalten, auf der Seite haben nur 9 Platz. Die Spalten ab 10 fehlen im Ausdruck."), mrOk);
    f->nbDruck->setFocus();
    QTest::keyClick(f->nbDruck, Qt::Key_Space);
    QApplication::processEvents();
    for (const char* text : {"MONAT", "M9", "120,50"})
        EXPECT_TRUE(vorschau.contains(QString::fromUtf8(text))) << text << "\n" << vorschau.join(u'|').toStdString();
    EXPECT_FALSE(vorschau.contains(QStringLiteral("M10"))) << "beyond the page";
    EXPECT_EQ(ui.services.Pending(), 0);
}

TEST_F(AuswResult, TheDescriptionBoxAndTheDescriptionWidthAreKeptForTheUser)
{
    reporting();
    TfmEAGldAuswResult* f = TfmEAGldAuswResult::Aktuell();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->cbBezeichnungDrucken->isChecked()) << "checked at first";
    const int32_t id = auswertung(1, "GuV monatlich", true);
    bisMaerzAusgewertet(f);
    TEAGldAuswertung a;
    a.SetKeyID(id);
    a.GetPB()->Curr();
    ASSERT_EQ(a.GetPB()->status(), 0);
    EXPECT_EQ(f->cbBezeichnungDrucken->text(), QStringLiteral("Bez. der Auswertung drucken (%1)").arg(a.LCombCode()));

    // Switched off, the print has no title.
    QStringList vorschau;
    const auto zurueck = vorschauBisEnde(vorschau);
    f->cbBezeichnungDrucken->setFocus();
    QTest::keyClick(f->cbBezeichnungDrucken, Qt::Key_Space);
    ASSERT_FALSE(f->cbBezeichnungDrucken->isChecked());
    f->nbDruck->setFocus();
    QTest::keyClick(f->nbDruck, Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_TRUE(vorschau.contains(QStringLiteral("120,50"))) << vorschau.join(u'|').toStdString();
    EXPECT_FALSE(vorschau.join(u'|').contains(QStringLiteral("GuV monatlich"))) << vorschau.join(u'|').toStdString();

    // The box and a widened description come back in the next window; a width no screen shows
    // is not taken.
    QTreeWidget* t = f->frmEAGldAuswResultTree->vtResult;
    t->header()->resizeSection(0, 333);
    f->nbOk->setFocus();
    QTest::keyClick(f->nbOk, Qt::Key_Space);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(TfmEAGldAuswResult::Aktuell(), nullptr);
    reporting();
    f = TfmEAGldAuswResult::Aktuell();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->cbBezeichnungDrucken->isChecked());
    bisMaerzAusgewertet(f);
    EXPECT_EQ(f->frmEAGldAuswResultTree->vtResult->columnWidth(0), 333);
    f->frmEAGldAuswResultTree->vtResult->header()->resizeSection(0, 900);
    f->cbBezeichnungDrucken->setChecked(true);
    f->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    reporting();
    f = TfmEAGldAuswResult::Aktuell();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->cbBezeichnungDrucken->isChecked());
    EXPECT_EQ(f->frmEAGldAuswResultTree->BezSpaltenBreite(), 200) << "900 pixels are not taken back";
}

TEST_F(AuswResult, ALinesAdditionalTextStandsBeforeItsDescriptionOnScreen)
{
    const QString text = QStringLiteral("Gruppe:");
    const int32_t zusatz = formatSatz(eafReihe, 92,
                                      {{0, eaftZusatztext, text}, {1, eaftZusatztext, text}, {2, eaftZusatztext, text},
                                       {3, eaftZusatztext, text}, {4, eaftZusatztext, text}});
    reporting();
    TfmEAGldAuswResult* f = TfmEAGldAuswResult::Aktuell();
    ASSERT_NE(f, nullptr);
    sonstigeAufwendungenAendern([&](TEAGliederungEx& aufwand) { aufwand.Rec().fEAFormatierung_ID = zusatz; });
    auswertung(1, "GuV monatlich", true);
    bisMaerzAusgewertet(f);
    const QString sonstige = QStringLiteral("Sonstige betriebliche Aufwendungen");
    int mit = 0;
    for (QTreeWidgetItem* i : alle(f->frmEAGldAuswResultTree->vtResult)) {
        const TEAGldAuswResultRow* r = row(i);
        SCOPED_TRACE(i->text(0).toStdString());
        if (r && r->gld() && r->gld()->BezeichnungEff().contains(sonstige) && !dummy(i)) {
            EXPECT_TRUE(i->text(0).contains(text + u' ' + r->Bezeichnung)) << "the line's own format";
            ++mit;
        } else if (!dummy(i)) {
            EXPECT_FALSE(i->text(0).contains(text)) << "only that line";
        }
    }
    EXPECT_EQ(mit, 1);
    // The format level goes before both.
    f->cbFormatLevel->setFocus();
    QTest::keyClick(f->cbFormatLevel, Qt::Key_Space);
    for (QTreeWidgetItem* i : alle(f->frmEAGldAuswResultTree->vtResult))
        if (row(i) && row(i)->gld() && row(i)->gld()->BezeichnungEff().contains(sonstige) && !dummy(i)) {
            EXPECT_TRUE(i->text(0).startsWith(u'(')) << i->text(0).toStdString();
            EXPECT_TRUE(i->text(0).contains(text + u' ')) << i->text(0).toStdString();
        }
    EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
}

TEST_F(AuswResult, AnOpenRowOfTheEvaluationHeadsItsColumnsWithTheirFourthHeading)
{
    reporting();
    TfmEAGldAuswResult* f = TfmEAGldAuswResult::Aktuell();
    ASSERT_NE(f, nullptr);
    const int32_t id = auswertung(1, "GuV monatlich", true);
    // A fourth heading on the month's column shows the evaluation's row above the P&L.
    gebucht([&] {
        TEAGldAuswSpalte s;
        s.GetPB()->SetStatusFilter({4, 9});
        for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
            if (int32_t(s.fEAGldAuswertung_ID) == id && s.LMatchcode().trimmed() == QLatin1String("MONAT")) {
                s.SUeberschrift4(QStringLiteral("='Monat vier'"));
                s.GetPB()->Update();
            }
    });
    bisMaerzAusgewertet(f);
    QTreeWidget* t = f->frmEAGldAuswResultTree->vtResult;
    ASSERT_EQ(t->topLevelItemCount(), 1);
    QTreeWidgetItem* oben = t->topLevelItem(0);
    ASSERT_NE(row(oben), nullptr);
    ASSERT_EQ(row(oben)->RowType, ertKoreInfo);
    ASSERT_TRUE(oben->isExpanded());
    ASSERT_GE(t->columnCount(), 3);
    EXPECT_EQ(oben->text(1), QStringLiteral("Monat vier"));
    EXPECT_EQ(oben->text(2), QString()) << "a column without a fourth heading";
    // Closed, the row shows no figures of its own.
    t->collapseItem(oben);
    EXPECT_EQ(oben->text(1), QString());
    EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
}

TEST_F(AuswResult, FormatLevelsShowBeforeTheDescriptionsAndThePrintFilterLeavesUncheckedRowsOff)
{
    reporting();
    TfmEAGldAuswResult* f = TfmEAGldAuswResult::Aktuell();
    ASSERT_NE(f, nullptr);
    auswertung(1, "GuV monatlich", true);
    bisMaerzAusgewertet(f);
    QTreeWidget* t = f->frmEAGldAuswResultTree->vtResult;
    ASSERT_GT(t->topLevelItemCount(), 0);

    f->cbFormatLevel->setFocus();
    QTest::keyClick(f->cbFormatLevel, Qt::Key_Space);
    for (QTreeWidgetItem* i : alle(t))
        if (TEAGldAuswResultRow* r = row(i))
            EXPECT_TRUE(i->text(0).startsWith(QStringLiteral("(%1) ").arg(r->FormatLevel()))) << i->text(0).toStdString();
    QTest::keyClick(f->cbFormatLevel, Qt::Key_Space);
    EXPECT_FALSE(t->topLevelItem(0)->text(0).startsWith(u'('));

    // Without the print filter no row has a box; with it every row starts checked.
    EXPECT_FALSE(t->topLevelItem(0)->data(0, Qt::CheckStateRole).isValid());
    f->cbDruckfilter->setFocus();
    QTest::keyClick(f->cbDruckfilter, Qt::Key_Space);
    t = f->frmEAGldAuswResultTree->vtResult;
    // A line below the top group.
    QTreeWidgetItem* weg = nullptr;
    for (QTreeWidgetItem* i : alle(t))
        if (!weg && i->parent() && !dummy(i) && row(i) && !row(i)->Bezeichnung.trimmed().isEmpty())
            weg = i;
    ASSERT_NE(weg, nullptr);
    EXPECT_EQ(weg->checkState(0), Qt::Checked);
    // The user unchecks it with Space; the group above stays partly checked.
    t->setFocus();
    t->setCurrentItem(weg);
    QTest::keyClick(t, Qt::Key_Space);
    ASSERT_EQ(weg->checkState(0), Qt::Unchecked);
    EXPECT_EQ(weg->parent()->checkState(0), Qt::PartiallyChecked);
    QStringList ohne, mit;
    for (QTreeWidgetItem* i : alle(t)) {
        TEAGldAuswResultRow* r = row(i);
        if (!r || dummy(i) || r->Bezeichnung.trimmed().isEmpty())
            continue;
        (i->checkState(0) == Qt::Unchecked ? ohne : mit) << r->Bezeichnung.trimmed();
    }
    ASSERT_FALSE(ohne.isEmpty());
    ASSERT_FALSE(mit.isEmpty());

    QStringList vorschau;
    const auto zurueck = vorschauBisEnde(vorschau);
    f->nbDruck->setFocus();
    QTest::keyClick(f->nbDruck, Qt::Key_Space);
    QApplication::processEvents();
    const QString alles = vorschau.join(u'|');
    int gefiltert = 0;
    for (const QString& b : ohne)
        if (!mit.contains(b)) {
            EXPECT_FALSE(alles.contains(b)) << b.toStdString() << "\n" << alles.toStdString();
            ++gefiltert;
        }
    EXPECT_GT(gefiltert, 0) << "a description of its own";
    for (const QString& b : mit)
        EXPECT_TRUE(alles.contains(b)) << b.toStdString() << "\n" << alles.toStdString();
}

// The pixels of a cell as the tree paints it; the item is scrolled into view first.
QImage zellBild(QTreeWidget* t, QTreeWidgetItem* i, int spalte)
{
    t->scrollToItem(i);
    QApplication::processEvents();
    const QRect zeile = t->visualItemRect(i);
    return t->viewport()->grab(QRect(t->header()->sectionViewportPosition(spalte), zeile.y(), t->header()->sectionSize(spalte), zeile.height())).toImage();
}

// The pixel columns of a cell's middle line in that colour, left of or from its centre.
std::pair<int, int> farbPunkte(const QImage& bild, const QColor& farbe)
{
    int links = 0, rechts = 0;
    for (int x = 0; x < bild.width(); ++x)
        if (bild.pixelColor(x, bild.height() / 2) == farbe)
            ++(x < bild.width() / 2 ? links : rechts);
    return {links, rechts};
}

TEST_F(AuswResult, GraphicColumnsDrawBarsAndTrafficLightsAndCellsTakeTheirFormats)
{
    reporting();
    TfmEAGldAuswResult* f = TfmEAGldAuswResult::Aktuell();
    ASSERT_NE(f, nullptr);
    f->resize(1800, 1000);
    const int32_t id = auswertung(1, "GuV monatlich", true);
    // Value columns of the month after the four of the evaluation, each with its own format.
    const auto art = [](int32_t code, const char* a) { return formatSatz(eafSpalte, code, {{1, eaftAnzeigeart, QString::fromLatin1(a)}}); };
    // Blue lines: one on top and on the left, two at the bottom, one two pixels wide on the right.
    const int32_t linien = formatSatz(eafSpalte, 86,
                                      {{1, eaftLineTop_Cnt, QStringLiteral("1")}, {1, eaftLineTop_Width, QStringLiteral("1")},
                                       {1, eaftLineTop_Color, QStringLiteral("16711680")}, {1, eaftLineBottom_Cnt, QStringLiteral("2")},
                                       {1, eaftLineBottom_Width, QStringLiteral("1")}, {1, eaftLineBottom_Color, QStringLiteral("16711680")},
                                       {1, eaftLineLeft_Cnt, QStringLiteral("1")}, {1, eaftLineLeft_Width, QStringLiteral("1")},
                                       {1, eaftLineLeft_Color, QStringLiteral("16711680")}, {1, eaftLineRight_Cnt, QStringLiteral("1")},
                                       {1, eaftLineRight_Width, QStringLiteral("2")}, {1, eaftLineRight_Color, QStringLiteral("16711680")}});
    const struct {
        const char* mc;
        const char* formel;
        int32_t format;
    } zusatz[] = {{"BALKEN", "", art(80, "GM")},
                  {"NULLMITTE", "", art(81, "G0")},
                  {"AMPEL", "", art(82, "GA")},
                  {"GLEICH", "=0", art(83, "GM")},
                  {"PROZ", "=50", art(84, "GP")},
                  {"GELB", "", formatSatz(eafSpalte, 85, {{1, eaftBackground_Color, QStringLiteral("65535")}})},
                  {"LINIEN", "", linien},
                  {"LINIEN2", "", linien}};
    int pos = 5;
    for (const auto& z : zusatz)
        qktest::MandantTestDb::Insert<TEAGldAuswSpalte>([&](TEAGldAuswSpalte& r) {
            r.fEAGldAuswertung_ID = id;
            r.fPosIndex = pos++;
            r.SMatchcode(QString::fromLatin1(z.mc));
            r.SBezeichnung(QString::fromLatin1(z.mc));
            r.SFormel(QString::fromLatin1(z.formel));
            r.fZeitModus_Von_ID = qklayout::SEnum(int32_t(easRelBisMonat), EIDTEAGliederungSpalteZeit);
            r.fSpezialspalte_ID = qklayout::SEnum(int32_t(essWerte), EIDTEAGliederungSpezialSpalte);
            r.fEAFormatierung_ID = z.format;
            r.fFuerBildschirm = r.fFuerDruck = r.fFuerExport = true;
        });
    bisMaerzAusgewertet(f);
    TfrmEAGldAuswResultTree* baum = f->frmEAGldAuswResultTree;
    QTreeWidget* t = baum->vtResult;
    ASSERT_EQ(t->columnCount(), 12);
    const int balken = 4, mitte = 5, ampel = 6, gleich = 7, proz = 8, gelb = 9, linie = 10, linie2 = 11;
    const auto wert = [&](QTreeWidgetItem* i, int c) { return row(i)->Item(baum->SpalteVon(c))->Wert; };
    // Lines that show values: leaves, closed groups and the sum lines of open groups.
    std::vector<QTreeWidgetItem*> werte;
    for (QTreeWidgetItem* i : alle(t))
        if (row(i) && row(i)->Text_Unf.isEmpty() && (dummy(i) || !i->isExpanded() || i->childCount() == 0))
            werte.push_back(i);
    ASSERT_GT(werte.size(), 3u);

    const auto [min, max] = baum->Spannweite(balken);
    ASSERT_LT(min, max);
    const QColor gruen(0, 128, 0), rot(255, 0, 0), gelbLicht(255, 255, 0);
    QTreeWidgetItem *groesste = nullptr, *kleinste = nullptr;
    for (QTreeWidgetItem* i : werte) {
        SCOPED_TRACE(i->text(0).toStdString());
        EXPECT_EQ(wert(i, balken), wert(i, 1)) << "the bar column reads the month";
        for (int c : {balken, mitte, ampel, gleich, proz})
            EXPECT_EQ(i->text(c), QString()) << "a graphic shows no figures, column " << c;
        EXPECT_EQ(i->text(gelb), i->text(1));
        if (wert(i, balken) == max)
            groesste = i;
        if (wert(i, balken) == min)
            kleinste = i;
    }
    ASSERT_NE(groesste, nullptr);
    ASSERT_NE(kleinste, nullptr);
    // From the smallest value the bar grows with the value, the largest filling the frame.
    const int voll = farbPunkte(zellBild(t, groesste, balken), gruen).first + farbPunkte(zellBild(t, groesste, balken), gruen).second;
    EXPECT_GT(voll, t->header()->sectionSize(balken) - 20);
    for (QTreeWidgetItem* i : werte) {
        SCOPED_TRACE(i->text(0).toStdString());
        const auto [l, r] = farbPunkte(zellBild(t, i, balken), gruen);
        const double anteil = (wert(i, balken) - min).ToDouble() / (max - min).ToDouble();
        EXPECT_NEAR(l + r, anteil * voll, 2.0);
    }
    EXPECT_EQ(farbPunkte(zellBild(t, kleinste, balken), gruen), std::pair(0, 0));
    // An open group's heading line carries no graphic; closed, it shows its sum's bar, in the
    // range of the lines still shown (below).
    QTreeWidgetItem* gruppe = nullptr;
    for (QTreeWidgetItem* i : alle(t))
        if (!gruppe && !dummy(i) && i->isExpanded() && i->childCount() > 0 && wert(i, balken) > min)
            gruppe = i;
    ASSERT_NE(gruppe, nullptr);
    EXPECT_EQ(farbPunkte(zellBild(t, gruppe, balken), gruen), std::pair(0, 0));
    t->collapseItem(gruppe);
    const auto [zl, zr] = farbPunkte(zellBild(t, gruppe, balken), gruen);
    const auto [zmin, zmax] = baum->Spannweite(balken);
    ASSERT_LT(zmin, zmax);
    EXPECT_NEAR(zl + zr, (wert(gruppe, balken) - zmin).ToDouble() / (zmax - zmin).ToDouble() * voll, 2.0);
    t->expandItem(gruppe);

    // Around zero: gains to the right in green, losses to the left in red, scaled to the
    // larger magnitude on both sides.
    const double m = std::max(-std::min(min, Currency()).ToDouble(), std::max(max, Currency()).ToDouble());
    int rechtsVoll = 0;
    for (QTreeWidgetItem* i : werte)
        if (std::abs(wert(i, mitte).ToDouble()) == m)
            rechtsVoll = std::max(farbPunkte(zellBild(t, i, mitte), gruen).second, farbPunkte(zellBild(t, i, mitte), rot).first);
    ASSERT_GT(rechtsVoll, 20);
    int gewinne = 0, verluste = 0;
    for (QTreeWidgetItem* i : werte) {
        SCOPED_TRACE(i->text(0).toStdString());
        const QImage bild = zellBild(t, i, mitte);
        const double v = wert(i, mitte).ToDouble();
        const auto [gl, gr] = farbPunkte(bild, gruen);
        const auto [rl, rr] = farbPunkte(bild, rot);
        EXPECT_EQ(gl, 0);
        EXPECT_EQ(rr, 0);
        EXPECT_NEAR(v > 0 ? gr : rl, std::abs(v) / m * rechtsVoll, 2.0);
        EXPECT_EQ(v > 0 ? rl : gr, 0);
        (v > 0 ? gewinne : verluste) += v != 0;
    }
    EXPECT_GT(gewinne, 0);
    EXPECT_GT(verluste, 0);

    // The traffic light: red for a loss, yellow for zero, green for a gain; only one lit.
    for (QTreeWidgetItem* i : werte) {
        SCOPED_TRACE(i->text(0).toStdString());
        const QImage bild = zellBild(t, i, ampel);
        const auto an = [&](const QColor& c) { const auto [l, r] = farbPunkte(bild, c); return l + r > 0; };
        const Currency v = wert(i, ampel);
        EXPECT_EQ(an(rot), v < Currency());
        EXPECT_EQ(an(gelbLicht), v == Currency());
        EXPECT_EQ(an(gruen), v > Currency());
    }

    // A column of equal values (the root's nought among them) has no range: its bars stay empty.
    // A percentage bar runs from 0 to 100, so 50 fills half the frame.
    EXPECT_EQ(baum->Spannweite(gleich), std::pair(Currency(), Currency()));
    for (QTreeWidgetItem* i : werte) {
        SCOPED_TRACE(i->text(0).toStdString());
        EXPECT_EQ(wert(i, gleich), Currency());
        EXPECT_EQ(farbPunkte(zellBild(t, i, gleich), gruen), std::pair(0, 0));
        const auto [l, r] = farbPunkte(zellBild(t, i, proz), gruen);
        EXPECT_NEAR(l + r, voll / 2.0, 2.0);
    }

    // The background of a cell comes from its column's format, beside the default one.
    QTreeWidgetItem* letzte = werte.back();
    t->setCurrentItem(werte.front());
    EXPECT_EQ(letzte->background(gelb).color(), gelbLicht);
    EXPECT_EQ(zellBild(t, letzte, gelb).pixelColor(1, 1), gelbLicht);
    EXPECT_NE(zellBild(t, letzte, 1).pixelColor(1, 1), gelbLicht);

    // Lines: every line's bottom lines stand for the top lines of the line below, so only the
    // first line draws its top; the right lines of a cell stand for the left ones of its
    // neighbour, so the second lined column draws no left line.
    const QColor blau(0, 0, 255);
    bool erste = true;
    for (QTreeWidgetItem* i : alle(t)) {
        SCOPED_TRACE(i->text(0).toStdString());
        const QImage b = zellBild(t, i, linie), b2 = zellBild(t, i, linie2);
        const int x = b.width() / 2, y = b.height() / 2, h = b.height(), w = b.width();
        EXPECT_EQ(b.pixelColor(x, 0) == blau, erste);
        EXPECT_EQ(b.pixelColor(x, h - 1), blau);
        EXPECT_NE(b.pixelColor(x, h - 2), blau);
        EXPECT_EQ(b.pixelColor(x, h - 3), blau) << "two lines, one pixel apart";
        EXPECT_EQ(b.pixelColor(0, y), blau);
        EXPECT_NE(b.pixelColor(1, y), blau);
        EXPECT_EQ(b.pixelColor(w - 1, y), blau);
        EXPECT_EQ(b.pixelColor(w - 2, y), blau) << "two pixels wide";
        EXPECT_NE(b.pixelColor(w - 3, y), blau);
        EXPECT_NE(b2.pixelColor(0, y), blau);
        EXPECT_NE(zellBild(t, i, gelb).pixelColor(w - 1, y), blau) << "a column without lines";
        erste = false;
    }

    // A line is as high as its largest font needs, plus the room of its lines above and below
    // (count x width x 2 each); an open group's heading has neither.
    for (QTreeWidgetItem* i : alle(t)) {
        SCOPED_TRACE(i->text(0).toStdString());
        const bool offen = !dummy(i) && i->isExpanded() && i->childCount() > 0;
        const TEAFormatFuer ff = dummy(i) ? effSumme : offen ? effUeberschrift : effDaten;
        EXPECT_EQ(row(i)->GetMaxLineCnt(ff, true, true, false, false), offen ? Currency() : Currency::FromDouble(6.0));
        t->scrollToItem(i);
        EXPECT_EQ(t->visualItemRect(i).height(), int(std::lround(1.9 * row(i)->GetMaxFontSize(ff) - 17)) + 18 + (offen ? 0 : 6));
    }

    // The workbook carries the cells' formats: the yellow background as a solid fill, the lines
    // as borders (two lines double, two pixels medium), the neighbour's left line and the top
    // line under a line's bottom lines left out as on paper; the default white background gives
    // no fill.
    {
        TExportZiel ziel;
        const QString datei = ziel.exportieren(f);
        ASSERT_EQ(ziel.desktop.calls.size(), 1);
        // Sheet rows (from 1) of lines with a month figure (a number cell has no type).
        const QString seite = XlsxTeil(datei, "xl/worksheets/sheet1.xml");
        std::vector<int> zeilen;
        for (const auto& m : QRegularExpression(QStringLiteral("<c r=\"C(\\d+)\" s=\"\\d+\"><v>")).globalMatch(seite))
            zeilen.push_back(m.captured(1).toInt());
        ASSERT_GT(zeilen.size(), 3u);
        const XlsxRand blauEin {QStringLiteral("thin"), QStringLiteral("FF0000FF")};
        const XlsxRand blauDoppelt {QStringLiteral("double"), QStringLiteral("FF0000FF")};
        const XlsxRand blauBreit {QStringLiteral("medium"), QStringLiteral("FF0000FF")};
        for (size_t k = 0; k < zeilen.size(); ++k) {
            const QString z = QString::number(zeilen[k]);
            SCOPED_TRACE(z.toStdString());
            // Tree column c is sheet column c + 1 (the numbering comes first): K yellow, L and M lined.
            const XlsxZellFormat monat = XlsxFormat(datei, QStringLiteral("C") + z), gelbZ = XlsxFormat(datei, QStringLiteral("K") + z);
            const XlsxZellFormat l = XlsxFormat(datei, QStringLiteral("L") + z), m2 = XlsxFormat(datei, QStringLiteral("M") + z);
            ASSERT_TRUE(monat.gefunden && gelbZ.gefunden && l.gefunden && m2.gefunden);
            EXPECT_EQ(monat.fuellung, QString());
            EXPECT_TRUE(monat.rand.isEmpty());
            EXPECT_EQ(gelbZ.fuellung, QStringLiteral("FFFFFF00"));
            EXPECT_TRUE(gelbZ.rand.isEmpty());
            EXPECT_EQ(l.rand.value(QStringLiteral("bottom")), blauDoppelt);
            EXPECT_EQ(l.rand.value(QStringLiteral("left")), blauEin);
            EXPECT_EQ(l.rand.value(QStringLiteral("right")), blauBreit);
            // Heading lines above carry the column's lines as well.
            const bool darueberLinien = XlsxFormat(datei, QStringLiteral("L%1").arg(zeilen[k] - 1)).rand.contains(QStringLiteral("bottom"));
            EXPECT_EQ(l.rand.contains(QStringLiteral("top")), !darueberLinien);
            EXPECT_FALSE(m2.rand.contains(QStringLiteral("left"))) << "the neighbour's right line stands for it";
            EXPECT_EQ(m2.rand.value(QStringLiteral("right")), blauBreit);
        }
        // The first line under the headings has nothing above: it draws its top.
        int erste = 1;
        while (erste < zeilen.front() && XlsxFormat(datei, QStringLiteral("L%1").arg(erste)).rand.isEmpty())
            ++erste;
        EXPECT_EQ(XlsxFormat(datei, QStringLiteral("L%1").arg(erste)).rand.value(QStringLiteral("top")), blauEin) << erste;
        EXPECT_TRUE(seite.contains(QRegularExpression(QStringLiteral("<pageMargins [^>]*header=\"0\\.0*1\" footer=\"0\\.0*1\""))))
            << "no room for header and footer";
    }

    // Closed by Left, a group's lines below leave the bars' range: only the root's nought and
    // the group's own sum remain. Opened by Right, they come back as they were.
    QTreeWidgetItem* oben = t->topLevelItem(0);
    ASSERT_TRUE(oben->isExpanded());
    TEAGldAuswResultMgr* mgr = baum->Mgr();
    std::vector<std::pair<TEAGldAuswResultRow*, TEAAuswResultVisible>> vorher;
    const std::function<void(TEAGldAuswResultRow*)> sammeln = [&](TEAGldAuswResultRow* z) {
        for (int k = 0; k < z->SubRows().Count(); ++k) {
            vorher.emplace_back(z->SubRows().GetItem(k), mgr->AuswResultVisible(z->SubRows().GetItem(k)->gld()));
            sammeln(z->SubRows().GetItem(k));
        }
    };
    sammeln(row(oben));
    ASSERT_FALSE(vorher.empty());
    t->setFocus();
    t->setCurrentItem(oben);
    QTest::keyClick(t, Qt::Key_Left);
    ASSERT_FALSE(oben->isExpanded());
    for (const auto& [z, v] : vorher)
        EXPECT_EQ(mgr->AuswResultVisible(z->gld()), eavInfo) << z->Bezeichnung.toStdString();
    const Currency summe = wert(oben, balken);
    EXPECT_EQ(baum->Spannweite(balken), std::pair(std::min(summe, Currency()), std::max(summe, Currency())));
    QTest::keyClick(t, Qt::Key_Right);
    ASSERT_TRUE(oben->isExpanded());
    for (const auto& [z, v] : vorher)
        EXPECT_EQ(mgr->AuswResultVisible(z->gld()), v) << z->Bezeichnung.toStdString();
    EXPECT_EQ(baum->Spannweite(balken), std::pair(min, max));
}

// Closed inside out and opened again from the outside, every line gets its own state back: the
// lines of the inner group stay information only while it is still closed, and come back into
// the bars' range when it opens.
TEST_F(AuswResult, NestedGroupsClosedInsideOutGiveTheirLinesBackWhenOpenedAgain)
{
    reporting();
    TfmEAGldAuswResult* f = TfmEAGldAuswResult::Aktuell();
    ASSERT_NE(f, nullptr);
    // The other operating expenses split into a group of two parts, the accounts in the first.
    sonstigeAufwendungenAendern([](TEAGliederungEx& aufwand) {
        TEAGliederungEx* konten = aufwand.ExterneGliederung();
        ASSERT_NE(konten, nullptr) << "the P&L line stands for a line of the basis";
        const auto summe = [](TEAGliederungEx* oben, const char* bez) {
            auto* z = new TEAGliederungEx(oben);
            z->InitAsNewSumme(gtGuV);
            z->Rec().SBezeichnung(QString::fromUtf8(bez));
            return z;
        };
        TEAGliederungEx* gruppe = summe(&aufwand, "Verwaltung");
        summe(gruppe, "Büro")->SetExterneGliederung(konten);
        summe(gruppe, "Reisen");
        aufwand.SetExterneGliederung(nullptr);
    });
    auswertung(1, "GuV monatlich", true);
    bisMaerzAusgewertet(f);
    TfrmEAGldAuswResultTree* baum = f->frmEAGldAuswResultTree;
    QTreeWidget* t = baum->vtResult;
    TEAGldAuswResultMgr* mgr = baum->Mgr();
    const auto offeneGruppe = [&](QTreeWidgetItem* i) {
        return i && row(i) && row(i)->gld() && !dummy(i) && i->isExpanded() && i->childCount() > 1;
    };
    QTreeWidgetItem* innen = nullptr;
    for (QTreeWidgetItem* i : alle(t))
        if (!innen && offeneGruppe(i) && offeneGruppe(i->parent()))
            innen = i;
    ASSERT_NE(innen, nullptr) << "the P&L has groups inside groups";
    QTreeWidgetItem* aussen = innen->parent();
    std::vector<std::pair<TEAGldAuswResultRow*, TEAAuswResultVisible>> vorher, innenVorher;
    const std::function<void(TEAGldAuswResultRow*, decltype(vorher)&)> sammeln = [&](TEAGldAuswResultRow* z, auto& in) {
        for (int k = 0; k < z->SubRows().Count(); ++k) {
            in.emplace_back(z->SubRows().GetItem(k), mgr->AuswResultVisible(z->SubRows().GetItem(k)->gld()));
            sammeln(z->SubRows().GetItem(k), in);
        }
    };
    sammeln(row(aussen), vorher);
    sammeln(row(innen), innenVorher);
    ASSERT_FALSE(innenVorher.empty());
    const auto spannweite = baum->Spannweite(1);
    const auto pruefen = [&](const auto& zeilen, std::function<TEAAuswResultVisible(TEAAuswResultVisible)> soll) {
        for (const auto& [z, v] : zeilen)
            EXPECT_EQ(mgr->AuswResultVisible(z->gld()), soll(v)) << z->Bezeichnung.toStdString();
    };
    const auto info = [](TEAAuswResultVisible) { return eavInfo; };

    // Left closes the inner group, Left again goes up to the outer one, Left closes it.
    t->setFocus();
    t->setCurrentItem(innen);
    QTest::keyClick(t, Qt::Key_Left);
    ASSERT_FALSE(innen->isExpanded());
    QTest::keyClick(t, Qt::Key_Left);
    ASSERT_EQ(t->currentItem(), aussen);
    QTest::keyClick(t, Qt::Key_Left);
    ASSERT_FALSE(aussen->isExpanded());
    pruefen(vorher, info);

    // Right opens the outer group: its lines come back, the inner group's stay information only.
    QTest::keyClick(t, Qt::Key_Right);
    ASSERT_TRUE(aussen->isExpanded());
    ASSERT_FALSE(innen->isExpanded());
    EXPECT_EQ(mgr->AuswResultVisible(row(innen)->gld()), eavVisible);
    pruefen(innenVorher, info);
    for (const auto& [z, v] : vorher)
        if (z->Parent() == row(aussen) && z != row(innen))
            EXPECT_EQ(mgr->AuswResultVisible(z->gld()), v) << z->Bezeichnung.toStdString();

    // Right on the inner group: every line as before, the bars' range as well.
    t->setCurrentItem(innen);
    QTest::keyClick(t, Qt::Key_Right);
    ASSERT_TRUE(innen->isExpanded());
    pruefen(vorher, [](TEAAuswResultVisible v) { return v; });
    EXPECT_EQ(baum->Spannweite(1), spannweite);
}

TEST_F(AuswResult, OpeningLoadsTheBalancesUnderTheWaitWindow)
{
    auto* warten = new TStdWaitProtokoll;
    PlugInWaitForm(warten);
    const auto aufraeumen = qScopeGuard([&] {
        PlugOutWaitForm(warten);
        delete warten;
    });
    reporting();
    ASSERT_NE(TfmEAGldAuswResult::Aktuell(), nullptr);
    EXPECT_TRUE(warten->titel.join(u'|').contains(QStringLiteral("Formelsammlung wird geladen..."))) << warten->titel.join(u'|').toStdString();
    EXPECT_EQ(GetWaitCount(), 0) << "the wait window is closed again";
}

// While an evaluation loads and computes, the tree's own panel shows what the engine is at, as
// painted: loading, each column of the computation, then the rebuild of the tree. After it, the
// panel is gone and the engine reports to nobody.
TEST_F(AuswResult, TheWaitPanelShowsTheLoadTheColumnsAndTheRebuildAsTheyArePainted)
{
    reporting();
    TfmEAGldAuswResult* f = TfmEAGldAuswResult::Aktuell();
    ASSERT_NE(f, nullptr);
    auswertung(1, "GuV monatlich", true);
    TfrmEAGldAuswResultTree* baum = f->frmEAGldAuswResultTree;
    ASSERT_FALSE(baum->pnWait->isVisible());
    struct TMaler : QObject {
        TfrmEAGldAuswResultTree* baum;
        QStringList gemalt;
        explicit TMaler(TfrmEAGldAuswResultTree* b) : baum(b) { }
        bool eventFilter(QObject* o, QEvent* e) override
        {
            // A text painted again in a row counts once.
            const QString t = baum->lbWait1->text() + u'|' + baum->lbWait2->text();
            if (e->type() == QEvent::Paint && o == baum->lbWait2 && (gemalt.isEmpty() || gemalt.back() != t))
                gemalt << t;
            return false;
        }
    } maler(baum);
    baum->lbWait2->installEventFilter(&maler);
    bisMaerzAusgewertet(f);
    baum->lbWait2->removeEventFilter(&maler);
    ASSERT_GT(baum->vtResult->topLevelItemCount(), 0);
    const QString b = QStringLiteral("Berechne Daten...|");
    QStringList soll {b + QStringLiteral("1/2 Auswertung wird geladen..."), b + QStringLiteral("1/2")};
    // Each of the four columns of the one compilation in turn.
    for (int i = 1; i <= 4; ++i)
        soll << b + QStringLiteral("1/2 Spalte: 0/1 %1/4").arg(i);
    soll << b + QStringLiteral("1/2") << b + QStringLiteral("2/2");
    EXPECT_EQ(maler.gemalt.join(u'\n').toStdString(), soll.join(u'\n').toStdString());
    EXPECT_FALSE(baum->pnWait->isVisible());
    EXPECT_FALSE(baum->Mgr()->OnNewWaitText) << "no progress callback left behind";
}

TEST_F(AuswResult, AuswahlPicksAnEvaluationOrCombinesAColumnDefinitionWithACompilation)
{
    reporting();
    TfmEAGldAuswResult* f = TfmEAGldAuswResult::Aktuell();
    ASSERT_NE(f, nullptr);
    const int32_t monatlich = auswertung(1, "GuV monatlich", true);
    const int32_t spalten = auswertung(3, "Spalten", true, true);
    TEAGliederungEx guv;
    ASSERT_TRUE(guv.Laden(gtGuV, 1));
    // The monthly evaluation is the P&L over the column definition's columns.
    gebucht([&] {
        TEAGldAuswertung a;
        a.SetKeyID(monatlich);
        a.GetPB()->Curr();
        a.fEAGliederung_ID = guv.Rec().fID;
        a.fSpaltenAusGldAusw_ID = spalten;
        a.GetPB()->Update();
    });
    auto tippe = [](QWidget* feld, const QString& text) {
        tippen(feld, text);
        QTest::keyClick(feld, Qt::Key_Tab);
        QApplication::processEvents();
    };
    auto umsatz = [&] {
        for (QTreeWidgetItem* i : alle(f->frmEAGldAuswResultTree->vtResult))
            if (!dummy(i) && i->childCount() == 0 && row(i)->gld() && row(i)->gld()->KontoIDListe().contains(QString::number(erloes)))
                return i->text(1);
        return QString();
    };
    tippen(f->edAktBJBis, QStringLiteral("31032024"));
    QTest::keyClick(f->edAktBJBis, Qt::Key_Tab);
    QApplication::processEvents();

    // Without an evaluation OK is refused; the typed code finds it.
    ui.services.ExpectModal(QStringLiteral("fmEAGldBerichtZeileD"), [&](TFormBase* form) {
        auto* d = static_cast<TfmEAGldBerichtZeileD*>(form);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Auswertung Auswahl/Zusammenstellung"));
        EXPECT_EQ(d->pcSeiten->currentIndex(), 0) << "a selection without compilation opens on \"Auswahl\"";
        ui.services.ExpectMessage(QStringLiteral("Bitte eine Auswertung auswählen!"), mrOk);
        QTest::keyClick(d->nbOk, Qt::Key_Space);
        EXPECT_EQ(d->ModalResult(), mrNone);
        tippe(d->edAuswertung, QStringLiteral("1"));
        EXPECT_EQ(d->edAuswertungBez->text(), QStringLiteral("GuV monatlich"));
        QTest::keyClick(d->nbOk, Qt::Key_Space);
    });
    f->nbAuswahl->setFocus();
    QTest::keyClick(f->nbAuswahl, Qt::Key_Space);
    QApplication::processEvents();
    ASSERT_EQ(f->AuswertungID(), monatlich);
    EXPECT_EQ(f->KennzahlenID(), 0);
    EXPECT_EQ(umsatz(), QStringLiteral("120,50"));
    EXPECT_TRUE(f->nbFormatSpeichern->isEnabled());

    // On the manual page the evaluation's structure and column definition stand; back on
    // "Auswahl" the evaluation chosen before is there again.
    ui.services.ExpectModal(QStringLiteral("fmEAGldBerichtZeileD"), [&](TFormBase* form) {
        auto* d = static_cast<TfmEAGldBerichtZeileD*>(form);
        EXPECT_EQ(d->edAuswertung->text(), QStringLiteral("0/1")) << "compilation code / evaluation code";
        QTest::keyClick(d->pcSeiten->tabBar(), Qt::Key_Right);
        QApplication::processEvents();
        ASSERT_EQ(d->pcSeiten->currentIndex(), 1);
        EXPECT_EQ(d->edSpalten->text(), QStringLiteral("3"));
        EXPECT_EQ(d->lbSpalten->text(), QStringLiteral("Spalten"));
        EXPECT_EQ(d->lbZusammenstellung->text(), guv.Rec().LBezeichnung().trimmed());
        QTest::keyClick(d->pcSeiten->tabBar(), Qt::Key_Left);
        QApplication::processEvents();
        EXPECT_EQ(d->edAuswertung->text(), QStringLiteral("0/1"));
        EXPECT_EQ(d->Itm().EAGldAuswertung_ID, monatlich) << "nothing is taken before OK";
        QTest::keyClick(d->pcSeiten->tabBar(), Qt::Key_Right);
        QApplication::processEvents();
        QTest::keyClick(d->nbOk, Qt::Key_Space);
    });
    QTest::keyClick(f->nbAuswahl, Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_EQ(f->AuswertungID(), spalten);
    EXPECT_EQ(f->KennzahlenID(), guv.Rec().fID);
    EXPECT_TRUE(f->lbAuswertung->text().contains(QStringLiteral(" | "))) << f->lbAuswertung->text().toStdString();
    EXPECT_EQ(umsatz(), QStringLiteral("120,50")) << "the compilation over the column definition's columns";
    EXPECT_FALSE(f->nbFormatSpeichern->isEnabled()) << "a combination has no formats of its own";

    // An empty compilation becomes layout 10, which brings column definition 4; a compilation
    // that names no layout is refused on OK.
    qktest::MandantTestDb::Insert<TEAGliederung>([](TEAGliederung& g) {
        g.SArt_Nr(gtAuswertung);
        g.fPosIndex = 10;
        g.fIstRoot = true;
        g.SBezeichnung(QStringLiteral("Layout zehn"));
    });
    const int32_t spaltenVier = auswertung(4, "Spalten vier", true, true);
    ui.services.ExpectModal(QStringLiteral("fmEAGldBerichtZeileD"), [&](TFormBase* form) {
        auto* d = static_cast<TfmEAGldBerichtZeileD*>(form);
        EXPECT_EQ(d->pcSeiten->currentIndex(), 1) << "a selection with compilation opens on the manual page";
        tippe(d->edZusammenstellung, QString());
        EXPECT_EQ(d->edZusammenstellung->text(), QStringLiteral("10"));
        EXPECT_EQ(d->lbZusammenstellung->text(), QStringLiteral("Layout zehn"));
        EXPECT_EQ(d->edSpalten->text(), QStringLiteral("4"));
        EXPECT_EQ(d->lbSpalten->text(), QStringLiteral("Spalten vier"));
        tippe(d->edZusammenstellung, QStringLiteral("77"));
        EXPECT_EQ(d->lbZusammenstellung->text(), QString());
        ui.services.ExpectMessage(QStringLiteral("Bitte eine Zusammenstellung auswählen!"), mrOk);
        QTest::keyClick(d->nbOk, Qt::Key_Space);
        EXPECT_EQ(d->ModalResult(), mrNone);
        QTest::keyClick(d->nbAbbrechen, Qt::Key_Space);
    });
    QTest::keyClick(f->nbAuswahl, Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_EQ(f->AuswertungID(), spalten) << "cancelled, the selection stays";

    // After a combination with layout 10 the "..." list stands on that layout, not on the first
    // one, layout 9.
    qktest::MandantTestDb::Insert<TEAGliederung>([](TEAGliederung& g) {
        g.SArt_Nr(gtAuswertung);
        g.fPosIndex = 9;
        g.fIstRoot = true;
        g.SBezeichnung(QStringLiteral("Layout neun"));
        g.SLinearSort(QStringLiteral("9"));
    });
    ui.services.ExpectModal(QStringLiteral("fmEAGldBerichtZeileD"), [&](TFormBase* form) {
        auto* d = static_cast<TfmEAGldBerichtZeileD*>(form);
        tippe(d->edZusammenstellung, QStringLiteral("10"));
        EXPECT_EQ(d->lbZusammenstellung->text(), QStringLiteral("Layout zehn"));
        QTest::keyClick(d->nbOk, Qt::Key_Space);
    });
    QTest::keyClick(f->nbAuswahl, Qt::Key_Space);
    QApplication::processEvents();
    ASSERT_NE(f->KennzahlenID(), 0);
    QString seitenliste;
    int erste = -1;
    QTimer::singleShot(0, [&] {
        auto* b = qobject_cast<TfmEAGldAuswertungB*>(QApplication::activeModalWidget());
        if (!b)
            return;
        if (QTreeWidgetItem* i = b->lvSelect->currentItem())
            seitenliste = i->text(1);
        if (b->lvSelect->topLevelItemCount() > 0)
            erste = b->lvSelect->indexOfTopLevelItem(b->lvSelect->currentItem());
        QTest::keyClick(b->lvData, Qt::Key_Escape);
    });
    f->nbSelect->setFocus();
    QTest::keyClick(f->nbSelect, Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_EQ(seitenliste, QStringLiteral("Layout zehn"));
    EXPECT_GT(erste, 0) << "layout 9 comes first in the list";
    EXPECT_EQ(f->AuswertungID(), spaltenVier) << "cancelled, the selection stays";
}

TEST_F(AuswResult, QuickPrintOfTheGLStructuresExportsAndPrintsTheChosenEvaluationAndStaysOpen)
{
    // Every mode has its range of layouts; a code outside it is replaced.
    EXPECT_EQ(TfmEAGldBerichtZeileD::QuickPrintErsatz(qpGuV), 22);
    EXPECT_EQ(TfmEAGldBerichtZeileD::QuickPrintErsatz(qpBilanz), 30);
    EXPECT_EQ(TfmEAGldBerichtZeileD::QuickPrintErsatz(qpSachGld), 40) << "without layout 41";
    EXPECT_EQ(TfmEAGldBerichtZeileD::QuickPrintCodes(qpBilanz).front(), 30);
    EXPECT_EQ(TfmEAGldBerichtZeileD::QuickPrintCodes(qpSachGld).back(), 49);
    const int32_t layout = qktest::MandantTestDb::Insert<TEAGliederung>([](TEAGliederung& g) {
                               g.SArt_Nr(gtAuswertung);
                               g.fPosIndex = 41;
                               g.fIstRoot = true;
                               g.SBezeichnung(QStringLiteral("Sachkonten"));
                           })->fID;
    EXPECT_EQ(TfmEAGldBerichtZeileD::QuickPrintErsatz(qpSachGld), 41);
    // The delivered structures the evaluation reads, as the quick print brings them up to date.
    StdGliederungen::UpdateStdGliederungen(StdGliederungen::kBasisStandard);
    auswertung(4, "GuV im Layout", true, false, 41, layout);

    qktest::RecordingDesktop desktop;
    SetDesktopLauncher(&desktop);
    const auto launcher = qScopeGuard([] { SetDesktopLauncher(nullptr); });
    QTemporaryDir export_;
    const auto ordnerZurueck = qScopeGuard([vorher = ProgExportOrdner] { ProgExportOrdner = vorher; });
    ProgExportOrdner = export_.path();
    QStringList vorschau;
    vorschauMitschreiben(vorschau);
    const auto hooksZurueck = qScopeGuard([] {
        ListenDruck::SetVorschauHook({});
        ListenDruck::SetDruckDialogHook({});
    });

    bool gelaufen = false;
    ui.services.ExpectModal(QStringLiteral("fmEAGldBerichtZeileD"), [&](TFormBase* form) {
        auto* d = static_cast<TfmEAGldBerichtZeileD*>(form);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Drucken Sachkontogliederung"));
        EXPECT_TRUE(d->pnKst->isHidden()) << "cost centres only for the evaluation by cost centres";
        EXPECT_FALSE(d->pcSeiten->isTabVisible(0));
        EXPECT_EQ(d->pcSeiten->tabText(1), QStringLiteral("Druckeinstellungen"));
        EXPECT_EQ(d->edZusammenstellung->text(), QStringLiteral("41")) << "layout 10 lies outside 40 to 49";
        EXPECT_EQ(d->edSpalten->text(), QStringLiteral("4"));
        EXPECT_EQ(d->lbSpalten->text(), QStringLiteral("GuV im Layout"));
        EXPECT_EQ(datumIn(d->edVonDatum), QDate(2024, 1, 1)) << "the current fiscal year";
        EXPECT_EQ(datumIn(d->edBisDatum), QDate(2024, 12, 31));
        EXPECT_FALSE(d->edVonDatum->isEnabled()) << "only with \"Von-Monat änderbar\"";
        tippen(d->edBisDatum, QStringLiteral("31032024"));
        QTest::keyClick(d->edBisDatum, Qt::Key_Tab);
        QApplication::processEvents();

        // "Export": the workbook in the export folder's "BWA", opened.
        QTest::keyClick(d->nbExport, Qt::Key_Space);
        QApplication::processEvents();
        EXPECT_EQ(d->ModalResult(), mrNone) << "the dialog stays open";
        if (desktop.calls.size() == 1) {
            const QString datei = desktop.calls[0].value(1);
            EXPECT_EQ(QFileInfo(datei).absolutePath(), QDir(export_.path()).filePath(QStringLiteral("BWA")));
            bool monat = false, kum = false;
            for (const auto& [zelle, wert] : XlsxZellen(datei)) {
                monat = monat || wert == QStringLiteral("120.5");
                kum = kum || wert == QStringLiteral("220.5");
            }
            EXPECT_TRUE(monat && kum) << "March and the quarter of the revenue";
        } else {
            ADD_FAILURE() << "no workbook opened";
        }

        // OK prints on list 108.
        QTest::keyClick(d->nbOk, Qt::Key_Space);
        QApplication::processEvents();
        EXPECT_TRUE(vorschau.contains(QStringLiteral("120,50"))) << vorschau.join(u'|').toStdString();
        EXPECT_TRUE(std::any_of(vorschau.begin(), vorschau.end(), [](const QString& t) { return t.contains(QStringLiteral("41 Sachkonten | ")); }))
            << "the print names the layout and the evaluation";
        EXPECT_EQ(d->ModalResult(), mrNone);

        // A layout outside the mode's range is replaced.
        tippen(d->edZusammenstellung, QStringLiteral("12"));
        QTest::keyClick(d->edZusammenstellung, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(d->edZusammenstellung->text(), QStringLiteral("41"));
        gelaufen = true;
        QTest::keyClick(d->nbAbbrechen, Qt::Key_Space);
    });
    hauptMenueWaehlen(main, {"&Auswertungen", "&G.u.V./Bilanz", "&Sachkontogliederungen..."});
    EXPECT_TRUE(gelaufen);
}

// The cost of one cost type by cost centre and month, written into the cost balances; the sum up
// to March over some cost centres, taken from the same table.
struct TKostenMonat {
    const char* kst;
    int monat;
    const char* betrag;
};
void kostenEinfuegen(const std::vector<TKostenMonat>& kosten, std::map<QString, int32_t>& kst, int32_t koart, int32_t prf)
{
    for (const auto& k : kosten)
        TKoreMonatTestdaten {kst[QString::fromLatin1(k.kst)], 0, koart, prf, 2024, k.monat, Currency::FromString(QString::fromLatin1(k.betrag)),
                             Currency(), Currency()}
            .Einfuegen();
}
// A line of a sum structure of cost centres: its root (0 for the root itself), the line above, its
// position and its cost centre (0 for a sum line).
int32_t kstLinie(int32_t root, int32_t vorgaenger, int32_t pos, int32_t kostenstelle, const char* name)
{
    return qktest::MandantTestDb::Insert<TBaseEAGliederung>([&](TBaseEAGliederung& r) {
               r.SArt_Nr(gtSuKst);
               r.fIstRoot = root == 0;
               r.fRoot_ID = root;
               r.fVorgaenger_ID = vorgaenger;
               r.fPosIndex = pos;
               r.fIstDaten = kostenstelle != 0;
               r.fKostenstelle_ID = kostenstelle;
               r.SBezeichnung(QString::fromLatin1(name));
               r.SLinearSort(QStringLiteral("KST%1.%2").arg(vorgaenger).arg(pos));
           })->fID;
}
Currency kostenBisMaerz(const std::vector<TKostenMonat>& kosten, std::initializer_list<const char*> codes)
{
    Currency r;
    for (const auto& k : kosten)
        for (const char* c : codes)
            if (qstrcmp(k.kst, c) == 0 && k.monat <= 3)
                r += Currency::FromString(QString::fromLatin1(k.betrag));
    return r;
}

// "&EA Kostenstellen..." prints the G/L layout by cost type over the cost centres chosen in the
// dialog's cost-centre panel: a from/to range with both ends open and "einzeln" gives one row per
// cost centre, a range as one sum gives the range's sum, a sum structure at one level gives its
// sum lines; every figure is the cost of the cost type, never the ledger's posting of its account.
// For a cash-basis client "G.u.V./Budget..." prints the P&L structure at once through the quick
// print: the basis is checked first, its findings are shown, and the print goes on. Any other
// client gets the list's evaluation window.
TEST_F(AuswResult, ACashBasisClientsPAndLListStartsTheQuickPrintWhichChecksTheBasisFirst)
{
    // The company record and the client's loaded company master, as a cash-basis client has them.
    ASSERT_NE(firmenStamm, nullptr);
    const auto einAus = [](bool an) {
        gebucht([an] {
            TBaseFirma firma;
            firma.SetKeyID(0);
            firma.GetPB()->Curr();
            firma.fEinAus_Modus = an;
            firma.GetPB()->Update();
        });
        firmenStamm->fEinAus_Modus = an;
    };
    // Compilation 22, the first the P&L quick print offers, with its evaluation 4.
    StdGliederungen::UpdateStdGliederungen();
    einAus(true);
    const auto zurueck = qScopeGuard([&] { einAus(false); });
    TEAGliederungEx guv, layout;
    layoutMitGuV(layout, guv, QStringLiteral("GuV kurz"));
    layout.Rec().fPosIndex = 22;
    layout.Speichern();
    ASSERT_EQ(layout.Rec().fPosIndex, 22);
    auswertung(4, "GuV monatlich", true, false, 22, layout.Rec().fID, layout.Rec().fID);
    const QString konto = aufwandsKontoInDieObersumme();
    QStringList gedruckt;
    const auto vorschau = vorschauBisEnde(gedruckt);
    QString titel, protokoll;
    bool gelaufen = false;
    ui.services.ExpectModal(QStringLiteral("fmEAGldBerichtZeileD"), [&](TFormBase* form) {
        auto* d = static_cast<TfmEAGldBerichtZeileD*>(form);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Drucken GuV"));
        EXPECT_TRUE(d->pnKst->isHidden());
        tippen(d->edBisDatum, QStringLiteral("31032024"));
        QTest::keyClick(d->edBisDatum, Qt::Key_Tab);
        QApplication::processEvents();
        protokollLesen(&titel);
        QTest::keyClick(d->nbOk, Qt::Key_Space);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0) << "the protocol was shown";
        protokoll = gedruckt.join(u'\n');
        gelaufen = true;
        QTest::keyClick(d->nbAbbrechen, Qt::Key_Space);
    });
    hauptMenueWaehlen(main, {"&Auswertungen", "&G.u.V./Bilanz", "&G.u.V./Budget..."});
    EXPECT_TRUE(gelaufen);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(titel, QStringLiteral("Überprüfung der BWA-Stammdaten"));
    EXPECT_TRUE(protokoll.contains(QStringLiteral("Das Konto ist keiner Basisgliederungssumme zugeordnet!"))) << protokoll.toStdString();
    EXPECT_TRUE(protokoll.contains(konto)) << konto.toStdString();
    EXPECT_TRUE(protokoll.contains(QStringLiteral("GuV monatlich"))) << "the evaluation printed after the protocol\n" << protokoll.toStdString();
    EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();

    // An accrual client's P&L list is the evaluations window's, no quick print.
    einAus(false);
    ASSERT_EQ(TfmBuchhaltungAuswertung::Offen(21, false), nullptr);
    hauptMenueWaehlen(main, {"&Auswertungen", "&G.u.V./Bilanz", "&G.u.V./Budget..."});
    EXPECT_NE(TfmBuchhaltungAuswertung::Offen(21, false), nullptr);
    EXPECT_EQ(ui.services.Pending(), 0);
    TfmBuchhaltungAuswertung::AlleSchliessen();
}

TEST_F(AuswResult, QuickPrintByCostCentresPrintsTheLayoutByCostTypeOverTheChosenCostCentres)
{
    const int32_t koart = KoreStammAnlegen<TBaseKostenart>("7400", "Miete");
    const int32_t prf = KoreStammAnlegen<TBaseProfitcenter>("P1");
    std::map<QString, int32_t> kst;
    for (const char* c : {"K1", "K2", "K3"})
        kst[QString::fromLatin1(c)] = KoreStammAnlegen<TBaseKostenstelle>(c, c);
    const std::vector<TKostenMonat> kosten {{"K1", 1, "10.25"}, {"K2", 3, "4.10"}, {"K3", 2, "100.40"}, {"K3", 3, "0.60"}, {"K1", 5, "999"}};
    kostenEinfuegen(kosten, kst, koart, prf);
    const auto bisMaerz = [&](std::initializer_list<const char*> codes) {
        return QLocale(QLocale::German).toString(kostenBisMaerz(kosten, codes).ToDouble(), 'f', 2);
    };

    // Layout 41 pulls in the G/L P&L structure; evaluation 4 of the layout reads it.
    TEAGliederungEx saGuV, layout;
    layout.InitAsNewSumme(gtAuswertung);
    layout.Rec().fPosIndex = 41;
    layout.Rec().SBezeichnung(QStringLiteral("Kostenarten"));
    ASSERT_TRUE(LayoutZiehtSachkontenGuV(saGuV, layout, miete));
    const int32_t layoutID = layout.Rec().fID;
    ASSERT_EQ(layout.Rec().fPosIndex, 41);
    StdGliederungen::UpdateStdGliederungen(StdGliederungen::kBasisStandard);
    auswertung(4, "Kosten je Kostenart", true, false, 41, layoutID, layoutID);

    // A sum structure of the cost centres: administration (K1, K2) and sales (K3).
    const int32_t wurzel = kstLinie(0, 0, 7, 0, "Bereiche");
    const int32_t verwaltung = kstLinie(wurzel, wurzel, 10, 0, "Verwaltung");
    kstLinie(wurzel, verwaltung, 1, kst["K1"], "");
    kstLinie(wurzel, verwaltung, 2, kst["K2"], "");
    const int32_t vertrieb = kstLinie(wurzel, wurzel, 20, 0, "Vertrieb");
    kstLinie(wurzel, vertrieb, 1, kst["K3"], "");

    TExportZiel ziel;
    QStringList vorschau;
    vorschauMitschreiben(vorschau);
    const auto hooksZurueck = qScopeGuard([] {
        ListenDruck::SetVorschauHook({});
        ListenDruck::SetDruckDialogHook({});
    });
    const auto gedruckt = [&](const QString& text) { return vorschau.contains(text) || vorschau.contains(u'-' + text); };
    bool gelaufen = false;
    ui.services.ExpectModal(QStringLiteral("fmEAGldBerichtZeileD"), [&](TFormBase* form) {
        auto* d = static_cast<TfmEAGldBerichtZeileD*>(form);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Drucken Kostenartengliederung"));
        EXPECT_FALSE(d->pnKst->isHidden()) << "the cost centres are asked";
        EXPECT_EQ(d->edZusammenstellung->text(), QStringLiteral("41"));
        EXPECT_EQ(d->lbSpalten->text(), QStringLiteral("Kosten je Kostenart"));
        EXPECT_EQ(d->lbKstLevel->text(), QStringLiteral("Ausgewählte Summe"));
        EXPECT_FALSE(d->nbSubKst->isEnabled()) << "no structure chosen";
        tippen(d->edBisDatum, QStringLiteral("31032024"));
        QTest::keyClick(d->edBisDatum, Qt::Key_Tab);
        QApplication::processEvents();

        // A range with both ends open, each cost centre alone.
        d->cbKstVonBis->setFocus();
        QTest::keyClick(d->cbKstVonBis, Qt::Key_Space);
        EXPECT_TRUE(d->cbKstEinzeln->isChecked()) << "a range starts with its single cost centres";
        EXPECT_TRUE(d->pnKstGld->isHidden());
        EXPECT_FALSE(d->pnKstVonBis->isHidden());
        QTest::keyClick(d->nbOk, Qt::Key_Space);
        QApplication::processEvents();
        EXPECT_EQ(d->ModalResult(), mrNone) << "the dialog stays open";
        for (const char* k : {"K1", "K2", "K3"}) {
            SCOPED_TRACE(k);
            EXPECT_TRUE(vorschau.contains(QStringLiteral("%1 %1").arg(QString::fromLatin1(k)))) << "a row of its own";
            EXPECT_TRUE(gedruckt(bisMaerz({k}))) << vorschau.join(u'|').toStdString();
        }
        EXPECT_TRUE(vorschau.contains(QStringLiteral("7400 Miete"))) << "the account's line reads its cost type";
        EXPECT_FALSE(gedruckt(QStringLiteral("30,25"))) << "the ledger's rent is not the cost of the cost type";
        EXPECT_FALSE(gedruckt(QStringLiteral("120,50"))) << "no account line is left";

        // K2 to K3 as one sum; a code typed in small letters is found in capitals.
        vorschau.clear();
        tippen(d->edKstVon, QStringLiteral("k2"));
        QTest::keyClick(d->edKstVon, Qt::Key_Tab);
        EXPECT_EQ(d->edKstVon->text(), QStringLiteral("K2"));
        EXPECT_EQ(d->lbKstVon->text(), QStringLiteral("K2"));
        // F4 in the upper end lists the cost centres; the one chosen is looked up.
        ui.services.ExpectModal(QStringLiteral("fmKostenstelleB"), [](TFormBase* f) {
            auto* b = static_cast<TFormCustomBrowse*>(f);
            for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
                if (b->lvData->topLevelItem(i)->text(0).trimmed() == QStringLiteral("K3"))
                    b->lvData->setCurrentItem(b->lvData->topLevelItem(i));
            QTest::keyClick(b->lvData, Qt::Key_Return);
            if (b->ModalResult() == mrNone)
                b->SetModalResult(mrCancel);
        });
        d->edKstBis->setFocus();
        QTest::keyClick(d->edKstBis, Qt::Key_F4);
        QApplication::setActiveWindow(d);
        EXPECT_EQ(d->edKstBis->text(), QStringLiteral("K3"));
        EXPECT_EQ(d->lbKstBis->text(), QStringLiteral("K3"));
        d->cbKstEinzeln->setFocus();
        QTest::keyClick(d->cbKstEinzeln, Qt::Key_Space);
        EXPECT_FALSE(d->cbKstEinzeln->isChecked());
        QTest::keyClick(d->nbOk, Qt::Key_Space);
        QApplication::processEvents();
        EXPECT_TRUE(gedruckt(bisMaerz({"K2", "K3"}))) << vorschau.join(u'|').toStdString();
        EXPECT_FALSE(gedruckt(bisMaerz({"K1"})));

        // The sum structure by its code, at one level of sums.
        vorschau.clear();
        d->cbKstVonBis->setFocus();
        QTest::keyClick(d->cbKstVonBis, Qt::Key_Space);
        EXPECT_FALSE(d->pnKstGld->isHidden());
        tippen(d->edKstRoot, QStringLiteral("8"));
        QTest::keyClick(d->edKstRoot, Qt::Key_Tab);
        EXPECT_TRUE(d->edKstRoot->text().isEmpty()) << "no sum structure 8";
        EXPECT_TRUE(d->lbKstRoot->text().isEmpty());
        EXPECT_FALSE(d->nbSubKst->isEnabled());
        // The list of the sum cost centres gives the root.
        QString titel;
        QTimer::singleShot(0, [&titel] {
            auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            auto* lv = w ? w->findChild<QTreeWidget*>(QStringLiteral("lvData")) : nullptr;
            if (!lv || lv->topLevelItemCount() == 0) {
                ADD_FAILURE() << "no list of the sum cost centres";
                if (w)
                    w->reject();
                return;
            }
            titel = w->windowTitle();
            lv->setCurrentItem(lv->topLevelItem(0));
            QTest::keyClick(lv, Qt::Key_Return);
        });
        QTest::mouseClick(d->nbKstRoot, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(titel, QStringLiteral("Summenkostenstellen"));
        EXPECT_EQ(d->edKstRoot->text(), QStringLiteral("7"));
        EXPECT_EQ(d->lbKstRoot->text(), QStringLiteral("Bereiche"));
        EXPECT_TRUE(d->nbSubKst->isEnabled());
        d->tbKstLevel->setFocus();
        QTest::keyClick(d->tbKstLevel, Qt::Key_Left);
        EXPECT_EQ(d->lbKstLevel->text(), QStringLiteral("Alle Kostenstellen einzeln"));
        QTest::keyClick(d->tbKstLevel, Qt::Key_Right);
        QTest::keyClick(d->tbKstLevel, Qt::Key_Right);
        EXPECT_EQ(d->lbKstLevel->text(), QStringLiteral("Untersummen: 1 Hierarchiestufen"));
        QTest::keyClick(d->nbOk, Qt::Key_Space);
        QApplication::processEvents();
        EXPECT_TRUE(vorschau.contains(QStringLiteral("Verwaltung")) && vorschau.contains(QStringLiteral("Vertrieb")))
            << vorschau.join(u'|').toStdString();
        EXPECT_TRUE(gedruckt(bisMaerz({"K1", "K2"})));
        EXPECT_TRUE(gedruckt(bisMaerz({"K3"})));

        // A sum line below the root, as its own sum; its workbook goes to the export folder.
        QStringList angeboten;
        QTimer::singleShot(0, [&angeboten] {
            auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            auto* tree = w ? w->findChild<QTreeWidget*>(QStringLiteral("vtGliederung")) : nullptr;
            if (!tree) {
                ADD_FAILURE() << "no choice of the sum line";
                if (w)
                    w->reject();
                return;
            }
            for (QTreeWidgetItemIterator it(tree); *it; ++it)
                angeboten << (*it)->text(0);
            tree->setCurrentItem(tree->topLevelItem(1));
            QTest::keyClick(tree, Qt::Key_Return);
        });
        QTest::mouseClick(d->nbSubKst, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(angeboten, (QStringList {QStringLiteral("Verwaltung"), QStringLiteral("Vertrieb")})) << "sum lines only";
        EXPECT_EQ(d->edSubKst->text(), QStringLiteral("Vertrieb"));
        EXPECT_EQ(d->lbKstRoot->text(), QStringLiteral("Bereiche"));
        d->tbKstLevel->setFocus();
        QTest::keyClick(d->tbKstLevel, Qt::Key_Left);
        EXPECT_EQ(d->lbKstLevel->text(), QStringLiteral("Ausgewählte Summe"));
        QTest::keyClick(d->nbExport, Qt::Key_Space);
        QApplication::processEvents();
        ASSERT_EQ(ziel.desktop.calls.size(), 1u) << "the workbook is opened";
        bool vertriebGefunden = false, verwaltungGefunden = false;
        // The cells hold numbers: compared in whole cents, on either side.
        const auto cent = [](const Currency& c) { return std::llround(std::abs(c.ToDouble()) * 100); };
        QStringList zellen;
        for (const auto& [zelle, wert] : XlsxZellen(ziel.desktop.calls[0].value(1))) {
            bool zahl = false;
            const long long c = std::llround(std::abs(wert.toDouble(&zahl)) * 100);
            vertriebGefunden = vertriebGefunden || (zahl && c == cent(kostenBisMaerz(kosten, {"K3"})));
            verwaltungGefunden = verwaltungGefunden || (zahl && c == cent(kostenBisMaerz(kosten, {"K1", "K2"})));
            zellen << wert;
        }
        EXPECT_TRUE(vertriebGefunden) << zellen.join(u'|').toStdString();
        EXPECT_FALSE(verwaltungGefunden);
        gelaufen = true;
        QTest::keyClick(d->nbAbbrechen, Qt::Key_Space);
    });
    hauptMenueWaehlen(main, {"Kostenrechnung", "A&uswertungen", "&EA Kostenstellen..."});
    EXPECT_TRUE(gelaufen);
}

// An evaluation whose row asks for the sum lines of a cost-centre structure: picked in the
// browse, its row's data selection confirmed with F12, it shows one row per sum line under the
// grand total, each agreeing to the cent with the cost balances of its cost centres, and a column
// asking for the same sum lines shows one column each; a cost balance written afterwards shows in
// the next computation.
TEST_F(AuswResult, AnEvaluationWhoseRowAsksForTheSumLinesOfACostCentreStructureShowsOneRowPerSumLine)
{
    reporting();
    TfmEAGldAuswResult* f = TfmEAGldAuswResult::Aktuell();
    ASSERT_NE(f, nullptr);
    const int32_t koart = KoreStammAnlegen<TBaseKostenart>("KA1");
    const int32_t prf = KoreStammAnlegen<TBaseProfitcenter>("P1");
    std::map<QString, int32_t> kst;
    for (const char* c : {"K1", "K2", "K3", "K4"})
        kst[QString::fromLatin1(c)] = KoreStammAnlegen<TBaseKostenstelle>(c);
    // Cost balances by cost centre and month; the sums below are taken from this table alone.
    const std::vector<TKostenMonat> salden {{"K1", 1, "10.25"}, {"K1", 3, "4.10"}, {"K2", 2, "5.05"},
                                            {"K3", 3, "100.40"}, {"K4", 2, "1000"}, {"K3", 4, "77"}};
    kostenEinfuegen(salden, kst, koart, prf);
    const auto bisMaerz = [&](std::initializer_list<const char*> codes) { return kostenBisMaerz(salden, codes); };
    const int32_t wurzel = kstLinie(0, 0, 1, 0, "Kostenstellen");
    const int32_t verwaltung = kstLinie(wurzel, wurzel, 10, 0, "Verwaltung");
    kstLinie(wurzel, verwaltung, 1, kst["K1"], "");
    kstLinie(wurzel, verwaltung, 2, kst["K2"], "");
    const int32_t vertrieb = kstLinie(wurzel, wurzel, 20, 0, "Vertrieb");
    kstLinie(wurzel, vertrieb, 1, kst["K3"], "");
    kstLinie(wurzel, wurzel, 30, kst["K4"], "");

    TEAGliederungEx kennz;
    kennz.InitAsNewSumme(gtKennzahlen);
    kennz.Rec().SBezeichnung(QStringLiteral("Kostenkennzahlen"));
    auto* kosten = new TEAGliederungEx(&kennz);
    kosten->InitAsNewSumme(gtKennzahlen);
    kosten->Rec().SBezeichnung(QStringLiteral("Materialkosten"));
    kosten->Formel = QStringLiteral("=Saldo(\"@K%1\")").arg(koart);
    kennz.Speichern();
    const int32_t id = qktest::MandantTestDb::Insert<TEAGldAuswertung>([](TEAGldAuswertung& a) {
                           a.fCode = 1;
                           a.SBezeichnung(QStringLiteral("Kosten je Bereich"));
                           a.fAktiv = true;
                           a.fGesamtsummeBeiKore = true;
                           a.SUeberschrift1(QStringLiteral("@EMPTY@"));
                           a.SUeberschrift2(QStringLiteral("@EMPTY@"));
                           a.SUeberschrift3(QStringLiteral("@EMPTY@"));
                       })->fID;
    const int32_t zeile = qktest::MandantTestDb::Insert<TEAGldAuswZeile>([&](TEAGldAuswZeile& z) {
                              z.fEAGldAuswertung_ID = id;
                              z.fPosIndex = 1;
                              z.fEAGliederung_ID = kennz.Rec().fID;
                          })->fID;
    // The row's data selection: the sum lines directly below the structure's root.
    qktest::MandantTestDb::Insert<TEAGldAuswSpalte>([&](TEAGldAuswSpalte& r) {
        r.fEAGldAuswertung_ID = id;
        r.fEAGldAuswZeile_ID = zeile;
        r.SMatchcode(QStringLiteral("DATEN"));
        r.fZeitModus_Von_ID = qklayout::SEnum(int32_t(easRelMonat1), EIDTEAGliederungSpalteZeit);
        r.SExtKoreAusZeile_Nr(eskKst);
        r.fExtKstGliederung_ID = wurzel;
        r.fExtKstDatenLevel = 1;
    });
    // The values of the row's cost centres, and a column of its own over the same sum lines.
    const struct {
        int pos;
        const char* mc;
        TEAGliederungSpezialSpalte art;
        TEAGldSpalteMitKstKtr quelle;
    } spalten[] = {{1, "BEZ", essBezeichnung, eskAusZeile}, {2, "KUM", essWerte, eskAusZeile}, {3, "BEREICHE", essWerte, eskKst}};
    for (const auto& s : spalten)
        qktest::MandantTestDb::Insert<TEAGldAuswSpalte>([&](TEAGldAuswSpalte& r) {
            r.fEAGldAuswertung_ID = id;
            r.fPosIndex = s.pos;
            r.SMatchcode(QString::fromLatin1(s.mc));
            r.SBezeichnung(QString::fromLatin1(s.mc));
            r.fZeitModus_Von_ID = qklayout::SEnum(int32_t(easRelMonat1), EIDTEAGliederungSpalteZeit);
            r.fSpezialspalte_ID = qklayout::SEnum(int32_t(s.art), EIDTEAGliederungSpezialSpalte);
            r.SExtKoreAusZeile_Nr(s.quelle);
            if (s.quelle == eskKst) {
                r.fExtKstGliederung_ID = wurzel;
                r.fExtKstDatenLevel = 1;
            }
            r.fFuerBildschirm = r.fFuerDruck = r.fFuerExport = true;
        });

    int gefragt = 0;
    ui.services.ExpectModal(QStringLiteral("fmEAGldAuswSpalteD"), [&gefragt](TFormBase* form) {
        ++gefragt;
        auto* s = static_cast<TfmEAGldAuswSpalteD*>(form);
        QApplication::setActiveWindow(s);
        QApplication::processEvents();
        EXPECT_TRUE(s->rbKst->isChecked());
        EXPECT_EQ(s->tbKstLevel->value(), 1);
        s->rbKst->setFocus();
        QTest::keyClick(s->rbKst, Qt::Key_F12);
    });
    bisMaerzAusgewertet(f);
    EXPECT_EQ(gefragt, 1);
    ASSERT_EQ(f->AuswertungID(), id);
    ASSERT_NE(f->Mgr().Root(), nullptr);
    EXPECT_TRUE(f->Mgr().Fehler().isEmpty()) << f->Mgr().Fehler().join(u'\n').toStdString();

    // The tree: the grand total over one row per sum line, each with its cost line.
    QTreeWidget* t = f->frmEAGldAuswResultTree->vtResult;
    // The names of the lines, and the figures of the cost lines (an open group shows none).
    const auto zeigen = [&] {
        QStringList r;
        for (QTreeWidgetItem* i : alle(t))
            if (!dummy(i))
                r << (i->childCount() == 0 ? i->text(0).trimmed() + u'=' + i->text(1) + u'/' + i->text(2) + u'/' + i->text(3) : i->text(0).trimmed());
        return r;
    };
    const auto betrag = [](const Currency& c) { return QLocale(QLocale::German).toString(c.ToDouble(), 'f', 2); };
    // The row's own sum in the first column, then the column's two sum lines in every row.
    const auto erwartet = [&](const Currency& verw, const Currency& vertr) {
        const QString bereiche = u'/' + betrag(verw) + u'/' + betrag(vertr);
        return QStringList {QStringLiteral("Gesamtsumme"), QStringLiteral("Verwaltung"), QStringLiteral("Materialkosten=") + betrag(verw) + bereiche,
                            QStringLiteral("Vertrieb"), QStringLiteral("Materialkosten=") + betrag(vertr) + bereiche};
    };
    ASSERT_EQ(f->Mgr().Auswertung().Zeilen.size(), 2u);
    ASSERT_EQ(t->columnCount(), 4) << "the column widened into its two sum lines";
    EXPECT_EQ(f->Mgr().Auswertung().Spalten[2]->Bezeichnung2, QStringLiteral("Verwaltung"));
    EXPECT_EQ(f->Mgr().Auswertung().Spalten[3]->Bezeichnung2, QStringLiteral("Vertrieb"));
    EXPECT_EQ(zeigen().join(u'|').toStdString(), erwartet(bisMaerz({"K1", "K2"}), bisMaerz({"K3"})).join(u'|').toStdString());
    EXPECT_EQ(f->Mgr().Root()->SubRows().GetItem(0)->Item(1)->Wert, bisMaerz({"K1", "K2", "K3"})) << "K4 lies in no sum line";

    // A cost balance of March written afterwards shows in the next computation.
    TKoreMonatTestdaten {kst[QStringLiteral("K2")], 0, koart, prf, 2024, 3, C("0.01"), Currency(), Currency()}.Einfuegen();
    QApplication::setActiveWindow(f);
    tippen(f->edAktBJBis, QStringLiteral("30042024"));
    QTest::keyClick(f->edAktBJBis, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(f->Mgr().Root()->SubRows().GetItem(0)->Item(1)->Wert, bisMaerz({"K1", "K2", "K3"}) + C("0.01") + C("77")) << "April";
    tippen(f->edAktBJBis, QStringLiteral("31032024"));
    QTest::keyClick(f->edAktBJBis, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(gefragt, 1) << "the row's selection is kept";
    EXPECT_EQ(zeigen().join(u'|').toStdString(), erwartet(bisMaerz({"K1", "K2"}) + C("0.01"), bisMaerz({"K3"})).join(u'|').toStdString());
    EXPECT_EQ(ui.services.Pending(), 0);

    // The hidden every-day check of the header menu: 366 copies of the clicked column, computed.
    QHeaderView* kopf = t->header();
    QMenu* menu = f->frmEAGldAuswResultTree->pmHeaderMenu;
    QAction* jederTag = menu->findChild<QAction*>(QStringLiteral("miEveryDayTest"));
    ASSERT_NE(jederTag, nullptr);
    EXPECT_FALSE(jederTag->isVisible());
    QTimer::singleShot(0, [&] {
        menu->close();
        jederTag->trigger();
    });
    const QPoint p(kopf->sectionViewportPosition(1) + 5, kopf->height() / 2);
    QContextMenuEvent kontext(QContextMenuEvent::Keyboard, p, kopf->mapToGlobal(p));
    QApplication::sendEvent(kopf, &kontext);
    for (int i = 0; i < 50 && t->columnCount() == 4; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(t->columnCount(), 4 + 366);
    const TEAGldAuswResultRow* gesamt = f->Mgr().Root()->SubRows().GetItem(0);
    EXPECT_EQ(gesamt->Item(369)->Wert, gesamt->Item(1)->Wert);
    EXPECT_EQ(f->Mgr().Auswertung().Spalten.back()->Rec.LMatchcode(), QStringLiteral("µ365"));
}

} // namespace
// An evaluation of a form layout that pulls in the P&L shows the P&L's top lines, to the level
// the layout asks for, with the P&L's figures.
TEST_F(AuswResult, ALayoutPullingInTheProfitAndLossShowsItsTopLinesWithTheirFigures)
{
    reporting();
    TfmEAGldAuswResult* f = TfmEAGldAuswResult::Aktuell();
    ASSERT_NE(f, nullptr);
    TEAGliederungEx guv;
    ASSERT_TRUE(guv.Laden(gtGuV, 1));
    const std::unique_ptr<TEAGliederungEx> l = guvLayout(guv);
    TEAGliederungEx& layout = *l;
    const TEAGliederungEx* zeile = layout.Lebende().front();
    // The evaluations browse lists the evaluations of the layout chosen in its side list.
    const int32_t id = auswertung(1, "Layout", true, false, layout.Rec().fPosIndex, layout.Rec().fID, layout.Rec().fID);
    bisMaerzAusgewertet(f);
    ASSERT_EQ(f->AuswertungID(), id);

    std::map<QString, const TEAGliederungEx*> oben;
    for (const TEAGliederungEx* k : guv.Lebende())
        if (k->Rec().fPosIndex != kGeloeschtePosIndex)
            oben[layout.MyGUID() + u'\\' + k->MyGUID()] = k;
    const auto kum = saldenliste(QDate(2024, 1, 1), QDate(2024, 3, 31));
    QTreeWidget* t = f->frmEAGldAuswResultTree->vtResult;
    int gezeigt = 0;
    for (QTreeWidgetItem* i : alle(t)) {
        TEAGldAuswResultRow* r = row(i);
        SCOPED_TRACE(i->text(0).toStdString());
        ASSERT_TRUE(r && r->gld());
        EXPECT_NE(r->gld()->MyGUID(), zeile->MyGUID()) << "the pulling line gave way";
        const auto it = oben.find(r->gld()->MyResultGUID);
        ASSERT_NE(it, oben.end()) << "only the P&L's top lines show";
        EXPECT_EQ(i->text(0).trimmed(), it->second->BezeichnungEff().trimmed());
        EXPECT_EQ(i->text(2), guvText(kum, *it->second));
        EXPECT_EQ(i->childCount(), 0) << "the lines below level 1 stay hidden";
        ++gezeigt;
    }
    EXPECT_GT(gezeigt, 0);
}


namespace {

QString betragText(Currency c) { return QLocale(QLocale::German).toString(c.ToDouble(), 'f', 2); }

} // namespace

// A layout with a cost-type range line shows one line per cost type; the cost-type range typed in
// the row's data selection of the result window leaves only the cost types inside it, each with
// its cost to the cent.
TEST_F(AuswResult, TheCostTypeRangeOfTheRowsDataSelectionLeavesOnlyItsCostTypesInTheLayout)
{
    reporting();
    TfmEAGldAuswResult* f = TfmEAGldAuswResult::Aktuell();
    ASSERT_NE(f, nullptr);
    const int32_t kst = KoreStammAnlegen<TBaseKostenstelle>("K1");
    const int32_t prf = KoreStammAnlegen<TBaseProfitcenter>("P1");
    std::map<QString, int32_t> koart;
    for (const char* c : {"KA1", "KA2", "KA3"})
        koart[QString::fromLatin1(c)] = KoreStammAnlegen<TBaseKostenart>(c, "Kosten");
    const struct {
        const char* koart;
        int monat;
        const char* betrag;
    } salden[] = {{"KA1", 1, "10.25"}, {"KA2", 2, "5.05"}, {"KA2", 3, "100.40"}, {"KA3", 3, "7"}, {"KA3", 4, "1000"}};
    for (const auto& s : salden)
        TKoreMonatTestdaten {kst, 0, koart[QString::fromLatin1(s.koart)], prf, 2024, s.monat, C(s.betrag), Currency(), Currency()}.Einfuegen();
    // January to March of a cost type, from the table alone.
    const auto bisMaerz = [&](const QString& code) {
        Currency r;
        for (const auto& s : salden)
            if (code == QLatin1String(s.koart) && s.monat <= 3)
                r += C(s.betrag);
        return r;
    };

    TEAGliederungEx layout;
    layout.InitAsNewSumme(gtAuswertung);
    layout.Rec().SBezeichnung(QStringLiteral("Kostenarten"));
    auto* bereich = new TEAGliederungEx(&layout);
    bereich->InitAsNewSumme(gtAuswertung);
    bereich->Rec().SBezeichnung(QStringLiteral("Kostenarten KA"));
    bereich->Rec().SExtDatenArt_Nr(eaaKoart);
    bereich->Rec().SKtonr_Von(QStringLiteral("KA1"));
    bereich->Rec().SKtonr_Bis(QStringLiteral("KA9"));
    layout.Speichern();
    const int32_t id = qktest::MandantTestDb::Insert<TEAGldAuswertung>([&](TEAGldAuswertung& a) {
                           a.fCode = 1;
                           a.SBezeichnung(QStringLiteral("Kosten je Kostenart"));
                           a.fAktiv = true;
                           a.fEAGliederung_Code = layout.Rec().fPosIndex;
                           a.fEAGliederung_ID = layout.Rec().fID;
                           a.SUeberschrift1(QStringLiteral("@EMPTY@"));
                           a.SUeberschrift2(QStringLiteral("@EMPTY@"));
                           a.SUeberschrift3(QStringLiteral("@EMPTY@"));
                       })->fID;
    qktest::MandantTestDb::Insert<TEAGldAuswZeile>([&](TEAGldAuswZeile& z) {
        z.fEAGldAuswertung_ID = id;
        z.fPosIndex = 1;
        z.fEAGliederung_ID = layout.Rec().fID;
    });
    // The description, and the cost of every cost centre and cost object by cost type.
    for (const int pos : {1, 2})
        qktest::MandantTestDb::Insert<TEAGldAuswSpalte>([&](TEAGldAuswSpalte& r) {
            r.fEAGldAuswertung_ID = id;
            r.fPosIndex = pos;
            r.SMatchcode(pos == 1 ? QStringLiteral("BEZ") : QStringLiteral("KUM"));
            r.SBezeichnung(r.LMatchcode());
            r.fZeitModus_Von_ID = qklayout::SEnum(int32_t(easRelMonat1), EIDTEAGliederungSpalteZeit);
            r.fSpezialspalte_ID = qklayout::SEnum(int32_t(pos == 1 ? essBezeichnung : essWerte), EIDTEAGliederungSpezialSpalte);
            r.SExtKoreAusZeile_Nr(pos == 1 ? eskSachkonto : eskKoart);
            r.fFuerBildschirm = r.fFuerDruck = r.fFuerExport = true;
        });
    bisMaerzAusgewertet(f);
    ASSERT_EQ(f->AuswertungID(), id);

    // The cost-type lines shown, by code, with their cells.
    const auto gezeigt = [&] {
        std::map<QString, QString> r;
        for (QTreeWidgetItem* i : alle(f->frmEAGldAuswResultTree->vtResult))
            if (const TEAGldAuswResultRow* z = row(i); z && z->gld() && z->gld()->Rec().fKostenart_ID && !dummy(i))
                r[i->text(0).trimmed().section(u' ', 0, 0)] = i->text(1);
        return r;
    };
    using Zeilen = std::map<QString, QString>;
    EXPECT_EQ(gezeigt(), (Zeilen {{"KA1", betragText(bisMaerz("KA1"))}, {"KA2", betragText(bisMaerz("KA2"))}, {"KA3", betragText(bisMaerz("KA3"))}}));

    ui.services.ExpectModal(QStringLiteral("fmEAGldAuswSpalteD"), [](TFormBase* form) {
        auto* s = static_cast<TfmEAGldAuswSpalteD*>(form);
        QApplication::setActiveWindow(s);
        QApplication::processEvents();
        EXPECT_TRUE(s->pnKoartVonBis->isVisible()) << "the layout has a cost-type range";
        tippen(s->edKoartVon, QStringLiteral("KA2"));
        QTest::keyClick(s->edKoartVon, Qt::Key_Tab);
        tippen(s->edKoartBis, QStringLiteral("KA3"));
        QTest::keyClick(s->edKoartBis, Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    });
    f->nbDatenauswahl->setFocus();
    QTest::keyClick(f->nbDatenauswahl, Qt::Key_Space);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(gezeigt(), (Zeilen {{"KA2", betragText(bisMaerz("KA2"))}, {"KA3", betragText(bisMaerz("KA3"))}}));

    // The print shows the same lines: the cost types of the range with their cost, no other.
    QTemporaryDir ordner;
    const QString pdf = QDir(ordner.path()).filePath(QStringLiteral("kostenarten.pdf"));
    ListenDruck::SetDruckDialogHook([&](TfmDruckenD& dlg) { return qktest::DruckDialogInDatei(dlg, pdf); });
    const auto hookZurueck = qScopeGuard([] { ListenDruck::SetDruckDialogHook({}); });
    f->nbDruck->setFocus();
    QTest::keyClick(f->nbDruck, Qt::Key_Space);
    QApplication::processEvents();
    ASSERT_TRUE(QFile::exists(pdf));
    const QString gedruckt = qktest::PdfText(pdf);
    for (const char* code : {"KA2", "KA3"})
        EXPECT_TRUE(QRegularExpression(QStringLiteral("%1 Kosten .*%2").arg(QString::fromLatin1(code), QRegularExpression::escape(betragText(bisMaerz(QString::fromLatin1(code))))))
                        .match(gedruckt)
                        .hasMatch())
            << code << "\n" << gedruckt.toStdString();
    EXPECT_FALSE(gedruckt.contains(QStringLiteral("KA1"))) << gedruckt.toStdString();
    EXPECT_EQ(ui.services.Failures(), QStringList());
}

// A basis line whose replacement sum is asked for decides its signed entries by the balance of
// the whole line: the bank, in credit only together with the supplier account beside it, shows
// on the liabilities' side with it, in the year before (the group in debit) on the assets' side.
TEST_F(AuswResult, ASignedEntryCountsOnTheSideOfItsGroupsBalanceNotOfItsOwnAccounts)
{
    const int32_t lieferant = konto("3390");
    belegBuchen(rechnungArt, "L1", datum(2024, 2, 5), 0, {{miete, lieferant, "2000"}});
    reporting();
    TfmEAGldAuswResult* f = TfmEAGldAuswResult::Aktuell();
    ASSERT_NE(f, nullptr);
    QString aktivGUID, passivGUID;
    basisAendern([&](TEAGliederungEx& basis) {
        TEAGliederungEx *aktiv = nullptr, *passiv = nullptr;
        for (TEAGliederungEx* z : basis.Lebende()) {
            if (z->Rec().LSubAllowed_Nr() == gaAktiv)
                aktiv = z;
            if (z->Rec().LSubAllowed_Nr() == gaPassiv)
                passiv = z;
        }
        ASSERT_TRUE(aktiv && passiv);
        auto* bankkonten = new TEAGliederungEx(aktiv);
        bankkonten->InitAsNewSumme(gtBasis);
        bankkonten->Rec().SBezeichnung(QStringLiteral("Bankkonten"));
        auto* schulden = new TEAGliederungEx(passiv);
        schulden->InitAsNewSumme(gtBasis);
        schulden->Rec().SBezeichnung(QStringLiteral("Bankverbindlichkeiten"));
        for (const int32_t k : {bank, lieferant}) {
            TEAGliederungEx* d = basis.SearchByKontoID(k);
            ASSERT_NE(d, nullptr);
            d->TransferTo(bankkonten);
        }
    });
    basisAendern([&](TEAGliederungEx& basis) {
        TEAGliederungEx *bankkonten = nullptr, *schulden = nullptr;
        const std::function<void(TEAGliederungEx*)> suchen = [&](TEAGliederungEx* n) {
            for (TEAGliederungEx* z : n->Lebende()) {
                if (z->BezeichnungEff() == QLatin1String("Bankkonten"))
                    bankkonten = z;
                if (z->BezeichnungEff() == QLatin1String("Bankverbindlichkeiten"))
                    schulden = z;
                suchen(z);
            }
        };
        suchen(&basis);
        ASSERT_TRUE(bankkonten && schulden);
        bankkonten->Rec().fAlternativGld_ID = schulden->Rec().fID;
        bankkonten->Rec().fAltGldNachSumme = true;
        aktivGUID = bankkonten->MyGUID();
        passivGUID = schulden->MyGUID();
    });
    ASSERT_FALSE(aktivGUID.isEmpty());
    TEAGliederungEx basis;
    ASSERT_TRUE(basis.Laden(gtBasis, 1));
    const TEAGliederungEx* aktivZeile = basis.SearchByGUID(aktivGUID);
    const TEAGliederungEx* passivZeile = basis.SearchByGUID(passivGUID);
    ASSERT_TRUE(aktivZeile && passivZeile);

    TEAGliederungEx kennz;
    kennz.InitAsNewSumme(gtKennzahlen);
    kennz.Rec().SBezeichnung(QStringLiteral("Bankstand"));
    for (const auto& [bez, guid] : {std::pair {"Bank aktiv", aktivGUID}, std::pair {"Bank passiv", passivGUID}}) {
        auto* z = new TEAGliederungEx(&kennz);
        z->InitAsNewSumme(gtKennzahlen);
        z->Rec().SBezeichnung(QString::fromLatin1(bez));
        z->Formel = QStringLiteral("=Saldo(\"%1\")").arg(guid);
    }
    kennz.Speichern();
    auswertung(1, "Bankstand", true, false, 0, 0, kennz.Rec().fID);
    bisMaerzAusgewertet(f);
    if (f->cbFilter->isChecked()) {
        f->cbFilter->setFocus();
        QTest::keyClick(f->cbFilter, Qt::Key_Space);
    }

    // The balances of the trial balance; the group's year decides the side.
    const auto jahr = saldenliste(QDate(2024, 1, 1), QDate(2024, 12, 31));
    const auto kum = saldenliste(QDate(2024, 1, 1), QDate(2024, 3, 31));
    const auto vorjahr = saldenliste(QDate(2023, 1, 1), QDate(2023, 3, 31));
    const auto saldo = [](const std::map<int32_t, Currency>& s, int32_t k) {
        const auto it = s.find(k);
        return it == s.end() ? Currency() : it->second;
    };
    ASSERT_GT(saldo(jahr, bank), Currency()) << "the bank alone is in debit";
    ASSERT_LT(saldo(jahr, bank) + saldo(jahr, lieferant), Currency()) << "the group in credit";
    ASSERT_GT(saldo(vorjahr, bank) + saldo(vorjahr, lieferant), Currency());
    const Currency gruppe = saldo(kum, bank) + saldo(kum, lieferant);
    const std::map<QString, std::pair<QString, QString>> erwartet {
        {"Bank aktiv", {betragText(Currency()), betragText((saldo(vorjahr, bank) + saldo(vorjahr, lieferant)) * int64_t(aktivZeile->Vorzeichen()))}},
        {"Bank passiv", {betragText(gruppe * int64_t(passivZeile->Vorzeichen())), betragText(Currency())}},
    };
    std::map<QString, std::pair<QString, QString>> gezeigt;
    for (QTreeWidgetItem* i : alle(f->frmEAGldAuswResultTree->vtResult))
        if (erwartet.count(i->text(0).trimmed()))
            gezeigt[i->text(0).trimmed()] = {i->text(2), i->text(3)};
    EXPECT_EQ(gezeigt, erwartet);
    EXPECT_EQ(ui.services.Failures(), QStringList());
}

// An evaluation that is itself a stored template: saving the line format made on screen writes
// the evaluation, and the template gets its columns and the row's set as a new version.
TEST_F(AuswResult, SavingTheRowFormatOfAnEvaluationThatIsATemplateWritesItToTheTemplate)
{
    QTemporaryDir vorlagen;
    const QString vorher = ProgImportOrdnerUSR;
    ProgImportOrdnerUSR = vorlagen.path() + u'/';
    const auto zurueck = qScopeGuard([vorher] { ProgImportOrdnerUSR = vorher; });
    reporting();
    TfmEAGldAuswResult* f = TfmEAGldAuswResult::Aktuell();
    ASSERT_NE(f, nullptr);
    f->resize(1800, 1000);
    // A form layout of the client's own pulling in the P&L, stored as a template with its evaluation.
    TEAGliederungEx guv;
    ASSERT_TRUE(guv.Laden(gtGuV, 1));
    const std::unique_ptr<TEAGliederungEx> l = guvLayout(guv);
    TEAGliederungEx& layout = *l;
    const int32_t id = auswertung(1, "Layout", true, false, layout.Rec().fPosIndex, layout.Rec().fID, layout.Rec().fID);
    EAGldAuswVorbild::GliederungAlsVorbild(layout, true);
    QString ordner;
    int version = 0;
    {
        TEAGldAuswDefinition def;
        ASSERT_TRUE(def.Load(id));
        ordner = def.VorbildOrdner();
        ASSERT_FALSE(ordner.isEmpty()) << "stored as a template of its own";
        TEAGldSyncItem item;
        ASSERT_TRUE(EAGldSyncItemLesen(ordner, false, item));
        version = item.Version;
    }
    EXPECT_FALSE(QFile::exists(QDir(ordner).filePath(QStringLiteral("cfmt.txt")))) << "no row format yet";
    bisMaerzAusgewertet(f);
    QTreeWidget* t = f->frmEAGldAuswResultTree->vtResult;
    QTreeWidgetItem* zeile = nullptr;
    for (QTreeWidgetItem* i : alle(t))
        if (!zeile && row(i) && row(i)->gld() && !dummy(i) && i->childCount() == 0 && row(i)->Text_Unf.isEmpty())
            zeile = i;
    ASSERT_NE(zeile, nullptr);
    ui.services.ExpectModal(QStringLiteral("fmEAFormatierungD"), [](TFormBase* form) { optionHinzufuegen(form, eaftFont_Bold, false, true); });
    zeilenMenue(f, zeile, 2);
    EXPECT_EQ(ui.services.Pending(), 0);

    f->nbFormatSpeichern->setFocus();
    QTest::keyClick(f->nbFormatSpeichern, Qt::Key_Space);
    EXPECT_EQ(ui.services.Failures(), QStringList());
    TEAGldSyncItem item;
    ASSERT_TRUE(EAGldSyncItemLesen(ordner, false, item));
    EXPECT_EQ(item.Version, version + 1) << "a new version of the template";
    const QString cfmt = QDir(ordner).filePath(QStringLiteral("cfmt.txt"));
    ASSERT_TRUE(QFile::exists(cfmt)) << "the row's set goes with the template";
    TEAFormatierungEx gelesen;
    gelesen.New(eafSpalte);
    gelesen.LoadFromFile(cfmt);
    bool fett = false;
    for (int i = 0; i < gelesen.FormatOption().GetCountAlive(); ++i)
        fett = fett || gelesen.FormatOption().GetItemAlive(i)->Rec()->fOption == int32_t(eaftFont_Bold);
    EXPECT_TRUE(fett) << EAFormatDateiLesen(cfmt).join(u'\n').toStdString();
}

TEST_F(AuswResult, ALoadChecksTheProfitAndLossItsLinesTookAndEveryStructureTheyPulledIn)
{
    reporting();
    TfmEAGldAuswResult* f = TfmEAGldAuswResult::Aktuell();
    ASSERT_NE(f, nullptr);
    // A new expense sum of the basis that the P&L leaves unassigned.
    basisAendern([](TEAGliederungEx& basis) {
        for (TEAGliederungEx* oben : basis.Lebende())
            if (oben->Rec().LSubAllowed_Nr() == gaAufwand) {
                auto* neu = new TEAGliederungEx(oben);
                neu->InitAsNewSumme(gtBasis);
                neu->Rec().SBezeichnung(QStringLiteral("Neue Aufwandssumme"));
                return;
            }
        ADD_FAILURE() << "no expense side";
    });
    const auto basisName = [] {
        TEAGliederungEx b;
        return b.Laden(gtBasis, 1) ? b.Rec().LBezeichnung() : QString();
    };
    TEAGliederungEx guv;
    ASSERT_TRUE(guv.Laden(gtGuV, 1));
    // A second P&L without lines: every basis sum of its half is unassigned in it.
    TEAGliederungEx zweite;
    zweite.InitAsNewSumme(gtGuV);
    zweite.Rec().fIstRoot = true;
    zweite.Rec().SBezeichnung(QStringLiteral("Zweite GuV"));
    zweite.Speichern();
    ASSERT_NE(zweite.Rec().fID, guv.Rec().fID);
    TEAGliederungEx layout;
    layout.InitAsNewSumme(gtAuswertung);
    layout.Rec().SBezeichnung(QStringLiteral("Zwei GuV im Layout"));
    for (const TEAGliederungEx* quelle : {&guv, &zweite})
        guvZeile(layout, *quelle, quelle->Rec().LBezeichnung());
    layout.Speichern();
    auswertung(1, "Layout", true, false, layout.Rec().fPosIndex, layout.Rec().fID, layout.Rec().fID);

    QStringList gedruckt;
    const auto zurueck = vorschauBisEnde(gedruckt);
    protokollLesen();
    bisMaerzAusgewertet(f);
    EXPECT_EQ(ui.services.Pending(), 0) << "the protocol was shown";
    const QString alles = gedruckt.join(u'\n');
    // The finding names the basis sum; once for the P&L the first line took, once for the
    // structure the second pulled in, and no more: each is checked once.
    const QString befund = EAGliederungArtKurzname(gtBasis) + QStringLiteral(": ") + basisName()
                           + QStringLiteral(" / Neue Aufwandssumme - Summe ist nicht zugeordnet!");
    EXPECT_EQ(alles.count(befund), 2) << alles.toStdString();
    EXPECT_NE(f->Mgr().Root(), nullptr);
    EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
}

TEST_F(AuswResult, ATextLineOfALayoutPrintsAndExportsItsTextNotItsMarkup)
{
    reporting();
    TfmEAGldAuswResult* f = TfmEAGldAuswResult::Aktuell();
    ASSERT_NE(f, nullptr);
    TEAGliederungEx guv, layout;
    layoutMitGuV(layout, guv, QStringLiteral("Bericht mit Text"));
    // A text of two runs, the second one bold.
    QTextDocument doc;
    QTextCursor cur(&doc);
    cur.insertText(QStringLiteral("Erläuterung: "));
    QTextCharFormat fett;
    fett.setFontWeight(QFont::Bold);
    cur.insertText(QStringLiteral("wichtig"), fett);
    auto* text = new TEAGliederungEx(&layout);
    text->InitAsNewSumme(gtAuswertung);
    text->Rec().SBezeichnung(QStringLiteral("Text"));
    text->Rec().SExtDatenArt_Nr(eaaText);
    text->Beschreibung = AnsiToStr(WriteRtf(doc));
    ASSERT_TRUE(text->Beschreibung.startsWith(QLatin1String("{\\rtf")));
    layout.Speichern();
    auswertung(1, "Layout", true, false, layout.Rec().fPosIndex, layout.Rec().fID, layout.Rec().fID);
    bisMaerzAusgewertet(f);
    bool textZeile = false;
    for (QTreeWidgetItem* i : alle(f->frmEAGldAuswResultTree->vtResult))
        textZeile = textZeile || (row(i) && !row(i)->Text_Unf.isEmpty());
    ASSERT_TRUE(textZeile) << "the text line is in the result";

    const std::vector<TReportPage> blaetter = gedruckteBlaetter(f);
    QStringList gedruckt;
    const TDrawCommand* gedruckterText = nullptr;
    for (const TReportPage& s : blaetter)
        for (const TDrawCommand& c : s.commands) {
            gedruckt << PlainText(c);
            if (PlainText(c).contains(QStringLiteral("Erläuterung: wichtig")))
                gedruckterText = &c;
        }
    const QString alles = gedruckt.join(u'\n');
    EXPECT_TRUE(alles.contains(QStringLiteral("Erläuterung: wichtig"))) << alles.toStdString();
    EXPECT_FALSE(alles.contains(QStringLiteral("rtf"))) << alles.toStdString();
    // On paper as well the text keeps its runs, the second one bold.
    ASSERT_NE(gedruckterText, nullptr);
    EXPECT_EQ(gedruckterText->kind, TDrawKind::RichText);
    const auto seite = RichTextDocument(gedruckterText->text, gedruckterText->font, gedruckterText->width);
    QStringList gedruckteLaeufe;
    for (QTextBlock b = seite->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (const QTextFragment t = it.fragment(); t.isValid() && !t.text().trimmed().isEmpty())
                gedruckteLaeufe << (t.charFormat().fontWeight() >= QFont::Bold ? QStringLiteral("fett:") : QString()) + t.text();
    EXPECT_EQ(gedruckteLaeufe, (QStringList {QStringLiteral("Erläuterung: "), QStringLiteral("fett:wichtig")}));
    EXPECT_GE(gedruckterText->height, int64_t(seite->size().height() * kRichTextMicrons)) << "the text is not cut";

    TExportZiel ziel;
    const QString datei = ziel.exportieren(f);
    ASSERT_FALSE(datei.isEmpty());
    const QString strings = XlsxTeil(datei, "xl/sharedStrings.xml");
    EXPECT_FALSE(strings.contains(QStringLiteral("rtf"))) << strings.toStdString();
    // Two runs, the second one bold.
    const QRegularExpression lauf(QStringLiteral("<r>(<rPr>.*?</rPr>)?<t[^>]*>([^<]*)</t></r>"));
    QStringList laeufe;
    for (const auto& m : lauf.globalMatch(strings))
        laeufe << (m.captured(1).contains(QStringLiteral("<b/>")) ? QStringLiteral("fett:") : QString()) + m.captured(2);
    EXPECT_EQ(laeufe, (QStringList {QStringLiteral("Erläuterung: "), QStringLiteral("fett:wichtig")})) << strings.toStdString();
    EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
}
