// The cost-account sheet page of the evaluations window: the cost movements of a range of cost
// centres, cost units or cost types (lists 89 to 91), or one line per code and month; and the
// cross-table page: balance and budget by cost centre (82) or cost unit (83) and cost type.

#include "app/accountingreports/FBuchhaltungAuswertung.h"

#include "app/accountingreports/AuswertungFilter.h"

#include "app/accountingreports/AuswertungDatum.h"
#include "app/accountingreports/AuswertungDruckRahmen.h"
#include "app/accountingreports/AuswertungKoreKreuz.h"
#include "app/accountingreports/AuswertungListenWahl.h"
#include "app/accountingreports/AuswertungSeitenAufbau.h"
#include "app/accountingreports/FibuListenDaten.h"
#include "app/accountingreports/KoreKontoblattDruck.h"
#include "app/balancecache/lists/KoreSaldoBudgetData.h"
#include "app/balances/BilanzHilfen.h"
#include "app/balances/KoreTabellen.h"
#include "app/masterdata/FCodeTabellen.h"
#include "app/masterdata/FKostenart.h"
#include "app/masterdata/FKostenstelle.h"
#include "app/structureeditors/FGliederkopf.h"
#include "app/printing/StapelDruck.h"
#include "report/ReportModel.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlProfitcenter.h"

#include "base/controls/CCtrls.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccPB.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QScopeGuard>

#include <functional>
#include <QtWidgets/QHBoxLayout>

using namespace Auswertung;

namespace {

// Looks the code of the edit up: shows the record's code and its description beside it (when the
// edit has a description field), or empties both.
template <class R>
void koreCodeNachschlagen(QLineEdit* ed, QLabel* bez, bool grossschreiben)
{
    const QString code = grossschreiben ? text(ed).toUpper() : text(ed);
    R r;
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyCode(code);
    if (!code.isEmpty())
        r.GetPB()->Get(5);
    const bool gefunden = !code.isEmpty() && r.GetPB()->status() == 0;
    ed->setText(gefunden ? r.LCode().trimmed() : QString());
    if (bez)
        bez->setText(gefunden ? r.LBezeichnung().trimmed() : QString());
}

// A "to" edit that still shows the "from" code as it was on entering follows the new one; the
// edit changes only by typing, so its text after the last exit is that text.
template <class Verbinden>
void bereichFolgt(QLineEdit* von, QLineEdit* bis, const std::function<void(QLineEdit*)>& nachschlagen, Verbinden verbinden)
{
    auto alt = std::make_shared<QString>();
    verbinden(von, [von, bis, nachschlagen, alt] {
        const bool folgt = text(bis) == *alt;
        nachschlagen(von);
        *alt = text(von);
        if (folgt) {
            bis->setText(text(von));
            nachschlagen(bis);
        }
    });
    verbinden(bis, [bis, nachschlagen] { nachschlagen(bis); });
}

// The head of a sum structure of the kind by its code: the code and the head's name, or both emptied.
void summenKopfNachschlagen(QLineEdit* ed, QLabel* bez, TGliederkopfart art)
{
    bool ok = false;
    const int32_t code = text(ed).toInt(&ok);
    TBaseGliederschluessel k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyCode(art, code, true);
    if (ok)
        k.GetPB()->Get(5);
    const bool gefunden = ok && k.GetPB()->status() == 0 && k.LArt_Nr() == art && k.fIstRoot;
    ed->setText(gefunden ? QString::number(k.fRootCode) : QString());
    ed->setProperty("id", gefunden ? int(k.fID) : 0);
    if (bez)
        bez->setText(gefunden ? k.LBezeichnung().trimmed() : QString());
}

// The head chosen in the structure-head list of the kind: its code into the edit, as if typed and left.
template <class B>
void kopfAusListe(QLineEdit* ed)
{
    const std::unique_ptr<TRecord> rec = ausListe<B>(ed, QString());
    if (auto* g = dynamic_cast<TBaseGliederschluessel*>(rec.get())) {
        ed->setText(QString::number(g->fRootCode));
        Q_EMIT ed->editingFinished();
    }
}

struct TKoreBereich {
    QLineEdit*& von;
    const char* vonName;
    const char* vonCaption;
    QLineEdit*& bis;
    const char* bisName;
    const char* bisCaption;
    int art; // 0 cost centres, 1 cost units, 2 cost types
    std::function<int()> artLaufend = {}; // when set, asked on each look-up instead of art
};

// The two lines of a cost range: each edit looks its code up and shows its description beside it,
// F4 chooses the code from the list of its records (verbinden: the window's guarded connect; f4:
// its F4 action).
template <class Verbinden, class F4>
void koreBereich(TSeitenAufbau& a, const TKoreBereich& b, Verbinden verbinden, F4 f4)
{
    b.von = a.feld<QLineEdit>(b.vonName);
    b.bis = a.feld<QLineEdit>(b.bisName);
    auto* vonBez = new QLabel(a.s);
    auto* bisBez = new QLabel(a.s);
    vonBez->setObjectName(QString::fromLatin1(b.vonName) + QStringLiteral("Bez"));
    bisBez->setObjectName(QString::fromLatin1(b.bisName) + QStringLiteral("Bez"));
    a.zeile(QString::fromUtf8(b.vonCaption), b.von, vonBez);
    a.zeile(QString::fromUtf8(b.bisCaption), b.bis, bisBez);
    const std::function<int()> artVon = b.artLaufend ? b.artLaufend : std::function<int()>([a = b.art] { return a; });
    QLineEdit* von = b.von;
    const auto nachschlagen = [artVon, von, vonBez, bisBez](QLineEdit* ed) {
        QLabel* bez = ed == von ? vonBez : bisBez;
        const int art = artVon();
        if (art == 3 || art == 4)
            summenKopfNachschlagen(ed, bez, art == 3 ? gkSuKst : gkSuKtr);
        else if (art == 0)
            koreCodeNachschlagen<TBaseKostenstelle>(ed, bez, true);
        else if (art == 1)
            koreCodeNachschlagen<TBaseKostentraeger>(ed, bez, false);
        else
            koreCodeNachschlagen<TBaseKostenart>(ed, bez, false);
    };
    bereichFolgt(von, b.bis, nachschlagen, verbinden);
    for (QLineEdit* ed : {von, b.bis})
        f4(ed, [artVon, ed] {
            const int art = artVon();
            if (art == 3 || art == 4)
                GliederungskopfAusListe(ed, art == 3 ? int(gkSuKst) : int(gkSuKtr));
            else if (art == 0)
                codeAusListe<TfmKostenstelleB, TBaseKostenstelle>(ed);
            else if (art == 1)
                codeAusListe<TfmKostentraegerB, TBaseKostentraeger>(ed);
            else
                codeAusListe<TfmKostenartB, TBaseKostenart>(ed);
        });
}

} // namespace

void Auswertung::GliederungskopfAusListe(QLineEdit* ed, int art)
{
    switch (TGliederkopfart(art)) {
    case gkGuV:
        kopfAusListe<TfmGuVKopfB>(ed);
        break;
    case gkKoart:
        kopfAusListe<TfmKoartKopfB>(ed);
        break;
    case gkSuKst:
        kopfAusListe<TfmSuKstKopfB>(ed);
        break;
    case gkSuKtr:
        kopfAusListe<TfmSuKtrKopfB>(ed);
        break;
    case gkKennzahlen:
        kopfAusListe<TfmKennzahlenKopfB>(ed);
        break;
    default:
        kopfAusListe<TfmBilanzKopfB>(ed);
        break;
    }
}

void TfmBuchhaltungAuswertung::koreBereichZeilen(TSeitenAufbau& a, QLineEdit*& von, const char* vonName, const char* vonCaption,
                                                  QLineEdit*& bis, const char* bisName, const char* bisCaption, std::function<int()> art)
{
    koreBereich(
        a, TKoreBereich {von, vonName, vonCaption, bis, bisName, bisCaption, 0, std::move(art)},
        [this](QLineEdit* ed, auto f) { ConnectGuarded(ed, &QLineEdit::editingFinished, f); },
        [this](QLineEdit* ed, std::function<void()> f) { beiF4(ed, std::move(f)); });
}

void TfmBuchhaltungAuswertung::profitcenterBereich(QLineEdit* von, QLineEdit* bis)
{
    bereichFolgt(von, bis, [](QLineEdit* ed) { koreCodeNachschlagen<TBaseProfitcenter>(ed, nullptr, false); },
                 [this](QLineEdit* ed, auto f) { ConnectGuarded(ed, &QLineEdit::editingFinished, f); });
    for (QLineEdit* ed : {von, bis})
        beiF4(ed, [ed] { codeAusListe<TfmProfitcenterB, TBaseProfitcenter>(ed); });
}

QWidget* TfmBuchhaltungAuswertung::seiteKoreKontoblatt()
{
    TSeitenAufbau a(nbAll, "KoreKontoblatt");
    const TKoreBereich bereiche[] = {
        {edKstVon, "edKstVon", "K&st Von:", edKstBis, "edKstBis", "&Bis:", 0},
        {edKtrVon, "edKtrVon", "K&tr Von:", edKtrBis, "edKtrBis", "B&is:", 1},
        {edKoreKontoKoartVon, "edKoreKontoKoartVon", "Ko&art Von:", edKoreKontoKoartBis, "edKoreKontoKoartBis", "Bi&s:", 2},
    };
    for (const TKoreBereich& b : bereiche)
        koreBereich(
            a, b, [this](QLineEdit* ed, auto f) { ConnectGuarded(ed, &QLineEdit::editingFinished, f); },
            [this](QLineEdit* ed, std::function<void()> f) { beiF4(ed, std::move(f)); });
    edKoreKontoblattProfitVon = a.feld<QLineEdit>("edKoreKontoblattProfitVon");
    edKoreKontoblattProfitBis = a.feld<QLineEdit>("edKoreKontoblattProfitBis");
    a.zeile(QStringLiteral("Prf von:"), edKoreKontoblattProfitVon);
    a.zeile(QStringLiteral("bis:"), edKoreKontoblattProfitBis);
    profitcenterBereich(edKoreKontoblattProfitVon, edKoreKontoblattProfitBis);
    a.datumsbereich(edKoreKontoVon, "edKoreKontoVon", edKoreKontoBis, "edKoreKontoBis");
    for (TDateEdit* e : {edKoreKontoVon, edKoreKontoBis})
        e->SetEmptyDate(true);
    cbKoreKontoMonatssummen = a.box("cbKoreKontoMonatssummen", QStringLiteral("Monatssummen"), false);
    a.filter(cbUserKoreKontoblattFilter, "cbUserKoreKontoblattFilter", nbKoreKontoFilter, "nbKoreKontoFilter");
    nbKoreKontoblattDruck = a.weiter("nbKoreKontoblattDruck");
    // The monthly lines are sums: no filter of single movements applies to them.
    ConnectGuarded(cbKoreKontoMonatssummen, &QCheckBox::toggled, [this] {
        const bool an = cbKoreKontoMonatssummen->isChecked();
        if (an)
            cbUserKoreKontoblattFilter->setChecked(false);
        nbKoreKontoFilter->setEnabled(!an);
        // Nor do they have documents to print or link; without them the sheet's rules return.
        if (an)
            CheckBelegarchivControls();
        else
            ZeigeBelegarchivPanel(false, nbKoreKontoblattDruck);
        FilterVerfuegbarkeit();
    });
    ConnectGuarded(nbKoreKontoFilter, &QPushButton::clicked, [this] { nbFilterClick(); });
    ConnectGuarded(nbKoreKontoblattDruck, &QPushButton::clicked, [this] { nbKoreKontoblattDruckClick(); });
    return a.s;
}

void TfmBuchhaltungAuswertung::nbKoreKontoblattDruckClick()
{
    nbKoreKontoblattDruck->setFocus();
    PruefeFormular();
    TDruckRahmen rahmen(rbEuro->isChecked(), cbPassTwo->isChecked());
    TKoreKontoblattCustomPrintOptions o;
    o.BelegArchivBelegeDrucken = archivOption(cbBelegArchivBelegeDrucken);
    o.BelegArchivBuchungskopfDrucken = archivOption(cbBelegArchivBuchungskopfDrucken);
    o.BelegArchivVertraulicheDrucken = archivOption(cbBelegArchivVertraulicheDrucken);
    o.BelegArchivKontoblattNichtDrucken = archivOption(cbBelegArchivKontoblattNichtDrucken);
    o.BelegArchivPDFMitLinks = archivOption(cbBelegArchivPDFMitLinks);
    if (glbBelegArchivAktiv)
        rahmen.Belegarchiv(cbBelegArchivWorkflow->isChecked(), o.BelegArchivVertraulicheDrucken);
    // Documents and PDFs linked to them print through the device that writes the links, for this
    // print only.
    const auto schalter = qScopeGuard([vorher = ListenDruck::ExtraDevPDFVerwenden] { ListenDruck::ExtraDevPDFVerwenden = vorher; });
    ListenDruck::ExtraDevPDFVerwenden = o.BelegArchivBelegeDrucken || o.BelegArchivPDFMitLinks;
    ListenDruck::TStapelDruckMgr mgr;
    if (!mgr.Vorbereiten(fFormular.get(), druckListe(), nullptr, cbVorschau->isChecked(), dmDrucker, 1))
        return;
    std::shared_ptr<TValueFilter> filter;
    if (FilterVerwenden(cbUserKoreKontoblattFilter)) {
        filter = ErsterFilter(FilterBenutzer(), InternalMode);
        o.Filter = filter.get();
    }
    o.VonKst = text(edKstVon);
    o.BisKst = text(edKstBis);
    o.VonKtr = text(edKtrVon);
    o.BisKtr = text(edKtrBis);
    o.VonKoart = text(edKoreKontoKoartVon);
    o.BisKoart = text(edKoreKontoKoartBis);
    o.VonProfit = text(edKoreKontoblattProfitVon);
    o.BisProfit = text(edKoreKontoblattProfitBis);
    const QDate von = datum(edKoreKontoVon), bis = datum(edKoreKontoBis);
    o.VonDatum = von.isValid() ? Bilanzlisten::Tdt(von) : TDateTime(NullDateTime);
    o.BisDatum = bis.isValid() ? Bilanzlisten::Tdt(bis) : TDateTime(NullDateTime);
    o.MonatsSummen = cbKoreKontoMonatssummen->isChecked();
    // The options reach the list's data only now: the print dialog's own pipelines stay empty.
    mgr.customPrintOptions = &o;
    mgr.Ausfuehren(nullptr, nullptr, 1);
}

void TfmBuchhaltungAuswertung::nbKoreTestClick()
{
    if (!InternerAdmin)
        return;
    KoreTabellen::TArten arten;
    arten.Fix = cbKreuzFixe->isChecked();
    arten.Variabel = cbKreuzVariable->isChecked();
    arten.Buchhaltung = cbKreuzBuchhaltung->isChecked();
    arten.Haendisch = cbKreuzHaendisch->isChecked();
    arten.Umlegen = cbKreuzUmlegen->isChecked();
    arten.Waelzen = cbKreuzWaelzen->isChecked();
    QString meldung;
    {
        TWaitScope warten;
        meldung = KoreTabellen::Exportieren(datum(edKreuzVon), datum(edKreuzBis), ProgExportOrdner, arten);
    }
    UiServices().MessageDlg(meldung, mtInformation, mbOKOnly, 0);
}

QWidget* TfmBuchhaltungAuswertung::seiteKoreKreuz()
{
    TSeitenAufbau a(nbAll, "KoreKreuz");
    a.datumsbereich(edKreuzVon, "edKreuzVon", edKreuzBis, "edKreuzBis");
    for (TDateEdit* e : {edKreuzVon, edKreuzBis})
        e->SetEmptyDate(true);
    const TKoreBereich bereiche[] = {
        {edKoreKreuzKSTVon, "edKoreKreuzKSTVon", "K&st Von:", edKoreKreuzKSTBis, "edKoreKreuzKSTBis", "&Bis:", 0},
        {edKoreKreuzKTRVon, "edKoreKreuzKTRVon", "K&tr Von:", edKoreKreuzKTRBis, "edKoreKreuzKTRBis", "B&is:", 1},
        {edKoreKreuzKoartVon, "edKoreKreuzKoartVon", "Ko&art Von:", edKoreKreuzKoartBis, "edKoreKreuzKoartBis", "Bi&s:", 2},
    };
    for (const TKoreBereich& b : bereiche)
        koreBereich(
            a, b, [this](QLineEdit* ed, auto f) { ConnectGuarded(ed, &QLineEdit::editingFinished, f); },
            [this](QLineEdit* ed, std::function<void()> f) { beiF4(ed, std::move(f)); });
    edKoreKreuzProfitVon = a.feld<QLineEdit>("edKoreKreuzProfitVon");
    edKoreKreuzProfitBis = a.feld<QLineEdit>("edKoreKreuzProfitBis");
    a.zeile(QStringLiteral("Profitcenter von:"), edKoreKreuzProfitVon);
    a.zeile(QStringLiteral("bis:"), edKoreKreuzProfitBis);
    profitcenterBereich(edKoreKreuzProfitVon, edKoreKreuzProfitBis);
    cbKreuzVariable = a.box("cbKreuzVariable", QStringLiteral("Variable"), true);
    cbKreuzFixe = a.box("cbKreuzFixe", QStringLiteral("Fixe"), true);
    cbKreuzUmlegen = a.box("cbKreuzUmlegen", QStringLiteral("Umlegen"), true);
    cbKreuzWaelzen = a.box("cbKreuzWaelzen", QStringLiteral("Wälzen"), true);
    cbKreuzBuchhaltung = a.box("cbKreuzBuchhaltung", QStringLiteral("Buchhaltung"), true);
    cbKreuzHaendisch = a.box("cbKreuzHaendisch", QStringLiteral("Händische"), true);
    cbKreuzBuchhaltung->hide();
    cbKreuzHaendisch->hide();
    nbKoreTest = a.feld<QPushButton>("nbKoreTest");
    nbKoreTest->setText(QStringLiteral("Export"));
    a.g->addWidget(nbKoreTest, a.row++, 1, Qt::AlignLeft);
    nbKoreTest->setVisible(InternerAdmin);
    nbKoreTest->setEnabled(InternerAdmin);
    nbKoreKreuzDruck = a.weiter("nbKoreKreuzDruck");
    koppleUmlegenWaelzen(cbKreuzUmlegen, cbKreuzWaelzen);
    ConnectGuarded(nbKoreKreuzDruck, &QPushButton::clicked, [this] { nbKoreKreuzDruckClick(); });
    ConnectGuarded(nbKoreTest, &QPushButton::clicked, [this] { nbKoreTestClick(); });
    return a.s;
}

void TfmBuchhaltungAuswertung::nbKoreKreuzDruckClick()
{
    nbKoreKreuzDruck->setFocus();
    PruefeFormular();
    TDruckRahmen rahmen(rbEuro->isChecked(), cbPassTwo->isChecked());
    ListenDruck::TStapelDruckMgr mgr;
    if (!mgr.Vorbereiten(fFormular.get(), druckListe(), nullptr, cbVorschau->isChecked(), dmDrucker, 1))
        return;
    TKoreSaldoBudgetData d;
    d.Haendisch = cbKreuzHaendisch->isChecked();
    d.Buchhaltung = cbKreuzBuchhaltung->isChecked();
    d.Umlegen = cbKreuzUmlegen->isChecked();
    d.Waelzen = cbKreuzWaelzen->isChecked();
    d.Fixe = cbKreuzFixe->isChecked();
    d.Variable = cbKreuzVariable->isChecked();
    d.VonProfit = text(edKoreKreuzProfitVon);
    d.BisProfit = text(edKoreKreuzProfitBis);
    d.VonKoart = text(edKoreKreuzKoartVon);
    d.BisKoart = text(edKoreKreuzKoartBis);
    // The other kind of unit stays out: its range is the empty one.
    if (InternalMode == kKostenstellenKreuz) {
        d.VonKst = text(edKoreKreuzKSTVon);
        d.BisKst = text(edKoreKreuzKSTBis);
    } else {
        d.VonKtr = text(edKoreKreuzKTRVon);
        d.BisKtr = text(edKoreKreuzKTRBis);
    }
    // A client's own form may compare with more earlier years than the standard one.
    d.InitSaldoCacheFilter(!fFormular || fFormular->LHerkunft_Nr() == fhStandard ? 1 : 4);
    const QDate von = datum(edKreuzVon), bis = datum(edKreuzBis);
    d.von = von.isValid() ? Bilanzlisten::Tdt(von) : (AktBuchungsJahr ? AktBuchungsJahr->LVon_Datum() : TDateTime(NullDateTime));
    d.bis = bis.isValid() ? Bilanzlisten::Tdt(bis) : (AktBuchungsJahr ? AktBuchungsJahr->LBis_Datum() : TDateTime(NullDateTime));
    AktKoreSaldoBudgetData() = &d;
    // The cache and the current cross table go again however the print ends.
    TCppRegionCTMgr& spalten = TCppRegionCTMgr::Instance();
    const auto aufraeumen = qScopeGuard([&spalten] {
        UnloadKoreSaldoCache();
        AktKoreSaldoBudgetData() = nullptr;
        spalten.Reset();
    });
    PreLoadKoreSaldoCache(d.von, d.bis);
    // A table wider than the page prints once per column page, each pass into a file of its own.
    spalten.Reset();
    spalten.Optimized = true;
    const QString ersteDatei = mgr.DI() ? mgr.DI()->Dateiname : QString();
    for (int durchgang = 2; mgr.Ausfuehren(nullptr, nullptr, 1) && spalten.NextPage(); ++durchgang)
        if (mgr.DI() && mgr.DI()->Druckmedium == dmDatei && !ersteDatei.isEmpty())
            mgr.DI()->Dateiname = Auswertung::DateiDesDurchgangs(ersteDatei, durchgang);
}
